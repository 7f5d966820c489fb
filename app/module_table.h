// The exercises the play controller creates, one row per game index, and the record it keeps of each.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <span>

#include "platform/types.h"

class GameModule;
class PlayController;

struct ModuleTableRow;

// Makes the row's exercise for the host with its form id; null when it cannot be allocated.
typedef GameModule* (*ModuleMaker)(PlayController* controller, uint32_t formId, const ModuleTableRow& row);

struct ModuleTableRow {
    const char* key;      // GameModule::GetKey, and the module's dictionary section
    int32_t category;     // ModuleCategory bit
    uint32_t formOffset;  // the form id is 0x6000000 + display variant + this
    ModuleMaker make;
};

constexpr uint32_t MODULE_FORM_BASE = 0x6000000;
constexpr int MODULE_TABLE_ROWS = 44;
constexpr size_t MODULE_TEXT_SIZE = 96;

// What the menus read of each module.
struct ModuleInfo {
    int32_t index = 0;
    int32_t playableLevels = 0;
    std::array<WCHAR, MODULE_TEXT_SIZE> name{};
    std::array<WCHAR, MODULE_TEXT_SIZE> description{};
    std::array<char, MODULE_TEXT_SIZE> key{};  // 8-bit, terminated
};

// The game's 44 rows in game-index order.
std::span<const ModuleTableRow> GetModuleTable();

// The maker of an exercise class constructed with (controller, formId).
template <class Module>
GameModule* MakeModule(PlayController* controller, uint32_t formId, const ModuleTableRow&)
{
    return new (std::nothrow) Module(controller, formId);
}

// The maker of rows whose exercise comes later: the row's key, category and form, and no level.
GameModule* MakePlaceholderModule(PlayController* controller, uint32_t formId, const ModuleTableRow& row);
