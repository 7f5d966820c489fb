// The on-screen keyboard of the earlier menus.
#include "menus_earlier/on_screen_keyboard.h"

#include <new>

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/effects.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "menus_earlier/earlier_forms.h"
#include "platform/crt.h"

namespace {

// The values MoveCursor switches on; any other value leaves the key where it is.
constexpr int32_t DIRECTION_LEFT = 0;
constexpr int32_t DIRECTION_RIGHT = 1;
constexpr int32_t DIRECTION_UP = 2;
constexpr int32_t DIRECTION_DOWN = 3;

// The 6-bit green of an RGB565 colour, as it reads back widened.
int32_t GreenIndex(COLORREF colour)
{
    return static_cast<int32_t>((colour >> 8) & 0xFF) >> 2;
}

// Keys 0 to 25 are the letters and 26 to 35 the digits, so key 28 gives '2'. UseKey takes delete
// and OK out beforehand, which leaves only the space key for the last return.
WCHAR KeyCharacter(int32_t key)
{
    if (key < 26) {
        return static_cast<WCHAR>(u'A' + key);
    }
    if (key < 36) {
        return static_cast<WCHAR>(u'0' + (key - 26));
    }
    return u' ';
}

void AppendCharacter(WCHAR c)
{
    KeyboardState& s = OnScreenKeyboard::State();
    const size_t length = WStrLen(s.typed.data());
    // A full text ignores further characters. At length 14 the character goes to index 14 and the
    // terminator to 15, the last unit of the array.
    if (length < static_cast<size_t>(KEYBOARD_TEXT_MAX)) {
        s.typed[length] = c;
        s.typed[length + 1] = 0;
    }
}

void DeleteCharacter()
{
    KeyboardState& s = OnScreenKeyboard::State();
    const size_t length = WStrLen(s.typed.data());
    if (length > 0) {
        s.typed[length - 1] = 0;
    }
}

}  // namespace

// Assigning a fresh state also destroys the font and the highlight surface, which the old one
// owned.
void KeyboardState::Reset()
{
    *this = KeyboardState();
}

// One static object, built on the first call and shared by every keyboard object, because
// DrawKeyboard is a static callback and has no object to read from.
KeyboardState& OnScreenKeyboard::State()
{
    static KeyboardState state;
    return state;
}

// Constructing a keyboard empties the shared text too, so HeldText must be read before another
// object is made.
OnScreenKeyboard::OnScreenKeyboard()
{
    KeyboardState& s = State();
    s.typed.fill(0);
    s.font.reset();
    s.highlight.reset();
    s.pressed = 0;
    s.cursorShown = 0;
}

// Returns 1 when the form is open and the shared state is ready to draw, else 0. A null form
// manager leaves the held text alone, but a form that fails to open does so after the text has
// been replaced.
int OnScreenKeyboard::Open(TrainerApp* application, FormManager* formManager, LONG id, GraphicsContext* graphics,
                           const WCHAR* text, int32_t helpMode)
{
    KeyboardState& s = State();
    s.formId = -1;
    s.forms = nullptr;
    s.pressed = 0;
    cursor = 0;
    if (formManager == nullptr) {
        formId = -1;
        return 0;
    }
    app = application;
    forms = formManager;
    formId = id;
    s.graphics = graphics;
    s.typed.fill(0);
    if (text != nullptr && text[0] != 0) {
        WStrCopy(s.typed.data(), s.typed.size(), text);
    }
    if (forms->OpenForm(formId) != 1) {
        formId = -1;
        return 0;
    }
    // The callback hangs on the text box control alone, yet it paints the whole screen: both
    // boxes, the help, the keys and the typed line.
    forms->SetControlDrawCallback(formId, KEYBOARD_TEXT_BOX, &OnScreenKeyboard::DrawKeyboard);
    // A callback starts hidden; the boxes and keys are what this screen is for.
    forms->SetControlVisible(formId, KEYBOARD_TEXT_BOX, 1);
    // These controls only carry pictures, sizes, a font and a colour that are read below. They are
    // hidden so that the form does not draw them as well.
    for (LONG hidden : {KEYBOARD_CORNER_TOP_LEFT, KEYBOARD_CORNER_TOP_RIGHT, KEYBOARD_CORNER_BOTTOM_LEFT,
                        KEYBOARD_CORNER_BOTTOM_RIGHT, KEYBOARD_EDGE_TOP, KEYBOARD_EDGE_BOTTOM, KEYBOARD_EDGE_LEFT,
                        KEYBOARD_EDGE_RIGHT, KEYBOARD_FONT, KEYBOARD_BACKGROUND_COLOUR, KEYBOARD_PRESSED,
                        KEYBOARD_PICTURE, KEYBOARD_KEY_MAP}) {
        forms->SetControlVisible(formId, hidden, 0);
    }
    s.formId = formId;
    s.forms = forms;
    const COLORREF background = ControlColour(forms, formId, KEYBOARD_BACKGROUND_COLOUR);
    s.font = MakeControlFont(graphics, forms, formId, KEYBOARD_FONT);
    s.lineHeight = FontStripHeight(s.font.get());
    ControlRect corner{};
    forms->GetControlRect(formId, KEYBOARD_CORNER_TOP_LEFT, &corner);
    ControlRect topEdge{};
    forms->GetControlRect(formId, KEYBOARD_EDGE_TOP, &topEdge);
    ControlRect leftEdge{};
    forms->GetControlRect(formId, KEYBOARD_EDGE_LEFT, &leftEdge);
    for (int which = 0; which < 2; ++which) {
        BoxFrame& f = which == 0 ? s.textFrame : s.helpFrame;
        f = BoxFrame();
        f.box = ControlBox(forms, formId, which == 0 ? KEYBOARD_TEXT_BOX : KEYBOARD_HELP_BOX);
        f.cornerWidth = corner.width;
        f.cornerHeight = corner.height;
        f.fill = background;
        const int32_t width = f.box.right - f.box.left;
        const int32_t height = f.box.bottom - f.box.top;
        // The edges fill the gap between the corners: a box 200 wide with corners 8 wide gets a
        // top edge cut to 184. The bottom and right edges reuse the cuts of the top and left ones,
        // so opposite pictures need the same thickness.
        f.top = FramePiece{ControlPicture(forms, formId, KEYBOARD_EDGE_TOP),
                           RECT{0, 0, width - 2 * corner.width, topEdge.height}};
        f.bottom = FramePiece{ControlPicture(forms, formId, KEYBOARD_EDGE_BOTTOM), f.top.cut};
        f.left = FramePiece{ControlPicture(forms, formId, KEYBOARD_EDGE_LEFT),
                            RECT{0, 0, leftEdge.width, height - 2 * corner.height}};
        f.right = FramePiece{ControlPicture(forms, formId, KEYBOARD_EDGE_RIGHT), f.left.cut};
        f.topLeft = ControlPicture(forms, formId, KEYBOARD_CORNER_TOP_LEFT);
        f.topRight = ControlPicture(forms, formId, KEYBOARD_CORNER_TOP_RIGHT);
        f.bottomLeft = ControlPicture(forms, formId, KEYBOARD_CORNER_BOTTOM_LEFT);
        f.bottomRight = ControlPicture(forms, formId, KEYBOARD_CORNER_BOTTOM_RIGHT);
    }
    s.keyArea = ControlBox(forms, formId, KEYBOARD_KEY_MAP);
    s.keyMap = ControlPicture(forms, formId, KEYBOARD_KEY_MAP);
    s.pressedPicture = ControlPicture(forms, formId, KEYBOARD_PRESSED);
    s.keyboardPicture = ControlPicture(forms, formId, KEYBOARD_PICTURE);
    CopyText(s.title, app != nullptr ? app->GetText("MENU_KEYBOARD", "Title") : u"");
    // A failed allocation leaves the pointer null, which the highlight methods and DrawKeyboard
    // check. The surface has no picture until BuildHighlight fills it.
    s.highlight.reset(new (std::nothrow) Surface(graphics));
    // Must come after the font and the help frame are set, since the text is broken by measuring
    // it against them.
    SetHelp(helpMode);
    s.cursorShown = 0;
    return 1;
}

// The picture pointers are borrowed and are dropped before the form closes; the font and highlight
// are owned and freed. The typed text stays for HeldText. A second call finds formId at -1 and
// does not close the form again.
void OnScreenKeyboard::Close()
{
    KeyboardState& s = State();
    s.font.reset();
    s.highlight.reset();
    s.keyMap = nullptr;
    s.pressedPicture = nullptr;
    s.keyboardPicture = nullptr;
    s.textFrame = BoxFrame();
    s.helpFrame = BoxFrame();
    if (forms != nullptr && formId != -1) {
        forms->CloseForm(formId);
    }
    formId = -1;
    s.formId = -1;
    s.forms = nullptr;
}

void OnScreenKeyboard::GetText(WCHAR* out, size_t n) const
{
    if (out == nullptr || n == 0) {
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        out[i] = 0;
    }
    WStrCopy(out, n, State().typed.data());
}

// Breaks the help text for the mode into at most three lines; an unknown mode gets the general
// text. An empty text leaves all lines blank.
void OnScreenKeyboard::SetHelp(int32_t mode)
{
    KeyboardState& s = State();
    for (auto& line : s.help) {
        line.fill(0);
    }
    const char* key = mode == KEYBOARD_HELP_EDIT     ? "HelpString_edit"
                      : mode == KEYBOARD_HELP_DELETE ? "Helpstring_delete"
                                                     : "HelpString";
    std::array<WCHAR, KEYBOARD_HELP_SIZE> text{};
    CopyText(text, app != nullptr ? app->GetText("MENU_KEYBOARD", key) : u"");
    if (text[0] == 0) {
        return;
    }
    // One corner width comes off because DrawKeyboard starts the lines one corner in from the
    // left: a box 200 wide with a corner of 8 leaves 192.
    const int32_t width = s.helpFrame.box.right - s.helpFrame.cornerWidth - s.helpFrame.box.left;
    BitmapFont* font = s.font.get();
    if (TextWidth(font, text.data()) <= width) {
        CopyText(s.help[0], text.data());
        return;
    }
    size_t rest = 0;
    size_t cut = BreakText(font, text.data(), width, &rest);
    // The size cut + 1 limits the copy to the first cut characters and a terminator; rest is where
    // the next line starts in the source.
    CopyText(s.help[0].data(), cut + 1, text.data());
    CopyText(s.help[1], text.data() + rest);
    if (s.help[1][0] == 0 || TextWidth(font, s.help[1].data()) < width) {
        return;
    }
    // The second line is broken from a copy, because help[1] is both the source and the place its
    // shortened form goes. Whatever is left goes to the third line unmeasured.
    std::array<WCHAR, KEYBOARD_HELP_SIZE> second = s.help[1];
    cut = BreakText(font, second.data(), width, &rest);
    s.help[1].fill(0);
    CopyText(s.help[1].data(), cut + 1, second.data());
    CopyText(s.help[2], second.data() + rest);
}

// Keys 0 to 35 fill four rows of nine, and delete, space and OK form a fifth row of three wide
// keys. The cursor stops at the borders and does not wrap.
int32_t OnScreenKeyboard::MoveCursor(int32_t key, int32_t direction)
{
    const int32_t row = key / KEYBOARD_COLUMNS;
    const int32_t column = key % KEYBOARD_COLUMNS;
    switch (direction) {
        case DIRECTION_LEFT:
            // The bottom row needs its own test: OK sits in column 2 by division, so the column
            // check for the right border would let it run past the last key.
            if (key < KEYBOARD_KEY_DELETE) {
                return column != 0 ? key - 1 : key;
            }
            return key == KEYBOARD_KEY_DELETE ? key : key - 1;
        case DIRECTION_RIGHT:
            if (key < KEYBOARD_KEY_DELETE) {
                return column != KEYBOARD_COLUMNS - 1 ? key + 1 : key;
            }
            return key == KEYBOARD_KEY_OK ? key : key + 1;
        case DIRECTION_UP:
            if (key >= KEYBOARD_KEY_DELETE) {
                // Goes to the middle of the three keys above each wide key: 36 gives 28, 37 gives
                // 31 and 38 gives 34.
                return key * 3 - 80;
            }
            return row > 0 ? key - KEYBOARD_COLUMNS : key;
        case DIRECTION_DOWN:
            if (key >= KEYBOARD_KEY_DELETE) {
                return key;
            }
            // Three columns share one wide key: from key 33, column 6, the cursor drops to 36 + 2
            // = 38. Going up again lands on 34, not back on 33.
            return row < 3 ? key + KEYBOARD_COLUMNS : KEYBOARD_KEY_DELETE + column / 3;
        default:
            return key;
    }
}

int OnScreenKeyboard::UseKey(int32_t key)
{
    if (key == KEYBOARD_KEY_DELETE) {
        DeleteCharacter();
        return 0;
    }
    if (key == KEYBOARD_KEY_OK) {
        return 1;
    }
    AppendCharacter(KeyCharacter(key));
    return 0;
}

// The point counts from the key map's top left corner. Green 1 to 39 stands for keys 0 to 38;
// green 0 and anything above 39 give -1.
int32_t OnScreenKeyboard::KeyAtPoint(int32_t x, int32_t y)
{
    KeyboardState& s = State();
    COLORREF colour = 0;
    // A point the key map cannot give a colour for is no key.
    if (s.keyMap == nullptr || FAILED(s.keyMap->ReadPixel(x, y, &colour))) {
        return -1;
    }
    const int32_t key = GreenIndex(colour) - 1;
    return key >= 0 && key < KEYBOARD_KEY_COUNT ? key : -1;
}

// Cuts one key out of the pressed picture. The key's own colour is made transparent in the key
// map, and the map is then copied over the picture as a flat fill, which covers all but that key.
// Making the fill colour transparent leaves just the key to draw.
bool OnScreenKeyboard::BuildHighlight(int32_t x, int32_t y)
{
    KeyboardState& s = State();
    COLORREF colour = 0;
    if (s.keyMap == nullptr || s.pressedPicture == nullptr || !s.highlight ||
        FAILED(s.keyMap->ReadPixel(x, y, &colour))) {
        return false;
    }
    s.keyMap->SetTransparentColor(colour);
    // Starts from a new copy each time, because the previous call painted over everything but its
    // own key.
    if (FAILED(s.highlight->CreateCopy(s.pressedPicture))) {
        return false;
    }
    CopyEffects fill;
    fill.fillColour = SPRITE_KEY_COLOUR;
    s.highlight->CopyImage(0, 0, s.keyMap, nullptr, COPY_TRANSPARENT | COPY_FILL, &fill);
    s.highlight->SetTransparentColor(SPRITE_KEY_COLOUR);
    return true;
}

void OnScreenKeyboard::BuildCursorHighlight()
{
    KeyboardState& s = State();
    const int32_t width = s.keyArea.right - s.keyArea.left;
    const int32_t height = s.keyArea.bottom - s.keyArea.top;
    const int32_t row = cursor / KEYBOARD_COLUMNS;
    // Samples 5 pixels inside the key's cell to get its map colour. With an area 270 by 150,
    // cursor 20 is row 2, column 2 and gives the point (65, 65); cursor 37 is in row 4 and gives
    // (95, 125).
    int32_t x = (cursor % KEYBOARD_COLUMNS) * (width / KEYBOARD_COLUMNS) + 5;
    if (cursor >= KEYBOARD_KEY_DELETE) {
        x = (cursor - KEYBOARD_KEY_DELETE) * (width / 3) + 5;
    }
    const int32_t y = row * (height / KEYBOARD_ROWS) + 5;
    if (!BuildHighlight(x, y) && s.highlight) {
        // Drops the old picture, so that the previous key is not shown as the cursor's.
        s.highlight->Free();
    }
}

// Direction keys and Enter (13) work the cursor, and need keys only for the directions; anything
// else is treated as typing.
int OnScreenKeyboard::OnKey(int32_t vk, const KeyList* keys)
{
    KeyboardState& s = State();
    bool moved = true;
    if (keys != nullptr && vk == keys->left) {
        cursor = MoveCursor(cursor, DIRECTION_LEFT);
    } else if (keys != nullptr && vk == keys->right) {
        cursor = MoveCursor(cursor, DIRECTION_RIGHT);
    } else if (keys != nullptr && vk == keys->up) {
        cursor = MoveCursor(cursor, DIRECTION_UP);
    } else if (keys != nullptr && vk == keys->down) {
        cursor = MoveCursor(cursor, DIRECTION_DOWN);
    } else if (vk == 13) {
        if (UseKey(cursor) == 1) {
            return 1;
        }
    } else {
        moved = false;
    }
    // Typing hides the cursor but keeps its place. A direction key or Enter shows it again and
    // rebuilds the highlight, which a stylus press may have left on another key.
    s.cursorShown = moved ? 1 : 0;
    if (moved) {
        BuildCursorHighlight();
        return 0;
    }
    // Letter keys type; the codes of lower-case letters type their capitals, digits come only from the key area.
    int32_t c = vk;
    if (c >= 'a' && c <= 'z') {
        c -= 'a' - 'A';
    }
    if ((c >= 'A' && c <= 'Z') || c == ' ') {
        AppendCharacter(static_cast<WCHAR>(c));
    } else if (c == 8) {
        DeleteCharacter();
    }
    return 0;
}

// Points on the border of the key area do not count. The tapped key is lit and used at once, while
// the cursor stays where it was.
int OnScreenKeyboard::OnStylusDown(int32_t x, int32_t y)
{
    KeyboardState& s = State();
    if (!(x > s.keyArea.left && x < s.keyArea.right && y > s.keyArea.top && y < s.keyArea.bottom)) {
        return 0;
    }
    const int32_t mapX = x - s.keyArea.left;
    const int32_t mapY = y - s.keyArea.top;
    const int32_t key = KeyAtPoint(mapX, mapY);
    if (key < 0) {
        return 0;
    }
    s.pressed = 1;
    BuildHighlight(mapX, mapY);
    return UseKey(key);
}

// The 1 comes back for every release and does not mean OK, unlike the results of OnKey and
// OnStylusDown.
int OnScreenKeyboard::OnStylusUp()
{
    State().pressed = 0;
    return 1;
}

int OnScreenKeyboard::DrawKeyboard(Surface* target, LONG, const ControlRect*)
{
    KeyboardState& s = State();
    if (target == nullptr) {
        return 0;
    }
    DrawBoxFrame(target, s.textFrame);
    DrawBoxFrame(target, s.helpFrame);
    for (int32_t k = 0; k < KEYBOARD_HELP_LINES; ++k) {
        DrawText(target, s.helpFrame.box.left + s.helpFrame.cornerWidth,
                 s.helpFrame.box.top + s.helpFrame.cornerHeight + k * s.lineHeight,
                 s.help[static_cast<size_t>(k)].data(), s.font.get(), 0);
    }
    if (s.keyboardPicture != nullptr) {
        target->CopyImage(s.keyArea.left, s.keyArea.top, s.keyboardPicture, nullptr, COPY_TRANSPARENT, nullptr);
    }
    // A pressed key is lit steadily. The cursor blinks by counting draws, four shown and four
    // hidden, and the count stands still while a key is pressed or the cursor is hidden.
    bool lit = s.pressed == 1;
    if (!lit && s.cursorShown == 1) {
        lit = (s.blink / 4) % 2 == 0;
        ++s.blink;
    }
    if (lit && s.highlight && s.highlight->GetWidth() > 0) {
        target->CopyImage(s.keyArea.left, s.keyArea.top, s.highlight.get(), nullptr, COPY_TRANSPARENT, nullptr);
    }
    // Room for a full title of 31 characters, 15 typed ones and the terminator, so the joined line
    // is not cut.
    std::array<WCHAR, KEYBOARD_TITLE_SIZE + KEYBOARD_TEXT_MAX + 1> line{};
    WStrCopy(line.data(), line.size(), s.title.data());
    WStrCat(line.data(), line.size(), s.typed.data());
    DrawText(target, s.textFrame.box.left + 30, s.textFrame.box.top + 5, line.data(), s.font.get(), 0);
    return 0;
}
