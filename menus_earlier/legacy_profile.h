// The earlier menus' four player profiles and the block they keep in the profile data: the byte layout is fixed,
// little-endian, and the records are copied to and from the block as they lie in memory.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

constexpr int32_t LEGACY_PROFILE_COUNT = 4;
constexpr int32_t LEGACY_NAME_UNITS = 16;  // 15 characters and the terminator
constexpr int32_t LEGACY_NAME_MAX = LEGACY_NAME_UNITS - 1;
constexpr int32_t LEGACY_HISTORY_BYTES = 512;
constexpr int32_t LEGACY_HISTORY_MAX = 511;  // entries at positions 1..count; position 0 holds none
constexpr uint32_t LEGACY_PROGRESS_SIZE = 4608;

// Offsets within a record.
constexpr size_t LEGACY_DATE_OFFSET = 4608;
constexpr size_t LEGACY_NAME_OFFSET = 4736;
constexpr size_t LEGACY_SCORES_OFFSET = 4896;  // calculation, memory, analysis, overall
constexpr size_t LEGACY_HISTORY_OFFSET = 4952;
constexpr size_t LEGACY_COUNT_OFFSET = 5464;
constexpr size_t LEGACY_RECORD_SIZE = 5468;

// Offsets within the block.
constexpr size_t LEGACY_RECORDS_SIZE = LEGACY_RECORD_SIZE * LEGACY_PROFILE_COUNT;
constexpr size_t LEGACY_INDEX_OFFSET = 21876;
constexpr size_t LEGACY_MUTED_OFFSET = 21880;
constexpr size_t LEGACY_BLOCK_SIZE = 22012;

constexpr int32_t LEGACY_SCORE_CALCULATION = 0;
constexpr int32_t LEGACY_SCORE_MEMORY = 1;
constexpr int32_t LEGACY_SCORE_ANALYSIS = 2;
constexpr int32_t LEGACY_SCORE_OVERALL = 3;

struct LegacyProfileRecord {
    std::array<uint8_t, LEGACY_PROGRESS_SIZE> progress;  // the play controller's progress block of this profile
    int32_t dateCode;                                    // yyyymmdd of the last recorded test
    std::array<uint8_t, 124> spare1;
    std::array<char16_t, LEGACY_NAME_UNITS> name;  // empty: a free profile slot
    std::array<uint8_t, 128> spare2;
    std::array<int32_t, 4> scores;  // of the last recorded test, scaled by its level
    std::array<uint8_t, 40> spare3;
    std::array<uint8_t, LEGACY_HISTORY_BYTES> history;  // one overall score per recorded test day
    int32_t historyCount;
};

// The block: the records, then the current profile index and the muted flag among zero bytes.
struct LegacyMenuBlock {
    std::array<LegacyProfileRecord, LEGACY_PROFILE_COUNT> records;
    int32_t spare1;
    int32_t currentIndex;
    int32_t soundMuted;
    std::array<uint8_t, 128> spare2;
};

static_assert(std::endian::native == std::endian::little, "the block is copied as it lies in memory");
static_assert(offsetof(LegacyProfileRecord, dateCode) == LEGACY_DATE_OFFSET, "date code in place");
static_assert(offsetof(LegacyProfileRecord, name) == LEGACY_NAME_OFFSET, "name in place");
static_assert(offsetof(LegacyProfileRecord, scores) == LEGACY_SCORES_OFFSET, "scores in place");
static_assert(offsetof(LegacyProfileRecord, history) == LEGACY_HISTORY_OFFSET, "history in place");
static_assert(offsetof(LegacyProfileRecord, historyCount) == LEGACY_COUNT_OFFSET, "count in place");
static_assert(sizeof(LegacyProfileRecord) == LEGACY_RECORD_SIZE, "a record is 5,468 bytes");
static_assert(offsetof(LegacyMenuBlock, currentIndex) == LEGACY_INDEX_OFFSET, "index in place");
static_assert(offsetof(LegacyMenuBlock, soundMuted) == LEGACY_MUTED_OFFSET, "muted flag in place");
static_assert(sizeof(LegacyMenuBlock) == LEGACY_BLOCK_SIZE, "the block is 22,012 bytes");
static_assert(LEGACY_RECORDS_SIZE == 21872, "four records");

// A record is named when its first name unit is not 0.
inline bool LegacyHasName(const LegacyProfileRecord& record)
{
    return record.name[0] != 0;
}
// The history entry at the count (position 0 holds none); 0 for a count out of range.
inline int32_t LegacyNewestEntry(const LegacyProfileRecord& record)
{
    const int32_t count = record.historyCount;
    return count >= 0 && count <= LEGACY_HISTORY_MAX ? record.history[static_cast<size_t>(count)] : 0;
}
