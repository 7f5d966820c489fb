// The equation exercises played through the whole game: every offered level swept against the exercises' rules as
// a player reads them off the screen, scripted rare questions, whole series with their scores, and the screens of
// every display variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "modules/equation_modules.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/support/exercise_harness.h"

namespace {

using harness::EquationPiece;
using harness::EquationToken;
using harness::ExerciseGame;
using harness::QuestionRules;
using harness::ShownQuestion;

// These indexes pick the exercise in ExerciseGame::Start and SweepLevel. They follow the game's
// own numbering, so PickASymbol comes before PickANumber here.
constexpr int32_t GAME_CALCULATE = 0;
constexpr int32_t GAME_PICK_A_SYMBOL = 1;
constexpr int32_t GAME_PICK_A_NUMBER = 2;
constexpr int32_t GAME_PICK_A_SYMBOL2 = 13;

// The rules as the exercises' descriptions state them.

// What a level may ask: its operators and the bounds of its numbers.
struct NumberLevel {
    // Searched as a set of characters, so "+-" allows either operator and the order has no
    // meaning.
    const char* operators;
    int64_t span;   // sums and differences: the result is below span (0 allowed) or, with minResult 1, at most span
    int64_t range;  // products and quotients: factors 1..range
    // Also decides the upper end of sums and differences. With 0 and span 20 the results are 0 to
    // 19, with 1 and span 500 they are 1 to 500.
    int64_t minResult;
};

// Calculate and PickANumber.
constexpr NumberLevel NUMBER_LEVELS[10] = {
    {"+", 10, 0, 0},   {"+-", 20, 0, 0},   {"*/", 0, 9, 1},  {"+-", 100, 0, 0},    {"*/", 0, 9, 1},
    {"+-", 500, 0, 0}, {"+-", 1000, 0, 0}, {"*/", 0, 25, 1}, {"+-*/", 500, 25, 1}, {"+-*/", 1000, 32, 1},
};

// Gives no value when the operation has no whole result, such as a division with a remainder.
// Callers compare the optional directly with a number, and an empty one equals none, so an
// impossible operation simply counts as not true.
std::optional<int64_t> Apply(int64_t a, char op, int64_t b)
{
    return harness::Evaluate({a, b}, {op});
}

// An equation a op b = c within the level's row.
void CheckRow(const NumberLevel& row, int64_t a, char op, int64_t b, int64_t c, QuestionRules* rules)
{
    // An operator the row doesn't list ends the check at once, since the row's bounds say nothing
    // useful about it.
    if (std::string(row.operators).find(op) == std::string::npos) {
        rules->Break(std::string("operator ") + op + " is not asked at this level");
        return;
    }
    if (op == '+' || op == '-') {
        const int64_t low = row.minResult;
        // Row 1 has span 20 and minResult 0, so 19 is the highest result. Row 8 has span 500 and
        // minResult 1, so 500 itself is allowed.
        const int64_t high = row.minResult == 0 ? row.span - 1 : row.span;
        if (c < low || c > high) {
            rules->Break("result " + std::to_string(c) + " outside " + std::to_string(low) + ".." +
                         std::to_string(high));
        }
        // The number subtracted from may exceed the highest result by one: 20 - 1 = 19 passes at
        // span 20. Subtracting 0 is accepted just when the result is 0, so 0 - 0 passes and 7 - 0
        // does not.
        if (op == '-' && (a > row.span + row.minResult || (c > 0 && b < 1))) {
            rules->Break("difference operands outside the row");
        }
        return;
    }
    // A division is checked as the product it comes from. For 72 / 8 = 9 the factors are the
    // quotient 9 and the divisor 8; the dividend has no bound of its own and can reach range *
    // range.
    const int64_t x = op == '*' ? a : c;
    const int64_t y = b;
    if (x < 1 || x > row.range || y < 1 || y > row.range) {
        rules->Break("factors " + std::to_string(x) + " and " + std::to_string(y) + " outside 1.." +
                     std::to_string(row.range));
    }
}

// The four number answers: the answer once and three distinct wrong values near it.
void CheckChoices(const ShownQuestion& q, int64_t answer, QuestionRules* rules)
{
    std::set<int64_t> seen;
    int answerCount = 0;
    // Answers up to 10 share the window 1 to 10. Above that the window moves along: for 25 the
    // wrong values must lie in 15 to 34.
    const int64_t low = answer <= 10 ? 1 : answer - 10;
    const int64_t high = answer <= 10 ? 10 : answer + 9;
    for (const std::u16string& text : q.answers) {
        const std::optional<int64_t> value = harness::ReadNumber(text);
        if (!value) {
            // A text that can't be read ends the check, because counting the remaining buttons
            // would only report the same trouble again.
            rules->Break("answer \"" + harness::Narrow(text) + "\" is not a number");
            return;
        }
        // insert reports false in second when the value was already in the set, which catches
        // repeated wrong values as well as a repeated answer.
        if (!seen.insert(*value).second) {
            rules->Break("answer " + std::to_string(*value) + " shown twice");
        }
        // The answer is compared before the window is applied, because an answer of 0 lies outside
        // its own window of 1 to 10.
        if (*value == answer) {
            ++answerCount;
        } else if (*value < low || *value > high) {
            rules->Break("wrong answer " + std::to_string(*value) + " outside " + std::to_string(low) + ".." +
                         std::to_string(high));
        }
    }
    // Catches the case the loop can't see, an answer that appears on no button.
    if (answerCount != 1) {
        rules->Break("the answer " + std::to_string(answer) + " is shown " + std::to_string(answerCount) + " times");
    }
}

void MarkNumber(const ShownQuestion& q, int64_t answer, QuestionRules* rules)
{
    for (size_t i = 0; i < q.answers.size(); ++i) {
        // An unreadable text yields an empty optional, which equals no number, so that button is
        // marked wrong.
        rules->right[i] = harness::ReadNumber(q.answers[i]) == answer;
    }
}

QuestionRules CalculateRules(const ShownQuestion& q)
{
    QuestionRules rules;
    std::vector<EquationToken> t;
    // The order of the conditions matters: the number of tokens is checked before any of them is
    // indexed.
    if (!harness::ReadEquation(q.line, &t) || t.size() != 3 || t[0].piece != EquationPiece::Number ||
        t[1].piece != EquationPiece::Operator || t[2].piece != EquationPiece::Number) {
        rules.Break("the line is not \"a op b\"");
        return rules;
    }
    const std::optional<int64_t> value = Apply(t[0].number, t[1].op, t[2].number);
    // Returns before the checks below, which need a real value to work with.
    if (!value || *value < 0) {
        rules.Break("the line has no whole, non-negative value");
        return rules;
    }
    // The level is the row index, so it must be 0 to 9. The row check and the choice check both
    // add to the same rules, and one that fails doesn't hide what the other finds.
    CheckRow(NUMBER_LEVELS[q.level], t[0].number, t[1].op, t[2].number, *value, &rules);
    CheckChoices(q, *value, &rules);
    MarkNumber(q, *value, &rules);
    return rules;
}

QuestionRules PickANumberRules(const ShownQuestion& q)
{
    QuestionRules rules;
    std::vector<EquationToken> t;
    const bool shape = harness::ReadEquation(q.line, &t) && t.size() == 5 && t[1].piece == EquationPiece::Operator &&
                       t[3].piece == EquationPiece::Equals && t[4].piece == EquationPiece::Number;
    // shape stands first in both conditions, so the tokens are indexed after their number is known
    // to be 5.
    const bool firstHidden = shape && t[0].piece == EquationPiece::Missing && t[2].piece == EquationPiece::Number;
    const bool secondHidden = shape && t[0].piece == EquationPiece::Number && t[2].piece == EquationPiece::Missing;
    // With both operands hidden, or neither, the two flags are false and the line is refused. Past
    // this point exactly one of them is true.
    if (!firstHidden && !secondHidden) {
        rules.Break("the line is not \"o op b = c\" or \"a op o = c\"");
        return rules;
    }
    int rightCount = 0;
    int64_t hidden = -1;
    for (size_t i = 0; i < q.answers.size(); ++i) {
        const std::optional<int64_t> v = harness::ReadNumber(q.answers[i]);
        // Skipped without a report here; if another button fills the box, CheckChoices below
        // reports the unreadable one.
        if (!v) {
            continue;
        }
        // Each answer is put in the place of the box and the equation is worked out again, so the
        // check doesn't depend on what the module holds as its answer. For "4 + o = 8" the button
        // 4 gives 8 and is right.
        const std::optional<int64_t> value =
            firstHidden ? Apply(*v, t[1].op, t[2].number) : Apply(t[0].number, t[1].op, *v);
        rules.right[i] = value == t[4].number;
        if (rules.right[i]) {
            ++rightCount;
            hidden = *v;
        }
    }
    // None means the question can't be solved, and more than one makes it ambiguous or repeats a
    // button. Returning here also keeps the -1 in hidden from reaching the checks below.
    if (rightCount != 1) {
        rules.Break(std::to_string(rightCount) + " answers fill the box");
        return rules;
    }
    // With the found number back in its place the equation is complete, and the same row check as
    // for Calculate applies.
    const int64_t a = firstHidden ? hidden : t[0].number;
    const int64_t b = firstHidden ? t[2].number : hidden;
    CheckRow(NUMBER_LEVELS[q.level], a, t[1].op, b, t[4].number, &rules);
    // The wrong values are judged around the hidden number and not around the result: in "4 + o =
    // 8" the centre is 4.
    CheckChoices(q, hidden, &rules);
    return rules;
}

// PickASymbol: the level's buttons, and every operator that makes the line true is right.
const char* SymbolButtons(int32_t level)
{
    if (level == 8 || level == 9) {
        return "+-*/";
    }
    // With two operators at a level each is shown twice, so a true operator makes two buttons
    // right: a sum at level 0 is right on buttons 1 and 3.
    return level == 2 || level == 4 || level == 7 ? "*/*/" : "+-+-";
}

// Checks the labels and works out the verdict of each button by itself, since a line can be true
// with several operators: "2 o 2 = 4" holds for both + and *. A wrong label is recorded but
// doesn't stop the check.
QuestionRules PickASymbolRules(const ShownQuestion& q)
{
    QuestionRules rules;
    std::vector<EquationToken> t;
    if (!harness::ReadEquation(q.line, &t) || t.size() != 5 || t[0].piece != EquationPiece::Number ||
        t[1].piece != EquationPiece::Missing || t[2].piece != EquationPiece::Number ||
        t[3].piece != EquationPiece::Equals || t[4].piece != EquationPiece::Number) {
        rules.Break("the line is not \"a o b = c\"");
        return rules;
    }
    const char* buttons = SymbolButtons(q.level);
    bool any = false;
    for (size_t i = 0; i < q.answers.size(); ++i) {
        // The label must be exactly one character, the operator itself, so an extra space would
        // break the rule too.
        if (q.answers[i] != std::u16string(1, static_cast<char16_t>(buttons[i]))) {
            rules.Break("button " + std::to_string(i + 1) + " shows \"" + harness::Narrow(q.answers[i]) + "\"");
        }
        // Worked out from the expected operator and not from the text on the button. A division by
        // a zero operand counts as not true, so "5 o 0 = 5" is right for + and - alone.
        rules.right[i] = Apply(t[0].number, buttons[i], t[2].number) == t[4].number;
        any = any || rules.right[i];
    }
    if (!any) {
        rules.Break("no button makes the line true");
    }
    // The result starts at 1; operands may be 0 only where the level allows zero operands.
    if (t[4].number < 1) {
        rules.Break("the result is below 1");
    }
    if (q.level < 8 && (t[0].number < 1 || t[2].number < 1)) {
        rules.Break("a zero operand below level 8");
    }
    return rules;
}

// PickASymbol2: the level's four pairs, and every pair that gives the result, left to right, is right.
const char* const PAIR_TEXTS[5][4] = {
    {"+ +", "+ -", "- +", "- -"}, {"* *", "* /", "/ *", "/ /"}, {"+ +", "+ -", "- +", "- -"},
    {"+ +", "+ -", "- +", "- -"}, {"* +", "* -", "/ +", "/ -"},
};
// Indexed by level like the texts above. Levels 0, 2 and 3 show the same four pairs and differ in
// this limit: 20, 50 and 100.
constexpr int64_t PAIR_LIMITS[5] = {20, 100, 50, 100, 100};

// Tries the level's four pairs on the three shown numbers. Several may fit: "7 o 3 o 3 = 7" holds
// for "+ -" and for "- +", and both buttons must then count as right.
QuestionRules PickASymbol2Rules(const ShownQuestion& q)
{
    QuestionRules rules;
    std::vector<EquationToken> t;
    if (!harness::ReadEquation(q.line, &t) || t.size() != 7 || t[0].piece != EquationPiece::Number ||
        t[1].piece != EquationPiece::Missing || t[2].piece != EquationPiece::Number ||
        t[3].piece != EquationPiece::Missing || t[4].piece != EquationPiece::Number ||
        t[5].piece != EquationPiece::Equals || t[6].piece != EquationPiece::Number) {
        rules.Break("the line is not \"x o y o z = r\"");
        return rules;
    }
    bool any = false;
    for (size_t i = 0; i < q.answers.size(); ++i) {
        const std::string text = harness::Narrow(q.answers[i]);
        // Must come before the evaluation: a label equal to the expected text has three
        // characters, so text[0] and text[2] below are the two operators.
        if (text != PAIR_TEXTS[q.level][i]) {
            rules.Break("button " + std::to_string(i + 1) + " shows \"" + text + "\"");
            continue;
        }
        // For "4 o 2 o 3 = 5" the pair "* -" gives 8 - 3 = 5 and "/ +" gives 2 + 3 = 5, so two
        // buttons are right.
        rules.right[i] = harness::Evaluate({t[0].number, t[2].number, t[4].number}, {text[0], text[2]}) == t[6].number;
        any = any || rules.right[i];
    }
    if (!any) {
        rules.Break("no pair gives the result");
    }
    // The numbers of the line stand at the even positions, with boxes and the equals sign between
    // them. The result is held to the limit like the operands.
    for (size_t k : {size_t{0}, size_t{2}, size_t{4}, size_t{6}}) {
        if (t[k].number > PAIR_LIMITS[q.level]) {
            rules.Break("a number above the level's limit");
        }
    }
    return rules;
}

// Sweeps: every offered level, many series of questions each.

using harness::SweepCase;

// Yields 35 cases, ten levels for each of three exercises and five for PickASymbol2. Each carries
// its own rules function, so one test body can serve them all.
std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (int32_t l = 0; l < 10; ++l) {
        cases.push_back({"Calculate", GAME_CALCULATE, l, CalculateRules});
        cases.push_back({"PickANumber", GAME_PICK_A_NUMBER, l, PickANumberRules});
        cases.push_back({"PickASymbol", GAME_PICK_A_SYMBOL, l, PickASymbolRules});
    }
    for (int32_t l = 0; l < 5; ++l) {
        cases.push_back({"PickASymbol2", GAME_PICK_A_SYMBOL2, l, PickASymbol2Rules});
    }
    return cases;
}

// Has no state of its own; it exists to give the test its SweepCase parameter.
class EquationSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EquationSweepTest, EveryQuestionFollowsTheRules)
{
    const SweepCase& c = GetParam();
    // The seed follows from the game and the level, so each case repeats the same questions on
    // every run. The sums don't collide: games 0 to 2 use 1000 to 1029 and game 13 uses 1130 to
    // 1134.
    const harness::SweepCounts counts = harness::SweepLevel(
        c.gameIndex, c.level, 1000, 1000u + static_cast<uint32_t>(c.gameIndex * 10 + c.level), c.rules);
    EXPECT_EQ(counts.questions, 1000);
    // More than 100 series for 1000 questions means fewer than ten questions per series on
    // average, so the sweep starts afresh often.
    EXPECT_GT(counts.series, 100);
}

// Makes a separate test of each exercise and level, so a failure names the level it belongs to.
INSTANTIATE_TEST_SUITE_P(AllLevels, EquationSweepTest, ::testing::ValuesIn(SweepCases()), harness::SweepCaseName());

// Scripted questions: the generator's next results force rare questions.

// The results that make MakeChoices' shuffle keep its order.
const std::vector<int> KEEP_ORDER = {0, 1, 0, 3, 2};

// Takes the first list by value and appends to that copy, which leaves the shared KEEP_ORDER
// unchanged and lets calls be nested.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One forced question. The draws are listed in the order the generator hands them out, and line
// and answers are what the screen must then show.
struct ScriptedCase {
    const char* what;
    int32_t gameIndex;
    int32_t level;
    std::vector<int> draws;
    const char* line;
    std::array<const char*, 4> answers;
    // One flag per button, in button order. More than one may be true where several operators fit.
    std::array<bool, 4> right;
};

const std::vector<ScriptedCase>& ScriptedCases()
{
    // Built on the first call, when KEEP_ORDER is already constructed. In the first case the draws
    // 2, 4 and 6 become the wrong values 3, 5 and 7. In the PickANumber cases the last draw picks
    // the hidden operand: 0 hides the second, 1 the first. For 7 + 3 - 3 the draws 0 and 1 choose
    // plus and minus, and 7, 2, 2 give x = 7, y = 1 + 2 and z = 1 + 2.
    static const std::vector<ScriptedCase> cases = {
        {"0 + 0 with wrong values from 1..10",
         GAME_CALCULATE,
         0,
         Join({0, 2, 4, 6}, KEEP_ORDER),
         "0 + 0",
         {"0", "3", "5", "7"},
         {true, false, false, false}},
        {"4 + 4 = 8, the second hidden",
         GAME_PICK_A_NUMBER,
         0,
         Join(Join({8, 4, 0, 1, 0, 1, 2}, KEEP_ORDER), {0}),
         "4 + o = 8",
         {"4", "1", "2", "3"},
         {true, false, false, false}},
        {"4 + 4 = 8, the first hidden",
         GAME_PICK_A_NUMBER,
         0,
         Join(Join({8, 4, 0, 1, 0, 1, 2}, KEEP_ORDER), {1}),
         "o + 4 = 8",
         {"4", "1", "2", "3"},
         {true, false, false, false}},
        {"2 * 2 = 4: times and plus",
         GAME_PICK_A_SYMBOL,
         8,
         {2, 1, 0},
         "2 o 2 = 4",
         {"+", "-", "*", "/"},
         {true, false, true, false}},
        {"4 / 2 = 2: divided by and minus",
         GAME_PICK_A_SYMBOL,
         8,
         {3, 1, 0},
         "4 o 2 = 2",
         {"+", "-", "*", "/"},
         {false, true, false, true}},
        {"6 - 3 = 3: minus only",
         GAME_PICK_A_SYMBOL,
         8,
         {1, 2, 2},
         "6 o 3 = 3",
         {"+", "-", "*", "/"},
         {false, true, false, false}},
        {"5 o 0 = 5: plus and minus",
         GAME_PICK_A_SYMBOL,
         8,
         {0, 4, 5, 0},
         "5 o 0 = 5",
         {"+", "-", "*", "/"},
         {true, true, false, false}},
        {"7 + 3 - 3 = 7: both mixed pairs",
         GAME_PICK_A_SYMBOL2,
         0,
         {0, 1, 7, 2, 2},
         "7 o 3 o 3 = 7",
         {"+ +", "+ -", "- +", "- -"},
         {false, true, true, false}},
        {"7 + 3 - 2 = 8: plus minus only",
         GAME_PICK_A_SYMBOL2,
         0,
         {0, 1, 7, 2, 1},
         "7 o 3 o 2 = 8",
         {"+ +", "+ -", "- +", "- -"},
         {false, true, false, false}},
        {"4 * 2 - 3 = 4 / 2 + 3 = 5",
         GAME_PICK_A_SYMBOL2,
         4,
         {0, 1, 3, 0, 2},
         "4 o 2 o 3 = 5",
         {"* +", "* -", "/ +", "/ -"},
         {false, true, true, false}},
        {"4 / 2 + 3 = 4 * 2 - 3 = 5",
         GAME_PICK_A_SYMBOL2,
         4,
         {1, 0, 0, 1, 2},
         "4 o 2 o 3 = 5",
         {"* +", "* -", "/ +", "/ -"},
         {false, true, true, false}},
        {"5 - 2 - 3 = 0",
         GAME_PICK_A_SYMBOL2,
         0,
         {1, 1, 3, 1, 2},
         "5 o 2 o 3 = 0",
         {"+ +", "+ -", "- +", "- -"},
         {false, false, false, true}},
        {"a sum from 0 with the lowest y draw",
         GAME_PICK_A_SYMBOL2,
         0,
         {0, 1, 0, 0, 0},
         "0 o 2 o 1 = 1",
         {"+ +", "+ -", "- +", "- -"},
         {false, true, false, false}},
    };
    return cases;
}

TEST(EquationScriptedTest, RareQuestionsShowAndJudgeAsTheRulesSay)
{
    for (const ScriptedCase& c : ScriptedCases()) {
        SCOPED_TRACE(c.what);
        ExerciseGame game(3);
        // Must come before Start, because Start already draws the first question.
        game.ScriptDraws(c.draws);
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        // Shows that the question took the whole script. A number left over would mean the draws
        // no longer line up with the operands they are meant for.
        EXPECT_EQ(game.DrawsLeft(), 0);
        EXPECT_EQ(harness::Narrow(game.ControlText(2)), c.line);
        for (int b = 1; b <= 4; ++b) {
            EXPECT_EQ(harness::Narrow(game.AnswerText(b)), c.answers[static_cast<size_t>(b - 1)]) << "button " << b;
            // Starts as neither of the two expected verdicts, so a call that writes nothing fails
            // the comparison.
            int32_t verdict = VERDICT_NONE;
            // Asks the module directly for each of the four buttons. This must not close the
            // question, since it is answered for real afterwards.
            game.Module()->CheckAnswer(b, &verdict);
            EXPECT_EQ(verdict, c.right[static_cast<size_t>(b - 1)] ? VERDICT_CORRECT : VERDICT_WRONG) << "button " << b;
        }
        // The last right button through the real input.
        const int button = static_cast<int>(std::find(c.right.rbegin(), c.right.rend(), true) - c.right.rbegin());
        // The search runs from the back, so its distance counts the buttons after the last right
        // one. For false, true, true, false the distance is 1 and button 3 is pressed. Each case
        // needs at least one right button, or this would be 0.
        game.Answer(4 - button, true);
        EXPECT_TRUE(game.Last().decided);
        EXPECT_TRUE(game.Last().correct);
    }
}

TEST(EquationScriptedTest, NoNewQuestionWhileAskingAndNoneOutsideTheLevels)
{
    // Pairs each game with the first level it refuses, which equals its number of levels.
    const std::array<std::pair<int32_t, int32_t>, 4> games = {
        {{GAME_CALCULATE, 10}, {GAME_PICK_A_NUMBER, 10}, {GAME_PICK_A_SYMBOL, 10}, {GAME_PICK_A_SYMBOL2, 5}}};
    for (const auto& [gameIndex, firstRefused] : games) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(5);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 1));
        const std::u16string line = game.ControlText(2);
        const auto answers = game.AnswerTexts();
        ASSERT_FALSE(line.empty());
        // Asks for level 0 while a level 1 question is open. The 0 returned doesn't mean a new
        // question; the unchanged line, answers and state show that the open one was kept.
        EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10), 0);
        EXPECT_EQ(game.ControlText(2), line);
        EXPECT_EQ(game.AnswerTexts(), answers);
        EXPECT_EQ(game.Module()->GetState(), MODULE_STATE_ASKING);

        // Once the answered question is cleared, a level outside the exercise's range shows nothing.
        game.Answer(1);
        // Right or wrong makes no difference here, the answer just has to close the question. The
        // limit of 40 steps turns a feedback that never ends into a failure instead of a hang.
        for (int i = 0; i < 40 && game.Controller().GetFeedbackDelay() > 0; ++i) {
            game.Step();
        }
        // The pause must still be running: the old question is cleared and the next one isn't
        // asked yet, so whatever appears below could come only from the refused events.
        ASSERT_GT(game.Controller().GetPause(), 0u);
        ASSERT_TRUE(game.ControlText(2).empty());
        for (int32_t refused : {firstRefused, -1}) {
            EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, refused, 10), 1);
            EXPECT_TRUE(game.ControlText(2).empty());
            EXPECT_EQ(game.AnswerTexts(), (std::array<std::u16string, 4>{}));
            // A refused question leaves the state as it was, here still the answered one.
            EXPECT_EQ(game.Module()->GetState(), MODULE_STATE_ANSWERED);
        }
    }
}

// Whole series through the game.

struct SeriesCase {
    int32_t gameIndex;
    int32_t level;
    // Must be the table that belongs to gameIndex, since the reference time and with it the
    // expected scores are read from it.
    int32_t levelTable;
    harness::ExerciseRules rules;
};

// Two levels for each of the four exercises, built once and returned by reference.
const std::vector<SeriesCase>& SeriesCases()
{
    static const std::vector<SeriesCase> cases = {
        {GAME_CALCULATE, 0, EQUATION_TABLE_CALCULATE, CalculateRules},
        {GAME_CALCULATE, 9, EQUATION_TABLE_CALCULATE, CalculateRules},
        {GAME_PICK_A_NUMBER, 3, EQUATION_TABLE_PICK_A_NUMBER, PickANumberRules},
        {GAME_PICK_A_NUMBER, 8, EQUATION_TABLE_PICK_A_NUMBER, PickANumberRules},
        {GAME_PICK_A_SYMBOL, 2, EQUATION_TABLE_PICK_A_SYMBOL, PickASymbolRules},
        {GAME_PICK_A_SYMBOL, 9, EQUATION_TABLE_PICK_A_SYMBOL, PickASymbolRules},
        {GAME_PICK_A_SYMBOL2, 1, EQUATION_TABLE_PICK_A_SYMBOL2, PickASymbol2Rules},
        {GAME_PICK_A_SYMBOL2, 4, EQUATION_TABLE_PICK_A_SYMBOL2, PickASymbol2Rules},
    };
    return cases;
}

// Collects what the screen shows at this moment. The result keeps a pointer to the game, so it
// must not outlive it, and it has to be taken again for each question.
ShownQuestion Shown(ExerciseGame& game)
{
    ShownQuestion q;
    q.level = game.Level();
    q.line = game.ControlText(2);
    q.answers = game.AnswerTexts();
    q.game = &game;
    return q;
}

// Plays one question with the answer right or wrong after the given time.
void Play(ExerciseGame& game, const harness::ExerciseRules& rules, bool right, uint32_t ms, bool byKey)
{
    // The rules decide from the shown text which buttons are right, so the module's own answer is
    // not consulted. The checks below are fatal but leave only this function, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    const QuestionRules verdicts = rules(Shown(game));
    ASSERT_TRUE(verdicts.broken.empty()) << harness::Narrow(game.ControlText(2));
    int button = 0;
    // Takes the first button with the wanted verdict. While none is found button stays 0, which
    // also keeps the loop going.
    for (int b = 1; b <= 4 && button == 0; ++b) {
        button = verdicts.right[static_cast<size_t>(b - 1)] == right ? b : 0;
    }
    ASSERT_NE(button, 0);
    // Guards the unsigned subtraction below, which would wrap to a huge wait if the question had
    // been up longer than ms. With 40 ms gone and ms at 700 the wait is 660.
    ASSERT_LE(game.ShownFor(), ms);
    game.Wait(ms - game.ShownFor());
    game.Answer(button, byKey);
}

TEST(EquationSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    for (const SeriesCase& c : SeriesCases()) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex) + " level " + std::to_string(c.level));
        ExerciseGame game(20 + static_cast<uint32_t>(c.level));
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        EXPECT_EQ(harness::Narrow(game.SectionText("Assignment")).empty(), false);
        // Read from the level table rather than from the game, which gives the expected scores a
        // source outside the module.
        const int32_t reference = harness::LevelReferenceTime(c.levelTable, c.level);
        ASSERT_GT(reference, 0);
        // Right in half the time, right in one and a half times it, and two wrong answers.
        const std::array<uint32_t, 10> times = {static_cast<uint32_t>(reference / 2),
                                                static_cast<uint32_t>(reference * 3 / 2),
                                                700,
                                                400,
                                                2500,
                                                static_cast<uint32_t>(reference),
                                                300,
                                                static_cast<uint32_t>(reference + 1),
                                                5000,
                                                1200};
        // Answers 3 and 7 are wrong, which leaves the 8 right ones counted at the end.
        const std::array<bool, 10> rights = {true, true, false, true, true, true, false, true, true, true};
        std::vector<uint32_t> scores;
        std::vector<bool> correct;
        for (size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE("answer " + std::to_string(i + 1));
            EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
            // Every second answer goes in by key, so one series covers both kinds of input.
            ASSERT_NO_FATAL_FAILURE(Play(game, c.rules, rights[i], times[i], i % 2 == 1));
            // A wrong answer scores 0 however quick it was.
            const uint32_t expected = rights[i] ? harness::AnswerScore(reference, times[i]) : 0;
            EXPECT_TRUE(game.Last().decided);
            EXPECT_EQ(game.Last().correct, rights[i]);
            EXPECT_EQ(game.RightSignShown(), rights[i]);
            EXPECT_EQ(game.WrongSignShown(), !rights[i]);
            EXPECT_EQ(game.Last().score, expected);
            scores.push_back(expected);
            correct.push_back(rights[i]);
            EXPECT_EQ(game.Totals().answers, i + 1);
            // After the tenth answer no further question comes, so waiting for one would fail.
            if (i + 1 < times.size()) {
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
            }
        }
        // Half the reference time earns the full score. One and a half times it gives 100 / 1.5 =
        // 66.7, cut to 66.
        EXPECT_EQ(scores[0], 100u);
        EXPECT_EQ(scores[1], 66u);
        // The last pause runs out and the game goes back to the menus with the series scored.
        for (int i = 0; i < 60 && !game.InMenus(); ++i) {
            // Bounded at 60 steps, so a series that doesn't end fails at the check below.
            game.Step();
        }
        ASSERT_TRUE(game.InMenus());
        const uint32_t percent = harness::SeriesScore(scores, correct);
        EXPECT_EQ(game.Totals().correctAnswers, 8u);
        EXPECT_EQ(game.Totals().resultPercent, percent);
        const harness::LevelProgressSeen progress = game.Progress(c.level);
        // The level has been played once in this game, so the best result is the one just reached.
        EXPECT_EQ(progress.best, static_cast<int32_t>(percent));
        // Two answers were wrong, so the level must not carry the mark for a faultless series.
        EXPECT_EQ(progress.allCorrect, 0);
        EXPECT_EQ(progress.playCount, 1);
        EXPECT_GE(harness::Stars(percent), 1);
        const int32_t playable = c.gameIndex == GAME_PICK_A_SYMBOL2 ? 5 : 10;
        // The day score depends on how high the level stands among the playable ones, so
        // PickASymbol2 has to be measured against 5 levels and not 10.
        EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, c.level, playable)));
    }
}

// Uses one game object for both series, so the second starts with the progress of the first
// already stored.
TEST(EquationSeriesTest, AllRightMarksTheLevelAndBackLeavesWithoutAScore)
{
    ExerciseGame game(31);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PICK_A_SYMBOL, 5));
    for (int i = 0; i < 10; ++i) {
        // 200 ms is quick enough for the full score each time, which the best result of 100 below
        // depends on.
        ASSERT_NO_FATAL_FAILURE(Play(game, PickASymbolRules, true, 200, i % 3 == 0));
        if (i < 9) {
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
        }
    }
    for (int i = 0; i < 60 && !game.InMenus(); ++i) {
        game.Step();
    }
    ASSERT_TRUE(game.InMenus());
    EXPECT_EQ(game.Progress(5).best, 100);
    EXPECT_EQ(game.Progress(5).allCorrect, 1);
    EXPECT_EQ(harness::Stars(100), 5);

    // A second series, left after three answers: nothing more is recorded.
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PICK_A_SYMBOL, 5));
    // The answers are wrong on purpose, so a series recorded by mistake would differ from the
    // first. The loop ends with the fourth question open, and Back is pressed in the middle of it.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(Play(game, PickASymbolRules, false, 300, false));
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
    }
    game.Back();
    EXPECT_TRUE(game.InMenus());
    EXPECT_EQ(game.Progress(5).best, 100);
    EXPECT_EQ(game.Progress(5).allCorrect, 1);
    // The best result alone would prove little, as a worse series need not change it. The play
    // count would have gone up to 2.
    EXPECT_EQ(game.Progress(5).playCount, 1);
    // Level 5 is the sixth of ten, so a result of 100 counts as 60 for the day.
    EXPECT_EQ(game.DayScore(), 100 * 6 / 10);
}

// The assignment of each exercise comes with its question, on the panel once it is fully in.
TEST(EquationSeriesTest, TheAssignmentShowsOnThePanel)
{
    for (int32_t gameIndex : {GAME_CALCULATE, GAME_PICK_A_NUMBER, GAME_PICK_A_SYMBOL, GAME_PICK_A_SYMBOL2}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(41);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 0));
        bool seen = false;
        // Polls for up to 40 steps and stops once the panel holds the whole text. A part of it
        // doesn't match, so the test waits until it is complete.
        for (int i = 0; i < 40 && !seen; ++i) {
            // Compared before the step, so a text that is already there right after Start counts
            // as well.
            seen = game.AssignmentText() == game.SectionText("Assignment");
            game.Step();
        }
        EXPECT_TRUE(seen) << harness::Narrow(game.SectionText("Assignment"));
        // Without this, an empty section and an empty panel would match at the first look and the
        // test would pass with nothing shown.
        EXPECT_FALSE(game.SectionText("Assignment").empty());
    }
}

}  // namespace
