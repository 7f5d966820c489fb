// The earlier menus' tutorial on its test host: the walk from the welcome to the selection table, the first
// test's texts, the name entry, and leaving while the first exercise is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/play_controller.h"
#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/menu_controller.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"
#include "tests/support/scripted_exercise.h"

namespace {

// Exercise 0 plays every level, so that the first exercise can be shown.
const harness::ScriptedTable& Exercises()
{
    static harness::ScriptedTable table = harness::ScriptedTable().Put(0, harness::ExerciseScript());
    return table;
}

harness::EarlierHostOptions Fresh()
{
    harness::EarlierHostOptions options;
    options.table = Exercises().Rows();
    return options;
}

// Sends inputs until the tutorial reaches the step; each is a key and a frame.
void RunTo(harness::EarlierHost& host, int32_t step, int key = 'X')
{
    for (int i = 0; i < 40 && host.Menu().GetTutorialStep() < step; ++i) {
        host.Key(key);
    }
}

TEST(TutorialTest, TheWalkFromTheWelcomeToTheSelection)
{
    harness::EarlierHost host(Fresh());
    ASSERT_TRUE(host.Ready());
    host.SkipSplash();
    MenuController& menu = host.Menu();
    ASSERT_EQ(menu.GetTutorialMode(), 1);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_001");
    RunTo(host, 2);
    EXPECT_EQ(menu.IsPreviewShown(), 1);
    EXPECT_STREQ(menu.ShownKey(), "Help_q");
    RunTo(host, 3);
    ASSERT_EQ(host.CountCalls("StartTest"), 1);
    EXPECT_EQ(host.calls.back().a, 1);
    EXPECT_EQ(host.calls.back().b, 1);
    EXPECT_EQ(menu.GetTutorialStep(), 4);
    EXPECT_EQ(menu.IsPreviewShown(), 0);
    host.testResult = harness::ScriptedTestResult{60, 70, 80, 80, 1};
    host.ReturnFromPlay(0);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_002");
    RunTo(host, 10);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_007");
    // A gate waits for its key: other keys leave it where it is.
    host.Key('X');
    host.Key(VK_F1);
    EXPECT_EQ(menu.GetTutorialStep(), 10);
    host.Key(VK_F2);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_008");
    RunTo(host, 12);
    host.Key(VK_F2);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_009");
    RunTo(host, 15);
    ASSERT_NE(menu.GetKeyboard(), nullptr);
    // An empty name sends the tutorial back to the keyboard.
    host.Key(VK_F2);
    EXPECT_EQ(menu.GetTutorialStep(), 15);
    ASSERT_NE(menu.GetKeyboard(), nullptr);
    for (char c : std::string("EVA")) {
        host.Key(c);
    }
    host.Key(VK_F2);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_010");
    LegacyMenuBlock b;
    std::memcpy(&b, host.block.data(), sizeof b);
    EXPECT_EQ(std::u16string(b.records[0].name.data()), u"EVA");
    RunTo(host, 19);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_011");
    host.Key('X');
    EXPECT_EQ(menu.GetTutorialStep(), 19);
    host.Key(VK_ESCAPE);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_012");
    // The reload of the named profile keeps the tutorial on, so its last steps run.
    EXPECT_EQ(menu.GetTutorialMode(), 1);
    host.Key(VK_F1);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_013");
    host.Key(VK_F1);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_014");
    RunTo(host, 27);
    host.Key(VK_F2);
    EXPECT_STREQ(menu.ShownKey(), "Tutorialstring_017");
    RunTo(host, 30);
    EXPECT_EQ(menu.GetState(), MENU_STATE_SELECT);
    EXPECT_NE(menu.GetSelectionTable(), nullptr);
    EXPECT_EQ(menu.GetTutorialMode(), 1);
}

TEST(TutorialTest, TheFirstTestsResultPicksItsText)
{
    struct Row {
        uint32_t overall;
        const char* key;
    };
    for (const Row& row : {Row{80, "Tutorialstring_002"}, Row{51, "Tutorialstring_003"}, Row{26, "Tutorialstring_004"},
                           Row{25, "Tutorialstring_005"}}) {
        harness::EarlierHost host(Fresh());
        ASSERT_TRUE(host.Ready());
        host.SkipSplash();
        RunTo(host, 3);
        host.testResult = harness::ScriptedTestResult{1, 1, 1, row.overall, 1};
        host.ReturnFromPlay(0);
        EXPECT_STREQ(host.Menu().ShownKey(), row.key) << row.overall;
    }
}

TEST(TutorialTest, BackWhileTheFirstExerciseIsShownLeavesNoPlayFormOpen)
{
    harness::EarlierHost host(Fresh());
    ASSERT_TRUE(host.Ready());
    host.SkipSplash();
    RunTo(host, 2);
    ASSERT_EQ(host.Menu().IsPreviewShown(), 1);
    const LONG game = FORM_PLAY_SCREEN + host.Variant();
    std::vector<LONG> open = host.OpenForms();
    ASSERT_NE(std::find(open.begin(), open.end(), game), open.end());
    host.Key(VK_ESCAPE);
    host.Step(3);
    EXPECT_EQ(host.Menu().GetTutorialMode(), 0);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_MAIN_NO_NAME);
    open = host.OpenForms();
    EXPECT_EQ(std::find(open.begin(), open.end(), game), open.end());
    EXPECT_EQ(std::find(open.begin(), open.end(), FORM_PLAY_HELP + host.Variant()), open.end());
}

TEST(TutorialTest, AFirstTestLeftEarlyEndsTheTutorial)
{
    harness::EarlierHost host(Fresh());
    ASSERT_TRUE(host.Ready());
    host.SkipSplash();
    RunTo(host, 3);
    host.ReturnFromPlay(1);
    EXPECT_EQ(host.Menu().GetTutorialMode(), 0);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_MAIN_NO_NAME);
}

}  // namespace
