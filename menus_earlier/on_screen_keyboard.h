// The on-screen keyboard of the earlier menus: 39 keys (the letters, the digits, delete, space and OK) picked with
// the direction keys, the stylus or letter keys, a name of up to 15 characters, and three lines of help.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "forms/control_widget.h"
#include "menus_earlier/earlier_drawing.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;
struct KeyList;

constexpr int32_t KEYBOARD_KEY_COUNT = 39;
constexpr int32_t KEYBOARD_COLUMNS = 9;
constexpr int32_t KEYBOARD_ROWS = 5;
constexpr int32_t KEYBOARD_KEY_DELETE = 36;
constexpr int32_t KEYBOARD_KEY_SPACE = 37;
constexpr int32_t KEYBOARD_KEY_OK = 38;
constexpr int32_t KEYBOARD_TEXT_MAX = 15;
constexpr size_t KEYBOARD_TITLE_SIZE = 32;
constexpr size_t KEYBOARD_HELP_SIZE = 512;
constexpr int32_t KEYBOARD_HELP_LINES = 3;

// Help texts: new name, edit, delete.
constexpr int32_t KEYBOARD_HELP_NEW = 0;
constexpr int32_t KEYBOARD_HELP_EDIT = 1;
constexpr int32_t KEYBOARD_HELP_DELETE = 2;

// What the draw callback draws, and the typed text, which outlives the screen: held once for the program.
struct KeyboardState {
    std::array<WCHAR, KEYBOARD_TEXT_MAX + 1> typed{};
    std::array<WCHAR, KEYBOARD_TITLE_SIZE> title{};
    std::array<std::array<WCHAR, KEYBOARD_HELP_SIZE>, KEYBOARD_HELP_LINES> help{};
    std::unique_ptr<BitmapFont> font;
    int32_t lineHeight = 0;
    BoxFrame textFrame;
    BoxFrame helpFrame;
    RECT keyArea{};
    Surface* keyMap = nullptr;
    Surface* pressedPicture = nullptr;
    Surface* keyboardPicture = nullptr;
    std::unique_ptr<Surface> highlight;
    int32_t pressed = 0;
    int32_t cursorShown = 0;
    uint32_t blink = 0;
    FormManager* forms = nullptr;
    LONG formId = -1;
    GraphicsContext* graphics = nullptr;

    void Reset();
};

class OnScreenKeyboard {
public:
    OnScreenKeyboard();
    virtual ~OnScreenKeyboard() = default;
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    int Open(TrainerApp* app, FormManager* forms, LONG formId, GraphicsContext* graphics, const WCHAR* text,
             int32_t helpMode);
    void Close();
    // out is cleared over n characters and gets at most n - 1 of the typed text.
    void GetText(WCHAR* out, size_t n) const;
    // 1 when OK was chosen.
    int OnKey(int32_t vk, const KeyList* keys);
    // 1 when OK was tapped; keys type on the press.
    int OnStylusDown(int32_t x, int32_t y);
    int OnStylusUp();
    void SetHelp(int32_t mode);
    static int DrawKeyboard(Surface* target, LONG control, const ControlRect* rect);

    int32_t GetCursor() const { return cursor; }
    static KeyboardState& State();
    // The typed text, kept after Close until the next Open.
    static const WCHAR* HeldText() { return State().typed.data(); }
    // The key whose highlight is built, by the key map's colour at a point of the key area; -1 for none.
    static int32_t KeyAtPoint(int32_t x, int32_t y);
    // The cursor's next key for a direction: 0 left, 1 right, 2 up, 3 down.
    static int32_t MoveCursor(int32_t key, int32_t direction);

private:
    // Delete, OK (1) or a character for the key.
    int UseKey(int32_t key);
    // The highlight for the key map's colour at (x, y) of the key area; false when that point cannot be read.
    static bool BuildHighlight(int32_t x, int32_t y);
    void BuildCursorHighlight();

    TrainerApp* app = nullptr;
    FormManager* forms = nullptr;
    LONG formId = -1;
    int32_t cursor = 0;
};
