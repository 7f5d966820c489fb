// The grid's plain logic without a display: geometry, cursor moves, fling physics, the caption split and the
// favourites block as stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_controller.h"
#include "menus/menu_grid.h"
#include "platform/crt.h"

namespace {

// A grid of n items laid out fresh on a variant-1 geometry (4 x 3, cells 60 x 89, icons 44) unless given another.
MenuGrid MakeGrid(int32_t n, int variant = 1, int32_t width = 240, int32_t height = 264, int32_t icon = 44)
{
    MenuGrid grid;
    grid.geometry = ComputeGridGeometry(0, 28, width, height, icon, icon, variant);
    grid.LayoutFresh();
    grid.count = n;
    static Surface* const anIcon = reinterpret_cast<Surface*>(static_cast<uintptr_t>(0x1000));
    for (int32_t i = 0; i < MENU_GAME_COUNT; ++i) {
        grid.items[i].icon = i < n ? anIcon : nullptr;
        grid.items[i].index = i;
    }
    grid.Select(0);
    return grid;
}

TEST(MenuGridTest, GeometryByVariantAndRefusedViewports)
{
    struct Case {
        int variant;
        int32_t width, height, icon;
        int32_t columns, rows, cellWidth, cellHeight, margin;
    };
    const std::vector<Case> cases = {
        {0, 480, 528, 88, 4, 3, 120, 177, 16}, {1, 240, 264, 44, 4, 3, 60, 89, 8},
        {2, 320, 198, 33, 5, 2, 64, 100, 15},  {3, 320, 264, 44, 5, 3, 64, 89, 10},
        {4, 480, 688, 88, 4, 4, 120, 173, 16}, {5, 240, 344, 44, 4, 4, 60, 87, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        const GridGeometry g = ComputeGridGeometry(0, 0, c.width, c.height, c.icon, c.icon, c.variant);
        ASSERT_TRUE(g.valid);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.cellWidth, c.cellWidth);
        EXPECT_EQ(g.cellHeight, c.cellHeight);
        EXPECT_EQ(g.cellMargin, c.margin);
    }
    // A viewport narrower than its columns, an icon wider than a cell, no icon: no grid.
    EXPECT_FALSE(ComputeGridGeometry(0, 0, 3, 264, 1, 1, 1).valid);
    EXPECT_FALSE(ComputeGridGeometry(0, 0, 240, 264, 61, 44, 1).valid);
    EXPECT_FALSE(ComputeGridGeometry(0, 0, 240, 264, 0, 0, 1).valid);
    MenuGrid none = MakeGrid(44, 1, 3, 264, 1);
    int32_t v = -20;
    none.Fling(&v);  // would loop for ever on a zero page width
    EXPECT_EQ(none.HitItem(1, 30), -1);
    EXPECT_EQ(none.Snap(), 0);
}

TEST(MenuGridTest, FreshLayoutPutsPagesSideBySide)
{
    MenuGrid grid = MakeGrid(44);
    // Page width 240: item 11 is the last of page 0, item 12 the first of page 1, 43 the last item of page 3.
    EXPECT_EQ(grid.items[0].x, 8);
    EXPECT_EQ(grid.items[0].y, 0);
    EXPECT_EQ(grid.items[11].x, 8 + 180);
    EXPECT_EQ(grid.items[11].y, 178);
    EXPECT_EQ(grid.items[12].x, 8 + 240);
    EXPECT_EQ(grid.items[12].y, 0);
    EXPECT_EQ(grid.items[43].x, 8 + 720 + 180);
    EXPECT_EQ(grid.items[43].y, 89);
    grid.LayoutAt(8 - 480);
    EXPECT_EQ(grid.items[0].x, -472);
    EXPECT_EQ(grid.items[24].x, 8);
    EXPECT_EQ(grid.ShownPage(), 2);
    EXPECT_EQ(grid.PageCount(), 4);
}

TEST(MenuGridTest, CursorMoves)
{
    enum Key { RIGHT, LEFT, UP, DOWN };
    struct Case {
        int32_t n;
        int variant;
        int32_t selection;
        Key key;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {44, 1, 0, RIGHT, 1},   {44, 1, 3, RIGHT, 12},   // last column: the same row of the next page
        {44, 1, 7, RIGHT, 16},  {44, 1, 43, RIGHT, 43},  // the last item stays
        {44, 1, 39, RIGHT, 39},                          // last column of the last page stays
        {17, 1, 7, RIGHT, 16},  {14, 1, 7, RIGHT, 12},   // the next page's row is empty: one row higher
        {14, 1, 11, RIGHT, 12}, {44, 1, 12, LEFT, 3},    // first column: the previous page's last column
        {44, 1, 0, LEFT, 0},    {44, 1, 5, LEFT, 4},    {44, 1, 16, UP, 12},
        {44, 1, 12, UP, 12},    {44, 1, 4, DOWN, 8},    {44, 1, 8, DOWN, 8},  // bottom row stays
        {42, 1, 38, DOWN, 41},                                                // a partly filled last row: the last item
        {44, 2, 4, RIGHT, 10},  {44, 2, 5, UP, 0},      {44, 5, 12, DOWN, 12},  // 4 x 4: 12 is the bottom row
        {3, 1, 43, RIGHT, 0},   {3, 1, 43, LEFT, 0},                            // a stale selection acts as none
        {3, 1, -1, DOWN, 0},    {3, 1, 2, RIGHT, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " variant " + std::to_string(c.variant) + " from " +
                     std::to_string(c.selection) + " key " + std::to_string(c.key));
        MenuGrid grid =
            MakeGrid(c.n, c.variant, c.variant == 2 ? 320 : 240, c.variant == 2 ? 198 : 264, c.variant == 2 ? 33 : 44);
        grid.Select(c.selection);
        switch (c.key) {
            case RIGHT:
                grid.MoveRight();
                break;
            case LEFT:
                grid.MoveLeft();
                break;
            case UP:
                grid.MoveUp();
                break;
            case DOWN:
                grid.MoveDown();
                break;
        }
        EXPECT_EQ(grid.selectedItem, c.expected);
        int selected = 0;
        for (const MenuGridItem& item : grid.items) {
            selected += item.selected;
        }
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(grid.items[c.expected].selected, 1);
    }
}

TEST(MenuGridTest, SumOfDecayingSteps)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 0},   {1, 1},    {5, 15},   {10, 46},
                                                            {-1, -1}, {-5, -15}, {-10, -46}};
    for (const auto& c : cases) {
        EXPECT_EQ(SumDecayingSteps(c.first), c.second) << c.first;
    }
}

// Coasting as the frame does it: scroll by the velocity and decay it; then snap steps while they move.
void Coast(MenuGrid& grid, int32_t velocity)
{
    while (velocity != 0) {
        grid.Scroll(velocity);
        velocity = DecayVelocity(velocity);
    }
}

TEST(MenuGridTest, AFlingEndsOnAPageBoundaryFromAnyOffset)
{
    for (int32_t start = -700; start <= 0; start += 7) {
        for (int32_t v : {-90, -44, -13, -2, -1, 1, 2, 9, 37, 90}) {
            SCOPED_TRACE("start " + std::to_string(start) + " velocity " + std::to_string(v));
            MenuGrid grid = MakeGrid(44);
            grid.Scroll(start);
            int32_t velocity = v;
            grid.Fling(&velocity);
            EXPECT_TRUE(velocity == 0 || (velocity > 0) == (v > 0));
            Coast(grid, velocity);
            const int32_t e = grid.items[0].x - grid.geometry.cellMargin;
            ASSERT_EQ(((e % 240) + 240) % 240, 0);
            if (e <= 0 && e >= -720) {
                EXPECT_EQ(grid.Snap(), 0);
            }
        }
    }
}

TEST(MenuGridTest, AlignedNegativeFlingStaysAndTheKeyTurnMoves)
{
    MenuGrid grid = MakeGrid(44);
    int32_t v = -1;
    grid.Fling(&v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(grid.items[0].x, 8);
    // The key page turn scrolls one pixel first.
    grid.Scroll(-1);
    v = -1;
    grid.Fling(&v);
    Coast(grid, v);
    EXPECT_EQ(grid.items[0].x, 8 - 240);
}

TEST(MenuGridTest, SnapSettlesOnTheNearestColumnAndBackFromTheEdges)
{
    struct Case {
        int32_t n;
        int32_t scroll;
        int32_t item0;
    };
    // Past the first page, past the last page, between columns, and a single item.
    const std::vector<Case> cases = {{44, 50, 8}, {44, -720 - 100, 8 - 720}, {44, -40, 8 - 60}, {1, 23, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " scroll " + std::to_string(c.scroll));
        MenuGrid grid = MakeGrid(c.n);
        grid.Scroll(c.scroll);
        int steps = 0;
        while (grid.Snap() && steps < 100) {
            ++steps;
        }
        EXPECT_LT(steps, 100);
        EXPECT_EQ(grid.items[0].x, c.item0);
    }
    MenuGrid empty = MakeGrid(0);
    empty.Scroll(5);
    EXPECT_EQ(empty.Snap(), 0);
}

int32_t FixedWidth(const void*, const WCHAR* text)
{
    return static_cast<int32_t>(WStrLen(text)) * 6;
}

TEST(MenuGridTest, CaptionSplitsAtTheLastBlankOnlyWhenAsWideAsTheIcon)
{
    struct Case {
        const WCHAR* text;
        std::u16string line1;
        std::u16string line2;
    };
    // Icons 44 wide, 6 pixels a character: 8 characters reach it.
    const std::vector<Case> cases = {
        {u"Sum it", u"Sum it", u""},
        {u"Lit Boxes", u"Lit", u"Boxes"},
        {u"One Two Three", u"One Two", u"Three"},
        {u"Alphabetical", u"Alphabetical", u""},
        {u"", u"", u""},
    };
    WCHAR one[MENU_CAPTION1_SIZE];
    WCHAR two[MENU_CAPTION2_SIZE];
    for (const Case& c : cases) {
        SplitCaption(c.text, FixedWidth, nullptr, 44, one, two);
        EXPECT_EQ(std::u16string(one), c.line1);
        EXPECT_EQ(std::u16string(two), c.line2);
    }
    // The cuts: 63 characters on the first line, 31 on the second.
    std::u16string longName = std::u16string(40, u'a') + u" " + std::u16string(40, u'b');
    SplitCaption(longName.c_str(), FixedWidth, nullptr, 44, one, two);
    EXPECT_EQ(std::u16string(one), std::u16string(40, u'a'));
    EXPECT_EQ(std::u16string(two), std::u16string(22, u'b'));
    std::u16string longLine = std::u16string(70, u'c') + u" d";
    SplitCaption(longLine.c_str(), FixedWidth, nullptr, 44, one, two);
    EXPECT_EQ(std::u16string(one), std::u16string(63, u'c'));
    EXPECT_EQ(std::u16string(two), u"");
    std::u16string lastCut = u"x " + std::u16string(50, u'e');
    SplitCaption(lastCut.c_str(), FixedWidth, nullptr, 44, one, two);
    EXPECT_EQ(std::u16string(one), u"x");
    EXPECT_EQ(std::u16string(two), std::u16string(31, u'e'));
    // Without a font nothing is split.
    SplitCaption(u"Lit Boxes", nullptr, nullptr, 44, one, two);
    EXPECT_EQ(std::u16string(one), u"Lit Boxes");
}

int32_t Word(const uint8_t* b, size_t at)
{
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                (static_cast<uint32_t>(b[at + 3]) << 24));
}

void PutWord(uint8_t* b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
}

TEST(FavouritesBlockTest, SaveGivesTheSizeAndTheStoredBytes)
{
    NewMenuController menus;
    uint32_t size = 0;
    EXPECT_EQ(menus.SaveState(nullptr, &size), 0);
    EXPECT_EQ(size, 180u);
    menus.AddFavourite(3);
    menus.AddFavourite(3);  // twice counts once
    menus.AddFavourite(43);
    EXPECT_EQ(menus.Favourites().count, 2);
    uint8_t block[180];
    for (uint8_t& b : block) {
        b = 0xEE;
    }
    size = 0;
    EXPECT_EQ(menus.SaveState(block, &size), 1);
    EXPECT_EQ(size, 180u);
    for (int g = 0; g < 44; ++g) {
        EXPECT_EQ(Word(block, 4 * g), g == 3 || g == 43 ? 1 : 0) << g;
    }
    EXPECT_EQ(Word(block, 176), 2);
}

TEST(FavouritesBlockTest, LoadKeepsTheFlagsAndCountsThem)
{
    struct Case {
        std::vector<std::pair<int, int32_t>> flags;
        int32_t storedCount;
        int32_t count;
    };
    const std::vector<Case> cases = {
        {{{0, 1}, {20, 1}, {43, 1}}, 50, 3},  // a count past the list is not trusted
        {{{5, 1}, {6, 1}}, 0, 2},
        {{{1, 2}, {2, -1}, {7, 1}}, 3, 1},  // only flags equal to 1 count
    };
    for (const Case& c : cases) {
        uint8_t block[180] = {};
        for (const auto& f : c.flags) {
            PutWord(block, 4 * static_cast<size_t>(f.first), f.second);
        }
        PutWord(block, 176, c.storedCount);
        NewMenuController menus;
        EXPECT_EQ(menus.LoadState(block, 180), 1);
        EXPECT_EQ(menus.Favourites().count, c.count);
        for (const auto& f : c.flags) {
            EXPECT_EQ(menus.Favourites().flags[f.first], f.second);
        }
    }
}

TEST(FavouritesBlockTest, RemovingTheLastFavouriteShowsAllExercises)
{
    NewMenuController menus;
    menus.AddFavourite(9);
    menus.AddFavourite(10);
    menus.RemoveFavourite(9);
    menus.RemoveFavourite(9);
    EXPECT_EQ(menus.Favourites().count, 1);
    menus.RemoveFavourite(10);
    EXPECT_EQ(menus.Favourites().count, 0);
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_ALL);
}

}  // namespace
