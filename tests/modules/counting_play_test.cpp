// GroupAddition, NumberTree and PictureMath played through the whole game: every offered level swept against the
// exercises' rules as a player reads them off the screen, whole series with their scores, the group shapes and
// their layout, forms without controls, and the question screens of every display variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/counting_modules.h"
#include "modules/game_module.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace {

using harness::ExerciseGame;
using harness::QuestionRules;
using harness::ShownQuestion;

// The numbers under which the three games are started. They also enter the fourth argument of
// SweepLevel below, so changing one changes that argument for all levels of its game.
constexpr int32_t GAME_PICTURE_MATH = 3;
constexpr int32_t GAME_GROUP_ADDITION = 9;
constexpr int32_t GAME_NUMBER_TREE = 12;

// The four number answers: the answer once and three distinct wrong values near it; marks the right buttons.
void CheckNumberChoices(const ShownQuestion& q, int64_t answer, QuestionRules* rules)
{
    // Values already met, the answer included, so two buttons with the same number are reported
    // whichever number it is.
    std::set<int64_t> seen;
    int answerCount = 0;
    // The window for wrong values depends on the size of the answer: 7 gives 1..10, while 25 gives
    // 15..34. The switch lies between 10, which still has 1..10, and 11, which has 1..20.
    const int64_t low = answer <= 10 ? 1 : answer - 10;
    const int64_t high = answer <= 10 ? 10 : answer + 9;
    for (size_t i = 0; i < q.answers.size(); ++i) {
        const std::optional<int64_t> value = harness::ReadNumber(q.answers[i]);
        if (!value) {
            rules->Break("answer \"" + harness::Narrow(q.answers[i]) + "\" is not a number");
            // Stops at the first unreadable button, since the count at the end would be
            // meaningless. The verdicts of the later buttons stay as they were.
            return;
        }
        // The verdict is stored before the other checks, because Play picks its button from this
        // array.
        rules->right[i] = *value == answer;
        if (!seen.insert(*value).second) {
            rules->Break("answer " + std::to_string(*value) + " shown twice");
        }
        if (*value == answer) {
            ++answerCount;
        } else if (*value < low || *value > high) {
            rules->Break("wrong answer " + std::to_string(*value) + " outside " + std::to_string(low) + ".." +
                         std::to_string(high));
        }
    }
    // Catches an answer that is missing from the buttons as well as one shown more than once.
    if (answerCount != 1) {
        rules->Break("the answer " + std::to_string(answer) + " is shown " + std::to_string(answerCount) + " times");
    }
}

// Edges may touch: x + width is the first column past the rectangle, so a place that ends exactly
// where the area ends counts as inside.
bool Inside(const ControlRect& r, const ControlRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// GroupAddition: the sum of every digit shown; all but X of them one digit v, X others different from v.
struct GroupLevelRule {
    // fMin and fMax bound the number of places shown, both ends included. changed is the X of the
    // rule above: how many of those places differ from the common digit.
    int fMin;
    int fMax;
    int changed;
};
// Indexed by level, so the order of the rows matters. Level 9, for example, shows 10 to 20 places,
// five of which differ from the common digit.
constexpr std::array<GroupLevelRule, 10> GROUP_RULES = {{
    {3, 5, 0},
    {4, 7, 0},
    {5, 10, 0},
    {4, 8, 1},
    {4, 8, 2},
    {4, 7, 1},
    {5, 10, 2},
    {6, 12, 3},
    {8, 15, 4},
    {10, 20, 5},
}};

// Works from the controls alone: it collects digits, corners and the sum in one pass, then holds
// them against the row of the level. The sum it found, not a value asked from the module, is the
// answer the buttons are checked against.
QuestionRules GroupAdditionRules(const ShownQuestion& q)
{
    QuestionRules rules;
    ExerciseGame& game = *q.game;
    ControlRect area{};
    game.Controller().GetPlayAreaRect(&area);
    // The play area reaches up behind the panel. The top moves down and the height shrinks by the
    // same amount, so the bottom edge stays where it was.
    area.y += game.Controller().GetPanelHeight();
    area.height -= game.Controller().GetPanelHeight();
    std::map<int, int> digits;
    std::set<std::pair<LONG, LONG>> positions;
    int shown = 0;
    int64_t sum = 0;
    // Controls 2 to 37 are the 36 possible places. A question uses some of them; hidden ones and
    // ones without text are not part of it.
    for (LONG c = 2; c <= 37; ++c) {
        const harness::ShownControl place = game.Control(c);
        if (!place.visible || place.text.empty()) {
            continue;
        }
        const std::optional<int64_t> d = harness::ReadNumber(place.text);
        if (!d || *d < 1 || *d > 9) {
            rules.Break("place " + std::to_string(c) + " shows \"" + harness::Narrow(place.text) + "\"");
            // A place with a bad text is left out of the count and the sum, so it can cause
            // further broken rules after this one.
            continue;
        }
        ++shown;
        sum += *d;
        ++digits[static_cast<int>(*d)];
        // Places are compared by their top left corner. Two digits on one corner would look like a
        // single digit, and the player could not reach the right sum.
        if (!positions.insert({place.rect.x, place.rect.y}).second) {
            rules.Break("two places at " + std::to_string(place.rect.x) + "," + std::to_string(place.rect.y));
        }
        if (!Inside(place.rect, area)) {
            rules.Break("place " + std::to_string(c) + " outside the area below the panel");
        }
    }
    // The level must be 0 to 9 here, as the index is not checked.
    const GroupLevelRule& row = GROUP_RULES[static_cast<size_t>(q.level)];
    if (shown < row.fMin || shown > row.fMax) {
        rules.Break(std::to_string(shown) + " places shown");
    }
    // Some digit v is shown exactly F - X times, and no other digit more often than... the X changed ones.
    bool split = false;
    // Exactly F - X is enough, because the other X places must then show something else. With 12
    // places on level 9 some digit has to appear 7 times; with X = 0 one digit must fill all
    // places.
    for (const auto& [digit, count] : digits) {
        split = split || count == shown - row.changed;
    }
    if (!split) {
        rules.Break("no digit is shown on all but " + std::to_string(row.changed) + " places");
    }
    CheckNumberChoices(q, sum, &rules);
    return rules;
}

// NumberTree: the top from the bottom row, each cell the sum of the two below it.
struct TreeLevelRule {
    // bottom is the number of cells in the lowest row, limit the highest top allowed, and
    // innerShown how many cells between the lowest row and the top show their number.
    int bottom;
    int limit;
    int innerShown;
};
// Row 0 is a filler that keeps index and level equal. The tree is swept from level 1, and BOXES
// has no entry for a bottom row of 0, so at() would throw for it.
constexpr std::array<TreeLevelRule, 9> TREE_RULES = {{
    {0, 0, 0},
    {2, 10, 0},
    {2, 20, 0},
    {3, 20, 1},
    {3, 50, 0},
    {4, 100, 3},
    {4, 100, 2},
    {4, 100, 1},
    {4, 100, 0},
}};

// Rebuilds the pyramid from its bottom row and compares the inner numbers shown with the rebuilt
// sums. The top is hidden behind "?", so the rebuilt value is the one source for the answer.
QuestionRules NumberTreeRules(const ShownQuestion& q)
{
    QuestionRules rules;
    ExerciseGame& game = *q.game;
    const int n = TREE_RULES[static_cast<size_t>(q.level)].bottom;
    // The boxes of each pyramid, bottom row first.
    static const std::map<int, std::vector<LONG>> BOXES = {
        {2, {2, 3, 6}}, {3, {2, 3, 4, 6, 7, 9}}, {4, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
    // Each list runs from the bottom row to the top, left to right, and the sums below rely on
    // that order. For three bottom cells it is 2, 3, 4, then 6, 7, then 9; boxes 5 and 8 are
    // skipped.
    const std::vector<LONG>& used = BOXES.at(n);
    // All ten boxes are checked, not just the used ones, so a box or number left over from a
    // larger pyramid is noticed.
    for (LONG box = 2; box <= 11; ++box) {
        const bool wanted = std::find(used.begin(), used.end(), box) != used.end();
        if (game.Control(box).visible != wanted) {
            rules.Break("box " + std::to_string(box) + (wanted ? " hidden" : " shown"));
        }
        if (!wanted && !game.ControlText(box + 10).empty()) {
            rules.Break("an unused box has a number");
        }
    }
    // Values row by row; -1 for an empty cell.
    std::vector<int64_t> shownValue;
    // The number of a box is a control of its own, ten above the box: box 6 has its number in
    // control 16.
    for (LONG box : used) {
        const std::u16string text = game.ControlText(box + 10);
        const std::optional<int64_t> v = harness::ReadNumber(text);
        // Cells in use hold numbers of at least 1, so -1 cannot be mistaken for a value. The "?"
        // of the top becomes -1 too.
        shownValue.push_back(v ? *v : -1);
        if (!text.empty() && !v && text != u"?") {
            rules.Break("box " + std::to_string(box) + " shows \"" + harness::Narrow(text) + "\"");
        }
    }
    // The last box of the list is the top.
    if (game.ControlText(used.back() + 10) != u"?") {
        rules.Break("the top does not show \"?\"");
    }
    std::vector<int64_t> value(used.size(), 0);
    for (int i = 0; i < n; ++i) {
        if (shownValue[static_cast<size_t>(i)] < 1) {
            rules.Break("bottom cell " + std::to_string(i) + " is not a number of at least 1");
            // Without a full bottom row no sum can be formed, so the remaining checks are skipped
            // and no button is marked right.
            return rules;
        }
        value[static_cast<size_t>(i)] = shownValue[static_cast<size_t>(i)];
    }
    // below is the index where the lower row starts and at the index where the row being filled
    // starts. With bottom cells 2, 5, 4 the first pass writes 7 and 9 to indices 3 and 4, and the
    // second adds those two to 16 at index 5.
    int innerShown = 0;
    size_t below = 0;
    size_t at = static_cast<size_t>(n);
    for (int width = n - 1; width >= 1; --width) {
        for (int j = 0; j < width; ++j) {
            const size_t k = at + static_cast<size_t>(j);
            value[k] = value[below + static_cast<size_t>(j)] + value[below + static_cast<size_t>(j) + 1];
            // The first condition leaves out the top, which is the last index; the second leaves
            // out empty cells, which may stay empty.
            if (k + 1 < used.size() && shownValue[k] >= 0) {
                ++innerShown;
                if (shownValue[k] != value[k]) {
                    rules.Break("inner cell " + std::to_string(k) + " is not the sum below it");
                }
            }
        }
        // The order matters: below has to take the start of the row just filled before at moves on
        // to the next one.
        below = at;
        at += static_cast<size_t>(width);
    }
    const int64_t top = value.back();
    if (top > TREE_RULES[static_cast<size_t>(q.level)].limit) {
        rules.Break("top " + std::to_string(top) + " above the level's limit");
    }
    if (innerShown != TREE_RULES[static_cast<size_t>(q.level)].innerShown) {
        rules.Break(std::to_string(innerShown) + " inner cells shown");
    }
    // The used boxes sit centred in the play area.
    ControlRect area{};
    game.Controller().GetPlayAreaRect(&area);
    // Starting bounds far beyond screen coordinates, so the first box replaces all four.
    LONG left = 1 << 20;
    LONG topY = 1 << 20;
    LONG right = -(1 << 20);
    LONG bottom = -(1 << 20);
    for (LONG box : used) {
        const ControlRect r = game.Control(box).rect;
        left = std::min(left, r.x);
        topY = std::min(topY, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
        const ControlRect number = game.Control(box + 10).rect;
        if (number.x != r.x || number.y != r.y) {
            rules.Break("the number of box " + std::to_string(box) + " is not on its box");
        }
    }
    // The left margin minus the right one, and the same for top and bottom. One pixel is allowed
    // because an odd remainder cannot be halved: a pyramid 50 wide in an area of 101 leaves 25 and
    // 26. The whole play area counts here, without the panel taken off.
    const LONG dx = (left - area.x) - (area.x + area.width - right);
    const LONG dy = (topY - area.y) - (area.y + area.height - bottom);
    if (std::abs(dx) > 1 || std::abs(dy) > 1) {
        rules.Break("the pyramid is not centred in the play area");
    }
    CheckNumberChoices(q, top, &rules);
    return rules;
}

// PictureMath: the pictures of each group counted, and added or subtracted by the operator shown.
constexpr std::array<int, 8> PICTURE_KIND_LIMIT = {1, 2, 3, 1, 2, 3, 4, 5};

// Counts the filled places of both groups, applies the operator shown and checks the result
// against the buttons. Counting what is on the screen keeps the check independent of the numbers
// the module drew.
QuestionRules PictureMathRules(const ShownQuestion& q)
{
    QuestionRules rules;
    ExerciseGame& game = *q.game;
    std::set<char16_t> kinds;
    // A group is 12 controls in a row, 3 to 14 for the first and 15 to 26 for the second. A filled
    // place has one digit character as its text, and that character tells the kinds of picture
    // apart. A place with a bad text is reported but still counted.
    auto count = [&](LONG first) {
        int n = 0;
        for (LONG c = first; c < first + 12; ++c) {
            const std::u16string text = game.ControlText(c);
            if (text.empty()) {
                continue;
            }
            if (text.size() != 1 || text[0] < u'0' || text[0] > u'9') {
                rules.Break("place " + std::to_string(c) + " shows \"" + harness::Narrow(text) + "\"");
            }
            // One set serves both groups, so the limit on kinds applies to the whole question and
            // not to each group.
            kinds.insert(text[0]);
            ++n;
        }
        return n;
    };
    const int a = count(3);
    const int b = count(15);
    const std::u16string op = game.ControlText(27);
    if (op != u"+" && op != u"-") {
        rules.Break("the operator shows \"" + harness::Narrow(op) + "\"");
        // Without a known operator there is no answer to check the buttons against.
        return rules;
    }
    const bool plus = op == u"+";
    const int result = plus ? a + b : a - b;
    // Levels 0 to 2 keep the result within 2 to 10, and the first two of them only add. The first
    // group may reach 11, because level 2 also subtracts: 11 - 1 = 10 is allowed, 12 - 2 = 10 is
    // not, although 12 places exist.
    if (q.level <= 2) {
        if (q.level < 2 && !plus) {
            rules.Break("a difference on an adding level");
        }
        if (a < 1 || b < 1 || result < 2 || result > 10 || a > 11) {
            rules.Break("counts " + std::to_string(a) + " and " + std::to_string(b) + " outside the level's range");
        }
    } else if (a < 1 || a > 12 || b < 1 || b > (plus ? 12 : a)) {
        // From level 3 on each group may fill its 12 places. A subtraction may take away as much
        // as the first group holds, so 0 is a possible answer but a negative one is not.
        rules.Break("counts " + std::to_string(a) + " and " + std::to_string(b) + " outside the level's range");
    }
    if (static_cast<int>(kinds.size()) > PICTURE_KIND_LIMIT[static_cast<size_t>(q.level)]) {
        rules.Break(std::to_string(kinds.size()) + " kinds of picture");
    }
    CheckNumberChoices(q, result, &rules);
    return rules;
}

using harness::SweepCase;

// Builds one case per offered level. The level bounds here must agree with the rows of the rule
// tables, which are indexed by level without a check.
std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (int32_t l = 0; l < 10; ++l) {
        cases.push_back({"GroupAddition", GAME_GROUP_ADDITION, l, GroupAdditionRules});
    }
    for (int32_t l = 1; l < 9; ++l) {
        cases.push_back({"NumberTree", GAME_NUMBER_TREE, l, NumberTreeRules});
    }
    for (int32_t l = 0; l < 8; ++l) {
        cases.push_back({"PictureMath", GAME_PICTURE_MATH, l, PictureMathRules});
    }
    return cases;
}

class CountingSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(CountingSweepTest, EveryQuestionFollowsTheRules)
{
    const SweepCase& c = GetParam();
    // The fourth argument differs for each case, because the levels stay below 10: game 9 level 3
    // gives 2093, game 12 level 8 gives 2128.
    const harness::SweepCounts counts = harness::SweepLevel(
        c.gameIndex, c.level, 300, 2000u + static_cast<uint32_t>(c.gameIndex * 10 + c.level), c.rules);
    EXPECT_EQ(counts.questions, 300);
    EXPECT_GT(counts.series, 30);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, CountingSweepTest, ::testing::ValuesIn(SweepCases()), harness::SweepCaseName());

// Whole series through the game.

ShownQuestion Shown(ExerciseGame& game)
{
    ShownQuestion q;
    q.level = game.Level();
    q.line = game.ControlText(2);
    q.answers = game.AnswerTexts();
    // The rules read the controls through this pointer, so the question is usable only while the
    // game lives and still shows the same question.
    q.game = &game;
    return q;
}

// Answers the current question rightly or wrongly, as asked, once it has been shown for ms
// milliseconds. The question must pass its own rules first, since the button is chosen from their
// verdicts.
void Play(ExerciseGame& game, const harness::ExerciseRules& rules, bool right, uint32_t ms, bool byKey)
{
    const QuestionRules verdicts = rules(Shown(game));
    ASSERT_TRUE(verdicts.broken.empty()) << verdicts.broken.front();
    int button = 0;
    for (int b = 1; b <= 4 && button == 0; ++b) {
        // Takes the first button whose verdict matches the wish. If just the second button is
        // right, a right answer presses 2 and a wrong one presses 1.
        button = verdicts.right[static_cast<size_t>(b - 1)] == right ? b : 0;
    }
    ASSERT_NE(button, 0);
    // Guards the subtraction below: ms is unsigned, and a question already shown for longer could
    // turn the difference into a huge wait.
    ASSERT_LE(game.ShownFor(), ms);
    game.Wait(ms - game.ShownFor());
    game.Answer(button, byKey);
}

// levelTable is where the reference time of the level is looked up. playable is the number of
// levels the game offers, which the day score needs; it matches the number of cases the game has
// in SweepCases.
struct SeriesCase {
    int32_t gameIndex;
    int32_t level;
    int32_t levelTable;
    int32_t playable;
    harness::ExerciseRules rules;
};

TEST(CountingSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    const std::array<SeriesCase, 3> cases = {{
        {GAME_GROUP_ADDITION, 9, GROUP_LEVEL_TABLE, 10, GroupAdditionRules},
        {GAME_NUMBER_TREE, 6, TREE_LEVEL_TABLE, 8, NumberTreeRules},
        {GAME_PICTURE_MATH, 4, PICTURE_LEVEL_TABLE, 8, PictureMathRules},
    }};
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex) + " level " + std::to_string(c.level));
        ExerciseGame game(50 + static_cast<uint32_t>(c.level));
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        EXPECT_FALSE(game.SectionText("Assignment").empty());
        EXPECT_FALSE(game.SectionText("Help_a").empty());
        const int32_t reference = harness::LevelReferenceTime(c.levelTable, c.level);
        // Four of the times below are derived from the reference, so a zero would make them
        // meaningless.
        ASSERT_GT(reference, 0);
        // The times mix values at, above and below the reference with fixed ones. None may be
        // shorter than the time the question has already been on the screen when Play is called,
        // or Play fails.
        const std::array<uint32_t, 10> times = {static_cast<uint32_t>(reference),
                                                static_cast<uint32_t>(reference * 3 / 2),
                                                700,
                                                400,
                                                2500,
                                                static_cast<uint32_t>(reference / 2),
                                                300,
                                                static_cast<uint32_t>(reference + 1),
                                                5000,
                                                1200};
        // Eight right answers and two wrong ones, the third and the seventh; the total of 8
        // expected after the series comes from here.
        const std::array<bool, 10> rights = {true, true, false, true, true, true, false, true, true, true};
        std::vector<uint32_t> scores;
        std::vector<bool> correct;
        for (size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE("answer " + std::to_string(i + 1));
            EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
            game.TakeSounds();
            // Every second answer goes in by key, so both ways of answering are covered within one
            // series.
            ASSERT_NO_FATAL_FAILURE(Play(game, c.rules, rights[i], times[i], i % 2 == 1));
            // A wrong answer is worth nothing, however fast it came.
            const uint32_t expected = rights[i] ? harness::AnswerScore(reference, times[i]) : 0;
            EXPECT_TRUE(game.Last().decided);
            EXPECT_EQ(game.Last().correct, rights[i]);
            EXPECT_EQ(game.RightSignShown(), rights[i]);
            EXPECT_EQ(game.WrongSignShown(), !rights[i]);
            EXPECT_EQ(game.Last().score, expected);
            scores.push_back(expected);
            correct.push_back(rights[i]);
            EXPECT_EQ(game.Totals().answers, i + 1);
            // After the tenth answer no further question follows, so waiting for one would fail.
            if (i + 1 < times.size()) {
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
            }
        }
        // The other expected scores come from the harness formula. These two literals pin it down:
        // full marks at the reference time, and 66 at one and a half times it.
        EXPECT_EQ(scores[0], 100u);
        EXPECT_EQ(scores[1], 66u);
        // The limit of 60 steps turns a series that does not end into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 60 && !game.InMenus(); ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.InMenus());
        const uint32_t percent = harness::SeriesScore(scores, correct);
        EXPECT_EQ(game.Totals().correctAnswers, 8u);
        EXPECT_EQ(game.Totals().resultPercent, percent);
        // Each case has a game of its own, so this series is the first one: its result is also the
        // best and the play count is 1.
        EXPECT_EQ(game.Progress(c.level).best, static_cast<int32_t>(percent));
        EXPECT_EQ(game.Progress(c.level).playCount, 1);
        EXPECT_GE(harness::Stars(percent), 1);
        EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, c.level, c.playable)));
    }
}

// Scripted questions.

TEST(CountingScriptedTest, AChangedDigitCountsAsShown)
{
    // Level 3 changes one of the shown digits: two digits show, and the answer is their sum as shown.
    ExerciseGame game(3);
    // If the places show 7, 7, 7, 3, 7, for example, the answer is 31 and not 35, which five
    // unchanged sevens would give.
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_GROUP_ADDITION, 3));
    std::map<int, int> digits;
    int sum = 0;
    for (LONG c = 2; c <= 37; ++c) {
        const std::optional<int64_t> d = harness::ReadNumber(game.ControlText(c));
        if (d) {
            ++digits[static_cast<int>(*d)];
            sum += static_cast<int>(*d);
        }
    }
    ASSERT_EQ(digits.size(), 2u);
    int right = 0;
    for (int b = 1; b <= 4; ++b) {
        // A button without a readable number yields an empty optional, which compares unequal to
        // any sum.
        if (harness::ReadNumber(game.AnswerText(b)) == sum) {
            right = b;
        }
    }
    ASSERT_NE(right, 0);
    game.Answer(right);
    EXPECT_TRUE(game.Last().correct);
}

// Sends the new question event at two wrong moments. While a question is open the event returns 0
// and leaves the answers alone; for a level outside the range it returns 1 and the texts are
// cleared.
TEST(CountingScriptedTest, NoNewQuestionWhileAskingAndNoneOutsideTheLevels)
{
    const std::array<std::array<int32_t, 4>, 3> games = {{
        {GAME_GROUP_ADDITION, 0, 10, 2},
        {GAME_NUMBER_TREE, 1, 9, 12},
        {GAME_PICTURE_MATH, 0, 8, 27},
    }};
    // firstRefused is the level just past the last one. probe is a control that carries part of a
    // question: the first place, the number of the first bottom box, or the operator.
    for (const auto& [gameIndex, level, firstRefused, probe] : games) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(5);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, level));
        const auto answers = game.AnswerTexts();
        EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 0);
        EXPECT_EQ(game.AnswerTexts(), answers);
        game.Answer(1);
        // Lets the feedback run out, so the module is between two questions. The pause checked
        // next must still be running, otherwise the next question could already be there.
        for (int i = 0; i < 40 && game.Controller().GetFeedbackDelay() > 0; ++i) {
            game.Step();
        }
        ASSERT_GT(game.Controller().GetPause(), 0u);
        for (int32_t refused : {firstRefused, -1}) {
            EXPECT_EQ(game.Module()->HandleEvent(MODULE_EVENT_NEW_QUESTION, refused, 10), 1);
            EXPECT_TRUE(game.ControlText(probe).empty());
            EXPECT_EQ(game.AnswerTexts(), (std::array<std::u16string, 4>{}));
        }
    }
}

// The group shapes.

TEST(GroupShapeTest, EachShapeHasItsPlacesAndEachGroupOneCount)
{
    // Shapes come in blocks of seven with the same number of places, looked up by s / 7. Shape 20,
    // for instance, is in block 2 and has 8 places. With seven entries the table serves shapes 0
    // to 48.
    constexpr std::array<int, 7> GROUP_PLACES = {5, 7, 8, 10, 12, 15, 20};
    for (int32_t s = 0; s < GROUP_SHAPE_COUNT; ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        const GroupShape& shape = GetGroupShape(s);
        ASSERT_GE(shape.columns, 1);
        ASSERT_LE(shape.columns, GROUP_COLUMNS);
        ASSERT_GE(shape.rows, 1);
        ASSERT_LE(shape.rows, GROUP_ROWS);
        // Every row lists exactly its columns.
        const std::string cells = shape.cells;
        int rows = 1;
        size_t start = 0;
        // Runs one step past the end, because the last row has no "/" after it. For "##/.#" the
        // row widths are measured at i = 2 and at i = 5, and both give 2.
        for (size_t i = 0; i <= cells.size(); ++i) {
            if (i == cells.size() || cells[i] == '/') {
                EXPECT_EQ(static_cast<int>(i - start), shape.columns) << "row " << rows;
                start = i + 1;
                // Only a separator opens another row; the end of the text does not.
                rows += i < cells.size() ? 1 : 0;
            }
        }
        EXPECT_EQ(rows, shape.rows);
        // Shape 34 is the exception to the blocks: 34 / 7 would give 12 places, but it has the
        // same cells as shape 38 and so 15.
        const int expected = s == 34 ? 15 : GROUP_PLACES[static_cast<size_t>(s / 7)];
        EXPECT_EQ(GroupShapePlaces(shape), expected);
    }
    // Shapes 34 and 38 are one shape.
    EXPECT_EQ(std::string(GetGroupShape(34).cells), std::string(GetGroupShape(38).cells));
}

// The expected top left corners for one orientation, in the order in which the layout writes its
// places.
struct Golden {
    int32_t orientation;
    std::vector<std::array<LONG, 2>> positions;
};

TEST(GroupShapeTest, ThePlacesTurnAsTheOrientationSays)
{
    // Area 200 x 200 and places 12 x 12: gap (200 - 72) / 5 = 25, steps 37, half steps 18.
    const ControlRect area{0, 0, 200, 200};
    // Shape 11: "#### / .##. / .+..", the "+" set off by half a step along its row.
    const std::array<Golden, 4> golden = {{
        {0, {{38, 57}, {75, 57}, {112, 57}, {149, 57}, {75, 94}, {112, 94}, {93, 131}}},
        {1, {{131, 38}, {131, 75}, {131, 112}, {131, 149}, {94, 75}, {94, 112}, {57, 93}}},
        {2, {{149, 131}, {112, 131}, {75, 131}, {38, 131}, {112, 94}, {75, 94}, {94, 57}}},
        {3, {{57, 149}, {57, 112}, {57, 75}, {57, 38}, {94, 112}, {94, 75}, {131, 94}}},
    }};
    // The "+" place shows how the half step turns with the shape. Upright it is added, 75 + 18 =
    // 93; in orientation 2 the columns run backwards and it is subtracted, 112 - 18 = 94. The one
    // pixel of difference comes from halving the odd step of 37.
    for (const Golden& g : golden) {
        SCOPED_TRACE("orientation " + std::to_string(g.orientation));
        std::array<GroupPlacePosition, GROUP_COLUMNS * GROUP_ROWS> out{};
        ASSERT_EQ(LayoutGroupPlaces(11, g.orientation, area, 12, 12, out), 7);
        for (size_t i = 0; i < g.positions.size(); ++i) {
            EXPECT_EQ(out[i].x, g.positions[i][0]) << "place " << i;
            EXPECT_EQ(out[i].y, g.positions[i][1]) << "place " << i;
        }
    }
    // Shape 0, a column of five, turned a quarter: five places in one row, right to left.
    std::array<GroupPlacePosition, GROUP_COLUMNS * GROUP_ROWS> row{};
    // Five places with steps of 37 take 4 * 37 + 12 = 160 pixels, which leaves 20 on each side.
    // The first place therefore stands at 168 and the last at 20; the single row is centred at
    // (200 - 12) / 2 = 94.
    ASSERT_EQ(LayoutGroupPlaces(0, 1, area, 12, 12, row), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(row[static_cast<size_t>(i)].x, 168 - 37 * i);
        EXPECT_EQ(row[static_cast<size_t>(i)].y, 94);
    }
    // An empty area and empty places collapse onto the corner without going wrong.
    ASSERT_EQ(LayoutGroupPlaces(44, 3, ControlRect{}, 0, 0, row), 20);
}

// The four exercises' forms with no controls at all: each still builds its questions, draws and takes answers to
// the end of a series, and the pack lint would refuse such a pack.
TEST(CountingBadPackTest, ExercisesOnFormsWithoutControlsPlayASeries)
{
    const std::set<uint32_t> offsets = {0x110, 0x130, 0x210, 0x250};
    // The lowest hex digit of the id is masked off, so all forms that differ only there are
    // emptied together: base + 0x113 falls under 0x110.
    auto emptied = [&](uint32_t id) {
        return id >= MODULE_FORM_BASE && id < MODULE_FORM_BASE + 0x1000 &&
               offsets.count((id - MODULE_FORM_BASE) & ~0xFu) != 0;
    };
    const std::array<std::pair<int32_t, int32_t>, 4> exercises = {
        {{GAME_GROUP_ADDITION, 9}, {GAME_NUMBER_TREE, 8}, {GAME_PICTURE_MATH, 7}, {14, 8}}};
    harness::PlayGameOptions options;
    // A failed assertion in here leaves only this lambda, not the test, so Ready is checked again
    // after the game is built.
    options.prepare = [&](const harness::TempFolder& folder) {
        const std::string pack = folder.File("MindSprint.dat");
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                         [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                             if (emptied(id)) {
                                                 controls.clear();
                                             }
                                         }));
        ASSERT_EQ(std::rename((pack + ".new").c_str(), pack.c_str()), 0);
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    PlayController& host = game.Controller();
    // The lint names controls these forms no longer have.
    FormTable* table = game.Forms().GetTable();
    int refused = 0;
    // Loads one form of each emptied group and looks for the first control the lint table names
    // for it. A negative index means it was not found. The form is unloaded again before the
    // series are played.
    for (const PackLintForm& form : PACK_LINT_FORMS) {
        if (!emptied(form.base)) {
            continue;
        }
        ASSERT_EQ(table->LoadForm(static_cast<LONG>(form.base + 1)), 0);
        EXPECT_LT(table->FindControl(table->FindForm(static_cast<LONG>(form.base + 1)), form.controls[0].control), 0)
            << form.name;
        table->UnloadForm(static_cast<LONG>(form.base + 1));
        ++refused;
    }
    // Makes sure that all four groups are in the lint table; without this, a missing one would be
    // skipped silently.
    EXPECT_EQ(refused, 4);
    for (const auto& [gameIndex, level] : exercises) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        // StartPlan takes the position of a level among the available ones, not the level itself,
        // so the position is searched first. n stays -1 when the level is not offered.
        int n = -1;
        for (int k = 0; k < 10 && n < 0; ++k) {
            n = host.GetNthAvailableLevel(gameIndex, k) == level ? k : -1;
        }
        ASSERT_GE(n, 0);
        game.App().StartPlan(0, gameIndex, n);
        // Return is pressed until the help is closed. The mode check that follows fails if 64
        // presses were not enough.
        for (int i = 0; i < 64 && host.IsHelpOpen(); ++i) {
            game.Key(VK_RETURN);
            game.Step(1);
        }
        ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        GameModule* module = host.GetModule(gameIndex);
        for (int q = 0; q < 10; ++q) {
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 3000)) << q;
            constexpr std::array<int, 4> KEYS = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};
            // There are no texts to read the right answer from, so the four arrow keys are pressed
            // in turn. What counts is that each press takes the module out of the asking state.
            game.Key(KEYS[static_cast<size_t>(q % 4)]);
            game.Step();
            ASSERT_NE(module->GetState(), MODULE_STATE_ASKING) << q;
        }
        EXPECT_TRUE(game.StepUntil([&] { return game.App().GetMode() != APP_MODE_PLAY; }, 400));
    }
}

// The forms on every display variant.

using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

class CountingScreensTest : public ::testing::TestWithParam<Variant> {};

TEST_P(CountingScreensTest, TheFormsHoldTheirFiguresInThePlayArea)
{
    // One game is started three times, once per exercise. The play area is read during the first
    // and used for all three.
    harness::ExerciseGame game(1, GetParam().profile);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_GROUP_ADDITION, 9));
    ControlRect area{};
    ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
    const int32_t panel = game.Controller().GetPanelHeight();
    // GroupAddition: below the panel, room for six places high and six wide with five gaps.
    const ControlRect place = game.Control(2).rect;
    ASSERT_GT(place.width, 0);
    // The height left over by six places is shared by five gaps. A height of 200 with places of 12
    // gives (200 - 72) / 5 = 25, and the width must then hold 6 * 12 + 5 * 25 = 197.
    const LONG below = area.height - panel;
    const LONG gap = (below - 6 * place.height) / 5;
    EXPECT_GE(gap, 0);
    EXPECT_GE(area.width, 6 * place.width + 5 * gap);

    // NumberTree: the whole pyramid fits the play area; numbers have their box's size.
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_NUMBER_TREE, 8));
    LONG left = 1 << 20;
    LONG top = 1 << 20;
    LONG right = -(1 << 20);
    LONG bottom = -(1 << 20);
    // Level 8 has four bottom cells, so all ten boxes belong to the pyramid being measured.
    for (LONG box = 2; box <= 11; ++box) {
        const ControlRect r = game.Control(box).rect;
        const ControlRect n = game.Control(box + 10).rect;
        EXPECT_EQ(n.width, r.width);
        EXPECT_EQ(n.height, r.height);
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    EXPECT_LE(right - left, area.width);
    EXPECT_LE(bottom - top, area.height);

    // PictureMath: both groups and the operator inside the play area, no two places overlapping.
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PICTURE_MATH, 7));
    std::vector<ControlRect> places;
    // Controls 3 to 27 are the two groups of 12 and the operator. Each one is compared with those
    // before it, so every pair is tested once.
    for (LONG c = 3; c <= 27; ++c) {
        const ControlRect r = game.Control(c).rect;
        EXPECT_TRUE(Inside(r, area)) << "control " << c;
        for (const ControlRect& other : places) {
            EXPECT_EQ(RectsOverlap(r, other), 0) << "control " << c;
        }
        places.push_back(r);
    }
    // The operator stands between the groups, on their middle row, so it reads as "left sign right".
    const auto bounds = [&game](LONG first, LONG last) {
        ControlRect b = game.Control(first).rect;
        for (LONG c = first + 1; c <= last; ++c) {
            const ControlRect r = game.Control(c).rect;
            // The far edges are worked out before b.x and b.y move, since they depend on the old
            // corner. Joining x 10, width 5 with x 2, width 5 gives the far edge 15 and then x 2,
            // width 13.
            const LONG x1 = std::max(b.x + b.width, r.x + r.width);
            const LONG y1 = std::max(b.y + b.height, r.y + r.height);
            b.x = std::min(b.x, r.x);
            b.y = std::min(b.y, r.y);
            b.width = x1 - b.x;
            b.height = y1 - b.y;
        }
        return b;
    };
    const ControlRect first = bounds(3, 14);
    const ControlRect second = bounds(15, 26);
    const ControlRect sign = game.Control(27).rect;
    // Doubled centres are compared, which avoids halves; a tolerance of 2 is thus one pixel.
    EXPECT_NEAR(2 * sign.y + sign.height, 2 * first.y + first.height, 2);
    EXPECT_NEAR(2 * sign.y + sign.height, 2 * second.y + second.height, 2);
    // The doubled middle of the gap is the right edge of the first group plus the left edge of the
    // second. With edges at 100 and 140, a sign 20 wide belongs at 110, as 2 * 110 + 20 = 240.
    EXPECT_NEAR(2 * sign.x + sign.width, first.x + first.width + second.x, 2);
}

TEST_P(CountingScreensTest, EachExerciseAsksOnTheScreen)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    // Does nothing when the folder already exists, so each variant can call it.
    std::filesystem::create_directories(folder);
    const struct {
        int32_t gameIndex;
        int32_t level;
        const char* name;
    } exercises[] = {{GAME_GROUP_ADDITION, 9, "group-addition"},
                     {GAME_NUMBER_TREE, 5, "number-tree"},
                     {GAME_PICTURE_MATH, 7, "picture-math"}};
    for (const auto& e : exercises) {
        SCOPED_TRACE(e.name);
        harness::ExerciseGame game(9, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, e.level));
        // Exercise and profile are both in the name, so the variants do not overwrite each other's
        // pictures.
        const std::string base = folder + "/" + e.name + "-" + GetParam().profile;
        // The first picture is taken after 12 steps, the second after 70 more, by which time the
        // question must be open.
        for (int i = 0; i < 12; ++i) {
            game.Step();
        }
        EXPECT_TRUE(game.SavePng(base + "-panel.png"));
        for (int i = 0; i < 70; ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.IsAsking());
        EXPECT_TRUE(game.SavePng(base + ".png"));
        EXPECT_FALSE(game.Control(0).visible);
        EXPECT_FALSE(game.Control(1).visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, CountingScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // which the number of the variant provides.
                             return "variant" + std::to_string(param.param.variant);
                         });

}  // namespace
