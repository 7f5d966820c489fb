// The equation and sum exercises played through the whole game as a player plays them: each test reads what the
// screen shows (the module form's texts, glyph strips and places, the answer texts, the assignment), works the right
// answer out from the exercise's rules and taps or keys it. Sweeps of every offered level, whole series with their
// scores, scripted rare questions, FlashingNumbers frame by frame, moving parts, bad packs and every display variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/sound_service.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "framework/surface.h"
#include "modules/game_module.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace {

using harness::EquationPiece;
using harness::EquationToken;
using harness::ExerciseGame;
using harness::QuestionRules;
using harness::ShownQuestion;

constexpr int32_t GAME_MOVING = 4;
constexpr int32_t GAME_FLASHING = 5;
constexpr int32_t GAME_COLOURED = 6;
constexpr int32_t GAME_LIT = 7;
constexpr int32_t GAME_HIGH_LOW = 8;
constexpr int32_t GAME_THREE = 10;
constexpr int32_t GAME_MAKER = 11;

std::string Str(int64_t v)
{
    return std::to_string(v);
}

char OperatorOf(const std::u16string& text)
{
    return text.size() == 1 && std::u16string(u"+-*/").find(text[0]) != std::u16string::npos
               ? static_cast<char>(text[0])
               : 0;
}

bool Has(const char* operators, char op)
{
    return op != 0 && std::string(operators).find(op) != std::string::npos;
}

// The four number answers: read, or no value for one that is not a number.
std::array<std::optional<int64_t>, 4> AnswerValues(const ShownQuestion& q, QuestionRules* rules)
{
    std::array<std::optional<int64_t>, 4> values;
    for (size_t i = 0; i < 4; ++i) {
        values[i] = harness::ReadNumber(q.answers[i]);
        if (!values[i]) {
            rules->Break("answer \"" + harness::Narrow(q.answers[i]) + "\" is not a number");
        }
    }
    return values;
}

// The answer once among four distinct values; wrong ones 1..10 for answers up to 10, else answer - 10 .. answer + 9.
void CheckChoices(const ShownQuestion& q, int64_t answer, QuestionRules* rules)
{
    std::set<int64_t> seen;
    int answerCount = 0;
    const int64_t low = answer <= 10 ? 1 : answer - 10;
    const int64_t high = answer <= 10 ? 10 : answer + 9;
    for (const std::optional<int64_t>& value : AnswerValues(q, rules)) {
        if (!value) {
            return;
        }
        if (!seen.insert(*value).second) {
            rules->Break("answer " + Str(*value) + " shown twice");
        }
        if (*value == answer) {
            ++answerCount;
        } else if (*value < low || *value > high) {
            rules->Break("wrong answer " + Str(*value) + " outside " + Str(low) + ".." + Str(high));
        }
    }
    if (answerCount != 1) {
        rules->Break("the answer " + Str(answer) + " is shown " + Str(answerCount) + " times");
    }
}

void MarkNumber(const ShownQuestion& q, int64_t answer, QuestionRules* rules)
{
    for (size_t i = 0; i < 4; ++i) {
        rules->right[i] = harness::ReadNumber(q.answers[i]) == answer;
    }
}

// What a level of a two-operand exercise may ask: its operators and the bounds of its numbers.
struct NumberLevel {
    const char* operators;
    int64_t span;   // sums and differences: the result is below span (0 allowed) or, with minResult 1, 1..span
    int64_t range;  // products and quotients: factors 1..range
    int64_t minResult;
};

void CheckRow(const NumberLevel& row, int64_t a, char op, int64_t b, int64_t c, QuestionRules* rules)
{
    if (!Has(row.operators, op)) {
        rules->Break(std::string("operator ") + (op != 0 ? op : '?') + " is not asked at this level");
        return;
    }
    if (op == '+' || op == '-') {
        const int64_t low = row.minResult;
        const int64_t high = row.minResult == 0 ? row.span - 1 : row.span;
        if (c < low || c > high) {
            rules->Break("result " + Str(c) + " outside " + Str(low) + ".." + Str(high));
        }
        if (op == '-' && (a > row.span + row.minResult || (c > 0 && b < 1))) {
            rules->Break("difference operands outside the row");
        }
        return;
    }
    const int64_t x = op == '*' ? a : c;
    if (x < 1 || x > row.range || b < 1 || b > row.range) {
        rules->Break("factors " + Str(x) + " and " + Str(b) + " outside 1.." + Str(row.range));
    }
}

// ThreeNumbers: the line's value left to right, whole at each step.
struct TripleLevel {
    const char* first;
    const char* second;
    int64_t limit;
};
const std::map<int32_t, TripleLevel> TRIPLE_LEVELS = {
    {1, {"+", "+", 20}},   {2, {"+-", "+-", 20}},  {3, {"+", "+", 100}},     {4, {"*/", "*/", 100}},
    {5, {"+-", "+-", 50}}, {6, {"+-", "+-", 100}}, {7, {"*/", "+-*/", 100}},
};

QuestionRules ThreeNumbersRules(const ShownQuestion& q)
{
    QuestionRules rules;
    std::vector<EquationToken> t;
    if (!harness::ReadEquation(q.line, &t) || t.size() != 5 || t[0].piece != EquationPiece::Number ||
        t[1].piece != EquationPiece::Operator || t[2].piece != EquationPiece::Number ||
        t[3].piece != EquationPiece::Operator || t[4].piece != EquationPiece::Number) {
        rules.Break("the line is not \"x op y op z\"");
        return rules;
    }
    const TripleLevel& row = TRIPLE_LEVELS.at(q.level);
    const char op1 = t[1].op;
    const char op2 = t[3].op;
    if (!Has(row.first, op1) || !Has(row.second, op2)) {
        rules.Break("operators not of this level");
    }
    const std::optional<int64_t> value = harness::Evaluate({t[0].number, t[2].number, t[4].number}, {op1, op2});
    if (!value) {
        rules.Break("a division is not whole");
        return rules;
    }
    if (*value < 0 || *value > row.limit) {
        rules.Break("result outside 0.." + Str(row.limit));
    }
    if (op2 == '*' && *value > 100) {
        rules.Break("a product of three above 100");
    }
    if ((op1 == '*' || op1 == '/') && op2 == '-' && *value < 1) {
        rules.Break("a product or quotient less something below 1");
    }
    CheckChoices(q, *value, &rules);
    MarkNumber(q, *value, &rules);
    return rules;
}

// HighAndLow: highest op lowest of controls 6, 5, 4 and 3 with control 7's operator.
const std::map<int32_t, std::pair<const char*, int64_t>> HIGH_LOW_LEVELS = {
    {2, {"+", 20}}, {3, {"+-", 20}}, {4, {"+-", 50}}, {5, {"+-", 100}}, {6, {"*/", 100}}, {7, {"+-*/", 100}},
};

QuestionRules HighAndLowRules(const ShownQuestion& q)
{
    QuestionRules rules;
    std::vector<int64_t> numbers;
    for (LONG c : {6, 5, 4, 3}) {
        const std::optional<int64_t> v = harness::ReadNumber(q.game->ControlText(c));
        if (!v) {
            rules.Break("control " + Str(c) + " shows no number");
            return rules;
        }
        numbers.push_back(*v);
    }
    const char op = OperatorOf(q.game->ControlText(7));
    const auto& [operators, limit] = HIGH_LOW_LEVELS.at(q.level);
    if (!Has(operators, op)) {
        rules.Break("operator not of this level");
        return rules;
    }
    std::vector<int64_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        rules.Break("two numbers are equal");
    }
    const int64_t high = sorted[3];
    const int64_t low = sorted[0];
    if (op == '+' || op == '-') {
        if (high < 3 || high > limit || low < 0 || low > high - 3) {
            rules.Break("highest and lowest outside the sum bounds");
        }
    } else if (op == '*') {
        if (low < 1 || high > 9 || high - low < 3) {
            rules.Break("factors outside 1..9 or nearer than 3");
        }
    } else if (low < 1 || high % low != 0 || high / low > 9 || high / low - low < 3) {
        rules.Break("the highest is not the product of two factors at least 3 apart");
    }
    const std::optional<int64_t> answer = harness::Evaluate({high, low}, {op});
    if (!answer) {
        rules.Break("no whole answer");
        return rules;
    }
    CheckChoices(q, *answer, &rules);
    MarkNumber(q, *answer, &rules);
    return rules;
}

// MovingNumbers: control 13 op control 12 with control 3's operator.
constexpr NumberLevel MOVING_LEVELS[9] = {
    {"+", 20, 0, 0},     {"+-", 100, 0, 0}, {"+-", 100, 0, 0}, {"+-", 100, 0, 0},   {"*/", 0, 9, 1},
    {"+-*/", 100, 9, 1}, {"+-", 100, 0, 0}, {"*/", 0, 9, 1},   {"+-*/", 100, 9, 1},
};

QuestionRules MovingNumbersRules(const ShownQuestion& q)
{
    QuestionRules rules;
    const std::optional<int64_t> a = harness::ReadNumber(q.game->ControlText(13));
    const std::optional<int64_t> b = harness::ReadNumber(q.game->ControlText(12));
    const char op = OperatorOf(q.game->ControlText(3));
    if (!a || !b || op == 0) {
        rules.Break("the parts do not read as a op b");
        return rules;
    }
    const std::optional<int64_t> answer = harness::Evaluate({*a, *b}, {op});
    if (!answer || *answer < 0) {
        rules.Break("no whole, non-negative answer");
        return rules;
    }
    CheckRow(MOVING_LEVELS[q.level], *a, op, *b, *answer, &rules);
    CheckChoices(q, *answer, &rules);
    MarkNumber(q, *answer, &rules);
    return rules;
}

// ColouredNumbersCalculation: the numbers drawn on the strip of the named colour, summed.
struct ColouredLevelRules {
    int count, colours, least;
    int64_t bound, cap;
};
const std::map<int32_t, ColouredLevelRules> COLOURED_LEVELS = {
    {0, {4, 2, 1, 10, 20}},  {1, {6, 2, 1, 10, 50}},  {2, {8, 2, 1, 10, 50}},   {3, {6, 3, 2, 20, 100}},
    {4, {8, 3, 2, 20, 100}}, {5, {8, 4, 2, 20, 100}}, {8, {10, 4, 3, 20, 100}}, {9, {12, 4, 3, 20, 100}},
};
// The assignment texts and the strips of their colours: blue, red, green, yellow.
constexpr std::array<const char*, 4> COLOUR_ASSIGNMENTS = {"Assignment_a", "Assignment_b", "Assignment_c",
                                                           "Assignment_d"};
constexpr std::array<LONG, 4> COLOUR_STRIPS = {1, 4, 2, 3};

QuestionRules ColouredNumbersRules(const ShownQuestion& q)
{
    QuestionRules rules;
    ExerciseGame& game = *q.game;
    // The assignment the panel carries names the colour.
    const std::u16string assignment = game.Controller().GetAssignmentText();
    LONG target = -1;
    for (size_t k = 0; k < 4; ++k) {
        if (assignment == game.SectionText(COLOUR_ASSIGNMENTS[k])) {
            target = COLOUR_STRIPS[k];
        }
    }
    if (target < 0) {
        rules.Break("the assignment \"" + harness::Narrow(assignment) + "\" names no colour");
        return rules;
    }
    const ColouredLevelRules& p = COLOURED_LEVELS.at(q.level);
    ControlRect playArea{};
    game.Controller().GetPlayAreaRect(&playArea);
    const ControlRect area = game.Control(5).rect;
    std::vector<ControlRect> placed;
    std::set<LONG> colours;
    int targets = 0;
    bool zeroGiven = false;
    int64_t sum = 0;
    for (LONG c = 6; c <= 17; ++c) {
        const harness::ShownControl shown = game.Control(c);
        if (!shown.visible || shown.text.empty()) {
            continue;
        }
        const int item = static_cast<int>(placed.size());
        const std::optional<int64_t> value = harness::ReadNumber(shown.text);
        if (!value || *value >= p.bound) {
            rules.Break("item " + Str(item) + " shows \"" + harness::Narrow(shown.text) + "\"");
            return rules;
        }
        if (*value == 0 && zeroGiven && item >= p.colours) {
            rules.Break("a second zero past the first colours");
        }
        zeroGiven = zeroGiven || *value == 0;
        if (std::find(COLOUR_STRIPS.begin(), COLOUR_STRIPS.end(), shown.glyphSource) == COLOUR_STRIPS.end() ||
            shown.glyphOrder != u"0123456789") {
            rules.Break("item " + Str(item) + " is not drawn on a colour strip");
        }
        colours.insert(shown.glyphSource);
        if (shown.glyphSource == target) {
            ++targets;
            sum += *value;
        }
        const ControlRect& r = shown.rect;
        if (r.x < area.x || r.y < area.y || r.x + r.width > area.x + area.width ||
            r.y + r.height > area.y + area.height) {
            rules.Break("item " + Str(item) + " outside the scatter area");
        }
        if (r.y < playArea.y + game.Controller().GetPanelHeight()) {
            rules.Break("item " + Str(item) + " under the panel");
        }
        for (size_t j = 0; j < placed.size(); ++j) {
            const ControlRect g{placed[j].x - 10, placed[j].y - 10, placed[j].width + 15, placed[j].height + 15};
            if (RectsOverlap(r, g) != 0) {
                rules.Break("items " + Str(static_cast<int64_t>(j)) + " and " + Str(item) + " overlap");
            }
        }
        placed.push_back(r);
    }
    if (static_cast<int>(placed.size()) != p.count) {
        rules.Break(Str(static_cast<int64_t>(placed.size())) + " numbers shown");
    }
    if (static_cast<int>(colours.size()) != p.colours || colours.count(target) == 0) {
        rules.Break(Str(static_cast<int64_t>(colours.size())) + " colours, or the named one missing");
    }
    if (targets < p.least) {
        rules.Break("too few numbers of the named colour");
    }
    if (sum > p.cap) {
        rules.Break("the sum " + Str(sum) + " above the cap");
    }
    CheckChoices(q, sum, &rules);
    MarkNumber(q, sum, &rules);
    return rules;
}

// LitBoxes: the keypad of boxes 1..9 (7 8 9 on top), each with its label; lit boxes show "1".
constexpr std::array<LONG, 9> KEYPAD_BOXES = {10, 11, 12, 7, 8, 9, 4, 5, 6};
constexpr std::array<LONG, 9> KEYPAD_LABELS = {19, 20, 21, 16, 17, 18, 13, 14, 15};

QuestionRules LitBoxesRules(const ShownQuestion& q)
{
    QuestionRules rules;
    int lit = 0;
    int64_t sum = 0;
    for (size_t b = 0; b < 9; ++b) {
        const harness::ShownControl box = q.game->Control(KEYPAD_BOXES[b]);
        const harness::ShownControl label = q.game->Control(KEYPAD_LABELS[b]);
        if ((box.text != u"1" && box.text != u"0") || box.glyphSource != 3) {
            rules.Break("box " + Str(static_cast<int64_t>(b + 1)) + " shows \"" + harness::Narrow(box.text) + "\"");
            continue;
        }
        if (harness::ReadNumber(label.text) != static_cast<int64_t>(b + 1)) {
            rules.Break("label of box " + Str(static_cast<int64_t>(b + 1)) + " reads \"" + harness::Narrow(label.text) +
                        "\"");
        }
        const bool on = box.text == u"1";
        if (label.glyphSource != (on ? 2 : 1)) {
            rules.Break("label of box " + Str(static_cast<int64_t>(b + 1)) + " on the wrong strip");
        }
        if (on) {
            ++lit;
            sum += static_cast<int64_t>(b + 1);
        }
    }
    if (lit != q.level + 2) {
        rules.Break(Str(lit) + " boxes lit");
    }
    CheckChoices(q, sum, &rules);
    MarkNumber(q, sum, &rules);
    return rules;
}

// FlashingNumbers: the numbers read off control 2 frame by frame; a number that comes after a blank is a new one.
struct Flashes {
    std::vector<int64_t> numbers;
    std::vector<std::string> broken;
};

// Steps one frame at a time until the exercise takes answers, watching the line.
Flashes WatchFlashes(ExerciseGame& game, bool draw)
{
    Flashes seen;
    std::u16string last;
    for (int i = 0; i < harness::EXERCISE_WAIT_LIMIT && !game.IsAsking(); ++i) {
        game.Step(1, draw);
        const std::u16string now = game.ControlText(2);
        if (!now.empty() && now != last) {
            if (!last.empty()) {
                seen.broken.push_back("the line went from " + harness::Narrow(last) + " to " + harness::Narrow(now) +
                                      " without a blank");
            }
            const std::optional<int64_t> v = harness::ReadNumber(now);
            if (v) {
                seen.numbers.push_back(*v);
            } else {
                seen.broken.push_back("the line flashed \"" + harness::Narrow(now) + "\"");
            }
        }
        last = now;
    }
    // Sets the answer clock, or fails the test when no question came.
    game.UntilAsking();
    return seen;
}

constexpr std::array<int, 9> FLASH_COUNTS = {3, 4, 5, 6, 7, 5, 6, 7, 7};

QuestionRules FlashingNumbersRules(const ShownQuestion& q, const Flashes& flashes)
{
    QuestionRules rules;
    for (const std::string& b : flashes.broken) {
        rules.Break(b);
    }
    if (static_cast<int>(flashes.numbers.size()) != FLASH_COUNTS[static_cast<size_t>(q.level)]) {
        rules.Break(Str(static_cast<int64_t>(flashes.numbers.size())) + " numbers flashed");
    }
    const int64_t low = q.level <= 4 ? 1 : 0;
    const int64_t high = q.level <= 4 ? 5 : 9;
    int64_t sum = 0;
    for (int64_t v : flashes.numbers) {
        if (v < low || v > high) {
            rules.Break("flashed " + Str(v) + " outside " + Str(low) + ".." + Str(high));
        }
        sum += v;
    }
    if (!q.line.empty()) {
        rules.Break("the line still shows a number with the answers");
    }
    CheckChoices(q, sum, &rules);
    MarkNumber(q, sum, &rules);
    return rules;
}

// EquationMaker: "o op o = r"; an ordered pair of buttons (one button twice allowed) is right when its values give
// r, "/" truncating and a divisor of 0 giving -1.
constexpr NumberLevel MAKER_LEVELS[9] = {
    {"", 0, 0, 0},    {"", 0, 0, 0},    {"+", 20, 0, 0},   {"+-", 20, 0, 0},     {"+", 100, 0, 0},
    {"*/", 0, 10, 1}, {"+-", 50, 0, 0}, {"+-", 100, 0, 0}, {"+-*/", 100, 10, 1},
};

int64_t PairValue(int64_t p0, char op, int64_t p1)
{
    if (op == '/') {
        return p1 == 0 ? -1 : p0 / p1;
    }
    return harness::Evaluate({p0, p1}, {op}).value_or(-1);
}

struct MakerQuestion {
    char op = 0;
    int64_t result = 0;
    std::array<int64_t, 4> values{};
    std::array<std::array<bool, 4>, 4> right{};  // [first button - 1][second button - 1]
    std::vector<std::string> broken;
};

MakerQuestion ReadMaker(ExerciseGame& game)
{
    MakerQuestion m;
    std::vector<EquationToken> t;
    if (!harness::ReadEquation(game.ControlText(2), &t) || t.size() != 5 || t[0].piece != EquationPiece::Missing ||
        t[1].piece != EquationPiece::Operator || t[2].piece != EquationPiece::Missing ||
        t[3].piece != EquationPiece::Equals || t[4].piece != EquationPiece::Number) {
        m.broken.push_back("the line is not \"o op o = r\"");
        return m;
    }
    m.op = t[1].op;
    m.result = t[4].number;
    const auto answers = game.AnswerTexts();
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int64_t> v = harness::ReadNumber(answers[i]);
        if (!v) {
            m.broken.push_back("answer \"" + harness::Narrow(answers[i]) + "\" is not a number");
            return m;
        }
        m.values[i] = *v;
    }
    if (std::set<int64_t>(m.values.begin(), m.values.end()).size() != 4) {
        m.broken.push_back("an answer shown twice");
    }
    // Some exact pair is the level's equation, and every other value is a distractor of its range.
    const NumberLevel& row = MAKER_LEVELS[static_cast<size_t>(game.Level())];
    bool made = false;
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            m.right[i][j] = PairValue(m.values[i], m.op, m.values[j]) == m.result;
            if (!m.right[i][j] || harness::Evaluate({m.values[i], m.values[j]}, {m.op}) != m.result) {
                continue;
            }
            QuestionRules rowRules;
            CheckRow(row, m.values[i], m.op, m.values[j], m.result, &rowRules);
            const int64_t low = m.result < 20 ? 1 : 0;
            const int64_t high = m.result < 20 ? 20 : std::min<int64_t>(m.values[i] + m.values[j], 100) - 1;
            bool distractors = true;
            for (size_t k = 0; k < 4; ++k) {
                if (k != i && k != j && (m.values[k] < low || m.values[k] > high)) {
                    distractors = false;
                }
            }
            made = made || (rowRules.broken.empty() && distractors);
        }
    }
    if (!made) {
        m.broken.push_back("no pair of the offered values is the level's equation with distractors in range");
    }
    return m;
}

std::string DescribeMaker(const MakerQuestion& m)
{
    std::string out = std::string("o ") + (m.op != 0 ? m.op : '?') + " o = " + Str(m.result) + " answers";
    for (int64_t v : m.values) {
        out += " " + Str(v);
    }
    return out;
}

// The pair of buttons (1..4) to press for a right or a wrong answer; the k-th such pair, so that a sweep goes
// through all of them.
std::pair<int, int> MakerPair(const MakerQuestion& m, bool right, int k)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (m.right[static_cast<size_t>(i)][static_cast<size_t>(j)] == right) {
                pairs.push_back({i + 1, j + 1});
            }
        }
    }
    return pairs.empty() ? std::pair<int, int>{0, 0} : pairs[static_cast<size_t>(k) % pairs.size()];
}

// Both presses of EquationMaker: the first decides nothing, the line takes its value and the time runs on.
void PressPair(ExerciseGame& game, const MakerQuestion& m, std::pair<int, int> pair, uint32_t firstMs, uint32_t totalMs,
               bool byKey, bool draw = true)
{
    ASSERT_GT(pair.first, 0) << DescribeMaker(m);
    if (game.ShownFor() < firstMs) {
        game.Wait(firstMs - game.ShownFor());
    }
    game.TakeSounds();
    game.Answer(pair.first, byKey, draw);
    EXPECT_FALSE(game.Last().decided) << DescribeMaker(m);
    EXPECT_FALSE(game.RightSignShown() || game.WrongSignShown());
    for (const harness::HeardSound& s : game.TakeSounds()) {
        EXPECT_TRUE(s.slot != SOUND_CORRECT && s.slot != SOUND_WRONG) << "the first press sounded a verdict";
    }
    ASSERT_TRUE(game.IsAsking()) << "the first press closed the question";
    EXPECT_EQ(harness::Narrow(game.ControlText(2)),
              Str(m.values[static_cast<size_t>(pair.first - 1)]) + " " + m.op + " o = " + Str(m.result));
    if (game.ShownFor() < totalMs) {
        game.Wait(totalMs - game.ShownFor());
    }
    game.Answer(pair.second, byKey, draw);
}

// The sweep of the two exercises the common sweep cannot probe: FlashingNumbers' numbers are seen only while they
// flash, and EquationMaker's presses change its question. Each question is read and played through the input
// (FlashingNumbers' four verdicts also probed), right and wrong answers in turn.
void SweepByHand(int32_t gameIndex, int32_t level, int questions, uint32_t seed)
{
    ExerciseGame game(seed);
    ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, level));
    // The first question came before anyone watched: a new series, watched from its countdown.
    game.Restart(false);
    int inSeries = 0;
    for (int question = 0; question < questions; ++question) {
        SCOPED_TRACE("seed " + Str(seed) + " question " + Str(question) + " level " + Str(level));
        const bool wantRight = question % 2 == 0;
        const bool byKey = (question / 2) % 2 == 1;
        if (gameIndex == GAME_FLASHING) {
            const Flashes flashes = WatchFlashes(game, false);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ShownQuestion q;
            q.level = level;
            q.line = game.ControlText(2);
            q.answers = game.AnswerTexts();
            q.game = &game;
            const QuestionRules rules = FlashingNumbersRules(q, flashes);
            std::string seen;
            for (int64_t v : flashes.numbers) {
                seen += Str(v) + " ";
            }
            ASSERT_TRUE(rules.broken.empty()) << seen << ": " << rules.broken.front();
            int button = 0;
            for (int b = 1; b <= 4; ++b) {
                int32_t verdict = VERDICT_NONE;
                game.Module()->CheckAnswer(b, &verdict);
                ASSERT_EQ(verdict == VERDICT_CORRECT, rules.right[static_cast<size_t>(b - 1)])
                    << seen << "button " << b;
                button = button == 0 && rules.right[static_cast<size_t>(b - 1)] == wantRight ? b : button;
            }
            game.Answer(button, byKey, false);
        } else {
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
            const MakerQuestion m = ReadMaker(game);
            ASSERT_TRUE(m.broken.empty()) << DescribeMaker(m) << ": " << m.broken.front();
            ASSERT_NO_FATAL_FAILURE(PressPair(game, m, MakerPair(m, wantRight, question / 2), 0, 0, byKey, false));
        }
        ASSERT_TRUE(game.Last().decided);
        ASSERT_EQ(game.Last().correct, wantRight);
        if (++inSeries == 9 && question + 1 < questions) {
            game.Restart(false);
            inSeries = 0;
        }
    }
}

// The exercises, their level tables, offered levels and the level a series is played at.
struct ExerciseCase {
    const char* name;
    int32_t gameIndex;
    int32_t levelTable;
    std::vector<int32_t> levels;
    int32_t seriesLevel;
    int32_t playableLevels;
    harness::ExerciseRules rules;  // none for the two swept by hand
};

const std::vector<ExerciseCase>& Exercises()
{
    static const std::vector<ExerciseCase> cases = {
        {"ThreeNumbers", GAME_THREE, 5, {1, 2, 3, 4, 5, 6, 7}, 4, 7, ThreeNumbersRules},
        {"EquationMaker", GAME_MAKER, 28, {2, 3, 4, 5, 6, 7, 8}, 8, 7, nullptr},
        {"HighAndLow", GAME_HIGH_LOW, 12, {2, 3, 4, 5, 6, 7}, 7, 6, HighAndLowRules},
        {"MovingNumbers", GAME_MOVING, 13, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 5, 9, MovingNumbersRules},
        {"FlashingNumbers", GAME_FLASHING, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 9, nullptr},
        {"ColouredNumbersCalculation", GAME_COLOURED, 15, {0, 1, 2, 3, 4, 5, 8, 9}, 9, 8, ColouredNumbersRules},
        {"LitBoxes", GAME_LIT, 19, {0, 1, 2, 3, 4}, 2, 5, LitBoxesRules},
    };
    return cases;
}

const ExerciseCase& ExerciseOf(int32_t gameIndex)
{
    for (const ExerciseCase& c : Exercises()) {
        if (c.gameIndex == gameIndex) {
            return c;
        }
    }
    return Exercises().front();
}

// Sweeps: every offered level. FlashingNumbers' questions run hundreds of frames each: fewer of them.
struct SweepCase {
    const ExerciseCase* exercise;
    int32_t level;
};

std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (const ExerciseCase& c : Exercises()) {
        for (int32_t level : c.levels) {
            cases.push_back({&c, level});
        }
    }
    return cases;
}

class EquationsAndSumsSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EquationsAndSumsSweepTest, EveryQuestionFollowsTheRules)
{
    const SweepCase& c = GetParam();
    const uint32_t seed = 5000u + static_cast<uint32_t>(c.exercise->gameIndex * 10 + c.level);
    if (c.exercise->rules) {
        const harness::SweepCounts counts =
            harness::SweepLevel(c.exercise->gameIndex, c.level, 600, seed, c.exercise->rules);
        EXPECT_EQ(counts.questions, 600);
        EXPECT_GT(counts.series, 60);
        return;
    }
    SweepByHand(c.exercise->gameIndex, c.level, c.exercise->gameIndex == GAME_FLASHING ? 300 : 600, seed);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, EquationsAndSumsSweepTest, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& param) {
                             return std::string(param.param.exercise->name) + "Level" +
                                    std::to_string(param.param.level);
                         });

// The next question as a player meets it: FlashingNumbers watched while it flashes.
QuestionRules NextQuestion(ExerciseGame& game, bool first)
{
    Flashes flashes;
    if (game.GameIndex() == GAME_FLASHING) {
        flashes = WatchFlashes(game, true);
    } else if (!first) {
        game.UntilAsking();
    }
    ShownQuestion q;
    q.level = game.Level();
    q.line = game.ControlText(2);
    q.answers = game.AnswerTexts();
    q.game = &game;
    if (game.GameIndex() == GAME_FLASHING) {
        return FlashingNumbersRules(q, flashes);
    }
    if (game.GameIndex() == GAME_MAKER) {
        QuestionRules rules;
        for (const std::string& b : ReadMaker(game).broken) {
            rules.Break(b);
        }
        return rules;
    }
    return ExerciseOf(game.GameIndex()).rules(q);
}

// Ten questions: right in the reference time by tap and by key, right but late, wrong, then right again; each
// verdict with its sound, sign and score, the counter, the series score, stars and the end of the series.
class EquationsAndSumsSeriesTest : public ::testing::TestWithParam<ExerciseCase> {};

TEST_P(EquationsAndSumsSeriesTest, PlaysASeries)
{
    const ExerciseCase& c = GetParam();
    ExerciseGame game(12345);
    ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.seriesLevel));
    EXPECT_FALSE(game.SectionText(c.gameIndex == GAME_COLOURED ? "Assignment_a" : "Assignment").empty());
    if (c.gameIndex == GAME_FLASHING) {
        // Its first question flashed before anyone watched: a new series, watched from the start.
        game.Restart();
    }
    const int32_t ref = harness::LevelReferenceTime(c.levelTable, c.seriesLevel);
    ASSERT_GT(ref, 0);
    struct Plan {
        bool right;
        bool key;
        int32_t elapsed;
        uint32_t score;
    };
    const Plan plans[10] = {
        {true, false, ref / 2, 100}, {true, true, ref, 100},      {true, false, ref * 3 / 2, 66},
        {false, true, ref / 3, 0},   {true, false, 10, 100},      {false, false, ref, 0},
        {true, true, ref * 2, 50},   {true, false, ref / 4, 100}, {true, true, 0, 100},
        {true, false, ref - 1, 100},
    };
    std::vector<uint32_t> scores;
    std::vector<bool> correct;
    for (int q = 0; q < 10; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const QuestionRules rules = NextQuestion(game, q == 0 && c.gameIndex != GAME_FLASHING);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(rules.broken.empty()) << rules.broken.front();
        EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(q + 1) + "/10");
        const Plan& p = plans[q];
        // Answers are given no sooner than the frame after the question shows.
        const uint32_t elapsed = std::max<uint32_t>(static_cast<uint32_t>(p.elapsed), game.ShownFor());
        game.TakeSounds();
        if (c.gameIndex == GAME_MAKER) {
            const MakerQuestion m = ReadMaker(game);
            ASSERT_NO_FATAL_FAILURE(PressPair(game, m, MakerPair(m, p.right, q), elapsed / 2, elapsed, p.key));
        } else {
            int button = 0;
            for (int b = 1; b <= 4 && button == 0; ++b) {
                button = rules.right[static_cast<size_t>(b - 1)] == p.right ? b : 0;
            }
            ASSERT_GT(button, 0);
            game.Wait(elapsed - game.ShownFor());
            game.Answer(button, p.key);
        }
        EXPECT_TRUE(game.Last().decided);
        EXPECT_EQ(game.Last().correct, p.right);
        EXPECT_EQ(game.RightSignShown(), p.right);
        EXPECT_EQ(game.WrongSignShown(), !p.right);
        const std::vector<harness::HeardSound> heard = game.TakeSounds();
        const auto played = [&](int slot) {
            return std::count(heard.begin(), heard.end(), harness::HeardSound{false, slot});
        };
        EXPECT_EQ(played(SOUND_CORRECT), p.right ? 1 : 0);
        EXPECT_EQ(played(SOUND_WRONG), p.right ? 0 : 1);
        EXPECT_EQ(game.Last().score, p.score);
        EXPECT_EQ(game.Last().score, p.right ? harness::AnswerScore(ref, elapsed) : 0u);
        scores.push_back(game.Last().score);
        correct.push_back(p.right);
        EXPECT_EQ(game.Totals().answers, static_cast<uint32_t>(q + 1));
    }
    // The last pause runs out and the game goes back to the menus with the series scored: 716 points over ten,
    // two wrong, 71 - 20.
    for (int i = 0; i < 200 && !game.InMenus(); ++i) {
        game.Step();
    }
    ASSERT_TRUE(game.InMenus());
    const uint32_t percent = harness::SeriesScore(scores, correct);
    EXPECT_EQ(percent, 51u);
    EXPECT_EQ(game.Totals().resultPercent, percent);
    EXPECT_EQ(game.Totals().correctAnswers, 8u);
    const harness::LevelProgressSeen progress = game.Progress(c.seriesLevel);
    EXPECT_EQ(progress.best, static_cast<int32_t>(percent));
    EXPECT_EQ(progress.allCorrect, 0);
    EXPECT_EQ(progress.playCount, 1);
    EXPECT_EQ(harness::Stars(percent), 3);
    EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, c.seriesLevel, c.playableLevels)));
}

INSTANTIATE_TEST_SUITE_P(Exercises, EquationsAndSumsSeriesTest, ::testing::ValuesIn(Exercises()),
                         [](const ::testing::TestParamInfo<ExerciseCase>& param) { return param.param.name; });

// The button (1..4) whose answer text reads value; 0 when none does.
int ButtonShowing(const ExerciseGame& game, int64_t value)
{
    const auto answers = game.AnswerTexts();
    for (size_t i = 0; i < answers.size(); ++i) {
        if (harness::ReadNumber(answers[i]) == value) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Level 1 is "+ +" to 20: x, y and z all drawn as 0.
TEST(EquationsAndSumsScriptedTest, ThreeNumbersCanAskZeroPlusZeroPlusZero)
{
    ExerciseGame game(3);
    game.ScriptDraws({0, 0, 0});
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_THREE, 1));
    EXPECT_EQ(game.DrawsLeft(), 0);
    EXPECT_EQ(harness::Narrow(game.ControlText(2)), "0 + 0 + 0");
    ShownQuestion q;
    q.level = 1;
    q.line = game.ControlText(2);
    q.answers = game.AnswerTexts();
    q.game = &game;
    const QuestionRules rules = ThreeNumbersRules(q);
    EXPECT_TRUE(rules.broken.empty()) << (rules.broken.empty() ? "" : rules.broken.front());
    const int button = ButtonShowing(game, 0);
    ASSERT_GT(button, 0);
    game.Answer(button, true);
    EXPECT_TRUE(game.Last().decided);
    EXPECT_TRUE(game.Last().correct);
}

// Two presses per case on a scripted question; the verdict is worked out from the rule.
TEST(EquationsAndSumsScriptedTest, EquationMakerTakesTheFirstOperandFirstAndDecidesOnTheSecond)
{
    struct Case {
        const char* what;
        int32_t level;
        std::vector<int> script;  // the draws that make the question
        const char* line;
        int64_t first, second;  // values pressed
        bool right;
    };
    const Case cases[] = {
        // r = 10; first 5 of 0..10; no exchange; the second 5 is offered once, with 7 beside it; distractors 1, 2.
        {"5 + 5 pressed twice", 2, {10, 5, 0, 6, 0, 1}, "o + o = 10", 5, 5, true},
        // "-" then r = 5 and first 5 + 1 + 2 = 8: 8 - 3 = 5; distractors 10 and 11.
        {"8 - 3 pressed the wrong way", 3, {1, 5, 2, 9, 10}, "o - o = 5", 3, 8, false},
        {"8 - 3 pressed in order", 3, {1, 5, 2, 9, 10}, "o - o = 5", 8, 3, true},
        // r = 10 from 4 + 6; distractors 7 and 3, which also make 10.
        {"a distractor pair that makes r", 2, {10, 4, 0, 6, 2}, "o + o = 10", 7, 3, true},
        {"a distractor pair that does not", 2, {10, 4, 0, 6, 2}, "o + o = 10", 7, 7, false},
    };
    const int32_t ref = harness::LevelReferenceTime(28, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExerciseGame game(4);
        game.ScriptDraws(c.script);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_MAKER, c.level));
        ASSERT_EQ(game.DrawsLeft(), 0);
        ASSERT_EQ(harness::Narrow(game.ControlText(2)), c.line);
        const MakerQuestion m = ReadMaker(game);
        ASSERT_TRUE(m.broken.empty()) << m.broken.front();
        const std::pair<int, int> pair{ButtonShowing(game, c.first), ButtonShowing(game, c.second)};
        ASSERT_GT(pair.second, 0);
        EXPECT_EQ(m.right[static_cast<size_t>(pair.first - 1)][static_cast<size_t>(pair.second - 1)], c.right);
        ASSERT_NO_FATAL_FAILURE(PressPair(game, m, pair, 700, 1500, false));
        EXPECT_TRUE(game.Last().decided);
        EXPECT_EQ(game.Last().correct, c.right);
        // Both presses' time is scored.
        EXPECT_EQ(game.Last().score,
                  c.right ? harness::AnswerScore(c.level == 2 ? ref : harness::LevelReferenceTime(28, 3), 1500) : 0u);
        // A third press after the verdict changes nothing.
        const uint32_t answers = game.Totals().answers;
        game.Answer(pair.first, true);
        EXPECT_FALSE(game.Last().decided);
        EXPECT_EQ(game.Totals().answers, answers);
    }
}

// Frame by frame at level 0: number i stands on calls 55i + 1 .. 55i + 46 of the exercise's frame step, then the
// line is empty for nine; presses before call 166 change nothing, and the answer time starts there. Equal numbers
// in a row are told apart by the blanks.
TEST(EquationsAndSumsFlashTest, NumbersStandTheirFramesAndTheAnswersWait)
{
    ExerciseGame game(777);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_FLASHING, 0));
    // The first question flashed inside Start; the next ones are watched from their first frame.
    game.Answer(1);
    ASSERT_TRUE(game.Last().decided);
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        if (q == 3) {
            // Three threes.
            game.ScriptDraws({2, 2, 2});
        }
        for (int i = 0; i < 200 && game.ControlText(2).empty(); ++i) {
            game.Step();
        }
        ASSERT_FALSE(game.ControlText(2).empty());
        // This frame ran call 1.
        std::vector<std::u16string> shown = {game.ControlText(2)};
        for (int call = 2; call <= 165; ++call) {
            if (call == 60 || call == 165) {
                game.Answer(1 + call % 4, call == 60);
                EXPECT_FALSE(game.Last().decided) << "call " << call;
            } else {
                game.Step();
            }
            shown.push_back(game.ControlText(2));
            ASSERT_FALSE(game.IsAsking()) << "call " << call;
            const auto answers = game.AnswerTexts();
            ASSERT_TRUE(std::any_of(answers.begin(), answers.end(), [](const std::u16string& a) { return a.empty(); }))
                << "call " << call;
            ASSERT_FALSE(game.RightSignShown() || game.WrongSignShown());
        }
        int64_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            const std::u16string number = shown[static_cast<size_t>(55 * i)];
            const std::optional<int64_t> v = harness::ReadNumber(number);
            ASSERT_TRUE(v.has_value());
            EXPECT_TRUE(*v >= 1 && *v <= 5);
            if (q == 3) {
                EXPECT_EQ(*v, 3);
            }
            sum += *v;
            for (int call = 55 * i + 1; call <= 55 * i + 46; ++call) {
                EXPECT_EQ(shown[static_cast<size_t>(call - 1)], number) << "call " << call;
            }
            for (int call = 55 * i + 47; call <= 55 * i + 55; ++call) {
                EXPECT_TRUE(shown[static_cast<size_t>(call - 1)].empty()) << "call " << call;
            }
        }
        if (q == 3) {
            EXPECT_EQ(game.DrawsLeft(), 0);
        }
        game.Step();
        ASSERT_TRUE(game.IsAsking()) << "call 166";
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
        EXPECT_LE(game.ShownFor(), 34u) << "timed from call 166";
        const int button = ButtonShowing(game, sum);
        ASSERT_GT(button, 0) << "the sum " << sum << " is offered";
        game.Wait(500 - game.ShownFor());
        game.Answer(button, true);
        EXPECT_TRUE(game.Last().correct);
        EXPECT_EQ(game.Last().score, harness::AnswerScore(harness::LevelReferenceTime(8, 0), 500));
    }
}

// The help box that opens a series is closed as a player does, a key a page.
void CloseHelpBox(harness::PlayGame& game)
{
    for (int i = 0; i < 64 && game.Controller().IsHelpOpen(); ++i) {
        game.Key(VK_RETURN);
        game.Step(1);
    }
}

constexpr std::array<int, 4> ANSWER_KEYS = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};

// The module forms of these exercises with no controls at all: every exercise still builds its questions, draws
// and takes answers to the end of a series, and the pack lint would refuse such a pack. The harness plays the built
// pack only, so this one steps the game itself.
TEST(EquationsAndSumsBadPackTest, ExercisesOnFormsWithoutControlsPlayASeries)
{
    const std::set<uint32_t> offsets = {0x090, 0x0A0, 0x0F0, 0x100, 0x150};
    auto emptied = [&](uint32_t id) {
        return id >= MODULE_FORM_BASE && offsets.count((id - MODULE_FORM_BASE) & ~0xFu) != 0;
    };
    for (const ExerciseCase& c : Exercises()) {
        SCOPED_TRACE(c.name);
        harness::PlayGameOptions options;
        options.prepare = [&](const harness::TempFolder& folder) {
            const std::string pack = folder.File("MindSprint.dat");
            ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                             [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                                 if (emptied(id)) {
                                                     controls.clear();
                                                 }
                                             }));
            std::error_code error;
            std::filesystem::rename(pack + ".new", pack, error);
            ASSERT_FALSE(error) << error.message();
        };
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        PlayController& host = game.Controller();
        // The lint names controls these forms no longer have.
        FormTable* table = game.Forms().GetTable();
        for (const PackLintForm& form : PACK_LINT_FORMS) {
            if (!emptied(form.base) || form.controlCount == 0) {
                continue;
            }
            ASSERT_EQ(table->LoadForm(static_cast<LONG>(form.base + 1)), 0);
            EXPECT_LT(table->FindControl(table->FindForm(static_cast<LONG>(form.base + 1)), form.controls[0].control),
                      0)
                << form.name;
            table->UnloadForm(static_cast<LONG>(form.base + 1));
        }
        int n = -1;
        for (int k = 0; k < 10 && n < 0; ++k) {
            if (host.GetNthAvailableLevel(c.gameIndex, k) == c.levels.back()) {
                n = k;
            }
        }
        ASSERT_GE(n, 0);
        game.App().StartPlan(0, c.gameIndex, n);
        CloseHelpBox(game);
        ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        GameModule* module = host.GetModule(c.gameIndex);
        for (int q = 0; q < 10; ++q) {
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600)) << q;
            // EquationMaker takes two presses; the others one.
            game.Key(ANSWER_KEYS[static_cast<size_t>(q % 4)]);
            game.Step();
            if (module->GetState() == MODULE_STATE_ASKING) {
                game.Key(VK_UP);
                game.Step();
            }
            ASSERT_EQ(module->GetState(), MODULE_STATE_ANSWERED) << q;
        }
        EXPECT_TRUE(game.StepUntil([&] { return game.App().GetMode() != APP_MODE_PLAY; }, 200));
    }
}

using Screen = harness::DisplayVariant;
constexpr const auto& SCREENS = harness::DISPLAY_VARIANTS;

bool Inside(const ControlRect& r, const ControlRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

std::string FramePath(const std::string& name)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/frames";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + name + ".png";
}

// The controls that show each exercise's question.
std::vector<LONG> QuestionControls(int32_t gameIndex)
{
    switch (gameIndex) {
        case GAME_THREE:
        case GAME_MAKER:
        case GAME_FLASHING:
            return {2};
        case GAME_HIGH_LOW:
            return {3, 4, 5, 6, 7};
        case GAME_MOVING:
            return {3, 12, 13};
        case GAME_COLOURED:
            return {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        default:
            return {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    }
}

ControlRect PlayArea(ExerciseGame& game)
{
    ControlRect area{};
    game.Controller().GetPlayAreaRect(&area);
    return area;
}

class EquationsAndSumsScreenTest : public ::testing::TestWithParam<Screen> {};

// Each exercise's question on the display variant, drawn by the real display and saved as PNG (FlashingNumbers
// also mid-flash); what it shows lies in the play area and below the assignment panel's band.
TEST_P(EquationsAndSumsScreenTest, QuestionsDrawInsideThePlayArea)
{
    const Screen& screen = GetParam();
    for (const ExerciseCase& c : Exercises()) {
        SCOPED_TRACE(c.name);
        ExerciseGame game(4242, screen.profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.levels.back()));
        ASSERT_EQ(game.Module()->GetFormId(),
                  MODULE_FORM_BASE + GetModuleTable()[c.gameIndex].formOffset + static_cast<uint32_t>(screen.variant));
        const std::string stem = std::string(c.name) + "-variant" + std::to_string(screen.variant);
        const ControlRect area = PlayArea(game);
        if (c.gameIndex == GAME_FLASHING) {
            // The next question, mid-flash.
            game.Answer(1);
            for (int i = 0; i < 200 && game.ControlText(2).empty(); ++i) {
                game.Step();
            }
            ASSERT_FALSE(game.ControlText(2).empty());
            game.Step(5);
            EXPECT_TRUE(game.SavePng(FramePath(stem + "-flash")));
            EXPECT_TRUE(Inside(game.Control(2).rect, area));
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
        }
        // Let the panel settle (or hold, for the exercises that keep it in) before the picture is taken.
        game.Step(20);
        EXPECT_TRUE(game.SavePng(FramePath(stem)));
        const int32_t panelBottom = area.y + game.Controller().GetPanelHeight();
        for (LONG control : QuestionControls(c.gameIndex)) {
            const harness::ShownControl shown = game.Control(control);
            if (!shown.visible) {
                continue;
            }
            EXPECT_TRUE(Inside(shown.rect, area)) << "control " << control;
            if (c.gameIndex != GAME_MOVING) {
                EXPECT_GE(shown.rect.y, panelBottom) << "control " << control;
            }
        }
        if (c.gameIndex == GAME_COLOURED) {
            // The scatter area lies wholly below the panel's fully-in place, as the panel stays in.
            const ControlRect scatter = game.Control(5).rect;
            EXPECT_TRUE(Inside(scatter, area));
            EXPECT_GE(scatter.y, panelBottom);
        }
        if (c.gameIndex == GAME_MOVING) {
            // The layout rectangle: inside the area, below the panel, wide enough for the row of the widest parts.
            const ControlRect layout = game.Control(2).rect;
            EXPECT_TRUE(Inside(layout, area));
            EXPECT_GT(layout.y, panelBottom);
            const int32_t w3 = game.Control(3).rect.width;
            const int32_t w12 = game.Control(12).rect.width;
            const int32_t w13 = game.Control(13).rect.width;
            EXPECT_GE(layout.width, 2 * w12 + w13 + w3 + 2 * (w3 + w12 / 2 + 6));
        }
    }
}

// Through whole questions on every variant, MovingNumbers' parts move by the level's speed, never stand still, keep
// to one axis without diagonal, the operator not with the first operand's step, and stay within one step of the
// area they bounce in.
TEST_P(EquationsAndSumsScreenTest, MovingPartsStayWithinAStepOfTheirArea)
{
    const Screen& screen = GetParam();
    for (int32_t level : {2, 3, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ExerciseGame game(999 + static_cast<uint32_t>(level), screen.profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_MOVING, level));
        const int32_t speed = level < 3 ? 2 : level < 6 ? 4 : 6;
        const bool diagonal = level == 2 || level == 4 || level == 5 || level == 7 || level == 8;
        // Level 3 is there for a level without diagonals: one question.
        for (int q = 0; q < (level == 3 ? 1 : 3); ++q) {
            if (q > 0) {
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
            }
            std::array<ControlRect, 3> before{};
            const std::array<LONG, 3> parts = {3, 13, 12};
            for (size_t k = 0; k < 3; ++k) {
                before[k] = game.Control(parts[k]).rect;
            }
            for (int frame = 0; frame < 150; ++frame) {
                game.Step();
                ControlRect area = PlayArea(game);
                if (game.Controller().IsPanelMoving()) {
                    area.y += game.Controller().GetPanelHeight();
                    area.height -= game.Controller().GetPanelHeight();
                }
                const ControlRect loose{area.x - speed, area.y - speed, area.width + 2 * speed,
                                        area.height + 2 * speed};
                std::array<POINT, 3> step{};
                for (size_t k = 0; k < 3; ++k) {
                    const ControlRect r = game.Control(parts[k]).rect;
                    ASSERT_TRUE(Inside(r, loose)) << "part " << parts[k] << " frame " << frame << " at " << r.x << ","
                                                  << r.y << " variant " << screen.variant;
                    step[k] = POINT{r.x - before[k].x, r.y - before[k].y};
                    before[k] = r;
                }
                if (frame == 0) {
                    // The first step, away from every edge, is the velocity each part was given.
                    for (size_t k = 0; k < 3; ++k) {
                        EXPECT_TRUE(step[k].x == 0 || step[k].x == speed || step[k].x == -speed) << step[k].x;
                        EXPECT_TRUE(step[k].y == 0 || step[k].y == speed || step[k].y == -speed) << step[k].y;
                        EXPECT_FALSE(step[k].x == 0 && step[k].y == 0) << "part " << parts[k] << " stands still";
                        if (!diagonal) {
                            EXPECT_TRUE(step[k].x == 0 || step[k].y == 0) << "part " << parts[k];
                        }
                    }
                    EXPECT_FALSE(step[0].x == step[1].x && step[0].y == step[1].y)
                        << "the operator steps with the first operand";
                }
            }
            game.Answer(1);
        }
    }
}

// The first and last inked column of a strip's frame, or {-1, -1} for a frame with no ink.
std::pair<int32_t, int32_t> InkColumns(Sprite* strip, DWORD frame)
{
    strip->SetFrame(frame);
    Surface* image = strip->GetCurrentImage();
    if (image == nullptr) {
        return {-1, -1};
    }
    // Pixels read back widened from the display's format, so the magenta key is matched loosely.
    const auto isKey = [](COLORREF c) {
        return (c & 0xFF) >= 0xF0 && ((c >> 8) & 0xFF) <= 0x10 && ((c >> 16) & 0xFF) >= 0xF0;
    };
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t x = 0; x < image->GetWidth(); ++x) {
        for (int32_t y = 0; y < image->GetHeight(); ++y) {
            COLORREF c = 0;
            if (image->ReadPixel(x, y, &c) == S_OK && !isKey(c)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// A number of two digits reads as one number: the widest blank between two digits set side by side (glyphs advance
// by the frame width less one) stays under half the narrowest digit's width. Cells as wide as a sign leave "17"
// looking like 1 and 7, and two numbers drifting side by side like one.
TEST_P(EquationsAndSumsScreenTest, TheDigitsOfOneNumberStandTogether)
{
    const struct {
        int32_t gameIndex;
        std::vector<LONG> strips;
    } forms[] = {{GAME_THREE, {1}}, {GAME_HIGH_LOW, {2}}, {GAME_MOVING, {1}}, {GAME_COLOURED, {1, 2, 3, 4}}};
    for (const auto& f : forms) {
        ExerciseGame game(7, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(f.gameIndex, f.gameIndex == GAME_THREE ? 1 : 2));
        const LONG form = static_cast<LONG>(game.Module()->GetFormId());
        for (LONG control : f.strips) {
            SCOPED_TRACE("game " + Str(f.gameIndex) + " strip " + Str(control));
            Sprite* strip = game.Forms().GetControlContent(form, control);
            ASSERT_NE(strip, nullptr);
            ASSERT_GE(strip->GetFrameCount(), 10u);
            const int32_t advance = strip->GetDrawnWidth() - 1;
            std::array<std::pair<int32_t, int32_t>, 10> ink{};
            int32_t narrowest = advance;
            for (DWORD d = 0; d < 10; ++d) {
                ink[d] = InkColumns(strip, d);
                ASSERT_GE(ink[d].first, 0) << "digit " << d << " has no ink";
                narrowest = std::min(narrowest, ink[d].second - ink[d].first + 1);
            }
            int32_t widestGap = 0;
            for (const auto& left : ink) {
                for (const auto& right : ink) {
                    widestGap = std::max(widestGap, advance + right.first - left.second - 1);
                }
            }
            EXPECT_LE(2 * widestGap, narrowest)
                << "a blank of " << widestGap << " between digits as narrow as " << narrowest;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, EquationsAndSumsScreenTest, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Screen>& paramInfo) {
                             return std::string("variant") + std::to_string(paramInfo.param.variant);
                         });

}  // namespace
