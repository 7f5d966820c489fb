// The blitter set: one table of every pixel loop the drawing dispatchers can choose, built once per graphics
// context, and the two RGB565 blends that all loops and the colour effects share.
#pragma once

#include <cstdint>

// Opacity kinds, the last index of every loop table. An opacity of 255 (or none) is opaque, 128 the exact half.
enum OpacityKind { OPACITY_OPAQUE = 0, OPACITY_HALF = 1, OPACITY_WEIGHTED = 2, OPACITY_KIND_COUNT = 3 };

// Colour modes of the copy, stretch and rotation loops.
enum ColourMode { COLOUR_PLAIN = 0, COLOUR_KEYED = 1, COLOUR_KEYED_FILL = 2, COLOUR_FILL = 3 };

// Alignment groups of the copy loops (bit 1 of the row-start addresses). For alpha copies the third group is "mixed".
enum AlignmentGroup { ALIGN_SAME_PARITY = 0, ALIGN_TARGET_ODD = 1, ALIGN_SOURCE_ODD = 2, ALIGN_MIXED = 2 };

// The value passed as key when no colour key applies: no 16-bit pixel equals it.
constexpr uint32_t NO_COLOUR_KEY = 0x10000;

// The blends are always inlined: the loops are also built for AVX2, and an out-of-line copy made there must never
// serve the baseline build.

// Each field becomes floor(p / 2) + floor(q / 2): the blend of an opacity of exactly 128.
[[gnu::always_inline]] inline uint16_t BlendHalf(uint32_t p, uint32_t q)
{
    return static_cast<uint16_t>(((p >> 1) & 0x7BEFu) + ((q >> 1) & 0x7BEFu));
}

// Each field X becomes Xbase + floor((Xtop - Xbase) * w / 32). Every product fits 16 signed bits and the
// arithmetic shift rounds a negative step down, so the compiler can blend eight pixels per vector. A weight of
// 32 (used inside the loops only) gives the top pixel exactly.
[[gnu::always_inline]] inline uint16_t BlendFields(uint16_t base, uint16_t top, uint16_t w)
{
    // 16-bit operands throughout: the vectoriser then keeps 16 pixels in one AVX2 register (8 with SSE2).
    const int16_t wt = static_cast<int16_t>(w);
    const int16_t r = static_cast<int16_t>(base >> 11), g = static_cast<int16_t>((base >> 5) & 63);
    const int16_t b = static_cast<int16_t>(base & 31);
    const int16_t rt = static_cast<int16_t>(top >> 11), gt = static_cast<int16_t>((top >> 5) & 63);
    const int16_t bt = static_cast<int16_t>(top & 31);
    const int16_t ro = static_cast<int16_t>(r + (static_cast<int16_t>((rt - r) * wt) >> 5));
    const int16_t go = static_cast<int16_t>(g + (static_cast<int16_t>((gt - g) * wt) >> 5));
    const int16_t bo = static_cast<int16_t>(b + (static_cast<int16_t>((bt - b) * wt) >> 5));
    return static_cast<uint16_t>((ro << 11) | (go << 5) | bo);
}

// The weighted blend, w in 0..31.
[[gnu::always_inline]] inline uint16_t BlendWeighted(uint32_t base, uint32_t top, uint32_t w)
{
    return BlendFields(static_cast<uint16_t>(base), static_cast<uint16_t>(top), static_cast<uint16_t>(w));
}

// Loop signatures; every pitch is in pixels and may be negative. The loops cannot fail and return 0.
typedef int (*SpanLoop)(uint32_t opacity, uint16_t colour, uint16_t* first, int32_t from, int32_t to, int32_t pitch);
typedef int (*LineLoop)(uint32_t opacity, uint16_t colour, uint16_t* first, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, int32_t xPitch, int32_t yPitch);
typedef int (*FillLoop)(uint32_t opacity, uint16_t colour, uint16_t* row, int32_t perRow, int32_t rows,
                        int32_t rowPitch);
typedef int (*CopyLoop)(uint32_t key, uint16_t fill, uint32_t opacity, uint16_t* target, const uint16_t* source,
                        int32_t perRow, int32_t rows, int32_t targetPitch, int32_t sourcePitch);
typedef int (*AlphaCopyLoop)(uint32_t opacity, uint16_t* target, const uint16_t* source, const uint16_t* alpha,
                             int32_t perRow, int32_t rows, int32_t targetPitch, int32_t sourcePitch,
                             int32_t alphaPitch);
typedef int (*StretchLoop)(uint32_t key, uint16_t fill, uint32_t opacity, uint16_t* target, const uint16_t* source,
                           int32_t targetPerRow, int32_t targetRows, int32_t sourcePerRow, int32_t sourceRows,
                           int32_t targetInnerPitch, int32_t targetOuterPitch, int32_t sourceOuterPitch,
                           int32_t innerStep, int32_t outerStep);
typedef int (*RotateLoop)(uint32_t key, uint16_t fill, uint32_t opacity, int32_t sineStep, int32_t cosineStep,
                          uint16_t* target, const uint16_t* source, int64_t centreInner, int64_t centreOuter,
                          int32_t targetPerRow, int32_t targetRows, int32_t sourcePerRow, int32_t sourceRows,
                          int32_t targetInnerPitch, int32_t targetOuterPitch, int32_t sourceInnerPitch,
                          int32_t sourceOuterPitch);

// The loops are templates over small stateless pixel operations; the set holds one instantiation of every
// combination, so the dispatchers choose once per call and no flag is tested per pixel.
// Which loops a set holds: the fastest this processor runs, or the plain build that every processor runs (for the
// tests that compare the two). Both give the same pixels.
enum BlitterChoice { BLITTERS_FASTEST = 0, BLITTERS_PLAIN = 1 };

class BlitterSet {
public:
    explicit BlitterSet(BlitterChoice choice = BLITTERS_FASTEST);
    virtual ~BlitterSet();
    BlitterSet(const BlitterSet&) = delete;
    BlitterSet& operator=(const BlitterSet&) = delete;

    SpanLoop horizontalSpan[OPACITY_KIND_COUNT];
    SpanLoop verticalSpan[OPACITY_KIND_COUNT];
    LineLoop antialiasedLine[OPACITY_KIND_COUNT];
    LineLoop bresenhamLine[OPACITY_KIND_COUNT];
    FillLoop fill[OPACITY_KIND_COUNT];
    CopyLoop copy[3][3][OPACITY_KIND_COUNT];         // alignment group x colour mode (plain, keyed, keyed fill)
    AlphaCopyLoop alphaCopy[3][OPACITY_KIND_COUNT];  // alignment group (same parity, target odd, mixed)
    StretchLoop stretch[4][OPACITY_KIND_COUNT];      // colour mode
    RotateLoop rotate[4][OPACITY_KIND_COUNT];        // colour mode
    // Whether the copy, fill and line loops are the AVX2 build.
    bool wide = false;
};

// The graphics context makes the set once and destroys it on release.
BlitterSet* CreateBlitterSet();
void DestroyBlitterSet(BlitterSet* set);

// The loop kind of a valid opacity (1..255; the callers refuse the rest and draw nothing for 0).
inline OpacityKind OpacityKindOf(uint32_t opacity)
{
    if (opacity >= 255) {
        return OPACITY_OPAQUE;
    }
    if (opacity == 128) {
        return OPACITY_HALF;
    }
    return OPACITY_WEIGHTED;
}
