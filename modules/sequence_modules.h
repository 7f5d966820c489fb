// Four analysis exercises that show a pattern with one gap: NumberSequence (the missing term of a progression),
// ShapeSequence (the missing shape of a row whose forms and colours repeat), OpenDice (the face of an unfolded die
// marked "?") and NumberedArea (the area of the board holding the next number; the board stays between questions).
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"

constexpr DWORD SEQUENCE_ALIGN = 36;       // centred both ways
constexpr DWORD SEQUENCE_ALIGN_LEFT = 33;  // middle and left: the dice faces before a question places them

// NumberSequence: answer strip 0, term strip 1, "?" strip 2, terms 3..14.
constexpr LONG NUMBER_SEQUENCE_ANSWER_GLYPHS = 0;
constexpr LONG NUMBER_SEQUENCE_TERM_GLYPHS = 1;
constexpr LONG NUMBER_SEQUENCE_GAP_GLYPH = 2;
constexpr LONG NUMBER_SEQUENCE_FIRST_TERM = 3;
constexpr int32_t NUMBER_SEQUENCE_TERMS = 12;
// The digits and a minus, so that a term or a choice below zero reads as one.
inline constexpr WCHAR NUMBER_SEQUENCE_ORDER[] = u"0123456789-";
inline constexpr WCHAR SEQUENCE_GAP_ORDER[] = u"?";
constexpr int32_t NUMBER_SEQUENCE_TABLE = 25;

// ShapeSequence: answer strip 0, shape strip 1, "?" strip 2, places 3..17. Shape glyph "a" + colour x 4 + form.
constexpr LONG SHAPE_SEQUENCE_ANSWER_GLYPHS = 0;
constexpr LONG SHAPE_SEQUENCE_SHAPE_GLYPHS = 1;
constexpr LONG SHAPE_SEQUENCE_GAP_GLYPH = 2;
constexpr LONG SHAPE_SEQUENCE_FIRST_PLACE = 3;
constexpr int32_t SHAPE_SEQUENCE_PLACES = 15;
inline constexpr WCHAR SHAPE_ORDER[] = u"abcdefghijklmnop";
constexpr int32_t SHAPE_SEQUENCE_TABLE = 23;

// OpenDice: answer strip 0, pip faces 1, "?" face 2, blank face 3, faces 4..9 (4 gives the face size).
constexpr LONG OPEN_DICE_ANSWER_GLYPHS = 0;
constexpr LONG OPEN_DICE_PIP_GLYPHS = 1;
constexpr LONG OPEN_DICE_ASKED_GLYPH = 2;
constexpr LONG OPEN_DICE_BLANK_GLYPH = 3;
constexpr LONG OPEN_DICE_FIRST_FACE = 4;
constexpr int32_t OPEN_DICE_FACES = 6;
constexpr int32_t OPEN_DICE_ROWS = 3;
constexpr int32_t OPEN_DICE_COLUMNS = 4;
constexpr int32_t OPEN_DICE_NO_FACE = -1;
constexpr int32_t OPEN_DICE_ASKED_MARK = 8;                // set on the face that shows "?"
inline constexpr WCHAR OPEN_DICE_PIP_ORDER[] = u"012345";  // cell k: k + 1 pips
inline constexpr WCHAR OPEN_DICE_BLANK_ORDER[] = u"_";
constexpr int32_t OPEN_DICE_TABLE = 26;

// NumberedArea: answer strip 0, cell strip 1 ("0" holds a number, "1" empty), digits 2, cells 3..26, numbers 27..50.
constexpr LONG NUMBERED_AREA_ANSWER_GLYPHS = 0;
constexpr LONG NUMBERED_AREA_CELL_GLYPHS = 1;
constexpr LONG NUMBERED_AREA_DIGIT_GLYPHS = 2;
constexpr LONG NUMBERED_AREA_FIRST_CELL = 3;
constexpr LONG NUMBERED_AREA_FIRST_NUMBER = 27;
constexpr int32_t NUMBERED_AREA_CELLS = 24;
constexpr int32_t NUMBERED_AREA_CELLS_PER_AREA = 6;  // cells 0..5 up, 6..11 left, 12..17 right, 18..23 down
inline constexpr WCHAR NUMBERED_AREA_CELL_ORDER[] = u"01";
inline constexpr WCHAR NUMBERED_AREA_DIGIT_ORDER[] = u"0123456789";
inline constexpr WCHAR NUMBERED_AREA_ANSWER_ORDER[] = u"ULRD";
constexpr int32_t NUMBERED_AREA_TABLE = 36;

// What the four share: key, level range and table, the one-press check against the answer values.
class SequenceModule : public GameModule {
public:
    SequenceModule(PlayController* controller, uint32_t formId, const WCHAR* key, int32_t first, int32_t end,
                   int32_t levelTable);
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}

protected:
    // Reseeds, runs the bindings, sets the assignment, clears and selects the table; E_FAIL without it.
    HRESULT InitSequence();
    virtual void Bind() = 0;
    bool LevelInRange(int32_t value) const { return value >= firstLevel && value < endLevel; }
    // Writes the four answer values as "%d", starts the answer timer and takes answers.
    void AskWithNumbers();

private:
    const WCHAR* key;
    int32_t levelTable;
};

class NumberSequenceModule : public SequenceModule {
public:
    NumberSequenceModule(PlayController* controller, uint32_t formId);
    ~NumberSequenceModule() override;
    int KeepsFormVisible() override { return 1; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

protected:
    void Bind() override;

private:
    int32_t answer = 0;
};

class ShapeSequenceModule : public SequenceModule {
public:
    ShapeSequenceModule(PlayController* controller, uint32_t formId);
    ~ShapeSequenceModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

protected:
    void Bind() override;

private:
    // Choice 0 is the missing shape.
    std::array<int32_t, ANSWER_BUTTON_COUNT> choiceForms{};
    std::array<int32_t, ANSWER_BUTTON_COUNT> choiceColours{};
};

class OpenDiceModule : public SequenceModule {
public:
    OpenDiceModule(PlayController* controller, uint32_t formId);
    ~OpenDiceModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // Draws the faces and one of the nets, places and shows the six faces.
    void BuildNet(int32_t blanks);

    const std::array<int32_t, OPEN_DICE_ROWS * OPEN_DICE_COLUMNS>& GetNet() const { return net; }

protected:
    void Bind() override;

private:
    // Cell codes row by row: OPEN_DICE_NO_FACE or the pair code 0..2 of two opposite faces.
    std::array<int32_t, OPEN_DICE_ROWS * OPEN_DICE_COLUMNS> net{};
    int32_t askedFace = 0;  // pips - 1 of the "?" face
};

class NumberedAreaModule : public SequenceModule {
public:
    NumberedAreaModule(PlayController* controller, uint32_t formId);
    ~NumberedAreaModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    int ClearsBetweenQuestions() override { return 0; }
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    void DrawBoard();

protected:
    void Bind() override;

private:
    int32_t nextNumber = -1;
    std::array<int32_t, NUMBERED_AREA_CELLS> cells{};  // the number of each cell, -1 empty
    int32_t count = 0;
};
