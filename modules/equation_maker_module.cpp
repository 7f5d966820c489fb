// EquationMaker: the line shows "o op o = r"; the player presses the first operand, then the second, and the pair
// is right whenever its value is r.
#include "modules/equation_maker_module.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Asks for both operands of an equation whose operator and result are shown. NewQuestion draws the
// equation, puts the operands among the four choices and shows the line with two gaps. Each
// CheckAnswer press fills the next gap and redraws the line, and the second press is judged by
// computing the chosen pair. The count of presses links these steps: it picks the line's form and
// the slot a press fills, so it must be reset before a new line is shown.
constexpr int32_t MAKER_LEVEL_TABLE = 28;
constexpr LONG MAKER_ANSWER_STRIP = 0;
constexpr LONG MAKER_LINE_STRIP = 1;
constexpr LONG MAKER_LINE = 2;

}  // namespace

EquationMakerModule::EquationMakerModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 2;
    endLevel = 9;
    // Levels 2 to 8 are the cases NewQuestion handles. A new level needs a case there as well as
    // new values for endLevel and playableLevelCount.
    category = CATEGORY_CALCULATION;
    playableLevelCount = 7;
}

EquationMakerModule::~EquationMakerModule() = default;

int EquationMakerModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void EquationMakerModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("EquationMaker", out, capacity);
}

int32_t EquationMakerModule::Evaluate(int32_t p0, int32_t operation, int32_t p1)
{
    switch (operation) {
        case OPERATOR_ADD:
            return p0 + p1;
        case OPERATOR_SUBTRACT:
            return p0 - p1;
        case OPERATOR_MULTIPLY:
            return p0 * p1;
        case OPERATOR_DIVIDE:
            // Truncation lets pairs other than the drawn one pass: with result 3, both 6 / 2 and 7
            // / 2 are right.
            return p1 != 0 ? p0 / p1 : -1;
        default:
            return -1;
    }
}

void EquationMakerModule::MakeOperandChoices(int32_t a, int32_t b, int32_t r,
                                             std::array<int32_t, ANSWER_BUTTON_COUNT>& out)
{
    const int32_t low = r < 20 ? 1 : 0;
    // Small results draw from 1..20, larger ones from 0 up to width - 1. The loops below need at
    // least four different values to end. Even a product of 20 or more has factors summing to at
    // least 9, as 4 * 5 does.
    const int32_t width = r < 20 ? 20 : std::min(a + b, 100);
    // Equal operands would fill two buttons with one number, so b becomes a further distractor.
    // For 5 + 5 = 10 the player presses the single 5 twice.
    while (b == a) {
        b = low + RandBelow(width);
    }
    int32_t d1 = 0;
    do {
        d1 = low + RandBelow(width);
    } while (d1 == a || d1 == b);
    int32_t d2 = 0;
    do {
        d2 = low + RandBelow(width);
    } while (d2 == d1 || d2 == a || d2 == b);
    out = {a, b, d1, d2};
    Shuffle(out.data(), ANSWER_BUTTON_COUNT);
}

void EquationMakerModule::ShowLine()
{
    std::array<WCHAR, 64> line{};
    const WCHAR glyph = OperatorGlyph(op);
    // The count of presses decides how many gaps are left, so callers must update pickCount,
    // picked, op and equationResult first.
    if (pickCount == 0) {
        WSPrintf(line.data(), line.size(), u"o %c o = %d", glyph, equationResult);
    } else if (pickCount == 1) {
        WSPrintf(line.data(), line.size(), u"%d %c o = %d", picked[0], glyph, equationResult);
    } else {
        WSPrintf(line.data(), line.size(), u"%d %c %d = %d", picked[0], glyph, picked[1], equationResult);
    }
    controller->SetModuleControlText(MAKER_LINE, line.data(), 0);
}

int EquationMakerModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // Once both operands are chosen, pickCount is 2 and further presses get no verdict. This also
    // keeps the index into picked within its two slots.
    if (i < 0 || i >= ANSWER_BUTTON_COUNT || pickCount < 0 || pickCount > 1) {
        return 0;
    }
    picked[static_cast<size_t>(pickCount)] = answerValues[static_cast<size_t>(i)];
    ++pickCount;
    ShowLine();
    if (pickCount == 1) {
        *verdict = VERDICT_PARTIAL;
        return 0;
    }
    *verdict = Evaluate(picked[0], op, picked[1]) == equationResult ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int EquationMakerModule::ClearQuestion()
{
    // Only the display is cleared; the picks and the result stay until Init or NewQuestion resets
    // them.
    controller->SetModuleControlText(MAKER_LINE, u"", 0);
    ClearAnswers(controller);
    controller->ShowModuleControl(MAKER_ANSWER_STRIP, 0);
    controller->ShowModuleControl(MAKER_LINE_STRIP, 0);
    return 0;
}

HRESULT EquationMakerModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    equationResult = -1;
    pickCount = 0;
    picked = {};
    controller->SetModuleControlGlyphs(MAKER_LINE, MAKER_LINE_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_EQUATION);
    controller->SetAnswerGlyphs(MAKER_ANSWER_STRIP, GLYPHS_EQUATION);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(MAKER_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int EquationMakerModule::NewQuestion(int32_t newLevel, int32_t)
{
    // A question still being asked is kept, and the call returns 0 as it does after drawing a new
    // one.
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    int32_t operation = OPERATOR_ADD;
    int32_t span = 20;
    int32_t range = 0;
    int32_t min = 0;
    switch (newLevel) {
        case 2:
            break;
        case 3:
            operation = RandBelow(2);
            break;
        case 4:
            span = 100;
            break;
        case 5:
            operation = RandBelow(2) + 2;
            range = 10;
            min = 1;
            break;
        case 6:
            operation = RandBelow(2);
            span = 50;
            break;
        case 7:
            operation = RandBelow(2);
            span = 100;
            break;
        case 8:
            operation = RandBelow(4);
            span = 100;
            range = 10;
            min = 1;
            break;
        default:
            return 1;
    }
    int32_t a = 0;
    int32_t b = 0;
    int32_t r = 0;
    MakeOperands(operation, &a, &b, &r, span, range, range, min, min, 1, 1);
    op = operation;
    equationResult = r;
    MakeOperandChoices(a, b, r, answerValues);
    // ShowLine reads these, so picks left from the last question would otherwise appear in the new
    // line.
    pickCount = 0;
    picked = {};
    ShowLine();
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}
