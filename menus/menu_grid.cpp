// The Main grid's plain logic: geometry, layout, cursor, scroll physics, caption split and favourites.
#include "menus/menu_grid.h"

#include "app/config_file.h"
#include "platform/crt.h"

namespace {

// Lays the items out as pages side by side in one long strip and moves that strip under a fixed
// viewport. ComputeGridGeometry must give a valid geometry first, since layout, scrolling, hits
// and cursor moves do nothing without it. Item 0's x serves as the scroll position: Scroll shifts
// all items together, and Fling, Snap and ShownPage read the position back from it. DecayVelocity
// and SumDecayingSteps must stay in step, because Fling relies on the sum to predict where
// coasting ends. The favourites are a separate flag table whose count follows its flags.
int32_t Sign(int32_t v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The largest m >= 0 whose fling distance stays within d (0 when none does).
int32_t LargestFlingWithin(int32_t d)
{
    int32_t m = 0;
    // The distance grows with the velocity, so the first m + 1 that overshoots ends the search:
    // for d = 50 the result is 10, as 10 covers 46 and 11 covers 56.
    while (d > 0 && SumDecayingSteps(m + 1) <= d) {
        ++m;
    }
    return m;
}

}  // namespace

GridGeometry ComputeGridGeometry(int32_t gridX, int32_t gridY, int32_t gridWidth, int32_t gridHeight, int32_t iconWidth,
                                 int32_t iconHeight, int variant)
{
    GridGeometry g;
    g.gridX = gridX;
    g.gridY = gridY;
    g.gridWidth = gridWidth;
    g.gridHeight = gridHeight;
    // Variant 2 is 5 x 2, variant 3 is 5 x 3, variants 4 and 5 are 4 x 4, and the others are 4 x
    // 3.
    g.columns = (variant == 2 || variant == 3) ? 5 : 4;
    g.rows = variant == 2 ? 2 : ((variant == 4 || variant == 5) ? 4 : 3);
    g.iconWidth = iconWidth;
    g.iconHeight = iconHeight;
    if (gridWidth < g.columns || gridHeight < g.rows || iconWidth <= 0 || iconHeight <= 0) {
        return g;
    }
    // Division drops the remainder, so a page can be narrower than the viewport: a width of 322 in
    // 4 columns gives cells of 80 and a page of 320.
    g.cellWidth = gridWidth / g.columns;
    g.cellHeight = gridHeight / g.rows + 1;
    if (iconWidth > g.cellWidth) {
        return g;
    }
    g.cellMargin = (g.cellWidth - iconWidth) / 2;
    g.valid = true;
    return g;
}

int32_t DecayVelocity(int32_t v)
{
    int32_t d = v * 20 / 100;
    // Below 5 in size the 20 % truncates to 0; the forced step of 1 is what lets coasting, and the
    // loop in SumDecayingSteps, reach 0.
    if (d == 0) {
        d = Sign(v);
    }
    return v - d;
}

int32_t SumDecayingSteps(int32_t v)
{
    int32_t sum = 0;
    int32_t b = v;
    while (b != 0) {
        // The first frame counts at full velocity, so 10 covers 10 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1
        // = 46. A negative velocity gives the mirrored sum.
        sum += b;
        b = DecayVelocity(b);
    }
    return sum;
}

void SplitCaption(const WCHAR* text, CaptionMeasure measure, const void* measureContext, int32_t minWidth,
                  WCHAR* caption1, WCHAR* caption2)
{
    // Emptied first so that each early return leaves a valid second line. The caller's buffers
    // must hold MENU_CAPTION1_SIZE and MENU_CAPTION2_SIZE characters.
    caption2[0] = 0;
    WStrCopy(caption1, MENU_CAPTION1_SIZE, text != nullptr ? text : u"");
    if (measure == nullptr || text == nullptr || measure(measureContext, text) < minWidth) {
        return;
    }
    WCHAR* blank = const_cast<WCHAR*>(WStrRChr(caption1, u' '));
    if (blank == nullptr) {
        return;
    }
    WStrCopy(caption2, MENU_CAPTION2_SIZE, blank + 1);
    *blank = 0;
}

void MenuGrid::LayoutFrom(int32_t pageOffset)
{
    if (!geometry.valid) {
        return;
    }
    const GridGeometry& g = geometry;
    int32_t rowY = 0;
    for (int32_t i = 0; i < MENU_GAME_COUNT; ++i) {
        items[i].x = g.cellMargin + g.cellWidth * (i % g.columns) + pageOffset;
        items[i].y = rowY;
        // The end of a page is also the end of a row, so it is tested first; otherwise the next
        // page would start one row too low. In a 4 x 3 grid, item 12 returns to y = 0 one page
        // width to the right.
        if (i % g.PageSize() == g.PageSize() - 1) {
            pageOffset += g.PageWidth();
            rowY = 0;
        } else if (i % g.columns == g.columns - 1) {
            rowY += g.cellHeight;
        }
    }
}

void MenuGrid::LayoutFresh()
{
    LayoutFrom(0);
}

void MenuGrid::LayoutAt(int32_t offset)
{
    // LayoutFrom adds the margin back, which leaves item 0 exactly at offset.
    LayoutFrom(offset - geometry.cellMargin);
}

void MenuGrid::Scroll(int32_t dx)
{
    if (!geometry.valid) {
        return;
    }
    for (MenuGridItem& item : items) {
        item.x += dx;
    }
}

int32_t MenuGrid::OffsetFromBoundary() const
{
    const int32_t w = geometry.PageWidth();
    int32_t e = items[0].x - geometry.cellMargin;
    if (w > 0 && e < 0) {
        e %= w;
        // The remainder of a negative number is negative or 0 in C++. With pages 320 wide, -100
        // becomes 220, the distance already gone past the boundary.
        if (e < 0) {
            e += w;
        }
    }
    return e;
}

int MenuGrid::Snap()
{
    if (!geometry.valid || count <= 0) {
        return 0;
    }
    const int32_t last = FirstOnLastPage();
    int32_t h = items[0].x - geometry.cellMargin;
    // Stops at the last page's first item, so the grid cannot settle on a column further right. On
    // a tie the earlier item wins.
    for (int32_t i = 1; i <= last; ++i) {
        const int32_t d = items[i].x - geometry.cellMargin;
        if ((d < 0 ? -d : d) < (h < 0 ? -h : h)) {
            h = d;
        }
    }
    if (h == 0) {
        return 0;
    }
    // Halving makes the grid slow down as it nears the column: a distance of 20 goes as 10, 5, 2,
    // 1, 1, 1.
    int32_t step = h / 2;
    if (step == 0) {
        step = Sign(h);
    }
    Scroll(-step);
    return 1;
}

void MenuGrid::Fling(int32_t* velocity)
{
    if (!geometry.valid || velocity == nullptr || *velocity == 0 || geometry.PageWidth() <= 0) {
        return;
    }
    const int32_t e = OffsetFromBoundary();
    if (*velocity > 0) {
        const int32_t d = geometry.PageWidth() - e;
        // Only the sign of the incoming velocity matters; its size is replaced to fit the
        // distance. For d = 100, m is 18 and covers 91, so the grid moves 9 at once.
        const int32_t m = LargestFlingWithin(d);
        *velocity = m;
        Scroll(d - SumDecayingSteps(m));
    } else {
        const int32_t d = e;
        const int32_t m = LargestFlingWithin(d);
        *velocity = -m;
        Scroll(-(d - SumDecayingSteps(m)));
    }
}

int32_t MenuGrid::HitItem(int32_t x, int32_t y) const
{
    if (!geometry.valid) {
        return -1;
    }
    const GridGeometry& g = geometry;
    for (int32_t i = 0; i < count && i < MENU_GAME_COUNT; ++i) {
        const MenuGridItem& item = items[i];
        if (item.icon == nullptr) {
            continue;
        }
        const int32_t left = g.gridX + item.x;
        const int32_t top = g.gridY + item.y;
        if (left <= x && x <= left + g.iconWidth && top <= y && y <= top + g.iconHeight) {
            return i;
        }
    }
    return -1;
}

void MenuGrid::ClearSelection()
{
    for (MenuGridItem& item : items) {
        item.selected = 0;
    }
}

void MenuGrid::Select(int32_t item)
{
    // Clearing first keeps at most one item flagged, in agreement with selectedItem.
    ClearSelection();
    if (item >= 0 && item < MENU_GAME_COUNT) {
        items[item].selected = 1;
        selectedItem = item;
    } else {
        selectedItem = -1;
    }
}

void MenuGrid::MoveRight()
{
    if (!geometry.valid || count <= 0) {
        return;
    }
    if (!SelectionInList()) {
        Select(0);
        return;
    }
    const int32_t sel = selectedItem;
    const int32_t c = geometry.columns;
    const int32_t p = geometry.PageSize();
    if (sel == count - 1) {
        return;
    }
    int32_t target = sel + 1;
    if (sel % c == c - 1) {
        // From the last column the cursor crosses to the same row of the next page: in a 4 x 3
        // grid item 7 leads to 7 + 8 + 1 = 16. On the last page it stays put.
        target = (count - 1) / p != sel / p ? sel + c * (geometry.rows - 1) + 1 : sel;
    }
    // Climbs row by row when the next page is short: with 14 items, 16 falls back to 12.
    while (target >= count) {
        target -= c;
    }
    Select(target >= 0 ? target : sel);
}

void MenuGrid::MoveLeft()
{
    if (!geometry.valid || count <= 0) {
        return;
    }
    if (!SelectionInList()) {
        Select(0);
        return;
    }
    const int32_t sel = selectedItem;
    const int32_t c = geometry.columns;
    // The reverse of the page crossing in MoveRight, so 16 leads to 7. On the first page the
    // result is negative and the cursor stays.
    const int32_t target = sel % c == 0 ? sel - c * (geometry.rows - 1) - 1 : sel - 1;
    if (target >= 0) {
        Select(target);
    }
}

void MenuGrid::MoveUp()
{
    if (!geometry.valid || count <= 0) {
        return;
    }
    if (!SelectionInList()) {
        Select(0);
        return;
    }
    const int32_t sel = selectedItem;
    if ((sel % geometry.PageSize()) / geometry.columns > 0) {
        Select(sel - geometry.columns);
    }
}

void MenuGrid::MoveDown()
{
    if (!geometry.valid || count <= 0) {
        return;
    }
    if (!SelectionInList()) {
        Select(0);
        return;
    }
    const int32_t sel = selectedItem;
    if ((sel % geometry.PageSize()) / geometry.columns < geometry.rows - 1) {
        const int32_t target = sel + geometry.columns;
        // A short row below sends the cursor to the last item: with 4 columns and 6 items, 3 leads
        // to 5.
        Select(target < count ? target : count - 1);
    }
}

bool MenuGrid::IsVisible(int32_t item) const
{
    if (item < 0 || item >= MENU_GAME_COUNT) {
        return false;
    }
    const MenuGridItem& it = items[item];
    // Tests the icon's top-left corner only, so an icon partly past the left edge counts as not
    // visible.
    return it.x >= 0 && it.x < geometry.gridWidth && it.y >= 0 && it.y < geometry.gridHeight;
}

bool MenuGrid::IsInFirstColumn(int32_t item) const
{
    if (item < 0 || item >= MENU_GAME_COUNT) {
        return false;
    }
    // The tolerance of one margin lets an item count while the grid is slightly out of line.
    return items[item].x >= 0 && items[item].x <= geometry.cellMargin;
}

bool MenuGrid::IsInLastColumn(int32_t item) const
{
    if (item < 0 || item >= MENU_GAME_COUNT) {
        return false;
    }
    const int32_t left = (geometry.columns - 1) * geometry.cellWidth;
    return items[item].x >= left && items[item].x <= left + geometry.cellMargin;
}

int32_t MenuGrid::FirstOnLastPage() const
{
    if (count <= 0 || geometry.PageSize() <= 0) {
        return 0;
    }
    return (count - 1) / geometry.PageSize() * geometry.PageSize();
}

int32_t MenuGrid::RightmostOnLastPage() const
{
    if (count <= 0) {
        return -1;
    }
    const int32_t c = geometry.columns;
    // Picks the end of the last full row: 18 items in a 4 x 3 grid give 15. If the last page has
    // no full row, as with 14 items, or is itself full, the last item is taken.
    int32_t k = count - (count % c) - 1;
    if ((count / c) % geometry.rows == 0) {
        k = count - 1;
    }
    if (k < 0 || k >= count) {
        k = count - 1;
    }
    return k;
}

int32_t MenuGrid::PageCount() const
{
    const int32_t p = geometry.PageSize();
    if (p <= 0 || count <= 0) {
        return 0;
    }
    return count / p + (count % p != 0 ? 1 : 0);
}

int32_t MenuGrid::ShownPage() const
{
    const int32_t v = items[0].x - geometry.cellMargin;
    if (v >= 0 || geometry.PageWidth() <= 0) {
        return 0;
    }
    // Truncation keeps the earlier page until the next boundary is reached: with pages 320 wide,
    // -319 is page 0 and -320 is page 1.
    return -(v / geometry.PageWidth());
}

void MenuGrid::ClearFrom(int32_t n)
{
    for (int32_t i = n < 0 ? 0 : n; i < MENU_GAME_COUNT; ++i) {
        // Drops the pointer without releasing the surface. Positions, count and selectedItem stay
        // as they were.
        items[i].icon = nullptr;
        items[i].caption1[0] = 0;
        items[i].caption2[0] = 0;
        items[i].selected = 0;
        items[i].index = 0;
    }
}

void MenuGrid::KeepSelectionInList()
{
    if (selectedItem < 0 || selectedItem >= count) {
        Select(count > 0 ? 0 : -1);
    } else {
        // Sets the item's flag again, in case ClearFrom or a refill of the items removed it.
        Select(selectedItem);
    }
}

void MenuFavourites::Clear()
{
    flags.fill(0);
    count = 0;
}

int MenuFavourites::Add(int32_t game)
{
    if (game < 0 || game >= MENU_GAME_COUNT || flags[game] == 1) {
        return 0;
    }
    flags[game] = 1;
    ++count;
    return 1;
}

int MenuFavourites::Remove(int32_t game)
{
    if (!Is(game)) {
        return 0;
    }
    flags[game] = 0;
    --count;
    return 1;
}

int32_t MenuFavourites::CountBefore(int32_t game) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < game && i < MENU_GAME_COUNT; ++i) {
        n += flags[i] == 1 ? 1 : 0;
    }
    return n;
}

int MenuFavourites::Save(uint8_t* block, uint32_t* size) const
{
    // The size is written before the null test, so a caller can ask for it first and then call
    // again with a block of that size.
    if (size != nullptr) {
        *size = MENU_FAVOURITES_BLOCK_SIZE;
    }
    if (block == nullptr) {
        return 0;
    }
    FavouritesBlock stored{};
    for (int32_t i = 0; i < MENU_GAME_COUNT; ++i) {
        stored.flags[i] = flags[i];
    }
    stored.count = count;
    for (uint32_t i = 0; i < MENU_FAVOURITES_BLOCK_SIZE; ++i) {
        block[i] = 0;
    }
    EncodeFavouritesBlock(stored, block);
    return 1;
}

int MenuFavourites::Load(const uint8_t* block, uint32_t)
{
    // Without a block the current flags and count are kept, and the call still reports 1.
    if (block == nullptr) {
        return 1;
    }
    FavouritesBlock stored{};
    DecodeFavouritesBlock(block, stored);
    count = 0;
    for (int32_t i = 0; i < MENU_GAME_COUNT; ++i) {
        flags[i] = stored.flags[i];
        count += flags[i] == 1 ? 1 : 0;
    }
    return 1;
}
