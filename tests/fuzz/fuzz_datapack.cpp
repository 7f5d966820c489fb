// Fuzz target: a whole data pack of any bytes built into forms and sprites by the form manager, drawn on a
// display in a quarter turn and hit-tested at each control and at the corners; never a crash, a stray read or a
// write outside a surface. The last byte picks the quarter turn (a set-up per input: the sprite bank's is costly).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/gapi.h"

namespace {

// Bounds that keep one input to milliseconds: the game's own pack has a few dozen forms, and a small screen
// (drawing is clipped to it like to any other) keeps the pixel loops short.
const DWORD MAX_FORMS = 24;
const size_t MAX_TAPS_PER_FORM = 48;
const LONG SCREEN_WIDTH = 48;
const LONG SCREEN_HEIGHT = 64;

const std::string& PackPath()
{
    static const std::string path = [] {
        char memory[] = "/dev/shm/mindsprint-fuzz-datapack-XXXXXX";
        char disk[] = "/tmp/mindsprint-fuzz-datapack-XXXXXX";
        const char* made = mkdtemp(memory);
        if (made == nullptr) {
            made = mkdtemp(disk);
        }
        if (made == nullptr) {
            std::abort();
        }
        return std::string(made) + "/MindSprint.dat";
    }();
    return path;
}

void Tap(FormManager& manager, LONG x, LONG y)
{
    POINT p{x, y};
    LONG form = -1;
    LONG control = -1;
    manager.StylusDown(&p, &form, &control);
    manager.StylusMove(&p);
    manager.StylusUp(&p, &form, &control);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GraphicsContext context;
    if (!context.IsValid()) {
        return 0;
    }
    FILE* f = std::fopen(PackPath().c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    if (size != 0) {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);

    static const int32_t orientations[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_180, ORIENTATION_270};
    const std::u16string path = Utf8ToUtf16(PackPath().c_str());
    DisplayState* state = context.GetState();
    state->displayProperties =
        GXDisplayProperties{DWORD(SCREEN_WIDTH), DWORD(SCREEN_HEIGHT), 2, 2 * SCREEN_WIDTH, 16, kfDirect | kfDirect565};
    state->displayOpen = 1;
    {
        const int32_t orientation = size > 0 ? orientations[data[size - 1] & 3] : ORIENTATION_0;
        state->currentOrientation = orientation;
        state->requestedOrientation = orientation;
        FormManager manager;
        if (manager.Init(path.c_str(), &context) != 1) {
            return 0;
        }
        ResourcePack pack;
        if (pack.Open(path.c_str()) != 0) {
            return 0;
        }
        FormTable* table = manager.GetTable();
        DWORD opened = 0;
        for (DWORD i = 0; i < pack.GetCount() && opened < MAX_FORMS; ++i) {
            const LONG id = LONG(pack.IdAt(i));
            if (manager.OpenForm(id) != 1) {
                continue;
            }
            ++opened;
            const Form* form = table->GetFormAt(table->FindForm(id));
            const size_t controls = form != nullptr ? form->controls.size() : 0;
            for (size_t c = 0; c < controls && c < MAX_TAPS_PER_FORM; ++c) {
                manager.AddButton(id, LONG(c), LONG(c), -1);
            }
        }
        Surface surface(&context);
        if (surface.Create(SURFACE_SYSTEM_MEMORY, SCREEN_WIDTH, SCREEN_HEIGHT) != 0) {
            return 0;
        }
        manager.Draw(&surface);
        for (DWORD s = 0; s < table->GetStackCount(); ++s) {
            const LONG id = table->GetStackEntry(s);
            const Form* form = table->GetFormAt(table->FindForm(id));
            const size_t controls = form != nullptr ? form->controls.size() : 0;
            for (size_t c = 0; c < controls && c < MAX_TAPS_PER_FORM; ++c) {
                ControlRect r;
                if (manager.GetControlRect(id, LONG(c), &r) == 1) {
                    Tap(manager, LONG(int64_t(r.x) + r.width / 2), LONG(int64_t(r.y) + r.height / 2));
                }
            }
        }
        for (LONG x : {LONG(-1), LONG(0), SCREEN_WIDTH - 1, SCREEN_WIDTH}) {
            for (LONG y : {LONG(-1), LONG(0), SCREEN_HEIGHT - 1, SCREEN_HEIGHT}) {
                Tap(manager, x, y);
            }
        }
        manager.Draw(&surface);
    }
    return 0;
}
