// The direct display library ("gx.dll") of the simulated device: display open and close, begin and end of a
// frame (the end presents it), the key list, suspend and resume. Every call is recorded for tests.
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/gapi.h"
#include "platform/window.h"

namespace {

struct GapiState {
    bool displayOpen = false;
    bool drawing = false;  // inside a begin-draw
    bool suspended = false;
    bool inputOpen = false;
};

GapiState state;
std::vector<std::string> calls;

void Record(const char* name)
{
    calls.emplace_back(name);
}

}  // namespace

int PlatformGXOpenDisplay(HWND hwnd, DWORD flags)
{
    (void)flags;
    Record("OpenDisplay");
    if (!hwnd || !GetFrameBufferOrigin()) {
        return 0;
    }
    state.displayOpen = true;
    state.drawing = false;
    state.suspended = false;
    return 1;
}

// Accepted while a begin-draw is open: the frame in progress is simply dropped.
int PlatformGXCloseDisplay(void)
{
    Record("CloseDisplay");
    bool wasOpen = state.displayOpen;
    state.displayOpen = false;
    state.drawing = false;
    state.suspended = false;
    return wasOpen ? 1 : 0;
}

void* PlatformGXBeginDraw(void)
{
    Record("BeginDraw");
    if (!state.displayOpen) {
        return nullptr;
    }
    state.drawing = true;
    return GetFrameBufferOrigin();
}

int PlatformGXEndDraw(void)
{
    Record("EndDraw");
    if (!state.displayOpen || !state.drawing) {
        return 0;
    }
    state.drawing = false;
    DeviceCountPresent();
    return 1;
}

int PlatformGXOpenInput(void)
{
    Record("OpenInput");
    state.inputOpen = true;
    return 1;
}

int PlatformGXCloseInput(void)
{
    Record("CloseInput");
    bool wasOpen = state.inputOpen;
    state.inputOpen = false;
    return wasOpen ? 1 : 0;
}

GXDisplayProperties PlatformGXGetDisplayProperties(void)
{
    Record("GetDisplayProperties");
    const DeviceProfile* p = GetDeviceProfile();
    GXDisplayProperties props = {};
    props.cxWidth = DWORD(p->physicalWidth);
    props.cyHeight = DWORD(p->physicalHeight);
    props.cbxPitch = p->cbxPitch;
    props.cbyPitch = p->cbyPitch;
    props.cBPP = 16;
    props.ffFormat = p->ffFormat;
    return props;
}

GXKeyList PlatformGXGetDefaultKeys(int options)
{
    (void)options;
    Record("GetDefaultKeys");
    GXKeyList keys = {};
    keys.vkUp = VK_UP;
    keys.vkDown = VK_DOWN;
    keys.vkLeft = VK_LEFT;
    keys.vkRight = VK_RIGHT;
    keys.vkA = 0xC1;
    keys.vkB = 0xC2;
    keys.vkC = 0xC3;
    keys.vkStart = VK_RETURN;
    return keys;
}

// Suspend and resume are accepted in any state (the fixed-buffer model suspends a display it never opened).
int PlatformGXSuspend(void)
{
    Record("Suspend");
    state.suspended = true;
    return 1;
}

int PlatformGXResume(void)
{
    Record("Resume");
    state.suspended = false;
    return 1;
}

int PlatformGXSetViewport(DWORD top, DWORD height, DWORD reserved1, DWORD reserved2)
{
    (void)top;
    (void)height;
    (void)reserved1;
    (void)reserved2;
    Record("SetViewport");
    return 1;
}

int PlatformGXIsDisplayDRAMBuffer(void)
{
    Record("IsDisplayDRAMBuffer");
    return 0;
}

const std::vector<std::string>& TestGapiCalls(void)
{
    return calls;
}

void TestClearGapiCalls(void)
{
    calls.clear();
}

void DeviceResetGapi(void)
{
    state = GapiState();
    calls.clear();
}
