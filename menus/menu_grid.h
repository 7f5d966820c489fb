// The Main screen's grid in plain code: its geometry per display variant, the items of the shown list, the cursor,
// the scroll physics (drag, fling, coasting, snap to a column), the caption split and the favourites record.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

class Surface;

constexpr int32_t MENU_GAME_COUNT = 44;
constexpr int32_t MENU_OPTION_COUNT = 3;
constexpr size_t MENU_CAPTION1_SIZE = 64;
constexpr size_t MENU_CAPTION2_SIZE = 32;

// What the grid shows.
constexpr int32_t MENU_LIST_ALL = 1;
constexpr int32_t MENU_LIST_FAVOURITES = 2;
constexpr int32_t MENU_LIST_OPTIONS = 3;

// The stored favourites: a flag per game and the count, 180 bytes.
constexpr uint32_t MENU_FAVOURITES_BLOCK_SIZE = 4 * MENU_GAME_COUNT + 4;

struct MenuGridItem {
    int32_t selected = 0;
    int32_t x = 0;  // top-left of the icon relative to the viewport; x runs across all pages
    int32_t y = 0;
    Surface* icon = nullptr;  // a frame of Main's icon sprite
    int32_t index = 0;        // game index, or option index in the options list
    std::array<WCHAR, MENU_CAPTION1_SIZE> caption1{};
    std::array<WCHAR, MENU_CAPTION2_SIZE> caption2{};
};

struct GridGeometry {
    bool valid = false;  // false: nothing is laid out, drawn, hit or moved
    int32_t gridX = 0, gridY = 0, gridWidth = 0, gridHeight = 0;
    int32_t columns = 4, rows = 3;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t iconWidth = 0, iconHeight = 0;
    int32_t cellMargin = 0;  // x of column 0 on an aligned page
    int32_t PageSize() const { return columns * rows; }
    int32_t PageWidth() const { return columns * cellWidth; }
};

// Columns and rows by display variant, cells from the viewport. A viewport narrower than its columns or an icon
// wider than a cell gives no grid.
GridGeometry ComputeGridGeometry(int32_t gridX, int32_t gridY, int32_t gridWidth, int32_t gridHeight, int32_t iconWidth,
                                 int32_t iconHeight, int variant);

// The distance a fling of velocity v covers with the per-frame decay (v, then less its 20 %, at least 1).
int32_t SumDecayingSteps(int32_t v);
// One frame of coasting: the velocity less its 20 % (at least 1) toward 0.
int32_t DecayVelocity(int32_t v);

// Text width in the caption font; null measure: no split.
typedef int32_t (*CaptionMeasure)(const void* context, const WCHAR* text);
// caption1 = the text (at most 63 characters); when it is at least minWidth wide it is cut at its last blank and
// caption2 takes the rest (at most 31).
void SplitCaption(const WCHAR* text, CaptionMeasure measure, const void* measureContext, int32_t minWidth,
                  WCHAR* caption1, WCHAR* caption2);

class MenuGrid {
public:
    GridGeometry geometry;
    std::array<MenuGridItem, MENU_GAME_COUNT> items{};
    int32_t count = 0;          // items of the shown list
    int32_t selectedItem = -1;  // -1 none

    // Item positions from scratch (item 0 at the first cell of the first page), or with item 0 at x = offset.
    void LayoutFresh();
    void LayoutAt(int32_t offset);
    void Scroll(int32_t dx);
    // One snap step toward the nearest column: 1 moving, 0 aligned (also with no item).
    int Snap();
    // Aims the velocity at a page boundary and moves the grid by the part the coasting will not cover.
    void Fling(int32_t* velocity);
    // The item whose icon rectangle (edges included) holds the screen point, among the list's items; -1 none.
    int32_t HitItem(int32_t x, int32_t y) const;
    void Select(int32_t item);
    void ClearSelection();
    void MoveRight();
    void MoveLeft();
    void MoveUp();
    void MoveDown();
    bool IsVisible(int32_t item) const;
    bool IsInFirstColumn(int32_t item) const;
    bool IsInLastColumn(int32_t item) const;
    // The list's first item on its last page (0 with no item).
    int32_t FirstOnLastPage() const;
    // The rightmost item of the last page, which leaves last when the list slides out.
    int32_t RightmostOnLastPage() const;
    int32_t PageCount() const;
    // The page whose boundary the view is at or past.
    int32_t ShownPage() const;
    // Items n..43 emptied: no icon, no caption, not selected.
    void ClearFrom(int32_t n);
    // The selection inside the list: item 0 when it is not below the count.
    void KeepSelectionInList();
    bool SelectionInList() const { return selectedItem >= 0 && selectedItem < count; }
    // The page offset e of item 0 from the boundary on its left, 0..W-1.
    int32_t OffsetFromBoundary() const;

private:
    void LayoutFrom(int32_t pageOffset);
};

// The favourites kept with each profile.
struct MenuFavourites {
    std::array<int32_t, MENU_GAME_COUNT> flags{};
    int32_t count = 0;

    void Clear();
    // 1 when the game became a favourite, 0 when it was one or is out of range.
    int Add(int32_t game);
    // 1 when the game was a favourite and is no longer.
    int Remove(int32_t game);
    bool Is(int32_t game) const { return game >= 0 && game < MENU_GAME_COUNT && flags[game] == 1; }
    // Favourites below the game (its place in the favourites list when it is one).
    int32_t CountBefore(int32_t game) const;
    // Size always 180; a null block only asks it (0); else the zeroed block gets flags and count (1).
    int Save(uint8_t* block, uint32_t* size) const;
    // The flags as stored; the count is that of the flags equal to 1, whatever the block says.
    int Load(const uint8_t* block, uint32_t size);
};
