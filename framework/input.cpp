// GAPI key input: open, close, and the key list with its direction keys turned to the requested orientation.
#include "framework/input.h"

#include "framework/display.h"
#include "framework/gapi_table.h"
#include "framework/graphics_context.h"
#include "framework/result.h"

// The context is borrowed, and must outlive this object because the destructor reaches the state
// through it.
Input::Input(GraphicsContext* graphicsContext) : context(graphicsContext) {}

Input::~Input()
{
    Close();
}

HRESULT Input::Open()
{
    GapiTable* gapi = GetGapiTable();
    // LoadGapi also accepts a null table, so the pointer needs no test of its own.
    if (FAILED(LoadGapi(gapi))) {
        return FW_E_NO_GAPI;
    }
    DisplayState* state = context != nullptr ? context->GetState() : nullptr;
    if (state == nullptr) {
        return FW_E_NOT_CREATED;
    }
    // The flag lives in the shared display state, so a second Input on the same context is refused
    // as well.
    if (state->inputOpen) {
        return FW_E_INPUT_OPEN;
    }
    gapi->GXOpenInput();
    // Stored unturned; GetKeyList turns the keys at each call, so a later change of orientation
    // still takes effect.
    state->keyList = gapi->GXGetDefaultKeys(GX_NORMALKEYS);
    state->inputOpen = 1;
    return S_OK;
}

HRESULT Input::Close()
{
    DisplayState* state = context != nullptr ? context->GetState() : nullptr;
    if (state == nullptr || !state->inputOpen) {
        return FW_E_NOT_ACTIVE;
    }
    GapiTable* gapi = GetGapiTable();
    // If the table was destroyed meanwhile, GetGapiTable returns a new one with null entries,
    // which must not be called.
    if (gapi != nullptr && gapi->loaded) {
        gapi->GXCloseInput();
    }
    state->inputOpen = 0;
    return S_OK;
}

HRESULT Input::GetKeyList(KeyList* keys) const
{
    if (keys == nullptr) {
        return E_INVALIDARG;
    }
    const DisplayState* state = context != nullptr ? context->GetState() : nullptr;
    if (state == nullptr || !state->inputOpen) {
        return FW_E_NOT_ACTIVE;
    }
    // Only the four directions depend on how the screen is turned; start and the action keys are
    // copied as they are.
    keys->up = RotateDirectionKey(state, state->keyList.vkUp);
    keys->down = RotateDirectionKey(state, state->keyList.vkDown);
    keys->left = RotateDirectionKey(state, state->keyList.vkLeft);
    keys->right = RotateDirectionKey(state, state->keyList.vkRight);
    keys->start = state->keyList.vkStart;
    keys->actionA = state->keyList.vkA;
    keys->actionB = state->keyList.vkB;
    keys->actionC = state->keyList.vkC;
    return S_OK;
}
