// Stretched (16.16 steps) and rotated (inverse mapping) copies, per colour mode and opacity kind. Positions are
// offsets from the row starts, and the rotation's accumulators are 64-bit, so a wide row or a tiny zoom never
// wraps into a wrong sample.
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
            if (Key::Draws(sp, key)) row[t] = W::Mix(row[t], Colour::Pick(sp, fill), w);
            inner = (inner & 0xFFFFu) + ui;
            s += inner >> 16;
            t += targetInnerPitch;
        }
        outer = (outer & 0xFFFFu) + uo;
        sourceRow += ptrdiff_t(outer >> 16) * sourceOuterPitch;
        if (i + 1 < targetRows) row += targetOuterPitch;
    }
    return 0;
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
        int64_t u = uStart + (sn >> 8) * k;
        int64_t v = vStart - (cs >> 8) * k;
        ptrdiff_t t = 0;
        for (int32_t j = 0; j < targetPerRow; ++j) {
            if (u >= 0 && v >= 0 && (u >> 16) < si && (v >> 16) < so) {
                uint32_t sp = 0;
                if constexpr (Key::readsSource) {
                    sp = source[ptrdiff_t(sourceInnerPitch) * ptrdiff_t(u >> 16) +
                                ptrdiff_t(sourceOuterPitch) * ptrdiff_t(v >> 16)];
                }
                if (Key::Draws(sp, key)) row[t] = W::Mix(row[t], Colour::Pick(sp, fill), w);
            }
            u += cs;
            v += sn;
            t += targetInnerPitch;
        }
        if (i + 1 < targetRows) row += targetOuterPitch;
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
