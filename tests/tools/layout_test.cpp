// The layout rules: how a control written for the 240x320 design lands on every display variant, what the
// layout reader refuses, and that its output reads back through the pack tool's source reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/layout_gen.h"
#include "tools/pack_source.h"

namespace {

using layout::HAnchor;
using layout::Rect;
using layout::VAnchor;

layout::ControlRule Rule(Rect design, HAnchor h, VAnchor v)
{
    layout::ControlRule rule;
    rule.design = design;
    rule.h = h;
    rule.v = v;
    return rule;
}

// The scale is the smaller of width/240 and height/320: 2 on 480x800, 0.75 on 320x240. An anchored
// side scales its distance to the anchor. The centred control starts 20 left of the design's
// middle at 120, so on 480x800 it starts 40 left of 240, at 200.
TEST(LayoutPlacementTest, AnchorsAndScaleGiveTheRectangleOfEachVariant)
{
    struct Case {
        const char* what;
        layout::ControlRule rule;
        int variant;
        Rect expected;
    };
    // The screen flag alone decides the size, so no design rectangle is set. The expected width
    // and height are one less than the screen's.
    layout::ControlRule backdrop;
    backdrop.screen = true;
    // In the last two rows the scale is 0.75. The span 2 to 320 has edges 1.5 and 240, which round
    // to 2 and 240; rounding its length 238.5 to 239 would end it one row past the screen. The
    // span 118 to 122 lies 2 either side of the centre, and its offsets of 1.5 round away from
    // zero to 2, giving 158 to 162.
    const Case cases[] = {
        {"backdrop 240x320", backdrop, 1, {0, 0, 239, 319}},
        {"backdrop 320x240", backdrop, 2, {0, 0, 319, 239}},
        {"backdrop 480x800", backdrop, 4, {0, 0, 479, 799}},
        {"top left on the design screen", Rule({10, 20, 30, 40}, HAnchor::Left, VAnchor::Top), 1, {10, 20, 30, 40}},
        {"top left doubled on 480x640", Rule({10, 20, 30, 40}, HAnchor::Left, VAnchor::Top), 0, {20, 40, 60, 80}},
        // The far edges keep their distance to the screen's edges, scaled.
        {"bottom right on 320x240", Rule({200, 300, 40, 20}, HAnchor::Right, VAnchor::Bottom), 2, {290, 225, 30, 15}},
        {"bottom right on 240x400", Rule({200, 300, 40, 20}, HAnchor::Right, VAnchor::Bottom), 5, {200, 380, 40, 20}},
        {"centred on 480x800", Rule({100, 140, 40, 40}, HAnchor::Centre, VAnchor::Middle), 4, {200, 360, 80, 80}},
        {"centred on 320x320", Rule({100, 140, 40, 40}, HAnchor::Centre, VAnchor::Middle), 3, {140, 140, 40, 40}},
        // Stretched sides follow the screen on that axis alone.
        {"wide and tall on 240x400", Rule({8, 300, 224, 20}, HAnchor::Stretch, VAnchor::Stretch), 5, {8, 375, 224, 25}},
        {"wide on 320x240", Rule({0, 0, 240, 10}, HAnchor::Stretch, VAnchor::Top), 2, {0, 0, 320, 8}},
        // Edges are rounded, not lengths: a span ending on the design's edge ends on the screen's, and a centred
        // span stays centred.
        {"bottom edge kept on 320x240", Rule({0, 2, 240, 318}, HAnchor::Left, VAnchor::Top), 2, {0, 2, 180, 238}},
        {"centred stays centred on 320x240", Rule({118, 0, 4, 10}, HAnchor::Centre, VAnchor::Top), 2, {158, 0, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect r = layout::Place(c.rule, c.variant);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

// An override is taken as written, without scale or anchor. Variant 1 has the design size and
// returns the design rectangle, and variant 0 doubles it, so neither picks up the numbers set for
// variant 2.
TEST(LayoutPlacementTest, AnOverrideHoldsForItsVariantOnly)
{
    layout::ControlRule rule = Rule({10, 10, 20, 20}, HAnchor::Left, VAnchor::Top);
    rule.hasOverride[2] = true;
    rule.overrides[2] = {1, 2, 3, 4};
    EXPECT_EQ(layout::Place(rule, 2), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(layout::Place(rule, 1), (Rect{10, 10, 20, 20}));
    EXPECT_EQ(layout::Place(rule, 0), (Rect{20, 20, 40, 40}));
}

// Each text holds one fault, which must be reported once, with no follow-up errors from the lines
// around it. Parse and Check append to the same error list, so a case does not say which of the
// two found the fault.
TEST(LayoutSourcesTest, RefusesWhatWouldGiveABrokenScreen)
{
    const std::string fonts = "font f 0x01000010 /fonts/x.ttf 12 app\n";
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // a part of the one expected error
    };
    // A form base must be a multiple of 16 because the variant number is added to it: 0x06000501
    // is already variant 1 of 0x06000500. Variants run from 0 to 5, which makes 6:1,2,3,4 an
    // unknown word instead of an override.
    const Case cases[] = {
        {"id other than index", fonts + "form a 0x06000500\n control 0 f screen\n control 2 - 0,0,1,1\n",
         "not its record index"},
        {"unknown sprite", "form a 0x06000500\n control 0 nothing screen\n", "unknown sprite"},
        {"bad rectangle", "form a 0x06000500\n control 0 - 1,2,3\n", "bad rectangle"},
        {"negative size", "form a 0x06000500\n control 0 - 1,2,-3,4\n", "bad rectangle"},
        {"unknown anchor", "form a 0x06000500\n control 0 - 1,2,3,4 upward\n", "unknown word"},
        {"variant out of range", "form a 0x06000500\n control 0 - 1,2,3,4 6:1,2,3,4\n", "unknown word"},
        {"override twice", "form a 0x06000500\n control 0 - 1,2,3,4 2:1,2,3,4 2:0,0,1,1\n", "given twice"},
        {"control outside a form", fonts + "control 0 - 1,2,3,4\n", "follows a form"},
        {"frame outside an image", "frame x.svg\n", "follows an image"},
        {"base off the variant grid", "form a 0x06000501\n", "multiple of 16"},
        {"base used twice", fonts + "form a 0x01000010\n", "used twice"},
        {"image without frames", "image i 0x01000100 10x10\n", "1 to 80 frames"},
        {"unknown play mode", "image i 0x01000100 10x10 mode bounce\n", "unknown image option 'mode bounce'"},
        {"glyph strip of a named order", "glyphs g 0x01000100 /fonts/x.ttf 12 app\n", "at most 80"},
        {"unknown statement", "screen a 0x06000500\n", "unknown statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout::Sources sources;
        layout::Parse("t.layout", c.text, &sources);
        layout::Check(&sources);
        // The message is built when the assertion fails, which includes the case of no errors at
        // all, hence the test for empty before the first one is read.
        ASSERT_EQ(sources.errors.size(), 1u) << (sources.errors.empty() ? "" : sources.errors[0]);
        EXPECT_NE(sources.errors[0].find(c.message), std::string::npos) << sources.errors[0];
    }
}

TEST(LayoutSourcesTest, NumbersAreDecimalOrHexadecimalAndMustFitTheirField)
{
    struct Case {
        const char* rect;
        Rect expected;
    };
    // A leading zero is not octal: layouts are written with aligned columns.
    const Case read[] = {
        {"010,08,0x10,0X0a", {10, 8, 16, 10}},
        {"-05,+7,0,100000", {-5, 7, 0, 100000}},
    };
    // Read as octal, 010 would be 8 and 08 no number at all. Positions may be negative, and 100000
    // is the largest size accepted.
    for (const Case& c : read) {
        SCOPED_TRACE(c.rect);
        layout::Sources sources;
        layout::Parse("t.layout", std::string("form a 0x06000500\n control 0 - ") + c.rect + " left top\n", &sources);
        ASSERT_TRUE(sources.errors.empty()) << sources.errors[0];
        ASSERT_EQ(sources.forms.size(), 1u);
        ASSERT_EQ(sources.forms[0].controls.size(), 1u);
        EXPECT_EQ(sources.forms[0].controls[0].rule.design, c.expected);
    }

    struct Refusal {
        const char* line;
        const char* message;
    };
    // The refused line follows the form line, hence t.layout:2. The twenty-digit width is too
    // large even for 64 bits and must not wrap round into an accepted value, while 0x7FFFFFFF fits
    // an int and is refused by the limit of 100000 alone.
    const Refusal refused[] = {
        {" control 0 - 100001,0,1,1", "t.layout:2: bad rectangle '100001,0,1,1': x 100001 does not fit"},
        {" control 0 - 0,0,99999999999999999999,1", "t.layout:2: bad rectangle"},
        {" control 0 - 0,0,1,-1", "height -1 does not fit 0 to 100000"},
        {" control 0 - 0,0,1,1 2:0,0,1,0x7FFFFFFF", "t.layout:2: bad rectangle '2:0,0,1,0x7FFFFFFF': height"},
        {" control 0 - 0,0,1,09a", "'09a' is not a decimal or 0x number"},
        {" control 0 - 0,0,1,0x", "'0x' is not a decimal or 0x number"},
        {" control 0 - 0,0,1,0o7", "'0o7' is not a decimal or 0x number"},
    };
    for (const Refusal& r : refused) {
        SCOPED_TRACE(r.line);
        layout::Sources sources;
        layout::Parse("t.layout", std::string("form a 0x06000500\n") + r.line + "\n", &sources);
        // A refused rectangle must not cause a second error about the control it belongs to.
        ASSERT_EQ(sources.errors.size(), 1u);
        EXPECT_NE(sources.errors[0].find(r.message), std::string::npos) << sources.errors[0];
    }
}

// The naming function that EmitPackSource takes from its caller: name i, variant 2, frame 0 gives
// i2-0.png.
std::string FramePath(const std::string& name, int variant, int frame)
{
    return name + std::to_string(variant) + "-" + std::to_string(frame) + ".png";
}

// Fails every read. The layout below has no images, so the emitted text must parse without opening
// a file.
bool NoFiles(const std::string&, packw::Bytes*)
{
    return false;
}

// The layout goes through Parse, Check and EmitPackSource, and the result through the pack tool's
// own reader. Checking the parsed forms instead of the text pins down its meaning and leaves its
// formatting free.
TEST(LayoutSourcesTest, WriteOneFormPerVariantForThePackTool)
{
    layout::Sources sources;
    layout::Parse("screens/t.layout",
                  "form demo 0x06000500   # comment\n"
                  "  control 0 - screen\n"
                  "  control 1 - 200,300,40,20 right bottom 1:5,6,7,8\n",
                  &sources);
    layout::Check(&sources);
    ASSERT_TRUE(sources.errors.empty()) << sources.errors[0];

    const std::string text = layout::EmitPackSource(sources, FramePath);
    const packw::SourceResult parsed = packw::ParseSources({{"gen/layouts.pack", text}}, NoFiles);
    ASSERT_TRUE(parsed.ok) << (parsed.errors.empty() ? "" : parsed.errors[0]);
    ASSERT_EQ(parsed.forms.size(), 6u);
    // The forms must come in variant order, as the index serves both as the id offset and as the
    // variant whose screen is compared.
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(v);
        const packw::Form& form = parsed.forms[v].form;
        EXPECT_EQ(form.id, 0x06000500u + v);
        ASSERT_EQ(form.controls.size(), 2u);
        const layout::Screen screen = layout::VariantScreen(v);
        EXPECT_EQ(form.controls[0].width, screen.width - 1);
        EXPECT_EQ(form.controls[0].height, screen.height - 1);
        EXPECT_EQ(form.controls[0].spriteId, -1);
        EXPECT_EQ(form.controls[1].controlId, 1);
    }
    // Variant 1 takes the override 5,6,7,8. Variant 2 follows the anchors: the width 40 scaled by
    // 0.75 is 30, and 320 less 30 is 290.
    EXPECT_EQ(parsed.forms[1].form.controls[1].x, 5);
    EXPECT_EQ(parsed.forms[1].form.controls[1].height, 8);
    EXPECT_EQ(parsed.forms[2].form.controls[1].x, 290);
}

// A keyed image has one colour that means transparent, 0xFF00FF, so coverage becomes a yes or no
// with the limit at 128. A masked image keeps the coverage as a grey level and needs no reserved
// colour.
TEST(LayoutImagesTest, RenderingsBecomeKeyedFramesOrFramesWithMasks)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> rgba;
        layout::Transparency transparency;
        uint32_t colour;
        uint32_t mask;  // masked images only
    };
    // Near the key it is green that is raised: 250,3,252 becomes 0xFA08FC, while 255,4,255 keeps
    // its green of 4. In a masked image the colour is not multiplied by the coverage, so 0x102030
    // stays whole at coverage 0x80.
    const Case cases[] = {
        {"opaque keeps its colour", {0x10, 0x20, 0x30, 255}, layout::Transparency::Key, 0x102030, 0},
        {"uncovered becomes the key", {0x10, 0x20, 0x30, 0}, layout::Transparency::Key, 0xFF00FF, 0},
        {"less than half covered becomes the key", {0x10, 0x20, 0x30, 127}, layout::Transparency::Key, 0xFF00FF, 0},
        {"half covered is drawn", {0x10, 0x20, 0x30, 128}, layout::Transparency::Key, 0x102030, 0},
        {"a drawn near-magenta moves off the key", {250, 3, 252, 255}, layout::Transparency::Key, 0xFA08FC, 0},
        {"magenta with green enough stays", {255, 4, 255, 255}, layout::Transparency::Key, 0xFF04FF, 0},
        {"masked: coverage is the mask", {0x10, 0x20, 0x30, 0x80}, layout::Transparency::Mask, 0x102030, 0x808080},
        {"masked: uncovered is black in both", {0x10, 0x20, 0x30, 0}, layout::Transparency::Mask, 0, 0},
        {"masked: magenta is a colour", {255, 0, 255, 255}, layout::Transparency::Mask, 0xFF00FF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> colour, mask;
        layout::ConvertRgba(c.rgba, c.transparency, &colour, &mask);
        ASSERT_EQ(colour.size(), 1u);
        EXPECT_EQ(colour[0], c.colour);
        if (c.transparency == layout::Transparency::Mask) {
            ASSERT_EQ(mask.size(), 1u);
            EXPECT_EQ(mask[0], c.mask);
        } else {
            EXPECT_TRUE(mask.empty());
        }
    }
}

}  // namespace

namespace {

// A strip of three runs over glyphs 1, 3 and 2 columns wide: 'a', '_' and 'b', two glyph rows.
TEST(LayoutGlyphsTest, AStripCutsIntoFramesOfOneSize)
{
    constexpr uint32_t M = 0xFF00FF, W = 0xFFFFFF, I = 0x123456;
    // Nine columns by three rows. The white runs in the marker row cover column 0, columns 2 to 4
    // and columns 6 to 7, each closed by a magenta column, so a glyph's width does not depend on
    // its ink.
    const std::vector<uint32_t> strip = {
        W, M, W, W, W, M, W, W, M,  // markers
        I, M, M, M, M, M, I, M, M,  // glyph row 1
        I, M, M, M, M, M, I, I, M,  // glyph row 2
    };
    int width = 0, height = 0;
    std::vector<std::vector<uint32_t>> frames;
    // The order is a char32_t string, so one element stands for one glyph and its length can be
    // compared with the number of runs. 0xEEEEEE is the colour of the bar drawn for '_', whose own
    // columns in the strip are empty.
    ASSERT_TRUE(layout::CutGlyphFrames(strip, 9, 3, U"a_b", 0xEEEEEE, &width, &height, &frames));
    EXPECT_EQ(width, 4);  // the widest run and a magenta last column
    EXPECT_EQ(height, 2);
    ASSERT_EQ(frames.size(), 3u);
    // Centred: the one-column 'a' lands in column 1 of 3.
    EXPECT_EQ(frames[0], (std::vector<uint32_t>{M, I, M, M, M, I, M, M}));
    // The bar lies across the middle row and the whole frame.
    EXPECT_EQ(frames[1], (std::vector<uint32_t>{M, M, M, M, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE}));
    // The two-column 'b' leaves one spare column of three; half of that rounds down to 0, so it
    // starts at the left edge.
    EXPECT_EQ(frames[2], (std::vector<uint32_t>{I, M, M, M, I, I, M, M}));

    EXPECT_FALSE(layout::CutGlyphFrames(strip, 9, 3, U"ab", 0, &width, &height, &frames)) << "runs and order differ";
    EXPECT_FALSE(layout::CutGlyphFrames(strip, 9, 2, U"a_b", 0, &width, &height, &frames)) << "wrong size";
}

}  // namespace

namespace {

// Markers and ink both become white in the mask and the rest black. The marker row survives in the
// mask alone; the colour image has the key there.
TEST(CounterStripTest, MarksTheGlyphRunsInTheMaskAndAddsABlankRow)
{
    constexpr uint32_t M = 0xFF00FF;
    constexpr uint32_t W = 0xFFFFFF;
    constexpr uint32_t I = 0xFFD23F;
    // Two glyphs of two columns, each followed by an empty column: markers in row 0, ink below.
    const std::vector<uint32_t> strip = {
        W, W, M, W, W, M,  //
        M, I, M, I, M, M,  //
        I, M, M, I, I, M,  //
    };
    std::vector<uint32_t> colour, mask;
    int height = 0;
    ASSERT_TRUE(layout::MakeCounterStrip(strip, 6, 3, &colour, &mask, &height));
    EXPECT_EQ(height, 4);
    const std::vector<uint32_t> expectedMask = {
        W, W, 0, W, W, 0,  //
        0, W, 0, W, 0, 0,  //
        W, 0, 0, W, W, 0,  //
        0, 0, 0, 0, 0, 0,  //
    };
    EXPECT_EQ(mask, expectedMask);
    // Rows are six pixels wide, so this is row 1, column 1, the first ink of the strip; index 18
    // below starts the added fourth row.
    EXPECT_EQ(colour[6 + 1], I);
    EXPECT_EQ(colour[0], M) << "the marker row holds no ink";
    EXPECT_EQ(colour[18], M) << "the added row is blank";
    EXPECT_FALSE(layout::MakeCounterStrip(strip, 6, 2, &colour, &mask, &height)) << "a strip of the wrong size";
}

// The reader fills in the order itself: 26 characters that run through ASCII from space to '9'
// without a gap, so a character's place is its code less 32 and '0' is at 16. The ink is read as
// hexadecimal without a 0x prefix.
TEST(CounterStripTest, ALayoutNamesOneWithoutAnOrder)
{
    layout::Sources sources;
    layout::Parse("t.layout", "counter c 0x01000400 /x.ttf 12 ink FFD23F\ncounter d 0x01000410\n", &sources);
    // The refused line for d leaves no half-filled font behind, and c before it is kept.
    ASSERT_EQ(sources.fonts.size(), 1u);
    EXPECT_TRUE(sources.fonts[0].counterStrip);
    EXPECT_EQ(sources.fonts[0].order, " !\"#$%&'()*+,-./0123456789");
    EXPECT_EQ(sources.fonts[0].ink, 0xFFD23Fu);
    ASSERT_EQ(sources.errors.size(), 1u) << "the second line lacks its font";
}

}  // namespace
