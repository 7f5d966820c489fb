// Colour effects of copies and text, and transformed copies: stretch and mirror, rotation and zoom about a
// centre, their clipping and their refusals.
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

namespace {

using namespace draw_test;

// Draws tiny surfaces whose expected 16-bit pixels can be worked out by hand, copies them onto a
// small target and compares what arrives. The fixture opens the display in its first layout,
// unrotated, and hands each of its tests a black 12 x 10 target. A test builds a source, chooses
// flags and an effects structure, copies, then reads back single pixels or a stretch of a row.
// Clip rectangles and effect fields stay set from one step to the next, so the order of the steps
// inside a test matters. The last test stands outside the fixture, because it opens a fresh
// context for every pairing of layout and orientation.
class TransformTest : public ::testing::Test {
protected:
    // A fatal failure in here makes the framework skip the test body, so the tests can rely on an
    // open display and a created target.
    void SetUp() override
    {
        // The context has to be valid and its display open before the surface is created from it.
        ASSERT_TRUE(context.IsValid());
        OpenDisplay(context, PITCH_PATTERNS[0], ORIENTATION_0);
        ASSERT_EQ(target.Create(0, 12, 10), S_OK);
        Clear();
    }
    // Fills with black, so a 0 read back later means "not drawn". The assertion is fatal only
    // inside this helper: on failure it returns to the test, which carries on.
    void Clear() { ASSERT_EQ(target.FillRectangle(nullptr, 0x000000, 0, nullptr), S_OK); }
    // A surface whose pixel (x, y) is 0x100 * y + x + 1 (never 0), so a sample names its source.
    void MakeNumbered(Surface& s, int w, int h)
    {
        // Pixels are pushed row by row, the order MakeSurface is given them in. Values stay unique
        // as long as the width is below 256; pixel (1, 1) becomes 0x0102.
        std::vector<uint16_t> px;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                px.push_back(static_cast<uint16_t>(0x100 * y + x + 1));
            }
        }
        ASSERT_TRUE(MakeSurface(s, w, h, px));
    }
    // Row y of the target from x0, as source numbers (0 where untouched).
    std::vector<uint16_t> Row(int y, int x0, int count)
    {
        // The 12 is the target's width from SetUp and has to change with it. Nothing is clamped:
        // x0 + count beyond 12 runs on into the next row, and past the last row it leaves the
        // vector.
        const std::vector<uint16_t> all = LogicalPixels(target);
        return std::vector<uint16_t>(all.begin() + y * 12 + x0, all.begin() + y * 12 + x0 + count);
    }
    // Declared before the target, which keeps a pointer to it: members are destroyed in reverse
    // order, so the context outlives the surface.
    GraphicsContext context;
    Surface target{&context};
};

TEST_F(TransformTest, ColourEffectValues)
{
    // One source pixel is copied onto a surface filled with "before". The initialisers of the
    // effects run fill colour, opacity, hue, effect colour, intensity. Colours carry red in the
    // low byte, so 0x0000FF is red, while pixels are 5-6-5 with red on top. Multiplying white by
    // white gives 0xF7DE, that is fields 30, 62, 30: one below full in each. Hue 180 still turns
    // red into a colour, while 200 and -181 both end in the grey 0x4A49. For the value 200 the
    // expected blend takes the weight 25, which is 200 / 8.
    struct Case {
        const char* name;
        uint16_t source, before;
        uint32_t flags;
        CopyEffects effects;
        uint16_t expected;
    } cases[] = {
        {"multiply by white", 0xFFFF, 0, COPY_MULTIPLY, {0, 0, 0, 0xFFFFFF, 0}, 0xF7DE},
        {"hue 200 gives grey", 0xF800, 0, COPY_HUE, {0, 0, 200, 0, 0}, 0x4A49},
        {"hue 0 red", 0xF800, 0, COPY_HUE, {0, 0, 0, 0, 0}, 0xF000},
        {"hue 0 white", 0xFFFF, 0, COPY_HUE, {0, 0, 0, 0, 0}, 0xF7DE},
        {"hue 90 red", 0xF800, 0, COPY_HUE, {0, 0, 90, 0, 0}, 0x0480},
        {"hue 180 red", 0xF800, 0, COPY_HUE, {0, 0, 180, 0, 0}, 0x0492},
        {"hue -181 is grey", 0xF800, 0, COPY_HUE, {0, 0, -181, 0, 0}, 0x4A49},
        {"screen", 0x8410, 0, COPY_SCREEN, {0, 0, 0, 0x808080, 0}, 0xC618},
        {"overlay", 0x4208, 0, COPY_OVERLAY, {0, 0, 0, 0xFFFFFF, 0}, 0x7BEF},
        {"colourize white by red", 0xFFFF, 0, COPY_COLORIZE, {0, 0, 0, 0x0000FF, 0}, 0xFFBE},
        {"colourize black by red", 0x0000, 0xFFFF, COPY_COLORIZE, {0, 0, 0, 0x0000FF, 0}, 0x0000},
        {"colourize by black", 0xFFFF, 0, COPY_COLORIZE, {0, 0, 0, 0x000000, 0}, 0xFFDF},
        {"the hue wins over the others", 0xF800, 0, COPY_HUE | COPY_MULTIPLY, {0, 0, 0, 0, 0}, 0xF000},
        {"intensity 0 keeps the source", 0xF81F, 0, COPY_MULTIPLY | COPY_INTENSITY, {0, 0, 0, 0, 0}, 0xF81F},
        {"intensity 128",
         0xFFFF,
         0,
         COPY_MULTIPLY | COPY_INTENSITY,
         {0, 0, 0, 0xFFFFFF, 128},
         FieldHalf(0xF7DE, 0xFFFF)},
        {"intensity 200",
         0xFFFF,
         0,
         COPY_MULTIPLY | COPY_INTENSITY,
         {0, 0, 0, 0x000000, 200},
         FieldBlend(0xFFFF, 0, 25)},
        {"opacity 128 after the effect",
         0xFFFF,
         0x001F,
         COPY_MULTIPLY | COPY_OPACITY,
         {0, 128, 0, 0xFFFFFF, 0},
         FieldHalf(0xF7DE, 0x001F)},
        {"opacity 200",
         0xFFFF,
         0x001F,
         COPY_MULTIPLY | COPY_OPACITY,
         {0, 200, 0, 0xFFFFFF, 0},
         FieldBlend(0x001F, 0xF7DE, 25)},
        {"opacity 0 draws nothing", 0xFFFF, 0x1234, COPY_MULTIPLY | COPY_OPACITY, {0, 0, 0, 0xFFFFFF, 0}, 0x1234},
        {"the fill plays no part", 0xFFFF, 0, COPY_MULTIPLY | COPY_FILL, {0x00FF00, 0, 0, 0xFFFFFF, 0}, 0xF7DE},
    };
    for (const Case& c : cases) {
        // Takes layouts 0, 3 and 6, so the pattern table needs at least seven entries. The display
        // is turned by 90 degrees here to run the effects on a rotated layout too.
        for (int layout = 0; layout < 8; layout += 3) {
            OpenDisplay(context, PITCH_PATTERNS[layout], ORIENTATION_90);
            Surface t(&context), s(&context);
            // The target is larger than the single source pixel, so that the left neighbour of (1,
            // 1) can show whether the copy spilled over.
            ASSERT_TRUE(MakeSurface(t, 3, 2, std::vector<uint16_t>(6, c.before)));
            ASSERT_TRUE(MakeSurface(s, 1, 1, {c.source}));
            ASSERT_EQ(t.CopyImage(1, 1, &s, nullptr, c.flags, &c.effects), S_OK) << c.name;
            EXPECT_EQ(PixelAt(t, 1, 1), c.expected)
                << c.name << " " << PITCH_PATTERNS[layout].name << std::hex << " got " << PixelAt(t, 1, 1);
            EXPECT_EQ(PixelAt(t, 0, 1), c.before) << c.name;
        }
        // Goes back to the display state of SetUp, which the rest of the test draws under.
        OpenDisplay(context, PITCH_PATTERNS[0], ORIENTATION_0);
    }

    Surface source(&context);
    // The second pixel, 0xF81F, is the packed form of 0xFF00FF and serves as the colour key
    // further down.
    ASSERT_TRUE(MakeSurface(source, 2, 1, {0xFFFF, 0xF81F}));
    CopyEffects effects;
    effects.effectColour = 0xFFFFFF;
    // Requests that must fail before anything is drawn. Intensity without an effect to weaken is
    // refused even at the valid value 255; intensity and opacity are refused at 256; an effect
    // needs its structure.
    struct Refusal {
        uint32_t flags;
        uint32_t opacity, intensity;
        bool noEffects;
    } refusals[] = {
        {COPY_INTENSITY, 0, 255, false},
        {COPY_MULTIPLY | COPY_INTENSITY, 0, 256, false},
        {COPY_MULTIPLY | COPY_OPACITY, 256, 0, false},
        {COPY_MULTIPLY, 0, 0, true},
        {0x80, 0, 0, false},  // a flag above 0x7 that names no effect
    };
    for (const Refusal& r : refusals) {
        // The last round leaves opacity and intensity at 0. The copies below reuse the structure
        // and still draw, because those fields count only when their flags are given.
        effects.opacity = r.opacity;
        effects.intensity = r.intensity;
        Clear();
        EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, r.flags, r.noEffects ? nullptr : &effects), E_INVALIDARG)
            << std::hex << r.flags;
        EXPECT_EQ(PixelAt(target, 0, 0), 0);
    }

    // With the colour key the keyed pixel stays; text draws this way, its strip's key skipped.
    source.SetTransparentColor(0xFF00FF);
    Clear();
    EXPECT_EQ(target.CopyImage(0, 0, &source, nullptr, COPY_MULTIPLY | COPY_TRANSPARENT, &effects), S_OK);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xF7DE);
    EXPECT_EQ(PixelAt(target, 1, 0), 0x0000);

    BitmapFont font(&context);
    const uint16_t key = PackColour(0xFF00FF);
    // The strip's columns 0 and 3 hold nothing but the key and act as gaps. The glyph between them
    // is columns 1 and 2: its top row is white, key and its bottom row white, white. That is why
    // (0, 0) and (1, 1) are expected drawn and (1, 0) left black.
    ASSERT_TRUE(MakeSurface(font, 4, 2, {key, 0xFFFF, key, key, key, 0xFFFF, 0xFFFF, key}));
    ASSERT_EQ(font.BuildFromStrip(u"AB", 0xFF00FF, FONT_GAP_SCAN, nullptr), S_OK);
    Clear();
    // No COPY_TRANSPARENT is passed, yet the key is expected to be skipped: text drawing does so
    // by itself.
    EXPECT_EQ(target.DrawBitmapText(0, 0, u"A", &font, 0, 0, COPY_MULTIPLY, &effects), S_OK);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xF7DE);
    EXPECT_EQ(PixelAt(target, 1, 1), 0xF7DE);
    EXPECT_EQ(PixelAt(target, 1, 0), 0x0000);
}

TEST_F(TransformTest, StretchAndMirror)
{
    Surface source(&context);
    MakeNumbered(source, 2, 2);
    // Right and bottom are exclusive: the rectangle is 4 x 4, so each source pixel becomes a 2 x 2
    // block at x and y 1 to 4.
    const RECT t = {1, 1, 5, 5};
    struct Case {
        uint32_t flags;
        std::vector<uint16_t> row0, row3;
    } cases[] = {
        {0, {0x001, 0x001, 0x002, 0x002}, {0x101, 0x101, 0x102, 0x102}},
        {TRANSFORM_MIRROR_X, {0x002, 0x002, 0x001, 0x001}, {0x102, 0x102, 0x101, 0x101}},
        {TRANSFORM_MIRROR_Y, {0x101, 0x101, 0x102, 0x102}, {0x001, 0x001, 0x002, 0x002}},
        {TRANSFORM_MIRROR_X | TRANSFORM_MIRROR_Y, {0x102, 0x102, 0x101, 0x101}, {0x002, 0x002, 0x001, 0x001}},
    };
    for (const Case& c : cases) {
        // Both rounds expect the same pixels: a clip rectangle set from null must not cut anything
        // off.
        for (bool clipped : {false, true}) {
            Clear();
            if (clipped) {
                ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
            }
            ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, c.flags, nullptr), S_OK);
            EXPECT_EQ(Row(1, 1, 4), c.row0) << c.flags;
            EXPECT_EQ(Row(2, 1, 4), c.row0) << c.flags;
            EXPECT_EQ(Row(4, 1, 4), c.row3) << c.flags;
            // Rows 0 and 5 lie directly above and below the rectangle and must stay black.
            EXPECT_EQ(Row(0, 0, 6), std::vector<uint16_t>(6, 0));
            EXPECT_EQ(Row(5, 0, 6), std::vector<uint16_t>(6, 0));
        }
    }
    // A downscale samples by the step: 3 -> 2 reads columns 0 and 1.
    Surface three(&context);
    MakeNumbered(three, 3, 1);
    Clear();
    const RECT two = {0, 0, 2, 1};
    // The step is 3 / 2 = 1.5, so target column 1 reads source column 1.5, cut down to 1. Source
    // column 2 is never read.
    ASSERT_EQ(target.CopyImageTransformed(&two, &three, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<uint16_t>{1, 2, 0}));

    // The fill alone, mirrored or not, covers exactly the target rectangle.
    TransformEffects effects;
    effects.fillColour = 0xFFFFFF;
    Clear();
    ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_FILL | TRANSFORM_MIRROR_X, &effects), S_OK);
    EXPECT_EQ(Row(1, 0, 6), (std::vector<uint16_t>{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0}));
    // The fill colour comes from the effects structure, so a fill without one is refused.
    EXPECT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_FILL, nullptr), E_INVALIDARG);
    const RECT outside = {100, 100, 200, 200};  // leaves no clip rectangle set
    // The loop above left a clip rectangle set; this one misses the 12 x 10 target entirely and
    // drops it, so the refusals below are tested without clipping.
    ASSERT_EQ(target.SetClipRect(&outside), S_OK);
    const RECT empty = {3, 3, 3, 6};
    // An empty target rectangle has an error code of its own, different from the one for a null
    // source.
    EXPECT_EQ(target.CopyImageTransformed(&empty, &source, nullptr, 0, nullptr), FW_E_OUT_OF_BOUNDS);
    EXPECT_EQ(target.CopyImageTransformed(&t, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(TransformTest, StretchClipping)
{
    Surface source(&context);
    MakeNumbered(source, 2, 1);
    // Cut on the left: target columns 1..3 read source 0, 0, 1 (the cut source restarts on a whole pixel).
    const RECT clip = {1, 0, 12, 10};
    ASSERT_EQ(target.SetClipRect(&clip), S_OK);
    const RECT t = {0, 0, 4, 1};
    // Unclipped, the four columns would read source 0, 0, 1, 1, leaving 0, 1, 1 in columns 1 to 3.
    // The expected 0, 0, 1 shows that clipping a stretch may shift its sampling.
    ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Row(0, 0, 5), (std::vector<uint16_t>{0, 1, 1, 2, 0}));

    // A one-pixel source onto four with only the last target pixel left: it still shows the source pixel.
    Surface one(&context);
    MakeNumbered(one, 1, 1);
    Clear();
    const RECT last = {3, 0, 12, 10};
    ASSERT_EQ(target.SetClipRect(&last), S_OK);
    // Column 3 falls at source position 0.75. What remains of the source is less than one pixel,
    // and it must not be rounded away to nothing.
    ASSERT_EQ(target.CopyImageTransformed(&t, &one, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Row(0, 0, 5), (std::vector<uint16_t>{0, 0, 0, 1, 0}));

    // Wholly clipped away: success, nothing drawn.
    Clear();
    const RECT away = {8, 8, 12, 10};
    ASSERT_EQ(target.SetClipRect(&away), S_OK);
    // Unlike an empty target rectangle, which is an error, a valid one that the clip removes
    // entirely counts as success.
    EXPECT_EQ(target.CopyImageTransformed(&t, &source, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Row(0, 0, 5), std::vector<uint16_t>(5, 0));
}

TEST_F(TransformTest, RotationAboutTheCentre)
{
    Surface source(&context);
    MakeNumbered(source, 4, 4);
    // Merely setting the key changes nothing: the first copy below has no TRANSFORM_TRANSPARENT
    // and must still draw this pixel.
    source.SetTransparentColor(WidenPixel(0x0102));  // the pixel (1, 1)
    TransformEffects effects;
    const RECT t = {2, 2, 6, 6};
    // Repeats the formula of MakeNumbered and has to stay in step with it.
    auto sample = [](int x, int y) { return static_cast<uint16_t>(0x100 * y + x + 1); };

    // 90 degrees clockwise: target (j, i) shows source (i, 3 - j); the top row lands in the right column.
    effects.rotation = 9000;
    ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_ROTATE, &effects), S_OK);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(PixelAt(target, 2 + j, 2 + i), sample(i, 3 - j)) << j << "," << i;
        }
    }
    EXPECT_EQ(Row(1, 0, 12), std::vector<uint16_t>(12, 0));

    // The same with the key skipped, and with opacity 128 and 200 over a white target.
    struct Case {
        uint32_t flags;
        uint32_t opacity;
    } cases[] = {{TRANSFORM_ROTATE | TRANSFORM_TRANSPARENT, 0},
                 {TRANSFORM_ROTATE | TRANSFORM_OPACITY, 128},
                 {TRANSFORM_ROTATE | TRANSFORM_OPACITY, 200}};
    for (const Case& c : cases) {
        // A white background makes both the skipped key and the blending visible. The rotation of
        // 90 degrees is still set from above.
        ASSERT_EQ(target.FillRectangle(nullptr, 0xFFFFFF, 0, nullptr), S_OK);
        effects.opacity = c.opacity;
        ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, c.flags, &effects), S_OK);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const uint16_t s = sample(i, 3 - j);
                // An opacity of 0 in the table means that the flag is not given, so the pixel is
                // expected at full strength.
                uint16_t expected = Mix(0xFFFF, s, c.opacity ? c.opacity : 255);
                // The keyed source pixel (1, 1) turns up at i = 1, j = 2, which is target (4, 3);
                // there the white must survive.
                if ((c.flags & TRANSFORM_TRANSPARENT) && s == 0x0102) {
                    expected = 0xFFFF;
                }
                EXPECT_EQ(PixelAt(target, 2 + j, 2 + i), expected) << j << "," << i << " opacity " << c.opacity;
            }
        }
    }

    // An explicit centre moves the image; without effects it is refused; zoom 0 draws nothing.
    Clear();
    effects.rotation = 0;
    // The centre counts from the corner of the target rectangle. Its natural value here would be
    // (2, 2), so (3, 2) moves the image one pixel to the right: column 2 stays black, and the last
    // source column falls outside the rectangle.
    effects.centreX = 3;
    effects.centreY = 2;
    ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_ROTATE | TRANSFORM_CENTER, &effects), S_OK);
    EXPECT_EQ(Row(2, 2, 4), (std::vector<uint16_t>{0, sample(0, 0), sample(1, 0), sample(2, 0)}));
    EXPECT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_CENTER, nullptr), E_INVALIDARG);
    Clear();
    effects.zoom = 0;
    EXPECT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_ZOOM, &effects), S_OK);
    // 120 is the full 12 x 10 target.
    EXPECT_EQ(LogicalPixels(target), std::vector<uint16_t>(120, 0));

    // Zoom 200 about the middle: every source pixel becomes a 2 x 2 block.
    effects.zoom = 200;
    const RECT big = {2, 1, 10, 9};
    ASSERT_EQ(target.CopyImageTransformed(&big, &source, nullptr, TRANSFORM_ZOOM, &effects), S_OK);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(PixelAt(target, 2 + j, 1 + i), sample(j / 2, i / 2)) << j << "," << i;
        }
    }

    // An odd size: offset by one pixel along it, its last column untouched.
    Surface odd(&context);
    MakeNumbered(odd, 3, 2);
    Clear();
    const RECT oddTarget = {0, 0, 3, 2};
    effects.rotation = 0;
    // The zoom of 200 is also still stored and is ignored without its flag. At natural size the
    // image lands one column to the left, so source column 0 is lost.
    ASSERT_EQ(target.CopyImageTransformed(&oddTarget, &odd, nullptr, TRANSFORM_ROTATE, &effects), S_OK);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<uint16_t>{sample(1, 0), sample(2, 0), 0}));

    // The rotated fill reads only the source size.
    TransformEffects fill;
    fill.fillColour = 0xFFFFFF;
    Clear();
    ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_FILL | TRANSFORM_ROTATE, &fill), S_OK);
    // White covers x 2 to 5, the width of the source, and nothing on either side.
    EXPECT_EQ(Row(2, 0, 8), (std::vector<uint16_t>{0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0}));
}

TEST_F(TransformTest, RotationClipping)
{
    Surface source(&context);
    MakeNumbered(source, 4, 4);
    auto sample = [](int x, int y) { return static_cast<uint16_t>(0x100 * y + x + 1); };
    TransformEffects effects;
    effects.rotation = 0;
    // A whole-target rectangle: only the box around the rotated source is drawn, with or without a clip.
    for (bool clipped : {false, true}) {
        Clear();
        if (clipped) {
            ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
        }
        ASSERT_EQ(target.CopyImageTransformed(nullptr, &source, nullptr, TRANSFORM_ROTATE, &effects), S_OK);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                // With a null rectangle the centre is that of the 12 x 10 target, (6, 5). Half of
                // the 4 x 4 source on each side gives x 4 to 7 and y 3 to 6.
                const bool inside = x >= 4 && x < 8 && y >= 3 && y < 7;
                EXPECT_EQ(PixelAt(target, x, y), inside ? sample(x - 4, y - 3) : 0) << x << "," << y;
            }
        }
    }
    // A target cut on the left by the clip keeps the image where it was.
    Clear();
    const RECT clip = {3, 0, 12, 10};
    ASSERT_EQ(target.SetClipRect(&clip), S_OK);
    const RECT t = {1, 1, 5, 5};
    // The centre must come from the uncut rectangle, x = 3. Taken from the clipped part, x 3 to 5,
    // it would be 4 and move the image one pixel to the right. So column 3 shows source column 2,
    // not 1.
    ASSERT_EQ(target.CopyImageTransformed(&t, &source, nullptr, TRANSFORM_ROTATE, &effects), S_OK);
    EXPECT_EQ(Row(1, 0, 6), (std::vector<uint16_t>{0, 0, 0, sample(2, 0), sample(3, 0), 0}));
    EXPECT_EQ(Row(4, 0, 6), (std::vector<uint16_t>{0, 0, 0, sample(2, 3), sample(3, 3), 0}));

    // Extreme zooms finish, never sampling outside the source.
    ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
    // The ends of the range above 0: one percent, and the largest 32-bit value.
    for (uint32_t zoom : {1u, 0xFFFFFFFFu}) {
        effects.zoom = zoom;
        EXPECT_EQ(target.CopyImageTransformed(nullptr, &source, nullptr, TRANSFORM_ZOOM | TRANSFORM_ROTATE, &effects),
                  S_OK);
    }
}

// Text and widgets are drawn by a turn of 0 at zoom 100 about an explicit centre into the whole target: in every
// frame-buffer layout and orientation, with every key, fill and opacity choice, with and without a clip rectangle,
// an even-sized image lands at the centre unchanged and nothing else is touched.
TEST(TransformLayoutsTest, NaturalSizeAboutACentreInEveryLayout)
{
    // An opacity of 255 stands for full strength and goes with the choices that lack
    // TRANSFORM_OPACITY, so the expected blend needs no special case.
    struct Choice {
        uint32_t flags;
        uint32_t opacity;
    } choices[] = {{0, 255},
                   {TRANSFORM_TRANSPARENT, 255},
                   {TRANSFORM_FILL, 255},
                   {TRANSFORM_TRANSPARENT | TRANSFORM_FILL, 255},
                   {TRANSFORM_OPACITY, 128},
                   {TRANSFORM_TRANSPARENT | TRANSFORM_OPACITY, 200},
                   {TRANSFORM_FILL | TRANSFORM_OPACITY, 200},
                   {TRANSFORM_TRANSPARENT | TRANSFORM_FILL | TRANSFORM_OPACITY, 128}};
    const int tw = 12, th = 10, sw = 6, sh = 4, cx = 5, cy = 6;  // the image covers x 2 .. 7, y 4 .. 7
    for (const PitchPattern& pattern : PITCH_PATTERNS) {
        for (int32_t orientation : ORIENTATIONS) {
            GraphicsContext context;
            ASSERT_TRUE(context.IsValid());
            OpenDisplay(context, pattern, orientation);
            // Declared after the context, so both surfaces are destroyed before it.
            Surface target(&context), source(&context);
            std::vector<uint16_t> image, background;
            for (int i = 0; i < sw * sh; ++i) {
                // The largest value, at i = 23, is 58904, so nothing wraps in 16 bits and the 24
                // pixels are all different.
                image.push_back(static_cast<uint16_t>(0x0841 * (i + 1) + 0x2000));
            }
            for (int i = 0; i < tw * th; ++i) {
                // i * 0x0123 stays below 0x10000 up to i = 119, so every background pixel is
                // different and a misplaced one shows up.
                background.push_back(static_cast<uint16_t>(0x9C31 ^ (i * 0x0123)));
            }
            ASSERT_TRUE(MakeSurface(source, sw, sh, image));
            // Since the image values are unique, exactly one pixel is keyed: index 9, which is (3,
            // 1) in the six-pixel rows.
            ASSERT_EQ(source.SetTransparentColor(WidenPixel(image[9])), S_OK);
            for (bool clipped : {false, true}) {
                for (const Choice& c : choices) {
                    // The target is rebuilt for every choice, so that no blend starts from an
                    // earlier result.
                    ASSERT_TRUE(MakeSurface(target, tw, th, background));
                    if (clipped) {
                        ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
                    }
                    TransformEffects fx{};
                    fx.fillColour = 0x00FF00;
                    fx.opacity = c.opacity;
                    fx.rotation = 0;
                    fx.zoom = 100;
                    fx.centreX = cx;
                    fx.centreY = cy;
                    const uint32_t flags = c.flags | TRANSFORM_ROTATE | TRANSFORM_ZOOM | TRANSFORM_CENTER;
                    // The null rectangle means the whole target, so the centre (5, 6) is here a
                    // plain target coordinate.
                    ASSERT_EQ(target.CopyImageTransformed(nullptr, &source, nullptr, flags, &fx), S_OK);
                    std::vector<uint16_t> expected = background;
                    for (int y = 0; y < sh; ++y) {
                        for (int x = 0; x < sw; ++x) {
                            const uint16_t s = image[y * sw + x];
                            // The key is tested on the source pixel even when filling: with both
                            // flags the fill takes the shape of the image and leaves the keyed
                            // pixel as background.
                            if ((c.flags & TRANSFORM_TRANSPARENT) != 0 && s == image[9]) {
                                continue;
                            }
                            // Pixel (0, 0) of the image goes to index (6 - 2) * 12 + 5 - 3 = 50,
                            // which is target (2, 4).
                            uint16_t& d = expected[(cy - sh / 2 + y) * tw + cx - sw / 2 + x];
                            // 0x07E0 is the fill colour 0x00FF00 packed as 5-6-5 green.
                            d = Mix(d, (c.flags & TRANSFORM_FILL) != 0 ? 0x07E0 : s, c.opacity);
                        }
                    }
                    // Compares the complete target, so a stray write outside the image fails as
                    // well.
                    EXPECT_EQ(LogicalPixels(target), expected) << pattern.name << ", orientation " << orientation
                                                               << ", flags " << c.flags << ", clip " << clipped;
                }
            }
        }
    }
}

}  // namespace
