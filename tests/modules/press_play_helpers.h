// Playing the exercises whose questions take one or several presses: a question's presses as a player makes them,
// with every press before the deciding one checked to give no feedback, and a whole scored series.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "modules/game_module.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace press_play {

// What the screen asks: the buttons of a right answer in order (the last decides it) and those of a wrong one (any
// taken presses first, then the wrong button). Rules it breaks are listed.
struct PressPlan {
    std::vector<int> right;
    std::vector<int> wrong;
    std::vector<std::string> broken;
    void Break(const std::string& why) { broken.push_back(why); }
};
using Planner = std::function<PressPlan(harness::ExerciseGame&)>;

using Variant = harness::DisplayVariant;
inline constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

inline std::string Broken(const PressPlan& plan)
{
    std::string out;
    for (const std::string& b : plan.broken) {
        out += "\n  " + b;
    }
    return out;
}

// Makes the presses; the deciding one lands ms after the question began to take answers (the earlier ones as soon
// as they can). Every earlier press must leave the question open without a sign or a sound.
inline void Press(harness::ExerciseGame& game, const std::vector<int>& presses, uint32_t ms, bool byKey, bool draw,
                  const std::function<void(size_t)>& afterPartial = nullptr)
{
    ASSERT_FALSE(presses.empty());
    game.TakeSounds();
    for (size_t i = 0; i + 1 < presses.size(); ++i) {
        const uint32_t before = static_cast<uint32_t>(game.Module()->GetElapsedMs());
        game.Answer(presses[i], byKey, draw);
        ASSERT_FALSE(game.Last().decided) << "press " << i + 1 << " of " << presses.size();
        ASSERT_TRUE(game.IsAsking()) << "press " << i + 1;
        ASSERT_FALSE(game.RightSignShown() || game.WrongSignShown()) << "press " << i + 1;
        ASSERT_TRUE(game.TakeSounds().empty()) << "press " << i + 1;
        // The answer timer runs on.
        ASSERT_GT(static_cast<uint32_t>(game.Module()->GetElapsedMs()), before) << "press " << i + 1;
        if (afterPartial) {
            afterPartial(i);
        }
    }
    ASSERT_LE(game.ShownFor(), ms) << "too many presses for the answer time";
    game.Wait(ms - game.ShownFor());
    game.Answer(presses.back(), byKey, draw);
}

// Ten questions of one level: right in the reference time and in one and a half times it, wrong ones, by tap and
// by key; each verdict, sign, score, the series score, the stars and the way back to the menus.
inline void PlaySeries(harness::ExerciseGame& game, const Planner& plan, int32_t levelTable, int32_t level,
                       int32_t playable)
{
    const int32_t reference = harness::LevelReferenceTime(levelTable, level);
    ASSERT_GT(reference, 0);
    const std::array<uint32_t, 10> times = {
        static_cast<uint32_t>(reference),        static_cast<uint32_t>(reference * 3 / 2),
        static_cast<uint32_t>(reference) + 2000, static_cast<uint32_t>(reference * 2),
        static_cast<uint32_t>(reference) + 500,  static_cast<uint32_t>(reference),
        static_cast<uint32_t>(reference) + 900,  static_cast<uint32_t>(reference * 3),
        static_cast<uint32_t>(reference) + 1,    static_cast<uint32_t>(reference) + 100};
    const std::array<bool, 10> rights = {true, true, false, true, true, true, false, true, true, true};
    std::vector<uint32_t> scores;
    std::vector<bool> correct;
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
        const PressPlan p = plan(game);
        ASSERT_TRUE(p.broken.empty()) << Broken(p);
        ASSERT_NO_FATAL_FAILURE(Press(game, rights[i] ? p.right : p.wrong, times[i], i % 2 == 1, true));
        const uint32_t expected = rights[i] ? harness::AnswerScore(reference, times[i]) : 0;
        EXPECT_TRUE(game.Last().decided);
        EXPECT_EQ(game.Last().correct, rights[i]);
        EXPECT_EQ(game.RightSignShown(), rights[i]);
        EXPECT_EQ(game.WrongSignShown(), !rights[i]);
        EXPECT_EQ(game.Last().score, expected);
        scores.push_back(expected);
        correct.push_back(rights[i]);
        EXPECT_EQ(game.Totals().answers, i + 1);
        if (i + 1 < times.size()) {
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
        }
    }
    EXPECT_EQ(scores[0], 100u);
    EXPECT_EQ(scores[1], 66u);
    for (int i = 0; i < 60 && !game.InMenus(); ++i) {
        game.Step();
    }
    ASSERT_TRUE(game.InMenus());
    const uint32_t percent = harness::SeriesScore(scores, correct);
    EXPECT_EQ(game.Totals().correctAnswers, 8u);
    EXPECT_EQ(game.Totals().resultPercent, percent);
    EXPECT_EQ(game.Progress(level).best, static_cast<int32_t>(percent));
    EXPECT_EQ(game.Progress(level).playCount, 1);
    EXPECT_GE(harness::Stars(percent), 1);
    EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, level, playable)));
}

// Many questions of one level with drawing off, series after series: each question's plan checked against the
// rules, then played right or wrong in turn (by tap and by key in turn). `check` may look at the question once
// more after each press.
inline int SweepPresses(int32_t gameIndex, int32_t level, int questions, uint32_t seed, const Planner& plan,
                        const std::function<void(harness::ExerciseGame&, size_t)>& afterPartial = nullptr)
{
    harness::ExerciseGame game(seed);
    game.Start(gameIndex, level);
    if (::testing::Test::HasFatalFailure()) {
        return 0;
    }
    int inSeries = 0;
    int played = 0;
    for (int q = 0; q < questions; ++q) {
        if (q > 0) {
            game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false);
            if (::testing::Test::HasFatalFailure()) {
                return played;
            }
        }
        const PressPlan p = plan(game);
        if (!p.broken.empty()) {
            ADD_FAILURE() << "seed " << seed << " question " << q << ": breaks the rules:" << Broken(p);
            return played;
        }
        const bool right = q % 2 == 0 || p.wrong.empty();
        const std::vector<int>& presses = right ? p.right : p.wrong;
        const uint32_t ms = game.ShownFor() + 100 * static_cast<uint32_t>(presses.size()) + 200;
        Press(game, presses, ms, (q / 2) % 2 == 1, false,
              afterPartial ? [&](size_t i) { afterPartial(game, i); } : std::function<void(size_t)>());
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " question " << q;
            return played;
        }
        if (!game.Last().decided || game.Last().correct != right) {
            ADD_FAILURE() << "seed " << seed << " question " << q << ": answered "
                          << (game.Last().decided ? (game.Last().correct ? "right" : "wrong") : "nothing")
                          << ", the rules say " << (right ? "right" : "wrong");
            return played;
        }
        ++played;
        if (++inSeries == 9 && q + 1 < questions) {
            game.Restart(false);
            inSeries = 0;
        }
    }
    return played;
}

}  // namespace press_play
