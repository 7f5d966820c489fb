// The Details screen in plain code: the per-exercise records, stars and unlocks, the level rows' geometry and
// glide, the completion ring, the carousel's physics and the favourites' order.
#pragma once

#include <array>
#include <cstdint>

#include "menus/menu_grid.h"
#include "platform/types.h"

class Surface;

constexpr int32_t MENU_MAX_LEVELS = 10;
constexpr int32_t MENU_GLIDE_STEP = 3;

struct GameDetailsRecord {
    int32_t levelCount = 0;  // 0..10
    int32_t selectedLevel = 0;
    std::array<int32_t, MENU_MAX_LEVELS> stars{};
    std::array<int32_t, MENU_MAX_LEVELS> unlocked{};
    Surface* picture = nullptr;
    int32_t lastPlayedLevel = 0;
    int32_t starsWon = 0;
    std::array<int32_t, MENU_MAX_LEVELS> rowY{};
    int32_t highlightY = 0;
};

// A percent 0..100 as 0..5 stars; values outside are clamped first.
int32_t StarsFromScore(int32_t percent);
// Unlocked: level 0 always, level k once level k - 1 has a star.
void ComputeUnlocks(GameDetailsRecord* record);
// Total stars over levelCount x 5, in percent, truncated; 0 without a level.
int32_t CompletionPercent(const GameDetailsRecord& record);
// Centre of the ring marker for a percent, on a circle of radius r around (cx, cy), clockwise from the top.
POINT RingMarkerCentre(int32_t percent, int32_t cx, int32_t cy, int32_t r);
// a x c / b in double precision, truncated; 0 when b is 0.
int32_t ScaleMagnifierOffset(int32_t a, int32_t b, int32_t c);

// The level list's geometry, read from the Details form.
struct LevelRows {
    int32_t listTop = 0;
    int32_t rowHeight = 0;          // above 0 for a usable list
    int32_t selectedRowHeight = 0;  // the selection bar's height
    int32_t starHeight = 0;
    int32_t barX = 0;
    int32_t barWidth = 0;

    bool Usable() const { return rowHeight > 0; }
    int32_t RowY(int32_t row, int32_t expandedRow) const;
    int32_t RowTop(int32_t expandedRow) const;
    // Every row's y and the highlight's from the record's selected level.
    void Layout(GameDetailsRecord* record) const;
    // The row under a point, or -1.
    int32_t Hit(const GameDetailsRecord& record, int32_t x, int32_t y) const;
    // A vertical drag through the list: rows and highlight follow y; returns the level now selected.
    int32_t SelectAtY(GameDetailsRecord* record, int32_t y) const;
    // One frame of the glide toward target: 1 while anything moved.
    int Glide(GameDetailsRecord* record, int32_t target) const;
};

// The carousel of Details pages: offset = page position x page width plus the scroll within the page.
struct CarouselPhysics {
    int32_t pageWidth = 0;
    int32_t offset = 0;
    int32_t count = 0;  // pages in the shown list

    int32_t MaxOffset() const { return count > 1 && pageWidth > 0 ? pageWidth * (count - 1) : 0; }
    void Scroll(int32_t dx);
    bool BetweenPages() const { return pageWidth > 0 && offset % pageWidth != 0; }
    int32_t Page() const { return pageWidth > 0 ? offset / pageWidth : 0; }
    // Aims the velocity at the next page boundary beyond the natural landing point and moves the offset by the
    // part the coasting will not cover.
    void Fling(int32_t* velocity);
};

// Favourites order: the nearest favourite below g (-1 none), above g (44 none; g = -1 gives the first).
int32_t FindPreviousFavourite(const MenuFavourites& f, int32_t g);
int32_t FindNextFavourite(const MenuFavourites& f, int32_t g);
