// Day-by-day history of the best scores per category and the per-category answer counters.
// Dates are only ever compared, never subtracted, and sums run in 64 bits, so no stored value can overflow them.
#include "app/history.h"

#include <algorithm>
#include <new>

#include "platform/window.h"

namespace {

// Keeps thirty days of best scores for each of four categories, plus twelve answer counters, and
// reduces them to averages, percentages and times. A score goes from its game index to a category
// and a slot, then into today's record, which FindDayRecord finds or starts in a table made on
// first use. GetHistoryAverage reads back by position within one category, or by date across all
// four. The bounds here are half-open ranges, so game 20 falls in category 2 at slot 5.
const int CATEGORY_FIRST_GAME[CATEGORY_COUNT + 1] = {0, 15, 24, 36, GAME_COUNT};

// The mean of the played scores of the records, or 0 when none holds one; a mean of 0 reads as 1, so that 0
// always means "no data".
int32_t MeanOfRecords(const DayRecord* const* records, int count)
{
    int64_t sum = 0;
    int64_t played = 0;
    for (int r = 0; r < count; ++r) {
        // A free record of a cleared table holds zeros, and a zero score counts as played, so free
        // records must be skipped by date.
        if (records[r]->date == 0) {
            continue;
        }
        for (int32_t score : records[r]->scores) {
            if (score >= 0) {
                sum += score;
                ++played;
            }
        }
    }
    if (played == 0) {
        return 0;
    }
    // The division truncates: 80 and 85 give 82, while 0, 0 and 1 give 0, which is then reported
    // as 1.
    int64_t mean = sum / played;
    return mean == 0 ? 1 : static_cast<int32_t>(mean);
}

// Filling with -1 matters twice: unplayed slots stay out of the means, and a first score of 0
// still counts as an improvement.
void StartDayRecord(DayRecord& record, int32_t date)
{
    record.date = date;
    record.scores.fill(HISTORY_NOT_PLAYED);
}

// Counters wrap as the handheld's did, without the undefined overflow of signed arithmetic.
void AddWrapping(int32_t& counter, uint32_t amount)
{
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + amount);
}

}  // namespace

int32_t GetDateCode()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return static_cast<int32_t>(now.wYear) * 10000 + static_cast<int32_t>(now.wMonth) * 100 +
           static_cast<int32_t>(now.wDay);
}

DayRecord* FindDayRecord(HistoryTable* table, int32_t date)
{
    if (table == nullptr) {
        return nullptr;
    }
    // Used records precede free ones, so the first free record proves the date is absent. Date 0
    // would match a free record and return it unstarted.
    for (DayRecord& record : table->days) {
        if (record.date == date) {
            return &record;
        }
        if (record.date == 0) {
            StartDayRecord(record, date);
            return &record;
        }
    }
    // Thirty other days are kept: the oldest goes, and the new day is the newest.
    std::move(table->days.begin() + 1, table->days.end(), table->days.begin());
    // After the shift this slot still holds a copy of the previous newest day, so it must be
    // restarted. Pointers obtained earlier now refer to the following day's record.
    DayRecord& newest = table->days[HISTORY_DAYS - 1];
    StartDayRecord(newest, date);
    return &newest;
}

int CompareDayRecords(const DayRecord& a, const DayRecord& b)
{
    if (a.date < b.date) {
        return -1;
    }
    return a.date > b.date ? 1 : 0;
}

int CategoryOfGame(int gameIndex)
{
    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        if (gameIndex >= CATEGORY_FIRST_GAME[category - 1] && gameIndex < CATEGORY_FIRST_GAME[category]) {
            return category;
        }
    }
    return 0;
}

int FirstGameOfCategory(int category)
{
    if (category < 1 || category > CATEGORY_COUNT) {
        return 0;
    }
    return CATEGORY_FIRST_GAME[category - 1];
}

Statistics::Statistics() : tables(), counters{} {}

HistoryTable* Statistics::GetTable(int category) const
{
    if (category < 1 || category > CATEGORY_COUNT) {
        return nullptr;
    }
    return tables[category - 1].get();
}

HistoryTable* Statistics::EnsureTable(int category)
{
    if (category < 1 || category > CATEGORY_COUNT) {
        return nullptr;
    }
    std::unique_ptr<HistoryTable>& table = tables[category - 1];
    if (!table) {
        // A failed allocation leaves null, which FindDayRecord passes on and RecordDailyScore
        // reports as -1.
        table.reset(new (std::nothrow) HistoryTable());
    }
    return table.get();
}

bool Statistics::HasAllTables() const
{
    for (const std::unique_ptr<HistoryTable>& table : tables) {
        if (!table) {
            return false;
        }
    }
    return true;
}

int32_t Statistics::RecordDailyScore(int gameIndex, int32_t score)
{
    int category = CategoryOfGame(gameIndex);
    if (category == 0) {
        return 0;
    }
    DayRecord* record = FindDayRecord(EnsureTable(category), GetDateCode());
    if (record == nullptr) {
        return HISTORY_NOT_PLAYED;
    }
    // The widest category has 15 games, so the slot stays within the 20 of a record.
    int32_t& stored = record->scores[gameIndex - FirstGameOfCategory(category)];
    int32_t previous = stored;
    if (stored < score) {
        stored = score;
    }
    return previous;
}

int32_t Statistics::GetHistoryAverage(int n, int category, int32_t* out) const
{
    int32_t ignored = 0;
    int32_t& result = out != nullptr ? *out : ignored;
    // Cleared before any exit, so out is 0 even when -1 is returned.
    result = 0;
    if (!HasAllTables()) {
        return 0;
    }

    if (category >= 1 && category <= CATEGORY_COUNT) {
        const HistoryTable& table = *tables[category - 1];
        // Stays 0 for an empty table too; n = 0 then reads a free record and yields 0 instead of
        // -1.
        int newest = 0;
        for (int i = HISTORY_DAYS - 1; i >= 1; --i) {
            if (table.days[i].date != 0) {
                newest = i;
                break;
            }
        }
        // With five days used, newest is 4: n = 4 is the oldest day and n = 5 returns -1.
        if (n < 0 || n > newest) {
            return -1;
        }
        const DayRecord* record = &table.days[newest - n];
        result = MeanOfRecords(&record, 1);
        return result;
    }
    if (category != 0 || n < 0) {
        return 0;
    }

    // Every record of the four tables by date; the n-th distinct date back from the newest is the wanted day.
    std::array<const DayRecord*, CATEGORY_COUNT * HISTORY_DAYS> all;
    size_t count = 0;
    for (const std::unique_ptr<HistoryTable>& table : tables) {
        for (const DayRecord& record : table->days) {
            all[count++] = &record;
        }
    }
    // Only pointers are sorted, so the tables keep their order. Free records, with date 0, gather
    // at the front.
    std::stable_sort(all.begin(), all.end(),
                     [](const DayRecord* a, const DayRecord* b) { return CompareDayRecords(*a, *b) < 0; });
    // Starts at -1 so that the newest date becomes number 0. For sorted dates 0, 5, 7, 7, n = 0
    // ends with first = 2, n = 1 with first = 1, and n = 2 reaches the free record.
    int distinct = -1;
    size_t first = all.size();
    for (size_t i = all.size(); i-- > 0;) {
        if (i + 1 == all.size() || all[i]->date != all[i + 1]->date) {
            ++distinct;
            if (distinct > n) {
                break;
            }
        }
        if (distinct == n) {
            first = i;
        }
    }
    if (first == all.size() || all[first]->date == 0) {
        return 0;
    }
    size_t last = first;
    while (last < all.size() && all[last]->date == all[first]->date) {
        ++last;
    }
    // All scores of that date are pooled, so a category with more played games weighs more.
    result = MeanOfRecords(&all[first], static_cast<int>(last - first));
    return result;
}

void Statistics::CountAnswer(int category)
{
    if (category >= 1 && category <= CATEGORY_COUNT) {
        AddWrapping(counters[category - 1], 1);
    }
}

void Statistics::CountCorrectAnswer(int category)
{
    if (category >= 1 && category <= CATEGORY_COUNT) {
        AddWrapping(counters[CATEGORY_COUNT + category - 1], 1);
    }
}

void Statistics::AddAnswerTime(uint32_t ms, int category)
{
    if (category >= 1 && category <= CATEGORY_COUNT) {
        AddWrapping(counters[2 * CATEGORY_COUNT + category - 1], ms);
    }
}

int32_t Statistics::GetAnswers(int category) const
{
    return category >= 1 && category <= CATEGORY_COUNT ? counters[category - 1] : 0;
}

int32_t Statistics::GetCorrectAnswers(int category) const
{
    return category >= 1 && category <= CATEGORY_COUNT ? counters[CATEGORY_COUNT + category - 1] : 0;
}

int32_t Statistics::GetCategoryPercent(int category) const
{
    if (category < 0 || category > CATEGORY_COUNT) {
        return 0;
    }
    int64_t answers = 0;
    int64_t correct = 0;
    for (int c = 1; c <= CATEGORY_COUNT; ++c) {
        if (category == 0 || category == c) {
            answers += GetAnswers(c);
            correct += GetCorrectAnswers(c);
        }
    }
    // Also catches sums made negative by wrapped counters.
    if (answers <= 0 || correct <= 0) {
        return 0;
    }
    // Truncates, so 2 correct of 3 gives 66. Nothing here keeps correct at or below answers, hence
    // the cap before narrowing.
    int64_t percent = (100 * correct) / answers;
    return static_cast<int32_t>(std::min<int64_t>(percent, INT32_MAX));
}

uint32_t Statistics::GetCategoryTime(int category) const
{
    if (category < 0 || category > CATEGORY_COUNT) {
        return 0;
    }
    uint32_t total = 0;
    for (int c = 1; c <= CATEGORY_COUNT; ++c) {
        if (category == 0 || category == c) {
            // Reading the stored bits as unsigned recovers times beyond the signed range; the
            // total itself wraps at 32 bits.
            total += static_cast<uint32_t>(counters[2 * CATEGORY_COUNT + c - 1]);
        }
    }
    return total;
}

void Statistics::ClearStatistics()
{
    counters.fill(0);
    // Tables are overwritten in place, so pointers from GetTable stay valid and missing tables
    // stay missing.
    for (std::unique_ptr<HistoryTable>& table : tables) {
        if (table) {
            *table = HistoryTable();
        }
    }
}
