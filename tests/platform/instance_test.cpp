// Single instance: a second process finds the first one's main window by class and title and asks it to come
// to the front; the first one hears the request when it next pumps its messages.
#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/crt.h"
#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "platform/window.h"

namespace {

// A back-end that only counts what it is asked to do.
class CountingBackend : public Backend {
public:
    explicit CountingBackend(int* raises) : raiseCount(raises) {}
    const char* Name() const override { return "counting"; }
    void Raise() override { ++*raiseCount; }

private:
    int* raiseCount;
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// What the second copy found, as its exit status.
enum ChildResult { CHILD_FOUND_AND_RAISED = 0, CHILD_NOT_FOUND = 1, CHILD_WRONG_ANSWER = 2 };

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestResetPlatform();
        SetBackend(new CountingBackend(&raises));
        // Names of this run only, so that tests running side by side never see each other.
        className = Utf8ToUtf16(("Instance WndCls " + std::to_string(getpid())).c_str());
        title = Utf8ToUtf16(("Instance " + std::to_string(getpid())).c_str());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = className.c_str();
        ASSERT_NE(RegisterClassW(&wc), 0);
    }

    void TearDown() override
    {
        TestResetPlatform();
        SetBackend(CreateBackend("headless"));  // the counting one points into this fixture
    }

    HWND CreateMain()
    {
        return CreateWindowExW(0, className.c_str(), title.c_str(), WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                               nullptr, nullptr);
    }

    // Runs a second process that looks for (cls, ttl) and, when found, asks it to come forward.
    int RunSecondCopy(const std::u16string& cls, const std::u16string& ttl)
    {
        pid_t pid = fork();
        if (pid == 0) {
            // The copy starts with none of the first one's windows.
            TestResetPlatform();
            HWND found = FindWindowW(cls.c_str(), ttl.c_str());
            int result = CHILD_NOT_FOUND;
            if (found) {
                HWND marked = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(found) | 1);
                bool ok =
                    !IsWindow(found) && SetForegroundWindow(marked) && FindWindowW(u"HHTaskbar", nullptr) == nullptr;
                result = ok ? CHILD_FOUND_AND_RAISED : CHILD_WRONG_ANSWER;
            }
            _exit(result);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }

    int raises = 0;
    std::u16string className;
    std::u16string title;
};

TEST_F(SingleInstanceTest, ASecondProcessFindsTheWindowAndAsksItForward)
{
    HWND hwnd = CreateMain();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(RunSecondCopy(className, title), CHILD_FOUND_AND_RAISED);
    EXPECT_EQ(TestRaiseRequestsReceived(), 0);  // heard only when the first copy pumps
    Pump();
    EXPECT_EQ(TestRaiseRequestsReceived(), 1);
    EXPECT_EQ(raises, 1);
    Pump();
    EXPECT_EQ(TestRaiseRequestsReceived(), 1);
}

TEST_F(SingleInstanceTest, OnlyTheSameClassAndTitleAreFound)
{
    ASSERT_NE(CreateMain(), nullptr);
    EXPECT_EQ(RunSecondCopy(className, title + u" other"), CHILD_NOT_FOUND);
    EXPECT_EQ(RunSecondCopy(className + u" other", title), CHILD_NOT_FOUND);
    Pump();
    EXPECT_EQ(TestRaiseRequestsReceived(), 0);
}

TEST_F(SingleInstanceTest, ADestroyedWindowIsNoLongerFound)
{
    HWND hwnd = CreateMain();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(RunSecondCopy(className, title), CHILD_NOT_FOUND);
}

}  // namespace
