// What the menus ask of the application: texts, fonts' glyph order, the display variant, the profile, the
// exercises' names, starting a game and quitting. The application answers through TrainerMenuServices; the tests
// give their own.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct ModuleInfo;
class TrainerApp;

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

private:
    TrainerApp* app;
};
