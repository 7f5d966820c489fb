// Span, line and rectangle-fill loops, one instantiation per opacity kind. Positions are offsets from the first
// pixel, so no pointer is formed beyond the pixels that are drawn.
#include <cstddef>
#include <cstdint>

#include "framework/pixel_loops.h"

namespace {

using namespace pixel_ops;

// Both ends are drawn: |to - from| + 1 pixels, backwards along the pitch when to < from. The tag only keeps the
// horizontal and vertical members apart.
template <int kind, int tag>
int SpanLoopT(uint32_t opacity, uint16_t colour, uint16_t* first, int32_t from, int32_t to, int32_t pitch)
{
    typedef typename Kind<kind>::Writer W;
    const uint32_t w = opacity >> 3;
    const int64_t n = to >= from ? int64_t(to) - from : int64_t(from) - to;
    const ptrdiff_t step = to >= from ? pitch : -ptrdiff_t(pitch);
    ptrdiff_t at = 0;
    first[0] = W::Mix(first[0], colour, w);
    for (int64_t k = 0; k < n; ++k) {
        at += step;
        first[at] = W::Mix(first[at], colour, w);
    }
    return 0;
}

// Integer Bresenham; a tie takes the diagonal step; max(dx, dy) + 1 pixels.
template <int kind>
int BresenhamLoopT(uint32_t opacity, uint16_t colour, uint16_t* first, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t xPitch, int32_t yPitch)
{
    typedef typename Kind<kind>::Writer W;
    const uint32_t w = opacity >> 3;
    const int64_t dx = x2 >= x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    const int64_t dy = y2 >= y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
    const ptrdiff_t sx = x2 < x1 ? -ptrdiff_t(xPitch) : xPitch;
    const ptrdiff_t sy = y2 < y1 ? -ptrdiff_t(yPitch) : yPitch;
    ptrdiff_t at = 0;
    if (dx < dy) {
        int64_t e = 2 * dx - dy;
        for (int64_t k = 0; k < dy; ++k) {
            first[at] = W::Mix(first[at], colour, w);
            at += sy;
            if (e >= 0) {
                at += sx;
                e -= 2 * dy;
            }
            e += 2 * dx;
        }
    } else {
        int64_t e = 2 * dy - dx;
        for (int64_t k = 0; k < dx; ++k) {
            first[at] = W::Mix(first[at], colour, w);
            at += sx;
            if (e >= 0) {
                at += sy;
                e -= 2 * dx;
            }
            e += 2 * dy;
        }
    }
    first[at] = W::Mix(first[at], colour, w);
    return 0;
}

// Two pixels wide along the minor axis: a 16.16 accumulator splits the coverage between the pixel on the near side
// of the ideal line and its neighbour. Every pixel is blended, never written plainly.
template <int kind>
int AntialiasedLoopT(uint32_t opacity, uint16_t colour, uint16_t* first, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t xPitch, int32_t yPitch)
{
    typedef typename Kind<kind>::Weight Wt;
    const uint32_t end = Wt::End(opacity);
    const int64_t dx = x2 >= x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    const int64_t dy = int64_t(y2) - y1;
    const ptrdiff_t sx = x2 < x1 ? -ptrdiff_t(xPitch) : xPitch;
    const ptrdiff_t sy = yPitch;
    ptrdiff_t at = 0;
    first[0] = BlendWeighted(first[0], colour, end);
    if (dy == 0 || dx == 0 || dx == dy) {
        const int64_t n = dy == 0 ? dx : dy;
        const ptrdiff_t step = dy == 0 ? sx : (dx == 0 ? sy : sx + sy);
        for (int64_t k = 0; k < n; ++k) {
            at += step;
            first[at] = BlendWeighted(first[at], colour, end);
        }
        return 0;
    }
    const bool steep = dy > dx;
    const uint32_t g = steep ? static_cast<uint32_t>((uint64_t(dx) << 16) / uint64_t(dy))
                             : static_cast<uint32_t>((uint64_t(dy) << 16) / uint64_t(dx));
    const ptrdiff_t major = steep ? sy : sx;
    const ptrdiff_t minor = steep ? sx : sy;
    const int64_t steps = (steep ? dy : dx) - 1;
    uint32_t a = 0;
    for (int64_t k = 0; k < steps; ++k) {
        a += g;
        if (a >= 0x10000u) {
            at += minor;
            a &= 0xFFFFu;
        }
        at += major;
        const uint32_t c = a >> 8;
        first[at] = BlendWeighted(first[at], colour, Wt::Main(c, opacity));
        first[at + minor] = BlendWeighted(first[at + minor], colour, Wt::Neighbour(c, opacity));
    }
    const ptrdiff_t last = (ptrdiff_t(x2) - x1) * xPitch + (ptrdiff_t(y2) - y1) * yPitch;
    first[last] = BlendWeighted(first[last], colour, end);
    return 0;
}

// Rows of pixels: a leading single pixel when the row start is not 4-byte aligned, then pairs as words, then a
// last odd pixel. Row pitches are even, so every row shares the first row's alignment.
template <int kind>
int FillLoopT(uint32_t opacity, uint16_t colour, uint16_t* row, int32_t perRow, int32_t rows, int32_t rowPitch)
{
    typedef typename Kind<kind>::Writer W;
    typedef typename Kind<kind>::PairWriter PW;
    const uint32_t w = opacity >> 3;
    const uint32_t pair = uint32_t(colour) | (uint32_t(colour) << 16);
    const bool lead = !Aligned(row);
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* p = row;
        int32_t n = perRow;
        if (lead && n > 0) {
            p[0] = W::Mix(p[0], colour, w);
            ++p;
            --n;
        }
        if constexpr (kind == OPACITY_WEIGHTED) {
            // Pixel by pixel the weighted blend turns into vector code.
            for (int32_t k = 0; k < n; ++k) {
                p[k] = W::Mix(p[k], colour, w);
            }
        } else {
            const int32_t pairs = n >> 1;
            for (int32_t k = 0; k < pairs; ++k) {
                if constexpr (W::opaque) {
                    StorePair(p + 2 * k, pair);
                } else {
                    StorePair(p + 2 * k, PW::Mix(LoadPair(p + 2 * k), pair, w));
                }
            }
            if (n & 1) {
                p[n - 1] = W::Mix(p[n - 1], colour, w);
            }
        }
        if (r + 1 < rows) {
            row += rowPitch;
        }
    }
    return 0;
}

template <int kind>
void InstallKind(BlitterSet& set)
{
    set.horizontalSpan[kind] = &SpanLoopT<kind, 0>;
    set.verticalSpan[kind] = &SpanLoopT<kind, 1>;
    set.bresenhamLine[kind] = &BresenhamLoopT<kind>;
    set.antialiasedLine[kind] = &AntialiasedLoopT<kind>;
    set.fill[kind] = &FillLoopT<kind>;
}

}  // namespace

namespace pixel_ops::PIXEL_LOOPS_ISA {

void InstallLineLoops(BlitterSet& set)
{
    InstallKind<OPACITY_OPAQUE>(set);
    InstallKind<OPACITY_HALF>(set);
    InstallKind<OPACITY_WEIGHTED>(set);
}

}  // namespace pixel_ops::PIXEL_LOOPS_ISA
