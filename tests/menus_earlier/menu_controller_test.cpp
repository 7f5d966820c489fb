// The earlier menu controller on its test host: result texts, soft keys and back, profiles with the keyboard, the
// splash and the returns from play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/trainer_app.h"
#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/on_screen_keyboard.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"

namespace {

using Block = std::array<uint8_t, LEGACY_BLOCK_SIZE>;

harness::EarlierHostOptions Named(bool named, int32_t history, int32_t index = 0)
{
    // The history count goes to record 0 whether or not that record has a name, so the menus'
    // unnamed and no-history cases can be set up separately.
    harness::EarlierHostOptions options;
    options.block = harness::MakeBlock(named ? std::vector<std::pair<int, std::u16string>>{{0, u"ANNA"}}
                                             : std::vector<std::pair<int, std::u16string>>{},
                                       {history, 0, 0, 0}, index, 0);
    return options;
}

std::u16string NameOf(const Block& b, int k)
{
    // The bytes are copied into a real LegacyMenuBlock, which avoids reading the array through a
    // pointer of another type. The string ends at the first zero character, so an unused record
    // gives an empty name.
    LegacyMenuBlock block;
    std::memcpy(&block, b.data(), sizeof block);
    return std::u16string(block.records[static_cast<size_t>(k)].name.data());
}

struct ThresholdRow {
    int32_t mindgain;
    const char* key;
};

TEST(MenuResultTest, TheOverallResultPicksItsText)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    // The rows sit in pairs on both sides of each limit: 91 and 90, 76 and 75, 61 and 60, 51 and
    // 50, 36 and 35, 26 and 25, 16 and 15. A limit moved by one makes one of the two pick the
    // wrong text.
    const ThresholdRow rows[] = {{91, "HelpString_20"}, {90, "HelpString_21"}, {76, "HelpString_21"},
                                 {75, "HelpString_22"}, {61, "HelpString_22"}, {60, "HelpString_23"},
                                 {51, "HelpString_23"}, {50, "HelpString_24"}, {36, "HelpString_24"},
                                 {35, "HelpString_25"}, {26, "HelpString_25"}, {25, "HelpString_26"},
                                 {16, "HelpString_26"}, {15, "HelpString_27"}, {0, "HelpString_27"}};
    for (const ThresholdRow& row : rows) {
        // The overall result is written straight into the menus' held values, so no test series is
        // needed. Step 1 is the page that speaks of it, and both values are set again for each row
        // because the state is entered anew.
        MenuController::Held().values.mindgain = row.mindgain;
        MenuController::Held().resultStep = 1;
        MenuController::Held().morePages = 0;
        // The second argument is 0 here, so the step written above is still in force when the text
        // is chosen; the tests that want the first page pass 1.
        host.Menu().SetMenuState(MENU_STATE_TEST_RESULT, 0);
        EXPECT_STREQ(host.Menu().ShownKey(), row.key) << row.mindgain;
    }
}

TEST(MenuResultTest, AfterATestFourStepsThenTheKeysAct)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    // The fourth number, 91, is the overall result, which is why the second page below shows
    // HelpString_20.
    host.testResult = harness::ScriptedTestResult{40, 50, 60, 91, 1};
    host.Menu().RecordSeriesResult();
    host.Menu().SetMenuState(MENU_STATE_TEST_RESULT, 1);
    const char* want[] = {"HelpString_29", "HelpString_20", "HelpString_30", "HelpString"};
    // Each key turns one page, so three keys reach the last text. The fourth is pressed with
    // HelpString already showing and must change neither the text nor the state.
    for (int step = 0; step < 4; ++step) {
        EXPECT_STREQ(host.Menu().ShownKey(), want[step]) << step;
        host.Key('X');
    }
    // Wrapped to step 0: the key no longer turns the text.
    EXPECT_STREQ(host.Menu().ShownKey(), "HelpString");
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_TEST_RESULT);
    // A second test on the same day records nothing and says so.
    host.Menu().RecordSeriesResult();
    // Step 2 is the page about the recorded day. It showed HelpString_30 after the first result
    // and shows HelpString_31 now, because the day already has its entry.
    MenuController::Held().resultStep = 2;
    host.Menu().SetMenuState(MENU_STATE_TEST_RESULT, 0);
    EXPECT_STREQ(host.Menu().ShownKey(), "HelpString_31");
}

TEST(MenuResultTest, TrainingAndGameResults)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    struct Row {
        uint32_t percent;
        int32_t best;
        const char* training;
        const char* game;
    };
    // The percent is set against the best so far. Equal counts as reached, so 70 against 70 gets
    // the same texts as 80, but 0 against 0 gets the lower ones although the numbers are equal.
    for (const Row& row :
         {Row{80, 70, "HelpString_33", "HelpString_31"}, Row{70, 70, "HelpString_33", "HelpString_31"},
          Row{50, 70, "HelpString_32", "HelpString_30"}, Row{0, 0, "HelpString_32", "HelpString_30"}}) {
        // The numbers are the right answers, the answers given, the percent and the best. The
        // percent is scripted by itself, so it need not agree with 7 out of 10.
        host.gameResult = harness::ScriptedGameResult{7, 10, row.percent, row.best};
        host.Menu().SetMenuState(MENU_STATE_TRAINING_RESULT, 1);
        EXPECT_STREQ(host.Menu().ShownKey(), row.training) << row.percent;
        host.Menu().SetMenuState(MENU_STATE_GAME_RESULT, 1);
        EXPECT_STREQ(host.Menu().ShownKey(), row.game) << row.percent;
        EXPECT_STREQ(host.Menu().CaptionSection(), "MENU_TRAINING");
        // Any key turns the result into the question whether to play again, and the caption moves
        // to the yes/no section along with it.
        host.Key('X');
        EXPECT_STREQ(host.Menu().ShownKey(), "HelpString_303");
        EXPECT_STREQ(host.Menu().CaptionSection(), "YES_NO_DIALOG");
    }
    // "Yes" plays the last chosen exercise again; without one nothing starts.
    host.ClearCalls();
    host.Key(VK_F2);
    EXPECT_EQ(host.CountCalls("StartPlan"), 0);
    MenuController::Held().chosenGame = 5;
    MenuController::Held().chosenLevel = 2;
    host.Key(VK_F2);
    ASSERT_EQ(host.CountCalls("StartPlan"), 1);
    // In the recorded call b is the exercise and c its level. StartPlan has to be the last call
    // here, since back() takes whatever came last.
    EXPECT_EQ(host.calls.back().b, 5);
    EXPECT_EQ(host.calls.back().c, 2);
}

struct SoftKeyRow {
    int32_t state;
    // The step held when the key is pressed. Some states answer the same key differently by step,
    // such as the main menu without history, which starts a test on F2 at step 2.
    int32_t resultStep;
    bool named;
    int32_t history;
    int key;
    int32_t wantState;  // -1: unchanged
    const char* call;   // the host call it makes, or ""
    // The arguments expected in the recorded call; they are compared only in rows that name one.
    int a = 0;
    int b = 0;
    int c = 0;
};

class MenuSoftKeyTest : public ::testing::TestWithParam<SoftKeyRow> {};

TEST_P(MenuSoftKeyTest, KeyMovesOn)
{
    const SoftKeyRow row = GetParam();
    harness::EarlierHostOptions options = Named(row.named, row.history);
    harness::EarlierHost host(options);
    ASSERT_TRUE(host.Ready());
    host.SkipSplash();
    if (!row.named) {
        // An unnamed profile starts the tutorial; back ends it.
        host.Key(VK_ESCAPE);
    }
    host.Menu().SetMenuState(row.state, 1);
    // The step is written after the state is entered, so the key meets the row's value whatever
    // entering the state did to it.
    MenuController::Held().resultStep = row.resultStep;
    // Setting up may already have made host calls; clearing them leaves only those of the tested
    // key to be counted.
    host.ClearCalls();
    host.Key(row.key);
    EXPECT_EQ(host.Menu().GetState(), row.wantState < 0 ? row.state : row.wantState);
    if (row.call[0] != 0) {
        ASSERT_EQ(host.CountCalls(row.call), 1);
        for (const harness::HostCall& call : host.calls) {
            if (call.name == row.call) {
                EXPECT_EQ(call.a, row.a);
                EXPECT_EQ(call.b, row.b);
                EXPECT_EQ(call.c, row.c);
            }
        }
        // A start of play must also save the profile and note which kind of play is pending, since
        // that note decides which menu the return from play leads to.
        EXPECT_GE(host.CountCalls("SaveProfile"), 1);
        EXPECT_NE(MenuController::Held().pendingReturn, MENU_RETURN_NONE);
    } else {
        // A row without a call must start nothing, so a key that both changed the menu and began
        // play would fail here.
        EXPECT_EQ(host.CountCalls("StartPlan") + host.CountCalls("StartTest"), 0);
    }
}

// In the training menu F1 starts a plan only for a named profile with history; without a name or
// without history it leads to that case's own state. Rows with -1 and a call stay in their menu
// state while play starts.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuSoftKeyTest,
    ::testing::Values(
        SoftKeyRow{MENU_STATE_MAIN, 0, true, 3, VK_F1, MENU_STATE_PLAY, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_MAIN, 0, true, 3, VK_F2, MENU_STATE_PROFILE, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_MAIN, 0, true, 3, VK_ESCAPE, -1, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_MAIN_NO_NAME, 0, false, 0, VK_F1, MENU_STATE_PLAY_NO_NAME, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_PLAY, 0, true, 3, VK_F1, MENU_STATE_TRAINING, "", 0, 0, 0},
        // A new day: the test is adaptive.
        SoftKeyRow{MENU_STATE_PLAY, 0, true, 3, VK_F2, -1, "StartTest", 1, 0, 0},
        SoftKeyRow{MENU_STATE_PLAY, 0, true, 3, VK_BACK, MENU_STATE_MAIN, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING, 0, true, 3, VK_F1, -1, "StartPlan", 1, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING, 0, false, 0, VK_F1, MENU_STATE_TRAINING_NO_NAME, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING, 0, true, 0, VK_F1, MENU_STATE_TRAINING_NO_HISTORY, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING, 0, true, 3, VK_F2, MENU_STATE_SELECT, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING, 0, true, 3, VK_ESCAPE, MENU_STATE_PLAY, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_SELECT, 0, true, 3, VK_F1, -1, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_SELECT, 0, true, 3, VK_ESCAPE, MENU_STATE_TRAINING, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING_RESULT, 0, true, 3, VK_F1, -1, "StartPlan", 1, 0, 0},
        SoftKeyRow{MENU_STATE_MAIN_NO_HISTORY, 0, true, 0, VK_F1, MENU_STATE_PLAY_NO_HISTORY, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_MAIN_NO_HISTORY, 2, true, 0, VK_F2, -1, "StartTest", 1, 0, 0},
        // The dead keys: state 12 at step 2 rebuilds itself; state 21 only acts at step 0.
        SoftKeyRow{MENU_STATE_MAIN_NO_HISTORY, 2, true, 0, VK_F1, -1, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_PLAY_NO_NAME, 0, false, 0, VK_F2, -1, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_PLAY_NO_NAME, 0, false, 0, VK_F1, MENU_STATE_TRAINING, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING_NO_NAME, 0, false, 0, VK_F2, MENU_STATE_KEYBOARD, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING_NO_HISTORY, 0, true, 0, VK_F1, -1, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_TRAINING_NO_HISTORY, 0, true, 0, VK_F2, MENU_STATE_SELECT, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_CHART, 0, true, 3, VK_ESCAPE, MENU_STATE_PROFILE, "", 0, 0, 0},
        SoftKeyRow{MENU_STATE_DELETE_PROFILE, 0, true, 3, VK_ESCAPE, MENU_STATE_KEYBOARD_EDIT, "", 0, 0, 0}));

TEST(MenuProfileTest, ANewNameIsStoredWholeAndTheSixteenthCharacterIgnored)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_PROFILE, 1);
    // Row 1 has no name, so Return on it opens the keyboard for a new profile with an empty text,
    // rather than choosing a profile.
    host.Key(VK_DOWN);
    host.Key(VK_RETURN);
    ASSERT_EQ(host.Menu().GetState(), MENU_STATE_KEYBOARD);
    EXPECT_EQ(OnScreenKeyboard::HeldText()[0], 0);
    // Sixteen letters are typed, A to P. The name has room for fifteen and a terminator, so P is
    // dropped and the text ends with O.
    for (char c : std::string("ABCDEFGHIJKLMNOP")) {
        host.Key(c);
    }
    host.Key(VK_F2);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_PROFILE);
    EXPECT_EQ(NameOf(host.block, 1), u"ABCDEFGHIJKLMNO");
    EXPECT_EQ(NameOf(host.block, 0), u"ANNA");
}

TEST(MenuProfileTest, AnEmptyNameOnOkCreatesNothing)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_PROFILE, 1);
    host.Key(VK_DOWN);
    host.Key(VK_RETURN);
    ASSERT_EQ(host.Menu().GetState(), MENU_STATE_KEYBOARD);
    // Cleared only once the keyboard is open, so the count of zero saves below speaks of the OK
    // key alone.
    host.ClearCalls();
    // The cursor to OK (down four rows from A, then right twice) and the action key.
    for (int k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT}) {
        host.Key(k);
    }
    host.Key(VK_RETURN);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_PROFILE);
    EXPECT_EQ(host.CountCalls("SaveProfile"), 0);
    // ANNA stays current: opening the keyboard on row 1 must not select that row when no name
    // comes of it.
    EXPECT_EQ(MenuController::Held().currentIndex, 0);
    EXPECT_EQ(NameOf(host.block, 1), u"");
}

TEST(MenuProfileTest, EditThenDelete)
{
    harness::EarlierHostOptions options;
    // The two names are in records 0 and 3 with empty ones between, so after a deletion the next
    // current profile has to be searched for, not taken from the neighbouring row.
    options.block = harness::MakeBlock({{0, u"ANNA"}, {3, u"DAN"}}, {3, 0, 0, 1}, 3, 0);
    harness::EarlierHost host(options);
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_PROFILE, 1);
    host.Key(VK_F2);
    ASSERT_EQ(host.Menu().GetState(), MENU_STATE_KEYBOARD_EDIT);
    // The keyboard opens with the current name in it and the letter is added at the end, so DAN
    // becomes DANS.
    host.Key('S');
    host.Key(VK_F2);
    EXPECT_EQ(NameOf(host.block, 3), u"DANS");
    // Emptied, the edit keeps the old name.
    host.Key(VK_F2);
    for (int i = 0; i < 4; ++i) {
        host.Key(VK_BACK + 0x100);  // no key: the keyboard's delete key is used instead
    }
    // Four steps down from the starting key put the cursor on the keyboard's delete key.
    for (int k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}) {
        host.Key(k);
    }
    // DANS has four letters, so four presses empty the text. F2 then confirms an empty name, which
    // must not overwrite the old one.
    for (int i = 0; i < 4; ++i) {
        host.Key(VK_RETURN);
    }
    host.Key(VK_F2);
    EXPECT_EQ(NameOf(host.block, 3), u"DANS");
    // Deleting one of two leaves the lower one current; deleting the only one leaves profile 0.
    host.Key(VK_F2);
    host.Key(VK_F1);
    ASSERT_EQ(host.Menu().GetState(), MENU_STATE_DELETE_PROFILE);
    host.Key(VK_F2);
    EXPECT_EQ(NameOf(host.block, 3), u"");
    EXPECT_EQ(MenuController::Held().currentIndex, 0);
    host.Key(VK_F2);
    host.Key(VK_F1);
    host.Key(VK_F2);
    EXPECT_EQ(NameOf(host.block, 0), u"");
    // With no named record left the index is still 0, so it keeps pointing at a valid, if empty,
    // record.
    EXPECT_EQ(MenuController::Held().currentIndex, 0);
}

TEST(MenuProfileTest, BackFromTheTableKeepsTheResultStepOnlyWithoutAChange)
{
    harness::EarlierHostOptions options;
    options.block = harness::MakeBlock({{0, u"ANNA"}, {1, u"BEN"}}, {3, 2, 0, 0}, 0, 0);
    harness::EarlierHost host(options);
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_MAIN, 1);
    // F2 opens the profile table, and Escape without a choice comes back with step 2 still held.
    host.Key(VK_F2);
    host.Key(VK_ESCAPE);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_MAIN);
    EXPECT_EQ(MenuController::Held().resultStep, 2);
    host.Key(VK_F2);
    // Choosing BEN changes the current profile, so the step falls back to 0. BEN has two history
    // entries, which keeps the main menu in its ordinary state.
    host.Key(VK_DOWN);
    host.Key(VK_RETURN);
    host.Key(VK_ESCAPE);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_MAIN);
    EXPECT_EQ(MenuController::Held().resultStep, 0);
    EXPECT_EQ(MenuController::Held().currentIndex, 1);
}

TEST(MenuFrameTest, TheSplashRunsItsHundredAndTwentyFrames)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    // Open forms are listed under their full number, the base plus the host's variant, so the
    // variant is added before comparing.
    const LONG background = EARLIER_FORM_BACKGROUND + host.Variant();
    const LONG splash = EARLIER_FORM_SPLASH + host.Variant();
    const LONG keys = EARLIER_FORM_SOFT_KEYS + host.Variant();
    // The list is fetched anew at each call, so the same check can be repeated as the frames go
    // by.
    auto open = [&](LONG id) {
        const std::vector<LONG> forms = host.OpenForms();
        return std::find(forms.begin(), forms.end(), id) != forms.end();
    };
    // The checks fall on frames 79, 80, 100 and 120. At 80 the background is open behind the
    // splash; by 100 the splash is gone and the soft keys are there, yet the state changes to the
    // main menu only by 120.
    host.Step(79);
    EXPECT_TRUE(open(splash));
    EXPECT_FALSE(open(keys));
    host.Step(1);
    EXPECT_TRUE(open(splash));
    EXPECT_TRUE(open(background));
    host.Step(20);
    EXPECT_FALSE(open(splash));
    EXPECT_TRUE(open(keys));
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_SPLASH);
    host.Step(20);
    EXPECT_EQ(host.Menu().GetState(), MENU_STATE_MAIN);
    // The profile has a name, so the end of the splash leads to the main menu and does not start
    // the tutorial.
    EXPECT_EQ(host.Menu().GetTutorialMode(), 0);
}

struct ReturnRow {
    int32_t pending;
    int aborted;
    int32_t wantState;
    // True where the return must add a day to the history.
    bool records;
};

TEST(MenuFrameTest, EachReturnFromPlayIsHandledOnce)
{
    // Play that was left goes back to the menu it belongs to, and finished play goes to its result
    // page. Only a finished test records, taking the history from 3 to 4.
    const ReturnRow rows[] = {{MENU_RETURN_TRAINING, 1, MENU_STATE_TRAINING, false},
                              {MENU_RETURN_TRAINING, 0, MENU_STATE_TRAINING_RESULT, false},
                              {MENU_RETURN_TEST, 1, MENU_STATE_PLAY, false},
                              {MENU_RETURN_TEST, 0, MENU_STATE_TEST_RESULT, true},
                              {MENU_RETURN_GAME, 1, MENU_STATE_TRAINING, false},
                              {MENU_RETURN_GAME, 0, MENU_STATE_GAME_RESULT, false}};
    for (const ReturnRow& row : rows) {
        // Each row gets a new host, so its history starts at 3 again and no state is carried over
        // from the row before.
        harness::EarlierHost host(Named(true, 3));
        ASSERT_TRUE(host.Ready());
        host.SkipSplash();
        host.testResult = harness::ScriptedTestResult{1, 2, 3, 4, 1};
        host.gameResult = harness::ScriptedGameResult{1, 10, 30, 20};
        // The pending kind is set by hand in place of starting play; the return reads it to choose
        // the menu and sets it back to none.
        MenuController::Held().pendingReturn = row.pending;
        host.ClearCalls();
        host.ReturnFromPlay(row.aborted);
        EXPECT_EQ(host.Menu().GetState(), row.wantState) << row.pending << "/" << row.aborted;
        EXPECT_EQ(MenuController::Held().pendingReturn, MENU_RETURN_NONE);
        LegacyMenuBlock b;
        std::memcpy(&b, host.block.data(), sizeof b);
        EXPECT_EQ(b.records[0].historyCount, row.records ? 4 : 3);
        host.ClearCalls();
        // Further frames must not handle the return a second time; if they did, another save would
        // show up here.
        host.Step(3);
        EXPECT_EQ(host.CountCalls("SaveProfile"), 0);
    }
    // In the tutorial, a finished return goes on with it and a left one ends it.
    for (int aborted : {0, 1}) {
        harness::EarlierHost host(Named(false, 0));
        ASSERT_TRUE(host.Ready());
        host.SkipSplash();
        host.testResult = harness::ScriptedTestResult{1, 2, 3, 4, 1};
        MenuController::Held().pendingReturn = MENU_RETURN_TEST;
        // The step is taken after the splash, when the tutorial has already begun, so the
        // comparison shows only what the return did.
        const int32_t step = host.Menu().GetTutorialStep();
        host.ReturnFromPlay(aborted);
        EXPECT_EQ(host.Menu().GetTutorialMode(), aborted ? 0 : 1);
        EXPECT_EQ(host.Menu().GetTutorialStep(), aborted ? step : step + 1);
    }
}

TEST(MenuFrameTest, TheSoundToggleMutesAndSaves)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_MAIN, 1);
    host.ClearCalls();
    host.TapControl(EARLIER_FORM_TITLE_BAR, TITLE_SOUND_HIT);
    EXPECT_EQ(host.Menu().GetSoundMuted(), 1);
    EXPECT_EQ(host.CountCalls("SaveProfile"), 1);
    // The saved block is read as well as the live value, because a mute that was not written would
    // be lost at the next load.
    LegacyMenuBlock b;
    std::memcpy(&b, host.block.data(), sizeof b);
    EXPECT_EQ(b.soundMuted, 1);
    host.TapControl(EARLIER_FORM_TITLE_BAR, TITLE_SOUND_HIT);
    EXPECT_EQ(host.Menu().GetSoundMuted(), 0);
    EXPECT_EQ(host.CountCalls("SaveProfile"), 2);
}

TEST(MenuFrameTest, ARandomLineOfNoKeysIsEmpty)
{
    harness::EarlierHost host(Named(true, 3));
    ASSERT_TRUE(host.Ready());
    // The first character is read directly, so a missing key has to give an empty string and not a
    // null pointer.
    EXPECT_EQ(host.Menu().PickRandomLine("MENU_MAIN", "NoSuchKey")[0], 0);
}

}  // namespace
