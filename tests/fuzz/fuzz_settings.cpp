// Fuzz target: "MindSprint.cfg" of any bytes loaded, saved and loaded again: never a crash or a stray read, and
// the second load reads exactly what the save wrote. The first byte chooses the profile in memory.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/config_file.h"
#include "platform/crt.h"
#include "platform/files.h"

namespace {

// A folder in memory where there is one: every save puts its file on the disk.
const std::u16string& SettingsPath()
{
    static const std::u16string path = [] {
        char memory[] = "/dev/shm/mindsprint-fuzz-settings-XXXXXX";
        char disk[] = "/tmp/mindsprint-fuzz-settings-XXXXXX";
        const char* made = mkdtemp(memory);
        if (made == nullptr) {
            made = mkdtemp(disk);
        }
        if (made == nullptr) {
            std::abort();
        }
        return Utf8ToUtf16((std::string(made) + "/MindSprint.cfg").c_str());
    }();
    return path;
}

class ProgressOwner : public ProfileBlockOwner {
public:
    void ClearProfileBlock() override { block = ProgressBlock(); }
    void LoadProfileBlock(const uint8_t* bytes) override { DecodeProgressBlock(bytes, block); }
    void SaveProfileBlock(uint8_t* bytes) override { EncodeProgressBlock(block, bytes); }
    ProgressBlock block = ProgressBlock();
};

class FavouritesOwner : public ProfileBlockOwner {
public:
    void ClearProfileBlock() override { block = FavouritesBlock(); }
    void LoadProfileBlock(const uint8_t* bytes) override { DecodeFavouritesBlock(bytes, block); }
    void SaveProfileBlock(uint8_t* bytes) override { EncodeFavouritesBlock(block, bytes); }
    FavouritesBlock block = FavouritesBlock();
};

// One start's view of the file.
struct Start {
    ConfigFile file;
    Statistics statistics;
    ProfileStore store{file, statistics};
    ProgressOwner progress;
    FavouritesOwner favourites;
    Start()
    {
        store.SetProgressOwner(&progress);
        store.SetFavouritesOwner(&favourites);
    }
};

// The whole record as this start holds it, in the file's form.
void Held(Start& s, uint8_t* record)
{
    ProfileRecord r;
    r.progress = s.progress.block;
    r.runCounter = s.store.runCounter;
    r.profileCounter = s.store.profileCounter;
    for (int c = 1; c <= CATEGORY_COUNT; ++c) {
        const HistoryTable* table = s.statistics.GetTable(c);
        r.history[size_t(c - 1)] = table != nullptr ? *table : HistoryTable();
    }
    r.counters = s.statistics.Counters();
    r.favourites = s.favourites.block;
    EncodeProfileRecord(r, record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string host = Utf16ToUtf8(SettingsPath().c_str());
    FILE* f = std::fopen(host.c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    if (size > 1) {
        std::fwrite(data + 1, 1, size - 1, f);
    }
    std::fclose(f);

    std::unique_ptr<Start> first(new Start());
    if (!first->file.Open(SettingsPath().c_str())) {
        std::abort();
    }
    first->store.SetSlot(data[0] % 4);
    first->store.Load(data[0] & 4);
    first->store.runCounter += 1;
    if (!first->store.Save(0)) {
        return 0;  // the record could not be read far enough to be written back
    }
    static uint8_t saved[PROFILE_RECORD_SIZE];
    Held(*first, saved);
    const int32_t slot = first->store.GetLoadedSlot();
    first.reset();

    std::unique_ptr<Start> second(new Start());
    if (!second->file.Open(SettingsPath().c_str())) {
        std::abort();
    }
    if (second->store.Load(1) != 1 || second->store.GetSlot() != slot) {
        std::abort();
    }
    static uint8_t read[PROFILE_RECORD_SIZE];
    Held(*second, read);
    for (size_t i = 0; i < PROFILE_RECORD_SIZE; ++i) {
        if (read[i] != saved[i]) {
            std::abort();
        }
    }
    return 0;
}
