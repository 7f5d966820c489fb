// GroupAddition, NumberTree and PictureMath: a figure of numbers or pictures laid out in the exercise's form, and
// its total chosen from four answers.
#pragma once

#include <array>
#include <cstdint>

#include "forms/control_widget.h"
#include "modules/game_module.h"
#include "modules/picture_kinds.h"

// The 49 group shapes: up to 6 columns by 5 rows, seven groups of seven.
constexpr int32_t GROUP_SHAPE_COUNT = 49;
constexpr int32_t GROUP_SHAPE_VARIANTS = 7;
constexpr int32_t GROUP_COLUMNS = 6;
constexpr int32_t GROUP_ROWS = 5;
constexpr int32_t GROUP_PLACE_CONTROLS = GROUP_COLUMNS * GROUP_ROWS + GROUP_COLUMNS;  // 2..37
constexpr int32_t GROUP_FILLED_ENTRIES = 20;
constexpr LONG GROUP_ANSWER_STRIP = 0;
constexpr LONG GROUP_PLACE_STRIP = 1;
constexpr LONG GROUP_FIRST_PLACE = 2;
constexpr int32_t GROUP_LEVEL_TABLE = 18;

// A shape cell: empty, a place, or a place set off by half a step along the row.
constexpr int32_t GROUP_CELL_EMPTY = 0;
constexpr int32_t GROUP_CELL_PLACE = 1;
constexpr int32_t GROUP_CELL_HALF = 2;

struct GroupShape {
    int32_t columns;
    int32_t rows;
    const char* cells;  // rows top to bottom, "/" between them; "#" a place, "+" a half-step place, "." empty
};

// The shape table, indexed by group * 7 + variant.
const GroupShape& GetGroupShape(int32_t shape);
// The cell of the shape at row r, column c (GROUP_CELL_EMPTY outside it).
int32_t GroupShapeCell(const GroupShape& shape, int32_t r, int32_t c);
// The places of a shape.
int32_t GroupShapePlaces(const GroupShape& shape);

// Where each place of the shape goes for an orientation 0..3 in the area, with places w x h: positions of the
// shape's places in row order. Returns the number of places written (at most out's size).
struct GroupPlacePosition {
    int32_t row;
    int32_t column;
    LONG x;
    LONG y;
};
int32_t LayoutGroupPlaces(int32_t shape, int32_t orientation, const ControlRect& area, LONG w, LONG h,
                          std::array<GroupPlacePosition, GROUP_COLUMNS * GROUP_ROWS>& out);

class GroupAdditionModule : public GameModule {
public:
    GroupAdditionModule(PlayController* controller, uint32_t formId);
    ~GroupAdditionModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    // Shows the filled places of the shape with v, changes X of them, and returns the total shown.
    int32_t LayoutGroup(int32_t v, int32_t shape, int32_t changes,
                        const std::array<int32_t, GROUP_FILLED_ENTRIES>& filled);

    int32_t answer = -1;
};

constexpr int32_t TREE_CELLS = 10;
constexpr LONG TREE_ANSWER_STRIP = 0;
constexpr LONG TREE_NUMBER_STRIP = 1;
constexpr LONG TREE_FIRST_BOX = 2;
constexpr LONG TREE_NUMBER_OFFSET = 10;  // a box's number is its control + 10
constexpr int32_t TREE_LEVEL_TABLE = 17;
inline constexpr const WCHAR* TREE_NUMBER_GLYPHS = u"0123456789+-*/=?";

class NumberTreeModule : public GameModule {
public:
    NumberTreeModule(PlayController* controller, uint32_t formId);
    ~NumberTreeModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    struct Cell {
        int32_t value = -1;
        int32_t shown = 0;
    };
    void BuildPyramid(int32_t bottom, int32_t limit, int32_t pattern);
    void LayoutPyramid(int32_t total);

    std::array<Cell, TREE_CELLS> cells{};
    int32_t answer = -1;
};

constexpr int32_t PICTURE_PLACES = 12;
constexpr LONG PICTURE_ANSWER_STRIP = 0;
constexpr LONG PICTURE_STRIP = 1;
constexpr LONG PICTURE_OPERATOR_STRIP = 2;
constexpr LONG PICTURE_FIRST_GROUP = 3;
constexpr LONG PICTURE_SECOND_GROUP = 15;
constexpr LONG PICTURE_OPERATOR = 27;
constexpr int32_t PICTURE_LEVEL_TABLE = 34;
inline constexpr const WCHAR* PICTURE_OPERATOR_GLYPHS = u"+-*/";

class PictureMathModule : public GameModule {
public:
    PictureMathModule(PlayController* controller, uint32_t formId);
    ~PictureMathModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    // a 1..12; b 1..12 for "+" or 1..a for "-"; sets the answer.
    void MakeCounts(int32_t op, int32_t* a, int32_t* b);
    void FillGroups(int32_t a, int32_t b, int32_t kinds);

    int32_t answer = -1;
};
