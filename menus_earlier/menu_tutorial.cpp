// The guided first run of the earlier menus: texts on the menu screens, a first exercise behind a help text, a
// first test series, a name typed on the keyboard, and a walk through the play, training and selection menus.
#include "app/trainer_app.h"
#include "menus_earlier/earlier_menu_host.h"
#include "menus_earlier/index_gauge.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/menu_text_box.h"
#include "menus_earlier/on_screen_keyboard.h"

namespace {

// Runs a guided tour as numbered steps, one call of RunTutorialStep for one input. The step in
// tutorialStep and the pending pages in the held state decide what a call does: further pages of a
// text come first, and the step moves on once none are left. A step either draws a screen, mostly
// through TutorialScreen, or waits for certain inputs. Step 2 leaves for a test, and the tour goes
// on at step 4 after it.
constexpr int32_t TUTORIAL_GAUGE = 1;
constexpr int32_t TUTORIAL_PROFILES = 2;
constexpr int32_t TUTORIAL_KEYBOARD = 3;
constexpr int32_t TUTORIAL_SELECTION = 4;
// The gauge built without a value: it swings to 0.
constexpr int32_t TUTORIAL_GAUGE_UNSET = -1;

const char* FirstTestKey(int32_t mindgain)
{
    // The bounds are exclusive: 76 gives _002, while 75 gives _003. The comparison is unsigned, so
    // a negative value counts as above 75.
    const uint32_t m = static_cast<uint32_t>(mindgain);
    if (m > 75) {
        return "Tutorialstring_002";
    }
    if (m > 50) {
        return "Tutorialstring_003";
    }
    if (m > 25) {
        return "Tutorialstring_004";
    }
    return "Tutorialstring_005";
}

}  // namespace

void MenuController::StartTutorial()
{
    state = MENU_STATE_MAIN;
    tutorialStep = 0;
    RunTutorialStep(TUTORIAL_INPUT_ANY);
}

void MenuController::EndTutorial()
{
    // The mode is cleared after the load, so whatever the load leaves in it, the main menu opens
    // with 0.
    host->LoadProfile(1);
    tutorialMode = 0;
    ShowMainMenu();
}

void MenuController::TutorialScreen(int32_t subScreen, int32_t gaugeMode, const char* section, const char* key,
                                    const char* leftKey, const char* rightKey)
{
    // The old screen objects go before new ones are built, and the text box must exist before
    // ShowBoxText fills it. The section serves both the text and the captions; gaugeMode is read
    // for the gauge screen alone.
    ReleaseScreenObjects();
    BuildBackground();
    switch (subScreen) {
        case TUTORIAL_GAUGE:
            BuildGauge();
            if (gaugeMode != TUTORIAL_GAUGE_UNSET) {
                SetGaugeValue(gaugeMode);
            }
            break;
        case TUTORIAL_PROFILES:
            BuildProfileTable();
            break;
        case TUTORIAL_KEYBOARD:
            BuildKeyboard(KEYBOARD_HELP_NEW);
            break;
        case TUTORIAL_SELECTION:
            BuildSelectionTable();
            break;
        default:
            break;
    }
    BuildTextBox(MENU_TEXT_BOX_KIND_MENUS);
    ShowBoxText(section, key);
    BuildBars();
    SetCaptions(section, leftKey, rightKey);
}

int MenuController::RunTutorialStep(int32_t input)
{
    MenuControllerState& h = Held();
    // Taken before the check below can move the step back, so a call that goes from 16 to 14 still
    // returns 16.
    const int32_t before = tutorialStep;
    if (tutorialStep == 16) {
        // The name comes from the typed text, which outlives the keyboard.
        StoreTypedName(false);
        // Without a typed name the tour returns to step 14, which builds the keyboard again, and
        // step 15 waits for the confirmation once more.
        if (OnScreenKeyboard::HeldText()[0] == 0) {
            tutorialStep = 14;
        }
    }
    // A step with a text first turns its pending pages.
    auto nextPage = [&]() {
        // True means this input was spent on turning a page, so the step must not draw its screen
        // again. Without a text box the pending pages drop to 0, which lets the step move on.
        if (!h.morePages) {
            return false;
        }
        h.morePages = textBox ? textBox->ShowText(u"", 1) : 0;
        return true;
    };
    switch (tutorialStep) {
        case 0:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_GAUGE, GAUGE_SWINGING, "MENU_MAIN", "Tutorialstring_001");
            }
            break;
        case 1:
            if (!nextPage()) {
                host->SaveProfile(0);
                // This step builds its screen itself: the text box lies over the previewed
                // exercise, without the menu background and bars that TutorialScreen would add.
                ReleaseScreenObjects();
                App()->PreviewModule(0);
                previewShown = 1;
                BuildTextBox(MENU_TEXT_BOX_KIND_TUTORIAL);
                ShowBoxText("FIRSTGAME", "Help_q");
            }
            break;
        case 2:
            host->SaveProfile(0);
            ReleaseScreenObjects();
            host->StartTest(1, 1);
            h.pendingReturn = MENU_RETURN_TEST;
            // The return from the test goes on at step 4.
            ++tutorialStep;
            break;
        case 4:
            if (!nextPage()) {
                // The series is recorded before mindgain is read to choose the text.
                RecordSeriesResult();
                TutorialScreen(TUTORIAL_GAUGE, TUTORIAL_GAUGE_UNSET, "MENU_MAIN", FirstTestKey(h.values.mindgain));
            }
            break;
        case 5:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_GAUGE, TUTORIAL_GAUGE_UNSET, "MENU_MAIN", "HelpString_29");
            }
            break;
        case 6:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_GAUGE, GAUGE_SWINGING, "MENU_MAIN", "HelpString_30");
            }
            break;
        case 7:
        case 8:
        case 9:
            if (!nextPage()) {
                const char* keys[] = {"Tutorialstring_005a", "Tutorialstring_006", "Tutorialstring_007"};
                TutorialScreen(TUTORIAL_GAUGE, GAUGE_AT_ONCE, "MENU_MAIN", keys[tutorialStep - 7]);
            }
            break;
        case 10:
        case 12:
        case 27:
            // A waiting step draws nothing. Any input but the right one leaves the step as it is;
            // the right one only raises it, and the following call draws the next screen.
            if (!(input == TUTORIAL_INPUT_RIGHT)) {
                return h.morePages ? h.morePages : before;
            }
            break;
        case 11:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_PROFILES, 0, "MENU_PROFILE", "Tutorialstring_008");
            }
            break;
        case 13:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_KEYBOARD, 0, "MENU_KEYBOARD", "Tutorialstring_009");
            }
            break;
        case 14:
            // The keyboard is built without a text box here, leaving it free for typing. Clearing
            // morePages makes sure the step moves on to 15.
            ReleaseScreenObjects();
            BuildBackground();
            BuildKeyboard(KEYBOARD_HELP_NEW);
            BuildBars();
            SetCaptions("MENU_KEYBOARD");
            h.morePages = 0;
            break;
        case 15:
            if (!(input == TUTORIAL_INPUT_RIGHT || input == TUTORIAL_INPUT_OK)) {
                return h.morePages ? h.morePages : before;
            }
            break;
        case 16:
        case 17:
            if (!nextPage()) {
                // Steps 16 and 17 differ only in their text. The name is stored before the save
                // and before the table is built, so both work with the typed name.
                StoreTypedName(false);
                host->SaveProfile(0);
                TutorialScreen(TUTORIAL_PROFILES, 0, "MENU_PROFILE",
                               tutorialStep == 16 ? "Tutorialstring_010" : "Tutorialstring_010a", "LeftButton_edit",
                               "RightButton_edit");
            }
            break;
        case 18:
            if (!nextPage()) {
                StoreTypedName(false);
                TutorialScreen(TUTORIAL_PROFILES, 0, "MENU_PROFILE", "Tutorialstring_011", "LeftButton_edit",
                               "RightButton_edit");
            }
            break;
        case 19:
            if (!(input == TUTORIAL_INPUT_BACK)) {
                return h.morePages ? h.morePages : before;
            }
            break;
        case 20:
            if (!nextPage()) {
                host->SaveProfile(0);
                // The reload finds the new name; the tutorial still runs until it ends as it says.
                host->LoadProfile(1);
                tutorialMode = 1;
                TutorialScreen(TUTORIAL_GAUGE, GAUGE_AT_ONCE, "MENU_MAIN", "Tutorialstring_012");
            }
            break;
        case 21:
        case 23:
            if (!(input == TUTORIAL_INPUT_LEFT)) {
                return h.morePages ? h.morePages : before;
            }
            break;
        case 22:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_GAUGE, GAUGE_AT_ONCE, "MENU_PLAY", "Tutorialstring_013");
            }
            break;
        case 24:
        case 25:
        case 26:
            if (!nextPage()) {
                const char* keys[] = {"Tutorialstring_014", "Tutorialstring_015", "Tutorialstring_016"};
                TutorialScreen(TUTORIAL_GAUGE, GAUGE_AT_ONCE, "MENU_TRAINING", keys[tutorialStep - 24]);
            }
            break;
        case 28:
            if (!nextPage()) {
                TutorialScreen(TUTORIAL_SELECTION, 0, "MENU_SELECT", "Tutorialstring_017");
            }
            break;
        case TUTORIAL_LAST_STEP:
            SetMenuState(MENU_STATE_SELECT, 1);
            break;
        default:
            break;
    }
    // With a two-page text, the first call draws the screen and leaves the step alone as a page is
    // pending; the second shows the last page and raises the step, so the third runs the next
    // case.
    if (!h.morePages) {
        ++tutorialStep;
    }
    // Pending pages take precedence over the step number at entry, so 0 comes back from step 0
    // once its last page is shown.
    return h.morePages ? h.morePages : before;
}
