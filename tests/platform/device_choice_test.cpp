// The environment chooses the device and the back-end at their first use. Each case runs in a fresh process
// (a death test re-running this program), since the choice is made once per process.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/device/device.h"

namespace {

// The threadsafe style starts the program anew for each death test and runs the test body again up
// to that statement. A merely forked child would inherit a device or back-end already chosen by an
// earlier test.
class DeviceChoiceTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Exits 0 when the active profile has the expected name.
void ExitWithProfile(const char* expected)
{
    // The exit code carries the comparison back to the parent test. The process must end here,
    // since EXPECT_EXIT fails if its statement returns.
    std::exit(std::strcmp(GetDeviceProfile()->name, expected) == 0 ? 0 : 1);
}

void ExitWithBackend(const char* expected)
{
    std::exit(std::strcmp(GetBackend()->Name(), expected) == 0 ? 0 : 1);
}

TEST_F(DeviceChoiceTest, MindsprintDeviceNamesTheProfile)
{
    setenv("MINDSPRINT_DEVICE", "wqvga-240x400", 1);
    EXPECT_EXIT(ExitWithProfile("wqvga-240x400"), testing::ExitedWithCode(0), "");
}

TEST_F(DeviceChoiceTest, WithoutMindsprintDeviceTheDefaultIsUsedSilently)
{
    // Silence is checked inside the child: stderr is captured around the first lookup, which is
    // when the choice is made, and the outcome is folded into the exit code.
    unsetenv("MINDSPRINT_DEVICE");
    EXPECT_EXIT(
        {
            testing::internal::CaptureStderr();
            const char* name = GetDeviceProfile()->name;
            bool quiet = testing::internal::GetCapturedStderr().empty();
            std::exit(quiet && std::strcmp(name, "pocketpc-240x320") == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(DeviceChoiceTest, AnUnknownNameIsReportedWithTheKnownOnesAndTheDefaultIsUsed)
{
    // The pattern fixes the order of the message: the rejected name first, then the known names in
    // sequence. The exit code separately proves the fallback to the default.
    setenv("MINDSPRINT_DEVICE", "pocketpc-999x999", 1);
    EXPECT_EXIT(ExitWithProfile("pocketpc-240x320"), testing::ExitedWithCode(0),
                "pocketpc-999x999.*pocketpc-240x320.*ipaq-h3800.*raw-240x320-rot90");
}

TEST_F(DeviceChoiceTest, WithoutADisplayTheBackEndIsHeadlessAndSaysSo)
{
    // All three are cleared so that the result does not depend on the desktop or shell that runs
    // the tests.
    unsetenv("MINDSPRINT_BACKEND");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EXIT(ExitWithBackend("headless"), testing::ExitedWithCode(0), "no display");
}

TEST_F(DeviceChoiceTest, MindsprintBackendHeadlessIsTakenAsItStands)
{
    setenv("MINDSPRINT_BACKEND", "headless", 1);
    EXPECT_EXIT(
        {
            testing::internal::CaptureStderr();
            const char* name = GetBackend()->Name();
            bool quiet = testing::internal::GetCapturedStderr().empty();
            std::exit(quiet && std::strcmp(name, "headless") == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(DeviceChoiceTest, ABackEndIsMadeOnlyByItsName)
{
    // CreateBackend is called directly, without GetBackend and its once-only choice, so no child
    // process is needed. The caller owns the result and deletes it.
    EXPECT_EQ(CreateBackend("vulkan"), nullptr);
    EXPECT_EQ(CreateBackend(nullptr), nullptr);
    Backend* headless = CreateBackend("headless");
    ASSERT_NE(headless, nullptr);
    EXPECT_STREQ(headless->Name(), "headless");
    delete headless;
}

}  // namespace
