// Stretched (16.16 steps) and rotated (inverse mapping) copies, per colour mode and opacity kind. Positions are
// offsets from the row starts, and the rotation's accumulators are 64-bit, so a wide row or a tiny zoom never
// wraps into a wrong sample.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/pixel_loops.h"

namespace {

using namespace pixel_ops;

template <int mode, int kind>
int StretchLoopT(uint32_t key, uint16_t fill, uint32_t opacity, uint16_t* target, const uint16_t* source,
                 int32_t targetPerRow, int32_t targetRows, int32_t, int32_t, int32_t targetInnerPitch,
                 int32_t targetOuterPitch, int32_t sourceOuterPitch, int32_t innerStep, int32_t outerStep)
{
    typedef typename Mode<mode>::Key Key;
    typedef typename Mode<mode>::Colour Colour;
    typedef typename Kind<kind>::Writer W;
    const uint32_t w = opacity >> 3;
    const uint32_t ui = static_cast<uint32_t>(innerStep);
    const uint32_t uo = static_cast<uint32_t>(outerStep);
    ptrdiff_t sourceRow = 0;
    uint32_t outer = 0;
    uint16_t* row = target;
    for (int32_t i = 0; i < targetRows; ++i) {
        uint32_t inner = 0;
        ptrdiff_t s = sourceRow;
        ptrdiff_t t = 0;
        for (int32_t j = 0; j < targetPerRow; ++j) {
            const uint32_t sp = Key::readsSource ? source[s] : 0u;
            if (Key::Draws(sp, key)) {
                row[t] = W::Mix(row[t], Colour::Pick(sp, fill), w);
            }
            inner = (inner & 0xFFFFu) + ui;
            s += inner >> 16;
            t += targetInnerPitch;
        }
        outer = (outer & 0xFFFFu) + uo;
        sourceRow += ptrdiff_t(outer >> 16) * sourceOuterPitch;
        if (i + 1 < targetRows) {
            row += targetOuterPitch;
        }
    }
    return 0;
}

// The first and last j in [0, n) for which a + j * d lies in [0, limit), where a + j * d is the 16.16 sample
// position along one source axis; false when there is none. Exact integer arithmetic, so a row walks only the
// pixels that the per-pixel bounds test would let through, and a small image drawn into a large target does not
// cost a pass over the whole target.
inline uint64_t DivideUp(uint64_t a, uint64_t step)
{
    return step == 0x10000 ? (a >> 16) + ((a & 0xFFFF) != 0) : (a + step - 1) / step;
}
inline uint64_t DivideDown(uint64_t a, uint64_t step)
{
    return step == 0x10000 ? a >> 16 : a / step;
}

bool SampleRange(int64_t a, int64_t d, int64_t limit, int64_t n, int64_t* first, int64_t* last)
{
    if (n <= 0 || limit <= 0) {
        return false;
    }
    const uint64_t hi = uint64_t(limit - 1);
    uint64_t lo = 0, up = uint64_t(n - 1);
    constexpr int64_t reach = int64_t(1) << 61;
    if (a > -reach && a < reach) {
        // Both ends of the row beyond the same side: no division needed (|(n - 1) * d| stays below 2^62).
        const int64_t end = a + (n - 1) * d;
        if ((a < 0 && end < 0) || (a > int64_t(hi) && end > int64_t(hi))) {
            return false;
        }
    }
    if (d == 0) {
        if (a < 0 || uint64_t(a) > hi) {
            return false;
        }
    } else if (d > 0) {
        const uint64_t step = uint64_t(d);
        if (a >= 0 && uint64_t(a) > hi) {
            return false;
        }
        const uint64_t below = a < 0 ? uint64_t(0) - uint64_t(a) : 0;  // distance up to 0
        lo = DivideUp(below, step);
        const uint64_t room = a < 0 ? hi + below : hi - uint64_t(a);  // distance up to limit - 1
        up = std::min(up, DivideDown(room, step));
    } else {
        const uint64_t step = uint64_t(0) - uint64_t(d);
        if (a < 0) {
            return false;
        }
        const uint64_t above = uint64_t(a) > hi ? uint64_t(a) - hi : 0;  // distance down to limit - 1
        lo = DivideUp(above, step);
        up = std::min(up, DivideDown(uint64_t(a), step));
    }
    if (lo > up) {
        return false;
    }
    *first = std::max<int64_t>(*first, int64_t(lo));
    *last = std::min<int64_t>(*last, int64_t(up));
    return *first <= *last;
}

template <int mode, int kind>
int RotateLoopT(uint32_t key, uint16_t fill, uint32_t opacity, int32_t sineStep, int32_t cosineStep, uint16_t* target,
                const uint16_t* source, int64_t centreInner, int64_t centreOuter, int32_t targetPerRow,
                int32_t targetRows, int32_t sourcePerRow, int32_t sourceRows, int32_t targetInnerPitch,
                int32_t targetOuterPitch, int32_t sourceInnerPitch, int32_t sourceOuterPitch)
{
    typedef typename Mode<mode>::Key Key;
    typedef typename Mode<mode>::Colour Colour;
    typedef typename Kind<kind>::Writer W;
    const uint32_t w = opacity >> 3;
    const int64_t sn = sineStep;
    const int64_t cs = cosineStep;
    const int64_t cu = centreInner;
    const int64_t cv = centreOuter;
    const int64_t si = sourcePerRow;
    const int64_t so = sourceRows;
    // The products are formed from 8.8 halves, as the sampling has always been.
    const int64_t uStart = (si << 15) + (cs >> 1) - (sn >> 1) - (cu >> 8) * (cs >> 8);
    const int64_t vStart = (so << 15) + (sn >> 1) + (cs >> 1) - (cu >> 8) * (sn >> 8);
    uint16_t* row = target;
    for (int32_t i = 0; i < targetRows; ++i) {
        const int64_t k = (cv >> 8) - (int64_t(i) << 8);
        const int64_t u0 = uStart + (sn >> 8) * k;
        const int64_t v0 = vStart - (cs >> 8) * k;
        int64_t first = 0, last = int64_t(targetPerRow) - 1;
        // The axis that does not move along the row goes first: it settles most rows without a division.
        const bool inside = sn == 0 ? SampleRange(v0, sn, so << 16, targetPerRow, &first, &last) &&
                                          SampleRange(u0, cs, si << 16, targetPerRow, &first, &last)
                                    : SampleRange(u0, cs, si << 16, targetPerRow, &first, &last) &&
                                          SampleRange(v0, sn, so << 16, targetPerRow, &first, &last);
        if (!inside) {
            if (i + 1 < targetRows) {
                row += targetOuterPitch;
            }
            continue;
        }
        int64_t u = u0 + first * cs;
        int64_t v = v0 + first * sn;
        ptrdiff_t t = ptrdiff_t(first) * targetInnerPitch;
        if (sn == 0 && cs == 0x10000) {
            // Natural size, no turn: the row samples consecutive source pixels of one source row, all of them
            // inside the source, so it is a plain walk (text and widgets drawn at angle 0 and zoom 100).
            ptrdiff_t sp = 0;
            if constexpr (Key::readsSource) {
                sp =
                    ptrdiff_t(sourceInnerPitch) * ptrdiff_t(u >> 16) + ptrdiff_t(sourceOuterPitch) * ptrdiff_t(v >> 16);
            }
            for (int64_t j = first; j <= last; ++j) {
                const uint32_t p = Key::readsSource ? source[sp] : 0u;
                if (Key::Draws(p, key)) {
                    row[t] = W::Mix(row[t], Colour::Pick(p, fill), w);
                }
                sp += sourceInnerPitch;
                t += targetInnerPitch;
            }
            if (i + 1 < targetRows) {
                row += targetOuterPitch;
            }
            continue;
        }
        for (int64_t j = first; j <= last; ++j) {
            if (u >= 0 && v >= 0 && (u >> 16) < si && (v >> 16) < so) {
                uint32_t sp = 0;
                if constexpr (Key::readsSource) {
                    sp = source[ptrdiff_t(sourceInnerPitch) * ptrdiff_t(u >> 16) +
                                ptrdiff_t(sourceOuterPitch) * ptrdiff_t(v >> 16)];
                }
                if (Key::Draws(sp, key)) {
                    row[t] = W::Mix(row[t], Colour::Pick(sp, fill), w);
                }
            }
            u += cs;
            v += sn;
            t += targetInnerPitch;
        }
        if (i + 1 < targetRows) {
            row += targetOuterPitch;
        }
    }
    return 0;
}

template <int mode>
void InstallMode(BlitterSet& set)
{
    set.stretch[mode][OPACITY_OPAQUE] = &StretchLoopT<mode, OPACITY_OPAQUE>;
    set.stretch[mode][OPACITY_HALF] = &StretchLoopT<mode, OPACITY_HALF>;
    set.stretch[mode][OPACITY_WEIGHTED] = &StretchLoopT<mode, OPACITY_WEIGHTED>;
    set.rotate[mode][OPACITY_OPAQUE] = &RotateLoopT<mode, OPACITY_OPAQUE>;
    set.rotate[mode][OPACITY_HALF] = &RotateLoopT<mode, OPACITY_HALF>;
    set.rotate[mode][OPACITY_WEIGHTED] = &RotateLoopT<mode, OPACITY_WEIGHTED>;
}

}  // namespace

void InstallTransformLoops(BlitterSet& set)
{
    InstallMode<COLOUR_PLAIN>(set);
    InstallMode<COLOUR_KEYED>(set);
    InstallMode<COLOUR_KEYED_FILL>(set);
    InstallMode<COLOUR_FILL>(set);
}
