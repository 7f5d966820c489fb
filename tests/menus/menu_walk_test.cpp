// A scripted walk through every menu screen of the whole game on each display variant, as a player taps: Main and
// its lists, the zoom, Details with its guides, Trophy, each profile and About. Each step checks that its screen is
// current and at rest, and saves the frame as PNG in a folder per variant.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "menus/menu_controller.h"
#include "modules/game_module.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace {

using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

// Holds one running game on one display variant together with its picture folder and step counter,
// so the frames of a walk are numbered in the order they were taken.
class Walk {
public:
    explicit Walk(const Variant& v) : variant(v)
    {
        harness::PlayGameOptions options;
        options.profile = v.profile;
        game = std::make_unique<harness::PlayGame>(options);
        folder = std::string(MINDSPRINT_BINARY_DIR) + "/menu-walk";
        // mkdir makes one level at a time, so the parent folder comes first. Its result is
        // ignored, which lets a second variant or a repeated run go on when the folder is already
        // there.
        mkdir(folder.c_str(), 0755);
        folder += "/variant" + std::to_string(v.variant);
        mkdir(folder.c_str(), 0755);
    }
    NewMenuController& Menus() { return *game->App().GetMenus(); }
    // At rest means an open screen in MENU_IDLE with none of the four movements running. The state
    // alone is not taken as enough, so a grid, carousel, trophy or row still on the move keeps
    // this false.
    bool Idle()
    {
        NewMenuController& m = Menus();
        return m.IsScreenOpen() && m.ScreenState(m.GetCurrentForm()) == MENU_IDLE && !m.GetGridMoving() &&
               !m.GetCarouselMoving() && !m.GetTrophySettling() && !m.GetRowsGliding();
    }
    // Steps the game until Idle() holds, with 300 as the limit. False means the screen never came
    // to rest within it.
    bool Settle()
    {
        return game->StepUntil([&] { return Idle(); }, 300);
    }
    // Whole-number halving rounds down: a control at x 10 with width 25 gives 22.
    POINT Centre(LONG control, LONG form)
    {
        const ControlRect r = game->Rect(control, form);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A tap as a finger gives it: down, a few frames, up.
    void TapAt(POINT p)
    {
        TestInjectStylus(WM_LBUTTONDOWN, p.x, p.y);
        game->Step(2);
        TestInjectStylus(WM_LBUTTONUP, p.x, p.y);
        game->Step(1);
    }
    void Tap(LONG control, LONG form) { TapAt(Centre(control, form)); }
    // Item positions are relative to the grid, so the grid's origin is added to get a screen
    // point. They are read from the live grid at the time of the call, so the point holds only
    // while the grid stays where it is.
    POINT ItemCentre(int item)
    {
        const MenuGrid& g = Menus().Grid();
        const MenuGridItem& it = g.items[item];
        return {g.geometry.gridX + it.x + g.geometry.iconWidth / 2,
                g.geometry.gridY + it.y + g.geometry.iconHeight / 2};
    }
    void Save(const std::string& name)
    {
        char number[8];
        // The counter goes up before it is printed, so the first frame is 01-main.png. The leading
        // zero keeps the files in walking order when sorted by name.
        snprintf(number, sizeof(number), "%02d-", ++step);
        EXPECT_TRUE(harness::SaveFrameBufferPng(folder + "/" + number + name + ".png")) << name;
    }
    // Settles, checks the screen and saves its frame.
    void Expect(LONG form, const std::string& name)
    {
        // All the checks here are EXPECT, so a screen that does not settle or is the wrong one
        // still gets its frame saved, which shows what was there instead.
        EXPECT_TRUE(Settle()) << name;
        game->Step(1);
        EXPECT_EQ(Menus().GetCurrentForm(), form) << name;
        Save(name);
    }

    Variant variant;
    // Built in the constructor body because the options must carry the variant's profile first. A
    // test checks Ready() before it uses the game.
    std::unique_ptr<harness::PlayGame> game;
    std::string folder;
    int step = 0;
};

class MenuWalkTest : public ::testing::TestWithParam<Variant> {};

// One game runs through the whole test and each step starts from the screen the last one left, so
// the steps cannot be reordered freely. ASSERT guards the changes of screen, since later taps aim
// at controls of the new form; EXPECT covers the rest.
TEST_P(MenuWalkTest, EveryScreenOnEveryVariant)
{
    Walk w(GetParam());
    ASSERT_TRUE(w.game->Ready());
    w.game->Step(1);
    NewMenuController& m = w.Menus();
    const LONG mainForm = m.MainForm();
    w.Expect(mainForm, "main");
    // A later page by the right key held.
    w.game->KeyDown(VK_RIGHT);
    // The key is held for 60 frames and let go before the check, which then waits for the grid to
    // stop.
    w.game->Step(60);
    w.game->KeyUp(VK_RIGHT);
    w.Expect(mainForm, "main-later-page");
    // These entries give the favourites list something to show when the walk gets there.
    m.AddFavourite(0);
    m.AddFavourite(2);
    m.AddFavourite(7);

    // The zoom into the first game, caught mid-way.
    m.Grid().LayoutFresh();
    w.game->Step(2);
    // The held key had moved the grid to a later page, so the centre of item 0 is read only after
    // the fresh layout and two frames.
    w.TapAt(w.ItemCentre(0));
    EXPECT_EQ(m.GetMainState(), MENU_ENTERING);
    w.game->Step(1);
    // Save is used directly here: Expect would first wait for rest, and the zoom would be over
    // before the frame was taken.
    w.Save("main-mid-zoom");
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == m.DetailsForm(); }, 90));
    w.Expect(m.DetailsForm(), "details-first-time-guide");
    EXPECT_EQ(m.GetGuideShown(), 1);
    w.Tap(DETAILS_PAGE_AREA, m.DetailsForm());  // hides the guide
    w.Expect(m.DetailsForm(), "details-basic");
    EXPECT_EQ(m.GetGuideShown(), 0);
    w.Tap(DETAILS_STATUS, m.DetailsForm());
    w.Expect(m.DetailsForm(), "details-status-guide");
    // The guide was seen at 0 after the earlier tap, so a 1 here comes from the tap on the status
    // and is not left over from the first-time guide.
    EXPECT_EQ(m.GetGuideShown(), 1);
    w.Tap(DETAILS_PAGE_AREA, m.DetailsForm());
    w.Tap(DETAILS_HELP, m.DetailsForm());
    w.Expect(m.DetailsForm(), "details-help-guide");
    w.Tap(DETAILS_PAGE_AREA, m.DetailsForm());
    // The next exercise by its soft area, then the last level of a ten-level one and its locked guide.
    w.Tap(DETAILS_RIGHT_AREA, m.DetailsForm());
    w.Expect(m.DetailsForm(), "details-next-exercise");
    EXPECT_EQ(m.GetCurrentGame(), 1);
    w.game->KeyDown(VK_DOWN);
    w.game->Step(150);
    w.game->KeyUp(VK_DOWN);
    w.Expect(m.DetailsForm(), "details-last-level");
    // Levels count from 0, so a game with ten levels must end at index 9.
    EXPECT_EQ(m.Record(1).selectedLevel, m.Record(1).levelCount - 1);
    // The last level is still locked, so asking to play it leaves Details open and brings up the
    // locked guide, which has its own flag apart from GetGuideShown.
    m.PlaySelectedLevel();
    w.Expect(m.DetailsForm(), "details-locked-guide");
    EXPECT_EQ(m.GetLockedGuideShown(), 1);
    w.Tap(DETAILS_PAGE_AREA, m.DetailsForm());
    w.Tap(DETAILS_CLOSE, m.DetailsForm());
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == mainForm; }, 90));
    w.Expect(mainForm, "main-after-details");

    // The favourites list and the options.
    w.Tap(MAIN_LEFT_AREA, mainForm);
    w.Expect(mainForm, "main-favourites");
    EXPECT_EQ(m.GetListMode(), MENU_LIST_FAVOURITES);
    // The options lie two steps to the right of the favourites. Settling between the taps lets the
    // first change of list finish before the second begins.
    w.Tap(MAIN_RIGHT_AREA, mainForm);
    w.Settle();
    w.Tap(MAIN_RIGHT_AREA, mainForm);
    w.Expect(mainForm, "main-options");
    EXPECT_EQ(m.GetListMode(), MENU_LIST_OPTIONS);

    // Trophy, both pages and category 2.
    w.TapAt(w.ItemCentre(0));
    // In the options list, items 0, 1 and 2 lead to Trophy, the profiles and About. Each visit
    // ends back on the main form with that list still showing, so the next one can be tapped
    // straight away.
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == m.TrophyForm(); }, 90));
    w.Expect(m.TrophyForm(), "trophy-page1");
    const ControlRect panel = w.game->Rect(TROPHY_PANEL, m.TrophyForm());
    // The drag starts and ends 4 pixels inside the panel: with x 100 and width 300 it runs from
    // 396 to 104. Going left brings in page 2, and the same path reversed brings back page 1.
    harness::Drag(panel.x + panel.width - 4, panel.y + 20, panel.x + 4, panel.y + 20, 8);
    w.game->Step(1);
    w.Expect(m.TrophyForm(), "trophy-page2");
    EXPECT_EQ(m.GetPage2X(), m.GetPanelRestX());
    harness::Drag(panel.x + 4, panel.y + 20, panel.x + panel.width - 4, panel.y + 20, 8);
    w.game->Step(1);
    w.Settle();
    EXPECT_EQ(m.GetPage1X(), m.GetPanelRestX());
    w.Tap(TROPHY_RIGHT_AREA, m.TrophyForm());
    w.Tap(TROPHY_RIGHT_AREA, m.TrophyForm());
    w.game->Step(30);
    w.Expect(m.TrophyForm(), "trophy-category2");
    EXPECT_EQ(m.Trophy().category, 2);
    w.Tap(TROPHY_CLOSE, m.TrophyForm());
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == mainForm; }, 90));
    w.Settle();

    // Profiles: each one chosen, the second loaded.
    w.TapAt(w.ItemCentre(1));
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == m.ProfilesForm(); }, 90));
    for (int p = 0; p < 3; ++p) {
        // The row controls are two numbers apart, so profile 2 is PROFILES_ROW_0 + 4.
        w.Tap(PROFILES_ROW_0 + 2 * p, m.ProfilesForm());
        w.Expect(m.ProfilesForm(), "profiles-" + std::to_string(p + 1));
        EXPECT_EQ(m.GetChosenProfile(), p);
        // A tap on a row only marks the profile. The loaded slot stays 0 until the right area is
        // tapped.
        EXPECT_EQ(w.game->App().GetProfileSlot(), 0);
    }
    // The loop ended on the third row, so the second is chosen again before loading, which must
    // then give slot 1.
    w.Tap(PROFILES_ROW_0 + 2, m.ProfilesForm());
    w.Tap(PROFILES_RIGHT_AREA, m.ProfilesForm());
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == mainForm; }, 90));
    w.Expect(mainForm, "main-second-profile");
    EXPECT_EQ(w.game->App().GetProfileSlot(), 1);

    // About.
    w.TapAt(w.ItemCentre(2));
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == m.AboutForm(); }, 90));
    w.Expect(m.AboutForm(), "about");
    w.Tap(ABOUT_RIGHT_AREA, m.AboutForm());
    ASSERT_TRUE(w.game->StepUntil([&] { return m.GetCurrentForm() == mainForm; }, 90));
    w.Expect(mainForm, "main-end");
}

// The right answer of a Calculate question: the button whose number is the line's value.
int RightButton(harness::ExerciseGame& game)
{
    std::vector<harness::EquationToken> t;
    GameModule* module = game.Controller().GetModule(0);
    FormTable* table = game.Forms().GetTable();
    // The question is read from control 2 of the module's own form. A missing module, table,
    // widget or text becomes an empty string, which the check on the equation below then has to
    // deal with.
    const ControlWidget* line =
        module != nullptr && table != nullptr ? table->FindWidget(static_cast<LONG>(module->GetFormId()), 2) : nullptr;
    const std::u16string text = line != nullptr && line->GetText() != nullptr ? line->GetText() : u"";
    if (!harness::ReadEquation(text, &t) || t.size() != 3) {
        return 1;
    }
    // The tokens are number, operator, number. For 7 + 5 the value is 12, and if the buttons read
    // 9, 12, 15 and 10 the match is at index 1, so button 2 is returned.
    const std::optional<int64_t> value = harness::Evaluate({t[0].number, t[2].number}, {t[1].op});
    const auto answers = game.AnswerTexts();
    for (int b = 0; b < 4; ++b) {
        if (value && harness::ReadNumber(answers[b]) == *value) {
            return b + 1;
        }
    }
    // With no matching button the first one is given, and the caller's check on the answer decides
    // whether the series is still right.
    return 1;
}

// Plays the first level of the first game from the main screen to its result with every answer
// right, then checks what the series left in the game's record.
TEST_P(MenuWalkTest, ASeriesFromMainToItsResultWithAwardStars)
{
    harness::ExerciseGame game(5, GetParam().profile);
    ASSERT_TRUE(game.Ready());
    NewMenuController& m = *game.App().GetMenus();
    FormManager& forms = game.Forms();
    // Looks before it steps, so a screen already at rest costs no frame. After 300 frames it gives
    // up and returns false.
    auto settle = [&] {
        for (int i = 0; i < 300; ++i) {
            if (m.IsScreenOpen() && m.ScreenState(m.GetCurrentForm()) == MENU_IDLE && !m.GetGridMoving() &&
                !m.GetCarouselMoving() && !m.GetRowsGliding()) {
                return true;
            }
            game.Step(1);
        }
        return false;
    };
    auto tap = [&](POINT p) {
        TestInjectStylus(WM_LBUTTONDOWN, p.x, p.y);
        game.Step(2);
        TestInjectStylus(WM_LBUTTONUP, p.x, p.y);
        game.Step(1);
    };
    const std::string folder =
        std::string(MINDSPRINT_BINARY_DIR) + "/menu-walk/variant" + std::to_string(GetParam().variant);
    game.Step(1);
    ASSERT_TRUE(settle());
    const MenuGrid& g = m.Grid();
    tap({g.geometry.gridX + g.items[0].x + g.geometry.iconWidth / 2,
         g.geometry.gridY + g.items[0].y + g.geometry.iconHeight / 2});
    for (int i = 0; i < 90 && m.GetCurrentForm() != m.DetailsForm(); ++i) {
        game.Step(1);
    }
    ASSERT_EQ(m.GetCurrentForm(), m.DetailsForm());
    ASSERT_TRUE(settle());
    // The first-time guide goes with the first tap; a tap on the play button of the selected level plays it.
    ControlRect area;
    forms.GetControlRect(m.DetailsForm(), DETAILS_PAGE_AREA, &area);
    tap({area.x + 2, area.y + area.height - 2});
    ControlRect play;
    forms.GetControlRect(m.DetailsForm(), DETAILS_HIGHLIGHT, &play);
    // The column and height come from the highlight control, but its top is taken from highlightY
    // in the game's record.
    tap({play.x + play.width / 2, m.Record(0).highlightY + play.height / 2});
    ASSERT_FALSE(game.InMenus());
    // A question can be answered only when the module is asking and no countdown, feedback, pause
    // or help box is in the way.
    auto asking = [&] {
        PlayController& c = game.Controller();
        GameModule* module = c.GetModule(0);
        return game.App().GetMode() == APP_MODE_PLAY && module != nullptr &&
               module->GetState() == MODULE_STATE_ASKING && c.GetCountdown() == 0 && c.GetFeedbackDelay() == 0 &&
               c.GetPause() == 0 && !c.IsHelpOpen();
    };
    for (int q = 0; q < 10 && !game.InMenus(); ++q) {
        // Each question gets up to 900 frames to appear. The loop may also just run out, so
        // asking() is asserted after it.
        for (int i = 0; i < 900 && !asking(); ++i) {
            // The help box that opens the series is closed as a player does, a key a page.
            if (game.Controller().IsHelpOpen()) {
                game.Key(VK_RETURN);
            }
            game.Step(1);
        }
        ASSERT_TRUE(asking()) << "question " << q << " mode " << game.App().GetMode() << " help "
                              << game.Controller().IsHelpOpen() << " module " << (game.Module() != nullptr);
        if (q == 5) {
            game.SavePng(folder + "/series-question.png");
        }
        game.Wait(400);
        // RightButton reads the question and the answers now on screen, so it may be called only
        // once asking() holds.
        game.Answer(RightButton(game));
        EXPECT_TRUE(game.Last().correct) << "question " << q;
    }
    for (int i = 0; i < 400 && !game.InMenus(); ++i) {
        game.Step(1);
    }
    ASSERT_TRUE(game.InMenus());
    game.Step(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m.GetCurrentForm(), m.DetailsForm());
    // The series returns to Details with a guide up, and that guide shows ten right out of ten
    // questions.
    EXPECT_EQ(m.GetGuideShown(), 1);
    EXPECT_EQ(m.GetCorrectAnswersShown(), 10);
    EXPECT_EQ(m.GetQuestionsShown(), 10);
    EXPECT_GT(m.Record(0).starsWon, 0);
    EXPECT_EQ(m.Record(0).lastPlayedLevel, 0);
    EXPECT_GT(m.Record(0).stars[0], 0);
    // Index 1 is the second level, which winning stars on the first has opened.
    EXPECT_EQ(m.Record(0).unlocked[1], 1);
    game.Step(4);
    game.SavePng(folder + "/series-result.png");
}

// Every description fits its two lines: the first line, then control 52 under it, in the built font.
TEST_P(MenuWalkTest, EveryDescriptionFitsItsTwoLines)
{
    harness::PlayGameOptions options;
    options.profile = GetParam().profile;
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    game.Step(1);
    NewMenuController& m = *game.App().GetMenus();
    m.SetCurrentGame(0);
    m.SetRequestedForm(m.DetailsForm());
    // The screen is opened directly, without taps, so the game and the requested form have to be
    // set beforehand.
    ASSERT_EQ(m.OpenScreen(0), 1);
    Sprite* strip = game.Forms().GetControlContent(m.DetailsForm(), DETAILS_TEXT_STRIP);
    ASSERT_NE(strip, nullptr);
    BitmapFont font(game.App().GetGraphicsContext());
    // The font is built from a copy of the strip's picture, leaving the one the screen draws from
    // as it was.
    ASSERT_EQ(font.CreateCopy(strip->GetCurrentImage()), 0);
    ASSERT_EQ(font.BuildFromStrip(game.App().GetGlyphTable(), 0xFF00FF, 0, nullptr), 0);
    const int32_t restWidth = game.Rect(DETAILS_DESCRIPTION_REST, m.DetailsForm()).width;
    for (int g = 0; g < 44; ++g) {
        const ModuleInfo* info = game.App().GetModuleInfo(g);
        ASSERT_NE(info, nullptr);
        m.SetDescriptionText(info->description.data());
        // Setting the text splits it, and this is the part left over for the second line. A
        // description that fits on the first leaves it empty, which measures 0 and passes.
        std::u16string rest = m.GetDescriptionRest();
        // Trailing spaces would add to the measured width without showing anything, so they are
        // dropped first.
        while (!rest.empty() && rest.back() == u' ') {
            rest.pop_back();
        }
        int32_t width = 0;
        font.MeasureText(rest.c_str(), &width);
        EXPECT_LE(width, restWidth) << "game " << g << ": " << harness::Narrow(info->description.data());
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MenuWalkTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& p) {
                             // The suffix names each run after its variant, as in
                             // EveryScreenOnEveryVariant/variant2. GoogleTest needs these names to
                             // be unique, so no two entries may share a variant number.
                             return "variant" + std::to_string(p.param.variant);
                         });

}  // namespace
