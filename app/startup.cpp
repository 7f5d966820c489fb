// The start-up routine: one copy of the program at a time, the application object made, run and deleted; a start
// that failed ends with a failure result.
#include <memory>
#include <new>

#include "app/trainer_app.h"
#include "platform/crt.h"
#include "platform/window.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    AppConfig config;
    config.instance = instance;
    config.title = APP_TITLE;
    config.framesPerSecond = APP_FRAMES_PER_SECOND;
    config.displayFlags = APP_DISPLAY_FLAGS;
    config.displayMode = 1;
    config.runWhenInactive = 0;
    config.stayInFront = 0;
    config.iconId = APP_ICON_ID;

    WCHAR className[APP_TEXT_CAPACITY];
    WStrCopy(className, APP_TEXT_CAPACITY, config.title);
    WStrCat(className, APP_TEXT_CAPACITY, u" WndCls");

    // A running copy is brought to the front by the run itself; only a first copy asks for memory.
    const bool firstCopy = FindWindowW(className, config.title) == nullptr;
    if (firstCopy && !SHCloseApps(APP_MEMORY_NEEDED)) {
        MessageBoxW(nullptr, u"There is not enough program memory to start.", config.title, 0);
        return E_FAIL;
    }

    std::unique_ptr<TrainerApp> app(new (std::nothrow) TrainerApp(&config));
    if (!app) {
        return -1;
    }
    HRESULT result = app->Run();
    // The run ends in order also when the start failed; the result says so, so that a failed start is not taken
    // for a finished game: an error text was shown, or the resources were never all made.
    const bool startFailed =
        app->GetErrorText()[0] != 0 || (firstCopy && app->ResourcesCreated() && !app->StartCompleted());
    if (result >= 0 && startFailed) {
        result = E_FAIL;
    }
    app.reset();
    return result;
}
