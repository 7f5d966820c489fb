// Sprite loading from the pack. A failed load frees its buffer, the frames decoded so far and the sprite itself,
// so the bank is left as it was. There is no fixed cap on sprites: a screen reloaded many times in one series
// keeps working.
#include "forms/sprite_bank.h"

#include <new>

#include "forms/resource_pack.h"
#include "forms/rotation_cache.h"
#include "forms/sprite.h"
#include "forms/sprite_resource.h"

// Keeps decoded sprites in two lists: bases, which own frames decoded from the pack, and
// instances, which share the frames of the base with the same id. Init must succeed before
// LoadSprite accepts a call, since decoding hands the bank's rotation cache and dodge table to
// each new base. A first request reads, parses and decodes the item; a later one for that id
// copies from the base. Release undoes all of it, and Init calls it first.
SpriteBank::SpriteBank() = default;

SpriteBank::~SpriteBank()
{
    Release();
}

HRESULT SpriteBank::Init(GraphicsContext* ctx)
{
    Release();
    context = ctx;
    rotationCache.reset(new (std::nothrow) RotationCache());
    if (!rotationCache) {
        // 0 passes a FAILED test, so a caller has to compare the result with 1 to know that the
        // bank is ready.
        return 0;
    }
    if (rotationCache->Init(ROTATION_CACHE_ENTRIES, ctx) != 1) {
        rotationCache.reset();
        return 0;
    }
    if (FAILED(BuildDodgeTable())) {
        return E_FAIL;
    }
    ready = true;
    return 1;
}

void SpriteBank::Release()
{
    ready = false;
    rotationCache.reset();
    // Instances first: their frames belong to their bases.
    instances.clear();
    for (Base& b : bases) {
        b.sprite->ReleaseFrames();
    }
    bases.clear();
    dodgeTable.reset();
}

HRESULT SpriteBank::BuildDodgeTable()
{
    dodgeTable.reset(new (std::nothrow) BYTE[DODGE_TABLE_SIZE]);
    if (!dodgeTable) {
        return E_FAIL;
    }
    // Entry i * 256 + j holds i * 256 / (255 - j), capped at 255; j = 255 is set apart because the
    // divisor would be 0. For i = 64 and j = 127 the entry at 16511 is 16384 / 128 = 128, while i
    // = 100 and j = 155 gives 256 and is cut to 255.
    for (DWORD i = 0; i < 256; ++i) {
        for (DWORD j = 0; j < 256; ++j) {
            DWORD v = 255;
            if (j != 255) {
                v = (i * 256) / (255 - j);
                if (v > 255) {
                    v = 255;
                }
            }
            dodgeTable[i * 256 + j] = static_cast<BYTE>(v);
        }
    }
    return 0;
}

HRESULT SpriteBank::LoadSprite(ResourcePack* pack, DWORD id, DWORD rotation, Sprite** out, DWORD maxFrames)
{
    if (!ready || pack == nullptr || out == nullptr) {
        return E_FAIL;
    }

    for (Base& b : bases) {
        if (b.id != id) {
            continue;
        }
        std::unique_ptr<Sprite> instance(new (std::nothrow) Sprite(context));
        if (!instance) {
            return E_FAIL;
        }
        instance->CopyShared(*b.sprite);
        instance->SetRotation(rotation);
        // An odd difference in quarter turns exchanges width and height: a base at 0 and a request
        // for 1 swap, a base at 1 and a request for 3 do not.
        if ((b.sprite->GetRotation() & 1) != (rotation & 1)) {
            instance->SwapDrawnSize();
        }
        Sprite* raw = instance.get();
        instances.push_back(std::move(instance));
        *out = raw;
        return 0;
    }

    const DWORD size = pack->SizeById(id);
    if (size == 0) {
        return E_FAIL;
    }
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    if (!buffer) {
        return E_FAIL;
    }
    std::unique_ptr<Sprite> sprite(new (std::nothrow) Sprite(context));
    if (!sprite) {
        return E_FAIL;
    }
    if (FAILED(pack->ReadById(buffer.get(), id, size))) {
        return E_FAIL;
    }

    // The whole item is checked before any frame is decoded.
    std::unique_ptr<SpriteResourceInfo> info(new (std::nothrow) SpriteResourceInfo());
    if (!info) {
        return E_FAIL;
    }
    if (FAILED(ParseSpriteResource(buffer.get(), size, maxFrames, info.get()))) {
        return E_FAIL;
    }
    sprite->SetPlayMode(info->playMode);
    sprite->SetTicksPerFrame(info->ticksPerFrame == 0 ? 1 : info->ticksPerFrame);
    sprite->AttachBankParts(rotationCache.get(), dodgeTable.get());
    // The frame records point into buffer, which therefore has to outlive this loop.
    for (DWORD i = 0; i < info->frameCount; ++i) {
        if (FAILED(sprite->AddFrame(info->frames[i], rotation))) {
            return E_FAIL;
        }
    }
    if (FAILED(sprite->FinishFrames())) {
        return E_FAIL;
    }
    sprite->SetRotation(rotation);

    Sprite* raw = sprite.get();
    bases.push_back(Base{id, std::move(sprite)});
    *out = raw;
    return 0;
}
