// The four equation exercises that show one equation on a single line and take the answer from the four answer
// buttons: Calculate (the result), PickANumber (a missing operand), PickASymbol and PickASymbol2 (missing operators).
#pragma once

#include <cstdint>

#include "modules/game_module.h"

// Controls of the equation form.
constexpr LONG EQUATION_ANSWER_GLYPHS = 0;  // glyph strip of the answer texts
constexpr LONG EQUATION_LINE_GLYPHS = 1;    // glyph strip of the question line
constexpr LONG EQUATION_LINE = 2;           // the question line

// The characters of the glyph cells of both strips, in frame order; "o" marks the missing part.
inline constexpr WCHAR EQUATION_GLYPH_ORDER[] = u"0123456789+-*/=?o._";
constexpr DWORD EQUATION_LINE_ALIGN = 36;  // centred both ways

// Level tables.
constexpr int32_t EQUATION_TABLE_CALCULATE = 7;
constexpr int32_t EQUATION_TABLE_PICK_A_NUMBER = 11;
constexpr int32_t EQUATION_TABLE_PICK_A_SYMBOL = 9;
constexpr int32_t EQUATION_TABLE_PICK_A_SYMBOL2 = 3;

// Room for the question line and for one answer text, terminator included.
constexpr size_t EQUATION_LINE_SIZE = 48;
constexpr size_t EQUATION_ANSWER_SIZE = 16;

// The part the four share: the form bindings, the empty question, the level range and the key.
class EquationModule : public GameModule {
public:
    EquationModule(PlayController* controller, uint32_t formId, const WCHAR* key, int32_t endLevel);
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    // The question stays as built until the host clears it.
    void Update() override {}
    int ClearQuestion() override;

protected:
    // Reseeds, binds the glyphs, empties the question and selects the level table; E_FAIL without the table.
    HRESULT InitEquation(int32_t levelTable, bool setsAssignment);
    // Writes the question line and the four answer texts, starts the answer timer and takes answers.
    void ShowQuestion(const WCHAR* line, const WCHAR* const answers[ANSWER_BUTTON_COUNT]);
    // Writes the four answer values as numbers and shows the question.
    void ShowNumberQuestion(const WCHAR* line);
    bool LevelInRange(int32_t value) const { return value >= firstLevel && value < endLevel; }

private:
    const WCHAR* key;
};

class CalculateModule : public EquationModule {
public:
    CalculateModule(PlayController* controller, uint32_t formId);
    ~CalculateModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    int32_t answer = -1;
};

class PickANumberModule : public EquationModule {
public:
    PickANumberModule(PlayController* controller, uint32_t formId);
    ~PickANumberModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    int32_t answer = 0;
};

class PickASymbolModule : public EquationModule {
public:
    PickASymbolModule(PlayController* controller, uint32_t formId);
    ~PickASymbolModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    int32_t op = OPERATOR_ADD;
    int32_t alternative = OPERATOR_ADD;  // a second operator that also makes the line true, or op itself
};

class PickASymbol2Module : public EquationModule {
public:
    PickASymbol2Module(PlayController* controller, uint32_t formId);
    ~PickASymbol2Module() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // x op1 y op2 z = r, worked left to right, with operands fitted to the limit.
    static void MakePairOperands(int32_t op1, int32_t op2, int32_t limit, int32_t* x, int32_t* y, int32_t* z,
                                 int32_t* r);

private:
    int32_t answer = 0;               // index 0..3 of the right button
    int32_t alternativeAccepted = 0;  // 1: the two mixed pairs (buttons 2 and 3) are both right
};
