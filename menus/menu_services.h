// What the menus ask of the application: texts, fonts' glyph order, the display variant, the profile, the
// exercises' names and progress, the statistics, starting a game and quitting. The application answers through
// TrainerMenuServices; the tests give their own.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct ModuleInfo;
struct ModuleProgress;
class TrainerApp;

// What the last series gave, for the result guide.
struct MenuSeriesSummary {
    uint32_t correct = 0;
    int32_t answers = 0;
    uint32_t percent = 0;
};

class MenuServices {
public:
    virtual ~MenuServices() = default;
    // The text of a key (an empty text when missing); valid until the next lookup.
    virtual const WCHAR* GetText(const char* section, const char* key) = 0;
    virtual void RegisterIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value) = 0;
    virtual const WCHAR* GetGlyphTable() = 0;
    virtual int GetDisplayVariant() = 0;
    virtual int GetProfileSlot() = 0;
    // Null when the game has no record.
    virtual const ModuleInfo* GetModuleInfo(int32_t gameIndex) = 0;
    virtual void StartPlan(int trainingList, int gameIndex, int n) = 0;
    virtual int SaveProfile(int createFile) = 0;
    virtual void Quit() = 0;
    // Profiles, progress and statistics; the defaults answer as a game without a player would.
    virtual void SetProfileSlot(int) {}
    virtual int LoadProfile(int) { return 0; }
    // Null when the game has no record.
    virtual const ModuleProgress* GetModuleProgress(int32_t) { return nullptr; }
    // The level number of the game's n-th playable level; 10 when there is none.
    virtual int32_t GetNthAvailableLevel(int32_t, int32_t) { return 10; }
    virtual int ModuleHasCategory(int32_t, int32_t) { return 0; }
    virtual void GetSeriesSummary(MenuSeriesSummary* out) { *out = MenuSeriesSummary{}; }
    virtual int32_t GetHistoryAverage(int, int, int32_t* out)
    {
        *out = 0;
        return 0;
    }
    virtual int32_t GetCategoryPercent(int) { return 0; }
    virtual uint32_t GetCategoryTime(int) { return 0; }
};

// The application's answers.
class TrainerMenuServices : public MenuServices {
public:
    explicit TrainerMenuServices(TrainerApp* trainerApp) : app(trainerApp) {}
    const WCHAR* GetText(const char* section, const char* key) override;
    void RegisterIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value) override;
    const WCHAR* GetGlyphTable() override;
    int GetDisplayVariant() override;
    int GetProfileSlot() override;
    const ModuleInfo* GetModuleInfo(int32_t gameIndex) override;
    void StartPlan(int trainingList, int gameIndex, int n) override;
    int SaveProfile(int createFile) override;
    void Quit() override;
    void SetProfileSlot(int slot) override;
    int LoadProfile(int readIndex) override;
    const ModuleProgress* GetModuleProgress(int32_t gameIndex) override;
    int32_t GetNthAvailableLevel(int32_t gameIndex, int32_t n) override;
    int ModuleHasCategory(int32_t gameIndex, int32_t mask) override;
    void GetSeriesSummary(MenuSeriesSummary* out) override;
    int32_t GetHistoryAverage(int n, int category, int32_t* out) override;
    int32_t GetCategoryPercent(int category) override;
    uint32_t GetCategoryTime(int category) override;

private:
    TrainerApp* app;
};
