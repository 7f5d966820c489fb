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

template <int group, int kind>
int AlphaCopyLoopT(uint32_t opacity, uint16_t* target, const uint16_t* source, const uint16_t* alpha, int32_t perRow,
                   int32_t rows, int32_t targetPitch, int32_t sourcePitch, int32_t alphaPitch)
{
    typedef typename Kind<kind>::Weight Wt;
    const uint16_t o = static_cast<uint16_t>(opacity);
    // Transparent and opaque pixels need no branch of their own: weights 0 and 32 leave and copy exactly, so
    // every alignment group runs the same vector-friendly row; the groups stay apart in the table.
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* d = target;
        const uint16_t* s = source;
        const uint16_t* a = alpha;
        for (int32_t i = 0; i < perRow; ++i) {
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
