// The shared drawing helpers of the earlier menu screens.
#include "menus_earlier/earlier_drawing.h"

#include <new>

#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/surface.h"
#include "platform/crt.h"

// Reads pictures, colours and fonts out of form controls, and measures, breaks and draws text and
// framed boxes. ControlPicture is the base of ControlColour and MakeControlFont, while TextWidth
// carries the measuring for BreakText. Missing input is answered with null, 0 or no drawing, so
// results can be passed on from one helper to the next without a test in between. No state is kept
// between calls.
Surface* ControlPicture(FormManager* forms, LONG form, LONG control)
{
    if (forms == nullptr) {
        return nullptr;
    }
    Sprite* sprite = forms->GetControlContent(form, control);
    return sprite != nullptr ? sprite->GetCurrentImage() : nullptr;
}

// The result 0 is also what a black pixel gives, so a caller cannot tell a missing picture from a
// black one.
COLORREF ControlColour(FormManager* forms, LONG form, LONG control)
{
    Surface* picture = ControlPicture(forms, form, control);
    COLORREF colour = 0;
    if (picture == nullptr || FAILED(picture->ReadPixel(0, 0, &colour))) {
        return 0;
    }
    return colour;
}

// The font works on its own copy of the picture. Each step needs the one before it, and any
// failure destroys the half-built font and gives null, which TextWidth and DrawText accept.
std::unique_ptr<BitmapFont> MakeControlFont(GraphicsContext* context, FormManager* forms, LONG form, LONG control,
                                            const WCHAR* order)
{
    Surface* picture = ControlPicture(forms, form, control);
    if (picture == nullptr || context == nullptr) {
        return nullptr;
    }
    std::unique_ptr<BitmapFont> font(new (std::nothrow) BitmapFont(context));
    if (!font || FAILED(font->CreateCopy(picture)) ||
        FAILED(font->BuildFromStrip(order, SPRITE_KEY_COLOUR, 0, nullptr)) || !font->HasMetrics()) {
        return nullptr;
    }
    return font;
}

int32_t FontStripHeight(const BitmapFont* font)
{
    return font != nullptr ? font->GetHeight() : 0;
}

int32_t TextWidth(const BitmapFont* font, const WCHAR* text)
{
    if (font == nullptr || text == nullptr || text[0] == 0) {
        return 0;
    }
    int32_t width = 0;
    if (FAILED(font->MeasureText(text, &width))) {
        return 0;
    }
    return width;
}

void DrawText(Surface* target, int32_t x, int32_t y, const WCHAR* text, BitmapFont* font, uint32_t align)
{
    if (target == nullptr || font == nullptr || text == nullptr || text[0] == 0) {
        return;
    }
    target->DrawBitmapText(x, y, text, font, align, 0, 0, nullptr);
}

void CopyText(WCHAR* out, size_t n, const WCHAR* text)
{
    if (out == nullptr || n == 0) {
        return;
    }
    // A null text is copied as an empty one, so the buffer does not keep its old content.
    WStrCopy(out, n, text != nullptr ? text : u"");
}

namespace {

// The width of the first n characters of text.
int32_t PrefixWidth(const BitmapFont* font, const WCHAR* text, size_t n)
{
    // TextWidth needs a terminated string, so the prefix is copied first. At most 1023 characters
    // are measured; a longer prefix gets the width of its first 1023.
    std::array<WCHAR, 1024> part{};
    const size_t length = n < part.size() - 1 ? n : part.size() - 1;
    for (size_t i = 0; i < length; ++i) {
        part[i] = text[i];
    }
    part[length] = 0;
    return TextWidth(font, part.data());
}

}  // namespace

// Does not test whether the whole text fits, so it is meant for texts already known to be too
// wide. For a non-empty text the first part has at least one character, so a loop that continues
// at *rest always moves on.
size_t BreakText(const BitmapFont* font, const WCHAR* text, int32_t width, size_t* rest)
{
    const size_t length = text != nullptr ? WStrLen(text) : 0;
    if (rest != nullptr) {
        *rest = length;
    }
    if (length == 0) {
        return 0;
    }
    // At 10 pixels a character and a width of 80, "aaa bbb ccc" is cut at index 7 and *rest is 8.
    // Index 0 is not tried, as a leading blank would give an empty first part.
    for (size_t i = length; i-- > 1;) {
        if (text[i] == u' ' && PrefixWidth(font, text, i) <= width) {
            if (rest != nullptr) {
                *rest = i + 1;
            }
            return i;
        }
    }
    // One word wider than the line: it is broken after the last character that fits.
    size_t fit = 1;
    // At 10 pixels a character, "abcdef" in a width of 35 stops at 3, because four characters need
    // 40.
    while (fit < length && PrefixWidth(font, text, fit + 1) <= width) {
        ++fit;
    }
    if (rest != nullptr) {
        *rest = fit;
    }
    return fit;
}

// Later copies cover earlier ones: fill, edges, then corners, which hide the ends of the edges.
// Pieces without an image are left out.
void DrawBoxFrame(Surface* target, const BoxFrame& f)
{
    if (target == nullptr) {
        return;
    }
    RECT box = f.box;
    target->FillRectangle(&box, f.fill, 0, nullptr);
    // This height also places the bottom edge, and leftWidth below places the right one, so
    // opposite edges must be equally thick. Both cuts count even when their own image is null.
    // With a box bottom of 200 and a top cut 8 high, the bottom edge starts at 192.
    const int32_t topHeight = f.top.cut.bottom - f.top.cut.top;
    if (f.top.image != nullptr) {
        target->CopyImage(box.left + f.cornerWidth, box.top, f.top.image, &f.top.cut, 0, nullptr);
    }
    if (f.bottom.image != nullptr) {
        target->CopyImage(box.left + f.cornerWidth, box.bottom - topHeight, f.bottom.image, &f.bottom.cut, 0, nullptr);
    }
    const int32_t leftWidth = f.left.cut.right - f.left.cut.left;
    if (f.left.image != nullptr) {
        target->CopyImage(box.left, box.top + f.cornerHeight, f.left.image, &f.left.cut, 0, nullptr);
    }
    if (f.right.image != nullptr) {
        target->CopyImage(box.right - leftWidth, box.top + f.cornerHeight, f.right.image, &f.right.cut, 0, nullptr);
    }
    if (f.topLeft != nullptr) {
        target->CopyImage(box.left, box.top, f.topLeft, nullptr, 0, nullptr);
    }
    if (f.topRight != nullptr) {
        target->CopyImage(box.right - f.cornerWidth, box.top, f.topRight, nullptr, 0, nullptr);
    }
    if (f.bottomLeft != nullptr) {
        target->CopyImage(box.left, box.bottom - f.cornerHeight, f.bottomLeft, nullptr, 0, nullptr);
    }
    if (f.bottomRight != nullptr) {
        target->CopyImage(box.right - f.cornerWidth, box.bottom - f.cornerHeight, f.bottomRight, nullptr, 0, nullptr);
    }
}

// Right and bottom lie just past the control: x 10 and width 50 give a right of 60. Without a form
// manager the box is empty.
RECT ControlBox(FormManager* forms, LONG form, LONG control)
{
    ControlRect r{};
    if (forms != nullptr) {
        forms->GetControlRect(form, control, &r);
    }
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}
