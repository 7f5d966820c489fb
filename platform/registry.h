// The registry and named events.
// Access masks are accepted but not enforced, as on the handheld: a key opened for reading may still be written.
#pragma once

#include "platform/types.h"

// The root keys are fixed numbers in handle form, not addresses to read through. Going through
// uintptr_t widens the unsigned value with zeros, so on a 64-bit host 0x80000001 keeps its upper
// half clear.
#define HKEY_CLASSES_ROOT  ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER  ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE   0x0002
// The combined masks contain the single rights: 0x20019 includes KEY_QUERY_VALUE and 0x20006
// includes KEY_SET_VALUE.
#define KEY_READ        0x20019
#define KEY_WRITE       0x20006
#define KEY_ALL_ACCESS  0xF003F

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY     1
#define REG_OPENED_EXISTING_KEY 2

#define REG_NONE   0
#define REG_SZ     1
#define REG_BINARY 3
#define REG_DWORD  4

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     LPVOID security, HKEY* result, DWORD* disposition);
// As in Win32, size counts bytes, not characters: u"value" with its terminator takes 12.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegCloseKey(HKEY key);

// Named events.
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET   3

HANDLE CreateEventW(LPVOID security, BOOL manualReset, BOOL initialState, LPCWSTR name);
// One call serves all three operations, and the function code picks which.
BOOL EventModify(HANDLE event, DWORD function);
inline BOOL SetEvent(HANDLE event)
{
    return EventModify(event, EVENT_SET);
}
