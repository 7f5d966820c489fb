// The verify step of mindsprint-pack: the game's ResourcePack, FormTable and SpriteBank read the pack on a display
// opened through the platform's headless back-end (no window is shown).
#include "tools/pack_verify.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "forms/form_resource.h"
#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/display.h"
#include "framework/graphics_context.h"
#include "platform/crt.h"
#include "platform/gapi.h"
#include "platform/window.h"

namespace packw {

namespace {

// A hidden window on the headless back-end and the display opened for it, closed again at the end.
class HeadlessDisplay {
public:
    explicit HeadlessDisplay(GraphicsContext* context) : display(context)
    {
        // Set before the first window call, so that the choice is in place when the platform is
        // used. The last argument replaces a value already in the environment.
        setenv("MINDSPRINT_BACKEND", "headless", 1);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"MindSprintPackVerify";
        RegisterClassW(&wc);
        window =
            CreateWindowExW(0, u"MindSprintPackVerify", u"verify", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // The display is opened only on a window that exists. Open reports success as 0, and the
        // flag tells the destructor whether there is a display to close.
        open = window != nullptr && display.Open(0x8010, window, 0, 0, 0, 0, 16, 0) == 0;
    }
    // Undoes the constructor in reverse: the display was opened on the window, so it is closed
    // before the window goes. Each step is skipped if its counterpart failed.
    ~HeadlessDisplay()
    {
        if (open) {
            display.Close();
        }
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }
    bool IsOpen() const { return open; }

private:
    Display display;
    HWND window = nullptr;
    bool open = false;
};

}  // namespace

// A failure to set up the display, the pack, the bank or the table ends the check at once with 1.
// Past that point each bad item is counted and the loops go on, so one run lists them all.
int VerifyPack(const std::string& path)
{
    std::unique_ptr<GraphicsContext> context(new GraphicsContext());
    if (!context->IsValid()) {
        std::fprintf(stderr, "verify: no graphics context\n");
        return 1;
    }
    // Declared after the context it is given, so it is destroyed first, on the early returns too.
    HeadlessDisplay screen(context.get());
    if (!screen.IsOpen()) {
        std::fprintf(stderr, "verify: the headless display does not open\n");
        return 1;
    }

    int problems = 0;
    {
        ResourcePack pack;
        const std::u16string widePath = Utf8ToUtf16(path.c_str());
        if (pack.Open(widePath.c_str()) != 0) {
            std::fprintf(stderr, "%s: the game's reader does not open it\n", path.c_str());
            return 1;
        }
        SpriteBank bank;
        FormTable table;
        // The two report success differently: the bank with 1, the table with 0.
        if (bank.Init(context.get()) != 1 || table.Init(&pack, &bank, context.get()) != 0) {
            std::fprintf(stderr, "verify: the sprite bank or the form table cannot be set up\n");
            return 1;
        }
        // Forms are the items that read as form bodies of exactly their size; the sprites are those they name.
        std::vector<DWORD> forms;
        std::set<DWORD> sprites;
        std::set<DWORD> others;
        for (DWORD i = 0; i < pack.GetCount(); ++i) {
            const DWORD id = pack.IdAt(i);
            const DWORD size = pack.SizeById(id);
            // Such an item has no body to read, so it is counted as a problem and is not tried as
            // a form or sprite.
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
                for (DWORD c = 0; c < resource.controlCount; ++c) {
                    if (resource.records[c].spriteId != CONTROL_NO_SPRITE) {
                        // The id is noted without asking whether the pack has it; a missing sprite
                        // shows up when the loop below tries to load it.
                        sprites.insert(static_cast<DWORD>(resource.records[c].spriteId));
                    }
                }
            } else {
                others.insert(id);
            }
        }
        for (DWORD id : sprites) {
            others.erase(id);
        }
        // What is neither a form nor named by one is tried as a sprite as well. This covers
        // sprites that no form uses, and a damaged form is reported here as a sprite that does not
        // load.
        for (DWORD id : others) {
            sprites.insert(id);
        }
        size_t frames = 0;
        for (DWORD id : sprites) {
            Sprite* sprite = nullptr;
            if (bank.LoadSprite(&pack, id, 0, &sprite, 0) != 0) {
                std::fprintf(stderr,
                             "sprite 0x%08x: does not load (missing, broken, or a frame that does not decode)\n", id);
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
            // Unloads each form before the next is loaded.
            table.UnloadForm(static_cast<LONG>(id));
        }
        std::printf("%s: %zu forms, %zu sprites, %zu frames checked, %d problems\n", path.c_str(), forms.size(),
                    sprites.size(), frames, problems);
        // The table was set up with the bank, so it is released before it.
        table.Release();
        bank.Release();
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace packw
