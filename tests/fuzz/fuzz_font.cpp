// Fuzz target: font strips of arbitrary pixels, read in both strip layouts with the default and a short order,
// then measured.
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/bitmap_font.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/gapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GraphicsContext context;
    // Three bytes steer the set-up: width, height, and a third one shared by the turn and the
    // spacing. With 0x31 as the third, the low two bits pick ORIENTATION_90 and the high four give
    // a spacing of 3.
    if (!context.IsValid() || size < 3) {
        return 0;
    }
    DisplayState* state = context.GetState();
    state->displayProperties = GXDisplayProperties{240, 320, 2, 480, 16, kfDirect | kfDirect565};
    state->displayOpen = 1;
    static const int32_t orientations[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_270, ORIENTATION_180};
    state->currentOrientation = orientations[data[2] & 3];

    // Two bytes give the strip's size; the rest are its pixels, mostly the key, white and ink.
    const int32_t width = 1 + data[0] % 200;
    // Widths run from 1 to 200 and heights from 1 to 9, never 0; a byte of 255 gives a width of 56
    // or a height of 4.
    const int32_t height = 1 + data[1] % 9;
    BitmapFont font(&context);
    if (font.Create(0, width, height) != 0) {
        return 0;
    }
    LockedPixels locked{};
    if (font.LockPixels(&locked) != 0) {
        return 0;
    }
    static const uint16_t palette[4] = {0xF81F, 0xFFFF, 0x0000, 0x1234};
    size_t at = 3;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Once the input runs out, the rest of the strip is 0xF81F, the 565 form of the key
            // colour 0xFF00FF given to BuildFromStrip.
            const uint16_t v = at < size ? palette[data[at++] & 3] : 0xF81F;
            // Both pitches are byte steps taken from the lock, so the same loop fills the strip in
            // each orientation.
            std::memcpy(static_cast<uint8_t*>(locked.pixels) + x * locked.xPitch + y * locked.yPitch, &v, 2);
        }
    }
    font.UnlockPixels();

    // There is no terminating zero here; the count 5 passed with the array must match its length.
    const WCHAR shortOrder[] = {u' ', u'0', u'1', u'%', 0x00E9};
    const int32_t spacing = data[2] >> 4;
    // Some of these characters are not in the short order. 0x01E9 shares its low byte with 0x00E9,
    // which is, so a lookup cut to eight bits would mix them up.
    const WCHAR text[] = {u' ', u'0', u'%', u'~', u'_', 0x01E9, u'1', 0};
    int32_t measured = 0;
    for (uint32_t flags : {0u, FONT_GAP_SCAN, FONT_SPACING, FONT_GAP_SCAN | FONT_SPACING}) {
        if (font.BuildFromStrip(nullptr, 0xFF00FF, flags, &spacing) == 0) {
            font.MeasureText(text, &measured);
        }
        if (font.BuildFromStrip(shortOrder, 5, 0xFF00FF, flags, &spacing) == 0) {
            font.MeasureText(text, &measured);
        }
    }
    return 0;
}
