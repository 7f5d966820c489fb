// The splash of the earlier menus: its form, with the still picture on its third frame.
#pragma once

#include <cstdint>

#include "platform/types.h"

class FormManager;
class TrainerApp;

constexpr int32_t SPLASH_COUNTDOWN = 90;

class SplashScreen {
public:
    SplashScreen() = default;
    virtual ~SplashScreen() = default;
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    int Init(TrainerApp* app, FormManager* forms, LONG formId);
    void Release();
    // 0 when the countdown reaches 0, else 1.
    int Tick();
    void Show() {}
    LONG GetFormId() const { return formId; }

private:
    FormManager* forms = nullptr;
    LONG formId = -1;
    TrainerApp* app = nullptr;
    int32_t countdown = SPLASH_COUNTDOWN;
};
