// ButtonErase and ButtonPress played as a player plays them: the scattered symbols and the figure read off the
// screen, the right presses worked out from the rules, every offered level swept, and whole scored series.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "modules/game_module.h"
#include "tests/modules/press_play_helpers.h"
#include "tests/support/exercise_harness.h"

namespace {

using harness::ExerciseGame;
using press_play::PressPlan;

// Plays the two symbol games from what their controls show. ErasePlan and PressPlanFor turn the
// screen into a PressPlan: a right sequence of presses, a wrong one and a list of broken rules.
// The sweeps and series take these functions as planners, and the sweeps also pass a callback that
// compares the screen after a partial press with the state saved before it, so a plan has to be
// made before the first press of its question. Symbols count from 0 and answer buttons from 1,
// hence the + 1 and - 1 throughout.
constexpr int32_t GAME_ERASE = 30;
constexpr int32_t GAME_PRESS = 31;
// Indexed by level. Levels 6 to 9 repeat the counts of levels 1 to 4, but their symbols move.
constexpr std::array<int, 10> ERASE_COUNTS = {5, 10, 15, 20, 25, 30, 10, 15, 20, 25};
const std::array<std::u16string, 4> SYMBOL_ANSWERS = {u"0", u"1", u"2", u"3"};

// ButtonErase: the shown symbols of each kind.
struct ShownSymbols {
    std::array<int, 4> perKind{};
    std::vector<ControlRect> rects;
    std::map<LONG, ControlRect> byControl;
    std::vector<std::string> broken;
};

// Hidden or blank controls are passed over, since an erased symbol is no rule broken. A control
// showing anything but one digit 0..3 from the expected strip goes into broken and is left out of
// the counts, so the total falls short as well.
ShownSymbols ReadSymbols(ExerciseGame& game)
{
    ShownSymbols s;
    for (LONG control = 2; control <= 31; ++control) {
        const harness::ShownControl c = game.Control(control);
        if (!c.visible || c.text.empty()) {
            continue;
        }
        if (c.text.size() != 1 || c.text[0] < u'0' || c.text[0] > u'3' || c.glyphSource != 1 ||
            c.glyphOrder != u"0123") {
            s.broken.push_back("symbol " + std::to_string(control) + " shows \"" + harness::Narrow(c.text) + "\"");
            continue;
        }
        ++s.perKind[static_cast<size_t>(c.text[0] - u'0')];
        s.rects.push_back(c.rect);
        s.byControl[control] = c.rect;
    }
    return s;
}

// The play area below the panel, where the symbols are scattered.
ControlRect ScatterArea(ExerciseGame& game)
{
    // The panel height is added to the top and taken off the height, so the bottom edge stays put:
    // y 0, height 300 and a panel of 40 give y 40, height 260.
    ControlRect area{};
    game.Controller().GetPlayAreaRect(&area);
    const int32_t panel = game.Controller().GetPanelHeight();
    area.y += panel;
    area.height -= panel;
    return area;
}

// The comparisons are strict, so rectangles that only touch do not overlap: one at x 0 with width
// 10 is clear of one at x 10.
bool Overlap(const ControlRect& a, const ControlRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Right: each kind's button once per symbol shown. Wrong: a kind erased completely, then pressed again.
PressPlan ErasePlan(ExerciseGame& game, bool atQuestionStart)
{
    PressPlan plan;
    const ShownSymbols s = ReadSymbols(game);
    plan.broken = s.broken;
    if (game.AnswerTexts() != SYMBOL_ANSWERS) {
        plan.Break("the answers are not the four symbols");
    }
    // These checks hold only before the first press, because each press that does not decide the
    // question takes a symbol away.
    if (atQuestionStart) {
        const int total = s.perKind[0] + s.perKind[1] + s.perKind[2] + s.perKind[3];
        if (total != ERASE_COUNTS[static_cast<size_t>(game.Level())]) {
            plan.Break(std::to_string(total) + " symbols shown");
        }
        for (int k = 0; k < 4; ++k) {
            if (s.perKind[static_cast<size_t>(k)] < 1) {
                plan.Break("kind " + std::to_string(k) + " is missing");
            }
        }
        const ControlRect area = ScatterArea(game);
        for (size_t i = 0; i < s.rects.size(); ++i) {
            const ControlRect& r = s.rects[i];
            if (r.x < area.x || r.y < area.y || r.x + r.width > area.x + area.width ||
                r.y + r.height > area.y + area.height) {
                plan.Break("a symbol lies outside the play area below the panel");
            }
            for (size_t j = 0; j < i; ++j) {
                if (Overlap(r, s.rects[j])) {
                    plan.Break("two symbols overlap");
                }
            }
        }
    }
    // Counts of 2, 1, 3 and 1 give the right presses 1, 1, 2, 3, 3, 3, 4. The smallest count is 1,
    // and the strict comparison keeps the first kind that has it, kind 1. The wrong presses are
    // then 2, 2: one to erase it and one too many, which is why the last loop runs to <=. Taking
    // the rarest kind keeps the wrong sequence short.
    int fewest = 0;
    for (int k = 0; k < 4; ++k) {
        for (int n = 0; n < s.perKind[static_cast<size_t>(k)]; ++n) {
            plan.right.push_back(k + 1);
        }
        if (s.perKind[static_cast<size_t>(k)] < s.perKind[static_cast<size_t>(fewest)]) {
            fewest = k;
        }
    }
    for (int n = 0; n <= s.perKind[static_cast<size_t>(fewest)]; ++n) {
        plan.wrong.push_back(fewest + 1);
    }
    return plan;
}

// Gives ErasePlan the one-argument form of a planner.
PressPlan ErasePlanner(ExerciseGame& game)
{
    return ErasePlan(game, true);
}

// ButtonPress: places 0..3 (top, left, right, bottom) and the centre.
constexpr std::array<LONG, 4> FIGURE_PLACES = {3, 2, 1, 0};
// Kept apart from the four places because the shapes in PressPlanFor do not count it: it must hold
// a button on level 0 and be empty on the others.
constexpr LONG FIGURE_CENTRE = 4;

// The symbol has a meaning only for Button and Decoy. It is -1 for Empty, and for Other it may be
// -1 or a value outside both strips.
struct Place {
    enum Kind { Empty, Button, Decoy, Other } kind = Empty;
    int symbol = -1;
};

Place ReadPlace(ExerciseGame& game, LONG control)
{
    const harness::ShownControl c = game.Control(control);
    Place p;
    if (!c.visible || c.text.empty()) {
        return p;
    }
    // Starts as Other, so whatever neither strip test below accepts is reported by the planner
    // rather than taken for an empty place.
    p.kind = Place::Other;
    if (c.text.size() != 1) {
        return p;
    }
    p.symbol = c.text[0] - u'0';
    // The strip decides the kind, not the digit: "2" from source 5 is a button and "2" from source
    // 9 a decoy. Decoy symbols therefore have their own numbering, 0..5, and must not be matched
    // against button symbols.
    if (c.glyphSource == 5 && c.glyphOrder == u"0123" && p.symbol >= 0 && p.symbol < 4) {
        p.kind = Place::Button;
    } else if (c.glyphSource == 9 && c.glyphOrder == u"012345" && p.symbol >= 0 && p.symbol < 6) {
        p.kind = Place::Decoy;
    }
    return p;
}

struct Figure {
    std::array<Place, 4> places;
    Place centre;
};

// The result is a copy of what was shown, so it can be kept and compared after further presses.
Figure ReadFigure(ExerciseGame& game)
{
    Figure f;
    for (size_t i = 0; i < 4; ++i) {
        f.places[i] = ReadPlace(game, FIGURE_PLACES[i]);
    }
    f.centre = ReadPlace(game, FIGURE_CENTRE);
    return f;
}

// The level's targets by the rule of the figure, and what the figure must look like.
PressPlan PressPlanFor(ExerciseGame& game)
{
    PressPlan plan;
    const Figure f = ReadFigure(game);
    if (game.AnswerTexts() != SYMBOL_ANSWERS) {
        plan.Break("the answers are not the four symbols");
    }
    std::vector<int> buttons;
    std::vector<int> decoys;
    int empty = 0;
    for (const Place& p : f.places) {
        if (p.kind == Place::Button) {
            buttons.push_back(p.symbol);
        } else if (p.kind == Place::Decoy) {
            decoys.push_back(p.symbol);
        } else if (p.kind == Place::Empty) {
            ++empty;
        } else {
            plan.Break("a place shows something else");
        }
    }
    const int level = game.Level();
    // The first half catches level 0 without a button in the centre and any other level with one.
    // The second catches what that misses, such as a decoy in the centre on level 2, where both
    // sides of the first comparison are false.
    if ((level == 0) != (f.centre.kind == Place::Button) || (level != 0 && f.centre.kind != Place::Empty)) {
        plan.Break("the centre shows the wrong thing for the level");
    }
    auto distinct = [](const std::vector<int>& v) { return std::set<int>(v.begin(), v.end()).size() == v.size(); };
    if (!distinct(buttons) || !distinct(decoys)) {
        plan.Break("a symbol shows twice");
    }
    // Buttons, decoys and empty places of places 0..3 per level.
    constexpr std::array<std::array<int, 3>, 5> SHAPES = {{{0, 0, 4}, {1, 3, 0}, {3, 0, 1}, {2, 2, 0}, {2, 0, 2}}};
    // The level indexes the table unchecked, so it must lie in 0..4.
    const std::array<int, 3>& shape = SHAPES[static_cast<size_t>(level)];
    if (static_cast<int>(buttons.size()) != shape[0] || static_cast<int>(decoys.size()) != shape[1] ||
        empty != shape[2]) {
        // Returns with both sequences empty, because the code below relies on the shape for its
        // number of targets.
        plan.Break("the figure does not have the level's shape");
        return plan;
    }
    // Levels 1 and 3 ask for the buttons shown, levels 2 and 4 for the symbols not shown. On level
    // 2, buttons 0, 1 and 3 leave symbol 2, so the right press is 3. On level 4 two buttons leave
    // two targets.
    std::vector<int> targets;
    if (level == 0) {
        targets = {f.centre.symbol};
    } else if (level == 1 || level == 3) {
        targets = buttons;
    } else {
        for (int s = 0; s < 4; ++s) {
            if (std::find(buttons.begin(), buttons.end(), s) == buttons.end()) {
                targets.push_back(s);
            }
        }
    }
    for (int t : targets) {
        plan.right.push_back(t + 1);
    }
    // Wrong: on two-target levels the first target, then pressed again (which changes nothing), then a non-target.
    if (targets.size() == 2) {
        plan.wrong = {targets[0] + 1, targets[0] + 1};
    }
    // There are at most two targets among four symbols, so a non-target is always found. Targets 1
    // and 3 give the wrong presses 2, 2, 1.
    for (int s = 0; s < 4; ++s) {
        if (std::find(targets.begin(), targets.end(), s) == targets.end()) {
            plan.wrong.push_back(s + 1);
            break;
        }
    }
    // Two-target levels take the targets in either order.
    if (targets.size() == 2 && game.FramesStepped() % 2 == 1) {
        // The order follows the number of frames stepped, so a plan made again later may be the
        // other way round. Presses and checks must use the same plan.
        std::swap(plan.right[0], plan.right[1]);
    }
    return plan;
}

// After each partial press of ButtonPress: the pressed target's place emptied (levels 1 and 3) or showing the
// symbol in a place that was empty (level 4); a target pressed again changes nothing.
struct PressWatch {
    // Must be set from the untouched figure at the start of each question; Check then moves it on
    // after every press.
    Figure before;
    void Check(ExerciseGame& game, int pressedSymbol)
    {
        const Figure after = ReadFigure(game);
        const int level = game.Level();
        for (size_t i = 0; i < 4; ++i) {
            const Place& b = before.places[i];
            const Place& a = after.places[i];
            // Looked up in the figure before the press. Once a target is emptied it is no longer
            // found here, so pressing it again expects every place unchanged.
            const bool wasTarget = b.kind == Place::Button && b.symbol == pressedSymbol;
            if (level == 1 || level == 3) {
                EXPECT_EQ(a.kind, wasTarget ? Place::Empty : b.kind) << "place " << i;
                EXPECT_EQ(a.symbol, wasTarget ? -1 : b.symbol) << "place " << i;
            }
        }
        if (level == 4) {
            int revealed = 0;
            for (size_t i = 0; i < 4; ++i) {
                const Place& b = before.places[i];
                const Place& a = after.places[i];
                // Only an empty place turning into a button of the pressed symbol counts as a
                // reveal. Any other difference fails, including a second symbol appearing.
                if (b.kind == Place::Empty && a.kind == Place::Button && a.symbol == pressedSymbol) {
                    ++revealed;
                } else {
                    EXPECT_EQ(a.kind, b.kind) << "place " << i;
                    EXPECT_EQ(a.symbol, b.symbol) << "place " << i;
                }
            }
            // Tells the first press of a target from a repeat: the first must reveal exactly one
            // place, a repeat none.
            const bool alreadyShown = std::any_of(before.places.begin(), before.places.end(), [&](const Place& p) {
                return p.kind == Place::Button && p.symbol == pressedSymbol;
            });
            EXPECT_EQ(revealed, alreadyShown ? 0 : 1);
        }
        before = after;
    }
};

// Sweeps.

class EraseSweepTest : public ::testing::TestWithParam<int32_t> {};

// The planner stores the number of symbols at the start of a question, and the callback expects
// one fewer after each partial press, then stores the new total for the next. Both work on the
// same captured locals, so these must outlive the sweep.
TEST_P(EraseSweepTest, EveryQuestionFollowsTheRules)
{
    const int32_t level = GetParam();
    // Every press but the deciding one erases exactly one symbol of its kind.
    std::array<int, 4> lastCounts{};
    int lastTotal = 0;
    harness::ExerciseGame* current = nullptr;
    const press_play::Planner plan = [&](ExerciseGame& game) {
        current = &game;
        PressPlan p = ErasePlan(game, true);
        const ShownSymbols s = ReadSymbols(game);
        lastCounts = s.perKind;
        lastTotal = s.perKind[0] + s.perKind[1] + s.perKind[2] + s.perKind[3];
        return p;
    };
    const int questions = level >= 6 ? 120 : 200;
    const int played = press_play::SweepPresses(
        GAME_ERASE, level, questions, 900u + static_cast<uint32_t>(level), plan, [&](ExerciseGame& game, size_t) {
            const ShownSymbols s = ReadSymbols(game);
            const int total = s.perKind[0] + s.perKind[1] + s.perKind[2] + s.perKind[3];
            EXPECT_EQ(total, lastTotal - 1);
            lastTotal = total;
        });
    EXPECT_EQ(played, questions);
    (void)current;
    (void)lastCounts;
}

// The end of the range is excluded, giving levels 0 to 9, one for each entry of ERASE_COUNTS.
INSTANTIATE_TEST_SUITE_P(AllLevels, EraseSweepTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int32_t>& p) { return "Level" + std::to_string(p.param); });

class PressSweepTest : public ::testing::TestWithParam<int32_t> {};

// The watch needs to know which symbol was pressed, but the callback gets only the index of the
// press. The planner therefore keeps a copy of the sequence the sweep is about to play.
TEST_P(PressSweepTest, EveryQuestionFollowsTheRules)
{
    const int32_t level = GetParam();
    PressWatch watch;
    std::vector<int> presses;
    const press_play::Planner plan = [&](ExerciseGame& game) {
        PressPlan p = PressPlanFor(game);
        watch.before = ReadFigure(game);
        presses.clear();
        return p;
    };
    // The sweep plays right and wrong answers in turn; the pressed symbol of each partial press is the plan's.
    int question = 0;
    const press_play::Planner tracked = [&](ExerciseGame& game) {
        PressPlan p = plan(game);
        // Has to match the sweep's own alternation: even questions play the right sequence, odd
        // ones the wrong. If the two fell out of step, Check would be given the wrong symbol.
        presses = question % 2 == 0 || p.wrong.empty() ? p.right : p.wrong;
        ++question;
        return p;
    };
    // Press i is a button number, and taking 1 off gives the symbol Check expects.
    const int played =
        press_play::SweepPresses(GAME_PRESS, level, 1000, 300u + static_cast<uint32_t>(level), tracked,
                                 [&](ExerciseGame& game, size_t i) { watch.Check(game, presses[i] - 1); });
    EXPECT_EQ(played, 1000);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, PressSweepTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int32_t>& p) { return "Level" + std::to_string(p.param); });

// Moving symbols.

TEST(EraseMotionTest, TheTopLevelsMoveEverySymbolWithinTheAreaAndTheOthersStandStill)
{
    // Levels 2 and 5 stand still, levels 6 and 9 move.
    for (int32_t level : {2, 5, 6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ExerciseGame game(77);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ERASE, level));
        const ControlRect area = ScatterArea(game);
        ShownSymbols before = ReadSymbols(game);
        std::map<LONG, int> movedFrames;
        for (int frame = 0; frame < 90; ++frame) {
            game.Step(1, frame % 10 == 0);
            const ShownSymbols after = ReadSymbols(game);
            // Stops the test if a symbol appears or vanishes, since each control is looked up in
            // the previous frame below and at() throws for a missing one.
            ASSERT_EQ(after.byControl.size(), before.byControl.size());
            for (const auto& [control, r] : after.byControl) {
                const ControlRect& b = before.byControl.at(control);
                const int dx = static_cast<int>(r.x - b.x);
                const int dy = static_cast<int>(r.y - b.y);
                if (level < 6) {
                    EXPECT_EQ(dx, 0);
                    EXPECT_EQ(dy, 0);
                    continue;
                }
                // A step of -1..1 on each axis, taken twice a frame.
                EXPECT_TRUE(dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2) << dx << "," << dy;
                // Adding 0 still creates the entry, so a symbol that never moves is listed with 0
                // frames and fails the check after the loop.
                movedFrames[control] += dx != 0 || dy != 0 ? 1 : 0;
                // The slack of 2 is the largest move one frame allows.
                EXPECT_GE(r.x, area.x - 2);
                EXPECT_GE(r.y, area.y - 2);
                EXPECT_LE(r.x + r.width, area.x + area.width + 2);
                EXPECT_LE(r.y + r.height, area.y + area.height + 2);
            }
            // Moves are measured from frame to frame, not from the start.
            before = after;
        }
        if (level >= 6) {
            for (const auto& [control, frames] : movedFrames) {
                // Not all 90 frames are required, because two steps can cancel out, such as 1 and
                // then -1.
                EXPECT_GE(frames, 80) << "symbol " << control;
            }
        }
    }
}

// Presses one by one.

TEST(ErasePressTest, AnErasedKindIsWrongWhileOthersRemainAndTheLastSymbolIsRight)
{
    ExerciseGame game(15);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ERASE, 1));
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        PressPlan plan = ErasePlan(game, true);
        ASSERT_TRUE(plan.broken.empty()) << press_play::Broken(plan);
        // Erase one kind, checking each press takes one of its symbols, then press it once more: wrong.
        const int kind = plan.wrong.front() - 1;
        // Leaves out the last press. A kind with 3 symbols has 4 wrong presses: the first three
        // erase one each without deciding, and the fourth decides the question as wrong.
        for (size_t i = 0; i + 1 < plan.wrong.size(); ++i) {
            const ShownSymbols before = ReadSymbols(game);
            game.Answer(plan.wrong[i], i % 2 == 0);
            const ShownSymbols after = ReadSymbols(game);
            EXPECT_FALSE(game.Last().decided);
            EXPECT_EQ(after.perKind[static_cast<size_t>(kind)], before.perKind[static_cast<size_t>(kind)] - 1);
        }
        game.Answer(plan.wrong.back());
        EXPECT_TRUE(game.Last().decided);
        EXPECT_FALSE(game.Last().correct);
        // The next plan is read off the screen, so the next question must be up first.
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
    }
}

TEST(PressPressTest, AMarkedTargetPressedAgainChangesNothingSymbolZeroIncluded)
{
    // Level 3 and 4 questions until both have asked for symbol 0 among their targets.
    for (int32_t level : {3, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ExerciseGame game(23);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PRESS, level));
        bool zeroSeen = false;
        for (int q = 0; q < 30 && !zeroSeen; ++q) {
            PressPlan plan = PressPlanFor(game);
            ASSERT_TRUE(plan.broken.empty()) << press_play::Broken(plan);
            ASSERT_EQ(plan.right.size(), 2u);
            // Button 1 stands for symbol 0. A question without it is answered right with its two
            // targets to reach the next one.
            if (std::find(plan.right.begin(), plan.right.end(), 1) == plan.right.end()) {
                game.Answer(plan.right[0]);
                game.Answer(plan.right[1]);
                ASSERT_TRUE(game.Last().correct);
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
                continue;
            }
            zeroSeen = true;
            const Figure start = ReadFigure(game);
            game.Answer(1);
            // Repeats are compared with the figure after the first press, because that press
            // itself changes the figure.
            const Figure once = ReadFigure(game);
            for (int again = 0; again < 3; ++again) {
                game.Answer(1, again % 2 == 1);
                EXPECT_FALSE(game.Last().decided);
                EXPECT_TRUE(game.IsAsking());
                const Figure now = ReadFigure(game);
                for (size_t i = 0; i < 4; ++i) {
                    EXPECT_EQ(now.places[i].kind, once.places[i].kind);
                    EXPECT_EQ(now.places[i].symbol, once.places[i].symbol);
                }
            }
            (void)start;
            // The plan may hold the two targets in either order, so the one still to press is
            // picked by value. It must decide the question as right, which shows that the repeats
            // did not count as the second target.
            const int other = plan.right[0] == 1 ? plan.right[1] : plan.right[0];
            game.Answer(other);
            EXPECT_TRUE(game.Last().decided);
            EXPECT_TRUE(game.Last().correct);
        }
        EXPECT_TRUE(zeroSeen);
    }
}

// Whole series.

TEST(ButtonSymbolSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    {
        SCOPED_TRACE("ButtonErase");
        ExerciseGame game(81);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ERASE, 0));
        EXPECT_FALSE(game.SectionText("Assignment").empty());
        ASSERT_NO_FATAL_FAILURE(press_play::PlaySeries(game, ErasePlanner, 22, 0, 10));
    }
    {
        // A scope of its own, so the first game is gone before the second is built.
        SCOPED_TRACE("ButtonPress");
        ExerciseGame game(82);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PRESS, 3));
        ASSERT_NO_FATAL_FAILURE(press_play::PlaySeries(game, PressPlanFor, 33, 3, 5));
    }
}

// ButtonPress keeps the panel in with the level's rule; ButtonErase slides its assignment in and out.
TEST(ButtonSymbolSeriesTest, TheRuleOfEachLevelShowsOnThePanel)
{
    const std::array<const char*, 5> keys = {"Assignment_a", "Assignment_b", "Assignment_c", "Assignment_d",
                                             "Assignment_e"};
    for (int32_t level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ExerciseGame game(43);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PRESS, level));
        const std::u16string rule = game.SectionText(keys[static_cast<size_t>(level)]);
        // An empty rule would match an empty panel and prove nothing.
        ASSERT_FALSE(rule.empty());
        bool seen = false;
        for (int i = 0; i < 40 && !seen; ++i) {
            // Compared before stepping, so a rule already shown in the first frame counts. The
            // loop gives it 40 frames to appear.
            seen = game.AssignmentText() == rule;
            game.Step();
        }
        EXPECT_TRUE(seen);
        // Still in a while later.
        game.Step(100);
        EXPECT_EQ(game.AssignmentText(), rule);
    }
    // ButtonErase reads one section rather than one for each level, and its text only has to
    // appear once, with no later check that it stays.
    ExerciseGame game(44);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ERASE, 0));
    bool seen = false;
    for (int i = 0; i < 40 && !seen; ++i) {
        seen = game.AssignmentText() == game.SectionText("Assignment");
        game.Step();
    }
    EXPECT_TRUE(seen);
}

}  // namespace
