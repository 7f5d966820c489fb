// System answers the game asks for at start-up and every frame: the clock, the local date, the version and OEM
// string of the device, the program's own path, the shell, the volume, and the built-in modules.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "platform/crt.h"
#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/gapi.h"
#include "platform/gdi.h"
#include "platform/libraries.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Checks the system calls of the platform layer by making them as a program would and comparing
// the answers with the device profile, with the host, or with values planted through the Test
// hooks. Tests that plant a value often read the default first, plant, read again and then lift
// the override to see the default return. The library tests load a module by name and compare the
// addresses it hands out with the platform's own functions. A second fixture repeats the loading
// on a profile that has no display library.
class SystemTest : public harness::DeviceTest {};

TEST_F(SystemTest, TheFakeClockMovesOnlyWhenAskedAndWrapsAt32Bits)
{
    // Starts 0x100 ticks below the 32-bit limit: sleeping 0x80 gives 0xFFFFFF80, and 0x100 more
    // would be 0x100000080, of which 0x80 remains.
    TestUseFakeClock(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    Sleep(0);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    Sleep(0x80);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF80u);
    TestAdvanceClock(0x100);
    EXPECT_EQ(GetTickCount(), 0x80u);
    // Differences stay right across the wrap, as the game computes them.
    EXPECT_EQ(GetTickCount() - 0xFFFFFF00u, 0x180u);
}

TEST_F(SystemTest, TheRealClockNeverRunsBackwards)
{
    TestUseRealClock();
    EXPECT_FALSE(PlatformClockIsFake());
    DWORD earlier = GetTickCount();
    Sleep(2);
    DWORD later = GetTickCount();
    EXPECT_GE(later - earlier, 2u);
    // The difference is unsigned, so a clock that went back by one tick would give 0xFFFFFFFF and
    // still pass the check above. This upper bound is what catches it.
    EXPECT_LT(later - earlier, 0x80000000u);
}

TEST_F(SystemTest, TheLocalDateCanBeSetWithItsDayOfWeek)
{
    struct Case {
        int year, month, day, dayOfWeek;
    };
    // Days of the week count from Sunday as 0, so 15 March 2009, a Sunday, expects 0. The others
    // cover a leap day and the last and first day of a year.
    const Case cases[] = {{2009, 3, 15, 0}, {2000, 2, 29, 2}, {2024, 12, 31, 2}, {1999, 1, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        TestSetLocalDate(c.year, c.month, c.day);
        SYSTEMTIME t;
        GetLocalTime(&t);
        EXPECT_EQ(t.wYear, c.year);
        EXPECT_EQ(t.wMonth, c.month);
        EXPECT_EQ(t.wDay, c.day);
        EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek);
    }
    // From here the date is the host's own, so only its range can be checked. The last date set
    // was in 1999, so an override left in place would fail the year check.
    TestClearLocalDate();
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2024);
    EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12);
}

TEST_F(SystemTest, VersionAndOemStringComeFromTheDeviceUnlessATestSetsThem)
{
    OSVERSIONINFOW info = {};
    // The caller must fill in the structure's size before the call; the zeroed structure at the
    // end of this block is refused for lacking it.
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(int(info.dwMajorVersion), GetDeviceProfile()->osMajor);
    EXPECT_EQ(int(info.dwMinorVersion), GetDeviceProfile()->osMinor);
    TestSetOsVersion(5, 2);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion * 100 + info.dwMinorVersion, 502u);
    // Passing -1 for both numbers lifts the override, and the profile's version comes back.
    TestSetOsVersion(-1, -1);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(int(info.dwMajorVersion), GetDeviceProfile()->osMajor);
    OSVERSIONINFOW unsized = {};
    EXPECT_FALSE(GetVersionExW(&unsized));

    // 140 units are 280 bytes, more than the largest case of 260, so the guard read at index 130
    // stays inside the array.
    WCHAR oem[140];
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0));
    EXPECT_EQ(Utf16ToUtf8(oem), GetDeviceProfile()->oemInfo);
    TestSetOemInfo("SGH-I320 Samsung");
    struct Case {
        UINT bytes;
        BOOL ok;
        std::u16string text;
    };
    // The size is in bytes; an odd byte count holds one character less.
    const Case cases[] = {
        {260, TRUE, u"SGH-I320 Samsung"}, {10, TRUE, u"SGH-"}, {11, TRUE, u"SGH-"}, {2, TRUE, u""}, {1, FALSE, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Filled afresh for each case, so that a write past the stated size shows up as a missing
        // mark.
        for (WCHAR& w : oem) {
            w = u'#';
        }
        EXPECT_EQ(SystemParametersInfoW(SPI_GETOEMINFO, c.bytes, oem, 0), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::u16string(oem), c.text);
            // The first unit beyond the stated size must be untouched. With 11 bytes, 11 / 2 is 5
            // units: four letters and the terminator, leaving oem[5] as it was.
            EXPECT_EQ(oem[c.bytes / 2], u'#');
        }
    }
    TestSetOemInfo(nullptr);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0));
    EXPECT_EQ(Utf16ToUtf8(oem), GetDeviceProfile()->oemInfo);
}

TEST_F(SystemTest, TheProgramPathUsesBackslashesAndIsCutToTheBuffer)
{
    std::u16string expected = Utf8ToUtf16((device->ProgramFolder().Path() + "/mindsprint").c_str());
    for (char16_t& c : expected) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    WCHAR path[MAX_PATH];
    // When the path fits, the returned length leaves out the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, MAX_PATH), DWORD(expected.size()));
    EXPECT_EQ(std::u16string(path), expected);

    WCHAR shortBuffer[6];
    // A path that is cut returns the buffer size itself, 6, while the buffer holds five characters
    // and a terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, shortBuffer, 6), 6u);
    EXPECT_EQ(std::u16string(shortBuffer), expected.substr(0, 5));

    // Without a test folder it is this very program.
    TestClearProgramFolder();
    char host[4096];
    // readlink writes no terminator, so one byte is held back for the zero placed at host[n].
    ssize_t n = readlink("/proc/self/exe", host, sizeof(host) - 1);
    ASSERT_GT(n, 0);
    host[n] = 0;
    std::u16string self = Utf8ToUtf16(host);
    for (char16_t& c : self) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, MAX_PATH), DWORD(self.size()));
    EXPECT_EQ(std::u16string(path), self);
    EXPECT_EQ(PlatformHostPath(path), std::string(host));
}

TEST_F(SystemTest, ShellAndVolumeAnswerYesUnlessATestSaysOtherwise)
{
    EXPECT_TRUE(SHCloseApps(5000000));
    TestSetCloseAppsResult(FALSE);
    EXPECT_FALSE(SHCloseApps(5000000));
    DWORD volume = 0;
    EXPECT_EQ(waveOutGetVolume(nullptr, &volume), 0u);
    // Each 16-bit half is the level of one channel, so this is full volume on both.
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    TestSetWaveOutVolume(0);
    EXPECT_EQ(waveOutGetVolume(nullptr, &volume), 0u);
    EXPECT_EQ(volume, 0u);
    EXPECT_TRUE(SHFullScreen(nullptr, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
    EXPECT_TRUE(SHSipPreference(nullptr, SIP_DOWN));
}

TEST_F(SystemTest, TheDisplayLibraryExportsItsTwelveEntriesByDecoratedName)
{
    HMODULE gx = LoadLibraryW(u"\\Windows\\gx.dll");
    ASSERT_NE(gx, nullptr);
    // Neither the folder nor the letter case matters, and a second load gives the same handle
    // while adding a reference.
    EXPECT_EQ(LoadLibraryW(u"GX.DLL"), gx);
    struct Case {
        const WCHAR* name;
        FARPROC proc;
    };
    // The casts bring functions of different signatures to one type, so that their addresses can
    // be compared.
    const Case cases[] = {
        {GX_NAME_OPEN_DISPLAY, reinterpret_cast<FARPROC>(&PlatformGXOpenDisplay)},
        {GX_NAME_CLOSE_DISPLAY, reinterpret_cast<FARPROC>(&PlatformGXCloseDisplay)},
        {GX_NAME_BEGIN_DRAW, reinterpret_cast<FARPROC>(&PlatformGXBeginDraw)},
        {GX_NAME_END_DRAW, reinterpret_cast<FARPROC>(&PlatformGXEndDraw)},
        {GX_NAME_OPEN_INPUT, reinterpret_cast<FARPROC>(&PlatformGXOpenInput)},
        {GX_NAME_CLOSE_INPUT, reinterpret_cast<FARPROC>(&PlatformGXCloseInput)},
        {GX_NAME_GET_DISPLAY_PROPERTIES, reinterpret_cast<FARPROC>(&PlatformGXGetDisplayProperties)},
        {GX_NAME_GET_DEFAULT_KEYS, reinterpret_cast<FARPROC>(&PlatformGXGetDefaultKeys)},
        {GX_NAME_SUSPEND, reinterpret_cast<FARPROC>(&PlatformGXSuspend)},
        {GX_NAME_RESUME, reinterpret_cast<FARPROC>(&PlatformGXResume)},
        {GX_NAME_SET_VIEWPORT, reinterpret_cast<FARPROC>(&PlatformGXSetViewport)},
        {GX_NAME_IS_DISPLAY_DRAM_BUFFER, reinterpret_cast<FARPROC>(&PlatformGXIsDisplayDRAMBuffer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        EXPECT_EQ(GetProcAddressW(gx, c.name), c.proc);
    }
    // Names match exactly: undecorated or differently cased names are not exported.
    EXPECT_EQ(GetProcAddressW(gx, u"GXOpenDisplay"), nullptr);
    EXPECT_EQ(GetProcAddressW(gx, u"?gxopendisplay@@YAHPAUHWND__@@K@Z"), nullptr);
    EXPECT_TRUE(FreeLibrary(gx));
    EXPECT_TRUE(FreeLibrary(gx));
    // Two loads were made above, so two releases succeed and the third has nothing left to
    // release.
    EXPECT_FALSE(FreeLibrary(gx));
}

TEST_F(SystemTest, TheCoreLibraryAndTheImageDecoderExportTheirCalls)
{
    HMODULE core = LoadLibraryW(u"coredll.dll");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(GetProcAddressW(core, u"ChangeDisplaySettingsEx"),
              reinterpret_cast<FARPROC>(&PlatformChangeDisplaySettingsEx));
    // A lookup is confined to its own library: the display entry is not found through the core
    // one.
    EXPECT_EQ(GetProcAddressW(core, GX_NAME_BEGIN_DRAW), nullptr);
    HMODULE decoder = LoadLibraryW(u"imgdecmp.dll");
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(GetProcAddressW(decoder, u"DecompressImageIndirect"),
              reinterpret_cast<FARPROC>(&DecompressImageIndirect));
    // An ordinal travels as a small number in the name pointer, so the lookup must recognise it
    // before reading it as text.
    EXPECT_EQ(GetProcAddressW(decoder, MAKEINTRESOURCEW(1)), reinterpret_cast<FARPROC>(&DecompressImageIndirect));
    EXPECT_EQ(LoadLibraryW(u"ddraw.dll"), nullptr);
    FreeLibrary(core);
    FreeLibrary(decoder);
}

class NoGapiTest : public harness::DeviceTest {
protected:
    const char* Profile() const override { return "nogx"; }
};

TEST_F(NoGapiTest, ADeviceWithoutTheDisplayLibraryCannotLoadIt)
{
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\gx.dll"), nullptr);
    EXPECT_EQ(LoadLibraryW(u"gx.dll"), nullptr);
    // Shows that the two nulls above come from the missing library and not from loading failing
    // altogether.
    EXPECT_NE(LoadLibraryW(u"coredll.dll"), nullptr);
}

}  // namespace
