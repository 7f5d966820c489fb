// The earlier menus hosted for their tests: a headless application over the built data in a temporary program
// folder, on the fake clock and date with a seeded generator, that builds the earlier menu controller and answers
// its host calls. It records every call, keeps the menu block in memory, and steps frames as a hosting application
// would: the controller's update and the forms in menu mode, the application's own frame in play mode.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "menus_earlier/earlier_menu_host.h"
#include "menus_earlier/legacy_profile.h"
#include "tests/support/harness.h"

class FormManager;
class MenuController;
class PlayController;
class Surface;

namespace harness {

class EarlierHostApp;

struct EarlierHostOptions {
    const char* profile = "pocketpc-240x320";
    std::span<const ModuleTableRow> table;  // empty: the game's own exercises
    std::function<void(const TempFolder& folder)> prepare;
    int year = 2024;
    int month = 3;
    int day = 14;
    // Start and test steps enter play for real; otherwise they are only recorded.
    bool realPlay = false;
    // The first load of the menu block (with this block, when given) and Init run at once.
    bool start = true;
    std::optional<std::array<uint8_t, LEGACY_BLOCK_SIZE>> block;
};

struct HostCall {
    std::string name;  // LoadProfile, SaveProfile, StartPlan, StartTest, Preview
    int a = 0;
    int b = 0;
    int c = 0;
};

struct ScriptedTestResult {
    uint32_t calculation = 0;
    uint32_t memory = 0;
    uint32_t analysis = 0;
    uint32_t overall = 0;
    uint32_t levelPlusOne = 1;
};

struct ScriptedGameResult {
    uint32_t correct = 0;
    int32_t answers = 0;
    uint32_t percent = 0;
    int32_t best = 0;
    std::u16string moduleName = u"Calculate";
    std::u16string time = u"1.5";
};

class EarlierHost : public EarlierMenuHost {
public:
    explicit EarlierHost(const EarlierHostOptions& options = EarlierHostOptions());
    ~EarlierHost() override;
    EarlierHost(const EarlierHost&) = delete;
    EarlierHost& operator=(const EarlierHost&) = delete;

    bool Ready() const { return ready; }
    MenuController& Menu() const { return *menu; }
    FormManager& Forms() const;
    PlayController& Play() const;
    int Variant() const;

    // EarlierMenuHost.
    TrainerApp* App() override;
    int LoadProfile(int readIndex) override;
    int SaveProfile(int createFile) override;
    void StartPlan(int trainingList, int gameIndex, int n) override;
    void StartTest(int adaptive, int warmUps) override;
    int GetTestResult(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d, uint32_t* levelPlusOne) override;
    void GetGameResult(uint32_t* correct, int32_t* answers, uint32_t* percent, int32_t* best) override;
    int GetModuleSummary(WCHAR* name, WCHAR* timeText, uint32_t* correct, int32_t* answers, uint32_t* percent,
                         uint32_t* best) override;
    int LastEndGameAborted() override;

    // Frames and input: each step pumps the queued input and runs one turn of the frame loop.
    void Step(int frames = 1);
    bool StepUntil(const std::function<bool()>& holds, int limit = 3000);
    void Key(int virtualKey);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void Tap(int x, int y);
    // The centre of a control of a form (base + the display variant).
    void TapControl(LONG formBase, LONG control);
    // A recorded play ends: the next frame sees the menus again with this end (real play ends by itself).
    void ReturnFromPlay(int aborted);
    // Runs the controller through the splash into its first screen.
    void SkipSplash();
    void SetDate(int year, int month, int day);
    int32_t DateCode() const;

    // What the host saw.
    std::vector<HostCall> calls;
    int CountCalls(const std::string& name) const;
    void ClearCalls() { calls.clear(); }
    std::array<uint8_t, LEGACY_BLOCK_SIZE> block{};
    std::optional<ScriptedTestResult> testResult;
    std::optional<ScriptedGameResult> gameResult;

    // The back buffer as PNG; the key list the frames route.
    bool SaveScreen(const std::string& path) const;
    uint16_t Pixel(int x, int y) const;
    std::vector<uint8_t> SettingsBytes() const;
    const TempFolder& Folder() const { return device->ProgramFolder(); }
    // Forms open on the stack, their ids.
    std::vector<LONG> OpenForms() const;

private:
    friend class EarlierHostApp;
    // The application's frame in menu mode, and its input.
    void MenuFrame(Surface* drawSurface);
    void EnterPlay();

    std::unique_ptr<HeadlessDevice> device;
    std::unique_ptr<EarlierHostApp> app;
    std::unique_ptr<MenuController> menu;
    bool ready = false;
    bool realPlay = false;
    int lastAborted = 0;
    int year = 2024;
    int month = 3;
    int day = 14;
};

// A block with names, counts and an index, for the block tests.
std::array<uint8_t, LEGACY_BLOCK_SIZE> MakeBlock(const std::vector<std::pair<int, std::u16string>>& names,
                                                 const std::array<int32_t, 4>& counts, int32_t index, int32_t muted);

}  // namespace harness
