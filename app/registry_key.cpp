// A small wrapper over one registry key: open or create it, read and write DWORD, string and binary values.
#include "app/registry_key.h"

#include "platform/crt.h"
#include "platform/registry.h"

// Holds a root and a path, and at most one open handle below them, which the value methods work on
// and the destructor closes. Open must succeed before a value can be read or written; until then
// those methods return 0. Opening again closes the earlier handle first, so one object can move
// between subkeys. The free functions at the end do the whole sequence of open, one operation and
// close for a single value.
RegistryKey::RegistryKey(const WCHAR* keyPath, HKEY rootKey) : path{}, root(rootKey), key(nullptr), lastType(0)
{
    if (keyPath != nullptr) {
        WStrCopy(path, REGISTRY_PATH_MAX, keyPath);
    }
    size_t length = WStrLen(path);
    // With no backslash left at the end, Open can put exactly one between path and subkey. A path
    // of backslashes only becomes empty.
    while (length > 0 && path[length - 1] == u'\\') {
        path[--length] = 0;
    }
}

RegistryKey::~RegistryKey()
{
    Close();
}

int RegistryKey::Open(const WCHAR* subkey, int write)
{
    Close();
    // If the old handle could not be closed, opening is refused, because storing a new handle
    // would lose the old one.
    if (key != nullptr) {
        return 0;
    }
    WCHAR full[REGISTRY_PATH_MAX];
    WStrCopy(full, REGISTRY_PATH_MAX, path);
    if (subkey != nullptr && subkey[0] != 0) {
        // Counts both parts, the separator and the terminator: a path of 12 characters and a
        // subkey of 3 need 12 + 1 + 3 + 1 = 17. A name that does not fit is refused, since a
        // shortened one would mean a different key.
        size_t need = WStrLen(full) + (full[0] != 0 ? 1 : 0) + WStrLen(subkey) + 1;
        if (need > REGISTRY_PATH_MAX) {
            return 0;
        }
        if (full[0] != 0) {
            WStrCat(full, REGISTRY_PATH_MAX, u"\\");
        }
        WStrCat(full, REGISTRY_PATH_MAX, subkey);
    }
    HKEY opened = nullptr;
    LONG result;
    if (write) {
        DWORD disposition = 0;
        // KEY_WRITE does not include the right to query values, so a key opened for writing has to
        // be opened again for reading before the Query methods can succeed.
        result =
            RegCreateKeyExW(root, full, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened, &disposition);
        // After opening for writing, lastType tells whether the key was created or already
        // existed; a successful query replaces it with the value's type.
        lastType = disposition;
    } else {
        result = RegOpenKeyExW(root, full, 0, KEY_READ, &opened);
    }
    if (result != ERROR_SUCCESS || opened == nullptr) {
        return 0;
    }
    key = opened;
    return 1;
}

int RegistryKey::Close()
{
    if (key == nullptr) {
        return 1;
    }
    if (RegCloseKey(key) != ERROR_SUCCESS) {
        return 0;
    }
    // Clearing the handle keeps the destructor from closing it a second time.
    key = nullptr;
    return 1;
}

int RegistryKey::QueryDword(const WCHAR* name, DWORD* out)
{
    if (key == nullptr || out == nullptr) {
        return 0;
    }
    BYTE data[4] = {0};
    DWORD type = 0;
    DWORD size = sizeof(data);
    // Longer data makes the call itself fail, and shorter data is caught by the size check. The
    // type is not compared, so any value of four bytes is accepted.
    if (RegQueryValueExW(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS || size != 4) {
        return 0;
    }
    lastType = type;
    *out = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
    return 1;
}

int RegistryKey::SetDword(const WCHAR* name, DWORD value)
{
    if (key == nullptr) {
        return 0;
    }
    // Low byte first, the order in which QueryDword puts the number together again: 0x12345678 is
    // stored as 78 56 34 12.
    const BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                          static_cast<BYTE>(value >> 24)};
    return RegSetValueExW(key, name, 0, REG_DWORD, data, sizeof(data)) == ERROR_SUCCESS ? 1 : 0;
}

int RegistryKey::DeleteValue(const WCHAR* name)
{
    if (key == nullptr) {
        return 0;
    }
    return RegDeleteValueW(key, name) == ERROR_SUCCESS ? 1 : 0;
}

int RegistryKey::QueryString(const WCHAR* name, WCHAR* buffer, DWORD capacity)
{
    if (buffer == nullptr || capacity == 0) {
        return 0;
    }
    buffer[0] = 0;
    if (key == nullptr) {
        return 0;
    }
    // The whole buffer takes the stored text, terminator included; the terminator is then placed within it.
    const DWORD maxCharacters = 0x7FFFFFFFu / sizeof(WCHAR);
    DWORD type = 0;
    // The registry counts in bytes: a capacity of 260 characters gives 520. The limit keeps this
    // product from overflowing.
    DWORD size = (capacity < maxCharacters ? capacity : maxCharacters) * sizeof(WCHAR);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        // A failed call may have left something in the buffer, so it is emptied again.
        buffer[0] = 0;
        return 0;
    }
    lastType = type;
    DWORD characters = size / sizeof(WCHAR);
    // Stored text need not end with a terminator. Five characters read into a larger buffer get
    // one at index 5; when the buffer is full, the last character gives way to it.
    buffer[characters < capacity ? characters : capacity - 1] = 0;
    return 1;
}

int RegistryKey::SetString(const WCHAR* name, const WCHAR* text)
{
    if (key == nullptr || text == nullptr || text[0] == 0) {
        return 0;
    }
    // The terminator is part of the stored size: three characters take 8 bytes.
    DWORD size = static_cast<DWORD>((WStrLen(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS ? 1 : 0;
}

// On entry size is the room in the buffer in bytes, afterwards the size of the data. A null buffer
// only asks for that size and still returns 1.
int RegistryKey::QueryBinary(const WCHAR* name, void* buffer, DWORD* size)
{
    if (key == nullptr || size == nullptr) {
        return 0;
    }
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, static_cast<BYTE*>(buffer), size) != ERROR_SUCCESS) {
        return 0;
    }
    lastType = type;
    return 1;
}

int RegistryKey::SetBinary(const WCHAR* name, const void* data, DWORD size)
{
    if (key == nullptr) {
        return 0;
    }
    return RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS ? 1 : 0;
}

int RegistryKey::DeleteSubkey(const WCHAR* subkey)
{
    // Reopens this object's own path for writing, so a subkey opened earlier is closed, and the
    // path's key stays open afterwards.
    if (subkey == nullptr || !Open(nullptr, 1)) {
        return 0;
    }
    return RegDeleteKeyW(key, subkey) == ERROR_SUCCESS ? 1 : 0;
}

int ReadRegistryString(HKEY root, const WCHAR* path, const WCHAR* name, WCHAR* buffer, DWORD capacity)
{
    RegistryKey key(path, root);
    if (!key.Open(nullptr, 0)) {
        // Empties the buffer as QueryString does, so the caller finds an empty text whichever step
        // failed.
        if (buffer != nullptr && capacity > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    return key.QueryString(name, buffer, capacity);
}

int WriteRegistryString(HKEY root, const WCHAR* path, const WCHAR* name, const WCHAR* text)
{
    RegistryKey key(path, root);
    // The key is created when missing, before SetString looks at the text.
    return key.Open(nullptr, 1) ? key.SetString(name, text) : 0;
}

int DeleteRegistryValue(HKEY root, const WCHAR* path, const WCHAR* name)
{
    RegistryKey key(path, root);
    return key.Open(nullptr, 1) ? key.DeleteValue(name) : 0;
}
