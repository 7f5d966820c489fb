// HighAndLow: the four numbers top, left, right and bottom with the operator between them; two of them lie
// strictly between the highest and the lowest.
#include "modules/high_and_low_module.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

constexpr int32_t HIGH_LEVEL_TABLE = 12;
// ClearQuestion hides strips 0 to 2. A question is written into controls 3 to 7, which Init ties
// to the number strip for their glyphs.
constexpr LONG HIGH_ARROW_STRIP = 0;
constexpr LONG HIGH_ANSWER_STRIP = 1;
constexpr LONG HIGH_NUMBER_STRIP = 2;
constexpr LONG HIGH_OPERATOR = 7;
// The places the shuffled numbers go to, in order: top, left, right, bottom.
constexpr std::array<LONG, 4> HIGH_PLACES = {6, 5, 4, 3};

}  // namespace

HighAndLowModule::HighAndLowModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // NewQuestion accepts levels 2 to 7, so endLevel is one past the last and the count is 8 - 2 =
    // 6. Keep these in step with its switch.
    firstLevel = 2;
    endLevel = 8;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 6;
}

HighAndLowModule::~HighAndLowModule() = default;

int HighAndLowModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void HighAndLowModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("HighAndLow", out, capacity);
}

// The return value is 0 on every path, so the result is in verdict alone. An index outside the
// choices gives VERDICT_NONE. A press is judged by the value on the button, not by its place.
int HighAndLowModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int HighAndLowModule::ClearQuestion()
{
    controller->ShowModuleControl(HIGH_ANSWER_STRIP, 0);
    controller->ShowModuleControl(HIGH_ARROW_STRIP, 0);
    controller->ShowModuleControl(HIGH_NUMBER_STRIP, 0);
    for (LONG place : HIGH_PLACES) {
        controller->SetModuleControlText(place, u"", 0);
    }
    controller->SetModuleControlText(HIGH_OPERATOR, u"", 0);
    ClearAnswers(controller);
    return 0;
}

HRESULT HighAndLowModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    // No question yet; the questions made below never have a negative answer, so none can equal
    // -1.
    answer = -1;
    for (LONG place : HIGH_PLACES) {
        controller->SetModuleControlGlyphs(place, HIGH_NUMBER_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
    }
    controller->SetModuleControlGlyphs(HIGH_OPERATOR, HIGH_NUMBER_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS_OPERATORS);
    controller->SetAnswerGlyphs(HIGH_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(HIGH_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// For limit 20, high is 3 to 20 and low is 0 to high - 3. That gap of at least 3 leaves two whole
// numbers between them, which NewQuestion needs for two different middle numbers.
HighLowNumbers HighAndLowModule::MakeAddSubOperands(int32_t op, int32_t limit)
{
    HighLowNumbers n;
    n.high = 3 + RandBelow(limit - 2);
    n.low = RandBelow(n.high - 2);
    n.answer = op == OPERATOR_SUBTRACT ? n.high - n.low : n.high + n.low;
    return n;
}

// Draws two factors of 1 to 9 that differ by at least 3. From 7 and 2, multiplying shows 7 and 2
// and answers 14, while dividing shows 14 and 2 and answers 7. The product is never below the
// larger factor, so the gap holds for division too.
HighLowNumbers HighAndLowModule::MakeMulDivOperands(int32_t op)
{
    HighLowNumbers n;
    n.high = 1 + RandBelow(9);
    do {
        n.low = 1 + RandBelow(9);
    } while (n.high - n.low < 3 && n.low - n.high < 3);
    if (n.high < n.low) {
        std::swap(n.high, n.low);
    }
    if (op == OPERATOR_DIVIDE) {
        // The product stands as the highest, so highest / lowest is the former highest.
        n.answer = n.high;
        n.high *= n.low;
    } else {
        n.answer = n.high * n.low;
    }
    return n;
}

int HighAndLowModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    // Level 2 keeps this operator, and levels 5 and 7 keep the limit of 100. The draws below yield
    // bare numbers, so renumbering the OPERATOR constants would change what a level asks.
    int32_t op = OPERATOR_ADD;
    int32_t limit = 100;
    switch (newLevel) {
        case 2:
            limit = 20;
            break;
        case 3:
            op = RandBelow(2);
            limit = 20;
            break;
        case 4:
            op = RandBelow(2);
            limit = 50;
            break;
        case 5:
            op = RandBelow(2);
            break;
        case 6:
            op = RandBelow(2) + 2;
            break;
        case 7:
            op = RandBelow(4);
            break;
        default:
            return 1;
    }
    const HighLowNumbers n =
        op == OPERATOR_ADD || op == OPERATOR_SUBTRACT ? MakeAddSubOperands(op, limit) : MakeMulDivOperands(op);
    answer = n.answer;
    // With high 14 and low 2, between is 11 and the middle numbers come from 3 to 13.
    const int32_t between = n.high - n.low - 1;
    const int32_t mid1 = n.low + 1 + RandBelow(between);
    int32_t mid2 = mid1;
    // At least two numbers lie between; without them the draw would never end.
    if (between >= 2) {
        do {
            mid2 = n.low + 1 + RandBelow(between);
        } while (mid2 == mid1);
    }
    std::array<int32_t, 4> numbers = {n.high, n.low, mid1, mid2};
    // Without the shuffle the highest would always stand at the top and the lowest at the left.
    Shuffle(numbers.data(), static_cast<int32_t>(numbers.size()));
    for (size_t i = 0; i < HIGH_PLACES.size(); ++i) {
        std::array<WCHAR, 16> text{};
        WSPrintf(text.data(), text.size(), u"%d", numbers[i]);
        controller->SetModuleControlText(HIGH_PLACES[i], text.data(), 0);
    }
    const WCHAR glyph[2] = {OperatorGlyph(op), 0};
    controller->SetModuleControlText(HIGH_OPERATOR, glyph, 0);
    // The choices must be made before they are written to the buttons; CheckAnswer later reads the
    // same array.
    MakeChoices(answer, answerValues);
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}
