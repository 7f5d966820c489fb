// The menus' plain code: stars and unlocks, completion and the ring, level rows, the carousel's physics, the guide
// wrap, the result keys and the shake, and the Trophy figures on a fake history and progress.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/module_table.h"
#include "menus/menu_details.h"
#include "menus/menu_guide.h"
#include "menus/menu_services.h"
#include "menus/menu_trophy.h"

namespace {

TEST(MenuDetailsTest, StarsFromScoreClampedAndUnlockChain)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 0},  {1, 1},  {20, 1},  {21, 2}, {40, 2}, {41, 3},
                                                            {80, 4}, {81, 5}, {100, 5}, {-5, 0}, {101, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(StarsFromScore(c.first), c.second) << c.first;
    }
    GameDetailsRecord r;
    r.levelCount = 4;
    r.stars = {2, 0, 3, 0};
    ComputeUnlocks(&r);
    EXPECT_EQ(r.unlocked[0], 1);
    EXPECT_EQ(r.unlocked[1], 1);  // level 0 has a star
    EXPECT_EQ(r.unlocked[2], 0);  // level 1 has none
    EXPECT_EQ(r.unlocked[3], 1);
}

TEST(MenuDetailsTest, CompletionAndRingMarker)
{
    GameDetailsRecord r;
    r.levelCount = 3;
    r.stars = {3, 2, 2};
    EXPECT_EQ(CompletionPercent(r), 46);
    r.levelCount = 0;
    EXPECT_EQ(CompletionPercent(r), 0);
    // Clockwise from the top on a circle of radius 20 around (100, 100).
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> ring = {
        {0, 100, 80}, {25, 120, 100}, {50, 100, 120}, {75, 80, 100}, {100, 100, 80}};
    for (const auto& [percent, x, y] : ring) {
        const POINT p = RingMarkerCentre(percent, 100, 100, 20);
        EXPECT_NEAR(p.x, x, 1) << percent;
        EXPECT_NEAR(p.y, y, 1) << percent;
    }
}

LevelRows TestRows()
{
    LevelRows rows;
    rows.listTop = 100;
    rows.rowHeight = 10;
    rows.selectedRowHeight = 20;
    rows.starHeight = 8;
    rows.barX = 4;
    rows.barWidth = 100;
    return rows;
}

TEST(MenuDetailsTest, RowGeometryHitAndDrag)
{
    const LevelRows rows = TestRows();
    // (row, expanded) -> y: rows after the expanded one move down by its extra height, its stars are centred.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> y = {{0, 0, 106}, {1, 0, 120}, {2, 0, 130},
                                                                  {0, 2, 100}, {2, 2, 126}, {3, 2, 140}};
    for (const auto& [row, e, want] : y) {
        EXPECT_EQ(rows.RowY(row, e), want) << row << " " << e;
    }
    EXPECT_EQ(rows.RowTop(0), 100);
    EXPECT_EQ(rows.RowTop(3), 130);

    GameDetailsRecord r;
    r.levelCount = 3;
    r.selectedLevel = 1;
    EXPECT_EQ(rows.Hit(r, 50, 105), 0);
    EXPECT_EQ(rows.Hit(r, 50, 110), 1);
    EXPECT_EQ(rows.Hit(r, 50, 129), 1);
    EXPECT_EQ(rows.Hit(r, 50, 130), 2);
    EXPECT_EQ(rows.Hit(r, 50, 140), -1);
    EXPECT_EQ(rows.Hit(r, 3, 105), -1);
    EXPECT_EQ(rows.Hit(r, 104, 105), -1);

    // A drag through every row of a ten-level exercise: the selection follows and nothing past the rows changes.
    GameDetailsRecord ten;
    ten.levelCount = 10;
    rows.Layout(&ten);
    for (int32_t row = 0; row < 10; ++row) {
        const int32_t at = rows.listTop + row * rows.rowHeight + rows.selectedRowHeight / 2;
        EXPECT_EQ(rows.SelectAtY(&ten, at), row) << row;
        EXPECT_EQ(ten.highlightY, rows.listTop + row * rows.rowHeight) << row;
    }
    EXPECT_EQ(rows.SelectAtY(&ten, 10000), 9);
    EXPECT_EQ(ten.highlightY, rows.listTop + 9 * rows.rowHeight);
    // Past half a row the next one is chosen.
    EXPECT_EQ(rows.SelectAtY(&ten, rows.listTop + 6 + rows.selectedRowHeight / 2), 1);
    // The glide reaches the target rows and stops.
    ten.selectedLevel = 0;
    rows.Layout(&ten);
    int frames = 0;
    while (rows.Glide(&ten, 5) && frames < 100) {
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(ten.highlightY, rows.RowTop(5));
    EXPECT_EQ(ten.rowY[6], rows.RowY(6, 5));
}

TEST(MenuDetailsTest, CarouselFlingsEndOnAPageAndClamp)
{
    for (int32_t pageWidth : {240, 320, 480}) {
        for (int32_t start = 0; start <= 43 * pageWidth; start += 97) {
            for (int32_t v = -120; v <= 120; v += 7) {
                CarouselPhysics c;
                c.pageWidth = pageWidth;
                c.count = 44;
                c.offset = start;
                int32_t velocity = v;
                c.Fling(&velocity);
                int guard = 0;
                while (velocity != 0 && guard++ < 1000) {
                    c.Scroll(velocity);
                    velocity = DecayVelocity(velocity);
                }
                ASSERT_EQ(c.offset % pageWidth, v == 0 && start % pageWidth != 0 ? start % pageWidth : 0)
                    << pageWidth << " " << start << " " << v;
                ASSERT_GE(c.offset, 0);
                ASSERT_LE(c.offset, c.MaxOffset());
            }
        }
    }
    CarouselPhysics one;
    one.pageWidth = 240;
    one.count = 1;
    one.Scroll(500);
    EXPECT_EQ(one.offset, 0);
}

TEST(MenuDetailsTest, FavouritesOrder)
{
    MenuFavourites f;
    f.Add(3);
    f.Add(10);
    f.Add(40);
    EXPECT_EQ(FindPreviousFavourite(f, 10), 3);
    EXPECT_EQ(FindPreviousFavourite(f, 3), -1);
    EXPECT_EQ(FindNextFavourite(f, 10), 40);
    EXPECT_EQ(FindNextFavourite(f, 40), 44);
    EXPECT_EQ(FindNextFavourite(f, -1), 3);
    EXPECT_EQ(f.CountBefore(10), 1);
    EXPECT_EQ(f.CountBefore(11), 2);  // not a favourite: the favourites below it
}

// A font of fixed width: 5 pixels a character.
int32_t FixedWidth(const void*, const WCHAR* text)
{
    int32_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n * 5;
}

std::string Line(const GuideText& g, int i)
{
    std::string s;
    for (const WCHAR* p = g.lines[i].data(); *p != 0; ++p) {
        s += static_cast<char>(*p);
    }
    return s;
}

TEST(MenuGuideTest, WrapCutsAndSizesTheBox)
{
    GuideText g;
    // Room for 60 pixels (12 characters) between the corners of a 76-wide box.
    g.Set(u"one two three four", FixedWidth, nullptr, 76, 8, 8, 12, 320);
    EXPECT_EQ(g.lineCount, 2);
    EXPECT_EQ(Line(g, 0), "one two ");
    EXPECT_EQ(Line(g, 1), "three four ");
    EXPECT_EQ(g.boxHeight, 10 * 2 + 2 + 8 + 2);
    EXPECT_EQ(g.boxY, (320 - g.boxHeight) / 2);

    // A word too wide alone goes to the next line, which stays blank before it; a line feed ends its line.
    g.Set(u"abcdefghijklmnop x\nyz", FixedWidth, nullptr, 76, 8, 8, 12, 320);
    EXPECT_EQ(Line(g, 0), "");
    EXPECT_EQ(Line(g, 1), "abcdefghijklmnop x");
    EXPECT_EQ(Line(g, 2), "yz ");
    EXPECT_EQ(g.lineCount, 3);

    // Lines after the 20th are dropped; a 200-character word is cut; a tall box may stand above the page.
    std::u16string many;
    for (int i = 0; i < 30; ++i) {
        many += u"wordy\n";
    }
    g.Set(many.c_str(), FixedWidth, nullptr, 76, 8, 8, 12, 100);
    EXPECT_EQ(g.lineCount, 20);
    EXPECT_LT(g.boxY, 0);
    const std::u16string longWord(200, u'w');
    g.Set(longWord.c_str(), FixedWidth, nullptr, 2000, 8, 8, 12, 320);
    EXPECT_EQ(Line(g, 0).size(), static_cast<size_t>(MENU_GUIDE_WORD_SIZE - 1 + 1));
    // No room between the corners: no text at all.
    g.Set(u"text", FixedWidth, nullptr, 15, 8, 8, 12, 320);
    EXPECT_EQ(g.boxHeight, 0);
    EXPECT_EQ(g.lineCount, 0);
}

TEST(MenuGuideTest, ResultKeysAndShake)
{
    struct Case {
        int32_t stars, correct;
        const char* key;
    };
    const std::vector<Case> cases = {
        {5, 10, "GuideTextStar5Answer5"},
        {5, 0, "GuideTextStar5Answer5"},
        {4, 9, "GuideTextStar4Answer4"},
        {4, 10, "GuideTextStar4Answer5"},
        {3, 8, "GuideTextStar3Answer3"},
        {3, 10, "GuideTextStar3Answer5"},
        {2, 7, "GuideTextStar2Answer2"},
        {2, 10, "GuideTextStar2Answer5"},
        {1, 6, "GuideTextStar1Answer1"},
        {1, 10, "GuideTextStar1Answer5"},
        {0, 0, "GuideTextStar0Answer0"},
        {0, 4, "GuideTextStar0Answer0"},
        {0, 5, "GuideTextStar0Answer0"},
        {0, 6, "GuideTextStar0Answer1"},
        {0, 10, "GuideTextStar0Answer5"},
        {4, 8, nullptr},
        {1, 5, nullptr},
        {0, 11, nullptr},
    };
    for (const Case& c : cases) {
        char key[32];
        const char* got = ResultGuideKey(c.stars, c.correct, key, sizeof(key));
        if (c.key == nullptr) {
            EXPECT_EQ(got, nullptr) << c.stars << " " << c.correct;
        } else {
            ASSERT_NE(got, nullptr) << c.stars << " " << c.correct;
            EXPECT_STREQ(got, c.key);
        }
    }
    const int32_t shake[] = {2, -2, 1, -1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GuideShake(i), shake[i]);
    }
}

// History and progress as the Trophy screen reads them.
class TrophyServices : public MenuServices {
public:
    TrophyServices()
    {
        for (int g = 0; g < 44; ++g) {
            infos[g].index = g;
            infos[g].playableLevels = 3;
            progress[g] = ModuleProgress{};
        }
    }
    const WCHAR* GetText(const char*, const char*) override { return u""; }
    void RegisterIntVariable(const WCHAR*, const WCHAR*, const int32_t*) override {}
    const WCHAR* GetGlyphTable() override { return u""; }
    int GetDisplayVariant() override { return 1; }
    int GetProfileSlot() override { return 0; }
    const ModuleInfo* GetModuleInfo(int32_t g) override { return g >= 0 && g < 44 ? &infos[g] : nullptr; }
    void StartPlan(int, int, int) override {}
    int SaveProfile(int) override { return 1; }
    void Quit() override {}
    const ModuleProgress* GetModuleProgress(int32_t g) override { return g >= 0 && g < 44 ? &progress[g] : nullptr; }
    int32_t GetNthAvailableLevel(int32_t, int32_t n) override { return n < 3 ? n : 10; }
    // Games 0..10 calculation, 11..21 memory, 22..32 analysis, 33..43 reaction.
    int ModuleHasCategory(int32_t g, int32_t mask) override { return (1 << (g / 11)) == mask ? 1 : 0; }
    int32_t GetHistoryAverage(int n, int category, int32_t* out) override
    {
        auto it = days.find({category, n});
        *out = it != days.end() ? it->second : 0;
        return it != days.end() ? *out : -1;
    }
    int32_t GetCategoryPercent(int) override { return 73; }
    uint32_t GetCategoryTime(int) override { return 3725000; }

    std::array<ModuleInfo, 44> infos{};
    std::array<ModuleProgress, 44> progress{};
    std::map<std::pair<int, int>, int32_t> days;
};

TEST(MenuTrophyTest, GraphsStartWithTheOldestDayAndMarkTheirExtremes)
{
    TrophyServices s;
    // Three days with data among the last seven: newest 40, then 80, then 40 again.
    s.days[{0, 0}] = 40;
    s.days[{0, 1}] = 80;
    s.days[{0, 2}] = 40;
    TrophyPage page;
    page.Compute(&s, 0);
    EXPECT_EQ(page.graph7.values[0], 50);
    EXPECT_EQ(page.graph7.values[1], 100);
    EXPECT_EQ(page.graph7.values[2], 50);
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(page.graph7.values[i], 0) << i;
    }
    EXPECT_EQ(page.graph7.max, 80);
    EXPECT_EQ(page.graph7.maxIndex, 1);
    EXPECT_EQ(page.graph7.minIndex, 2);  // the newest of the two lowest
    // One day only: it is both the highest and the lowest.
    TrophyServices one;
    one.days[{1, 0}] = 30;
    page.Compute(&one, 1);
    EXPECT_EQ(page.graph7.maxIndex, 0);
    EXPECT_EQ(page.graph7.minIndex, 0);
    // No data: an empty graph whose maximum reads 1.
    TrophyServices none;
    page.Compute(&none, 3);
    EXPECT_EQ(page.graph7.max, 1);
    EXPECT_EQ(page.graph30.max, 1);
    EXPECT_EQ(page.graph7.maxIndex, -1);
    // Growth: up by ten a frame, and the animation ends in a frame without change.
    page.Compute(&s, 0);
    page.graph7.Restart();
    page.graph7.Grow();
    EXPECT_EQ(page.graph7.shown[1], 10);
    for (int i = 0; i < 20; ++i) {
        page.graph7.Grow();
    }
    EXPECT_EQ(page.graph7.shown[1], 100);
    EXPECT_EQ(page.graph7.animating, 0);
}

TEST(MenuTrophyTest, CountsTimeAndPercentByCategory)
{
    TrophyServices s;
    // Memory game 12 fully mastered, calculation game 0 unlocked only (one star on its first two levels).
    s.progress[12].bestPercent = {100, 100, 100};
    s.progress[0].bestPercent = {10, 10, 0};
    TrophyPage page;
    page.Compute(&s, 2);
    EXPECT_EQ(page.unlockedTotal, 11);
    EXPECT_EQ(page.unlocked, 1);
    EXPECT_EQ(page.mastered, 1);
    page.Compute(&s, 0);
    EXPECT_EQ(page.unlockedTotal, 44);
    EXPECT_EQ(page.unlocked, 2);
    EXPECT_EQ(page.mastered, 1);
    EXPECT_EQ(std::u16string(page.unlockedText.data()), u"2 of 44");
    EXPECT_EQ(std::u16string(page.timeText.data()), u"01:02:05");
    EXPECT_EQ(std::u16string(page.percentText.data()), u"73%");
    // A best percent out of range counts as clamped; a position without a level has no stars.
    s.progress[1].bestPercent = {500, -3, 0};
    EXPECT_EQ(LevelStars(&s, 1, 0), 5);
    EXPECT_EQ(LevelStars(&s, 1, 1), 0);
    EXPECT_EQ(LevelStars(&s, 1, 5), 0);
}

}  // namespace
