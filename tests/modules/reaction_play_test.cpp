// The reaction exercises played as a player plays them: whole series with right presses at once and after a missed
// moment, wrong presses, their verdicts, sounds, signs and scores; the timer that counts only while the display is
// right; the shot of the moving target; and the exercises on forms without controls.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/sound_service.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"
#include "modules/reaction_modules.h"
#include "platform/window.h"
#include "tests/modules/reaction_fixture.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/play_game.h"

namespace {

using harness::ExerciseGame;
using harness::ReactionFrame;

constexpr int32_t TIMING_GAMES[] = {
    harness::GAME_CHANGING_EQUATION, harness::GAME_CHANGING_COLORS, harness::GAME_CHANGING_FRUIT_CROSS,
    harness::GAME_TWO_FRUITS,        harness::GAME_ONE_BALL,        harness::GAME_MANY_BALLS};

// What the player tracks of a question: the frames, the time the display has been right, the right windows seen.
struct Tracker {
    std::unique_ptr<harness::ReactionWatcher> watcher;
    ReactionFrame frame;
    uint32_t rightMs = 0;      // in closed right windows
    uint32_t windowStart = 0;  // ShownFor() when the open right window began
    int windows = 0;           // right windows begun
    int windowFrames = 0;      // frames of the last closed right window
    int openFrames = 0;        // frames of the open one

    void Begin(ExerciseGame& game)
    {
        watcher = harness::MakeReactionWatcher(game.GameIndex(), game.Level());
        ASSERT_NE(watcher, nullptr);
        frame = watcher->Begin(game);
        rightMs = 0;
        windowStart = 0;  // a question that starts right is timed from its start
        windows = frame.AnyRight() ? 1 : 0;
        windowFrames = 0;
        openFrames = 0;
        ASSERT_TRUE(frame.broken.empty()) << frame.broken.front();
    }

    // One frame through the game; a change takes effect at the clock the frame began with.
    void Step(ExerciseGame& game)
    {
        const uint32_t at = game.ShownFor();
        const bool was = frame.AnyRight();
        game.Step(1, false);
        frame = watcher->Next(game);
        ASSERT_TRUE(frame.broken.empty()) << frame.broken.front() << " (" << frame.shown << ")";
        if (!was && frame.AnyRight()) {
            windowStart = at;
            ++windows;
            openFrames = 0;
        } else if (was && !frame.AnyRight()) {
            rightMs += at - windowStart;
            windowFrames = openFrames;
        }
        openFrames += frame.AnyRight() ? 1 : 0;
    }

    // The answer time of a right press now.
    uint32_t Elapsed(ExerciseGame& game) const { return rightMs + (game.ShownFor() - windowStart); }
};

// A press of each plan: right at the first frame of a right display, right in the second right window, wrong.
enum Plan { PLAN_AT_ONCE, PLAN_LATER, PLAN_WRONG };

struct Played {
    bool right = false;
    uint32_t score = 0;
};

// Plays the open question by the plan with the button (a right one when the plan is right and the button is not);
// MovingTarget fires when the shot is foreseen to hit, or to miss.
void PlayQuestion(ExerciseGame& game, Plan plan, int button, bool byKey, Played* out)
{
    Tracker t;
    ASSERT_NO_FATAL_FAILURE(t.Begin(game));
    const bool shot = game.GameIndex() == harness::GAME_MOVING_TARGET;
    for (int i = 0; i < 3000; ++i) {
        const bool settled = !shot || game.Controller().IsPanelMoving() == 0;
        const bool done = plan == PLAN_WRONG ? !t.frame.AllRight() && i > 0
                                             : t.frame.AnyRight() && (plan == PLAN_AT_ONCE || t.windows >= 2);
        if (settled && done) {
            break;
        }
        ASSERT_NO_FATAL_FAILURE(t.Step(game));
    }
    const bool right = plan != PLAN_WRONG;
    ASSERT_TRUE(right ? t.frame.AnyRight() : !t.frame.AllRight()) << "no moment for the plan";
    if (t.frame.right[static_cast<size_t>(button - 1)] != right) {
        for (int b = 1; b <= 4; ++b) {
            if (t.frame.right[static_cast<size_t>(b - 1)] == right) {
                button = b;
            }
        }
    }
    game.TakeSounds();
    const uint32_t elapsed = t.Elapsed(game);
    uint32_t hitAt = 0;
    if (shot) {
        AnswerTotals before;
        game.Controller().GetAnswerTotals(&before);
        const int flight = t.frame.flightFrames;
        game.Answer(button, byKey, false);
        for (int k = 1; k < flight; ++k) {
            ASSERT_FALSE(game.Last().decided);
            ASSERT_EQ(game.Module()->GetState(), MODULE_STATE_ASKING) << "a verdict before the shot arrived";
            // A second press changes nothing.
            if (k == 2) {
                game.Answer(1 + (button % 4), !byKey, false);
            } else {
                game.Step(1, false);
            }
        }
        hitAt = game.ShownFor();
        game.Step(1, false);
        AnswerTotals after;
        game.Controller().GetAnswerTotals(&after);
        ASSERT_EQ(after.answers, before.answers + 1) << "one verdict for one shot";
        ASSERT_NE(game.Module()->GetState(), MODULE_STATE_ASKING);
        out->right = game.RightSignShown();
        out->score = after.scoreSum - before.scoreSum;
        EXPECT_EQ(out->right, right);
        EXPECT_EQ(game.WrongSignShown(), !right);
        const int32_t reference = harness::LevelReferenceTime(harness::ReactionTable(game.GameIndex()), game.Level());
        EXPECT_EQ(out->score, right ? harness::AnswerScore(reference, hitAt) : 0u) << "hit at " << hitAt;
    } else {
        game.Answer(button, byKey, false);
        ASSERT_TRUE(game.Last().decided);
        out->right = game.Last().correct;
        out->score = game.Last().score;
        EXPECT_EQ(out->right, right) << t.frame.shown;
        EXPECT_EQ(game.RightSignShown(), right);
        EXPECT_EQ(game.WrongSignShown(), !right);
        const int32_t reference = harness::LevelReferenceTime(harness::ReactionTable(game.GameIndex()), game.Level());
        EXPECT_EQ(out->score, right ? harness::AnswerScore(reference, elapsed) : 0u) << "elapsed " << elapsed;
        if (plan == PLAN_AT_ONCE && game.GameIndex() != harness::GAME_FRUIT_CROSS) {
            EXPECT_EQ(out->score, 100u);
        }
        if (plan == PLAN_LATER && game.GameIndex() != harness::GAME_FRUIT_CROSS) {
            // The missed window counts whole.
            EXPECT_GE(elapsed, static_cast<uint32_t>(t.windowFrames) * 33u);
        }
    }
    const std::vector<harness::HeardSound> sounds = game.TakeSounds();
    const harness::HeardSound wanted{false, right ? SOUND_CORRECT : SOUND_WRONG};
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), wanted), sounds.end()) << "no answer sound";
}

struct SeriesCase {
    int32_t gameIndex;
    int32_t level;
};

class ReactionSeriesTest : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(ReactionSeriesTest, TenPressesScoreTheSeriesAndGoBackToTheMenus)
{
    const SeriesCase c = GetParam();
    ExerciseGame game(50 + static_cast<uint32_t>(c.gameIndex));
    ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
    EXPECT_FALSE(game.SectionText("Assignment").empty());
    EXPECT_FALSE(game.SectionText("Help_a").empty());
    constexpr Plan PLANS[10] = {PLAN_AT_ONCE, PLAN_LATER, PLAN_WRONG,   PLAN_AT_ONCE, PLAN_LATER,
                                PLAN_AT_ONCE, PLAN_LATER, PLAN_AT_ONCE, PLAN_WRONG,   PLAN_AT_ONCE};
    std::vector<uint32_t> scores;
    std::vector<bool> correct;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
        Played p;
        ASSERT_NO_FATAL_FAILURE(PlayQuestion(game, PLANS[i], 1 + i % 4, i % 2 == 1, &p));
        scores.push_back(p.score);
        correct.push_back(p.right);
        EXPECT_EQ(game.Totals().answers, static_cast<uint32_t>(i + 1));
        if (i < 9) {
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
        }
    }
    for (int i = 0; i < 80 && !game.InMenus(); ++i) {
        game.Step(1, false);
    }
    ASSERT_TRUE(game.InMenus());
    const uint32_t percent = harness::SeriesScore(scores, correct);
    EXPECT_EQ(game.Totals().correctAnswers, 8u);
    EXPECT_EQ(game.Totals().resultPercent, percent);
    EXPECT_EQ(game.Progress(c.level).best, static_cast<int32_t>(percent));
    EXPECT_EQ(game.Progress(c.level).allCorrect, 0);
    EXPECT_GE(harness::Stars(percent), 1);
    EXPECT_EQ(game.DayScore(),
              static_cast<int32_t>(harness::DayScore(percent, c.level, harness::ReactionLevels(c.gameIndex))));
}

INSTANTIATE_TEST_SUITE_P(
    Exercises, ReactionSeriesTest,
    ::testing::Values(SeriesCase{harness::GAME_CHANGING_EQUATION, 4}, SeriesCase{harness::GAME_CHANGING_COLORS, 0},
                      SeriesCase{harness::GAME_FRUIT_CROSS, 2}, SeriesCase{harness::GAME_CHANGING_FRUIT_CROSS, 4},
                      SeriesCase{harness::GAME_TWO_FRUITS, 1}, SeriesCase{harness::GAME_ONE_BALL, 3},
                      SeriesCase{harness::GAME_MANY_BALLS, 0}, SeriesCase{harness::GAME_MOVING_TARGET, 1}),
    [](const ::testing::TestParamInfo<SeriesCase>& param) { return "game" + std::to_string(param.param.gameIndex); });

// The exercise's frame step on its own, with the clock moved between steps, so that every window has the length
// the test gives it: wrong for 500 ms, right for 300 ms, wrong, right, and a press 400 ms into that window.
TEST(ReactionTimerTest, OnlyTheTimeWhileTheDisplayIsRightCounts)
{
    for (int32_t gameIndex : TIMING_GAMES) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(7);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 0));
        std::unique_ptr<harness::ReactionWatcher> watcher = harness::MakeReactionWatcher(gameIndex, 0);
        ReactionFrame f = watcher->Begin(game);
        bool right = f.AnyRight();
        int windows = right ? 1 : 0;
        // A question that starts right has run since it was built, a frame ago.
        uint32_t ran = right ? game.ShownFor() : 0;
        bool waited = false;
        for (int i = 0; i < 20000 && windows < 2; ++i) {
            if (!waited) {
                game.Wait(right ? 300 - ran : 500);
                ran = 0;
                waited = true;
            }
            game.Module()->Update();
            f = watcher->Next(game);
            ASSERT_TRUE(f.broken.empty()) << f.broken.front();
            if (f.AnyRight() != right) {
                right = f.AnyRight();
                waited = false;
                windows += right ? 1 : 0;
            }
        }
        ASSERT_EQ(windows, 2) << "no second right window";
        game.Wait(400);
        game.Answer(1 + gameIndex % 4, gameIndex % 2 == 0);
        EXPECT_TRUE(game.Last().correct);
        const int32_t reference = harness::LevelReferenceTime(harness::ReactionTable(gameIndex), 0);
        EXPECT_EQ(game.Last().score, harness::AnswerScore(reference, 700));
        EXPECT_EQ(game.Module()->GetElapsedMs(), 700);
    }
}

// A question whose first display is right is timed from its start. (The crossing balls always start apart.)
TEST(ReactionTimerTest, AQuestionThatStartsRightStartsTheWatch)
{
    for (int32_t gameIndex : TIMING_GAMES) {
        if (gameIndex == harness::GAME_ONE_BALL) {
            continue;
        }
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(11);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 0));
        bool found = false;
        for (int q = 0; q < 400 && !found; ++q) {
            if (q > 0) {
                // The next question: a wrong press now, the pause, and the next one asks.
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
            }
            std::unique_ptr<harness::ReactionWatcher> watcher = harness::MakeReactionWatcher(gameIndex, 0);
            const ReactionFrame f = watcher->Begin(game);
            ASSERT_TRUE(f.broken.empty());
            if (f.AnyRight()) {
                found = true;
                game.Wait(300 - std::min<uint32_t>(300, game.ShownFor()));
                const uint32_t elapsed = game.ShownFor();
                game.Answer(1, false, false);
                EXPECT_TRUE(game.Last().correct);
                EXPECT_EQ(
                    game.Last().score,
                    harness::AnswerScore(harness::LevelReferenceTime(harness::ReactionTable(gameIndex), 0), elapsed));
                EXPECT_GE(elapsed, 300u);
            } else {
                game.Answer(1, false, false);
                EXPECT_FALSE(game.Last().correct);
                if (q % 9 == 8) {
                    game.Restart(false);
                }
            }
        }
        EXPECT_TRUE(found) << "no question started right";
    }
}

// The reels' example, in real frames: a match of one step (24 frames) that passes, then a press 300 ms into the
// next match: about 1100 ms.
TEST(ReactionTimerTest, TwoFruitsCountsAMissedMatchWhole)
{
    ExerciseGame game(3);
    ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_TWO_FRUITS, 0));
    bool seen = false;
    for (int q = 0; q < 60 && !seen; ++q) {
        if (q > 0) {
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
        }
        Tracker t;
        ASSERT_NO_FATAL_FAILURE(t.Begin(game));
        if (t.frame.AnyRight()) {
            game.Answer(1, false, false);
            continue;
        }
        while (t.windows < 2 && t.windows < 3) {
            ASSERT_NO_FATAL_FAILURE(t.Step(game));
            if (t.windows == 1 && !t.frame.AnyRight() && t.windowFrames != 24) {
                break;  // a match of more than one step: another question
            }
        }
        if (t.windows == 2 && t.windowFrames == 24 && t.frame.AnyRight()) {
            seen = true;
            game.Wait(300 - game.ShownFor() + t.windowStart);
            const uint32_t elapsed = t.Elapsed(game);
            EXPECT_NEAR(static_cast<double>(elapsed), 1100.0, 2.0);
            game.Answer(2, true, false);
            EXPECT_TRUE(game.Last().correct);
            EXPECT_EQ(game.Last().score, harness::AnswerScore(500, elapsed));
        } else {
            game.Answer(1, false, false);
        }
        if (q % 9 == 8) {
            game.Restart(false);
        }
    }
    EXPECT_TRUE(seen);
}

// FruitCross: the watch runs from the start of the question whatever the reshuffles.
TEST(ReactionTimerTest, FruitCrossTimesFromTheQuestionsStart)
{
    ExerciseGame game(5);
    ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_FRUIT_CROSS, 4));
    Tracker t;
    ASSERT_NO_FATAL_FAILURE(t.Begin(game));
    for (int i = 0; i < 60; ++i) {
        ASSERT_NO_FATAL_FAILURE(t.Step(game));
        EXPECT_TRUE(t.frame.AnyRight());
    }
    const uint32_t elapsed = game.ShownFor();
    int button = 1;
    while (!t.frame.right[static_cast<size_t>(button - 1)]) {
        ++button;
    }
    game.Answer(button, false, false);
    EXPECT_TRUE(game.Last().correct);
    EXPECT_EQ(game.Last().score, harness::AnswerScore(500, elapsed));
    EXPECT_GE(elapsed, 1990u);
}

// MovingTarget without a press: the target runs on and no verdict comes.
TEST(ReactionShotTest, NoPressNoVerdict)
{
    ExerciseGame game(9);
    ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_MOVING_TARGET, 5));
    Tracker t;
    ASSERT_NO_FATAL_FAILURE(t.Begin(game));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NO_FATAL_FAILURE(t.Step(game));
    }
    EXPECT_EQ(game.Module()->GetState(), MODULE_STATE_ASKING);
    EXPECT_EQ(game.Totals().answers, 0u);
    EXPECT_FALSE(game.RightSignShown() || game.WrongSignShown());
}

// A miss steps the shot back one step and stops it there; the target stops too.
TEST(ReactionShotTest, AMissStepsTheShotBackAndStops)
{
    ExerciseGame game(13);
    ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_MOVING_TARGET, 0));
    Tracker t;
    ASSERT_NO_FATAL_FAILURE(t.Begin(game));
    for (int i = 0; i < 600 && (game.Controller().IsPanelMoving() == 1 || t.frame.AnyRight()); ++i) {
        ASSERT_NO_FATAL_FAILURE(t.Step(game));
    }
    ASSERT_FALSE(t.frame.AnyRight());
    game.Answer(3, false, false);
    std::vector<LONG> ys = {game.Control(MOVING_TARGET_SHOT).rect.y};
    while (game.Module()->GetState() == MODULE_STATE_ASKING && ys.size() < 400) {
        game.Step(1, false);
        ys.push_back(game.Control(MOVING_TARGET_SHOT).rect.y);
    }
    ASSERT_NE(game.Module()->GetState(), MODULE_STATE_ASKING);
    ASSERT_GE(ys.size(), 3u);
    // In flight 6 px a frame; on the frame of the miss it went out and stepped back.
    EXPECT_EQ(ys[ys.size() - 2] - ys.back(), 0);
    EXPECT_EQ(ys[ys.size() - 3] - ys[ys.size() - 2], 6);
    EXPECT_TRUE(game.WrongSignShown());
    const LONG targetX = game.Control(MOVING_TARGET_TARGET).rect.x;
    for (int i = 0; i < 5; ++i) {
        game.Step(1, false);
        EXPECT_EQ(game.Control(MOVING_TARGET_SHOT).rect.y, ys.back());
        EXPECT_EQ(game.Control(MOVING_TARGET_TARGET).rect.x, targetX);
    }
}

// The exercises' forms emptied of every control: each still asks, moves and answers to the end of a series, and
// the pack lint would refuse such a pack.
TEST(ReactionBadPackTest, ExercisesOnFormsWithoutControlsPlayASeries)
{
    const std::set<uint32_t> offsets = {0x090, 0x3F0, 0x400, 0x410, 0x420, 0x430, 0x450};
    auto emptied = [&](uint32_t id) {
        return id >= MODULE_FORM_BASE && offsets.count((id - MODULE_FORM_BASE) & ~0xFu) != 0;
    };
    harness::PlayGameOptions options;
    options.prepare = [&](const harness::TempFolder& folder) {
        const std::string pack = folder.File("MindSprint.dat");
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                         [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                             if (emptied(id)) {
                                                 controls.clear();
                                             }
                                         }));
        ASSERT_EQ(rename((pack + ".new").c_str(), pack.c_str()), 0);
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    PlayController& host = game.Controller();
    FormTable* table = game.Forms().GetTable();
    int refused = 0;
    for (const PackLintForm& form : PACK_LINT_FORMS) {
        if (!emptied(form.base) || form.controlCount == 0) {
            continue;
        }
        ASSERT_EQ(table->LoadForm(static_cast<LONG>(form.base + 1)), 0);
        EXPECT_LT(table->FindControl(table->FindForm(static_cast<LONG>(form.base + 1)), form.controls[0].control), 0)
            << form.name;
        table->UnloadForm(static_cast<LONG>(form.base + 1));
        ++refused;
    }
    EXPECT_GE(refused, 7);
    for (int32_t gameIndex = harness::GAME_CHANGING_EQUATION; gameIndex <= harness::GAME_MOVING_TARGET; ++gameIndex) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        const int32_t last = harness::ReactionLevels(gameIndex) - 1;
        int n = -1;
        for (int k = 0; k < 10 && n < 0; ++k) {
            if (host.GetNthAvailableLevel(gameIndex, k) == last) {
                n = k;
            }
        }
        ASSERT_GE(n, 0);
        game.App().StartPlan(0, gameIndex, n);
        for (int i = 0; i < 64 && host.IsHelpOpen(); ++i) {
            game.Key(VK_RETURN);
            game.Step(1);
        }
        ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        GameModule* module = host.GetModule(gameIndex);
        constexpr int KEYS[4] = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};
        for (int q = 0; q < 10; ++q) {
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600)) << q;
            game.Step(5);
            game.Key(KEYS[q % 4]);
            // The shot flies out of the empty form at once.
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() != MODULE_STATE_ASKING; }, 60)) << q;
        }
        EXPECT_TRUE(game.StepUntil([&] { return game.App().GetMode() != APP_MODE_PLAY; }, 200));
    }
}

// The texts of the eight: the label of the answers fits its 31 characters, and ChangingEquation's, drawn with the
// equation's glyphs, holds only characters those glyphs have.
TEST(ReactionTextsTest, EachSectionHasItsTextsAndTheLabelsFit)
{
    ExerciseGame game(1);
    for (int32_t gameIndex = harness::GAME_CHANGING_EQUATION; gameIndex <= harness::GAME_MOVING_TARGET; ++gameIndex) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 0));
        EXPECT_FALSE(game.SectionText("Name").empty());
        EXPECT_FALSE(game.SectionText("Description").empty());
        EXPECT_FALSE(game.SectionText("Help_a").empty());
        const std::u16string assignment = game.SectionText("Assignment");
        EXPECT_FALSE(assignment.empty());
        EXPECT_LE(assignment.size(), 259u);
        const std::u16string label = game.SectionText("Answer");
        if (gameIndex == harness::GAME_FRUIT_CROSS) {
            EXPECT_TRUE(label.empty());
            continue;
        }
        EXPECT_FALSE(label.empty());
        EXPECT_LE(label.size(), REACTION_LABEL_CHARS);
        if (gameIndex == harness::GAME_CHANGING_EQUATION) {
            for (char16_t c : label) {
                EXPECT_NE(std::u16string(REACTION_EQUATION_ORDER).find(c), std::u16string::npos)
                    << "the glyphs have no " << static_cast<int>(c);
            }
        }
        game.Back();
    }
}

// Scripted draws: 7 + 0 makes 3 + 4, shown as 1 (offset -6); the first change, on frame 30, hits the chance and
// shows the truth.
TEST(ReactionRulesTest, TheChanceDrawShowsTheTrueResult)
{
    ExerciseGame game(3);
    ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_CHANGING_EQUATION, 0));
    // The second question takes the draws: between the questions nothing draws.
    game.Answer(1, false, false);
    game.ScriptDraws({7, 3, 0, 0, 0});
    ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
    EXPECT_EQ(harness::Narrow(game.ControlText(CHANGING_EQUATION_LINE)), "3 + 4 = 1");
    game.Step(29, false);
    EXPECT_EQ(harness::Narrow(game.ControlText(CHANGING_EQUATION_LINE)), "3 + 4 = 1");
    game.Step(1, false);
    EXPECT_EQ(harness::Narrow(game.ControlText(CHANGING_EQUATION_LINE)), "3 + 4 = 7");
    EXPECT_EQ(game.DrawsLeft(), 0);
    game.Answer(4, true, false);
    EXPECT_TRUE(game.Last().correct);
}

// A question while one is open changes nothing; once it is cleared, a level past the exercise's last builds
// nothing (ManyBalls' balls are four: its level 6 is refused as well).
TEST(ReactionRulesTest, NoNewQuestionWhileAskingAndNoneOutsideTheLevels)
{
    for (int32_t gameIndex = harness::GAME_CHANGING_EQUATION; gameIndex <= harness::GAME_MOVING_TARGET; ++gameIndex) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(5);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 1));
        const auto answers = game.AnswerTexts();
        EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10), 0);
        EXPECT_EQ(game.AnswerTexts(), answers);
        EXPECT_EQ(game.Module()->GetState(), MODULE_STATE_ASKING);
        game.Module()->SetState(MODULE_STATE_ANSWERED);
        game.Module()->ClearQuestion();
        for (int32_t refused : {harness::ReactionLevels(gameIndex), -1}) {
            EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, refused, 10), 1);
            EXPECT_EQ(game.AnswerTexts(), (std::array<std::u16string, 4>{}));
            EXPECT_EQ(game.Module()->GetState(), MODULE_STATE_ANSWERED);
        }
        EXPECT_EQ(game.Module()->SupportsLevel(harness::ReactionLevels(gameIndex), CATEGORY_REACTION), 0);
        EXPECT_EQ(game.Module()->SupportsLevel(0, CATEGORY_CALCULATION), 0);
        EXPECT_EQ(game.Module()->SupportsLevel(0, CATEGORY_ALL), 1);
    }
}

}  // namespace
