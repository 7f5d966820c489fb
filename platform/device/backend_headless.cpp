// The headless back-end: no window; frames stay in the frame buffer, input comes from the test hooks, and the
// wait moves the fake clock instead of sleeping.
#include <chrono>
#include <thread>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/window.h"

namespace {

class HeadlessBackend : public Backend {
public:
    const char* Name() const override { return "headless"; }

    void Pump() override
    {
        DeviceDeliverInjectedInput(translator);
        if (DeviceTakeCloseRequest()) {
            translator.Close();
        }
        translator.Flush();
        DevicePresentFixedFrame();
    }

    bool Wait(DWORD milliseconds) override
    {
        if (DeviceInjectedInputPending()) {
            return true;
        }
        if (PlatformClockIsFake()) {
            PlatformAdvanceClock(milliseconds);
            return false;
        }
        // A real clock without a display: sleep, but never forever (nothing can arrive).
        DWORD ms = milliseconds > 1000 ? 1000 : milliseconds;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return DeviceInjectedInputPending();
    }

    void Reset() override { translator.Reset(); }

private:
    InputTranslator translator;
};

}  // namespace

Backend* CreateHeadlessBackend(void)
{
    return new (std::nothrow) HeadlessBackend();
}
