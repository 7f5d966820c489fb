// The stateless pixel operations the loops are built over, and the installers that fill a BlitterSet with every
// instantiation. Private to the pixel-loop sources. The copy and line sources are compiled twice, for the baseline
// instruction set and once more for AVX2 (twice the vector width), each build in a namespace of its own so that
// nothing of one can stand in for the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/blitter_set.h"

#ifndef PIXEL_LOOPS_ISA
#define PIXEL_LOOPS_ISA baseline
#endif

namespace pixel_ops {
namespace PIXEL_LOOPS_ISA {

// Pixel pairs move as 32-bit words through memcpy (the low half is the pixel at the lower address), so no pointer
// is ever read through a type it does not have.
inline uint32_t LoadPair(const uint16_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StorePair(uint16_t* p, uint32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// Colour sources: what a drawn pixel gets.
struct SourceColour {
    static uint32_t Pick(uint32_t source, uint32_t) { return source; }
    static uint32_t PickPair(uint32_t source, uint32_t) { return source; }
};
struct FillColour {
    static uint32_t Pick(uint32_t, uint32_t fill) { return fill; }
    static uint32_t PickPair(uint32_t, uint32_t fillPair) { return fillPair; }
};

// Key tests: whether a source pixel is drawn, and whether the source is read at all.
struct KeySkip {
    static constexpr bool readsSource = true;
    static constexpr bool keyed = true;
    static bool Draws(uint32_t source, uint32_t key) { return source != key; }
    // The same test in 16 bits, which keeps vector lanes 16 bits wide; only for a key that is a pixel value.
    static bool Draws16(uint16_t source, uint16_t key) { return source != key; }
};
struct NoKeyTest {
    static constexpr bool readsSource = true;
    static constexpr bool keyed = false;
    static bool Draws(uint32_t, uint32_t) { return true; }
    static bool Draws16(uint16_t, uint16_t) { return true; }
};
struct NoKeyNoSource {
    static constexpr bool readsSource = false;
    static constexpr bool keyed = false;
    static bool Draws(uint32_t, uint32_t) { return true; }
    static bool Draws16(uint16_t, uint16_t) { return true; }
};

// Writers: the new value of target pixel d drawn with colour c; w is the weight in 32ths (weighted kind only).
struct WriteOpaque {
    static constexpr bool opaque = true;
    static uint16_t Mix(uint32_t, uint32_t c, uint32_t) { return static_cast<uint16_t>(c); }
};
struct WriteHalf {
    static constexpr bool opaque = false;
    static uint16_t Mix(uint32_t d, uint32_t c, uint32_t) { return BlendHalf(c, d); }
};
struct WriteWeighted {
    static constexpr bool opaque = false;
    static uint16_t Mix(uint32_t d, uint32_t c, uint32_t w) { return BlendWeighted(d, c, w); }
};

// The same writers on pixel pairs; each half gets exactly the single-pixel result.
struct PairWriteOpaque {
    static uint32_t Mix(uint32_t, uint32_t c, uint32_t) { return c; }
};
struct PairWriteHalf {
    static uint32_t Mix(uint32_t d, uint32_t c, uint32_t)
    {
        return ((c >> 1) & 0x7BEF7BEFu) + ((d >> 1) & 0x7BEF7BEFu);
    }
};
struct PairWriteWeighted {
    static uint32_t Mix(uint32_t d, uint32_t c, uint32_t w)
    {
        const uint32_t lo = BlendWeighted(d & 0xFFFFu, c & 0xFFFFu, w);
        const uint32_t hi = BlendWeighted(d >> 16, c >> 16, w);
        return lo | (hi << 16);
    }
};

// Sixteen pixels in one value (the compilers' vector extensions): one AVX2 register, two SSE2 ones. Lanes wrap
// like the 16-bit casts of the one-pixel operations, and a signed lane shifts arithmetically, so a lane gives
// exactly what the one-pixel form gives. They live inside the pixel-loop sources only, so the compiler's note that a
// vector argument's calling convention differs between the two builds says nothing that matters here.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef uint16_t PixelVector __attribute__((vector_size(32)));
typedef int16_t FieldVector __attribute__((vector_size(32)));
constexpr int32_t PIXEL_VECTOR_LANES = 16;

inline PixelVector LoadPixels(const uint16_t* p)
{
    PixelVector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StorePixels(uint16_t* p, PixelVector v)
{
    std::memcpy(p, &v, sizeof v);
}
inline PixelVector Broadcast(uint16_t v)
{
    const PixelVector zero = {};
    return zero + v;
}
// A lane mask (all ones where the comparison held) picks a or b.
inline PixelVector Pick(PixelVector mask, PixelVector a, PixelVector b)
{
    return (mask & a) | (~mask & b);
}

// BlendFields on sixteen pixels.
inline PixelVector BlendFieldsVector(PixelVector base, PixelVector top, PixelVector w)
{
    const FieldVector wt = reinterpret_cast<FieldVector>(w);
    const FieldVector r = reinterpret_cast<FieldVector>(base >> 11);
    const FieldVector g = reinterpret_cast<FieldVector>((base >> 5) & 63);
    const FieldVector b = reinterpret_cast<FieldVector>(base & 31);
    const FieldVector rt = reinterpret_cast<FieldVector>(top >> 11);
    const FieldVector gt = reinterpret_cast<FieldVector>((top >> 5) & 63);
    const FieldVector bt = reinterpret_cast<FieldVector>(top & 31);
    const FieldVector ro = r + (((rt - r) * wt) >> 5);
    const FieldVector go = g + (((gt - g) * wt) >> 5);
    const FieldVector bo = b + (((bt - b) * wt) >> 5);
    return reinterpret_cast<PixelVector>((ro << 11) | (go << 5) | bo);
}

// Weights of anti-aliased lines (end, main and neighbour weights of a coverage byte) and of alpha copies.
struct FullWeight {
    static uint32_t End(uint32_t) { return 31; }
    static uint32_t Main(uint32_t c, uint32_t) { return (255u - c) >> 3; }
    static uint32_t Neighbour(uint32_t c, uint32_t) { return (255u - (c ^ 0xFEu)) >> 3; }
    // Alpha copy weight in 32ths: the alpha pixel's green byte g weights the source, from 244 on it is copied
    // (32), and an alpha of 0 leaves the target (0). Without branches the loop turns into vector code.
    static uint16_t Alpha(uint16_t a, uint16_t)
    {
        const uint16_t g = static_cast<uint16_t>((a >> 3) & 0xFC);
        return static_cast<uint16_t>(a == 0 ? 0 : (g >= 244 ? 32 : g >> 3));
    }
    static PixelVector Alpha(PixelVector a, uint16_t)
    {
        const PixelVector g = (a >> 3) & 0xFC;
        const PixelVector w = Pick(reinterpret_cast<PixelVector>(g >= 244), Broadcast(32), g >> 3);
        return w & reinterpret_cast<PixelVector>(a != 0);
    }
};
struct HalfWeight {
    static uint32_t End(uint32_t) { return 16; }
    static uint32_t Main(uint32_t c, uint32_t) { return (255u - c) >> 4; }
    static uint32_t Neighbour(uint32_t c, uint32_t) { return (255u - (c ^ 0xFEu)) >> 4; }
    static uint16_t Alpha(uint16_t a, uint16_t) { return static_cast<uint16_t>((a >> 7) & 0xF); }
    static PixelVector Alpha(PixelVector a, uint16_t) { return (a >> 7) & 0xF; }
};
struct OpacityWeight {
    static uint32_t End(uint32_t o) { return o >> 3; }
    static uint32_t Main(uint32_t c, uint32_t o) { return ((255u - c) * o) >> 11; }
    static uint32_t Neighbour(uint32_t c, uint32_t o) { return ((255u - (c ^ 0xFEu)) * o) >> 11; }
    static uint16_t Alpha(uint16_t a, uint16_t o)
    {
        // 252 * 255 still fits 16 bits.
        const uint16_t l = static_cast<uint16_t>(static_cast<uint16_t>(((a >> 3) & 0xFC) * o) >> 8);
        return static_cast<uint16_t>(a == 0 ? 0 : (l >= 244 ? 32 : l >> 3));
    }
    static PixelVector Alpha(PixelVector a, uint16_t o)
    {
        const PixelVector l = (((a >> 3) & 0xFC) * o) >> 8;
        const PixelVector w = Pick(reinterpret_cast<PixelVector>(l >= 244), Broadcast(32), l >> 3);
        return w & reinterpret_cast<PixelVector>(a != 0);
    }
};

// The writer, pair writer and weight of one opacity kind.
template <int kind>
struct Kind;
template <>
struct Kind<OPACITY_OPAQUE> {
    typedef WriteOpaque Writer;
    typedef PairWriteOpaque PairWriter;
    typedef FullWeight Weight;
};
template <>
struct Kind<OPACITY_HALF> {
    typedef WriteHalf Writer;
    typedef PairWriteHalf PairWriter;
    typedef HalfWeight Weight;
};
template <>
struct Kind<OPACITY_WEIGHTED> {
    typedef WriteWeighted Writer;
    typedef PairWriteWeighted PairWriter;
    typedef OpacityWeight Weight;
};

// The key test and colour source of one colour mode.
template <int mode>
struct Mode;
template <>
struct Mode<COLOUR_PLAIN> {
    typedef NoKeyTest Key;
    typedef SourceColour Colour;
};
template <>
struct Mode<COLOUR_KEYED> {
    typedef KeySkip Key;
    typedef SourceColour Colour;
};
template <>
struct Mode<COLOUR_KEYED_FILL> {
    typedef KeySkip Key;
    typedef FillColour Colour;
};
template <>
struct Mode<COLOUR_FILL> {
    typedef NoKeyNoSource Key;
    typedef FillColour Colour;
};

// Whether a row start lies on a 4-byte boundary.
inline bool Aligned(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 2u) == 0;
}

}  // namespace PIXEL_LOOPS_ISA

// The loop sources of this build see its operations as pixel_ops::.
using namespace PIXEL_LOOPS_ISA;
}  // namespace pixel_ops

// Each build of the copy and line sources fills its part of the set; the transformed copies have one build.
namespace pixel_ops::baseline {
void InstallLineLoops(BlitterSet& set);
void InstallCopyLoops(BlitterSet& set);
}  // namespace pixel_ops::baseline
namespace pixel_ops::avx2 {
void InstallLineLoops(BlitterSet& set);
void InstallCopyLoops(BlitterSet& set);
}  // namespace pixel_ops::avx2

void InstallTransformLoops(BlitterSet& set);
