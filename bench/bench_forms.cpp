// Form layer costs per frame: a glyph-strip text rendered and copied through the transformed copy, and a keyed
// sprite frame drawn into a back buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "forms/control_widget.h"
#include "forms/sprite.h"
#include "forms/sprite_resource.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/gapi.h"

namespace {

// Appends the lowest bytes of v, low byte first, as BMP fields are stored: Put(b, 24, 2) adds 18
// 00 in hexadecimal.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        b.push_back(uint8_t(v >> (8 * i)));
    }
}

// A bottom-up 24-bit BMP of one colour with a magenta last column, like a glyph frame.
std::vector<uint8_t> GlyphBmp(int w, int h, uint32_t colour)
{
    // Rows are padded to four bytes: 14 pixels take 42 bytes and round up to 44, so the loop at
    // the end of a row adds two zeros.
    const uint32_t row = (uint32_t(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> b{'B', 'M'};
    Put(b, 54 + row * uint32_t(h), 4);
    Put(b, 0, 4);
    Put(b, 54, 4);
    Put(b, 40, 4);
    Put(b, uint32_t(w), 4);
    Put(b, uint32_t(h), 4);
    Put(b, 1, 2);
    Put(b, 24, 2);
    for (int i = 0; i < 6; ++i) {
        Put(b, 0, 4);
    }
    for (int y = 0; y < h; ++y) {
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            const uint32_t c = x == w - 1 ? 0xFF00FF : colour;
            // Magenta and the greys passed in read the same from either end, so the order of these
            // three bytes does not show in the picture.
            b.push_back(uint8_t(c >> 16));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c));
        }
        while (b.size() - start < row) {
            b.push_back(0);
        }
    }
    return b;
}

struct Scene {
    GraphicsContext context;
    Surface backBuffer{&context};
    Sprite strip{&context};
    // The frames are added by pointer and length, and holding the bytes here keeps them alive
    // until the scene ends.
    std::vector<std::vector<uint8_t>> images;
    Scene()
    {
        DisplayState* s = context.GetState();
        s->displayProperties = GXDisplayProperties{240, 320, 2, 480, 16, kfDirect | kfDirect565};
        s->currentOrientation = 1;
        s->displayOpen = 1;
        backBuffer.Create(SURFACE_SYSTEM_MEMORY, 240, 320);
        // Twelve frames, one for each character of the glyph list in InitAnswerText; the greys run
        // from 0xFFFFFF down to 0x444444 at k = 11.
        for (int k = 0; k < 12; ++k) {
            images.push_back(GlyphBmp(14, 20, 0x00FFFFFFu - uint32_t(k) * 0x101010u));
        }
        for (auto& image : images) {
            SpriteFrameData f;
            f.image = image.data();
            f.imageLength = uint32_t(image.size());
            strip.AddFrame(f, 0);
        }
    }
    // Runs before the members are destroyed, so the sprite and the back buffer go while the
    // display is already marked closed.
    ~Scene() { context.GetState()->displayOpen = 0; }
};

// An eight-character glyph text centred in its rectangle, as the play screen shows answers.
void InitAnswerText(Scene& scene, ControlWidget& text)
{
    ControlRect rect{20, 40, 200, 30};
    text.InitGlyphText(&scene.context, &scene.strip, &rect, WIDGET_ALIGN_CENTRE | WIDGET_ALIGN_MIDDLE, 0,
                       u"0123456789_.");
    text.SetText(u"12345.67", 0);
}

void BM_GlyphTextFrame(benchmark::State& state)
{
    Scene scene;
    ControlWidget text;
    InitAnswerText(scene, text);
    for (auto _ : state) {
        text.Draw(&scene.backBuffer, 255);
    }
}
BENCHMARK(BM_GlyphTextFrame);

void BM_KeyedSpriteFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.strip.Draw(&scene.backBuffer, 100, 100, 255, 1, 1);
    }
}
BENCHMARK(BM_KeyedSpriteFrame);

// Times only the rendering part of BM_GlyphTextFrame, into one surface kept across passes; the
// difference between the two times is roughly the copy to the back buffer.
void BM_GlyphTextRenderOnly(benchmark::State& state)
{
    Scene scene;
    ControlWidget text;
    InitAnswerText(scene, text);
    Surface rendered(&scene.context);
    for (auto _ : state) {
        text.RenderGlyphText(&rendered);
    }
}
BENCHMARK(BM_GlyphTextRenderOnly);

}  // namespace
