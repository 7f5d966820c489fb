// The colour and picture memory exercises: ColouredNumbersMemory (the digit, colour or both at a named position of
// a shown sequence), ColouredCircles (repeat the order in which four circles lit) and PictureMemory (how many of
// one picture a hidden grid held).
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"
#include "modules/picture_kinds.h"

// ColouredNumbersMemory's form: the shown digit, and a shown-size and an answer-size digit strip per colour.
constexpr LONG COLOURED_DIGIT = 8;
inline constexpr std::array<LONG, 4> COLOURED_SHOWN_STRIPS = {7, 4, 6, 5};
inline constexpr std::array<LONG, 4> COLOURED_ANSWER_STRIPS = {3, 0, 2, 1};
constexpr int32_t COLOURED_MEMORY_MAX_ITEMS = 6;
// Frames of one shown digit: visible for the first 25, then blank.
constexpr int32_t COLOURED_PERIOD = 30;
constexpr int32_t COLOURED_VISIBLE = 25;

// ColouredCircles' form: the circles of colours 0..3, and the strips of dark and lit circles and swatches.
inline constexpr std::array<LONG, 4> CIRCLE_CONTROLS = {7, 6, 5, 4};
constexpr LONG CIRCLE_DARK = 0;
constexpr LONG CIRCLE_LIT = 1;
constexpr LONG CIRCLE_SWATCH = 2;
constexpr LONG CIRCLE_SWATCH_LIT = 3;
inline constexpr WCHAR CIRCLE_ORDER[] = u"0123";
constexpr int32_t CIRCLE_MAX_STEPS = 12;
constexpr int32_t CIRCLE_PERIOD = 30;
// A step's circle is lit in frames 8..21 of its 30.
constexpr int32_t CIRCLE_LIT_FROM = 8;
constexpr int32_t CIRCLE_LIT_TO = 21;
// A right press lights its button until the sixth frame after it.
constexpr int32_t CIRCLE_PRESS_FRAMES = 5;

// PictureMemory's form: answer digits, the pictures, 25 cells (the grid uses the first 20) and the task pictures.
constexpr LONG PICTURE_ANSWER_GLYPHS = 0;
constexpr LONG PICTURE_GLYPHS = 1;
constexpr LONG PICTURE_FIRST_CELL = 2;
constexpr int32_t PICTURE_CELLS = 25;
constexpr int32_t PICTURE_GRID_CELLS = 20;
constexpr LONG PICTURE_TASK_GLYPHS = 27;
constexpr int32_t PICTURE_SHOW_FRAMES = 60;

// Level tables.
constexpr int32_t COLOURED_NUMBERS_TABLE = 16;
constexpr int32_t COLOURED_CIRCLES_TABLE = 27;
constexpr int32_t PICTURE_MEMORY_TABLE = 30;

class ColouredNumbersMemoryModule : public GameModule {
public:
    ColouredNumbersMemoryModule(PlayController* controller, uint32_t formId);
    ~ColouredNumbersMemoryModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // The sequence: a random digit per item, in one of `colours` colours picked at random for the question.
    void MakeDigits(int32_t itemCount, int32_t colours);

    struct Item {
        int32_t digit = 0;
        int32_t colour = 0;
    };

private:
    int32_t frameCounter = 0;
    std::array<Item, COLOURED_MEMORY_MAX_ITEMS> items{};
    int32_t count = -1;
    std::array<Item, ANSWER_BUTTON_COUNT> choices{};  // choice 0 is the right one
    int32_t askedPosition = 0;
};

class ColouredCirclesModule : public GameModule {
public:
    ColouredCirclesModule(PlayController* controller, uint32_t formId);
    ~ColouredCirclesModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    // Draws the circle of a colour with the dark or the lit strip; a circle already on that strip keeps its widget.
    void BindCircle(int32_t colour, LONG strip);
    void SetAllAnswers();

    int32_t frameCounter = 0;
    int32_t length = 0;
    std::array<int32_t, CIRCLE_MAX_STEPS> sequence{};
    int32_t position = 0;
    std::array<std::array<WCHAR, 10>, ANSWER_BUTTON_COUNT> answerTexts{};
    std::array<int32_t, ANSWER_BUTTON_COUNT> pressTimers{};
    std::array<LONG, ANSWER_BUTTON_COUNT> circleStrips{};  // the strip each circle is drawn with
};

class PictureMemoryModule : public GameModule {
public:
    PictureMemoryModule(PlayController* controller, uint32_t formId);
    ~PictureMemoryModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // flags[i] = 1 for `filled` of the cells, spread at random.
    static void FillCells(std::array<int32_t, PICTURE_GRID_CELLS>& flags, int32_t cells, int32_t filled);
    // The pictures of the filled cells: every kind used at least once; picks the asked one among the kinds.
    void PickPictures(std::array<int32_t, PICTURE_GRID_CELLS>& pictures, int32_t filled, int32_t kinds);
    // Five columns and four rows with 2-pixel gaps, centred in the play area below the panel.
    void LayoutGrid();

private:
    int32_t askedCount = -1;
    int32_t askedPicture = 0;
    int32_t frameCounter = 0;
};
