// A small wrapper over one registry key: open or create it, read and write DWORD, string and binary values.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define REGISTRY_PATH_MAX 260

class RegistryKey {
public:
    // Trailing backslashes of the path are dropped.
    RegistryKey(const WCHAR* path, HKEY root);
    virtual ~RegistryKey();

    // Opens root\path (and \subkey when one is given): for writing it is created when missing. 1 on success.
    int Open(const WCHAR* subkey, int write);
    // 1 when closed (or not open); 0 when closing failed, and the handle is kept.
    int Close();
    bool IsOpen() const { return key != nullptr; }

    // 1 only when the value exists and holds 4 bytes; out is unchanged otherwise.
    int QueryDword(const WCHAR* name, DWORD* out);
    int SetDword(const WCHAR* name, DWORD value);
    int DeleteValue(const WCHAR* name);
    // The buffer is emptied, then filled and always terminated within capacity characters. 1 on success.
    int QueryString(const WCHAR* name, WCHAR* buffer, DWORD capacity);
    // Only a non-empty text is written.
    int SetString(const WCHAR* name, const WCHAR* text);
    int QueryBinary(const WCHAR* name, void* buffer, DWORD* size);
    int SetBinary(const WCHAR* name, const void* data, DWORD size);
    // Deletes the named subkey of this key's own path.
    int DeleteSubkey(const WCHAR* subkey);

    DWORD GetLastType() const { return lastType; }

    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

private:
    WCHAR path[REGISTRY_PATH_MAX];
    HKEY root;
    HKEY key;
    DWORD lastType;
};

int ReadRegistryString(HKEY root, const WCHAR* path, const WCHAR* name, WCHAR* buffer, DWORD capacity);
int WriteRegistryString(HKEY root, const WCHAR* path, const WCHAR* name, const WCHAR* text);
int DeleteRegistryValue(HKEY root, const WCHAR* path, const WCHAR* name);
