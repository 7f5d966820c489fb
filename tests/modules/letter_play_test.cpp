// AlphabeticOrder and ColouredLetter played as a player plays them: the letters and the tinted words read off the
// screen, the right presses worked out from the rules, every offered level swept, and whole scored series.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "forms/control_widget.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"
#include "tests/modules/press_play_helpers.h"
#include "tests/support/exercise_harness.h"

namespace {

using harness::ExerciseGame;
using press_play::PressPlan;

// Both numbers are the game indexes handed to Start and to the sweep runners; the tests below also
// branch on them to choose a level or a planner.
constexpr int32_t GAME_ALPHABETIC = 35;
constexpr int32_t GAME_COLOURED = 33;

// The letter places of positions top, left, right, bottom (buttons 1..4).
constexpr std::array<LONG, 4> LETTER_PLACES = {2, 5, 4, 3};
// The word places of the same positions.
constexpr std::array<LONG, 4> WORD_PLACES = {3, 2, 1, 0};
// Each position's own colour as 0x00BBGGRR, and the name the dictionary's word must give it.
constexpr std::array<COLORREF, 4> OWN_COLOURS = {0x00FF00, 0x00FFFF, 0x0000FF, 0xFF0000};
constexpr std::array<const char*, 4> COLOUR_NAMES = {"green", "yellow", "red", "blue"};
// Dictionary keys in position order, so index k means the same position here as in the colour,
// word-place and answer-text tables; reordering one table alone would compare the wrong pairs.
constexpr std::array<const char*, 4> WORD_KEYS = {"Answer_top", "Answer_left", "Answer_right", "Answer_bottom"};
constexpr std::array<LONG, 4> ANSWER_TEXTS = {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT,
                                              PLAY_ANSWER_TEXT_BOTTOM};

// The quarter of the alphabet a letter belongs to: a-f, g-m, n-t, u-z.
int Quarter(char16_t c)
{
    // The bounds are inclusive, so m gives 1 and n gives 2. Only a lower-case letter gives a
    // meaningful result, which is why AlphabeticPlan turns away anything outside a to z before it
    // calls this.
    return c <= u'f' ? 0 : c <= u'm' ? 1 : c <= u't' ? 2 : 3;
}

// Whether the four values run round top, left, bottom, right (positions 0, 1, 3, 2) by one each step, either way.
bool RunsRound(const std::array<int, 4>& v)
{
    // The bottom is position 3 and the right is position 2, so going round visits index 3 before
    // index 2.
    const std::array<size_t, 4> round = {0, 1, 3, 2};
    // Adding 3 modulo 4 is a step back by one, which covers the other direction. With values 0, 1,
    // 3, 2 by position, the walk round reads 0, 1, 2, 3 and step 1 fits. The closing step from
    // right to top needs no check, as three such steps fix it for values 0 to 3.
    for (int step : {1, 3}) {
        bool all = true;
        for (size_t i = 0; i + 1 < round.size(); ++i) {
            all = all && (v[round[i]] + step) % 4 == v[round[i + 1]];
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// AlphabeticOrder: the shown letters' buttons in alphabetical order; a wrong answer starts with any other letter.
PressPlan AlphabeticPlan(ExerciseGame& game, int wrongPick)
{
    PressPlan plan;
    std::array<char16_t, 4> letters{};
    for (size_t i = 0; i < 4; ++i) {
        const harness::ShownControl c = game.Control(LETTER_PLACES[i]);
        // The length is tested before the first character is read. A position without a single
        // letter leaves nothing to sort, so the plan goes back with its complaint and no presses.
        if (!c.visible || c.text.size() != 1 || c.text[0] < u'a' || c.text[0] > u'z') {
            plan.Break("position " + std::to_string(i) + " shows \"" + harness::Narrow(c.text) + "\"");
            return plan;
        }
        if (c.glyphSource != 0 || c.glyphOrder != u"abcdefghijklmnopqrstuvwxyz") {
            plan.Break("position " + std::to_string(i) + " is not drawn from the letter strip");
        }
        letters[i] = c.text[0];
    }
    if (game.AnswerTexts() != std::array<std::u16string, 4>{u"U", u"L", u"R", u"D"}) {
        plan.Break("the answers are not the four arrows");
    }
    // Different letters are also needed for the press order: with a double, the search further
    // down would find the same position twice and never name the other button.
    if (std::set<char16_t>(letters.begin(), letters.end()).size() != 4) {
        plan.Break("two letters are the same");
    }
    // Sorting a copy keeps the letters in position order, which the round checks and the lookup of
    // buttons need.
    std::array<char16_t, 4> sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    std::array<int, 4> offsets{};
    std::array<int, 4> quarters{};
    for (size_t i = 0; i < 4; ++i) {
        offsets[i] = letters[i] - u'a';
        quarters[i] = Quarter(letters[i]);
    }
    const std::set<int> quarterSet(quarters.begin(), quarters.end());
    switch (game.Level()) {
        case 0:
            // The letter check comes first, so RunsRound only sees offsets 0 to 3. Top b, left c,
            // right a, bottom d passes: round the positions the offsets read 1, 2, 3, 0.
            if (sorted != std::array<char16_t, 4>{u'a', u'b', u'c', u'd'} || !RunsRound(offsets)) {
                plan.Break("level 0 is not a to d round the positions");
            }
            break;
        case 1:
            if (sorted != std::array<char16_t, 4>{u'a', u'b', u'c', u'd'}) {
                plan.Break("level 1 is not a to d");
            }
            break;
        case 2:
            // Four different letters with a distance of 3 between first and last, such as d to g,
            // leave no gap; a double is already reported above.
            if (sorted[3] - sorted[0] != 3) {
                plan.Break("level 2 letters are not consecutive");
            }
            break;
        case 3:
        case 4:
            // Level 4 asks only for the four different quarters, in any places; level 3 also wants
            // them in order round the positions.
            if (quarterSet.size() != 4) {
                plan.Break("not one letter from each quarter");
            } else if (game.Level() == 3 && !RunsRound(quarters)) {
                plan.Break("level 3 quarters do not run round the positions");
            }
            break;
        // Level 5 has no rule of its own here beyond four different letters.
        default:
            break;
    }
    // Each letter, taken in alphabetical order, is turned into the button of its position. With d,
    // a, c, b on top, left, right and bottom, the presses are 2, 4, 3, 1.
    for (char16_t s : sorted) {
        plan.right.push_back(static_cast<int>(std::find(letters.begin(), letters.end(), s) - letters.begin()) + 1);
    }
    // Wrong: after `wrongPick % 3` right presses (a removed letter pressed once more between them changes nothing),
    // one of the letters that are not next.
    const size_t taken = static_cast<size_t>(wrongPick % 3);
    plan.wrong.assign(plan.right.begin(), plan.right.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken > 0) {
        plan.wrong.push_back(plan.right[0]);
    }
    // The index skips the letter that is next and stays within the last three. Pick 4 gives one
    // right press, then 1 + 1 + 1 % 2 = 3, so the presses are the first letter twice and then the
    // fourth. The divisor is at least 1 because at most two letters are taken.
    const size_t later = taken + 1 + static_cast<size_t>(wrongPick / 3) % (3 - taken);
    plan.wrong.push_back(plan.right[later]);
    return plan;
}

// The sweep picks the wrong letter from the question's number.
int questionCounter = 0;

// The counter is shared by the whole process and is not reset between tests. Nine calls in a row
// go through every number of right presses before the mistake, with every later letter that can
// follow it.
PressPlan AlphabeticPlanner(ExerciseGame& game)
{
    return AlphabeticPlan(game, questionCounter++);
}

// ColouredLetter: what the screen shows, the rules' right set and anything the question breaks.
harness::QuestionRules ColouredRules(const harness::ShownQuestion& q)
{
    harness::QuestionRules rules;
    ExerciseGame& game = *q.game;
    std::set<COLORREF> inUse;
    int own = 0;
    for (size_t k = 0; k < 4; ++k) {
        const harness::ShownControl c = game.Control(WORD_PLACES[k]);
        const std::u16string word = game.SectionText(WORD_KEYS[k]);
        // The dictionary is checked against the fixed names before the screen is checked against
        // the dictionary, so a wrong text is told apart from a word shown in the wrong place.
        if (harness::Narrow(word) != COLOUR_NAMES[k]) {
            rules.Break("the dictionary's word " + std::to_string(k) + " is \"" + harness::Narrow(word) + "\"");
        }
        if (!c.visible || c.text != word) {
            rules.Break("position " + std::to_string(k) + " shows \"" + harness::Narrow(c.text) + "\"");
        }
        if (q.answers[k] != word) {
            rules.Break("answer " + std::to_string(k + 1) + " is \"" + harness::Narrow(q.answers[k]) + "\"");
        }
        if (!c.tinted || std::find(OWN_COLOURS.begin(), OWN_COLOURS.end(), c.tint) == OWN_COLOURS.end()) {
            rules.Break("position " + std::to_string(k) + " is not tinted in one of the four colours");
        }
        inUse.insert(c.tint);
        // Word k has a fixed position, so a tint equal to that position's colour means the word is
        // printed in the colour it names.
        rules.right[k] = c.tint == OWN_COLOURS[k];
        own += rules.right[k] ? 1 : 0;
        // The answer buttons' colour cue.
        const ControlWidget* answer =
            game.Forms().GetTable()->FindWidget(game.Controller().GetGameScreenForm(), ANSWER_TEXTS[k]);
        // Up to level 4 each answer text carries the colour of its word; above that it must still
        // be tinted, but black.
        const COLORREF cue = q.level <= 4 ? OWN_COLOURS[k] : 0;
        if (answer == nullptr || !answer->IsTinted() || answer->GetTint() != cue) {
            rules.Break("answer " + std::to_string(k + 1) + " is not tinted as its level says");
        }
    }
    // Levels 2, 4 and 6 allow one word in its own colour, while 3 and 5 allow one or two, and then
    // either is a right answer.
    const bool exactlyOne = q.level == 2 || q.level == 4 || q.level == 6;
    if (exactlyOne ? own != 1 : (own < 1 || own > 2)) {
        rules.Break(std::to_string(own) + " words in their own colour");
    }
    // Indexed by level, so the level must be 0 to 6. The zeros at 0 and 1 only fill places, since
    // the sweep starts at 2. Level 3, for example, must show three different tints over its four
    // words.
    constexpr std::array<size_t, 7> COLOURS_IN_USE = {0, 0, 2, 3, 4, 3, 4};
    if (inUse.size() != COLOURS_IN_USE[static_cast<size_t>(q.level)]) {
        rules.Break(std::to_string(inUse.size()) + " colours in use");
    }
    return rules;
}

// Wraps ColouredRules for the tests that work with press plans, filling in the fields those rules
// read.
PressPlan ColouredPlanner(ExerciseGame& game)
{
    harness::ShownQuestion q;
    q.level = game.Level();
    q.answers = game.AnswerTexts();
    q.game = &game;
    const harness::QuestionRules rules = ColouredRules(q);
    PressPlan plan;
    plan.broken = rules.broken;
    // Assigning replaces the earlier entry, so each list ends as one press on the last fitting
    // button. With buttons 1 and 3 right, the plan presses 3 for right and 4 for wrong.
    for (int b = 1; b <= 4; ++b) {
        (rules.right[static_cast<size_t>(b - 1)] ? plan.right : plan.wrong).assign(1, b);
    }
    return plan;
}

// Sweeps.

class AlphabeticSweepTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(AlphabeticSweepTest, EveryQuestionFollowsTheRules)
{
    const int32_t level = GetParam();
    const int played =
        press_play::SweepPresses(GAME_ALPHABETIC, level, 1000, 500u + static_cast<uint32_t>(level), AlphabeticPlanner);
    EXPECT_EQ(played, 1000);
}

// The upper end of the range is left out, so levels 0 to 5 run.
INSTANTIATE_TEST_SUITE_P(AllLevels, AlphabeticSweepTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int32_t>& p) { return "Level" + std::to_string(p.param); });

class ColouredSweepTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ColouredSweepTest, EveryQuestionFollowsTheRules)
{
    const int32_t level = GetParam();
    const harness::SweepCounts counts =
        harness::SweepLevel(GAME_COLOURED, level, 1000, 700u + static_cast<uint32_t>(level), ColouredRules);
    EXPECT_EQ(counts.questions, 1000);
}

// Levels 2 to 6 run, the ones for which the rules hold a colour count.
INSTANTIATE_TEST_SUITE_P(AllLevels, ColouredSweepTest, ::testing::Range(2, 7),
                         [](const ::testing::TestParamInfo<int32_t>& p) { return "Level" + std::to_string(p.param); });

// Presses one by one.

TEST(AlphabeticPressTest, RemovedLettersChangeNothingAndTheFirstOutOfOrderIsWrong)
{
    ExerciseGame game(12);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ALPHABETIC, 5));
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        const PressPlan plan = AlphabeticPlan(game, 0);
        ASSERT_TRUE(plan.broken.empty()) << press_play::Broken(plan);
        // The first two in order, each hiding its letter; the removed ones pressed again change nothing.
        for (size_t i = 0; i < 2; ++i) {
            // Buttons count from 1 and the tables from 0, hence the subtraction.
            const LONG place = LETTER_PLACES[static_cast<size_t>(plan.right[i] - 1)];
            game.Answer(plan.right[i], i == 1);
            EXPECT_FALSE(game.Last().decided);
            EXPECT_FALSE(game.Control(place).visible);
        }
        // Read before the repeated presses, so that a question swapped or redrawn by one of them
        // would show as a different letter.
        const std::u16string third = game.ControlText(LETTER_PLACES[static_cast<size_t>(plan.right[2] - 1)]);
        for (size_t i = 0; i < 2; ++i) {
            game.Answer(plan.right[i]);
            EXPECT_FALSE(game.Last().decided);
            EXPECT_TRUE(game.IsAsking());
            EXPECT_EQ(game.ControlText(LETTER_PLACES[static_cast<size_t>(plan.right[2] - 1)]), third);
        }
        // Even questions end on a mistake and odd ones are finished, so both endings are followed
        // by a fresh question in the same series.
        if (q % 2 == 0) {
            // The fourth before the third: wrong, and the question ends there.
            game.Answer(plan.right[3], true);
            EXPECT_TRUE(game.Last().decided);
            EXPECT_FALSE(game.Last().correct);
        } else {
            game.Answer(plan.right[2]);
            EXPECT_FALSE(game.Last().decided);
            game.Answer(plan.right[3]);
            EXPECT_TRUE(game.Last().decided);
            EXPECT_TRUE(game.Last().correct);
            for (LONG place : LETTER_PLACES) {
                EXPECT_FALSE(game.Control(place).visible);
            }
        }
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
    }
}

TEST(ColouredPressTest, EitherOfTwoOwnColourWordsIsRight)
{
    // Levels 3 and 5 may print a second word in its own colour; a few seeds show one, and both are right.
    int seen = 0;
    // The search ends once two questions with a double have been met, or after 39 seeds of up to
    // six questions; the final check fails if the doubles did not turn up.
    for (uint32_t seed = 1; seed < 40 && seen < 2; ++seed) {
        ExerciseGame game(seed);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_COLOURED, 3));
        for (int q = 0; q < 6 && seen < 2; ++q) {
            const PressPlan plan = ColouredPlanner(game);
            ASSERT_TRUE(plan.broken.empty()) << press_play::Broken(plan);
            int own = 0;
            int last = 0;
            for (int b = 1; b <= 4; ++b) {
                if (game.Control(WORD_PLACES[static_cast<size_t>(b - 1)]).tint ==
                    OWN_COLOURS[static_cast<size_t>(b - 1)]) {
                    ++own;
                    last = b;
                }
            }
            // Zero would mean that no word stood in its own colour, and there would be no button
            // to press.
            ASSERT_GT(last, 0);
            if (own == 2) {
                ++seen;
            }
            game.Answer(last, q % 2 == 0);
            EXPECT_TRUE(game.Last().correct);
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
        }
    }
    EXPECT_EQ(seen, 2);
}

// Whole series.

TEST(LetterSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    {
        SCOPED_TRACE("AlphabeticOrder");
        ExerciseGame game(61);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ALPHABETIC, 3));
        EXPECT_FALSE(game.SectionText("Assignment").empty());
        ASSERT_NO_FATAL_FAILURE(press_play::PlaySeries(game, AlphabeticPlanner, 35, 3, 6));
    }
    {
        SCOPED_TRACE("ColouredLetter");
        ExerciseGame game(62);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_COLOURED, 5));
        EXPECT_FALSE(game.SectionText("Assignment").empty());
        ASSERT_NO_FATAL_FAILURE(press_play::PlaySeries(game, ColouredPlanner, 20, 5, 5));
    }
}

TEST(LetterSeriesTest, TheAssignmentShowsOnThePanelAndTheWordsFitTheirLimit)
{
    for (int32_t gameIndex : {GAME_ALPHABETIC, GAME_COLOURED}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(41);
        // Each game starts at the lowest level it offers.
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, gameIndex == GAME_COLOURED ? 2 : 0));
        bool seen = false;
        for (int i = 0; i < 40 && !seen; ++i) {
            seen = game.AssignmentText() == game.SectionText("Assignment");
            game.Step();
        }
        EXPECT_TRUE(seen);
        EXPECT_FALSE(game.SectionText("Help_a").empty());
        if (gameIndex == GAME_COLOURED) {
            for (const char* key : WORD_KEYS) {
                EXPECT_LE(game.SectionText(key).size(), 31u) << key;
            }
        }
    }
}

// Levels outside the ranges ask nothing; ColouredLetter's refused level still shuffles, and shows nothing.
TEST(LetterSeriesTest, NoQuestionOutsideTheLevels)
{
    // The refused levels lie just past both ends of each game's range: 0 to 5 for the first, 2 to
    // 6 for the second.
    for (const auto& [gameIndex, refused] :
         std::vector<std::pair<int32_t, std::vector<int32_t>>>{{GAME_ALPHABETIC, {6, -1}}, {GAME_COLOURED, {1, 7}}}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(5);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, gameIndex == GAME_COLOURED ? 4 : 2));
        const auto answers = game.AnswerTexts();
        // While a question is open, a request for a new one returns 0 and leaves the answers as
        // they were. The question therefore has to be decided before the refused levels can be
        // tried.
        EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10), 0);
        EXPECT_EQ(game.AnswerTexts(), answers);
        const PressPlan plan = gameIndex == GAME_COLOURED ? ColouredPlanner(game) : AlphabeticPlan(game, 0);
        // The last press of a wrong plan is the one that decides. With pick 0 no right presses
        // come before it, so this one press is the whole plan.
        game.Answer(plan.wrong.back());
        ASSERT_TRUE(game.Last().decided);
        // The feedback has to run out before the next request; the limit of 40 frames keeps a
        // stuck delay from hanging the test.
        for (int i = 0; i < 40 && game.Controller().GetFeedbackDelay() > 0; ++i) {
            game.Step();
        }
        for (int32_t level : refused) {
            // Here the request returns 1 although the level is refused, so the refusal shows only
            // in the empty answers and the answered state. That state also lets the second refused
            // level follow without another answer.
            EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 1);
            EXPECT_EQ(game.AnswerTexts(), (std::array<std::u16string, 4>{}));
            EXPECT_EQ(game.Module()->GetState(), MODULE_STATE_ANSWERED);
        }
    }
}

}  // namespace
