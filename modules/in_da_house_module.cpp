// InDaHouse: the showing, the fall of the house, the walks in and out, the question, and the rise and reveal after
// the answer, which it sends to the host itself once the reveal is over.
#include "modules/in_da_house_module.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// One row per level. A span is the argument of RandBelow and is added to a minimum: movesMin 5
// with movesSpan 6 gives 5 to 10 walks. stepPeriod counts the AdvanceFigures calls per step,
// stepSpeed is added to the pixels of each step, and maxPerWalk caps one group. allowBoth is read
// only when allowOut is set.
struct HouseLevel {
    int32_t insideSpan;
    int32_t movesMin;
    int32_t movesSpan;
    int32_t stepPeriod;
    int32_t stepSpeed;
    int32_t maxPerWalk;
    int32_t allowOut;
    int32_t allowBoth;
};
// Levels 3..8; inside is 1 + rand() % insideSpan.
constexpr std::array<HouseLevel, 6> HOUSE_LEVELS = {{
    {3, 3, 6, 2, 2, 3, 0, 0},
    {3, 3, 3, 1, 0, 5, 0, 0},
    {18, 5, 6, 2, 1, 3, 1, 0},
    {18, 5, 6, 1, 0, 5, 1, 0},
    {18, 5, 6, 2, 0, 5, 1, 1},
    {18, 5, 6, 1, 2, 3, 1, 0},
}};
constexpr int32_t HOUSE_FIRST_LEVEL = 3;

}  // namespace

InDaHouseModule::InDaHouseModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 3;
    endLevel = 9;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 6;
}

InDaHouseModule::~InDaHouseModule() = default;

int InDaHouseModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void InDaHouseModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("InDaHouse", out, capacity);
}

// Button 1 is the first choice. inside is final by the time a press is judged, because PutQuestion
// runs only after the last walk has ended.
int InDaHouseModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = button - 1;
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == inside ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int InDaHouseModule::ClearQuestion()
{
    for (LONG i = 0; i < HOUSE_FIGURES; ++i) {
        controller->SetModuleControlText(HOUSE_FIRST_FIGURE + i, u"", 0);
    }
    controller->SetModuleControlText(HOUSE_COUNT, u"", 0);
    ClearAnswers(controller);
    controller->ShowModuleControl(HOUSE_ANSWER_STRIP, 0);
    controller->ShowModuleControl(HOUSE_COUNT_STRIP, 0);
    controller->ShowModuleControl(HOUSE_FIGURE_STRIP, 0);
    return 0;
}

HRESULT InDaHouseModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    inside = 0;
    phase = HOUSE_PHASE_IDLE;
    for (LONG i = 0; i < HOUSE_FIGURES; ++i) {
        const LONG control = HOUSE_FIRST_FIGURE + i;
        controller->SetModuleControlGlyphs(control, HOUSE_FIGURE_STRIP, GLYPH_ALIGN_CENTRE, HOUSE_POSE_GLYPHS);
        ControlRect r{};
        // The rectangle as it stands now becomes the figure's home, so it has to be read before a
        // walk moves the control. Figure{} clears the homes too and must come before they are set.
        controller->GetModuleControlRect(control, &r);
        figures[static_cast<size_t>(i)] = Figure{};
        figures[static_cast<size_t>(i)].homeX = r.x;
        figures[static_cast<size_t>(i)].homeY = r.y;
    }
    ControlRect house{};
    controller->GetModuleControlRect(HOUSE_CONTROL, &house);
    // The fall, the rise and the line the figures walk on are all worked out from this height.
    houseRestY = house.y;
    houseY = house.y;
    controller->SetModuleControlGlyphs(HOUSE_COUNT, HOUSE_COUNT_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
    controller->SetAnswerGlyphs(HOUSE_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(HOUSE_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

void InDaHouseModule::MoveHouse(LONG y)
{
    ControlRect house{};
    controller->GetModuleControlRect(HOUSE_CONTROL, &house);
    houseY = y;
    controller->MoveModuleControl(HOUSE_CONTROL, house.x, y);
}

void InDaHouseModule::MoveFigure(int32_t i, LONG x, LONG y)
{
    Figure& f = figures[static_cast<size_t>(i)];
    f.x = x;
    f.y = y;
    controller->MoveModuleControl(HOUSE_FIRST_FIGURE + i, x, y);
}

// The pose becomes one digit of HOUSE_POSE_GLYPHS, and the clamp keeps it within that set. A
// figure outside is blank whatever its pose.
void InDaHouseModule::SetPoseText(int32_t i)
{
    const Figure& f = figures[static_cast<size_t>(i)];
    const std::array<WCHAR, 2> text = {static_cast<WCHAR>(u'0' + std::clamp(f.pose, 0, 4)), 0};
    controller->SetModuleControlText(HOUSE_FIRST_FIGURE + i, f.mode == FIGURE_OUTSIDE ? u"" : text.data(), 0);
}

// Goes by the count, not by each figure's mode. If figures 3 and 4 leave while 5, 6 and 7 arrive,
// the modes say 0, 1, 2, 5, 6 and 7 are inside, yet the first six are drawn. Only the number has
// to be right.
void InDaHouseModule::ShowFiguresAtHome()
{
    for (int32_t i = 0; i < HOUSE_FIGURES; ++i) {
        const Figure f = figures[static_cast<size_t>(i)];
        controller->SetModuleControlText(HOUSE_FIRST_FIGURE + i, i < inside ? u"4" : u"", 0);
        MoveFigure(i, f.homeX, f.homeY);
    }
}

// Refused with 0 while a question is asked or a showing or reveal is running. Otherwise it draws
// the whole plan of the round, raises the house and leaves the rest to Update.
int InDaHouseModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING) {
        return 0;
    }
    level = newLevel;
    // This test keeps the row index within the six rows: level 3 reads row 0 and level 8 reads row
    // 5.
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    const HouseLevel& row = HOUSE_LEVELS[static_cast<size_t>(newLevel - HOUSE_FIRST_LEVEL)];
    inside = 1 + RandBelow(row.insideSpan);
    movesLeft = row.movesMin + RandBelow(row.movesSpan);
    stepPeriod = row.stepPeriod;
    stepSpeed = row.stepSpeed;
    maxPerWalk = row.maxPerWalk;
    allowOut = row.allowOut;
    allowBoth = row.allowBoth;
    walkingIn = 0;
    walkingOut = 0;
    ControlRect house{};
    controller->GetModuleControlRect(HOUSE_CONTROL, &house);
    // Raised by its own height: with a rest at 200 and a height of 120 the house starts at 80, its
    // lower edge where its top will rest.
    MoveHouse(houseRestY - house.height);
    for (int32_t i = 0; i < HOUSE_FIGURES; ++i) {
        Figure& f = figures[static_cast<size_t>(i)];
        f.pose = FIGURE_POSE_STANDING;
        f.period = stepPeriod;
        f.speed = stepSpeed;
        f.mode = i < inside ? FIGURE_INSIDE : FIGURE_OUTSIDE;
        f.countdown = 0;
    }
    ShowFiguresAtHome();
    phase = HOUSE_PHASE_SHOWING;
    timer = HOUSE_SHOW_FRAMES;
    // The watch stays at zero through the showing and the walks; PutQuestion starts it.
    stopwatch.Reset();
    SetState(MODULE_STATE_PRESENTING);
    return 0;
}

// Plans one walk: who moves, from which side and from where. AdvanceFigures then carries it out.
// Where both kinds at once are allowed, they come up half of the time, and in or out alone a
// quarter each.
void InDaHouseModule::StepFigures()
{
    const int32_t KIND_IN = 0;
    const int32_t KIND_OUT = 1;
    const int32_t KIND_BOTH = 2;
    int32_t kind = KIND_IN;
    if (allowOut != 0) {
        kind = RandBelow(2) == 0 ? KIND_IN : KIND_OUT;
        if (allowBoth != 0 && RandBelow(2) != 0) {
            kind = KIND_BOTH;
        }
    }
    // An empty house can only be entered and a full one only left. This also keeps the ranges
    // drawn below at 1 or more.
    if (inside <= 0) {
        kind = KIND_IN;
    } else if (inside >= HOUSE_FIGURES) {
        if (allowOut == 0) {
            // No walk is possible: the walks end here.
            movesLeft = 0;
            return;
        }
        kind = KIND_OUT;
    }
    direction = RandBelow(2);
    ControlRect house{};
    controller->GetModuleControlRect(HOUSE_CONTROL, &house);
    ControlRect figure{};
    controller->GetModuleControlRect(HOUSE_FIRST_FIGURE, &figure);
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    // Puts the figures' lower edges level with the house's at rest. It uses houseRestY rather than
    // house.y because the first call comes from the falling phase, before the house is moved to
    // its final place.
    const LONG lineY = houseRestY + house.height - figure.height;
    walkingIn = 0;
    walkingOut = 0;
    auto start = [&](int32_t i, int32_t mode, LONG x) {
        Figure& f = figures[static_cast<size_t>(i)];
        f.pose = direction == 0 ? 0 : 2;
        f.period = stepPeriod;
        f.speed = stepSpeed;
        f.mode = mode;
        f.countdown = stepPeriod;
        MoveFigure(i, x, lineY);
    };
    if (kind == KIND_OUT || kind == KIND_BOTH) {
        // The highest indices inside leave: with 5 inside and 2 leaving, figures 3 and 4 go. They
        // start behind the house, one figure's width apart, so they come out in single file.
        walkingOut = 1 + RandBelow(std::min(maxPerWalk, inside));
        const LONG x0 = direction == 0 ? house.x + house.width - figure.width : house.x;
        for (int32_t j = 0; j < walkingOut; ++j) {
            const int32_t i = inside - walkingOut + j;
            start(i, FIGURE_WALKING_OUT, direction == 0 ? x0 - j * figure.width : x0 + j * figure.width);
        }
    }
    if (kind == KIND_IN || kind == KIND_BOTH) {
        // Newcomers take the indices from inside upwards, so they never clash with those leaving.
        // The bound uses the count before the departures, which keeps the last index at 17 or
        // below.
        walkingIn = 1 + RandBelow(std::min(maxPerWalk, HOUSE_FIGURES - inside));
        const LONG x0 = direction == 0 ? area.x - figure.width : area.x + area.width;
        for (int32_t j = 0; j < walkingIn; ++j) {
            const int32_t i = inside + j;
            start(i, FIGURE_WALKING_IN, direction == 0 ? x0 - j * figure.width : x0 + j * figure.width);
        }
    }
    // The count changes at once, before anyone has arrived, and so must come after the indices
    // above are worked out. With 5 inside, 3 entering and 2 leaving it becomes 6.
    inside += walkingIn - walkingOut;
    --movesLeft;
}

// Moves each walking figure whose countdown has run out. walkingIn and walkingOut fall as figures
// arrive, and when both reach 0 Update goes on to the next walk or the question.
void InDaHouseModule::AdvanceFigures()
{
    ControlRect house{};
    controller->GetModuleControlRect(HOUSE_CONTROL, &house);
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    for (int32_t i = 0; i < HOUSE_FIGURES; ++i) {
        Figure& f = figures[static_cast<size_t>(i)];
        if (f.mode != FIGURE_WALKING_IN && f.mode != FIGURE_WALKING_OUT) {
            continue;
        }
        // A period of 1 steps on every call, a period of 2 on every second one.
        if (--f.countdown > 0) {
            continue;
        }
        ControlRect r{};
        controller->GetModuleControlRect(HOUSE_FIRST_FIGURE + i, &r);
        r.x = f.x;
        r.y = f.y;
        bool arrived = false;
        if (f.mode == FIGURE_WALKING_IN && walkingIn > 0) {
            // Arrived once the edge at the back has passed the house's near side. The figure jumps
            // home with its walking glyph; ShowFiguresAtHome later draws it standing.
            if ((direction == 0 && r.x >= house.x) || (direction == 1 && r.x + r.width <= house.x + house.width)) {
                --walkingIn;
                f.pose = FIGURE_POSE_STANDING;
                f.mode = FIGURE_INSIDE;
                MoveFigure(i, f.homeX, f.homeY);
                continue;
            }
        } else if (f.mode == FIGURE_WALKING_OUT && walkingOut > 0) {
            // Gone once the whole figure is beyond the border. It still takes the step below,
            // where SetPoseText blanks it.
            if ((direction == 0 && r.x >= area.x + area.width) || (direction == 1 && r.x + r.width <= area.x)) {
                --walkingOut;
                f.pose = FIGURE_POSE_STANDING;
                f.mode = FIGURE_OUTSIDE;
                arrived = true;
            }
        }
        if (!arrived) {
            // Swaps the two poses of the direction: 0 and 1 to the right, 2 and 3 to the left.
            f.pose = (f.pose + 1) % 2 + (direction == 1 ? 2 : 0);
        }
        // Every step moves at least a pixel, so each walk reaches its end.
        const LONG step = ((f.pose % 2) != 0 ? 6 : 1) + f.speed;
        // With a speed of 2, an odd pose moves 8 pixels and an even one 3.
        MoveFigure(i, direction == 0 ? r.x + step : r.x - step, r.y);
        SetPoseText(i);
        f.countdown = f.period;
    }
}

// The wrong choices are 1 to 18, different from each other and from the right one, which can be 0
// when everybody has left. Eighteen values always leave a free one, so the loops end.
void InDaHouseModule::MakeHouseChoices()
{
    int32_t d1 = 0;
    do {
        d1 = 1 + RandBelow(HOUSE_FIGURES);
    } while (d1 == inside);
    int32_t d2 = 0;
    do {
        d2 = 1 + RandBelow(HOUSE_FIGURES);
    } while (d2 == d1 || d2 == inside);
    int32_t d3 = 0;
    do {
        d3 = 1 + RandBelow(HOUSE_FIGURES);
    } while (d3 == d1 || d3 == d2 || d3 == inside);
    answerValues = {inside, d1, d2, d3};
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
}

// Sets the final figures behind the house before the answer comes, ready for the reveal. The
// ASKING state stops Update and lets HandleEvent take a press.
void InDaHouseModule::PutQuestion()
{
    MakeHouseChoices();
    SetNumberAnswers(controller, answerValues);
    ShowFiguresAtHome();
    phase = HOUSE_PHASE_IDLE;
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// Works only while presenting. Before the question the phases run showing, falling, walking; after
// the press HandleEvent restarts it with rising, then revealed.
void InDaHouseModule::Update()
{
    if (state != MODULE_STATE_PRESENTING) {
        return;
    }
    ControlRect house{};
    controller->GetModuleControlRect(HOUSE_CONTROL, &house);
    switch (phase) {
        case HOUSE_PHASE_SHOWING:
            if (--timer <= 0) {
                phase = HOUSE_PHASE_FALLING;
                houseSpeed = 1;
            }
            break;
        case HOUSE_PHASE_FALLING: {
            LONG y = houseY + houseSpeed;
            // Speed grows by one per update, so 15 updates cover 1 + 2 + ... + 15 = 120 pixels.
            // Landing exactly on the rest does not count as past it; the next update ends the
            // fall.
            if (y > houseRestY) {
                y = houseRestY;
                phase = HOUSE_PHASE_WALKING;
                StepFigures();
            }
            MoveHouse(y);
            ++houseSpeed;
            break;
        }
        case HOUSE_PHASE_WALKING:
            // The showing leaves the timer at 0, so the first walk sets off without a pause. Later
            // ones wait out the gap set after StepFigures.
            if (--timer > 0) {
                break;
            }
            if (walkingIn > 0 || walkingOut > 0) {
                AdvanceFigures();
            } else if (movesLeft > 0) {
                StepFigures();
                timer = HOUSE_WALK_GAP_FRAMES;
            } else {
                PutQuestion();
            }
            break;
        case HOUSE_PHASE_RISING: {
            const LONG raised = houseRestY - house.height;
            LONG y = houseY - houseSpeed;
            if (y < raised) {
                y = raised;
                phase = HOUSE_PHASE_REVEALED;
                std::array<WCHAR, 16> text{};
                WSPrintf(text.data(), text.size(), u"%d", inside);
                controller->SetModuleControlText(HOUSE_COUNT, text.data(), 0);
                timer = HOUSE_REVEAL_FRAMES;
            }
            MoveHouse(y);
            ++houseSpeed;
            break;
        }
        case HOUSE_PHASE_REVEALED:
            if (--timer <= 0) {
                // The state changes before the host is told, because NewQuestion refuses to run
                // while it is still PRESENTING.
                SetState(MODULE_STATE_ANSWERED);
                controller->OnModuleNotice(NOTICE_ANSWERED);
            }
            break;
        default:
            break;
    }
}

// Takes over the answer event so that the house can rise before the host gets NOTICE_ANSWERED from
// Update. A second press during the rise is ignored, since the state is no longer ASKING.
int InDaHouseModule::HandleEvent(ModuleEvent event, int32_t a, int32_t b)
{
    if (event != MODULE_EVENT_ANSWER) {
        return GameModule::HandleEvent(event, a, b);
    }
    if (state != MODULE_STATE_ASKING || a < ANSWER_BUTTON_UP || a > ANSWER_BUTTON_DOWN) {
        return 0;
    }
    int32_t verdict = VERDICT_NONE;
    CheckAnswer(a, &verdict);
    if (verdict == VERDICT_CORRECT || verdict == VERDICT_WRONG) {
        const int r = verdict == VERDICT_CORRECT ? OnCorrect(a) : OnWrong(a);
        // Set after OnCorrect or OnWrong, so the state ends as PRESENTING whatever they leave;
        // Update would not run the rise otherwise.
        SetState(MODULE_STATE_PRESENTING);
        phase = HOUSE_PHASE_RISING;
        houseSpeed = 1;
        return r;
    }
    if (verdict == VERDICT_PARTIAL) {
        return OnPartial(a);
    }
    return 0;
}
