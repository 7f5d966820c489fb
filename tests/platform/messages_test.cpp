// The window manager as the game's main loop uses it: synchronous creation and destruction, the FIFO queue,
// the quit message, the message wait on the fake clock, message boxes and the screen size.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Checks the window manager by comparing what a recording window procedure received with what the
// queue handed out. RecordingProc appends each message to the shared list seen, keeps the creation
// parameter, and posts a quit when its window is destroyed. Tests create a window, post messages
// or inject input, then call Drain, which removes and dispatches until the queue is empty or a
// quit appears. The fixture resets the shared state before each test, and tests clear seen again
// after creation when they compare positions. The wait tests use the fake clock or a back-end that
// records its waits.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Global because a window procedure is a plain function with no access to the fixture; SetUp
// resets this and the three values below.
std::vector<Seen> seen;
void* createParams = nullptr;
bool windowExistedDuringDestroy = false;
// What RecordingProc returns from WM_CREATE: 0 lets the window be created, -1 refuses it.
LRESULT createAnswer = 0;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back({message, wParam, lParam});
    if (message == WM_CREATE) {
        // The structure behind lParam is valid only during the call, so the parameter is copied
        // out now.
        createParams = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        return createAnswer;
    }
    if (message == WM_DESTROY) {
        // Has to be asked in here: once DestroyWindow returns, the handle is no longer valid.
        windowExistedDuringDestroy = IsWindow(hwnd) != 0;
        // An exit code other than zero, so the test can recognise it in the wParam of WM_QUIT.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MessagesTest : public harness::DeviceTest {
protected:
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        seen.clear();
        createParams = nullptr;
        windowExistedDuringDestroy = false;
        createAnswer = 0;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"Test WndCls";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }

    HWND Create(void* param = nullptr)
    {
        return CreateWindowExW(WS_EX_TOPMOST, u"Test WndCls", u"Test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, param);
    }

    // Removes and dispatches everything queued; the messages in the order they came.
    std::vector<MSG> Drain()
    {
        std::vector<MSG> out;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            out.push_back(msg);
            // A quit belongs to no window, so it is recorded but not dispatched. Stopping here
            // leaves anything behind it in the queue for the test to find.
            if (msg.message == WM_QUIT) {
                break;
            }
            DispatchMessageW(&msg);
        }
        return out;
    }
};

TEST_F(MessagesTest, CreationAndDestructionAreSynchronous)
{
    int application = 0;
    HWND hwnd = Create(&application);
    ASSERT_NE(hwnd, nullptr);
    // WM_CREATE ran inside the call, with the caller's parameter.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, UINT(WM_CREATE));
    EXPECT_EQ(createParams, &application);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(PlatformMainWindow(), hwnd);

    // Drops the creation messages, so the count below covers the destruction alone.
    seen.clear();
    EXPECT_TRUE(DestroyWindow(hwnd));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, UINT(WM_DESTROY));
    EXPECT_TRUE(windowExistedDuringDestroy);
    EXPECT_FALSE(IsWindow(hwnd));
    // The second attempt must fail without calling the procedure's WM_DESTROY branch again, which
    // would post another quit.
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(PlatformMainWindow(), nullptr);
    // The quit that WM_DESTROY posted arrives with its exit code.
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(7));
}

// The procedure answers WM_CREATE with -1; the caller then gets null and no main window stays
// registered.
TEST_F(MessagesTest, AWindowThatRefusesCreationDoesNotExist)
{
    createAnswer = -1;
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(PlatformMainWindow(), nullptr);
}

TEST_F(MessagesTest, PostedAndInputMessagesComeOutInOrder)
{
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    // Creation messages would shift the indices; after this, seen[i] and got[i] describe the same
    // message.
    seen.clear();
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER + 1, 1, 10));
    // Takes no window handle, yet the message must come out addressed to the main window and in
    // its place between the posted ones.
    PlatformQueueInput(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER + 1, 2, 20));
    PlatformQueueInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 40));

    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 4u);
    const UINT messages[] = {WM_USER + 1, WM_KEYDOWN, WM_USER + 1, WM_LBUTTONDOWN};
    const WPARAM wParams[] = {1, VK_LEFT, 2, MK_LBUTTON};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, hwnd) << i;
        EXPECT_EQ(got[i].message, messages[i]) << i;
        EXPECT_EQ(got[i].wParam, wParams[i]) << i;
        // Dispatch handed each one to the window procedure unchanged.
        ASSERT_LT(i, seen.size());
        EXPECT_EQ(seen[i].message, messages[i]) << i;
        EXPECT_EQ(seen[i].lParam, got[i].lParam) << i;
    }
    // The macro sign-extends the low 16 bits: 0xFFFD reads as -3, where a plain LOWORD would give
    // 65533.
    EXPECT_EQ(GET_X_LPARAM(got[3].lParam), -3);
    EXPECT_EQ(GET_Y_LPARAM(got[3].lParam), 40);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The quit is posted between messages 1 and 2, yet the order out is 1, 2, quit: it is held back
// until the queue is empty, then delivered once.
TEST_F(MessagesTest, QuitComesAfterWhatIsQueuedAndOnlyOnce)
{
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    PostMessageW(hwnd, WM_USER + 1, 1, 0);
    PostQuitMessage(0);
    PostMessageW(hwnd, WM_USER + 1, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(1));  // looking does not remove
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].wParam, WPARAM(1));
    EXPECT_EQ(got[1].wParam, WPARAM(2));
    EXPECT_EQ(got[2].message, UINT(WM_QUIT));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The posted message is still queued when the window goes, and must vanish with it. WM_CLOSE
// reaches DefWindowProcW, which destroys the window; WM_DESTROY then posts the quit, and that is
// all Drain finds.
TEST_F(MessagesTest, CloseDestroysTheWindowAndDropsItsQueuedMessages)
{
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);  // the procedure leaves it to DefWindowProcW
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER + 1, 0, 0));
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_QUIT));
}

TEST_F(MessagesTest, TheWaitReturnsAtAMessageOrAfterItsTimeoutOnTheFakeClock)
{
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    // Times are measured from here, so the test does not depend on where the fake clock starts.
    DWORD start = GetTickCount();
    // Nothing pending: the whole timeout passes.
    MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, 0);
    EXPECT_EQ(GetTickCount() - start, 250u);
    // A posted message or input that the back-end holds: back at once, the clock unchanged.
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, 0);
    EXPECT_EQ(GetTickCount() - start, 250u);
    // Takes the posted message out, so the next early return can only be due to the injected key.
    Drain();
    TestInjectKey(VK_UP, true);
    MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, 0);
    EXPECT_EQ(GetTickCount() - start, 250u);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(got[0].wParam, WPARAM(VK_UP));
}

// The text is given as UTF-16 and recorded as narrow strings, line break included. The flags are
// not checked.
TEST_F(MessagesTest, MessageBoxesAreRecorded)
{
    MessageBoxW(nullptr, u"Could not create main window.\nError code=0x80004005.", u"Error",
                MB_ICONHAND | MB_SETFOREGROUND);
    ASSERT_EQ(TestMessageBoxes().size(), 1u);
    EXPECT_EQ(TestMessageBoxes()[0].caption, "Error");
    EXPECT_EQ(TestMessageBoxes()[0].text, "Could not create main window.\nError code=0x80004005.");
}

// The low bit is an extra mark on the handle, not part of the window's identity. The call must
// find the window in spite of it, while the recorded value keeps the bit. Windows of the system
// shell are not found.
TEST_F(MessagesTest, ForegroundAcceptsTheHandleWithBitZeroSet)
{
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    HWND marked = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) | 1);
    EXPECT_TRUE(SetForegroundWindow(marked));
    ASSERT_EQ(TestForegroundCalls().size(), 1u);
    EXPECT_EQ(TestForegroundCalls()[0], reinterpret_cast<uintptr_t>(marked));
    EXPECT_EQ(FindWindowW(u"Test WndCls", u"Test"), hwnd);
    EXPECT_EQ(FindWindowW(u"HHTaskbar", nullptr), nullptr);
    EXPECT_EQ(FindWindowW(u"Tray", nullptr), nullptr);
}

// A back-end that records the waits it is asked for and can deliver one key while waiting.
class WaitingBackend : public Backend {
public:
    const char* Name() const override { return "waiting"; }
    void Pump() override
    {
        // The flag is cleared before the key is queued, so one wait delivers one key.
        if (keyArrives) {
            keyArrives = false;
            PlatformQueueInput(WM_KEYDOWN, VK_RETURN, 1);
        }
    }
    // Returns at once without blocking. It queues nothing itself: a key it announces enters the
    // queue at the next Pump.
    bool Wait(DWORD milliseconds) override
    {
        waits.push_back(milliseconds);
        keyArrives = keyWhileWaiting;
        return keyArrives;
    }

    std::vector<DWORD> waits;
    // This setting stays on for every wait, while keyArrives lasts until the next Pump.
    bool keyWhileWaiting = false;
    bool keyArrives = false;
};

TEST_F(MessagesTest, OnTheRealClockTheWaitBlocksInTheBackEndOnlyWhenNothingIsQueued)
{
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    // The real clock is switched on so that waiting is passed to the back-end, where it can be
    // counted.
    TestUseRealClock();
    auto* backend = new WaitingBackend();
    SetBackend(backend);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, 0), DWORD(WAIT_OBJECT_0));
    // A message was already queued, so the back-end must not have been asked to wait.
    EXPECT_TRUE(backend->waits.empty());
    Drain();
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, 0), DWORD(WAIT_TIMEOUT));
    backend->keyWhileWaiting = true;
    // Input that arrives during the wait is in the queue when the wait returns.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, 0), DWORD(WAIT_OBJECT_0));
    // Two of the three calls got this far, each with its timeout unchanged.
    EXPECT_EQ(backend->waits, (std::vector<DWORD>{250, 250}));
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, WPARAM(VK_RETURN));
    // Comes after the last look at the recorded waits, since this replaces the back-end they
    // belong to.
    SetBackend(CreateBackend("headless"));
}

// Uses no fixture, because each case needs a device with its own profile. Quarter turns swap the
// sides, 240x320 becoming 320x240, while a half turn keeps them.
TEST(ScreenMetricsTest, TheScreenIsMeasuredInTheSystemOrientation)
{
    struct Case {
        const char* profile;
        int width;
        int height;
    };
    const Case cases[] = {
        {"pocketpc-240x320", 240, 320},   {"vga-640x480", 640, 480},        {"raw-240x320-rot90", 320, 240},
        {"raw-240x320-rot180", 240, 320}, {"raw-240x320-rot270", 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Local to the loop body, so one device is gone before the next is made.
        harness::HeadlessDevice device(c.profile);
        ASSERT_TRUE(device.Ready());
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
    }
}

}  // namespace
