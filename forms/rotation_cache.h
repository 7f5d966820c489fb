// Quarter-turned copies of sprite frames, kept in a small ring of slots so that a rotated sprite is not turned again
// on every draw. Also the three quarter-turn pixel copies between locked surfaces.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"

class GraphicsContext;
class Surface;

constexpr DWORD ROTATION_CACHE_ENTRIES = 48;

// dst must already have the turned size of src (H x W for a quarter turn, W x H for a half turn).
HRESULT RotateSurface90(Surface* dst, const Surface* src);
HRESULT RotateSurface180(Surface* dst, const Surface* src);
HRESULT RotateSurface270(Surface* dst, const Surface* src);

class RotationCache {
public:
    RotationCache();
    virtual ~RotationCache();
    RotationCache(const RotationCache&) = delete;
    RotationCache& operator=(const RotationCache&) = delete;

    // 1 when ready, 0 when a slot could not be made.
    int Init(DWORD entries, GraphicsContext* context);
    void Release();
    // The turned image and mask of srcImage; they belong to the cache and stay valid until their slot is reused.
    // A mask is turned into a surface of its own size; with no mask (null, or the image itself) outMask = outImage.
    HRESULT GetRotated(Surface** outImage, Surface** outMask, Surface* srcImage, Surface* srcMask, DWORD quarterTurns);

private:
    struct Slot {
        const Surface* source = nullptr;  // with turns, the key; null for an empty slot
        DWORD turns = 0;
        bool hasMask = false;
        std::unique_ptr<Surface> image;
        std::unique_ptr<Surface> mask;
    };
    std::vector<Slot> slots;
    DWORD nextSlot = 0;
    GraphicsContext* context = nullptr;
};
