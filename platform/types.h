// Basic types, handles, result codes and records of the handheld API as the game sees it.
// Handles, WPARAM and LPARAM are pointer-sized; WCHAR is UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>

// The widths are fixed. On a 64-bit Linux host a plain long has 64 bits, so LONG and DWORD are
// built on the 32-bit types to keep the width the handheld API gives them.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int BOOL;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t HRESULT;
typedef uint16_t ATOM;
typedef uint32_t COLORREF;
typedef DWORD REGSAM;
typedef UINT MMRESULT;

// Matches u"..." literals. The host's wchar_t has 32 bits on Linux, so L"..." text does not fit
// this type.
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;

typedef uintptr_t UINT_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// Gives every handle kind a struct of its own, so passing an HDC where an HWND is expected fails
// to compile. HANDLE and HGDIOBJ are void pointers and take any of them without that check.
#define DECLARE_HANDLE_TYPE(name) \
    struct name##__ {             \
        int unused;               \
    };                            \
    typedef struct name##__* name

DECLARE_HANDLE_TYPE(HWND);
DECLARE_HANDLE_TYPE(HINSTANCE);
DECLARE_HANDLE_TYPE(HICON);
DECLARE_HANDLE_TYPE(HCURSOR);
DECLARE_HANDLE_TYPE(HBRUSH);
DECLARE_HANDLE_TYPE(HMENU);
DECLARE_HANDLE_TYPE(HDC);
DECLARE_HANDLE_TYPE(HBITMAP);
DECLARE_HANDLE_TYPE(HKEY);
DECLARE_HANDLE_TYPE(HWAVEOUT);
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Has all bits set and is therefore not null, so a check for null alone lets a failed open
// through.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Result codes.
#define S_OK          ((HRESULT)0)
// Set in the top bit, failure codes turn negative as an HRESULT, and that sign is all SUCCEEDED
// and FAILED look at.
#define E_FAIL        ((HRESULT)0x80004005u)
#define E_INVALIDARG  ((HRESULT)0x80070057u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr)    (((HRESULT)(hr)) < 0)

#define ERROR_SUCCESS        0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_MORE_DATA      234L

#define MAX_PATH 260

#define LOWORD(l)          ((WORD)(((uintptr_t)(l)) & 0xFFFF))
#define HIWORD(l)          ((WORD)((((uintptr_t)(l)) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi)   ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
// The DWORD step stops sign extension: MAKELPARAM(10, 0xFFFF) gives 0xFFFF000A with a clear upper
// half on a 64-bit host.
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
// The SHORT cast brings negative coordinates back: a low word of 0xFFFF reads as -1, not 65535.
#define GET_X_LPARAM(lp)   ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp)   ((int)(SHORT)HIWORD(lp))
// Red sits in the lowest byte: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b)       ((COLORREF)(((BYTE)(r)) | (((WORD)((BYTE)(g))) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c)       ((BYTE)((c)&0xFF))
#define GetGValue(c)       ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c)       ((BYTE)(((c) >> 16) & 0xFF))

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
