// The verify step of mindsprint-pack: the game's ResourcePack, FormTable and SpriteBank read the pack on a graphics
// context whose display state is open in RGB565 (no window is needed to decode and lay out surfaces).
#include "tools/pack_verify.h"

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "forms/form_resource.h"
#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/graphics_context.h"
#include "platform/crt.h"
#include "platform/gapi.h"

namespace packw {

int VerifyPack(const std::string& path) {
    std::unique_ptr<GraphicsContext> context(new GraphicsContext());
    if (!context->IsValid()) {
        std::fprintf(stderr, "verify: no graphics context\n");
        return 1;
    }
    DisplayState* state = context->GetState();
    state->displayProperties.cxWidth = 240;
    state->displayProperties.cyHeight = 320;
    state->displayProperties.cbxPitch = 2;
    state->displayProperties.cbyPitch = 480;
    state->displayProperties.cBPP = 16;
    state->displayProperties.ffFormat = kfDirect | kfDirect565;
    state->currentOrientation = ORIENTATION_0;
    state->requestedOrientation = ORIENTATION_0;
    state->displayOpen = 1;

    int problems = 0;
    {
        ResourcePack pack;
        const std::u16string widePath = Utf8ToUtf16(path.c_str());
        if (pack.Open(widePath.c_str()) != 0) {
            std::fprintf(stderr, "%s: the game's reader does not open it\n", path.c_str());
            state->displayOpen = 0;
            return 1;
        }
        SpriteBank bank;
        FormTable table;
        if (bank.Init(context.get()) != 1 || table.Init(&pack, &bank, context.get()) != 0) {
            std::fprintf(stderr, "verify: the sprite bank or the form table cannot be set up\n");
            state->displayOpen = 0;
            return 1;
        }
        // Forms are the items that read as form bodies of exactly their size; the sprites are those they name.
        std::vector<DWORD> forms;
        std::set<DWORD> sprites;
        std::set<DWORD> others;
        for (DWORD i = 0; i < pack.GetCount(); ++i) {
            const DWORD id = pack.IdAt(i);
            const DWORD size = pack.SizeById(id);
            if (size == 0) {
                std::fprintf(stderr, "item 0x%08x: empty or runs past the end of the file\n", id);
                ++problems;
                continue;
            }
            std::vector<BYTE> body(size);
            FormResource resource;
            if (pack.ReadById(body.data(), id, size) == 0 && ParseFormResource(body.data(), size, &resource) == 0 &&
                size == FORM_RESOURCE_HEADER_SIZE + resource.controlCount * CONTROL_RECORD_SIZE) {
                forms.push_back(id);
                for (DWORD c = 0; c < resource.controlCount; ++c)
                    if (resource.records[c].spriteId != CONTROL_NO_SPRITE)
                        sprites.insert(static_cast<DWORD>(resource.records[c].spriteId));
            } else {
                others.insert(id);
            }
        }
        for (DWORD id : sprites) others.erase(id);
        for (DWORD id : others) sprites.insert(id);
        size_t frames = 0;
        for (DWORD id : sprites) {
            Sprite* sprite = nullptr;
            if (bank.LoadSprite(&pack, id, 0, &sprite, 0) != 0) {
                std::fprintf(stderr, "sprite 0x%08x: does not load (missing, broken, or a frame that does not decode)\n",
                             id);
                ++problems;
                continue;
            }
            frames += sprite->GetFrameCount();
        }
        for (DWORD id : forms) {
            if (table.LoadForm(static_cast<LONG>(id)) != 0) {
                std::fprintf(stderr, "form 0x%08x: does not load\n", id);
                ++problems;
            }
            table.UnloadForm(static_cast<LONG>(id));
        }
        std::printf("%s: %zu forms, %zu sprites, %zu frames checked, %d problems\n", path.c_str(), forms.size(),
                    sprites.size(), frames, problems);
        table.Release();
        bank.Release();
    }
    state->displayOpen = 0;
    return problems == 0 ? 0 : 1;
}

}  // namespace packw
