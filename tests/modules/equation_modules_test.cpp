// The equation exercises on a host without a screen: the operand draws of the two-operator equations over many
// seeds, the level ranges, keys and guards of the four classes. Play through the real game screen is tested with the
// exercise harness.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/play_controller.h"
#include "modules/equation_modules.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"

namespace {

// x op y with whole divisions only.
bool Step(int64_t a, int32_t op, int64_t b, int64_t* out)
{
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
        // Every operator other than the three above is taken as a division.
        default:
            // The zero test has to come first, because a % 0 is undefined. 7 / 2 is refused for
            // its remainder of 1, and *out then stays as the caller left it.
            if (b == 0 || a % b != 0) {
                return false;
            }
            *out = a / b;
            return true;
    }
}

// One operator pair at one limit. The bounds are inclusive at both ends, so a range such as 1 to
// 18 accepts 1 and 18 themselves.
struct PairCase {
    int32_t op1;
    int32_t op2;
    int32_t limit;
    // Bounds the pair promises.
    int32_t minX, maxX, minY, maxY, minZ, maxZ, minR, maxR;
};

// The bounds of each pair as its draws state them (limits of the levels that use it).
const PairCase PAIR_CASES[] = {
    {OPERATOR_ADD, OPERATOR_ADD, 20, 1, 18, 1, 18, 1, 18, 3, 20},
    {OPERATOR_ADD, OPERATOR_ADD, 100, 1, 98, 1, 98, 1, 98, 3, 100},
    {OPERATOR_ADD, OPERATOR_SUBTRACT, 20, 0, 19, 1, 20, 1, 19, 1, 19},
    {OPERATOR_ADD, OPERATOR_SUBTRACT, 50, 0, 49, 1, 50, 1, 49, 1, 49},
    {OPERATOR_SUBTRACT, OPERATOR_ADD, 20, 2, 20, 1, 19, 1, 19, 2, 20},
    {OPERATOR_SUBTRACT, OPERATOR_ADD, 100, 2, 100, 1, 99, 1, 99, 2, 100},
    {OPERATOR_SUBTRACT, OPERATOR_SUBTRACT, 20, 2, 20, 1, 19, 1, 19, 0, 18},
    {OPERATOR_SUBTRACT, OPERATOR_SUBTRACT, 100, 2, 100, 1, 99, 1, 99, 0, 98},
    {OPERATOR_MULTIPLY, OPERATOR_MULTIPLY, 100, 1, 9, 2, 10, 2, 10, 4, 100},
    {OPERATOR_MULTIPLY, OPERATOR_DIVIDE, 100, 1, 9, 2, 10, 2, 10, 1, 45},
    {OPERATOR_DIVIDE, OPERATOR_MULTIPLY, 100, 2, 100, 2, 10, 2, 10, 2, 100},
    {OPERATOR_DIVIDE, OPERATOR_DIVIDE, 100, 4, 100, 2, 10, 2, 10, 1, 5},
    {OPERATOR_MULTIPLY, OPERATOR_ADD, 100, 1, 9, 2, 10, 1, 98, 3, 100},
    {OPERATOR_MULTIPLY, OPERATOR_SUBTRACT, 100, 1, 9, 2, 10, 1, 90, 0, 89},
    {OPERATOR_DIVIDE, OPERATOR_ADD, 100, 2, 100, 2, 10, 1, 99, 2, 100},
    {OPERATOR_DIVIDE, OPERATOR_SUBTRACT, 100, 2, 100, 2, 10, 1, 10, 0, 9},
};

TEST(MakePairOperandsTest, EveryPairGivesAWholeEquationInItsBounds)
{
    // 16 rows with 20000 seeds each make 320000 equations. The first one that breaks a bound ends
    // the test.
    for (const PairCase& c : PAIR_CASES) {
        for (unsigned seed = 0; seed < 20000; ++seed) {
            // Seeding afresh for each equation makes it independent of the draws before it. The
            // product wraps as unsigned arithmetic, and since the multiplier is odd, different
            // values of seed still give different generator seeds.
            SRand(seed * 2654435761u);
            // -1 lies below every lower bound in the table, so an operand that MakePairOperands
            // left unwritten would fail the checks below.
            int32_t x = -1, y = -1, z = -1, r = -1;
            PickASymbol2Module::MakePairOperands(c.op1, c.op2, c.limit, &x, &y, &z, &r);
            // Built before the checks so that each of them can print the equation, for example "+
            // - limit 20: 0 2 1 = 1".
            const std::string where = std::string(1, static_cast<char>(OperatorGlyph(c.op1))) + " " +
                                      static_cast<char>(OperatorGlyph(c.op2)) + " limit " + std::to_string(c.limit) +
                                      ": " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
                                      " = " + std::to_string(r);
            int64_t step = 0, value = 0;
            // The equation is worked out strictly from left to right. The && order matters: step
            // holds x op1 y before the second call reads it.
            ASSERT_TRUE(Step(x, c.op1, y, &step) && Step(step, c.op2, z, &value) && value == r) << where;
            ASSERT_TRUE(x >= c.minX && x <= c.maxX && y >= c.minY && y <= c.maxY) << where;
            ASSERT_TRUE(z >= c.minZ && z <= c.maxZ && r >= c.minR && r <= c.maxR) << where;
            // z takes at least 1 away and at least 1 must remain, so the sum in front of the
            // subtraction can't be below 2.
            if (c.op1 == OPERATOR_ADD && c.op2 == OPERATOR_SUBTRACT) {
                ASSERT_GE(x + y, 2) << where;
            }
            // The comparison relies on the numeric order of the operator constants: it admits
            // multiplication and whatever is numbered above it. An equation such as 2 * 2 * 2 must
            // not come out.
            if (c.op1 >= OPERATOR_MULTIPLY && c.op2 == OPERATOR_MULTIPLY) {
                ASSERT_FALSE(x == y && y == z) << where;
            }
            // With x equal to y the first quotient is 1, and no z from 2 upwards divides 1 without
            // a remainder.
            if (c.op1 == OPERATOR_DIVIDE && c.op2 == OPERATOR_DIVIDE) {
                ASSERT_NE(x, y) << where;
            }
        }
    }
}

TEST(MakePairOperandsTest, AnAdditionFromZeroStillLeavesRoomForTheSubtraction)
{
    // x = 0 and a y draw of 0: y starts at 2, so z has a range of one and the result is 1.
    TestScriptRand({0, 0, 0});
    int32_t x = -1, y = -1, z = -1, r = -1;
    PickASymbol2Module::MakePairOperands(OPERATOR_ADD, OPERATOR_SUBTRACT, 20, &x, &y, &z, &r);
    // An empty queue shows that the call used up the three scripted draws. Leftovers would also
    // shift the next script.
    EXPECT_EQ(TestScriptedRandLeft(), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 1);
    EXPECT_EQ(r, 1);
    // The highest y draw from 0 reaches the limit.
    TestScriptRand({0, 18, 5});
    PickASymbol2Module::MakePairOperands(OPERATOR_ADD, OPERATOR_SUBTRACT, 20, &x, &y, &z, &r);
    EXPECT_EQ(TestScriptedRandLeft(), 0);
    // The draws are offsets from the lowest allowed value: y = 2 + 18 = 20, z = 1 + 5 = 6, and 0 +
    // 20 - 6 leaves 14.
    EXPECT_EQ(y, 20);
    EXPECT_EQ(z, 6);
    EXPECT_EQ(r, 14);
}

TEST(MakePairOperandsTest, RejectedDrawsAreDrawnAgainInOrder)
{
    // "* *": 9 * 10 is redrawn (x then y) as 5 * 10, then z = 3 goes past 100 and z = 2 reaches it.
    TestScriptRand({8, 8, 4, 8, 1, 0});
    int32_t x = -1, y = -1, z = -1, r = -1;
    PickASymbol2Module::MakePairOperands(OPERATOR_MULTIPLY, OPERATOR_MULTIPLY, 100, &x, &y, &z, &r);
    // As offsets, 8 and 8 give 9 and 10. Their product 90 can't take even the smallest z of 2
    // within 100, so both are drawn again.
    EXPECT_EQ(TestScriptedRandLeft(), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(z, 2);
    EXPECT_EQ(r, 100);
    // 2 * 2 * 2 would repeat one number three times.
    TestScriptRand({1, 0, 0, 1});
    PickASymbol2Module::MakePairOperands(OPERATOR_MULTIPLY, OPERATOR_MULTIPLY, 100, &x, &y, &z, &r);
    // x and y stay at 2 and just z is drawn again: offset 0 gives the refused 2, offset 1 gives 3,
    // and 2 * 2 * 3 = 12.
    EXPECT_EQ(TestScriptedRandLeft(), 0);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(r, 12);
    // "/ /": 5 / 5 is redrawn (y then x) as 8 / 2, then z = 3 does not divide 4 and z = 4 does.
    TestScriptRand({3, 0, 0, 3, 1, 2});
    PickASymbol2Module::MakePairOperands(OPERATOR_DIVIDE, OPERATOR_DIVIDE, 100, &x, &y, &z, &r);
    // y = 2 + 3 = 5 with quotient 1 gives 5 / 5. The next two draws give y = 2 with quotient 4, so
    // x is 8.
    EXPECT_EQ(TestScriptedRandLeft(), 0);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 4);
    EXPECT_EQ(r, 1);
}

// Takes what is left of a scripted queue.
void DrainScript()
{
    // Each Rand call takes one scripted number, which is what ends the loop. Without draining, the
    // leftovers would feed the next question's draws.
    while (TestScriptedRandLeft() > 0) {
        Rand();
    }
}

// One exercise on a host without forms: the services do nothing, the level tables answer.
class EquationModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_unique<harness::HeadlessDevice>("pocketpc-240x320", 1000);
        // A fatal failure here keeps the test body from running without a device.
        ASSERT_TRUE(device->Ready());
    }
    std::unique_ptr<harness::HeadlessDevice> device;
    // Declared after device, so it is destroyed before it. It is constructed before SetUp creates
    // the device.
    PlayController host;
};

// What one exercise class must report about itself, with a plain function pointer to build it so
// that a single loop can cover the four classes.
struct ClassCase {
    const char16_t* key;
    int32_t levels;
    int32_t table;
    std::unique_ptr<GameModule> (*make)(PlayController*);
};

template <class Module>
std::unique_ptr<GameModule> Make(PlayController* host)
{
    // Each instance of the template has the same signature, which lets the table store them side
    // by side. The pointer converts to the base class on return.
    return std::make_unique<Module>(host, 0x60000D1);
}

const ClassCase CLASS_CASES[] = {
    {u"Calculate", 10, 7, Make<CalculateModule>},
    {u"PickANumber", 10, 11, Make<PickANumberModule>},
    {u"PickASymbol", 10, 9, Make<PickASymbolModule>},
    {u"PickASymbol2", 5, 3, Make<PickASymbol2Module>},
};

TEST_F(EquationModulesTest, KeysLevelsAndCategory)
{
    for (const ClassCase& c : CLASS_CASES) {
        std::unique_ptr<GameModule> module = c.make(&host);
        // Zero-filled, so the characters GetKey leaves unwritten read as terminators.
        WCHAR key[MODULE_KEY_SIZE] = {};
        module->GetKey(key, MODULE_KEY_SIZE);
        EXPECT_EQ(std::u16string(key), std::u16string(c.key));
        EXPECT_EQ(module->GetPlayableLevelCount(), c.levels);
        EXPECT_EQ(module->GetCategory(), CATEGORY_CALCULATION);
        EXPECT_EQ(module->GetState(), MODULE_STATE_CREATED);
        // Runs from one below the first level to one past the ten-level classes. For PickASymbol2
        // the levels 5 to 10 must be refused as well.
        for (int32_t level = -1; level <= 10; ++level) {
            const int offered = level >= 0 && level < c.levels ? 1 : 0;
            EXPECT_EQ(module->SupportsLevel(level, CATEGORY_ALL), offered) << level;
            EXPECT_EQ(module->SupportsLevel(level, CATEGORY_CALCULATION), offered) << level;
            // A mask without the calculation category is refused even at levels the class offers.
            EXPECT_EQ(module->SupportsLevel(level, CATEGORY_MEMORY | CATEGORY_ANALYSIS), 0) << level;
        }
    }
}

TEST_F(EquationModulesTest, InitSelectsTheLevelTableAndAQuestionStartsTheTimer)
{
    for (const ClassCase& c : CLASS_CASES) {
        std::unique_ptr<GameModule> module = c.make(&host);
        EXPECT_EQ(module->Activate(), 0);
        EXPECT_EQ(module->GetState(), MODULE_STATE_READY);
        // Fatal, because the next check dereferences the level parameters.
        ASSERT_NE(host.GetLevelParams(0), nullptr);
        LevelTable tables;
        // The host is shared by the loop, so each class must select its own table again. One that
        // did not would leave the previous class's reference time here.
        EXPECT_EQ(host.GetLevelParams(1)->referenceTime, tables.GetLevelParams(c.table, 1)->referenceTime);
        EXPECT_EQ(module->HandleEvent(MODULE_EVENT_NEW_QUESTION, c.levels - 1, 10), 0);
        EXPECT_EQ(module->GetState(), MODULE_STATE_ASKING);
        // The test moves the clock itself, so the elapsed time can be compared exactly.
        TestAdvanceClock(250);
        EXPECT_EQ(module->GetElapsedMs(), 250);
    }
}

TEST_F(EquationModulesTest, NoQuestionOutsideTheRangeAndNoneRebuiltWhileAsking)
{
    for (const ClassCase& c : CLASS_CASES) {
        std::unique_ptr<GameModule> module = c.make(&host);
        module->Activate();
        for (int32_t level : {-1, c.levels, 99}) {
            // The script works as a tripwire: a refused question must leave the three numbers in
            // the queue.
            TestScriptRand({0, 0, 0});
            EXPECT_EQ(module->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 1) << level;
            EXPECT_EQ(module->GetState(), MODULE_STATE_READY);
            // Nothing was drawn for it.
            EXPECT_EQ(TestScriptedRandLeft(), 3);
            DrainScript();
        }
        ASSERT_EQ(module->HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10), 0);
        const auto values = module->GetAnswerValues();
        TestScriptRand({1, 1, 1});
        // While a question is open the event still returns 0, the same as for an accepted one.
        // That it did nothing shows in the untouched queue, the level and the answer values.
        EXPECT_EQ(module->HandleEvent(MODULE_EVENT_NEW_QUESTION, 1, 10), 0);
        EXPECT_EQ(TestScriptedRandLeft(), 3);
        EXPECT_EQ(module->GetLevel(), 0);
        EXPECT_EQ(module->GetAnswerValues(), values);
        DrainScript();
    }
}

}  // namespace
