// The application object: start-up of every part, the frame hook, input routing by mode, suspend and resume,
// the orderly release at exit, and the small services every screen uses.
#include "app/trainer_app.h"

#include <new>

#include "app/backlight.h"
#include "app/play_controller.h"
#include "app/program_path.h"
#include "forms/form_manager.h"
#include "menus/menu_controller.h"
#include "platform/crt.h"
#include "platform/files.h"
#include "platform/window.h"

int DeviceQuirkFromOemInfo(const WCHAR* oem)
{
    if (oem == nullptr) {
        return 0;
    }
    const WCHAR pattern[] = u"SGH?I320";
    for (int i = 0; i < 8; ++i) {
        if (oem[i] == 0) {
            return 0;
        }
        if (i != 3 && oem[i] != pattern[i]) {
            return 0;
        }
    }
    return DEVICE_QUIRK_TURNED_KEYS;
}

KeyList TurnKeyList(const KeyList& keys, int deviceQuirk)
{
    KeyList turned = keys;
    if (deviceQuirk == DEVICE_QUIRK_TURNED_KEYS) {
        turned.up = keys.left;
        turned.down = keys.right;
        turned.left = keys.down;
        turned.right = keys.up;
    }
    return turned;
}

int DisplayVariantForSize(int32_t width, int32_t height, int deviceQuirk)
{
    if (deviceQuirk == DEVICE_QUIRK_TURNED_KEYS) {
        return 2;
    }
    if (height == 640 || width == 640) {
        return 0;
    }
    if (width == 320 && height == 320) {
        return 3;
    }
    if (width == 320 && height == 240) {
        return 2;
    }
    if (width == 480 && height == 800) {
        return 4;
    }
    if (width == 240 && height == 400) {
        return 5;
    }
    return 1;
}

TrainerApp::TrainerApp(const AppConfig* appConfig) : GameApplication(appConfig), moduleTable(GetModuleTable())
{
    BuildGlyphTable(glyphTable);
}

TrainerApp::~TrainerApp()
{
    configFile.Close();
}

void TrainerApp::ReportStartFailure(const WCHAR* fileName) const
{
    WCHAR line[MAX_PATH + 64];
    WSPrintf(line, MAX_PATH + 64, u"MindSprint: cannot start: \"%ls\" is missing or unreadable", fileName);
    OutputDebugStringW(line);
}

int TrainerApp::MakeProgramPath(WCHAR* out, const WCHAR* name) const
{
    return ::MakeProgramPath(out, MAX_PATH, name);
}

HRESULT TrainerApp::CreateResources(Display*, HINSTANCE)
{
    if (resourcesCreated) {
        return 0;
    }
    // Set first, so that a failed start is not tried again by a later frame step.
    resourcesCreated = true;

    // The forms layer over the data pack comes first: every screen is built from it.
    formManager.reset(new (std::nothrow) FormManager());
    if (!formManager) {
        return E_FAIL;
    }
    WCHAR packPath[MAX_PATH];
    if (!MakeProgramPath(packPath, u"MindSprint.dat") || formManager->Init(packPath, GetGraphicsContext()) != 1) {
        ReportStartFailure(u"MindSprint.dat");
        return E_FAIL;
    }

    // The shared text buffer is a fixed member: nothing to make.

    dictionary.reset(new (std::nothrow) Dictionary());
    if (!dictionary) {
        return E_FAIL;
    }
    if (dictionary->Load() != 1) {
        ReportStartFailure(u"dictionary.ini");
        return E_FAIL;
    }

    WCHAR path[MAX_PATH];
    if (!MakeProgramPath(path, CONFIG_FILE_NAME)) {
        ReportStartFailure(CONFIG_FILE_NAME);
        return E_FAIL;
    }
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(path, &found);
    settingsFileNew = find == INVALID_HANDLE_VALUE;
    if (!settingsFileNew) {
        FindClose(find);
    }
    configFile.Open(path);  // a file that cannot be opened only means that progress is not kept
    if (settingsFileNew) {
        SaveProfile(1);
    }

    // The menu controller, with the first-time guide when the settings file is new; it keeps the favourites block
    // of every profile record from now on.
    menus.reset(new (std::nothrow) NewMenuController());
    if (!menus || menus->Init(this, formManager.get(), GetGraphicsContext()) != 1) {
        return E_FAIL;
    }
    menus->SetFirstDisplay();
    menus->RequestFirstTimeGuide(settingsFileNew ? 1 : 0);
    profiles.SetFavouritesOwner(menus.get());
    if (settingsFileNew) {
        ClearStatistics();
    }

    // The play controller with its modules; it keeps the progress block of every profile record from now on.
    playController.reset(new (std::nothrow) PlayController());
    if (!playController || playController->Init(this, formManager.get(), GetGraphicsContext(), moduleTable) != 1) {
        return E_FAIL;
    }
    profiles.SetProgressOwner(playController.get());

    if (InitSound() != 0) {
        return E_FAIL;
    }
    if (LoadSoundEffects(SOUND_ARCHIVE_NAME) != 0) {
        ReportStartFailure(SOUND_ARCHIVE_NAME);
        return E_FAIL;
    }

    SetMode(APP_MODE_MENUS);
    LoadProfile(1);
    // Counted as the handheld did, wrapping instead of overflowing on a stored value at the limit.
    profiles.runCounter = static_cast<int32_t>(static_cast<uint32_t>(profiles.runCounter) + 1u);
    startCompleted = true;
    return 0;
}

HRESULT TrainerApp::RestoreResources(Display*, HINSTANCE)
{
    return 0;
}

HRESULT TrainerApp::Frame(Surface* drawSurface, uint32_t)
{
    if (drawSurface == nullptr) {
        return 0;
    }
    drawSurface->SetClipRect(nullptr);
    if (mode == APP_MODE_MENUS) {
        if (menus && menus->UpdateFrame() == 1 && formManager) {
            formManager->Draw(drawSurface);
        }
    } else if (mode == APP_MODE_PLAY) {
        // The forms first, so that the play controller's own drawing lies over them.
        if (formManager) {
            formManager->Draw(drawSurface);
        }
        if (playController) {
            playController->UpdateFrame(drawSurface);
        }
    }
    // Keeps the device from idling while the program runs.
    SystemIdleTimerReset();
    return 0;
}

HRESULT TrainerApp::OnInit()
{
    deviceQuirk = 0;
    // The OEM string is asked for in bytes.
    WCHAR oem[MAX_PATH / 2] = {0};
    if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0)) {
        oem[MAX_PATH / 2 - 1] = 0;
        deviceQuirk = DeviceQuirkFromOemInfo(oem);
    }
    if (deviceQuirk == DEVICE_QUIRK_TURNED_KEYS) {
        SetDisplayMode(1);
    }
    // The program always runs upright, whatever orientation the system uses.
    int32_t orientation = 1;
    if (display && display->GetDisplayMode(&orientation) >= 0 && orientation != 1) {
        SetDisplayMode(1);
    }
    SetBacklightAlwaysOn(1);
    return 0;
}

HRESULT TrainerApp::OnExit()
{
    FreeSound();
    SaveProfile(0);
    // Shutting the play controller down ends a running series as leaving it does, and saves once more.
    if (playController) {
        playController->Shutdown();
        profiles.SetProgressOwner(nullptr);
        playController.reset();
    }
    if (menus) {
        menus->Shutdown();
        profiles.SetFavouritesOwner(nullptr);
        menus.reset();
    }
    if (dictionary) {
        dictionary->Unload();
        dictionary.reset();
    }
    textBuffer.fill(0);
    formManager.reset();
    configFile.Close();
    SetBacklightAlwaysOn(0);
    return 0;
}

HRESULT TrainerApp::OnSuspend()
{
    if (mode == APP_MODE_PLAY && menus) {
        menus->ClearHeldKey();
    }
    PauseSound();
    return 0;
}

HRESULT TrainerApp::OnResume()
{
    if (mode == APP_MODE_PLAY && menus) {
        menus->ClearHeldKey();
    }
    ResumeSound();
    return 0;
}

HRESULT TrainerApp::OnKeyDown(int32_t virtualKey, const KeyList& keys)
{
    KeyList turned = TurnKeyList(keys, deviceQuirk);
    if (virtualKey == VK_LWIN) {
        // The Windows key leaves the program at once, before the shell takes the focus; the key is still routed.
        SuspendNow();
    }
    RouteKey(virtualKey, turned, true);
    return 0;
}

HRESULT TrainerApp::OnKeyUp(int32_t virtualKey, const KeyList& keys)
{
    RouteKey(virtualKey, TurnKeyList(keys, deviceQuirk), false);
    return 0;
}

void TrainerApp::RouteKey(int32_t virtualKey, const KeyList& keys, bool down)
{
    if (mode == APP_MODE_MENUS && menus) {
        if (down) {
            menus->OnKeyDown(virtualKey, keys);
        } else {
            menus->OnKeyUp(virtualKey, keys);
        }
    }
    if (mode == APP_MODE_PLAY && playController) {
        if (down) {
            playController->OnKeyDown(virtualKey, keys);
        } else {
            playController->OnKeyUp(virtualKey, keys);
        }
    }
}

HRESULT TrainerApp::OnStylusDown(int32_t x, int32_t y)
{
    RouteStylus(x, y, true);
    return 0;
}

HRESULT TrainerApp::OnStylusUp(int32_t x, int32_t y)
{
    RouteStylus(x, y, false);
    return 0;
}

void TrainerApp::RouteStylus(int32_t x, int32_t y, bool down)
{
    // The forms' hit test runs in every mode (press or release), before the routing.
    POINT point{x, y};
    LONG form = -1;
    LONG control = -1;
    if (formManager) {
        if (down) {
            formManager->StylusDown(&point, &form, &control);
        } else {
            formManager->StylusUp(&point, &form, &control);
        }
    }
    if (mode == APP_MODE_MENUS && menus) {
        if (down) {
            menus->OnStylusDown(x, y, form, control);
        } else {
            menus->OnStylusUp(x, y, form, control);
        }
    }
    if (mode == APP_MODE_PLAY && playController) {
        if (down) {
            playController->OnStylusDown(x, y, form, control);
        } else {
            playController->OnStylusUp(x, y, form, control);
        }
    }
}

HRESULT TrainerApp::OnStylusMove(int32_t x, int32_t y)
{
    // Stylus moves go to the menus only.
    if (mode == APP_MODE_MENUS && menus) {
        menus->OnStylusMove(x, y);
    }
    return 0;
}

void TrainerApp::SetMode(int newMode)
{
    if (newMode == APP_MODE_NONE) {
        return;
    }
    if (newMode == APP_MODE_MENUS) {
        StopEffects();
        if (menus) {
            menus->RequestReopen();
        }
        mode = APP_MODE_MENUS;
        return;
    }
    // The menus' screen goes before play opens its own: play drops every sprite the menus' forms show.
    if (newMode == APP_MODE_PLAY && menus && menus->IsScreenOpen()) {
        menus->CloseScreen();
    }
    mode = newMode;
}

void TrainerApp::StartPlan(int trainingList, int gameIndex, int n)
{
    LoadProfile(1);
    SetMode(APP_MODE_PLAY);
    if (playController) {
        playController->BeginPlan(trainingList, gameIndex, n);
    }
}

int TrainerApp::EndGame(int aborted)
{
    lastEndGameAborted = aborted;
    if (!aborted) {
        if (menus) {
            menus->SetPendingGuide(1);
        }
        SaveProfile(0);
    } else {
        SaveProfile(0);
        if (menus) {
            menus->SetPendingGuide(0);
        }
    }
    SetMode(APP_MODE_MENUS);
    return playController ? playController->LeavePlayScreen() : 0;
}

int32_t TrainerApp::GetModuleCount() const
{
    return playController ? playController->GetModuleCount() : 0;
}

const ModuleInfo* TrainerApp::GetModuleInfo(int32_t gameIndex) const
{
    return playController ? playController->GetModuleInfo(gameIndex) : nullptr;
}

int TrainerApp::ModuleHasCategory(int32_t gameIndex, int32_t mask) const
{
    return playController ? playController->ModuleHasCategory(gameIndex, mask) : 0;
}

const ModuleProgress* TrainerApp::GetModuleProgress(int32_t gameIndex) const
{
    return playController ? playController->GetModuleProgress(gameIndex) : nullptr;
}

int32_t TrainerApp::GetNthAvailableLevel(int32_t gameIndex, int32_t n) const
{
    return playController ? playController->GetNthAvailableLevel(gameIndex, n) : static_cast<int32_t>(PROGRESS_LEVELS);
}

int32_t TrainerApp::GetPanelHeight() const
{
    return mode == APP_MODE_PLAY && playController ? playController->GetPanelHeight() : 0;
}

int TrainerApp::IsPanelMoving() const
{
    return mode == APP_MODE_PLAY && playController ? playController->IsPanelMoving() : 0;
}

int TrainerApp::GetModuleSummary(WCHAR* name, WCHAR* timeText, uint32_t* correct, int32_t* answers, uint32_t* percent,
                                 uint32_t* best)
{
    if (!playController) {
        return 0;
    }
    playController->GetCurrentModuleName(name);
    AnswerTotals totals;
    playController->GetAnswerTotals(&totals);
    // Whole milliseconds per answer, shown in seconds; a wrong answer counts as 0 ms.
    const uint32_t meanMs = totals.answers != 0 ? totals.answerTimeMs / totals.answers : 0;
    if (timeText != nullptr) {
        WSPrintf(timeText, MODULE_SUMMARY_TIME_SIZE, u"%.1f", static_cast<double>(static_cast<float>(meanMs) * 0.001f));
    }
    if (correct != nullptr) {
        *correct = totals.correctAnswers;
    }
    if (answers != nullptr) {
        *answers = static_cast<int32_t>(totals.answers);
    }
    if (percent != nullptr) {
        *percent = playController->GetResultPercent();
    }
    const uint32_t bestPercent = static_cast<uint32_t>(playController->GetCurrentBest());
    if (best != nullptr) {
        *best = bestPercent;
    }
    return static_cast<int>(bestPercent);
}

void TrainerApp::GetGameResult(uint32_t* correct, int32_t* answers, uint32_t* percent, int32_t* best)
{
    if (!playController) {
        return;
    }
    AnswerTotals totals;
    playController->GetAnswerTotals(&totals);
    if (correct != nullptr) {
        *correct = totals.correctAnswers;
    }
    if (answers != nullptr) {
        *answers = static_cast<int32_t>(totals.answers);
    }
    if (percent != nullptr) {
        *percent = playController->GetResultPercent();
    }
    if (best != nullptr) {
        *best = playController->GetBestResult();
    }
    playController->KeepBestResult();
}

int TrainerApp::GetTestResult(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d, uint32_t* levelPlusOne)
{
    if (!playController) {
        return 0;
    }
    playController->GetTestCounters(a, b, c, d);
    const uint32_t planLevel = playController->GetTestLevel();
    if (levelPlusOne != nullptr) {
        *levelPlusOne = planLevel + 1;
    }
    return static_cast<int>(planLevel);
}

void TrainerApp::StartTest(int adaptive, int warmUps)
{
    LoadProfile(1);
    SetMode(APP_MODE_PLAY);
    if (playController) {
        playController->BeginTestSeries(adaptive, 3, warmUps);
    }
}

int TrainerApp::PreviewModule(int32_t gameIndex)
{
    SetMode(APP_MODE_MENUS);
    return playController ? playController->StartModule(gameIndex, 0, PLAY_QUESTION_COUNT, 0) : 0;
}

int TrainerApp::GetDisplayVariant() const
{
    if (deviceQuirk == DEVICE_QUIRK_TURNED_KEYS) {
        return 2;
    }
    Surface* surface = GetDrawSurface();
    if (surface == nullptr) {
        return DisplayVariantForSize(0, 0, deviceQuirk);
    }
    return DisplayVariantForSize(surface->GetWidth(), surface->GetHeight(), deviceQuirk);
}

const WCHAR* TrainerApp::GetText(const char* section, const char* key)
{
    return GetDictionaryText(dictionary.get(), section, key, textBuffer.data(), TEXT_BUFFER_SIZE);
}

void TrainerApp::RegisterIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value)
{
    if (dictionary) {
        dictionary->AddIntVariable(name, format, value);
    }
}

void TrainerApp::RegisterStringVariable(const WCHAR* name, const WCHAR* format, const WCHAR* text)
{
    if (dictionary) {
        dictionary->AddStringVariable(name, format, text);
    }
}

void TrainerApp::ClearTextVariables()
{
    if (dictionary) {
        dictionary->ClearVariables();
    }
}
