// Control widgets: initialisation per kind, text measuring, and drawing. Glyph-strip texts are rendered into a
// magenta render surface and then copied turned, zoomed and tinted about their own centre.
#include "forms/control_widget.h"

#include <cmath>
#include <new>

#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/surface.h"
#include "platform/crt.h"

namespace {

// RenderGlyphText fills its surface with this colour and then declares it transparent, and
// InitFontText hands it to the font as its key. Glyph art that uses exactly this colour would
// therefore disappear.
constexpr COLORREF RENDER_KEY = 0xFF00FF;
constexpr DWORD CLOCK_SEPARATOR_FRAME = 11;
// Pi / 18000: angles are held in hundredths of a degree, so 9000 units give pi / 2.
constexpr double NEEDLE_RADIANS_PER_UNIT = 1.7453292519444444e-4;

// Zero counts as one digit, so a counter at 0 still draws a "0"; the largest DWORD gives 10.
DWORD DecimalDigits(DWORD v)
{
    DWORD n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Makes a copy that the caller owns and frees with delete[]. A null source becomes an empty
// string, so a null result means only that the allocation failed.
WCHAR* CopyString(const WCHAR* s)
{
    const size_t n = s != nullptr ? WStrLen(s) : 0;
    WCHAR* copy = new (std::nothrow) WCHAR[n + 1];
    if (copy == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
        copy[i] = s[i];
    }
    copy[n] = 0;
    return copy;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares BitmapFont
// and Surface, and unique_ptr needs the complete types to delete them.
ControlWidget::ControlWidget() = default;

ControlWidget::~ControlWidget()
{
    Release();
}

// Can be called repeatedly. The strip, the digit images, the kind and the visible flag stay as
// they are, so a counter still draws afterwards, while text kinds stop for want of a text buffer.
int ControlWidget::Release()
{
    text.reset();
    glyphOrder.reset();
    font.reset();
    scratch.reset();
    return 1;
}

// The common start of each Init. It leaves value, visible, the tint colour and the glyph size
// alone, so a counter's number survives a new Init. The callback is cleared and controlId set to
// the index here, so an Init that wants others must set them after this call.
void ControlWidget::ResetCommon(GraphicsContext* ctx, const ControlRect* r, DWORD a, DWORD k, LONG index)
{
    context = ctx;
    if (r != nullptr) {
        x = r->x;
        y = r->y;
        width = r->width;
        height = r->height;
    }
    align = a;
    kind = k;
    controlIndex = index;
    controlId = index;
    angle = 0;
    // The member starts at 0, so the neutral 100 percent has to be set here.
    zoom = 100;
    tintOn = 0;
    callback = nullptr;
}

// Zeroing the whole buffer makes the text start empty. If the allocation fails, text stays null,
// and SetText, measuring and drawing then do nothing.
bool ControlWidget::AllocText()
{
    text.reset(new (std::nothrow) WCHAR[WIDGET_TEXT_CAPACITY]);
    if (!text) {
        return false;
    }
    for (DWORD i = 0; i < WIDGET_TEXT_CAPACITY; ++i) {
        text[i] = 0;
    }
    return true;
}

int ControlWidget::InitCounter(GraphicsContext* ctx, Sprite* s, const ControlRect* r, DWORD a, DWORD k, LONG index)
{
    ResetCommon(ctx, r, a, k, index);
    strip = s;
    // The glyph size is taken once, here; measuring and drawing use these stored numbers and do
    // not ask the sprite again.
    glyphWidth = s != nullptr ? s->GetDrawnWidth() : 0;
    glyphHeight = s != nullptr ? s->GetDrawnHeight() : 0;
    digitImage = nullptr;
    digitMask = nullptr;
    text.reset();
    glyphOrder.reset();
    font.reset();
    visible = 1;
    return 1;
}

int ControlWidget::InitGlyphText(GraphicsContext* ctx, Sprite* s, const ControlRect* r, DWORD a, LONG index,
                                 const WCHAR* order)
{
    // Must come first, because InitCounter drops the text and the glyph order that the next two
    // lines create.
    InitCounter(ctx, s, r, a, WIDGET_KIND_GLYPH_TEXT, index);
    glyphOrder.reset(CopyString(order));
    AllocText();
    return 1;
}

int ControlWidget::InitFontText(GraphicsContext* ctx, const Surface* fontImage, const ControlRect* r, DWORD a,
                                LONG index, const WCHAR* order)
{
    ResetCommon(ctx, r, a, WIDGET_KIND_FONT_TEXT, index);
    strip = nullptr;
    digitImage = nullptr;
    digitMask = nullptr;
    glyphOrder.reset();
    text.reset();
    // A widget that was a font text before keeps its BitmapFont object, which is then filled again
    // below.
    if (!font) {
        font.reset(new (std::nothrow) BitmapFont(ctx));
    }
    // Each early return leaves text null, as AllocText runs only after the font is built.
    // DrawFontText then returns at once, even if the widget was visible before.
    if (!font || fontImage == nullptr) {
        return 0;
    }
    if (FAILED(font->CreateCopy(const_cast<Surface*>(fontImage)))) {
        return 0;
    }
    if (FAILED(font->BuildFromStrip(order, RENDER_KEY, 0, nullptr))) {
        return 0;
    }
    glyphWidth = font->GetWidth();
    glyphHeight = font->GetHeight();
    AllocText();
    visible = 1;
    return 1;
}

int ControlWidget::InitCallback(GraphicsContext* ctx, LONG index, LONG id, const ControlRect* r, ControlDrawCallback cb)
{
    const DWORD keepVisible = visible;
    ResetCommon(ctx, r, align, WIDGET_KIND_CALLBACK, index);
    // These two follow ResetCommon, which has just set controlId to the index and the callback to
    // null.
    controlId = id;
    callback = cb;
    strip = nullptr;
    digitImage = nullptr;
    digitMask = nullptr;
    text.reset();
    glyphOrder.reset();
    font.reset();
    visible = keepVisible;
    return 1;
}

int ControlWidget::InitNeedle(GraphicsContext* ctx, LONG index, Sprite* needle, const ControlRect* r)
{
    const DWORD keepVisible = visible;
    ResetCommon(ctx, r, align, WIDGET_KIND_NEEDLE, index);
    strip = needle;
    digitImage = nullptr;
    digitMask = nullptr;
    text.reset();
    glyphOrder.reset();
    font.reset();
    // For a needle the glyph size fields hold the pivot in target coordinates, not a size: x 100
    // and width 41 give 100 + 20 = 120.
    glyphWidth = x + width / 2;
    glyphHeight = y + height / 2;
    visible = keepVisible;
    return 1;
}

int ControlWidget::InitImageDigits(GraphicsContext* ctx, Surface* image, Surface* mask, const ControlRect* r, DWORD a,
                                   DWORD k, LONG index)
{
    ResetCommon(ctx, r, a, k, index);
    strip = nullptr;
    digitImage = image;
    digitMask = mask;
    text.reset();
    glyphOrder.reset();
    font.reset();
    // The grid has 6 columns and 2 rows, so a 120 x 40 image gives cells of 20 x 20. Any remainder
    // of the division is left unused at the right and bottom edges.
    glyphWidth = image != nullptr ? static_cast<LONG>(static_cast<DWORD>(image->GetWidth()) / 6) : 0;
    glyphHeight = image != nullptr ? static_cast<LONG>(static_cast<DWORD>(image->GetHeight()) / 2) : 0;
    visible = 1;
    return 1;
}

void ControlWidget::GetRect(ControlRect* out) const
{
    if (out == nullptr) {
        return;
    }
    out->x = x;
    out->y = y;
    out->width = width;
    out->height = height;
}

void ControlWidget::SetPosition(LONG nx, LONG ny)
{
    x = nx;
    y = ny;
}

void ControlWidget::SetTransform(LONG nx, LONG ny, LONG degrees, LONG zoomPercent, DWORD flags)
{
    if (flags & WIDGET_TRANSFORM_POSITION) {
        x = nx;
        y = ny;
    }
    if (flags & WIDGET_TRANSFORM_ANGLE) {
        // Takes whole degrees, so 90 is stored as 9000; SetNeedle takes the hundredths directly.
        angle = degrees * 100;
    }
    if (flags & WIDGET_TRANSFORM_ZOOM) {
        zoom = zoomPercent;
    }
}

void ControlWidget::SetTint(DWORD on, COLORREF colour)
{
    tintOn = on;
    tintColour = colour;
}

// Moves the picture's centre along a circle whose own centre lies length below the rectangle's
// centre. With a = 9000 and length = 50 the pivot goes 50 right and 50 down; with a = 0 it is back
// at the rectangle's centre. It is worked out from the rectangle each time, so repeated calls do
// not add up, and a call after SetPosition brings the pivot along.
LONG ControlWidget::SetNeedle(LONG a, LONG length)
{
    angle = a;
    const double dx = length * std::sin(a * NEEDLE_RADIANS_PER_UNIT);
    // sin(90 degrees - a) is cos(a), so this is length * (1 - cos a).
    const double dy = length * (1.0 - std::sin((9000 - a) * NEEDLE_RADIANS_PER_UNIT));
    glyphWidth = x + width / 2 + static_cast<LONG>(dx);
    glyphHeight = y + height / 2 + static_cast<LONG>(dy);
    return glyphHeight;
}

// The index found is the strip frame to show. With a character listed twice the first place wins,
// and -1 means there is no glyph for it.
LONG ControlWidget::FindGlyph(WCHAR c) const
{
    if (!glyphOrder) {
        return -1;
    }
    for (LONG i = 0; glyphOrder[i] != 0; ++i) {
        if (glyphOrder[i] == c) {
            return i;
        }
    }
    return -1;
}

// Works from the stored glyph size alone and must agree with the steps RenderGlyphText takes,
// since that method sizes its surface from this result.
bool ControlWidget::MeasureGlyphText(GlyphTextLayout* out) const
{
    if (!text || out == nullptr) {
        return false;
    }
    const WCHAR* s = text.get();
    // A leading '~' asks for a stacked fraction and is itself never measured or drawn. Without a
    // '/' after it the rest is laid out as plain text.
    const bool candidate = s[0] == u'~';
    if (candidate) {
        ++s;
    }
    const LONG n = static_cast<LONG>(WStrLen(s));
    if (n == 0) {
        return false;
    }
    // Neighbouring glyphs share one pixel column, so each advances by one less than its width.
    const LONG a = glyphWidth - 1;
    LONG blanks = 0;
    LONG slash = -1;
    for (LONG i = 0; i < n; ++i) {
        if (s[i] == u' ' || s[i] == u'.') {
            ++blanks;
        }
        if (s[i] == u'/') {
            slash = i;
        }
    }
    GlyphTextLayout l;
    // Points into the widget's own buffer, so the layout is good only until the text is replaced
    // or released.
    l.text = s;
    l.length = n;
    l.fraction = candidate && slash >= 0;
    // The longer side sets the width and the shorter is centred over or under it. For "~3/12" with
    // 11 pixel glyphs the advance is 10, the width 20 and numeratorX (20 - 10) / 2 = 5.
    if (l.fraction) {
        const LONG left = slash;
        const LONG right = n - slash - 1;
        l.slash = slash;
        if (right > left) {
            l.width = a * right;
            l.numeratorX = (a * right - a * left) / 2;
        } else {
            l.width = a * left;
            l.denominatorX = (a * left - a * right) / 2;
        }
        // Numerator and denominator start one and a half glyph heights apart: for height 20 the
        // rows begin at 0 and 30, and the total is 50.
        l.height = glyphHeight * 5 / 2;
    } else {
        // Spaces and dots take about half an advance: "1.5" with 11 pixel glyphs measures 30 - 5 =
        // 25.
        l.width = a * n - (a * blanks) / 2;
        l.height = glyphHeight;
    }
    *out = l;
    return true;
}

// The buffer is cleared before the copy and the last unit is never written, so the text stays
// terminated. The clearing also means that t must not point into this widget's own buffer, as
// GetText's result does.
void ControlWidget::SetText(const WCHAR* t, DWORD fit)
{
    if (!text) {
        return;
    }
    for (DWORD i = 0; i < WIDGET_TEXT_CAPACITY; ++i) {
        text[i] = 0;
    }
    if (t != nullptr) {
        for (DWORD i = 0; i < WIDGET_TEXT_CAPACITY - 1 && t[i] != 0; ++i) {
            text[i] = t[i];
        }
    }
    if (fit == 0) {
        return;
    }
    GlyphTextLayout l;
    if (!MeasureGlyphText(&l)) {
        return;
    }
    width = l.width;
    height = l.height;
}

HRESULT ControlWidget::RenderGlyphText(Surface* into) const
{
    if (into == nullptr || strip == nullptr) {
        return E_FAIL;
    }
    GlyphTextLayout l;
    if (!MeasureGlyphText(&l)) {
        return E_FAIL;
    }
    // The extra column holds the end of the last glyph: three 11 pixel glyphs start at 0, 10 and
    // 20 and reach 31, while the measured width is 30.
    const LONG w = l.width + 1;
    const LONG h = l.height;
    // A surface with an empty side is outside the surface model: nothing to draw.
    if (w < 1 || h < 1) {
        return E_FAIL;
    }
    HRESULT hr = into->Create(SURFACE_SYSTEM_MEMORY, w, h);
    if (FAILED(hr)) {
        return hr;
    }
    into->FillRectangle(nullptr, RENDER_KEY, 0, nullptr);
    into->SetTransparentColor(RENDER_KEY);
    // Glyphs that reach past an edge are clipped, not refused.
    into->SetClipRect(nullptr);

    const LONG gw = glyphWidth;
    const LONG gh = glyphHeight;
    const LONG a = gw - 1;
    LONG px = l.numeratorX;
    LONG py = 0;
    for (LONG i = 0; i < l.length; ++i) {
        const WCHAR c = l.text[i];
        if (c == u' ') {
            px += a / 2;
            continue;
        }
        // The fraction's '/' is not drawn; it moves down three quarters of a glyph for the bar,
        // then as much again for the denominator.
        if (l.fraction && i == l.slash) {
            py += gh / 2 + gh / 4;
            const LONG bar = FindGlyph(u'_');
            if (bar >= 0) {
                strip->SetFrame(static_cast<DWORD>(bar));
                // With glyphs one pixel wide the advance is 0 and the loop would never end, so the
                // step becomes the full width.
                const LONG stepX = a > 0 ? a : w;
                for (LONG bx = 0; bx < w; bx += stepX) {
                    strip->Draw(into, bx, py, 255, 1, 1);
                }
            }
            px = l.denominatorX;
            py += gh / 2 + gh / 4;
            continue;
        }
        const LONG k = FindGlyph(c);
        // A character without a glyph is skipped without advancing, although its width was
        // measured.
        if (k < 0) {
            continue;
        }
        // The strip is left on the last frame drawn, so whoever shares the sprite must set its own
        // frame before drawing.
        strip->SetFrame(static_cast<DWORD>(k));
        if (c == u'.') {
            // The dot is pulled back towards the glyph before it. At width 11 it goes back 3 and
            // then forward 7, a net 4 instead of 10.
            px -= gw / 2 - gw / 4;
            strip->Draw(into, px, py, 255, 1, 1);
            px += gw / 2 + gw / 4;
        } else {
            strip->Draw(into, px, py, 255, 1, 1);
            px += a;
        }
    }
    return 0;
}

int ControlWidget::Draw(Surface* target, DWORD alpha)
{
    if (visible == 0 || target == nullptr) {
        return 0;
    }
    switch (kind) {
        case WIDGET_KIND_GLYPH_TEXT:
            DrawGlyphText(target, alpha);
            break;
        case WIDGET_KIND_CALLBACK:
            if (callback != nullptr) {
                // The rectangle lives only for this call, so a callback must not keep the pointer.
                ControlRect r{x, y, width, height};
                callback(target, controlId, &r);
            }
            break;
        case WIDGET_KIND_NEEDLE:
            DrawNeedle(target, alpha);
            break;
        case WIDGET_KIND_FONT_TEXT:
            DrawFontText(target);
            break;
        default:
            // Counters and clocks come here with either source. Their Init methods set one and
            // null the other, so after DetachSprite neither is left.
            if (strip != nullptr) {
                DrawCounter(target, alpha);
            } else if (digitImage != nullptr && digitMask != nullptr) {
                DrawImageDigits(target);
            }
            break;
    }
    return 0;
}

// Draws from the last digit leftwards, as v % 10 yields the lowest digit first. The value is read
// as unsigned, so -1 shows as 4294967295.
void ControlWidget::DrawCounter(Surface* target, DWORD alpha)
{
    DWORD v = static_cast<DWORD>(value);
    const bool clock = kind == WIDGET_KIND_CLOCK;
    // A clock has two digits, the separator and two digits, with leading zeros: 1234 shows 12:34
    // and 45 shows 00:45. Higher digits are dropped.
    const LONG count = clock ? 5 : static_cast<LONG>(DecimalDigits(v));
    const LONG a = glyphWidth - 1;
    // Starts one advance left of the rectangle, and the alignment adds the distance to the last
    // digit. For 123 with x 100, width 60 and advance 10, left gives 120, right 150 and centre 150
    // - 15 = 135. With no horizontal bit the number ends just left of x.
    LONG px = x - a;
    if (align & WIDGET_ALIGN_LEFT) {
        px += count * a;
    } else if (align & WIDGET_ALIGN_RIGHT) {
        px += width;
    } else if (align & WIDGET_ALIGN_CENTRE) {
        px += width - (width - count * a) / 2;
    }
    for (LONG i = 0; i < count; ++i) {
        DWORD frame;
        // The separator uses up no digit of v.
        if (clock && i == 2) {
            frame = CLOCK_SEPARATOR_FRAME;
        } else {
            frame = v % 10;
            v /= 10;
        }
        strip->SetFrame(frame);
        strip->Draw(target, px, y, alpha, 1, 1);
        px -= a;
    }
}

void ControlWidget::DrawGlyphText(Surface* target, DWORD alpha)
{
    if (!text || strip == nullptr) {
        return;
    }
    if (!scratch) {
        scratch.reset(new (std::nothrow) Surface(context));
    }
    if (!scratch) {
        return;
    }
    // An empty text fails here too, so nothing is copied.
    if (FAILED(RenderGlyphText(scratch.get()))) {
        return;
    }
    const LONG w = scratch->GetWidth();
    const LONG h = scratch->GetHeight();
    // The copy is placed by its centre, so that turning and zooming leave the text in place; the
    // alignments below shift that centre. Left is tested first and equals having no horizontal
    // bit.
    LONG cx = x + w / 2;
    LONG cy = y + h / 2;
    if (align & WIDGET_ALIGN_LEFT) {
    } else if (align & WIDGET_ALIGN_RIGHT) {
        cx += width - w;
    } else if (align & WIDGET_ALIGN_CENTRE) {
        // For a text wider than the rectangle this is negative, and it sticks out on both sides.
        cx += (width - w) / 2;
    }
    if (align & WIDGET_ALIGN_BOTTOM) {
        cy += height - h;
    } else if (align & WIDGET_ALIGN_MIDDLE) {
        cy += (height - h) / 2;
    }
    TransformEffects fx{};
    fx.fillColour = tintColour;
    fx.opacity = alpha;
    fx.rotation = angle;
    fx.zoom = static_cast<DWORD>(zoom);
    fx.centreX = cx;
    fx.centreY = cy;
    DWORD flags = TRANSFORM_TRANSPARENT | TRANSFORM_OPACITY | TRANSFORM_ROTATE | TRANSFORM_ZOOM | TRANSFORM_CENTER;
    if (tintOn != 0) {
        flags |= TRANSFORM_FILL;
    }
    target->CopyImageTransformed(nullptr, scratch.get(), nullptr, flags, &fx);
}

void ControlWidget::DrawFontText(Surface* target)
{
    if (!text || !font || text[0] == 0) {
        return;
    }
    LONG py = y;
    if (align & WIDGET_ALIGN_BOTTOM) {
        py = y + height - glyphHeight;
    } else if (align & WIDGET_ALIGN_MIDDLE) {
        py += (height - glyphHeight) / 2;
    }
    CopyEffects fx{};
    DWORD flags = 0;
    CopyEffects* effects = nullptr;
    if (tintOn != 0) {
        flags = COPY_FILL;
        fx.fillColour = tintColour;
        effects = &fx;
    }
    // Only the anchor is chosen here: left edge, right edge or middle. Unlike a glyph text, a font
    // text with no horizontal bit is not drawn at all.
    if (align & WIDGET_ALIGN_LEFT) {
        target->DrawBitmapText(x, py, text.get(), font.get(), 1, 0, flags, effects);
    } else if (align & WIDGET_ALIGN_RIGHT) {
        target->DrawBitmapText(x + width, py, text.get(), font.get(), TEXT_RIGHT, 0, flags, effects);
    } else if (align & WIDGET_ALIGN_CENTRE) {
        target->DrawBitmapText(x + width / 2, py, text.get(), font.get(), TEXT_CENTER, 0, flags, effects);
    }
}

void ControlWidget::DrawNeedle(Surface* target, DWORD alpha)
{
    if (strip == nullptr) {
        return;
    }
    Surface* image = strip->GetCurrentImage();
    if (image == nullptr) {
        return;
    }
    TransformEffects fx{};
    fx.opacity = alpha;
    fx.rotation = angle;
    // The widget's own zoom is not used, so SetTransform's zoom has no effect on a needle.
    fx.zoom = 100;
    fx.centreX = glyphWidth;
    fx.centreY = glyphHeight;
    // Keyed, so that the ground around the needle's picture does not turn as a box.
    target->CopyImageTransformed(nullptr, image, nullptr,
                                 TRANSFORM_OPACITY | TRANSFORM_ROTATE | TRANSFORM_CENTER | TRANSFORM_TRANSPARENT, &fx);
}

// Works like DrawCounter, but the cells stand side by side without the shared column, so the step
// is the full glyph width.
void ControlWidget::DrawImageDigits(Surface* target)
{
    DWORD v = static_cast<DWORD>(value);
    const bool clock = kind == WIDGET_KIND_CLOCK;
    // Eight cells make a clock: 123456 shows 12:34:56, with separators at places 2 and 5 from the
    // right.
    const LONG count = clock ? 8 : static_cast<LONG>(DecimalDigits(v));
    const LONG gw = glyphWidth;
    const LONG gh = glyphHeight;
    LONG px = x - gw;
    if (align & WIDGET_ALIGN_LEFT) {
        px += count * gw;
    } else if (align & WIDGET_ALIGN_RIGHT) {
        px += width;
    } else if (align & WIDGET_ALIGN_CENTRE) {
        px += width - (width - count * gw) / 2;
    }
    for (LONG i = 0; i < count; ++i) {
        DWORD cell;
        if (clock && (i == 2 || i == 5)) {
            cell = 10;  // column 4 of row 1
        } else {
            cell = v % 10;
            v /= 10;
        }
        // Cells count along the rows: digit 7 is column 1 of row 1, so with 20 pixel cells it
        // starts at (20, 20). The same rectangle is cut from the mask, which must share the
        // image's layout.
        const LONG cx = static_cast<LONG>(cell % 6) * gw;
        const LONG cy = static_cast<LONG>(cell / 6) * gh;
        RECT r{cx, cy, cx + gw, cy + gh};
        target->CopyImageWithAlpha(px, y, digitImage, &r, digitMask, &r, 0, nullptr);
        px -= gw;
    }
}
