// Frame pacing on the fake clock: due times, lateness and resynchronisation, free running, tick wrap.
#include <gtest/gtest.h>

#include <vector>

#include "framework/frame_timer.h"
#include "framework/result.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"

namespace {

class FrameTimerTest : public ::testing::Test {
protected:
    void Start(DWORD startTick, uint32_t fps)
    {
        device = std::make_unique<harness::HeadlessDevice>("pocketpc-240x320", startTick);
        ASSERT_EQ(timer.Start(fps), S_OK);
    }
    std::unique_ptr<harness::HeadlessDevice> device;
    FrameTimer timer{nullptr};
};

// Clock readings (ms after the start) at which each WaitFrame returns when the frame itself costs nothing.
TEST_F(FrameTimerTest, DueTimesAtThirtyFramesPerSecond)
{
    Start(1000, 30);
    const std::vector<DWORD> expected = {33, 66, 99, 133, 166, 199, 233, 266, 299, 333};
    for (DWORD due : expected) {
        EXPECT_EQ(timer.WaitFrame(), S_OK);
        EXPECT_EQ(TestGetClock() - 1000, due);
    }
}

struct PacingCase {
    const char* name;
    uint32_t fps;
    std::vector<DWORD> work;  // ms of work before each WaitFrame
    std::vector<HRESULT> results;
    std::vector<DWORD> clock;  // ms after the start when each WaitFrame returns
};

TEST_F(FrameTimerTest, LatenessAndFreeRunning)
{
    const PacingCase cases[] = {
        // Ending exactly on the due time sleeps 0 ms and is not late.
        {"on time", 30, {33, 33}, {S_OK, S_OK}, {33, 66}},
        // A late frame restarts the schedule from the moment it is seen: the next is due 33 ms later, and the
        // frames in between are not made up.
        {"late", 30, {40, 0, 0}, {FW_S_FRAME_LATE, S_OK, S_OK}, {40, 73, 106}},
        {"late twice", 30, {50, 40, 0}, {FW_S_FRAME_LATE, FW_S_FRAME_LATE, S_OK}, {50, 90, 123}},
        // Rate 0 never sleeps and never reports a late frame.
        {"free running", 0, {0, 500, 7}, {S_OK, S_OK, S_OK}, {0, 500, 507}},
        {"twenty per second", 20, {0, 10, 60}, {S_OK, S_OK, FW_S_FRAME_LATE}, {50, 100, 160}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(0, c.fps);
        for (size_t i = 0; i < c.work.size(); ++i) {
            TestAdvanceClock(c.work[i]);
            EXPECT_EQ(timer.WaitFrame(), c.results[i]) << "frame " << i;
            EXPECT_EQ(TestGetClock(), c.clock[i]) << "frame " << i;
        }
        device.reset();
    }
}

TEST_F(FrameTimerTest, TickCounterWrapsBetweenStartAndWait)
{
    Start(0xFFFFFFF0u, 30);
    TestAdvanceClock(0x20);
    EXPECT_EQ(timer.GetElapsed(), 0x20u);
    // 32 ms of work: the first frame is still on time and ends at 33 ms after the start.
    EXPECT_EQ(timer.WaitFrame(), S_OK);
    EXPECT_EQ(timer.GetElapsed(), 33u);
    EXPECT_EQ(TestGetClock(), 0xFFFFFFF0u + 33u);
}

// After more than 2^32 ms without a restart the due time wraps before the elapsed time does; the sleep must stay
// within one frame instead of lasting for weeks.
TEST_F(FrameTimerTest, ElapsedTimePastTwoToThe32SleepsAtMostOneFrame)
{
    Start(0, 30);
    TestAdvanceClock(0xFFFFFFC0u);
    EXPECT_EQ(timer.WaitFrame(), FW_S_FRAME_LATE);
    // The elapsed time wraps to 5 while the next due time has not.
    TestAdvanceClock(0x45);
    for (int i = 0; i < 4; ++i) {
        const DWORD before = TestGetClock();
        EXPECT_GE(timer.WaitFrame(), 0);
        EXPECT_LE(TestGetClock() - before, 34u);
    }
}

TEST_F(FrameTimerTest, WaitWithoutStartOrAfterStopFails)
{
    device = std::make_unique<harness::HeadlessDevice>();
    FrameTimer idle(nullptr);
    EXPECT_EQ(idle.WaitFrame(), FW_E_NOT_CREATED);
    ASSERT_EQ(idle.Start(30), S_OK);
    idle.Stop();
    EXPECT_EQ(idle.WaitFrame(), FW_E_NOT_CREATED);
}

}  // namespace
