// The Trophy statistics in plain code: graphs, counts and texts of a category.
#include "menus/menu_trophy.h"

#include "app/config_file.h"
#include "app/module_table.h"
#include "menus/menu_details.h"
#include "menus/menu_services.h"
#include "platform/crt.h"

// Fills the bars from a newest-first history, so the newest value lands at the right end, and
// negative input becomes 0. For N = 7, {80, 60, 0, 40, 0, 0, 0} turns into {40, 0, 60, 80, 0, 0,
// 0} after the shift and {50, 0, 75, 100, 0, 0, 0} after scaling, with maxIndex 3 and minIndex 0.
// Neither shown nor animating is touched here; Grow works on those.
template <size_t N>
void TrophyGraph<N>::Build(const std::array<int32_t, N>& newestFirst)
{
    const int32_t n = static_cast<int32_t>(N);
    for (int32_t i = 0; i < n; ++i) {
        values[n - 1 - i] = newestFirst[i] > 0 ? newestFirst[i] : 0;
    }
    int32_t lead = 0;
    while (lead < n && values[lead] == 0) {
        ++lead;
    }
    // Moves the oldest nonzero value to index 0 and pads the right with zeros; gaps between values
    // stay. An all-zero history has lead == n and is left alone.
    if (lead > 0 && lead < n) {
        for (int32_t i = 0; i < n; ++i) {
            values[i] = i + lead < n ? values[i + lead] : 0;
        }
    }
    max = 0;
    maxIndex = -1;
    minIndex = -1;
    int32_t min = 0;
    // Runs from the right with strict comparisons, so among equal values the rightmost one gets
    // the index.
    for (int32_t i = n - 1; i >= 0; --i) {
        if (values[i] > max) {
            max = values[i];
            maxIndex = i;
        }
        // Zeros and values of 110 or more can't be the minimum; minIndex stays -1 if nothing
        // qualifies.
        if (values[i] != 0 && values[i] < 110 && (minIndex == -1 || values[i] < min)) {
            min = values[i];
            minIndex = i;
        }
    }
    // Keeps the division below valid for an empty graph; maxIndex stays -1 then.
    if (max == 0) {
        max = 1;
    }
    for (int32_t& v : values) {
        v = v * 100 / max;
    }
}

// Moves each shown bar one step towards its value: up by at most MENU_GRAPH_GROWTH, down at once.
// The animation ends on the first call that finds nothing to change, one call after the last bar
// arrives.
template <size_t N>
void TrophyGraph<N>::Grow()
{
    if (!animating) {
        return;
    }
    bool changed = false;
    for (size_t i = 0; i < N; ++i) {
        if (shown[i] < values[i]) {
            const int32_t d = values[i] - shown[i];
            shown[i] += d > MENU_GRAPH_GROWTH ? MENU_GRAPH_GROWTH : d;
            changed = true;
        } else if (shown[i] > values[i]) {
            shown[i] = values[i];
            changed = true;
        }
    }
    if (!changed) {
        animating = 0;
    }
}

// The member bodies live in this source file, so another graph size needs its own instantiation
// here to link.
template struct TrophyGraph<7>;
template struct TrophyGraph<30>;

// The position counts playable levels and is first turned into a level number, which must be
// range-checked before it indexes bestPercent.
int32_t LevelStars(MenuServices* services, int32_t game, int32_t position)
{
    const ModuleProgress* progress = services->GetModuleProgress(game);
    const int32_t level = services->GetNthAvailableLevel(game, position);
    if (progress == nullptr || level < 0 || level >= static_cast<int32_t>(PROGRESS_LEVELS)) {
        return 0;
    }
    return StarsFromScore(progress->bestPercent[level]);
}

namespace {

int32_t LevelCount(MenuServices* services, int32_t game)
{
    const ModuleInfo* info = services->GetModuleInfo(game);
    const int32_t n = info != nullptr ? info->playableLevels : 0;
    return n < 0 ? 0 : (n > MENU_MAX_LEVELS ? MENU_MAX_LEVELS : n);
}

}  // namespace

void CountUnlockedModules(MenuServices* services, int32_t mask, int32_t* total, int32_t* count)
{
    *total = 0;
    *count = 0;
    for (int32_t g = 0; g < MENU_GAME_COUNT; ++g) {
        if (!services->ModuleHasCategory(g, mask)) {
            continue;
        }
        ++*total;
        const int32_t n = LevelCount(services, g);
        bool all = true;
        // The last level isn't needed: with 5 levels, positions 0 to 3 must each have a star. With
        // one level or none the module counts at once.
        for (int32_t k = 0; k + 1 < n && all; ++k) {
            all = LevelStars(services, g, k) >= 1;
        }
        *count += all ? 1 : 0;
    }
}

void CountMasteredModules(MenuServices* services, int32_t mask, int32_t* total, int32_t* count)
{
    *total = 0;
    *count = 0;
    for (int32_t g = 0; g < MENU_GAME_COUNT; ++g) {
        if (!services->ModuleHasCategory(g, mask)) {
            continue;
        }
        ++*total;
        const int32_t n = LevelCount(services, g);
        bool all = true;
        // Unlike the unlocked count, this includes the last level.
        for (int32_t k = 0; k < n && all; ++k) {
            all = LevelStars(services, g, k) == 5;
        }
        *count += all ? 1 : 0;
    }
}

// Takes milliseconds: 3725000 gives 01:02:05. Hours don't wrap at 24.
void FormatTrophyTime(uint32_t t, WCHAR* out, size_t size)
{
    WSPrintf(out, size, u"%02d:%02d:%02d", static_cast<int>(t / 3600000u), static_cast<int>(t / 60000u % 60u),
             static_cast<int>(t / 1000u % 60u));
}

void TrophyPage::Compute(MenuServices* services, int32_t c)
{
    category = c;
    std::array<int32_t, 7> days7{};
    for (int32_t i = 0; i < 7; ++i) {
        services->GetHistoryAverage(i, c, &days7[i]);
    }
    graph7.Build(days7);
    std::array<int32_t, 30> days30{};
    for (int32_t i = 0; i < 30; ++i) {
        services->GetHistoryAverage(i, c, &days30[i]);
    }
    graph30.Build(days30);
    unlocked = unlockedTotal = mastered = masteredTotal = 0;
    // Category 0 sums all four, so a module in two categories counts twice. Category k is bit k -
    // 1 of the mask: 3 gives 4.
    for (int32_t k = 1; k <= 4; ++k) {
        if (c != 0 && k != c) {
            continue;
        }
        int32_t total = 0;
        int32_t count = 0;
        CountUnlockedModules(services, 1 << (k - 1), &total, &count);
        unlockedTotal += total;
        unlocked += count;
        CountMasteredModules(services, 1 << (k - 1), &total, &count);
        masteredTotal += total;
        mastered += count;
    }
    WSPrintf(unlockedText.data(), unlockedText.size(), u"%d of %d", unlocked, unlockedTotal);
    WSPrintf(masteredText.data(), masteredText.size(), u"%d of %d", mastered, masteredTotal);
    FormatTrophyTime(services->GetCategoryTime(c), timeText.data(), timeText.size());
    WSPrintf(percentText.data(), percentText.size(), u"%d%%", services->GetCategoryPercent(c));
}
