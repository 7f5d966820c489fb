// The equation and sum exercises on a host without a screen: their draws over many seeds, the level offers, the
// value rule and choices of EquationMaker, MovingNumbers' layout, directions and bounces, the timing of
// FlashingNumbers and the bounded scatter of ColouredNumbersCalculation. Play through the game screen is tested with
// the exercise harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "modules/coloured_numbers_calculation_module.h"
#include "modules/equation_maker_module.h"
#include "modules/flashing_numbers_module.h"
#include "modules/high_and_low_module.h"
#include "modules/lit_boxes_module.h"
#include "modules/moving_numbers_module.h"
#include "modules/three_numbers_module.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"

namespace {

// Number of seeds tried for each operator case of ThreeNumbers and HighAndLow; the other seeded
// tests carry smaller counts of their own. Each test multiplies the loop counter by the same odd
// constant in unsigned arithmetic. The product wraps modulo 2^32, so different counters still give
// different seeds, and a failing draw comes back on every run.
constexpr int SEEDS = 20000;

// x op y with whole divisions only; false for a remainder or a divisor of 0.
bool Step(int64_t a, int32_t op, int64_t b, int64_t* out)
{
    // Works in 64 bits, so no sum, difference or product of two 32-bit operands can overflow and
    // hide a wrong result from the module under test. When the function returns false, *out is
    // left unwritten.
    switch (op) {
        case OPERATOR_ADD:
            *out = a + b;
            return true;
        case OPERATOR_SUBTRACT:
            *out = a - b;
            return true;
        case OPERATOR_MULTIPLY:
            *out = a * b;
            return true;
        // Division lands here, as does any value that is not one of the three operators above.
        default:
            // The zero test has to come first, because the short circuit is what keeps a % 0 from
            // being evaluated. 12 / 4 passes with 3, while 7 / 2 leaves 1 and is refused.
            if (b == 0 || a % b != 0) {
                return false;
            }
            *out = a / b;
            return true;
    }
}

std::string Glyphs(int32_t op1, int32_t op2)
{
    // The first glyph is made into a std::string before anything is joined to it. A plain char + "
    // " would be pointer arithmetic on the literal instead of concatenation.
    return std::string(1, static_cast<char>(OperatorGlyph(op1))) + " " + static_cast<char>(OperatorGlyph(op2));
}

// Gives each test its own headless device and its own PlayController, so no state of the host
// carries over from one test to the next. Modules built in the tests are locals holding &host, and
// so they are gone before the fixture is torn down.
class ModuleHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_unique<harness::HeadlessDevice>("pocketpc-240x320", 1000);
        // A fatal failure in SetUp makes the test framework skip the test body, so no module is
        // run against a device that did not come up.
        ASSERT_TRUE(device->Ready());
    }
    // Declared before host, so it is destroyed after it: members go in reverse order, and the
    // device outlives the controller. host is constructed with the fixture, before SetUp creates
    // the device.
    std::unique_ptr<harness::HeadlessDevice> device;
    PlayController host;
};

TEST(ThreeNumbersRulesTest, EveryOperatorPairGivesAWholeLeftToRightValueInRange)
{
    struct Pair {
        int32_t op1, op2, limit;
    };
    // Holds 20 cases: 3 limits times 4 pairs of plus and minus, then 2 times 4 pairs that begin
    // with a multiplication or division, at limit 100 only. A pair such as "+ *" is absent, so for
    // every pair here working from left to right agrees with the usual precedence.
    std::vector<Pair> pairs;
    for (int32_t limit : {20, 50, 100}) {
        for (int32_t op1 : {OPERATOR_ADD, OPERATOR_SUBTRACT}) {
            for (int32_t op2 : {OPERATOR_ADD, OPERATOR_SUBTRACT}) {
                pairs.push_back({op1, op2, limit});
            }
        }
    }
    for (int32_t op1 : {OPERATOR_MULTIPLY, OPERATOR_DIVIDE}) {
        for (int32_t op2 : {OPERATOR_ADD, OPERATOR_SUBTRACT, OPERATOR_MULTIPLY, OPERATOR_DIVIDE}) {
            pairs.push_back({op1, op2, 100});
        }
    }
    for (const Pair& p : pairs) {
        // Collects the different results of one operator pair. Without it a generator that
        // returned the same valid triple for every seed would pass all the checks inside the loop.
        std::set<int32_t> results;
        for (unsigned seed = 0; seed < SEEDS; ++seed) {
            SRand(seed * 2654435761u);
            const TripleOperands t = ThreeNumbersModule::MakeTripleOperands(p.op1, p.op2, p.limit);
            const std::string where = Glyphs(p.op1, p.op2) + " limit " + std::to_string(p.limit) + ": " +
                                      std::to_string(t.x) + " " + std::to_string(t.y) + " " + std::to_string(t.z) +
                                      " = " + std::to_string(t.result);
            int64_t first = 0;
            int64_t value = 0;
            // Recomputes the value independently of the module: the first step feeds the second.
            // For 6 * 4 / 3, first becomes 24 and value 8. A division that leaves a remainder
            // fails at either step, even if the module's own result looks plausible.
            ASSERT_TRUE(Step(t.x, p.op1, t.y, &first)) << where;
            ASSERT_TRUE(Step(first, p.op2, t.z, &value)) << where;
            ASSERT_EQ(value, t.result) << where;
            ASSERT_GE(std::min({t.x, t.y, t.z}), 0) << where;
            ASSERT_GE(t.result, 0) << where;
            ASSERT_LE(t.result, p.limit) << where;
            if (p.op2 == OPERATOR_MULTIPLY) {
                ASSERT_LE(t.result, 100) << where;
            }
            // Relies on the operator constants being ordered, with plus and minus below
            // OPERATOR_MULTIPLY and division above it. After a product or quotient a subtraction
            // must leave at least 1, so 2 * 3 - 6 would fail, whereas 5 - 3 - 2 = 0 is accepted.
            if (p.op1 >= OPERATOR_MULTIPLY && p.op2 == OPERATOR_SUBTRACT) {
                ASSERT_GE(t.result, 1) << where;
            }
            results.insert(t.result);
        }
        // The draws reach across the range rather than sticking to a corner of it.
        EXPECT_GE(results.size(), 10u) << Glyphs(p.op1, p.op2);
    }
}

TEST_F(ModuleHostTest, LevelOffersAndKeys)
{
    struct Row {
        std::unique_ptr<GameModule> module;
        const char16_t* key;
        // Compared directly with the return value of SupportsLevel, so the entries are exactly 0
        // or 1. Their sum must match playable: ThreeNumbers offers levels 1 to 7, which makes 7.
        std::vector<int> offered;  // levels 0..9
        int32_t playable;
    };
    // Filled with push_back because a Row owns its module through a unique_ptr and can only be
    // moved; a braced initializer list would need to copy it. The order matters further down,
    // where one row is picked by index.
    std::vector<Row> rows;
    rows.push_back(
        {std::make_unique<ThreeNumbersModule>(&host, 0), u"ThreeNumbers", {0, 1, 1, 1, 1, 1, 1, 1, 0, 0}, 7});
    rows.push_back(
        {std::make_unique<EquationMakerModule>(&host, 0), u"EquationMaker", {0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, 7});
    rows.push_back({std::make_unique<HighAndLowModule>(&host, 0), u"HighAndLow", {0, 0, 1, 1, 1, 1, 1, 1, 0, 0}, 6});
    rows.push_back(
        {std::make_unique<MovingNumbersModule>(&host, 0), u"MovingNumbers", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 9});
    rows.push_back(
        {std::make_unique<FlashingNumbersModule>(&host, 0), u"FlashingNumbers", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 9});
    rows.push_back({std::make_unique<ColouredNumbersCalculationModule>(&host, 0),
                    u"ColouredNumbersCalculation",
                    {1, 1, 1, 1, 1, 1, 0, 0, 1, 1},
                    8});
    rows.push_back({std::make_unique<LitBoxesModule>(&host, 0), u"LitBoxes", {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, 5});
    for (Row& row : rows) {
        WCHAR key[MODULE_KEY_SIZE] = {};
        row.module->GetKey(key, MODULE_KEY_SIZE);
        EXPECT_EQ(std::u16string(key), std::u16string(row.key));
        SCOPED_TRACE(Utf16ToUtf8(key));
        EXPECT_EQ(row.module->GetPlayableLevelCount(), row.playable);
        EXPECT_EQ(row.module->GetCategory(), CATEGORY_CALCULATION);
        for (int32_t level = 0; level < 10; ++level) {
            EXPECT_EQ(row.module->SupportsLevel(level, CATEGORY_ALL), row.offered[static_cast<size_t>(level)])
                << "level " << level;
            // The same level asked for under another category must be refused, which shows that
            // the category filter applies as well as the level table.
            EXPECT_EQ(row.module->SupportsLevel(level, CATEGORY_MEMORY), 0) << "level " << level;
        }
        // A level outside the exercise's own table shows nothing and takes no answer.
        ASSERT_EQ(row.module->Activate(), 0);
        // 10 and -1 are the nearest values on either side of the levels 0 to 9. The handler
        // answers 1 for a refused question, against 0 for an accepted one in the tests below, and
        // the module must stay READY.
        EXPECT_EQ(row.module->HandleEvent(MODULE_EVENT_NEW_QUESTION, 10, 10), 1);
        EXPECT_EQ(row.module->GetState(), MODULE_STATE_READY);
        EXPECT_EQ(row.module->HandleEvent(MODULE_EVENT_NEW_QUESTION, -1, 10), 1);
        EXPECT_EQ(row.module->GetState(), MODULE_STATE_READY);
    }
    // A short key buffer is cut and terminated.
    WCHAR shortKey[5] = {u'x', u'x', u'x', u'x', u'x'};
    // Row 5 is ColouredNumbersCalculation. Five units hold four letters and the terminator, giving
    // "Colo". The buffer starts full of x, so the terminator can only come from GetKey.
    rows[5].module->GetKey(shortKey, 5);
    EXPECT_EQ(std::u16string(shortKey), u"Colo");
}

TEST(EquationMakerRulesTest, APairIsJudgedByItsValue)
{
    struct Row {
        int32_t p0, op, p1, value;
    };
    // Unlike Step above, Evaluate drops a remainder, so 7 / 2 counts as 3. A divisor of 0 yields
    // -1 instead of trapping, and a negative difference is kept as it is, so 3 - 8 gives -5.
    const Row rows[] = {
        {5, OPERATOR_ADD, 5, 10},      {8, OPERATOR_SUBTRACT, 3, 5},   {3, OPERATOR_SUBTRACT, 8, -5},
        {6, OPERATOR_MULTIPLY, 7, 42}, {7, OPERATOR_DIVIDE, 2, 3},     {9, OPERATOR_DIVIDE, 0, -1},
        {0, OPERATOR_DIVIDE, 4, 0},    {100, OPERATOR_DIVIDE, 10, 10},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EquationMakerModule::Evaluate(row.p0, row.op, row.p1), row.value)
            << row.p0 << " " << static_cast<char>(OperatorGlyph(row.op)) << " " << row.p1;
    }
}

TEST(EquationMakerRulesTest, ChoicesOfferBothOperandsOnceAndDistinctDistractors)
{
    struct Row {
        int32_t a, b, r;
    };
    // The rows include equal operands, zeros, and results on both sides of 20, where the range of
    // the distractors changes. {4, 5, 20} is the tightest: its distractors come from 0 to 8, and
    // without 4 and 5 only seven values remain for two places.
    const Row rows[] = {{5, 5, 10}, {0, 0, 0}, {0, 19, 19}, {12, 12, 24}, {60, 40, 100}, {10, 10, 100}, {4, 5, 20}};
    for (const Row& row : rows) {
        for (unsigned seed = 0; seed < 2000; ++seed) {
            SRand(seed * 2654435761u);
            std::array<int32_t, ANSWER_BUTTON_COUNT> v{};
            EquationMakerModule::MakeOperandChoices(row.a, row.b, row.r, v);
            const std::set<int32_t> distinct(v.begin(), v.end());
            ASSERT_EQ(distinct.size(), 4u) << row.a << " " << row.b;
            ASSERT_EQ(std::count(v.begin(), v.end(), row.a), 1);
            // With equal operands the check on a already covers b. The value then appears once and
            // leaves three places for distractors instead of two.
            if (row.b != row.a) {
                ASSERT_EQ(std::count(v.begin(), v.end(), row.b), 1);
            }
            // Below a result of 20 distractors lie in 1 to 20. From 20 on they run from 0 to one
            // less than the operands' sum, which is capped at 100. {12, 12, 24} gives 0 to 23 and
            // {60, 40, 100} gives 0 to 99, while {10, 10, 100} gives 0 to 19 because the sum
            // counts, not the result. The operands themselves are exempt, so a 0 operand is fine
            // under a small result.
            const int32_t low = row.r < 20 ? 1 : 0;
            const int32_t high = row.r < 20 ? 20 : std::min(row.a + row.b, 100) - 1;
            for (int32_t x : v) {
                if (x != row.a && x != row.b) {
                    ASSERT_TRUE(x >= low && x <= high) << x << " for " << row.a << " " << row.b;
                }
            }
        }
    }
}

TEST(HighAndLowRulesTest, HighestAndLowestLieAtLeastThreeApart)
{
    for (int32_t limit : {20, 50, 100}) {
        for (int32_t op : {OPERATOR_ADD, OPERATOR_SUBTRACT}) {
            for (unsigned seed = 0; seed < SEEDS; ++seed) {
                SRand(seed * 2654435761u);
                const HighLowNumbers n = HighAndLowModule::MakeAddSubOperands(op, limit);
                // The limit binds the highest number, not the answer: with limit 20, the pair 20
                // and 17 is valid and adds up to 37. The lower bound of 3 follows from low being
                // at least 0 and the gap at least 3.
                ASSERT_TRUE(n.high >= 3 && n.high <= limit) << n.high;
                ASSERT_TRUE(n.low >= 0 && n.low <= n.high - 3) << n.low << " " << n.high;
                ASSERT_EQ(n.answer, op == OPERATOR_ADD ? n.high + n.low : n.high - n.low);
            }
        }
    }
    for (int32_t op : {OPERATOR_MULTIPLY, OPERATOR_DIVIDE}) {
        for (unsigned seed = 0; seed < SEEDS; ++seed) {
            SRand(seed * 2654435761u);
            const HighLowNumbers n = HighAndLowModule::MakeMulDivOperands(op);
            if (op == OPERATOR_MULTIPLY) {
                ASSERT_TRUE(n.low >= 1 && n.high <= 9 && n.high - n.low >= 3) << n.high << " " << n.low;
                ASSERT_EQ(n.answer, n.high * n.low);
            } else {
                ASSERT_EQ(n.high % n.low, 0);
                // For division, high is the product of two factors and low is the smaller of them,
                // so the gap of 3 is required between the factors and not between high and low. 54
                // and 6 give factor 9, and 9 - 6 = 3 just passes.
                const int32_t factor = n.high / n.low;
                ASSERT_TRUE(n.low >= 1 && factor <= 9 && factor - n.low >= 3) << n.high << " " << n.low;
                ASSERT_EQ(n.answer, factor);
            }
        }
    }
    // 7 and 3 divided: 21 stands as the highest.
    TestScriptRand({6, 2});
    // The scripted draws 6 and 2 become the factors 7 and 3. The larger factor is the answer, and
    // the smaller one is shown as the lowest number.
    const HighLowNumbers n = HighAndLowModule::MakeMulDivOperands(OPERATOR_DIVIDE);
    EXPECT_EQ(n.high, 21);
    EXPECT_EQ(n.low, 3);
    EXPECT_EQ(n.answer, 7);
}

TEST(MovingNumbersRulesTest, LayoutRaisesTheGapToAWholeNumberOfSteps)
{
    struct Row {
        // Rectangles are x, y, width, height. The parts are listed in the order LayOut takes them,
        // operator first, while the expected points below follow the order on screen: first
        // operand, operator, second operand.
        ControlRect area, op, first, second;
        int32_t speed;
        POINT first0, op0, second0;
    };
    const Row rows[] = {
        // gap = 12 + 30 / 2 = 27, raised to 28 for speed 4; x0 = 10 + (200 - 60 - 30 - 12) / 2 = 59.
        {{10, 20, 200, 100}, {0, 0, 12, 24}, {0, 0, 30, 24}, {0, 0, 30, 24}, 4, {59, 58}, {87, 58}, {115, 58}},
        // gap 27 already whole for speed... 27 raised to 30 for speed 6, 28 for 2.
        {{10, 20, 200, 100}, {0, 0, 12, 24}, {0, 0, 30, 24}, {0, 0, 30, 24}, 6, {59, 58}, {89, 58}, {119, 58}},
        {{10, 20, 200, 100}, {0, 0, 12, 24}, {0, 0, 30, 24}, {0, 0, 30, 24}, 2, {59, 58}, {87, 58}, {115, 58}},
        // gap 10 + 10 = 20: a multiple of 2 and 4 stays.
        {{0, 0, 100, 50}, {0, 0, 10, 20}, {0, 0, 20, 20}, {0, 0, 20, 20}, 4, {15, 15}, {35, 15}, {55, 15}},
        // An odd half truncates towards zero: -3 / 2 is -1.
        {{0, 0, 60, 21}, {0, 0, 13, 24}, {0, 0, 25, 24}, {0, 0, 25, 24}, 2, {-14, -1}, {12, -1}, {38, -1}},
        // A missing layout rectangle reads as empty and lays out around the origin.
        {{0, 0, 0, 0}, {0, 0, 12, 24}, {0, 0, 30, 24}, {0, 0, 30, 24}, 4, {-51, -12}, {-23, -12}, {5, -12}},
    };
    for (const Row& r : rows) {
        // The left start is worked out before the gap is rounded, so the first three rows all
        // begin at 59 and only the operator and the second operand move right as the gap grows.
        // Vertically a part is centred in the area: 20 + (100 - 24) / 2 = 58.
        const MovingLayout l = MovingNumbersModule::LayOut(r.area, r.op, r.first, r.second, r.speed);
        EXPECT_EQ(l.first.x, r.first0.x);
        EXPECT_EQ(l.first.y, r.first0.y);
        EXPECT_EQ(l.op.x, r.op0.x);
        EXPECT_EQ(l.op.y, r.op0.y);
        EXPECT_EQ(l.second.x, r.second0.x);
        EXPECT_EQ(l.second.y, r.second0.y);
    }
}

TEST(MovingNumbersRulesTest, DirectionsNeverStandStillAndKeepToOneAxisWithoutDiagonal)
{
    for (int32_t speed : {2, 4, 6}) {
        for (int32_t diagonal : {0, 1}) {
            // Two axes with three choices each make nine pairs, and leaving out standstill makes
            // eight. Without diagonals only the four straight directions remain.
            std::set<std::pair<int32_t, int32_t>> seen;
            for (unsigned seed = 0; seed < 5000; ++seed) {
                SRand(seed * 2654435761u);
                const PartVelocity v = MovingNumbersModule::PickDirection(diagonal, speed);
                ASSERT_TRUE(v.dx == 0 || v.dx == speed || v.dx == -speed);
                ASSERT_TRUE(v.dy == 0 || v.dy == speed || v.dy == -speed);
                ASSERT_FALSE(v.dx == 0 && v.dy == 0);
                if (!diagonal) {
                    ASSERT_TRUE(v.dx == 0 || v.dy == 0);
                }
                seen.insert({v.dx, v.dy});
            }
            // An exact count proves both sides: no direction outside the permitted set was drawn,
            // and each permitted one turned up within the 5000 seeds.
            EXPECT_EQ(seen.size(), diagonal ? 8u : 4u);
        }
    }
}

// Each axis found out flips and the part steps once with its whole new velocity: out on both, it steps twice.
TEST(MovingNumbersRulesTest, BounceFlipsEachAxisOutAndStepsOncePerFlip)
{
    const ControlRect area{10, 20, 200, 100};  // x 10..209, y 20..119
    // The same area with its top lowered by a panel of 30.
    const ControlRect lowered{10, 50, 200, 70};
    struct Row {
        const char* edge;
        ControlRect area;
        ControlRect part;
        PartVelocity v, after;
        POINT at;
    };
    // Touching counts as out at the right, top and bottom but not at the left: x 190 plus width 20
    // reaches 210, the area's right end, and bounces, while x 10 stays in. In the last row both
    // axes are out. dx turns from 2 to -2 and the part steps to -2, then dy flips, stays 0, and
    // the second step with (-2, 0) ends at -4.
    const Row rows[] = {
        {"inside", area, {100, 60, 20, 10}, {4, 4}, {4, 4}, {100, 60}},
        {"left", area, {9, 60, 20, 10}, {-4, 0}, {4, 0}, {13, 60}},
        {"left edge itself is inside", area, {10, 60, 20, 10}, {-4, 0}, {-4, 0}, {10, 60}},
        {"right", area, {190, 60, 20, 10}, {4, 0}, {-4, 0}, {186, 60}},
        {"top", area, {100, 20, 20, 10}, {0, -4}, {0, 4}, {100, 24}},
        {"one below the top is inside", area, {100, 21, 20, 10}, {0, -4}, {0, -4}, {100, 21}},
        {"bottom", area, {100, 110, 20, 10}, {0, 4}, {0, -4}, {100, 106}},
        {"bottom, diagonal", area, {100, 110, 20, 10}, {6, 6}, {6, -6}, {106, 104}},
        // x first: (-4, 4) is taken, then y flips and (-4, -4) is taken.
        {"corner: both flip, two steps", area, {190, 110, 20, 10}, {4, 4}, {-4, -4}, {182, 110}},
        {"lowered top", lowered, {100, 50, 20, 10}, {4, -4}, {4, 4}, {104, 54}},
        {"above the lowered top", lowered, {100, 30, 20, 10}, {0, 2}, {0, -2}, {100, 28}},
        {"empty area: out on both", ControlRect{}, {0, 0, 20, 10}, {2, 0}, {-2, 0}, {-4, 0}},
    };
    for (const Row& r : rows) {
        // Bounce changes the velocity in place and returns the new position, so it works on a copy
        // and the table row stays constant.
        PartVelocity v = r.v;
        const POINT p = MovingNumbersModule::Bounce(r.part, r.area, &v);
        EXPECT_EQ(v.dx, r.after.dx) << r.edge;
        EXPECT_EQ(v.dy, r.after.dy) << r.edge;
        EXPECT_EQ(p.x, r.at.x) << r.edge;
        EXPECT_EQ(p.y, r.at.y) << r.edge;
    }
}

TEST_F(ModuleHostTest, MovingNumbersOperatorNeverStartsWithTheFirstOperandsVelocity)
{
    MovingNumbersModule module(&host, 0x60000F1);
    ASSERT_EQ(module.Activate(), 0);
    for (int32_t level = 0; level <= 8; ++level) {
        for (int i = 0; i < 300; ++i) {
            // Setting the state back to READY lets every pass ask a fresh question without first
            // answering the previous one.
            module.SetState(MODULE_STATE_READY);
            ASSERT_EQ(module.HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 0);
            // Speed rises every three levels: 2 for levels 0 to 2, 4 for 3 to 5, and 6 for 6 to 8.
            const int32_t speed = level < 3 ? 2 : level < 6 ? 4 : 6;
            EXPECT_FALSE(module.GetOperatorVelocity() == module.GetFirstVelocity());
            for (const PartVelocity& v :
                 {module.GetFirstVelocity(), module.GetSecondVelocity(), module.GetOperatorVelocity()}) {
                // The larger of the two absolute components must equal the speed. That holds for
                // straight and diagonal moves alike, since (4, 0) and (4, -4) both give 4, and it
                // rules out a part that stands still.
                ASSERT_TRUE(std::max(v.dx < 0 ? -v.dx : v.dx, v.dy < 0 ? -v.dy : v.dy) == speed) << level;
            }
        }
    }
}

TEST_F(ModuleHostTest, FlashingNumbersTakesNoAnswerUntilTheLastNumberHasGone)
{
    ASSERT_EQ(host.SelectLevelTable(8), 1);
    for (int32_t level = 0; level <= 8; ++level) {
        // A new module for each level starts out READY, so no answer or timer from the previous
        // level can affect this one.
        FlashingNumbersModule module(&host, 0x6000091);
        ASSERT_EQ(module.Activate(), 0);
        ASSERT_EQ(module.HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 0);
        EXPECT_EQ(module.GetState(), MODULE_STATE_PRESENTING);
        // A second request while presenting changes nothing.
        EXPECT_EQ(module.HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 0);
        // The presentation takes one period per number, and one further Update ends it. Level 0
        // comes to 165 + 1 = 166 calls.
        const int32_t calls = module.GetPeriod() * module.GetCount() + 1;
        if (level == 0) {
            EXPECT_EQ(calls, 166);
        }
        // Runs every call but the last. Each one advances the clock by 33 ms, so at level 0 some
        // 5.4 seconds pass while the elapsed time must still read 0.
        for (int32_t call = 1; call < calls; ++call) {
            module.Update();
            TestAdvanceClock(33);
            // 1 + call % 4 cycles through the answers 1 to 4, so whichever button is right is also
            // pressed during the presentation and must be ignored.
            module.HandleEvent(MODULE_EVENT_ANSWER, 1 + call % 4, 0);
            ASSERT_EQ(module.GetState(), MODULE_STATE_PRESENTING) << "call " << call;
            ASSERT_EQ(module.GetElapsedMs(), 0);
        }
        module.Update();
        EXPECT_EQ(module.GetState(), MODULE_STATE_ASKING);
        // An exact 400 shows that the timer was started by the Update that ended the presentation,
        // with none of the earlier clock steps counted.
        TestAdvanceClock(400);
        EXPECT_EQ(module.GetElapsedMs(), 400) << "the timer starts with the answers";
    }
}

TEST_F(ModuleHostTest, ColouredNumbersHoldTheirCountsColoursAndCap)
{
    ColouredNumbersCalculationModule module(&host, 0x6000101);
    ASSERT_EQ(module.Activate(), 0);
    // Levels 6 and 7 are left out because the exercise does not offer them, as its row in the
    // level test shows.
    for (int32_t level : {0, 1, 2, 3, 4, 5, 8, 9}) {
        ColouredLevel p{};
        ASSERT_TRUE(ColouredNumbersCalculationModule::GetLevel(level, &p));
        for (unsigned seed = 0; seed < 3000; ++seed) {
            SRand(seed * 2654435761u);
            // Called directly rather than through a question event, so that the numbers are drawn
            // right after the seed is set.
            module.MakeNumbers(p);
            const auto& items = module.GetItems();
            const int32_t target = module.GetTargetColour();
            std::set<int32_t> colours;
            int targetCount = 0;
            int32_t sum = 0;
            int zerosAfterFirst = 0;
            bool zeroBefore = false;
            for (int32_t i = 0; i < p.count; ++i) {
                const ColouredItem& item = items[static_cast<size_t>(i)];
                ASSERT_TRUE(item.value >= 0 && item.value < p.bound);
                ASSERT_TRUE(item.colour >= 0 && item.colour < 4);
                colours.insert(item.colour);
                // The first p.colours items may be zero freely. After them a zero is accepted only
                // if no earlier item was zero, those first ones included. With two colours, 0 0 5
                // 3 passes, while 0 5 0 fails at index 2.
                if (i >= p.colours && item.value == 0) {
                    ASSERT_FALSE(zeroBefore) << "a second zero at " << i;
                    ++zerosAfterFirst;
                }
                // Updated only after the check above, otherwise an item's own zero would count as
                // an earlier one.
                zeroBefore = zeroBefore || item.value == 0;
                if (item.colour == target) {
                    ++targetCount;
                    sum += item.value;
                }
            }
            // The number of different colours must match exactly, not just stay within a maximum.
            // The checks that follow apply to the target colour alone: it must occur, at least
            // p.least times, and only its own values are held to p.cap.
            ASSERT_EQ(static_cast<int32_t>(colours.size()), p.colours) << "level " << level;
            ASSERT_TRUE(colours.count(target));
            ASSERT_GE(targetCount, p.least);
            ASSERT_LE(sum, p.cap);
            ASSERT_LE(zerosAfterFirst, 1);
        }
    }
}

// With no scatter area (nothing on the host's form) every try overlaps; the scatter gives up after its restarts.
TEST_F(ModuleHostTest, ColouredNumbersScatterEndsWhenNothingFits)
{
    ColouredNumbersCalculationModule module(&host, 0x6000101);
    ASSERT_EQ(module.Activate(), 0);
    // The question is still accepted and reaches ASKING although no placement succeeds. The
    // restart count equal to COLOURED_RESTARTS shows that the scatter used up its whole allowance
    // and then stopped instead of looping forever.
    ASSERT_EQ(module.HandleEvent(MODULE_EVENT_NEW_QUESTION, 9, 10), 0);
    EXPECT_EQ(module.GetRestarts(), COLOURED_RESTARTS);
    EXPECT_EQ(module.GetState(), MODULE_STATE_ASKING);
    WCHAR word[8] = {};
    module.GetTaskWord(word, 0);
    // Indexed by colour number, so the order fixes 0 as blue, 1 as red, 2 as green and 3 as
    // yellow. The longest word has six letters and fits the buffer of 8 with its terminator.
    const std::u16string words[] = {u"blue", u"red", u"green", u"yellow"};
    EXPECT_EQ(std::u16string(word), words[module.GetTargetColour()]);
}

}  // namespace
