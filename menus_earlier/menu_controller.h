// The earlier menu controller: splash, main, play and training menus, the exercise selection, the profile table
// with its keyboard, the history chart, the index gauge, the result texts after play and a guided tutorial, over
// four profiles of its own kept in one block of the profile data. The running game never constructs it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "menus_earlier/legacy_profile.h"
#include "platform/types.h"

class ChartScreen;
class EarlierMenuHost;
class FormManager;
class GraphicsContext;
class IndexGauge;
class MenuTextBox;
class OnScreenKeyboard;
class ProfileTableScreen;
class SelectionTable;
class SplashScreen;
class TrainerApp;
struct KeyList;

constexpr int32_t MENU_STATE_SPLASH = 0;
constexpr int32_t MENU_STATE_MAIN = 1;
constexpr int32_t MENU_STATE_PLAY = 2;
constexpr int32_t MENU_STATE_TRAINING = 3;
constexpr int32_t MENU_STATE_SELECT = 4;
constexpr int32_t MENU_STATE_PROFILE = 5;
constexpr int32_t MENU_STATE_KEYBOARD = 6;
constexpr int32_t MENU_STATE_CHART = 7;
constexpr int32_t MENU_STATE_TEST_RESULT = 8;
constexpr int32_t MENU_STATE_TRAINING_RESULT = 9;
constexpr int32_t MENU_STATE_GAME_RESULT = 10;
constexpr int32_t MENU_STATE_MAIN_NO_NAME = 11;
constexpr int32_t MENU_STATE_MAIN_NO_HISTORY = 12;
constexpr int32_t MENU_STATE_PLAY_NO_NAME = 21;
constexpr int32_t MENU_STATE_PLAY_NO_HISTORY = 22;
constexpr int32_t MENU_STATE_TRAINING_NO_NAME = 31;
constexpr int32_t MENU_STATE_TRAINING_NO_HISTORY = 32;
constexpr int32_t MENU_STATE_KEYBOARD_EDIT = 61;
constexpr int32_t MENU_STATE_DELETE_PROFILE = 62;

// What play was left for.
constexpr int32_t MENU_RETURN_NONE = 0;
constexpr int32_t MENU_RETURN_TRAINING = 1;
constexpr int32_t MENU_RETURN_TEST = 2;
constexpr int32_t MENU_RETURN_GAME = 3;

// Tutorial inputs.
constexpr int32_t TUTORIAL_INPUT_ANY = 0;
constexpr int32_t TUTORIAL_INPUT_LEFT = 1;
constexpr int32_t TUTORIAL_INPUT_RIGHT = 2;
constexpr int32_t TUTORIAL_INPUT_BACK = 4;
constexpr int32_t TUTORIAL_INPUT_OK = 13;
constexpr int32_t TUTORIAL_LAST_STEP = 29;

// The splash's frames: rebuilt with the background fading in, the main elements, the end.
constexpr int32_t SPLASH_FADE_IN_FRAME = 79;
constexpr int32_t SPLASH_MAIN_FRAME = 99;
constexpr int32_t SPLASH_END_FRAME = 119;
constexpr DWORD SPLASH_FADE_FRAMES = 16;

constexpr int32_t MENU_VK_BACK = 8;
constexpr int32_t MENU_VK_RETURN = 13;
constexpr int32_t MENU_VK_ESCAPE = 27;
constexpr int32_t MENU_VK_LEFT_SOFT_KEY = 112;
constexpr int32_t MENU_VK_RIGHT_SOFT_KEY = 113;

constexpr size_t MENU_NAME_SIZE = 16;
constexpr size_t MENU_MODULE_NAME_SIZE = 96;
constexpr size_t MENU_TIME_SIZE = 16;

// The values the dictionary's text variables point at: they live for the program, as the dictionary keeps the
// pointers.
struct MenuTextValues {
    std::array<WCHAR, MENU_NAME_SIZE> name{};
    int32_t calculation = 0;
    int32_t memory = 0;
    int32_t analysis = 0;
    int32_t mindgain = 0;
    int32_t index = 0;
    std::array<WCHAR, MENU_MODULE_NAME_SIZE> moduleName{};
    std::array<WCHAR, MENU_TIME_SIZE> averageTime{};
    int32_t correctAnswers = 0;
    int32_t questions = 0;
    int32_t currentScore = 0;
    int32_t savedScore = 0;
};

// The controller's state held once for the program.
struct MenuControllerState {
    std::unique_ptr<LegacyMenuBlock> block;  // the four records; made by Init, freed by Exit
    int32_t currentIndex = 0;
    int32_t previousIndex = 0;
    int32_t rememberedIndex = 0;
    int32_t rememberedCount = 0;
    int32_t pendingReturn = MENU_RETURN_NONE;
    int32_t morePages = 0;
    int32_t resultStep = 0;
    int32_t profileChanged = 0;
    int32_t recordedToday = 1;
    int32_t resultPendingSave = 0;
    int32_t chosenGame = -1;
    int32_t chosenLevel = -1;
    // The record whose progress the play controller holds: the one loaded last, -1 once it was cleared.
    int32_t progressRecord = -1;
    MenuTextValues values;

    void Reset();
};

class MenuController {
public:
    MenuController();
    virtual ~MenuController();
    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

    int Init(EarlierMenuHost* host, FormManager* forms, GraphicsContext* graphics);
    void Exit();
    int UpdateFrame(int aborted);
    // Keys act on the press: the earlier menus took every key, soft keys too, on key-down.
    void OnKey(int32_t vk, const KeyList* keys);
    void OnKeyUp(int32_t vk, const KeyList* keys);
    void OnStylusDown(int32_t x, int32_t y);
    void OnControlTap(int32_t x, int32_t y, LONG form, LONG control);
    int LoadState(const uint8_t* block, int32_t size);
    int SaveState(uint8_t* block, int32_t* size);

    int SetMenuState(int32_t newState, int32_t resetCounters);
    void ReleaseScreenObjects();
    int BuildBackground();
    int BuildBars();
    int BuildSplash();
    int BuildGauge();
    int BuildSelectionTable();
    int BuildKeyboard(int32_t helpMode);
    int BuildChart();
    int BuildProfileTable();
    int BuildTextBox(int32_t kind);
    void OnLeftSoftKey();
    void OnRightSoftKey();
    void OnBack();
    int ContinueHelp();
    void StartSelectedGame();
    void RestartLastGame();
    void StartTestSeries();
    void ShowMainMenu();
    void ShowPlayMenu();
    int HasNoName() const;
    int IsNewDay() const;
    void ShowSoundIcons();
    void ApplySoundSetting();
    void RecordSeriesResult();
    void StartTutorial();
    int RunTutorialStep(int32_t input);
    // A random one of the keys prefix + "00".."31" that exist in the section; empty when none does.
    const WCHAR* PickRandomLine(const char* section, const char* prefix);

    // State, for the tests.
    int32_t GetState() const { return state; }
    int32_t GetTutorialMode() const { return tutorialMode; }
    int32_t GetTutorialStep() const { return tutorialStep; }
    int32_t GetSoundMuted() const { return soundMuted; }
    int32_t GetLastDay() const { return lastDay; }
    int32_t GetDisplayVariant() const { return displayVariant; }
    // The section and key of the text shown last in a text box, and of the soft-key captions.
    const char* ShownSection() const { return shownSection; }
    const char* ShownKey() const { return shownKey; }
    const char* CaptionSection() const { return captionSection; }
    const char* LeftCaptionKey() const { return leftCaptionKey; }
    ChartScreen* GetChart() const { return chart.get(); }
    ProfileTableScreen* GetProfileTable() const { return profileTable.get(); }
    SelectionTable* GetSelectionTable() const { return selectionTable.get(); }
    IndexGauge* GetGauge() const { return gauge.get(); }
    OnScreenKeyboard* GetKeyboard() const { return keyboard.get(); }
    SplashScreen* GetSplash() const { return splash.get(); }
    MenuTextBox* GetTextBox() const { return textBox.get(); }
    int32_t IsPreviewShown() const { return previewShown; }
    static MenuControllerState& Held();

private:
    TrainerApp* App() const;
    LegacyProfileRecord* Current() const;
    int32_t NewestEntry() const;
    void SetCaptions(const char* section, const char* leftKey = "LeftButton", const char* rightKey = "RightButton");
    // The text of a key shown in the text box (a page at a time).
    void ShowBoxText(const char* section, const char* key);
    void SetGaugeValue(int32_t mode);
    // The keyboard's typed text becomes the current profile's name; an empty text keeps the name when keepOnEmpty.
    void StoreTypedName(bool keepOnEmpty);
    void StartTrainingList();
    void ClearRecord(int32_t index);
    void RefreshTextValues();
    void EndTutorial();
    // A tutorial screen: the sub-screen, the text box with the text, the bars and the captions.
    void TutorialScreen(int32_t subScreen, int32_t gaugeMode, const char* section, const char* key,
                        const char* leftKey = "LeftButton", const char* rightKey = "RightButton");
    void EndPreview();

    std::unique_ptr<MenuTextBox> textBox;
    std::unique_ptr<ChartScreen> chart;
    std::unique_ptr<ProfileTableScreen> profileTable;
    std::unique_ptr<SelectionTable> selectionTable;
    std::unique_ptr<IndexGauge> gauge;
    std::unique_ptr<OnScreenKeyboard> keyboard;
    std::unique_ptr<SplashScreen> splash;
    int32_t state = MENU_STATE_SPLASH;
    int32_t tutorialMode = 1;
    int32_t lastDay = 0;
    int32_t keepIndexOnLoad = 0;
    int32_t skipProgressSave = 0;
    EarlierMenuHost* host = nullptr;
    GraphicsContext* graphics = nullptr;
    FormManager* forms = nullptr;
    int32_t displayVariant = 0;
    int32_t splashFrames = 0;
    int32_t tutorialStep = 0;
    int32_t soundMuted = 0;
    int32_t previewShown = 0;
    const char* shownSection = "";
    const char* shownKey = "";
    const char* captionSection = "";
    const char* leftCaptionKey = "";
};
