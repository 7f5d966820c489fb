// The level tables: lookups by type and level, and what every table must hold for scoring to work.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/level_table.h"

namespace {

// Checks the level tables through LevelTable's lookups: single entries by type and level, the
// count of levels per type, and the properties scoring relies on. A lookup that finds nothing
// yields a null pointer, so each test settles that before it reads the entry.
TEST(LevelTableTest, LookupsByTypeAndLevel)
{
    LevelTable table;
    struct Case {
        int32_t type;
        int32_t level;
        bool found;
        int32_t referenceTime;
        int32_t variant;
    };
    // Level 9 is the last of a full table and level 10 is past it. Types 0 and 47 lie at the edges
    // and hold no levels, and type 38 has level 0 alone.
    const std::vector<Case> cases = {
        {4, 0, true, 3000, 8},  // the table of four-word entries
        {4, 2, true, 1450, 0},  {4, 9, true, 3700, 7}, {1, 9, true, 1300, 7}, {33, 5, true, 6038, 5},
        {46, 0, true, 5000, 0}, {38, 0, true, 0, 0},   {38, 1, false, 0, 0},  {7, 10, false, 0, 0},
        {7, -1, false, 0, 0},   {-1, 0, false, 0, 0},  {0, 0, false, 0, 0},   {47, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        const LevelParams* params = table.GetLevelParams(c.type, c.level);
        ASSERT_EQ(params != nullptr, c.found);
        if (params != nullptr) {
            EXPECT_EQ(params->referenceTime, c.referenceTime);
            EXPECT_EQ(params->variant, c.variant);
        }
    }
}

TEST(LevelTableTest, TypesAndCounts)
{
    LevelTable table;
    EXPECT_EQ(table.IsValidType(-1), 0);
    // A valid type does not promise an entry, so callers still need the count or a null check.
    EXPECT_EQ(table.IsValidType(47), 1);  // valid, though it holds no levels
    EXPECT_EQ(table.GetLevelCount(47), 0);
    EXPECT_EQ(table.GetLevelCount(38), 1);
    EXPECT_EQ(table.GetLevelCount(-1), 0);
    EXPECT_EQ(table.GetLevelCount(12), LEVELS_PER_TABLE);
}

TEST(LevelTableTest, EveryPlayableTableScoresSensibly)
{
    LevelTable table;
    for (int32_t type = LEVEL_TABLE_TYPE_FIRST; type <= LEVEL_TABLE_TYPE_LAST; ++type) {
        // Type 38 has one level with a reference time of 0, so the checks below do not apply to
        // it.
        if (type == 38) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "type " << type);
        ASSERT_EQ(table.GetLevelCount(type), LEVELS_PER_TABLE);
        std::vector<int32_t> variants;
        for (int32_t level = 0; level < LEVELS_PER_TABLE; ++level) {
            const LevelParams* params = table.GetLevelParams(type, level);
            ASSERT_NE(params, nullptr);
            EXPECT_GT(params->referenceTime, 0);
            EXPECT_EQ(params->weight, 100);
            variants.push_back(params->variant);
        }
        // Each table numbers its levels once each.
        std::sort(variants.begin(), variants.end());
        // After sorting, each place must equal its own number. A repeated 3 would put 3 at place 4
        // and fail there.
        for (int32_t i = 0; i < LEVELS_PER_TABLE; ++i) {
            EXPECT_EQ(variants[i], i);
        }
    }
}

}  // namespace
