// The exercise selection of the earlier menus: a table of three columns (category, exercise, level) with a
// two-line description of the chosen exercise, worked with the direction keys or the stylus.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "forms/control_widget.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;
struct KeyList;
struct ModuleInfo;

constexpr int32_t SELECTION_CATEGORIES = 3;
constexpr int32_t SELECTION_LIST_MAX = 50;
constexpr size_t SELECTION_TITLE_SIZE = 32;
constexpr size_t SELECTION_LINE_SIZE = 512;

// Focus columns.
constexpr int32_t SELECTION_FOCUS_CATEGORY = 0;
constexpr int32_t SELECTION_FOCUS_EXERCISE = 1;
constexpr int32_t SELECTION_FOCUS_LEVEL = 2;

// What the draw callback draws; one table is open at a time, so it is held once for the program.
struct SelectionState {
    std::array<std::array<const ModuleInfo*, SELECTION_LIST_MAX>, SELECTION_CATEGORIES> lists{};
    std::array<int32_t, SELECTION_CATEGORIES> listCounts{};
    std::array<std::array<WCHAR, SELECTION_TITLE_SIZE>, SELECTION_CATEGORIES> categoryTexts{};
    std::array<std::array<WCHAR, SELECTION_TITLE_SIZE>, SELECTION_CATEGORIES> columnTitles{};
    int32_t focus = 0;
    int32_t category = 0;
    int32_t exerciseRow = -1;
    int32_t levelRow = -1;
    int32_t count = 0;
    int32_t levelCount = 0;
    std::array<std::array<WCHAR, SELECTION_LINE_SIZE>, 2> description{};
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t x3 = 0;
    int32_t inset = 0;
    int32_t rowGap = 0;
    int32_t descriptionOffset = 0;
    int32_t lineHeight = 1;
    RECT table{};
    RECT descriptionBox{};
    Surface* topEdge = nullptr;
    Surface* bottomEdge = nullptr;
    Surface* topLeft = nullptr;
    Surface* topRight = nullptr;
    Surface* bottomLeft = nullptr;
    Surface* bottomRight = nullptr;
    Surface* separator = nullptr;
    Surface* headerRule = nullptr;
    int32_t topEdgeHeight = 0;
    int32_t bottomEdgeHeight = 0;
    int32_t bottomCornerHeight = 0;
    int32_t cornerWidth = 0;
    int32_t separatorWidth = 0;
    std::array<RECT, 3> separatorCuts{};
    COLORREF background = 0;
    COLORREF highlight = 0;
    std::unique_ptr<BitmapFont> highlightFont;
    std::unique_ptr<BitmapFont> normalFont;
    uint32_t blink = 0;

    void Reset();
};

class SelectionTable {
public:
    SelectionTable();
    virtual ~SelectionTable() = default;
    SelectionTable(const SelectionTable&) = delete;
    SelectionTable& operator=(const SelectionTable&) = delete;

    int Init(TrainerApp* app, FormManager* forms, LONG formId, GraphicsContext* graphics);
    void Close();
    void OnKey(int32_t vk, const KeyList* keys);
    void OnStylusDown(int32_t x, int32_t y);
    void OnStylusUp() {}
    int Tick();
    // 1 with the chosen exercise's game index and level row; otherwise the focus moves on and 0.
    int GetSelection(int32_t* gameIndex, int32_t* level);
    static int DrawTable(Surface* target, LONG control, const ControlRect* rect);

    void SetFocus(int32_t column);
    void SelectCategory(int32_t row);
    void SelectModule(int32_t row);
    void SelectLevel(int32_t row);
    static SelectionState& State();

private:
    void Layout();
    void BuildDescription();

    TrainerApp* app = nullptr;
    FormManager* forms = nullptr;
    LONG formId = -1;
};
