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
    ControlWidget();
    ~ControlWidget();
    ControlWidget(const ControlWidget&) = delete;
    ControlWidget& operator=(const ControlWidget&) = delete;

    // Initialisation, one per kind; 1, or 0 when a font text's font cannot be built.
    int InitCounter(GraphicsContext* context, Sprite* strip, const ControlRect* rect, DWORD align, DWORD kind,
                    LONG controlIndex);
    int InitGlyphText(GraphicsContext* context, Sprite* strip, const ControlRect* rect, DWORD align,
                      LONG controlIndex, const WCHAR* glyphOrder);
    int InitFontText(GraphicsContext* context, const Surface* fontImage, const ControlRect* rect, DWORD align,
                     LONG controlIndex, const WCHAR* glyphOrder);
    int InitCallback(GraphicsContext* context, LONG controlIndex, LONG controlId, const ControlRect* rect,
                     ControlDrawCallback callback);
    int InitNeedle(GraphicsContext* context, LONG controlIndex, Sprite* needle, const ControlRect* rect);
    int InitImageDigits(GraphicsContext* context, Surface* image, Surface* mask, const ControlRect* rect, DWORD align,
                        DWORD kind, LONG controlIndex);
    int Release();

    int Draw(Surface* target, DWORD alpha);

    void SetText(const WCHAR* text, DWORD fit);
    const WCHAR* GetText() const { return text.get(); }
    void SetValue(LONG v) { value = v; }
    void AddValue(LONG d) { value = static_cast<LONG>(static_cast<DWORD>(value) + static_cast<DWORD>(d)); }
    void SubtractValue(LONG d) { value = static_cast<LONG>(static_cast<DWORD>(value) - static_cast<DWORD>(d)); }
    LONG GetValue() const { return value; }
    void SetTransform(LONG x, LONG y, LONG degrees, LONG zoomPercent, DWORD flags);
    LONG SetNeedle(LONG angle, LONG length);
    void SetTint(DWORD on, COLORREF colour);

    void Show() { visible = 1; }
    void Hide() { visible = 0; }
    bool IsVisible() const { return visible != 0; }
    LONG GetControlIndex() const { return controlIndex; }
    LONG GetControlId() const { return controlId; }
    DWORD GetKind() const { return kind; }
    void GetRect(ControlRect* out) const;
    void SetPosition(LONG x, LONG y);
    LONG GetAngle() const { return angle; }
    LONG GetZoom() const { return zoom; }
    LONG GetGlyphWidth() const { return glyphWidth; }
    LONG GetGlyphHeight() const { return glyphHeight; }
    Sprite* GetStrip() const { return strip; }
    // Forgets the strip or needle sprite, which the bank is about to drop; the widget then draws nothing.
    void DetachSprite() { strip = nullptr; }

    // Glyph-strip text: the layout of the current text, and its rendering into a render surface (created here).
    // Exposed so that the rendering can be checked before it is turned and zoomed onto the target.
    bool MeasureGlyphText(GlyphTextLayout* out) const;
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
