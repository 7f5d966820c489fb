// The exercise harness itself: its rules against the stated examples, the equation reader, a run that follows from
// its seed, and the failures it must report (an exercise that never asks, one that accepts a wrong answer).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/exercise_harness.h"
#include "tests/support/scripted_exercise.h"

namespace {

using harness::EquationPiece;
using harness::EquationToken;

// Up to the reference time an answer scores 100. Past it the score is reference * 100 / elapsed,
// cut down to a whole number: 3000 against 4500 is 66.67 and gives 66.
TEST(ExerciseRulesTest, ScoresAsStated)
{
    EXPECT_EQ(harness::AnswerScore(3000, 0), 100u);
    EXPECT_EQ(harness::AnswerScore(3000, 1), 100u);
    EXPECT_EQ(harness::AnswerScore(3000, 3000), 100u);
    EXPECT_EQ(harness::AnswerScore(3000, 4500), 66u);
    EXPECT_EQ(harness::AnswerScore(3000, 6000), 50u);
    // One millisecond past double the reference already drops a point, since 300000 / 6001 is
    // 49.99 and is not rounded up.
    EXPECT_EQ(harness::AnswerScore(3000, 6001), 49u);

    const std::vector<bool> allRight(10, true);
    // The base is the mean over the series, but a series with every answer right does not fall
    // below 20, so a mean of 12 still gives 20.
    EXPECT_EQ(harness::SeriesScore(std::vector<uint32_t>(10, 73), allRight), 73u);
    EXPECT_EQ(harness::SeriesScore(std::vector<uint32_t>(10, 12), allRight), 20u);
    std::vector<bool> twoWrong = allRight;
    twoWrong[3] = twoWrong[7] = false;
    // Eight scores of 75 over ten questions make a mean of 60, and the two wrong answers take 10
    // each, leaving 40.
    EXPECT_EQ(harness::SeriesScore({75, 75, 75, 0, 75, 75, 75, 0, 75, 75}, twoWrong), 40u);
    std::vector<bool> sevenWrong(10, false);
    sevenWrong[0] = sevenWrong[1] = sevenWrong[2] = true;
    // The mean here is 58 and seven wrong answers take 50 from it, not seven times 10, so 8
    // remains instead of a negative result.
    EXPECT_EQ(harness::SeriesScore({100, 100, 100, 100, 100, 80, 0, 0, 0, 0}, sevenWrong), 8u);
    // Scores above 100 do not carry through: the series result is held at 100.
    EXPECT_EQ(harness::SeriesScore({200, 200}, {true, true}), 100u);

    // Each started block of 20 percent earns a star, so the pairs sit on both sides of the steps:
    // 20 is still one star and 21 is two.
    const std::pair<uint32_t, int> stars[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {80, 4}, {81, 5}, {100, 5}};
    for (const auto& [percent, count] : stars) {
        EXPECT_EQ(harness::Stars(percent), count) << percent;
    }
    // The expected values follow score * (second + 1) / third: 5/5 gives 100, 3/5 gives 60 and 8/6
    // gives 133, so the result may pass 100.
    EXPECT_EQ(harness::DayScore(100, 4, 5), 100u);
    EXPECT_EQ(harness::DayScore(100, 2, 5), 60u);
    EXPECT_EQ(harness::DayScore(100, 7, 6), 133u);
    EXPECT_EQ(harness::LevelReferenceTime(7, 3), 1125);
    EXPECT_EQ(harness::LevelReferenceTime(7, 10), -1);
}

TEST(ExerciseRulesTest, ReadsEquationsAndWorksLeftToRight)
{
    // The vector is reused by the calls below, and the size of 3 after the third one shows that
    // each read replaces the old tokens.
    std::vector<EquationToken> t;
    // The letter o marks a gap in an operator's place here and in a number's place below; the
    // reader gives the same Missing piece for both.
    ASSERT_TRUE(harness::ReadEquation(u"4 o 2 o 3 = 5", &t));
    const std::vector<EquationToken> pair = {{EquationPiece::Number, 4, 0}, {EquationPiece::Missing, 0, 0},
                                             {EquationPiece::Number, 2, 0}, {EquationPiece::Missing, 0, 0},
                                             {EquationPiece::Number, 3, 0}, {EquationPiece::Equals, 0, 0},
                                             {EquationPiece::Number, 5, 0}};
    EXPECT_EQ(t, pair);
    ASSERT_TRUE(harness::ReadEquation(u"o - 3 = 4", &t));
    EXPECT_EQ(t[0].piece, EquationPiece::Missing);
    EXPECT_EQ(t[1].op, '-');
    ASSERT_TRUE(harness::ReadEquation(u"1000 / 8", &t));
    EXPECT_EQ(t.size(), 3u);
    // Pieces must be parted by spaces and must alternate between number and operator. The last
    // text fails on its number, which no 32-bit integer can hold.
    for (const char16_t* broken : {u"", u"12+7", u"1 2", u"-3 + 4", u"4 x 2", u"oo + 1", u"1234567890123 + 1"}) {
        EXPECT_FALSE(harness::ReadEquation(broken, &t)) << harness::Narrow(broken);
    }
    EXPECT_EQ(harness::Evaluate({4, 2, 3}, {'*', '-'}), 5);
    EXPECT_EQ(harness::Evaluate({4, 2, 3}, {'/', '+'}), 5);
    // With the usual precedence this would be 14; strictly left to right it is (2 + 3) * 4 = 20.
    EXPECT_EQ(harness::Evaluate({2, 3, 4}, {'+', '*'}), 20);
    // No value comes back for a quotient that is not whole, for a zero divisor, or when the
    // operators are not one fewer than the numbers.
    EXPECT_EQ(harness::Evaluate({7, 2}, {'/'}), std::nullopt);
    EXPECT_EQ(harness::Evaluate({7, 0}, {'/'}), std::nullopt);
    EXPECT_EQ(harness::Evaluate({7}, {'+'}), std::nullopt);
    // Leading zeros are read as decimal, so this is 42 and not the octal 34.
    EXPECT_EQ(harness::ReadNumber(u"0042"), 42);
    EXPECT_EQ(harness::ReadNumber(u"-4"), std::nullopt);
    EXPECT_EQ(harness::ReadNumber(u""), std::nullopt);
}

// The questions of one game answered with the first button every time.
std::vector<std::u16string> PlayRun(uint32_t seed)
{
    std::vector<std::u16string> seen;
    harness::ExerciseGame game(seed);
    game.Start(0, 9);
    // A fatal failure inside a game call returns from that call alone, so the loop has to test for
    // it before it goes on.
    for (int i = 0; i < 6 && !::testing::Test::HasFatalFailure(); ++i) {
        const std::array<std::u16string, 4> answers = game.AnswerTexts();
        seen.push_back(game.ControlText(2) + u" | " + answers[0] + u" " + answers[1] + u" " + answers[2] + u" " +
                       answers[3]);
        game.Wait(100 * static_cast<uint32_t>(i));
        // The six rounds press buttons 1, 2, 3, 4, 1, 2 after growing waits, so the run depends on
        // varied input as well as on the seed.
        game.Answer(1 + i % 4, i % 2 == 0);
        seen.push_back(game.Last().correct ? u"right" : u"wrong");
        // The next round reads its texts at once, so the game must have reached its next question
        // by then.
        game.UntilAsking();
    }
    return seen;
}

TEST(ExerciseHarnessTest, TheSameSeedAndInputsGiveTheSameRun)
{
    const std::vector<std::u16string> first = PlayRun(17);
    // Without this stop, two runs cut short in the same way could compare as equal.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PlayRun(17), first);
    // A second seed must change the run; otherwise a harness that ignored its seed would pass the
    // line above.
    EXPECT_NE(PlayRun(18), first);
}

harness::ScriptedTable NeverAsking()
{
    harness::ExerciseScript script;
    script.key = "Calculate";
    // Far more frames than the 900 the harness allows, so the limit is reached long before the
    // exercise would ask.
    script.presentingFrames = 1000000;
    harness::ScriptedTable table;
    table.Put(0, script);
    return table;
}

TEST(ExerciseHarnessTest, AnExerciseThatNeverAsksFailsAtTheLimit)
{
    // Declared ahead of the game, so it is destroyed after the game that was given its rows.
    const harness::ScriptedTable table = NeverAsking();
    harness::ExerciseGame game(1, "pocketpc-240x320", table.Rows());
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Only Start runs under the interceptor. Once the block ends, failures go to the real
        // reporter again, so the checks below count.
        game.Start(0, 0);
    }
    // The limit's failure, then Start's for it.
    ASSERT_GE(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).fatally_failed());
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("took no answers within 900 frames"),
              std::string::npos);
    EXPECT_GE(game.FramesStepped(), 900);
}

TEST(ExerciseHarnessTest, AnExerciseThatAcceptsAWrongAnswerFailsTheSweep)
{
    // The scripted exercise takes button 1 on every question.
    harness::ExerciseScript script;
    script.key = "Calculate";
    harness::ScriptedTable table;
    table.Put(0, script);
    const auto firstIsRight = [](const harness::ShownQuestion&) {
        harness::QuestionRules rules;
        rules.right[0] = true;
        return rules;
    };
    // Of 25 questions 13 are answered rightly, as when right and wrong answers alternate from a
    // right one, and sets of ten make three series: 10, 10 and 5.
    const harness::SweepCounts counts = harness::SweepLevel(0, 0, 25, 2, firstIsRight, table.Rows());
    EXPECT_EQ(counts.questions, 25);
    EXPECT_EQ(counts.rightAnswers, 13);
    EXPECT_EQ(counts.series, 3);

    // The rules now call button 2 right while the script still accepts button 1, so the first
    // question already disagrees.
    const auto secondIsRight = [](const harness::ShownQuestion&) {
        harness::QuestionRules rules;
        rules.right[1] = true;
        return rules;
    };
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        harness::SweepLevel(0, 0, 25, 2, secondIsRight, table.Rows());
    }
    // Exactly one failure for 25 questions: the sweep stops at the first disagreement.
    ASSERT_EQ(results.size(), 1);
    const std::string message = results.GetTestPartResult(0).message();
    // Seed and question number are what a reader needs to replay the failure. Questions count from
    // 0, buttons from 1.
    EXPECT_NE(message.find("seed 2, question 0"), std::string::npos) << message;
    EXPECT_NE(message.find("1:wrong/accepted 2:right/refused"), std::string::npos) << message;
}

}  // namespace
