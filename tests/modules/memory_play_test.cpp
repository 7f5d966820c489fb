// The memory exercises played through the whole game as a player plays them: each presentation watched frame by
// frame, the answer worked out from what was shown, whole series scored, every offered level swept over many
// seeds, the frame timings of every presentation, and the keyed and revealed details of each exercise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/sound_service.h"
#include "modules/game_module.h"
#include "tests/modules/memory_solver.h"
#include "tests/support/exercise_harness.h"

namespace {

using harness::ExerciseGame;
using memory::Judged;
using namespace memory;

constexpr int32_t ALL_GAMES[] = {GAME_NUMBER_CHANGE,  GAME_NEW_NUMBER,       GAME_NUMBER_MEMORY,
                                 GAME_FLASH_MEMORY,   GAME_COLOURED_NUMBERS, GAME_COLOURED_CIRCLES,
                                 GAME_PICTURE_MEMORY, GAME_PICTURE_POSITION, GAME_SHAPE_POSITION};

// Starts the level and restarts it at once, so that the first question's presentation can be watched too.
void Begin(ExerciseGame& game, int32_t gameIndex, int32_t level)
{
    ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, level));
    game.Restart(false);
    ASSERT_EQ(game.Totals().answers, 0u);
}

bool Heard(const std::vector<harness::HeardSound>& sounds, int slot)
{
    return std::any_of(sounds.begin(), sounds.end(),
                       [slot](const harness::HeardSound& s) { return !s.stop && s.slot == slot; });
}

// Whole series.

struct SeriesCase {
    int32_t gameIndex;
    int32_t level;
};

class MemorySeriesTest : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(MemorySeriesTest, TenQuestionsScoreAsTheRulesSayAndTheSeriesEnds)
{
    const SeriesCase c = GetParam();
    ExerciseGame game(60 + static_cast<uint32_t>(c.gameIndex));
    ASSERT_NO_FATAL_FAILURE(Begin(game, c.gameIndex, c.level));
    const int32_t reference = harness::LevelReferenceTime(LevelTableOf(c.gameIndex), c.level);
    ASSERT_GT(reference, 0);
    // In the reference time, one and a half times it, wrong, and times around them; keys and taps in turn.
    const std::array<uint32_t, 10> times = {static_cast<uint32_t>(reference),
                                            static_cast<uint32_t>(reference * 3 / 2),
                                            900,
                                            static_cast<uint32_t>(reference / 2),
                                            2500,
                                            static_cast<uint32_t>(reference * 2),
                                            1400,
                                            static_cast<uint32_t>(reference + 1),
                                            4000,
                                            1700};
    const std::array<bool, 10> rights = {true, true, false, true, true, true, false, true, true, true};
    std::vector<uint32_t> scores;
    std::vector<bool> correct;
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        // A press while the material shows changes nothing.
        bool decided = true;
        const Judged q = WatchQuestion(game, 5, static_cast<int>(i % 4) + 1, &decided);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(decided);
        ASSERT_TRUE(q.broken.empty()) << q.Describe();
        EXPECT_EQ(game.Totals().answers, i);
        EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
        game.TakeSounds();
        ASSERT_NO_FATAL_FAILURE(PlayJudged(game, q, rights[i], times[i], i % 2 == 1, static_cast<uint32_t>(i)));
        const std::vector<harness::HeardSound> sounds = game.TakeSounds();
        // The presenting time is never scored: a right answer in the reference time scores 100.
        const uint32_t expected = rights[i] ? harness::AnswerScore(reference, times[i]) : 0;
        EXPECT_TRUE(game.Last().decided);
        EXPECT_EQ(game.Last().correct, rights[i]);
        EXPECT_EQ(game.RightSignShown(), rights[i]);
        EXPECT_EQ(game.WrongSignShown(), !rights[i]);
        EXPECT_TRUE(Heard(sounds, rights[i] ? SOUND_CORRECT : SOUND_WRONG));
        EXPECT_FALSE(Heard(sounds, rights[i] ? SOUND_WRONG : SOUND_CORRECT));
        EXPECT_EQ(game.Last().score, expected);
        scores.push_back(expected);
        correct.push_back(rights[i]);
        EXPECT_EQ(game.Totals().answers, i + 1);
    }
    EXPECT_EQ(scores[0], 100u);
    EXPECT_EQ(scores[1], 66u);
    for (int i = 0; i < 60 && !game.InMenus(); ++i) {
        game.Step(1, false);
    }
    ASSERT_TRUE(game.InMenus());
    const uint32_t percent = harness::SeriesScore(scores, correct);
    EXPECT_EQ(game.Totals().correctAnswers, 8u);
    EXPECT_EQ(game.Totals().resultPercent, percent);
    EXPECT_EQ(game.Progress(c.level).best, static_cast<int32_t>(percent));
    EXPECT_EQ(game.Progress(c.level).allCorrect, 0);
    EXPECT_EQ(game.Progress(c.level).playCount, 1);
    EXPECT_GE(harness::Stars(percent), 1);
    const int32_t playable = EndLevelOf(c.gameIndex) - FirstLevelOf(c.gameIndex);
    EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, c.level, playable)));
}

const SeriesCase SERIES_CASES[] = {
    {GAME_NUMBER_CHANGE, 2},  {GAME_NEW_NUMBER, 6},       {GAME_NUMBER_MEMORY, 4},
    {GAME_FLASH_MEMORY, 5},   {GAME_COLOURED_NUMBERS, 7}, {GAME_COLOURED_CIRCLES, 3},
    {GAME_PICTURE_MEMORY, 8}, {GAME_PICTURE_POSITION, 4}, {GAME_SHAPE_POSITION, 9},
};

INSTANTIATE_TEST_SUITE_P(Exercises, MemorySeriesTest, ::testing::ValuesIn(SERIES_CASES),
                         [](const ::testing::TestParamInfo<SeriesCase>& p) {
                             return "game" + std::to_string(p.param.gameIndex) + "level" +
                                    std::to_string(p.param.level);
                         });

// The many-seed sweep: every offered level, questions judged by the rules, answered right and wrong in turn.

struct SweepFacts {
    int questions = 0;
    int repeatedKeys = 0;     // keyed rows that press one button twice
    int doubledPictures = 0;  // PicturePosition questions whose asked picture stands at two places
};

SweepFacts Sweep(int32_t gameIndex, int32_t level, int questions, uint32_t seed)
{
    SweepFacts facts;
    ExerciseGame game(seed);
    Begin(game, gameIndex, level);
    if (::testing::Test::HasFatalFailure()) {
        return facts;
    }
    int inSeries = 0;
    for (int n = 0; n < questions; ++n) {
        const Judged q = WatchQuestion(game);
        if (::testing::Test::HasFailure()) {
            return facts;
        }
        const std::string where = "seed " + std::to_string(seed) + " level " + std::to_string(level) + " question " +
                                  std::to_string(n) + ": ";
        if (!q.broken.empty()) {
            ADD_FAILURE() << where << q.Describe();
            return facts;
        }
        if (!IsKeyed(gameIndex)) {
            // Exactly the buttons the rules name are accepted.
            for (int b = 1; b <= 4; ++b) {
                int32_t verdict = VERDICT_NONE;
                game.Module()->CheckAnswer(b, &verdict);
                if ((verdict == VERDICT_CORRECT) != q.right[static_cast<size_t>(b - 1)] ||
                    (verdict != VERDICT_CORRECT && verdict != VERDICT_WRONG)) {
                    ADD_FAILURE() << where << "button " << b << " verdict " << verdict << "; " << q.Describe();
                    return facts;
                }
            }
        } else {
            std::set<int> distinct(q.keys.begin(), q.keys.end());
            facts.repeatedKeys += distinct.size() < q.keys.size() ? 1 : 0;
        }
        if (gameIndex == GAME_PICTURE_POSITION && level == 6) {
            std::map<std::u16string, int> seen;
            for (LONG place = 1; place <= 12; ++place) {
                ++seen[q.calls.at(1).controls[static_cast<size_t>(place)].text];
            }
            for (int b = 0; b < 4; ++b) {
                if (q.right[static_cast<size_t>(b)] && seen[q.calls.back().answers[static_cast<size_t>(b)]] > 1) {
                    ++facts.doubledPictures;
                }
            }
        }
        const bool right = n % 2 == 0;
        PlayJudged(game, q, right, 800, (n / 2) % 2 == 1, static_cast<uint32_t>(n * 7 + 3));
        if (::testing::Test::HasFatalFailure() || !game.Last().decided || game.Last().correct != right) {
            ADD_FAILURE() << where << "answered " << (game.Last().correct ? "right" : "wrong") << ", meant "
                          << (right ? "right" : "wrong") << "; " << q.Describe();
            return facts;
        }
        ++facts.questions;
        if (++inSeries == 9 && n + 1 < questions) {
            game.Restart(false);
            inSeries = 0;
        }
    }
    return facts;
}

class MemorySweepTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(MemorySweepTest, EveryOfferedLevelAsksOnlyValidQuestions)
{
    const int32_t gameIndex = GetParam();
    SweepFacts total;
    for (int32_t level = FirstLevelOf(gameIndex); level < EndLevelOf(gameIndex); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The level that doubles pictures gets more questions, so the doubled case is met.
        const int questions = gameIndex == GAME_PICTURE_POSITION && level == 6 ? 90 : 24;
        const SweepFacts facts = Sweep(gameIndex, level, questions, 1000 + static_cast<uint32_t>(level));
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(facts.questions, questions);
        total.repeatedKeys += facts.repeatedKeys;
        total.doubledPictures += facts.doubledPictures;
    }
    if (IsKeyed(gameIndex)) {
        EXPECT_GT(total.repeatedKeys, 0) << "no row pressed one button twice";
    }
    if (gameIndex == GAME_PICTURE_POSITION) {
        EXPECT_GT(total.doubledPictures, 0) << "the doubled picture was never asked";
    }
}

INSTANTIATE_TEST_SUITE_P(Exercises, MemorySweepTest, ::testing::ValuesIn(ALL_GAMES),
                         [](const ::testing::TestParamInfo<int32_t>& p) { return "game" + std::to_string(p.param); });

// Frame timings of the presentations, one table.

struct TimingCase {
    int32_t gameIndex;
    int32_t level;
    int fadeFrom;  // the call that starts the fade-out, -1 none
    int builtAt;   // the call that sets the answer texts
    int askedAt;   // the call after which answers are taken
};

TEST(MemoryTimingTest, EachPresentationRunsItsFrames)
{
    // FlashMemory level 2 flashes 4 digits, ColouredNumbersMemory level 4 shows 4, ColouredCircles level 1 has 3
    // steps.
    const TimingCase cases[] = {
        {GAME_NUMBER_CHANGE, 0, 61, 101, 101},    {GAME_NEW_NUMBER, 2, 61, 101, 101},
        {GAME_NUMBER_MEMORY, 2, 100, 131, 131},   {GAME_FLASH_MEMORY, 2, -1, 81, 81},
        {GAME_COLOURED_NUMBERS, 4, -1, 121, 121}, {GAME_COLOURED_CIRCLES, 1, -1, 91, 91},
        {GAME_PICTURE_MEMORY, 0, -1, 61, 61},     {GAME_PICTURE_POSITION, 0, -1, 61, 61},
        {GAME_SHAPE_POSITION, 1, 60, 81, 91},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex));
        ExerciseGame game(7);
        ASSERT_NO_FATAL_FAILURE(Begin(game, c.gameIndex, c.level));
        for (int question = 0; question < 2; ++question) {
            const Judged q = WatchQuestion(game);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(q.broken.empty()) << q.Describe();
            EXPECT_EQ(q.fadeFrom, c.fadeFrom);
            EXPECT_EQ(q.builtAt, c.builtAt);
            EXPECT_EQ(q.askedAt, c.askedAt);
            // The material shows from the first call up to the fade, on an opaque form.
            const int shownUntil = c.fadeFrom > 0 ? c.fadeFrom - 1 : c.builtAt - 1;
            for (int call = 1; call <= shownUntil; ++call) {
                EXPECT_TRUE(q.calls.at(static_cast<size_t>(call)).formShown) << "call " << call;
                EXPECT_EQ(q.calls.at(static_cast<size_t>(call)).state, MODULE_STATE_PRESENTING) << "call " << call;
            }
            // The assignment of the presentation, then the question's (ColouredNumbersMemory names a position).
            const std::u16string presenting = game.SectionText("Assignment_a");
            if (c.gameIndex != GAME_COLOURED_NUMBERS) {
                EXPECT_EQ(q.calls.at(static_cast<size_t>(shownUntil)).assignment, presenting);
                EXPECT_EQ(game.AssignmentText(), game.SectionText("Assignment_b"));
            } else {
                EXPECT_TRUE(q.calls.at(static_cast<size_t>(shownUntil)).assignment.empty());
                EXPECT_FALSE(game.AssignmentText().empty());
            }
            ASSERT_NO_FATAL_FAILURE(PlayJudged(game, q, true, 500, false));
            EXPECT_TRUE(game.Last().correct);
        }
    }
}

// ShapePosition's question fades in over ten frames; a press while it does changes nothing.
TEST(MemoryTimingTest, ShapePositionTakesNoAnswerWhileItsQuestionFadesIn)
{
    ExerciseGame game(12);
    ASSERT_NO_FATAL_FAILURE(Begin(game, GAME_SHAPE_POSITION, 4));
    bool decided = true;
    const Judged q = WatchQuestion(game, 85, 1, &decided);
    ASSERT_TRUE(q.broken.empty()) << q.Describe();
    EXPECT_FALSE(decided);
    EXPECT_TRUE(q.calls.at(84).fading);
    EXPECT_EQ(q.calls.at(85).state, MODULE_STATE_PRESENTING);
    EXPECT_EQ(game.Totals().answers, 0u);
    ASSERT_NO_FATAL_FAILURE(PlayJudged(game, q, true, 300, true));
    EXPECT_TRUE(game.Last().correct);
}

// Keyed exercises.

TEST(MemoryKeyedTest, NumberMemoryUncoversEachKeyedDigitAndAWrongKeyRevealsTheRow)
{
    ExerciseGame game(21);
    ASSERT_NO_FATAL_FAILURE(Begin(game, GAME_NUMBER_MEMORY, 9));
    for (int question = 0; question < 6; ++question) {
        SCOPED_TRACE("question " + std::to_string(question));
        const Judged q = WatchQuestion(game);
        ASSERT_TRUE(q.broken.empty()) << q.Describe();
        const std::u16string row = q.calls.at(1).controls[2].text;
        ASSERT_EQ(row.size(), q.keys.size());
        // Right keys up to the wrong place (the whole row on even questions).
        const size_t wrongAt = question % 2 == 0 ? row.size() : static_cast<size_t>(question) % row.size();
        for (size_t i = 0; i < row.size(); ++i) {
            if (i == wrongAt) {
                game.Answer(q.keys[i] % 4 + 1);
                EXPECT_TRUE(game.Last().decided);
                EXPECT_FALSE(game.Last().correct);
                EXPECT_EQ(game.ControlText(2), row) << "the row is revealed";
                break;
            }
            game.Answer(q.keys[i], i % 2 == 1);
            if (i + 1 < row.size()) {
                EXPECT_FALSE(game.Last().decided);
                EXPECT_FALSE(game.RightSignShown());
                EXPECT_EQ(game.ControlText(2), row.substr(0, i + 1) + std::u16string(row.size() - i - 1, u'o'));
            } else {
                EXPECT_TRUE(game.Last().correct);
                EXPECT_EQ(game.ControlText(2), row);
            }
        }
    }
}

TEST(MemoryKeyedTest, ColouredCirclesLightEachRightKeyForSixFrames)
{
    ExerciseGame game(33);
    ASSERT_NO_FATAL_FAILURE(Begin(game, GAME_COLOURED_CIRCLES, 6));
    const Judged q = WatchQuestion(game);
    ASSERT_TRUE(q.broken.empty()) << q.Describe();
    ASSERT_EQ(q.keys.size(), 8u);
    // The first key lights its button; it goes dark on the sixth update after the press.
    const int first = q.keys[0];
    game.Answer(first);
    EXPECT_FALSE(game.Last().decided);
    int frames = 1;
    while (AnswerStrip(game, first) == 3 && frames < 20) {
        game.Step(1, false);
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(AnswerStrip(game, first), 2);
    EXPECT_EQ(game.AnswerText(first), std::u16string(1, static_cast<char16_t>(u'0' + first - 1)));
    // Every answer text stays set through the re-binds.
    for (int b = 1; b <= 4; ++b) {
        EXPECT_EQ(game.AnswerText(b), std::u16string(1, static_cast<char16_t>(u'0' + b - 1)));
    }
    // A right key, then a wrong one ends the question.
    game.Answer(q.keys[1], true);
    EXPECT_FALSE(game.Last().decided);
    EXPECT_EQ(AnswerStrip(game, q.keys[1]), 3);
    game.Answer(q.keys[2] % 4 + 1);
    EXPECT_TRUE(game.Last().decided);
    EXPECT_FALSE(game.Last().correct);
}

// The position exercises show the marked place's picture or shape again after the answer.
TEST(MemoryRevealTest, TheMarkedPlaceShowsItsPictureAgain)
{
    for (const int32_t gameIndex : {GAME_PICTURE_POSITION, GAME_SHAPE_POSITION}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(44);
        ASSERT_NO_FATAL_FAILURE(Begin(game, gameIndex, 5));
        for (int question = 0; question < 2; ++question) {
            const Judged q = WatchQuestion(game);
            ASSERT_TRUE(q.broken.empty()) << q.Describe();
            // The marked place and what stood there.
            const LONG first = gameIndex == GAME_PICTURE_POSITION ? 1 : 3;
            const LONG shapeOffset = gameIndex == GAME_PICTURE_POSITION ? 0 : 6;
            LONG marked = -1;
            for (LONG c = first; c < first + 12 && c < 15; ++c) {
                const std::u16string text = game.ControlText(c);
                if (text == (gameIndex == GAME_PICTURE_POSITION ? u"?" : u"1")) {
                    marked = c;
                }
            }
            ASSERT_GE(marked, 0);
            const std::u16string before = q.calls.at(1).controls[static_cast<size_t>(marked + shapeOffset)].text;
            ASSERT_NO_FATAL_FAILURE(PlayJudged(game, q, question == 0, 700, false));
            EXPECT_EQ(game.ControlText(marked + shapeOffset), before);
        }
    }
}

}  // namespace
