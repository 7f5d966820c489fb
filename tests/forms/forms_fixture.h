// Shared fixture of the forms tests: a headless device with its display open, surfaces to draw on and read back,
// tiny frame images built in code, and packs written to the device's folder and opened with the game's reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/resource_pack.h"
#include "tests/support/harness.h"
#include "tools/pack_writer.h"

class GraphicsContext;
class Surface;

namespace formstest {

// Colours that RGB565 holds exactly, so a pixel reads back as written.
constexpr COLORREF RED = 0x0000F8;
constexpr COLORREF GREEN = 0x00FC00;
constexpr COLORREF BLUE = 0xF80000;
constexpr COLORREF WHITE = 0xF8FCF8;
constexpr COLORREF BLACK = 0x000000;
constexpr COLORREF MAGENTA = 0xFF00FF;       // the key as written into images
constexpr COLORREF MAGENTA_READ = 0xF800F8;  // the key as read back

// A distinct, exactly representable colour per index.
COLORREF IndexColour(int i);

packw::Bytes SolidImage(int width, int height, COLORREF colour);
packw::Bytes Image(int width, int height, const std::vector<COLORREF>& pixels);
// A sprite of frames 1 x 1 ... or w x h, frame k solid IndexColour(k).
packw::Sprite SolidSprite(uint32_t id, int frames, uint32_t mode, uint32_t ticks, int width = 2, int height = 2);

class FormsTest : public harness::DeviceTest {
protected:
    // The frame buffer's byte pitches; the surfaces are laid out for them.
    virtual void Pitches(LONG* cbxPitch, LONG* cbyPitch) const
    {
        *cbxPitch = 2;
        *cbyPitch = 480;
    }
    void SetUp() override;
    void TearDown() override;

    GraphicsContext* Context() const { return context; }
    // A surface of the given size filled with one colour.
    std::unique_ptr<Surface> MakeSurface(int width, int height, COLORREF fill);
    static COLORREF Pixel(Surface* surface, int x, int y);
    static void Fill(Surface* surface, COLORREF colour);

    // Writes the pack to the device's program folder (PackPath()).
    bool WritePack(const packw::PackWriter& writer);
    // Writes the pack and opens it with the game's reader.
    ResourcePack* OpenPack(const packw::PackWriter& writer);
    std::u16string PackPath() const;

private:
    struct ContextDeleter {
        void operator()(GraphicsContext* c) const;
    };
    std::unique_ptr<GraphicsContext, ContextDeleter> owned;
    GraphicsContext* context = nullptr;
    std::unique_ptr<ResourcePack> openedPack;
};

}  // namespace formstest
