// Rectangle copies (plain, keyed, keyed fill) and alpha-weighted copies, per alignment group and opacity kind.
// Rows run forward in memory; row pitches are even, so the first rows' alignment holds for every row.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/pixel_loops.h"

namespace {

using namespace pixel_ops;

// One pixel of a copy: draws the source (or fill) colour unless the source pixel is the key.
template <class Key, class Colour, class W>
inline void CopyPixel(uint16_t* d, uint32_t s, uint32_t key, uint32_t fill, uint32_t w)
{
    const uint32_t old = *d;
    const uint16_t drawn = W::Mix(old, Colour::Pick(s, fill), w);
    *d = Key::Draws(s, key) ? drawn : static_cast<uint16_t>(old);
}

// A run of single pixels, written so the compiler can turn it into vector code: every value stays 16 bits wide.
// A key that no pixel can equal draws every pixel.
template <class Key, class Colour, class W>
inline void CopyRun(uint16_t* d, const uint16_t* s, int32_t n, uint32_t key, uint32_t fill, uint32_t w)
{
    if (Key::keyed && key > 0xFFFFu) {
        CopyRun<NoKeyTest, Colour, W>(d, s, n, key, fill, w);
        return;
    }
    const uint16_t key16 = static_cast<uint16_t>(key);
    const uint16_t fill16 = static_cast<uint16_t>(fill);
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t old = d[i];
        const uint16_t drawn = W::Mix(old, Colour::Pick(s[i], fill16), w);
        d[i] = Key::Draws16(s[i], key16) ? drawn : old;
    }
}

// A run of aligned pairs. A keyed half keeps its target pixel, so a fully keyed pair stays as it was, and only the
// other half of a half-keyed pair changes.
template <class Key, class Colour, class W, class PW>
inline void CopyPairs(uint16_t* d, const uint16_t* s, int32_t pairs, uint32_t key, uint32_t fillPair, uint32_t w)
{
    for (int32_t k = 0; k < pairs; ++k) {
        const uint32_t sp = LoadPair(s + 2 * k);
        const uint32_t dp = LoadPair(d + 2 * k);
        uint32_t out = PW::Mix(dp, Colour::PickPair(sp, fillPair), w);
        if constexpr (Key::keyed) {
            const uint32_t keep = ((sp & 0xFFFFu) == key ? 0x0000FFFFu : 0u) | ((sp >> 16) == key ? 0xFFFF0000u : 0u);
            out = (out & ~keep) | (dp & keep);
        }
        StorePair(d + 2 * k, out);
    }
}

template <int group, int mode, int kind>
int CopyLoopT(uint32_t key, uint16_t fill, uint32_t opacity, uint16_t* target, const uint16_t* source, int32_t perRow,
              int32_t rows, int32_t targetPitch, int32_t sourcePitch)
{
    typedef typename Mode<mode>::Key Key;
    typedef typename Mode<mode>::Colour Colour;
    typedef typename Kind<kind>::Writer W;
    typedef typename Kind<kind>::PairWriter PW;
    const uint32_t w = opacity >> 3;
    const uint32_t fillPair = uint32_t(fill) | (uint32_t(fill) << 16);
    const bool lead = !Aligned(target);
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* d = target;
        const uint16_t* s = source;
        int32_t n = perRow;
        if constexpr (mode == COLOUR_PLAIN && kind == OPACITY_OPAQUE) {
            // Every pixel is drawn whatever its value: a plain memory copy.
            std::memmove(d, s, size_t(n) * sizeof(uint16_t));
        } else if constexpr (group == ALIGN_SAME_PARITY) {
            if (lead && n > 0) {
                CopyPixel<Key, Colour, W>(d, s[0], key, fill, w);
                ++d;
                ++s;
                --n;
            }
            if constexpr (kind == OPACITY_WEIGHTED) {
                // Pixel by pixel the weighted blend turns into vector code; the pair form would not.
                CopyRun<Key, Colour, W>(d, s, n, key, fill, w);
            } else {
                CopyPairs<Key, Colour, W, PW>(d, s, n >> 1, key, fillPair, w);
                if (n & 1) {
                    CopyPixel<Key, Colour, W>(d + n - 1, s[n - 1], key, fill, w);
                }
            }
        } else if constexpr (group == ALIGN_TARGET_ODD) {
            // The source is read by pairs, the target written pixel by pixel.
            const int32_t pairs = n >> 1;
            for (int32_t k = 0; k < pairs; ++k) {
                const uint32_t sp = LoadPair(s + 2 * k);
                CopyPixel<Key, Colour, W>(d + 2 * k, sp & 0xFFFFu, key, fill, w);
                CopyPixel<Key, Colour, W>(d + 2 * k + 1, sp >> 16, key, fill, w);
            }
            if (n & 1) {
                CopyPixel<Key, Colour, W>(d + n - 1, s[n - 1], key, fill, w);
            }
        } else {
            CopyRun<Key, Colour, W>(d, s, n, key, fill, w);
        }
        if (r + 1 < rows) {
            target += targetPitch;
            source += sourcePitch;
        }
    }
    return 0;
}

// One pixel of an alpha copy: the kind's weight of the alpha pixel, 0 leaving the target and 32 copying.
template <class Wt>
inline void AlphaPixel(uint16_t* d, uint16_t s, uint16_t a, uint16_t opacity)
{
    *d = BlendFields(*d, s, Wt::Alpha(a, opacity));
}

// Sprite masks come in runs: wholly transparent, wholly opaque, and graded edges. Sixteen pixels are weighed at
// once, by four 64-bit words of the mask (a vector test would cost moves between register files): a transparent run
// leaves the target untouched and an opaque one is copied, exactly what the blend gives for weights 0 and 32, so
// only graded runs pay for the blend.
constexpr uint64_t MASK_GREEN_FIELDS = 0x003F003F003F003Full;
constexpr uint64_t MASK_LANE_BIT_6 = 0x0040004000400040ull;
constexpr uint64_t MASK_LANE_ONES = 0x0001000100010001ull;

// The smallest green field (0..63) from which the kind's weight is 32 at this opacity; 64 when none is. The
// weight grows with the green field and reads nothing else of a pixel that is not 0.
template <class Wt>
inline uint16_t OpaqueGreen(uint16_t opacity)
{
    uint16_t green = 64;
    while (green > 0 && Wt::Alpha(static_cast<uint16_t>((green - 1) << 5), opacity) == 32) {
        --green;
    }
    return green;
}

// Word by word: a copy into an array goes through the stack, and reading it back stalls on the wider store.
inline uint64_t LoadWord(const uint16_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Bit 6 of a lane is set when its green field is at least 64 - the addend's lane (1..63), as the addition carries
// into it exactly then.
inline uint64_t GreenCarries(uint64_t word, uint64_t addend)
{
    return (((word >> 5) & MASK_GREEN_FIELDS) + addend) & MASK_LANE_BIT_6;
}

template <class Wt>
inline void AlphaRun(uint16_t* d, const uint16_t* s, const uint16_t* a, uint16_t opacity,
                     [[maybe_unused]] uint16_t opaqueGreen)
{
    const uint64_t q0 = LoadWord(a), q1 = LoadWord(a + 4), q2 = LoadWord(a + 8), q3 = LoadWord(a + 12);
    if ((q0 | q1 | q2 | q3) == 0) {
        return;
    }
    const PixelVector w = Wt::Alpha(LoadPixels(a), opacity);
#if defined(__AVX2__)
    // With AVX2 one vector test of the weights costs less than the word test (measured).
    typedef long long Quads __attribute__((vector_size(32)));
    const Quads off = reinterpret_cast<Quads>(w ^ 32);
    const bool opaque = __builtin_ia32_ptestz256(off, off) != 0;
#else
    const uint64_t addend = MASK_LANE_ONES * (64u - opaqueGreen);
    const bool opaque = opaqueGreen < 64 && (GreenCarries(q0, addend) & GreenCarries(q1, addend) &
                                             GreenCarries(q2, addend) & GreenCarries(q3, addend)) == MASK_LANE_BIT_6;
#endif
    if (opaque) {
        StorePixels(d, LoadPixels(s));
        return;
    }
    StorePixels(d, BlendFieldsVector(LoadPixels(d), LoadPixels(s), w));
}

// A row whose target lies within a run's reach after its source must be drawn pixel by pixel, as each pixel then
// reads what the one before it wrote.
inline bool RowsOverlap(const uint16_t* d, const uint16_t* s, int32_t perRow)
{
    const uintptr_t dp = reinterpret_cast<uintptr_t>(d), sp = reinterpret_cast<uintptr_t>(s);
    const uintptr_t bytes = sizeof(uint16_t) * static_cast<uintptr_t>(perRow);
    return dp < sp + bytes && sp < dp + bytes;
}

template <int group, int kind>
int AlphaCopyLoopT(uint32_t opacity, uint16_t* target, const uint16_t* source, const uint16_t* alpha, int32_t perRow,
                   int32_t rows, int32_t targetPitch, int32_t sourcePitch, int32_t alphaPitch)
{
    typedef typename Kind<kind>::Weight Wt;
    const uint16_t o = static_cast<uint16_t>(opacity);
    const uint16_t opaqueGreen = OpaqueGreen<Wt>(o);
    // Every alignment group runs the same rows; the groups stay apart in the table.
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* d = target;
        const uint16_t* s = source;
        const uint16_t* a = alpha;
        int32_t i = 0;
        if (!RowsOverlap(d, s, perRow)) {
            for (; i + PIXEL_VECTOR_LANES <= perRow; i += PIXEL_VECTOR_LANES) {
                AlphaRun<Wt>(d + i, s + i, a + i, o, opaqueGreen);
            }
        }
        for (; i < perRow; ++i) {
            AlphaPixel<Wt>(d + i, s[i], a[i], o);
        }
        if (r + 1 < rows) {
            target += targetPitch;
            source += sourcePitch;
            alpha += alphaPitch;
        }
    }
    return 0;
}

template <int group, int kind>
void InstallGroupKind(BlitterSet& set)
{
    set.copy[group][COLOUR_PLAIN][kind] = &CopyLoopT<group, COLOUR_PLAIN, kind>;
    set.copy[group][COLOUR_KEYED][kind] = &CopyLoopT<group, COLOUR_KEYED, kind>;
    set.copy[group][COLOUR_KEYED_FILL][kind] = &CopyLoopT<group, COLOUR_KEYED_FILL, kind>;
    set.alphaCopy[group][kind] = &AlphaCopyLoopT<group, kind>;
}

template <int group>
void InstallGroup(BlitterSet& set)
{
    InstallGroupKind<group, OPACITY_OPAQUE>(set);
    InstallGroupKind<group, OPACITY_HALF>(set);
    InstallGroupKind<group, OPACITY_WEIGHTED>(set);
}

}  // namespace

namespace pixel_ops::PIXEL_LOOPS_ISA {

void InstallCopyLoops(BlitterSet& set)
{
    InstallGroup<ALIGN_SAME_PARITY>(set);
    InstallGroup<ALIGN_TARGET_ODD>(set);
    InstallGroup<ALIGN_SOURCE_ODD>(set);
}

}  // namespace pixel_ops::PIXEL_LOOPS_ISA
