// The sprite item of the data pack: play mode, ticks per frame, frame count, then per frame an image and an optional
// mask, each behind its length word. The parser checks every frame record against the item's length.
#pragma once

#include <array>

#include "platform/types.h"

constexpr DWORD SPRITE_MAX_FRAMES = 80;
constexpr DWORD SPRITE_RESOURCE_HEADER_SIZE = 12;

struct SpriteFrameData {
    const BYTE* image = nullptr;
    DWORD imageLength = 0;
    const BYTE* mask = nullptr;  // null when the frame has no mask
    DWORD maskLength = 0;
};

struct SpriteResourceInfo {
    DWORD playMode = 0;
    DWORD ticksPerFrame = 0;  // as stored; the loader reads 0 as 1
    DWORD frameCount = 0;     // after the maxFrames limit
    std::array<SpriteFrameData, SPRITE_MAX_FRAMES> frames{};
};

// Splits a sprite body of size bytes into its frames (pointers into body). maxFrames 0 takes all. E_FAIL for a body
// shorter than its header, more than 80 frames, or a frame record that runs past the body.
HRESULT ParseSpriteResource(const BYTE* body, DWORD size, DWORD maxFrames, SpriteResourceInfo* out);
