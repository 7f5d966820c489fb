// The splash of the earlier menus.
#include "menus_earlier/splash_screen.h"

#include "forms/form_manager.h"
#include "menus_earlier/earlier_forms.h"

// Opens the splash form, sets its still picture and starts a countdown that Tick lowers by one a
// call; Release closes the form.
int SplashScreen::Init(TrainerApp* application, FormManager* formManager, LONG id)
{
    if (formManager == nullptr) {
        return 0;
    }
    app = application;
    forms = formManager;
    formId = id;
    if (forms->OpenForm(formId) != 1) {
        formId = -1;
        return 0;
    }
    forms->SetControlImageIndex(formId, SPLASH_STILL, SPLASH_STILL_FRAME);
    countdown = SPLASH_COUNTDOWN;
    Show();
    return 1;
}

void SplashScreen::Release()
{
    if (forms != nullptr && formId != -1) {
        forms->CloseForm(formId);
    }
    formId = -1;
}

int SplashScreen::Tick()
{
    // From 90, the 90th call returns 0; a call after that returns 1 again.
    --countdown;
    return countdown == 0 ? 0 : 1;
}
