// The earlier menu controller: states and their screens, keys, stylus and taps, the returns from play, the
// profile records and their block.
#include "menus_earlier/menu_controller.h"

#include <cstring>
#include <new>

#include "app/history.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/input.h"
#include "menus_earlier/chart_screen.h"
#include "menus_earlier/earlier_drawing.h"
#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/earlier_menu_host.h"
#include "menus_earlier/index_gauge.h"
#include "menus_earlier/menu_text_box.h"
#include "menus_earlier/on_screen_keyboard.h"
#include "menus_earlier/profile_table.h"
#include "menus_earlier/selection_table.h"
#include "menus_earlier/splash_screen.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// The two volumes ApplySoundSetting gives the app while sound is on; muting sends 0 for both.
constexpr int32_t SOUND_EFFECTS_VOLUME = 64;
constexpr int32_t SOUND_MUSIC_VOLUME = 16;
// Upper bound on the keys PickRandomLine probes, numbered 00 to 31, so that its counting loop ends
// even when all of them hold text.
constexpr int32_t RANDOM_LINE_KEYS = 32;

bool IsResultState(int32_t s)
{
    return s == MENU_STATE_TEST_RESULT || s == MENU_STATE_TRAINING_RESULT || s == MENU_STATE_GAME_RESULT;
}

// The overall result's text after a test, compared unsigned.
const char* MindgainKey(int32_t mindgain)
{
    // The limits are exclusive: 91 picks HelpString_20, while 90 falls through to HelpString_21. A
    // negative value becomes a very large unsigned one and so takes the first branch too.
    const uint32_t m = static_cast<uint32_t>(mindgain);
    if (m > 90) {
        return "HelpString_20";
    }
    if (m > 75) {
        return "HelpString_21";
    }
    if (m > 60) {
        return "HelpString_22";
    }
    if (m > 50) {
        return "HelpString_23";
    }
    if (m > 35) {
        return "HelpString_24";
    }
    if (m > 25) {
        return "HelpString_25";
    }
    if (m > 15) {
        return "HelpString_26";
    }
    return "HelpString_27";
}

}  // namespace

// Assigning a newly built state puts all fields back to their defaults, so a field added to the
// type later needs no line here.
void MenuControllerState::Reset()
{
    *this = MenuControllerState();
}

// The state is a function-local static: it is built on the first call, shared by all controllers
// and outlives them. The app's text variables are bound to addresses inside it, which therefore
// stay valid from screen to screen.
MenuControllerState& MenuController::Held()
{
    static MenuControllerState held;
    return held;
}

MenuController::MenuController()
{
    Held().currentIndex = 0;
}

MenuController::~MenuController() = default;

TrainerApp* MenuController::App() const
{
    return host != nullptr ? host->App() : nullptr;
}

// Returns null before Init, after Exit and for an index outside 0..3, so callers test the result.
// The pointer leads into the held block itself: writing through it changes what the next SaveState
// stores, and it must not be kept beyond the block's life.
LegacyProfileRecord* MenuController::Current() const
{
    MenuControllerState& h = Held();
    if (!h.block || h.currentIndex < 0 || h.currentIndex >= LEGACY_PROFILE_COUNT) {
        return nullptr;
    }
    return &h.block->records[static_cast<size_t>(h.currentIndex)];
}

int32_t MenuController::NewestEntry() const
{
    const LegacyProfileRecord* record = Current();
    return record != nullptr ? LegacyNewestEntry(*record) : 0;
}

// Prepares the shared state, opens the splash screen and binds the text variables. It returns 0
// only when the block can't be allocated; a missing app merely leaves the variables unregistered.
// LoadState needs the block made here, so it has to come later.
int MenuController::Init(EarlierMenuHost* menuHost, FormManager* formManager, GraphicsContext* context)
{
    MenuControllerState& h = Held();
    host = menuHost;
    forms = formManager;
    graphics = context;
    TrainerApp* app = App();
    displayVariant = app != nullptr ? app->GetDisplayVariant() : 0;
    h.pendingReturn = MENU_RETURN_NONE;
    h.morePages = 0;
    keepIndexOnLoad = 0;
    skipProgressSave = 0;
    h.block.reset(new (std::nothrow) LegacyMenuBlock());
    if (!h.block) {
        return 0;
    }
    // Zeroed records have an empty name and a history count of 0, which the rest of the code reads
    // as free profile slots.
    std::memset(h.block.get(), 0, sizeof(LegacyMenuBlock));
    // Until LoadState names a record, the play controller's progress belongs to none, and
    // SaveState then copies no progress into the block.
    h.progressRecord = -1;
    h.chosenGame = -1;
    h.chosenLevel = -1;
    splashFrames = 0;
    SetMenuState(MENU_STATE_SPLASH, 1);
    if (app != nullptr) {
        MenuTextValues& v = h.values;
        // The app is handed the addresses of these fields, so changing a value later needs no new
        // registration. The code fills the fields first and asks for the text afterwards.
        app->RegisterStringVariable(u"name", u"%s", v.name.data());
        app->RegisterIntVariable(u"calculation", u"%d", &v.calculation);
        app->RegisterIntVariable(u"memory", u"%d", &v.memory);
        app->RegisterIntVariable(u"analysis", u"%d", &v.analysis);
        app->RegisterIntVariable(u"mindgain", u"%d", &v.mindgain);
        app->RegisterIntVariable(u"index", u"%d", &v.index);
        app->RegisterStringVariable(u"modulename", u"%s", v.moduleName.data());
        app->RegisterStringVariable(u"avgtime", u"%s", v.averageTime.data());
        app->RegisterIntVariable(u"correctanswers", u"%d", &v.correctAnswers);
        app->RegisterIntVariable(u"questions", u"%d", &v.questions);
        app->RegisterIntVariable(u"currentscore", u"%d", &v.currentScore);
        app->RegisterIntVariable(u"savedscore", u"%d", &v.savedScore);
    }
    h.profileChanged = 0;
    h.resultPendingSave = 0;
    h.recordedToday = 1;
    return 1;
}

void MenuController::Exit()
{
    Held().block.reset();
    ReleaseScreenObjects();
}

// Screens.

void MenuController::EndPreview()
{
    if (!previewShown) {
        return;
    }
    // The flag is cleared so that a second call does nothing; ReleaseScreenObjects calls this on
    // each screen change, whether or not a preview was shown.
    previewShown = 0;
    TrainerApp* app = App();
    PlayController* play = app != nullptr ? app->GetPlayController() : nullptr;
    if (play != nullptr) {
        play->LeavePlayScreen();
        play->UnselectModule(0);
    }
}

// Closes whatever the last screen built and leaves the menu state and the held values alone.
// Objects that don't exist are skipped, so it can run at any time, also twice in a row. After it
// the sub-screen pointers are null, which is why handlers test them again after a call that may
// change the screen.
void MenuController::ReleaseScreenObjects()
{
    if (forms != nullptr) {
        forms->CloseForm(EARLIER_FORM_TITLE_BAR + displayVariant);
        forms->CloseForm(EARLIER_FORM_SOFT_KEYS + displayVariant);
        forms->CloseForm(EARLIER_FORM_BACKGROUND + displayVariant);
    }
    if (textBox) {
        textBox->Close();
        textBox.reset();
    }
    if (chart) {
        chart->Close();
        chart.reset();
    }
    if (profileTable) {
        profileTable->Close();
        profileTable.reset();
    }
    if (selectionTable) {
        selectionTable->Close();
        selectionTable.reset();
    }
    if (gauge) {
        gauge->Close();
        gauge.reset();
    }
    if (keyboard) {
        keyboard->Close();
        keyboard.reset();
    }
    if (splash) {
        splash->Release();
        splash.reset();
    }
    // The tutorial's first exercise is closed before the sprites go, so that no open form shows a freed one.
    EndPreview();
    if (forms != nullptr) {
        // Sprites are dropped last, after the forms and sub-screens above have been closed.
        forms->ResetSprites();
    }
}

int MenuController::BuildBackground()
{
    if (forms == nullptr) {
        return 0;
    }
    const LONG form = EARLIER_FORM_BACKGROUND + displayVariant;
    if (forms->OpenForm(form) != 1) {
        return 0;
    }
    forms->SetControlTiled(form, BACKGROUND_AREA, BACKGROUND_TILE);
    return 1;
}

// Opens the soft keys first and the title bar second; if the first fails, the second isn't tried.
// The captions start without text, so SetCaptions has to follow once the form is open.
int MenuController::BuildBars()
{
    if (forms == nullptr) {
        return 0;
    }
    const LONG keys = EARLIER_FORM_SOFT_KEYS + displayVariant;
    const LONG title = EARLIER_FORM_TITLE_BAR + displayVariant;
    if (forms->OpenForm(keys) != 1) {
        return 0;
    }
    forms->AddButton(keys, SOFT_KEY_LEFT, SOFT_KEY_LEFT, -1);
    forms->AddButton(keys, SOFT_KEY_RIGHT, SOFT_KEY_RIGHT, -1);
    forms->AddFontTextWidget(keys, SOFT_KEY_LEFT_CAPTION, SOFT_KEY_FONT, EARLIER_TEXT_ALIGN, nullptr);
    forms->AddFontTextWidget(keys, SOFT_KEY_RIGHT_CAPTION, SOFT_KEY_FONT, EARLIER_TEXT_ALIGN, nullptr);
    if (forms->OpenForm(title) != 1) {
        return 0;
    }
    forms->AddButton(title, TITLE_BACK_HIT, TITLE_BACK_DOWN, TITLE_BACK_UP);
    forms->AddButton(title, TITLE_CLOSE_HIT, TITLE_CLOSE_DOWN, TITLE_CLOSE_UP);
    forms->AddButton(title, TITLE_SOUND_HIT, TITLE_SOUND_DOWN, TITLE_SOUND_UP);
    // The bar is opened anew with each screen, so the muted or unmuted picture has to be set again
    // every time.
    ShowSoundIcons();
    for (LONG hidden : {TITLE_SPARE_HIT, TITLE_SPARE_DOWN, TITLE_SPARE_UP}) {
        forms->SetControlVisible(title, hidden, 0);
    }
    return 1;
}

int MenuController::BuildSplash()
{
    splash.reset(new (std::nothrow) SplashScreen());
    if (!splash) {
        return 0;
    }
    return splash->Init(App(), forms, EARLIER_FORM_SPLASH + displayVariant);
}

int MenuController::BuildGauge()
{
    gauge.reset(new (std::nothrow) IndexGauge());
    if (!gauge) {
        return 0;
    }
    const int result = gauge->Attach(forms, EARLIER_FORM_GAUGE + displayVariant);
    // Showing the gauge starts a swing towards the target 0 that Attach has set. The caller then
    // uses SetGaugeValue to give the real target, and GAUGE_AT_ONCE also stops this swing.
    gauge->Show(1);
    return result;
}

int MenuController::BuildSelectionTable()
{
    selectionTable.reset(new (std::nothrow) SelectionTable());
    if (!selectionTable) {
        return 0;
    }
    return selectionTable->Init(App(), forms, EARLIER_FORM_SELECTION + displayVariant, graphics);
}

// Opens the keyboard with the current profile's name already in it, or with an empty one when
// there is no current record. The help mode tells the three uses apart: new name, edit and delete
// question.
int MenuController::BuildKeyboard(int32_t helpMode)
{
    keyboard.reset(new (std::nothrow) OnScreenKeyboard());
    if (!keyboard) {
        return 0;
    }
    std::array<WCHAR, LEGACY_NAME_UNITS> name{};
    if (const LegacyProfileRecord* record = Current()) {
        // Copying stops after 15 units, so the sixteenth keeps its zero and the name passed on is
        // terminated whatever the record holds.
        for (int32_t i = 0; i < LEGACY_NAME_MAX; ++i) {
            name[static_cast<size_t>(i)] = record->name[static_cast<size_t>(i)];
        }
    }
    return keyboard->Open(App(), forms, EARLIER_FORM_KEYBOARD + displayVariant, graphics, name.data(), helpMode);
}

int MenuController::BuildChart()
{
    chart.reset(new (std::nothrow) ChartScreen());
    if (!chart) {
        return 0;
    }
    const int result = chart->Open(App(), forms, EARLIER_FORM_CHART + displayVariant, graphics);
    if (const LegacyProfileRecord* record = Current()) {
        // The chart gets the whole history array with its count; entries lie at positions 1 to
        // count, so position 0 isn't one of them.
        chart->SetData(record->history.data(), record->historyCount);
    }
    return result;
}

int MenuController::BuildProfileTable()
{
    profileTable.reset(new (std::nothrow) ProfileTableScreen());
    MenuControllerState& h = Held();
    if (!profileTable || !h.block) {
        return 0;
    }
    // The table is given the address of the records in the block, not a selection of fields, so
    // the block has to exist before the table is built.
    return profileTable->Init(App(), forms, EARLIER_FORM_PROFILE_TABLE + displayVariant, graphics, &h.block->records,
                              h.currentIndex);
}

int MenuController::BuildTextBox(int32_t kind)
{
    textBox.reset(new (std::nothrow) MenuTextBox());
    if (!textBox) {
        return 0;
    }
    if (textBox->Open(App(), forms, kind, displayVariant, graphics) != 1) {
        return 0;
    }
    textBox->Show(1, 1);
    return 1;
}

void MenuController::SetCaptions(const char* section, const char* leftKey, const char* rightKey)
{
    // These are noted before the check for forms and app, so they are up to date even when nothing
    // can be drawn.
    captionSection = section;
    leftCaptionKey = leftKey;
    TrainerApp* app = App();
    if (forms == nullptr || app == nullptr) {
        return;
    }
    const LONG keys = EARLIER_FORM_SOFT_KEYS + displayVariant;
    forms->SetControlText(keys, SOFT_KEY_LEFT_CAPTION, app->GetText(section, leftKey), 0);
    forms->SetControlText(keys, SOFT_KEY_RIGHT_CAPTION, app->GetText(section, rightKey), 0);
}

void MenuController::ShowBoxText(const char* section, const char* key)
{
    MenuControllerState& h = Held();
    shownSection = section;
    shownKey = key;
    TrainerApp* app = App();
    // ShowText's result tells whether the box has further pages. It decides later whether a key or
    // tap turns the page (ContinueHelp) or goes on to other handling. Without a box or an app it
    // is 0, so nothing waits for a page.
    h.morePages = textBox && app != nullptr ? textBox->ShowText(app->GetText(section, key), 1) : 0;
}

void MenuController::SetGaugeValue(int32_t mode)
{
    if (gauge) {
        // The gauge shows the current profile's newest history entry; with no profile or no
        // history recorded yet, the target depends on what NewestEntry returns for it.
        gauge->SetValue(NewestEntry(), mode);
    }
}

// The one way from screen to screen: it closes the old screen's objects, then builds those of the
// new state. Passing 1 for resetCounters enters a state afresh; passing 0 enters the same state
// again to reach its next help step. Any sub-screen pointer held by the caller may be gone
// afterwards.
int MenuController::SetMenuState(int32_t newState, int32_t resetCounters)
{
    MenuControllerState& h = Held();
    TrainerApp* app = App();
    if (resetCounters) {
        // Going back to step 0 matters for the result screens, whose text is picked by this
        // counter, and for the soft keys, which in several states act only at a certain step.
        h.resultStep = 0;
        h.morePages = 0;
        if (app != nullptr) {
            app->StopEffects();
        }
    }
    state = newState;
    // While a result text has pages left, only the box moves on. Rebuilding here would close the
    // box and lose the place in the text, and the step counter would advance too early.
    if (IsResultState(newState) && h.morePages) {
        h.morePages = textBox ? textBox->ShowText(u"", 1) : 0;
        return 1;
    }
    ReleaseScreenObjects();
    BuildBackground();
    switch (newState) {
        case MENU_STATE_SPLASH:
            BuildSplash();
            return 1;
        case MENU_STATE_MAIN:
        case MENU_STATE_MAIN_NO_NAME:
        case MENU_STATE_MAIN_NO_HISTORY:
            BuildGauge();
            // A profile with a history shows its index at once; the states without a name or a
            // history let the needle swing.
            SetGaugeValue(newState == MENU_STATE_MAIN ? GAUGE_AT_ONCE : GAUGE_SWINGING);
            BuildBars();
            SetCaptions("MENU_MAIN");
            return 1;
        case MENU_STATE_PLAY:
        case MENU_STATE_PLAY_NO_NAME:
        case MENU_STATE_PLAY_NO_HISTORY:
            BuildGauge();
            SetGaugeValue(GAUGE_AT_ONCE);
            BuildBars();
            SetCaptions("MENU_PLAY");
            return 1;
        case MENU_STATE_TRAINING:
        case MENU_STATE_TRAINING_NO_NAME:
        case MENU_STATE_TRAINING_NO_HISTORY:
            BuildGauge();
            SetGaugeValue(GAUGE_AT_ONCE);
            BuildBars();
            SetCaptions("MENU_TRAINING");
            return 1;
        case MENU_STATE_SELECT:
            BuildSelectionTable();
            BuildBars();
            SetCaptions("MENU_SELECT");
            return 1;
        case MENU_STATE_PROFILE: {
            BuildProfileTable();
            BuildBars();
            if (profileTable) {
                // The index is read back from the table before the captions are chosen, since they
                // depend on whether that row's record has a name.
                h.currentIndex = profileTable->GetSelectedRow();
            }
            const LegacyProfileRecord* record = Current();
            const bool named = record != nullptr && LegacyHasName(*record);
            SetCaptions("MENU_PROFILE", named ? "LeftButton_edit" : "LeftButton",
                        named ? "RightButton_edit" : "RightButton");
            return 1;
        }
        case MENU_STATE_KEYBOARD:
            BuildKeyboard(KEYBOARD_HELP_NEW);
            BuildBars();
            SetCaptions("MENU_KEYBOARD");
            return 1;
        case MENU_STATE_KEYBOARD_EDIT:
            BuildKeyboard(KEYBOARD_HELP_EDIT);
            BuildBars();
            SetCaptions("MENU_KEYBOARD", "LeftButton_edit", "RightButton_edit");
            return 1;
        case MENU_STATE_DELETE_PROFILE:
            BuildKeyboard(KEYBOARD_HELP_DELETE);
            BuildBars();
            SetCaptions("YES_NO_DIALOG");
            return 1;
        case MENU_STATE_CHART:
            BuildChart();
            BuildBars();
            SetCaptions("MENU_CHART");
            return 1;
        case MENU_STATE_TEST_RESULT: {
            BuildGauge();
            BuildTextBox(MENU_TEXT_BOX_KIND_MENUS);
            // The text goes through four steps, one for each new entry into this state with
            // resetCounters 0. Steps 0 and 1 set no gauge value, so its target stays 0 and the new
            // index isn't shown before step 2.
            switch (h.resultStep) {
                case 0:
                    ShowBoxText("MENU_MAIN", "HelpString_29");
                    break;
                case 1:
                    ShowBoxText("MENU_MAIN", MindgainKey(h.values.mindgain));
                    break;
                case 2:
                    SetGaugeValue(GAUGE_SWINGING);
                    ShowBoxText("MENU_MAIN", h.recordedToday == 1 ? "HelpString_30" : "HelpString_31");
                    break;
                default:
                    SetGaugeValue(GAUGE_AT_ONCE);
                    ShowBoxText("MENU_PLAY", "HelpString");
                    break;
            }
            // The counter holds the step to show next. After the last text it wraps from 3 to 0,
            // and ContinueHelp then stops responding once no pages are left.
            h.resultStep = (h.resultStep + 1) % 4;
            BuildBars();
            SetCaptions("MENU_PLAY");
            return 1;
        }
        case MENU_STATE_TRAINING_RESULT: {
            if (host != nullptr) {
                uint32_t correct = 0;
                int32_t answers = 0;
                uint32_t percent = 0;
                int32_t best = 0;
                // The result is fetched into the held values before the text is shown, because the
                // app's text variables are bound to those fields.
                host->GetGameResult(&correct, &answers, &percent, &best);
                h.values.correctAnswers = static_cast<int32_t>(correct);
                h.values.questions = answers;
                h.values.currentScore = static_cast<int32_t>(percent);
                h.values.savedScore = best;
            }
            BuildGauge();
            SetGaugeValue(GAUGE_AT_ONCE);
            BuildTextBox(MENU_TEXT_BOX_KIND_MENUS);
            const MenuTextValues& v = h.values;
            // Equalling the best score counts as reaching it: 80 against 80 picks HelpString_33. A
            // score of 0 doesn't, even when the best is 0 as well.
            ShowBoxText("MENU_TRAINING",
                        v.currentScore >= v.savedScore && v.currentScore != 0 ? "HelpString_33" : "HelpString_32");
            BuildBars();
            SetCaptions("MENU_TRAINING");
            return 1;
        }
        case MENU_STATE_GAME_RESULT: {
            BuildGauge();
            SetGaugeValue(GAUGE_AT_ONCE);
            BuildTextBox(MENU_TEXT_BOX_KIND_MENUS);
            BuildBars();
            // The counter goes up before it is tested, so a fresh entry with 0 shows the summary
            // as step 1 and the next entry asks the question as step 2.
            ++h.resultStep;
            if (h.resultStep == 1) {
                MenuTextValues& v = h.values;
                if (host != nullptr) {
                    uint32_t correct = 0;
                    int32_t answers = 0;
                    uint32_t percent = 0;
                    uint32_t best = 0;
                    v.moduleName.fill(0);
                    v.averageTime.fill(0);
                    host->GetModuleSummary(v.moduleName.data(), v.averageTime.data(), &correct, &answers, &percent,
                                           &best);
                    // The host fills these two buffers, so the last unit is forced to zero to keep
                    // both texts terminated.
                    v.moduleName.back() = 0;
                    v.averageTime.back() = 0;
                    v.correctAnswers = static_cast<int32_t>(correct);
                    v.questions = answers;
                    v.currentScore = static_cast<int32_t>(percent);
                    v.savedScore = static_cast<int32_t>(best);
                }
                ShowBoxText("MENU_TRAINING",
                            v.currentScore >= v.savedScore && v.currentScore != 0 ? "HelpString_31" : "HelpString_30");
                SetCaptions("MENU_TRAINING");
            } else if (h.resultStep == 2) {
                ShowBoxText("MENU_TRAINING", "HelpString_303");
                SetCaptions("YES_NO_DIALOG");
                // Step 0 marks that the question is on screen. The soft keys test for it, so they
                // give an answer here but do nothing while the summary is still showing.
                h.resultStep = 0;
            } else {
                SetCaptions("MENU_TRAINING");
                h.resultStep = 0;
            }
            return 1;
        }
        default:
            return 1;
    }
}

// The frame.

int MenuController::UpdateFrame(int aborted)
{
    MenuControllerState& h = Held();
    int r = 1;
    // A pending return is set when play is started, so the next frame that reaches the menus finds
    // out from it which screen should follow. An aborted play goes back to a menu and makes this
    // call return 0; a finished one leads to its result.
    if (h.pendingReturn != MENU_RETURN_NONE) {
        const int32_t pending = h.pendingReturn;
        // Cleared before it is handled, so one return is handled once, and a play started during
        // the handling can set a new one without losing it.
        h.pendingReturn = MENU_RETURN_NONE;
        if (tutorialMode) {
            if (aborted) {
                EndTutorial();
                r = 0;
            } else {
                RunTutorialStep(TUTORIAL_INPUT_ANY);
            }
        } else if (pending == MENU_RETURN_TRAINING) {
            if (aborted) {
                SetMenuState(MENU_STATE_TRAINING, 1);
                r = 0;
            } else {
                host->SaveProfile(0);
                SetMenuState(MENU_STATE_TRAINING_RESULT, 1);
            }
        } else if (pending == MENU_RETURN_TEST) {
            if (aborted) {
                ShowPlayMenu();
                r = 0;
            } else {
                // Recording comes before the result screen, which reads the mind gain and the
                // recorded-today flag that it sets.
                RecordSeriesResult();
                SetMenuState(MENU_STATE_TEST_RESULT, 1);
            }
        } else if (pending == MENU_RETURN_GAME) {
            if (aborted) {
                SetMenuState(MENU_STATE_TRAINING, 1);
                r = 0;
            } else {
                host->SaveProfile(0);
                SetMenuState(MENU_STATE_GAME_RESULT, 1);
            }
        }
    }
    if (state == MENU_STATE_SPLASH) {
        // The counter is read before it goes up, so the first frame counts as 0. Init sets it
        // back; entering the splash state by itself doesn't.
        const int32_t c = splashFrames++;
        if (c == SPLASH_FADE_IN_FRAME) {
            // The release closes the background form too, so it has to be opened again before a
            // fade can be started on it.
            ReleaseScreenObjects();
            BuildSplash();
            BuildBackground();
            if (forms != nullptr) {
                forms->FadeInForm(EARLIER_FORM_BACKGROUND + displayVariant, SPLASH_FADE_FRAMES);
            }
        } else if (c == SPLASH_MAIN_FRAME) {
            // The main menu's gauge, text box and bars are built here while the state is still the
            // splash. Outside the tutorial the soft keys and Back find no case for that state, so
            // they do nothing until the end frame selects the real menu.
            ReleaseScreenObjects();
            BuildGauge();
            BuildTextBox(MENU_TEXT_BOX_KIND_MENUS);
            BuildBars();
            SetCaptions("MENU_MAIN");
            BuildBackground();
            if (forms != nullptr) {
                forms->FadeOutForm(EARLIER_FORM_BACKGROUND + displayVariant, SPLASH_FADE_FRAMES);
            }
        } else if (c == SPLASH_END_FRAME) {
            // The tutorial flag comes from LoadState, which sets it when the current profile has
            // no name.
            if (tutorialMode) {
                StartTutorial();
            } else {
                ShowMainMenu();
            }
        }
    }
    if (profileTable) {
        profileTable->Tick();
    }
    if (selectionTable) {
        selectionTable->Tick();
    }
    if (gauge) {
        // One call a frame, so the length of the needle's swing is counted in frames, not in time.
        gauge->Update();
    }
    if (splash) {
        splash->Tick();
    }
    return r;
}

// Input.

void MenuController::OnKey(int32_t vk, const KeyList* keys)
{
    MenuControllerState& h = Held();
    // The table gets its keys first, so that its cursor has already moved when the row is read
    // further down. Return is held back, because a row without a name opens the keyboard instead.
    if (profileTable && vk != MENU_VK_RETURN) {
        profileTable->OnKey(vk, keys);
    }
    if (vk == MENU_VK_BACK || vk == MENU_VK_ESCAPE) {
        OnBack();
        return;
    }
    if (vk == MENU_VK_LEFT_SOFT_KEY) {
        OnLeftSoftKey();
        return;
    }
    if (vk == MENU_VK_RIGHT_SOFT_KEY) {
        OnRightSoftKey();
        return;
    }
    if (tutorialMode) {
        const int32_t r = keyboard && keyboard->OnKey(vk, keys) == 1 ? TUTORIAL_INPUT_OK : TUTORIAL_INPUT_ANY;
        // In the tutorial Return counts only if the keyboard accepted it as the end of typing.
        // Other keys go on as a general input.
        if (vk == MENU_VK_RETURN && r != TUTORIAL_INPUT_OK) {
            return;
        }
        RunTutorialStep(r);
        return;
    }
    if (vk == MENU_VK_RETURN && state == MENU_STATE_SELECT) {
        // A successful start releases the table, so the later test of selectionTable fails and the
        // key isn't passed on. If nothing is selected, the table is still there and receives
        // Return itself.
        StartSelectedGame();
    } else if (ContinueHelp()) {
        return;
    }
    if (state == MENU_STATE_PROFILE && profileTable) {
        // Moving the cursor already changes the current profile, and the captions follow: a named
        // row offers other actions than a free one.
        if (keys != nullptr && (vk == keys->up || vk == keys->down)) {
            h.currentIndex = profileTable->GetCursorRow();
            const LegacyProfileRecord* record = Current();
            const bool named = record != nullptr && LegacyHasName(*record);
            SetCaptions("MENU_PROFILE", named ? "LeftButton_edit" : "LeftButton",
                        named ? "RightButton_edit" : "RightButton");
        } else if (vk == MENU_VK_RETURN) {
            // The old selection is remembered before it is replaced, so that cancelling the
            // keyboard can return to it.
            h.previousIndex = profileTable->GetSelectedRow();
            h.currentIndex = profileTable->GetCursorRow();
            profileTable->SetSelectedRow(h.currentIndex);
            if (HasNoName()) {
                // The key that opened the keyboard types nothing on it.
                SetMenuState(MENU_STATE_KEYBOARD, 1);
                return;
            }
            profileTable->OnKey(MENU_VK_RETURN, keys);
        }
    }
    if (selectionTable) {
        selectionTable->OnKey(vk, keys);
    }
    // The delete question also shows the keyboard, but there it takes no typing. Otherwise a
    // result of 1 means that the name is finished.
    if (state != MENU_STATE_DELETE_PROFILE && keyboard && keyboard->OnKey(vk, keys) == 1) {
        if (state == MENU_STATE_KEYBOARD && OnScreenKeyboard::HeldText()[0] == 0) {
            // An empty name creates no profile: the previous selection returns, as with the right soft key.
            h.currentIndex = h.previousIndex;
            SetMenuState(MENU_STATE_PROFILE, 1);
            return;
        }
        // When editing, an empty text leaves the old name as it was; for a new profile the empty
        // case has been dealt with above.
        StoreTypedName(true);
        // Only the name has changed, so the next SaveState leaves out copying the play
        // controller's progress. The flag has to be set before the save that is to use it.
        skipProgressSave = 1;
        host->SaveProfile(0);
        SetMenuState(MENU_STATE_PROFILE, 1);
    }
}

void MenuController::OnKeyUp(int32_t, const KeyList*)
{
    // The sub-screens ignore key releases.
}

void MenuController::OnStylusDown(int32_t x, int32_t y)
{
    MenuControllerState& h = Held();
    if (selectionTable) {
        selectionTable->OnStylusDown(x, y);
    }
    // Finishing the name by stylus follows the same rules as by key: an empty new name is a
    // cancel, anything else is stored and saved. The return keeps the same touch from reaching the
    // profile table.
    if (state != MENU_STATE_DELETE_PROFILE && keyboard && keyboard->OnStylusDown(x, y) == 1) {
        if (tutorialMode) {
            RunTutorialStep(TUTORIAL_INPUT_OK);
        } else if (state == MENU_STATE_KEYBOARD && OnScreenKeyboard::HeldText()[0] == 0) {
            h.currentIndex = h.previousIndex;
            SetMenuState(MENU_STATE_PROFILE, 1);
        } else {
            StoreTypedName(true);
            skipProgressSave = 1;
            host->SaveProfile(0);
            SetMenuState(MENU_STATE_PROFILE, 1);
        }
        return;
    }
    if (profileTable && profileTable->OnStylusDown(x, y) == 1) {
        // The row left behind is kept for a cancel before the tapped row becomes the current one.
        // Tapping a free slot goes straight on to the keyboard.
        h.previousIndex = h.currentIndex;
        h.currentIndex = profileTable->GetCursorRow();
        profileTable->SetSelectedRow(h.currentIndex);
        if (HasNoName()) {
            SetMenuState(MENU_STATE_KEYBOARD, 1);
        }
    }
}

void MenuController::OnControlTap(int32_t, int32_t, LONG form, LONG control)
{
    // The keyboard is told of the stylus release first, because the branches below may return
    // early or close it.
    if (keyboard && state != MENU_STATE_DELETE_PROFILE) {
        keyboard->OnStylusUp();
    }
    if (form == EARLIER_FORM_SOFT_KEYS + displayVariant) {
        if (control == SOFT_KEY_LEFT) {
            OnLeftSoftKey();
        } else if (control == SOFT_KEY_RIGHT) {
            OnRightSoftKey();
        }
        return;
    }
    if (form == EARLIER_FORM_TITLE_BAR + displayVariant) {
        if (control == TITLE_CLOSE_HIT) {
            ReleaseScreenObjects();
            if (TrainerApp* app = App()) {
                app->Quit();
            }
        } else if (control == TITLE_BACK_HIT) {
            OnBack();
        } else if (control == TITLE_SOUND_HIT) {
            // Toggling by subtraction relies on the flag being exactly 0 or 1, which LoadState
            // ensures for stored values.
            soundMuted = 1 - soundMuted;
            ShowSoundIcons();
            ApplySoundSetting();
        }
        return;
    }
    if (tutorialMode) {
        RunTutorialStep(TUTORIAL_INPUT_ANY);
    } else {
        // A tap outside the bars has no control of its own to serve, so it moves the help text on,
        // if there is any.
        ContinueHelp();
    }
}

int MenuController::ContinueHelp()
{
    MenuControllerState& h = Held();
    // Returns 0 when there is nothing to continue, so that the caller handles the input itself. A
    // box with a page left or with a step above 0 takes the key or tap for its text.
    if (tutorialMode || !textBox || (!h.morePages && h.resultStep <= 0)) {
        return 0;
    }
    // At step 2 these two states wait for a soft key, so other input must not carry the text past
    // that choice.
    if ((state == MENU_STATE_MAIN_NO_HISTORY || state == MENU_STATE_PLAY_NO_NAME) && h.resultStep == 2) {
        return 0;
    }
    // The same state is entered with its counters kept, which is what moves a result screen to its
    // next page or step.
    SetMenuState(state, 0);
    return 1;
}

// Soft keys and back.

void MenuController::StartTrainingList()
{
    // The profile is saved and the screens are closed before play begins. The pending return is
    // set last and makes the next UpdateFrame show the training result, or the training menu after
    // an abort.
    host->SaveProfile(0);
    ReleaseScreenObjects();
    host->StartPlan(1, 0, 0);
    Held().pendingReturn = MENU_RETURN_TRAINING;
}

void MenuController::OnLeftSoftKey()
{
    MenuControllerState& h = Held();
    if (tutorialMode) {
        // A soft key gives the tutorial two inputs: first the key itself, then a general one that
        // moves on from there. The right key does the same.
        RunTutorialStep(TUTORIAL_INPUT_LEFT);
        RunTutorialStep(TUTORIAL_INPUT_ANY);
        return;
    }
    const LegacyProfileRecord* record = Current();
    const bool named = record != nullptr && LegacyHasName(*record);
    switch (state) {
        case MENU_STATE_MAIN:
        case MENU_STATE_MAIN_NO_NAME:
            ShowPlayMenu();
            break;
        case MENU_STATE_PLAY:
        case MENU_STATE_PLAY_NO_HISTORY:
        case MENU_STATE_TEST_RESULT:
            SetMenuState(MENU_STATE_TRAINING, 1);
            break;
        case MENU_STATE_TRAINING:
            // Training needs a name and a history; each lack leads to its own screen. A true named
            // implies that there is a record, so its count can be read without another null test.
            if (!named) {
                SetMenuState(MENU_STATE_TRAINING_NO_NAME, 1);
            } else if (record->historyCount <= 0) {
                SetMenuState(MENU_STATE_TRAINING_NO_HISTORY, 1);
            } else {
                StartTrainingList();
            }
            break;
        case MENU_STATE_PROFILE:
            // A free row has no history to draw, so the key does nothing there.
            if (named && profileTable) {
                h.currentIndex = profileTable->GetSelectedRow();
                SetMenuState(MENU_STATE_CHART, 1);
            }
            break;
        case MENU_STATE_KEYBOARD:
        case MENU_STATE_DELETE_PROFILE:
            // Both screens are left without a change: the index goes back to the row remembered
            // when the keyboard or the editing was opened.
            h.currentIndex = h.previousIndex;
            SetMenuState(MENU_STATE_PROFILE, 1);
            break;
        case MENU_STATE_CHART:
            if (chart) {
                chart->ScrollBack();
            }
            break;
        case MENU_STATE_TRAINING_RESULT:
            StartTrainingList();
            break;
        case MENU_STATE_GAME_RESULT:
            if (h.resultStep == 0) {
                SetMenuState(MENU_STATE_TRAINING, 1);
            }
            break;
        case MENU_STATE_MAIN_NO_HISTORY:
            if (h.resultStep == 2) {
                SetMenuState(MENU_STATE_MAIN_NO_HISTORY, 0);
            } else if (h.resultStep == 0) {
                ShowPlayMenu();
            }
            break;
        case MENU_STATE_PLAY_NO_NAME:
            if (h.resultStep == 2) {
                SetMenuState(MENU_STATE_PLAY_NO_NAME, 0);
            }
            if (h.resultStep == 0) {
                SetMenuState(MENU_STATE_TRAINING, 1);
            }
            break;
        case MENU_STATE_TRAINING_NO_NAME:
            if (h.resultStep == 0) {
                SetMenuState(MENU_STATE_TRAINING, 1);
            }
            break;
        case MENU_STATE_KEYBOARD_EDIT:
            // The typed name is stored before the delete question opens, because that screen
            // builds a new keyboard which reads the name from the record again.
            StoreTypedName(true);
            skipProgressSave = 1;
            host->SaveProfile(0);
            SetMenuState(MENU_STATE_DELETE_PROFILE, 1);
            break;
        default:
            break;
    }
}

void MenuController::OnRightSoftKey()
{
    MenuControllerState& h = Held();
    if (tutorialMode) {
        RunTutorialStep(TUTORIAL_INPUT_RIGHT);
        RunTutorialStep(TUTORIAL_INPUT_ANY);
        return;
    }
    auto openProfiles = [&]() {
        const LegacyProfileRecord* record = Current();
        // The index and history count at the time of entry are kept so that OnBack can tell
        // whether the user comes back with a different profile.
        h.rememberedIndex = h.currentIndex;
        h.rememberedCount = record != nullptr ? record->historyCount : 0;
        SetMenuState(MENU_STATE_PROFILE, 1);
    };
    auto openKeyboardFromMenu = [&]() {
        // The return then counts as a change, and a cancel comes back to this profile.
        h.rememberedIndex = (h.currentIndex + 1) % LEGACY_PROFILE_COUNT;
        h.previousIndex = h.currentIndex;
        SetMenuState(MENU_STATE_KEYBOARD, 1);
    };
    switch (state) {
        case MENU_STATE_MAIN:
        case MENU_STATE_MAIN_NO_NAME:
            openProfiles();
            break;
        case MENU_STATE_PLAY:
        case MENU_STATE_PLAY_NO_HISTORY:
        case MENU_STATE_TEST_RESULT:
            // StartTestSeries doesn't close the screens itself, unlike the functions that start a
            // training or a game, so its callers do it first.
            ReleaseScreenObjects();
            StartTestSeries();
            break;
        case MENU_STATE_TRAINING:
        case MENU_STATE_TRAINING_RESULT:
        case MENU_STATE_TRAINING_NO_HISTORY:
            SetMenuState(MENU_STATE_SELECT, 1);
            break;
        case MENU_STATE_SELECT:
            StartSelectedGame();
            break;
        case MENU_STATE_PROFILE: {
            const int32_t row = profileTable ? profileTable->GetSelectedRow() : h.currentIndex;
            h.currentIndex = row;
            // The current row is noted here as the one to return to if the keyboard or the delete
            // question is cancelled.
            h.previousIndex = row;
            SetMenuState(HasNoName() ? MENU_STATE_KEYBOARD : MENU_STATE_KEYBOARD_EDIT, 1);
            break;
        }
        case MENU_STATE_KEYBOARD:
            if (OnScreenKeyboard::HeldText()[0] == 0) {
                h.currentIndex = h.previousIndex;
            } else {
                // Clearing comes first, since it wipes the name as well; done after storing, it
                // would delete the new one. It also gives the new profile an empty history and
                // blank progress.
                ClearRecord(h.currentIndex);
                StoreTypedName(false);
                skipProgressSave = 1;
                host->SaveProfile(0);
            }
            SetMenuState(MENU_STATE_PROFILE, 1);
            break;
        case MENU_STATE_CHART:
            if (chart) {
                chart->ScrollForward();
            }
            break;
        case MENU_STATE_GAME_RESULT:
            if (h.resultStep == 0) {
                RestartLastGame();
            }
            break;
        case MENU_STATE_MAIN_NO_HISTORY:
            if (h.resultStep == 2) {
                ReleaseScreenObjects();
                StartTestSeries();
            } else if (h.resultStep == 0) {
                openProfiles();
            }
            break;
        case MENU_STATE_PLAY_NO_NAME:
            if (h.resultStep == 2) {
                openKeyboardFromMenu();
            }
            break;
        case MENU_STATE_TRAINING_NO_NAME:
            if (h.resultStep == 0) {
                openKeyboardFromMenu();
            }
            break;
        case MENU_STATE_KEYBOARD_EDIT:
            StoreTypedName(true);
            skipProgressSave = 1;
            host->SaveProfile(0);
            SetMenuState(MENU_STATE_PROFILE, 1);
            break;
        case MENU_STATE_DELETE_PROFILE: {
            // Clearing also detaches the play controller's progress if it came from this record.
            // Otherwise the save below would write it back into the slot just emptied.
            ClearRecord(h.currentIndex);
            h.currentIndex = 0;
            // The first named record becomes current, and slot 0 if none is left. With names in 2
            // and 3 only, for example, profile 2 is chosen.
            for (int32_t i = 0; i < LEGACY_PROFILE_COUNT; ++i) {
                if (LegacyHasName(h.block->records[static_cast<size_t>(i)])) {
                    h.currentIndex = i;
                    break;
                }
            }
            host->SaveProfile(0);
            SetMenuState(MENU_STATE_PROFILE, 1);
            break;
        }
        default:
            break;
    }
}

void MenuController::OnBack()
{
    MenuControllerState& h = Held();
    if (tutorialMode) {
        // Step 19 is the one step that takes Back as an input; at the others Back ends the
        // tutorial.
        if (tutorialStep == 19) {
            RunTutorialStep(TUTORIAL_INPUT_BACK);
            RunTutorialStep(TUTORIAL_INPUT_ANY);
        } else {
            EndTutorial();
        }
        return;
    }
    switch (state) {
        case MENU_STATE_PLAY:
        case MENU_STATE_PLAY_NO_HISTORY:
        case MENU_STATE_TEST_RESULT:
        case MENU_STATE_PLAY_NO_NAME:
            ShowMainMenu();
            break;
        case MENU_STATE_TRAINING:
        case MENU_STATE_TRAINING_RESULT:
        case MENU_STATE_GAME_RESULT:
        case MENU_STATE_TRAINING_NO_NAME:
        case MENU_STATE_TRAINING_NO_HISTORY:
            ShowPlayMenu();
            break;
        case MENU_STATE_SELECT:
            SetMenuState(MENU_STATE_TRAINING, 1);
            break;
        case MENU_STATE_PROFILE: {
            if (profileTable) {
                h.currentIndex = profileTable->GetSelectedRow();
            }
            // The flag must be set before loading. LoadState would otherwise take the index stored
            // in the block and undo the choice just made.
            keepIndexOnLoad = 1;
            host->LoadProfile(1);
            // The count is read after the load, because LoadState replaces the records' contents.
            const LegacyProfileRecord* record = Current();
            const int32_t count = record != nullptr ? record->historyCount : 0;
            // Nothing has changed only if both index and count match the remembered pair. Deleting
            // a profile and creating a new one in the same slot shows up in the count, provided
            // the old one had a history.
            h.profileChanged = h.currentIndex == h.rememberedIndex && count == h.rememberedCount ? 0 : 1;
            if (HasNoName()) {
                SetMenuState(MENU_STATE_MAIN_NO_NAME, 1);
            } else {
                // This step survives only if the profile is unchanged, since a change passes 1 and
                // resets it to 0. For a named profile without a history, step 2 makes the right
                // key start a test, while step 0 makes it open the profiles.
                h.resultStep = 2;
                SetMenuState(count > 0 ? MENU_STATE_MAIN : MENU_STATE_MAIN_NO_HISTORY, h.profileChanged);
            }
            break;
        }
        case MENU_STATE_KEYBOARD:
            h.currentIndex = h.previousIndex;
            SetMenuState(MENU_STATE_PROFILE, 1);
            break;
        case MENU_STATE_CHART:
        case MENU_STATE_KEYBOARD_EDIT:
            // Leaving the editor this way stores nothing, so what was typed doesn't reach the
            // record.
            SetMenuState(MENU_STATE_PROFILE, 1);
            break;
        case MENU_STATE_DELETE_PROFILE:
            SetMenuState(MENU_STATE_KEYBOARD_EDIT, 1);
            break;
        default:
            break;
    }
}

// Play.

void MenuController::StartSelectedGame()
{
    MenuControllerState& h = Held();
    // The last choice is dropped first, so that after a failed selection RestartLastGame finds -1
    // and starts nothing.
    h.chosenGame = -1;
    h.chosenLevel = -1;
    int32_t game = -1;
    int32_t level = -1;
    if (!selectionTable || selectionTable->GetSelection(&game, &level) == 0) {
        return;
    }
    // The choice is kept outside the table, which is released before play starts; the question
    // after the game uses it to play the same one again.
    h.chosenGame = game;
    h.chosenLevel = level;
    host->SaveProfile(0);
    ReleaseScreenObjects();
    host->StartPlan(0, game, level);
    h.pendingReturn = MENU_RETURN_GAME;
}

void MenuController::RestartLastGame()
{
    MenuControllerState& h = Held();
    // Both numbers have to be known; -1 stands for no choice made since Init or since the last
    // failed selection.
    if (h.chosenGame == -1 || h.chosenLevel == -1) {
        return;
    }
    host->SaveProfile(0);
    ReleaseScreenObjects();
    host->StartPlan(0, h.chosenGame, h.chosenLevel);
    h.pendingReturn = MENU_RETURN_GAME;
}

void MenuController::StartTestSeries()
{
    host->SaveProfile(0);
    // The host is told whether this is the profile's first test of the day. RecordSeriesResult
    // asks again afterwards, because the answer there decides about recording.
    host->StartTest(IsNewDay(), 0);
    Held().pendingReturn = MENU_RETURN_TEST;
}

// Picks among three variants of the main menu: no name, a name without a history, and both.
// ShowPlayMenu sorts the profiles in the same way.
void MenuController::ShowMainMenu()
{
    const LegacyProfileRecord* record = Current();
    if (record == nullptr || !LegacyHasName(*record)) {
        SetMenuState(MENU_STATE_MAIN_NO_NAME, 1);
    } else {
        SetMenuState(record->historyCount > 0 ? MENU_STATE_MAIN : MENU_STATE_MAIN_NO_HISTORY, 1);
    }
}

void MenuController::ShowPlayMenu()
{
    const LegacyProfileRecord* record = Current();
    if (record == nullptr || !LegacyHasName(*record)) {
        SetMenuState(MENU_STATE_PLAY_NO_NAME, 1);
    } else {
        SetMenuState(record->historyCount > 0 ? MENU_STATE_PLAY : MENU_STATE_PLAY_NO_HISTORY, 1);
    }
}

// A missing record counts as having no name, so callers need no separate null test before they
// open the keyboard or the no-name menu.
int MenuController::HasNoName() const
{
    const LegacyProfileRecord* record = Current();
    return record == nullptr || !LegacyHasName(*record) ? 1 : 0;
}

// Any difference counts as a new day, so a clock set back counts too. The day compared is the
// current profile's from the last load, or the one stamped by a save after a test.
int MenuController::IsNewDay() const
{
    return GetDateCode() != lastDay ? 1 : 0;
}

void MenuController::ShowSoundIcons()
{
    if (forms == nullptr) {
        return;
    }
    const LONG title = EARLIER_FORM_TITLE_BAR + displayVariant;
    forms->SetControlImageIndex(title, TITLE_SOUND_DOWN, soundMuted ? 1 : 0);
    forms->SetControlImageIndex(title, TITLE_SOUND_UP, soundMuted ? 1 : 0);
}

// Sets the volumes and then saves the profile, so that the choice is kept. LoadState calls it too,
// which means that loading ends with a save.
void MenuController::ApplySoundSetting()
{
    if (TrainerApp* app = App()) {
        app->SetEffectsVolume(soundMuted ? 0 : SOUND_EFFECTS_VOLUME);
        app->SetMusicVolume(soundMuted ? 0 : SOUND_MUSIC_VOLUME);
    }
    if (host != nullptr) {
        host->SaveProfile(0);
    }
}

// Profiles.

void MenuController::StoreTypedName(bool keepOnEmpty)
{
    LegacyProfileRecord* record = Current();
    const WCHAR* text = OnScreenKeyboard::HeldText();
    // With keepOnEmpty an empty text leaves the old name alone. Without it an empty text would
    // blank the name and so turn the record into a free slot.
    if (record == nullptr || (keepOnEmpty && text[0] == 0)) {
        return;
    }
    // All 16 units are zeroed first and at most 15 are written, so the name stays terminated and
    // nothing of a longer old name is left behind.
    record->name.fill(0);
    for (int32_t i = 0; i < LEGACY_NAME_MAX && text[i] != 0; ++i) {
        record->name[static_cast<size_t>(i)] = text[i];
    }
}

// Zeroing the whole record removes name, scores, history and progress together, which turns it
// back into a free slot. An index outside the block is ignored.
void MenuController::ClearRecord(int32_t index)
{
    MenuControllerState& h = Held();
    if (!h.block || index < 0 || index >= LEGACY_PROFILE_COUNT) {
        return;
    }
    std::memset(&h.block->records[static_cast<size_t>(index)], 0, sizeof(LegacyProfileRecord));
    // The play controller's progress belongs to no record now, until the next load.
    if (h.progressRecord == index) {
        h.progressRecord = -1;
    }
}

// Copies the current profile's index and name to the fields the app's text variables are bound to.
// Loading and saving both end up here, since either can follow a change of profile or name.
void MenuController::RefreshTextValues()
{
    MenuControllerState& h = Held();
    h.values.index = NewestEntry();
    h.values.name.fill(0);
    if (const LegacyProfileRecord* record = Current()) {
        for (int32_t i = 0; i < LEGACY_NAME_MAX; ++i) {
            h.values.name[static_cast<size_t>(i)] = record->name[static_cast<size_t>(i)];
        }
    }
}

void MenuController::RecordSeriesResult()
{
    MenuControllerState& h = Held();
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    uint32_t levelPlusOne = 0;
    if (host != nullptr) {
        host->GetTestResult(&a, &b, &c, &d, &levelPlusOne);
    }
    // The values are taken over for the result texts even if this test isn't recorded, so a second
    // test on the same day still shows its own numbers.
    h.values.calculation = static_cast<int32_t>(a);
    h.values.memory = static_cast<int32_t>(b);
    h.values.analysis = static_cast<int32_t>(c);
    h.values.mindgain = static_cast<int32_t>(d);
    LegacyProfileRecord* record = Current();
    // Only the first test of a day enters the history. Later ones leave scores and history as they
    // are and select another text on the result screen.
    if (IsNewDay() == 1 && record != nullptr) {
        h.recordedToday = 1;
        if (TrainerApp* app = App()) {
            int32_t& counter = app->GetProfiles().profileCounter;
            // Counting in unsigned arithmetic makes the largest value wrap round instead of
            // overflowing a signed integer.
            counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
        }
        if (record->historyCount < 0) {
            record->historyCount = 0;
        }
        if (record->historyCount < LEGACY_HISTORY_MAX) {
            // The count goes up before the entry is written: from 0 it becomes 1, so the first
            // entry lands at position 1 and position 0 stays unused.
            ++record->historyCount;
        } else {
            // The oldest entry leaves the list.
            for (int32_t i = 1; i < LEGACY_HISTORY_MAX; ++i) {
                record->history[static_cast<size_t>(i)] = record->history[static_cast<size_t>(i + 1)];
            }
            record->historyCount = LEGACY_HISTORY_MAX;
        }
        const uint32_t values[4] = {a, b, c, d};
        for (int k = 0; k < 4; ++k) {
            // The score is scaled by the level and rounded down: 85 with levelPlusOne 7 gives 595
            // / 10, stored as 59.
            record->scores[static_cast<size_t>(k)] = static_cast<int32_t>(values[k] * levelPlusOne / 10u);
        }
        // This needs the scaled scores from the loop above, not the raw result. A history entry is
        // a single byte, so only the low eight bits are kept.
        record->history[static_cast<size_t>(record->historyCount)] =
            static_cast<uint8_t>(record->scores[LEGACY_SCORE_OVERALL] & 0xFF);
        h.values.index = LegacyNewestEntry(*record);
    } else {
        h.recordedToday = 0;
    }
    // Set before the save, so that SaveState stamps today's date on the record. From then on
    // IsNewDay returns 0 for the rest of the day.
    h.resultPendingSave = 1;
    if (host != nullptr) {
        host->SaveProfile(0);
    }
}

// Takes over a stored block, including index, sound setting and the current profile's progress. A
// wrong size, null data or a missing held block returns 0 before anything has been changed.
int MenuController::LoadState(const uint8_t* data, int32_t size)
{
    MenuControllerState& h = Held();
    if (data == nullptr || size != static_cast<int32_t>(LEGACY_BLOCK_SIZE) || !h.block) {
        return 0;
    }
    // The bytes go into a local block first, so values are brought into range before the held
    // records see them, and the source needs no particular alignment.
    LegacyMenuBlock in;
    std::memcpy(&in, data, sizeof in);
    // Values beyond the ranges the block allows read as their nearest sound value.
    for (LegacyProfileRecord& record : in.records) {
        record.historyCount = record.historyCount < 0                    ? 0
                              : record.historyCount > LEGACY_HISTORY_MAX ? LEGACY_HISTORY_MAX
                                                                         : record.historyCount;
        record.name[LEGACY_NAME_MAX] = 0;
    }
    // The records are copied into the existing block, so their addresses stay the same for a
    // profile table that points at them.
    h.block->records = in.records;
    if (keepIndexOnLoad) {
        // The request to keep the index holds for one load only; the next one follows the stored
        // index again.
        keepIndexOnLoad = 0;
    } else {
        h.currentIndex = in.currentIndex >= 0 && in.currentIndex < LEGACY_PROFILE_COUNT ? in.currentIndex : 0;
    }
    const LegacyProfileRecord* record = Current();
    // The last test day belongs to the profile, so it is taken from the record that has just
    // become current.
    lastDay = record != nullptr ? record->dateCode : 0;
    RefreshTextValues();
    TrainerApp* app = App();
    PlayController* play = app != nullptr ? app->GetPlayController() : nullptr;
    if (play != nullptr && record != nullptr) {
        play->LoadProgressBlock(record->progress.data());
    }
    // From here on the play controller's progress belongs to this record, and SaveState writes it
    // back there even if the cursor has moved to another row.
    h.progressRecord = h.currentIndex;
    tutorialMode = HasNoName();
    // Any non-zero value becomes 1, which the toggle in OnControlTap depends on.
    soundMuted = in.soundMuted != 0 ? 1 : 0;
    // This comes last because it triggers a save. Index, progress record and muted flag must
    // already be the loaded ones, or that save could put new progress into the record of the
    // profile used before.
    ApplySoundSetting();
    return 1;
}

int MenuController::SaveState(uint8_t* data, int32_t* size)
{
    MenuControllerState& h = Held();
    if (size != nullptr) {
        *size = static_cast<int32_t>(LEGACY_BLOCK_SIZE);
    }
    // A call without a buffer only asks for the size. It returns before the one-time flags below
    // are used up, so the call that really writes still finds them.
    if (data == nullptr) {
        return 1;
    }
    // The buffer must hold the full 22,012 bytes. Without a held block it is handed back zeroed,
    // and the call still reports 1.
    std::memset(data, 0, LEGACY_BLOCK_SIZE);
    if (!h.block) {
        return 1;
    }
    LegacyProfileRecord* record = Current();
    if (h.resultPendingSave == 1) {
        // After a test the day is noted both here, for IsNewDay, and in the record, so that it
        // survives the next load.
        lastDay = GetDateCode();
        if (record != nullptr) {
            record->dateCode = lastDay;
        }
    }
    h.resultPendingSave = 0;
    if (skipProgressSave == 1) {
        // The skip applies to one save. The progress is not lost by it, since the play controller
        // still holds it for a later save.
        skipProgressSave = 0;
    } else if (h.progressRecord >= 0 && h.progressRecord < LEGACY_PROFILE_COUNT) {
        // The progress goes back into the record it was loaded from, wherever the cursor is now.
        TrainerApp* app = App();
        PlayController* play = app != nullptr ? app->GetPlayController() : nullptr;
        if (play != nullptr) {
            play->SaveProgressBlock(h.block->records[static_cast<size_t>(h.progressRecord)].progress.data());
        }
    }
    LegacyMenuBlock out;
    // The local block is zeroed so that its spare fields are stored as zeros, not as whatever was
    // in memory.
    std::memset(&out, 0, sizeof out);
    out.records = h.block->records;
    out.currentIndex = h.currentIndex;
    out.soundMuted = soundMuted;
    std::memcpy(data, &out, sizeof out);
    // A save often follows a change of name or profile, so the text variables are brought up to
    // date with it.
    RefreshTextValues();
    return 1;
}

// Picks one of the texts whose keys are the prefix and a two-digit number. With the prefix Tip_
// and three texts, it chooses among Tip_00, Tip_01 and Tip_02. It returns an empty text when an
// argument or the app is missing.
const WCHAR* MenuController::PickRandomLine(const char* section, const char* prefix)
{
    TrainerApp* app = App();
    if (app == nullptr || section == nullptr || prefix == nullptr) {
        return u"";
    }
    auto keyOf = [&](int n, char* out, size_t size) {
        size_t i = 0;
        // The limit leaves room for two digits and the terminator, so in a 64-byte key at most 61
        // characters of the prefix are used.
        for (; prefix[i] != 0 && i + 3 < size; ++i) {
            out[i] = prefix[i];
        }
        out[i++] = static_cast<char>('0' + n / 10);
        out[i++] = static_cast<char>('0' + n % 10);
        out[i] = 0;
    };
    char key[64];
    int count = 0;
    while (count < RANDOM_LINE_KEYS) {
        keyOf(count, key, sizeof key);
        const WCHAR* text = app->GetText(section, key);
        // Counting stops at the first gap, so keys must be numbered from 00 without holes; a text
        // after a missing number is never picked.
        if (text == nullptr || text[0] == 0) {
            break;
        }
        ++count;
    }
    // No key at all: nothing to pick from.
    if (count == 0) {
        return u"";
    }
    // The generator is seeded from the tick count on each call, so two calls within the same tick
    // pick the same number.
    SRand(GetTickCount());
    keyOf(Rand() % count, key, sizeof key);
    return app->GetText(section, key);
}
