// The headless back-end: no window; frames stay in the frame buffer, input comes from the test hooks (and SIGINT
// or SIGTERM, as the close), and the wait moves the fake clock instead of sleeping.
#include <cerrno>
#include <ctime>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/device/quit_signals.h"
#include "platform/window.h"

namespace {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend() { DeviceWatchQuitSignals(); }
    const char* Name() const override { return "headless"; }

    void Pump() override
    {
        // A scripted run ended by a signal saves its progress, as a closed window does.
        DeviceWatchQuitSignals();
        DeviceDeliverInjectedInput(translator);
        if (DeviceTakeQuitSignal()) {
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
        // A real clock without a display: sleep, but never forever (nothing can arrive); a signal ends the sleep.
        DWORD ms = milliseconds > 1000 ? 1000 : milliseconds;
        timespec left = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
        while (!DeviceQuitSignalPending() && nanosleep(&left, &left) != 0 && errno == EINTR) {}
        return DeviceInjectedInputPending() || DeviceQuitSignalPending();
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
