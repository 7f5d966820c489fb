// Day-by-day history of the best scores per category and the per-category answer counters of the current profile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#define CATEGORY_COUNT     4
#define HISTORY_DAYS       30
#define HISTORY_SLOTS      20
#define HISTORY_NOT_PLAYED (-1)
#define GAME_COUNT         44

// One day of a category: the date code yyyymmdd (0 = free) and the best score of each of its modules.
struct DayRecord {
    int32_t date;
    std::array<int32_t, HISTORY_SLOTS> scores;  // by game index less the category's first; -1 = not played
};

// Thirty days of a category in the order their days were first used, oldest first; free records at the end.
struct HistoryTable {
    std::array<DayRecord, HISTORY_DAYS> days;
};

// The local date as year * 10000 + month * 100 + day.
int32_t GetDateCode();
// The record of date in table, a newly started one (dropping the oldest when all 30 are used), or null for null.
DayRecord* FindDayRecord(HistoryTable* table, int32_t date);
// Orders records by date: negative, 0 or positive.
int CompareDayRecords(const DayRecord& a, const DayRecord& b);
// Category 1..4 of a game index 0..43, or 0 outside.
int CategoryOfGame(int gameIndex);
// The first game index of category 1..4.
int FirstGameOfCategory(int category);

// The history tables (made on first use) and the twelve counters: answers, correct answers and answer time in ms,
// each for categories 1..4.
class Statistics {
public:
    Statistics();

    // Keeps the larger of the stored and the given score in today's record; the previous value (-1 when not played
    // today), or 0 for a game index outside 0..43.
    int32_t RecordDailyScore(int gameIndex, int32_t score);
    // out = mean played score of the n-th day back (0 the newest) of category 1..4, or of every category on the
    // n-th distinct date back for 0. out is 0 wherever there is no data; a mean of 0 is reported as 1. The result
    // equals out, except that it is negative when n reaches before the oldest record of a category.
    int32_t GetHistoryAverage(int n, int category, int32_t* out) const;
    void CountAnswer(int category);
    void CountCorrectAnswer(int category);
    void AddAnswerTime(uint32_t ms, int category);
    // The exact integer (100 x correct) / answers of the category, or of all four for 0; 0 without answers.
    int32_t GetCategoryPercent(int category) const;
    uint32_t GetCategoryTime(int category) const;
    // Counters to 0 and every existing table cleared.
    void ClearStatistics();

    // Table of category 1..4, or null when not made yet.
    HistoryTable* GetTable(int category) const;
    // Makes the table of category 1..4 (cleared) when missing; null when it cannot be made.
    HistoryTable* EnsureTable(int category);
    bool HasAllTables() const;

    // The counters as stored: answers 1..4, correct answers 1..4, answer time 1..4.
    std::array<int32_t, 3 * CATEGORY_COUNT>& Counters() { return counters; }
    const std::array<int32_t, 3 * CATEGORY_COUNT>& Counters() const { return counters; }
    int32_t GetAnswers(int category) const;
    int32_t GetCorrectAnswers(int category) const;

private:
    std::array<std::unique_ptr<HistoryTable>, CATEGORY_COUNT> tables;
    std::array<int32_t, 3 * CATEGORY_COUNT> counters;
};
