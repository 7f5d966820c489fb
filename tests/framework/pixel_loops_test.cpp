// The pixel loops on plain memory against per-field and per-pixel references: both blends, spans, Bresenham and
// anti-aliased lines, fills with guard pixels, copies in every alignment group, alpha copies, stretch and rotation.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "framework/blitter_set.h"

namespace {

// A reference blend written with field arithmetic: Xbase + floor((Xtop - Xbase) * w / 32), floor towards minus
// infinity for a negative step.
int FloorDiv32(int v)
{
    // C++ division cuts towards zero, so a negative value is negated, rounded up and negated back:
    // -1 gives -((1 + 31) / 32) = -1 where plain division gives 0, and -32 gives -1 exactly.
    return v >= 0 ? v / 32 : -((-v + 31) / 32);
}

// Weights run from 0, which keeps the base, to 32, which gives the top colour exactly. Each
// field's result lies between its two inputs, so it never spills into its neighbour and needs no
// mask.
uint16_t FieldBlend(uint16_t base, uint16_t top, int w)
{
    const int shifts[3] = {11, 5, 0};
    const int masks[3] = {31, 63, 31};
    int out = 0;
    for (int f = 0; f < 3; ++f) {
        const int b = (base >> shifts[f]) & masks[f];
        const int t = (top >> shifts[f]) & masks[f];
        out |= (b + FloorDiv32((t - b) * w)) << shifts[f];
    }
    return static_cast<uint16_t>(out);
}

// Each input is halved before the sum, so two odd fields lose one: 31 and 31 give 15 + 15 = 30.
// Mixing a colour with itself can therefore darken it, which a weighted blend never does. Swapping
// the arguments changes nothing.
uint16_t FieldHalf(uint16_t p, uint16_t q)
{
    const int shifts[3] = {11, 5, 0};
    const int masks[3] = {31, 63, 31};
    int out = 0;
    for (int f = 0; f < 3; ++f) {
        out |= ((((p >> shifts[f]) & masks[f]) / 2) + (((q >> shifts[f]) & masks[f]) / 2)) << shifts[f];
    }
    return static_cast<uint16_t>(out);
}

// What a loop of a kind does to target pixel d drawn with colour c.
uint16_t Draw(int kind, uint16_t d, uint16_t c, uint32_t opacity)
{
    if (kind == OPACITY_OPAQUE) {
        return c;
    }
    if (kind == OPACITY_HALF) {
        return FieldHalf(c, d);
    }
    // The 8-bit opacity becomes a weight in 32ths by dropping three bits: 200 gives 25. Even 255
    // gives only 31, so this path never reaches a full copy; that is what the opaque kind is for.
    return FieldBlend(d, c, static_cast<int>(opacity >> 3));
}

// One fixed opacity for each kind, used for both the call and the model, so that the two cannot
// drift apart.
uint32_t OpacityOf(int kind)
{
    return kind == OPACITY_OPAQUE ? 255u : kind == OPACITY_HALF ? 128u : 200u;
}

// Gives each test a fresh loop set and its own random source. The seed is fixed, so a test draws
// the same numbers on every run, whichever tests ran before it, and a failure can be repeated.
class PixelLoopsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.reset(CreateBlitterSet());
        ASSERT_NE(set, nullptr);
    }
    struct Deleter {
        // The set comes from CreateBlitterSet, so it has to go back through DestroyBlitterSet and
        // not through a plain delete.
        void operator()(BlitterSet* s) const { DestroyBlitterSet(s); }
    };
    std::unique_ptr<BlitterSet, Deleter> set;
    std::mt19937 random{1234};
    uint16_t RandomPixel() { return static_cast<uint16_t>(random() & 0xFFFF); }
};

// Every (base, top) pair of one field and every weight, with the other fields varying, so that a borrow or carry
// between fields shows.
TEST_F(PixelLoopsTest, BlendsAreExactPerField)
{
    const int shifts[3] = {11, 5, 0};
    const int sizes[3] = {32, 64, 32};
    for (int f = 0; f < 3; ++f) {
        for (int b = 0; b < sizes[f]; ++b) {
            for (int t = 0; t < sizes[f]; ++t) {
                const uint16_t others = RandomPixel();
                const uint16_t others2 = RandomPixel();
                // Keeps every bit outside the field under test: for red it is 0x07FF. The random
                // bits around the field differ between base and top, so their own carries and
                // borrows take part too.
                const uint16_t clear = static_cast<uint16_t>(~((sizes[f] - 1) << shifts[f]));
                const uint16_t base = static_cast<uint16_t>((others & clear) | (b << shifts[f]));
                const uint16_t top = static_cast<uint16_t>((others2 & clear) | (t << shifts[f]));
                ASSERT_EQ(BlendHalf(base, top), FieldHalf(base, top)) << std::hex << base << " " << top;
                // 32 weights for each pair. Weight 32 is left out, since the weights the loops
                // form from an opacity end at 31.
                for (int w = 0; w < 32; ++w) {
                    ASSERT_EQ(BlendWeighted(base, top, w), FieldBlend(base, top, w))
                        << std::hex << base << " " << top << std::dec << " w " << w;
                }
            }
        }
    }
    // Halving 31, 63 and 31 gives 15, 31 and 15.
    EXPECT_EQ(BlendHalf(0xFFFF, 0x0000), 0x7BEF);
    // 31 * 31 / 32 is 30 and 63 * 31 / 32 is 61, so white at the highest weight falls one or two
    // steps short: 30, 61, 30 packs to 0xF7BE.
    EXPECT_EQ(BlendWeighted(0x0000, 0xFFFF, 31), 0xF7BE);
    // The floor shows here: 31 + floor(-15.5) = 15 and 63 + floor(-31.5) = 31. Rounding towards
    // zero would give 16 and 32.
    EXPECT_EQ(BlendWeighted(0xFFFF, 0x0000, 16), 0x7BEF);
}

// Both end points belong to the span, so from 4 to 4 still draws one pixel. The pitch of 3 stands
// for a walk across rows and shows that the pixels between the steps stay as they were.
TEST_F(PixelLoopsTest, SpansDrawBothEndsInEitherDirection)
{
    struct Case {
        int from, to, pitch;
    } cases[] = {{7, 3, 1}, {3, 7, 1}, {4, 4, 1}, {0, 5, 3}, {5, 0, 3}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < OPACITY_KIND_COUNT; ++kind) {
            for (int vertical = 0; vertical < 2; ++vertical) {
                std::vector<uint16_t> row(40, 0x1234);
                const SpanLoop loop = vertical ? set->verticalSpan[kind] : set->horizontalSpan[kind];
                // The pointer is that of the pixel at from, not of the lower end, so a span from 7
                // to 3 starts at element 9 and walks back to element 5. The two elements before
                // position 0 are guards.
                loop(OpacityOf(kind), 0xF800, row.data() + 2 + c.from * c.pitch, c.from, c.to, c.pitch);
                for (int i = 0; i < 40; ++i) {
                    const int at = i - 2;
                    // A pixel counts as drawn when it lies on a step and its step number is within
                    // the two ends, in whichever order they come. For 0 to 5 at pitch 3 these are
                    // elements 2, 5, 8, 11, 14 and 17.
                    const bool drawn = at >= 0 && at % c.pitch == 0 && at / c.pitch >= std::min(c.from, c.to) &&
                                       at / c.pitch <= std::max(c.from, c.to);
                    const uint16_t expected = drawn ? Draw(kind, 0x1234, 0xF800, OpacityOf(kind)) : 0x1234;
                    ASSERT_EQ(row[i], expected) << c.from << "->" << c.to << " kind " << kind << " at " << i;
                }
            }
        }
    }
}

// A small grid with guard border; the loops are given the pixel of (x1, y1) and the grid's pitches.
struct Grid {
    static constexpr int size = 12;
    // Two guard pixels on each side of the 12 x 12 area, so coordinates from -2 to 13 are valid in
    // both directions.
    static constexpr int pitch = size + 4;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(pitch * (size + 4), 0);
    // Shifts by the guard border, so that (0, 0) is the first pixel inside it.
    uint16_t* At(int x, int y) { return pixels.data() + (y + 2) * pitch + x + 2; }
    uint16_t Get(int x, int y) const { return pixels[(y + 2) * pitch + x + 2]; }
};

// On a line from (0, 0) to (4, 2) the true height at x = 1 is 0.5, halfway between two pixels. The
// loop has to take the diagonal step to (1, 1), and again at x = 3. The steep and the
// right-to-left cases hold the same rule with the axes swapped or reversed.
TEST_F(PixelLoopsTest, BresenhamTakesTheDiagonalOnATie)
{
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {4, 0, 0, 2, {{4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        Grid grid;
        set->bresenhamLine[OPACITY_OPAQUE](255, 0xFFFF, grid.At(c.x1, c.y1), c.x1, c.y1, c.x2, c.y2, 1, Grid::pitch);
        int drawn = 0;
        // Counts over the whole buffer with its border, so a stray pixel anywhere makes the count
        // too high. Together with the check of each listed pixel this fixes the picture exactly.
        for (uint16_t p : grid.pixels) {
            drawn += p != 0;
        }
        EXPECT_EQ(drawn, static_cast<int>(c.pixels.size()));
        for (auto [x, y] : c.pixels) {
            EXPECT_EQ(grid.Get(x, y), 0xFFFF) << x << "," << y;
        }
    }
}

// White on black, so each pixel shows its weight as BlendWeighted(0, 0xFFFF, weight).
TEST_F(PixelLoopsTest, AntialiasedLineWeights)
{
    struct Case {
        int kind;
        uint32_t opacity;
        int x2, y2;
        // Between the ends each column, or each row on a steep line, has two pixels that share the
        // weight. For the opaque line to (4, 2) a split column gets 15 and 16, together the full
        // 31; at 200 the ends carry 25 and the pairs add up to 23 or 24, as each part is cut down.
        std::vector<std::tuple<int, int, int>> weights;  // x, y, weight; every other pixel stays black
    } cases[] = {
        {OPACITY_OPAQUE,
         255,
         4,
         2,
         {{0, 0, 31}, {1, 0, 15}, {1, 1, 16}, {2, 1, 31}, {3, 1, 15}, {3, 2, 16}, {4, 2, 31}}},
        {OPACITY_OPAQUE, 255, 4, 4, {{0, 0, 31}, {1, 1, 31}, {2, 2, 31}, {3, 3, 31}, {4, 4, 31}}},
        {OPACITY_HALF, 128, 4, 4, {{0, 0, 16}, {1, 1, 16}, {2, 2, 16}, {3, 3, 16}, {4, 4, 16}}},
        {OPACITY_WEIGHTED,
         200,
         5,
         2,
         {{0, 0, 25},
          {1, 0, 14},
          {1, 1, 10},
          {2, 0, 4},
          {2, 1, 20},
          {3, 1, 19},
          {3, 2, 4},
          {4, 1, 9},
          {4, 2, 14},
          {5, 2, 25}}},
        {OPACITY_OPAQUE,
         255,
         2,
         4,
         {{0, 0, 31}, {0, 1, 15}, {1, 1, 16}, {1, 2, 31}, {1, 3, 15}, {2, 3, 16}, {2, 4, 31}}},
    };
    for (const Case& c : cases) {
        Grid grid;
        // The line starts at (0, 0), and At gives the address of that pixel; the last two
        // arguments are the element steps for one pixel right and one pixel down.
        set->antialiasedLine[c.kind](c.opacity, 0xFFFF, grid.At(0, 0), 0, 0, c.x2, c.y2, 1, Grid::pitch);
        Grid expected;
        for (auto [x, y, w] : c.weights) {
            *expected.At(x, y) = BlendWeighted(0, 0xFFFF, w);
        }
        // Runs over the guard border as well, because a soft edge is drawn beside the line and
        // could land just outside the area.
        for (int y = -2; y < Grid::size + 2; ++y) {
            for (int x = -2; x < Grid::size + 2; ++x) {
                ASSERT_EQ(grid.Get(x, y), expected.Get(x, y))
                    << "to " << c.x2 << "," << c.y2 << " at " << x << "," << y;
            }
        }
    }
}

// Every width, both start alignments, several rows: exactly the rectangle changes, each pixel by the kind's rule.
TEST_F(PixelLoopsTest, FillsTouchExactlyTheRectangle)
{
    const int pitch = 48;
    for (int kind = 0; kind < OPACITY_KIND_COUNT; ++kind) {
        for (int start = 0; start < 2; ++start) {
            for (int rows = 1; rows <= 3; ++rows) {
                // Starts at width 0, which must change nothing, and goes on to 40 so that a loop
                // working in blocks meets every remainder after them.
                for (int width = 0; width <= 40; ++width) {
                    std::vector<uint16_t> buffer(pitch * 5);
                    for (uint16_t& p : buffer) {
                        p = RandomPixel();
                    }
                    const std::vector<uint16_t> before = buffer;
                    // Begins in the second row, two pixels in, so there are guards before and
                    // after the rectangle and whole guard rows above and below it. The extra start
                    // pixel switches between a 4-byte aligned first pixel and one that is not.
                    set->fill[kind](OpacityOf(kind), 0x07E0, buffer.data() + pitch + 2 + start, width, rows, pitch);
                    for (int i = 0; i < pitch * 5; ++i) {
                        const int y = i / pitch - 1;
                        const int x = i % pitch - 2 - start;
                        const bool inside = y >= 0 && y < rows && x >= 0 && x < width;
                        // The model blends with the value from before the call, since the buffer
                        // has been overwritten by now.
                        const uint16_t expected = inside ? Draw(kind, before[i], 0x07E0, OpacityOf(kind)) : before[i];
                        ASSERT_EQ(buffer[i], expected)
                            << "kind " << kind << " start " << start << " rows " << rows << " width " << width;
                    }
                }
            }
        }
    }
}

// The alignment group that a dispatcher picks for the two row starts.
int CopyGroup(const void* target, const void* source)
{
    // Pixels are 2 bytes, so bit 1 of the address tells whether a row starts on a 4-byte boundary.
    // When it does, the loops can take pixels in pairs.
    const bool t = (reinterpret_cast<uintptr_t>(target) & 2) == 0;
    const bool s = (reinterpret_cast<uintptr_t>(source) & 2) == 0;
    // Two odd starts count as the same group as two even ones: after a single leading pixel both
    // rows are aligned.
    if (t == s) {
        return ALIGN_SAME_PARITY;
    }
    return t ? ALIGN_SOURCE_ODD : ALIGN_TARGET_ODD;
}

// Every member against a per-pixel model, on sources full of keys, so that keyed pairs of every shape occur.
TEST_F(PixelLoopsTest, CopiesMatchThePerPixelModel)
{
    // The key is drawn on purpose for about a third of the source, and RandomPixel may hit it as
    // well. The model compares values, so both are treated alike.
    const uint16_t key = 0xF81F;
    const uint16_t fill = 0x001F;
    const int pitch = 40;
    for (int targetX = 0; targetX < 2; ++targetX) {
        for (int sourceX = 0; sourceX < 2; ++sourceX) {
            for (int mode = COLOUR_PLAIN; mode <= COLOUR_KEYED_FILL; ++mode) {
                for (int kind = 0; kind < OPACITY_KIND_COUNT; ++kind) {
                    for (int width = 1; width <= 35; ++width) {
                        std::vector<uint16_t> source(pitch * 3), target(pitch * 3);
                        for (uint16_t& p : source) {
                            p = (random() % 3 == 0) ? key : RandomPixel();
                        }
                        for (uint16_t& p : target) {
                            p = RandomPixel();
                        }
                        // The pairs the keyed loops must split: (key, x), (x, key), (key, key), and a plain 0, 1.
                        source[sourceX] = key;
                        // Together with the key set just before, this puts a keyed and a drawn
                        // pixel into one pair at the start of the first row.
                        source[sourceX + 1] = 0x1234;
                        // The second row starts with the values 0 and 1, small numbers that a pair
                        // test on a 32-bit word could take for something special.
                        source[pitch + sourceX] = 0x0000;
                        source[pitch + sourceX + 1] = 0x0001;
                        const std::vector<uint16_t> before = target;
                        uint16_t* t = target.data() + targetX;
                        const uint16_t* s = source.data() + sourceX;
                        const int group = CopyGroup(t, s);
                        const uint32_t loopKey = mode == COLOUR_PLAIN ? NO_COLOUR_KEY : key;
                        // Only two of the three rows are copied. The third, and the pixels right
                        // of the width, are guards that the check below compares with their old
                        // values.
                        set->copy[group][mode][kind](loopKey, fill, OpacityOf(kind), t, s, width, 2, pitch, pitch);
                        for (int i = 0; i < pitch * 3; ++i) {
                            const int row = i / pitch, x = i % pitch - targetX;
                            uint16_t expected = before[i];
                            if (row < 2 && x >= 0 && x < width) {
                                const uint16_t sp = source[row * pitch + sourceX + x];
                                // In the keyed modes a key pixel leaves the target alone. In
                                // COLOUR_KEYED_FILL the source only decides where to draw and the
                                // fill colour is what gets drawn.
                                if (mode == COLOUR_PLAIN || sp != key) {
                                    expected =
                                        Draw(kind, before[i], mode == COLOUR_KEYED_FILL ? fill : sp, OpacityOf(kind));
                                }
                            }
                            ASSERT_EQ(target[i], expected) << "tx " << targetX << " sx " << sourceX << " mode " << mode
                                                           << " kind " << kind << " width " << width << " at " << i;
                        }
                    }
                }
            }
        }
    }
}

// Sorts three row starts into groups. All alike, odd or even, is one group; an odd target with
// even source and alpha has its own; every other mix, such as an odd source alone, goes to
// ALIGN_MIXED.
int AlphaGroup(const void* target, const void* source, const void* alpha)
{
    const bool t = (reinterpret_cast<uintptr_t>(target) & 2) == 0;
    const bool s = (reinterpret_cast<uintptr_t>(source) & 2) == 0;
    const bool a = (reinterpret_cast<uintptr_t>(alpha) & 2) == 0;
    if (t == s && s == a) {
        return ALIGN_SAME_PARITY;
    }
    if (!t && s && a) {
        return ALIGN_TARGET_ODD;
    }
    return ALIGN_MIXED;
}

// Only the green field of the mask counts: 0x07E0 copies like white while 0xF81F, with full red
// and blue, draws nothing.
TEST_F(PixelLoopsTest, AlphaCopyWeights)
{
    const uint16_t white = 0xFFFF, base = 0x0000;
    auto weighted = [](int w) { return BlendWeighted(0x0000, 0xFFFF, w); };
    // Green 60, read as 240, is the highest graded level and gives 240 >> 3 = 30.
    const uint16_t g240 = static_cast<uint16_t>((240 >> 2) << 5);
    // Green 61, read as 244, is the lowest level that counts as opaque and copies the source
    // unchanged.
    const uint16_t g244 = static_cast<uint16_t>((244 >> 2) << 5);
    // White on black lets the expected value show the weight directly. A full mask reads as 252,
    // so at opacity 200 it becomes 252 * 200 >> 8 = 196 and weight 24, while at 250 it becomes
    // 246, past the limit of 244, and copies.
    struct Case {
        uint16_t alpha;
        int kind;
        uint32_t opacity;
        uint16_t expected;
    } cases[] = {
        {0x0000, OPACITY_OPAQUE, 255, base},       {0x0000, OPACITY_HALF, 128, base},
        {0x0000, OPACITY_WEIGHTED, 200, base},     {0xFFFF, OPACITY_OPAQUE, 255, white},
        {0x07E0, OPACITY_OPAQUE, 255, white},      {0xF81F, OPACITY_OPAQUE, 255, base},
        {g240, OPACITY_OPAQUE, 255, weighted(30)}, {g244, OPACITY_OPAQUE, 255, white},
        {0xFFFF, OPACITY_HALF, 128, weighted(15)}, {0xFFFF, OPACITY_WEIGHTED, 200, weighted(24)},
        {0xFFFF, OPACITY_WEIGHTED, 250, white},
    };
    // Offsets giving all three groups; each alpha value fills a whole row, so pairs of 0 and 0xFFFFFFFF occur.
    const int offsets[][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        for (const auto& o : offsets) {
            for (int width = 1; width <= 6; ++width) {
                std::vector<uint16_t> target(16, base), source(16, white), alpha(16, c.alpha);
                // Set before the call and read again after it, so a write one pixel past the width
                // shows at every width from 1 to 6.
                target[o[0] + width] = 0x1111;  // guard after the row
                uint16_t* t = target.data() + o[0];
                const uint16_t* s = source.data() + o[1];
                const uint16_t* a = alpha.data() + o[2];
                set->alphaCopy[AlphaGroup(t, s, a)][c.kind](c.opacity, t, s, a, width, 1, 16, 16, 16);
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(t[x], c.expected) << std::hex << "alpha " << c.alpha << std::dec << " kind " << c.kind
                                                << " offsets " << o[0] << o[1] << o[2] << " x " << x;
                }
                ASSERT_EQ(t[width], 0x1111);
            }
        }
    }
    // A blended pixel takes the weight against its own target, not a neighbour's.
    std::vector<uint16_t> target = {0x0000, 0xFFFF, 0x0000, 0xFFFF}, source(4, 0x8410), alpha(4, g240);
    set->alphaCopy[ALIGN_SAME_PARITY][OPACITY_OPAQUE](255, target.data(), source.data(), alpha.data(), 4, 1, 4, 4, 4);
    // Weight 30 of grey over black gives 15, 30, 15, which is 0x7BCF; over white the same mask
    // gives 16, 33, 16, which is 0x8430.
    EXPECT_EQ(target[0], FieldBlend(0x0000, 0x8410, 30));
    EXPECT_EQ(target[1], FieldBlend(0xFFFF, 0x8410, 30));
}

// The weight, in 32ths, that an alpha pixel gives the source: its green byte, scaled by the opacity when weighted,
// copied from 244 on, never for an alpha of 0; the exact half takes four bits of the mask.
int ModelAlphaWeight(uint16_t a, int kind, uint32_t opacity)
{
    if (kind == OPACITY_HALF) {
        // Takes the top four of the six green bits. A full mask gives 15, so with the half kind
        // the source never gets more than 15 of 32 parts.
        return (a >> 7) & 0xF;
    }
    // The 6-bit green moves up two places without filling the low bits, so the highest value is
    // 252, not 255.
    const int g = ((a >> 5) & 63) << 2;
    const int l = kind == OPACITY_OPAQUE ? g : (g * int(opacity)) >> 8;
    // From 244 on the weight jumps to 32, for which FieldBlend returns the source itself. Below
    // that the highest is 243 >> 3 = 30, so 31 never occurs.
    return a == 0 ? 0 : l >= 244 ? 32 : l >> 3;
}

// Masks made of runs (transparent, opaque, at the edge of opaque, graded, one odd pixel in a run) at every offset
// from the loops' sixteen-pixel steps, against the pixel-by-pixel model, in the fastest build and the plain one.
TEST_F(PixelLoopsTest, AlphaCopyRunsMatchThePerPixelModel)
{
    // Both builds run against the same model, so a mistake shared by the two would show as well,
    // not just a difference between them.
    BlitterSet plain(BLITTERS_PLAIN);
    const uint16_t green60 = 60 << 5, green61 = 61 << 5;
    // Gives the mask value for position x in a run of the chosen sort. Random red and blue around
    // a fixed green make sure that those fields do not sway the opaque test.
    auto run = [&](int pick, int x) -> uint16_t {
        switch (pick) {
            case 0:
                return 0;
            case 1:
                return 0xFFFF;
            case 2:
                return static_cast<uint16_t>(green61 | (RandomPixel() & 0xF81F));  // the lowest opaque green
            case 3:
                return static_cast<uint16_t>(green60 | (RandomPixel() & 0xF81F));  // just below it
            case 4:
                return 0x001F;  // not 0, but no green: weight 0
            case 5:
                return x % 7 == 3 ? 0x07E0 : 0;  // a transparent run with one opaque pixel
            case 6:
                return x % 5 == 1 ? 0 : 0xFFFF;  // an opaque run with a hole
            default:
                return RandomPixel();
        }
    };
    // The weighted row covers the extremes: at 1 even a full mask is scaled to 0 and draws
    // nothing, while at 254 a full mask still copies (250) but green 61 falls to 242 and is
    // blended.
    const uint32_t opacities[OPACITY_KIND_COUNT][3] = {{255, 255, 255}, {128, 128, 128}, {1, 200, 254}};
    for (BlitterSet* loops : {set.get(), &plain}) {
        for (int kind = 0; kind < OPACITY_KIND_COUNT; ++kind) {
            for (uint32_t opacity : opacities[kind]) {
                // Steps of 3 reach both even and odd starts: 0, 3, 6, 9, 12 and 15. The widths lie
                // just below, at and above multiples of sixteen, so a block loop runs with and
                // without a remainder.
                for (int shift = 0; shift < 16; shift += 3) {
                    for (int width : {15, 16, 17, 33, 48, 70}) {
                        SCOPED_TRACE(testing::Message() << "kind " << kind << " opacity " << opacity << " shift "
                                                        << shift << " width " << width);
                        const int pitch = 96;
                        std::vector<uint16_t> target(pitch * 2), source(pitch * 2), alpha(pitch * 2);
                        for (int i = 0; i < pitch * 2; ++i) {
                            target[i] = RandomPixel();
                            source[i] = RandomPixel();
                        }
                        // The runs start at multiples of 16 in the buffer while the copy starts at
                        // the shift, so for most shifts one block of the loop sees the end of one
                        // run and the start of another.
                        for (int i = 0; i < pitch * 2; i += 16) {
                            const int pick = int(random() % 8);
                            for (int k = i; k < i + 16; ++k) {
                                alpha[k] = run(pick, k);
                            }
                        }
                        // The expected buffer begins as a copy of the target, so comparing whole
                        // buffers also checks every pixel outside the copied rows.
                        std::vector<uint16_t> expected = target;
                        for (int y = 0; y < 2; ++y) {
                            for (int x = 0; x < width; ++x) {
                                const int at = y * pitch + shift + x;
                                const int w = ModelAlphaWeight(alpha[at], kind, opacity);
                                expected[at] = FieldBlend(expected[at], source[at], w);
                            }
                        }
                        uint16_t* t = target.data() + shift;
                        const uint16_t* sp = source.data() + shift;
                        const uint16_t* a = alpha.data() + shift;
                        loops->alphaCopy[AlphaGroup(t, sp, a)][kind](opacity, t, sp, a, width, 2, pitch, pitch, pitch);
                        ASSERT_EQ(target, expected) << (loops == &plain ? "plain" : "fastest");
                    }
                }
            }
        }
    }

    // A target three pixels after its source in one buffer: each pixel reads what the one three before it wrote.
    std::vector<uint16_t> buffer(64), alpha(64, 0xFFFF);
    // Each element holds its own index, so a value tells where it was read from.
    for (int i = 0; i < 64; ++i) {
        buffer[i] = static_cast<uint16_t>(i);
    }
    set->alphaCopy[ALIGN_MIXED][OPACITY_OPAQUE](255, buffer.data() + 3, buffer.data(), alpha.data(), 40, 1, 64, 64, 64);
    for (int i = 3; i < 43; ++i) {
        // A full mask copies, so each pixel takes the value three before it and the first three
        // values repeat: element 6 must be 0. A loop that loaded a whole block before writing
        // would put the old value 3 there.
        ASSERT_EQ(buffer[i], i % 3) << i;
    }
}

// Target pixel j reads source floor(j * step / 65536).
TEST_F(PixelLoopsTest, StretchSamplesByTheStep)
{
    // Each source pixel holds its own index, so the list of reads is also the expected target row.
    struct Case {
        int sourceWidth, targetWidth;
        std::vector<uint16_t> reads;
    } cases[] = {{2, 4, {0, 0, 1, 1}}, {3, 2, {0, 1}}, {4, 4, {0, 1, 2, 3}}, {1, 3, {0, 0, 0}}, {5, 2, {0, 2}}};
    for (const Case& c : cases) {
        std::vector<uint16_t> source(c.sourceWidth);
        for (int i = 0; i < c.sourceWidth; ++i) {
            source[i] = static_cast<uint16_t>(i);
        }
        std::vector<uint16_t> target(c.targetWidth + 1, 0xAAAA);
        // The step is in 16.16 fixed point. From 5 to 2 pixels it is 2.5, so the reads are at 0
        // and 2.5, which gives source pixels 0 and 2.
        const int32_t step = static_cast<int32_t>(c.sourceWidth * 65536.0 / c.targetWidth);
        set->stretch[COLOUR_PLAIN][OPACITY_OPAQUE](NO_COLOUR_KEY, 0, 255, target.data(), source.data(), c.targetWidth,
                                                   1, c.sourceWidth, 1, 1, 0, 0, step, 65536);
        EXPECT_EQ(std::vector<uint16_t>(target.begin(), target.end() - 1), c.reads)
            << c.sourceWidth << "->" << c.targetWidth;
        // The extra element after the row must keep its filler.
        EXPECT_EQ(target.back(), 0xAAAA);
    }
    // Rows step the same way, and a negative inner pitch mirrors.
    std::vector<uint16_t> source = {1, 2, 3, 4};  // 2 x 2
    std::vector<uint16_t> target(16, 0);
    // Starts at the last pixel of the first row and walks left. A step of 0x8000 is half a source
    // pixel, so each one is doubled both ways: the row 1, 2 is written as 1, 1, 2, 2 from the
    // right and reads 2, 2, 1, 1 from the left.
    set->stretch[COLOUR_PLAIN][OPACITY_OPAQUE](NO_COLOUR_KEY, 0, 255, target.data() + 3, source.data(), 4, 4, 2, 2, -1,
                                               4, 2, 0x8000, 0x8000);
    EXPECT_EQ(target, (std::vector<uint16_t>{2, 2, 1, 1, 2, 2, 1, 1, 4, 4, 3, 3, 4, 4, 3, 3}));
}

// Rotation by 0 at zoom 100 about the middle reproduces an even-sized source; by 9000 the top row lands on the
// right-hand column; an odd size is offset by one pixel with one column left untouched.
TEST_F(PixelLoopsTest, RotationMapsAboutTheCentre)
{
    std::vector<uint16_t> source(16);
    for (int i = 0; i < 16; ++i) {
        source[i] = static_cast<uint16_t>(100 + i);
    }
    // Uses the same size for source and target and puts the centre at half of it, cut to a whole
    // pixel, in 16.16. Sine and cosine are also 16.16, so 65536 is 1.
    auto rotate = [&](int32_t sn, int32_t cs, int w, int h, std::vector<uint16_t>& target) {
        set->rotate[COLOUR_PLAIN][OPACITY_OPAQUE](NO_COLOUR_KEY, 0, 255, sn, cs, target.data(), source.data(),
                                                  (w >> 1) << 16, (h >> 1) << 16, w, h, w, h, 1, w, 1, w);
    };
    std::vector<uint16_t> target(16, 0);
    rotate(0, 65536, 4, 4, target);
    EXPECT_EQ(target, source);

    // sin(-90 degrees) as the steps are formed: -65536.
    std::fill(target.begin(), target.end(), 0);
    rotate(-65536, 0, 4, 4, target);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Source row 0 ends up in target column 3, from top to bottom: for i = 0 and j = 3 the
            // index is 0, while the top left pixel comes from index 12, the start of the last
            // source row.
            EXPECT_EQ(target[i * 4 + j], source[(3 - j) * 4 + i]) << j << "," << i;
        }
    }

    // 3 x 2: the samples shift by one pixel along the odd axis and the last column stays untouched.
    for (int i = 0; i < 6; ++i) {
        source[i] = static_cast<uint16_t>(200 + i);
    }
    std::vector<uint16_t> odd(6, 0);
    // The centre of a 3-pixel row is cut from 1.5 to 1, so the first sample falls on source column
    // 1: the columns read are 1, 2 and 3, and the last is outside and leaves its target pixel
    // alone.
    set->rotate[COLOUR_PLAIN][OPACITY_OPAQUE](NO_COLOUR_KEY, 0, 255, 0, 65536, odd.data(), source.data(), 1 << 16,
                                              1 << 16, 3, 2, 3, 2, 1, 3, 1, 3);
    EXPECT_EQ(odd, (std::vector<uint16_t>{201, 202, 0, 204, 205, 0}));

    // A tiny zoom on a wide row: the 64-bit accumulators never wrap into a sample.
    std::vector<uint16_t> wide(4000, 0);
    // Each target pixel moves the sample by nearly 32768 source pixels. Over 4000 of them a 32-bit
    // sum would wrap and could fall back inside the small source.
    set->rotate[COLOUR_PLAIN][OPACITY_OPAQUE](NO_COLOUR_KEY, 0, 255, 0x7FFFFFFF, 0x7FFFFFFF, wide.data(), source.data(),
                                              2000 << 16, 0, 4000, 1, 4, 4, 1, 4000, 1, 4);
    int drawn = 0;
    for (uint16_t p : wide) {
        drawn += p != 0;
    }
    // All source pixels are nonzero, so a single wrapped sample would be counted.
    EXPECT_EQ(drawn, 0);
}

// Every rotation member against the sampling written out pixel by pixel (each target pixel tests its own sample
// against the source bounds), for a small source inside, across and beyond the edges of a larger target, at the
// natural size and turned or zoomed, with mirrored source and target walks: a member that skips or adds a
// pixel, or reads a different source pixel, shows.
TEST_F(PixelLoopsTest, RotationMatchesPixelByPixelSampling)
{
    // The source is 5 wide and 4 high: si is the length along a row and so the number of rows.
    const int si = 5, so = 4;
    std::vector<uint16_t> source(si * so);
    for (int i = 0; i < si * so; ++i) {
        // The factor is odd, so the products stay distinct even after being cut to 16 bits, and a
        // wrong source position always shows as a wrong colour.
        source[i] = static_cast<uint16_t>(0x1041 * (i + 1));
    }
    // The key is the colour of one source pixel, column 2 of row 1, so the keyed modes have to
    // leave out exactly that one.
    const uint16_t key = source[7], fill = 0xF81F;
    struct Case {
        const char* name;
        int32_t sn, cs;
        int64_t cu, cv;  // 16.16
        int ti, to;
        bool mirrorSource, mirrorTarget;
    } cases[] = {
        {"natural size, middle", 0, 0x10000, 9 << 16, 6 << 16, 19, 13, false, false},
        {"natural size, fractional centre", 0, 0x10000, (9 << 16) + 0x4321, (6 << 16) + 0xBCDE, 19, 13, false, false},
        {"natural size, off the left and top", 0, 0x10000, 1 << 16, 1 << 16, 19, 13, false, false},
        {"natural size, off the right and bottom", 0, 0x10000, 18 << 16, 12 << 16, 19, 13, false, false},
        {"natural size, wholly outside", 0, 0x10000, -20 << 16, 6 << 16, 19, 13, false, false},
        {"natural size, mirrored source", 0, 0x10000, 9 << 16, 6 << 16, 19, 13, true, false},
        {"natural size, reversed target", 0, 0x10000, 9 << 16, 6 << 16, 19, 13, false, true},
        {"same size as the source", 0, 0x10000, 2 << 16, 2 << 16, 5, 4, false, false},
        {"almost natural", 0, 0xFFFF, 9 << 16, 6 << 16, 19, 13, false, false},
        {"half a turn", 0, -0x10000, 9 << 16, 6 << 16, 19, 13, false, false},
        {"a quarter turn", -0x10000, 0, 9 << 16, 6 << 16, 19, 13, false, true},
        {"thirty degrees", -32768, 56755, 9 << 16, 6 << 16, 19, 13, true, false},
        {"zoomed in", 0, 0x8000, 9 << 16, 6 << 16, 19, 13, false, false},
        {"zoomed out and turned", 40000, -90000, 3 << 16, 11 << 16, 19, 13, false, true},
    };
    for (const Case& c : cases) {
        for (int mode = COLOUR_PLAIN; mode <= COLOUR_FILL; ++mode) {
            for (int kind = OPACITY_OPAQUE; kind <= OPACITY_WEIGHTED; ++kind) {
                const uint32_t opacity = OpacityOf(kind);
                const uint32_t k = mode == COLOUR_KEYED || mode == COLOUR_KEYED_FILL ? key : NO_COLOUR_KEY;
                std::vector<uint16_t> before(size_t(c.ti) * c.to);
                for (uint16_t& p : before) {
                    p = RandomPixel();
                }
                // Target and source walks as the copy operation hands them over.
                const ptrdiff_t tStart = c.mirrorTarget ? ptrdiff_t(before.size()) - 1 : 0;
                const int32_t tInner = c.mirrorTarget ? -1 : 1, tOuter = c.mirrorTarget ? -c.ti : c.ti;
                const ptrdiff_t sStart = c.mirrorSource ? ptrdiff_t(si) - 1 : 0;
                const int32_t sInner = c.mirrorSource ? -1 : 1, sOuter = si;

                std::vector<uint16_t> expected = before;
                const int64_t sn = c.sn, cs = c.cs;
                // The source position for target column 0: half the source size, plus half a step
                // to sample at pixel centres, less the way to the centre. At natural size about 9
                // it is 2.5 + 0.5 - 9 = -6, so source column 0 lands on target column 6. Both
                // factors lose their low 8 bits to keep the product in 16.16, and the model has to
                // drop the same bits to agree for steps such as 0xFFFF.
                const int64_t u0 = (int64_t(si) << 15) + (cs >> 1) - (sn >> 1) - (c.cu >> 8) * (cs >> 8);
                const int64_t v0 = (int64_t(so) << 15) + (sn >> 1) + (cs >> 1) - (c.cu >> 8) * (sn >> 8);
                for (int i = 0; i < c.to; ++i) {
                    // The distance from the centre row with 8 fraction bits; times a step with 8
                    // fraction bits it gives 16.16 again.
                    const int64_t kk = (c.cv >> 8) - (int64_t(i) << 8);
                    int64_t u = u0 + (sn >> 8) * kk, v = v0 - (cs >> 8) * kk;
                    // Position advances along the row by the full step, not the shortened one, and
                    // u and v are 64 bits wide so that the sum cannot overflow.
                    for (int j = 0; j < c.ti; ++j, u += cs, v += sn) {
                        // Every pixel is tested by itself. The loops may work out the visible
                        // stretch of a row beforehand, and this slow form is the measure for such
                        // a range.
                        if (u < 0 || v < 0 || (u >> 16) >= si || (v >> 16) >= so) {
                            continue;
                        }
                        const uint16_t sp = source[sStart + sInner * (u >> 16) + sOuter * (v >> 16)];
                        if (k == sp) {
                            continue;
                        }
                        uint16_t& d = expected[tStart + ptrdiff_t(i) * tOuter + ptrdiff_t(j) * tInner];
                        d = Draw(kind, d, mode == COLOUR_PLAIN || mode == COLOUR_KEYED ? sp : fill, opacity);
                    }
                }

                std::vector<uint16_t> got = before;
                // COLOUR_FILL paints the turned rectangle without looking at the source, so a null
                // pointer is passed and any read through it would fail.
                const uint16_t* src = mode == COLOUR_FILL ? nullptr : source.data() + sStart;
                set->rotate[mode][kind](k, fill, opacity, c.sn, c.cs, got.data() + tStart, src, c.cu, c.cv, c.ti, c.to,
                                        si, so, tInner, tOuter, sInner, sOuter);
                EXPECT_EQ(got, expected) << c.name << ", mode " << mode << ", kind " << kind;
            }
        }
    }
}

// The fastest build of the loops this processor runs (AVX2 where it has it) against the plain build, on random
// surfaces of odd widths, in every alignment group, colour mode and opacity kind: the same pixels everywhere.
TEST_F(PixelLoopsTest, FastAndPlainLoopsDrawTheSamePixels)
{
    BlitterSet plain(BLITTERS_PLAIN);
    EXPECT_FALSE(plain.wide);
    const uint16_t key = 0xF81F;
    const int pitch = 102;  // even, as every surface row is
    const int rows = 3;
    // Refills a buffer, with about a quarter of it set to the key when keyed is true, so that
    // keyed and drawn pixels meet within one block.
    auto fresh = [&](std::vector<uint16_t>& v, bool keyed) {
        for (uint16_t& p : v) {
            p = keyed && random() % 4 == 0 ? key : RandomPixel();
        }
    };
    for (int targetX = 0; targetX < 2; ++targetX) {
        for (int sourceX = 0; sourceX < 2; ++sourceX) {
            const int group = targetX == sourceX ? ALIGN_SAME_PARITY : targetX ? ALIGN_TARGET_ODD : ALIGN_SOURCE_ODD;
            for (int width : {1, 7, 31, 33, 63, 97}) {
                for (int kind = 0; kind < OPACITY_KIND_COUNT; ++kind) {
                    // Random opacities run from 8 to 247, so the weight lies between 1 and 30 and
                    // always does some blending.
                    const uint32_t opacity = kind == OPACITY_WEIGHTED ? uint32_t(8 + random() % 240) : OpacityOf(kind);
                    SCOPED_TRACE(testing::Message() << "group " << group << " width " << width << " kind " << kind
                                                    << " opacity " << opacity);
                    std::vector<uint16_t> source(pitch * rows), alpha(pitch * rows), base(pitch * rows);
                    fresh(source, true);
                    fresh(base, false);
                    for (uint16_t& a : alpha) {
                        // About a quarter of the mask is 0, a quarter full and the rest random,
                        // which mixes skipped, copied and blended pixels within a block.
                        const int pick = int(random() % 4);
                        a = pick == 0 ? 0 : pick == 1 ? 0xFFFF : RandomPixel();
                    }
                    for (int mode = COLOUR_PLAIN; mode <= COLOUR_KEYED_FILL; ++mode) {
                        // Both builds start from the same pixels. Whole buffers are compared, so a
                        // write outside the rectangle by just one of them shows too.
                        std::vector<uint16_t> fast = base, slow = base;
                        set->copy[group][mode][kind](key, 0x07E0, opacity, fast.data() + targetX,
                                                     source.data() + sourceX, width, rows, pitch, pitch);
                        plain.copy[group][mode][kind](key, 0x07E0, opacity, slow.data() + targetX,
                                                      source.data() + sourceX, width, rows, pitch, pitch);
                        EXPECT_EQ(fast, slow) << "copy, colour mode " << mode;
                    }
                    // The alpha rows start at the same offset as the source, so an odd source
                    // means an odd alpha with an even target, and that shape belongs to
                    // ALIGN_MIXED.
                    const int alphaGroup = group == ALIGN_SAME_PARITY  ? ALIGN_SAME_PARITY
                                           : group == ALIGN_TARGET_ODD ? ALIGN_TARGET_ODD
                                                                       : ALIGN_MIXED;
                    std::vector<uint16_t> fast = base, slow = base;
                    set->alphaCopy[alphaGroup][kind](opacity, fast.data() + targetX, source.data() + sourceX,
                                                     alpha.data() + sourceX, width, rows, pitch, pitch, pitch);
                    plain.alphaCopy[alphaGroup][kind](opacity, slow.data() + targetX, source.data() + sourceX,
                                                      alpha.data() + sourceX, width, rows, pitch, pitch, pitch);
                    EXPECT_EQ(fast, slow) << "alpha copy";
                    fast = base;
                    slow = base;
                    set->fill[kind](opacity, 0x1234, fast.data() + targetX, width, rows, pitch);
                    plain.fill[kind](opacity, 0x1234, slow.data() + targetX, width, rows, pitch);
                    EXPECT_EQ(fast, slow) << "fill";
                    fast = base;
                    slow = base;
                    // The span goes from width - 1 down to 0 and its pointer is that of the first
                    // pixel drawn, so it walks backwards. Starting one row in keeps it inside the
                    // buffer: at width 97 and no offset it begins at element 102 and ends at 6.
                    set->horizontalSpan[kind](opacity, 0x1234, fast.data() + pitch + targetX, width - 1, 0, 1);
                    plain.horizontalSpan[kind](opacity, 0x1234, slow.data() + pitch + targetX, width - 1, 0, 1);
                    // Drawn over the span in the same buffers, so one comparison covers both. The
                    // line drops a single row over its whole length, which gives soft pixels with
                    // many different weights.
                    set->antialiasedLine[kind](opacity, 0x4321, fast.data() + targetX, 0, 0, width, 1, 1, pitch);
                    plain.antialiasedLine[kind](opacity, 0x4321, slow.data() + targetX, 0, 0, width, 1, 1, pitch);
                    EXPECT_EQ(fast, slow) << "span and line";
                }
            }
        }
    }
}

}  // namespace
