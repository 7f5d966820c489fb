// Image decoding into surfaces: PNG through libpng, BMP by our own decoder, anything else through the system's
// image decoder into a bitmap that is copied in through GDI. Every decoder sizes the surface to the image.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct DisplayState;
class Surface;

// Larger images are refused before any surface is made (the system decoder's own limit).
constexpr int32_t IMAGE_MAX_SIDE = 8192;

// Mode bit of LoadBmp: the data starts with the info header rather than the file header.
constexpr int BMP_MODE_INFO_HEADER = 0x1;
constexpr int BMP_MODE_FILE = 0x2;

// The source of libpng's reads.
struct MemoryReader {
    const BYTE* data;
    uint32_t size;
    uint32_t position;
};

// Recognises the format by content and decodes into the surface; called by Surface::CreateFromImage.
HRESULT LoadImageData(DisplayState* state, uint32_t flags, Surface* surface, const BYTE* data, uint32_t size);

HRESULT LoadPng(DisplayState* state, uint32_t flags, Surface* surface, const BYTE* data, uint32_t size);
HRESULT LoadBmp(DisplayState* state, uint32_t flags, Surface* surface, const BYTE* data, uint32_t size, int mode);

// The system decoder's bitmap of the data, or null.
HBITMAP DecompressToBitmap(const BYTE* data, uint32_t size, COLORREF transparent);
HRESULT CopyBitmapToSurface(uint32_t flags, Surface* surface, HBITMAP bitmap);

// The index of logical (0, 0) in a buffer of that size laid out like an off-screen surface for the current
// orientation.
int32_t GetOrientedPixelOffset(DisplayState* state, int32_t width, int32_t height);

// 8-bit red, green and blue packed to RGB565.
constexpr uint16_t PackRgb565(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}
