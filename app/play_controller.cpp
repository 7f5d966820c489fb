// The play controller: module factory, start and selection, the frame step with countdown, feedback and pause,
// module notices, and keys and taps on the game screen.
#include "app/play_controller.h"

#include "app/glyph_strip_font.h"
#include "framework/bitmap_font.h"
#include "modules/game_module.h"

PlayController::PlayController() = default;

PlayController::~PlayController() = default;

GameModule* PlayController::CurrentModule() const
{
    return ModuleIndexOk(currentGameIndex) ? modules[static_cast<size_t>(currentGameIndex)].get() : nullptr;
}

void PlayController::OnModuleNotice(int32_t) {}

int PlayController::SelectLevelTable(int32_t type)
{
    if (selectedLevelTable != LEVEL_TABLE_TYPE_NONE) {
        levelTable.Reset();
    }
    if (levelTable.IsValidType(type)) {
        selectedLevelTable = type;
        return 1;
    }
    selectedLevelTable = LEVEL_TABLE_TYPE_NONE;
    return 0;
}

int PlayController::GetLevelCount() const
{
    if (selectedLevelTable == LEVEL_TABLE_TYPE_NONE) {
        return 0;
    }
    return levelTable.GetLevelCount(selectedLevelTable);
}

const LevelParams* PlayController::GetLevelParams(int32_t levelNumber) const
{
    if (selectedLevelTable == LEVEL_TABLE_TYPE_NONE) {
        return nullptr;
    }
    return levelTable.GetLevelParams(selectedLevelTable, levelNumber);
}
