// One sequence of drawing operations (fills, outlines, lines, keyed and blended copies, alpha copies, text,
// stretch, mirror and rotation) drawn into surfaces of every frame-buffer layout and orientation, each logical
// pixel compared with a plain 2-D model drawn in logical coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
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

// The model: a logical image with an optional clip rectangle; every pixel drawn outside it is dropped.
struct Model {
    int w, h;
    // Pixels are stored row by row from the top left, so (x, y) is px[y * w + x] whatever layout
    // the surface under test uses.
    std::vector<uint16_t> px;
    // An empty rectangle, as here at the start, means no clipping at all. Put tests for this
    // before it compares any edge.
    RECT clip{0, 0, 0, 0};
    Model(int width, int height, uint16_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint16_t Get(int x, int y) const { return px[size_t(y) * w + x]; }
    // The bounds test must come before the index is formed, since a negative x would otherwise
    // land in the row above. Pixels outside the image or a non-empty clip are silently dropped, so
    // callers may pass shapes that hang over the edges.
    void Put(int x, int y, uint16_t c, uint32_t opacity = 255)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return;
        }
        if (clip.left < clip.right && clip.top < clip.bottom &&
            (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)) {
            return;
        }
        px[size_t(y) * w + x] = Mix(px[size_t(y) * w + x], c, opacity);
    }
    // Blends with a ready-made weight instead of an opacity and looks at the image bounds only,
    // not at the clip. AntialiasedLine depends on it, so the sequence draws those lines before a
    // clip rectangle is set.
    void Weigh(int x, int y, uint16_t c, int weight)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            px[size_t(y) * w + x] = FieldBlend(Get(x, y), c, weight);
        }
    }
    void Fill(RECT r, uint16_t c, uint32_t opacity = 255)
    {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                Put(x, y, c, opacity);
            }
        }
    }
    // Bresenham in logical steps; a tie steps diagonally.
    void Line(int x1, int y1, int x2, int y2, uint16_t c, uint32_t opacity = 255)
    {
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
        int x = x1, y = y1;
        if (dx < dy) {
            // The error term decides whether the coming step also moves sideways, and it is tested
            // before it is advanced. In the flatter branch below, (0,0) to (22,14) starts with e =
            // 28 - 22 = 6 and goes through -10, 18 and 2, which gives (0,0), (1,1), (2,1), (3,2).
            int e = 2 * dx - dy;
            for (int k = 0; k < dy; ++k) {
                Put(x, y, c, opacity);
                y += sy;
                if (e >= 0) {
                    x += sx, e -= 2 * dy;
                }
                e += 2 * dx;
            }
        } else {
            int e = 2 * dy - dx;
            for (int k = 0; k < dx; ++k) {
                Put(x, y, c, opacity);
                x += sx;
                if (e >= 0) {
                    y += sy, e -= 2 * dx;
                }
                e += 2 * dy;
            }
        }
        // The loops stop one short, so the end pixel is drawn here. Each pixel is therefore
        // blended exactly once, and a line whose ends coincide still draws one pixel.
        Put(x, y, c, opacity);
    }
    // The anti-aliased line (y1 < y2, not axis-aligned, not diagonal), with the weights of an opacity.
    void AntialiasedLine(int x1, int y1, int x2, int y2, uint16_t c, uint32_t o)
    {
        // Weight of the pixel on the line, where cov (0 to 255) is how far the true line has moved
        // towards the neighbour. Full opacity gives 31 down to 0 and 128 gives 15 down to 0; other
        // opacities are multiplied in before the shift.
        auto main = [&](int cov) {
            return o == 255 ? (255 - cov) >> 3 : o == 128 ? (255 - cov) >> 4 : ((255 - cov) * int(o)) >> 11;
        };
        auto near = [&](int cov) {
            // This equals cov with its lowest bit flipped: 0 gives 1, 128 gives 129, 255 gives
            // 254. At full opacity the two weights of a pair therefore always add up to 31, for
            // example 15 and 16 at cov 128.
            const int n = 255 - (cov ^ 0xFE);
            return o == 255 ? n >> 3 : o == 128 ? n >> 4 : (n * int(o)) >> 11;
        };
        // The end points take their weight straight from the opacity, which can be one more than
        // main(0) gives: 16 against 15 at opacity 128, and 25 against 24 at 200.
        const int end = o == 255 ? 31 : int(o >> 3);
        const int dx = std::abs(x2 - x1), dy = y2 - y1, sx = x2 < x1 ? -1 : 1;
        Weigh(x1, y1, c, end);
        int x = x1, y = y1;
        const bool steep = dy > dx;
        // Sideways movement per step along the longer axis, in 16.16 fixed point and rounded down.
        // Because the line is neither diagonal nor axis-aligned it stays below 0x10000, so one
        // step can carry at most one pixel sideways.
        const uint32_t g = steep ? (uint32_t(dx) << 16) / uint32_t(dy) : (uint32_t(dy) << 16) / uint32_t(dx);
        uint32_t a = 0;
        // One step fewer than the longer side, because both end pixels are weighted outside the
        // loop.
        for (int k = 0; k < (steep ? dy : dx) - 1; ++k) {
            a += g;
            if (a >= 0x10000) {
                if (steep) {
                    x += sx;
                } else {
                    y += 1;
                }
                a &= 0xFFFF;
            }
            if (steep) {
                y += 1;
            } else {
                x += sx;
            }
            const int cov = int(a >> 8);
            Weigh(x, y, c, main(cov));
            // The second pixel of the pair lies on the side the line is moving towards: sx for a
            // steep line, always downwards for a flat one, since y1 < y2.
            if (steep) {
                Weigh(x + sx, y, c, near(cov));
            } else {
                Weigh(x, y + 1, c, near(cov));
            }
        }
        Weigh(x2, y2, c, end);
    }
    // Copies the source rectangle r to (x, y), reading the source without a bounds check. A 16-bit
    // pixel can never equal 0x10000, so callers pass that as the key to copy everything. The key
    // is compared with the source pixel before a fill colour replaces it, which makes the source a
    // stencil.
    void Copy(int x, int y, const Model& s, RECT r, uint32_t key, const uint16_t* fill, uint32_t opacity)
    {
        for (int sy = r.top; sy < r.bottom; ++sy) {
            for (int sx = r.left; sx < r.right; ++sx) {
                const uint16_t p = s.Get(sx, sy);
                if (p == key) {
                    continue;
                }
                Put(x + sx - r.left, y + sy - r.top, fill ? *fill : p, opacity);
            }
        }
    }
};

struct Layout {
    const PitchPattern* pattern;
    int32_t orientation;
};

// The two parameters are indexes into PITCH_PATTERNS and ORIENTATIONS, not the values themselves.
class DrawModelTest : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid());
        OpenDisplay(context, PITCH_PATTERNS[std::get<0>(GetParam())], ORIENTATIONS[std::get<1>(GetParam())]);
    }
    // Reads the whole surface back in logical order and compares it with the model. A failed
    // ASSERT leaves only this function, so the test carries on. Surface and model both accumulate
    // from step to step, so the first step reported is the one that went wrong.
    void ExpectSame(Surface& surface, const Model& model, const std::string& step)
    {
        const std::vector<uint16_t> got = LogicalPixels(surface);
        ASSERT_EQ(got.size(), model.px.size()) << step;
        for (int y = 0; y < model.h; ++y) {
            for (int x = 0; x < model.w; ++x) {
                ASSERT_EQ(got[size_t(y) * model.w + x], model.Get(x, y))
                    << step << " at " << x << "," << y << " (" << PITCH_PATTERNS[std::get<0>(GetParam())].name
                    << ", orientation " << ORIENTATIONS[std::get<1>(GetParam())] << ")";
            }
        }
    }
    GraphicsContext context;
};

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000F8 is red and packs to
// 0xF800.
constexpr COLORREF RED = 0x0000F8, GREEN = 0x00FC00, BLUE = 0xF80000, WHITE = 0xFFFFFF, GREY = 0x808080;
constexpr COLORREF MAGENTA = 0xFF00FF;

TEST_P(DrawModelTest, SequenceMatchesTheLogicalModel)
{
    const int W = 23, H = 15;
    Surface target(&context);
    ASSERT_EQ(target.Create(0, W, H), S_OK);
    Model model(W, H);

    // A source with keyed pixels scattered over it, and a grey alpha ramp that includes 0 and white.
    std::mt19937 random(99);
    const uint16_t key = PackColour(MAGENTA);
    Model src(10, 7);
    for (uint16_t& p : src.px) {
        // A quarter of the pixels become the key; the others draw a second number and keep its low
        // 16 bits. The generator's sequence is fixed by the standard, so every layout sees the
        // same image.
        p = random() % 4 == 0 ? key : static_cast<uint16_t>(random());
    }
    Surface source(&context);
    ASSERT_TRUE(MakeSurface(source, 10, 7, src.px));
    source.SetTransparentColor(MAGENTA);
    Model alphaModel(10, 7);
    for (int i = 0; i < 70; ++i) {
        // A 6-bit level: it fills the green field directly, and halved it fills the 5-bit red and
        // blue fields. For i = 1 it is 37, which packs to 0x94B2.
        const int g = (i * 37) % 64;
        alphaModel.px[i] = i % 9 == 0    ? 0
                           : i % 11 == 0 ? 0xFFFF
                                         : static_cast<uint16_t>((g >> 1) << 11 | g << 5 | (g >> 1));
    }
    Surface alpha(&context);
    ASSERT_TRUE(MakeSurface(alpha, 10, 7, alphaModel.px));

    const uint32_t half = 128, seventy = 77, twoHundred = 200;
    ASSERT_EQ(target.FillRectangle(nullptr, GREY, 0, nullptr), S_OK);
    model.Fill({0, 0, W, H}, PackColour(GREY));
    ExpectSame(target, model, "clear");

    const RECT halfFill = {2, 1, 12, 9};
    ASSERT_EQ(target.FillRectangle(&halfFill, RED, DRAW_OPACITY, &half), S_OK);
    model.Fill({2, 1, 12, 9}, PackColour(RED), 128);
    const RECT reversed = {20, 13, 5, 3};  // not normalised while no clip rectangle is set
    // The model gets no matching call, because a refused fill must leave the surface as it was.
    ASSERT_EQ(target.FillRectangle(&reversed, GREEN, DRAW_OPACITY, &twoHundred), FW_E_OUT_OF_BOUNDS);
    const RECT weightedFill = {5, 3, 20, 13};
    ASSERT_EQ(target.FillRectangle(&weightedFill, GREEN, DRAW_OPACITY, &twoHundred), S_OK);
    model.Fill(weightedFill, PackColour(GREEN), 200);
    const RECT outline = {1, 1, 22, 14};
    ASSERT_EQ(target.DrawRectangle(&outline, BLUE, DRAW_OPACITY, &half), S_OK);
    // Right and bottom are exclusive, so the outline runs along columns 1 and 21 and rows 1 and
    // 13. The horizontal lines own the corners and the vertical ones cover rows 2 to 12, so no
    // pixel is blended twice.
    model.Line(1, 1, 21, 1, PackColour(BLUE), 128);
    model.Line(1, 13, 21, 13, PackColour(BLUE), 128);
    model.Line(1, 2, 1, 12, PackColour(BLUE), 128);
    model.Line(21, 2, 21, 12, PackColour(BLUE), 128);
    ExpectSame(target, model, "fills and outline");

    ASSERT_EQ(target.DrawLine(0, 0, 22, 14, WHITE, 0, nullptr), S_OK);
    model.Line(0, 0, 22, 14, PackColour(WHITE));
    ASSERT_EQ(target.DrawLine(3, 14, 9, 0, RED, 0, nullptr), S_OK);  // given bottom first: drawn top down
    model.Line(9, 0, 3, 14, PackColour(RED));
    ASSERT_EQ(target.DrawLine(20, 2, 4, 2, BLUE, 0, nullptr), S_OK);
    // A straight line covers the same pixels from either end and touches each once, so the model
    // may draw it in the opposite direction, even with an opacity.
    model.Line(4, 2, 20, 2, PackColour(BLUE));
    ASSERT_EQ(target.DrawLine(6, 14, 6, 0, GREEN, DRAW_OPACITY, &seventy), S_OK);
    model.Line(6, 0, 6, 14, PackColour(GREEN), 77);
    // The three anti-aliased lines take the three weight formulas in turn: 255, 128 and a general
    // opacity. Here dx = 20 and dy = 12 give a step of 39321. The first step has cov 153, so
    // (21,0) gets weight 12 and (21,1) gets 19; the second carries, giving 25 to (20,1) and 6 to
    // (20,2).
    ASSERT_EQ(target.DrawLine(22, 0, 2, 12, WHITE, DRAW_ANTIALIAS, nullptr), S_OK);
    model.AntialiasedLine(22, 0, 2, 12, PackColour(WHITE), 255);
    ASSERT_EQ(target.DrawLine(3, 1, 8, 13, BLUE, DRAW_ANTIALIAS | DRAW_OPACITY, &half), S_OK);
    model.AntialiasedLine(3, 1, 8, 13, PackColour(BLUE), 128);
    ASSERT_EQ(target.DrawLine(2, 4, 19, 11, RED, DRAW_ANTIALIAS | DRAW_OPACITY, &twoHundred), S_OK);
    model.AntialiasedLine(2, 4, 19, 11, PackColour(RED), 200);
    ExpectSame(target, model, "lines");

    // Without a clip rectangle a copy that leaves the surface is refused and draws nothing.
    ASSERT_EQ(target.CopyImage(-3, 5, &source, nullptr, COPY_TRANSPARENT, nullptr), FW_E_OUT_OF_BOUNDS);
    ASSERT_EQ(target.CopyImage(1, 2, &source, nullptr, COPY_TRANSPARENT, nullptr), S_OK);
    model.Copy(1, 2, src, {0, 0, 10, 7}, key, nullptr, 255);
    ExpectSame(target, model, "keyed copy");

    const RECT clip = {3, 2, 20, 13};
    ASSERT_EQ(target.SetClipRect(&clip), S_OK);
    model.clip = clip;
    const RECT corner = {-5, -5, 8, 8};
    // With a clip rectangle set, a shape hanging over the surface is cut instead of refused; this
    // one keeps columns 3 to 7 and rows 2 to 7.
    ASSERT_EQ(target.FillRectangle(&corner, BLUE, 0, nullptr), S_OK);
    model.Fill(corner, PackColour(BLUE));
    ASSERT_EQ(target.CopyImage(-3, 5, &source, nullptr, COPY_TRANSPARENT, nullptr), S_OK);
    model.Copy(-3, 5, src, {0, 0, 10, 7}, key, nullptr, 255);
    CopyEffects effects;
    effects.opacity = 128;
    const RECT part = {1, 1, 9, 6};
    // The rectangle is 5 rows high and starts at row -2, so only its last row, source row 5,
    // reaches the clip's top row 2.
    ASSERT_EQ(target.CopyImage(12, -2, &source, &part, COPY_TRANSPARENT | COPY_OPACITY, &effects), S_OK);
    model.Copy(12, -2, src, part, key, nullptr, 128);
    effects.opacity = 77;
    ASSERT_EQ(target.CopyImage(14, 8, &source, nullptr, COPY_OPACITY, &effects), S_OK);
    model.Copy(14, 8, src, {0, 0, 10, 7}, 0x10000, nullptr, 77);
    effects.opacity = 255;
    effects.fillColour = WHITE;
    const RECT strip = {2, 0, 8, 5};
    ASSERT_EQ(target.CopyImage(4, 3, &source, &strip, COPY_TRANSPARENT | COPY_FILL | COPY_OPACITY, &effects), S_OK);
    const uint16_t white = PackColour(WHITE);
    model.Copy(4, 3, src, strip, key, &white, 255);
    effects.fillColour = RED;
    effects.opacity = 200;
    ASSERT_EQ(target.CopyImage(9, 9, &source, &strip, COPY_FILL | COPY_OPACITY, &effects), S_OK);
    // Without the key the source pixels no longer matter, so the copy amounts to a blended fill of
    // the strip's size, 6 by 5, at (9, 9).
    model.Fill({9, 9, 15, 14}, PackColour(RED), 200);
    ASSERT_EQ(target.CopyImage(11, 3, &source, &strip, 0, nullptr), S_OK);
    model.Copy(11, 3, src, strip, 0x10000, nullptr, 255);
    // The clipped lines are horizontal and vertical only. For these, dropping single pixels as Put
    // does gives the same result as shortening the line first, which need not hold for a sloped
    // one.
    ASSERT_EQ(target.DrawLine(0, 7, 22, 7, GREEN, 0, nullptr), S_OK);
    model.Line(0, 7, 22, 7, PackColour(GREEN));
    ASSERT_EQ(target.DrawLine(17, -4, 17, 30, WHITE, 0, nullptr), S_OK);
    model.Line(17, 0, 17, H - 1, PackColour(WHITE));
    ExpectSame(target, model, "clipped fills, copies and lines");

    // Alpha copies weight each pixel by the alpha image's green byte.
    for (uint32_t o : {255u, 128u, 200u}) {
        const int at = o == 255 ? 6 : o == 128 ? 12 : 0;
        ASSERT_EQ(target.CopyImageWithAlpha(at, at / 2, &source, nullptr, &alpha, nullptr, DRAW_OPACITY, &o), S_OK);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 10; ++x) {
                const uint16_t a = alphaModel.Get(x, y);
                // A zero alpha leaves the target pixel untouched.
                if (a == 0) {
                    continue;
                }
                // The 6-bit green field scaled to 0 to 252 in steps of 4: 0x94B2 holds 37 and
                // gives 148.
                const int g = (a >> 3) & 0xFC;
                const int tx = at + x, ty = at / 2 + y;
                // The clip is tested by hand because the result is written straight into px; Put
                // would blend by a different rule.
                if (tx < clip.left || tx >= clip.right || ty < clip.top || ty >= clip.bottom) {
                    continue;
                }
                const uint16_t s = src.Get(x, y), d = model.Get(tx, ty);
                uint16_t out;
                // Half opacity takes the top four green bits directly as a weight of 0 to 15, so
                // 0x94B2 gives 9.
                if (o == 128) {
                    out = FieldBlend(d, s, (a >> 7) & 0xF);
                } else {
                    const int l = o == 255 ? g : (g * int(o)) >> 8;
                    // From 244 upwards the source replaces the target outright, which only full
                    // opacity can reach: white gives 252 there but 196 at opacity 200. Below that
                    // the weight is at most 30; 0x94B2 gives 18 at full opacity and 14 at 200.
                    out = l >= 244 ? s : FieldBlend(d, s, l >> 3);
                }
                model.px[size_t(ty) * W + tx] = out;
            }
        }
    }
    ExpectSame(target, model, "alpha copies");

    // Null sets the clip to the whole surface rather than removing it, so drawing past an edge is
    // still cut and not refused.
    ASSERT_EQ(target.SetClipRect(nullptr), S_OK);
    model.clip = {0, 0, W, H};

    // Text in a font cut from a strip of gap-separated glyphs: "A" 3 wide, "B" 2 wide, "C" 1 wide.
    BitmapFont font(&context);
    Model glyphs(12, 4, key);
    for (int y = 0; y < 4; ++y) {
        for (int x : {1, 2, 3}) {
            // The colour changes by row here and by column in "B", so a glyph copied from the
            // wrong row or column shows up.
            glyphs.px[y * 12 + x] = PackColour(RED) + uint16_t(y);
        }
        for (int x : {5, 6}) {
            glyphs.px[y * 12 + x] = PackColour(GREEN) + uint16_t(x);
        }
        glyphs.px[y * 12 + 9] = y % 2 ? PackColour(WHITE) : key;
    }
    // The single column of "C" now reads blue, white, key, white, which leaves one keyed pixel
    // inside the glyph for the text copy to skip.
    glyphs.px[9] = PackColour(BLUE);
    ASSERT_TRUE(MakeSurface(font, 12, 4, glyphs.px));
    ASSERT_EQ(font.BuildFromStrip(u" ABC", MAGENTA, FONT_GAP_SCAN, nullptr), S_OK);
    // The expected positions come from the font's own metrics, so this step checks the pen rule
    // and the glyph copies, not how the strip was cut.
    const FontMetrics& m = font.GetMetrics();
    ASSERT_EQ(target.DrawBitmapText(4, 9, u"CAB A", &font, 0, 0, 0, nullptr), S_OK);
    int pen = 0;
    const char16_t* text = u"CAB A";
    for (int k = 0; text[k] != 0; ++k) {
        const int g = text[k] & 0xFF;
        // The offset before a glyph is left out for the first character, so the text starts
        // exactly at the given x. It is applied before the width test, so it counts even for a
        // character that draws nothing.
        if (k > 0) {
            pen += m.preOffset[g];
        }
        if (m.glyphWidth[g] == 0) {
            continue;
        }
        model.Copy(4 + pen, 9, glyphs, {m.glyphX[g], 0, m.glyphX[g] + m.glyphWidth[g], m.glyphHeight}, key, nullptr,
                   255);
        pen += m.glyphWidth[g];
        if (text[k + 1] != 0) {
            pen += m.spacing + m.postOffset[g];
        }
    }
    ExpectSame(target, model, "text");

    // A 2x stretch, mirrored left to right: exact in every layout.
    const RECT stretchTarget = {1, 1, 9, 7};
    const RECT stretchSource = {3, 2, 7, 5};
    ASSERT_EQ(target.CopyImageTransformed(&stretchTarget, &source, &stretchSource, TRANSFORM_MIRROR_X, nullptr), S_OK);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 8; ++j) {
            // Each source pixel covers a 2 by 2 block, and the mirror reverses the target columns:
            // j = 0 and 1 both read source column 3 and land in columns 8 and 7.
            model.Put(1 + 7 - j, 1 + i, src.Get(3 + j / 2, 2 + i / 2));
        }
    }
    ExpectSame(target, model, "stretch");

    // Rotations by 0 and 90 degrees of even-sized rectangles, about the target's middle: exact in every layout.
    TransformEffects turn;
    // The angle is in hundredths of a degree.
    turn.rotation = 9000;
    const RECT rotateSource = {1, 0, 9, 6};     // 8 x 6
    const RECT rotateTarget = {12, 2, 18, 10};  // 6 x 8
    ASSERT_EQ(target.CopyImageTransformed(&rotateTarget, &source, &rotateSource, TRANSFORM_ROTATE, &turn), S_OK);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 6; ++j) {
            // The target pixel's offset from the centre (3, 4), turned back by 90 degrees into the source.
            const double dx = j + 0.5 - 3, dy = i + 0.5 - 4;
            // The source centre is (4, 3). For the first target pixel dx = -2.5 and dy = -3.5, so
            // sx = 0 and sy = 5: the source's bottom left corner ends up at the top left, a
            // clockwise turn. The sums always end in .5 and are positive, so the conversion to int
            // rounds down without ties.
            const int sx = int(4 + dy), sy = int(3 - dx);
            model.Put(12 + j, 2 + i, src.Get(1 + sx, sy));
        }
    }
    turn.rotation = 0;
    const RECT identityTarget = {2, 8, 8, 14};
    const RECT identitySource = {4, 1, 10, 7};
    // A rotation by 0 still goes through the rotating call, but must give the same pixels as a
    // plain copy.
    ASSERT_EQ(target.CopyImageTransformed(&identityTarget, &source, &identitySource, TRANSFORM_ROTATE, &turn), S_OK);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            model.Put(2 + j, 8 + i, src.Get(4 + j, 1 + i));
        }
    }
    ExpectSame(target, model, "rotations");

    // A whole-surface copy between two surfaces of the same size is one block.
    Surface copy(&context);
    ASSERT_EQ(copy.Create(SURFACE_CLEAR, W, H), S_OK);
    ASSERT_EQ(copy.CopyImage(0, 0, &target, nullptr, 0, nullptr), S_OK);
    ExpectSame(copy, model, "whole copy");
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, DrawModelTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(PITCH_PATTERNS))),
                                            ::testing::Range(0, int(std::size(ORIENTATIONS)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& paramInfo) {
                             std::string name = PITCH_PATTERNS[std::get<0>(paramInfo.param)].name;
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, and they must be unique. Plus and minus therefore
                                 // get different letters, so patterns that differ only in sign
                                 // stay apart.
                                 c = c == '+' ? 'P' : c == '-' ? 'M' : c;
                             }
                             return name + "_o" + std::to_string(ORIENTATIONS[std::get<1>(paramInfo.param)]);
                         });

}  // namespace
