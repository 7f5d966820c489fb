// ThreeNumbers: three numbers and two operators on the question line, the value left to right on one of four
// answers.
#include "modules/three_numbers_module.h"

#include <array>

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Draws a sum with two operators for the chosen level and judges the button pressed. Init seeds
// the generator, binds the glyphs and selects the level table ahead of the first question.
// NewQuestion then picks operators and limit by level, has MakeTripleOperands draw fitting
// numbers, and shows the line with four choices. CheckAnswer compares the pressed button's value
// with the answer kept from that draw. The operands are drawn so that each step gives a whole
// number not below zero.
constexpr int32_t THREE_LEVEL_TABLE = 5;
constexpr LONG THREE_ANSWER_STRIP = 0;
constexpr LONG THREE_LINE_STRIP = 1;
constexpr LONG THREE_LINE = 2;

// The divisors 1..10 of n drawn until one divides it; 1 always does, so the loop ends.
int32_t DrawDivisor(int32_t n, int32_t top)
{
    int32_t z = 1;
    do {
        z = 1 + RandBelow(top);
    } while (z != 0 && n % z != 0);
    return z;
}

}  // namespace

ThreeNumbersModule::ThreeNumbersModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 1;
    // The end is exclusive, so levels 1 to 7 are offered, the same ones NewQuestion handles.
    endLevel = 8;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 7;
}

ThreeNumbersModule::~ThreeNumbersModule() = default;

int ThreeNumbersModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void ThreeNumbersModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("ThreeNumbers", out, capacity);
}

int ThreeNumbersModule::CheckAnswer(int32_t button, int32_t* verdict)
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

int ThreeNumbersModule::ClearQuestion()
{
    controller->SetModuleControlText(THREE_LINE, u"", 0);
    ClearAnswers(controller);
    controller->ShowModuleControl(THREE_ANSWER_STRIP, 0);
    controller->ShowModuleControl(THREE_LINE_STRIP, 0);
    return 0;
}

HRESULT ThreeNumbersModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    // No draw gives a result below zero, so -1 cannot pass for a real answer.
    answer = -1;
    controller->SetModuleControlGlyphs(THREE_LINE, THREE_LINE_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_EQUATION);
    controller->SetAnswerGlyphs(THREE_ANSWER_STRIP, GLYPHS_EQUATION);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(THREE_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

TripleOperands ThreeNumbersModule::MakeTripleOperands(int32_t op1, int32_t op2, int32_t limit)
{
    TripleOperands t;
    const int32_t l = limit;
    if (op1 == OPERATOR_ADD || op1 == OPERATOR_SUBTRACT) {
        // Each bound is what the earlier draws leave of the limit. With l = 20 and x = 18, y is 0
        // or 1; for y = 1, z is 0 or 1 and the sum reaches at most 20.
        if (op1 == OPERATOR_ADD && op2 == OPERATOR_ADD) {
            t.x = RandBelow(l - 1);
            t.y = RandBelow(l - t.x);
            t.z = RandBelow(l - t.x - t.y + 1);
            t.result = t.x + t.y + t.z;
        } else if (op1 == OPERATOR_ADD) {
            t.x = RandBelow(l);
            t.y = RandBelow(l - t.x + 1);
            // z runs from 0 to x + y, so the result cannot drop below zero.
            t.z = RandBelow(t.x + t.y + 1);
            t.result = t.x + t.y - t.z;
        } else if (op2 == OPERATOR_ADD) {
            t.x = 1 + RandBelow(l);
            t.y = 1 + RandBelow(t.x);
            // The room left is l minus the first step: for l = 20, x = 12, y = 5 that step gives 7
            // and z is 0 to 13.
            t.z = RandBelow(l - t.x + t.y + 1);
            t.result = t.x - t.y + t.z;
        } else {
            // x starts at 2 and y stays below x, so the first step leaves at least 1.
            t.x = 2 + RandBelow(l - 1);
            t.y = 1 + RandBelow(t.x - 1);
            t.z = RandBelow(t.x - t.y + 1);
            t.result = t.x - t.y - t.z;
        }
        return t;
    }
    // op1 is "*" or "/": p is the value of the first step.
    int32_t p = 0;
    if (op1 == OPERATOR_MULTIPLY) {
        t.x = 1 + RandBelow(10);
        t.y = 1 + RandBelow(10);
        p = t.x * t.y;
    } else {
        t.y = 1 + RandBelow(10);
        // x is built as a multiple of y, so the division leaves no remainder: y = 7 times 8 gives
        // 56 / 7 = 8.
        t.x = t.y * (1 + RandBelow(10));
        p = t.x / t.y;
    }
    switch (op2) {
        case OPERATOR_ADD:
            // p can reach 100, so this branch needs the limit of 100 that level 7 passes; at p =
            // 100 z can only be 0.
            t.z = RandBelow(l - p + 1);
            t.result = p + t.z;
            break;
        case OPERATOR_SUBTRACT:
            t.z = RandBelow(p);
            t.result = p - t.z;
            break;
        case OPERATOR_MULTIPLY:
            // p is at most 100, so z = 1 always fits and the draw ends.
            do {
                t.z = 1 + RandBelow(10);
            } while (p * t.z > 100 && p <= 100);
            t.result = p * t.z;
            break;
        default:
            // "* /" draws divisors of the product up to 10, "/ /" those of the quotient up to itself.
            t.z = DrawDivisor(p, op1 == OPERATOR_MULTIPLY ? 10 : p);
            t.result = t.z != 0 ? p / t.z : p;
            break;
    }
    return t;
}

int ThreeNumbersModule::NewQuestion(int32_t newLevel, int32_t)
{
    // A question still being asked is kept, and the 0 returned is the same as for a new one.
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    int32_t op1 = OPERATOR_ADD;
    int32_t op2 = OPERATOR_ADD;
    int32_t limit = 20;
    switch (newLevel) {
        case 1:
            break;
        case 2:
            op1 = RandBelow(2);
            op2 = RandBelow(2);
            break;
        case 3:
            limit = 100;
            break;
        case 4:
            op1 = RandBelow(2) + 2;
            op2 = RandBelow(2) + 2;
            limit = 100;
            break;
        case 5:
            op1 = RandBelow(2);
            op2 = RandBelow(2);
            limit = 50;
            break;
        case 6:
            op1 = RandBelow(2);
            op2 = RandBelow(2);
            limit = 100;
            break;
        case 7:
            // Operator codes run from 0 to 3; this level draws the first from the upper two and
            // the second from all four.
            op1 = RandBelow(2) + 2;
            op2 = RandBelow(4);
            limit = 100;
            break;
        default:
            return 1;
    }
    const TripleOperands t = MakeTripleOperands(op1, op2, limit);
    answer = t.result;
    MakeChoices(answer, answerValues);
    std::array<WCHAR, 64> line{};
    WSPrintf(line.data(), line.size(), u"%d %c %d %c %d", t.x, OperatorGlyph(op1), t.y, OperatorGlyph(op2), t.z);
    controller->SetModuleControlText(THREE_LINE, line.data(), 0);
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}
