// The sprite bank: loads sprites by id from the data pack and keeps them until the next reset; an id asked for again
// gives a new instance sharing the first one's frames. It owns the rotation cache and the colour-dodge table.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"

class GraphicsContext;
class ResourcePack;
class RotationCache;
class Sprite;

constexpr DWORD DODGE_TABLE_SIZE = 65536;

class SpriteBank {
public:
    // Not ready until Init; the destructor releases every sprite.
    SpriteBank();
    virtual ~SpriteBank();
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;

    // 1 ready, 0 when a part could not be made, E_FAIL when the dodge table could not. Drops every sprite.
    HRESULT Init(GraphicsContext* context);
    // Deletes every instance, then every base sprite and its frames, the rotation cache and the dodge table.
    void Release();
    // By sprite id: the first load decodes a base sprite, a repeated id gives a new instance sharing its frames.
    // The sprite stays the bank's; rotation in quarter turns, maxFrames 0 = all. 0, or E_FAIL (also when the bank is
    // not ready or out is null); *out is set only on success, and on failure the bank is as it was.
    HRESULT LoadSprite(ResourcePack* pack, DWORD spriteId, DWORD rotation, Sprite** out, DWORD maxFrames);
    // (Re)builds the 256 x 256 colour-dodge table; 0 / E_FAIL.
    HRESULT BuildDodgeTable();

    // Counts of decoded sprites and of instances; the process's dodge table and rotation cache (null before Init).
    DWORD GetBaseCount() const { return static_cast<DWORD>(bases.size()); }
    DWORD GetInstanceCount() const { return static_cast<DWORD>(instances.size()); }
    const BYTE* GetDodgeTable() const { return dodgeTable.get(); }
    RotationCache* GetRotationCache() const { return rotationCache.get(); }
    // True after a successful Init, until Release.
    bool IsReady() const { return ready; }

private:
    struct Base {
        DWORD id;
        std::unique_ptr<Sprite> sprite;
    };
    std::vector<Base> bases;
    std::vector<std::unique_ptr<Sprite>> instances;
    GraphicsContext* context = nullptr;
    std::unique_ptr<RotationCache> rotationCache;
    std::unique_ptr<BYTE[]> dodgeTable;
    bool ready = false;
};
