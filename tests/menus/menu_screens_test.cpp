// Details, Trophy, About and Profiles on the real display with the built data and a fake application: the zoom and
// the title-bar slides frame by frame, level taps on the fake clock, keys, the carousel and the favourites, the
// profile choice, the Trophy panel, and packs missing the controls the screens read.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/module_table.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "framework/display.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "menus/menu_controller.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace {

// Stands in for the application behind the menus. It answers lookups from tables in memory and
// records each play, save and load instead of doing it, so a test sets up progress, texts or the
// summary by writing the public fields and afterwards reads what the menus asked for.
class FakeApp : public MenuServices {
public:
    FakeApp()
    {
        for (int i = 0; i < 44; ++i) {
            infos[i].index = i;
            // Game 1 gets ten levels and the other games three, so the level tests use game 1 when
            // they need a long list to drag and step through.
            infos[i].playableLevels = i == 1 ? 10 : 3;
            WSPrintf(infos[i].name.data(), infos[i].name.size(), u"Game %d", i);
            WSPrintf(infos[i].description.data(), infos[i].description.size(), u"What game %d asks of you.", i);
            progress[i] = ModuleProgress{};
        }
        // Fills codes 32 to 221. The array has 191 places, so the last one stays zero and ends the
        // string.
        for (int i = 0; i < 190; ++i) {
            glyphs[i] = static_cast<WCHAR>(32 + i);
        }
        // Each guide has its own wording, so a test can tell from the first shown line which guide
        // was chosen.
        texts["GuideTextBasic"] = u"Basic guide.";
        texts["GuideTextLocked"] = u"Locked guide.";
        texts["GuideTextFirstTime"] = u"Welcome guide.";
        texts["GuideTextGameStatus"] = u"Status guide.";
        texts["GuideTextStar5Answer5"] = u"Five stars.";
    }
    const WCHAR* GetText(const char*, const char* key) override
    {
        auto it = texts.find(key);
        // An unknown key gives an empty string, not null. A found text is returned as a pointer
        // into the map, which stays valid while that entry is left unchanged.
        return it != texts.end() ? it->second.c_str() : u"";
    }
    void RegisterIntVariable(const WCHAR*, const WCHAR*, const int32_t*) override {}
    const WCHAR* GetGlyphTable() override { return glyphs; }
    int GetDisplayVariant() override { return 1; }
    int GetProfileSlot() override { return slot; }
    const ModuleInfo* GetModuleInfo(int32_t i) override { return i >= 0 && i < 44 ? &infos[i] : nullptr; }
    // Nothing is started. The three arguments are kept in call order, so {0, 1, 1} means list 0,
    // game 1 and the level with index 1, the second one.
    void StartPlan(int list, int game, int n) override { plans.push_back({list, game, n}); }
    int SaveProfile(int) override
    {
        ++saves;
        return 1;
    }
    void Quit() override {}
    void SetProfileSlot(int s) override { slot = s; }
    int LoadProfile(int) override
    {
        // Records the current slot and not the argument, so a test that finds {2} here has also
        // shown that SetProfileSlot(2) came before the load.
        loads.push_back(slot);
        return 1;
    }
    const ModuleProgress* GetModuleProgress(int32_t g) override { return g >= 0 && g < 44 ? &progress[g] : nullptr; }
    int32_t GetNthAvailableLevel(int32_t g, int32_t n) override
    {
        // Answers 10 for a position without a level. Game 1 uses positions 0 to 9, so 10 cannot be
        // mistaken for one of its levels.
        return g >= 0 && g < 44 && n >= 0 && n < infos[g].playableLevels ? n : 10;
    }
    void GetSeriesSummary(MenuSeriesSummary* out) override { *out = summary; }

    std::map<std::string, std::u16string> texts;
    std::array<ModuleInfo, 44> infos{};
    std::array<ModuleProgress, 44> progress{};
    WCHAR glyphs[191] = {};
    int slot = 0;
    int saves = 0;
    std::vector<int> loads;
    std::vector<std::array<int, 3>> plans;
    MenuSeriesSummary summary;
};

// Gives each test a fresh headless device, an open display, the built forms and a menu controller
// at rest. Tests feed stylus and key events straight to the controller and move time on with
// Frame, Settle or TestAdvanceClock, so every delay is measured on the fake clock.
class Screens : public ::testing::Test {
protected:
    // Each step needs the ones before it: the display opens on the window, the forms load with the
    // graphics context, and the menus receive pointers to the application, the forms and the
    // context. When an ASSERT fails here, gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        device = std::make_unique<harness::HeadlessDevice>("pocketpc-240x320", 1000);
        context = std::make_unique<GraphicsContext>();
        display = std::make_unique<Display>(context.get());
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScreensTest";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"ScreensTest", u"screens", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_TRUE(device->Ready());
        ASSERT_EQ(display->Open(0x10, window, 0, 0, 0, 0, 16, 0), 0);
        ASSERT_EQ(forms.Init(Utf8ToUtf16(pack.c_str()).c_str(), context.get()), 1);
        menus.Init(&app, &forms, context.get());
        // At least one frame runs even if the menus already report rest; Settle alone could run
        // none.
        Frame();
        Settle();
    }
    // Undoes SetUp from the top: the menus work on the forms and the forms were made for the
    // graphics context, so users go before what they use. The class is unregistered after its
    // window is gone, which lets the next test register the same name.
    void TearDown() override
    {
        menus.Shutdown();
        forms.Release();
        display->Close();
        DestroyWindow(window);
        UnregisterClassW(u"ScreensTest", nullptr);
    }
    // One turn of the main loop: update, draw only when the update asks for it, show, then 33 ms
    // on the fake clock. Waits in the tests are counted in these frames; 12 of them make 396 ms.
    void Frame()
    {
        const int draw = menus.UpdateFrame();
        Surface* target = display->GetDrawSurface();
        target->SetClipRect(nullptr);
        if (draw == 1) {
            forms.Draw(target);
        }
        display->ShowFrame();
        TestAdvanceClock(33);
    }
    // At rest means that a screen is open, its state is idle and none of the grid, carousel,
    // Trophy panel and level rows is moving. A shown guide does not count as movement.
    bool Idle()
    {
        return menus.IsScreenOpen() && menus.ScreenState(menus.GetCurrentForm()) == MENU_IDLE &&
               !menus.GetGridMoving() && !menus.GetCarouselMoving() && !menus.GetTrophySettling() &&
               !menus.GetRowsGliding();
    }
    // Returns the number of frames it ran. Reaching the limit is not a failure by itself, so a
    // test that cares about the time must check the result or the state afterwards.
    int Settle(int limit = 300)
    {
        int n = 0;
        while (!Idle() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Form 0 stands for the form shown at the time of the call, so the same control number can
    // give another place after a screen change.
    ControlRect Rect(LONG control, LONG form = 0)
    {
        ControlRect r;
        forms.GetControlRect(form != 0 ? form : menus.GetCurrentForm(), control, &r);
        return r;
    }
    POINT Centre(LONG control)
    {
        const ControlRect r = Rect(control);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A control with a widget must have both its visible flag and a visible widget. Without a
    // widget the flag alone decides.
    bool Visible(LONG control)
    {
        FormTable* table = forms.GetTable();
        const LONG f = menus.GetCurrentForm();
        ControlWidget* widget = table->FindWidget(f, control);
        const bool bit = (table->GetControlFlags(f, control) & CONTROL_VISIBLE) != 0;
        return widget != nullptr ? bit && widget->IsVisible() : bit;
    }
    // Presses and releases at one point without a move between them and without running a frame.
    // The clock does advance, because the menus judge presses by time.
    void Tap(POINT p, DWORD holdMs = 60)
    {
        menus.OnStylusDown(p.x, p.y, -1, -1);
        TestAdvanceClock(holdMs);
        menus.OnStylusUp(p.x, p.y, -1, -1);
    }
    // Zooms into grid item `item` of the shown list and waits for the screen to be at rest.
    void ZoomInto(int item)
    {
        const MenuGrid& g = menus.Grid();
        // Item places are relative to the grid's corner, so the corner is added, and 5 more pixels
        // bring the point inside the item. The item must be on the page now shown.
        Tap({g.geometry.gridX + g.items[item].x + 5, g.geometry.gridY + g.items[item].y + 5});
        // Waits for the flight to end in a change of form; Settle then covers the new screen's
        // slide. The cap of 90 frames keeps a tap that opened nothing from looping for ever.
        for (int i = 0; i < 90 && menus.GetCurrentForm() == menus.MainForm(); ++i) {
            Frame();
        }
        Settle();
    }
    // Opens Details directly, without the tap and the flight from the grid. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void OpenDetails(int game)
    {
        menus.SetCurrentGame(game);
        menus.SetRequestedForm(menus.DetailsForm());
        ASSERT_EQ(menus.OpenScreen(0), 1);
        Settle();
    }
    // Row places depend on which row is expanded, so the point must be computed again after the
    // selection changes. The 40 and 2 pixels move it inside the bar and the row.
    POINT LevelPoint(int game, int level)
    {
        const LevelRows& rows = menus.Rows();
        const GameDetailsRecord& r = menus.Record(game);
        return {rows.barX + 40, r.rowY[level] + 2};
    }
    // The vertical place comes from the game's record, since the highlight glides from row to row;
    // only the horizontal place and the height are taken from the control.
    POINT HighlightPoint(int game)
    {
        const ControlRect h = Rect(DETAILS_HIGHLIGHT);
        return {h.x + h.width / 2, menus.Record(game).highlightY + h.height / 2};
    }
    KeyList Keys()
    {
        KeyList k;
        k.up = VK_UP;
        k.down = VK_DOWN;
        k.left = VK_LEFT;
        k.right = VK_RIGHT;
        k.start = VK_RETURN;
        return k;
    }

    std::string pack = harness::BuiltDataFile("MindSprint.dat");
    // Members are destroyed in reverse order, so the menus go first and the device outlives the
    // context, the display and the forms.
    std::unique_ptr<harness::HeadlessDevice> device;
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Display> display;
    HWND window = nullptr;
    FormManager forms;
    FakeApp app;
    NewMenuController menus;
};

// Follows one tap from the grid to Details and compares the flight of the icon and the slide of
// the title bar with the halving rule at every frame.
TEST_F(Screens, ZoomInAndTitleBarSlideFrameByFrame)
{
    const MenuGrid& g = menus.Grid();
    const POINT target = menus.DetailsPicturePlace();
    ControlRect picture;
    // The form is opened only to read where the picture really lies, and closed again so that the
    // tap below still finds the main screen.
    ASSERT_EQ(forms.OpenForm(menus.DetailsForm()), 1);
    forms.GetControlRect(menus.DetailsForm(), DETAILS_PICTURES, &picture);
    forms.CloseForm(menus.DetailsForm());
    EXPECT_EQ(target.x, picture.x);
    EXPECT_EQ(target.y, picture.y);
    Tap({g.geometry.gridX + g.items[5].x + 5, g.geometry.gridY + g.items[5].y + 5});
    ASSERT_EQ(menus.GetMainState(), MENU_ENTERING);
    POINT before = menus.GetFlyPosition();
    int frames = 0;
    while (menus.GetCurrentForm() == menus.MainForm() && frames < 90) {
        Frame();
        const POINT now = menus.GetFlyPosition();
        // The last step is left out: once the flight has arrived or the form has changed, the
        // position no longer has to follow the halving rule.
        if (menus.GetCurrentForm() == menus.MainForm() && !menus.GetZoomArrived()) {
            // Half the remaining distance, or one pixel.
            const int32_t dx = target.x - before.x;
            // Division drops the fraction, so a distance of 1 would give no step at all; the
            // fallback moves one pixel instead. From 100 pixels away the steps are 50, 25, 12, 6,
            // 3, 2, 1, 1. A distance of 0 wants no step, as x may arrive before y.
            const int32_t want = dx / 2 != 0 ? dx / 2 : (dx > 0 ? 1 : (dx < 0 ? -1 : 0));
            EXPECT_EQ(now.x - before.x, want);
        }
        before = now;
        ++frames;
    }
    ASSERT_EQ(menus.GetCurrentForm(), menus.DetailsForm());
    EXPECT_EQ(menus.GetCurrentGame(), 5);
    EXPECT_EQ(menus.GetDetailsState(), MENU_ENTERING);
    EXPECT_FALSE(Visible(DETAILS_NAME));
    // The title bar comes down by halving steps to its place; the next frame ends the slide.
    const int32_t height = Rect(DETAILS_TITLE_MEMBER).height;
    // The slide starts one bar height above the resting place, so the bar is just out of view.
    EXPECT_EQ(Rect(DETAILS_TITLE_BAR).y, menus.GetTitleRestY() - height);
    std::vector<int32_t> ys;
    while (menus.GetDetailsState() == MENU_ENTERING && ys.size() < 40) {
        Frame();
        ys.push_back(Rect(DETAILS_TITLE_BAR).y);
    }
    std::vector<int32_t> want;
    // Builds the expected places after each frame. With a height of 24 they are -12, -6, -3, -2,
    // -1, 0, and the 0 added below stands for the closing frame in which the bar no longer moves.
    for (int32_t y = -height; y != 0;) {
        const int32_t step = (0 - y) / 2 != 0 ? (0 - y) / 2 : 1;
        y += step;
        want.push_back(y);
    }
    want.push_back(0);  // the frame that ends the slide
    EXPECT_EQ(ys, want);
    EXPECT_TRUE(Visible(DETAILS_NAME));
    EXPECT_TRUE(Visible(DETAILS_DESCRIPTION));
}

// Leaves Details and the option screens by their close buttons and checks which grid item the icon
// flies back to for each of the three lists.
TEST_F(Screens, ZoomBackLandsOnTheGameTheFavouriteOrTheOption)
{
    struct Case {
        const char* what;
        int list;
        int item;
        int expectItem;
    };
    menus.AddFavourite(3);
    menus.AddFavourite(20);
    menus.AddFavourite(30);
    // A game on a later page: the grid turns whole pages before the flight.
    ZoomInto(0);
    // Setting the game directly stands for having leafed there in the carousel. With 12 items a
    // page, item 30 is on page 2 while the grid still shows page 0.
    menus.SetCurrentGame(30);
    Tap(Centre(DETAILS_CLOSE));
    for (int i = 0; i < 30 && menus.GetCurrentForm() != menus.MainForm(); ++i) {
        Frame();
    }
    ASSERT_EQ(menus.GetCurrentForm(), menus.MainForm());
    EXPECT_EQ(menus.GetMainState(), MENU_LEAVING);
    EXPECT_EQ(menus.Grid().selectedItem, 30);
    EXPECT_TRUE(menus.Grid().IsVisible(30));
    EXPECT_EQ(menus.GetFlyTarget().x, menus.Grid().geometry.gridX + menus.Grid().items[30].x);
    Settle();
    EXPECT_EQ(menus.GetMainState(), MENU_IDLE);

    // The favourites list: back to the favourite's place; a removed favourite lands beside its neighbours.
    menus.OnLeftSoftKey();
    Settle();
    ASSERT_EQ(menus.GetListMode(), MENU_LIST_FAVOURITES);
    // The favourites are 3, 20 and 30 in rising order, so item 1 is game 20.
    ZoomInto(1);
    ASSERT_EQ(menus.GetCurrentGame(), 20);
    // Switching a favourite off on Details only notes the removal. The flag is cleared when the
    // screen is left, which the close tap does at once, before any frame runs.
    Tap(Centre(DETAILS_FAVOURITE_ON));
    EXPECT_EQ(menus.GetPendingRemoval(), 20);
    Tap(Centre(DETAILS_CLOSE));
    EXPECT_EQ(menus.GetPendingRemoval(), -1);
    EXPECT_FALSE(menus.Favourites().Is(20));
    for (int i = 0; i < 30 && menus.GetCurrentForm() != menus.MainForm(); ++i) {
        Frame();
    }
    // Without 20 the list is {3, 30}. One favourite lies below 20, so the place is 1, where game
    // 30 now stands. In this list the current game on the main form is a place in the list and not
    // a game number.
    EXPECT_EQ(menus.GetCurrentGame(), 1);  // the favourites below it, within the list of two
    EXPECT_EQ(menus.Grid().selectedItem, 1);
    EXPECT_EQ(menus.GetFlyingIcon(), menus.Grid().items[1].icon);
    Settle();

    // The options: Trophy, Profiles and About come back to items 0, 1 and 2.
    menus.OnRightSoftKey();
    Settle();
    menus.OnRightSoftKey();
    Settle();
    ASSERT_EQ(menus.GetListMode(), MENU_LIST_OPTIONS);
    // Must stay in the order of the option items, as the loop uses the same index for the item and
    // for its close button.
    const LONG closes[3] = {TROPHY_CLOSE, PROFILES_CLOSE, ABOUT_CLOSE};
    for (int option = 0; option < 3; ++option) {
        SCOPED_TRACE(option);
        ZoomInto(option);
        Tap(Centre(closes[option]));
        for (int i = 0; i < 30 && menus.GetCurrentForm() != menus.MainForm(); ++i) {
            Frame();
        }
        ASSERT_EQ(menus.GetCurrentForm(), menus.MainForm());
        EXPECT_EQ(menus.GetCurrentGame(), option);
        EXPECT_EQ(menus.Grid().selectedItem, option);
        Settle();
    }
}

TEST_F(Screens, LevelTapsOnTheFakeClock)
{
    // Level 0 has a star and level 1 has none, so the second level is unlocked and the third is
    // locked.
    app.progress[1].bestPercent = {50, 0, 0};
    OpenDetails(1);
    ASSERT_EQ(menus.Record(1).levelCount, 10);
    // The first tap selects level 2 and does not play, though the highlight moved under the finger.
    TestAdvanceClock(200);
    const POINT second = {HighlightPoint(1).x, LevelPoint(1, 1).y};
    Tap(second);
    EXPECT_EQ(menus.Record(1).selectedLevel, 1);
    EXPECT_TRUE(app.plans.empty());
    Settle();
    // A drag judged within the list keeps taps from playing until 350 ms after the level change.
    menus.OnStylusDown(second.x, second.y, -1, -1);
    // Moving 40 pixels down changes the level and moving back returns to the first one, so the
    // release falls on the highlighted row. It must not play, as only 33 ms pass before the check.
    menus.OnStylusMove(second.x, second.y + 40);
    EXPECT_EQ(menus.GetTapMayPlay(), 0);
    menus.OnStylusMove(second.x, second.y);
    menus.OnStylusUp(second.x, second.y, -1, -1);
    Frame();
    EXPECT_EQ(menus.GetTapMayPlay(), 0);
    EXPECT_TRUE(app.plans.empty());
    Settle();
    EXPECT_EQ(menus.Record(1).selectedLevel, 1);
    // Later, a second tap on the selected level plays it.
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    Tap(HighlightPoint(1));
    ASSERT_EQ(app.plans.size(), 1u);
    EXPECT_EQ(app.plans[0], (std::array<int, 3>{0, 1, 1}));
    // Starting a game also stores the way back: Details is requested again for when the game ends.
    EXPECT_EQ(menus.GetReopenAfterGame(), 1);
    EXPECT_EQ(menus.GetRequestedForm(), menus.DetailsForm());

    // Back from the game: Details again without a reset, level 3 locked: the locked guide, no play.
    app.plans.clear();
    menus.RequestReopen();
    Frame();
    Settle();
    ASSERT_EQ(menus.GetCurrentForm(), menus.DetailsForm());
    EXPECT_EQ(menus.Record(1).selectedLevel, 1);
    TestAdvanceClock(500);
    // The first tap on the locked level only selects it. The guide appears at the second tap, once
    // the wait is over.
    Tap(LevelPoint(1, 2));
    Settle();
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    ASSERT_EQ(menus.Record(1).selectedLevel, 2);
    Tap(HighlightPoint(1));
    EXPECT_TRUE(app.plans.empty());
    EXPECT_EQ(menus.GetLockedGuideShown(), 1);
    EXPECT_EQ(menus.GetGuideShown(), 1);
    Tap(LevelPoint(1, 0));  // only hides the guide
    EXPECT_EQ(menus.GetGuideShown(), 0);

    // A vertical drag through the list never plays, even when it ends on the highlight.
    TestAdvanceClock(500);
    const POINT from = LevelPoint(1, 0);
    menus.OnStylusDown(from.x, from.y, -1, -1);
    for (int y = from.y; y < from.y + 60; y += 5) {
        menus.OnStylusMove(from.x, y);
    }
    // These 400 ms outlast the wait after a level change, so the release must be refused because
    // the finger dragged and not because it came too early.
    TestAdvanceClock(400);
    menus.OnStylusUp(from.x, from.y + 60, -1, -1);
    EXPECT_TRUE(app.plans.empty());
    Settle();

    // A press within 100 ms of the last is ignored and leaves a coasting carousel coasting.
    TestAdvanceClock(500);
    Tap(Centre(DETAILS_RIGHT_AREA));
    EXPECT_EQ(menus.GetCarouselMoving(), 1);
    const POINT area = {Rect(DETAILS_PAGE_AREA).x + 2, Rect(DETAILS_PAGE_AREA).y + 150};
    menus.OnStylusDown(area.x, area.y, -1, -1);
    TestAdvanceClock(20);
    menus.OnStylusUp(area.x, area.y, -1, -1);
    menus.OnStylusDown(area.x, area.y, -1, -1);
    menus.OnStylusUp(area.x, area.y, -1, -1);
    // Ending within 60 frames on a whole page shows that the extra presses neither stopped the
    // carousel between pages nor started it anew.
    EXPECT_LE(Settle(), 60);
    EXPECT_EQ(menus.Carousel().offset % menus.GetPageWidth(), 0);
}

TEST_F(Screens, KeysStepLevelsEverySeventhFrameAndTheCarouselOnceAtRest)
{
    OpenDetails(1);
    const KeyList k = Keys();
    menus.OnKeyDown(VK_DOWN, k);
    std::vector<int> changes;
    int last = menus.Record(1).selectedLevel;
    for (int f = 1; f <= 40; ++f) {
        Frame();
        // A new level is noted only when the rows are at rest, so the frame recorded can be later
        // than the step itself. For that reason the test asks for at least three changes in 40
        // frames and not for exact frames.
        if (menus.GetRowsGliding() == 0 && menus.Record(1).selectedLevel != last) {
            last = menus.Record(1).selectedLevel;
            changes.push_back(f);
        }
    }
    menus.OnKeyUp(VK_DOWN, k);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_GT(menus.Record(1).selectedLevel, 2);
    Settle();
    // Right: the carousel starts once at rest, toward the next page.
    menus.OnKeyDown(VK_RIGHT, k);
    Frame();
    EXPECT_EQ(menus.GetCarouselMoving(), 1);
    Frame();
    menus.OnKeyUp(VK_RIGHT, k);
    Settle();
    EXPECT_EQ(menus.GetCurrentGame(), 2);
    EXPECT_EQ(menus.Carousel().offset, 2 * menus.GetPageWidth());
    // Any key hides the guide; start plays the selected level.
    menus.ShowGuide(1);
    // The press hides the guide and is not used up by that: after the release the game has been
    // started once.
    menus.OnKeyDown(VK_RETURN, k);
    EXPECT_EQ(menus.GetGuideShown(), 0);
    menus.OnKeyUp(VK_RETURN, k);
    ASSERT_EQ(app.plans.size(), 1u);
    EXPECT_EQ(app.plans[0][1], 2);
}

// In the favourites list the carousel offset counts places in the list and not game numbers: game
// 9 is the second favourite, so it lies at one page width.
TEST_F(Screens, FavouritesCarouselWalksOnlyFavouritesAndKeepsItsOffset)
{
    for (int g : {4, 9, 17}) {
        menus.AddFavourite(g);
    }
    menus.OnLeftSoftKey();
    Settle();
    ASSERT_EQ(menus.GetListMode(), MENU_LIST_FAVOURITES);
    ZoomInto(0);
    ASSERT_EQ(menus.GetCurrentGame(), 4);
    EXPECT_FALSE(Visible(DETAILS_LEFT_CAPTION));
    EXPECT_TRUE(Visible(DETAILS_RIGHT_CAPTION));
    // Long enough for the next press not to be ignored as following too closely on the last.
    TestAdvanceClock(500);
    Tap(Centre(DETAILS_RIGHT_AREA));
    Settle();
    EXPECT_EQ(menus.GetCurrentGame(), 9);
    EXPECT_EQ(menus.Carousel().offset, menus.GetPageWidth());
    TestAdvanceClock(500);
    Tap(Centre(DETAILS_RIGHT_AREA));
    Settle();
    EXPECT_EQ(menus.GetCurrentGame(), 17);
    EXPECT_FALSE(Visible(DETAILS_RIGHT_CAPTION));
    EXPECT_TRUE(Visible(DETAILS_LEFT_CAPTION));

    // A removal waits for the carousel to stop; the offset then counts the list as it is.
    Tap(Centre(DETAILS_FAVOURITE_ON));
    EXPECT_EQ(menus.GetPendingRemoval(), 17);
    TestAdvanceClock(500);
    // Leafing away commits the removal once the carousel rests. Game 17 came after game 9, so the
    // place of 9 and its offset stay the same.
    Tap(Centre(DETAILS_LEFT_AREA));
    Settle();
    EXPECT_FALSE(menus.Favourites().Is(17));
    EXPECT_EQ(menus.GetCurrentGame(), 9);
    EXPECT_EQ(menus.Carousel().offset, menus.GetPageWidth());
    // Removing the last but one, then the only favourite: the list goes back to all games and the offset follows.
    Tap(Centre(DETAILS_FAVOURITE_ON));
    TestAdvanceClock(500);
    Tap(Centre(DETAILS_LEFT_AREA));
    Settle();
    EXPECT_EQ(menus.GetCurrentGame(), 4);
    EXPECT_EQ(menus.Favourites().count, 1);
    // With no other favourite left the removal does not wait: the list switches to all games at
    // once, and game 4 moves from place 0 to offset 4 page widths.
    Tap(Centre(DETAILS_FAVOURITE_ON));
    EXPECT_EQ(menus.Favourites().count, 0);
    EXPECT_EQ(menus.GetListMode(), MENU_LIST_ALL);
    EXPECT_EQ(menus.Carousel().offset, 4 * menus.GetPageWidth());
    // A pending removal is committed by a play as well.
    menus.AddFavourite(4);
    menus.AddFavourite(6);
    Tap(Centre(DETAILS_FAVOURITE_ON));
    EXPECT_EQ(menus.GetPendingRemoval(), 4);
    menus.PlaySelectedLevel();
    EXPECT_FALSE(menus.Favourites().Is(4));
}

TEST_F(Screens, ResultGuideAndFirstTimeGuide)
{
    app.summary = {10, 10, 100};
    menus.SetPendingGuide(1);
    OpenDetails(2);
    EXPECT_EQ(menus.GetGuideShown(), 1);
    // The wrap adds a blank after each word, so the expected line ends with one.
    EXPECT_EQ(std::u16string(menus.Guide().lines[0].data()), u"Five stars. ");
    EXPECT_EQ(menus.Record(2).starsWon, 5);
    // The result guide is used up by one opening, unlike the first-time guide below, which stays
    // pending as 2 until it is hidden.
    EXPECT_EQ(menus.GetPendingGuide(), 0);
    // The first-time guide returns at each opening until it has been hidden once.
    menus.RequestFirstTimeGuide(1);
    OpenDetails(2);
    EXPECT_EQ(std::u16string(menus.Guide().lines[0].data()), u"Welcome guide. ");
    OpenDetails(2);
    EXPECT_EQ(menus.GetPendingGuide(), 2);
    // Hiding also puts the basic text back, so the next guide shown is the ordinary one.
    menus.ShowGuide(0);
    EXPECT_EQ(menus.GetPendingGuide(), 0);
    EXPECT_EQ(std::u16string(menus.Guide().lines[0].data()), u"Basic guide. ");
    // Every guide box stays clear of the picture, the texts above the list and the soft-key captions.
    for (const char* key : {"GuideTextBasic", "GuideTextStar5Answer5"}) {
        menus.SetGuideText(app.GetText("", key));
        const RECT box = menus.GuideBoxRect();
        for (LONG c : {DETAILS_PICTURES, DETAILS_NAME, DETAILS_DESCRIPTION, DETAILS_DESCRIPTION_REST,
                       DETAILS_LEFT_CAPTION, DETAILS_RIGHT_CAPTION}) {
            const ControlRect r = Rect(c);
            // The two rectangles are apart when the box ends before the control on at least one
            // side. Shared edges pass: a control at 40 with height 20 allows a box whose top is
            // 60.
            EXPECT_TRUE(box.bottom <= r.y || box.top >= r.y + r.height || box.right <= r.x || box.left >= r.x + r.width)
                << key << " control " << c;
        }
    }
}

TEST_F(Screens, ProfilesChooseOnlyOnLeavingAndIgnoreInputWhileSliding)
{
    menus.OnRightSoftKey();
    Settle();
    ZoomInto(1);
    ASSERT_EQ(menus.GetCurrentForm(), menus.ProfilesForm());
    EXPECT_EQ(app.saves, 1);  // saved at opening
    // The rows' control numbers are two apart, as are the marks', so adding 4 gives profile 2.
    Tap(Centre(PROFILES_ROW_0 + 4));
    EXPECT_EQ(menus.GetChosenProfile(), 2);
    EXPECT_TRUE(Visible(PROFILES_MARK_0 + 4));
    EXPECT_FALSE(Visible(PROFILES_MARK_0));
    EXPECT_TRUE(Visible(PROFILES_BADGE_2));
    // Choosing moves only the mark and the badge. The application's slot stays 0 and nothing is
    // loaded until the screen is left.
    EXPECT_EQ(app.slot, 0);
    EXPECT_TRUE(app.loads.empty());
    // Leaving by the close button loads the chosen profile into its slot, drops the award stars and saves again.
    menus.Record(3).lastPlayedLevel = 1;
    menus.Record(3).starsWon = 4;
    Tap(Centre(PROFILES_CLOSE));
    EXPECT_EQ(app.slot, 2);
    EXPECT_EQ(app.loads, std::vector<int>{2});
    EXPECT_EQ(menus.Record(3).starsWon, 0);
    EXPECT_EQ(menus.Record(3).lastPlayedLevel, -1);
    // While sliding out, a tap changes nothing.
    ASSERT_EQ(menus.GetProfilesState(), MENU_LEAVING);
    Tap(Centre(PROFILES_ROW_0));
    EXPECT_EQ(menus.GetChosenProfile(), 2);
    Settle();
    EXPECT_EQ(menus.GetCurrentForm(), menus.MainForm());
    EXPECT_EQ(app.saves, 2);
    EXPECT_EQ(Rect(MAIN_BADGE_2).y, 0);
    // Entering again: input waits for the slide.
    ZoomInto(1);
    // Goes to the main form and back without the grid's flight, then starts the entering slide by
    // hand. No frame runs before the tap, so it arrives while the slide is still under way.
    menus.SetRequestedForm(menus.MainForm());
    menus.OpenScreen(0);
    Settle();
    menus.SetRequestedForm(menus.ProfilesForm());
    menus.OpenScreen(0);
    menus.StartTransition(MENU_ENTERING);
    Tap(Centre(PROFILES_ROW_0));
    EXPECT_EQ(menus.GetChosenProfile(), 2);
}

TEST_F(Screens, TrophyPanelStopsAtItsPagesAndSettlesToTheNearerOne)
{
    menus.OnRightSoftKey();
    Settle();
    ZoomInto(0);
    ASSERT_EQ(menus.GetCurrentForm(), menus.TrophyForm());
    const int32_t rest = menus.GetPanelRestX();
    const ControlRect panel = Rect(TROPHY_PANEL);
    const int32_t y = panel.y + 10;
    // Dragged far right: page 1 stops at its place.
    menus.OnStylusDown(panel.x + 10, y, -1, -1);
    menus.OnStylusMove(panel.x + 100, y);
    EXPECT_EQ(menus.GetPage1X(), rest);
    menus.OnStylusUp(panel.x + 100, y, -1, -1);
    Settle();
    // Far left: page 2 stops at it.
    menus.OnStylusDown(panel.x + panel.width - 5, y, -1, -1);
    for (int x = panel.x + panel.width - 5; x > panel.x - 400; x -= 20) {
        // The finger's place is held at the panel's left edge while the loop runs on, so the
        // remaining moves repeat the same point and page 2 must still not pass its resting place.
        menus.OnStylusMove(x > panel.x ? x : panel.x + 1, y);
    }
    EXPECT_GE(menus.GetPage2X(), rest);
    menus.OnStylusUp(panel.x + 1, y, -1, -1);
    Settle();
    EXPECT_EQ(menus.GetPage2X(), rest);
    // A small drag right goes back to page 1.
    menus.OnStylusDown(panel.x + 50, y, -1, -1);
    // Ten pixels to the right are enough to leave page 2.
    menus.OnStylusMove(panel.x + 60, y);
    menus.OnStylusUp(panel.x + 60, y, -1, -1);
    Settle();
    EXPECT_EQ(menus.GetPage1X(), rest);
    // A soft-key tap keeps the nearer page and steps the category.
    Tap(Centre(TROPHY_RIGHT_AREA));
    Settle();
    EXPECT_EQ(menus.GetPage1X(), rest);
    EXPECT_EQ(menus.Trophy().category, 1);
    // The first tap goes back from category 1 to 0, and the second must not lead below 0.
    Tap(Centre(TROPHY_LEFT_AREA));
    Tap(Centre(TROPHY_LEFT_AREA));
    EXPECT_EQ(menus.Trophy().category, 0);
}

// Packs without a control the screens read, or with a row or list height of 0: every screen opens, draws and
// takes input without crashing or hanging.
TEST(MenuScreensBadDataTest, ScreensOpenAndDrawWhateverIsMissing)
{
    // One damage to the data: the form's base number, the place of the control in that form's
    // list, and whether only its height is set to 0 or the control is made impossible to find.
    struct Cut {
        uint32_t base;
        int32_t control;
        bool zeroHeight;
    };
    std::vector<Cut> cuts;
    for (int32_t c : {1, 3, 4, 5, 9, 10, 17, 18, 23, 25, 27, 28, 29, 33, 37, 41, 44, 45, 47, 51, 59}) {
        cuts.push_back({FORM_MENU_DETAILS, c, false});
    }
    cuts.push_back({FORM_MENU_DETAILS, 23, true});
    cuts.push_back({FORM_MENU_DETAILS, 10, true});
    for (int32_t c : {1, 9, 11, 14, 22, 32, 51}) {
        cuts.push_back({FORM_MENU_TROPHY, c, false});
    }
    for (int32_t c : {1, 12, 25}) {
        cuts.push_back({FORM_MENU_ABOUT, c, false});
    }
    for (int32_t c : {1, 9, 21, 36}) {
        cuts.push_back({FORM_MENU_PROFILES, c, false});
    }
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(std::to_string(cut.base) + " control " + std::to_string(cut.control));
        harness::HeadlessDevice device("pocketpc-240x320", 1000);
        const std::string broken = device.ProgramFolder().File("broken.dat");
        ASSERT_TRUE(harness::RewritePack(
            harness::BuiltDataFile("MindSprint.dat"), broken, [](uint32_t) { return true; },
            [&](uint32_t formId, std::vector<harness::PackControl>& controls) {
                // The fake application reports variant 1, whose form number is the base plus 1;
                // other forms are left as they are. A place past the end of the list changes
                // nothing.
                if (formId != cut.base + 1 || cut.control >= static_cast<int32_t>(controls.size())) {
                    return;
                }
                if (cut.zeroHeight) {
                    controls[cut.control].height = 0;
                } else {
                    // The entry stays in the list under another number and without a sprite, so
                    // the controls after it keep their places.
                    controls[cut.control].spriteId = -1;
                    controls[cut.control].controlId = 99;
                }
            }));
        GraphicsContext context;
        Display display(&context);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BadScreens";
        RegisterClassW(&wc);
        HWND window =
            CreateWindowExW(0, u"BadScreens", u"bad", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(display.Open(0x10, window, 0, 0, 0, 0, 16, 0), 0);
        FormManager forms;
        ASSERT_EQ(forms.Init(Utf8ToUtf16(broken.c_str()).c_str(), &context), 1);
        FakeApp app;
        NewMenuController menus;
        menus.Init(&app, &forms, &context);
        const LONG form = static_cast<LONG>(cut.base + 1);
        menus.SetCurrentGame(1);
        menus.SetRequestedForm(form);
        menus.UpdateFrame();
        // The result is not checked, since a damaged form need not open properly. The test only
        // asks that the frames below run to the end.
        menus.OpenScreen(0);
        menus.StartTransition(MENU_ENTERING);
        KeyList keys;
        keys.down = VK_DOWN;
        keys.right = VK_RIGHT;
        keys.start = VK_RETURN;
        // The damaged screen first gets 40 frames to slide in, then a stylus drag. The down key is
        // held from frame 40 to 60, long enough for its repeats to run, and the right key follows.
        for (int f = 0; f < 120; ++f) {
            if (f == 40) {
                menus.OnStylusDown(120, 160, -1, -1);
                menus.OnStylusMove(60, 170);
                menus.OnStylusUp(20, 170, -1, -1);
                menus.OnKeyDown(VK_DOWN, keys);
            }
            if (f == 60) {
                menus.OnKeyUp(VK_DOWN, keys);
                menus.OnKeyDown(VK_RIGHT, keys);
                menus.OnKeyUp(VK_RIGHT, keys);
                menus.OnKeyUp(VK_F2, keys);
            }
            menus.UpdateFrame();
            // Draws every frame, even when the update reports nothing to draw, so a missing
            // control is met by the drawing code as well.
            forms.Draw(display.GetDrawSurface());
            TestAdvanceClock(33);
        }
        menus.Shutdown();
        forms.Release();
        display.Close();
        DestroyWindow(window);
        // The next cut registers the same class name, so it has to be free again.
        UnregisterClassW(u"BadScreens", nullptr);
    }
}

}  // namespace
