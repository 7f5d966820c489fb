// Fuzz target: the data pack reader over arbitrary files (every entry's size, body and head read with the sizes
// the reader reports), and the form-item and sprite-item parsers over arbitrary bodies. The first byte chooses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/form_resource.h"
#include "forms/resource_pack.h"
#include "forms/sprite_resource.h"
#include "platform/crt.h"

namespace {

const std::string& PackPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/mindsprint-fuzz-pack-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::abort();
        }
        return std::string(made) + "/MindSprint.dat";
    }();
    return path;
}

void FuzzPack(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(PackPath().c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    if (size != 0) {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    ResourcePack pack;
    const std::u16string wide = Utf8ToUtf16(PackPath().c_str());
    if (pack.Open(wide.c_str()) != 0) {
        return;
    }
    const DWORD count = pack.GetCount() < 256 ? pack.GetCount() : 256;
    for (DWORD i = 0; i < count; ++i) {
        const DWORD id = pack.IdAt(i);
        const DWORD length = pack.SizeById(id);
        std::vector<BYTE> body(length);
        pack.ReadById(body.data(), id, length);
        if (length > 0) {
            pack.ReadById(body.data(), id, length - 1);
        }
        BYTE head[8];
        pack.ReadHeadById(head, id, sizeof head);
        pack.ReadHeadAt(head, pack.OffsetAt(i), sizeof head);
        FormResource form;
        ParseFormResource(body.data(), length, &form);
        SpriteResourceInfo sprite;
        ParseSpriteResource(body.data(), length, 0, &sprite);
    }
    char version[6];
    pack.GetVersion(version, sizeof version);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t* body = data + 1;
    const DWORD length = static_cast<DWORD>(size - 1);
    // Bodies live in buffers of exactly their size, so any read past them is caught.
    std::vector<BYTE> copy(body, body + length);
    switch (data[0] % 3) {
        case 0:
            FuzzPack(body, length);
            break;
        case 1: {
            FormResource form;
            ParseFormResource(copy.data(), length, &form);
            break;
        }
        default: {
            SpriteResourceInfo sprite;
            if (ParseSpriteResource(copy.data(), length, data[0] >> 2, &sprite) == 0) {
                // Every frame the parser hands out lies inside the body.
                for (DWORD i = 0; i < sprite.frameCount; ++i) {
                    const SpriteFrameData& fr = sprite.frames[i];
                    if (fr.image < copy.data() || fr.image + fr.imageLength > copy.data() + length) {
                        std::abort();
                    }
                    if (fr.mask != nullptr && fr.mask + fr.maskLength > copy.data() + length) {
                        std::abort();
                    }
                }
            }
            break;
        }
    }
    return 0;
}
