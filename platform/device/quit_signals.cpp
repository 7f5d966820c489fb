// SIGINT and SIGTERM as a close of the program: the handler only notes the signal; the back-end's pump turns it
// into the window's close.
#include "platform/device/quit_signals.h"

#include <csignal>

#include "platform/device/internal.h"

namespace {

volatile sig_atomic_t quitSignalled = 0;
bool watching = false;

void OnQuitSignal(int)
{
    quitSignalled = 1;
}

void Watch(int number)
{
    struct sigaction current = {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction wanted = {};
    wanted.sa_handler = OnQuitSignal;
    sigemptyset(&wanted.sa_mask);
    // No restart, so that a wait returns at once; the default comes back for a second signal.
    wanted.sa_flags = SA_RESETHAND;
    sigaction(number, &wanted, nullptr);
}

}  // namespace

void DeviceWatchQuitSignals(void)
{
    if (watching || PlatformIsUnderTest()) {
        return;
    }
    watching = true;
    Watch(SIGINT);
    Watch(SIGTERM);
}

bool DeviceQuitSignalPending(void)
{
    return quitSignalled != 0;
}

bool DeviceTakeQuitSignal(void)
{
    if (!quitSignalled) {
        return false;
    }
    quitSignalled = 0;
    return true;
}
