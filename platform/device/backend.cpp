// Choosing the back-end, the input translation both back-ends share (stylus semantics, key repeat, activation,
// close), and the input queue that the test hooks fill.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/window.h"

namespace {

std::unique_ptr<Backend> current;

enum InjectedKind { INJECT_KEY, INJECT_STYLUS, INJECT_ACTIVATE, INJECT_CLOSE };

struct InjectedInput {
    InjectedKind kind;
    int a;  // key or stylus message, or the activation flag
    int x;
    int y;
    bool down;
    bool repeat;
};

std::deque<InjectedInput> injected;

volatile std::sig_atomic_t closeRequested = 0;

extern "C" void OnCloseSignal(int)
{
    closeRequested = 1;
}

bool DisplayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The first use: MINDSPRINT_BACKEND, else a window when there is a display, else headless.
Backend* ChooseBackend()
{
    const char* wanted = std::getenv("MINDSPRINT_BACKEND");
    if (wanted && *wanted) {
        if (std::strcmp(wanted, "headless") == 0) {
            return CreateHeadlessBackend();
        }
        if (std::strcmp(wanted, "sdl") == 0) {
            if (Backend* sdl = CreateSdlBackend()) {
                return sdl;
            }
            std::fprintf(stderr, "mindsprint: the sdl back-end could not open a window; running headless\n");
            return CreateHeadlessBackend();
        }
        std::fprintf(stderr, "mindsprint: unknown MINDSPRINT_BACKEND \"%s\" (known: sdl, headless)\n", wanted);
    }
    if (DisplayAvailable()) {
        if (Backend* sdl = CreateSdlBackend()) {
            return sdl;
        }
    }
    std::fprintf(stderr, "mindsprint: no display available; running headless (no window)\n");
    return CreateHeadlessBackend();
}

}  // namespace

Backend* GetBackend(void)
{
    if (!current) {
        current.reset(ChooseBackend());
    }
    return current.get();
}

Backend* DeviceCurrentBackend(void)
{
    return current.get();
}

void SetBackend(Backend* backend)
{
    current.reset(backend);
}

void DeviceEndBackend(void)
{
    current.reset();
}

namespace {

extern "C" void AbandonBackend(void)
{
    [[maybe_unused]] Backend* leftToTheSystem = current.release();
}

}  // namespace

// Registered after `current` was made, so it runs before `current` is destroyed.
void DeviceAbandonBackendAtExit(void)
{
    std::atexit(AbandonBackend);
}

Backend* CreateBackend(const char* name)
{
    if (!name) {
        return nullptr;
    }
    if (std::strcmp(name, "headless") == 0) {
        return CreateHeadlessBackend();
    }
    if (std::strcmp(name, "sdl") == 0) {
        return CreateSdlBackend();
    }
    return nullptr;
}

// Without SA_RESTART, so that a wait in progress returns and the loop sees the request soon. SDL leaves handlers
// that are already there alone.
void DeviceCatchCloseSignals(void)
{
    struct sigaction action = {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool DeviceTakeCloseRequest(void)
{
    // Kept until a main window exists: a request before it would otherwise be lost.
    if (!closeRequested || PlatformMainWindow() == nullptr) {
        return false;
    }
    closeRequested = 0;
    return true;
}

// Input translation.

void InputTranslator::FlushMove()
{
    if (!movePending) {
        return;
    }
    movePending = false;
    PlatformQueueInput(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moveX, moveY));
}

void InputTranslator::Key(int virtualKey, bool down, bool repeat)
{
    FlushMove();
    if (down) {
        LPARAM flags = 1 | (repeat ? (LPARAM(1) << 30) : 0);
        PlatformQueueInput(WM_KEYDOWN, WPARAM(virtualKey), flags);
    } else {
        PlatformQueueInput(WM_KEYUP, WPARAM(virtualKey), LPARAM(0xC0000001u));
    }
}

void InputTranslator::StylusDown(int x, int y)
{
    FlushMove();
    if (stylusDown) {
        return;
    }
    stylusDown = true;
    lastX = x;
    lastY = y;
    PlatformQueueInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void InputTranslator::StylusUp(int x, int y)
{
    FlushMove();
    if (!stylusDown) {
        return;
    }
    stylusDown = false;
    PlatformQueueInput(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A stylus touches or it does not: moves without contact are not delivered.
void InputTranslator::StylusMove(int x, int y)
{
    if (!stylusDown) {
        return;
    }
    movePending = true;
    moveX = x;
    moveY = y;
    lastX = x;
    lastY = y;
}

void InputTranslator::Activate(bool active)
{
    FlushMove();
    // The host may never report the release of a button held while the focus went: lift the stylus where it
    // was, or later hover moves would arrive as drags.
    if (!active && stylusDown) {
        StylusUp(lastX, lastY);
    }
    PlatformQueueInput(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, 0), 0);
}

void InputTranslator::Close()
{
    FlushMove();
    if (closeSent) {
        return;
    }
    closeSent = true;
    PlatformQueueInput(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputTranslator::Flush()
{
    FlushMove();
    closeSent = false;
}

void InputTranslator::Reset()
{
    stylusDown = false;
    movePending = false;
    closeSent = false;
}

// The test hooks' queue.

bool DeviceInjectedInputPending(void)
{
    return !injected.empty();
}

void DeviceDeliverInjectedInput(InputTranslator& translator)
{
    while (!injected.empty()) {
        InjectedInput in = injected.front();
        injected.pop_front();
        switch (in.kind) {
            case INJECT_KEY:
                translator.Key(in.a, in.down, in.repeat);
                break;
            case INJECT_STYLUS:
                if (in.a == WM_LBUTTONDOWN) {
                    translator.StylusDown(in.x, in.y);
                } else if (in.a == WM_LBUTTONUP) {
                    translator.StylusUp(in.x, in.y);
                } else if (in.a == WM_MOUSEMOVE) {
                    translator.StylusMove(in.x, in.y);
                }
                break;
            case INJECT_ACTIVATE:
                translator.Activate(in.a != 0);
                break;
            case INJECT_CLOSE:
                translator.Close();
                break;
        }
    }
}

void DeviceResetInput(void)
{
    injected.clear();
}

void TestInjectKey(int virtualKey, bool down, bool repeat)
{
    injected.push_back({INJECT_KEY, virtualKey, 0, 0, down, repeat});
}

void TestInjectStylus(UINT message, int x, int y)
{
    injected.push_back({INJECT_STYLUS, int(message), x, y, false, false});
}

void TestInjectActivate(bool active)
{
    injected.push_back({INJECT_ACTIVATE, active ? 1 : 0, 0, 0, false, false});
}

void TestInjectClose(void)
{
    injected.push_back({INJECT_CLOSE, 0, 0, 0, false, false});
}
