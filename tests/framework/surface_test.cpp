// Surfaces: layouts for every frame-buffer pitch pattern and orientation against a plain 2-D model, storage
// re-use, locks and GDI access, clip and colour key, pixel reads, and the shared fill and rectangle routines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/colour.h"
#include "framework/display.h"
#include "framework/graphics_context.h"
#include "framework/result.h"
#include "framework/surface.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"

namespace {

// Byte steps from a pixel to its neighbour in x and in y. For 240 x 320 pixels of 16 bits stored
// by rows, x steps 2 and y steps 240 * 2 = 480; stored by columns, y steps 2 and x steps 320 * 2 =
// 640. A negative step runs towards lower addresses.
struct Pitches {
    const char* name;
    LONG cbxPitch;
    LONG cbyPitch;
};

// A 240 x 320 frame buffer stored row-major or column-major, with every sign combination.
const Pitches PITCH_PATTERNS[] = {
    {"rows++", 2, 480},    {"rows+-", 2, -480},    {"rows-+", -2, 480},    {"rows--", -2, -480},
    {"columns++", 640, 2}, {"columns+-", 640, -2}, {"columns-+", -640, 2}, {"columns--", -640, -2},
};
const int32_t ORIENTATIONS[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_270, ORIENTATION_180};

// Fakes an open display by writing the shared state directly. Call it before Surface::Create,
// which takes the layout from this state; a surface made earlier for another orientation then
// refuses pixel use. The panel size stays 240 x 320 and the physical orientation stays 0 whatever
// orientation is passed.
void OpenState(GraphicsContext& context, LONG cbxPitch, LONG cbyPitch, int32_t orientation,
               DWORD format = kfDirect | kfDirect565)
{
    DisplayState* state = context.GetState();
    state->displayProperties = GXDisplayProperties{240, 320, cbxPitch, cbyPitch, 16, format};
    state->displayOpen = 1;
    state->physicalOrientation = ORIENTATION_0;
    state->currentOrientation = orientation;
    state->requestedOrientation = orientation;
}

// Reduces a pitch to its direction, so that layouts with different row lengths can be compared.
int Sign(int64_t v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// A pattern that differs at every logical pixel.
uint16_t ModelPixel(int32_t x, int32_t y)
{
    // The cast keeps the low 16 bits. Pixel (4, 2) gives 0x0841 * 5 + 0x2000 + 7 = 0x494C.
    return static_cast<uint16_t>(0x0841 * (x + 1) + 0x1000 * y + 7);
}

// Stores a row-major model through the pixel lock. The surface must be created and unlocked, and
// the model must hold width * height values. A failed ASSERT here leaves this helper but not the
// calling test, which runs on with the failure recorded.
void WriteLogical(Surface& s, const std::vector<uint16_t>& model)
{
    LockedPixels locked{};
    ASSERT_EQ(s.LockPixels(&locked), S_OK);
    for (int32_t y = 0; y < locked.height; ++y) {
        for (int32_t x = 0; x < locked.width; ++x) {
            // The locked pitches are signed byte counts and the pointer addresses logical pixel
            // (0, 0), which need not be the lowest address. The ptrdiff_t casts keep the products
            // signed and pointer-sized.
            BYTE* p = static_cast<BYTE*>(locked.pixels) + ptrdiff_t(x) * locked.xPitch + ptrdiff_t(y) * locked.yPitch;
            std::memcpy(p, &model[size_t(y) * size_t(locked.width) + size_t(x)], 2);
        }
    }
    ASSERT_EQ(s.UnlockPixels(), S_OK);
}

// Checks the image through ReadPixel, a different path from the lock that WriteLogical uses, so a
// mapping error in just one of them shows up. ReadPixel returns a COLORREF, so the 565 model value
// is widened before comparing. The surface must not be locked.
void ExpectLogical(const Surface& s, const std::vector<uint16_t>& model)
{
    for (int32_t y = 0; y < s.GetHeight(); ++y) {
        for (int32_t x = 0; x < s.GetWidth(); ++x) {
            COLORREF c = 0;
            ASSERT_EQ(s.ReadPixel(x, y, &c), S_OK);
            ASSERT_EQ(c, WidenPixel(model[size_t(y) * size_t(s.GetWidth()) + size_t(x)])) << x << "," << y;
        }
    }
}

// Gives each test a fresh context with an open, row-major, unrotated display. Tests may therefore
// alter the state freely, even close the display, without restoring it.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // invalid context.
        ASSERT_TRUE(context.IsValid());
        OpenState(context, 2, 480, ORIENTATION_0);
    }
    GraphicsContext context;
};

// Every logical pixel of every layout has its own place inside the buffer; rows along the memory-contiguous
// direction start on 4-byte boundaries; and the layout runs the same way as the display in that orientation
// (same pitch signs, same contiguous direction), so presenting is a straight copy of memory rows.
TEST_F(SurfaceTest, LayoutsMapLogicalPixelsLikeTheDisplay)
{
    // The 5 x 3 case has odd sides both ways, so its memory rows need padding whether they run
    // along x or y.
    const int32_t sizes[][2] = {{5, 3}, {4, 6}, {1, 1}, {30, 44}};
    for (const Pitches& p : PITCH_PATTERNS) {
        for (int32_t o : ORIENTATIONS) {
            for (const auto& size : sizes) {
                SCOPED_TRACE(::testing::Message() << p.name << " o" << o << " " << size[0] << "x" << size[1]);
                OpenState(context, p.cbxPitch, p.cbyPitch, o);
                Surface s(&context);
                ASSERT_EQ(s.Create(0, size[0], size[1]), S_OK);
                const SurfaceDescriptor& d = s.descriptor;
                EXPECT_EQ(d.layoutOrientation, o);
                // PixelIndex counts 16-bit pixels, not bytes, hence the division by 2. The count
                // includes padding, so some entries of the seen table may stay false.
                const int64_t count = d.bufferBytes / 2;
                std::vector<bool> seen(size_t(count), false);
                for (int32_t y = 0; y < size[1]; ++y) {
                    for (int32_t x = 0; x < size[0]; ++x) {
                        const int64_t i = s.PixelIndex(x, y);
                        ASSERT_GE(i, 0);
                        ASSERT_LT(i, count);
                        // Two logical pixels sharing an index would overwrite each other; the
                        // range checks alone would not notice.
                        ASSERT_FALSE(seen[size_t(i)]);
                        seen[size_t(i)] = true;
                    }
                }
                // Only the size is filled in; LayoutDisplaySurface supplies the pitches from the
                // same state that Create used.
                SurfaceDescriptor shown{};
                shown.width = d.width;
                shown.height = d.height;
                LayoutDisplaySurface(context.GetState(), &shown);
                // Signs are compared rather than values, because the display steps over whole
                // frame-buffer rows while the surface steps over its own, shorter ones.
                EXPECT_EQ(Sign(d.xPitch), Sign(shown.xPitch));
                EXPECT_EQ(Sign(d.yPitch), Sign(shown.yPitch));
                EXPECT_EQ(d.xPitch == 1 || d.xPitch == -1, shown.xPitch == 1 || shown.xPitch == -1);
                // A pitch of 1 or -1 marks the direction in which neighbouring pixels are adjacent
                // in memory. The number of memory rows is then the size in the other direction.
                const bool rowsAlongX = d.xPitch == 1 || d.xPitch == -1;
                const int32_t rows = rowsAlongX ? size[1] : size[0];
                for (int32_t r = 0; r < rows; ++r) {
                    // These are the two ends of one memory row. With a negative pitch the logical
                    // first pixel has the higher index, so the lower of the two is where the row
                    // starts in memory. An even index of 2-byte pixels is a multiple of 4 bytes
                    // from the buffer start.
                    const int64_t a = rowsAlongX ? s.PixelIndex(0, r) : s.PixelIndex(r, 0);
                    const int64_t b = rowsAlongX ? s.PixelIndex(size[0] - 1, r) : s.PixelIndex(r, size[1] - 1);
                    EXPECT_EQ((a < b ? a : b) % 2, 0) << "row " << r;
                }
            }
        }
    }
}

TEST_F(SurfaceTest, LayoutExamples)
{
    // Input pitches are in bytes, expected pitches and origin in pixels. In the first case -640 /
    // 2 = -320, so logical column 0 is the last in memory and the origin is 239 * 320 = 76480. At
    // 180 degrees the origin is the last pixel of the last row.
    struct Case {
        LONG cbx, cby;
        int32_t o;
        int32_t xPitch, yPitch, origin;
    } cases[] = {
        {-640, 2, ORIENTATION_0, -320, 1, 76480},  // the fixed column-major frame buffer
        {2, 480, ORIENTATION_0, 1, 240, 0},
        {2, 480, ORIENTATION_180, -1, -240, 319 * 240 + 239},
        {0, 480, ORIENTATION_0, 0, 0, 0},  // a zero pitch gives no layout
        {2, 480, 3, 0, 0, 0},              // nor does a combination of orientation bits
    };
    for (const Case& c : cases) {
        OpenState(context, c.cbx, c.cby, c.o);
        SurfaceDescriptor d{};
        d.width = 240;
        d.height = 320;
        LayoutOffscreenSurface(context.GetState(), &d);
        EXPECT_EQ(d.xPitch, c.xPitch);
        EXPECT_EQ(d.yPitch, c.yPitch);
        EXPECT_EQ(d.origin, c.origin);
        // The orientation is recorded even when no layout results, as in the cases with a zero
        // pitch and with orientation 3.
        EXPECT_EQ(d.layoutOrientation, c.o);
    }
}

// The same logical image written through the lock, read back pixel by pixel, and through a GDI access, whatever
// the layout.
TEST_F(SurfaceTest, LogicalImageSurvivesLockAndGdiAccessInEveryLayout)
{
    harness::HeadlessDevice device;
    for (const Pitches& p : PITCH_PATTERNS) {
        for (int32_t o : ORIENTATIONS) {
            SCOPED_TRACE(::testing::Message() << p.name << " o" << o);
            OpenState(context, p.cbxPitch, p.cbyPitch, o);
            // An odd width makes the DIB stride differ from the image width: 5 pixels take 10
            // bytes, padded to 12, which is 6 pixels.
            const int32_t w = 5, h = 3;
            std::vector<uint16_t> model(size_t(w * h));
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    model[size_t(y * w + x)] = ModelPixel(x, y);
                }
            }
            Surface s(&context);
            ASSERT_EQ(s.Create(0, w, h), S_OK);
            WriteLogical(s, model);
            ExpectLogical(s, model);

            HDC dc = nullptr;
            ASSERT_EQ(s.BeginGdiAccess(&dc), S_OK);
            ASSERT_NE(dc, nullptr);
            // The DIB holds the image upright, top row first, rows of the even width.
            uint16_t* bits = static_cast<uint16_t*>(s.gdiBits);
            ASSERT_NE(bits, nullptr);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    // The DIB is indexed with its stride of 6, the model with its width of 5.
                    ASSERT_EQ(bits[y * 6 + x], model[size_t(y * w + x)]);
                }
            }
            COLORREF c;
            // GDI access counts as a lock for pixel reads, so the image can be read back only
            // after EndGdiAccess.
            EXPECT_EQ(s.ReadPixel(0, 0, &c), FW_E_LOCKED);
            // Changes the bottom right pixel, at 2 * 6 + 4 = 16 in the DIB but 2 * 5 + 4 = 14 in
            // the model. The check after EndGdiAccess proves that drawing into the DIB reaches the
            // surface in its own layout.
            bits[2 * 6 + 4] = 0xF81F;
            model[size_t(2 * w + 4)] = 0xF81F;
            ASSERT_EQ(s.EndGdiAccess(dc), S_OK);
            ExpectLogical(s, model);
        }
    }
    // After 32 combinations of pitch and orientation, no GDI object may be left over.
    EXPECT_EQ(TestGdiObjectCount(), 0);
}

TEST_F(SurfaceTest, CreateKeepsOrReplacesStorage)
{
    Surface s(&context);
    // The colour key is set before there is any storage, since it belongs to the surface and not
    // to its buffer.
    s.SetTransparentColor(0xFF00FF);
    ASSERT_EQ(s.Create(SURFACE_CLEAR, 3, 5), S_OK);
    // 48 bytes are 4 x 6 pixels: 3 and 5 are each rounded up to even. Padding just the rows would
    // give 4 * 5 * 2 = 40. With both sides rounded, 5 x 3 needs the same amount, which lets the
    // transposed surface below keep the buffer.
    EXPECT_EQ(s.descriptor.bufferBytes, 48u);
    // Clearing covers the padding too: 24 pixels, though the image has 15.
    for (uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(s.pixels[i], 0);
    }
    const RECT clip{1, 1, 2, 2};
    ASSERT_EQ(s.SetClipRect(&clip), S_OK);

    // Same size: the same buffer and clip rectangle.
    uint16_t* buffer = s.pixels;
    ASSERT_EQ(s.Create(0, 3, 5), S_OK);
    EXPECT_EQ(s.pixels, buffer);
    EXPECT_EQ(s.clipRect.right, 2);

    // Transposed: the same buffer, the clip rectangle emptied.
    ASSERT_EQ(s.Create(0, 5, 3), S_OK);
    EXPECT_EQ(s.pixels, buffer);
    EXPECT_FALSE(s.HasClipRect());
    EXPECT_EQ(s.GetWidth(), 5);

    // Freed; the colour key stays through all of it.
    ASSERT_EQ(s.Create(0, 0, 0), S_OK);
    // A size of 0 x 0 succeeds and releases the storage, whereas one zero side alone is refused,
    // as CreateRefusals shows.
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.GetWidth(), 0);
    COLORREF key = 0;
    ASSERT_EQ(s.GetTransparentColor(&key), S_OK);
    EXPECT_EQ(key, 0xFF00FFu);
    ASSERT_EQ(s.Create(0, 2, 2), S_OK);
    ASSERT_EQ(s.Free(), S_OK);
    ASSERT_EQ(s.GetTransparentColor(&key), S_OK);
    EXPECT_EQ(key, 0xFF00FFu);
}

TEST_F(SurfaceTest, CreateRefusals)
{
    // The last field tells two kinds of failure apart. Bad arguments are rejected before the
    // existing storage is touched; a valid request for video memory fails after it is gone, so a
    // caller cannot count on the old image then.
    struct Case {
        uint32_t flags;
        int32_t w, h;
        HRESULT result;
        bool oldStorageKept;
    } cases[] = {
        {0x300, 4, 4, E_INVALIDARG, true},   // system and video memory
        {0x400, 4, 4, E_INVALIDARG, true},   // a video option without video memory
        {0xE00, 4, 4, E_INVALIDARG, true},   // both video options
        {0x208, 4, 4, E_INVALIDARG, true},   // no-draw video memory
        {0x10, 4, 4, E_INVALIDARG, true},    // a bit outside the create flags
        {0x1000, 4, 4, E_INVALIDARG, true},  // a state bit
        {0, -1, 4, E_INVALIDARG, true},         {0, 4, 0, E_INVALIDARG, true}, {0, 65535, 2, E_INVALIDARG, true},
        {0x200, 8, 8, FW_E_UNSUPPORTED, false},  // video memory is never made; the old storage is gone first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags << " " << std::dec << c.w << "x" << c.h);
        // Each case starts with a new 2 x 2 surface, so HasPixels afterwards reflects that one
        // refusal.
        Surface s(&context);
        ASSERT_EQ(s.Create(0, 2, 2), S_OK);
        EXPECT_EQ(s.Create(c.flags, c.w, c.h), c.result);
        EXPECT_EQ(s.HasPixels(), c.oldStorageKept);
    }
}

TEST_F(SurfaceTest, CreateNeedsOpenDisplayUnlockedOwnedSurface)
{
    Surface s(&context);
    ASSERT_EQ(s.Create(0, 2, 2), S_OK);
    LockedPixels locked{};
    ASSERT_EQ(s.LockPixels(&locked), S_OK);
    EXPECT_EQ(s.Create(0, 4, 4), FW_E_LOCKED);
    ASSERT_EQ(s.UnlockPixels(), S_OK);

    Display display(&context);
    // The display shares the Surface interface but does not let a caller replace its storage.
    EXPECT_EQ(display.Create(0, 4, 4), FW_E_IS_DISPLAY);

    // The surface is already unlocked and the arguments are valid, so the closed display is the
    // one remaining reason to refuse.
    context.GetState()->displayOpen = 0;
    EXPECT_EQ(s.Create(0, 4, 4), FW_E_WRONG_MODE);
}

// A surface is idle, locked or in GDI access, and each state must be left by its matching call.
// The sequence also fixes which error is reported when a call is made in the wrong state.
TEST_F(SurfaceTest, LockAndGdiStateMachine)
{
    harness::HeadlessDevice device;
    Surface s(&context);
    LockedPixels locked{};
    HDC dc = nullptr;
    COLORREF c;
    EXPECT_EQ(s.LockPixels(&locked), FW_E_NOT_CREATED);
    EXPECT_EQ(s.UnlockPixels(), FW_E_NOT_CREATED);
    ASSERT_EQ(s.Create(0, 4, 2), S_OK);
    EXPECT_EQ(s.LockPixels(nullptr), E_INVALIDARG);
    // Shows that the refused LockPixels(nullptr) left no lock behind.
    EXPECT_EQ(s.UnlockPixels(), FW_E_NOT_ACTIVE);
    ASSERT_EQ(s.LockPixels(&locked), S_OK);
    EXPECT_EQ(locked.width, 4);
    // Lock pitches are in bytes: 2 for a pixel and 4 * 2 = 8 for a row.
    EXPECT_EQ(locked.xPitch, 2);
    EXPECT_EQ(locked.yPitch, 8);
    EXPECT_EQ(locked.format, LOCKED_FORMAT_565);
    EXPECT_EQ(s.LockPixels(&locked), FW_E_LOCKED);
    EXPECT_EQ(s.BeginGdiAccess(&dc), FW_E_LOCKED);
    EXPECT_EQ(s.SetClipRect(nullptr), FW_E_LOCKED);
    EXPECT_EQ(s.ReadPixel(0, 0, &c), FW_E_LOCKED);
    // The lock is reported even though the other arguments are null.
    EXPECT_EQ(s.FillRectangle(nullptr, 0, 0, nullptr), FW_E_LOCKED);
    ASSERT_EQ(s.UnlockPixels(), S_OK);

    EXPECT_EQ(s.BeginGdiAccess(nullptr), E_INVALIDARG);
    ASSERT_EQ(s.BeginGdiAccess(&dc), S_OK);
    // UnlockPixels cannot end a GDI access; it has its own error code and leaves the access
    // active.
    EXPECT_EQ(s.UnlockPixels(), FW_E_GDI_ACCESS_ACTIVE);
    // A null DC is refused without ending the access, so the correct call that follows still
    // succeeds.
    EXPECT_EQ(s.EndGdiAccess(nullptr), E_INVALIDARG);
    ASSERT_EQ(s.EndGdiAccess(dc), S_OK);
    EXPECT_EQ(s.EndGdiAccess(dc), FW_E_NOT_ACTIVE);
    EXPECT_EQ(s.LockPixels(&locked), S_OK);
    EXPECT_EQ(s.UnlockPixels(), S_OK);
    EXPECT_EQ(TestGdiObjectCount(), 0);
}

// A surface laid out for another orientation, or any surface while the display is closed, refuses pixel use.
TEST_F(SurfaceTest, StaleLayoutRefusesPixelUse)
{
    Surface s(&context);
    ASSERT_EQ(s.Create(0, 4, 2), S_OK);
    COLORREF c;
    LockedPixels locked{};
    // The orientation changes under an existing surface, whose pixels are still arranged for
    // orientation 0.
    context.GetState()->currentOrientation = ORIENTATION_90;
    EXPECT_EQ(s.ReadPixel(0, 0, &c), FW_E_WRONG_MODE);
    EXPECT_EQ(s.LockPixels(&locked), FW_E_WRONG_MODE);
    EXPECT_EQ(s.SetClipRect(nullptr), FW_E_WRONG_MODE);
    EXPECT_EQ(s.CheckVideoSurface(), FW_E_WRONG_MODE);
    // The flags check ignores the stale layout and reports that this is not a video surface, while
    // CheckVideoSurface above reports the wrong mode first.
    EXPECT_EQ(s.CheckVideoSurfaceFlags(), FW_E_NOT_VIDEO_SURFACE);
    // Created again, it is laid out for the new orientation.
    ASSERT_EQ(s.Create(0, 2, 4), S_OK);
    EXPECT_EQ(s.ReadPixel(0, 0, &c), S_OK);
    context.GetState()->displayOpen = 0;
    EXPECT_EQ(s.ReadPixel(0, 0, &c), FW_E_WRONG_MODE);
}

TEST_F(SurfaceTest, ReadPixelWidensAndChecksBounds)
{
    Surface s(&context);
    COLORREF c = 0x12345678;
    EXPECT_EQ(s.ReadPixel(0, 0, &c), FW_E_NOT_CREATED);
    ASSERT_EQ(s.Create(0, 2, 1), S_OK);
    WriteLogical(s, {0xF81F, 0xFFFF});
    ASSERT_EQ(s.ReadPixel(0, 0, &c), S_OK);
    // Each 565 field is shifted up to 8 bits with zeros below, and COLORREF keeps red in the low
    // byte. 0xF81F has red 31 and blue 31, each 31 * 8 = 0xF8.
    EXPECT_EQ(c, 0x00F800F8u);
    ASSERT_EQ(s.ReadPixel(1, 0, &c), S_OK);
    // Green has 6 bits, so its maximum is 63 * 4 = 0xFC. White therefore reads back as slightly
    // less than 0xFFFFFF.
    EXPECT_EQ(c, 0x00F8FCF8u);
    EXPECT_EQ(s.ReadPixel(0, 0, nullptr), E_INVALIDARG);
    // One step beyond each edge; width and height are exclusive limits.
    const int32_t outside[][2] = {{2, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& p : outside) {
        EXPECT_EQ(s.ReadPixel(p[0], p[1], &c), FW_E_OUT_OF_BOUNDS);
    }
    // A frame buffer in RGB555 cannot be read as RGB565.
    context.GetState()->displayProperties.ffFormat = kfDirect | kfDirect555;
    EXPECT_EQ(s.ReadPixel(0, 0, &c), FW_E_WRONG_MODE);
}

TEST_F(SurfaceTest, PackingAndWidening)
{
    // Packing drops low bits: red 0x12 >> 3 = 2, green 0x34 >> 2 = 13, blue 0x56 >> 3 = 10, giving
    // 0x1000 + 0x01A0 + 0x000A = 0x11AA.
    EXPECT_EQ(PackColour(RGB(0x12, 0x34, 0x56)), 0x11AA);
    EXPECT_EQ(PackColour(0xFFFFFF), 0xFFFF);
    EXPECT_EQ(PackColour(0xFF00FF), 0xF81F);
    EXPECT_EQ(WidenPixel(0x07E0), 0x0000FC00u);
}

TEST_F(SurfaceTest, ClipRectIsClampedAndOutsideMeansNoClip)
{
    Surface s(&context);
    EXPECT_EQ(s.SetClipRect(nullptr), FW_E_NOT_CREATED);
    ASSERT_EQ(s.Create(0, 10, 8), S_OK);
    // Holds the input, the stored rectangle and whether it counts as a clip. In the last case the
    // right edge is clamped to 10 while left stays 20, so the stored rectangle is empty and
    // drawing is unclipped rather than suppressed.
    struct Case {
        RECT in;
        RECT out;
        bool set;
    } cases[] = {
        {{2, 3, 6, 7}, {2, 3, 6, 7}, true},
        {{6, 7, 2, 3}, {2, 3, 6, 7}, true},  // reversed edges are normalised
        {{-5, -5, 50, 50}, {0, 0, 10, 8}, true},
        {{20, 0, 30, 8}, {20, 0, 10, 8}, false},  // wholly outside: empty, so no clip rectangle at all
    };
    for (const Case& c : cases) {
        ASSERT_EQ(s.SetClipRect(&c.in), S_OK);
        EXPECT_EQ(s.clipRect.left, c.out.left);
        EXPECT_EQ(s.clipRect.top, c.out.top);
        EXPECT_EQ(s.clipRect.right, c.out.right);
        EXPECT_EQ(s.clipRect.bottom, c.out.bottom);
        EXPECT_EQ(s.HasClipRect(), c.set);
    }
    // Null resets the stored rectangle to the whole 10 x 8 surface.
    ASSERT_EQ(s.SetClipRect(nullptr), S_OK);
    EXPECT_EQ(s.clipRect.right, 10);
    EXPECT_EQ(s.clipRect.bottom, 8);
}

TEST(SurfaceRoutinesTest, ClampRectAgainstReversedBounds)
{
    RECT r{-3, 12, 8, 2};
    const RECT bounds{10, 10, 0, 0};
    // Both rectangles are put in order before clamping. The vertical range 12 to 2 becomes 2 to
    // 12, then ends at 10; the left edge -3 rises to 0.
    ClampRect(&r, &bounds);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 8);
    EXPECT_EQ(r.bottom, 10);

    RECT out;
    // The rectangle is uninitialised, so a zero right edge shows that it is written even without a
    // context or surface.
    GetSurfaceRect(&out, nullptr, nullptr);
    EXPECT_EQ(out.right, 0);
}

TEST(SurfaceRoutinesTest, FillPixels16WritesExactlyTheRun)
{
    const uint32_t counts[] = {0, 1, 2, 3, 17, 33, 40};
    for (uint32_t count : counts) {
        // With the buffer aligned to 4 bytes, start 2 lies on a 4-byte boundary and start 3 lies 2
        // bytes past one, so both alignments are tried for each count.
        for (int start = 2; start <= 3; ++start) {
            SCOPED_TRACE(::testing::Message() << count << " from " << start);
            alignas(4) uint16_t buffer[48];
            for (uint16_t& v : buffer) {
                v = 0xAAAA;
            }
            FillPixels16(buffer + start, 0x1234, count);
            for (int i = 0; i < 48; ++i) {
                // The longest run ends at 3 + 40 = 43, leaving guard pixels on both sides that
                // reveal a write outside the run.
                const bool inside = i >= start && i < start + int(count);
                ASSERT_EQ(buffer[i], inside ? 0x1234 : 0xAAAA) << i;
            }
        }
    }
}

TEST(SurfaceRoutinesTest, CopyStrided16BetweenLayouts)
{
    // A 3 x 2 block from a column layout (x step 2, y step -1) into rows of 4.
    const uint16_t source[] = {2, 1, 4, 3, 6, 5};
    uint16_t target[8] = {};
    // Steps are in pixels, target before source, followed by width and height. Reading starts at
    // source[1]: the first row takes indices 1, 3, 5 and the second 0, 2, 4. The fourth pixel of
    // each target row stays 0.
    CopyStrided16(target, source + 1, 1, 4, 2, -1, 3, 2);
    const uint16_t expected[8] = {1, 3, 5, 0, 2, 4, 6, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(target[i], expected[i]);
    }
    // A zero width copies nothing despite the height of 5; otherwise target[0] would become
    // source[0], which is 2.
    CopyStrided16(target, source, 1, 4, 1, 1, 0, 5);
    EXPECT_EQ(target[0], 1);
}

TEST_F(SurfaceTest, CreateCopyRefusals)
{
    Surface source(&context);
    Surface copy(&context);
    EXPECT_EQ(copy.CreateCopy(nullptr), E_INVALIDARG);
    EXPECT_EQ(copy.CreateCopy(&source), FW_E_NOT_CREATED);
    // A no-draw surface can be created, but it has no image to offer, so copying it fails with a
    // different error from a source that was never created.
    ASSERT_EQ(source.Create(SURFACE_NO_DRAW, 3, 3), S_OK);
    EXPECT_EQ(copy.CreateCopy(&source), FW_E_UNAVAILABLE);
    ASSERT_EQ(source.Create(0, 3, 3), S_OK);
    LockedPixels locked{};
    ASSERT_EQ(source.LockPixels(&locked), S_OK);
    EXPECT_EQ(copy.CreateCopy(&source), FW_E_LOCKED);
    ASSERT_EQ(source.UnlockPixels(), S_OK);

    // A state bit in the source's flags (the display's separate back buffer) is refused by Create.
    source.descriptor.flags |= SURFACE_SEPARATE_BACK_BUFFER;
    EXPECT_EQ(copy.CreateCopy(&source), E_INVALIDARG);
    // The flag is cleared again so that the next refusal comes from the orientation alone.
    source.descriptor.flags &= ~SURFACE_SEPARATE_BACK_BUFFER;

    context.GetState()->currentOrientation = ORIENTATION_90;
    EXPECT_EQ(copy.CreateCopy(&source), FW_E_WRONG_MODE);
}

TEST_F(SurfaceTest, CreateCopyCopiesTheImage)
{
    for (const Pitches& p : PITCH_PATTERNS) {
        SCOPED_TRACE(p.name);
        // The quarter turn is combined with each pitch pattern, and 3 x 2 has unequal sides, so a
        // swap of x and y would show.
        OpenState(context, p.cbxPitch, p.cbyPitch, ORIENTATION_90);
        Surface source(&context);
        ASSERT_EQ(source.Create(0, 3, 2), S_OK);
        const std::vector<uint16_t> model = {1, 2, 3, 4, 5, 6};
        WriteLogical(source, model);
        Surface copy(&context);
        ASSERT_EQ(copy.CreateCopy(&source), S_OK);
        EXPECT_EQ(copy.GetWidth(), 3);
        // Reads the copy through its own layout, so the padding between its rows plays no part in
        // the comparison.
        ExpectLogical(copy, model);
    }
}

}  // namespace
