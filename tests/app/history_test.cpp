// Day-by-day history and the per-category statistics of a profile.
#include <gtest/gtest.h>

#include <vector>

#include "app/history.h"
#include "platform/device/testing.h"

namespace {

// Drives a Statistics object through whole days under a fixed test date and reads back the day
// tables, averages, percentages and times. Scores go in by game index, are filed under one of four
// categories and come out by category, with 0 standing for the categories together. The date set
// by the test chooses the day record, so it must be set before the score is recorded. The date is
// global: SetUp pins it and TearDown releases it for other tests.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { TestSetLocalDate(2009, 3, 14); }
    void TearDown() override { TestClearLocalDate(); }
    void MakeAllTables()
    {
        // Categories count from 1. The combined average of category 0 needs these tables, so a
        // test that reads it calls this first.
        for (int category = 1; category <= CATEGORY_COUNT; ++category) {
            ASSERT_NE(stats.EnsureTable(category), nullptr);
        }
    }
    // Returns the average and passes the call's own result out on request. The -999 start value
    // would show up in an expectation if the call left its output unwritten.
    int32_t Average(int n, int category, int32_t* result = nullptr)
    {
        int32_t out = -999;
        int32_t r = stats.GetHistoryAverage(n, category, &out);
        if (result != nullptr) {
            *result = r;
        }
        return out;
    }
    Statistics stats;
};

TEST_F(HistoryTest, DateCodesSortInDateOrder)
{
    TestSetLocalDate(2009, 12, 31);
    int32_t newYearsEve = GetDateCode();
    // Year, month and day fill separate decimal places: 2009 * 10000 + 12 * 100 + 31 = 20091231,
    // which is below 20100101.
    EXPECT_EQ(newYearsEve, 20091231);
    TestSetLocalDate(2010, 1, 1);
    EXPECT_LT(newYearsEve, GetDateCode());
}

TEST_F(HistoryTest, FirstScoreOfTheDayAndBetterOnes)
{
    // The return value is the score held before the call, here the marker for none.
    EXPECT_EQ(stats.RecordDailyScore(3, 50), HISTORY_NOT_PLAYED);
    // A reference to the live record, so later expectations see each new score without fetching it
    // again.
    const DayRecord& today = stats.GetTable(1)->days[0];
    EXPECT_EQ(today.date, 20090314);
    for (int slot = 0; slot < HISTORY_SLOTS; ++slot) {
        EXPECT_EQ(today.scores[slot], slot == 3 ? 50 : HISTORY_NOT_PLAYED) << "slot " << slot;
    }
    // A lower score leaves 50 in place and a higher one replaces it, yet both calls return 50, the
    // best before them.
    EXPECT_EQ(stats.RecordDailyScore(3, 30), 50);
    EXPECT_EQ(today.scores[3], 50);
    EXPECT_EQ(stats.RecordDailyScore(3, 70), 50);
    EXPECT_EQ(today.scores[3], 70);

    // Each game lands in its own category's table, at its place within the category.
    struct Case {
        int game;
        int category;
        int slot;
    };
    // The slot is the game index less the first index of its category: 23 - 15 = 8 and 43 - 36 =
    // 7.
    for (const Case& c : std::vector<Case>{{14, 1, 14}, {15, 2, 0}, {23, 2, 8}, {24, 3, 0}, {36, 4, 0}, {43, 4, 7}}) {
        stats.RecordDailyScore(c.game, 40 + c.game);
        EXPECT_EQ(stats.GetTable(c.category)->days[0].scores[c.slot], 40 + c.game) << "game " << c.game;
    }
    // An index outside 0 to 43 gives 0, not HISTORY_NOT_PLAYED.
    EXPECT_EQ(stats.RecordDailyScore(44, 10), 0);
    EXPECT_EQ(stats.RecordDailyScore(-1, 10), 0);
}

TEST_F(HistoryTest, ThirtyDaysAreKeptInOrder)
{
    // One day more than the table holds: 1 January drops out, so place i holds 2 + i January.
    for (int day = 1; day <= 31; ++day) {
        TestSetLocalDate(2009, 1, day);
        stats.RecordDailyScore(0, day);
    }
    const HistoryTable& table = *stats.GetTable(1);
    for (int i = 0; i < HISTORY_DAYS; ++i) {
        EXPECT_EQ(table.days[i].date, 20090102 + i);
        EXPECT_EQ(table.days[i].scores[0], 2 + i);
    }

    // The clock set back to a day still kept updates that day's record.
    TestSetLocalDate(2009, 1, 5);
    // 5 January sits at place 3, since 2 + 3 = 5. The newest day must stay last.
    EXPECT_EQ(stats.RecordDailyScore(0, 99), 5);
    EXPECT_EQ(table.days[3].scores[0], 99);
    EXPECT_EQ(table.days[29].date, 20090131);
}

TEST_F(HistoryTest, AveragesPerCategoryAndForAll)
{
    int32_t result = 0;
    stats.RecordDailyScore(36, 80);
    EXPECT_EQ(Average(0, 4, &result), 0);  // not every table exists yet
    EXPECT_EQ(result, 0);

    MakeAllTables();
    stats.RecordDailyScore(37, 61);
    EXPECT_EQ(Average(0, 4), 70);          // (80 + 61) / 2
    EXPECT_EQ(Average(0, 0), 70);          // a day of reaction only
    EXPECT_EQ(Average(0, 1, &result), 0);  // an empty table has no data
    EXPECT_EQ(result, 0);

    stats.RecordDailyScore(2, 10);  // a second category on the same day
    // The mean is taken over single scores, 151 / 3 = 50 cut down. A mean of the category means
    // would give (70 + 10) / 2 = 40.
    EXPECT_EQ(Average(0, 0), 50);   // (80 + 61 + 10) / 3

    TestSetLocalDate(2009, 3, 15);
    stats.RecordDailyScore(20, 0);  // all that day's scores are 0: reported as 1
    EXPECT_EQ(Average(0, 2), 1);
    EXPECT_EQ(Average(0, 0), 1);
    // The first argument counts days back from the newest, so 1 is 14 March.
    EXPECT_EQ(Average(1, 0), 50);
    EXPECT_EQ(Average(2, 0, &result), 0);  // past the oldest day
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Average(1, 4), 0);
    EXPECT_EQ(Average(1, 4, &result), 0);  // a category's days end before n
    EXPECT_LT(result, 0);
    EXPECT_EQ(Average(0, 5, &result), 0);
    EXPECT_EQ(result, 0);
}

TEST_F(HistoryTest, AveragesOfStoredValuesThatTheGameNeverWrites)
{
    MakeAllTables();
    DayRecord& record = stats.GetTable(3)->days[0];
    record.date = 20090314;
    record.scores.fill(HISTORY_NOT_PLAYED);
    EXPECT_EQ(Average(0, 3), 0);  // a day without a played score
    record.scores[0] = -5;        // negative scores are not played scores
    record.scores[1] = 50;
    EXPECT_EQ(Average(0, 3), 50);
    record.scores[0] = INT32_MAX;  // sums do not overflow
    // Two such values would wrap a 32-bit sum, while their mean still fits.
    record.scores[1] = INT32_MAX;
    EXPECT_EQ(Average(0, 3), INT32_MAX);
    EXPECT_EQ(Average(0, 0), INT32_MAX);
}

TEST_F(HistoryTest, PercentTimeAndCounters)
{
    for (int i = 0; i < 9; ++i) {
        stats.CountAnswer(1);
    }
    for (int i = 0; i < 7; ++i) {
        stats.CountCorrectAnswer(1);
    }
    // 7 of 9 is 77.8, cut down rather than rounded.
    EXPECT_EQ(stats.GetCategoryPercent(1), 77);
    EXPECT_EQ(stats.GetCategoryPercent(2), 0);  // no answers

    for (int i = 0; i < 41; ++i) {
        stats.CountAnswer(3);
    }
    for (int i = 0; i < 22; ++i) {
        stats.CountCorrectAnswer(3);
    }
    // Counts are added before dividing. In doubles 0.58 * 100 falls just short of 58 and would be
    // cut to 57.
    EXPECT_EQ(stats.GetCategoryPercent(0), 58);  // 29 of 50, exactly
    for (int category : {5, -1}) {
        stats.CountAnswer(category);
        stats.CountCorrectAnswer(category);
        stats.AddAnswerTime(100, category);
        EXPECT_EQ(stats.GetCategoryPercent(category), 0);
        EXPECT_EQ(stats.GetCategoryTime(category), 0u);
    }
    // The counts for categories 5 and -1 went nowhere near these two.
    EXPECT_EQ(stats.GetAnswers(1) + stats.GetAnswers(3), 50);

    stats.AddAnswerTime(1500, 1);
    stats.AddAnswerTime(250, 4);
    EXPECT_EQ(stats.GetCategoryTime(1), 1500u);
    EXPECT_EQ(stats.GetCategoryTime(0), 1750u);

    stats.RecordDailyScore(0, 60);
    stats.ClearStatistics();
    EXPECT_EQ(stats.GetCategoryPercent(0), 0);
    EXPECT_EQ(stats.GetCategoryTime(0), 0u);
    EXPECT_EQ(stats.GetTable(1)->days[0].date, 0);
    EXPECT_EQ(stats.GetTable(2), nullptr);  // clearing makes no tables
}

}  // namespace
