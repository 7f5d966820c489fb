// Parsing of sprite items: every length word is read only when it lies inside the body, and every image or mask
// only when its whole extent does.
#include "forms/sprite_resource.h"

namespace {

// Splits a sprite item into frame records without copying: the parser walks the body once, reading
// little-endian words through a byte-wise helper, and stores pointers into the body, so the body
// must outlive the result. On failure the output may be partly filled and is not to be used.
DWORD Word(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

HRESULT ParseSpriteResource(const BYTE* body, DWORD size, DWORD maxFrames, SpriteResourceInfo* out)
{
    if (body == nullptr || out == nullptr || size < SPRITE_RESOURCE_HEADER_SIZE) {
        return E_FAIL;
    }
    out->playMode = Word(body);
    out->ticksPerFrame = Word(body + 4);
    DWORD n = Word(body + 8);
    if (maxFrames != 0 && maxFrames < n) {
        n = maxFrames;
    }
    if (n > SPRITE_MAX_FRAMES) {
        return E_FAIL;
    }

    // 64 bits wide, so adding two 32-bit lengths cannot wrap past the checks below. With li = 100
    // and mi = 0 the first record moves p from 12 to 120.
    unsigned long long p = SPRITE_RESOURCE_HEADER_SIZE;
    for (DWORD i = 0; i < n; ++i) {
        if (p + 4 > size) {
            return E_FAIL;
        }
        const unsigned long long li = Word(body + p);
        if (p + 4 + li + 4 > size) {
            return E_FAIL;
        }
        const unsigned long long mi = Word(body + p + 4 + li);
        if (p + 8 + li + mi > size) {
            return E_FAIL;
        }
        SpriteFrameData& f = out->frames[i];
        f.image = body + p + 4;
        f.imageLength = static_cast<DWORD>(li);
        f.mask = mi != 0 ? body + p + 8 + li : nullptr;
        f.maskLength = static_cast<DWORD>(mi);
        p += 8 + li + mi;
    }
    for (DWORD i = n; i < SPRITE_MAX_FRAMES; ++i) {
        out->frames[i] = SpriteFrameData{};
    }
    out->frameCount = n;
    return 0;
}
