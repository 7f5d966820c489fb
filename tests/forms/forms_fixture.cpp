// The forms tests' fixture: a graphics context whose display state says "open, RGB565" with the pitches the test
// asks for, so that surfaces can be made, drawn and read without a window.
#include "tests/forms/forms_fixture.h"

#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/gapi.h"

namespace formstest {

// Builds the small images, sprites and packs that the tests draw and load, and stands up a
// graphics context with no window behind it. SetUp creates the context and fills its display
// state, and only then can surfaces be made, filled and read back through Pixel. OpenPack writes a
// pack to the device's program folder and reopens it from there, so image bytes take the same path
// through the reader as a pack on disk. TearDown undoes this in reverse, the pack first and the
// device last.
COLORREF IndexColour(int i)
{
    // Values are 0x00BBGGRR. Red and blue are multiples of 8 and green a multiple of 4, the steps
    // of RGB565, so nothing is lost when a pixel is stored.
    static const COLORREF colours[] = {0x0000F8, 0x00FC00, 0xF80000, 0x00FCF8, 0xF8FC00, 0x80F810,
                                       0x408020, 0x20C0F0, 0x787878, 0xC03068, 0x10A8B0, 0xE0E040};
    const int n = int(sizeof colours / sizeof colours[0]);
    // Beyond the table: distinct greens and blues.
    return i < n ? colours[i] : COLORREF(((i * 4) & 0xFC) << 8 | ((i / 64) * 8 & 0xF8) << 16);
}

packw::Bytes SolidImage(int width, int height, COLORREF colour)
{
    return packw::EncodeBmp24(width, height, std::vector<uint32_t>(size_t(width * height), colour));
}

packw::Bytes Image(int width, int height, const std::vector<COLORREF>& pixels)
{
    return packw::EncodeBmp24(width, height, std::vector<uint32_t>(pixels.begin(), pixels.end()));
}

packw::Sprite SolidSprite(uint32_t id, int frames, uint32_t mode, uint32_t ticks, int width, int height)
{
    packw::Sprite s;
    s.id = id;
    s.playMode = mode;
    s.ticksPerFrame = ticks;
    for (int k = 0; k < frames; ++k) {
        s.frames.push_back({SolidImage(width, height, IndexColour(k)), {}});
    }
    return s;
}

// Defined here because the header only forward-declares GraphicsContext, and delete needs the
// complete type to run its destructor.
void FormsTest::ContextDeleter::operator()(GraphicsContext* c) const
{
    delete c;
}

void FormsTest::SetUp()
{
    harness::DeviceTest::SetUp();
    owned.reset(new GraphicsContext());
    context = owned.get();
    ASSERT_TRUE(context->IsValid());
    DisplayState* state = context->GetState();
    LONG cbx = 0;
    LONG cby = 0;
    // Virtual call: RotationTest supplies other pitches, which must be in the state before any
    // surface is made.
    Pitches(&cbx, &cby);
    state->displayProperties.cxWidth = 240;
    state->displayProperties.cyHeight = 320;
    state->displayProperties.cbxPitch = cbx;
    state->displayProperties.cbyPitch = cby;
    state->displayProperties.cBPP = 16;
    state->displayProperties.ffFormat = kfDirect | kfDirect565;
    state->currentOrientation = ORIENTATION_0;
    state->requestedOrientation = ORIENTATION_0;
    state->displayOpen = 1;
}

void FormsTest::TearDown()
{
    openedPack.reset();
    if (context != nullptr) {
        context->GetState()->displayOpen = 0;
    }
    owned.reset();
    context = nullptr;
    harness::DeviceTest::TearDown();
}

std::unique_ptr<Surface> FormsTest::MakeSurface(int width, int height, COLORREF fill)
{
    std::unique_ptr<Surface> s(new Surface(context));
    EXPECT_EQ(s->Create(SURFACE_SYSTEM_MEMORY, width, height), 0);
    Fill(s.get(), fill);
    return s;
}

void FormsTest::Fill(Surface* surface, COLORREF colour)
{
    EXPECT_EQ(surface->FillRectangle(nullptr, colour, 0, nullptr), 0);
}

COLORREF FormsTest::Pixel(Surface* surface, int x, int y)
{
    // The top byte is set, which no colour in these tests has, so a read that leaves c untouched
    // cannot pass for a match.
    COLORREF c = 0xDEADBEEF;
    EXPECT_EQ(surface->ReadPixel(x, y, &c), 0) << "pixel " << x << "," << y;
    return c;
}

std::u16string FormsTest::PackPath() const
{
    return Utf8ToUtf16(device->ProgramFolder().File("MindSprint.dat").c_str());
}

bool FormsTest::WritePack(const packw::PackWriter& writer)
{
    return harness::WriteBytes(device->ProgramFolder().File("MindSprint.dat"), writer.Build());
}

ResourcePack* FormsTest::OpenPack(const packw::PackWriter& writer)
{
    // The fixture owns the pack, so a pointer from an earlier call dies here.
    openedPack.reset();
    if (!WritePack(writer)) {
        return nullptr;
    }
    openedPack.reset(new ResourcePack());
    if (openedPack->Open(PackPath().c_str()) != 0) {
        ADD_FAILURE() << "the pack does not open";
        openedPack.reset();
    }
    return openedPack.get();
}

}  // namespace formstest
