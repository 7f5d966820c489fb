// The rotation cache and the quarter-turn copies. Pixels move as 16-bit words between locked surfaces, addressed
// through each surface's own pitches so that any physical layout works.
#include "forms/rotation_cache.h"

#include <new>

#include "framework/surface.h"

namespace {

// Writes source pixel (x, y) to target (mapX(x, y), mapY(x, y)).
template <typename Map>
HRESULT RotateInto(Surface* dst, const Surface* src, Map map)
{
    if (dst == nullptr || src == nullptr) {
        return E_INVALIDARG;
    }
    // The target is locked first and the source second, so a failed source lock has to unlock the
    // target before returning.
    LockedPixels d{};
    HRESULT hr = dst->LockPixels(&d);
    if (FAILED(hr)) {
        return hr;
    }
    LockedPixels s{};
    // LockPixels is not const, hence the cast; the source pixels are only read.
    hr = const_cast<Surface*>(src)->LockPixels(&s);
    if (FAILED(hr)) {
        dst->UnlockPixels();
        return hr;
    }
    // The walk covers the source, so target pixels that no source pixel maps to keep their old
    // contents.
    const int w = s.width;
    const int h = s.height;
    BYTE* dBase = static_cast<BYTE*>(d.pixels);
    const BYTE* sBase = static_cast<const BYTE*>(s.pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = 0;
            int ty = 0;
            map(x, y, w, h, &tx, &ty);
            if (tx < 0 || ty < 0 || tx >= d.width || ty >= d.height) {
                continue;  // a target of the wrong size
            }
            // Pitches are byte steps, so addresses are formed on BYTE pointers and become WORD
            // pointers only at the pixel itself.
            const WORD* sp = reinterpret_cast<const WORD*>(sBase + static_cast<ptrdiff_t>(x) * s.xPitch +
                                                           static_cast<ptrdiff_t>(y) * s.yPitch);
            WORD* dp = reinterpret_cast<WORD*>(dBase + static_cast<ptrdiff_t>(tx) * d.xPitch +
                                               static_cast<ptrdiff_t>(ty) * d.yPitch);
            *dp = *sp;
        }
    }
    const_cast<Surface*>(src)->UnlockPixels();
    dst->UnlockPixels();
    return 0;
}

}  // namespace

// Clockwise: the top row becomes the right column. In a 4 x 2 source, (0, 0) goes to (1, 0) and
// (3, 1) to (0, 3) of the 2 x 4 target.
HRESULT RotateSurface90(Surface* dst, const Surface* src)
{
    return RotateInto(dst, src, [](int x, int y, int, int h, int* tx, int* ty) {
        *tx = h - 1 - y;
        *ty = x;
    });
}

// Both axes are reversed: in a 4 x 2 source, (0, 0) goes to (3, 1).
HRESULT RotateSurface180(Surface* dst, const Surface* src)
{
    return RotateInto(dst, src, [](int x, int y, int w, int h, int* tx, int* ty) {
        *tx = w - 1 - x;
        *ty = h - 1 - y;
    });
}

// Counter-clockwise by one quarter: the right column becomes the top row. In a 4 x 2 source, (3,
// 0) goes to (0, 0) and (0, 0) to (0, 3).
HRESULT RotateSurface270(Surface* dst, const Surface* src)
{
    return RotateInto(dst, src, [](int x, int y, int w, int, int* tx, int* ty) {
        *tx = y;
        *ty = w - 1 - x;
    });
}

RotationCache::RotationCache() = default;

RotationCache::~RotationCache()
{
    Release();
}

// The slots are built in a separate list and swapped in only once every surface exists. Release
// has already dropped the old ones, so a failed Init leaves the cache empty and GetRotated answers
// E_FAIL, as it also does after an Init with 0 entries.
int RotationCache::Init(DWORD entries, GraphicsContext* ctx)
{
    Release();
    context = ctx;
    std::vector<Slot> fresh(entries);
    for (Slot& slot : fresh) {
        slot.image.reset(new (std::nothrow) Surface(ctx));
        slot.mask.reset(new (std::nothrow) Surface(ctx));
        if (!slot.image || !slot.mask) {
            return 0;
        }
    }
    slots.swap(fresh);
    nextSlot = 0;
    return 1;
}

// Destroys the cached surfaces, so pointers handed out by GetRotated must not be used afterwards.
void RotationCache::Release()
{
    slots.clear();
    nextSlot = 0;
}

namespace {

// Turns src into dst, first giving dst the turned size of src.
HRESULT TurnInto(Surface* dst, Surface* src, DWORD turns)
{
    const int w = src->GetWidth();
    const int h = src->GetHeight();
    const bool quarter = turns == 1 || turns == 3;
    // A reused slot may hold a frame of another size, so dst is created anew for each turn. A 30 x
    // 20 source gives 20 x 30 for one or three turns and 30 x 20 for two.
    HRESULT hr = dst->Create(SURFACE_SYSTEM_MEMORY, quarter ? h : w, quarter ? w : h);
    if (FAILED(hr)) {
        return hr;
    }
    if (turns == 1) {
        return RotateSurface90(dst, src);
    }
    if (turns == 2) {
        return RotateSurface180(dst, src);
    }
    // Only 3 is left here, because GetRotated rejects turns outside 1 to 3.
    return RotateSurface270(dst, src);
}

}  // namespace

HRESULT RotationCache::GetRotated(Surface** outImage, Surface** outMask, Surface* srcImage, Surface* srcMask,
                                  DWORD turns)
{
    if (outImage == nullptr || outMask == nullptr || srcImage == nullptr || turns < 1 || turns > 3) {
        return E_INVALIDARG;
    }
    if (slots.empty()) {
        return E_FAIL;
    }
    const bool hasMask = srcMask != nullptr && srcMask != srcImage;
    for (Slot& slot : slots) {
        if (slot.source == srcImage && slot.turns == turns) {
            *outImage = slot.image.get();
            *outMask = slot.hasMask ? slot.mask.get() : slot.image.get();
            return 0;
        }
    }
    Slot& slot = slots[nextSlot];
    // The key is cleared before the surfaces are overwritten and set again only after both turns
    // succeed. A failure in between leaves a slot that no lookup matches, and nextSlot still
    // points at it for the next attempt.
    slot.source = nullptr;
    HRESULT hr = TurnInto(slot.image.get(), srcImage, turns);
    if (FAILED(hr)) {
        return hr;
    }
    COLORREF key = 0;
    srcImage->GetTransparentColor(&key);
    slot.image->SetTransparentColor(key);  // keyed frames stay keyed when turned
    if (hasMask) {
        hr = TurnInto(slot.mask.get(), srcMask, turns);
        if (FAILED(hr)) {
            return hr;
        }
    }
    slot.source = srcImage;
    slot.turns = turns;
    slot.hasMask = hasMask;
    // The oldest filled slot is replaced next, whether or not it was used recently; with 48 slots,
    // 47 is followed by 0.
    nextSlot = (nextSlot + 1) % static_cast<DWORD>(slots.size());
    *outImage = slot.image.get();
    *outMask = hasMask ? slot.mask.get() : slot.image.get();
    return 0;
}
