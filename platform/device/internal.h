// What the parts of the handheld layer ask of each other (not for the game).
#pragma once

#include <string>

#include "platform/types.h"

// Queue an input message (key, stylus, activation, close) for the main window; stylus moves are coalesced by the
// caller. Called by the back-ends from their Pump.
void PlatformQueueInput(UINT message, WPARAM wParam, LPARAM lParam);
// The main window (the first top-level window still alive), or null.
HWND PlatformMainWindow(void);
// Title of a window (UTF-8), for the back-end's caption.
std::string PlatformWindowTitle(HWND hwnd);
// A handheld path (UTF-16, backslashes) as a host path.
std::string PlatformHostPath(LPCWSTR path);
// Whether the fake clock is active (tests).
bool PlatformClockIsFake(void);
// Advance the fake clock (the back-ends' wait does this in headless mode).
void PlatformAdvanceClock(DWORD milliseconds);

// The registry file while the program starts: held, changes stay in memory; released, what changed is written
// once and later changes are written as they happen. A start that fails never releases it.
void DeviceHoldRegistryWrites(void);
void DeviceReleaseRegistryWrites(void);
// A close asked of the process from outside (SIGTERM, SIGINT) ends the game as closing its window does. The entry
// catches the signals; the back-ends' pump takes the request, once, as soon as a main window can receive it.
void DeviceCatchCloseSignals(void);
bool DeviceTakeCloseRequest(void);
// The entry ends the back-end itself after a normal end. A process ended from inside a library instead (Xlib calls
// exit when the display goes away) leaves the back-end alone: closing a window over a dead connection never returns.
void DeviceEndBackend(void);
void DeviceAbandonBackendAtExit(void);

// The device side's part of TestResetPlatform (profile, frame buffer, GAPI, GDI, decoder, injected input).
void PlatformResetDevice(void);
// Every test hook calls this: from then on nothing may touch the user's own files (the registry stays in memory
// unless a test names a file).
void PlatformMarkUnderTest(void);
bool PlatformIsUnderTest(void);

// The direct display library's entry points (the device side implements them; the module registry hands them out
// under their decorated names).
struct GXDisplayProperties;
struct GXKeyList;
struct DEVMODEW;
int PlatformGXOpenDisplay(HWND hwnd, DWORD flags);
int PlatformGXCloseDisplay(void);
void* PlatformGXBeginDraw(void);
int PlatformGXEndDraw(void);
int PlatformGXOpenInput(void);
int PlatformGXCloseInput(void);
GXDisplayProperties PlatformGXGetDisplayProperties(void);
GXKeyList PlatformGXGetDefaultKeys(int options);
int PlatformGXSuspend(void);
int PlatformGXResume(void);
int PlatformGXSetViewport(DWORD top, DWORD height, DWORD reserved1, DWORD reserved2);
int PlatformGXIsDisplayDRAMBuffer(void);
// "ChangeDisplaySettingsEx" of "coredll.dll".
LONG PlatformChangeDisplaySettingsEx(LPCWSTR deviceName, DEVMODEW* mode, HWND hwnd, DWORD flags, LPVOID param);
