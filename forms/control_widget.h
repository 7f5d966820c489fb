// Control widgets: what a form control shows when code draws it instead of its own sprite: a text from the frames
// of a glyph-strip sprite, a text in a bitmap font, a counter or clock from digit frames, image digits, a needle
// turned about a pivot, or a draw callback of the control's owner.
#pragma once

#include <memory>

#include "platform/types.h"

class BitmapFont;
class GraphicsContext;
class Sprite;
class Surface;

struct ControlRect {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
};

// Called each frame while the control and its callback widget are both visible; the result is ignored.
typedef int (*ControlDrawCallback)(Surface* target, LONG controlId, const ControlRect* rect);

enum WidgetKind : DWORD {
    WIDGET_KIND_COUNTER = 0,
    WIDGET_KIND_CLOCK = 1,
    WIDGET_KIND_GLYPH_TEXT = 2,
    WIDGET_KIND_CALLBACK = 3,
    WIDGET_KIND_NEEDLE = 4,
    WIDGET_KIND_FONT_TEXT = 5,
};

constexpr DWORD WIDGET_ALIGN_LEFT = 0x1;
constexpr DWORD WIDGET_ALIGN_RIGHT = 0x2;
constexpr DWORD WIDGET_ALIGN_CENTRE = 0x4;
constexpr DWORD WIDGET_ALIGN_BOTTOM = 0x10;
constexpr DWORD WIDGET_ALIGN_MIDDLE = 0x20;

constexpr DWORD WIDGET_TEXT_CAPACITY = 128;  // UTF-16 units with the terminator

constexpr DWORD WIDGET_TRANSFORM_POSITION = 0x1;
constexpr DWORD WIDGET_TRANSFORM_ANGLE = 0x2;
constexpr DWORD WIDGET_TRANSFORM_ZOOM = 0x4;

// The layout of a glyph-strip text: its render surface's size and where the numerator and denominator start.
struct GlyphTextLayout {
    const WCHAR* text = nullptr;  // the measured text (after a leading '~')
    LONG length = 0;
    bool fraction = false;
    LONG slash = -1;  // index of the fraction's '/' within text
    LONG width = 0;   // measured width; the render surface is width + 1 wide
    LONG height = 0;
    LONG numeratorX = 0;
    LONG denominatorX = 0;
};

class ControlWidget {
public:
    // Hidden, with nothing to draw until an Init; the destructor runs Release.
    ControlWidget();
    ~ControlWidget();
    ControlWidget(const ControlWidget&) = delete;
    ControlWidget& operator=(const ControlWidget&) = delete;

    // Initialisation, one per kind, with the control's index (by which the table finds the widget); a null rect
    // keeps the rectangle; angle, zoom and tint reset. 1, or 0 when a font text's font cannot be built (it then
    // draws nothing). Counter, text and image-digit kinds become visible; callback and needle keep their visibility.
    // Digits from strip frames 0 to 9 (and 11 for a clock's separator), kind WIDGET_KIND_COUNTER or _CLOCK.
    int InitCounter(GraphicsContext* context, Sprite* strip, const ControlRect* rect, DWORD align, DWORD kind,
                    LONG controlIndex);
    // A text from strip frames, frame k standing for glyphOrder[k]; starts with an empty text.
    int InitGlyphText(GraphicsContext* context, Sprite* strip, const ControlRect* rect, DWORD align, LONG controlIndex,
                      const WCHAR* glyphOrder);
    // A text in a bitmap font cut from a copy of fontImage in glyphOrder; starts with an empty text.
    int InitFontText(GraphicsContext* context, const Surface* fontImage, const ControlRect* rect, DWORD align,
                     LONG controlIndex, const WCHAR* glyphOrder);
    // Calls callback with controlId (the control's id, not its index) each frame; keeps its alignment.
    int InitCallback(GraphicsContext* context, LONG controlIndex, LONG controlId, const ControlRect* rect,
                     ControlDrawCallback callback);
    // The needle sprite's current image turned about the rectangle's centre; keeps its alignment.
    int InitNeedle(GraphicsContext* context, LONG controlIndex, Sprite* needle, const ControlRect* rect);
    // Digits cut from a 6 x 2 grid of image and mask (not owned); a clock of hours, minutes and seconds for
    // WIDGET_KIND_CLOCK.
    int InitImageDigits(GraphicsContext* context, Surface* image, Surface* mask, const ControlRect* rect, DWORD align,
                        DWORD kind, LONG controlIndex);
    // Frees the text, the glyph order, the font and the render surface; always 1.
    int Release();

    // Draws by kind while visible; alpha reaches glyph text, needle and counter digits only. Always 0.
    int Draw(Surface* target, DWORD alpha);

    // Copies at most 127 units of text (null clears it); fit != 0 resizes the rectangle to the measured glyph-strip
    // text (an empty text leaves it). Nothing for a widget without a text buffer (not a text kind).
    void SetText(const WCHAR* text, DWORD fit);
    // The text, null for a widget without a text buffer.
    const WCHAR* GetText() const { return text.get(); }
    // The number a counter, clock or image-digit widget shows; AddValue and SubtractValue wrap around.
    void SetValue(LONG v) { value = v; }
    void AddValue(LONG d) { value = static_cast<LONG>(static_cast<DWORD>(value) + static_cast<DWORD>(d)); }
    void SubtractValue(LONG d) { value = static_cast<LONG>(static_cast<DWORD>(value) - static_cast<DWORD>(d)); }
    LONG GetValue() const { return value; }
    // By the flags: the rectangle's position (WIDGET_TRANSFORM_POSITION), the angle in degrees, the zoom in percent.
    void SetTransform(LONG x, LONG y, LONG degrees, LONG zoomPercent, DWORD flags);
    // The angle in hundredths of a degree; the pivot moves from the centre by length * sin across and
    // length * (1 - cos) down. Returns the new pivot y. Meant for needles: it overwrites any kind's glyph size.
    LONG SetNeedle(LONG angle, LONG length);
    // Draws glyph and font texts in the colour while on != 0.
    void SetTint(DWORD on, COLORREF colour);

    // The widget's own visible flag; its control's visible bit must be set too for it to be drawn.
    void Show() { visible = 1; }
    void Hide() { visible = 0; }
    bool IsVisible() const { return visible != 0; }
    // The index of its control within the form.
    LONG GetControlIndex() const { return controlIndex; }
    // The id a callback widget passes to its callback; for the other kinds this is the control index.
    LONG GetControlId() const { return controlId; }
    DWORD GetKind() const { return kind; }
    // The widget's rectangle (a copy of its control's when made, then moved and fitted); nothing for a null out.
    void GetRect(ControlRect* out) const;
    // Moves the rectangle; a needle's pivot stays where it was.
    void SetPosition(LONG x, LONG y);
    // Angle in hundredths of a degree, zoom in percent; glyph width and height (a needle's pivot x and y).
    LONG GetAngle() const { return angle; }
    LONG GetZoom() const { return zoom; }
    LONG GetGlyphWidth() const { return glyphWidth; }
    LONG GetGlyphHeight() const { return glyphHeight; }
    // The strip or needle sprite, null for the other kinds.
    Sprite* GetStrip() const { return strip; }
    // A glyph text's order (null for the other kinds) and the text tint, for the tests that read the screen.
    const WCHAR* GetGlyphOrder() const { return glyphOrder.get(); }
    bool IsTinted() const { return tintOn != 0; }
    COLORREF GetTint() const { return tintColour; }
    // Forgets the strip or needle sprite, which the bank is about to drop; a counter, glyph-text or needle widget
    // then draws nothing (font texts keep their own copy).
    void DetachSprite() { strip = nullptr; }

    // Glyph-strip text: the layout of the current text, and its rendering into a render surface (created here).
    // Exposed so that the rendering can be checked before it is turned and zoomed onto the target.
    // False without a text buffer, for a null out or an empty text.
    bool MeasureGlyphText(GlyphTextLayout* out) const;
    // 0, or E_FAIL without a strip, with nothing to measure or an empty size, or the surface's creation error.
    HRESULT RenderGlyphText(Surface* into) const;

private:
    void ResetCommon(GraphicsContext* ctx, const ControlRect* r, DWORD a, DWORD k, LONG index);
    bool AllocText();
    void DrawCounter(Surface* target, DWORD alpha);
    void DrawGlyphText(Surface* target, DWORD alpha);
    void DrawFontText(Surface* target);
    void DrawNeedle(Surface* target, DWORD alpha);
    void DrawImageDigits(Surface* target);
    LONG FindGlyph(WCHAR c) const;

    LONG value = 0;
    LONG controlIndex = 0;
    LONG controlId = 0;  // the callback's argument
    DWORD align = 0;
    DWORD kind = 0;
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    DWORD visible = 0;
    LONG glyphWidth = 0;   // needle: centre x
    LONG glyphHeight = 0;  // needle: centre y
    std::unique_ptr<BitmapFont> font;
    Sprite* strip = nullptr;
    ControlDrawCallback callback = nullptr;
    Surface* digitImage = nullptr;
    Surface* digitMask = nullptr;
    std::unique_ptr<WCHAR[]> text;
    std::unique_ptr<WCHAR[]> glyphOrder;
    LONG angle = 0;
    LONG zoom = 0;
    GraphicsContext* context = nullptr;
    DWORD tintOn = 0;
    COLORREF tintColour = 0;
    std::unique_ptr<Surface> scratch;  // the glyph-text render surface, kept between frames
};
