// Main on the real display with the built data: opening, routing of keys and taps, grid taps on the fake clock,
// drags, key repeat, list slides, what the grid and the bar draw, broken packs, and the frames of every variant
// saved as PNG.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "framework/bitmap_font.h"
#include "framework/display.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "menus/menu_controller.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/pack_lint.h"
#include "tools/pack_writer.h"

namespace {

// The menus' view of the application: texts of Main, names, the slot, and the calls they make.
class FakeServices : public MenuServices {
public:
    FakeServices()
    {
        // Texts are stored by key alone, because GetText ignores the section it is given.
        texts = {{"ButtonLeft", u"Favourites"},  {"ButtonRight", u"Options"},    {"FavoritesRight", u"All games"},
                 {"OptionsRight", u"All games"}, {"Option1Text", u"Statistics"}, {"Option2Text", u"Profiles"},
                 {"Option3Text", u"About"}};
        for (int i = 0; i < 44; ++i) {
            infos[i].index = i;
            WSPrintf(infos[i].name.data(), infos[i].name.size(), u"Game %d", i);
        }
        // This must follow the loop, which would otherwise overwrite it with "Game 7".
        WStrCopy(infos[7].name.data(), infos[7].name.size(), u"Lit Boxes");
        // Fills 190 of the 191 places with the characters 32 to 221; the last place stays 0 and
        // ends the table.
        for (int i = 0; i < 190; ++i) {
            glyphs[i] = static_cast<WCHAR>(32 + i);
        }
    }
    const WCHAR* GetText(const char*, const char* key) override
    {
        auto it = texts.find(key);
        // An unknown key gives an empty string rather than null. The pointer for a known key
        // points into the map, so it holds until that text is changed or removed.
        return it != texts.end() ? it->second.c_str() : u"";
    }
    void RegisterIntVariable(const WCHAR*, const WCHAR*, const int32_t*) override {}
    const WCHAR* GetGlyphTable() override { return glyphs; }
    int GetDisplayVariant() override { return variant; }
    int GetProfileSlot() override { return slot; }
    // Indices outside 0 to 43 give null, so a caller can tell that there is no such module.
    const ModuleInfo* GetModuleInfo(int32_t i) override { return i >= 0 && i < 44 ? &infos[i] : nullptr; }
    void StartPlan(int list, int game, int n) override { plans.push_back({list, game, n}); }
    int SaveProfile(int) override { return 1; }
    void Quit() override { ++quits; }

    std::map<std::string, std::u16string> texts;
    std::array<ModuleInfo, 44> infos{};
    WCHAR glyphs[191] = {};
    int variant = 1;
    int slot = 0;
    int quits = 0;
    // Each entry holds the list, the game and the number passed to StartPlan, in that order.
    std::vector<std::array<int, 3>> plans;
};

// One display to test on: the device profile to start, the variant that selects Main's form, and
// the size in pixels that the layout is checked against.
struct Screen {
    const char* profile;
    int variant;
    int width;
    int height;
};
// Kept in variant order, so the index equals the variant: SCREENS[1] is the 240x320 screen on
// which the input and bad data tests run.
const Screen SCREENS[] = {{"vga-480x640", 0, 480, 640},      {"pocketpc-240x320", 1, 240, 320},
                          {"pocketpc-320x240", 2, 320, 240}, {"pocketpc-320x320", 3, 320, 320},
                          {"wvga-480x800", 4, 480, 800},     {"wqvga-240x400", 5, 240, 400}};

std::string BuiltPack()
{
    return MINDSPRINT_BINARY_DIR "/bin/MindSprint.dat";
}

// A whole running Main: device, display, window, forms and menus over the fake services.
// Construction cannot report a failure by itself, so it is stored in ok, and a test has to assert
// ok before it goes on. Time moves through the fake clock and frames pass when a test asks for
// them, which makes each run repeatable.
class MainScreen {
public:
    explicit MainScreen(const Screen& s, const std::string& pack = BuiltPack()) : screen(s)
    {
        device = std::make_unique<harness::HeadlessDevice>(s.profile, 1000);
        context = std::make_unique<GraphicsContext>();
        display = std::make_unique<Display>(context.get());
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"MainScreenTest";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"MainScreenTest", u"main", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        // The chain stops at the first failure, so the display is not opened without a window and
        // the forms are not loaded without a display. The menus are initialised below in either
        // case.
        ok = device->Ready() && window != nullptr && display->Open(0x10, window, 0, 0, 0, 0, 16, 0) == 0 &&
             forms.Init(Utf8ToUtf16(pack.c_str()).c_str(), context.get()) == 1;
        services.variant = s.variant;
        menus.Init(&services, &forms, context.get());
        // Marks the coming opening as the first one, which gives the slow slide that the opening
        // test looks for.
        menus.SetFirstDisplay();
    }
    ~MainScreen()
    {
        // Taken down in reverse: the menus hold pointers to the forms and the context, so they
        // stop first. The window outlives the display opened on it, and its class can be
        // unregistered once no window of that class is left.
        menus.Shutdown();
        forms.Release();
        display->Close();
        if (window) {
            DestroyWindow(window);
        }
        UnregisterClassW(u"MainScreenTest", nullptr);
    }
    // Main has one form for each variant, with ids that follow FORM_MENU_MAIN: variant 3 uses
    // FORM_MENU_MAIN + 3.
    LONG Form() const { return FORM_MENU_MAIN + screen.variant; }
    // One frame as the application runs it in menu mode.
    int Frame()
    {
        const int draw = menus.UpdateFrame();
        Surface* target = display->GetDrawSurface();
        // Removes any clip rectangle set on the surface, so that the whole form is drawn.
        target->SetClipRect(nullptr);
        if (draw == 1) {
            forms.Draw(target);
        }
        // The frame is shown even when the update asked for no drawing; the returned value tells a
        // test which of the two happened.
        display->ShowFrame();
        return draw;
    }
    // Frames until Main is idle and the grid rests; a zoom that opened another screen comes back to Main.
    int Settle(int limit = 400)
    {
        int n = 0;
        // A return value equal to the limit means that Main may still be moving, so tests that
        // care compare the result with a bound.
        while ((menus.GetMainState() != MENU_IDLE || menus.GetGridMoving()) && n < limit &&
               menus.GetCurrentForm() == Form()) {
            Frame();
            ++n;
        }
        // Main is asked for again and its opening has to settle too, hence the recursion. It
        // starts with the full limit, so the total returned can be larger than the limit.
        if (menus.GetCurrentForm() != Form()) {
            menus.SetRequestedForm(Form());
            menus.OpenScreen(0);
            return n + Settle(limit);
        }
        return n;
    }
    bool Visible(LONG control) const
    {
        FormTable* table = forms.GetTable();
        ControlWidget* widget = table->FindWidget(Form(), control);
        const bool bit = (table->GetControlFlags(Form(), control) & CONTROL_VISIBLE) != 0;
        // A control with a widget is visible when both its flag and its widget say so; one without
        // a widget has just the flag.
        return widget != nullptr ? bit && widget->IsVisible() : bit;
    }
    ControlRect Rect(LONG control)
    {
        ControlRect r;
        forms.GetControlRect(Form(), control, &r);
        return r;
    }
    POINT Centre(LONG control)
    {
        const ControlRect r = Rect(control);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    POINT ItemCentre(int item)
    {
        const GridGeometry& g = menus.Grid().geometry;
        const MenuGridItem& it = menus.Grid().items[item];
        // Item positions are relative to the grid, so its origin is added to get screen pixels.
        // The point is the middle of the icon, not of the cell, which also holds the caption.
        return {g.gridX + it.x + g.iconWidth / 2, g.gridY + it.y + g.iconHeight / 2};
    }
    // The default hold of 100 ms is well over the 30 ms that a game in the grid needs before it
    // opens. The fake clock is advanced, so nothing really waits.
    void Tap(POINT p, DWORD holdMs = 100)
    {
        menus.OnStylusDown(p.x, p.y, -1, -1);
        TestAdvanceClock(holdMs);
        menus.OnStylusUp(p.x, p.y, -1, -1);
    }
    void Save(const std::string& name)
    {
        const std::string folder = MINDSPRINT_BINARY_DIR "/menu-frames";
        // The result is ignored because the folder is usually there already from an earlier test.
        mkdir(folder.c_str(), 0755);
        harness::SaveFrameBufferPng(folder + "/main-v" + std::to_string(screen.variant) + "-" + name + ".png");
    }

    Screen screen;
    std::unique_ptr<harness::HeadlessDevice> device;
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Display> display;
    HWND window = nullptr;
    FormManager forms;
    FakeServices services;
    NewMenuController menus;
    // True once the device, window, display and forms are all ready.
    bool ok = false;
};

// The soft keys are not in this list: the tests send VK_F1 for the left one and VK_F2 for the
// right one directly.
KeyList Keys()
{
    KeyList keys;
    keys.up = VK_UP;
    keys.down = VK_DOWN;
    keys.left = VK_LEFT;
    keys.right = VK_RIGHT;
    keys.start = VK_RETURN;
    return keys;
}

class MainScreenTest : public ::testing::TestWithParam<Screen> {};

// One walk through Main on each variant: the opening, the geometry, then the pages and lists. The
// steps build on each other, so a new step must leave the list and page that the next one starts
// from.
TEST_P(MainScreenTest, OpensWithItsControlsGeometryAndASlowSlide)
{
    MainScreen m(GetParam());
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.Frame(), 1);
    NewMenuController& menus = m.menus;
    EXPECT_EQ(menus.GetCurrentForm(), m.Form());
    EXPECT_EQ(menus.GetMainState(), MENU_LIST_SLIDING_IN);
    // The slow slide comes from SetFirstDisplay in the constructor. The opening uses that mark up,
    // so it reads 0 below.
    EXPECT_EQ(menus.GetSlowSlide(), 1);
    EXPECT_EQ(menus.GetFirstDisplay(), 0);
    for (LONG hidden : {2, 3, 4, 6, 12, 15, 26, 27, 34, 35}) {
        EXPECT_FALSE(m.Visible(hidden)) << hidden;
    }
    for (LONG shown : {0, 5, 19, 13, 14, 29}) {
        EXPECT_TRUE(m.Visible(shown)) << shown;
    }
    EXPECT_FALSE(m.Visible(30));
    EXPECT_FALSE(m.Visible(31));
    FormTable* table = m.forms.GetTable();
    EXPECT_EQ(std::u16string(table->FindWidget(m.Form(), MAIN_TITLE)->GetText()), MENU_MAIN_TITLE);
    EXPECT_EQ(std::u16string(table->FindWidget(m.Form(), MAIN_RIGHT_CAPTION)->GetText()), u"Options");
    // The left caption's widget stays empty while the controller holds the text, which is shown
    // blended when there is no favourite.
    EXPECT_EQ(std::u16string(table->FindWidget(m.Form(), MAIN_LEFT_CAPTION)->GetText()), u"");
    EXPECT_EQ(std::u16string(menus.GetLeftCaption()), u"Favourites");
    EXPECT_EQ(menus.GetSoftButtonRestY(), m.Rect(MAIN_RIGHT_CAPTION).y);
    EXPECT_EQ(menus.GetTitleRestY(), 0);
    ASSERT_NE(menus.GetCaptionFont(), nullptr);
    ASSERT_NE(menus.GetSoftKeyFont(), nullptr);

    // The grid: columns and rows of the variant, an icon and two caption lines in each cell, neighbour pages off
    // the screen, the dots between the last row and the bar.
    const GridGeometry& g = menus.Grid().geometry;
    ASSERT_TRUE(g.valid);
    const int v = GetParam().variant;
    // Variants 2 and 3 have five columns and the others four. With the rows below, a page holds
    // 12, 12, 10, 15, 16 and 16 items for variants 0 to 5.
    EXPECT_EQ(g.columns, v == 2 || v == 3 ? 5 : 4);
    EXPECT_EQ(g.rows, v == 2 ? 2 : (v >= 4 ? 4 : 3));
    EXPECT_EQ(g.gridX, 0);
    EXPECT_EQ(g.gridWidth, GetParam().width);
    const int32_t fh = menus.GetCaptionFont()->GetMetrics().glyphHeight;
    // On variants 1 and 2 the second caption line starts two thirds of a glyph height below the
    // first, so the two lines' boxes overlap. The division comes first: a height of 14 gives 8,
    // not 9.
    const int32_t second = v == 1 || v == 2 ? fh / 3 * 2 : fh;
    EXPECT_LE(g.iconHeight + second + fh, g.cellHeight);
    EXPECT_EQ(g.gridY, m.Rect(MAIN_TITLE_BAR).height);
    EXPECT_EQ(g.gridY + g.gridHeight, m.Rect(MAIN_SOFT_BAR).y);
    // The lowest pixel row that a caption can reach in the last row of cells; the dots have to
    // start at or below it.
    const int32_t lastRowBottom = g.gridY + (g.rows - 1) * g.cellHeight + g.iconHeight + second + fh;
    EXPECT_LE(lastRowBottom, m.Rect(MAIN_DOT_SHOWN).y);
    EXPECT_LE(m.Rect(MAIN_DOT_SHOWN).y + m.Rect(MAIN_DOT_SHOWN).height, m.Rect(MAIN_SOFT_BAR).y);
    const MenuGrid& grid = menus.Grid();
    const int32_t page = g.PageSize();
    // Items 11 and 12 lie on either side of a page border where a page holds 12. On variant 1,
    // item 12 has column 0 and row 0 on page 1, so its x is the margin plus one page width.
    for (int i : {0, 11, 12, 43}) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(grid.items[i].x, g.cellMargin + g.cellWidth * (i % g.columns) + g.PageWidth() * (i / page));
        EXPECT_EQ(grid.items[i].y, g.cellHeight * ((i % page) / g.columns));
        EXPECT_NE(grid.items[i].icon, nullptr);
    }

    // The first slide keeps 87 % of the offset each frame.
    int32_t offset = menus.GetSlideOffset();
    EXPECT_LT(offset, 0);
    m.Frame();
    // Integer division rounds toward zero, so the negative offset shrinks and does reach 0: -100
    // becomes -87, then -75, and -1 becomes 0.
    EXPECT_EQ(menus.GetSlideOffset(), offset * 87 / 100);
    m.Save("slide");
    const int frames = m.Settle();
    // A slide that never came to rest would return Settle's limit of 400 and fail here.
    EXPECT_LT(frames, 80);
    EXPECT_EQ(menus.GetSlideOffset(), 0);
    m.Frame();
    m.Save("page1");

    // The second page by a held key, the options and favourites lists, and profile 2's badge.
    const KeyList keys = Keys();
    menus.OnKeyDown(VK_RIGHT, keys);
    // A held key moves at frames 1, 11, 21 and so on, so 60 frames are enough to walk past the
    // last of five columns and turn one page.
    for (int i = 0; i < 60; ++i) {
        m.Frame();
    }
    menus.OnKeyUp(VK_RIGHT, keys);
    m.Settle();
    EXPECT_EQ(grid.ShownPage(), 1);
    m.Frame();
    m.Save("page2");
    menus.OnKeyUp(VK_F2, keys);
    m.Settle();
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_OPTIONS);
    m.Frame();
    m.Save("options");
    // Back to all games first, so that the favourites are entered from there.
    menus.OnKeyUp(VK_F2, keys);
    m.Settle();
    menus.AddFavourite(3);
    menus.AddFavourite(7);
    menus.AddFavourite(30);
    menus.OnKeyUp(VK_F1, keys);
    m.Settle();
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_FAVOURITES);
    EXPECT_EQ(grid.count, 3);
    m.Frame();
    m.Save("favourites");
    m.services.slot = 2;
    menus.RequestReopen();
    // One frame lets the requested reopening begin. Main is idle at this point, so Settle alone
    // would return at once.
    m.Frame();
    m.Settle();
    m.Frame();
    m.Save("profile2");
    EXPECT_TRUE(m.Visible(MAIN_BADGE_2));
    EXPECT_FALSE(m.Visible(MAIN_BADGE_1));
    // The badge takes the right edge, and the close button has moved left to end where the badge
    // begins.
    EXPECT_EQ(m.Rect(MAIN_BADGE_2).x, GetParam().width - m.Rect(MAIN_BADGE_2).width);
    EXPECT_EQ(m.Rect(MAIN_CLOSE).x + m.Rect(MAIN_CLOSE).width, m.Rect(MAIN_BADGE_2).x);
}

TEST_P(MainScreenTest, ADragStartsOnlyWithAMoveLargerThanTheThreshold)
{
    MainScreen m(GetParam());
    ASSERT_TRUE(m.ok);
    m.Frame();
    m.Settle();
    NewMenuController& menus = m.menus;
    // Variants 0 and 4, the 480 pixel wide screens, use twice the threshold of the others.
    const int32_t threshold = GetParam().variant == 0 || GetParam().variant == 4 ? 30 : 15;
    EXPECT_EQ(menus.GetDragThreshold(), threshold);
    // The last column of the first row leaves room for moves to the left: the longest is 121
    // pixels at a threshold of 30, and 61 at 15.
    const POINT p = m.ItemCentre(menus.Grid().geometry.columns - 1);
    const int32_t x0 = menus.Grid().items[0].x;
    menus.OnStylusDown(p.x, p.y, -1, -1);
    // Each move is measured from the point before it, not from the press. Three steps of exactly
    // 15 pixels add up to 45 and still start no drag, because a single step must be larger than
    // the threshold.
    for (int i = 1; i <= 3; ++i) {
        menus.OnStylusMove(p.x - threshold * i, p.y);
    }
    EXPECT_EQ(menus.GetDragging(), 0);
    EXPECT_EQ(menus.Grid().items[0].x, x0);
    menus.OnStylusMove(p.x - threshold * 4 - 1, p.y);
    EXPECT_EQ(menus.GetDragging(), 1);
    // The grid follows just the step that started the drag. At a threshold of 15 it shifts by 16
    // pixels, although the stylus has gone 61 from the press.
    EXPECT_EQ(menus.Grid().items[0].x, x0 - threshold - 1);
    // The fling after the release lands on the next page.
    menus.OnStylusUp(p.x - threshold * 4 - 1, p.y, -1, -1);
    m.Settle();
    EXPECT_EQ(menus.Grid().ShownPage(), 1);
    EXPECT_EQ(menus.Grid().OffsetFromBoundary(), 0);
    // Letting go after a drag must not open the item under the stylus.
    EXPECT_NE(menus.GetZoomTarget(), MENU_ZOOM_DETAILS);
}

// The exercises' names as the texts give them.
std::vector<std::u16string> ModuleNames()
{
    const std::vector<uint8_t> bytes = harness::ReadBytes(MINDSPRINT_SOURCE_DIR "/assets/texts/modules.txt");
    std::vector<std::u16string> names;
    std::string line;
    // Runs one step past the last byte so that a final line without a newline is still handled.
    // The size test stands first and keeps bytes[i] from being read there.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n') {
            // rfind with position 0 matches just at the start of the line; the five characters of
            // "Name=" are then cut off.
            if (line.rfind("Name=", 0) == 0) {
                names.push_back(Utf8ToUtf16(line.substr(5).c_str()));
            }
            line.clear();
        } else if (bytes[i] != '\r') {
            line += static_cast<char>(bytes[i]);
        }
    }
    return names;
}

// Uses the real names, because those in FakeServices are short and would fit anyway.
TEST_P(MainScreenTest, EveryNameFitsTwoCaptionLinesOfItsCell)
{
    const std::vector<std::u16string> names = ModuleNames();
    // Must agree with the 44 modules that FakeServices offers; a name lost in reading the file
    // shows up here.
    ASSERT_EQ(names.size(), 44u);
    MainScreen m(GetParam());
    ASSERT_TRUE(m.ok);
    m.Frame();
    BitmapFont* font = m.menus.GetCaptionFont();
    ASSERT_NE(font, nullptr);
    const GridGeometry& g = m.menus.Grid().geometry;
    auto width = [font](const WCHAR* text) {
        int32_t w = 0;
        font->MeasureText(text, &w);
        return w;
    };
    for (const std::u16string& name : names) {
        WCHAR one[MENU_CAPTION1_SIZE];
        WCHAR two[MENU_CAPTION2_SIZE];
        SplitCaption(
            name.c_str(),
            [](const void* f, const WCHAR* t) {
                int32_t w = 0;
                static_cast<const BitmapFont*>(f)->MeasureText(t, &w);
                return w;
            },
            font, g.iconWidth, one, two);
        // The caption is split against the icon's width, but a line may be as wide as the cell, so
        // a line wider than the icon can still pass.
        EXPECT_LE(width(one), g.cellWidth) << Utf16ToUtf8(name.c_str());
        EXPECT_LE(width(two), g.cellWidth) << Utf16ToUtf8(name.c_str());
        // Joined with one space, the two lines must give back the name, so nothing was cut off to
        // fit the buffers or lost at the break.
        EXPECT_EQ(std::u16string(one) + (two[0] != 0 ? u" " + std::u16string(two) : u""), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MainScreenTest, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Screen>& paramInfo) {
                             // Test names must be unique and hold no punctuation; this gives
                             // variant0 to variant5.
                             return std::string("variant") + std::to_string(paramInfo.param.variant);
                         });

// Starts each input test from the same point: the 240x320 screen, idle, at the first page of all
// games. When the assertion in SetUp fails, the test body is not run.
class MainInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = std::make_unique<MainScreen>(SCREENS[1]);
        ASSERT_TRUE(m->ok);
        m->Frame();
        m->Settle();
    }
    std::unique_ptr<MainScreen> m;
};

TEST_F(MainInputTest, GridTapsOnTheFakeClock)
{
    NewMenuController& menus = m->menus;
    // One press and release: the list it happens in, the items pressed and released, the time
    // between them, and the zoom target expected, where 0 means that nothing opened.
    struct Case {
        const char* what;
        int list;
        int pressItem;
        int releaseItem;
        DWORD holdMs;
        int32_t zoom;
    };
    // A game opens from a hold of 30 ms on, so 29 ms is the longest press that does nothing. The
    // entries of the options list open without any hold.
    const std::vector<Case> cases = {
        {"held 30 ms", MENU_LIST_ALL, 2, 2, 30, MENU_ZOOM_DETAILS},
        {"held 29 ms", MENU_LIST_ALL, 2, 2, 29, 0},
        {"released on another item", MENU_LIST_ALL, 2, 3, 100, 0},
        {"statistics at once", MENU_LIST_OPTIONS, 0, 0, 0, MENU_ZOOM_TROPHY},
        {"profiles", MENU_LIST_OPTIONS, 1, 1, 0, MENU_ZOOM_PROFILES},
        {"about", MENU_LIST_OPTIONS, 2, 2, 0, MENU_ZOOM_ABOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The right soft key switches between all games and the options, so a single press reaches
        // the list wanted.
        if (menus.GetListMode() != c.list) {
            menus.OnKeyUp(VK_F2, Keys());
            m->Settle();
        }
        ASSERT_EQ(menus.GetListMode(), c.list);
        // Clears the target left by the case before, which could otherwise be taken for this one's
        // result.
        menus.SetZoomTarget(0);
        const POINT down = m->ItemCentre(c.pressItem);
        const POINT up = m->ItemCentre(c.releaseItem);
        menus.OnStylusDown(down.x, down.y, -1, -1);
        TestAdvanceClock(c.holdMs);
        menus.OnStylusUp(up.x, up.y, -1, -1);
        EXPECT_EQ(menus.GetZoomTarget(), c.zoom);
        if (c.zoom != 0) {
            EXPECT_EQ(menus.Grid().selectedItem, c.releaseItem);
        }
        // Brings Main back if the case opened another screen, so that the next press meets an idle
        // grid.
        m->Settle();
    }
    // A drag over the same item does not open it either.
    menus.OnKeyUp(VK_F2, Keys());
    m->Settle();
    menus.SetZoomTarget(0);
    const POINT p = m->ItemCentre(1);
    menus.OnStylusDown(p.x, p.y, -1, -1);
    // A step of 20 pixels is over the threshold of 15 and starts a drag. The next one returns to
    // the press point, so the item and the 200 ms hold would both allow opening, and the drag
    // alone prevents it.
    menus.OnStylusMove(p.x + 20, p.y);
    menus.OnStylusMove(p.x, p.y);
    TestAdvanceClock(200);
    menus.OnStylusUp(p.x, p.y, -1, -1);
    EXPECT_EQ(menus.GetZoomTarget(), 0);
}

TEST_F(MainInputTest, RoutingOfKeysAndTapsByStateAndList)
{
    NewMenuController& menus = m->menus;
    const KeyList keys = Keys();
    // The left soft key does nothing without a favourite; the right one leads to the options and back.
    menus.OnKeyUp(VK_F1, keys);
    EXPECT_EQ(menus.GetMainState(), MENU_IDLE);
    menus.OnKeyDown(VK_F2, keys);
    // A soft key held down draws its caption two pixels lower, and the release puts it back.
    EXPECT_EQ(m->Rect(MAIN_RIGHT_CAPTION).y, menus.GetSoftButtonRestY() + 2);
    menus.OnKeyUp(VK_F2, keys);
    EXPECT_EQ(m->Rect(MAIN_RIGHT_CAPTION).y, menus.GetSoftButtonRestY());
    EXPECT_EQ(menus.GetMainState(), MENU_LIST_SLIDING_OUT);
    EXPECT_EQ(menus.GetNextListMode(), MENU_LIST_OPTIONS);
    // During the slide a key-up only forgets the held direction and puts the captions back.
    menus.OnKeyDown(VK_RIGHT, keys);
    menus.OnKeyDown(VK_F2, keys);
    menus.OnKeyUp(VK_RIGHT, keys);
    menus.OnKeyUp(VK_F2, keys);
    EXPECT_EQ(menus.GetHeldDirection(), MENU_HELD_NONE);
    // Still the options: the right key released during the slide did not ask for all games.
    EXPECT_EQ(menus.GetNextListMode(), MENU_LIST_OPTIONS);
    EXPECT_EQ(m->Rect(MAIN_RIGHT_CAPTION).y, menus.GetSoftButtonRestY());
    m->Settle();
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_OPTIONS);
    EXPECT_TRUE(m->Visible(MAIN_BACK));

    // Close in the options list: the back look while pressed, gone after any release; then back to all games.
    const POINT close = m->Centre(MAIN_CLOSE);
    menus.OnStylusDown(close.x, close.y, -1, -1);
    EXPECT_TRUE(m->Visible(MAIN_BACK_PRESSED));
    EXPECT_FALSE(m->Visible(MAIN_CLOSE_PRESSED));
    // A point 100 pixels to the left and below is off the button, so the pressed look goes, and it
    // returns when the stylus does.
    menus.OnStylusMove(close.x - 100, close.y + 100);
    EXPECT_FALSE(m->Visible(MAIN_BACK_PRESSED));
    menus.OnStylusMove(close.x, close.y);
    EXPECT_TRUE(m->Visible(MAIN_BACK_PRESSED));
    menus.OnStylusUp(close.x - 100, close.y + 100, -1, -1);
    EXPECT_FALSE(m->Visible(MAIN_BACK_PRESSED));
    // Released off the button, the press is dropped and the list stays.
    EXPECT_EQ(menus.GetMainState(), MENU_IDLE);
    m->Tap(close);
    EXPECT_EQ(menus.GetNextListMode(), MENU_LIST_ALL);
    m->Settle();
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_ALL);
    EXPECT_FALSE(m->Visible(MAIN_BACK));

    // Favourites: the left area leads there; the start key activates the selection.
    menus.AddFavourite(5);
    const POINT left = m->Centre(MAIN_LEFT_AREA);
    menus.OnStylusDown(left.x, left.y, -1, -1);
    EXPECT_EQ(menus.GetLeftPressed(), 1);
    menus.OnStylusUp(left.x, left.y, -1, -1);
    EXPECT_EQ(menus.GetLeftPressed(), 0);
    m->Settle();
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_FAVOURITES);
    EXPECT_TRUE(m->Visible(MAIN_FAVOURITES_SHOWN));
    EXPECT_EQ(menus.Grid().items[0].index, 5);
    // With one favourite, the second place must be emptied and not keep the icon it had in the
    // longer list.
    EXPECT_EQ(menus.Grid().items[1].icon, nullptr);
    menus.SetZoomTarget(0);
    menus.OnKeyDown(VK_RETURN, keys);
    menus.OnKeyUp(VK_RETURN, keys);
    EXPECT_EQ(menus.GetZoomTarget(), MENU_ZOOM_DETAILS);
    EXPECT_EQ(menus.GetMainState(), MENU_ENTERING);
    m->Settle();
    // The right area in the favourites list goes back to all games; close in all games quits.
    m->Tap(m->Centre(MAIN_RIGHT_AREA));
    EXPECT_EQ(menus.GetNextListMode(), MENU_LIST_ALL);
    m->Settle();
    menus.OnStylusDown(close.x, close.y, -1, -1);
    EXPECT_TRUE(m->Visible(MAIN_CLOSE_PRESSED));
    menus.OnStylusUp(close.x, close.y, -1, -1);
    EXPECT_EQ(m->services.quits, 1);
    // Quitting closes the screen as well as calling Quit, which is why the caption font is gone
    // below.
    EXPECT_EQ(menus.IsScreenOpen(), 0);
    menus.CloseScreen();  // a second close is harmless
    EXPECT_EQ(menus.GetCaptionFont(), nullptr);
}

TEST_F(MainInputTest, HeldKeyMovesEveryTenthFrameAndTurnsPages)
{
    NewMenuController& menus = m->menus;
    const KeyList keys = Keys();
    menus.OnKeyDown(VK_RIGHT, keys);
    std::vector<int> moves;
    int32_t last = menus.Grid().selectedItem;
    for (int frame = 1; frame <= 31; ++frame) {
        m->Frame();
        if (menus.Grid().selectedItem != last) {
            moves.push_back(frame);
            last = menus.Grid().selectedItem;
        }
        // Stops right after the third move, while the first page still shows. The move after it
        // would fall on frame 31 and turn the page, which the 40 frames below let happen.
        if (frame == 21) {
            break;
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(menus.Grid().selectedItem, 3);  // the last column: the next move turns the page
    for (int i = 0; i < 40; ++i) {
        m->Frame();
    }
    menus.OnKeyUp(VK_RIGHT, keys);
    m->Settle();
    EXPECT_EQ(menus.Grid().ShownPage(), 1);
    EXPECT_EQ(menus.Grid().OffsetFromBoundary(), 0);
    EXPECT_TRUE(menus.Grid().IsVisible(menus.Grid().selectedItem));

    // From the last page the held key turns toward nothing and the grid settles back.
    menus.Grid().LayoutAt(menus.Grid().geometry.cellMargin - 3 * menus.Grid().geometry.PageWidth());
    // Item 39 is in the last column of that page's first row (39 / 12 is 3 and 39 % 4 is 3), so a
    // move to the right would lead to a page that does not exist.
    menus.Grid().Select(39);
    menus.OnKeyDown(VK_RIGHT, keys);
    for (int i = 0; i < 30; ++i) {
        m->Frame();
    }
    menus.OnKeyUp(VK_RIGHT, keys);
    m->Settle();
    EXPECT_EQ(menus.Grid().ShownPage(), 3);
    EXPECT_EQ(menus.Grid().OffsetFromBoundary(), 0);
    EXPECT_EQ(menus.Grid().selectedItem, 39);
}

TEST_F(MainInputTest, SlidesOutUntilTheLastIconHasLeftAndWaitForInput)
{
    NewMenuController& menus = m->menus;
    for (int g : {1, 2, 3, 4, 5}) {
        menus.AddFavourite(g);
    }
    menus.OnKeyUp(VK_F1, Keys());
    m->Settle();
    // With four columns, items 0 to 3 fill the first row and item 4 starts the second, which makes
    // item 3 the rightmost.
    ASSERT_EQ(menus.Grid().count, 5);
    // A partly filled page: item 3 leaves last.
    menus.OnKeyUp(VK_F2, Keys());
    ASSERT_EQ(menus.GetMainState(), MENU_LIST_SLIDING_OUT);
    const GridGeometry& g = menus.Grid().geometry;
    int frames = 0;
    // The bound of 100 frames keeps a slide that does not end from hanging the test; the state
    // check after the loop then fails.
    while (menus.GetMainState() == MENU_LIST_SLIDING_OUT && frames < 100) {
        const int32_t before = menus.GetSlideOffset();
        // The right edge of item 3's cell as now drawn, taken before the frame because the frame's
        // step is worked out from it.
        const int32_t r = menus.Grid().items[3].x + g.cellWidth + before;
        // Input waits while the list moves.
        const POINT p = m->ItemCentre(0);
        menus.OnStylusDown(p.x, p.y, -1, -1);
        menus.OnStylusUp(p.x, p.y, -1, -1);
        m->Frame();
        ++frames;
        if (menus.GetMainState() == MENU_LIST_SLIDING_OUT) {
            ASSERT_GT(r, 0);
            // Each step is 30 % of what is left, but at least one pixel: 100 gives 30, while 3
            // would give 0 and the slide would stop short.
            const int32_t step = r * 30 / 100;
            EXPECT_EQ(menus.GetSlideOffset(), before - (step < 1 ? 1 : step));
        } else {
            // The list changes in a frame that begins with the last cell already off the left
            // side.
            EXPECT_LE(r, 0);
        }
    }
    EXPECT_EQ(menus.GetZoomTarget(), 0);
    // The later slide-in keeps 70 % a frame.
    ASSERT_EQ(menus.GetMainState(), MENU_LIST_SLIDING_IN);
    const int32_t in = menus.GetSlideOffset();
    m->Frame();
    EXPECT_EQ(menus.GetSlideOffset(), in * 70 / 100);
}

// Counts pixels of a colour, to within the low bits a multiply may round away, in a rectangle of the frame.
int CountColour(const RECT& r, uint16_t colour)
{
    auto near = [colour](uint16_t c) {
        const int dr = (c >> 11) - (colour >> 11);
        const int dg = ((c >> 5) & 63) - ((colour >> 5) & 63);
        const int db = (c & 31) - (colour & 31);
        // Red and blue have five bits and may differ by 1; green has six and may differ by 2.
        return dr * dr <= 1 && dg * dg <= 4 && db * db <= 1;
    };
    int width = 0;
    int height = 0;
    const std::vector<uint16_t> image = harness::ScreenImage(&width, &height);
    int n = 0;
    for (int y = r.top; y < r.bottom && y < height; ++y) {
        for (int x = r.left; x < r.right && x < width; ++x) {
            // Parts of the rectangle outside the image are skipped, so a caption that reaches over
            // the screen's edge can be counted too.
            n += x >= 0 && y >= 0 && near(image[size_t(y) * width + x]) ? 1 : 0;
        }
    }
    return n;
}

uint16_t Pack565(COLORREF c)
{
    // A COLORREF has red in its low byte. 0x3FD2FF is red 0xFF, green 0xD2 and blue 0x3F, which
    // become 31, 52 and 7 and pack to 0xFE87.
    return static_cast<uint16_t>((((c & 0xFF) >> 3) << 11) | ((((c >> 8) & 0xFF) >> 2) << 5) |
                                 (((c >> 16) & 0xFF) >> 3));
}

TEST_F(MainInputTest, DrawsCaptionsInTheirColoursAndDimsTheLeftCaptionWithoutFavourites)
{
    NewMenuController& menus = m->menus;
    m->Frame();
    const GridGeometry& g = menus.Grid().geometry;
    auto captionRect = [&](int item) {
        const MenuGridItem& it = menus.Grid().items[item];
        // Taking the margin off the icon's x gives the cell's left edge. The rectangle is the cell
        // below the icon, so the icon's own pixels are not counted.
        return RECT{g.gridX + it.x - g.cellMargin, g.gridY + it.y + g.iconHeight,
                    g.gridX + it.x - g.cellMargin + g.cellWidth, g.gridY + it.y + g.cellHeight};
    };
    // The selected item's caption in white, the others in 0xB4B4B4.
    EXPECT_GT(CountColour(captionRect(0), 0xFFFF), 5);
    EXPECT_EQ(CountColour(captionRect(1), 0xFFFF), 0);
    EXPECT_GT(CountColour(captionRect(1), Pack565(0xB4B4B4)), 5);
    // The page dots: four, the first one shown.
    const ControlRect dot = m->Rect(MAIN_DOT_SHOWN);
    const RECT dots{0, dot.y, m->screen.width, dot.y + dot.height};
    EXPECT_GT(CountColour(dots, Pack565(0x3FD2FF)), 3);
    // The left caption: half blended over the bar without a favourite, full white with one.
    const ControlRect left = m->Rect(MAIN_LEFT_CAPTION);
    const RECT caption{left.x, left.y, left.x + left.width, left.y + left.height};
    // Half blended, no pixel comes near full white, so a count of 0 tells the dimmed caption from
    // the normal one.
    EXPECT_EQ(CountColour(caption, 0xFFFF), 0);
    menus.AddFavourite(1);
    // The new favourite shows once a frame has been drawn again.
    m->Frame();
    EXPECT_GT(CountColour(caption, 0xFFFF), 10);
}

// The built pack with Main's forms changed: a control's content dropped, a control missing, a narrow viewport.
std::string BrokenPack(const harness::TempFolder& folder, int control, bool narrow)
{
    std::vector<uint8_t> pack = harness::ReadBytes(BuiltPack());
    auto word = [&](size_t at) {
        // Numbers in the pack have their low byte first, and put below writes them the same way.
        // It overwrites in place, so the offsets in the pack stay valid.
        return static_cast<uint32_t>(pack[at] | (pack[at + 1] << 8) | (pack[at + 2] << 16) | (pack[at + 3] << 24));
    };
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            pack[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    const uint32_t count = word(16);
    const uint32_t index = word(20);
    for (uint32_t e = 0; e < count; ++e) {
        // Index entries are 12 bytes long, with the id in the first word and the body's position
        // in the third.
        const uint32_t id = word(index + 12 * e);
        // The six forms of Main, one for each variant, are all damaged; the other forms are left
        // as they are.
        if (id < static_cast<uint32_t>(FORM_MENU_MAIN) || id > static_cast<uint32_t>(FORM_MENU_MAIN) + 5) {
            continue;
        }
        const size_t body = word(index + 12 * e + 8) + 4;
        // Control records are 24 bytes each and follow 20 bytes at the head of the body: control 5
        // starts at 20 + 120 = 140.
        const size_t record = body + 20 + 24 * static_cast<size_t>(control);
        if (narrow) {
            // Narrows the control to 3 pixels and leaves the rest of its record alone.
            put(record + 8, 3);
        } else if (control == MAIN_GRID) {
            put(record + 20, 200);  // no control 5 any more
        } else {
            put(record + 16, 0xFFFFFFFFu);
        }
    }
    const std::string path = folder.File("broken.dat");
    harness::WriteBytes(path, pack);
    return path;
}

TEST(MainBadDataTest, OpensAndDrawsWhatExistsAndTheLintRefusesIt)
{
    struct Case {
        int control;
        bool narrow;
    };
    // The grid, control 5, comes twice: once missing and once too narrow.
    for (const Case& c :
         std::vector<Case>{{2, false}, {5, false}, {6, false}, {12, false}, {17, false}, {19, false}, {5, true}}) {
        SCOPED_TRACE("control " + std::to_string(c.control) + (c.narrow ? " narrow" : ""));
        harness::TempFolder folder;
        const std::string path = BrokenPack(folder, c.control, c.narrow);
        {
            MainScreen m(SCREENS[1], path);
            // The damaged pack still loads; it is the menus that have to cope with what is gone.
            ASSERT_TRUE(m.ok);
            EXPECT_EQ(m.Frame(), 1);
            // A fixed point, because the grid may have no valid geometry from which to work out an
            // item's centre.
            const POINT p{60, 100};
            m.menus.OnStylusDown(p.x, p.y, -1, -1);
            m.menus.OnStylusMove(p.x - 40, p.y);
            m.menus.OnStylusUp(p.x - 40, p.y, -1, -1);
            m.menus.OnKeyDown(VK_RIGHT, Keys());
            // Less than the limit means that Main came to rest even with parts missing and the key
            // held.
            EXPECT_LT(m.Settle(), 400);
            for (int i = 0; i < 20; ++i) {
                m.Frame();
            }
            m.menus.OnKeyUp(VK_RIGHT, Keys());
            m.menus.OnKeyUp(VK_F2, Keys());
            EXPECT_LT(m.Settle(), 400);
            // The grid is unusable when control 2 or 5 is damaged, the narrow case included;
            // damage to the other controls leaves it working.
            EXPECT_EQ(m.menus.Grid().geometry.valid, !(c.control == 2 || c.control == 5));
            // The lint refuses the same pack.
            FormTable* table = m.forms.GetTable();
            const PackLintForm* main = nullptr;
            for (const PackLintForm& form : PACK_LINT_FORMS) {
                // Looks for the lint's entry for Main by its base id and keeps the last match;
                // main stays null when there is none.
                main = form.base == static_cast<uint32_t>(FORM_MENU_MAIN) ? &form : main;
            }
            ASSERT_NE(main, nullptr);
            // Variant 1 and 240x320 have to match SCREENS[1], on which the form was opened above.
            const std::vector<std::string> problems = harness::LintForm(*table, m.context.get(), *main, 1, 240, 320);
            EXPECT_FALSE(problems.empty());
        }
    }
}

}  // namespace
