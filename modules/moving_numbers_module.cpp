// MovingNumbers: the first operand, the operator and the second operand start in a row in the layout rectangle
// and then move every frame, turning back at the edges of the play area.
#include "modules/moving_numbers_module.h"

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// The level table number and MOVING_FIRST below are both 13 but unrelated: this one goes to
// SelectLevelTable, the other names a control.
constexpr int32_t MOVING_LEVEL_TABLE = 13;
constexpr LONG MOVING_ANSWER_STRIP = 0;
constexpr LONG MOVING_PART_STRIP = 1;
constexpr LONG MOVING_LAYOUT_AREA = 2;
constexpr LONG MOVING_OPERATOR = 3;
// Controls 4 to 11 are only hidden, by the loop in ClearQuestion, so the range must not grow over
// a control that this exercise shows.
constexpr LONG MOVING_HIDDEN_FIRST = 4;
constexpr LONG MOVING_HIDDEN_LAST = 11;
constexpr LONG MOVING_SECOND = 12;
constexpr LONG MOVING_FIRST = 13;

struct MovingLevel {
    int32_t operatorChoice;  // 0 "+", 1 one of + -, 2 one of * /, 3 any
    int32_t span;
    int32_t range;
    int32_t min;
    // Pixels per frame on each axis that moves. It must stay above 0: at 0 PickDirection could
    // return nothing but {0, 0}, and the loop in NewQuestion that wants two different velocities
    // would never end.
    int32_t speed;
    // Non-zero allows movement on both axes at once but does not force it.
    int32_t diagonal;
};

// The level is the index, so level 5 is {3, 100, 9, 1, 4, 1}. The constructor repeats the row
// count as 9, which has to change together with this table.
constexpr std::array<MovingLevel, 9> MOVING_LEVELS = {{
    {0, 20, 0, 0, 2, 0},
    {1, 100, 0, 0, 2, 0},
    {1, 100, 0, 0, 2, 1},
    {1, 100, 0, 0, 4, 0},
    {2, 0, 9, 1, 4, 1},
    {3, 100, 9, 1, 4, 1},
    {1, 100, 0, 0, 6, 0},
    {2, 0, 9, 1, 6, 1},
    {3, 100, 9, 1, 6, 1},
}};

int32_t DrawOperator(int32_t choice)
{
    switch (choice) {
        case 1:
            return RandBelow(2);
        case 2:
            // The shift by two turns a draw of 0 or 1 into operator 2 or 3, the pair for * and /.
            return RandBelow(2) + 2;
        case 3:
            return RandBelow(4);
        default:
            return OPERATOR_ADD;
    }
}

}  // namespace

MovingNumbersModule::MovingNumbersModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 9;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 9;
}

MovingNumbersModule::~MovingNumbersModule() = default;

int MovingNumbersModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void MovingNumbersModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("MovingNumbers", out, capacity);
}

// The judgement goes out through verdict, and the return value is 0 on every path. A press is
// judged by the value its button offers, so the position of the right choice need not be stored.
int MovingNumbersModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // A button without an answer keeps VERDICT_NONE, neither right nor wrong, and never reaches
    // the array lookup.
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int MovingNumbersModule::ClearQuestion()
{
    controller->SetModuleControlText(MOVING_OPERATOR, u"", 0);
    controller->SetModuleControlText(MOVING_FIRST, u"", 0);
    controller->SetModuleControlText(MOVING_SECOND, u"", 0);
    ClearAnswers(controller);
    controller->ShowModuleControl(MOVING_LAYOUT_AREA, 0);
    controller->ShowModuleControl(MOVING_ANSWER_STRIP, 0);
    controller->ShowModuleControl(MOVING_PART_STRIP, 0);
    for (LONG c = MOVING_HIDDEN_FIRST; c <= MOVING_HIDDEN_LAST; ++c) {
        controller->ShowModuleControl(c, 0);
    }
    return 0;
}

HRESULT MovingNumbersModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    answer = -1;
    // Update does not look at the state, so zero velocities are what keep the parts in place until
    // NewQuestion draws real ones.
    firstVelocity = PartVelocity{};
    secondVelocity = PartVelocity{};
    operatorVelocity = PartVelocity{};
    controller->SetModuleControlGlyphs(MOVING_FIRST, MOVING_PART_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
    controller->SetModuleControlGlyphs(MOVING_SECOND, MOVING_PART_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
    controller->SetModuleControlGlyphs(MOVING_OPERATOR, MOVING_PART_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS_OPERATORS);
    controller->SetAnswerGlyphs(MOVING_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(MOVING_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// Worked example: area 600 x 400 at 0,0, operator 30 x 40, both operands 40 wide, speed 4. x0 is
// (600 - 80 - 40 - 30) / 2 = 225 and y0 is 180. The gap, counted between left edges, is 30 + 20 =
// 50 and grows to 52, giving x positions 225, 277 and 329.
MovingLayout MovingNumbersModule::LayOut(const ControlRect& area, const ControlRect& op, const ControlRect& first,
                                         const ControlRect& second, int32_t speed)
{
    MovingLayout l;
    const LONG x0 = area.x + (area.width - 2 * second.width - first.width - op.width) / 2;
    const LONG y0 = area.y + (area.height - op.height) / 2;
    LONG gap = op.width + second.width / 2;
    // Rounds up to the next multiple of speed. The test for speed above 0 comes first because the
    // remainder by 0 is undefined.
    if (speed > 0 && gap % speed != 0) {
        gap += speed - gap % speed;
    }
    l.first = POINT{x0, y0};
    l.op = POINT{x0 + gap, y0};
    l.second = POINT{x0 + 2 * gap, y0};
    return l;
}

// Works on unit steps of -1, 0 or 1 and scales them last. The full speed applies to each axis, so
// a diagonal part covers more ground per frame than a straight one.
PartVelocity MovingNumbersModule::PickDirection(int32_t diagonal, int32_t speed)
{
    PartVelocity v;
    v.dx = RandBelow(3) - 1;
    v.dy = RandBelow(3) - 1;
    if (!diagonal && v.dx != 0 && v.dy != 0) {
        if (RandBelow(2) == 0) {
            v.dy = 0;
        } else {
            v.dx = 0;
        }
    }
    // Standing still is replaced by one step down or right. With speed 4, a draw of (0, 0)
    // followed by a 0 becomes {0, 4}.
    if (v.dx == 0 && v.dy == 0) {
        if (RandBelow(2) == 0) {
            v.dy = 1;
        } else {
            v.dx = 1;
        }
    }
    v.dx *= speed;
    v.dy *= speed;
    return v;
}

POINT MovingNumbersModule::Bounce(const ControlRect& part, const ControlRect& area, PartVelocity* velocity)
{
    POINT p{part.x, part.y};
    if (velocity == nullptr) {
        return p;
    }
    // The part's rectangle and the area are read once. Each axis that is out flips and the part takes a whole
    // step with the new velocity, so a part out on both axes flips both and steps twice.
    const int64_t right = static_cast<int64_t>(part.x) + part.width;
    // The sums are made in 64 bits so that position plus size cannot overflow.
    const int64_t bottom = static_cast<int64_t>(part.y) + part.height;
    // Touching the right edge already counts as out, while on the left the part must be past it.
    // In an area 800 wide at 0, a part 40 wide at x 762 with dx 4 reaches 802, so dx becomes -4
    // and x 758.
    if (part.x < area.x || right >= static_cast<int64_t>(area.x) + area.width) {
        velocity->dx = -velocity->dx;
        p.x += velocity->dx;
        p.y += velocity->dy;
    }
    // This tests the original rectangle, not the stepped p. With an 800 x 600 area and a 40 x 40
    // part at 762,562 moving {4, 4}, the first step gives 758,566 and this one 754,562.
    if (part.y < area.y + 1 || bottom >= static_cast<int64_t>(area.y) + area.height) {
        velocity->dy = -velocity->dy;
        p.x += velocity->dx;
        p.y += velocity->dy;
    }
    return p;
}

void MovingNumbersModule::MovePart(LONG control, PartVelocity* velocity)
{
    LONG x = 0;
    LONG y = 0;
    controller->GetModuleControlPosition(control, &x, &y);
    controller->MoveModuleControl(control, x + velocity->dx, y + velocity->dy);
    ControlRect part{};
    // Read after the move, so that Bounce judges the new place and size.
    controller->GetModuleControlRect(control, &part);
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    // While the assignment panel moves it covers the top of the play area.
    if (controller->IsPanelMoving()) {
        const int32_t panel = controller->GetPanelHeight();
        // Top and height change by the same amount, which leaves the bottom edge where it was.
        area.y += panel;
        area.height -= panel;
    }
    const POINT p = Bounce(part, area, velocity);
    if (p.x != part.x || p.y != part.y) {
        controller->MoveModuleControl(control, p.x, p.y);
    }
}

void MovingNumbersModule::Update()
{
    MovePart(MOVING_OPERATOR, &operatorVelocity);
    MovePart(MOVING_FIRST, &firstVelocity);
    MovePart(MOVING_SECOND, &secondVelocity);
}

// A running question is left untouched and gives 0. A level outside the table is still stored in
// level but gives 1, with no question made and the state unchanged.
int MovingNumbersModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (newLevel < 0 || newLevel >= static_cast<int32_t>(MOVING_LEVELS.size())) {
        level = newLevel;
        return 1;
    }
    level = newLevel;
    const MovingLevel& p = MOVING_LEVELS[static_cast<size_t>(newLevel)];
    const int32_t op = DrawOperator(p.operatorChoice);
    int32_t first = 0;
    int32_t second = 0;
    int32_t value = 0;
    MakeOperands(op, &first, &second, &value, p.span, p.range, p.range, p.min, p.min, 1, 1);
    MakeChoices(value, answerValues);
    answer = value;

    // The text needs its closing zero, hence two characters for one operator.
    const WCHAR glyph[2] = {OperatorGlyph(op), 0};
    controller->SetModuleControlText(MOVING_OPERATOR, glyph, 1);
    std::array<WCHAR, 16> text{};
    WSPrintf(text.data(), text.size(), u"%d", first);
    controller->SetModuleControlText(MOVING_FIRST, text.data(), 1);
    WSPrintf(text.data(), text.size(), u"%d", second);
    controller->SetModuleControlText(MOVING_SECOND, text.data(), 1);
    SetNumberAnswers(controller, answerValues);

    ControlRect area{};
    ControlRect opRect{};
    ControlRect firstRect{};
    ControlRect secondRect{};
    // The rectangles are read only after the texts are set, because LayOut needs the sizes fitted
    // to the new numbers.
    controller->GetModuleControlRect(MOVING_LAYOUT_AREA, &area);
    controller->GetModuleControlRect(MOVING_OPERATOR, &opRect);
    controller->GetModuleControlRect(MOVING_FIRST, &firstRect);
    controller->GetModuleControlRect(MOVING_SECOND, &secondRect);
    const MovingLayout l = LayOut(area, opRect, firstRect, secondRect, p.speed);
    controller->MoveModuleControl(MOVING_FIRST, l.first.x, l.first.y);
    controller->MoveModuleControl(MOVING_OPERATOR, l.op.x, l.op.y);
    controller->MoveModuleControl(MOVING_SECOND, l.second.x, l.second.y);

    firstVelocity = PickDirection(p.diagonal, p.speed);
    secondVelocity = PickDirection(p.diagonal, p.speed);
    // Redrawn until it differs from the first operand's velocity; otherwise those two would drift
    // side by side at a fixed distance until one bounced. The second operand may share a velocity
    // with either.
    do {
        operatorVelocity = PickDirection(p.diagonal, p.speed);
    } while (operatorVelocity == firstVelocity);

    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}
