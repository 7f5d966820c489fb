// The process entry: runs the game's start-up routine as the handheld would, with a non-null instance. On the
// handheld its result goes nowhere; here it is the exit status that scripts, launchers and CI read.
#include "platform/device/internal.h"
#include "platform/window.h"

static int instanceToken;

int main()
{
    DeviceCatchCloseSignals();
    DeviceAbandonBackendAtExit();
    // Nothing reaches the registry file until the game shows its first frame, so a start that fails leaves it as
    // it was.
    DeviceHoldRegistryWrites();
    WCHAR commandLine[1] = {0};
    const int result = WinMain(reinterpret_cast<HINSTANCE>(&instanceToken), nullptr, commandLine, SW_SHOW);
    DeviceEndBackend();
    if (result != 0) {
        return 1;
    }
    DeviceReleaseRegistryWrites();
    return 0;
}
