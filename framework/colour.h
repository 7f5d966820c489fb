// Colour conversions between COLORREF (0x00BBGGRR) and the RGB565 words that surfaces store, and the test of
// the frame buffer's pixel format that every packing or blending operation makes.
#pragma once

#include <cstdint>

#include "platform/gapi.h"
#include "platform/types.h"

// ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3).
inline uint16_t PackColour(COLORREF colour)
{
    const uint32_t r = colour & 0xFFu;
    const uint32_t g = (colour >> 8) & 0xFFu;
    const uint32_t b = (colour >> 16) & 0xFFu;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The low bits of each byte stay 0: the high bits are not replicated.
inline COLORREF WidenPixel(uint16_t pixel)
{
    const uint32_t r = static_cast<uint32_t>(pixel >> 11) << 3;
    const uint32_t g = static_cast<uint32_t>((pixel >> 5) & 0x3Fu) << 2;
    const uint32_t b = static_cast<uint32_t>(pixel & 0x1Fu) << 3;
    return r | (g << 8) | (b << 16);
}

// RGB565 frame buffer: the 565 bit set and the 555 bit clear.
inline bool IsRgb565Format(uint32_t ffFormat)
{
    return (ffFormat & kfDirect565) != 0 && (ffFormat & kfDirect555) == 0;
}
