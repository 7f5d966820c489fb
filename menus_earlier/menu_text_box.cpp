// The help text box as the earlier menus open it.
#include "menus_earlier/menu_text_box.h"

#include "app/play_controller.h"
#include "menus_earlier/earlier_forms.h"

#if __has_include("app/text_box.h")
#include <new>

#include "app/text_box.h"
#define MENU_TEXT_BOX_BUILT 1
#else
// Until the box is part of the application, the menus are built without it.
class TextBox {};
#endif

void MenuTextBoxIds(int32_t kind, int32_t variant, LONG* ids)
{
    static constexpr LONG MENUS[MENU_TEXT_BOX_IDS - 1] = {8, 6, -1, 5, 7, 9, 2, 0, 3, 1, 4};
    static constexpr LONG PLAY_HELP[MENU_TEXT_BOX_IDS - 1] = {2, 0, 1, -1, -1, 3, 7, 6, 5, 8, 9};
    static constexpr LONG TUTORIAL[MENU_TEXT_BOX_IDS - 1] = {2, 1, 0, -1, -1, 4, 7, 6, 5, 8, 9};
    const LONG* record = kind == MENU_TEXT_BOX_KIND_PLAY_HELP ? PLAY_HELP
                         : kind == MENU_TEXT_BOX_KIND_TUTORIAL ? TUTORIAL
                                                               : MENUS;
    ids[0] = (kind == MENU_TEXT_BOX_KIND_MENUS ? EARLIER_FORM_TEXT_BOX : FORM_PLAY_HELP) + variant;
    for (int i = 1; i < MENU_TEXT_BOX_IDS; ++i) {
        ids[i] = record[i - 1];
    }
}

MenuTextBox::MenuTextBox() = default;
MenuTextBox::~MenuTextBox() = default;

#if defined(MENU_TEXT_BOX_BUILT)
// Filled in with the box's own operations.
#else
int MenuTextBox::Open(TrainerApp*, FormManager*, int32_t, int32_t, GraphicsContext*)
{
    return 0;
}

void MenuTextBox::Show(int32_t, int32_t) {}

int MenuTextBox::ShowText(const WCHAR*, int32_t)
{
    return 0;
}

void MenuTextBox::Close() {}
#endif
