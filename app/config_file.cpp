// "MindSprint.cfg": the file handle, the stored forms of its blocks, and the load and save of a profile record.
// Everything is read and written field by field in little-endian order, whatever the host.
#include "app/config_file.h"

#include <algorithm>

#include "platform/crt.h"
#include "platform/files.h"

namespace {

// An int32 slot of the file is always the slot of this profile index: others read as the first record.
int32_t RecordSlot(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(CFG_PROFILE_COUNT) ? index : 0;
}

const uint8_t ZERO_RECORD[PROFILE_RECORD_SIZE] = {};

}  // namespace

int32_t ReadInt32(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

void WriteInt32(uint8_t* bytes, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(v);
    bytes[1] = static_cast<uint8_t>(v >> 8);
    bytes[2] = static_cast<uint8_t>(v >> 16);
    bytes[3] = static_cast<uint8_t>(v >> 24);
}

void DecodeProgressBlock(const uint8_t* bytes, ProgressBlock& block)
{
    for (uint32_t m = 0; m < MODULE_PROGRESS_COUNT; ++m) {
        const uint8_t* p = bytes + m * MODULE_PROGRESS_SIZE;
        ModuleProgress& progress = block.modules[m];
        progress.gameIndex = ReadInt32(p + MODULE_PROGRESS_GAME_INDEX);
        progress.planScore = ReadInt32(p + MODULE_PROGRESS_PLAN_SCORE);
        progress.playCount = ReadInt32(p + MODULE_PROGRESS_PLAY_COUNT);
        for (uint32_t l = 0; l < PROGRESS_LEVELS; ++l) {
            progress.bestPercent[l] = ReadInt32(p + MODULE_PROGRESS_BEST_PERCENT + 4 * l);
            progress.allCorrect[l] = ReadInt32(p + MODULE_PROGRESS_ALL_CORRECT + 4 * l);
        }
    }
    block.bestResult = ReadInt32(bytes + PROGRESS_BEST_RESULT_OFFSET);
    block.planLevel = static_cast<uint32_t>(ReadInt32(bytes + PROGRESS_PLAN_LEVEL_OFFSET));
}

void EncodeProgressBlock(const ProgressBlock& block, uint8_t* bytes)
{
    for (uint32_t m = 0; m < MODULE_PROGRESS_COUNT; ++m) {
        uint8_t* p = bytes + m * MODULE_PROGRESS_SIZE;
        const ModuleProgress& progress = block.modules[m];
        WriteInt32(p + MODULE_PROGRESS_GAME_INDEX, progress.gameIndex);
        WriteInt32(p + MODULE_PROGRESS_PLAN_SCORE, progress.planScore);
        WriteInt32(p + MODULE_PROGRESS_PLAY_COUNT, progress.playCount);
        for (uint32_t l = 0; l < PROGRESS_LEVELS; ++l) {
            WriteInt32(p + MODULE_PROGRESS_BEST_PERCENT + 4 * l, progress.bestPercent[l]);
            WriteInt32(p + MODULE_PROGRESS_ALL_CORRECT + 4 * l, progress.allCorrect[l]);
        }
    }
    WriteInt32(bytes + PROGRESS_BEST_RESULT_OFFSET, block.bestResult);
    WriteInt32(bytes + PROGRESS_PLAN_LEVEL_OFFSET, static_cast<int32_t>(block.planLevel));
}

void DecodeFavouritesBlock(const uint8_t* bytes, FavouritesBlock& block)
{
    for (uint32_t g = 0; g < GAME_COUNT; ++g) {
        block.flags[g] = ReadInt32(bytes + FAVOURITES_FLAGS_OFFSET + 4 * g);
    }
    block.count = ReadInt32(bytes + FAVOURITES_COUNT_OFFSET);
}

void EncodeFavouritesBlock(const FavouritesBlock& block, uint8_t* bytes)
{
    for (uint32_t g = 0; g < GAME_COUNT; ++g) {
        WriteInt32(bytes + FAVOURITES_FLAGS_OFFSET + 4 * g, block.flags[g]);
    }
    WriteInt32(bytes + FAVOURITES_COUNT_OFFSET, block.count);
}

void DecodeHistoryTable(const uint8_t* bytes, HistoryTable& table)
{
    for (uint32_t d = 0; d < HISTORY_DAYS; ++d) {
        const uint8_t* p = bytes + d * DAY_RECORD_SIZE;
        table.days[d].date = ReadInt32(p);
        for (uint32_t s = 0; s < HISTORY_SLOTS; ++s) {
            table.days[d].scores[s] = ReadInt32(p + 4 + 4 * s);
        }
    }
}

void EncodeHistoryTable(const HistoryTable& table, uint8_t* bytes)
{
    for (uint32_t d = 0; d < HISTORY_DAYS; ++d) {
        uint8_t* p = bytes + d * DAY_RECORD_SIZE;
        WriteInt32(p, table.days[d].date);
        for (uint32_t s = 0; s < HISTORY_SLOTS; ++s) {
            WriteInt32(p + 4 + 4 * s, table.days[d].scores[s]);
        }
    }
}

void DecodeProfileRecord(const uint8_t* bytes, ProfileRecord& record)
{
    DecodeProgressBlock(bytes + RECORD_PROGRESS_OFFSET, record.progress);
    record.runCounter = ReadInt32(bytes + RECORD_RUN_COUNTER_OFFSET);
    record.profileCounter = ReadInt32(bytes + RECORD_PROFILE_COUNTER_OFFSET);
    for (uint32_t c = 0; c < CATEGORY_COUNT; ++c) {
        DecodeHistoryTable(bytes + RECORD_HISTORY_OFFSET + HISTORY_TABLE_SIZE * c, record.history[c]);
    }
    for (uint32_t i = 0; i < record.counters.size(); ++i) {
        record.counters[i] = ReadInt32(bytes + RECORD_ANSWERS_OFFSET + 4 * i);
    }
    DecodeFavouritesBlock(bytes + RECORD_FAVOURITES_OFFSET, record.favourites);
}

void EncodeProfileRecord(const ProfileRecord& record, uint8_t* bytes)
{
    EncodeProgressBlock(record.progress, bytes + RECORD_PROGRESS_OFFSET);
    WriteInt32(bytes + RECORD_RUN_COUNTER_OFFSET, record.runCounter);
    WriteInt32(bytes + RECORD_PROFILE_COUNTER_OFFSET, record.profileCounter);
    for (uint32_t c = 0; c < CATEGORY_COUNT; ++c) {
        EncodeHistoryTable(record.history[c], bytes + RECORD_HISTORY_OFFSET + HISTORY_TABLE_SIZE * c);
    }
    for (uint32_t i = 0; i < record.counters.size(); ++i) {
        WriteInt32(bytes + RECORD_ANSWERS_OFFSET + 4 * i, record.counters[i]);
    }
    EncodeFavouritesBlock(record.favourites, bytes + RECORD_FAVOURITES_OFFSET);
}

ConfigFile::ConfigFile()
    : handle(INVALID_HANDLE_VALUE), opened(false), dirty(false), tail(false), length(0), position(0), path{}, newPath{}
{}

ConfigFile::~ConfigFile()
{
    Close();
}

int ConfigFile::Open(const WCHAR* filePath)
{
    Close();
    if (filePath == nullptr || filePath[0] == 0 || WStrLen(filePath) >= MAX_PATH) {
        return 0;
    }
    if (!bytes) {
        bytes.reset(new (std::nothrow) uint8_t[CONFIG_FILE_SIZE]);
        if (!bytes) {
            return 0;
        }
    }
    WStrCopy(path.data(), path.size(), filePath);
    WStrCopy(newPath.data(), newPath.size(), filePath);
    WStrCat(newPath.data(), newPath.size(), CONFIG_NEW_FILE_SUFFIX);
    // A new file that a run ended while writing: the file beside it is still the whole old one.
    DeleteFileW(newPath.data());

    HANDLE h = CreateFileW(path.data(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE && h != nullptr) {
        handle = h;
    } else {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(path.data(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            FindClose(find);
            return 0;  // there, but not a file this program may read and write
        }
        // Missing: made at the first Flush, if the folder takes new files at all.
        HANDLE probe =
            CreateFileW(newPath.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE || probe == nullptr) {
            return 0;
        }
        CloseHandle(probe);
        DeleteFileW(newPath.data());
    }
    if (!Reload()) {
        Close();
        return 0;
    }
    opened = true;
    return 1;
}

void ConfigFile::Close()
{
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    opened = false;
    dirty = false;
    tail = false;
    length = 0;
    position = 0;
}

bool ConfigFile::IsOpen() const
{
    return opened;
}

// The held bytes as the file on the disk has them.
bool ConfigFile::Reload()
{
    std::fill(bytes.get(), bytes.get() + CONFIG_FILE_SIZE, uint8_t(0));
    length = 0;
    tail = false;
    dirty = false;
    if (handle == INVALID_HANDLE_VALUE) {
        return true;
    }
    if (SetFilePointer(handle, 0, nullptr, FILE_BEGIN) != 0) {
        return false;
    }
    DWORD got = 0;
    if (!ReadFile(handle, bytes.get(), CONFIG_FILE_SIZE, &got, nullptr) || got > CONFIG_FILE_SIZE) {
        return false;
    }
    length = got;
    uint8_t more = 0;
    DWORD extra = 0;
    if (length == CONFIG_FILE_SIZE && ReadFile(handle, &more, 1, &extra, nullptr) && extra == 1) {
        tail = true;
    }
    return true;
}

uint32_t ConfigFile::Read(void* buffer, uint32_t n)
{
    if (!IsOpen() || n == 0 || buffer == nullptr || position >= int64_t(length)) {
        return 0;
    }
    uint32_t got = std::min<uint32_t>(n, length - static_cast<uint32_t>(position));
    std::copy(bytes.get() + position, bytes.get() + position + got, static_cast<uint8_t*>(buffer));
    position += got;
    return got;
}

int ConfigFile::ReadExact(void* buffer, uint32_t n)
{
    return Read(buffer, n) == n ? 1 : 0;
}

int ConfigFile::Write(const void* buffer, uint32_t n)
{
    if (!IsOpen() || (buffer == nullptr && n > 0) || position > int64_t(CONFIG_FILE_SIZE) ||
        n > CONFIG_FILE_SIZE - static_cast<uint32_t>(position)) {
        return 0;  // the layout ends there
    }
    const uint8_t* from = static_cast<const uint8_t*>(buffer);
    std::copy(from, from + n, bytes.get() + position);
    position += n;
    // Writing past the end leaves zeros between, as the disk would.
    length = std::max<uint32_t>(length, static_cast<uint32_t>(position));
    dirty = true;
    return 1;
}

void ConfigFile::Rewind()
{
    position = 0;
}

void ConfigFile::Skip(int32_t n)
{
    // A move before the start fails and leaves the position, as it does on the disk.
    if (IsOpen() && position + n >= 0) {
        position += n;
    }
}

// The file's bytes past the held ones, from the old file into the new one.
bool ConfigFile::CopyTail(HANDLE to)
{
    if (!tail) {
        return true;
    }
    if (handle == INVALID_HANDLE_VALUE ||
        SetFilePointer(handle, CONFIG_FILE_SIZE, nullptr, FILE_BEGIN) != CONFIG_FILE_SIZE) {
        return false;
    }
    uint8_t chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, chunk, sizeof(chunk), &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        DWORD put = 0;
        if (!WriteFile(to, chunk, got, &put, nullptr) || put != got) {
            return false;
        }
    }
}

int ConfigFile::Flush()
{
    if (!IsOpen()) {
        return 0;
    }
    if (!dirty) {
        return 1;
    }
    HANDLE made = CreateFileW(newPath.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE || made == nullptr) {
        Discard();
        return 0;
    }
    DWORD put = 0;
    bool written = WriteFile(made, bytes.get(), length, &put, nullptr) && put == length && CopyTail(made) &&
                   FlushFileBuffers(made);
    CloseHandle(made);
    if (!written || !MoveFileExW(newPath.data(), path.data(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(newPath.data());
        Discard();
        return 0;
    }
    // The handle still names the old file: the next save copies its tail from the new one.
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
    handle = CreateFileW(path.data(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        // Saved, but no longer readable here: later loads and saves fail and leave this file as it is.
        handle = INVALID_HANDLE_VALUE;
        opened = false;
    }
    dirty = false;
    return 1;
}

void ConfigFile::Discard()
{
    if (dirty && bytes && !Reload()) {
        opened = false;
    }
    dirty = false;
}

ProfileStore::ProfileStore(ConfigFile& configFile, Statistics& stats)
    : runCounter(0),
      profileCounter(0),
      file(configFile),
      statistics(stats),
      progressOwner(nullptr),
      favouritesOwner(nullptr),
      profileSlot(0),
      loadedSlot(0),
      loadAttempted(false),
      keptProgress{},
      keptFavourites{}
{}

int ProfileStore::Load(int readIndex)
{
    loadAttempted = true;
    loadedSlot = RecordSlot(profileSlot);
    file.Rewind();
    keptFavourites.fill(0);
    if (favouritesOwner != nullptr) {
        favouritesOwner->ClearProfileBlock();
    }
    keptProgress.fill(0);
    if (progressOwner != nullptr) {
        progressOwner->ClearProfileBlock();
    }

    if (readIndex) {
        uint8_t index[CFG_INDEX_SIZE];
        if (!file.ReadExact(index, CFG_INDEX_SIZE)) {
            return 0;
        }
        profileSlot = RecordSlot(ReadInt32(index));
    } else {
        file.Skip(CFG_INDEX_SIZE);
    }
    loadedSlot = RecordSlot(profileSlot);
    file.Skip(static_cast<int32_t>(PROFILE_RECORD_SIZE) * loadedSlot);

    // The progress and the two counters; a short read here leaves them cleared and is no error by itself.
    // A read that stops inside the counters leaves both zero: half a counter is no count.
    uint8_t progress[PROGRESS_BLOCK_SIZE + 8] = {};
    runCounter = 0;
    profileCounter = 0;
    if (file.ReadExact(progress, sizeof(progress))) {
        std::copy(progress, progress + PROGRESS_BLOCK_SIZE, keptProgress.begin());
        if (progressOwner != nullptr) {
            progressOwner->LoadProfileBlock(progress);
        }
        runCounter = ReadInt32(progress + PROGRESS_BLOCK_SIZE);
        profileCounter = ReadInt32(progress + PROGRESS_BLOCK_SIZE + 4);
    }

    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        if (statistics.EnsureTable(category) == nullptr) {
            return 0;
        }
        *statistics.GetTable(category) = HistoryTable();
    }
    uint8_t table[HISTORY_TABLE_SIZE];
    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        if (!file.ReadExact(table, HISTORY_TABLE_SIZE)) {
            return 0;
        }
        DecodeHistoryTable(table, *statistics.GetTable(category));
    }

    std::array<int32_t, 3 * CATEGORY_COUNT>& counters = statistics.Counters();
    counters.fill(0);
    for (int32_t& counter : counters) {
        uint8_t value[4];
        if (!file.ReadExact(value, 4)) {
            return 0;
        }
        counter = ReadInt32(value);
    }

    uint8_t favourites[FAVOURITES_BLOCK_SIZE] = {};
    if (file.ReadExact(favourites, FAVOURITES_BLOCK_SIZE)) {
        std::copy(favourites, favourites + FAVOURITES_BLOCK_SIZE, keptFavourites.begin());
        if (favouritesOwner != nullptr) {
            favouritesOwner->LoadProfileBlock(favourites);
        }
    }
    return 1;
}

int ProfileStore::Save(int createFile)
{
    // Before the first load the record in memory was never read: writing it would put empty progress over the
    // stored one.
    if (!createFile && !loadAttempted) {
        return 0;
    }
    file.Rewind();
    uint8_t index[CFG_INDEX_SIZE];
    WriteInt32(index, profileSlot);
    int result = file.Write(index, CFG_INDEX_SIZE);
    if (result && createFile) {
        for (uint32_t p = 0; p < CFG_PROFILE_COUNT && result; ++p) {
            result = file.Write(ZERO_RECORD, PROFILE_RECORD_SIZE);
        }
    } else if (result) {
        result = SaveRecord();
    }
    // The disk gets the whole new file or keeps the whole old one: a save that failed part way writes nothing.
    if (!result) {
        file.Discard();
        return 0;
    }
    return file.Flush();
}

int ProfileStore::SaveRecord()
{
    // The record of the profile that was loaded: the slot may have moved on since (the Profiles screen picks a new
    // one before it loads it), and that slot's record must not get this profile's data.
    file.Skip(static_cast<int32_t>(PROFILE_RECORD_SIZE) * loadedSlot);

    uint8_t progress[PROGRESS_BLOCK_SIZE + 8] = {};
    if (progressOwner != nullptr) {
        progressOwner->SaveProfileBlock(progress);
    } else {
        std::copy(keptProgress.begin(), keptProgress.end(), progress);
    }
    WriteInt32(progress + PROGRESS_BLOCK_SIZE, runCounter);
    WriteInt32(progress + PROGRESS_BLOCK_SIZE + 4, profileCounter);
    if (!file.Write(progress, sizeof(progress))) {
        return 0;
    }

    if (!statistics.HasAllTables()) {
        return 0;
    }
    uint8_t table[HISTORY_TABLE_SIZE];
    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        EncodeHistoryTable(*statistics.GetTable(category), table);
        if (!file.Write(table, HISTORY_TABLE_SIZE)) {
            return 0;
        }
    }
    for (int32_t counter : statistics.Counters()) {
        uint8_t value[4];
        WriteInt32(value, counter);
        if (!file.Write(value, 4)) {
            return 0;
        }
    }

    uint8_t favourites[FAVOURITES_BLOCK_SIZE] = {};
    if (favouritesOwner != nullptr) {
        favouritesOwner->SaveProfileBlock(favourites);
    } else {
        std::copy(keptFavourites.begin(), keptFavourites.end(), favourites);
    }
    return file.Write(favourites, FAVOURITES_BLOCK_SIZE);
}
