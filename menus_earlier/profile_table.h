// The profile table of the earlier menus: the four players with the scores of their last test, a cursor row that
// blinks and a selected row, and two lines of help.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "forms/control_widget.h"
#include "menus_earlier/earlier_drawing.h"
#include "menus_earlier/legacy_profile.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;
struct KeyList;

constexpr size_t PROFILE_TITLE_SIZE = 16;
constexpr size_t PROFILE_HELP_SIZE = 512;
constexpr int32_t PROFILE_COLUMNS = 5;

// What the draw callback draws; one table is open at a time, so it is held once for the program.
struct ProfileTableState {
    const std::array<LegacyProfileRecord, LEGACY_PROFILE_COUNT>* records = nullptr;
    int32_t selectedRow = 0;
    int32_t cursorRow = 0;
    std::array<std::array<WCHAR, PROFILE_TITLE_SIZE>, PROFILE_COLUMNS> titles{};
    std::array<WCHAR, PROFILE_TITLE_SIZE> defaultName{};
    std::array<std::array<WCHAR, PROFILE_HELP_SIZE>, 2> help{};
    int32_t rowHeight = 0;
    int32_t inset = 0;
    RECT rows{};
    std::array<ControlRect, PROFILE_COLUMNS> headers{};
    LONG firstHeaderY = 0;
    BoxFrame helpFrame;
    Surface* leftEdge = nullptr;
    Surface* rightEdge = nullptr;
    Surface* bottomPicture = nullptr;
    POINT leftPlace{};
    POINT rightPlace{};
    POINT bottomPlace{};
    RECT sideCut{};
    COLORREF background = 0;
    COLORREF highlight = 0;
    std::unique_ptr<BitmapFont> highlightFont;
    std::unique_ptr<BitmapFont> normalFont;
    uint32_t blink = 0;

    void Reset();
};

class ProfileTableScreen {
public:
    ProfileTableScreen();
    virtual ~ProfileTableScreen() = default;
    ProfileTableScreen(const ProfileTableScreen&) = delete;
    ProfileTableScreen& operator=(const ProfileTableScreen&) = delete;

    int Init(TrainerApp* app, FormManager* forms, LONG formId, GraphicsContext* graphics,
             const std::array<LegacyProfileRecord, LEGACY_PROFILE_COUNT>* records, int32_t current);
    void Close();
    void OnKey(int32_t vk, const KeyList* keys);
    // 1 when a row was hit: it becomes the cursor and the selected row.
    int OnStylusDown(int32_t x, int32_t y);
    int Tick();
    int32_t GetSelectedRow() const { return State().selectedRow; }
    int32_t SetSelectedRow(int32_t row);
    int32_t GetCursorRow() const { return State().cursorRow; }
    static int DrawTable(Surface* target, LONG control, const ControlRect* rect);
    static ProfileTableState& State();

private:
    void BuildHelp();

    TrainerApp* app = nullptr;
    FormManager* forms = nullptr;
    LONG formId = -1;
};
