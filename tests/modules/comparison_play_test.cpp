// LargestNumber and ArrangeInOrder played through the whole game: the four numbers read off the screen as exact
// values, every offered level swept against the level plans, the presses of ArrangeInOrder, the compared pairs, the
// base scale and layout on a small form, legible and well-spaced numbers on every display, and whole series with their
// scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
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
#include "modules/number_comparison_modules.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/play_game.h"

namespace {

using harness::ExerciseGame;
using harness::QuestionRules;
using harness::ShownQuestion;

constexpr int32_t GAME_LARGEST = 29;
constexpr int32_t GAME_ARRANGE = 32;

// A number as the player reads it: its kind and its exact value num / den.
struct ReadNumber {
    char kind = 0;  // 'w' whole, 'd' decimal, 'f' fraction
    int64_t num = 0;
    int64_t den = 1;
    int64_t whole = 0;  // the digits before the point or the bar
    int64_t part = 0;   // the decimal digit or the denominator
};

std::optional<int64_t> Digits(const std::u16string& t)
{
    return harness::ReadNumber(t);
}

// "~n/d" a stacked fraction, "w.d" a decimal, "w" a whole number.
std::optional<ReadNumber> Parse(const std::u16string& text)
{
    ReadNumber n;
    if (!text.empty() && text[0] == u'~') {
        const size_t slash = text.find(u'/');
        if (slash == std::u16string::npos) {
            return std::nullopt;
        }
        const auto a = Digits(text.substr(1, slash - 1));
        const auto b = Digits(text.substr(slash + 1));
        if (!a || !b || *b == 0) {
            return std::nullopt;
        }
        n.kind = 'f';
        n.whole = *a;
        n.part = *b;
        n.num = *a;
        n.den = *b;
        return n;
    }
    const size_t dot = text.find(u'.');
    if (dot != std::u16string::npos) {
        const auto a = Digits(text.substr(0, dot));
        const auto b = Digits(text.substr(dot + 1));
        if (!a || !b || text.size() - dot - 1 != 1) {
            return std::nullopt;
        }
        n.kind = 'd';
        n.whole = *a;
        n.part = *b;
        n.num = 10 * *a + *b;
        n.den = 10;
        return n;
    }
    const auto a = Digits(text);
    if (!a) {
        return std::nullopt;
    }
    n.kind = 'w';
    n.whole = *a;
    n.num = *a;
    return n;
}

// Exact comparison: below 0 when a is smaller.
int Order(const ReadNumber& a, const ReadNumber& b)
{
    const int64_t d = a.num * b.den - b.num * a.den;
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// The plans as the exercises' descriptions state them: W whole, S shared-form fraction, F free fraction, D decimal.
const char* const LARGEST_PLAN[10] = {"W", "W", "S", "S", "D", "D", "WD", "WF", "WFD", "F"};
const char* const ARRANGE_PLAN[10] = {"W", "W", "S", "S", "WD", "D", "D", "WF", "WFD", "F"};

bool Has(const char* plan, char kind)
{
    return std::string(plan).find(kind) != std::string::npos;
}

// What a question shows: the four numbers (top, left, right, bottom) and their zooms.
struct ComparisonScreen {
    std::array<ReadNumber, 4> numbers;
    std::array<LONG, 4> zooms{};
};

// The base scale the form gives: the play area below the panel against the top number's height.
int32_t BaseScale(ExerciseGame& game)
{
    ControlRect area{};
    game.Controller().GetPlayAreaRect(&area);
    const ControlRect top = game.Control(COMPARISON_TOP).rect;
    if (top.height <= 0) {
        return 100;
    }
    const double g = (area.height - game.Controller().GetPanelHeight()) * 0.5 / (top.height * 1.5);
    return static_cast<int32_t>(std::clamp(g, 0.0, 2.0) * 50.0);
}

// Reads the screen and checks it against the level's plan; the rules that break go into rules.
std::optional<ComparisonScreen> ReadScreen(ExerciseGame& game, int32_t level, bool largest, QuestionRules* rules)
{
    ComparisonScreen s;
    const char* plan = largest ? LARGEST_PLAN[level] : ARRANGE_PLAN[level];
    for (size_t i = 0; i < 4; ++i) {
        const harness::ShownControl c = game.Control(COMPARISON_PLACES[i]);
        const auto n = Parse(c.text);
        if (!c.visible || !n) {
            rules->Break("number " + std::to_string(i) + " reads \"" + harness::Narrow(c.text) + "\"");
            return std::nullopt;
        }
        s.numbers[i] = *n;
        s.zooms[i] = c.zoom;
        if (c.glyphSource != COMPARISON_NUMBER_STRIP || c.glyphOrder != COMPARISON_GLYPH_ORDER) {
            rules->Break("number " + std::to_string(i) + " is not drawn with the number strip");
        }
    }
    // Kinds and ranges.
    int wholes = 0;
    std::set<int64_t> sharedDenominators;
    bool allUnitFractions = true;
    for (const ReadNumber& n : s.numbers) {
        const std::string what = "number " + std::to_string(n.num) + "/" + std::to_string(n.den);
        switch (n.kind) {
            case 'w':
                ++wholes;
                // A decimal of digit 0 shows as a whole number on level 6.
                if (!Has(plan, 'W') && !(Has(plan, 'D') && level == 6)) {
                    rules->Break("a whole number on a level without them: " + what);
                }
                if (n.whole > 9) {
                    rules->Break("whole number above 9: " + what);
                }
                break;
            case 'd':
                if (!Has(plan, 'D') || n.whole > 9 || n.part < 1 || n.part > 9) {
                    rules->Break("decimal outside the plan: " + what);
                }
                break;
            default:
                if (n.whole < 1 || n.whole > 9 || n.part < 1 || n.part > 9) {
                    rules->Break("fraction terms outside 1..9: " + what);
                }
                if (Has(plan, 'S')) {
                    sharedDenominators.insert(n.part);
                    allUnitFractions = allUnitFractions && n.whole == 1;
                } else if (!Has(plan, 'F')) {
                    rules->Break("a fraction on a level without them: " + what);
                }
                break;
        }
    }
    if (Has(plan, 'S') && !allUnitFractions && sharedDenominators.size() != 1) {
        rules->Break("shared-form fractions neither all 1/d nor all of one denominator");
    }
    if (Has(plan, 'S') && sharedDenominators.empty()) {
        rules->Break("no fraction on a fraction level");
    }
    if (largest && (level == 7 || level == 8) && wholes > 2) {
        rules->Break(std::to_string(wholes) + " whole numbers, the level allows 2");
    }
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 4; ++j) {
            if (Order(s.numbers[i], s.numbers[j]) == 0) {
                rules->Break("two numbers of equal value");
            }
        }
    }
    // Sizes: the base scale on levels 0, 2 and 4, else 100 % to 50 % of it in steps of a tenth.
    const int32_t base = BaseScale(game);
    for (LONG zoom : s.zooms) {
        bool ok = false;
        for (int k = 0; k <= 5 && !ok; ++k) {
            ok = zoom == base - base * k / 10 && (k == 0 || (level != 0 && level != 2 && level != 4));
        }
        if (!ok) {
            rules->Break("zoom " + std::to_string(zoom) + " against base " + std::to_string(base));
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        if (harness::Narrow(game.AnswerText(static_cast<int>(i + 1))) != std::string(1, "ULRD"[i])) {
            rules->Break("answer " + std::to_string(i + 1) + " is not its arrow");
        }
    }
    return s;
}

// The places from the smallest number to the largest.
std::array<int, 4> Ascending(const ComparisonScreen& s)
{
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return Order(s.numbers[static_cast<size_t>(a)], s.numbers[static_cast<size_t>(b)]) < 0;
    });
    return order;
}

QuestionRules LargestRules(const ShownQuestion& q)
{
    QuestionRules rules;
    const auto s = ReadScreen(*q.game, q.level, true, &rules);
    if (s) {
        rules.right[static_cast<size_t>(Ascending(*s)[3])] = true;
    }
    return rules;
}

// Compared pairs: exact values, so a decimal and a fraction of one value are equal.

DisplayNumber Whole(int32_t w)
{
    DisplayNumber n;
    n.whole = w;
    return n;
}

DisplayNumber Fraction(int32_t num, int32_t den)
{
    DisplayNumber n;
    n.whole = num;
    n.isFraction = 1;
    n.denominator = den;
    return n;
}

DisplayNumber Decimal(int32_t w, int32_t digit)
{
    DisplayNumber n;
    n.whole = w;
    n.hasDecimal = 1;
    n.digit = digit;
    return n;
}

TEST(ComparisonNumbersTest, PairsCompareByExactValue)
{
    struct Pair {
        const char* what;
        DisplayNumber a;
        DisplayNumber b;
        int sign;  // of CompareNumbers(a, b): above 0 when b is larger
    };
    const Pair pairs[] = {
        {"1 and 5/5", Whole(1), Fraction(5, 5), 0},         {"2/4 and 1/2", Fraction(2, 4), Fraction(1, 2), 0},
        {"0.6 and 3/5", Decimal(0, 6), Fraction(3, 5), 0},  {"2/3 and 2/5", Fraction(2, 3), Fraction(2, 5), -1},
        {"3/7 and 5/7", Fraction(3, 7), Fraction(5, 7), 1}, {"4.5 and 4.7", Decimal(4, 5), Decimal(4, 7), 1},
        {"3/5 and 0.6", Fraction(3, 5), Decimal(0, 6), 0},  {"7 and 6.9", Whole(7), Decimal(6, 9), -1},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const int32_t c = CompareNumbers(p.a, p.b);
        EXPECT_EQ((c > 0) - (c < 0), p.sign);
        const int32_t back = CompareNumbers(p.b, p.a);
        EXPECT_EQ((back > 0) - (back < 0), -p.sign);
        EXPECT_EQ(HasEqualValue(p.a, &p.b, 1), p.sign == 0 ? 1 : 0);
    }
    WCHAR text[COMPARISON_TEXT_SIZE];
    FormatNumberText(Fraction(3, 7), text, COMPARISON_TEXT_SIZE);
    EXPECT_EQ(std::u16string(text), u"~3/7");
    FormatNumberText(Decimal(4, 5), text, COMPARISON_TEXT_SIZE);
    EXPECT_EQ(std::u16string(text), u"4.5");
    FormatNumberText(Whole(7), text, COMPARISON_TEXT_SIZE);
    EXPECT_EQ(std::u16string(text), u"7");
}

// Sweeps.

class LargestNumberSweepTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(LargestNumberSweepTest, EveryQuestionFollowsThePlan)
{
    const int32_t level = GetParam();
    const harness::SweepCounts counts =
        harness::SweepLevel(GAME_LARGEST, level, 600, 2900u + static_cast<uint32_t>(level), LargestRules);
    EXPECT_EQ(counts.questions, 600);
}

INSTANTIATE_TEST_SUITE_P(Levels, LargestNumberSweepTest, ::testing::Range(0, 10));

// ArrangeInOrder: its presses change the question, so the sweep plays each question itself: right questions with a
// press of a number already gone between the right ones, wrong ones by the first press out of order.
// With atMs, the deciding press comes that long after the question took answers.
void PlayArrange(ExerciseGame& game, int32_t level, bool right, bool byKey, const std::string& where, uint32_t atMs = 0)
{
    auto waitToDecide = [&] {
        if (atMs != 0) {
            ASSERT_LE(game.ShownFor(), atMs) << where;
            game.Wait(atMs - game.ShownFor());
        }
    };
    QuestionRules rules;
    const auto s = ReadScreen(game, level, false, &rules);
    ASSERT_TRUE(rules.broken.empty()) << where << ": " << rules.broken[0];
    ASSERT_TRUE(s.has_value());
    const std::array<int, 4> order = Ascending(*s);
    for (int k = 0; k < 4; ++k) {
        const int button = order[static_cast<size_t>(k)] + 1;
        if (k == 3) {
            waitToDecide();
        }
        if (!right && k == 1) {
            // Anything but the next smallest ends the question as wrong.
            const int wrong = order[static_cast<size_t>(2 + (k + level) % 2)] + 1;
            waitToDecide();
            game.Answer(wrong, byKey, false);
            ASSERT_TRUE(game.Last().decided) << where;
            ASSERT_FALSE(game.Last().correct) << where;
            return;
        }
        game.Answer(button, byKey, false);
        const harness::ShownControl pressed = game.Control(COMPARISON_PLACES[static_cast<size_t>(button - 1)]);
        if (k < 3) {
            ASSERT_FALSE(game.Last().decided) << where << ": press " << k + 1 << " decided the question";
            ASSERT_FALSE(pressed.visible) << where << ": a right press leaves its number";
            // A number already gone: the press changes nothing.
            game.Answer(order[0] + 1, byKey, false);
            ASSERT_FALSE(game.Control(COMPARISON_PLACES[static_cast<size_t>(order[0])]).visible) << where;
            ASSERT_FALSE(game.Last().decided) << where;
            ASSERT_TRUE(game.IsAsking()) << where;
        }
    }
    ASSERT_TRUE(game.Last().decided) << where;
    ASSERT_TRUE(game.Last().correct) << where;
}

class ArrangeInOrderSweepTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ArrangeInOrderSweepTest, EveryQuestionFollowsThePlanAndThePresses)
{
    const int32_t level = GetParam();
    const uint32_t seed = 3200u + static_cast<uint32_t>(level);
    ExerciseGame game(seed);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ARRANGE, level));
    for (int q = 0; q < 400; ++q) {
        if (q > 0) {
            if (q % 9 == 0) {
                game.Restart(false);
            }
            ASSERT_NO_FATAL_FAILURE(game.UntilAsking(harness::EXERCISE_WAIT_LIMIT, false));
        }
        const std::string where = "seed " + std::to_string(seed) + " question " + std::to_string(q);
        ASSERT_NO_FATAL_FAILURE(PlayArrange(game, level, q % 3 != 2, q % 2 == 1, where));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ArrangeInOrderSweepTest, ::testing::Range(0, 10));

// Ruling out the equal pair: on level 8 a decimal 0.6 and a fraction 3/5 never stand together, since they are one
// value. The draws force the fraction first, then a decimal 0.6 that must be drawn again.
TEST(ComparisonScriptedTest, AnEqualDecimalAndFractionAreDrawnAgain)
{
    ExerciseGame game(4);
    // Four scale draws and the shared denominator; then a free fraction 3/5, a decimal 0.6 drawn again as 0.7, a
    // whole 2, and a whole 2 drawn again as 9.
    game.ScriptDraws({0, 0, 0, 0, 0, 2, 2, 4, 3, 0, 5, 0, 6, 0, 2, 0, 2, 9});
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_LARGEST, 8));
    EXPECT_EQ(game.DrawsLeft(), 0);
    EXPECT_EQ(game.ControlText(COMPARISON_TOP), u"~3/5");
    EXPECT_EQ(game.ControlText(COMPARISON_LEFT), u"0.7");
    EXPECT_EQ(game.ControlText(COMPARISON_RIGHT), u"2");
    EXPECT_EQ(game.ControlText(COMPARISON_BOTTOM), u"9");
    game.Answer(4);
    EXPECT_TRUE(game.Last().correct);
}

// Level 7 holds at most two whole numbers: once two are drawn, a kind draw of a whole number is drawn again.
TEST(ComparisonScriptedTest, LevelSevenHoldsTwoWholeNumbersAtMost)
{
    ExerciseGame game(4);
    // Scales and shared denominator; whole 3 and whole 5; then twice a whole kind drawn again (and a shared
    // fraction, not on this level) before the free fractions 2/2 and 1/4.
    game.ScriptDraws({0, 0, 0, 0, 0, 0, 3, 0, 5, 0, 1, 2, 1, 1, 0, 2, 0, 3});
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_LARGEST, 7));
    EXPECT_EQ(game.DrawsLeft(), 0);
    EXPECT_EQ(game.ControlText(COMPARISON_TOP), u"3");
    EXPECT_EQ(game.ControlText(COMPARISON_LEFT), u"5");
    EXPECT_EQ(game.ControlText(COMPARISON_RIGHT), u"~2/2");
    EXPECT_EQ(game.ControlText(COMPARISON_BOTTOM), u"~1/4");
}

// Base scale and layout on a small form: play area 200 high, panel 40, the top number 40 high give 66; the top
// and bottom numbers centred at a quarter and three quarters, ArrangeInOrder's sides at half.
TEST(ComparisonScriptedTest, TheBaseScaleAndLayoutFollowTheForm)
{
    constexpr int32_t AREA_Y = 40;
    for (int32_t gameIndex : {GAME_LARGEST, GAME_ARRANGE}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        harness::PlayGameOptions options;
        options.prepare = [&](const harness::TempFolder& folder) {
            const std::string pack = folder.File("MindSprint.dat");
            ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                             [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                                 if (id == FORM_PLAY_SCREEN + 1 && controls.size() > PLAY_PANEL) {
                                                     controls[PLAY_AREA].y = AREA_Y;
                                                     controls[PLAY_AREA].height = 200;
                                                     controls[PLAY_PANEL].height = 40;
                                                 }
                                                 if (id == FORM_COMPARISON_NUMBERS + 1 &&
                                                     controls.size() > COMPARISON_TOP) {
                                                     controls[COMPARISON_TOP] = {50, 60, 80, 40, -1, COMPARISON_TOP};
                                                 }
                                             }));
            ASSERT_EQ(rename((pack + ".new").c_str(), pack.c_str()), 0);
        };
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        game.Step();
        game.App().StartPlan(0, gameIndex, 0);
        GameModule* module = game.Controller().GetModule(gameIndex);
        ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600));
        ASSERT_EQ(game.Controller().GetPanelHeight(), 40);
        EXPECT_EQ(static_cast<NumberComparisonModule*>(module)->GetBaseScale(), 66);
        const LONG form = static_cast<LONG>(module->GetFormId());
        // Level 0 shows every number at the base scale.
        const ControlWidget* top = game.Forms().GetTable()->FindWidget(form, COMPARISON_TOP);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetZoom(), 66);
        const ControlRect t = game.Rect(COMPARISON_TOP, form);
        const ControlRect b = game.Rect(COMPARISON_BOTTOM, form);
        EXPECT_EQ(t.y + t.height / 2, AREA_Y + 50);
        EXPECT_EQ(t.x, 50);
        EXPECT_EQ(b.y + b.height / 2, AREA_Y + 150);
        const ControlRect l = game.Rect(COMPARISON_LEFT, form);
        const ControlRect r = game.Rect(COMPARISON_RIGHT, form);
        if (gameIndex == GAME_ARRANGE) {
            EXPECT_EQ(l.y + l.height / 2, AREA_Y + 100);
            EXPECT_EQ(r.y + r.height / 2, AREA_Y + 100);
        }
    }
}

// Whole series.

struct SeriesCase {
    int32_t gameIndex;
    int32_t level;
    int32_t table;
};

// On every display the default form gives numbers a player can read at the smallest zoom the levels draw (half the
// base), and at the base zoom a stacked fraction or a decimal at each of the four places keeps clear of the others
// and inside the play area.
class ComparisonDisplayTest : public ::testing::TestWithParam<const char*> {};

struct DrawnBox {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

bool Overlap(const DrawnBox& a, const DrawnBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_P(ComparisonDisplayTest, NumbersStayReadableAndApart)
{
    constexpr LONG READABLE_HEIGHT = 12;
    for (int32_t gameIndex : {GAME_LARGEST, GAME_ARRANGE}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(7, GetParam());
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 0));
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking(200));
        const LONG form = static_cast<LONG>(game.Module()->GetFormId());
        const ControlContent* strip = game.Forms().GetTable()->GetControlContent(form, COMPARISON_NUMBER_STRIP);
        ASSERT_TRUE(strip != nullptr && strip->sprite != nullptr && strip->sprite->GetCurrentImage() != nullptr);
        const LONG glyphWidth = strip->sprite->GetCurrentImage()->GetWidth();
        const LONG glyphHeight = strip->sprite->GetCurrentImage()->GetHeight();
        const ControlWidget* top = game.Forms().GetTable()->FindWidget(form, COMPARISON_TOP);
        ASSERT_NE(top, nullptr);
        const LONG zoom = top->GetZoom();
        EXPECT_GE(glyphHeight * zoom / 200, READABLE_HEIGHT) << "glyphs " << glyphHeight << " at zoom " << zoom;

        ControlRect area{};
        ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
        const LONG a = glyphWidth - 1;
        // A one-digit fraction over its bar, and a decimal such as "4.5".
        const std::array<std::pair<LONG, LONG>, 2> shapes = {
            {{(a + 1) * zoom / 100, glyphHeight * 5 / 2 * zoom / 100},
             {(a * 3 - a / 2 + 1) * zoom / 100, glyphHeight * zoom / 100}}};
        for (const auto& [w, h] : shapes) {
            std::array<DrawnBox, 4> boxes{};
            for (size_t i = 0; i < 4; ++i) {
                const ControlRect r = game.Control(COMPARISON_PLACES[i]).rect;
                const LONG cx = r.x + r.width / 2;
                const LONG cy = r.y + r.height / 2;
                boxes[i] = {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
                EXPECT_GE(boxes[i].left, area.x) << "place " << i;
                EXPECT_GE(boxes[i].top, area.y) << "place " << i;
                EXPECT_LE(boxes[i].right, area.x + area.width) << "place " << i;
                EXPECT_LE(boxes[i].bottom, area.y + area.height) << "place " << i;
            }
            for (size_t i = 0; i < 4; ++i) {
                for (size_t j = i + 1; j < 4; ++j) {
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                        << "places " << i << " and " << j << " at " << w << "x" << h;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ComparisonDisplayTest,
                         ::testing::Values("pocketpc-240x320", "pocketpc-320x240", "pocketpc-320x320", "vga-480x640",
                                           "wqvga-240x400", "wvga-480x800"));

TEST(ComparisonSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    for (const SeriesCase& c : {SeriesCase{GAME_LARGEST, 8, COMPARISON_TABLE_LARGEST},
                                SeriesCase{GAME_ARRANGE, 3, COMPARISON_TABLE_ARRANGE}}) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex));
        ExerciseGame game(50 + static_cast<uint32_t>(c.level));
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        const int32_t reference = harness::LevelReferenceTime(c.table, c.level);
        ASSERT_GT(reference, 0);
        const std::array<uint32_t, 10> times = {static_cast<uint32_t>(reference),
                                                static_cast<uint32_t>(reference * 3 / 2),
                                                700,
                                                400,
                                                2500,
                                                300,
                                                900,
                                                static_cast<uint32_t>(reference * 2),
                                                5000,
                                                1200};
        const std::array<bool, 10> rights = {true, true, false, true, true, false, true, true, true, true};
        std::vector<uint32_t> scores;
        std::vector<bool> correct;
        for (size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE("answer " + std::to_string(i + 1));
            EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
            game.TakeSounds();
            if (c.gameIndex == GAME_LARGEST) {
                ASSERT_LE(game.ShownFor(), times[i]);
                game.Wait(times[i] - game.ShownFor());
                QuestionRules rules;
                const auto s = ReadScreen(game, c.level, true, &rules);
                ASSERT_TRUE(s && rules.broken.empty());
                const std::array<int, 4> order = Ascending(*s);
                game.Answer(rights[i] ? order[3] + 1 : order[static_cast<size_t>(i % 3)] + 1, i % 2 == 1);
            } else {
                ASSERT_NO_FATAL_FAILURE(PlayArrange(game, c.level, rights[i], i % 2 == 1, "series", times[i]));
            }
            const uint32_t expected = rights[i] ? harness::AnswerScore(reference, times[i]) : 0;
            EXPECT_TRUE(game.Last().decided);
            EXPECT_EQ(game.Last().correct, rights[i]);
            EXPECT_EQ(game.RightSignShown(), rights[i]);
            EXPECT_EQ(game.WrongSignShown(), !rights[i]);
            const std::vector<harness::HeardSound> sounds = game.TakeSounds();
            EXPECT_NE(std::find(sounds.begin(), sounds.end(),
                                harness::HeardSound{false, rights[i] ? SOUND_CORRECT : SOUND_WRONG}),
                      sounds.end());
            EXPECT_EQ(game.Last().score, expected);
            scores.push_back(expected);
            correct.push_back(rights[i]);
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
        EXPECT_EQ(game.Progress(c.level).best, static_cast<int32_t>(percent));
        EXPECT_EQ(harness::Stars(percent), harness::Stars(static_cast<uint32_t>(game.Progress(c.level).best)));
        EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, c.level, 10)));
    }
}

}  // namespace
