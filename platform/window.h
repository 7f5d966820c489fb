// Windows, window classes, the message queue, the shell, time and system information.
// An in-process window manager: WM_CREATE and WM_DESTROY are sent synchronously, everything else is queued FIFO,
// and the back-end's host events are pumped inside PeekMessageW and MsgWaitForMultipleObjectsEx.
#pragma once

#include "platform/types.h"

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// The fields are the arguments of CreateWindowExW in reverse order, so height comes before width
// and y before x. Positional initialisation has to follow that order.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// Window styles.
#define WS_VISIBLE    0x10000000L
#define WS_EX_TOPMOST 0x00000008L
// The smallest int, which no real position or size uses, so it can stand for "choose one" in the
// same parameter.
#define CW_USEDEFAULT ((int)0x80000000)

// Messages.
#define WM_NULL          0x0000
#define WM_CREATE        0x0001
#define WM_DESTROY       0x0002
#define WM_ACTIVATE      0x0006
#define WM_SETFOCUS      0x0007
#define WM_KILLFOCUS     0x0008
#define WM_PAINT         0x000F
#define WM_CLOSE         0x0010
#define WM_QUIT          0x0012
#define WM_KEYDOWN       0x0100
#define WM_KEYUP         0x0101
#define WM_CHAR          0x0102
#define WM_SYSCOMMAND    0x0112
#define WM_MOUSEMOVE     0x0200
#define WM_LBUTTONDOWN   0x0201
#define WM_LBUTTONUP     0x0202
#define WM_LBUTTONDBLCLK 0x0203
// Message numbers from here up are left to the program for its own use, so a private message is
// written as WM_USER + n and cannot collide with the ones above.
#define WM_USER          0x0400

#define WA_INACTIVE    0
#define WA_ACTIVE      1
#define WA_CLICKACTIVE 2

#define SC_CLOSE 0xF060

#define MK_LBUTTON 0x0001

// ShowWindow commands.
#define SW_HIDE       0
#define SW_SHOWNORMAL 1
#define SW_SHOW       5
#define SW_MINIMIZE   6

// PeekMessage flags.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE   0x0001

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// MsgWaitForMultipleObjectsEx.
#define QS_ALLINPUT   0x04FF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT  0x00000102L
#define WAIT_FAILED   0xFFFFFFFFu
// Shares its bit pattern with WAIT_FAILED, but this one is a timeout passed in and the other a
// result handed back.
#define INFINITE      0xFFFFFFFFu

// MessageBox.
#define MB_OK            0x00000000L
#define MB_ICONHAND      0x00000010L
#define MB_ICONERROR     MB_ICONHAND
#define MB_SETFOREGROUND 0x00010000L
#define IDOK             1

// Virtual keys.
#define VK_BACK   0x08
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
// The arrow codes run without a gap in the order left, up, right, down, 0x25 to 0x28.
#define VK_LEFT   0x25
#define VK_UP     0x26
#define VK_RIGHT  0x27
#define VK_DOWN   0x28
#define VK_LWIN   0x5B
#define VK_F1     0x70
#define VK_F2     0x71

// SystemParametersInfo.
#define SPI_GETOEMINFO      258
#define SPI_GETPLATFORMTYPE 257

// SHFullScreen.
#define SHFS_SHOWTASKBAR   0x0001
#define SHFS_HIDETASKBAR   0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// SHSipPreference.
#define SIP_UP        0
#define SIP_DOWN      1
#define SIP_FORCEDOWN 2
#define SIP_UNCHANGED 3

// Packs a resource number into the pointer itself: MAKEINTRESOURCEW(101) is the address 0x65.
// Whoever receives such a name must test for a value up to 0xFFFF before reading it as text.
#define MAKEINTRESOURCEW(i) ((LPCWSTR)(uintptr_t)((WORD)(i)))

// Window classes and windows.
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// WM_DESTROY is sent from inside this call, so the window procedure has already run its clean-up
// when it returns. Callers must not hold state that the procedure changes.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ShowWindow(HWND hwnd, int command);
BOOL UpdateWindow(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
HWND SetFocus(HWND hwnd);
HWND GetFocus(void);
BOOL SetForegroundWindow(HWND hwnd);
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
int GetSystemMetrics(int index);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// Messages.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
// Queues the message and returns, so anything wParam or lParam points to has to live until the
// message is dispatched. SendMessageW hands back the procedure's own result instead.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// In Win32 the exit code comes back as the wParam of WM_QUIT, and the message loop has to pick it
// up there.
void PostQuitMessage(int exitCode);
// By the Win32 convention a result of WAIT_OBJECT_0 + i names handle i, and WAIT_OBJECT_0 + count
// means that input is waiting. With a count of 0, input therefore gives WAIT_OBJECT_0 itself.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The shell.
BOOL SHFullScreen(HWND hwnd, DWORD state);
BOOL SHSipPreference(HWND hwnd, int state);
BOOL SHCloseApps(DWORD bytesNeeded);

// Time and system information.
DWORD GetTickCount(void);
void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
BOOL GetVersionExW(OSVERSIONINFOW* info);
BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID data, UINT winIni);
void SystemIdleTimerReset(void);
// Both channels share the one DWORD: left in the low word and right in the high word, each 0 to
// 0xFFFF.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
// The size counts characters, not bytes.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// Diagnostics: one line of text on the host's stderr (a line end is added when missing).
void OutputDebugStringW(LPCWSTR text);

// The game's start-up routine; the platform's process entry calls it with a non-null instance.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
