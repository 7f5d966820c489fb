// Shared by the font and image tests: a graphics context whose display state is opened by hand on a row-major
// RGB565 frame buffer, in any orientation, and logical pixel access through the surface's lock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/gapi.h"

namespace media_test {

// Orientations 1, 2, 4 and 8 give the Plain, ColumnsUp, ColumnsDown and Turned layouts on this frame buffer.
inline void OpenDisplayState(GraphicsContext& context, int32_t orientation, DWORD format = kfDirect | kfDirect565)
{
    DisplayState* state = context.GetState();
    state->displayProperties = GXDisplayProperties{240, 320, 2, 480, 16, format};
    state->displayOpen = 1;
    state->currentOrientation = orientation;
    state->requestedOrientation = orientation;
    state->physicalOrientation = ORIENTATION_0;
}

// The surface's pixels in logical order, row by row.
inline std::vector<uint16_t> LogicalPixels(Surface& surface)
{
    std::vector<uint16_t> out;
    LockedPixels locked{};
    if (surface.LockPixels(&locked) != S_OK) {
        return out;
    }
    for (int32_t y = 0; y < locked.height; ++y) {
        for (int32_t x = 0; x < locked.width; ++x) {
            const auto* p = static_cast<const uint8_t*>(locked.pixels) + static_cast<ptrdiff_t>(x) * locked.xPitch +
                            static_cast<ptrdiff_t>(y) * locked.yPitch;
            uint16_t v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v);
        }
    }
    surface.UnlockPixels();
    return out;
}

// Writes logical pixels (row by row) into a created surface.
inline bool PutLogicalPixels(Surface& surface, const std::vector<uint16_t>& pixels)
{
    LockedPixels locked{};
    if (surface.LockPixels(&locked) != S_OK) {
        return false;
    }
    size_t i = 0;
    for (int32_t y = 0; y < locked.height; ++y) {
        for (int32_t x = 0; x < locked.width && i < pixels.size(); ++x, ++i) {
            auto* p = static_cast<uint8_t*>(locked.pixels) + static_cast<ptrdiff_t>(x) * locked.xPitch +
                      static_cast<ptrdiff_t>(y) * locked.yPitch;
            std::memcpy(p, &pixels[i], sizeof pixels[i]);
        }
    }
    return surface.UnlockPixels() == S_OK;
}

constexpr int32_t ALL_ORIENTATIONS[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_270, ORIENTATION_180};

}  // namespace media_test
