// Input as the back-ends deliver it to the main window: stylus moves only while the stylus is down and only the
// newest per pump, key repeats marked in bit 30, activation, and one close per pump.
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Injected stylus, key, focus and close events are checked by comparing the messages that come out
// of the queue with an expected list. A test injects steps, PumpInput empties the queue and keeps
// the input messages, and small builders such as Down and Move spell out what should have arrived.
// Messages are taken off the queue without being dispatched, so this procedure does not see them.
// The stylus and focus state lives in the platform and carries over from one step to the next
// within a test.
LRESULT TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The part of a MSG the tests compare; window, time and position are left out. The comparison and
// the printer below let EXPECT_EQ work on whole vectors and show the differences.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

// Hex mode sticks to a stream, so it is switched back to decimal at the end.
std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{0x" << std::hex << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << std::dec << "}";
}

// Anything else in the queue is dropped by PumpInput, so the expected lists need not mention it.
bool IsInput(UINT message)
{
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_ACTIVATE:
        case WM_SYSCOMMAND:
            return true;
        default:
            return false;
    }
}

// One pump: every input message the queue gives now.
std::vector<Message> PumpInput()
{
    std::vector<Message> got;
    MSG msg;
    // There is no dispatch here, so an SC_CLOSE is collected without closing the window, and the
    // cases after it can go on using that window.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (IsInput(msg.message)) {
            got.push_back({msg.message, msg.wParam, msg.lParam});
        }
    }
    return got;
}

// A device with the game's main window open.
class InputTest : public harness::DeviceTest {
protected:
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        OpenWindow();
    }
    void OpenWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.lpszClassName = u"InputTest WndCls";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"InputTest WndCls", u"InputTest", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Throws away what creating the window queued, such as an activation, so that a test
        // starts from an empty queue.
        PumpInput();
    }
    HWND window = nullptr;
};

// All but PUMP are events to inject; PUMP marks the place where the table test empties the queue.
enum Kind { DOWN, UP, MOVE, KEY_DOWN, KEY_REPEAT, KEY_UP, ACTIVE, INACTIVE, CLOSE, PUMP };

// For stylus steps a and b are x and y; for key steps a is the virtual key and b is unused. The
// remaining kinds ignore both.
struct Step {
    Kind kind;
    int a;
    int b;
};

// Only hands the event to the platform; the resulting messages are seen at the next PumpInput.
void Inject(const Step& s)
{
    switch (s.kind) {
        case DOWN:
            TestInjectStylus(WM_LBUTTONDOWN, s.a, s.b);
            break;
        case UP:
            TestInjectStylus(WM_LBUTTONUP, s.a, s.b);
            break;
        case MOVE:
            TestInjectStylus(WM_MOUSEMOVE, s.a, s.b);
            break;
        case KEY_DOWN:
            TestInjectKey(s.a, true, false);
            break;
        case KEY_REPEAT:
            TestInjectKey(s.a, true, true);
            break;
        case KEY_UP:
            TestInjectKey(s.a, false);
            break;
        case ACTIVE:
            TestInjectActivate(true);
            break;
        case INACTIVE:
            TestInjectActivate(false);
            break;
        case CLOSE:
            TestInjectClose();
            break;
        case PUMP:
            break;
    }
}

// MAKELPARAM keeps 16 bits of each coordinate, so -3 is stored as 0xFFFD; the injected event must
// be packed the same way to compare equal.
Message Down(int x, int y)
{
    return {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)};
}
// wParam is 0 because the button is no longer held when the release is reported.
Message Up(int x, int y)
{
    return {WM_LBUTTONUP, 0, MAKELPARAM(x, y)};
}
Message Move(int x, int y)
{
    return {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)};
}
const LPARAM LPARAM_FIRST_PRESS = 1;
// The low bits hold a repeat count of 1; bit 30 says the key was already down before this message.
const LPARAM LPARAM_REPEAT = 1 | (LPARAM(1) << 30);
// Count 1 with bits 30 and 31 set: the key was down and is now being released. The constant is
// unsigned, so a 64-bit LPARAM gets zeros in its upper half.
const LPARAM LPARAM_RELEASE = LPARAM(0xC0000001u);

// All cases run on one window with one stylus state, so each has to end with the stylus up; a case
// that left it down would change what the next one receives.
TEST_F(InputTest, MessagesFollowTheHandheldsStylusAndKeys)
{
    const struct {
        const char* what;
        std::vector<Step> steps;  // PUMP separates pumps
        std::vector<Message> expected;
    } cases[] = {
        {"moves without contact send nothing", {{MOVE, 5, 5}, {MOVE, 6, 6}, {UP, 6, 6}}, {}},
        {"a drag sends the newest move of a pump",
         {{DOWN, 1, 2}, {MOVE, 3, 4}, {MOVE, 5, 6}, {UP, 7, 8}},
         {Down(1, 2), Move(5, 6), Up(7, 8)}},
        {"each pump sends its own newest move",
         {{DOWN, 1, 1}, {MOVE, 2, 2}, {PUMP, 0, 0}, {MOVE, 3, 3}, {MOVE, 4, 4}, {PUMP, 0, 0}, {UP, 4, 4}},
         {Down(1, 1), Move(2, 2), Move(4, 4), Up(4, 4)}},
        {"a move is not held back past a key",
         {{DOWN, 1, 1}, {MOVE, 9, 9}, {KEY_DOWN, VK_F1, 0}, {UP, 9, 9}},
         {Down(1, 1), Move(9, 9), {WM_KEYDOWN, VK_F1, LPARAM_FIRST_PRESS}, Up(9, 9)}},
        {"a second press while down and a release while up are dropped",
         {{UP, 1, 1}, {DOWN, 2, 2}, {DOWN, 3, 3}, {UP, 4, 4}, {UP, 5, 5}},
         {Down(2, 2), Up(4, 4)}},
        {"coordinates keep their sign", {{DOWN, -3, -4}, {UP, 300, 400}}, {Down(-3, -4), Up(300, 400)}},
        {"held keys repeat with bit 30",
         {{KEY_DOWN, VK_UP, 0}, {KEY_REPEAT, VK_UP, 0}, {KEY_REPEAT, VK_UP, 0}, {KEY_UP, VK_UP, 0}},
         {{WM_KEYDOWN, VK_UP, LPARAM_FIRST_PRESS},
          {WM_KEYDOWN, VK_UP, LPARAM_REPEAT},
          {WM_KEYDOWN, VK_UP, LPARAM_REPEAT},
          {WM_KEYUP, VK_UP, LPARAM_RELEASE}}},
        {"focus changes activate",
         {{INACTIVE, 0, 0}, {ACTIVE, 0, 0}},
         {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}}},
        {"losing the focus lifts a held stylus where it was",
         {{DOWN, 1, 1}, {MOVE, 7, 8}, {INACTIVE, 0, 0}, {MOVE, 9, 9}, {UP, 9, 9}},
         {Down(1, 1), Move(7, 8), Up(7, 8), {WM_ACTIVATE, WA_INACTIVE, 0}}},
        {"one close per pump",
         {{CLOSE, 0, 0}, {CLOSE, 0, 0}, {PUMP, 0, 0}, {CLOSE, 0, 0}},
         {{WM_SYSCOMMAND, SC_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Message> got;
        for (const Step& s : c.steps) {
            if (s.kind == PUMP) {
                for (const Message& m : PumpInput()) {
                    got.push_back(m);
                }
            } else {
                Inject(s);
            }
        }
        // Steps after the last PUMP, or all of them when there is none, are still waiting and are
        // collected here.
        for (const Message& m : PumpInput()) {
            got.push_back(m);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(InputTest, HarnessHelpersTapDragAndPress)
{
    harness::Tap(10, 20);
    EXPECT_EQ(PumpInput(), (std::vector<Message>{Down(10, 20), Up(10, 20)}));
    // Three steps are injected in a single pump, so only the newest move, the end point, comes
    // out.
    harness::Drag(0, 0, 30, 60, 3);
    EXPECT_EQ(PumpInput(), (std::vector<Message>{Down(0, 0), Move(30, 60), Up(30, 60)}));
    harness::PressKey(VK_RETURN);
    EXPECT_EQ(PumpInput(), (std::vector<Message>{{WM_KEYDOWN, VK_RETURN, LPARAM_FIRST_PRESS},
                                                 {WM_KEYUP, VK_RETURN, LPARAM_RELEASE}}));
}

TEST_F(InputTest, ThePlatformResetForgetsAHeldStylus)
{
    TestInjectStylus(WM_LBUTTONDOWN, 1, 1);
    PumpInput();
    // The old device is destroyed before the new one is made, so that the two do not overlap.
    device.reset();
    device = std::make_unique<harness::HeadlessDevice>();
    OpenWindow();
    // If the stylus were still held, this move would be sent and the press after it dropped as a
    // second one. Just the press arriving shows the state was forgotten.
    TestInjectStylus(WM_MOUSEMOVE, 2, 2);
    TestInjectStylus(WM_LBUTTONDOWN, 3, 3);
    EXPECT_EQ(PumpInput(), std::vector<Message>{Down(3, 3)});
}

// With nothing pending the wait returns false and the clock jumps by 250. With a key waiting it
// returns true and the clock stays where it was.
TEST_F(InputTest, TheHeadlessWaitMovesTheFakeClockUnlessInputIsWaiting)
{
    DWORD start = TestGetClock();
    EXPECT_FALSE(GetBackend()->Wait(250));
    EXPECT_EQ(TestGetClock(), start + 250);
    TestInjectKey(VK_F2, true);
    EXPECT_TRUE(GetBackend()->Wait(250));
    EXPECT_EQ(TestGetClock(), start + 250);
}

}  // namespace
