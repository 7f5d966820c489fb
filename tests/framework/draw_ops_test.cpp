// The drawing operations' contracts: line clipping, the opacity rule, the check order and refusals, outlines
// drawn once per pixel, clip and bounds edges, copy routing, and the pen and alignment of bitmap text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "framework/bitmap_font.h"
#include "framework/colour.h"
#include "framework/effects.h"
#include "framework/graphics_context.h"
#include "framework/result.h"
#include "framework/surface.h"
#include "framework/surface_draw.h"

namespace {

using namespace draw_test;

class DrawOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid());
        OpenDisplay(context, PITCH_PATTERNS[0], ORIENTATION_0);
        ASSERT_EQ(target.Create(0, 12, 10), S_OK);
        ASSERT_EQ(target.FillRectangle(nullptr, 0, 0, nullptr), S_OK);
    }
    int CountNot(uint16_t value)
    {
        int n = 0;
        for (uint16_t p : LogicalPixels(target)) {
            n += p != value;
        }
        return n;
    }
    GraphicsContext context;
    Surface target{&context};
};

TEST_F(DrawOpsTest, ClipLineCutsAtTheClipEdges)
{
    const RECT clip = {0, 0, 10, 10};
    ASSERT_EQ(target.SetClipRect(&clip), S_OK);
    struct Case {
        int32_t x1, y1, x2, y2;
        bool kept;
        int32_t cx1, cy1, cx2, cy2;
    } cases[] = {
        {-10, -10, 20, 20, true, 0, 0, 9, 9},
        {-5, 5, 15, 5, true, 0, 5, 9, 5},
        {15, 5, -5, 5, true, 9, 5, 0, 5},
        {-3, 4, 6, -5, true, 0, 1, 1, 0},
        {2, 3, 7, 8, true, 2, 3, 7, 8},
        {-5, -1, 20, -3, false, 0, 0, 0, 0},  // both above the top edge
        {12, 0, 14, 9, false, 0, 0, 0, 0},    // both right of it
        {-12, 0, -2, 30, false, 0, 0, 0, 0},
        // Products beyond 32 bits.
        {-2000000000, 0, 2000000000, 9, true, 0, 4, 9, 4},
    };
    for (const Case& c : cases) {
        int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const bool kept = ClipLine(target, &x1, &y1, &x2, &y2);
        EXPECT_EQ(kept, c.kept) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (kept && c.kept) {
            EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{c.cx1, c.cy1, c.cx2, c.cy2}))
                << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        }
    }
    // Through DrawLine: a rejected line draws nothing and succeeds; the far line draws its clipped span.
    EXPECT_EQ(target.DrawLine(-5, -1, 20, -3, 0xFFFFFF, 0, nullptr), S_OK);
    EXPECT_EQ(CountNot(0), 0);
    EXPECT_EQ(target.DrawLine(-2000000000, 0, 2000000000, 9, 0xFFFFFF, 0, nullptr), S_OK);
    EXPECT_EQ(CountNot(0), 10);
    EXPECT_EQ(PixelAt(target, 0, 4), 0xFFFF);
    EXPECT_EQ(PixelAt(target, 9, 4), 0xFFFF);
}

// The same rule for every operation that takes an opacity; shown on fills of a white target with black.
TEST_F(DrawOpsTest, OpacityRule)
{
    const uint32_t zero = 0, eight = 8, half = 128, high = 254, full = 255, over = 256;
    struct Case {
        uint32_t flags;
        const uint32_t* opacity;
        HRESULT result;
        uint16_t pixel;
    } cases[] = {
        {DRAW_OPACITY, nullptr, E_INVALIDARG, 0xFFFF},
        {DRAW_OPACITY, &over, E_INVALIDARG, 0xFFFF},
        {DRAW_OPACITY, &zero, S_OK, 0xFFFF},
        {DRAW_OPACITY, &eight, S_OK, FieldBlend(0xFFFF, 0, 1)},
        {DRAW_OPACITY, &half, S_OK, 0x7BEF},
        {DRAW_OPACITY, &high, S_OK, FieldBlend(0xFFFF, 0, 31)},
        {DRAW_OPACITY, &full, S_OK, 0x0000},
        {0, &over, S_OK, 0x0000},  // without the flag the opacity is not read
        {0, nullptr, S_OK, 0x0000},
    };
    const RECT r = {2, 2, 7, 5};
    for (const Case& c : cases) {
        ASSERT_EQ(target.FillRectangle(nullptr, 0xFFFFFF, 0, nullptr), S_OK);
        EXPECT_EQ(target.FillRectangle(&r, 0x000000, c.flags, c.opacity), c.result);
        EXPECT_EQ(PixelAt(target, 3, 3), c.pixel) << "opacity " << (c.opacity ? int(*c.opacity) : -1);
        EXPECT_EQ(PixelAt(target, 1, 3), 0xFFFF);
        // Lines and copies follow the same rule.
        ASSERT_EQ(target.FillRectangle(nullptr, 0xFFFFFF, 0, nullptr), S_OK);
        EXPECT_EQ(target.DrawLine(0, 8, 11, 8, 0x000000, c.flags, c.opacity), c.result);
        EXPECT_EQ(PixelAt(target, 5, 8), c.pixel);
    }
}

TEST_F(DrawOpsTest, RefusalsInCheckOrder)
{
    Surface empty(&context);
    Surface source(&context);
    ASSERT_EQ(source.Create(0, 4, 4), S_OK);
    Surface noDraw(&context);
    ASSERT_EQ(noDraw.Create(SURFACE_NO_DRAW, 4, 4), S_OK);
    CopyEffects effects;
    effects.opacity = 128;

    EXPECT_EQ(empty.FillRectangle(nullptr, 0, 0, nullptr), FW_E_NOT_CREATED);
    EXPECT_EQ(empty.DrawLine(0, 0, 1, 1, 0, 0, nullptr), FW_E_NOT_CREATED);
    EXPECT_EQ(noDraw.FillRectangle(nullptr, 0, 0, nullptr), FW_E_UNAVAILABLE);
    EXPECT_EQ(target.CopyImage(0, 0, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.CopyImage(0, 0, &empty, nullptr, 0, nullptr), FW_E_NOT_CREATED);
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, COPY_OPACITY, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, COPY_FILL, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, COPY_INTENSITY, &effects), E_INVALIDARG);
    EXPECT_EQ(target.CopyImage(10, 0, &source, nullptr, 0, nullptr), FW_E_OUT_OF_BOUNDS);
    EXPECT_EQ(target.CopyImageWithAlpha(0, 0, &source, nullptr, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    const RECT small = {0, 0, 2, 2};
    EXPECT_EQ(target.CopyImageWithAlpha(0, 0, &source, &small, &source, nullptr, 0, nullptr), FW_E_OUT_OF_BOUNDS);

    // A locked target is refused before a missing source pixel buffer is looked at twice; a locked source after.
    LockedPixels locked{};
    ASSERT_EQ(source.LockPixels(&locked), S_OK);
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, 0, nullptr), FW_E_LOCKED);
    EXPECT_EQ(source.FillRectangle(nullptr, 0, 0, nullptr), FW_E_LOCKED);
    ASSERT_EQ(source.UnlockPixels(), S_OK);

    // Not RGB565: packing and blending refuse, a plain copy still moves words.
    context.GetState()->displayProperties.ffFormat = kfDirect | kfDirect555;
    EXPECT_EQ(target.FillRectangle(nullptr, 0, 0, nullptr), FW_E_WRONG_MODE);
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, COPY_TRANSPARENT, nullptr), FW_E_WRONG_MODE);
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, 0, nullptr), S_OK);
    context.GetState()->displayProperties.ffFormat = kfDirect | kfDirect565;

    // After an orientation change every old surface is stale; with the display closed too.
    context.GetState()->currentOrientation = ORIENTATION_90;
    EXPECT_EQ(target.FillRectangle(nullptr, 0, 0, nullptr), FW_E_WRONG_MODE);
    context.GetState()->currentOrientation = ORIENTATION_0;
    context.GetState()->displayOpen = 0;
    EXPECT_EQ(target.DrawLine(0, 0, 3, 3, 0, 0, nullptr), FW_E_WRONG_MODE);
    context.GetState()->displayOpen = 1;
}

TEST_F(DrawOpsTest, OutlinesDrawEachPixelOnce)
{
    const uint32_t half = 128;
    struct Case {
        RECT rect;
        int pixels;
    } cases[] = {{{0, 0, 1, 5}, 5}, {{0, 0, 5, 1}, 5}, {{1, 1, 4, 4}, 8},
                 {{2, 2, 4, 4}, 4}, {{3, 3, 4, 4}, 1}, {{6, 5, 2, 1}, 12}};
    for (const Case& c : cases) {
        ASSERT_EQ(target.FillRectangle(nullptr, 0xFFFFFF, 0, nullptr), S_OK);
        ASSERT_EQ(target.DrawRectangle(&c.rect, 0x000000, DRAW_OPACITY, &half), S_OK);
        int halfDrawn = 0;
        for (uint16_t p : LogicalPixels(target)) {
            EXPECT_TRUE(p == 0xFFFF || p == 0x7BEF) << std::hex << p;  // a second draw would give 0x39E7
            halfDrawn += p == 0x7BEF;
        }
        EXPECT_EQ(halfDrawn, c.pixels);
    }
    const RECT empty = {3, 3, 3, 8};
    EXPECT_EQ(target.DrawRectangle(&empty, 0, 0, nullptr), FW_E_OUT_OF_BOUNDS);
    ASSERT_EQ(target.FillRectangle(nullptr, 0xFFFFFF, 0, nullptr), S_OK);
    ASSERT_EQ(target.DrawRectangle(nullptr, 0, 0, nullptr), S_OK);
    EXPECT_EQ(CountNot(0xFFFF), 2 * 12 + 2 * 8);
}

TEST_F(DrawOpsTest, ClipAndBoundsEdges)
{
    const RECT offLeft = {-5, 0, 10, 10};
    EXPECT_EQ(target.FillRectangle(&offLeft, 0xFFFFFF, 0, nullptr), FW_E_OUT_OF_BOUNDS);
    EXPECT_EQ(CountNot(0), 0);
    ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
    EXPECT_EQ(target.FillRectangle(&offLeft, 0xFFFFFF, 0, nullptr), S_OK);
    EXPECT_EQ(CountNot(0), 100);
    // Wholly clipped away is success with nothing drawn.
    const RECT beyond = {20, 20, 30, 30};
    EXPECT_EQ(target.FillRectangle(&beyond, 0x00FF00, 0, nullptr), S_OK);
    EXPECT_EQ(CountNot(0), 100);
    // A clip rectangle wholly outside the surface comes out empty, which means no clip at all.
    ASSERT_EQ(target.SetClipRect(&beyond), S_OK);
    const RECT all = {0, 0, 12, 10};
    EXPECT_EQ(target.FillRectangle(&all, 0x0000F8, 0, nullptr), S_OK);
    EXPECT_EQ(PixelAt(target, 11, 9), 0xF800);
    EXPECT_EQ(target.FillRectangle(&offLeft, 0xFFFFFF, 0, nullptr), FW_E_OUT_OF_BOUNDS);
    // A line leaving the surface with no clip set fails its bounds check.
    EXPECT_EQ(target.DrawLine(-1, 0, 5, 5, 0, 0, nullptr), FW_E_OUT_OF_BOUNDS);

    // Edges at the ends of the 32-bit range are refused without a clip rectangle and cut with one.
    Surface source(&context);
    ASSERT_EQ(source.Create(0, 4, 4), S_OK);
    const RECT huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    for (bool clipped : {false, true}) {
        const HRESULT expected = clipped ? S_OK : FW_E_OUT_OF_BOUNDS;
        if (clipped) {
            ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
        }
        EXPECT_EQ(target.FillRectangle(&huge, 0, 0, nullptr), expected);
        EXPECT_EQ(target.CopyImage(INT32_MAX - 1, 0, &source, nullptr, 0, nullptr),
                  clipped ? S_OK : FW_E_OUT_OF_BOUNDS);
        // The clip cuts the destination to the surface, leaving a source rectangle wider than the source.
        EXPECT_EQ(target.CopyImage(INT32_MIN, INT32_MIN, &source, &huge, 0, nullptr), FW_E_OUT_OF_BOUNDS);
        EXPECT_EQ(target.CopyImageWithAlpha(INT32_MAX - 1, 3, &source, nullptr, &source, nullptr, 0, nullptr),
                  clipped ? S_OK : FW_E_OUT_OF_BOUNDS);
        EXPECT_EQ(target.DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, DRAW_ANTIALIAS, nullptr), expected);
        EXPECT_EQ(target.CopyImageTransformed(&huge, &source, nullptr, 0, nullptr), expected);
        TransformEffects turn;
        turn.rotation = 4500;
        EXPECT_EQ(target.CopyImageTransformed(&huge, &source, nullptr, TRANSFORM_ROTATE, &turn), expected);
    }
    ASSERT_EQ(target.SetClipRect(&beyond), S_OK);

    // A whole fill of an odd-sized surface covers the padding too: the buffer is one run.
    Surface odd(&context);
    ASSERT_EQ(odd.Create(0, 5, 3), S_OK);
    ASSERT_EQ(odd.FillRectangle(nullptr, 0x0000F8, 0, nullptr), S_OK);
    for (uint32_t i = 0; i < odd.descriptor.bufferBytes / 2; ++i) {
        EXPECT_EQ(odd.pixels[i], 0xF800) << i;
    }
}

TEST_F(DrawOpsTest, CopyRouting)
{
    Surface source(&context);
    std::vector<uint16_t> pixels(20 * 20);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint16_t>(i | 1);
    }
    ASSERT_TRUE(MakeSurface(source, 20, 20, pixels));
    source.SetTransparentColor(0xFF00FF);

    // The fill alone covers the clipped destination of the source rectangle.
    CopyEffects effects;
    effects.fillColour = 0xFFFFFF;
    const RECT part = {10, 10, 20, 20};
    ASSERT_EQ(target.CopyImage(0, 0, &source, &part, COPY_FILL, &effects), S_OK);
    EXPECT_EQ(CountNot(0), 100);
    EXPECT_EQ(PixelAt(target, 9, 9), 0xFFFF);
    EXPECT_EQ(PixelAt(target, 10, 9), 0x0000);

    // At opacity 255 (no key) every pixel is copied, the pair (0x0000, 0x0001) included.
    std::vector<uint16_t> pair = {0x0000, 0x0001, 0x0000, 0x0001};
    Surface two(&context);
    ASSERT_TRUE(MakeSurface(two, 2, 2, pair));
    ASSERT_EQ(target.FillRectangle(nullptr, 0xFFFFFF, 0, nullptr), S_OK);
    effects.opacity = 255;
    ASSERT_EQ(target.CopyImage(4, 4, &two, nullptr, COPY_OPACITY, &effects), S_OK);
    EXPECT_EQ(PixelAt(target, 4, 4), 0x0000);
    EXPECT_EQ(PixelAt(target, 5, 4), 0x0001);
    // A copy cut by the left and top edges of the clip rectangle takes the matching source pixels.
    EXPECT_EQ(target.CopyImage(-3, -2, &source, nullptr, 0, nullptr), FW_E_OUT_OF_BOUNDS);
    ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
    ASSERT_EQ(target.CopyImage(-3, -2, &source, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(PixelAt(target, 0, 0), pixels[2 * 20 + 3]);
    EXPECT_EQ(PixelAt(target, 11, 9), pixels[11 * 20 + 14]);
}

// A font of three glyphs from a marker-row strip: "A" whose marker starts one column left of its ink (pre 1),
// "B" whose ink runs one column past its marker (post -1), and "C" plain.
class TextDrawTest : public DrawOpsTest {
protected:
    void SetUp() override
    {
        DrawOpsTest::SetUp();
        const uint16_t key = PackColour(0xFF00FF), ink = 0x001F;
        //            columns: 0 1 2 3 4 5 6 7 8 9 10 11
        const char* marker = ".WWW.WW..W..";
        const char* body = "..WW.WWW.W..";
        std::vector<uint16_t> strip(12 * 3, key);
        for (int x = 0; x < 12; ++x) {
            if (marker[x] == 'W') {
                strip[x] = 0xFFFF;
            }
            for (int y = 1; y < 3; ++y) {
                if (body[x] == 'W') {
                    strip[y * 12 + x] = static_cast<uint16_t>(ink + y);
                }
            }
        }
        ASSERT_TRUE(MakeSurface(font, 12, 3, strip));
        const int32_t spacing = 1;
        ASSERT_EQ(font.BuildFromStrip(u"ABC", 0xFF00FF, FONT_SPACING, &spacing), S_OK);
        ASSERT_EQ(target.Create(0, 30, 4), S_OK);
    }
    // The columns of row 1 that hold ink.
    std::string InkColumns()
    {
        std::string out;
        const std::vector<uint16_t> all = LogicalPixels(target);
        for (int x = 0; x < 30; ++x) {
            out += all[30 + x] != 0 ? 'x' : '.';
        }
        return out;
    }
    BitmapFont font{&context};
};

TEST_F(TextDrawTest, PenPositionsAndAlignment)
{
    const FontMetrics& m = font.GetMetrics();
    ASSERT_EQ(m.preOffset['A'], 1);
    ASSERT_EQ(m.postOffset['B'], -1);
    ASSERT_EQ(m.glyphWidth['B'], 3);
    struct Case {
        const char16_t* text;
        int32_t x;
        uint32_t align;
        const char* ink;
    } cases[] = {
        // A 2 wide, + spacing 1 + post 0; B 3 wide, + spacing 1 + post -1; C 1 wide.
        {u"ABC", 0, 0, "xx.xxxx......................."},
        {u"BA", 3, 0, "...xxx.xx....................."},  // A's pre offset counts after the first character
        {u"AB", 10, TEXT_RIGHT | TEXT_CENTER, "....xx.xxx...................."},
        {u"AB", 10, TEXT_CENTER, ".......xx.xxx................."},
        {u"AzB", 0, 0, "xx.xxx........................"},     // a character without a glyph has no width
        {u"\u0141", 0, 0, ".............................."},  // 0x141: the glyph of its low byte (0x41 'A')
    };
    for (const Case& c : cases) {
        ASSERT_EQ(target.FillRectangle(nullptr, 0, 0, nullptr), S_OK);
        if (c.text[0] == u'\u0141') {
            ASSERT_EQ(target.DrawBitmapText(c.x, 0, c.text, &font, c.align, 0, 0, nullptr), S_OK);
            EXPECT_EQ(InkColumns(), "xx............................");
            continue;
        }
        ASSERT_EQ(target.DrawBitmapText(c.x, 0, c.text, &font, c.align, 0, 0, nullptr), S_OK);
        EXPECT_EQ(InkColumns(), c.ink) << std::string(c.text, c.text + 3).c_str();
    }
    // The glyph rows below the marker are copied, the key skipped; a fill colour paints the ink.
    ASSERT_EQ(target.FillRectangle(nullptr, 0, 0, nullptr), S_OK);
    CopyEffects effects;
    effects.fillColour = 0x00FC00;
    ASSERT_EQ(target.DrawBitmapText(0, 0, u"C", &font, 0, 0, COPY_FILL, &effects), S_OK);
    EXPECT_EQ(PixelAt(target, 0, 0), 0x07E0);
    EXPECT_EQ(PixelAt(target, 0, 1), 0x07E0);
    EXPECT_EQ(PixelAt(target, 0, 2), 0x0000);
    EXPECT_EQ(PixelAt(target, 1, 0), 0x0000);
    ASSERT_EQ(target.DrawBitmapText(0, 0, u"A", &font, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(PixelAt(target, 0, 0), 0x001F + 1);

    EXPECT_EQ(target.DrawBitmapText(0, 0, u"", &font, 0, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.DrawBitmapText(0, 0, nullptr, &font, 0, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.DrawBitmapText(0, 0, u"A", nullptr, 0, 0, 0, nullptr), E_INVALIDARG);
    BitmapFont bare(&context);
    ASSERT_EQ(bare.Create(0, 4, 4), S_OK);
    EXPECT_EQ(target.DrawBitmapText(0, 0, u"A", &bare, 0, 0, 0, nullptr), FW_E_NOT_CREATED);
    // A glyph that would leave the surface fails its copy and stops the text.
    EXPECT_EQ(target.DrawBitmapText(28, 0, u"CAB", &font, 0, 0, 0, nullptr), FW_E_OUT_OF_BOUNDS);
}

}  // namespace
