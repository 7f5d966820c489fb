// Bitmap fonts: marker-row and gap strips drawn in the test, the measure rules, and the built-in system fonts,
// in every surface layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/bitmap_font.h"
#include "framework/colour.h"
#include "framework/result.h"
#include "media_test_support.h"
#include "platform/crt.h"

namespace {

using media_test::LogicalPixels;

constexpr COLORREF MAGENTA = 0xFF00FF;
constexpr uint16_t KEY = 0xF81F;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t INK = 0x1234;

class FontTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid());
        media_test::OpenDisplayState(context, GetParam());
    }

    // A strip from rows of text: "W" white, "#" ink, anything else the key colour.
    void DrawStrip(const std::vector<std::string>& rows)
    {
        const int32_t width = static_cast<int32_t>(rows[0].size());
        ASSERT_EQ(font.Create(0, width, static_cast<int32_t>(rows.size())), S_OK);
        std::vector<uint16_t> pixels;
        for (const std::string& row : rows) {
            for (char c : row) {
                pixels.push_back(c == 'W' ? WHITE : c == '#' ? INK : KEY);
            }
        }
        ASSERT_TRUE(media_test::PutLogicalPixels(font, pixels));
    }

    int32_t Measure(const char16_t* text)
    {
        int32_t width = -1;
        EXPECT_EQ(font.MeasureText(text, &width), S_OK) << std::string(text, text + WStrLen(text));
        return width;
    }

    GraphicsContext context;
    BitmapFont font{&context};
};

INSTANTIATE_TEST_SUITE_P(Layouts, FontTest, ::testing::ValuesIn(media_test::ALL_ORIENTATIONS));

// "A": its marker starts one column left of its ink. "B": its marker runs two columns past its ink.
const std::vector<std::string> MARKER_STRIP = {
    ".WWW..WWWW..",
    "..##..##....",
    "...#..#.....",
    "..##..##....",
};

TEST_P(FontTest, MarkerRowStripGivesPlacesAndOffsets)
{
    DrawStrip(MARKER_STRIP);
    const int32_t spacing = 3;
    ASSERT_EQ(font.BuildFromStrip(u"AB", 2, MAGENTA, FONT_SPACING, &spacing), S_OK);
    const FontMetrics& m = font.GetMetrics();
    EXPECT_EQ(m.hasMarkerRow, 1);
    EXPECT_EQ(m.glyphHeight, 3);
    EXPECT_EQ(m.stripWidth, 12);
    struct Glyph {
        char16_t c;
        int32_t x, width, pre, post;
    };
    for (const Glyph& g : {Glyph{u'A', 2, 2, 1, 0}, Glyph{u'B', 6, 4, 0, 0}, Glyph{u'C', 0, 0, 0, 0}}) {
        SCOPED_TRACE(static_cast<char>(g.c));
        EXPECT_EQ(m.glyphX[g.c], g.x);
        EXPECT_EQ(m.glyphWidth[g.c], g.width);
        EXPECT_EQ(m.preOffset[g.c], g.pre);
        EXPECT_EQ(m.postOffset[g.c], g.post);
    }
    COLORREF key = 0;
    ASSERT_EQ(font.GetTransparentColor(&key), S_OK);
    EXPECT_EQ(key, MAGENTA);

    struct Case {
        const char16_t* text;
        int32_t width;
    };
    const Case cases[] = {
        {u"A", 2},               // one glyph: its width alone
        {u"AB", 2 + 3 + 4},      // spacing after all but the last
        {u"BA", 4 + 3 + 1 + 2},  // A's pre offset counts when it is not first
        {u"ABA", 2 + 3 + 4 + 3 + 1 + 2},
        {u"AxB", 2 + 3 + 4},  // a character without a glyph adds only its (zero) pre offset
        {u"x", 0},
        {u"\x0141", 2},  // the tables take the low 8 bits: U+0141 reads as "A"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Measure(c.text), c.width);
    }
}

TEST_P(FontTest, MarkerRunsThatDoNotPairWithGlyphsAreRefused)
{
    // A third marker run over empty columns: three runs, two glyphs.
    std::vector<std::string> strip = MARKER_STRIP;
    strip[0] += "WW.";
    for (size_t r = 1; r < strip.size(); ++r) {
        strip[r] += "...";
    }
    DrawStrip(strip);
    EXPECT_EQ(font.BuildFromStrip(u"ABC", 3, MAGENTA, 0, nullptr), FW_E_BAD_IMAGE);
    int32_t width = 0;
    EXPECT_EQ(font.MeasureText(u"A", &width), FW_E_NOT_CREATED);
    EXPECT_FALSE(font.IsLocked());
    // The same strip read with an order that stops at two glyphs pairs up.
    EXPECT_EQ(font.BuildFromStrip(u"AB", 2, MAGENTA, 0, nullptr), S_OK);
}

TEST_P(FontTest, GapStripsSplitAtEmptyColumns)
{
    DrawStrip({
        ".......##..#..#",
        "........#.###.#",
        ".......##..#..#",
    });
    ASSERT_EQ(font.BuildFromStrip(u" ABC", 4, MAGENTA, FONT_GAP_SCAN, nullptr), S_OK);
    const FontMetrics& m = font.GetMetrics();
    EXPECT_EQ(m.hasMarkerRow, 0);
    EXPECT_EQ(m.glyphHeight, 3);
    // The leading space owns the blank columns before the first ink; the glyph open at the last column is dropped.
    EXPECT_EQ(m.glyphX[u' '], 0);
    EXPECT_EQ(m.glyphWidth[u' '], 7);
    EXPECT_EQ(m.glyphX[u'A'], 7);
    EXPECT_EQ(m.glyphWidth[u'A'], 2);
    EXPECT_EQ(m.glyphX[u'B'], 10);
    EXPECT_EQ(m.glyphWidth[u'B'], 3);
    EXPECT_EQ(m.glyphWidth[u'C'], 0);
    EXPECT_EQ(Measure(u" AB"), 7 + 2 + 3);
}

TEST_P(FontTest, DefaultOrderTakesNinetySixGlyphs)
{
    // Glyph i: a two-column marker over one ink column (none for the space), then a blank column.
    std::vector<std::string> strip(2);
    for (int i = 0; i < 96; ++i) {
        strip[0] += "WW.";
        strip[1] += i == 0 ? "..." : "#..";
    }
    DrawStrip(strip);
    ASSERT_EQ(font.BuildFromStrip(nullptr, MAGENTA, 0, nullptr), S_OK);
    const FontMetrics& m = font.GetMetrics();
    EXPECT_EQ(m.glyphWidth[u' '], 2);
    EXPECT_EQ(m.glyphX[u'!'], 3);
    EXPECT_EQ(m.glyphX[u'~'], 3 * 94);
    EXPECT_EQ(m.glyphX[u'_'], 3 * 95);  // the 96th glyph replaces the first "_"
    EXPECT_EQ(m.glyphWidth[u'!'], 2);   // the marker column after the ink widens the glyph
}

TEST_P(FontTest, BuildAndMeasureRefuseBadCalls)
{
    int32_t width = 0;
    EXPECT_EQ(font.MeasureText(u"A", &width), FW_E_NOT_CREATED);                      // no metrics yet
    EXPECT_EQ(font.BuildFromStrip(u"AB", 2, MAGENTA, 0, nullptr), FW_E_NOT_CREATED);  // no pixels
    DrawStrip(MARKER_STRIP);
    EXPECT_EQ(font.BuildFromStrip(u"AB", 2, MAGENTA, FONT_SPACING, nullptr), E_INVALIDARG);
    EXPECT_EQ(font.BuildFromStrip(u"AB", 0, MAGENTA, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(font.BuildFromStrip(u"", MAGENTA, 0, nullptr), E_INVALIDARG);
    LockedPixels locked{};
    ASSERT_EQ(font.LockPixels(&locked), S_OK);
    EXPECT_EQ(font.BuildFromStrip(u"AB", 2, MAGENTA, 0, nullptr), FW_E_LOCKED);
    ASSERT_EQ(font.UnlockPixels(), S_OK);

    // An order given with its length is read no further: here it has no terminator at all.
    std::unique_ptr<WCHAR[]> order(new WCHAR[2]{u'A', u'B'});
    ASSERT_EQ(font.BuildFromStrip(order.get(), 2, MAGENTA, 0, nullptr), S_OK);
    EXPECT_EQ(font.MeasureText(nullptr, &width), E_INVALIDARG);
    EXPECT_EQ(font.MeasureText(u"A", nullptr), E_INVALIDARG);
    EXPECT_EQ(font.MeasureText(u"", &width), E_INVALIDARG);

    // A surface laid out for another orientation is refused.
    context.GetState()->currentOrientation = GetParam() == ORIENTATION_0 ? ORIENTATION_90 : ORIENTATION_0;
    EXPECT_EQ(font.BuildFromStrip(u"AB", 2, MAGENTA, 0, nullptr), FW_E_WRONG_MODE);
}

// ---------------------------------------------------------------------------------------------------------------
// The built-in fonts.

// Logical pixel (x, y) of a surface.
uint16_t At(const std::vector<uint16_t>& pixels, const Surface& surface, int x, int y)
{
    return pixels[static_cast<size_t>(y) * surface.GetWidth() + x];
}

TEST_P(FontTest, SystemFontsAreBuiltFromTheGlyphTables)
{
    DisplayState* state = context.GetState();
    int sum = 0;
    for (int i = 0; i < SYSTEM_FONT_GLYPHS; ++i) {
        sum += state->systemFontWidths[i];
    }
    EXPECT_EQ(sum, 434);
    ASSERT_EQ(SetSystemFontColor(state, 0x00FF00), S_OK);
    EXPECT_EQ(state->systemFontColor, 0x00FF00u);
    BitmapFont& small = *state->smallSystemFont;
    BitmapFont& big = *state->bigSystemFont;
    ASSERT_EQ(small.GetWidth(), 460);
    ASSERT_EQ(small.GetHeight(), 6);
    ASSERT_EQ(big.GetWidth(), 620);
    ASSERT_EQ(big.GetHeight(), 8);

    struct Metric {
        BitmapFont* font;
        char16_t c;
        int32_t x, width, pre, post;
    };
    const Metric metrics[] = {
        {&small, u' ', 0, 4, 0, 0},   {&small, u'!', 5, 1, 0, 0}, {&small, u'A', 148, 4, 0, 0},
        {&small, u'z', 429, 4, 0, 0}, {&big, u'!', 7, 3, -1, -1}, {&big, u'A', 214, 6, -1, -1},
    };
    for (const Metric& m : metrics) {
        SCOPED_TRACE(static_cast<char>(m.c));
        const FontMetrics& f = m.font->GetMetrics();
        EXPECT_EQ(f.glyphX[m.c], m.x);
        EXPECT_EQ(f.glyphWidth[m.c], m.width);
        EXPECT_EQ(f.preOffset[m.c], m.pre);
        EXPECT_EQ(f.postOffset[m.c], m.post);
        EXPECT_EQ(f.spacing, 1);
    }

    // "g" is drawn as "G"; "$" is a low bar; the big font's ink has black outline neighbours.
    const uint16_t green = PackColour(0x00FF00);
    const std::vector<uint16_t> pixels = LogicalPixels(small);
    const FontMetrics& f = small.GetMetrics();
    for (int y = 1; y < 6; ++y) {
        for (int k = 0; k < f.glyphWidth[u'G']; ++k) {
            EXPECT_EQ(At(pixels, small, f.glyphX[u'g'] + k, y), At(pixels, small, f.glyphX[u'G'] + k, y));
        }
        for (int k = 0; k < f.glyphWidth[u'$']; ++k) {
            EXPECT_EQ(At(pixels, small, f.glyphX[u'$'] + k, y), y == 5 ? green : KEY) << k << "," << y;
        }
    }
    const std::vector<uint16_t> bigPixels = LogicalPixels(big);
    const int x = big.GetMetrics().glyphX[u'!'];  // "!": ink in the middle column of rows 2-4 and 6
    EXPECT_EQ(At(bigPixels, big, x + 1, 2), green);
    EXPECT_EQ(At(bigPixels, big, x, 2), 0x0000);
    EXPECT_EQ(At(bigPixels, big, x + 2, 2), 0x0000);
    EXPECT_EQ(At(bigPixels, big, x + 1, 1), 0x0000);
    EXPECT_EQ(At(bigPixels, big, x + 1, 5), 0x0000);  // below the last ink of the stroke
    EXPECT_EQ(At(bigPixels, big, x + 1, 6), green);
    EXPECT_EQ(At(bigPixels, big, x + 1, 7), 0x0000);
    EXPECT_EQ(At(bigPixels, big, x, 1), KEY);        // diagonal neighbours stay clear
    EXPECT_EQ(At(bigPixels, big, x + 1, 0), WHITE);  // the marker row

    // With the display closed nothing is rebuilt and the colour stays.
    state->displayOpen = 0;
    EXPECT_EQ(SetSystemFontColor(state, 0x0000FF), FW_E_WRONG_MODE);
    EXPECT_EQ(state->systemFontColor, 0x00FF00u);
}

TEST(SystemFontGlyphsTest, TheColumnLimitStopsWritingButNotThePen)
{
    GraphicsContext context;
    ASSERT_TRUE(context.IsValid());
    DisplayState* state = context.GetState();
    constexpr int W = 24;
    constexpr int H = 9;
    constexpr uint16_t GUARD = 0xABCD;
    struct Case {
        const char16_t* text;
        int32_t limit;
        int outline;
        int lastWrittenColumn;  // logical columns right of it stay untouched
    };
    // The text starts at logical (1, 2) of a W x H buffer; glyph column k of the glyph at pen d is column d + k.
    const Case cases[] = {
        {u"AA", 7, 0, 6},                         // the second "A" gets only its first ink column (6)
        {u"AA", 99, 0, 9},                        // unlimited: both glyphs whole (ink in columns 1-4 and 6-9)
        {u"I", 2, 1, 1},                          // the outline's right neighbour would reach the limit: not written
        {u"I", 3, 1, 2},   {u"\x01I", 99, 0, 6},  // a control code draws as the space and advances the pen by 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + (c.outline ? " outline" : ""));
        std::vector<uint16_t> buffer(W * H, GUARD);
        ASSERT_EQ(DrawSystemFontGlyphs(state->blitters.get(), state, buffer.data() + 2 * W + 1, 1, W, c.text, &c.limit,
                                       0xFFFFFF, c.outline),
                  S_OK);
        int last = -1;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (buffer[y * W + x] != GUARD) {
                    last = std::max(last, x);
                }
            }
        }
        EXPECT_EQ(last, c.lastWrittenColumn);
    }
}

}  // namespace
