// The application object: builds every part of the program at start, routes frames, keys and stylus events to the
// part that owns the current mode, and offers the services that every screen uses (texts, profile, statistics,
// sounds, display variant, program paths).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "app/config_file.h"
#include "app/dictionary.h"
#include "app/history.h"
#include "app/module_table.h"
#include "app/sound_service.h"
#include "framework/game_application.h"
#include "platform/types.h"

class FormManager;
class NewMenuController;
class PlayController;
struct AnswerTotals;

#define APP_MODE_NONE  0
#define APP_MODE_MENUS 1
#define APP_MODE_PLAY  2

// The device model whose direction keys are turned a quarter.
#define DEVICE_QUIRK_TURNED_KEYS 2

#define APP_TITLE             u"Quibo MindSprint 2009"
#define APP_FRAMES_PER_SECOND 30
#define APP_DISPLAY_FLAGS     0x8010
#define APP_ICON_ID           101
// Program memory asked of the shell at start.
#define APP_MEMORY_NEEDED 5000000

// Room for GetModuleSummary's time text, terminator included.
constexpr size_t MODULE_SUMMARY_TIME_SIZE = 16;

// 2 for an OEM string "SGH?I320" (upper case only; the fourth character is free), else 0.
int DeviceQuirkFromOemInfo(const WCHAR* oem);
// The key list as the routed events see it: with the quirk the four directions are turned a quarter.
KeyList TurnKeyList(const KeyList& keys, int deviceQuirk);
// The screen-size class 0..5 that every form id adds, from the draw surface's size in the requested orientation.
int DisplayVariantForSize(int32_t width, int32_t height, int deviceQuirk);

class TrainerApp : public GameApplication {
public:
    explicit TrainerApp(const AppConfig* config);
    ~TrainerApp() override;

    HRESULT CreateResources(Display* display, HINSTANCE instance) override;
    HRESULT RestoreResources(Display* display, HINSTANCE instance) override;
    HRESULT Frame(Surface* drawSurface, uint32_t frameFlags) override;
    HRESULT OnInit() override;
    HRESULT OnExit() override;
    HRESULT OnSuspend() override;
    HRESULT OnResume() override;
    HRESULT OnKeyDown(int32_t virtualKey, const KeyList& keys) override;
    HRESULT OnKeyUp(int32_t virtualKey, const KeyList& keys) override;
    HRESULT OnStylusDown(int32_t x, int32_t y) override;
    HRESULT OnStylusUp(int32_t x, int32_t y) override;
    HRESULT OnStylusMove(int32_t x, int32_t y) override;

    // Modes and play.
    void StartPlan(int trainingList, int gameIndex, int n);
    // Leaves play for the menus (aborted: the series was left, not finished); the play screen's result.
    int EndGame(int aborted);
    // The argument of the last EndGame (0 before any): what a menu that reads the end of play is given.
    int GetLastEndGameAborted() const { return lastEndGameAborted; }
    void SetMode(int mode);
    int GetMode() const { return mode; }
    int GetDisplayVariant() const;
    int GetDeviceQuirk() const { return deviceQuirk; }
    // out (MAX_PATH characters) = the program's folder and name; 0 when no path can be made.
    int MakeProgramPath(WCHAR* out, const WCHAR* name) const;
    void SetProfileSlot(int slot) { profiles.SetSlot(slot); }
    int GetProfileSlot() const { return profiles.GetSlot(); }

    // Texts.
    const WCHAR* GetText(const char* section, const char* key);
    WCHAR* RemapGlyphs(WCHAR* text, int remapMode) { return ::RemapGlyphs(text, remapMode); }
    void RegisterIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value);
    void RegisterStringVariable(const WCHAR* name, const WCHAR* format, const WCHAR* text);
    void ClearTextVariables();
    // The glyph order of every bitmap font: GLYPH_COUNT codes, terminated.
    const WCHAR* GetGlyphTable() const { return glyphTable.data(); }

    // The settings file.
    int LoadProfile(int readIndex) { return profiles.Load(readIndex); }
    int SaveProfile(int createFile) { return profiles.Save(createFile); }
    bool IsSettingsFileNew() const { return settingsFileNew; }
    int32_t GetRunCounter() const { return profiles.runCounter; }

    // History and statistics.
    int32_t RecordDailyScore(int gameIndex, int32_t score) { return statistics.RecordDailyScore(gameIndex, score); }
    int32_t GetHistoryAverage(int n, int category, int32_t* out) const
    {
        return statistics.GetHistoryAverage(n, category, out);
    }
    void CountAnswer(int category) { statistics.CountAnswer(category); }
    void CountCorrectAnswer(int category) { statistics.CountCorrectAnswer(category); }
    void AddAnswerTime(uint32_t ms, int category) { statistics.AddAnswerTime(ms, category); }
    int32_t GetCategoryPercent(int category) const { return statistics.GetCategoryPercent(category); }
    uint32_t GetCategoryTime(int category) const { return statistics.GetCategoryTime(category); }
    void ClearStatistics() { statistics.ClearStatistics(); }

    // The exercises and the results of play, for the menus.
    int32_t GetModuleCount() const;
    const ModuleInfo* GetModuleInfo(int32_t gameIndex) const;
    int ModuleHasCategory(int32_t gameIndex, int32_t mask) const;
    const ModuleProgress* GetModuleProgress(int32_t gameIndex) const;
    int32_t GetNthAvailableLevel(int32_t gameIndex, int32_t n) const;
    // The assignment panel, in play only (0 otherwise).
    int32_t GetPanelHeight() const;
    int IsPanelMoving() const;
    // name (MODULE_TEXT_SIZE characters) and timeText (MODULE_SUMMARY_TIME_SIZE): the current module and its mean
    // answer time in seconds; the result is the best percent of the running level.
    int GetModuleSummary(WCHAR* name, WCHAR* timeText, uint32_t* correct, int32_t* answers, uint32_t* percent,
                         uint32_t* best);
    void GetGameResult(uint32_t* correct, int32_t* answers, uint32_t* percent, int32_t* best);
    int GetTestResult(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d, uint32_t* levelPlusOne);
    void StartTest(int adaptive, int warmUps);
    int PreviewModule(int32_t gameIndex);
    // The exercises the play controller is built from; before resource creation only (the game's own by default).
    void SetModuleTable(std::span<const ModuleTableRow> table) { moduleTable = table; }
    PlayController* GetPlayController() const { return playController.get(); }
    NewMenuController* GetMenus() const { return menus.get(); }

    // Sounds. Playing and stopping effects are the one sound seam the tests listen at.
    HRESULT InitSound() { return sound.InitSound(); }
    HRESULT LoadSoundEffects(const WCHAR* name) { return sound.LoadSoundEffects(name); }
    HRESULT LoadSoundSlot(Archive* archive, const WCHAR* entry, int slot)
    {
        return sound.LoadSoundSlot(archive, entry, slot);
    }
    virtual void PlaySound(int slot) { sound.PlaySound(slot); }
    virtual void StopEffects() { sound.StopEffects(); }
    void StopAllSounds() { sound.StopAllSounds(); }
    void SetEffectsVolume(int volume) { sound.SetEffectsVolume(volume); }
    void SetMusicVolume(int volume) { sound.SetMusicVolume(volume); }
    void PauseSound() { sound.PauseSound(); }
    void ResumeSound() { sound.ResumeSound(); }
    void FreeSound() { sound.FreeSound(); }
    int StopMusic() { return sound.StopMusic(); }
    HRESULT LoadMusic(const WCHAR* archiveName) { return sound.LoadMusic(archiveName); }

    // The parts, for the screens and the tests.
    FormManager* GetFormManager() const { return formManager.get(); }
    Dictionary* GetDictionary() const { return dictionary.get(); }
    SoundService& GetSound() { return sound; }
    Statistics& GetStatistics() { return statistics; }
    ProfileStore& GetProfiles() { return profiles; }
    bool ResourcesCreated() const { return resourcesCreated; }
    // Every part was made and the first profile loaded: the start went through.
    bool StartCompleted() const { return startCompleted; }

private:
    // Notes on stderr which file kept the program from starting; the game itself shows nothing.
    void ReportStartFailure(const WCHAR* fileName) const;
    // Keys (with the possibly turned list) and stylus presses and releases, to the owner of the current mode.
    void RouteKey(int32_t virtualKey, const KeyList& keys, bool down);
    void RouteStylus(int32_t x, int32_t y, bool down);

    // Owned by the application; each is made in CreateResources and released in OnExit.
    std::unique_ptr<FormManager> formManager;
    std::unique_ptr<Dictionary> dictionary;
    std::array<WCHAR, TEXT_BUFFER_SIZE> textBuffer{};
    ConfigFile configFile;
    int deviceQuirk = 0;
    int mode = APP_MODE_NONE;
    int lastEndGameAborted = 0;
    std::unique_ptr<NewMenuController> menus;
    std::unique_ptr<PlayController> playController;
    std::span<const ModuleTableRow> moduleTable;
    SoundService sound;
    Statistics statistics;
    ProfileStore profiles{configFile, statistics};
    bool settingsFileNew = false;
    std::array<WCHAR, GLYPH_COUNT + 1> glyphTable{};
    // CreateResources does its work once: the frame step calls it again after a display-mode change.
    bool resourcesCreated = false;
    bool startCompleted = false;
};
