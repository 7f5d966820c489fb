// The application object: start-up of every part, the frame hook, input routing by mode, suspend and resume,
// the orderly release at exit, and the small services every screen uses.
#include "app/trainer_app.h"

#include <new>

#include "app/backlight.h"
#include "app/program_path.h"
#include "forms/form_manager.h"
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

TrainerApp::TrainerApp(const AppConfig* appConfig) : GameApplication(appConfig)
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

    // The menu controller is made and initialised here, and shown its first screen (with the first-time guide
    // when the settings file is new).
    if (settingsFileNew) {
        ClearStatistics();
    }

    // The play controller with its modules is made and initialised here.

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
        // The menu controller updates here and, when it asks for it, the forms are drawn.
    } else if (mode == APP_MODE_PLAY) {
        // The forms first, so that the play controller's own drawing lies over them.
        if (formManager) {
            formManager->Draw(drawSurface);
        }
        // The play controller's frame runs here.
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
    // The play controller is shut down (ending a running series as leaving it does) and deleted here.
    // The menu controller is shut down and deleted here.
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
    if (mode == APP_MODE_PLAY) {
        // The menus forget a held direction key here.
    }
    PauseSound();
    return 0;
}

HRESULT TrainerApp::OnResume()
{
    if (mode == APP_MODE_PLAY) {
        // The menus forget a held direction key here.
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

void TrainerApp::RouteKey(int32_t, const KeyList&, bool)
{
    // The key goes here to the menus in menu mode, or to the play controller in play mode, with the turned list.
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
    // The point with the form and control under it goes here to the menus or the play controller by mode.
}

HRESULT TrainerApp::OnStylusMove(int32_t, int32_t)
{
    if (mode == APP_MODE_MENUS) {
        // Stylus moves go to the menus only.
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
        // The menus are asked here to open their screen afresh on the next frame.
        mode = APP_MODE_MENUS;
        return;
    }
    mode = newMode;
}

void TrainerApp::StartPlan(int trainingList, int gameIndex, int n)
{
    LoadProfile(1);
    SetMode(APP_MODE_PLAY);
    // The play controller begins the plan here.
    (void)trainingList;
    (void)gameIndex;
    (void)n;
}

int TrainerApp::EndGame(int aborted)
{
    if (!aborted) {
        // The menus are told here to show the result guide, before the save.
        SaveProfile(0);
    } else {
        SaveProfile(0);
        // The menus are told here that the series was left, after the save.
    }
    SetMode(APP_MODE_MENUS);
    // The result is the play controller's when it leaves the play screen.
    return 0;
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
