// The help text box as the earlier menus open it.
#include "menus_earlier/menu_text_box.h"

#include <new>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "menus_earlier/earlier_forms.h"

// Turns a box kind and display variant into the control record that Open hands to a newly made
// TextBox. MenuTextBox owns that box and forwards Show, ShowText and Close to it; before Open
// these do nothing, and ShowText answers 0, no further pages.
void MenuTextBoxIds(int32_t kind, int32_t variant, LONG* ids)
{
    static constexpr LONG MENUS[MENU_TEXT_BOX_IDS - 1] = {8, 6, -1, 5, 7, 9, 2, 0, 3, 1, 4};
    static constexpr LONG PLAY_HELP[MENU_TEXT_BOX_IDS - 1] = {2, 0, 1, -1, -1, 3, 7, 6, 5, 8, 9};
    static constexpr LONG TUTORIAL[MENU_TEXT_BOX_IDS - 1] = {2, 1, 0, -1, -1, 4, 7, 6, 5, 8, 9};
    const LONG* record = kind == MENU_TEXT_BOX_KIND_PLAY_HELP  ? PLAY_HELP
                         : kind == MENU_TEXT_BOX_KIND_TUTORIAL ? TUTORIAL
                                                               : MENUS;
    // The tables leave out the form, so entry i - 1 lands in ids[i]. The variant shifts the form
    // alone: play help with variant 1 gives FORM_PLAY_HELP + 1, then 2, 0, 1.
    ids[0] = (kind == MENU_TEXT_BOX_KIND_MENUS ? EARLIER_FORM_TEXT_BOX : FORM_PLAY_HELP) + variant;
    for (int i = 1; i < MENU_TEXT_BOX_IDS; ++i) {
        ids[i] = record[i - 1];
    }
}

MenuTextBox::MenuTextBox() = default;
MenuTextBox::~MenuTextBox() = default;

int MenuTextBox::Open(TrainerApp* app, FormManager* forms, int32_t kind, int32_t variant, GraphicsContext* graphics)
{
    static_assert(TEXT_BOX_IDS == MENU_TEXT_BOX_IDS, "the box's control record");
    // Opening again destroys the earlier box.
    box.reset(new (std::nothrow) TextBox());
    if (!box) {
        return 0;
    }
    TextBoxIds ids{};
    MenuTextBoxIds(kind, variant, ids.data());
    return box->Open(app, forms, ids, graphics);
}

void MenuTextBox::Show(int32_t visible, int32_t reveal)
{
    if (box) {
        box->Show(visible, reveal);
    }
}

int MenuTextBox::ShowText(const WCHAR* text, int32_t fit)
{
    return box ? box->ShowText(text, fit) : 0;
}

void MenuTextBox::Close()
{
    if (box) {
        box->Close();
    }
}
