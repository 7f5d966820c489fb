// Shared by the drawing tests: per-field reference blends, a display state opened by hand on any frame-buffer
// pitch pattern and orientation, and logical pixel access to surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/gapi.h"

namespace draw_test {

// Xbase + floor((Xtop - Xbase) * w / 32) per field, rounding a negative step down.
inline uint16_t FieldBlend(uint16_t base, uint16_t top, int w)
{
    const int shifts[3] = {11, 5, 0};
    const int masks[3] = {31, 63, 31};
    int out = 0;
    for (int f = 0; f < 3; ++f) {
        const int b = (base >> shifts[f]) & masks[f];
        const int t = (top >> shifts[f]) & masks[f];
        const int step = (t - b) * w;
        out |= (b + (step >= 0 ? step / 32 : -((-step + 31) / 32))) << shifts[f];
    }
    return static_cast<uint16_t>(out);
}

inline uint16_t FieldHalf(uint16_t p, uint16_t q)
{
    const int shifts[3] = {11, 5, 0};
    const int masks[3] = {31, 63, 31};
    int out = 0;
    for (int f = 0; f < 3; ++f) {
        out |= ((((p >> shifts[f]) & masks[f]) / 2) + (((q >> shifts[f]) & masks[f]) / 2)) << shifts[f];
    }
    return static_cast<uint16_t>(out);
}

// Target pixel d drawn with colour c at an opacity (255 opaque, 128 half, else weighted by o >> 3).
inline uint16_t Mix(uint16_t d, uint16_t c, uint32_t opacity)
{
    if (opacity >= 255) {
        return c;
    }
    if (opacity == 128) {
        return FieldHalf(c, d);
    }
    return FieldBlend(d, c, static_cast<int>(opacity >> 3));
}

// Frame-buffer byte pitches of a 240 x 320 RGB565 screen: row-major and column-major, every sign pattern.
struct PitchPattern {
    const char* name;
    LONG cbxPitch;
    LONG cbyPitch;
};
constexpr PitchPattern PITCH_PATTERNS[] = {
    {"rows++", 2, 480},    {"rows+-", 2, -480},    {"rows-+", -2, 480},    {"rows--", -2, -480},
    {"columns++", 640, 2}, {"columns+-", 640, -2}, {"columns-+", -640, 2}, {"columns--", -640, -2},
};
constexpr int32_t ORIENTATIONS[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_270, ORIENTATION_180};

inline void OpenDisplay(GraphicsContext& context, const PitchPattern& pattern, int32_t orientation)
{
    DisplayState* state = context.GetState();
    state->displayProperties =
        GXDisplayProperties{240, 320, pattern.cbxPitch, pattern.cbyPitch, 16, kfDirect | kfDirect565};
    state->displayOpen = 1;
    state->currentOrientation = orientation;
    state->requestedOrientation = orientation;
    state->physicalOrientation = ORIENTATION_0;
}

// The raw RGB565 pixels in logical order, row by row (empty when the surface cannot be locked).
inline std::vector<uint16_t> LogicalPixels(Surface& surface)
{
    std::vector<uint16_t> out;
    LockedPixels locked{};
    if (surface.LockPixels(&locked) != S_OK) {
        return out;
    }
    for (int32_t y = 0; y < locked.height; ++y) {
        for (int32_t x = 0; x < locked.width; ++x) {
            const auto* p = static_cast<const uint8_t*>(locked.pixels) + ptrdiff_t(x) * locked.xPitch +
                            ptrdiff_t(y) * locked.yPitch;
            uint16_t v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v);
        }
    }
    surface.UnlockPixels();
    return out;
}

inline bool PutLogicalPixels(Surface& surface, const std::vector<uint16_t>& pixels)
{
    LockedPixels locked{};
    if (surface.LockPixels(&locked) != S_OK) {
        return false;
    }
    size_t i = 0;
    for (int32_t y = 0; y < locked.height; ++y) {
        for (int32_t x = 0; x < locked.width && i < pixels.size(); ++x, ++i) {
            auto* p =
                static_cast<uint8_t*>(locked.pixels) + ptrdiff_t(x) * locked.xPitch + ptrdiff_t(y) * locked.yPitch;
            std::memcpy(p, &pixels[i], sizeof pixels[i]);
        }
    }
    return surface.UnlockPixels() == S_OK;
}

inline uint16_t PixelAt(Surface& surface, int32_t x, int32_t y)
{
    const std::vector<uint16_t> all = LogicalPixels(surface);
    const size_t i = size_t(y) * size_t(surface.GetWidth()) + size_t(x);
    return i < all.size() ? all[i] : 0xDEAD;
}

// A surface of the given logical pixels (row by row).
inline bool MakeSurface(Surface& surface, int32_t width, int32_t height, const std::vector<uint16_t>& pixels)
{
    return surface.Create(0, width, height) == S_OK && PutLogicalPixels(surface, pixels);
}

}  // namespace draw_test
