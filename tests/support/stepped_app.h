// The application with its frame loop taken apart, so that a test runs it one turn at a time: what the run does
// before its loop, one turn of messages and a frame, and what it does after.
#pragma once

#include "app/trainer_app.h"
#include "platform/window.h"

namespace harness {

class SteppedApp : public TrainerApp {
public:
    explicit SteppedApp(const AppConfig* appConfig) : TrainerApp(appConfig) {}

    bool Begin()
    {
        if (FAILED(CreateMainWindow())) {
            return false;
        }
        if (config.displayMode != 0 && FAILED(display->SetDisplayMode(config.displayMode))) {
            return false;
        }
        if (FAILED(display->Open(config.displayFlags, window, 0, 0, 0, 0, config.bitsPerPixel, 0)) ||
            FAILED(input->Open())) {
            return false;
        }
        windowOpen = true;
        if (FAILED(OnInit()) || FAILED(CreateResources(display.get(), config.instance)) ||
            FAILED(RestoreResources(display.get(), config.instance))) {
            return false;
        }
        frameTimer->Start(config.framesPerSecond);
        return true;
    }

    // False once the application quits or a frame fails.
    bool Turn()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return SUCCEEDED(Step());
    }

    void End()
    {
        OnExit();
        if (windowOpen) {
            display->Close();
            input->Close();
        }
        CloseMainWindow();
        UnregisterClassW(GetWindowClassName(), config.instance);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}
    }

private:
    bool windowOpen = false;
};

}  // namespace harness
