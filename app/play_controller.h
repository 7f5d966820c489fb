// The host of the exercises: it creates them once, runs one at a time on the game screen (countdown, ten questions,
// answers from keys and taps, right and wrong feedback, lamps, counter and assignment panel), scores the series and
// keeps the per-module progress that the profile stores. Exercises reach the game screen through its services.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "app/config_file.h"
#include "app/level_table.h"
#include "app/module_table.h"
#include "forms/control_widget.h"
#include "framework/input.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GameModule;
class GlyphStripFont;
class GraphicsContext;
class Surface;
class TextBox;
class TrainerApp;

// Form id bases; each adds the display variant.
constexpr LONG FORM_PLAY_SCREEN = 0x6000070;
constexpr LONG FORM_PLAY_COUNTDOWN = 0x6000340;
constexpr LONG FORM_PLAY_HELP = 0x60000E0;

constexpr int MODULE_PLACES = 50;
constexpr uint32_t PLAY_QUESTION_COUNT = 10;
constexpr uint32_t PLAY_COUNTDOWN_FRAMES = 42;
constexpr uint32_t PLAY_FEEDBACK_FRAMES = 10;
constexpr uint32_t PLAY_PAUSE_FRAMES = 15;
constexpr uint32_t PLAY_SHORT_PAUSE_FRAMES = 3;
constexpr int32_t PLAY_FADE_START_FRAME = 20;
constexpr uint32_t PLAY_FADE_FRAMES = 40;
constexpr size_t ASSIGNMENT_TEXT_SIZE = 260;
constexpr size_t COUNTER_TEXT_SIZE = 16;

// The assignment panel.
constexpr int32_t PANEL_STILL = 0;
constexpr int32_t PANEL_SLIDING_IN = 1;
constexpr int32_t PANEL_SLIDING_OUT = -1;
constexpr int32_t PANEL_HOLDING = 2;  // fully in, counting toward the automatic slide-out
constexpr int32_t PANEL_HOLD_END = 60;

// Plan kinds.
constexpr int32_t PLAN_NONE = 0;
constexpr int32_t PLAN_TEST_SERIES = 1;
constexpr int32_t PLAN_TRAINING_LIST = 2;
constexpr int32_t PLAN_SINGLE_MODULE = 3;

// The pressed answer look.
constexpr int32_t PRESSED_NONE = -1;
constexpr int32_t PRESSED_LEFT = 0;
constexpr int32_t PRESSED_RIGHT = 1;
constexpr int32_t PRESSED_UP = 2;
constexpr int32_t PRESSED_DOWN = 3;

// Game-screen controls.
constexpr LONG PLAY_BACKDROP = 0;
constexpr LONG PLAY_AREA = 6;
constexpr LONG PLAY_PANEL = 9;
constexpr LONG PLAY_TASK_LINE = 10;
constexpr LONG PLAY_QUIT = 13;
constexpr LONG PLAY_MENU_UP = 14;
constexpr LONG PLAY_MENU_DOWN = 15;
constexpr LONG PLAY_MENU_HIT = 16;
constexpr LONG PLAY_HELP_UP = 17;
constexpr LONG PLAY_HELP_DOWN = 18;
constexpr LONG PLAY_HELP_HIT = 19;
constexpr LONG PLAY_WRONG_SIGN = 20;
constexpr LONG PLAY_CORRECT_SIGN = 21;
constexpr LONG PLAY_COUNTER_PLACE = 23;
constexpr LONG PLAY_ASSIGNMENT_PLACE = 25;
constexpr LONG PLAY_BACKDROP_SOURCE = 26;
constexpr LONG PLAY_PRESSED_LOOK = 27;
constexpr LONG PLAY_ANSWER_TEXT_TOP = 28;
constexpr LONG PLAY_ANSWER_HIT_UP = 29;
constexpr LONG PLAY_ANSWER_TEXT_LEFT = 31;
constexpr LONG PLAY_ANSWER_HIT_LEFT = 32;
constexpr LONG PLAY_ANSWER_TEXT_RIGHT = 34;
constexpr LONG PLAY_ANSWER_HIT_RIGHT = 35;
constexpr LONG PLAY_ANSWER_TEXT_BOTTOM = 37;
constexpr LONG PLAY_ANSWER_HIT_DOWN = 38;
constexpr LONG PLAY_ASSIGNMENT_FONT = 53;
constexpr LONG PLAY_LAMP_FIRST = 56;  // lamps 56..60; 56 draws them all
constexpr LONG PLAY_LAMP_LAST = 60;
constexpr LONG PLAY_RESTART_UP = 61;
constexpr LONG PLAY_RESTART_DOWN = 62;
constexpr LONG PLAY_RESTART_HIT = 63;
constexpr LONG PLAY_PRESSED_LEFT = 64;  // 64..67: left, right, up, down
constexpr LONG PLAY_COUNTER_FONT = 69;
constexpr LONG PLAY_BADGE_FIRST = 70;  // badges of profiles 1 and 2
constexpr LONG PLAY_BADGE_SECOND = 71;

constexpr int PLAY_LAMP_COUNT = 5;
constexpr int32_t PLAY_LAMP_POINTS = 200;
constexpr int32_t PLAY_LAMP_FULL = 1000;

// The running series' counts.
struct AnswerTotals {
    uint32_t correctAnswers = 0;
    uint32_t answers = 0;
    uint32_t answerTimeMs = 0;
    uint32_t scoreSum = 0;
};

// Per module: the levels 0..9 it plays and its category mask.
struct ModuleLevelFlags {
    std::array<int32_t, PROGRESS_LEVELS> available{};
    int32_t categoryMask = 0;
};

// What the game screen's draw callbacks draw. The form layer hands a callback only the target, the control id and
// its rectangle, so this record lives for the whole run and the controller fills it.
struct PlayScreenDrawing {
    Surface* litLamp = nullptr;
    Surface* litMask = nullptr;
    Surface* unlitLamp = nullptr;
    Surface* unlitMask = nullptr;
    std::array<POINT, PLAY_LAMP_COUNT> lampPlaces{};
    int32_t lampWidth = 0;
    int32_t lampHeight = 0;
    int32_t lampCount = PLAY_LAMP_COUNT;
    int32_t lampFill = PLAY_LAMP_POINTS;
    GlyphStripFont* counterFont = nullptr;
    POINT counterPlace{};
    std::array<WCHAR, COUNTER_TEXT_SIZE> counterText{};
    int32_t pressedAnswer = PRESSED_NONE;
    std::array<Surface*, 4> pressedImages{};
    std::array<POINT, 4> pressedPlaces{};
    RECT backdrop{};
    COLORREF backdropColour = 0;
};

class PlayController : public ProfileBlockOwner {
public:
    PlayController();
    ~PlayController() override;
    PlayController(const PlayController&) = delete;
    PlayController& operator=(const PlayController&) = delete;

    // Life cycle. Init creates the modules of the table (at most MODULE_PLACES rows): 1 ready, 0 failed.
    int Init(TrainerApp* app, FormManager* forms, GraphicsContext* context, std::span<const ModuleTableRow> table);
    // Ends play as leaving it does, then releases the modules.
    void Shutdown();
    int CreateModules(std::span<const ModuleTableRow> table);
    void DestroyModules();

    // Play.
    int StartModule(int32_t gameIndex, int32_t level, uint32_t questionCount, int32_t showHelpFirst);
    int LeavePlayScreen();
    int SelectModule(int32_t gameIndex, int32_t resetQuestions);
    int UnselectModule(int32_t gameIndex);
    int UpdateFrame(Surface* backBuffer);
    void OnModuleNotice(int32_t notice);
    void OnKeyDown(int32_t virtualKey, const KeyList& keys);
    void OnKeyUp(int32_t virtualKey, const KeyList& keys);
    void OnStylusDown(int32_t x, int32_t y, LONG form, LONG control);
    void OnStylusUp(int32_t x, int32_t y, LONG form, LONG control);
    // 1 when a help box opened; without one help stays closed and the series starts with the countdown.
    int ShowHelpBox(int32_t slideIn);
    void CloseHelpBox();
    void SlidePanelIn();
    void SlidePanelOut();
    void ShowCorrectSign(int32_t show);
    void ShowWrongSign(int32_t show);

    // Queries for the menus. Indices outside 0..count-1 give null.
    int32_t GetModuleCount() const { return moduleCount; }
    const ModuleInfo* GetModuleInfo(int32_t gameIndex) const;
    int ModuleHasCategory(int32_t gameIndex, int32_t mask) const;
    const ModuleProgress* GetModuleProgress(int32_t gameIndex) const;
    int32_t GetNthAvailableLevel(int32_t gameIndex, int32_t n) const;
    void GetAnswerTotals(AnswerTotals* out) const;
    uint32_t GetResultPercent() const { return resultPercent; }
    int32_t GetBestResult() const { return bestResult; }
    uint32_t GetTestLevel() const { return planLevel; }

    // Services on the current module's own form.
    void ShowModuleControl(LONG control, DWORD visible);
    void SetModuleControlGlyphs(LONG control, LONG glyphSourceControl, DWORD align, const WCHAR* glyphOrder);
    int SetModuleControlText(LONG control, const WCHAR* text, DWORD fit);
    void MoveModuleControl(LONG control, LONG x, LONG y);
    int GetModuleControlRect(LONG control, ControlRect* out);
    void SetModuleControlTransform(LONG control, LONG x, LONG y, LONG angle, LONG scalePercent, DWORD flags);
    int GetModuleControlPosition(LONG control, LONG* x, LONG* y);
    void SetModuleControlFont(LONG control, LONG fontSourceControl, DWORD align, const WCHAR* glyphOrder);
    void SetModuleControlColour(LONG control, DWORD enable, COLORREF colour);
    void SetModuleControlFrame(LONG control, DWORD frame);
    void FadeInModuleForm(DWORD frames);
    void FadeOutModuleForm(DWORD frames);
    // The game screen's play area, in which modules lay out and move their controls.
    int GetPlayAreaRect(ControlRect* out);

    // Services on the game screen's shared controls.
    void SetAnswerTexts(const WCHAR* top, const WCHAR* left, const WCHAR* right, const WCHAR* bottom);
    void SetAnswerGlyphs(LONG glyphSourceControl, const WCHAR* glyphOrder);
    void SetAnswerFont(LONG fontSourceControl, const WCHAR* glyphOrder);
    // Button 0..3: top, left, right, bottom; any other value acts on the top.
    void SetOneAnswerGlyphs(int32_t button, LONG glyphSourceControl, const WCHAR* glyphOrder);
    void SetAnswerColour(int32_t button, COLORREF colour);
    void SetTaskGlyphs(LONG glyphSourceControl, const WCHAR* glyphOrder);
    void SetTaskText(const WCHAR* text);
    // A key of the current module's dictionary section; an empty or null key clears the assignment.
    void SetAssignment(const char* key);
    int SelectLevelTable(int32_t type);
    int GetLevelCount() const;
    const LevelParams* GetLevelParams(int32_t level) const;
    // The panel's height as taken when the play screen opened.
    int32_t GetPanelHeight() const { return panelHeight; }
    int IsPanelMoving() const { return panelState != PANEL_STILL ? 1 : 0; }
    const WCHAR* GetGlyphTable() const;
    const WCHAR* GetText(const char* section, const char* key);

    // The rating lamps: the series score still reachable, 200 points a lamp.
    int32_t ComputeLampCount(int32_t elapsedMs, int32_t wrongCount) const;
    int32_t ComputeLampFill(int32_t elapsedMs, int32_t wrongCount) const;
    // Places the profile badge, the buttons and the signs along the top edge.
    void LayoutPlayScreen();
    static int DrawRatingPanel(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawPressedAnswer(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawBackdrop(Surface* target, LONG controlId, const ControlRect* rect);
    static PlayScreenDrawing& GetDrawing();

    // Plans, scoring and progress.
    void BuildModuleFlags();
    int IsLevelAvailable(int32_t gameIndex, int32_t level) const;
    // Fits: -1 in *out when no module has the level and every bit of the mask.
    void PickRandomModule(int32_t level, int32_t mask, int32_t* out);
    void InitProgress(int32_t reset);
    void ClearProgressBlock();
    void LoadProgressBlock(const uint8_t* block);
    // The block's size; the block is written when not null.
    uint32_t SaveProgressBlock(uint8_t* block);
    void SetPlanScore(int32_t gameIndex, int32_t score);
    void ResetAnswerTotals();
    void AddAnswerResult(uint32_t score, int32_t weight, int32_t elapsedMs, int32_t correct);
    void RecordScore(int32_t gameIndex, int32_t level, uint32_t percent, int32_t allCorrect);
    void BeginPlan(int32_t trainingList, int32_t gameIndex, int32_t n);
    void NextPlanModule();
    int FinishPlanModule();
    void BeginTestSeries(int32_t adaptive, uint32_t seriesLength, int32_t warmUps);
    void NextTestSeriesModule();
    int FinishTestSeriesModule(int32_t adaptive, uint32_t* meanOut, uint32_t* counterOut);
    static int32_t NextLevel(uint32_t percent, int32_t level);
    void BuildTrainingList(int32_t level, int32_t* list, int32_t* count);
    void KeepBestResult();
    int32_t GetCurrentBest() const;
    // out (MODULE_TEXT_SIZE characters): the current module's name, empty when none is selected.
    void GetCurrentModuleName(WCHAR* out) const;
    void GetTestCounters(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) const;
    // The series score of the totals: the mean held to 100, 10 off per wrong answer up to five, 20 at least
    // when every answer was right.
    static uint32_t SeriesScore(const AnswerTotals& totals);

    // The settings file's progress block.
    void ClearProfileBlock() override { ClearProgressBlock(); }
    void LoadProfileBlock(const uint8_t* block) override { LoadProgressBlock(block); }
    void SaveProfileBlock(uint8_t* block) override { SaveProgressBlock(block); }

    // State, for the application and the tests.
    GameModule* GetModule(int32_t gameIndex) const;
    int32_t GetCurrentGameIndex() const { return currentGameIndex; }
    LONG GetCurrentFormId() const { return currentFormId; }
    LONG GetGameScreenForm() const { return gameScreenForm; }
    int32_t GetLevel() const { return level; }
    uint32_t GetQuestionCount() const { return questionCount; }
    uint32_t GetQuestionIndex() const { return questionIndex; }
    uint32_t GetFeedbackDelay() const { return feedbackDelay; }
    uint32_t GetPause() const { return pause; }
    uint32_t GetCountdown() const { return countdown; }
    int32_t GetPanelState() const { return panelState; }
    int32_t IsPanelShown() const { return panelShown; }
    int32_t IsHelpOpen() const { return helpOpen; }
    int32_t GetHelpY() const { return helpY; }
    int32_t GetHelpTargetY() const { return helpTargetY; }
    int32_t GetPlanKind() const { return planKind; }
    int32_t GetStartedGameIndex() const { return startedGameIndex; }
    int32_t GetRunningTestModule() const { return testRunningModule; }
    const WCHAR* GetAssignmentText() const { return assignmentText.data(); }
    const ModuleLevelFlags* GetModuleLevelFlags(int32_t gameIndex) const;
    uint32_t GetAnswerTimeSum() const { return answerTimeSum; }

private:
    // The form services' target: the running module's form, or none.
    bool HasModuleForm() const { return currentFormId != -1; }
    LONG GameForm() const { return gameScreenForm; }
    LONG CountdownForm() const;
    LONG HelpForm() const;
    GameModule* CurrentModule() const;
    void SetCounterText();
    void StepPanel();
    void StepCountdown();
    // The end of a series when the last pause runs out, by plan kind; true when play has ended.
    bool FinishSeries();
    void OnAnswered();
    // The help box's page turn or close on a key-down or a tap while it is open.
    void TurnHelpPage();
    // The help box's text: 1 while further pages follow.
    int ShowHelpText(const WCHAR* text);
    int NextHelpPage();
    void DrawAssignment(Surface* backBuffer);
    void ReleasePlayScreen();
    // Ends play as left (aborted) from inside a plan that could not start its module.
    void AbandonPlan();
    int ModuleIndexOk(int32_t gameIndex) const { return gameIndex >= 0 && gameIndex < moduleCount ? 1 : 0; }
    int32_t ClampGameIndex(int32_t gameIndex) const;

    TrainerApp* app = nullptr;
    FormManager* forms = nullptr;
    GraphicsContext* context = nullptr;
    int32_t displayVariant = 0;

    // The level tables are constant data; the object only looks into them.
    LevelTable levelTable;
    std::array<std::unique_ptr<GameModule>, MODULE_PLACES> modules;
    std::array<std::unique_ptr<ModuleInfo>, MODULE_PLACES> moduleInfo;
    int32_t moduleCount = 0;
    int32_t currentGameIndex = -1;
    LONG currentFormId = -1;
    int32_t selectedLevelTable = LEVEL_TABLE_TYPE_NONE;
    uint32_t answerTimeSum = 0;
    int32_t level = 0;
    uint32_t questionCount = 0;
    uint32_t questionIndex = 0;
    uint32_t feedbackDelay = 0;
    uint32_t pause = 0;
    uint32_t countdown = 0;
    int32_t showHelpFirst = 0;
    int32_t helpOpen = 0;
    int32_t moreHelpPages = 0;
    int32_t adaptiveTestLevel = 0;
    LONG gameScreenForm = -1;
    std::unique_ptr<BitmapFont> assignmentFont;
    std::unique_ptr<GlyphStripFont> counterFont;
    std::array<WCHAR, ASSIGNMENT_TEXT_SIZE> assignmentText{};
    POINT assignmentPlace{};
    uint32_t resultPercent = 0;
    int32_t bestResult = 0;
    AnswerTotals totals;
    std::array<ModuleLevelFlags, MODULE_PLACES> levelFlags{};
    std::array<ModuleProgress, MODULE_PLACES> progress{};

    // Plans.
    int32_t planKind = PLAN_NONE;
    uint32_t planLevel = 0;
    uint32_t testModulesDone = 0;
    uint32_t testSeriesLength = 0;
    uint32_t testModuleSum = 0;
    uint32_t testSeriesSum = 0;
    int32_t testRunningModule = 0;
    int32_t testWarmUpsLeft = 0;
    uint32_t trainingPosition = 0;
    int32_t trainingLength = 0;
    uint32_t trainingModuleSum = 0;
    uint32_t trainingListSum = 0;
    std::array<int32_t, MODULE_PLACES> trainingList{};
    std::array<uint32_t, 4> testCounters{};

    // The help box while it is open, its slide and the module form's fade-in after it.
    std::unique_ptr<TextBox> helpBox;
    int32_t helpY = 0;
    int32_t helpTargetY = 0;
    int32_t helpSliding = 0;
    int32_t fadeCounter = 0;

    int32_t startedGameIndex = -1;
    int32_t panelState = PANEL_STILL;
    int32_t panelRestY = 0;
    int32_t panelHeight = 0;
    int32_t panelShown = 0;
    uint32_t lastTick = 0;
};

// Two {game index, score} entries ordered by score.
int CompareTrainingEntries(const int32_t* a, const int32_t* b);
