// The shell, system information (version, OEM string, volume, the program's own path) and the test reset.
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/crt.h"
#include "platform/device/core_state.h"
#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/window.h"

#define VER_PLATFORM_WIN32_CE 3
#define MMSYSERR_NOERROR      0
#define MMSYSERR_INVALPARAM   11

namespace {

std::atomic<bool> underTest{false};
std::atomic<long> testScope{0};
BOOL closeAppsResult = TRUE;
DWORD waveOutVolume = 0xFFFFFFFFu;
bool oemOverridden = false;
std::string oemOverride;
int osMajorOverride = -1;
int osMinorOverride = -1;
bool programFolderSet = false;
std::string programFolder;

bool EnvironmentSays(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

// The program's path as the handheld shows it: backslashes for slashes.
std::u16string ProgramPath()
{
    std::string host;
    if (programFolderSet) {
        host = programFolder;
        while (host.size() > 1 && host.back() == '/') {
            host.pop_back();
        }
        host += "/mindsprint";
    } else {
        char buffer[4096];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (n <= 0) {
            return std::u16string();
        }
        host.assign(buffer, size_t(n));
    }
    std::u16string path = Utf8ToUtf16(host.c_str());
    for (char16_t& c : path) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return path;
}

// Copies text into a buffer of the given size in bytes, cut to fit, always terminated.
BOOL CopyToByteBuffer(const std::u16string& text, UINT bytes, LPVOID data)
{
    if (!data || bytes < sizeof(WCHAR)) {
        return FALSE;
    }
    WStrCopy(static_cast<WCHAR*>(data), bytes / sizeof(WCHAR), text.c_str());
    return TRUE;
}

}  // namespace

void PlatformMarkUnderTest(void)
{
    // The process that started testing names the scope; processes it forks share it.
    if (!underTest.exchange(true)) {
        testScope.store(long(getpid()));
    }
}

long PlatformTestScope(void)
{
    // A program started by a test runs outside the test hooks; the test names its scope, so that programs of
    // tests running side by side do not take each other for a running copy.
    if (!underTest.load()) {
        const char* scope = std::getenv("MINDSPRINT_INSTANCE_SCOPE");
        if (scope != nullptr) {
            return std::strtol(scope, nullptr, 10);
        }
    }
    return testScope.load();
}

bool PlatformIsUnderTest(void)
{
    return underTest.load();
}

// The shell.

BOOL SHFullScreen(HWND hwnd, DWORD state)
{
    // A desktop window stays a window unless the player asked for full screen.
    if (IsWindow(hwnd) && EnvironmentSays("MINDSPRINT_FULLSCREEN")) {
        if (state & SHFS_HIDETASKBAR) {
            GetBackend()->SetFullScreen(true);
        } else if (state & SHFS_SHOWTASKBAR) {
            GetBackend()->SetFullScreen(false);
        }
    }
    return TRUE;
}

BOOL SHSipPreference(HWND, int)
{
    return TRUE;
}

BOOL SHCloseApps(DWORD)
{
    return closeAppsResult;
}

// System information.

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        return FALSE;
    }
    const DeviceProfile* profile = GetDeviceProfile();
    info->dwMajorVersion = DWORD(osMajorOverride >= 0 ? osMajorOverride : profile->osMajor);
    info->dwMinorVersion = DWORD(osMinorOverride >= 0 ? osMinorOverride : profile->osMinor);
    info->dwBuildNumber = 0;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID data, UINT)
{
    switch (action) {
        case SPI_GETOEMINFO: {
            const char* oem = oemOverridden ? oemOverride.c_str() : GetDeviceProfile()->oemInfo;
            return CopyToByteBuffer(Utf8ToUtf16(oem ? oem : ""), param, data);
        }
        case SPI_GETPLATFORMTYPE:
            return CopyToByteBuffer(u"PocketPC", param, data);
        default:
            return FALSE;
    }
}

void SystemIdleTimerReset(void) {}

MMRESULT waveOutGetVolume(HWAVEOUT, DWORD* volume)
{
    if (!volume) {
        return MMSYSERR_INVALPARAM;
    }
    *volume = waveOutVolume;
    return MMSYSERR_NOERROR;
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        return 0;
    }
    std::u16string path = ProgramPath();
    if (path.empty()) {
        buffer[0] = 0;
        return 0;
    }
    WStrCopy(buffer, size, path.c_str());
    // A cut path reports the whole buffer, so the caller can tell it was cut.
    return path.size() < size ? DWORD(path.size()) : size;
}

// Test hooks.

void TestSetCloseAppsResult(BOOL result)
{
    PlatformMarkUnderTest();
    closeAppsResult = result;
}

void TestSetWaveOutVolume(DWORD volume)
{
    PlatformMarkUnderTest();
    waveOutVolume = volume;
}

void TestSetOemInfo(const char* oem)
{
    PlatformMarkUnderTest();
    oemOverridden = oem != nullptr;
    oemOverride = oem ? oem : "";
}

void TestSetOsVersion(int major, int minor)
{
    PlatformMarkUnderTest();
    if (major < 0 || minor < 0) {
        osMajorOverride = osMinorOverride = -1;
        return;
    }
    osMajorOverride = major;
    osMinorOverride = minor;
}

void TestSetProgramFolder(const std::string& hostFolder)
{
    PlatformMarkUnderTest();
    programFolderSet = true;
    programFolder = hostFolder;
}

void TestClearProgramFolder(void)
{
    PlatformMarkUnderTest();
    programFolderSet = false;
    programFolder.clear();
}

void PlatformResetSystem(void)
{
    closeAppsResult = TRUE;
    waveOutVolume = 0xFFFFFFFFu;
    oemOverridden = false;
    oemOverride.clear();
    osMajorOverride = osMinorOverride = -1;
    programFolderSet = false;
    programFolder.clear();
}

void TestResetPlatform(void)
{
    PlatformMarkUnderTest();
    PlatformResetWindows();
    PlatformResetClock();
    PlatformResetRand();
    PlatformResetSystem();
    PlatformResetEvents();
    PlatformResetRegistry();
    PlatformResetModules();
    PlatformResetDevice();
}
