// Fuzz target: the image decoders (PNG, BMP, and whatever reaches the system decoder) over arbitrary data, into
// a surface of every layout.
#include <cstdint>

#include "framework/graphics_context.h"
#include "framework/image_decoder.h"
#include "framework/surface.h"
#include "platform/gapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GraphicsContext context;
    if (!context.IsValid() || size < 1 || size > UINT32_MAX) {
        return 0;
    }
    static const int32_t orientations[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_270, ORIENTATION_180};
    DisplayState* state = context.GetState();
    state->displayProperties = GXDisplayProperties{240, 320, 2, 480, 16, kfDirect | kfDirect565};
    state->displayOpen = 1;
    // The last byte picks the layout, so the decoders' writes are checked in each.
    state->currentOrientation = orientations[data[size - 1] & 3];
    Surface surface(&context);
    LoadImageData(state, 0, &surface, data, static_cast<uint32_t>(size));
    Surface mask(&context);
    LoadImageData(state, SURFACE_ALPHA_MASK, &mask, data, static_cast<uint32_t>(size));
    return 0;
}
