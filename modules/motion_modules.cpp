// The reaction exercises whose pieces move frame by frame: TwoFruits (fruit reels), OneBall (two crossing balls),
// ManyBalls (balls that come into line) and MovingTarget (a shot at a running target).
#include <algorithm>

#include "app/play_controller.h"
#include "modules/reaction_modules.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// A draw in 0..n-1. A range of 0 or less gives 0 without dividing and without taking a number from
// the generator.
int32_t Draw(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

constexpr int32_t MOTION_LEVELS = 6;
// Fruits are drawn as 0..9, so a cell's text is one digit.
constexpr int32_t FRUIT_KINDS = 10;

// Turns a velocity component back inside: a piece past the low bound moves up the axis, one past the high bound
// down it. A piece that crosses an edge moving outwards turns exactly as a plain negation would; one that is still
// outside while already moving back keeps its way in instead of turning out again and sticking at the edge.
int32_t Inwards(int32_t v, bool pastLow)
{
    // With v = -4 past the low bound the result is 4, and with v = 4 it is still 4, so a piece
    // already on its way back is not turned round a second time.
    const int32_t magnitude = v < 0 ? -v : v;
    return pastLow ? magnitude : -magnitude;
}

}  // namespace

// TwoFruits.

namespace {

// Frames between two rolls of the reels, by level: every 24th frame at level 0, every 19th at
// level 5.
constexpr int32_t TWO_FRUITS_PERIODS[MOTION_LEVELS] = {24, 23, 22, 21, 20, 19};

// Cells are numbered reel by reel, top row first: reel 1, row 2 lies TWO_FRUITS_ROWS + 2 after the
// first cell.
LONG CellControl(int32_t reel, int32_t row)
{
    return TWO_FRUITS_FIRST_CELL + static_cast<LONG>(TWO_FRUITS_ROWS * reel + row);
}

}  // namespace

TwoFruitsModule::TwoFruitsModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "TwoFruits", MOTION_LEVELS)
{}

TwoFruitsModule::~TwoFruitsModule() = default;

HRESULT TwoFruitsModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    frameCount = 0;
    period = 0;
    if (controller != nullptr) {
        for (int32_t r = 0; r < TWO_FRUITS_REELS; ++r) {
            for (int32_t k = 0; k < TWO_FRUITS_ROWS; ++k) {
                controller->SetModuleControlGlyphs(CellControl(r, k), TWO_FRUITS_FRUITS, REACTION_ALIGN,
                                                   REACTION_FRUIT_ORDER);
            }
        }
        controller->SetAnswerFont(TWO_FRUITS_FONT, controller->GetGlyphTable());
    }
    ClearQuestion();
    if (!SelectTable(REACTION_TABLE_TWO_FRUITS)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    stopwatch.Reset();
    return 0;
}

// Blanks and hides the reels up to TWO_FRUITS_REELS rather than those of the current level,
// because the next question may use fewer reels than the last one.
int TwoFruitsModule::ClearQuestion()
{
    for (int32_t r = 0; r < TWO_FRUITS_REELS; ++r) {
        for (int32_t k = 0; k < TWO_FRUITS_ROWS; ++k) {
            Text(CellControl(r, k), u"");
        }
    }
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    Show(TWO_FRUITS_FRUITS, false);
    for (int32_t r = 0; r < TWO_FRUITS_REELS; ++r) {
        Show(TWO_FRUITS_FIRST_WINDOW + r, false);
    }
    Show(TWO_FRUITS_FONT, false);
    return 0;
}

// Gives the left edge of each window by placing its centre in the area and stepping back half its
// own width. Entries for reels not in play, and the whole list for an unsupported count, hold the
// area's left edge.
void TwoFruitsModule::WindowLefts(int32_t reels, const ControlRect& a, const std::array<LONG, TWO_FRUITS_REELS>& w,
                                  std::array<LONG, TWO_FRUITS_REELS>* lefts)
{
    if (lefts == nullptr) {
        return;
    }
    lefts->fill(a.x);
    switch (reels) {
        // The centres lie an eighth of the width either side of the middle. In an area 480 wide at
        // x = 0 with windows 60 wide, the lefts are 150 and 270.
        case 2:
            (*lefts)[0] = a.x + a.width / 2 - a.width / 8 - w[0] / 2;
            (*lefts)[1] = a.x + a.width / 2 + a.width / 8 - w[1] / 2;
            break;
        // The centres of the three thirds, with the outer two pulled in by an eighth of the width.
        // For the same 480 and 60 the centres are 140, 240 and 340, and the lefts 110, 210 and
        // 310.
        case 3:
            (*lefts)[0] = a.x + a.width / 8 + a.width / 6 - w[0] / 2;
            (*lefts)[1] = a.x + a.width / 3 + a.width / 6 - w[1] / 2;
            (*lefts)[2] = a.x + 2 * (a.width / 3) + a.width / 6 - a.width / 8 - w[2] / 2;
            break;
        case 4:
            // Four equal columns with a window centred in each: 30, 150, 270 and 390 for the same
            // sizes.
            for (int32_t r = 0; r < 4; ++r) {
                (*lefts)[static_cast<size_t>(r)] =
                    a.x + r * (a.width / 4) + a.width / 8 - w[static_cast<size_t>(r)] / 2;
            }
            break;
        default:
            break;
    }
}

// Places the windows in play and their cells. A halfStep of 1 shifts the cells by half a row in
// the direction their reel runs, and other values leave them at rest. The first window's height
// sets the common top edge and the shift, and the first cell's size stands for the rest, so
// windows and cells are expected to match in size.
void TwoFruitsModule::LayoutReels(int32_t halfStep)
{
    const int32_t n = ReelCount();
    if (n < 2 || n > TWO_FRUITS_REELS) {
        return;
    }
    const ControlRect a = PlayArea();
    std::array<ControlRect, TWO_FRUITS_REELS> windows{};
    std::array<LONG, TWO_FRUITS_REELS> widths{};
    for (int32_t r = 0; r < TWO_FRUITS_REELS; ++r) {
        windows[static_cast<size_t>(r)] = Rect(TWO_FRUITS_FIRST_WINDOW + r);
        widths[static_cast<size_t>(r)] = windows[static_cast<size_t>(r)].width;
    }
    const ControlRect cell = Rect(TWO_FRUITS_FIRST_CELL);
    const LONG top = a.y + a.height / 2 - windows[0].height / 2;
    std::array<LONG, TWO_FRUITS_REELS> lefts{};
    WindowLefts(n, a, widths, &lefts);
    for (int32_t r = 0; r < n; ++r) {
        const ControlRect& w = windows[static_cast<size_t>(r)];
        const LONG x = lefts[static_cast<size_t>(r)];
        Move(TWO_FRUITS_FIRST_WINDOW + r, x, top);
        // A window shows three rows. At a height of 180 the pitch is 60, and a cell 40 high sits
        // 10 below the start of its row, so the rows begin at 10, 70 and 130 under the window's
        // top.
        const LONG pitch = w.height / 3;
        LONG shift = 0;
        if (halfStep == 1) {
            shift = runsDown[static_cast<size_t>(r)] == 1 ? windows[0].height / 6 : -(windows[0].height / 6);
        }
        for (int32_t k = 0; k < TWO_FRUITS_ROWS; ++k) {
            Move(CellControl(r, k), x + w.width / 2 - cell.width / 2,
                 top + (pitch - cell.height) / 2 + k * pitch + shift);
        }
    }
}

int TwoFruitsModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    period = TWO_FRUITS_PERIODS[newLevel];
    frameCount = 0;
    const int32_t n = ReelCount();
    for (int32_t r = 0; r < TWO_FRUITS_REELS; ++r) {
        Show(TWO_FRUITS_FIRST_WINDOW + r, r < n);
    }
    // With 0 the layout does not read runsDown, so it can run before the directions are drawn.
    LayoutReels(0);
    // One draw fills the whole array, so the reels of a question run in the same direction. The
    // common fruit of RollReels needs this to reach the middle row on the reels together.
    runsDown.fill(Draw(2));
    for (int32_t k = 0; k < TWO_FRUITS_ROWS; ++k) {
        for (auto& reel : cells) {
            reel[static_cast<size_t>(k)] = Draw(FRUIT_KINDS);
        }
    }
    RollReels();
    DrawReels();
    ShowAnswerLabel();
    // The random fill may already have put equal fruits in the middle row, so the opening position
    // is judged like a later one.
    StartTimer(IsMatch() == 1);
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Moves each reel one row on and brings in a new fruit at the end it runs from. About one roll in
// five brings the same fruit into the reels. It enters in an outer row, so the match it causes in
// the middle row appears one roll later. Reels out of play are rolled too.
void TwoFruitsModule::RollReels()
{
    const int32_t r = Rand();
    const bool common = r % 5 == 0;
    const int32_t f = Draw(FRUIT_KINDS);
    for (size_t reel = 0; reel < cells.size(); ++reel) {
        std::array<int32_t, TWO_FRUITS_ROWS>& c = cells[reel];
        const int32_t fresh = common ? f : Draw(FRUIT_KINDS);
        if (runsDown[reel] == 1) {
            // The far cell is overwritten first, since the other order would copy the new fruit
            // down the reel. Running down, 3, 7, 1 with a fresh 5 becomes 5, 3, 7.
            c[2] = c[1];
            c[1] = c[0];
            c[0] = fresh;
        } else {
            c[0] = c[1];
            c[1] = c[2];
            c[2] = fresh;
        }
    }
}

void TwoFruitsModule::DrawReels()
{
    const int32_t n = ReelCount();
    for (int32_t r = 0; r < n && r < TWO_FRUITS_REELS; ++r) {
        for (int32_t k = 0; k < TWO_FRUITS_ROWS; ++k) {
            WCHAR text[4];
            WSPrintf(text, 4, u"%d", cells[static_cast<size_t>(r)][static_cast<size_t>(k)]);
            Text(CellControl(r, k), text);
        }
    }
}

// Compares the middle row of the reels in play with that of the first reel; the outer rows do not
// count. A reel count outside the range is no match, which also keeps the index inside cells.
int TwoFruitsModule::IsMatch()
{
    const int32_t n = ReelCount();
    if (n < 2 || n > TWO_FRUITS_REELS) {
        return 0;
    }
    for (int32_t r = 1; r < n; ++r) {
        if (cells[static_cast<size_t>(r)][1] != cells[0][1]) {
            return 0;
        }
    }
    return 1;
}

// Counts frames and rolls the reels when a full period has passed. The counter starts at 0 and is
// raised before the test, so at level 0 the first roll comes on frame 24. The timer is told about
// the match only after a roll, because the cells do not change in between.
void TwoFruitsModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    ++frameCount;
    if (period <= 0 || frameCount % period != 0) {
        return;
    }
    RollReels();
    DrawReels();
    ApplyTimer(IsMatch() == 1);
}

// Which button was pressed does not matter: the press is right when the reels match at that
// moment.
int TwoFruitsModule::CheckAnswer(int32_t, int32_t* verdict)
{
    if (verdict != nullptr) {
        *verdict = IsMatch() == 1 ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}

// OneBall.

OneBallModule::OneBallModule(PlayController* host, uint32_t form) : ReactionModule(host, form, "OneBall", MOTION_LEVELS)
{}

OneBallModule::~OneBallModule() = default;

HRESULT OneBallModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    dx1 = 0;
    dy1 = 0;
    dx2 = 0;
    dy2 = 0;
    if (controller != nullptr) {
        controller->SetAnswerFont(ONE_BALL_FONT, controller->GetGlyphTable());
    }
    ClearQuestion();
    if (!SelectTable(REACTION_TABLE_ONE_BALL)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    // The field is centred once here. NewQuestion places the balls relative to it and BounceBalls
    // uses it as their bounds, so it must be in place before the first question.
    const ControlRect a = PlayArea();
    const ControlRect f = Rect(ONE_BALL_FIELD);
    Move(ONE_BALL_FIELD, a.x + (a.width - f.width) / 2, a.y + (a.height - f.height) / 2);
    stopwatch.Reset();
    return 0;
}

int OneBallModule::ClearQuestion()
{
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    Show(ONE_BALL_FONT, false);
    // The divisor is hidden, but NewQuestion still reads its size to scale the speed.
    Show(ONE_BALL_DIVISOR, false);
    return 0;
}

int OneBallModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    const ControlRect g = Rect(ONE_BALL_DIVISOR);
    // A missing or empty divisor counts as 1, and every ball moves at least a pixel a frame.
    const int32_t gw = std::max<int32_t>(1, g.width);
    const int32_t gh = std::max<int32_t>(1, g.height);
    // The base speed rises every second level: 2 for levels 0 and 1, 4 for 2 and 3, 6 for 4 and 5.
    // Even levels send the first ball sideways, odd ones up and down. At level 4 a divisor 2 wide
    // gives dx1 = 3.
    const int32_t b = 2 + 2 * (newLevel / 2);
    if (newLevel % 2 == 0) {
        dx1 = std::max<int32_t>(1, b / gw);
        dy1 = 0;
    } else {
        dx1 = 0;
        dy1 = std::max<int32_t>(1, b / gh);
    }
    // The second ball runs at right angles to the first, one to four times as fast. With dx1 = 3,
    // dy1 = 0 and m = 2 it gets dx2 = 0 and dy2 = 6. Each ball therefore has one component that is
    // 0.
    const int32_t m = Draw(4) + 1;
    dx2 = m * dy1;
    dy2 = m * dx1;
    const ControlRect f = Rect(ONE_BALL_FIELD);
    const ControlRect ball = Rect(ONE_BALL_FIRST);
    const bool odd = Draw(2) == 1;
    const LONG centreX = f.x + f.width / 2 - ball.width / 2;
    const LONG middleY = f.y + f.height / 2 - ball.height / 2;
    // Each ball starts at one end of its own line, and both lines run through the middle of the
    // field, where they cross. The speeds start positive, so a ball placed at the right or bottom
    // edge steps out on the first frame, is turned and set back on the edge by Bounce, and heads
    // inwards from the next frame.
    if (dy1 != 0) {
        if (odd) {
            Move(ONE_BALL_FIRST, centreX, f.y + PanelHeight());
            Move(ONE_BALL_SECOND, f.x + f.width - ball.width, middleY);
        } else {
            Move(ONE_BALL_FIRST, centreX, f.y + f.height - ball.height);
            Move(ONE_BALL_SECOND, f.x, middleY);
        }
    } else if (odd) {
        Move(ONE_BALL_FIRST, f.x, middleY);
        Move(ONE_BALL_SECOND, centreX, f.y + f.height - ball.height);
    } else {
        Move(ONE_BALL_FIRST, f.x + f.width - ball.width, middleY);
        Move(ONE_BALL_SECOND, centreX, f.y);
    }
    ShowAnswerLabel();
    StartTimer(BallsOverlap() == 1);
    SetState(MODULE_STATE_ASKING);
    return 0;
}

void OneBallModule::MoveBall1()
{
    LONG x = 0;
    LONG y = 0;
    Position(ONE_BALL_FIRST, &x, &y);
    Move(ONE_BALL_FIRST, x + dx1, y + dy1);
}

void OneBallModule::MoveBall2()
{
    LONG x = 0;
    LONG y = 0;
    Position(ONE_BALL_SECOND, &x, &y);
    Move(ONE_BALL_SECOND, x + dx2, y + dy2);
}

// Turns a ball that has reached an edge and steps it back by the distance it just moved. The step
// goes through MoveBall1 or MoveBall2, which read the member speeds, so dx and dy must point at
// the members of the same ball and be changed before the call. One axis is handled per call, which
// is enough because a ball moves along one axis.
void OneBallModule::Bounce(LONG ball, const ControlRect& f, const ControlRect& b, int32_t* dx, int32_t* dy)
{
    if (b.x < f.x || b.x + b.width >= f.x + f.width) {
        *dx = -*dx;
    } else if (b.y <= f.y || b.y + b.height >= f.y + f.height) {
        *dy = -*dy;
    } else {
        return;
    }
    if (ball == ONE_BALL_FIRST) {
        MoveBall1();
    } else {
        MoveBall2();
    }
}

void OneBallModule::BounceBalls()
{
    const ControlRect f = Rect(ONE_BALL_FIELD);
    const ControlRect b1 = Rect(ONE_BALL_FIRST);
    const ControlRect b2 = Rect(ONE_BALL_SECOND);
    Bounce(ONE_BALL_FIRST, f, b1, &dx1, &dy1);
    Bounce(ONE_BALL_SECOND, f, b2, &dx2, &dy2);
}

// Trims a sixth off each side of both balls before comparing them, so boxes that merely touch at
// the corners do not count. A ball 24 wide is compared by its inner 16.
int OneBallModule::BallsOverlap()
{
    ControlRect a = Rect(ONE_BALL_FIRST);
    ControlRect b = Rect(ONE_BALL_SECOND);
    for (ControlRect* r : {&a, &b}) {
        const LONG sx = r->width / 6;
        const LONG sy = r->height / 6;
        *r = ControlRect{r->x + sx, r->y + sy, r->width - 2 * sx, r->height - 2 * sy};
    }
    return RectsOverlap(a, b);
}

void OneBallModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    // Both balls move and bounce before the overlap is judged, so the timer sees the positions
    // that stay on screen and that CheckAnswer reads on a press.
    MoveBall1();
    MoveBall2();
    BounceBalls();
    ApplyTimer(BallsOverlap() == 1);
}

// The button is ignored; the press is right when the balls overlap as they stand now.
int OneBallModule::CheckAnswer(int32_t, int32_t* verdict)
{
    if (verdict != nullptr) {
        *verdict = BallsOverlap() == 1 ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}

// ManyBalls.

ManyBallsModule::ManyBallsModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "ManyBalls", MOTION_LEVELS)
{}

ManyBallsModule::~ManyBallsModule() = default;

int ManyBallsModule::AutoHidesAssignment()
{
    return 0;
}

HRESULT ManyBallsModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    dx.fill(0);
    dy.fill(0);
    if (controller != nullptr) {
        controller->SetAnswerFont(MANY_BALLS_FONT, controller->GetGlyphTable());
    }
    ClearQuestion();
    if (!SelectTable(REACTION_TABLE_MANY_BALLS)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    stopwatch.Reset();
    return 0;
}

int ManyBallsModule::ClearQuestion()
{
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    // Hides the whole run of ids from the first ball to the font strip, so the strip's id must
    // stay above those of the balls.
    for (LONG c = MANY_BALLS_FIRST; c <= MANY_BALLS_FONT; ++c) {
        Show(c, false);
    }
    return 0;
}

int ManyBallsModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    // The velocity arrays hold four balls: level 5 is the last.
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    LaunchBalls();
    ShowAnswerLabel();
    StartTimer(IsAligned() == 1);
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Gives the balls their speeds and starting places. Even levels run them sideways in rows, odd
// levels up and down in columns. Speeds and places are set for MANY_BALLS_COUNT balls even when
// fewer are shown.
void ManyBallsModule::LaunchBalls()
{
    const int32_t n = BallCount();
    for (LONG c = MANY_BALLS_FIRST; c <= MANY_BALLS_FIFTH; ++c) {
        // The control id itself is compared with the count, so the balls in play are those with
        // ids below n.
        Show(c, c < n);
    }
    // d is 2 or 3, and a speed is one, two or three times d in either direction, which gives six
    // possible values: for d = 3 these are 3, 6 and 9 with either sign.
    const int32_t d = 2 + Draw(2);
    const bool horizontal = level % 2 == 0;
    std::array<int32_t, MANY_BALLS_COUNT> v{};
    for (size_t k = 0; k < v.size(); ++k) {
        // Draws again until the speed differs from those of the earlier balls. Two balls with the
        // same speed would keep their distance between bounces. The loop can end because there are
        // more possible speeds than balls; a larger MANY_BALLS_COUNT or fewer speeds could make it
        // run for ever.
        bool repeated = true;
        while (repeated) {
            const int32_t r1 = Rand();
            const int32_t s = Rand() % 2 == 0 ? 1 : -1;
            v[k] = s * (1 + r1 % 3) * d;
            repeated = std::find(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v[k]) !=
                       v.begin() + static_cast<std::ptrdiff_t>(k);
        }
        dx[k] = horizontal ? v[k] : 0;
        dy[k] = horizontal ? 0 : v[k];
    }
    const ControlRect a = PlayArea();
    const ControlRect b0 = Rect(MANY_BALLS_FIRST);
    const int32_t p = PanelHeight();
    const LONG top = a.y + p;
    // Two rows or columns at levels 0 and 1, three at 2 and 3, four at 4 and 5.
    const int32_t lines = level / 2 + 2;
    if (horizontal) {
        const LONG h = (a.height - p) / lines;
        const int32_t r = Rand();
        const int32_t s = Rand() % 2 == 0 ? 1 : -1;
        // Moves the shared line away from the centre by up to two quarter steps either way. With
        // an area 480 wide and balls 40 wide a step is 50, so the offset is one of -100, -50, 0,
        // 50 and 100.
        const LONG o = s * ((a.width / 2 - b0.width) / 4) * (r % 3);
        // The balls start where they would be u frames after leaving one shared line. With u = 3,
        // speeds of 2 and -4 put them 6 to the right and 12 to the left of it, so they begin
        // spread out and need bounces to come together again.
        const int32_t u = 3 + Draw(5);
        for (int32_t k = 0; k < MANY_BALLS_COUNT; ++k) {
            Move(MANY_BALLS_FIRST + k, a.x + a.width / 2 - b0.width / 2 + o + u * dx[static_cast<size_t>(k)],
                 top + k * h + h / 2 - b0.height / 2);
        }
    } else {
        const LONG usable = a.height - b0.height;
        // The same plan turned by a quarter: each ball is centred in its own column and spread
        // along y. Three columns in a width of 480 have their centres at 80, 240 and 400.
        const LONG c = a.width / lines;
        const int32_t r = Rand();
        const int32_t s = Rand() % 2 == 0 ? 1 : -1;
        const LONG o = s * (((usable - p) / 2 - b0.height) / 4) * (r % 3);
        const int32_t u = 2 + Draw(4);
        for (int32_t k = 0; k < MANY_BALLS_COUNT; ++k) {
            Move(MANY_BALLS_FIRST + k, a.x + k * c + c / 2 - b0.width / 2,
                 top + usable / 2 - b0.height / 2 + o + u * dy[static_cast<size_t>(k)]);
        }
    }
}

void ManyBallsModule::MoveBall(int32_t ball, int32_t stepX, int32_t stepY)
{
    LONG x = 0;
    LONG y = 0;
    Position(MANY_BALLS_FIRST + ball, &x, &y);
    Move(MANY_BALLS_FIRST + ball, x + stepX, y + stepY);
}

// Turns a ball that has left the area, whose top lies below the panel. Touching the right or
// bottom edge counts as out, while on the left or top the ball must have passed it. The rectangle
// is read once, so the step back along x does not affect the test along y.
void ManyBallsModule::BounceBall(int32_t ball, int32_t* stepX, int32_t* stepY)
{
    const ControlRect a = PlayArea();
    const LONG top = a.y + PanelHeight();
    const ControlRect b = Rect(MANY_BALLS_FIRST + ball);
    // Each axis steps back along itself only, so a ball out on the other axis keeps its speed.
    if (b.x < a.x || b.x + b.width >= a.x + a.width) {
        *stepX = Inwards(*stepX, b.x < a.x);
        MoveBall(ball, *stepX, 0);
    }
    if (b.y < top || b.y + b.height >= a.y + a.height) {
        *stepY = Inwards(*stepY, b.y < top);
        MoveBall(ball, 0, *stepY);
    }
}

// The balls are in line when their positions along the axis of motion differ by no more than one
// ball's size. With sideways balls 40 wide, lefts of 200, 215 and 238 are in line (spread 38),
// while 200 and 241 are not.
int ManyBallsModule::IsAligned()
{
    const int32_t n = BallCount();
    if (n < 2 || n > MANY_BALLS_COUNT) {
        return 0;
    }
    const bool horizontal = level % 2 == 0;
    LONG low = 0;
    LONG high = 0;
    for (int32_t k = 0; k < n; ++k) {
        LONG x = 0;
        LONG y = 0;
        Position(MANY_BALLS_FIRST + k, &x, &y);
        const LONG v = horizontal ? x : y;
        // The first ball sets both ends; starting from 0 would count the area's origin as a ball.
        low = k == 0 ? v : std::min(low, v);
        high = k == 0 ? v : std::max(high, v);
    }
    const ControlRect b0 = Rect(MANY_BALLS_FIRST);
    return high - low <= (horizontal ? b0.width : b0.height) ? 1 : 0;
}

void ManyBallsModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    const int32_t n = BallCount();
    // All balls in play move before the first is turned, and the line is judged last, so the timer
    // and a later press work from finished positions.
    for (int32_t k = 0; k < n && k < MANY_BALLS_COUNT; ++k) {
        MoveBall(k, dx[static_cast<size_t>(k)], dy[static_cast<size_t>(k)]);
    }
    for (int32_t k = 0; k < n && k < MANY_BALLS_COUNT; ++k) {
        BounceBall(k, &dx[static_cast<size_t>(k)], &dy[static_cast<size_t>(k)]);
    }
    ApplyTimer(IsAligned() == 1);
}

int ManyBallsModule::CheckAnswer(int32_t, int32_t* verdict)
{
    if (verdict != nullptr) {
        *verdict = IsAligned() == 1 ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}

// MovingTarget.

MovingTargetModule::MovingTargetModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "MovingTarget", MOTION_LEVELS)
{}

MovingTargetModule::~MovingTargetModule() = default;

HRESULT MovingTargetModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    shotDx = 0;
    shotDy = 0;
    targetDx = 0;
    targetDy = 0;
    fired = 0;
    if (controller != nullptr) {
        controller->SetAnswerFont(MOVING_TARGET_FONT, controller->GetGlyphTable());
    }
    ClearQuestion();
    if (!SelectTable(REACTION_TABLE_MOVING_TARGET)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    stopwatch.Reset();
    return 0;
}

int MovingTargetModule::ClearQuestion()
{
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    // The gun, target, shot and marker stay as they are; NewQuestion sets up their places and
    // visibility.
    Show(MOVING_TARGET_FONT, false);
    return 0;
}

int MovingTargetModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    // The target runs sideways at 2 pixels a frame at level 0 and 12 at level 5. Its speed starts
    // positive, so from the right edge the first Update turns it back through BounceControl.
    targetDx = 2 + 2 * newLevel;
    targetDy = 0;
    shotDx = 0;
    // y grows downwards, so the shot needs a negative speed to rise. It does not move until fired
    // is set.
    shotDy = -MOVING_TARGET_SHOT_SPEED;
    fired = 0;
    Show(MOVING_TARGET_MARKER, false);
    Show(MOVING_TARGET_TARGET, true);
    Show(MOVING_TARGET_SHOT, true);
    const ControlRect a = PlayArea();
    const ControlRect s = Rect(MOVING_TARGET_SHOT);
    const ControlRect g = Rect(MOVING_TARGET_GUN);
    const ControlRect t = Rect(MOVING_TARGET_TARGET);
    // Gun and shot share the same top edge and are both centred, with a sixth of the gun's height
    // left free below the gun. A gun 60 high in an area ending at y = 600 has its top at 530 and a
    // gap of 10.
    const LONG q = g.height / 6;
    Move(MOVING_TARGET_SHOT, a.x + a.width / 2 - s.width / 2, a.y + a.height - g.height - q);
    Move(MOVING_TARGET_GUN, a.x + a.width / 2 - g.width / 2, a.y + a.height - g.height - q);
    if (Draw(2) == 1) {
        Move(MOVING_TARGET_TARGET, a.x, a.y + PanelHeight());
    } else {
        Move(MOVING_TARGET_TARGET, a.x + a.width - t.width, a.y + PanelHeight());
    }
    ShowAnswerLabel();
    // The stopwatch runs from the start of the question, wherever the target is, and not from a
    // moment of match as in the other exercises here.
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Takes over the answer event and passes other events to the base class. The four answer buttons
// all do the same, and the range test needs their values to be consecutive from up to down. Once
// fired is 1, further presses change nothing until the next question clears it.
int MovingTargetModule::HandleEvent(ModuleEvent event, int32_t a, int32_t b)
{
    if (event != MODULE_EVENT_ANSWER) {
        return GameModule::HandleEvent(event, a, b);
    }
    // A press only fires; the verdict comes from the shot's flight.
    if (state == MODULE_STATE_ASKING && a >= ANSWER_BUTTON_UP && a <= ANSWER_BUTTON_DOWN && fired == 0) {
        fired = 1;
    }
    return 0;
}

// The verdict is left untouched, because Update reports the result when the shot lands or leaves.
int MovingTargetModule::CheckAnswer(int32_t, int32_t*)
{
    return 0;
}

void MovingTargetModule::MoveControlBy(LONG control, int32_t stepX, int32_t stepY)
{
    LONG x = 0;
    LONG y = 0;
    Position(control, &x, &y);
    Move(control, x + stepX, y + stepY);
}

// The upper limit for target and shot: below the panel while it is moving, otherwise the top of
// the area. It can change from frame to frame, so it is asked for afresh at each test.
LONG MovingTargetModule::TopBound()
{
    const ControlRect a = PlayArea();
    const bool panelMoving = controller != nullptr && controller->IsPanelMoving() == 1;
    return panelMoving ? a.y + PanelHeight() : a.y;
}

void MovingTargetModule::BounceControl(LONG control, int32_t* stepX, int32_t* stepY)
{
    const ControlRect a = PlayArea();
    const LONG top = TopBound();
    const ControlRect r = Rect(control);
    if (r.x < a.x || r.x + r.width >= a.x + a.width) {
        *stepX = Inwards(*stepX, r.x < a.x);
        MoveControlBy(control, *stepX, 0);
    }
    // The target has no vertical speed, so for it this branch turns 0 into 0 and moves nothing.
    if (r.y < top || r.y + r.height >= a.y + a.height) {
        *stepY = Inwards(*stepY, r.y < top);
        MoveControlBy(control, 0, *stepY);
    }
}

int MovingTargetModule::IsHit()
{
    return RectsOverlap(Rect(MOVING_TARGET_TARGET), Rect(MOVING_TARGET_SHOT));
}

// Tests whether the shot has left the area, and changes it when it has: the shot goes back one
// step and that speed component becomes 0. It is therefore not a plain query, and Update calls it
// once a frame after moving the shot.
int MovingTargetModule::HasMissed()
{
    const ControlRect a = PlayArea();
    const LONG top = TopBound();
    const ControlRect s = Rect(MOVING_TARGET_SHOT);
    if (s.x < a.x || s.x + s.width >= a.x + a.width) {
        shotDx = -shotDx;
        MoveControlBy(MOVING_TARGET_SHOT, shotDx, shotDy);
        shotDx = 0;
        return 1;
    }
    // A shot whose top edge lies exactly on the bound already counts as gone, since it must be at
    // least one pixel below it to fly on.
    if (s.y >= top + 1 && s.y + s.height < a.y + a.height) {
        return 0;
    }
    // Undoes the last move so the shot comes to rest inside. With top = 100 and a step of 10, a
    // shot that went from 105 to 95 returns to 105.
    shotDy = -shotDy;
    MoveControlBy(MOVING_TARGET_SHOT, shotDx, shotDy);
    shotDy = 0;
    return 1;
}

void MovingTargetModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    // The target keeps running before and after the shot is fired, and takes its step before the
    // hit is tested.
    MoveControlBy(MOVING_TARGET_TARGET, targetDx, targetDy);
    BounceControl(MOVING_TARGET_TARGET, &targetDx, &targetDy);
    if (fired == 0) {
        return;
    }
    MoveControlBy(MOVING_TARGET_SHOT, shotDx, shotDy);
    // The hit is tested before the miss, so a shot that reaches the target in the frame in which
    // it also crosses the top bound counts as a hit.
    if (IsHit() == 1) {
        Show(MOVING_TARGET_MARKER, true);
        if (controller != nullptr) {
            controller->SetModuleControlFrame(MOVING_TARGET_MARKER, 0);
        }
        Show(MOVING_TARGET_TARGET, false);
        Show(MOVING_TARGET_SHOT, false);
        // The marker is centred on the spot where the target was struck; a 60 wide target at x =
        // 200 and a 40 wide marker give x = 210.
        const ControlRect t = Rect(MOVING_TARGET_TARGET);
        const ControlRect m = Rect(MOVING_TARGET_MARKER);
        Move(MOVING_TARGET_MARKER, t.x + (t.width - m.width) / 2, t.y + (t.height - m.height) / 2);
        // The pressed button is not kept, so a fixed one is passed for hit and miss alike.
        OnCorrect(ANSWER_BUTTON_UP);
    } else if (HasMissed() == 1) {
        OnWrong(ANSWER_BUTTON_UP);
    } else {
        return;
    }
    // Reached on a hit or a miss. Leaving the asking state stops further updates, so one shot
    // gives one result, and it happens before the controller is told, so the controller finds the
    // question closed.
    SetState(MODULE_STATE_ANSWERED);
    if (controller != nullptr) {
        controller->OnModuleNotice(NOTICE_ANSWERED);
    }
}
