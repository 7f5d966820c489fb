// The image decoders: PNG and BMP images built in the test and taken from the PngSuite and BMP Suite decode to
// the expected RGB565 pixels in every surface layout; damaged and hostile files fail cleanly.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/image_decoder.h"
#include "framework/result.h"
#include "media_test_support.h"
#include "platform/device/testing.h"
#include "platform/gdi.h"
#include "tools/archive_writer.h"

namespace {

using archive::PutU16;
using archive::PutU32;
using media_test::LogicalPixels;

// Returns the whole file as raw bytes. A path that cannot be opened gives a stream already at its
// end and so an empty string, which is why the PngSuite test asserts that the bytes are not empty
// before it decodes them.
std::string ReadFile(const std::string& path)
{
    // Binary mode matters on Windows: text mode would turn CR LF into LF and stop at byte 0x1A,
    // and the PNG signature holds both.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pointer borrows the string's buffer, so it holds only while that string lives unchanged.
// Callers pass a named string or one bound to a reference parameter, never a temporary that ends
// before the decode call.
const BYTE* Bytes(const std::string& s)
{
    return reinterpret_cast<const BYTE*>(s.data());
}

// ---------------------------------------------------------------------------------------------------------------
// PNG fixtures, written with libpng.

struct PngRecipe {
    int width;
    int height;
    int colourType;
    int depth;
    std::vector<uint8_t> samples;  // packed rows as libpng takes them
    std::vector<png_color> palette = {};
    std::vector<uint8_t> paletteAlpha = {};  // tRNS of a palette image
    // A key of 0 is a real grey level, so "no tRNS chunk" has to be a negative number; EncodePng
    // tests for >= 0.
    int greyKey = -1;                        // tRNS of a grey image
    bool interlace = false;
};

// The write callback that EncodePng registers. libpng calls it repeatedly with pieces of the file,
// and the io pointer is the output string handed to png_set_write_fn, so the pieces join up in
// order.
void AppendToString(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Writes the recipe as a complete PNG in memory: header, optional palette and transparency, then
// all rows at once. An error reported by libpng ends in an empty string, which callers can test
// for, since a successful encode holds at least the signature.
std::string EncodePng(const PngRecipe& recipe)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. When a later libpng call fails, libpng jumps back here
    // with a nonzero value, and the structs are released before the empty result goes out.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, AppendToString, nullptr);
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.depth, recipe.colourType,
                 recipe.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!recipe.palette.empty()) {
        png_set_PLTE(png, info, recipe.palette.data(), static_cast<int>(recipe.palette.size()));
    }
    if (!recipe.paletteAlpha.empty()) {
        png_set_tRNS(png, info, recipe.paletteAlpha.data(), static_cast<int>(recipe.paletteAlpha.size()), nullptr);
    }
    if (recipe.greyKey >= 0) {
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(recipe.greyKey);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // The packed row size can only be asked for once IHDR is set, as it follows from width, depth
    // and colour type: 10 grey pixels of 1 bit need 10 bits, so 2 bytes, which is what the "grey
    // 1-bit" case supplies.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows;
    std::vector<uint8_t> samples = recipe.samples;
    // Brings the samples to exactly the size libpng will read. A recipe with too few bytes is
    // filled up with zeros, which is how the oversized image in BrokenPngsFailCleanly gets by with
    // an empty sample list. This must come before the row pointers are taken, because a resize can
    // move the buffer.
    samples.resize(rowBytes * recipe.height);
    for (int y = 0; y < recipe.height; ++y) {
        rows.push_back(samples.data() + y * rowBytes);
    }
    // png_write_image runs the Adam7 passes itself when the header asks for them, so interlaced
    // and plain recipes share this one path and the same full-size rows.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Every test here runs once per display orientation, because the surface layout depends on it. The
// expected pixels are given in logical order and do not change with the orientation, so one table
// serves all layouts.
class DecoderTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid());
        media_test::OpenDisplayState(context, GetParam());
    }
    // The system decoder test installs its own decoder function. Taking it out after each test,
    // also after one that a failed assertion cut short, keeps it from answering for the next.
    void TearDown() override { TestSetImageDecoder(nullptr); }

    // Each call decodes into the same surface member, so a test that asks what one decode left
    // behind has to call surface.Free() first.
    HRESULT Decode(const std::string& bytes, uint32_t flags = 0)
    {
        return LoadImageData(context.GetState(), flags, &surface, Bytes(bytes), static_cast<uint32_t>(bytes.size()));
    }

    // Declared before the surface, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse, so the context outlives the surface.
    GraphicsContext context;
    Surface surface{&context};
};

INSTANTIATE_TEST_SUITE_P(Layouts, DecoderTest, ::testing::ValuesIn(media_test::ALL_ORIENTATIONS));

// The expected values keep the top 5, 6 and 5 bits of each channel. For 0x12, 0x34, 0x56 that is
// 2, 13 and 10, so 0x1000 + 0x01A0 + 0x000A = 0x11AA.
TEST_P(DecoderTest, PngColourTypesPackToRgb565)
{
    struct Case {
        const char* name;
        PngRecipe recipe;
        // With SURFACE_ALPHA_MASK the alpha byte becomes the grey level and the colour bytes are
        // dropped: alpha 0x80 packs to 16, 32, 16, which is 0x8410.
        uint32_t flags;
        std::vector<uint16_t> expected;
    };
    // Low-depth samples are unpacked from the high bits down and stretched to 8 bits. The 2-bit
    // byte 0x1B holds 0, 1, 2, 3, which become 0x00, 0x55, 0xAA and 0xFF; 0x55 then packs to
    // 0x52AA. In the palette case 0x12, 0x00 are the 4-bit indices 1, 2, 0, so red comes last and
    // is drawn although its tRNS alpha is 0.
    const std::vector<Case> cases = {
        {"rgb 8-bit", {2, 1, PNG_COLOR_TYPE_RGB, 8, {0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF}}, 0, {0x11AA, 0xFFFF}},
        {"rgba: alpha ignored",
         {2, 1, PNG_COLOR_TYPE_RGBA, 8, {0x12, 0x34, 0x56, 0x00, 0xF8, 0xFC, 0xF8, 0x80}},
         0,
         {0x11AA, 0xFFFF}},
        {"rgba as a grey alpha mask",
         {3, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 0x00, 4, 5, 6, 0x80, 7, 8, 9, 0xFF}},
         SURFACE_ALPHA_MASK,
         {0x0000, 0x8410, 0xFFFF}},
        {"palette with tRNS",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x12, 0x00}, {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}}, {0, 0x80}},
         0,
         {0x07E0, 0x001F, 0xF800}},
        {"grey 1-bit",
         {10, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA5, 0x80}},
         0,
         {0xFFFF, 0, 0xFFFF, 0, 0, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0}},
        {"grey 2-bit", {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}}, 0, {0x0000, 0x52AA, 0xAD55, 0xFFFF}},
        {"grey with tRNS stays opaque grey",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x80, 0x40}, {}, {}, 0x80},
         0,
         {0x8410, 0x4208}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x00}}, 0, {0x4208}},
        {"rgb 16-bit keeps the high bytes",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0xAB, 0x34, 0xCD, 0x56, 0xEF}},
         0,
         {0x11AA}},
        // An odd size shows a layout's origin and padding slips.
        {"odd size",
         {3, 5, PNG_COLOR_TYPE_GRAY, 8, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112}},
         0,
         {0x0000, 0x0841, 0x1082, 0x18C3, 0x2104, 0x2945, 0x3186, 0x39C7, 0x4208, 0x4A49, 0x528A, 0x5ACB, 0x630C,
          0x6B4D, 0x738E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = EncodePng(c.recipe);
        // An empty string means the fixture itself could not be built, so the run stops here
        // instead of blaming the decoder.
        ASSERT_FALSE(png.empty());
        ASSERT_EQ(Decode(png, c.flags), S_OK);
        EXPECT_EQ(surface.GetWidth(), c.recipe.width);
        EXPECT_EQ(surface.GetHeight(), c.recipe.height);
        EXPECT_EQ(LogicalPixels(surface), c.expected);
    }
}

// Each damaged file must give the one error code and leave the surface unlocked, wherever in the
// file the damage is met.
TEST_P(DecoderTest, BrokenPngsFailCleanly)
{
    const PngRecipe plain{8, 8, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(8 * 8 * 3, 0x77)};
    const std::string good = EncodePng(plain);
    PngRecipe interlaced = plain;
    interlaced.interlace = true;
    std::string badCrc = good;
    // Offset 29 is the first CRC byte: 8 bytes of signature, 4 of length, 4 of chunk type and 13
    // of IHDR data come before it. Flipping one bit there leaves the header fields themselves
    // intact.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 1);  // inside the IHDR chunk's CRC
    // One pixel over the limit in width only. At 1 bit per pixel the file stays small, and the
    // zero fill in EncodePng supplies the row.
    std::string wide = EncodePng({IMAGE_MAX_SIDE + 1, 1, PNG_COLOR_TYPE_GRAY, 1, {}});

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Dropping the last 20 bytes takes the 12-byte IEND chunk, the 4-byte CRC of the image data
    // and the last 4 bytes of that data. Keeping only 20 bytes ends the file inside IHDR, just
    // after the width.
    const Case cases[] = {
        {"interlaced", EncodePng(interlaced)},
        {"cut inside the image data", good.substr(0, good.size() - 20)},
        {"cut inside the header", good.substr(0, 20)},
        {"bad header CRC", badCrc},
        {"wider than any image we accept", wide},
        {"signature only", good.substr(0, 8)},
        {"a 7-byte signature is no PNG", good.substr(0, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), FW_E_BAD_IMAGE);
        EXPECT_FALSE(surface.IsLocked());
        // Some cases fail after a surface exists and some before, so it is emptied to give each
        // case the same start.
        surface.Free();
    }
    // The refusal of an oversized image comes before the surface is made.
    ASSERT_EQ(Decode(good), S_OK);
    EXPECT_EQ(Decode(wide), FW_E_BAD_IMAGE);
    // 8 is the width of the good image decoded just above: the refused one must not have resized
    // or replaced it.
    EXPECT_EQ(surface.GetWidth(), 8);
}

// ---------------------------------------------------------------------------------------------------------------
// BMP fixtures.

struct BmpSpec {
    // Width and height are signed because the BMP header stores them so; the encoder writes the
    // same bits as unsigned.
    int32_t width;
    int32_t height;
    uint16_t bitCount;
    uint32_t compression;
    std::vector<uint32_t> palette = {};  // 0x00RRGGBB
    std::string pixels = {};             // as stored
    uint32_t colourCount = 0;            // biClrUsed; 0 means the palette's size
};

// Writes the 14-byte file header, the 40-byte info header, the palette and then the pixel bytes
// just as given. Row padding, bottom-up order and run-length codes are therefore up to the caller,
// which is what lets the tests build broken streams.
std::string EncodeBmp(const BmpSpec& recipe)
{
    // 54 is the two headers together, and each palette entry takes 4 bytes, so a two-colour image
    // has its pixels at 54 + 8 = 62.
    const uint32_t offBits = 54 + 4 * static_cast<uint32_t>(recipe.palette.size());
    std::string out = "BM";
    PutU32(out, offBits + static_cast<uint32_t>(recipe.pixels.size()));
    PutU32(out, 0);
    PutU32(out, offBits);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(recipe.width));
    PutU32(out, static_cast<uint32_t>(recipe.height));
    PutU16(out, 1);
    PutU16(out, recipe.bitCount);
    PutU32(out, recipe.compression);
    PutU32(out, static_cast<uint32_t>(recipe.pixels.size()));
    PutU32(out, 2835);
    PutU32(out, 2835);
    // The count can be set apart from the entries really written. One case claims 100000 colours
    // but stores five, and must still decode.
    PutU32(out, recipe.colourCount != 0 ? recipe.colourCount : static_cast<uint32_t>(recipe.palette.size()));
    PutU32(out, 0);
    for (uint32_t c : recipe.palette) {
        // Low byte first, 0x00RRGGBB becomes blue, green, red and a zero byte, the order of a BMP
        // colour table.
        PutU32(out, c);
    }
    return out + recipe.pixels;
}

// Takes the bytes as ints, so that values above 127 and zero bytes can be listed plainly; a string
// built from a literal would end at its first zero.
std::string B(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes) {
        out.push_back(static_cast<char>(b));
    }
    return out;
}

constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t K = 0x0000;  // black: never written, or an index past the palette
// Index 0 is black as well, so in an expected list K cannot tell "index 0" from "never written".
// The cases use indices 1 to 4 for pixels that must be seen to be drawn.
const std::vector<uint32_t> PALETTE = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Expected pixels run from the top row down while the stored bytes start with the bottom row, so
// the two lists read in opposite vertical order.
TEST_P(DecoderTest, BmpEncodingsDecode)
{
    struct Case {
        const char* name;
        BmpSpec recipe;
        std::vector<uint16_t> expected;
    };
    // In the RLE8 case 2, 1 draws two reds on the bottom row and 0, 0 moves up to row 1. The delta
    // 0, 2, 3, 1 then goes to x 3 on row 2, where 0, 3 copies green, blue and white and skips a
    // pad byte. In the clipped case a run of 255 fills only the two pixels of its row, and the
    // following end of line still moves up just one row.
    const std::vector<Case> cases = {
        // Rows are stored bottom-up and padded to 4 bytes.
        {"24-bit with row padding",
         {3, 2, 24, BI_RGB, {}, B({0,    0,    0xFF, 0,    0xFF, 0,    0xFF, 0, 0, 0, 0, 0,
                                   0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0,    0, 0, 9, 9, 9})},
         {WHITE, PackRgb565(0x56, 0x34, 0x12), K, RED, GREEN, BLUE}},
        {"1-bit",
         {10, 1, 1, BI_RGB, {0x000000, 0xFFFFFF}, B({0xA5, 0xC0, 0, 0})},
         {WHITE, K, WHITE, K, K, WHITE, K, WHITE, WHITE, WHITE}},
        {"4-bit odd width: the last byte's high nibble only",
         {3, 1, 4, BI_RGB, PALETTE, B({0x12, 0x34, 0, 0})},
         {RED, GREEN, BLUE}},
        {"8-bit with an index past the palette",
         {2, 2, 8, BI_RGB, PALETTE, B({3, 9, 0, 0, 1, 2, 0, 0})},
         {RED, GREEN, BLUE, K}},
        {"8-bit with a palette count past the data", {2, 1, 8, BI_RGB, PALETTE, B({4, 1, 0, 0}), 100000}, {WHITE, RED}},
        // End of line, a delta of (3, 1), an odd absolute run with its pad, end of bitmap.
        {"RLE8",
         {6, 3, 8, BI_RLE8, PALETTE, B({2, 1, 0, 0, 0, 2, 3, 1, 0, 3, 2, 3, 4, 0, 0, 1, 9, 9})},
         {K, K, K, GREEN, BLUE, WHITE, K, K, K, K, K, K, RED, RED, K, K, K, K}},
        // Absolute runs of 3, 4, 5 and 6 nibbles; runs whose length mod 4 is 1 or 2 carry a pad byte.
        {"RLE4 absolute runs",
         {6, 4, 4, BI_RLE4, PALETTE, B({0,    3,    0x12, 0x30, 0, 0, 0, 4, 0x43, 0x21, 0,    0, 0, 5,
                                        0x11, 0x22, 0x30, 0,    0, 0, 0, 6, 0x41, 0x41, 0x41, 0, 0, 1})},
         {WHITE, RED,  WHITE, RED, WHITE, RED, RED, RED,   GREEN, GREEN, BLUE, K,
          WHITE, BLUE, GREEN, RED, K,     K,   RED, GREEN, BLUE,  K,     K,    K}},
        {"RLE4 encoded run alternates nibbles",
         {5, 1, 4, BI_RLE4, PALETTE, B({5, 0x12, 0, 1})},
         {RED, GREEN, RED, GREEN, RED}},
        // Hostile streams: runs past the row and the top, deltas past the top, no end of bitmap.
        {"RLE8 run past the row is clipped",
         {2, 2, 8, BI_RLE8, PALETTE, B({255, 1, 0, 0, 1, 2, 0, 1})},
         {GREEN, K, RED, RED}},
        {"RLE8 delta past the top ends the image", {2, 2, 8, BI_RLE8, PALETTE, B({0, 2, 0, 200, 1, 3})}, {K, K, K, K}},
        {"RLE8 without an end of bitmap", {2, 1, 8, BI_RLE8, PALETTE, B({2, 4})}, {WHITE, WHITE}},
        {"RLE8 absolute run cut by the end of the data",
         {4, 1, 8, BI_RLE8, PALETTE, B({0, 4, 1, 2})},
         {RED, GREEN, K, K}},
        {"uncompressed rows cut by the end of the data",
         {2, 3, 8, BI_RGB, PALETTE, B({1, 1, 0, 0, 2})},
         {K, K, GREEN, K, RED, RED}},
        {"RLE with a bit count it does not fit writes nothing", {2, 1, 4, BI_RLE8, PALETTE, B({2, 1, 0, 1})}, {K, K}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cut and overlong streams succeed too: what was decoded stays and the remaining pixels
        // are black. Only header problems and bit counts the reader does not take are errors, as
        // BadBmpsAreRefused shows.
        ASSERT_EQ(Decode(EncodeBmp(c.recipe)), S_OK);
        EXPECT_EQ(surface.GetWidth(), c.recipe.width);
        EXPECT_EQ(surface.GetHeight(), c.recipe.height);
        EXPECT_EQ(LogicalPixels(surface), c.expected);
    }
}

TEST_P(DecoderTest, BadBmpsAreRefused)
{
    // The base for the patched headers: two 3-byte pixels, padded from 6 to 8 bytes.
    const std::string good = EncodeBmp({2, 1, 24, BI_RGB, {}, B({1, 2, 3, 4, 5, 6, 0, 0})});
    // Returns a copy of the good file with one 32-bit field replaced, so each case breaks a single
    // thing. Offset 10 is bfOffBits, 14 the info header's size, 18 the width and 22 the height.
    auto patched = [&](size_t offset, uint32_t value) {
        std::string out = good;
        archive::SetU32(out, offset, value);
        return out;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool surfaceMade;  // refused only after the surface was sized (the bit count checks)
    };
    const Case cases[] = {
        {"bfOffBits 0", patched(10, 0), false},
        {"bfOffBits past the data", patched(10, 1000), false},
        {"width 0", patched(18, 0), false},
        {"negative width", patched(18, static_cast<uint32_t>(-2)), false},
        {"top-down (negative height)", patched(22, static_cast<uint32_t>(-1)), false},
        {"wider than any image we accept", patched(18, IMAGE_MAX_SIDE + 1), false},
        {"taller than any image we accept", patched(22, 3000000), false},
        {"short header", good.substr(0, 40), false},
        {"header size below 40", patched(14, 12), false},
        {"header size past the data", patched(14, 4000), false},
        {"16-bit", EncodeBmp({2, 1, 16, BI_RGB, {}, B({1, 2, 3, 4})}), true},
        {"32-bit", EncodeBmp({1, 1, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, B({1, 2, 3, 4})}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, HasPixels below could report the surface of the case before.
        surface.Free();
        EXPECT_EQ(Decode(c.bytes), FW_E_BAD_IMAGE);
        EXPECT_EQ(surface.HasPixels(), c.surfaceMade);
        EXPECT_FALSE(surface.IsLocked());
    }
    // Bad arguments are told apart from bad files: a null pointer or a size of 0 gives
    // E_INVALIDARG, not FW_E_BAD_IMAGE.
    EXPECT_EQ(LoadBmp(context.GetState(), 0, &surface, nullptr, 10, BMP_MODE_FILE), E_INVALIDARG);
    EXPECT_EQ(LoadBmp(context.GetState(), 0, &surface, Bytes(good), 0, BMP_MODE_FILE), E_INVALIDARG);
}

TEST_P(DecoderTest, BmpInfoHeaderForm)
{
    // Without the file header the pixel data follows the palette.
    const std::string file = EncodeBmp({2, 1, 8, BI_RGB, PALETTE, B({2, 3, 0, 0})});
    // Drops the 14-byte file header and with it bfOffBits. The reader has to work out the start of
    // the pixels as 40 + 5 * 4 = 60, which is where the indices 2 and 3 now lie.
    const std::string info = file.substr(14);
    ASSERT_EQ(
        LoadBmp(context.GetState(), 0, &surface, Bytes(info), static_cast<uint32_t>(info.size()), BMP_MODE_INFO_HEADER),
        S_OK);
    EXPECT_EQ(LogicalPixels(surface), (std::vector<uint16_t>{GREEN, BLUE}));
}

TEST_P(DecoderTest, SurfacesDecodeThroughCreateFromImage)
{
    const std::string png = EncodePng({2, 1, PNG_COLOR_TYPE_RGB, 8, {0x12, 0x34, 0x56, 0xFF, 0, 0}});
    const std::string bmp = EncodeBmp({2, 1, 8, BI_RGB, PALETTE, B({2, 3, 0, 0})});
    // The flag may change how the surface is made but not its pixels, so both rounds expect the
    // same values.
    for (uint32_t flags : {0u, SURFACE_NO_DRAW}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(surface.CreateFromImage(flags, Bytes(png), static_cast<uint32_t>(png.size())), S_OK);
        EXPECT_EQ(LogicalPixels(surface), (std::vector<uint16_t>{0x11AA, RED}));
        ASSERT_EQ(surface.CreateFromImage(flags, Bytes(bmp), static_cast<uint32_t>(bmp.size())), S_OK);
        EXPECT_EQ(LogicalPixels(surface), (std::vector<uint16_t>{GREEN, BLUE}));
    }
    // A display that is not RGB565 gets black images: the decoders write no pixel there.
    media_test::OpenDisplayState(context, GetParam(), kfDirect | kfDirect555);
    ASSERT_EQ(surface.CreateFromImage(0, Bytes(png), static_cast<uint32_t>(png.size())), S_OK);
    // For the PNG only the size is checked in this state; the BMP decoded next replaces it, and
    // the pixels read at the end are the BMP's.
    EXPECT_EQ(surface.GetWidth(), 2);
    ASSERT_EQ(surface.CreateFromImage(0, Bytes(bmp), static_cast<uint32_t>(bmp.size())), S_OK);
    EXPECT_EQ(surface.GetWidth(), 2);
    media_test::OpenDisplayState(context, GetParam());
    EXPECT_EQ(LogicalPixels(surface), (std::vector<uint16_t>{K, K}));
}

// ---------------------------------------------------------------------------------------------------------------
// The system decoder.

HRESULT ThreeByTwo(const BYTE*, DWORD, HBITMAP* bitmap)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    // A negative height makes the bitmap top-down, so the first row copied below is the top row of
    // the picture.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // CreateDIBSection points this at memory that belongs to the bitmap; it goes away with the
    // handle, which the code that called this function has to delete.
    void* bits = nullptr;
    *bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (*bitmap == nullptr) {
        return E_FAIL;
    }
    // Three 3-byte pixels take 9 bytes, padded to 12; the initialiser leaves the rest zero. Bytes
    // are blue, green, red, so 0x56, 0x34, 0x12 is the colour that packs to 0x11AA.
    const uint8_t rows[2][12] = {{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}, {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0, 0, 0}};
    std::memcpy(bits, rows, sizeof rows);
    return S_OK;
}

HRESULT NotABitmap(const BYTE*, DWORD, HBITMAP* bitmap)
{
    *bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(0x7777));
    // Reports success with a made-up handle, so the test can see that the result of the decoder
    // function is not enough: the handle has to prove to be a bitmap.
    return S_OK;
}

TEST_P(DecoderTest, OtherFormatsGoThroughTheSystemDecoder)
{
    const std::string bm13 = "BM" + std::string(11, '\0');  // too short for our BMP reader
    EXPECT_EQ(Decode(bm13), FW_E_BAD_IMAGE);

    // Counted before the decode, so that a bitmap or DC left over afterwards shows as a
    // difference.
    const int objects = TestGdiObjectCount();
    TestSetImageDecoder(ThreeByTwo);
    // The text carries neither signature, so it reaches the installed function, which ignores the
    // bytes and hands back its fixed 3 x 2 picture.
    ASSERT_EQ(Decode("not a png nor a bmp"), S_OK);
    EXPECT_EQ(surface.GetWidth(), 3);
    EXPECT_EQ(surface.GetHeight(), 2);
    EXPECT_EQ(LogicalPixels(surface), (std::vector<uint16_t>{RED, GREEN, BLUE, 0x11AA, WHITE, K}));
    EXPECT_EQ(TestGdiObjectCount(), objects);  // the decoder's bitmap and every DC are gone

    TestSetImageDecoder(NotABitmap);
    EXPECT_EQ(Decode("not a png nor a bmp"), FW_E_BAD_IMAGE);
}

// ---------------------------------------------------------------------------------------------------------------
// Files nobody here made.

const std::string TESTDATA = MINDSPRINT_TESTDATA_DIR;

// Logical coordinates counted from the top left corner, whatever the orientation.
struct SamplePoint {
    int x;
    int y;
    uint16_t colour;
};

struct SuiteImage {
    const char* file;
    int width;
    int height;
    std::vector<SamplePoint> points;
};

TEST_P(DecoderTest, PngSuiteImagesDecodeToTheirPictures)
{
    const std::vector<SuiteImage> images = {
        {"basn0g01.png", 32, 32, {{0, 0, 0xFFFF}, {31, 0, 0x0000}, {5, 29, 0x0000}}},
        {"basn0g02.png", 32, 32, {{31, 0, 0xFFFF}, {31, 31, 0xAD55}}},
        {"basn0g04.png", 32, 32, {{31, 0, 0x73AE}, {16, 16, 0x8C51}, {31, 31, 0xEF7D}}},
        {"basn0g08.png", 32, 32, {{31, 0, 0x18E3}, {16, 16, 0x1082}, {5, 29, 0x52AA}}},
        {"basn0g16.png", 32, 32, {{31, 0, 0xBDD7}, {16, 16, 0xB596}, {5, 29, 0x632C}}},
        {"basn2c08.png", 32, 32, {{0, 0, 0xFFFF}, {31, 0, 0xFFFC}, {16, 16, 0xEFFF}, {5, 29, 0x5ACB}}},
        {"basn2c16.png",
         32,
         32,
         {{0, 0, 0xFFE0}, {31, 0, 0x07E0}, {16, 16, 0x7BC1}, {5, 29, 0xD083}, {31, 31, 0x001F}}},
        {"basn3p01.png", 32, 32, {{0, 0, 0xEFE4}, {31, 0, 0x233F}}},
        {"basn3p02.png", 32, 32, {{0, 0, 0x001F}, {31, 0, 0x07E0}, {5, 29, 0xFFE0}}},
        {"basn3p04.png", 32, 32, {{0, 0, 0xF800}, {31, 0, 0x07F3}, {16, 16, 0x07FF}, {31, 31, 0xF817}}},
        {"basn3p08.png", 32, 32, {{16, 16, 0x07E0}, {5, 29, 0xFF7B}, {31, 31, 0xFFFF}}},
        {"basn4a08.png", 32, 32, {{0, 0, 0xFFFF}, {16, 16, 0x7BCF}, {5, 29, 0x1082}}},
        {"basn4a16.png", 32, 32, {{5, 29, 0x39C7}}},
        {"basn6a08.png", 32, 32, {{0, 0, 0xF801}, {16, 16, 0x07E0}, {5, 29, 0x031F}, {31, 31, 0x011F}}},
        {"basn6a16.png", 32, 32, {{0, 0, 0xFFE0}, {31, 0, 0x07E0}, {16, 16, 0x001F}, {5, 29, 0xE003}}},
        {"ftbbn0g01.png", 32, 32, {{0, 0, 0x0000}, {16, 16, 0xFFFF}}},
        {"ftbbn0g04.png", 32, 32, {{0, 0, 0xFFFF}, {16, 16, 0x9CD3}}},
        {"ftbbn2c16.png", 32, 32, {{0, 0, 0xFFFF}, {16, 16, 0x9CF3}}},
        {"ftbrn2c08.png", 32, 32, {{0, 0, 0xFFFF}, {16, 16, 0x9CF3}}},
        {"ftbwn3p08.png", 32, 32, {{0, 0, 0xFFFF}, {16, 16, 0x9CF3}}},
        {"ftp0n0g08.png", 32, 32, {{0, 0, 0x7BEF}, {16, 16, 0x9CF3}}},
        {"ftp1n3p08.png", 32, 32, {{0, 0, 0xFFFF}, {16, 16, 0x9CF3}}},
    };
    for (const SuiteImage& image : images) {
        SCOPED_TRACE(image.file);
        const std::string bytes = ReadFile(TESTDATA + "/pngsuite/" + image.file);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(Decode(bytes), S_OK);
        // The size has to be right before the points are looked up, because the index below is
        // formed from the expected width.
        ASSERT_EQ(surface.GetWidth(), image.width);
        ASSERT_EQ(surface.GetHeight(), image.height);
        const std::vector<uint16_t> pixels = LogicalPixels(surface);
        for (const SamplePoint& p : image.points) {
            EXPECT_EQ(pixels[p.y * image.width + p.x], p.colour) << "at " << p.x << "," << p.y;
        }
    }
    // Every interlaced file is refused, whatever its colour type.
    for (const char* name : {"ibasn0g08.png", "ibasn2c16.png", "ibasn3p08.png", "ibasn4a16.png", "ibasn6a08.png",
                             "iftbbn3p08.png", "iftp1n3p08.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Decode(ReadFile(TESTDATA + "/pngsuite/" + name)), FW_E_BAD_IMAGE);
    }
}

// The pixels of a suite file, or nothing when it does not decode.
std::vector<uint16_t> DecodeFile(DecoderTest*, Surface& surface, GraphicsContext& context, const std::string& path,
                                 HRESULT* result)
{
    const std::string bytes = ReadFile(path);
    *result = LoadImageData(context.GetState(), 0, &surface, Bytes(bytes), static_cast<uint32_t>(bytes.size()));
    // An empty result marks failure. On success the surface still holds the picture, so callers
    // can go on to read its size.
    return *result == S_OK ? LogicalPixels(surface) : std::vector<uint16_t>();
}

TEST_P(DecoderTest, BmpSuiteGoodImagesDecodeToTheirPictures)
{
    const std::string g = TESTDATA + "/bmpsuite/g/";
    HRESULT hr = S_OK;
    // The same picture in different encodings decodes to the same pixels.
    const std::vector<uint16_t> pal8 = DecodeFile(this, surface, context, g + "pal8.bmp", &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(surface.GetWidth(), 127);
    ASSERT_EQ(surface.GetHeight(), 64);
    for (const char* twin : {"pal8-0.bmp", "pal8rle.bmp", "pal8v4.bmp", "pal8v5.bmp"}) {
        SCOPED_TRACE(twin);
        // No separate check of hr is needed: a failed decode returns an empty vector, which cannot
        // equal the 127 * 64 pixels of pal8.
        EXPECT_EQ(DecodeFile(this, surface, context, g + twin, &hr), pal8);
    }
    const std::vector<uint16_t> pal4 = DecodeFile(this, surface, context, g + "pal4.bmp", &hr);
    // Two failed decodes would compare equal here, but the table below asserts that pal4.bmp
    // decodes, and likewise rgb24.bmp.
    EXPECT_EQ(DecodeFile(this, surface, context, g + "pal4rle.bmp", &hr), pal4);
    const std::vector<uint16_t> rgb24 = DecodeFile(this, surface, context, g + "rgb24.bmp", &hr);
    EXPECT_EQ(DecodeFile(this, surface, context, g + "rgb24pal.bmp", &hr), rgb24);

    // Known colours of the suite's picture: red top left, black bottom left, white and grey bands.
    const std::vector<SuiteImage> images = {
        {"rgb24.bmp", 127, 64, {{0, 0, 0xF800}, {126, 0, 0x9CF7}, {0, 63, 0x0000}, {63, 32, 0xFFFF}, {20, 10, 0xD534}}},
        {"pal8.bmp", 127, 64, {{0, 0, 0xF800}, {126, 0, 0x9D59}, {0, 63, 0x0000}, {63, 32, 0xFFFF}, {20, 10, 0xFD59}}},
        {"pal4.bmp", 127, 64, {{0, 0, 0xF800}, {126, 0, 0xFC1F}, {0, 63, 0x0000}, {63, 32, 0xFFFF}}},
        {"pal8w124.bmp", 124, 61, {{0, 0, 0xF800}, {123, 0, 0x9C13}, {0, 60, 0x3000}, {62, 30, 0xFFFF}}},
        {"pal8w125.bmp", 125, 62, {{0, 0, 0xF800}, {124, 0, 0xCD59}, {0, 61, 0x0000}, {62, 31, 0xFFFF}}},
        {"pal8w126.bmp", 126, 63, {{0, 0, 0xF800}, {125, 0, 0x9C13}, {0, 62, 0x0000}, {63, 31, 0xFFFF}}},
        {"pal8nonsquare.bmp", 127, 32, {{0, 0, 0xF800}, {126, 0, 0x9D59}, {0, 31, 0x0000}, {20, 10, 0xCD59}}},
    };
    for (const SuiteImage& image : images) {
        SCOPED_TRACE(image.file);
        const std::vector<uint16_t> pixels = DecodeFile(this, surface, context, g + image.file, &hr);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(surface.GetWidth(), image.width);
        ASSERT_EQ(surface.GetHeight(), image.height);
        for (const SamplePoint& p : image.points) {
            EXPECT_EQ(pixels[p.y * image.width + p.x], p.colour) << "at " << p.x << "," << p.y;
        }
    }
    // Two-colour images: the same bit pattern through different palettes.
    const std::vector<uint16_t> pal1 = DecodeFile(this, surface, context, g + "pal1.bmp", &hr);
    const std::vector<uint16_t> pal1bg = DecodeFile(this, surface, context, g + "pal1bg.bmp", &hr);
    ASSERT_EQ(pal1.size(), pal1bg.size());
    for (size_t i = 0; i < pal1.size(); ++i) {
        // Black becomes (64, 64, 255), packed 0x421F, and the other colour (64, 255, 64), packed
        // 0x47E8. The sizes were compared first because both vectors share the index.
        ASSERT_EQ(pal1bg[i], pal1[i] == 0 ? PackRgb565(64, 64, 255) : PackRgb565(64, 255, 64)) << i;
    }
    // What we do not read: 16 and 32 bits, the OS/2 header, top-down rows.
    for (const char* refused :
         {"rgb16.bmp", "rgb16-565.bmp", "rgb32.bmp", "rgb32bf.bmp", "pal8os2.bmp", "pal8topdown.bmp"}) {
        SCOPED_TRACE(refused);
        DecodeFile(this, surface, context, g + refused, &hr);
        EXPECT_EQ(hr, FW_E_BAD_IMAGE);
    }
}

// No picture is expected of these files, only an orderly end: success or FW_E_BAD_IMAGE, a pixel
// count that fits the size, and no lock left behind.
TEST_P(DecoderTest, EveryQuestionableAndBadFileEndsWithAResult)
{
    for (const char* folder : {"/bmpsuite/q", "/bmpsuite/b", "/bmpsuite/g", "/pngsuite"}) {
        for (const auto& entry : std::filesystem::directory_iterator(TESTDATA + folder)) {
            if (entry.path().extension() != ".bmp" && entry.path().extension() != ".png") {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            HRESULT hr = S_OK;
            const std::vector<uint16_t> pixels = DecodeFile(this, surface, context, entry.path().string(), &hr);
            EXPECT_TRUE(hr == S_OK || hr == FW_E_BAD_IMAGE) << std::hex << hr;
            if (hr == S_OK) {
                // LogicalPixels returns nothing when the surface cannot be locked, so this also
                // shows that a successful decode leaves one that can be.
                EXPECT_EQ(pixels.size(), static_cast<size_t>(surface.GetWidth()) * surface.GetHeight());
            }
            EXPECT_FALSE(surface.IsLocked());
        }
    }
}

}  // namespace
