// "MindSprint.cfg": the current profile index and three fixed-size profile records, all little-endian int32,
// with no header; the byte layout below is the file's only compatibility contract.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/history.h"
#include "platform/types.h"

#define CONFIG_FILE_NAME u"MindSprint.cfg"
// The new file made beside it at each save, until it is renamed over it.
#define CONFIG_NEW_FILE_SUFFIX u".new"

// The file.
constexpr uint32_t CFG_INDEX_OFFSET = 0;
constexpr uint32_t CFG_INDEX_SIZE = 4;
constexpr uint32_t CFG_PROFILE_COUNT = 3;
constexpr uint32_t CFG_FIRST_RECORD_OFFSET = 4;

// One ModuleProgress: 23 int32 per module place.
constexpr uint32_t PROGRESS_LEVELS = 10;
constexpr uint32_t MODULE_PROGRESS_GAME_INDEX = 0;
constexpr uint32_t MODULE_PROGRESS_PLAN_SCORE = 4;
constexpr uint32_t MODULE_PROGRESS_PLAY_COUNT = 8;
constexpr uint32_t MODULE_PROGRESS_BEST_PERCENT = 12;  // + 4 x level
constexpr uint32_t MODULE_PROGRESS_ALL_CORRECT = 52;   // + 4 x level
constexpr uint32_t MODULE_PROGRESS_SIZE = 92;
constexpr uint32_t MODULE_PROGRESS_COUNT = 50;  // places 44..49 stay zero

// The play controller's ProgressBlock.
constexpr uint32_t PROGRESS_BEST_RESULT_OFFSET = MODULE_PROGRESS_SIZE * MODULE_PROGRESS_COUNT;
constexpr uint32_t PROGRESS_PLAN_LEVEL_OFFSET = PROGRESS_BEST_RESULT_OFFSET + 4;
constexpr uint32_t PROGRESS_BLOCK_SIZE = PROGRESS_PLAN_LEVEL_OFFSET + 4;

// One DayRecord and one HistoryTable as stored.
constexpr uint32_t DAY_RECORD_SIZE = 4 + 4 * HISTORY_SLOTS;
constexpr uint32_t HISTORY_TABLE_SIZE = DAY_RECORD_SIZE * HISTORY_DAYS;

// The menus' FavouritesBlock: a flag per game and the count.
constexpr uint32_t FAVOURITES_FLAGS_OFFSET = 0;
constexpr uint32_t FAVOURITES_COUNT_OFFSET = 4 * GAME_COUNT;
constexpr uint32_t FAVOURITES_BLOCK_SIZE = FAVOURITES_COUNT_OFFSET + 4;

// Offsets within a ProfileRecord.
constexpr uint32_t RECORD_PROGRESS_OFFSET = 0;
constexpr uint32_t RECORD_RUN_COUNTER_OFFSET = RECORD_PROGRESS_OFFSET + PROGRESS_BLOCK_SIZE;
constexpr uint32_t RECORD_PROFILE_COUNTER_OFFSET = RECORD_RUN_COUNTER_OFFSET + 4;
constexpr uint32_t RECORD_HISTORY_OFFSET = RECORD_PROFILE_COUNTER_OFFSET + 4;  // + table size x (category - 1)
constexpr uint32_t RECORD_ANSWERS_OFFSET = RECORD_HISTORY_OFFSET + HISTORY_TABLE_SIZE * CATEGORY_COUNT;
constexpr uint32_t RECORD_CORRECT_OFFSET = RECORD_ANSWERS_OFFSET + 4 * CATEGORY_COUNT;
constexpr uint32_t RECORD_TIME_OFFSET = RECORD_CORRECT_OFFSET + 4 * CATEGORY_COUNT;
constexpr uint32_t RECORD_FAVOURITES_OFFSET = RECORD_TIME_OFFSET + 4 * CATEGORY_COUNT;
constexpr uint32_t PROFILE_RECORD_SIZE = RECORD_FAVOURITES_OFFSET + FAVOURITES_BLOCK_SIZE;
// What the settings code itself owns in a record: the two counters, the four tables and the twelve counters.
constexpr uint32_t RECORD_OWN_SIZE = RECORD_FAVOURITES_OFFSET - RECORD_RUN_COUNTER_OFFSET;
constexpr uint32_t CONFIG_FILE_SIZE = CFG_FIRST_RECORD_OFFSET + PROFILE_RECORD_SIZE * CFG_PROFILE_COUNT;

static_assert(MODULE_PROGRESS_SIZE == 4 * (3 + 2 * PROGRESS_LEVELS), "a module's progress is 23 words");
static_assert(PROGRESS_BLOCK_SIZE == 4608, "the progress block is 4,608 bytes");
static_assert(DAY_RECORD_SIZE == 84 && HISTORY_TABLE_SIZE == 2520, "a history table is 30 days of 84 bytes");
static_assert(FAVOURITES_BLOCK_SIZE == 180, "the favourites block is 180 bytes");
static_assert(RECORD_HISTORY_OFFSET == 4616 && RECORD_ANSWERS_OFFSET == 14696, "history and counters in place");
static_assert(RECORD_CORRECT_OFFSET == 14712 && RECORD_TIME_OFFSET == 14728, "counters in place");
static_assert(RECORD_FAVOURITES_OFFSET == 14744, "favourites at the end of the record");
static_assert(RECORD_OWN_SIZE == 10136, "the settings' own part of a record");
static_assert(PROFILE_RECORD_SIZE == 14924, "a profile record is 14,924 bytes");
static_assert(CONFIG_FILE_SIZE == 44776, "the settings file is 44,776 bytes");

// The per-module progress as the play controller keeps it.
struct ModuleProgress {
    int32_t gameIndex;
    int32_t planScore;
    int32_t playCount;
    std::array<int32_t, PROGRESS_LEVELS> bestPercent;
    std::array<int32_t, PROGRESS_LEVELS> allCorrect;
};

struct ProgressBlock {
    std::array<ModuleProgress, MODULE_PROGRESS_COUNT> modules;
    int32_t bestResult;
    uint32_t planLevel;
};

struct FavouritesBlock {
    std::array<int32_t, GAME_COUNT> flags;
    int32_t count;
};

// One profile's record, decoded.
struct ProfileRecord {
    ProgressBlock progress;
    int32_t runCounter;
    int32_t profileCounter;
    std::array<HistoryTable, CATEGORY_COUNT> history;
    std::array<int32_t, 3 * CATEGORY_COUNT> counters;  // answers 1..4, correct answers 1..4, answer time 1..4
    FavouritesBlock favourites;
};

// The stored forms of the blocks, field by field, little-endian. Each buffer holds the block's size in bytes.
void DecodeProgressBlock(const uint8_t* bytes, ProgressBlock& block);
void EncodeProgressBlock(const ProgressBlock& block, uint8_t* bytes);
void DecodeFavouritesBlock(const uint8_t* bytes, FavouritesBlock& block);
void EncodeFavouritesBlock(const FavouritesBlock& block, uint8_t* bytes);
void DecodeHistoryTable(const uint8_t* bytes, HistoryTable& table);
void EncodeHistoryTable(const HistoryTable& table, uint8_t* bytes);
void DecodeProfileRecord(const uint8_t* bytes, ProfileRecord& record);
void EncodeProfileRecord(const ProfileRecord& record, uint8_t* bytes);
int32_t ReadInt32(const uint8_t* bytes);
void WriteInt32(uint8_t* bytes, int32_t value);

// The settings file, open for the whole run. Reads and writes go to the file's bytes held here; Flush makes the
// whole new file beside the old one, puts it on the disk and renames it over the old one, so the file on the disk
// is always a whole file as some save left it, never half of one. The held bytes cover the layout above; a longer
// file keeps its extra bytes untouched.
class ConfigFile {
public:
    ConfigFile();
    ~ConfigFile();

    // Opens for reading and writing; a missing file is made by the first Flush. 1 when the file could be read, or
    // is missing from a folder that takes new files. A new file left half made by an ended run is removed here.
    int Open(const WCHAR* path);
    // Writes not flushed are dropped.
    void Close();
    bool IsOpen() const;
    // The bytes read, up to n (0 without a file).
    uint32_t Read(void* buffer, uint32_t n);
    // 1 only when exactly n bytes were read.
    int ReadExact(void* buffer, uint32_t n);
    // 1 only when all n bytes were taken; they reach the disk at the next Flush.
    int Write(const void* buffer, uint32_t n);
    void Rewind();
    void Skip(int32_t n);
    // Replaces the file on the disk with the bytes written since the last Flush; 1 when the new file is on the disk.
    // A failure drops those writes and leaves the old file as it was.
    int Flush();
    // Drops the writes since the last Flush.
    void Discard();

    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

private:
    bool Reload();
    bool CopyTail(HANDLE to);

    HANDLE handle;  // the file as last flushed; none while it does not exist
    bool opened;
    bool dirty;
    bool tail;  // the file goes on past the held bytes
    uint32_t length;
    int64_t position;
    std::unique_ptr<uint8_t[]> bytes;  // CONFIG_FILE_SIZE
    std::array<WCHAR, MAX_PATH> path;
    std::array<WCHAR, MAX_PATH + 8> newPath;
};

// A part that keeps a block of its own in every profile record: the play controller its progress, the menus their
// favourites. Its block has the fixed size of the layout above.
class ProfileBlockOwner {
public:
    virtual ~ProfileBlockOwner() = default;
    // Before a record is read.
    virtual void ClearProfileBlock() = 0;
    // A block read whole from the file.
    virtual void LoadProfileBlock(const uint8_t* block) = 0;
    // Fills a zeroed block for the file.
    virtual void SaveProfileBlock(uint8_t* block) = 0;
};

// Loading and saving of the current profile's record. A block whose owner is not there is kept as read and written
// back unchanged, so no stored progress is lost.
class ProfileStore {
public:
    ProfileStore(ConfigFile& file, Statistics& statistics);

    // Reads the record of the current profile (first the stored index when readIndex is non-zero; an index outside
    // 0..2 reads as 0). 1 when the whole record was read, 0 otherwise; what was read before a short read stays.
    int Load(int readIndex);
    // createFile non-zero: the index and three empty records. Otherwise the index from the current slot and the
    // record of the slot that was loaded last. Nothing is written before a load was attempted. 1 when written.
    int Save(int createFile);

    void SetProgressOwner(ProfileBlockOwner* owner) { progressOwner = owner; }
    void SetFavouritesOwner(ProfileBlockOwner* owner) { favouritesOwner = owner; }

    void SetSlot(int32_t slot) { profileSlot = slot; }
    int32_t GetSlot() const { return profileSlot; }
    int32_t GetLoadedSlot() const { return loadedSlot; }
    bool LoadAttempted() const { return loadAttempted; }

    int32_t runCounter;
    int32_t profileCounter;

    // The blocks as kept for absent owners.
    const std::array<uint8_t, PROGRESS_BLOCK_SIZE>& KeptProgress() const { return keptProgress; }
    const std::array<uint8_t, FAVOURITES_BLOCK_SIZE>& KeptFavourites() const { return keptFavourites; }

private:
    int SaveRecord();

    ConfigFile& file;
    Statistics& statistics;
    ProfileBlockOwner* progressOwner;
    ProfileBlockOwner* favouritesOwner;
    int32_t profileSlot;
    int32_t loadedSlot;
    bool loadAttempted;
    std::array<uint8_t, PROGRESS_BLOCK_SIZE> keptProgress;
    std::array<uint8_t, FAVOURITES_BLOCK_SIZE> keptFavourites;
};
