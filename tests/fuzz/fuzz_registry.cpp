// Fuzz target: the device's registry file of any bytes loaded, one value written, the file loaded again: never a
// crash or a stray read, the value reads back, or the change was refused and the file left as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/device/testing.h"
#include "platform/registry.h"

namespace {

const std::string& RegistryPath()
{
    static const std::string path = [] {
        char memory[] = "/dev/shm/mindsprint-fuzz-registry-XXXXXX";
        char disk[] = "/tmp/mindsprint-fuzz-registry-XXXXXX";
        const char* made = mkdtemp(memory);
        if (made == nullptr) {
            made = mkdtemp(disk);
        }
        if (made == nullptr) {
            std::abort();
        }
        return std::string(made) + "/registry";
    }();
    return path;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return bytes;
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(f);
    return bytes;
}

// A damaged file is said on stderr; thousands of them would bury the fuzzer's own report.
void LoadQuietly(const std::string& path)
{
    std::fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    TestUseRegistryFile(path);
    dup2(saved, 2);
    close(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = RegistryPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    if (size > 0) {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    LoadQuietly(path);
    const std::vector<uint8_t> before = ReadAll(path);

    const DWORD value = 0x5EED0000u | DWORD(size & 0xFFFF);
    HKEY key = nullptr;
    LONG created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quibo\\Tessra\\SystemBackup", 0, nullptr, 0,
                                   KEY_WRITE, nullptr, &key, nullptr);
    LONG set = created == ERROR_SUCCESS
                   ? RegSetValueExW(key, u"Display", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value))
                   : created;
    if (key != nullptr) {
        RegCloseKey(key);
    }
    if (set != ERROR_SUCCESS) {
        // Refused: the tree is at a limit, and the file stays as it was.
        if (ReadAll(path) != before) {
            std::abort();
        }
        return 0;
    }

    LoadQuietly(path);
    key = nullptr;
    DWORD read = 0;
    DWORD length = sizeof(read);
    DWORD type = REG_NONE;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quibo\\Tessra\\SystemBackup", 0, KEY_READ, &key) !=
            ERROR_SUCCESS ||
        RegQueryValueExW(key, u"Display", nullptr, &type, reinterpret_cast<BYTE*>(&read), &length) != ERROR_SUCCESS ||
        type != REG_DWORD || length != 4 || read != value) {
        std::abort();
    }
    RegCloseKey(key);
    return 0;
}
