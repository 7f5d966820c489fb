// The exercise base: scoring of right and wrong answers, the answer timer on the fake clock, the event protocol's
// states, and the shared helpers (choices, operands, shuffle, overlap) over many draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/play_controller.h"
#include "modules/game_module.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// A module whose verdict and Init result the test sets, counting the calls the dispatcher makes.
class ProbeModule : public GameModule {
public:
    // The form id is read back in BaseDefaults. Ten playable levels from 0 make endLevel the first
    // number past the range.
    ProbeModule(PlayController* host) : GameModule(host, 0x6000091)
    {
        firstLevel = 0;
        endLevel = 10;
        category = CATEGORY_CALCULATION;
        playableLevelCount = 10;
    }
    // Nothing happens per frame, so the state moves through events and ForceState alone.
    void Update() override {}
    HRESULT Init(int32_t, int32_t) override
    {
        ++inits;
        return initResult;
    }
    // A question that is still being asked is left alone, so a repeated event cannot restart its
    // stopwatch. Otherwise the watch starts here, and the clock steps a test makes afterwards are
    // the answer time.
    int NewQuestion(int32_t newLevel, int32_t) override
    {
        if (state == MODULE_STATE_ASKING) {
            return 0;
        }
        level = newLevel;
        stopwatch.Start();
        SetState(MODULE_STATE_ASKING);
        return 0;
    }
    // The verdict is the one the test prepared, whatever the button. lastButton records the last
    // press that got this far, which shows whether the dispatcher consulted the module at all.
    int CheckAnswer(int32_t button, int32_t* out) override
    {
        lastButton = button;
        *out = verdict;
        return 0;
    }
    // Like the two hooks below, this counts the call and then runs the base version, so the base's
    // own handling stays under test.
    int OnCorrect(int32_t button) override
    {
        ++corrects;
        return GameModule::OnCorrect(button);
    }
    int OnWrong(int32_t button) override
    {
        ++wrongs;
        return GameModule::OnWrong(button);
    }
    int OnPartial(int32_t button) override
    {
        ++partials;
        return GameModule::OnPartial(button);
    }
    // Writes the state field directly, so a test can begin in any state without playing the events
    // that lead there.
    void ForceState(int32_t s) { state = s; }

    HRESULT initResult = 0;
    int32_t verdict = VERDICT_CORRECT;
    int inits = 0;
    int corrects = 0;
    int wrongs = 0;
    int partials = 0;
    int32_t lastButton = 0;
};

class GameModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock starts at 1000, so a time measured from zero instead of from the
        // question's start would show up in the results.
        device = std::make_unique<harness::HeadlessDevice>("pocketpc-240x320", 1000);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a device
        // that did not come up.
        ASSERT_TRUE(device->Ready());
    }
    std::unique_ptr<harness::HeadlessDevice> device;
    // Declared after the device, so it is destroyed first, while the device still exists.
    PlayController host;
};

// Type 4's level 0 has a reference time of 3000 ms and weight 100.
constexpr int32_t kTable3000 = 4;

// Drives a whole question through HandleEvent, then reads the score from GetResult. The time
// counted is exactly the clock step between the question and the answer.
TEST_F(GameModuleTest, ScoresARightAnswerAgainstTheReferenceTime)
{
    struct Row {
        DWORD elapsed;
        uint32_t score;
    };
    // Both sides of the 3000 ms reference are covered. A late answer gets 3000 * 100 / elapsed cut
    // to a whole number, so 6000 gives 50, 6001 gives 49 and 30000 gives 10.
    const Row rows[] = {{0, 100}, {1, 100}, {3000, 100}, {4500, 66}, {6000, 50}, {6001, 49}, {30000, 10}};
    ASSERT_EQ(host.SelectLevelTable(kTable3000), 1);
    for (const Row& row : rows) {
        // A new module for each row starts without an earlier answer or running watch; the level
        // table stays selected in the shared host.
        ProbeModule module(&host);
        module.HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10);
        TestAdvanceClock(row.elapsed);
        module.HandleEvent(MODULE_EVENT_ANSWER, ANSWER_BUTTON_LEFT, 0);
        ModuleResult result;
        module.GetResult(&result);
        EXPECT_EQ(result.score, row.score) << row.elapsed << " ms";
        EXPECT_EQ(result.weight, 100);
        EXPECT_EQ(result.elapsedMs, static_cast<int32_t>(row.elapsed));
        EXPECT_EQ(result.correct, 1);
    }
}

TEST_F(GameModuleTest, PercentArithmetic)
{
    ProbeModule module(&host);
    struct Row {
        uint32_t a, b, percent;
    };
    // The result is a * 100 / b cut to a whole number, with no limit at 100. A zero b counts as 1,
    // so 3000 over 0 gives 300000, and a product too large for 32 bits ends at the largest value
    // instead of wrapping.
    const Row rows[] = {
        {3000, 3000, 100}, {3000, 4500, 66}, {1, 3000, 0}, {3000, 0, 300000}, {0, 0, 0}, {0xFFFFFFFFu, 1, 0xFFFFFFFFu},
    };
    for (const Row& row : rows) {
        // No row expects 7, so an output that was never written fails the check below.
        uint32_t out = 7;
        EXPECT_EQ(module.Percent(row.a, row.b, &out), row.percent) << row.a << "/" << row.b;
        EXPECT_EQ(out, row.percent);
    }
    uint32_t scaled = 7;
    // The product is taken before the division: 10 * 3 / 4 is 7.5 and gives 7, while dividing
    // first would give 6.
    EXPECT_EQ(module.Scale(10, 4, 3, &scaled), 7u);
    EXPECT_EQ(module.Scale(10, 0, 3, &scaled), 0u) << "an empty divisor scales to nothing";
    int32_t index = 0;
    EXPECT_EQ(module.ButtonToIndex(ANSWER_BUTTON_DOWN, &index), 3);
}

TEST_F(GameModuleTest, AWrongAnswerGivesFourZerosWhateverTheTime)
{
    ASSERT_EQ(host.SelectLevelTable(kTable3000), 1);
    // Times below and above the 3000 ms reference, so a score based on speed would differ between
    // the rounds.
    for (DWORD elapsed : {0u, 1500u, 9000u}) {
        ProbeModule module(&host);
        module.verdict = VERDICT_WRONG;
        module.HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10);
        TestAdvanceClock(elapsed);
        module.HandleEvent(MODULE_EVENT_ANSWER, ANSWER_BUTTON_UP, 0);
        ModuleResult result;
        // A nonzero start value shows that GetResult writes the zero itself.
        result.score = 9;
        module.GetResult(&result);
        EXPECT_EQ(result.score, 0u);
        EXPECT_EQ(result.weight, 0);
        // The time is reported as 0 even when the clock moved 1500 or 9000 ms before the press.
        EXPECT_EQ(result.elapsedMs, 0);
        EXPECT_EQ(result.correct, 0);
    }
}

TEST_F(GameModuleTest, ARightAnswerWithoutALevelEntryScoresNothing)
{
    // Neither type supplies a level entry, so there is no reference time or weight to score with.
    for (int32_t type : {LEVEL_TABLE_TYPE_NONE, 47}) {
        host.SelectLevelTable(type);
        ProbeModule module(&host);
        module.HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10);
        TestAdvanceClock(500);
        module.HandleEvent(MODULE_EVENT_ANSWER, ANSWER_BUTTON_UP, 0);
        ModuleResult result;
        module.GetResult(&result);
        EXPECT_EQ(result.score, 0u) << type;
        EXPECT_EQ(result.weight, 0);
        // The verdict does not depend on the table, so the answer still counts as right although
        // it earns no points.
        EXPECT_EQ(result.correct, 1);
    }
}

enum WatchOp { START, PAUSE, RESUME, STOP };

struct WatchStep {
    // An absolute device tick, not a delay since the step before.
    DWORD tick;
    WatchOp op;
};

struct WatchScript {
    const char* what;
    DWORD startTick;
    std::vector<WatchStep> steps;
    // The reading and state expected at the tick of the last step, with no further time passing.
    int32_t elapsed;
    int32_t state;
};

TEST(StopwatchTest, CountsOnlyRunningTime)
{
    // Time between a pause and its resume is left out: 1000 before and 500 after the gap make
    // 1500. A repeated pause, a resume while running and a second stop change nothing. Another
    // Start begins afresh, so the "running" script counts 400 - 170 = 230 and drops its earlier
    // time. Pausing a watch that never started leaves it stopped at 0.
    const WatchScript scripts[] = {
        {"pause and resume", 0, {{0, START}, {1000, PAUSE}, {6000, RESUME}, {6500, STOP}}, 1500, STOPWATCH_STOPPED},
        {"stop while paused", 0, {{0, START}, {1000, PAUSE}, {3000, STOP}}, 1000, STOPWATCH_STOPPED},
        {"double pause",
         0,
         {{0, START}, {1000, PAUSE}, {2000, PAUSE}, {3000, RESUME}, {4000, STOP}},
         2000,
         STOPWATCH_STOPPED},
        {"resume while running", 0, {{0, START}, {500, RESUME}, {1000, STOP}}, 1000, STOPWATCH_STOPPED},
        {"second stop", 0, {{0, START}, {700, STOP}, {900, STOP}}, 700, STOPWATCH_STOPPED},
        {"across the wrap", 0xFFFFFF00u, {{0xFFFFFF00u, START}, {0x100u, STOP}}, 0x200, STOPWATCH_STOPPED},
        {"running", 50, {{50, START}, {80, PAUSE}, {100, RESUME}, {170, START}, {400, PAUSE}}, 230, STOPWATCH_PAUSED},
        {"paused reads to the pause", 0, {{0, START}, {300, PAUSE}, {5000, PAUSE}}, 300, STOPWATCH_PAUSED},
        {"pause of a new watch", 0, {{100, PAUSE}, {200, RESUME}}, 0, STOPWATCH_STOPPED},
    };
    for (const WatchScript& script : scripts) {
        // Each script gets its own device, so the clock starts at the tick the script names rather
        // than where the last one ended.
        harness::HeadlessDevice device("pocketpc-240x320", script.startTick);
        ASSERT_TRUE(device.Ready());
        Stopwatch watch;
        EXPECT_EQ(watch.GetState(), STOPWATCH_STOPPED) << "a new watch reads as reset";
        EXPECT_EQ(watch.GetElapsed(), 0);
        DWORD now = script.startTick;
        for (const WatchStep& step : script.steps) {
            // The unsigned difference stays right when the tick counter wraps: 0x100 - 0xFFFFFF00
            // is 0x200. A first step at the start tick advances by 0.
            TestAdvanceClock(step.tick - now);
            now = step.tick;
            switch (step.op) {
                case START:
                    watch.Start();
                    break;
                case PAUSE:
                    watch.Pause();
                    break;
                case RESUME:
                    watch.Resume();
                    break;
                case STOP:
                    watch.Stop();
                    break;
            }
        }
        EXPECT_EQ(watch.GetElapsed(), script.elapsed) << script.what;
        EXPECT_EQ(watch.GetState(), script.state) << script.what;
    }
}

TEST(StopwatchTest, ShiftMovesTheStartAndAStoppedTick)
{
    harness::HeadlessDevice device("pocketpc-240x320", 0);
    Stopwatch watch;
    watch.Start();
    TestAdvanceClock(1000);
    // The start moves from tick 0 to 400, so at tick 1000 the watch reads 600.
    watch.Shift(400);
    EXPECT_EQ(watch.GetElapsed(), 600);
    watch.Pause();
    // On a paused watch the start and the held tick move together, so their difference stays 600.
    watch.Shift(100);
    EXPECT_EQ(watch.GetElapsed(), 600) << "a paused watch keeps its reading";
}

// Each row puts a new module in one state, sends one event, and checks the state afterwards
// together with which hooks ran. An answer is judged only in the asking state and only for buttons
// 1 to 4.
TEST_F(GameModuleTest, HandleEventTakesAnswersOnlyWhileAsking)
{
    struct Row {
        const char* what;
        int32_t stateBefore;
        ModuleEvent event;
        // Passed as the event's first argument; for an answer that is the button.
        int32_t a;
        int32_t verdict;
        int32_t stateAfter;
        int corrects, wrongs, partials;
    };
    // Right and wrong close the question, while a partial answer calls its hook and leaves it open
    // for another press. VERDICT_NONE and the unknown verdict 9 call no hook. The rejected buttons
    // and states carry a verdict that would count, so a press that slipped through would show in
    // the counters. Init leads back to ready even from a running question.
    const Row rows[] = {
        {"init from created", MODULE_STATE_CREATED, MODULE_EVENT_INIT, 0, 0, MODULE_STATE_READY, 0, 0, 0},
        {"init while asking", MODULE_STATE_ASKING, MODULE_EVENT_INIT, 0, 0, MODULE_STATE_READY, 0, 0, 0},
        {"right", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 1, VERDICT_CORRECT, MODULE_STATE_ANSWERED, 1, 0, 0},
        {"wrong", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 4, VERDICT_WRONG, MODULE_STATE_ANSWERED, 0, 1, 0},
        {"partial", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 2, VERDICT_PARTIAL, MODULE_STATE_ASKING, 0, 0, 1},
        {"no verdict", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 3, VERDICT_NONE, MODULE_STATE_ASKING, 0, 0, 0},
        {"odd verdict", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 3, 9, MODULE_STATE_ASKING, 0, 0, 0},
        {"button 0", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 0, VERDICT_CORRECT, MODULE_STATE_ASKING, 0, 0, 0},
        {"button 5", MODULE_STATE_ASKING, MODULE_EVENT_ANSWER, 5, VERDICT_CORRECT, MODULE_STATE_ASKING, 0, 0, 0},
        {"second press", MODULE_STATE_ANSWERED, MODULE_EVENT_ANSWER, 1, VERDICT_CORRECT, MODULE_STATE_ANSWERED, 0, 0,
         0},
        {"while presenting", MODULE_STATE_PRESENTING, MODULE_EVENT_ANSWER, 1, VERDICT_CORRECT, MODULE_STATE_PRESENTING,
         0, 0, 0},
        {"while ready", MODULE_STATE_READY, MODULE_EVENT_ANSWER, 1, VERDICT_WRONG, MODULE_STATE_READY, 0, 0, 0},
        {"resume", MODULE_STATE_ASKING, MODULE_EVENT_RESUME, 0, 0, MODULE_STATE_ASKING, 0, 0, 0},
        {"task word", MODULE_STATE_ASKING, MODULE_EVENT_TASK_WORD, 0, 0, MODULE_STATE_ASKING, 0, 0, 0},
        {"unknown event", MODULE_STATE_ASKING, static_cast<ModuleEvent>(17), 1, 0, MODULE_STATE_ASKING, 0, 0, 0},
    };
    for (const Row& row : rows) {
        ProbeModule module(&host);
        // The state is forced without starting a question or selecting a level table, so these
        // rows judge states and hook calls, not scores.
        module.ForceState(row.stateBefore);
        module.verdict = row.verdict;
        module.HandleEvent(row.event, row.a, 0);
        EXPECT_EQ(module.GetState(), row.stateAfter) << row.what;
        EXPECT_EQ(module.corrects, row.corrects) << row.what;
        EXPECT_EQ(module.wrongs, row.wrongs) << row.what;
        EXPECT_EQ(module.partials, row.partials) << row.what;
    }
}

// A failed Init does not hold the module back: Activate hands the error code on, yet the state
// still becomes ready. A caller therefore has to look at the return value, since the state does
// not tell success from failure.
TEST_F(GameModuleTest, InitReportsItsFailureButTheModuleIsReady)
{
    ProbeModule module(&host);
    module.initResult = E_FAIL;
    EXPECT_EQ(module.Activate(), static_cast<int>(E_FAIL));
    // Init runs exactly once; its failure does not cause another try.
    EXPECT_EQ(module.inits, 1);
    EXPECT_EQ(module.GetState(), MODULE_STATE_READY);
}

TEST_F(GameModuleTest, ASecondPressAfterTheVerdictChangesNothing)
{
    ASSERT_EQ(host.SelectLevelTable(kTable3000), 1);
    ProbeModule module(&host);
    module.HandleEvent(MODULE_EVENT_NEW_QUESTION, 0, 10);
    TestAdvanceClock(4500);
    module.HandleEvent(MODULE_EVENT_ANSWER, ANSWER_BUTTON_RIGHT, 0);
    // Changed after the first press, so a second press that was judged would turn the 66 into 0.
    module.verdict = VERDICT_WRONG;
    TestAdvanceClock(4500);
    module.HandleEvent(MODULE_EVENT_ANSWER, ANSWER_BUTTON_UP, 0);
    ModuleResult result;
    module.GetResult(&result);
    // 3000 * 100 / 4500, from the first press alone; counting all 9000 ms would have given 33.
    EXPECT_EQ(result.score, 66u);
    // Still the first button, so the second press never reached CheckAnswer.
    EXPECT_EQ(module.lastButton, ANSWER_BUTTON_RIGHT);
    // The question cannot be rebuilt under the player's eyes either: NewQuestion waits for the answer.
    EXPECT_EQ(module.GetElapsedMs(), 4500);
}

// Apart from the category and the form id, which the probe's constructor supplies, these are the
// base's own answers before any question, and what an exercise gets for the methods it does not
// override.
TEST_F(GameModuleTest, BaseDefaults)
{
    ProbeModule module(&host);
    EXPECT_EQ(module.GetFormId(), 0x6000091u);
    EXPECT_EQ(module.GetLevel(), -1);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(module.GetAnswerValues(), (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(module.HasCategory(CATEGORY_ALL), 1);
    // The categories work as a bit mask: a query matches when it shares a bit with the module's
    // own, and these two do not include calculation.
    EXPECT_EQ(module.HasCategory(CATEGORY_MEMORY | CATEGORY_REACTION), 0);
    // The constructor's level range of 0 to 10 does not change this answer, so an exercise must
    // override the method to offer its levels.
    EXPECT_EQ(module.SupportsLevel(3, CATEGORY_ALL), 0) << "the base offers no level";
    EXPECT_EQ(module.KeepsFormVisible(), 0);
    EXPECT_EQ(module.AutoHidesAssignment(), 1);
    EXPECT_EQ(module.ClearsBetweenQuestions(), 1);
    EXPECT_EQ(module.SpareQueryC(), -1);
    WCHAR key[MODULE_KEY_SIZE];
    module.GetKey(key, MODULE_KEY_SIZE);
    EXPECT_EQ(std::u16string(key), u"Generic");
    WCHAR small[4];
    // The size counts the terminator, so a buffer of 4 holds three letters and the key is cut, not
    // overrun.
    module.GetKey(small, 4);
    EXPECT_EQ(std::u16string(small), u"Gen");
}

TEST(OperatorGlyphTest, NamesTheFourOperators)
{
    EXPECT_EQ(OperatorGlyph(OPERATOR_ADD), u'+');
    EXPECT_EQ(OperatorGlyph(OPERATOR_SUBTRACT), u'-');
    EXPECT_EQ(OperatorGlyph(OPERATOR_MULTIPLY), u'*');
    EXPECT_EQ(OperatorGlyph(OPERATOR_DIVIDE), u'/');
    // Values on either side of the four operators give the letter o, the same mark the equation
    // texts use for a gap.
    EXPECT_EQ(OperatorGlyph(4), u'o');
    EXPECT_EQ(OperatorGlyph(-1), u'o');
}

// The operand test takes a quarter of this for each row and operator, and the shuffle test a tenth
// for each length.
constexpr int kSeeds = 10000;

// For each seed the answer must be present exactly once and all four values must differ. Both
// checks are needed: four different values could lack the answer, and a single answer could stand
// beside a repeated wrong value.
TEST(MakeChoicesTest, HoldsTheAnswerOnceAmongFourDistinctValuesInRange)
{
    struct Row {
        int32_t answer, low, high;
    };
    // The bounds apply to the wrong choices only, since answers such as 0 and -3 lie outside them.
    // The window moves with the answer: 10 keeps 1 to 10, 11 widens it to 1 to 20, and 100 takes
    // 90 to 109.
    const Row rows[] = {{0, 1, 10}, {10, 1, 10}, {11, 1, 20}, {100, 90, 109}, {-3, 1, 10}};
    for (const Row& row : rows) {
        for (int seed = 0; seed < kSeeds; ++seed) {
            // Seeding each round by its number means the seed in a failure message is enough to
            // repeat that draw.
            SRand(static_cast<unsigned>(seed));
            std::array<int32_t, 4> values{};
            MakeChoices(row.answer, values);
            // ASSERT ends the test at the first bad draw; EXPECT could print thousands of failures
            // for one fault.
            ASSERT_EQ(std::count(values.begin(), values.end(), row.answer), 1) << row.answer << " seed " << seed;
            ASSERT_EQ(std::set<int32_t>(values.begin(), values.end()).size(), 4u);
            for (int32_t v : values) {
                if (v != row.answer) {
                    ASSERT_GE(v, row.low) << row.answer;
                    ASSERT_LE(v, row.high) << row.answer;
                }
            }
        }
    }
}

// The argument rows the equation exercises pass, each with the operators its level draws.
struct OperandRow {
    const char* who;
    std::vector<int32_t> operators;
    // In the order of MakeOperands' last arguments, so a row can be passed straight through.
    int32_t span, range1, range2, min1, min2, firstMayBeZero, secondMayBeZero;
};

const std::vector<int32_t> kAddSub = {OPERATOR_ADD, OPERATOR_SUBTRACT};
const std::vector<int32_t> kMulDiv = {OPERATOR_MULTIPLY, OPERATOR_DIVIDE};
const std::vector<int32_t> kAny = {OPERATOR_ADD, OPERATOR_SUBTRACT, OPERATOR_MULTIPLY, OPERATOR_DIVIDE};

// Addition and subtraction are bounded by span, multiplication and division by the two ranges. A
// row that draws from one pair alone therefore leaves the other limits at 0, while the kAny rows
// need both.
const OperandRow kOperandRows[] = {
    {"Calculate 0", {OPERATOR_ADD}, 10, 0, 0, 0, 0, 1, 1},
    {"Calculate 1", kAddSub, 20, 0, 0, 0, 0, 1, 1},
    {"Calculate 2", kMulDiv, 0, 9, 9, 1, 1, 1, 1},
    {"Calculate 3", kAddSub, 100, 0, 0, 0, 0, 1, 1},
    {"Calculate 5", kAddSub, 500, 0, 0, 0, 0, 1, 1},
    {"Calculate 6", kAddSub, 1000, 0, 0, 0, 0, 1, 1},
    {"Calculate 7", kMulDiv, 0, 25, 25, 1, 1, 1, 1},
    {"Calculate 8", kAny, 500, 25, 25, 1, 1, 1, 1},
    {"Calculate 9", kAny, 1000, 32, 32, 1, 1, 1, 1},
    {"PickASymbol 0", kAddSub, 10, 0, 0, 1, 0, 0, 0},
    {"PickASymbol 1", kAddSub, 20, 0, 0, 1, 0, 0, 0},
    {"PickASymbol 2", kMulDiv, 0, 9, 8, 1, 2, 0, 0},
    {"PickASymbol 3", kAddSub, 100, 0, 0, 1, 0, 0, 0},
    {"PickASymbol 5", kAddSub, 500, 0, 0, 1, 0, 0, 0},
    {"PickASymbol 6", kAddSub, 1000, 0, 0, 1, 0, 0, 0},
    {"PickASymbol 7", kMulDiv, 0, 25, 24, 1, 2, 0, 0},
    {"PickASymbol 8", kAny, 500, 25, 24, 1, 2, 1, 1},
    {"PickASymbol 9", kAny, 1000, 32, 31, 1, 2, 1, 1},
    {"EquationMaker 2", {OPERATOR_ADD}, 20, 0, 0, 0, 0, 1, 1},
    {"EquationMaker 4", {OPERATOR_ADD}, 100, 0, 0, 0, 0, 1, 1},
    {"EquationMaker 5", kMulDiv, 0, 10, 10, 1, 1, 1, 1},
    {"EquationMaker 6", kAddSub, 50, 0, 0, 0, 0, 1, 1},
    {"EquationMaker 8", kAny, 100, 10, 10, 1, 1, 1, 1},
    {"MovingNumbers 0", {OPERATOR_ADD}, 20, 0, 0, 0, 0, 1, 1},
    {"MovingNumbers 5", kAny, 100, 9, 9, 1, 1, 1, 1},
    {"PictureMath 2", kAddSub, 9, 0, 0, 2, 0, 0, 0},
    {"ChangingEquation 3", kMulDiv, 0, 10, 10, 1, 1, 1, 1},
    {"ChangingEquation 6", kAny, 100, 10, 10, 1, 1, 1, 1},
};

TEST(MakeOperandsTest, EveryExerciseRowGivesAWholeEquationInRange)
{
    for (const OperandRow& row : kOperandRows) {
        for (int32_t op : row.operators) {
            for (int seed = 0; seed < kSeeds / 4; ++seed) {
                SRand(static_cast<unsigned>(seed));
                // A start value that no equation can keep: if nothing were written, -99 + -99
                // would not equal -99.
                int32_t first = -99, second = -99, result = -99;
                MakeOperands(op, &first, &second, &result, row.span, row.range1, row.range2, row.min1, row.min2,
                             row.firstMayBeZero, row.secondMayBeZero);
                // Adds row, operator and seed to each failure in this scope, since the bare
                // assertions below would not say which draw broke.
                SCOPED_TRACE(testing::Message() << row.who << " op " << op << " seed " << seed);
                switch (op) {
                    case OPERATOR_ADD:
                        ASSERT_EQ(first + second, result);
                        ASSERT_GE(result, row.min1);
                        // The span counts the possible sums from min1 up: PickASymbol 0 has span
                        // 10 and min1 1, so its sums end at 10. The 2 is the smallest sum two
                        // nonzero operands can have.
                        ASSERT_LE(result, std::max(row.span - 1 + row.min1, 2));
                        // Zero operands are allowed only when both flags are set; with either flag
                        // clear, both operands must be at least 1.
                        ASSERT_GE(first, row.firstMayBeZero && row.secondMayBeZero ? 0 : 1);
                        ASSERT_GE(second, row.firstMayBeZero && row.secondMayBeZero ? 0 : 1);
                        break;
                    case OPERATOR_SUBTRACT:
                        ASSERT_EQ(first - second, result);
                        ASSERT_GE(result, row.min1);
                        // A difference of 0 is left out of the two operand checks, so for it only
                        // the equation and the lower bound count.
                        if (result > 0) {
                            ASSERT_GE(second, 1);
                            ASSERT_LE(first, row.span + row.min1);
                        }
                        break;
                    case OPERATOR_MULTIPLY:
                        ASSERT_EQ(first * second, result);
                        ASSERT_GE(first, row.min1);
                        // The range is a count, so the upper end is exclusive: min 1 with range 9
                        // gives 1 to 9, and PickASymbol 2's second operand, min 2 with range 8,
                        // gives 2 to 9.
                        ASSERT_LT(first, row.min1 + row.range1);
                        ASSERT_GE(second, row.min2);
                        ASSERT_LT(second, row.min2 + row.range2);
                        break;
                    case OPERATOR_DIVIDE:
                        // Must come before the remainder and the quotient below, because dividing
                        // by zero is undefined.
                        ASSERT_GT(second, 0);
                        ASSERT_EQ(first % second, 0) << "the quotient is whole";
                        ASSERT_EQ(first / second, result);
                        // The second range limits the divisor. The dividend has no bound of its
                        // own; it follows from the divisor times the quotient.
                        ASSERT_GE(second, row.min2);
                        ASSERT_LT(second, row.min2 + row.range2);
                        break;
                }
            }
        }
    }
}

TEST(MakeOperandsTest, OtherOperatorsWriteNothingAndEmptyRangesDoNotDivideByZero)
{
    harness::HeadlessDevice device;
    int32_t first = 5, second = 6, result = 7;
    // 4 is none of the four operators, and all three outputs must keep what the caller had in
    // them.
    MakeOperands(4, &first, &second, &result, 10, 9, 9, 1, 1, 1, 1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    EXPECT_EQ(result, 7);
    // With a range of 0 there is nothing to draw from, so each operand stays at its minimum: 3 * 4
    // = 12.
    MakeOperands(OPERATOR_MULTIPLY, &first, &second, &result, 0, 0, 0, 3, 4, 1, 1);
    EXPECT_EQ(result, 12);
    // An empty span with a minimum of 0 leaves 0 + 0 = 0 as the one possible sum.
    MakeOperands(OPERATOR_ADD, &first, &second, &result, 0, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(first + second, 0);
}

TEST(ShuffleTest, GivesAPermutation)
{
    for (int32_t count : {3, 4, 6, 9, 20}) {
        for (int seed = 0; seed < kSeeds / 10; ++seed) {
            SRand(static_cast<unsigned>(seed));
            std::vector<int32_t> values(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                // Distinct multiples of 7 in rising order: after sorting, a lost, repeated or
                // altered element shows at its own index.
                values[static_cast<size_t>(i)] = i * 7;
            }
            Shuffle(values.data(), count);
            std::vector<int32_t> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            for (int32_t i = 0; i < count; ++i) {
                ASSERT_EQ(sorted[static_cast<size_t>(i)], i * 7) << count << " seed " << seed;
            }
        }
    }
}

TEST(ShuffleTest, OneElementMakesNoDrawAndTwoMakeOne)
{
    harness::HeadlessDevice device;
    int32_t one[1] = {4};
    // Rand hands these out in order, so the next value it returns tells how many draws Shuffle
    // made.
    TestScriptRand({1, 777});
    Shuffle(one, 1);
    EXPECT_EQ(one[0], 4);
    EXPECT_EQ(Rand(), 1) << "no draw for one element";
    EXPECT_EQ(Rand(), 777);

    int32_t two[2] = {1, 2};
    // The odd draw picks the swap, turning {1, 2} into {2, 1}.
    TestScriptRand({1, 777});
    Shuffle(two, 2);
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(two[1], 1);
    EXPECT_EQ(Rand(), 777) << "exactly one draw for two";

    // The array still holds {2, 1} from the step above, so keeping the order means that 2 stays
    // first.
    TestScriptRand({2, 777});
    Shuffle(two, 2);
    EXPECT_EQ(two[0], 2) << "an even draw keeps the order";
    EXPECT_EQ(Rand(), 777);
}

TEST(RectsOverlapTest, SharedAreaOnly)
{
    struct Row {
        ControlRect a, b;
        int overlap;
    };
    // A rectangle covers x up to but not including x + width, and likewise in y, so edges that
    // merely touch share nothing. In the last row -5 with size 6 reaches pixel 0, which is enough
    // to overlap. Both axes must overlap at once.
    const Row rows[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, 0},  // touching on the right
        {{0, 0, 10, 10}, {0, 10, 10, 10}, 0},  // touching below
        {{0, 0, 10, 10}, {9, 9, 10, 10}, 1},   // one pixel shared
        {{0, 0, 10, 10}, {2, 2, 3, 3}, 1},     // containment
        {{5, 5, 1, 1}, {0, 0, 10, 10}, 1},    {{0, 0, 10, 10}, {20, 20, 5, 5}, 0},
        {{0, 0, 10, 10}, {3, 20, 2, 2}, 0},  // x overlaps, y does not
        {{-5, -5, 6, 6}, {0, 0, 4, 4}, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RectsOverlap(row.a, row.b), row.overlap) << row.a.x << "," << row.a.y << " / " << row.b.x;
        // Swapping the arguments must not change the answer, so each row also covers its mirror
        // case, such as the container given second.
        EXPECT_EQ(RectsOverlap(row.b, row.a), row.overlap) << "symmetric";
    }
}

}  // namespace
