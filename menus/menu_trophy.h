// The Trophy statistics in plain code: the two graphs of daily averages with their highest and lowest bars, the
// unlocked and mastered counts of a category, the time and percent texts, and the bars' growth.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

class MenuServices;

constexpr int32_t MENU_TROPHY_CATEGORIES = 5;
constexpr size_t MENU_TROPHY_TEXT_SIZE = 64;
constexpr int32_t MENU_GRAPH_GROWTH = 10;

template <size_t N>
struct TrophyGraph {
    std::array<int32_t, N> values{};  // percent of the maximum, oldest first
    std::array<int32_t, N> shown{};   // as drawn, growing toward values
    int32_t max = 1;
    int32_t maxIndex = -1;
    int32_t minIndex = -1;
    int animating = 0;

    // Daily averages from newest (0) to oldest, 0 = no data; leading empty days are moved to the end.
    void Build(const std::array<int32_t, N>& newestFirst);
    void Restart()
    {
        shown.fill(0);
        animating = 1;
    }
    // One frame of growth: up by at most 10 a frame, down at once; the animation ends in a frame without change.
    void Grow();
};

struct TrophyPage {
    int32_t category = 0;
    TrophyGraph<7> graph7;
    TrophyGraph<30> graph30;
    int32_t unlocked = 0, unlockedTotal = 0, mastered = 0, masteredTotal = 0;
    std::array<WCHAR, MENU_TROPHY_TEXT_SIZE> unlockedText{};
    std::array<WCHAR, MENU_TROPHY_TEXT_SIZE> masteredText{};
    std::array<WCHAR, MENU_TROPHY_TEXT_SIZE> timeText{};
    std::array<WCHAR, MENU_TROPHY_TEXT_SIZE> percentText{};

    void Compute(MenuServices* services, int32_t category);
};

// Stars of a game's level position from its best percent; a position without a level has none.
int32_t LevelStars(MenuServices* services, int32_t game, int32_t position);
// Exercises of the category mask, and those with every level unlocked or with five stars on every level.
void CountUnlockedModules(MenuServices* services, int32_t mask, int32_t* total, int32_t* count);
void CountMasteredModules(MenuServices* services, int32_t mask, int32_t* total, int32_t* count);
// "hh:mm:ss" of a time in milliseconds.
void FormatTrophyTime(uint32_t ms, WCHAR* out, size_t size);
