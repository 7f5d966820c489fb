// The earlier menus hosted for their tests.
#include "tests/support/earlier_host.h"

#include <cstring>
#include <filesystem>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "menus_earlier/menu_controller.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/play_game.h"
#include "tests/support/stepped_app.h"

namespace harness {

// The stepped application; in menu mode its frames and input go to the earlier menus.
class EarlierHostApp : public SteppedApp {
public:
    // The host is a plain back pointer. EarlierHost owns this application and destroys it in its
    // own destructor, so the pointer stays valid for the application's life.
    EarlierHostApp(const AppConfig* appConfig, EarlierHost* owner) : SteppedApp(appConfig), host(owner) {}

    HRESULT Frame(Surface* drawSurface, uint32_t flags) override
    {
        // The menu pointer is empty until the host has begun the application, and stays so when
        // the menus are not started. Frames in menu mode then go to TrainerApp like those of any
        // other mode.
        if (GetMode() == APP_MODE_MENUS && host->menu) {
            host->MenuFrame(drawSurface);
            // This path returns before TrainerApp::Frame, so the idle timer is reset here.
            SystemIdleTimerReset();
            return 0;
        }
        TrainerApp::Frame(drawSurface, flags);
        return 0;
    }
    HRESULT OnKeyDown(int32_t vk, const KeyList& keys) override
    {
        if (GetMode() == APP_MODE_MENUS && host->menu) {
            // The list of held keys is turned for the device's quirk before the menus see it,
            // while vk is passed on as it came.
            const KeyList turned = TurnKeyList(keys, GetDeviceQuirk());
            host->menu->OnKey(vk, &turned);
            return 0;
        }
        return TrainerApp::OnKeyDown(vk, keys);
    }
    HRESULT OnKeyUp(int32_t vk, const KeyList& keys) override
    {
        if (GetMode() == APP_MODE_MENUS && host->menu) {
            const KeyList turned = TurnKeyList(keys, GetDeviceQuirk());
            host->menu->OnKeyUp(vk, &turned);
            return 0;
        }
        return TrainerApp::OnKeyUp(vk, keys);
    }
    HRESULT OnStylusDown(int32_t x, int32_t y) override
    {
        if (GetMode() == APP_MODE_MENUS && host->menu) {
            POINT point{x, y};
            LONG form = -1;
            LONG control = -1;
            // The form manager handles the press first, but the form and control it finds are
            // dropped: on a press the menus get only the point.
            GetFormManager()->StylusDown(&point, &form, &control);
            host->menu->OnStylusDown(x, y);
            return 0;
        }
        return TrainerApp::OnStylusDown(x, y);
    }
    HRESULT OnStylusUp(int32_t x, int32_t y) override
    {
        if (GetMode() == APP_MODE_MENUS && host->menu) {
            POINT point{x, y};
            LONG form = -1;
            LONG control = -1;
            GetFormManager()->StylusUp(&point, &form, &control);
            // On release the menus do get the form and control; both stay -1 if the form manager
            // fills in nothing.
            host->menu->OnControlTap(x, y, form, control);
            return 0;
        }
        return TrainerApp::OnStylusUp(x, y);
    }

    EarlierHost* host;
};

namespace {

AppConfig HostConfig()
{
    // Only the address is used, as a non-null instance handle. It is static so that the address
    // stays valid after the function returns.
    static int instanceToken;
    AppConfig config;
    config.instance = reinterpret_cast<HINSTANCE>(&instanceToken);
    config.title = APP_TITLE;
    config.framesPerSecond = APP_FRAMES_PER_SECOND;
    config.displayFlags = APP_DISPLAY_FLAGS;
    config.displayMode = 1;
    config.iconId = APP_ICON_ID;
    return config;
}

}  // namespace

// Builds the device, files, application and menus in that order, since each step uses the ones
// before. A failed step returns early without setting ready, so check that before using the host;
// the destructor copes with members that were never made.
EarlierHost::EarlierHost(const EarlierHostOptions& options)
    : realPlay(options.realPlay), year(options.year), month(options.month), day(options.day)
{
    device = std::make_unique<HeadlessDevice>(options.profile, 0);
    if (!device->Ready()) {
        return;
    }
    // The date and the random seed are fixed before the application begins, so that runs repeat.
    TestSetLocalDate(year, month, day);
    SRand(1);
    for (const char* name : {"MindSprint.dat", "dictionary.ini", "sfx.dat"}) {
        std::error_code error;
        // The overload with an error code reports a failed copy instead of throwing, and the
        // constructor then stops.
        std::filesystem::copy_file(BuiltDataFile(name), device->ProgramFolder().File(name),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return;
        }
    }
    // Runs after the data files are copied and before the application begins, so it can still
    // replace or add files that the start will find.
    if (options.prepare) {
        options.prepare(device->ProgramFolder());
    }
    // Each test starts from fresh held state: the screens keep theirs for the program.
    MenuController::Held().Reset();
    // Static because the application is given a pointer to it; it is filled once and shared by
    // every host in the program.
    static AppConfig config = HostConfig();
    app = std::make_unique<EarlierHostApp>(&config, this);
    if (!options.table.empty()) {
        app->SetModuleTable(options.table);
    }
    if (!app->Begin()) {
        return;
    }
    // Must be in place before LoadProfile below copies the block into the menus.
    if (options.block) {
        block = *options.block;
    }
    if (options.start) {
        menu = std::make_unique<MenuController>();
        if (menu->Init(this, app->GetFormManager(), app->GetGraphicsContext()) != 1) {
            return;
        }
        // As the application's start loads the profile.
        LoadProfile(1);
        // Drops what start-up recorded, such as the LoadProfile just made, so that a test counts
        // only the calls it causes.
        calls.clear();
    }
    ready = true;
}

// The menus were given the application's form manager and graphics context, so they exit while it
// still runs and are freed before it. The device goes last, after everything built on it.
EarlierHost::~EarlierHost()
{
    if (menu) {
        menu->Exit();
    }
    if (app) {
        app->End();
        // The dictionary that held the menus' variables is gone with the application.
    }
    menu.reset();
    app.reset();
    TestClearLocalDate();
    device.reset();
}

// Valid only once the application has been made; a host whose construction stopped before that has
// nothing to refer to.
FormManager& EarlierHost::Forms() const
{
    return *app->GetFormManager();
}

PlayController& EarlierHost::Play() const
{
    return *app->GetPlayController();
}

int EarlierHost::Variant() const
{
    return app->GetDisplayVariant();
}

TrainerApp* EarlierHost::App()
{
    return app.get();
}

// Records the call, clears the play controller's progress block and loads the stored block into
// the menus. Returns the menus' own result, or 0 when there are none.
int EarlierHost::LoadProfile(int readIndex)
{
    calls.push_back(HostCall{"LoadProfile", readIndex, 0, 0});
    if (PlayController* play = app->GetPlayController()) {
        play->ClearProgressBlock();
    }
    // A copy: the load saves through this host again.
    const std::array<uint8_t, LEGACY_BLOCK_SIZE> copy = block;
    return menu ? menu->LoadState(copy.data(), static_cast<int32_t>(copy.size())) : 0;
}

// With createFile set, the block is only zeroed and the menus are not asked. Otherwise they write
// their state into it, and 0 is returned if there are no menus or the sizes differ.
int EarlierHost::SaveProfile(int createFile)
{
    calls.push_back(HostCall{"SaveProfile", createFile, 0, 0});
    if (createFile) {
        block.fill(0);
        return 1;
    }
    if (!menu) {
        return 0;
    }
    int32_t n = 0;
    // A null buffer asks only for the size. It must equal the block's exactly before the second
    // call writes there.
    menu->SaveState(nullptr, &n);
    if (n != static_cast<int32_t>(block.size())) {
        return 0;
    }
    return menu->SaveState(block.data(), &n);
}

void EarlierHost::EnterPlay()
{
    app->SetMode(APP_MODE_PLAY);
}

void EarlierHost::StartPlan(int trainingList, int gameIndex, int n)
{
    calls.push_back(HostCall{"StartPlan", trainingList, gameIndex, n});
    if (!realPlay) {
        // Play is only pretended: the menus see no frame until the test ends it.
        EnterPlay();
        return;
    }
    // The profile is loaded before the plan begins, because loading clears the progress block. It
    // also adds a LoadProfile record after the StartPlan one.
    LoadProfile(1);
    EnterPlay();
    app->GetPlayController()->BeginPlan(trainingList, gameIndex, n);
}

void EarlierHost::StartTest(int adaptive, int warmUps)
{
    calls.push_back(HostCall{"StartTest", adaptive, warmUps, 0});
    if (!realPlay) {
        EnterPlay();
        return;
    }
    LoadProfile(1);
    EnterPlay();
    app->GetPlayController()->BeginTestSeries(adaptive, 3, warmUps);
}

// A result planted by the test takes the place of the application's. The return value is the level
// itself: a stored 4 returns 3, and a stored 0 returns -1.
int EarlierHost::GetTestResult(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d, uint32_t* levelPlusOne)
{
    if (!testResult) {
        return app->GetTestResult(a, b, c, d, levelPlusOne);
    }
    *a = testResult->calculation;
    *b = testResult->memory;
    *c = testResult->analysis;
    *d = testResult->overall;
    *levelPlusOne = testResult->levelPlusOne;
    return static_cast<int>(testResult->levelPlusOne) - 1;
}

void EarlierHost::GetGameResult(uint32_t* correct, int32_t* answers, uint32_t* percent, int32_t* best)
{
    if (!gameResult) {
        app->GetGameResult(correct, answers, percent, best);
        return;
    }
    *correct = gameResult->correct;
    *answers = gameResult->answers;
    *percent = gameResult->percent;
    *best = gameResult->best;
}

// For a planted result, the caller's text buffers must hold MODULE_TEXT_SIZE and
// MODULE_SUMMARY_TIME_SIZE units. The best value goes out twice: -1 is returned as -1 but reads
// 0xFFFFFFFF through the unsigned pointer.
int EarlierHost::GetModuleSummary(WCHAR* name, WCHAR* timeText, uint32_t* correct, int32_t* answers, uint32_t* percent,
                                  uint32_t* best)
{
    if (!gameResult) {
        return app->GetModuleSummary(name, timeText, correct, answers, percent, best);
    }
    WStrCopy(name, MODULE_TEXT_SIZE, gameResult->moduleName.c_str());
    WStrCopy(timeText, MODULE_SUMMARY_TIME_SIZE, gameResult->time.c_str());
    *correct = gameResult->correct;
    *answers = gameResult->answers;
    *percent = gameResult->percent;
    *best = static_cast<uint32_t>(gameResult->best);
    return gameResult->best;
}

void EarlierHost::MenuFrame(Surface* drawSurface)
{
    // Without a surface the menus do not advance at all, so such a frame does not count for them.
    if (drawSurface == nullptr) {
        return;
    }
    drawSurface->SetClipRect(nullptr);
    // The forms are drawn only when the update returns 1; otherwise the surface keeps its earlier
    // picture.
    if (menu->UpdateFrame(LastEndGameAborted()) == 1) {
        app->GetFormManager()->Draw(drawSurface);
    }
}

// Stops early once the application's turn returns false, so fewer frames than asked may run.
void EarlierHost::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (!app->Turn()) {
            break;
        }
    }
}

// Tests the condition before each step and once more after the last: a limit of 3 allows three
// steps and four checks. A condition that already holds runs no frame.
bool EarlierHost::StepUntil(const std::function<bool()>& holds, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (holds()) {
            return true;
        }
        Step();
    }
    return holds();
}

void EarlierHost::KeyDown(int virtualKey)
{
    TestInjectKey(virtualKey, true);
}

void EarlierHost::KeyUp(int virtualKey)
{
    TestInjectKey(virtualKey, false);
}

// Press and release are both injected before the step. To hold a key across frames, call KeyDown,
// Step and KeyUp separately.
void EarlierHost::Key(int virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
    Step();
}

void EarlierHost::Tap(int x, int y)
{
    TestInjectStylus(WM_LBUTTONDOWN, x, y);
    TestInjectStylus(WM_LBUTTONUP, x, y);
    Step();
}

void EarlierHost::TapControl(LONG formBase, LONG control)
{
    ControlRect r{};
    Forms().GetControlRect(formBase + Variant(), control, &r);
    // Taps the centre in whole pixels: x 10 and width 25 give 10 + 12 = 22. The rectangle starts
    // zeroed, so one left unfilled gives a tap at 0, 0.
    Tap(r.x + r.width / 2, r.y + r.height / 2);
}

int EarlierHost::LastEndGameAborted()
{
    // Real play ends through the application, which keeps its last end; a recorded one is ended by the test.
    return realPlay ? app->GetLastEndGameAborted() : lastAborted;
}

void EarlierHost::ReturnFromPlay(int aborted)
{
    // Stored before the step, since the first menu frame passes it to UpdateFrame. With real play
    // this value is ignored in favour of the application's own.
    lastAborted = aborted;
    app->SetMode(APP_MODE_MENUS);
    Step();
}

void EarlierHost::SkipSplash()
{
    Step(120);
}

// The fields and the device's date change together, so DateCode agrees with what the menus read
// from the clock.
void EarlierHost::SetDate(int y, int m, int d)
{
    year = y;
    month = m;
    day = d;
    TestSetLocalDate(y, m, d);
}

int32_t EarlierHost::DateCode() const
{
    // 15 March 2009 becomes 20090315, so codes sort in date order.
    return year * 10000 + month * 100 + day;
}

int EarlierHost::CountCalls(const std::string& name) const
{
    int n = 0;
    for (const HostCall& call : calls) {
        n += call.name == name ? 1 : 0;
    }
    return n;
}

bool EarlierHost::SaveScreen(const std::string& path) const
{
    Surface* surface = app->GetDrawSurface();
    if (surface == nullptr) {
        return false;
    }
    const int w = surface->GetWidth();
    const int h = surface->GetHeight();
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = Pixel(x, y);
        }
    }
    return SaveRgb565Png(path, pixels.data(), w, h, w);
}

// Returns the pixel as RGB565, or 0 when it cannot be read, which looks the same as black.
uint16_t EarlierHost::Pixel(int x, int y) const
{
    Surface* surface = app->GetDrawSurface();
    COLORREF c = 0;
    if (surface == nullptr || FAILED(surface->ReadPixel(x, y, &c))) {
        return 0;
    }
    const uint32_t r = c & 0xFF;
    const uint32_t g = (c >> 8) & 0xFF;
    const uint32_t b = (c >> 16) & 0xFF;
    // COLORREF keeps red in its low byte. Full red, 0x0000FF, gives 255 >> 3 = 31, and 31 << 11 =
    // 0xF800.
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::vector<uint8_t> EarlierHost::SettingsBytes() const
{
    return ReadBytes(device->ProgramFolder().File("MindSprint.cfg"));
}

std::vector<LONG> EarlierHost::OpenForms() const
{
    std::vector<LONG> open;
    FormTable* table = Forms().GetTable();
    // Tries every id from 0x6000000 up to but not including 0x6000500, so the list comes out in
    // ascending order, and empty when there is no table.
    for (LONG id = 0x6000000; table != nullptr && id < 0x6000500; ++id) {
        if (table->FindForm(id) >= 0) {
            open.push_back(id);
        }
    }
    return open;
}

std::array<uint8_t, LEGACY_BLOCK_SIZE> MakeBlock(const std::vector<std::pair<int, std::u16string>>& names,
                                                 const std::array<int32_t, 4>& counts, int32_t index, int32_t muted)
{
    LegacyMenuBlock b;
    // Clears every byte, padding included, so that equal arguments give equal blocks and unnamed
    // slots read as empty.
    std::memset(&b, 0, sizeof b);
    for (const auto& [slot, name] : names) {
        // Longer names are cut, and one that fills all LEGACY_NAME_UNITS has no terminator. The
        // slot must be a valid index into the records.
        for (size_t i = 0; i < name.size() && i < LEGACY_NAME_UNITS; ++i) {
            b.records[static_cast<size_t>(slot)].name[i] = name[i];
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        b.records[i].historyCount = counts[i];
        // Entry 0 stays zero and filling starts at 1. The count is stored as given, even where the
        // array ends first. Values run from 0 to 100: slot 2 at k = 15 gives 107 % 101 = 6.
        for (int32_t k = 1; k <= counts[i] && k < LEGACY_HISTORY_BYTES; ++k) {
            b.records[i].history[static_cast<size_t>(k)] = static_cast<uint8_t>((k * 7 + static_cast<int>(i)) % 101);
        }
    }
    b.currentIndex = index;
    b.soundMuted = muted;
    std::array<uint8_t, LEGACY_BLOCK_SIZE> out{};
    // Relies on the structure being no larger than LEGACY_BLOCK_SIZE.
    std::memcpy(out.data(), &b, sizeof b);
    return out;
}

}  // namespace harness
