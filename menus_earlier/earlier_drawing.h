// What the earlier menu screens share: the picture and colour of a control, fonts cut from a control's picture,
// widths that read 0 for texts the font cannot measure, line breaking at blanks, and framed boxes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;

// The current frame image of the control's sprite; null without one.
Surface* ControlPicture(FormManager* forms, LONG form, LONG control);
// Pixel (0, 0) of the control's picture; black when there is no picture or it cannot be read.
COLORREF ControlColour(FormManager* forms, LONG form, LONG control);
// A font built from a copy of the control's picture with the glyph order (null: the default order) and the colour
// key; null when there is no picture or it holds no font.
std::unique_ptr<BitmapFont> MakeControlFont(GraphicsContext* context, FormManager* forms, LONG form, LONG control,
                                            const WCHAR* order = nullptr);
// The height of the font's strip; 0 without a font.
int32_t FontStripHeight(const BitmapFont* font);
// The text's width in the font; 0 for an empty text, a missing font or a failed measure.
int32_t TextWidth(const BitmapFont* font, const WCHAR* text);
// Draws a non-empty text; an empty one or a missing font draws nothing.
void DrawText(Surface* target, int32_t x, int32_t y, const WCHAR* text, BitmapFont* font, uint32_t align);

// A dictionary text copied into a buffer of n characters, cut to fit.
void CopyText(WCHAR* out, size_t n, const WCHAR* text);
template <size_t N>
void CopyText(std::array<WCHAR, N>& out, const WCHAR* text)
{
    CopyText(out.data(), N, text);
}

// Where a text that is too wide for width is cut: going back from its end, the first blank whose part before it
// fits (the blank is dropped); when no blank gives a part that fits, the word is broken after the last character
// that fits (at least one). Returns the length of the first part and sets *rest to where the second begins.
size_t BreakText(const BitmapFont* font, const WCHAR* text, int32_t width, size_t* rest);

// A picture of the frame of a box, and the part of it that is copied.
struct FramePiece {
    Surface* image = nullptr;
    RECT cut{};
};
// A box drawn as a frame: the fill, the top and bottom edges (cut across), the left and right edges (cut down),
// then the four corners of cw x ch; every copy opaque.
struct BoxFrame {
    RECT box{};
    int32_t cornerWidth = 0;
    int32_t cornerHeight = 0;
    COLORREF fill = 0;
    FramePiece top;
    FramePiece bottom;
    FramePiece left;
    FramePiece right;
    Surface* topLeft = nullptr;
    Surface* topRight = nullptr;
    Surface* bottomLeft = nullptr;
    Surface* bottomRight = nullptr;
};
void DrawBoxFrame(Surface* target, const BoxFrame& frame);

// A control rectangle as {left, top, right, bottom}.
RECT ControlBox(FormManager* forms, LONG form, LONG control);
