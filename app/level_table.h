// The reference times of the exercises: one constant table of ten levels per table type 1..46.
#pragma once

#include <cstdint>

#define LEVEL_TABLE_TYPE_FIRST 1
#define LEVEL_TABLE_TYPE_LAST  46
#define LEVEL_TABLE_TYPE_NONE  (-1)
#define LEVELS_PER_TABLE       10

// One level of a table.
struct LevelParams {
    int32_t referenceTime;  // ms; an answer this fast or faster scores 100
    int32_t weight;         // carried into the answer's result
    int32_t variant;        // a second level number carried with the entry
};

// The level tables, looked up by type; the play controller keeps which type is selected.
class LevelTable {
public:
    LevelTable() = default;
    virtual ~LevelTable() = default;

    // 1 for any type other than LEVEL_TABLE_TYPE_NONE, else 0.
    int IsValidType(int32_t type) const;
    // Nothing to forget; called before the selection changes.
    void Reset() {}
    // 10 for the types that hold tables, 1 for the one-level type 38, 0 for any other.
    int GetLevelCount(int32_t type) const;
    // The entry of level 0..count-1 of the type; null for any other type or level.
    const LevelParams* GetLevelParams(int32_t type, int32_t level) const;
    int IsReady() const { return 1; }
    int LevelIndex(int level) const { return level; }
};
