// The number comparison exercises: the level plans, how the four numbers are drawn, compared and shown, and how
// each exercise judges its presses.
#include "modules/number_comparison_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// rand() % n as the exercises draw; an empty range draws nothing.
int32_t Draw(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// The number's exact value as numerator / denominator (denominator above 0).
void Rational(const DisplayNumber& n, int64_t* numerator, int64_t* denominator)
{
    // The fraction flag wins over the decimal flag, in the same order as FormatNumberText, so the
    // value compared is the value shown. A decimal counts in tenths: 3.7 becomes 37 / 10. A
    // denominator of 0 or less is read as 1.
    if (n.isFraction != 0) {
        *numerator = n.whole;
        *denominator = n.denominator > 0 ? n.denominator : 1;
    } else if (n.hasDecimal != 0) {
        *numerator = 10 * static_cast<int64_t>(n.whole) + n.digit;
        *denominator = 10;
    } else {
        *numerator = n.whole;
        *denominator = 1;
    }
}

// Cross-multiplies instead of dividing, so there is no rounding. For 1/2 against 2/3 the
// difference is 2 * 2 - 1 * 3 = 1, so the result is 1: b is larger.
int32_t CompareByValue(const DisplayNumber& a, const DisplayNumber& b)
{
    int64_t an = 0;
    int64_t ad = 1;
    int64_t bn = 0;
    int64_t bd = 1;
    Rational(a, &an, &ad);
    Rational(b, &bn, &bd);
    const int64_t difference = bn * ad - an * bd;
    return difference > 0 ? 1 : (difference < 0 ? -1 : 0);
}

// Kinds are combined as bits. NewQuestion draws one as 1 << Draw(4), which reaches only bits 0 to
// 3, so a kind beyond them could never come up on a mixed level.
constexpr int32_t W = NUMBER_KIND_WHOLE;
constexpr int32_t S = NUMBER_KIND_SHARED_FRACTION;
constexpr int32_t F = NUMBER_KIND_FREE_FRACTION;
constexpr int32_t D = NUMBER_KIND_DECIMAL;

// The level is the index. A row with one kind fixes it for every number; a row with several has
// NewQuestion draw a kind for each number.
constexpr int32_t LARGEST_KINDS[COMPARISON_LEVELS] = {W, W, S, S, D, D, W | D, W | F, W | F | D, F};
constexpr int32_t ARRANGE_KINDS[COMPARISON_LEVELS] = {W, W, S, S, W | D, D, D, W | F, W | F | D, F};

bool SingleKind(int32_t kinds)
{
    // Clearing the lowest set bit leaves nothing when only one was set: 8 & 7 is 0, but 9 & 8 is
    // 8. An empty mask is not single, and NewQuestion would search it for ever, so each level
    // needs at least one kind.
    return kinds != 0 && (kinds & (kinds - 1)) == 0;
}

}  // namespace

// Positive means b is larger, negative means b is smaller and 0 means equal, the reverse of the
// usual a minus b. Callers may use only the sign, since the size depends on the branch taken.
int32_t CompareNumbers(const DisplayNumber& a, const DisplayNumber& b)
{
    if (a.isFraction != 0 && b.isFraction != 0) {
        // With equal numerators the larger denominator is the smaller number: 3/4 against 3/8
        // gives 4 - 8 = -4. This holds only for numerators above 0, and DrawNumber draws them from
        // 1 to 9.
        if (a.whole == b.whole) {
            return a.denominator - b.denominator;
        }
        if (a.denominator == b.denominator) {
            return b.whole - a.whole;
        }
        return CompareByValue(a, b);
    }
    // The digit decides only when the whole parts agree: 3.4 against 3.9 gives 9 - 4 = 5.
    if (a.hasDecimal != 0 && b.hasDecimal != 0) {
        return a.whole == b.whole ? b.digit - a.digit : b.whole - a.whole;
    }
    return CompareByValue(a, b);
}

// Looks at the first n entries only, so n = 0 finds nothing. Equality is by value, not by
// appearance: 1/2 matches 3/6, and 4 matches 8/2.
int HasEqualValue(const DisplayNumber& number, const DisplayNumber* list, int32_t n)
{
    if (list == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (CompareNumbers(number, list[i]) == 0) {
            return 1;
        }
    }
    return 0;
}

void FormatNumberText(const DisplayNumber& number, WCHAR* out, size_t capacity)
{
    if (out == nullptr || capacity == 0) {
        return;
    }
    // Fractions carry a leading tilde, so three quarters is written as ~3/4.
    if (number.isFraction != 0) {
        WSPrintf(out, capacity, u"~%d/%d", number.whole, number.denominator);
    } else if (number.hasDecimal != 0) {
        WSPrintf(out, capacity, u"%d.%d", number.whole, number.digit);
    } else {
        WSPrintf(out, capacity, u"%d", number.whole);
    }
}

// The shared part.

NumberComparisonModule::NumberComparisonModule(PlayController* host, uint32_t form, const WCHAR* moduleKey,
                                               int32_t table)
    : GameModule(host, form), key(moduleKey), levelTable(table)
{
    firstLevel = 0;
    endLevel = COMPARISON_LEVELS;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = COMPARISON_LEVELS;
}

int NumberComparisonModule::SupportsLevel(int32_t value, int32_t mask)
{
    // Every bit of the category must be in the mask, and endLevel itself is already out of range.
    return (mask & category) == category && value >= firstLevel && value < endLevel ? 1 : 0;
}

void NumberComparisonModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, key);
    }
}

int NumberComparisonModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG control : COMPARISON_PLACES) {
        controller->SetModuleControlText(control, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control :
         {COMPARISON_ANSWER_ARROWS, COMPARISON_DIGIT_STRIP, COMPARISON_NUMBER_STRIP, COMPARISON_CENTRE}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

void NumberComparisonModule::ComputeBaseScale()
{
    ControlRect area{};
    ControlRect top{};
    controller->GetPlayAreaRect(&area);
    controller->GetModuleControlRect(COMPARISON_TOP, &top);
    // A form without the top number's height lets the numbers stand at their full size.
    double g = 2.0;
    // With a play area 600 high, a panel of 60 and a top number 120 high, g is 540 * 0.5 / (120 *
    // 1.5) = 1.5, which makes baseScale 75.
    if (top.height > 0) {
        const double below = static_cast<double>(area.height - controller->GetPanelHeight());
        g = (below * 0.5) / (static_cast<double>(top.height) * 1.5);
    }
    // The clamp keeps baseScale between 0 and 100, even when the panel is taller than the play
    // area.
    g = std::clamp(g, 0.0, 2.0);
    baseScale = static_cast<int32_t>(g * 50.0);
}

void NumberComparisonModule::LayOut()
{
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    // For an area at y 60 and 600 high, q is 150: the top number is centred on 210, the sides on
    // 360 and the bottom on 510.
    const LONG q = area.height / 4;
    // Each number centred on its line: the top at a quarter, the bottom at three quarters, the sides at half.
    auto place = [&](LONG control, LONG centreY) {
        ControlRect r{};
        LONG x = 0;
        LONG y = 0;
        // A control whose rectangle or position cannot be read stays where it is. Only y is
        // changed; x is written back as read.
        if (controller->GetModuleControlRect(control, &r) == 0 ||
            controller->GetModuleControlPosition(control, &x, &y) == 0) {
            return;
        }
        controller->MoveModuleControl(control, x, centreY - r.height / 2);
    };
    place(COMPARISON_TOP, area.y + q);
    place(COMPARISON_BOTTOM, area.y + 3 * q);
    if (MovesSides()) {
        place(COMPARISON_LEFT, area.y + 2 * q);
        place(COMPARISON_RIGHT, area.y + 2 * q);
    }
}

HRESULT NumberComparisonModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    // This has to come before ComputeBaseScale and LayOut, which use the controller without a test
    // of their own.
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (LONG control : COMPARISON_PLACES) {
        controller->SetModuleControlGlyphs(control, COMPARISON_NUMBER_STRIP, COMPARISON_ALIGN, COMPARISON_GLYPH_ORDER);
    }
    controller->SetAnswerGlyphs(COMPARISON_ANSWER_ARROWS, COMPARISON_ANSWER_ORDER);
    controller->SetAssignment("Assignment");
    ComputeBaseScale();
    ClearQuestion();
    ResetAnswer();
    if (controller->SelectLevelTable(levelTable) != 1) {
        return E_FAIL;
    }
    LayOut();
    stopwatch.Reset();
    return 0;
}

DisplayNumber NumberComparisonModule::DrawNumber(int32_t kind, int32_t sharedDenominator) const
{
    DisplayNumber n;
    switch (kind) {
        case NUMBER_KIND_SHARED_FRACTION:
            n.isFraction = 1;
            // A shared denominator of 1 would give only whole values, so the numerator 1 is shared
            // instead: 1/1 to 1/9. Either way there are nine different values, enough for
            // NewQuestion to find four that differ.
            if (sharedDenominator == 1) {
                n.whole = 1;
                n.denominator = Draw(9) + 1;
            } else {
                n.whole = Draw(9) + 1;
                n.denominator = sharedDenominator;
            }
            break;
        case NUMBER_KIND_FREE_FRACTION:
            n.isFraction = 1;
            n.whole = Draw(9) + 1;
            n.denominator = Draw(9) + 1;
            break;
        case NUMBER_KIND_DECIMAL:
            n.whole = Draw(10);
            // A digit of 0 makes a whole number.
            n.digit = level == 6 ? Draw(10) : Draw(9) + 1;
            // On level 6 a draw of 4 and digit 0 is therefore shown as 4, not 4.0, even though its
            // kind was decimal.
            n.hasDecimal = n.digit > 0 ? 1 : 0;
            break;
        default:
            n.whole = Draw(10);
            break;
    }
    return n;
}

void NumberComparisonModule::ShowNumber(const DisplayNumber& number, int32_t scale, LONG control)
{
    WCHAR text[COMPARISON_TEXT_SIZE];
    FormatNumberText(number, text, COMPARISON_TEXT_SIZE);
    controller->ShowModuleControl(control, 1);
    controller->SetModuleControlText(control, text, 0);
    controller->SetModuleControlTransform(control, 0, 0, 0, scale, WIDGET_TRANSFORM_ZOOM);
}

int NumberComparisonModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    // The scales are drawn before the level is looked at.
    std::array<int32_t, COMPARISON_COUNT> scales{};
    for (int32_t& scale : scales) {
        // Levels 0, 2 and 4 show all numbers at one size. The others take off zero to five tenths:
        // with baseScale 75 and a draw of 5, 375 / 10 is cut to 37 and leaves 38.
        scale = (newLevel == 0 || newLevel == 2 || newLevel == 4) ? baseScale : baseScale - baseScale * Draw(6) / 10;
    }
    // LevelKinds indexes its table without a check, so bad levels must leave here. The level has
    // been stored by then, but the state is unchanged.
    if (newLevel < 0 || newLevel >= COMPARISON_LEVELS || controller == nullptr) {
        return 1;
    }
    const int32_t kinds = LevelKinds(newLevel);
    const int32_t wholeLimit = WholeLimit(newLevel);
    // Drawn once per question, so that all shared fractions in it agree.
    const int32_t shared = Draw(9) + 1;
    std::array<DisplayNumber, COMPARISON_COUNT> numbers{};
    int32_t wholes = 0;
    for (int32_t i = 0; i < COMPARISON_COUNT; ++i) {
        int32_t kind = kinds;
        // Draws again until the kind belongs to the level and the whole numbers are not used up. A
        // mixed level with a limit below the number count therefore needs a kind besides whole
        // numbers, or the loop could not end.
        if (!SingleKind(kinds)) {
            do {
                kind = 1 << Draw(4);
            } while ((kind & kinds) == 0 || (kind == NUMBER_KIND_WHOLE && wholes >= wholeLimit));
        }
        wholes += kind == NUMBER_KIND_WHOLE ? 1 : 0;
        DisplayNumber n = DrawNumber(kind, shared);
        // Only the value is drawn again; the kind stays, so the count of wholes remains right.
        // Without equal values there is one largest number and one correct order.
        while (HasEqualValue(n, numbers.data(), i) != 0) {
            n = DrawNumber(kind, shared);
        }
        numbers[static_cast<size_t>(i)] = n;
        // Called for i from 0 upwards with entries 0 to i filled in. Both exercises build their
        // solution step by step and rely on that order.
        TakeNumber(numbers, i);
    }
    for (int32_t i = 0; i < COMPARISON_COUNT; ++i) {
        ShowNumber(numbers[static_cast<size_t>(i)], scales[static_cast<size_t>(i)],
                   COMPARISON_PLACES[static_cast<size_t>(i)]);
    }
    // These must follow the order of COMPARISON_PLACES, because CheckAnswer compares a button's
    // index with a number's index.
    controller->SetAnswerTexts(u"U", u"L", u"R", u"D");
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// LargestNumber.

LargestNumberModule::LargestNumberModule(PlayController* host, uint32_t form)
    : NumberComparisonModule(host, form, u"LargestNumber", COMPARISON_TABLE_LARGEST)
{}

LargestNumberModule::~LargestNumberModule() = default;

int32_t LargestNumberModule::LevelKinds(int32_t forLevel) const
{
    return LARGEST_KINDS[static_cast<size_t>(forLevel)];
}

int32_t LargestNumberModule::WholeLimit(int32_t forLevel) const
{
    if (forLevel == 6) {
        return 4;
    }
    // On levels 7 and 8 at most two of the four numbers are drawn as whole numbers.
    return forLevel == 7 || forLevel == 8 ? 2 : COMPARISON_COUNT;
}

void LargestNumberModule::TakeNumber(const std::array<DisplayNumber, COMPARISON_COUNT>& numbers, int32_t i)
{
    // Starts a new question's search. The lowest number drawn is 0, so -1 makes the first number
    // win even when it is 0. For 4, 7, 2, 5 best goes from 4 to 7 and largestIndex ends at 1.
    if (i == 0) {
        best = DisplayNumber{};
        best.whole = -1;
        largestIndex = 0;
    }
    const DisplayNumber& n = numbers[static_cast<size_t>(i)];
    if (CompareNumbers(best, n) > 0) {
        best = n;
        largestIndex = i;
    }
}

int LargestNumberModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (i < 0 || i >= COMPARISON_COUNT) {
        return 0;
    }
    *verdict = i == largestIndex ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// ArrangeInOrder.

ArrangeInOrderModule::ArrangeInOrderModule(PlayController* host, uint32_t form)
    : NumberComparisonModule(host, form, u"ArrangeInOrder", COMPARISON_TABLE_ARRANGE)
{}

ArrangeInOrderModule::~ArrangeInOrderModule() = default;

int32_t ArrangeInOrderModule::LevelKinds(int32_t forLevel) const
{
    return ARRANGE_KINDS[static_cast<size_t>(forLevel)];
}

int ArrangeInOrderModule::NewQuestion(int32_t newLevel, int32_t questionCount)
{
    // The base class makes the same test, but only after pressedCount would have been cleared;
    // without it here, a call during a question would lose the presses made so far.
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    pressedCount = 0;
    return NumberComparisonModule::NewQuestion(newLevel, questionCount);
}

// An insertion sort of indices, smallest number first. For 5, 2, 8, 3 order grows from 0 to 1,0 to
// 1,0,2 and ends as 1,3,0,2. Only the first i entries are valid on entry.
void ArrangeInOrderModule::TakeNumber(const std::array<DisplayNumber, COMPARISON_COUNT>& numbers, int32_t i)
{
    const DisplayNumber& n = numbers[static_cast<size_t>(i)];
    // Into the order before the first larger number.
    int32_t p = 0;
    while (p < i && CompareNumbers(n, numbers[static_cast<size_t>(order[static_cast<size_t>(p)])]) <= 0) {
        ++p;
    }
    // Shifts from the end downwards so that no index is overwritten before it has been copied.
    for (int32_t k = i; k > p; --k) {
        order[static_cast<size_t>(k)] = order[static_cast<size_t>(k - 1)];
    }
    order[static_cast<size_t>(p)] = i;
}

// Numbers must be pressed from smallest to largest, and pressedCount is both the presses accepted
// and the place in order expected next. With order 1,3,0,2 the presses 1, 3 and 0 are partial and
// 2 completes the answer.
int ArrangeInOrderModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // Once all numbers are taken, pressedCount equals COMPARISON_COUNT and further presses get
    // VERDICT_NONE instead of reading past order.
    if (i < 0 || i >= COMPARISON_COUNT || pressedCount < 0 || pressedCount >= COMPARISON_COUNT) {
        return 0;
    }
    for (int32_t k = 0; k < pressedCount; ++k) {
        if (order[static_cast<size_t>(k)] == i) {
            // Already taken away: the press changes nothing.
            *verdict = VERDICT_PARTIAL;
            return 0;
        }
    }
    // A wrong press keeps pressedCount and hides nothing, so the same number is still expected.
    if (order[static_cast<size_t>(pressedCount)] != i) {
        *verdict = VERDICT_WRONG;
        return 0;
    }
    if (controller != nullptr) {
        controller->ShowModuleControl(COMPARISON_PLACES[static_cast<size_t>(i)], 0);
    }
    ++pressedCount;
    *verdict = pressedCount == COMPARISON_COUNT ? VERDICT_CORRECT : VERDICT_PARTIAL;
    return 0;
}
