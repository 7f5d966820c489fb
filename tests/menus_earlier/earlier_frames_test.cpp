// The earlier menus' screens drawn through the real display on every display variant and saved as PNG files in
// <build>/earlier-frames/ for the developer to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/menu_controller.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"
#include "tests/support/harness.h"

namespace {

using VariantDevice = harness::DisplayVariant;
// Takes the earlier menus from screen to screen on each display variant and writes a picture of
// each stop. The first test starts with two stored profiles and jumps straight to the states; the
// second starts without any and follows the tutorial. Both name their files through FramePath.
// They check the states reached and that each file is saved, but not what the pictures show.
constexpr const auto& VARIANT_DEVICES = harness::DISPLAY_VARIANTS;

std::string FramePath(int variant, const std::string& name)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/earlier-frames";
    // Making a folder that already exists is no error, so each call may ask for it. Variant 1 with
    // the name main gives v1-main.png.
    std::filesystem::create_directories(folder);
    return folder + "/v" + std::to_string(variant) + "-" + name + ".png";
}

class EarlierFramesTest : public ::testing::TestWithParam<VariantDevice> {};

TEST_P(EarlierFramesTest, EveryScreenIsDrawnAndSaved)
{
    harness::EarlierHostOptions options;
    options.profile = GetParam().profile;
    options.block = harness::MakeBlock({{0, u"ALICE"}, {2, u"BOB"}}, {20, 0, 3, 0}, 0, 0);
    harness::EarlierHost host(options);
    ASSERT_TRUE(host.Ready());
    ASSERT_EQ(host.Variant(), GetParam().variant);
    MenuController& menu = host.Menu();
    const int v = GetParam().variant;
    // Steps before it saves, so the frame count is the time a screen gets to finish its opening
    // motion.
    auto shot = [&](const std::string& name, int frames) {
        host.Step(frames);
        EXPECT_TRUE(host.SaveScreen(FramePath(v, name))) << name;
    };
    shot("splash", 60);
    // Together with the 60 frames of the shot above, this gives the splash 120 frames to end by
    // itself.
    host.Step(60);
    ASSERT_EQ(menu.GetState(), MENU_STATE_MAIN);
    shot("main", 200);
    menu.SetMenuState(MENU_STATE_MAIN_NO_HISTORY, 1);
    shot("main-no-history", 200);
    menu.SetMenuState(MENU_STATE_PLAY, 1);
    shot("play", 200);
    menu.SetMenuState(MENU_STATE_TRAINING, 1);
    shot("training", 200);
    menu.SetMenuState(MENU_STATE_SELECT, 1);
    host.Key(VK_RIGHT);
    host.Key(VK_RIGHT);
    shot("selection", 3);
    menu.SetMenuState(MENU_STATE_PROFILE, 1);
    shot("profiles", 3);
    menu.SetMenuState(MENU_STATE_KEYBOARD, 1);
    // The typed letters and the Down key come before the shot, so the picture shows the keyboard
    // in use and not just opened.
    host.Key('M');
    host.Key('A');
    host.Key(VK_DOWN);
    shot("keyboard-new", 2);
    menu.SetMenuState(MENU_STATE_KEYBOARD_EDIT, 1);
    shot("keyboard-edit", 2);
    menu.SetMenuState(MENU_STATE_DELETE_PROFILE, 1);
    shot("keyboard-delete", 2);
    menu.SetMenuState(MENU_STATE_CHART, 1);
    shot("chart", 40);
    // Set before RecordSeriesResult, which has to find the scripted result in place; the result
    // screen is opened after both.
    host.testResult = harness::ScriptedTestResult{70, 60, 50, 62, 3};
    menu.RecordSeriesResult();
    menu.SetMenuState(MENU_STATE_TEST_RESULT, 1);
    shot("test-result", 120);
    // Both result screens that follow are opened with this scripted result already in place.
    host.gameResult = harness::ScriptedGameResult{8, 10, 72, 60};
    menu.SetMenuState(MENU_STATE_TRAINING_RESULT, 1);
    shot("training-result", 120);
    menu.SetMenuState(MENU_STATE_GAME_RESULT, 1);
    shot("game-result", 120);
}

TEST_P(EarlierFramesTest, TheTutorialsFirstExerciseIsShownBehindItsText)
{
    harness::EarlierHostOptions options;
    options.profile = GetParam().profile;
    harness::EarlierHost host(options);
    ASSERT_TRUE(host.Ready());
    host.SkipSplash();
    // No profiles were put into the options, so the menus are expected to begin in the tutorial.
    ASSERT_EQ(host.Menu().GetTutorialMode(), 1);
    const int v = GetParam().variant;
    host.Step(60);
    EXPECT_TRUE(host.SaveScreen(FramePath(v, "tutorial-0")));
    // Through the pages of the welcome to step 1.
    host.StepUntil(
        [&] {
            // The condition also does the work: while the step is below 2 it presses a key to turn
            // the page, then lets the frames go on. The limit of 10 keeps a tutorial that does not
            // advance from holding up the test.
            if (host.Menu().GetTutorialStep() >= 2) {
                return true;
            }
            host.Key('X');
            return false;
        },
        10);
    host.Step(60);
    EXPECT_TRUE(host.SaveScreen(FramePath(v, "tutorial-1")));
}

INSTANTIATE_TEST_SUITE_P(Variants, EarlierFramesTest, ::testing::ValuesIn(VARIANT_DEVICES),
                         [](const ::testing::TestParamInfo<VariantDevice>& p) {
                             return "Variant" + std::to_string(p.param.variant);
                         });

}  // namespace
