// The help text box as the earlier menus open it: one of three control records (the menus' own box, and two
// places on the play screen's help form), shown at once with its text typed out.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

class FormManager;
class GraphicsContext;
class TextBox;
class TrainerApp;

constexpr int32_t MENU_TEXT_BOX_KIND_MENUS = 1;
constexpr int32_t MENU_TEXT_BOX_KIND_PLAY_HELP = 2;
constexpr int32_t MENU_TEXT_BOX_KIND_TUTORIAL = 3;
constexpr int MENU_TEXT_BOX_IDS = 12;

// The control record of a kind for the display variant: form, font strip, hidden on show, hidden at open, two
// places the box does not use, text area, top, left, bottom and right edges, corner strip.
void MenuTextBoxIds(int32_t kind, int32_t variant, LONG* ids);

class MenuTextBox {
public:
    MenuTextBox();
    ~MenuTextBox();
    MenuTextBox(const MenuTextBox&) = delete;
    MenuTextBox& operator=(const MenuTextBox&) = delete;

    int Open(TrainerApp* app, FormManager* forms, int32_t kind, int32_t variant, GraphicsContext* graphics);
    void Show(int32_t visible, int32_t reveal);
    // 1 while further pages follow.
    int ShowText(const WCHAR* text, int32_t fit);
    void Close();

private:
    std::unique_ptr<TextBox> box;
};
