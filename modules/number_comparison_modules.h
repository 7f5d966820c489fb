// The two number comparison exercises: four numbers (whole numbers, fractions or decimals) at misleading sizes on
// the four sides of the form; LargestNumber asks for the largest, ArrangeInOrder for all four from the smallest up.
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"

// Controls of the shared four-number form.
constexpr LONG COMPARISON_ANSWER_ARROWS = 0;  // glyph strip of the answer texts, "ULRD"
constexpr LONG COMPARISON_DIGIT_STRIP = 1;    // unused here, hidden
constexpr LONG COMPARISON_NUMBER_STRIP = 2;   // glyph strip of the numbers
constexpr LONG COMPARISON_BOTTOM = 3;
constexpr LONG COMPARISON_RIGHT = 4;
constexpr LONG COMPARISON_LEFT = 5;
constexpr LONG COMPARISON_TOP = 6;       // its height sets the base scale
constexpr LONG COMPARISON_CENTRE = 7;    // unused here, hidden
constexpr int32_t COMPARISON_COUNT = 4;  // numbers per question

// Number i stands beside answer button i + 1.
inline constexpr std::array<LONG, COMPARISON_COUNT> COMPARISON_PLACES = {COMPARISON_TOP, COMPARISON_LEFT,
                                                                         COMPARISON_RIGHT, COMPARISON_BOTTOM};

// The numbers' glyph order: "_" draws a fraction's bar, "." the decimal point.
inline constexpr WCHAR COMPARISON_GLYPH_ORDER[] = u"0123456789+-*/=?o_.";
inline constexpr WCHAR COMPARISON_ANSWER_ORDER[] = u"ULRD";
constexpr DWORD COMPARISON_ALIGN = 36;

constexpr int32_t COMPARISON_TABLE_LARGEST = 1;
constexpr int32_t COMPARISON_TABLE_ARRANGE = 2;
constexpr int32_t COMPARISON_LEVELS = 10;

// Number kinds, one bit each, as the level plans name them.
constexpr int32_t NUMBER_KIND_WHOLE = 1;            // 0..9
constexpr int32_t NUMBER_KIND_SHARED_FRACTION = 2;  // all 1/d, or all n/s with one s, in a question
constexpr int32_t NUMBER_KIND_FREE_FRACTION = 4;
constexpr int32_t NUMBER_KIND_DECIMAL = 8;

// Room for one number's text, terminator included.
constexpr size_t COMPARISON_TEXT_SIZE = 16;

// One of the four numbers.
struct DisplayNumber {
    int32_t whole = 0;  // the whole number, a decimal's whole part, or a fraction's numerator
    int32_t hasDecimal = 0;
    int32_t digit = 0;  // the decimal digit, with hasDecimal
    int32_t isFraction = 0;
    int32_t denominator = 1;  // 1..9, with isFraction
};

// Above 0 when b is the larger, below 0 when a is, 0 when both are equal. Values are compared exactly as
// rationals, so 0.6 and 3/5 are equal.
int32_t CompareNumbers(const DisplayNumber& a, const DisplayNumber& b);
// 1 when one of the first n numbers of the list has the number's value.
int HasEqualValue(const DisplayNumber& number, const DisplayNumber* list, int32_t n);
// "~n/d" for a fraction (the glyph text stacks it), "w.d" for a decimal, "w" otherwise.
void FormatNumberText(const DisplayNumber& number, WCHAR* out, size_t capacity);

// What the two share: the bindings, the base scale and layout, the number draws and the display.
class NumberComparisonModule : public GameModule {
public:
    NumberComparisonModule(PlayController* controller, uint32_t formId, const WCHAR* key, int32_t levelTable);
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    int32_t GetBaseScale() const { return baseScale; }

protected:
    // The level's kinds: a single bit, or a set to draw from.
    virtual int32_t LevelKinds(int32_t forLevel) const = 0;
    // How many whole numbers a question of the level may hold; COMPARISON_COUNT for no limit.
    virtual int32_t WholeLimit(int32_t forLevel) const = 0;
    // Called once per number as it is drawn, with the numbers so far.
    virtual void TakeNumber(const std::array<DisplayNumber, COMPARISON_COUNT>& numbers, int32_t i) = 0;
    // Init's own part, before the layout: the pressed count.
    virtual void ResetAnswer() = 0;
    // Whether controls 5 and 4 move to mid-height.
    virtual bool MovesSides() const = 0;

private:
    void ComputeBaseScale();
    void LayOut();
    DisplayNumber DrawNumber(int32_t kind, int32_t sharedDenominator) const;
    void ShowNumber(const DisplayNumber& number, int32_t scale, LONG control);

    const WCHAR* key;
    int32_t levelTable;
    int32_t baseScale = 100;
};

class LargestNumberModule : public NumberComparisonModule {
public:
    LargestNumberModule(PlayController* controller, uint32_t formId);
    ~LargestNumberModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;

protected:
    int32_t LevelKinds(int32_t forLevel) const override;
    int32_t WholeLimit(int32_t forLevel) const override;
    void TakeNumber(const std::array<DisplayNumber, COMPARISON_COUNT>& numbers, int32_t i) override;
    void ResetAnswer() override {}
    bool MovesSides() const override { return false; }

private:
    int32_t largestIndex = 0;
    DisplayNumber best;
};

class ArrangeInOrderModule : public NumberComparisonModule {
public:
    ArrangeInOrderModule(PlayController* controller, uint32_t formId);
    ~ArrangeInOrderModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

protected:
    int32_t LevelKinds(int32_t forLevel) const override;
    int32_t WholeLimit(int32_t) const override { return COMPARISON_COUNT; }
    void TakeNumber(const std::array<DisplayNumber, COMPARISON_COUNT>& numbers, int32_t i) override;
    void ResetAnswer() override { pressedCount = 0; }
    bool MovesSides() const override { return true; }

private:
    int32_t pressedCount = 0;
    // The places of the numbers from the smallest to the largest.
    std::array<int32_t, COMPARISON_COUNT> order{};
};
