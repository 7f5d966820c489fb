// The drawing operations of Surface: lines, outlines, fills, keyed and blended copies, alpha copies and bitmap
// text; their clipping, the memory rows they hand to the loops, and the dispatchers that pick each loop.
#include "framework/surface_draw.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/bitmap_font.h"
#include "framework/colour.h"
#include "framework/graphics_context.h"
#include "framework/result.h"

namespace {

// Draws lines, outlines, fills, copies and bitmap text into the 16-bit pixels of a Surface. A call
// clips its coordinates first, then checks state, bounds and layout, turns rectangles into
// MemoryRows, and lets a dispatcher index the display's blitter tables by opacity kind, colour
// mode and start alignment. Because clipping comes first, a shape that is clipped away returns
// S_OK even on a locked surface; DrawRectangle and DrawBitmapText check the target up front
// instead. Outlines are built on DrawLine and text on CopyImage, so the rules of those apply to
// them.
bool NoBoundsCheck(const Surface& target)
{
    return (target.descriptor.flags & SURFACE_NO_BOUNDS_CHECK) != 0;
}

bool PointInside(const Surface& s, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < s.descriptor.width && y < s.descriptor.height;
}

// Pixels are two bytes, so bit 1 of the address tells whether one starts a 4-byte word: 0x1000
// gives true, 0x1002 false.
bool IsAligned(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 2u) == 0;
}

// Edges are added in 64 bits and narrowed here, so an overflowing one stops at the end of the
// range instead of wrapping round into the surface.
LONG Saturate(int64_t v)
{
    return static_cast<LONG>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

// {x, y, x + w, y + h}, an edge beyond 32 bits held at the end of the range: such an edge lies outside every
// surface and clip rectangle either way. False when one was held.
bool SizedRect(int64_t x, int64_t y, int64_t w, int64_t h, RECT* out)
{
    *out = {Saturate(x), Saturate(y), Saturate(x + w), Saturate(y + h)};
    return int64_t(out->right) == x + w && int64_t(out->bottom) == y + h;
}

int64_t Width(const RECT& r)
{
    return int64_t(r.right) - r.left;
}
int64_t Height(const RECT& r)
{
    return int64_t(r.bottom) - r.top;
}

// Cohen-Sutherland outcode against the inclusive range L..R-1, T..B-1.
int OutCode(const RECT& c, int32_t x, int32_t y)
{
    // Bits: 1 below, 2 above, 4 right, 8 left. With the clip {0, 0, 100, 50} the point (120, -5)
    // gets 2 | 4 = 6; a point inside gets 0.
    int code = 0;
    if (y > c.bottom - 1) {
        code = 1;
    } else if (y < c.top) {
        code = 2;
    }
    if (x > c.right - 1) {
        code |= 4;
    } else if (x < c.left) {
        code |= 8;
    }
    return code;
}

// a + (b - a) * num / den in 64 bits, truncating toward zero; the result lies between a and b.
int32_t Interpolate(int32_t a, int32_t b, int64_t num, int64_t den)
{
    return static_cast<int32_t>(int64_t(a) + (int64_t(b) - a) * num / den);
}

// Whether a whole-surface fill or copy of this target may treat its buffer as one block.
bool WholeBufferUsable(const Surface& target)
{
    if ((target.descriptor.flags & SURFACE_SYSTEM_MEMORY) == 0) {
        return false;
    }
    return !target.IsDisplaySurface() || IsFrameBufferContiguous(target.GetState());
}

// A bad opacity or an opacity of 0 returns before the table is touched. BlittersOf is null without
// a display state, so callers must pass the Rgb565 check first.
HRESULT DispatchFill(const Surface& target, const MemoryRows& rows, uint32_t flags, const uint32_t* opacity,
                     uint16_t colour)
{
    const OpacityChoice o = ChooseOpacity((flags & DRAW_OPACITY) != 0, opacity);
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    return BlittersOf(target)->fill[o.kind](o.value, colour, rows.start, rows.perRow, rows.rows, rows.outerPitch);
}

// Turns flags up to 0x7 into the three indices of the copy table: alignment group, colour mode and
// opacity kind. No inner pitch is passed, so the starts must come from RowsOf, which makes rows
// run forward in memory.
HRESULT DispatchCopy(const Surface& target, const MemoryRows& t, const MemoryRows& s, uint32_t flags,
                     const CopyEffects* effects, COLORREF sourceKey)
{
    if ((flags & (COPY_FILL | COPY_OPACITY)) != 0 && effects == nullptr) {
        return E_INVALIDARG;
    }
    const OpacityChoice o = ChooseOpacity((flags & COPY_OPACITY) != 0, effects ? &effects->opacity : nullptr);
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    const bool keyed = (flags & COPY_TRANSPARENT) != 0;
    const bool filled = (flags & COPY_FILL) != 0;
    if (filled && !keyed) {
        return S_OK;  // the plain fill never comes here: CopyImage fills instead
    }
    const int mode = !keyed ? COLOUR_PLAIN : (filled ? COLOUR_KEYED_FILL : COLOUR_KEYED);
    const uint32_t key = keyed ? PackColour(sourceKey) : NO_COLOUR_KEY;
    const uint16_t fill = filled ? PackColour(effects->fillColour) : 0;
    const bool ta = IsAligned(t.start), sa = IsAligned(s.start);
    // Equal answers mean both starts sit at the same half of a 4-byte word and stay in step along
    // the row. Otherwise the unaligned one names the group: an aligned target with an odd source
    // gives ALIGN_SOURCE_ODD.
    const int group = ta == sa ? ALIGN_SAME_PARITY : (ta ? ALIGN_SOURCE_ODD : ALIGN_TARGET_ODD);
    return BlittersOf(target)->copy[group][mode][o.kind](key, fill, o.value, t.start, s.start, t.perRow, t.rows,
                                                         t.outerPitch, s.outerPitch);
}

HRESULT DispatchAlphaCopy(const Surface& target, const MemoryRows& t, const MemoryRows& s, const MemoryRows& a,
                          uint32_t flags, const uint32_t* opacity)
{
    const OpacityChoice o = ChooseOpacity((flags & DRAW_OPACITY) != 0, opacity);
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    const bool ta = IsAligned(t.start), sa = IsAligned(s.start), aa = IsAligned(a.start);
    // The mixed group is the fallback for every combination the two tests miss, such as an aligned
    // target with odd source and alpha.
    int group = ALIGN_MIXED;
    if (ta == sa && sa == aa) {
        group = ALIGN_SAME_PARITY;
    } else if (!ta && sa && aa) {
        group = ALIGN_TARGET_ODD;
    }
    return BlittersOf(target)->alphaCopy[group][o.kind](o.value, t.start, s.start, a.start, t.perRow, t.rows,
                                                        t.outerPitch, s.outerPitch, a.outerPitch);
}

}  // namespace

// Moves one outside end at a time onto a clip edge until both codes are 0 or share a bit. With
// clip {0, 0, 100, 50} the line (0, 0)-(200, 20) has code2 = 4, so x2 becomes 99 and y2 becomes 20
// * 99 / 200 = 9, and both ends are inside. The ends may have been changed even when the result is
// false.
bool ClipLine(const Surface& target, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2)
{
    if (!target.HasClipRect()) {
        return true;
    }
    const RECT& c = target.clipRect;
    int code1 = OutCode(c, *x1, *y1);
    int code2 = OutCode(c, *x2, *y2);
    // Each move puts one end on an edge; a handful of moves always settles it.
    for (int moves = 0; moves < 16; ++moves) {
        if ((code1 | code2) == 0) {
            return true;
        }
        // A shared bit puts both ends beyond the same edge, so nothing can be visible. Past this
        // test the other end is on the inner side of the chosen edge, so the divisor passed to
        // Interpolate is not 0.
        if ((code1 & code2) != 0) {
            return false;
        }
        const bool first = code1 != 0;
        const int code = first ? code1 : code2;
        int32_t x = 0, y = 0;
        if (code & 1) {
            y = c.bottom - 1;
            x = Interpolate(*x1, *x2, int64_t(y) - *y1, int64_t(*y2) - *y1);
        } else if (code & 2) {
            y = c.top;
            x = Interpolate(*x1, *x2, int64_t(y) - *y1, int64_t(*y2) - *y1);
        } else if (code & 4) {
            x = c.right - 1;
            y = Interpolate(*y1, *y2, int64_t(x) - *x1, int64_t(*x2) - *x1);
        } else {
            x = c.left;
            y = Interpolate(*y1, *y2, int64_t(x) - *x1, int64_t(*x2) - *x1);
        }
        if (first) {
            *x1 = x;
            *y1 = y;
            code1 = OutCode(c, x, y);
        } else {
            *x2 = x;
            *y2 = y;
            code2 = OutCode(c, x, y);
        }
    }
    return false;
}

bool ClipFillRect(const Surface& target, RECT* rect)
{
    if (!target.HasClipRect()) {
        return true;
    }
    ClampRect(rect, &target.clipRect);
    return !IsRectEmpty(*rect);
}

bool ClipCopyRect(const Surface& target, int32_t* x, int32_t* y, RECT* sourceRect)
{
    if (!target.HasClipRect()) {
        return true;
    }
    RECT dst;
    SizedRect(*x, *y, Width(*sourceRect), Height(*sourceRect), &dst);
    ClampRect(&dst, &target.clipRect);
    if (IsRectEmpty(dst)) {
        return false;
    }
    const int64_t left = sourceRect->left, top = sourceRect->top;
    sourceRect->left = Saturate(left + (int64_t(dst.left) - *x));
    sourceRect->top = Saturate(top + (int64_t(dst.top) - *y));
    sourceRect->right = Saturate(left + (int64_t(dst.right) - *x));
    sourceRect->bottom = Saturate(top + (int64_t(dst.bottom) - *y));
    *x = dst.left;
    *y = dst.top;
    return true;
}

// The alpha rectangle alone sets the size of the copy. Both rectangles lose the same left and top
// cut and then get the clipped size, so a larger source is trimmed as well.
bool ClipAlphaCopy(const Surface& target, int32_t* x, int32_t* y, RECT* sourceRect, RECT* alphaRect)
{
    if (!target.HasClipRect()) {
        return true;
    }
    RECT dst;
    SizedRect(*x, *y, Width(*alphaRect), Height(*alphaRect), &dst);
    ClampRect(&dst, &target.clipRect);
    if (IsRectEmpty(dst)) {
        return false;
    }
    const int64_t cutLeft = int64_t(dst.left) - *x, cutTop = int64_t(dst.top) - *y;
    for (RECT* r : {sourceRect, alphaRect}) {
        r->left = Saturate(r->left + cutLeft);
        r->top = Saturate(r->top + cutTop);
        r->right = Saturate(int64_t(r->left) + Width(dst));
        r->bottom = Saturate(int64_t(r->top) + Height(dst));
    }
    *x = dst.left;
    *y = dst.top;
    return true;
}

// The first failing check decides the result. CheckLayout's own code is passed through here, while
// CopyImage reports any layout failure as FW_E_WRONG_MODE.
HRESULT CheckDrawTarget(const Surface& target)
{
    if (!target.HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (target.IsLocked()) {
        return FW_E_LOCKED;
    }
    if ((target.descriptor.flags & SURFACE_NO_DRAW) != 0) {
        return FW_E_UNAVAILABLE;
    }
    return target.CheckLayout();
}

// Right and bottom are exclusive, so the last pixel is at right - 1 and bottom - 1. Left is never
// compared with right, so callers must reject empty or reversed rectangles first.
bool RectInsideSurface(const Surface& s, const RECT& r)
{
    const int64_t right = int64_t(r.right) - 1, bottom = int64_t(r.bottom) - 1;
    return r.left >= 0 && r.left < s.descriptor.width && right >= 0 && right < s.descriptor.width && r.top >= 0 &&
           r.top < s.descriptor.height && bottom >= 0 && bottom < s.descriptor.height;
}

// Pitches count pixels, and the smaller one is the direction of closer neighbours. With xPitch =
// 320 and yPitch = -1 the pixels of a column are adjacent, so rows run along columns.
bool RowsAlongColumns(const Surface& target)
{
    return std::abs(target.descriptor.yPitch) < std::abs(target.descriptor.xPitch);
}

// For a row of 10 pixels with inner pitch -1, the start moves by 9 * -1 to the lowest address and
// the pitch becomes 1. The sign is lost in the result, so the rotated copy reads it from the
// descriptor. The rectangle must not be empty, or perRow - 1 would move the start the wrong way.
MemoryRows RowsOf(const Surface& surface, const RECT& rect, bool columns)
{
    const SurfaceDescriptor& d = surface.descriptor;
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    MemoryRows rows;
    rows.perRow = columns ? h : w;
    rows.rows = columns ? w : h;
    rows.innerPitch = columns ? d.yPitch : d.xPitch;
    rows.outerPitch = columns ? d.xPitch : d.yPitch;
    ptrdiff_t index = surface.PixelIndex(rect.left, rect.top);
    if (rows.innerPitch < 0) {
        index += ptrdiff_t(rows.perRow - 1) * rows.innerPitch;
        rows.innerPitch = -rows.innerPitch;
    }
    rows.start = surface.pixels + index;
    return rows;
}

// Without the flag the defaults apply and the pointer is not read, so it may be null. An opacity
// of 0 is valid: draws becomes false while result stays S_OK, and callers then return success
// without drawing.
OpacityChoice ChooseOpacity(bool flag, const uint32_t* opacity)
{
    OpacityChoice o;
    if (!flag) {
        return o;
    }
    if (opacity == nullptr || *opacity > OPACITY_MAX) {
        o.result = E_INVALIDARG;
        o.draws = false;
        return o;
    }
    o.value = *opacity;
    o.draws = o.value != 0;
    o.kind = OpacityKindOf(o.value);
    if (o.kind == OPACITY_OPAQUE) {
        o.value = 255;
    }
    return o;
}

HRESULT Surface::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, uint32_t flags,
                          const uint32_t* opacity)
{
    // Ordering the ends by y gives the line loops y1 <= y2. x1 may still exceed x2, also on a
    // horizontal line, which is not swapped.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (!ClipLine(*this, &x1, &y1, &x2, &y2)) {
        return S_OK;
    }
    const HRESULT check = CheckDrawTarget(*this);
    if (check != S_OK) {
        return check;
    }
    if (!NoBoundsCheck(*this) && (!PointInside(*this, x1, y1) || !PointInside(*this, x2, y2))) {
        return FW_E_OUT_OF_BOUNDS;
    }
    if (!Rgb565(*this)) {
        return FW_E_WRONG_MODE;
    }
    const OpacityChoice o = ChooseOpacity((flags & DRAW_OPACITY) != 0, opacity);
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    const uint16_t packed = PackColour(colour);
    const BlitterSet* blitters = BlittersOf(*this);
    uint16_t* first = PixelAddress(x1, y1);
    // Judged on the clipped ends, so a slanted line cut down to one column takes the span loop. A
    // single point lands here too. DRAW_ANTIALIAS affects only the slanted lines below.
    if (x1 == x2) {
        return blitters->verticalSpan[o.kind](o.value, packed, first, y1, y2, descriptor.yPitch);
    }
    if (y1 == y2) {
        return blitters->horizontalSpan[o.kind](o.value, packed, first, x1, x2, descriptor.xPitch);
    }
    const LineLoop* family = (flags & DRAW_ANTIALIAS) != 0 ? blitters->antialiasedLine : blitters->bresenhamLine;
    return family[o.kind](o.value, packed, first, x1, y1, x2, y2, descriptor.xPitch, descriptor.yPitch);
}

// Splits the outline into full-width top and bottom lines and sides without the corners: {0, 0, 4,
// 3} gives two rows of 4 and two sides of 1 pixel, 10 in all. Each line is clipped on its own. An
// error stops the remaining edges but leaves those already drawn.
HRESULT Surface::DrawRectangle(const RECT* rect, COLORREF colour, uint32_t flags, const uint32_t* opacity)
{
    const HRESULT check = CheckDrawTarget(*this);
    if (check != S_OK) {
        return check;
    }
    RECT r;
    GetSurfaceRect(&r, this, rect);
    NormalizeRect(&r);
    if (IsRectEmpty(r)) {
        return FW_E_OUT_OF_BOUNDS;
    }
    const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;
    // No pixel is drawn twice, so a translucent outline has even weight.
    HRESULT result = DrawLine(r.left, r.top, r.right - 1, r.top, colour, flags, opacity);
    if (result != S_OK) {
        return result;
    }
    if (height > 1) {
        result = DrawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, colour, flags, opacity);
        if (result != S_OK) {
            return result;
        }
    }
    if (height > 2) {
        result = DrawLine(r.left, r.top + 1, r.left, r.bottom - 2, colour, flags, opacity);
        if (result != S_OK) {
            return result;
        }
        if (width > 1) {
            result = DrawLine(r.right - 1, r.top + 1, r.right - 1, r.bottom - 2, colour, flags, opacity);
            if (result != S_OK) {
                return result;
            }
        }
    }
    return S_OK;
}

HRESULT Surface::FillRectangle(const RECT* rect, COLORREF colour, uint32_t flags, const uint32_t* opacity)
{
    RECT r;
    GetSurfaceRect(&r, this, rect);
    if (!ClipFillRect(*this, &r)) {
        return S_OK;
    }
    const HRESULT check = CheckDrawTarget(*this);
    if (check != S_OK) {
        return check;
    }
    if (r.right <= r.left || r.bottom <= r.top) {
        return FW_E_OUT_OF_BOUNDS;
    }
    if (!NoBoundsCheck(*this) && !RectInsideSurface(*this, r)) {
        return FW_E_OUT_OF_BOUNDS;
    }
    if (!Rgb565(*this)) {
        return FW_E_WRONG_MODE;
    }
    const uint16_t packed = PackColour(colour);
    // A full clear is one fill over the whole buffer, the padding row and column included.
    if (flags == 0 && r.left == 0 && r.top == 0 && r.right == descriptor.width && r.bottom == descriptor.height &&
        WholeBufferUsable(*this)) {
        FillPixels16(pixels, packed, descriptor.bufferBytes / 2);
        return S_OK;
    }
    const MemoryRows rows = RowsOf(*this, r, RowsAlongColumns(*this));
    if (flags != 0) {
        return DispatchFill(*this, rows, flags, opacity, packed);
    }
    uint16_t* row = rows.start;
    for (int32_t i = 0; i < rows.rows; ++i) {
        FillPixels16(row, packed, static_cast<uint32_t>(rows.perRow));
        if (i + 1 < rows.rows) {
            row += rows.outerPitch;
        }
    }
    return S_OK;
}

// After the checks a copy takes the simplest route that fits: a fill, one block, plain rows or
// single pixels, the effect loop for flags above 0x7, or the keyed and blended loops. Copies
// without flags move raw 16-bit values, so they come before the RGB565 check and do not depend on
// the pixel format.
HRESULT Surface::CopyImage(int32_t x, int32_t y, Surface* source, const RECT* sourceRect, uint32_t flags,
                           const CopyEffects* effects)
{
    if (source == nullptr) {
        return E_INVALIDARG;
    }
    RECT s;
    GetSurfaceRect(&s, source, sourceRect);
    if (!ClipCopyRect(*this, &x, &y, &s)) {
        return S_OK;
    }

    if (!HasPixels() || !source->HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if ((descriptor.flags & SURFACE_NO_DRAW) != 0) {
        return FW_E_UNAVAILABLE;
    }
    if (source->IsLocked()) {
        return FW_E_LOCKED;
    }
    if (CheckLayout() != S_OK || source->CheckLayout() != S_OK) {
        return FW_E_WRONG_MODE;
    }

    RECT dst;
    const bool fits = SizedRect(x, y, Width(s), Height(s), &dst);
    // With a fill and no key every covered pixel gets one colour, so the source supplies only its
    // size. FillRectangle repeats the clipping, which changes nothing by now.
    if ((flags & ~(COPY_FILL | COPY_OPACITY)) == 0 && (flags & COPY_FILL) != 0) {
        if (effects == nullptr) {
            return E_INVALIDARG;
        }
        if (!fits) {
            return FW_E_OUT_OF_BOUNDS;
        }
        const uint32_t drawFlags = (flags & COPY_OPACITY) != 0 ? DRAW_OPACITY : 0;
        return FillRectangle(&dst, effects->fillColour, drawFlags, &effects->opacity);
    }

    if (Width(s) <= 0 || Height(s) <= 0 || !fits) {
        return FW_E_OUT_OF_BOUNDS;
    }
    const int32_t w = static_cast<int32_t>(Width(s)), h = static_cast<int32_t>(Height(s));
    if (!NoBoundsCheck(*this) && (!RectInsideSurface(*this, dst) || !RectInsideSurface(*source, s))) {
        return FW_E_OUT_OF_BOUNDS;
    }

    const SurfaceDescriptor& td = descriptor;
    const SurfaceDescriptor& sd = source->descriptor;
    // Equal size, pitches and origin put each pixel at the same offset in both buffers. Any flag
    // rules this out, since a block move cannot skip key pixels or blend.
    if (flags == 0 && (td.flags & SURFACE_SYSTEM_MEMORY) != 0 && x == 0 && y == 0 && s.left == 0 && s.top == 0 &&
        w == td.width && h == td.height && w == sd.width && h == sd.height && td.xPitch == sd.xPitch &&
        td.yPitch == sd.yPitch && td.origin == sd.origin && WholeBufferUsable(*this)) {
        // One block, no larger than either buffer.
        const uint32_t bytes = td.bufferBytes < sd.bufferBytes ? td.bufferBytes : sd.bufferBytes;
        std::memmove(pixels, source->pixels, bytes);
        return S_OK;
    }

    // The target chooses for both surfaces, so they are walked along the same logical axis even if
    // the source alone would choose the other.
    const bool columns = RowsAlongColumns(*this);
    const MemoryRows t = RowsOf(*this, dst, columns);
    const MemoryRows r = RowsOf(*source, s, columns);
    if (flags == 0) {
        if (t.innerPitch != 1 || r.innerPitch != 1) {
            // The two surfaces do not share a contiguous direction: copy pixel by pixel in logical terms.
            CopyStrided16(PixelAddress(x, y), source->PixelAddress(s.left, s.top), td.xPitch, td.yPitch, sd.xPitch,
                          sd.yPitch, w, h);
            return S_OK;
        }
        uint16_t* to = t.start;
        const uint16_t* from = r.start;
        for (int32_t i = 0; i < t.rows; ++i) {
            std::memmove(to, from, size_t(t.perRow) * sizeof(uint16_t));
            if (i + 1 < t.rows) {
                to += t.outerPitch;
                from += r.outerPitch;
            }
        }
        return S_OK;
    }
    if (!Rgb565(*this)) {
        return FW_E_WRONG_MODE;
    }
    if (flags > 0x7) {
        return ApplyCopyEffects(BlittersOf(*this), t.start, r.start, t.perRow, t.rows, t.outerPitch, r.outerPitch,
                                flags, effects, source->colourKey);
    }
    return DispatchCopy(*this, t, r, flags, effects, source->colourKey);
}

HRESULT Surface::CopyImageWithAlpha(int32_t x, int32_t y, Surface* source, const RECT* sourceRect, Surface* alpha,
                                    const RECT* alphaRect, uint32_t flags, const uint32_t* opacity)
{
    if (source == nullptr || alpha == nullptr) {
        return E_INVALIDARG;
    }
    RECT s, a;
    GetSurfaceRect(&s, source, sourceRect);
    GetSurfaceRect(&a, alpha, alphaRect);
    if (!ClipAlphaCopy(*this, &x, &y, &s, &a)) {
        return S_OK;
    }

    if (!HasPixels() || !alpha->HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked() || alpha->IsLocked()) {
        return FW_E_LOCKED;
    }
    if ((descriptor.flags & SURFACE_NO_DRAW) != 0) {
        return FW_E_UNAVAILABLE;
    }
    if (CheckLayout() != S_OK || alpha->CheckLayout() != S_OK) {
        return FW_E_WRONG_MODE;
    }
    if (!source->HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (source->IsLocked()) {
        return FW_E_LOCKED;
    }
    if (source->CheckLayout() != S_OK) {
        return FW_E_WRONG_MODE;
    }

    const int64_t w = Width(a), h = Height(a);
    RECT dst, src;
    // The source may be larger than the alpha rectangle but not smaller; with alpha 32 x 32 and
    // source 64 x 64 only the upper left 32 x 32 of the source is read.
    if (w <= 0 || h <= 0 || Width(s) < w || Height(s) < h) {
        return FW_E_OUT_OF_BOUNDS;
    }
    if (!SizedRect(x, y, w, h, &dst) || !SizedRect(s.left, s.top, w, h, &src)) {
        return FW_E_OUT_OF_BOUNDS;
    }
    if (!NoBoundsCheck(*this) &&
        (!RectInsideSurface(*this, dst) || !RectInsideSurface(*source, src) || !RectInsideSurface(*alpha, a))) {
        return FW_E_OUT_OF_BOUNDS;
    }
    const bool columns = RowsAlongColumns(*this);
    const MemoryRows t = RowsOf(*this, dst, columns);
    const MemoryRows r = RowsOf(*source, src, columns);
    const MemoryRows m = RowsOf(*alpha, a, columns);
    if (!Rgb565(*this)) {
        return FW_E_WRONG_MODE;
    }
    return DispatchAlphaCopy(*this, t, r, m, flags, opacity);
}

// Copies one glyph at a time from the font, which serves as the source surface. COPY_TRANSPARENT
// is always added so that key-coloured background is skipped; with COPY_FILL and no colour effect
// the rest takes effects->fillColour. A glyph clipped away returns S_OK and the loop goes on; an
// error leaves the earlier glyphs drawn.
HRESULT Surface::DrawBitmapText(int32_t x, int32_t y, const WCHAR* text, BitmapFont* font, uint32_t align, uint32_t,
                                uint32_t copyFlags, const CopyEffects* effects)
{
    if (font == nullptr || text == nullptr || text[0] == 0) {
        return E_INVALIDARG;
    }
    const FontMetrics& m = font->GetMetrics();
    if (m.glyphHeight == 0 || m.stripWidth != font->GetWidth() || !HasPixels() || !font->HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked() || font->IsLocked()) {
        return FW_E_LOCKED;
    }
    if ((descriptor.flags & SURFACE_NO_DRAW) != 0) {
        return FW_E_UNAVAILABLE;
    }
    if (CheckLayout() != S_OK || font->CheckLayout() != S_OK) {
        return FW_E_WRONG_MODE;
    }

    int32_t width = 0;
    const HRESULT measured = font->MeasureText(text, &width);
    if (measured != S_OK) {
        return measured;
    }
    // With x = 100 and a width of 25, right alignment starts at 75 and centring at 88, since 25 /
    // 2 gives 12.
    if ((align & TEXT_RIGHT) != 0) {
        x -= width;
    } else if ((align & TEXT_CENTER) != 0) {
        x -= static_cast<int32_t>(static_cast<uint32_t>(width) / 2);
    }

    const int32_t top = m.hasMarkerRow ? 1 : 0;
    int32_t pen = 0;
    for (size_t k = 0; text[k] != 0; ++k) {
        // Characters above 0xFF share the glyph of their low byte.
        const int g = text[k] & 0xFF;
        // Pre-offset and kerning count only between characters, as do spacing and post-offset
        // below, so the first glyph starts at x and the last adds no gap. Kerning gets the full
        // character codes, the tables only the low byte.
        if (k > 0) {
            pen += m.preOffset[g];
            pen += font->GetKerning(text[k - 1], text[k]);
        }
        const int32_t glyphWidth = m.glyphWidth[g];
        if (glyphWidth == 0) {
            continue;
        }
        const RECT glyph = {m.glyphX[g], top, m.glyphX[g] + glyphWidth, top + m.glyphHeight};
        const HRESULT result = CopyImage(x + pen, y, font, &glyph, copyFlags | COPY_TRANSPARENT, effects);
        if (result != S_OK) {
            return result;
        }
        pen += glyphWidth;
        if (text[k + 1] != 0) {
            pen += m.spacing + m.postOffset[g];
        }
    }
    return S_OK;
}

const BlitterSet* BlittersOf(const Surface& surface)
{
    const DisplayState* state = surface.GetState();
    return state != nullptr ? state->blitters.get() : nullptr;
}

// A true result proves that the display state exists, which is why the drawing calls test it
// before they use BlittersOf.
bool Rgb565(const Surface& surface)
{
    const DisplayState* state = surface.GetState();
    return state != nullptr && IsRgb565Display(state);
}
