// The start's registry load: files at the read limit (16 MiB), spread over records as a damaged or hostile file
// may spread them, load in time linear in their size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/device/testing.h"

namespace {

const size_t READ_LIMIT = 16u << 20;

class RegistryFile {
public:
    RegistryFile() : bytes{'M', 'S', 'R', 'G', 1, 0, 0, 0, 0, 0, 0, 0} {}
    void Record(uint32_t root, const std::u16string& path, uint32_t values)
    {
        U32(root);
        Text(path);
        U32(values);
        ++records;
    }
    void Dword(const std::u16string& name, uint32_t value)
    {
        Text(name);
        U32(4);
        U32(4);
        U32(value);
    }
    // The record count in its place; the file's path.
    std::string Save(const char* name)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[size_t(8 + i)] = uint8_t(records >> (8 * i));
        }
        std::string path = std::string(folder) + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    size_t Size() const { return bytes.size(); }
    std::vector<uint8_t> bytes;
    uint32_t records = 0;
    static char folder[64];

private:
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(uint8_t(v >> (8 * i)));
        }
    }
    void Text(const std::u16string& s)
    {
        bytes.push_back(uint8_t(s.size()));
        bytes.push_back(uint8_t(s.size() >> 8));
        for (char16_t c : s) {
            bytes.push_back(uint8_t(c));
            bytes.push_back(uint8_t(c >> 8));
        }
    }
};

char RegistryFile::folder[64] = "/tmp/mindsprint-bench-XXXXXX";

std::u16string Name(const char* prefix, uint32_t i)
{
    std::string s = prefix + std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

void Load(benchmark::State& state, const std::string& path, size_t size)
{
    for (auto _ : state) {
        TestUseRegistryFile(path);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// One key written again in every record, its 4,096 values set over and over.
void BM_LoadOneKeyInEveryRecord(benchmark::State& state)
{
    RegistryFile f;
    for (uint32_t i = 0; f.Size() < READ_LIMIT - 64; ++i) {
        f.Record(2, u"SOFTWARE\\Spread", 1);
        f.Dword(Name("v", i % 4096), i);
    }
    Load(state, f.Save("one-key"), f.Size());
}

// 4,033 keys in 64 chains of 63 levels, each found again by many records.
void BM_LoadManyKeysInManyRecords(benchmark::State& state)
{
    RegistryFile f;
    for (uint32_t i = 0; f.Size() < READ_LIMIT - 1024; ++i) {
        std::u16string path = u"SOFTWARE";
        for (uint32_t level = 0; level < 63; ++level) {
            path.push_back(u'\\');
            path.append(Name("k", (i % 64) * 64 + level));
        }
        f.Record(2, path, 1);
        f.Dword(Name("v", i % 64), i);
    }
    Load(state, f.Save("many-keys"), f.Size());
}

BENCHMARK(BM_LoadOneKeyInEveryRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadManyKeysInManyRecords)->Unit(benchmark::kMillisecond);

struct Folder {
    Folder()
    {
        if (!mkdtemp(RegistryFile::folder)) {
            std::abort();
        }
    }
};
Folder folder;

}  // namespace
