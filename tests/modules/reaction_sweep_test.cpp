// The reaction exercises swept over many seeds at every offered level: every frame of every question read off the
// screen and checked against the rules, every button's verdict at every frame equal to what the rules allow, and
// right and wrong presses through the real input, with no crash and no hang.
#include <gtest/gtest.h>

#include <string>

#include "app/play_controller.h"
#include "modules/game_module.h"
#include "tests/modules/reaction_fixture.h"
#include "tests/support/exercise_harness.h"

namespace {

using harness::ExerciseGame;
using harness::ReactionFrame;

// A question is watched for at most this many frames before it is answered.
constexpr int SWEEP_FRAMES = 160;

std::string Where(const ExerciseGame& game, int question, int frame, const ReactionFrame& f)
{
    return "seed " + std::to_string(game.Seed()) + " game " + std::to_string(game.GameIndex()) + " level " +
           std::to_string(game.Level()) + " question " + std::to_string(question) + " frame " + std::to_string(frame) +
           ": " + f.shown;
}

// Checks one frame: no rule broken, and each button's verdict as the rules say.
bool FrameHolds(ExerciseGame& game, const ReactionFrame& f, const std::string& where, bool probe)
{
    for (const std::string& b : f.broken) {
        ADD_FAILURE() << where << ": " << b;
    }
    if (!f.broken.empty()) {
        return false;
    }
    if (!probe) {
        return true;
    }
    for (int b = 1; b <= harness::EXERCISE_BUTTONS; ++b) {
        int32_t verdict = VERDICT_NONE;
        game.Module()->CheckAnswer(b, &verdict);
        const bool accepted = verdict == VERDICT_CORRECT;
        if (verdict != VERDICT_CORRECT && verdict != VERDICT_WRONG) {
            ADD_FAILURE() << where << ": button " << b << " has no verdict";
            return false;
        }
        if (accepted != f.right[static_cast<size_t>(b - 1)]) {
            ADD_FAILURE() << where << ": button " << b << (accepted ? " accepted" : " refused") << ", the rules say "
                          << (accepted ? "wrong" : "right");
            return false;
        }
    }
    return true;
}

// Plays questions of one level: each watched frame by frame, then answered right (at the first right frame, or at
// the second right window) or wrong, in turn, by tap or key.
void Sweep(int32_t gameIndex, int32_t level, int questions, uint32_t seed)
{
    ExerciseGame game(seed);
    ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, level));
    const bool shot = gameIndex == harness::GAME_MOVING_TARGET;
    int inSeries = 0;
    for (int question = 0; question < questions; ++question) {
        if (question > 0) {
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
        }
        std::unique_ptr<harness::ReactionWatcher> watcher = harness::MakeReactionWatcher(gameIndex, level);
        ASSERT_NE(watcher, nullptr);
        ReactionFrame f = watcher->Begin(game);
        ASSERT_TRUE(FrameHolds(game, f, Where(game, question, 0, f), !shot));
        const int plan = question % 3;  // 0: right at once, 1: right in a later window, 2: wrong
        int windows = f.AnyRight() ? 1 : 0;
        bool wasRight = f.AnyRight();
        int frame = 0;
        for (; frame < SWEEP_FRAMES; ++frame) {
            // The panel must have left for a shot to be foreseen.
            const bool settled = !shot || game.Controller().IsPanelMoving() == 0;
            if (settled && plan == 0 && f.AnyRight()) {
                break;
            }
            if (settled && plan == 1 && f.AnyRight() && windows >= 2) {
                break;
            }
            if (settled && plan == 2 && !f.AllRight() && frame > 10) {
                break;
            }
            game.Step(1, false);
            f = watcher->Next(game);
            ASSERT_TRUE(FrameHolds(game, f, Where(game, question, frame + 1, f), !shot));
            windows += f.AnyRight() && !wasRight ? 1 : 0;
            wasRight = f.AnyRight();
        }
        // A rare question without the wanted moment is answered as it stands.
        int button = 1;
        bool wantRight = f.right[0];
        for (int b = 1; b <= harness::EXERCISE_BUTTONS; ++b) {
            if (f.right[static_cast<size_t>(b - 1)] == (plan != 2)) {
                button = b;
                wantRight = plan != 2;
                break;
            }
        }
        if (shot) {
            const int flight = f.flightFrames;
            wantRight = f.right[0];
            game.Answer(1 + question % 4, question % 2 == 1, false);
            for (int k = 1; k < flight && !game.Last().decided; ++k) {
                ASSERT_EQ(game.Module()->GetState(), MODULE_STATE_ASKING)
                    << Where(game, question, frame, f) << ": a verdict " << k << " frames into a flight of " << flight;
                game.Step(1, false);
            }
            game.Step(1, false);
            ASSERT_NE(game.Module()->GetState(), MODULE_STATE_ASKING)
                << Where(game, question, frame, f) << ": no verdict after the flight of " << flight;
            ASSERT_EQ(game.Controller().GetFeedbackDelay() > 0, true);
            ASSERT_EQ(game.RightSignShown(), wantRight) << Where(game, question, frame, f);
        } else {
            game.Answer(button, question % 2 == 1, false);
            ASSERT_TRUE(game.Last().decided) << Where(game, question, frame, f);
            ASSERT_EQ(game.Last().correct, wantRight) << Where(game, question, frame, f) << " button " << button;
        }
        if (++inSeries == 9 && question + 1 < questions) {
            game.Restart(false);
            inSeries = 0;
        }
    }
}

struct SweepCase {
    int32_t gameIndex;
    int questions;
};

class ReactionSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ReactionSweepTest, EveryLevelShowsAndJudgesByTheRules)
{
    const SweepCase c = GetParam();
    for (int32_t level = 0; level < harness::ReactionLevels(c.gameIndex); ++level) {
        for (uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            ASSERT_NO_FATAL_FAILURE(Sweep(c.gameIndex, level, c.questions, seed * 97 + static_cast<uint32_t>(level)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exercises, ReactionSweepTest,
    ::testing::Values(SweepCase{harness::GAME_CHANGING_EQUATION, 6}, SweepCase{harness::GAME_CHANGING_COLORS, 6},
                      SweepCase{harness::GAME_FRUIT_CROSS, 6}, SweepCase{harness::GAME_CHANGING_FRUIT_CROSS, 6},
                      SweepCase{harness::GAME_TWO_FRUITS, 6}, SweepCase{harness::GAME_ONE_BALL, 6},
                      SweepCase{harness::GAME_MANY_BALLS, 6}, SweepCase{harness::GAME_MOVING_TARGET, 6}),
    [](const ::testing::TestParamInfo<SweepCase>& param) { return "game" + std::to_string(param.param.gameIndex); });

}  // namespace
