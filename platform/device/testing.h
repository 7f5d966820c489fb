// Hooks for tests: the fake clock and date, the scripted generator, the program folder, the in-memory registry,
// and the record of calls the game made. Only tests (and tests/support) call these.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Clock: real by default; fake once SetFakeClock is called. The fake one moves only when Sleep or a wait asks it
// to, or a test does.
void TestUseFakeClock(DWORD startTick);
void TestUseRealClock(void);
void TestAdvanceClock(DWORD milliseconds);
DWORD TestGetClock(void);

// Local date (real unless set).
void TestSetLocalDate(int year, int month, int day);
void TestClearLocalDate(void);

// Generator: queue results that Rand returns before the generator runs again (SRand seeds it).
void TestScriptRand(const std::vector<int>& nextResults);
// How many queued results Rand has not returned yet.
int TestScriptedRandLeft(void);

// The program's own path (GetModuleFileNameW), given as a host folder; the program is "<folder>/mindsprint".
void TestSetProgramFolder(const std::string& hostFolder);
void TestClearProgramFolder(void);

// Registry: in memory (nothing persists) holding a new device's values; or file-backed at path (loaded now; a
// missing or broken file gives a new device's values). Clear empties every key, the device's values too.
void TestUseMemoryRegistry(void);
void TestUseRegistryFile(const std::string& hostPath);
void TestClearRegistry(void);
// Number of successful RegSetValueExW and RegDeleteValueW calls since the last clear.
int TestRegistryWriteCount(void);

// Named events: signals counted per name.
int TestEventSignalCount(const WCHAR* name);
void TestResetEvents(void);

// Message boxes shown: caption and text, UTF-8.
struct RecordedMessageBox {
    std::string caption;
    std::string text;
};
const std::vector<RecordedMessageBox>& TestMessageBoxes(void);

// Shell and system answers.
void TestSetCloseAppsResult(BOOL result);
void TestSetWaveOutVolume(DWORD volume);
void TestSetOemInfo(const char* oem);         // overrides the device profile's string; null restores it
void TestSetOsVersion(int major, int minor);  // negative restores the profile's

// SetForegroundWindow arguments as passed (before masking), and raise requests received from other processes.
const std::vector<uintptr_t>& TestForegroundCalls(void);
int TestRaiseRequestsReceived(void);

// GAPI calls made, in order, by short name ("BeginDraw", "EndDraw", "OpenDisplay", ...).
const std::vector<std::string>& TestGapiCalls(void);
void TestClearGapiCalls(void);

// GDI objects alive (DCs and bitmaps), to catch leaks.
int TestGdiObjectCount(void);
// Replaces the system image decoder (null restores the real one): the hook answers DecompressImageIndirect.
typedef HRESULT (*TestImageDecoderProc)(const BYTE* data, DWORD size, HBITMAP* bitmap);
void TestSetImageDecoder(TestImageDecoderProc decoder);

// Input injection for the headless back-end: points in device pixels of the system orientation.
void TestInjectKey(int virtualKey, bool down, bool repeat = false);
void TestInjectStylus(UINT message, int x, int y);
void TestInjectActivate(bool active);
void TestInjectClose(void);

// Back to a clean platform: windows, classes, queue, recorded calls, hooks.
void TestResetPlatform(void);
