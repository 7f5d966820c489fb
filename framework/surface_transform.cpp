// Transformed copies (stretched, mirrored, rotated and zoomed) with their clipping and dispatchers, and the
// colour-effect copy loop (hue, colourize, multiply, screen, overlay, with intensity and opacity mixes).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "framework/colour.h"
#include "framework/graphics_context.h"
#include "framework/result.h"
#include "framework/surface_draw.h"

namespace {

// Copies images stretched, mirrored, rotated and zoomed, and recolours pixels for CopyImage.
// CopyImageTransformed clips first, then splits in two: plain stretches step through the source in
// 16.16 fixed point, while any rotate, zoom or centre flag leads to a loop driven by a sine, a
// cosine and a centre. Both turn rectangles into MemoryRows along the target's direction and end
// in a dispatcher that indexes the display's blitter tables. The colour effects stand apart:
// ApplyCopyEffects computes constants once per call and picks one of the template loops compiled
// here, without using the blitter set.
constexpr double PI = 3.14159265358979323846;

// The integer part of a value that may lie outside int32 (a zero-sized divisor never gets here).
int32_t TruncToInt32(double v)
{
    // Only a NaN differs from itself. NaN and values out of range are handled before the cast
    // because converting them to int32 is undefined in C++.
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

// 16.16 step from a source size to a target size; 0 for an empty target, which never reaches a loop.
int32_t StepOf(int64_t sourceSize, int64_t targetSize)
{
    if (targetSize == 0) {
        return 0;
    }
    // A source of 64 on a target of 128 gives 32768, half a source pixel per target pixel.
    return TruncToInt32(double(float(sourceSize)) * 65536.0 / double(float(targetSize)));
}

// The rounded step ClipStretch cuts the source with: the sum in double, then float.
int32_t BiasedStepOf(int64_t sourceSize, int64_t targetSize)
{
    if (targetSize == 0) {
        return 0;
    }
    // Adding half a source pixel before dividing makes the step slightly larger: 10 onto 4 gives
    // 688128 / 4 = 172032, where StepOf gives 163840.
    const float sum = static_cast<float>(double(float(sourceSize)) * 65536.0 + 32768.0);
    return TruncToInt32(double(sum / float(targetSize)));
}

int64_t Width(const RECT& r)
{
    return int64_t(r.right) - r.left;
}
int64_t Height(const RECT& r)
{
    return int64_t(r.bottom) - r.top;
}

// Both sides from 1 to the largest count a loop takes.
bool UsableSize(const RECT& r)
{
    return Width(r) >= 1 && Height(r) >= 1 && Width(r) <= INT32_MAX && Height(r) <= INT32_MAX;
}

int32_t ClampToInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int32_t(v));
}

// The colour mode of a transformed copy: key and fill flags.
int TransformColourMode(uint32_t flags)
{
    const bool keyed = (flags & TRANSFORM_TRANSPARENT) != 0;
    const bool filled = (flags & TRANSFORM_FILL) != 0;
    if (keyed) {
        return filled ? COLOUR_KEYED_FILL : COLOUR_KEYED;
    }
    return filled ? COLOUR_FILL : COLOUR_PLAIN;
}

// Cuts the source by the amounts the clip rectangle cuts the target, at the rounded step; the new source always
// starts on a whole pixel and keeps at least one pixel. The steps are worked out again from the cut rectangles.
bool ClipStretch(const Surface& target, RECT* t, RECT* s, int32_t* stepX, int32_t* stepY)
{
    if (!target.HasClipRect()) {
        return true;
    }
    const int32_t biasedX = BiasedStepOf(Width(*s), Width(*t));
    const int32_t biasedY = BiasedStepOf(Height(*s), Height(*t));
    const RECT oldT = *t, oldS = *s;
    ClampRect(t, &target.clipRect);
    if (IsRectEmpty(*t)) {
        return false;
    }
    // The cuts are measured from the old target in 16.16. Take source 0..64 on target -10..118
    // with a clip from 0: the step is 33024, the left edge 10 * 33024 >> 16 = 5 and the right edge
    // (330240 + 118 * 33024) >> 16 = 64, so 59 source pixels cover 118 target pixels and StepOf
    // gives 32768 again.
    const int64_t left16 = int64_t(oldS.left) * 65536 + (int64_t(t->left) - oldT.left) * biasedX;
    const int64_t top16 = int64_t(oldS.top) * 65536 + (int64_t(t->top) - oldT.top) * biasedY;
    s->left = ClampToInt32(left16 >> 16);
    s->right = ClampToInt32((left16 + int64_t(Width(*t)) * biasedX) >> 16);
    s->top = ClampToInt32(top16 >> 16);
    s->bottom = ClampToInt32((top16 + int64_t(Height(*t)) * biasedY) >> 16);
    ClampRect(s, &oldS);
    // Under strong enlargement the visible part can be less than one source pixel: 2 onto 200 has
    // step 819, and 10 visible pixels cover 8190 / 65536, so both edges can round down to the same
    // value. Widening to one pixel keeps the copy going; a source that was empty before is left
    // alone.
    if (oldS.right > oldS.left && s->right <= s->left) {
        s->left = std::min(s->left, oldS.right - 1);
        s->right = s->left + 1;
    }
    if (oldS.bottom > oldS.top && s->bottom <= s->top) {
        s->top = std::min(s->top, oldS.bottom - 1);
        s->bottom = s->top + 1;
    }
    *stepX = StepOf(Width(*s), Width(*t));
    *stepY = StepOf(Height(*s), Height(*t));
    return true;
}

// Shrinks the target to the clip rectangle and to the box the rotated, zoomed source can cover, keeping the
// centre where it was on the surface.
bool ClipRotate(const Surface& target, int32_t* cx, int32_t* cy, RECT* t, const RECT& s, float angle, float scale)
{
    if (!target.HasClipRect()) {
        return true;
    }
    const RECT& clip = target.clipRect;
    NormalizeRect(t);
    // The centre is relative to the target's left edge. Moving the edge from -20 to 0 turns a
    // centre of 50 into 30, the same surface position: -20 + 50 = 0 + 30.
    if (t->left < clip.left) {
        *cx = ClampToInt32(int64_t(*cx) + t->left - clip.left);
    }
    if (t->top < clip.top) {
        *cy = ClampToInt32(int64_t(*cy) + t->top - clip.top);
    }
    ClampRect(t, &clip);
    const float sw = float(Width(s)), sh = float(Height(s));
    const float c = std::fabs(std::cos(angle)), n = std::fabs(std::sin(angle));
    // Half the bounding box of the rotated, scaled source, plus one pixel. A 100 x 50 source at 90
    // degrees and scale 1 gives hx = 26 and hy = 51.
    const int64_t hx = TruncToInt32(double((sw * c + sh * n) * scale * 0.5f + 1.0f));
    const int64_t hy = TruncToInt32(double((sw * n + sh * c) * scale * 0.5f + 1.0f));
    const int64_t ax = int64_t(t->left) + *cx, ay = int64_t(t->top) + *cy;
    const int64_t left = std::max<int64_t>(t->left, ax - hx), right = std::min<int64_t>(t->right, ax + hx);
    const int64_t top = std::max<int64_t>(t->top, ay - hy), bottom = std::min<int64_t>(t->bottom, ay + hy);
    if (left >= right || top >= bottom) {
        return false;
    }
    t->left = int32_t(left);
    t->right = int32_t(right);
    t->top = int32_t(top);
    t->bottom = int32_t(bottom);
    *cx = ClampToInt32(ax - left);
    *cy = ClampToInt32(ay - top);
    return true;
}

// Receives counts, pitches and steps already sorted into inner and outer by the caller. No inner
// pitch is passed for the source, which is why a mirrored stretch reverses the target instead.
HRESULT DispatchStretchCopy(const Surface& target, uint16_t* t, const uint16_t* s, int32_t ti, int32_t to, int32_t si,
                            int32_t so, int32_t tInner, int32_t tOuter, int32_t sOuter, int32_t ui, int32_t uo,
                            uint32_t flags, const TransformEffects* effects, COLORREF key)
{
    if ((flags & (TRANSFORM_FILL | TRANSFORM_OPACITY)) != 0 && effects == nullptr) {
        return E_INVALIDARG;
    }
    const OpacityChoice o = ChooseOpacity((flags & TRANSFORM_OPACITY) != 0, effects ? &effects->opacity : nullptr);
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    const uint32_t k = (flags & TRANSFORM_TRANSPARENT) != 0 ? PackColour(key) : NO_COLOUR_KEY;
    const uint16_t fill = (flags & TRANSFORM_FILL) != 0 ? PackColour(effects->fillColour) : 0;
    return BlittersOf(target)->stretch[TransformColourMode(flags)][o.kind](k, fill, o.value, t, s, ti, to, si, so,
                                                                           tInner, tOuter, sOuter, ui, uo);
}

HRESULT DispatchRotateCopy(const Surface& target, uint16_t* t, const uint16_t* s, int32_t ti, int32_t to, int32_t si,
                           int32_t so, int32_t tInner, int32_t tOuter, int32_t sInner, int32_t sOuter, uint32_t flags,
                           const TransformEffects* effects, COLORREF key, int layoutCode, int64_t cu, int64_t cv)
{
    const uint32_t needsEffects = TRANSFORM_FILL | TRANSFORM_OPACITY | TRANSFORM_ROTATE | TRANSFORM_ZOOM;
    if ((flags & needsEffects) != 0 && effects == nullptr) {
        return E_INVALIDARG;
    }
    const OpacityChoice o = ChooseOpacity((flags & TRANSFORM_OPACITY) != 0, effects ? &effects->opacity : nullptr);
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    // The rotation counts hundredths of a degree and is negated: 9000 becomes -PI / 2.
    const double a = (flags & TRANSFORM_ROTATE) != 0 ? double(effects->rotation) * -PI / 18000.0 : 0.0;
    int32_t sn, cs;
    // The zoom is in percent and divides, because the factors are steps through the source: 200
    // gives a cosine of 6553600 / 200 = 32768 at angle 0, half a source pixel per target pixel.
    // Zoom 0 has no finite step and draws nothing.
    if ((flags & TRANSFORM_ZOOM) != 0) {
        if (effects->zoom == 0) {
            return S_OK;
        }
        sn = TruncToInt32(double(float(std::sin(a))) * 6553600.0 / double(float(effects->zoom)));
        cs = TruncToInt32(double(float(std::cos(a))) * 6553600.0 / double(float(effects->zoom)));
    } else {
        sn = TruncToInt32(double(float(std::sin(a))) * 65536.0);
        cs = TruncToInt32(double(float(std::cos(a))) * 65536.0);
    }
    // Swapping the axes (1) and reversing the inner direction (2) each mirror the picture and so
    // reverse the sense of rotation; with both (3) the two cancel and the sine keeps its sign.
    // INT32_MIN is treated apart because its negation does not fit in int32.
    if (layoutCode == 1 || layoutCode == 2) {
        sn = sn == INT32_MIN ? INT32_MAX : -sn;
    }
    // The swap must come first: cu then holds the centre along the inner direction, and only that
    // one is measured from the other end, so with ti = 100 a centre of 30 becomes 70.
    if ((layoutCode & 1) != 0) {
        std::swap(cu, cv);
    }
    if ((layoutCode & 2) != 0) {
        cu = int64_t(ti) * 65536 - cu;
    }
    const uint32_t k = (flags & TRANSFORM_TRANSPARENT) != 0 ? PackColour(key) : NO_COLOUR_KEY;
    const uint16_t fill = (flags & TRANSFORM_FILL) != 0 ? PackColour(effects->fillColour) : 0;
    return BlittersOf(target)->rotate[TransformColourMode(flags)][o.kind](k, fill, o.value, sn, cs, t, s, cu, cv, ti,
                                                                          to, si, so, tInner, tOuter, sInner, sOuter);
}

// ---- Colour effects ----

enum EffectKind { EFFECT_HUE, EFFECT_COLORIZE, EFFECT_MULTIPLY, EFFECT_SCREEN, EFFECT_OVERLAY };

// The per-call constants of an effect.
struct EffectConstants {
    int32_t sn = 0, cs = 0;          // hue factors, in 256ths
    int32_t rc = 0, gc = 0, bc = 0;  // effect colour channels
    // lc is held between 1 and 254, so both reciprocals have a divisor other than 0.
    int32_t lc = 1, k1 = 0, k2 = 0;  // colourize: effect luminance and the two reciprocals
    uint32_t key = NO_COLOUR_KEY;
    uint32_t intensityWeight = 0;
    uint32_t opacityWeight = 0;
};

int32_t Clamp255(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Computes the new channels from 8-bit input channels; k must hold the constants of the same
// effect. Multiply scales towards black, screen does the same on inverted values, and overlay
// switches between the two at 128 with doubled strength, by shifting 7 instead of 8. Only hue
// clamps, because only there can a result leave 0..255.
template <int effect>
inline void EffectChannels(const EffectConstants& k, int32_t r, int32_t g, int32_t b, int32_t* ro, int32_t* go,
                           int32_t* bo)
{
    if constexpr (effect == EFFECT_HUE) {
        const int32_t y = (76 * r + 150 * g + 29 * b) >> 8;
        // The weights of u and of v each sum to 0, so a grey with equal channels has u = v = 0 and
        // gives y at any angle.
        const int32_t u = (228 * b - 77 * r - 151 * g) >> 8;
        const int32_t v = (179 * r - 151 * g - 28 * b) >> 8;
        // Turns the colour difference pair by the hue angle; the factors are in 256ths, hence the
        // shift. At 0 degrees cs = 256 and sn = 0 leave the pair as it was.
        const int32_t u2 = (k.cs * u - k.sn * v) >> 8;
        const int32_t v2 = (k.sn * u + k.cs * v) >> 8;
        *ro = Clamp255(y + v2);
        *bo = Clamp255(y + u2);
        *go = Clamp255(y + ((-49 * u2 - 131 * v2) >> 8));
    } else if constexpr (effect == EFFECT_COLORIZE) {
        const int32_t l = (150 * g + 76 * r + 29 * b) >> 8;
        // Darker pixels run from black to the effect colour, lighter ones from the effect colour
        // to white. With rc = 200, lc = 100 and k1 = 655, l = 50 gives 200 * 32750 >> 16 = 99,
        // about half; l = 100 gives exactly 200.
        if (l < k.lc) {
            *ro = (k.rc * (k.k1 * l)) >> 16;
            *go = (k.gc * (k.k1 * l)) >> 16;
            *bo = (k.bc * (k.k1 * l)) >> 16;
        } else {
            *ro = k.rc + (((255 - k.rc) * ((l - k.lc) * k.k2)) >> 16);
            *go = k.gc + (((255 - k.gc) * ((l - k.lc) * k.k2)) >> 16);
            *bo = k.bc + (((255 - k.bc) * ((l - k.lc) * k.k2)) >> 16);
        }
    } else if constexpr (effect == EFFECT_MULTIPLY) {
        *ro = (r * k.rc) >> 8;
        *go = (g * k.gc) >> 8;
        *bo = (b * k.bc) >> 8;
    } else if constexpr (effect == EFFECT_SCREEN) {
        *ro = 255 - (((255 - r) * (255 - k.rc)) >> 8);
        *go = 255 - (((255 - g) * (255 - k.gc)) >> 8);
        *bo = 255 - (((255 - b) * (255 - k.bc)) >> 8);
    } else {
        *ro = r < 128 ? (r * k.rc) >> 7 : 255 - (((255 - r) * (255 - k.rc)) >> 7);
        *go = g < 128 ? (g * k.gc) >> 7 : 255 - (((255 - g) * (255 - k.gc)) >> 7);
        *bo = b < 128 ? (b * k.bc) >> 7 : 255 - (((255 - b) * (255 - k.bc)) >> 7);
    }
}

// intensity and opacity: OPACITY_OPAQUE (no mix), OPACITY_HALF or OPACITY_WEIGHTED.
template <int effect, int intensity, int opacity>
void EffectLoopT(const EffectConstants& k, uint16_t* target, const uint16_t* source, int32_t perRow, int32_t rows,
                 int32_t targetPitch, int32_t sourcePitch)
{
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < perRow; ++j) {
            const uint32_t s = source[j];
            // The key is compared with the raw source pixel, before any change of colour, and a
            // match leaves the target pixel as it was.
            if (s == k.key) {
                continue;
            }
            const int32_t r = int32_t((s >> 8) & 0xF8u), g = int32_t((s >> 3) & 0xFCu), b = int32_t((s & 0x1Fu) << 3);
            int32_t ro, go, bo;
            EffectChannels<effect>(k, r, g, b, &ro, &go, &bo);
            uint32_t e = (uint32_t(ro & 0xF8) << 8) | (uint32_t(go & 0xFC) << 3) | (uint32_t(bo) >> 3);
            // Intensity mixes the effect with the source pixel, then opacity mixes the result with
            // the target. In the other order the source would be mixed over the target's share.
            if constexpr (intensity == OPACITY_HALF) {
                e = BlendHalf(e, s);
            }
            if constexpr (intensity == OPACITY_WEIGHTED) {
                e = BlendWeighted(s, e, k.intensityWeight);
            }
            if constexpr (opacity == OPACITY_HALF) {
                e = BlendHalf(e, target[j]);
            }
            if constexpr (opacity == OPACITY_WEIGHTED) {
                e = BlendWeighted(target[j], e, k.opacityWeight);
            }
            target[j] = static_cast<uint16_t>(e);
        }
        if (i + 1 < rows) {
            target += targetPitch;
            source += sourcePitch;
        }
    }
}

// All instances share this signature, so the run-time choice ends in one pointer and the loops
// hold no tests on effect, intensity or opacity per pixel.
typedef void (*EffectLoop)(const EffectConstants&, uint16_t*, const uint16_t*, int32_t, int32_t, int32_t, int32_t);

template <int effect, int intensity>
EffectLoop PickOpacity(int opacity)
{
    if (opacity == OPACITY_HALF) {
        return &EffectLoopT<effect, intensity, OPACITY_HALF>;
    }
    if (opacity == OPACITY_WEIGHTED) {
        return &EffectLoopT<effect, intensity, OPACITY_WEIGHTED>;
    }
    return &EffectLoopT<effect, intensity, OPACITY_OPAQUE>;
}

template <int effect>
EffectLoop PickIntensity(int intensity, int opacity)
{
    if (intensity == OPACITY_HALF) {
        return PickOpacity<effect, OPACITY_HALF>(opacity);
    }
    if (intensity == OPACITY_WEIGHTED) {
        return PickOpacity<effect, OPACITY_WEIGHTED>(opacity);
    }
    return PickOpacity<effect, OPACITY_OPAQUE>(opacity);
}

// Turns run-time numbers into template arguments one at a time, through PickIntensity and
// PickOpacity. Five effects, three intensities and three opacities make 45 loops.
EffectLoop PickEffectLoop(int effect, int intensity, int opacity)
{
    switch (effect) {
        case EFFECT_HUE:
            return PickIntensity<EFFECT_HUE>(intensity, opacity);
        case EFFECT_COLORIZE:
            return PickIntensity<EFFECT_COLORIZE>(intensity, opacity);
        case EFFECT_MULTIPLY:
            return PickIntensity<EFFECT_MULTIPLY>(intensity, opacity);
        case EFFECT_SCREEN:
            return PickIntensity<EFFECT_SCREEN>(intensity, opacity);
        default:
            return PickIntensity<EFFECT_OVERLAY>(intensity, opacity);
    }
}

}  // namespace

HRESULT ApplyCopyEffects(const BlitterSet*, uint16_t* target, const uint16_t* source, int32_t perRow, int32_t rows,
                         int32_t targetPitch, int32_t sourcePitch, uint32_t flags, const CopyEffects* effects,
                         COLORREF sourceKey)
{
    if (effects == nullptr) {
        return E_INVALIDARG;
    }
    EffectConstants k;
    k.key = (flags & COPY_TRANSPARENT) != 0 ? PackColour(sourceKey) : NO_COLOUR_KEY;

    const OpacityChoice o = ChooseOpacity((flags & COPY_OPACITY) != 0, &effects->opacity);
    // An opacity of 0 returns S_OK here, before the intensity or the effect flags are looked at.
    if (o.result != S_OK || !o.draws) {
        return o.result;
    }
    k.opacityWeight = o.value >> 3;

    // Without the flag, or at 255, the pure effect colour is used. The weight drops the low three
    // bits, so an intensity of 100 gives 12.
    int intensity = OPACITY_OPAQUE;
    if ((flags & COPY_INTENSITY) != 0) {
        if (effects->intensity > OPACITY_MAX) {
            return E_INVALIDARG;
        }
        // 0 is valid: weight 0 keeps the source colour.
        if (effects->intensity == 128) {
            intensity = OPACITY_HALF;
        } else if (effects->intensity < 255) {
            intensity = OPACITY_WEIGHTED;
        }
        k.intensityWeight = effects->intensity >> 3;
    }

    int effect;
    // The first flag in this order wins; effects are not combined. Intensity alone names no effect
    // and ends in E_INVALIDARG.
    if ((flags & COPY_HUE) != 0) {
        effect = EFFECT_HUE;
    } else if ((flags & COPY_COLORIZE) != 0) {
        effect = EFFECT_COLORIZE;
    } else if ((flags & COPY_MULTIPLY) != 0) {
        effect = EFFECT_MULTIPLY;
    } else if ((flags & COPY_SCREEN) != 0) {
        effect = EFFECT_SCREEN;
    } else if ((flags & COPY_OVERLAY) != 0) {
        effect = EFFECT_OVERLAY;
    } else {
        return E_INVALIDARG;
    }

    const COLORREF c = effects->effectColour;
    k.rc = int32_t(c & 0xFF);
    k.gc = int32_t((c >> 8) & 0xFF);
    k.bc = int32_t((c >> 16) & 0xFF);
    if (effect == EFFECT_HUE) {
        // Outside +-180 degrees both factors are 0: every pixel becomes its grey luminance.
        const int32_t h = effects->hueAngle;
        if (h >= -180 && h <= 180) {
            // The cast drops the fraction: 90 degrees gives sn = 256 and cs = 0.
            k.sn = int32_t(std::sin(h * PI / 180.0) * 256.0);
            k.cs = int32_t(std::cos(h * PI / 180.0) * 256.0);
        }
    }
    if (effect == EFFECT_COLORIZE) {
        k.lc = (150 * k.gc + 76 * k.rc + 29 * k.bc) >> 8;
        if (k.lc == 0) {
            k.lc = 1;
        }
        if (k.lc == 255) {
            k.lc = 254;
        }
        // Reciprocals in 65536ths spare the loop a division per pixel: lc = 100 gives k1 = 655 and
        // k2 = 65536 / 155 = 422.
        k.k1 = 65536 / k.lc;
        k.k2 = 65536 / (255 - k.lc);
    }
    PickEffectLoop(effect, intensity, o.kind)(k, target, source, perRow, rows, targetPitch, sourcePitch);
    return S_OK;
}

// Runs in a fixed order: steps or centre, clipping, the unkeyed fills, the source checks, then
// mirroring and the dispatcher. An unkeyed fill never reads source pixels, so its branches return
// before source is tested for null. A target that is clipped away returns S_OK without any of the
// later checks.
HRESULT Surface::CopyImageTransformed(const RECT* targetRect, Surface* source, const RECT* sourceRect, uint32_t flags,
                                      const TransformEffects* effects)
{
    RECT t, s;
    GetSurfaceRect(&t, this, targetRect);
    GetSurfaceRect(&s, source, sourceRect);
    int32_t stepX = StepOf(Width(s), Width(t));
    int32_t stepY = StepOf(Height(s), Height(t));

    const bool transformed = (flags & (TRANSFORM_ROTATE | TRANSFORM_ZOOM | TRANSFORM_CENTER)) != 0;
    int64_t cu = 0, cv = 0;
    if (!transformed) {
        if (!ClipStretch(*this, &t, &s, &stepX, &stepY)) {
            return S_OK;
        }
    } else {
        int32_t cx, cy;
        if ((flags & TRANSFORM_CENTER) != 0) {
            if (effects == nullptr) {
                return E_INVALIDARG;
            }
            cx = effects->centreX;
            cy = effects->centreY;
        } else {
            // The default centre is the middle of the whole target, so it must be taken before
            // ClipRotate shrinks the rectangle.
            cx = static_cast<int32_t>(Width(t) >> 1);
            cy = static_cast<int32_t>(Height(t) >> 1);
        }
        // Missing effects count as no rotation and no zoom for the clipping only;
        // DispatchRotateCopy then rejects the call.
        const float angle = (flags & TRANSFORM_ROTATE) != 0 && effects != nullptr
                                ? static_cast<float>(-double(effects->rotation) * PI / 18000.0)
                                : 0.0f;
        const float scale =
            (flags & TRANSFORM_ZOOM) != 0 && effects != nullptr ? static_cast<float>(effects->zoom * 0.01) : 1.0f;
        if (!ClipRotate(*this, &cx, &cy, &t, s, angle, scale)) {
            return S_OK;
        }
        cu = int64_t(cx) * 65536;
        cv = int64_t(cy) * 65536;
    }

    const bool filled = (flags & TRANSFORM_FILL) != 0, keyed = (flags & TRANSFORM_TRANSPARENT) != 0;
    if (filled && !keyed && !transformed) {
        // Every source pixel would take the fill colour, so the covered area is exactly the target rectangle.
        if (effects == nullptr) {
            return E_INVALIDARG;
        }
        const uint32_t drawFlags = (flags & TRANSFORM_OPACITY) != 0 ? DRAW_OPACITY : 0;
        return FillRectangle(&t, effects->fillColour, drawFlags, &effects->opacity);
    }

    const HRESULT check = CheckDrawTarget(*this);
    if (check != S_OK) {
        return check;
    }
    const bool noBounds = (descriptor.flags & SURFACE_NO_BOUNDS_CHECK) != 0;
    const bool columns = RowsAlongColumns(*this);
    const int32_t targetInnerRaw = columns ? descriptor.yPitch : descriptor.xPitch;
    // The sign is read from the descriptor because RowsOf returns the inner pitch already made
    // positive.
    const int layoutCode = (columns ? 1 : 0) + (targetInnerRaw < 0 ? 2 : 0);

    if (filled && !keyed) {
        // A rotated fill reads only the source rectangle's size.
        if (IsRectEmpty(s) && source != nullptr) {
            s = {0, 0, source->GetWidth(), source->GetHeight()};
        }
        if (!UsableSize(t) || !UsableSize(s)) {
            return FW_E_OUT_OF_BOUNDS;
        }
        if (!noBounds && !RectInsideSurface(*this, t)) {
            return FW_E_OUT_OF_BOUNDS;
        }
        const MemoryRows tr = RowsOf(*this, t, columns);
        const int32_t si = static_cast<int32_t>(columns ? Height(s) : Width(s));
        const int32_t so = static_cast<int32_t>(columns ? Width(s) : Height(s));
        if (!Rgb565(*this)) {
            return FW_E_WRONG_MODE;
        }
        return DispatchRotateCopy(*this, tr.start, nullptr, tr.perRow, tr.rows, si, so, tr.innerPitch, tr.outerPitch, 0,
                                  0, flags, effects, 0, layoutCode, cu, cv);
    }

    if (source == nullptr) {
        return E_INVALIDARG;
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
    if (!UsableSize(t) || !UsableSize(s)) {
        return FW_E_OUT_OF_BOUNDS;
    }
    if (!noBounds && (!RectInsideSurface(*this, t) || !RectInsideSurface(*source, s))) {
        return FW_E_OUT_OF_BOUNDS;
    }

    MemoryRows tr = RowsOf(*this, t, columns);
    MemoryRows sr = RowsOf(*source, s, columns);
    // Steps and mirror flags are given for logical x and y and must follow the walk: along columns
    // the inner direction is y.
    const int32_t innerStep = columns ? stepY : stepX, outerStep = columns ? stepX : stepY;
    const bool mirrorInner = (flags & (columns ? TRANSFORM_MIRROR_Y : TRANSFORM_MIRROR_X)) != 0;
    const bool mirrorOuter = (flags & (columns ? TRANSFORM_MIRROR_X : TRANSFORM_MIRROR_Y)) != 0;
    if (!transformed) {
        // A stretch mirrors by walking the target backwards.
        if (mirrorInner) {
            // Starting at the last pixel with a negated pitch reverses the row: 10 pixels at pitch
            // 1 start 9 further on and step by -1.
            tr.start += ptrdiff_t(tr.perRow - 1) * tr.innerPitch;
            tr.innerPitch = -tr.innerPitch;
        }
        if (mirrorOuter) {
            tr.start += ptrdiff_t(tr.rows - 1) * tr.outerPitch;
            tr.outerPitch = -tr.outerPitch;
        }
        if (!Rgb565(*this)) {
            return FW_E_WRONG_MODE;
        }
        return DispatchStretchCopy(*this, tr.start, sr.start, tr.perRow, tr.rows, sr.perRow, sr.rows, tr.innerPitch,
                                   tr.outerPitch, sr.outerPitch, innerStep, outerStep, flags, effects,
                                   source->colourKey);
    }
    // A rotation mirrors by walking the source backwards.
    if (mirrorInner) {
        // Reversing the target here would also reverse the sense of rotation and the meaning of
        // the centre, which is given in target pixels.
        sr.start += ptrdiff_t(sr.perRow - 1) * sr.innerPitch;
        sr.innerPitch = -sr.innerPitch;
    }
    if (mirrorOuter) {
        sr.start += ptrdiff_t(sr.rows - 1) * sr.outerPitch;
        sr.outerPitch = -sr.outerPitch;
    }
    if (!Rgb565(*this)) {
        return FW_E_WRONG_MODE;
    }
    return DispatchRotateCopy(*this, tr.start, sr.start, tr.perRow, tr.rows, sr.perRow, sr.rows, tr.innerPitch,
                              tr.outerPitch, sr.innerPitch, sr.outerPitch, flags, effects, source->colourKey,
                              layoutCode, cu, cv);
}
