// The system image decoder: small JPEG and GIF images made here decode into 24-bit bitmaps the GDI calls take;
// garbage, truncated, oversized and damaged streams are refused without leaking a bitmap.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "platform/device/testing.h"
#include "platform/gdi.h"
#include "tests/support/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A JPEG of one colour (red, green, blue), quality 95.
Bytes MakeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Null output makes the library allocate the buffer; it is freed below, after the bytes are
    // copied.
    jpeg_mem_dest(&jpeg, &out, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    // High quality keeps the loss small enough for the tolerance of 4 per channel that the
    // decoding test uses.
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    // Every row is the same, so one is filled here and handed over again for each scanline.
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&jpeg);
    std::free(out);
    return bytes;
}

// Output callback of giflib: the encoder's bytes are appended to the vector passed to EGifOpen as
// user data. Returning n reports everything as written; a smaller count would count as a failed
// write.
int GifWrite(GifFileType* gif, const GifByteType* data, int n)
{
    Bytes* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// The image rectangle is separate from the screen, so a recipe can leave a border around the
// image. Tests fill it by position: {5, 5, 1, 1, 3, 3, false, 2} is a 3x3 image at (1, 1) on a 5x5
// screen with index 2 transparent.
struct GifRecipe {
    int screenWidth, screenHeight;
    int left, top, width, height;
    bool interlace;
    int transparentIndex;  // -1: none
};

// A GIF with a four-colour palette (black, red, green, blue); pixel (x, y) of the image has index (x + y) % 4.
Bytes MakeGif(const GifRecipe& recipe)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Must come before the screen descriptor, because that call writes the version into the
    // header; the transparency extension belongs to GIF89.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, recipe.screenWidth, recipe.screenHeight, 2, 0, map);
    if (recipe.transparentIndex >= 0) {
        // Flag 0x01 switches transparency on, two bytes of delay stay zero, and the last byte is
        // the transparent index. The block applies to the image that follows, so it is written
        // before the image descriptor.
        GifByteType control[4] = {0x01, 0, 0, GifByteType(recipe.transparentIndex)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    // No local palette, so the pixels use the screen's palette.
    EGifPutImageDesc(gif, recipe.left, recipe.top, recipe.width, recipe.height, recipe.interlace, nullptr);
    std::vector<GifPixelType> line(size_t(recipe.width));
    auto putRow = [&](int y) {
        for (int x = 0; x < recipe.width; ++x) {
            line[size_t(x)] = GifPixelType((x + y) % 4);
        }
        EGifPutLine(gif, line.data(), recipe.width);
    };
    if (recipe.interlace) {
        // The encoder writes rows in the order it is given them, so the interlaced order has to be
        // produced here. For 11 rows the passes are 0, 8; then 4; then 2, 6, 10; then 1, 3, 5, 7,
        // 9.
        const int start[4] = {0, 4, 2, 1};
        const int step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = start[pass]; y < recipe.height; y += step[pass]) {
                putRow(y);
            }
        }
    } else {
        for (int y = 0; y < recipe.height; ++y) {
            putRow(y);
        }
    }
    // Closing writes the trailer byte, so the vector is complete only after this. The encoder
    // keeps its own copy of the palette, which is why the map is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Result of one decode. Whoever receives it owns the bitmap and has to delete it; without a
// bitmap, info stays all zero.
struct Decoded {
    HRESULT result = E_FAIL;
    HBITMAP bitmap = nullptr;
    BITMAP info = {};
};

// Hands over the whole buffer at once: maximum and current size are equal and no callback is set.
// The default limits are 8192 a side.
Decoded Decode(const Bytes& data, int maxWidth = 8192, int maxHeight = 8192, COLORREF transparent = 0)
{
    Decoded d;
    DecompressImageInfo request = {};
    request.dwSize = sizeof(request);
    request.pbBuffer = const_cast<BYTE*>(data.data());
    request.dwBufferMax = DWORD(data.size());
    request.dwBufferCurrent = DWORD(data.size());
    request.phBM = &d.bitmap;
    request.iBitDepth = 24;
    request.iScale = 100;
    request.iMaxWidth = maxWidth;
    request.iMaxHeight = maxHeight;
    request.crTransparentOverride = transparent;
    d.result = DecompressImageIndirect(&request);
    // Tests the handle and not the result, so a bitmap handed out along with a failure still
    // reaches the caller's checks.
    if (d.bitmap) {
        GetObjectW(d.bitmap, sizeof(d.info), &d.info);
    }
    return d;
}

// Blue, green, red of pixel (x, y) of a top-down 24-bit bitmap.
const uint8_t* Bgr(const Decoded& d, int x, int y)
{
    // Steps by the stored row width, because DIB rows are padded to 4 bytes: 13 pixels take 39
    // bytes, padded to 40, so pixel (12, 6) starts at 6 * 40 + 36 = 276.
    return static_cast<const uint8_t*>(d.info.bmBits) + size_t(y) * size_t(d.info.bmWidthBytes) + size_t(x) * 3;
}

class DecoderTest : public harness::DeviceTest {};

TEST_F(DecoderTest, JpegDecodesToA24BitBitmapOfItsSize)
{
    Decoded d = Decode(MakeJpeg(13, 7, 200, 40, 90));
    ASSERT_EQ(d.result, S_OK);
    ASSERT_NE(d.bitmap, nullptr);
    EXPECT_EQ(d.info.bmWidth, 13);
    EXPECT_EQ(d.info.bmHeight, 7);
    EXPECT_EQ(d.info.bmBitsPixel, 24);
    // The last pixel of the last row. Neither 13 nor 7 is a multiple of the 8-pixel JPEG block, so
    // this lies in a partly used block and also depends on the row width being right.
    const uint8_t* p = Bgr(d, 12, 6);
    EXPECT_NEAR(p[2], 200, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[0], 90, 4);
    EXPECT_TRUE(DeleteObject(d.bitmap));
}

TEST_F(DecoderTest, GifDecodesItsPaletteExactlyAndUndoesInterlacing)
{
    for (bool interlace : {false, true}) {
        SCOPED_TRACE(interlace ? "interlaced" : "progressive");
        Decoded d = Decode(MakeGif({5, 11, 0, 0, 5, 11, interlace, -1}));
        ASSERT_EQ(d.result, S_OK);
        EXPECT_EQ(d.info.bmWidth, 5);
        EXPECT_EQ(d.info.bmHeight, 11);
        // Indexed like the palette in MakeGif, with the bytes reversed: red, index 1, reads 0, 0,
        // 255.
        const uint8_t expected[4][3] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};  // as B, G, R
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 5; ++x) {
                ASSERT_EQ(std::memcmp(Bgr(d, x, y), expected[(x + y) % 4], 3), 0) << x << ", " << y;
            }
        }
        DeleteObject(d.bitmap);
    }
}

// Magenta is not in the palette of MakeGif, so finding it proves the override colour was used. It
// also reads the same in either byte order, while red does not.
TEST_F(DecoderTest, GifTransparencyAndTheScreenAroundTheImageTakeTheOverrideColour)
{
    // A 3x3 image at (1, 1) on a 5x5 screen; index 2 (green) transparent.
    Decoded d = Decode(MakeGif({5, 5, 1, 1, 3, 3, false, 2}), 8192, 8192, RGB(255, 0, 255));
    ASSERT_EQ(d.result, S_OK);
    const uint8_t magenta[3] = {255, 0, 255};
    const uint8_t red[3] = {0, 0, 255};
    EXPECT_EQ(std::memcmp(Bgr(d, 0, 0), magenta, 3), 0) << "outside the image";
    EXPECT_EQ(std::memcmp(Bgr(d, 4, 4), magenta, 3), 0) << "outside the image";
    EXPECT_EQ(std::memcmp(Bgr(d, 2, 1), red, 3), 0) << "image (1, 0): index 1";
    EXPECT_EQ(std::memcmp(Bgr(d, 3, 1), magenta, 3), 0) << "image (2, 0): index 2, transparent";
    DeleteObject(d.bitmap);
}

TEST_F(DecoderTest, RefusesWhatItCannotDecodeAndLeaksNothing)
{
    Bytes jpeg = MakeJpeg(16, 16, 10, 20, 30);
    Bytes gif = MakeGif({8, 8, 0, 0, 8, 8, false, -1});
    Bytes corruptJpeg = jpeg;
    // Begins halfway and spares the last two bytes, so the end marker stays in place and the
    // refusal has to come from the damaged data.
    for (size_t i = jpeg.size() / 2; i < jpeg.size() - 2; ++i) {
        corruptJpeg[i] = 0xFF;  // a run of markers where entropy data belongs
    }
    Bytes badGifImage = gif;
    // 13 bytes of signature and screen descriptor, 12 of palette (4 colours of 3 bytes), then 5 to
    // pass the comma, left and top: offset 30, the low byte of the width, which changes from 8 to
    // 200.
    badGifImage[13 + 12 + 5] = 200;  // the image's width byte: wider than the data that follows
    const struct {
        const char* what;
        Bytes data;
        int maxWidth, maxHeight;
    } cases[] = {
        {"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 8192, 8192},
        {"PNG signature", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0}, 8192, 8192},
        {"JPEG signature only", Bytes{0xFF, 0xD8, 0xFF}, 8192, 8192},
        {"GIF signature only", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 8192, 8192},
        {"JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), 8192, 8192},
        {"JPEG without its end", Bytes(jpeg.begin(), jpeg.end() - 2), 8192, 8192},
        {"JPEG damaged", corruptJpeg, 8192, 8192},
        {"GIF cut in half", Bytes(gif.begin(), gif.begin() + long(gif.size() / 2)), 8192, 8192},
        {"GIF damaged", badGifImage, 8192, 8192},
        {"JPEG wider than asked", jpeg, 15, 8192},
        {"JPEG taller than asked", jpeg, 8192, 15},
        {"GIF wider than asked", gif, 7, 8192},
        {"JPEG wider than 8192", MakeJpeg(8193, 1, 0, 0, 0), 100000, 100000},
        {"GIF screen of 9000", MakeGif({9000, 2, 0, 0, 2, 2, false, -1}), 100000, 100000},
    };
    // The baseline for the loop; comparing after each case names the one that left an object
    // behind.
    int objects = TestGdiObjectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d = Decode(c.data, c.maxWidth, c.maxHeight);
        EXPECT_LT(d.result, 0);
        EXPECT_EQ(d.bitmap, nullptr);
        EXPECT_EQ(TestGdiObjectCount(), objects);
    }
    // Every cut of the GIF fails cleanly (the reader never goes past the buffer).
    for (size_t n = 0; n < gif.size() - 1; ++n) {
        Bytes cut(gif.begin(), gif.begin() + long(n));
        Decoded d = Decode(cut);
        // Records the length and goes on, so one run lists every cut that decodes.
        if (d.result >= 0) {
            ADD_FAILURE() << "a GIF cut to " << n << " bytes decoded";
            DeleteObject(d.bitmap);
        }
    }
    // The largest sides allowed still decode.
    Decoded wide = Decode(MakeJpeg(8192, 1, 0, 0, 0));
    EXPECT_EQ(wide.result, S_OK);
    EXPECT_EQ(wide.info.bmWidth, 8192);
    DeleteObject(wide.bitmap);
}

TEST_F(DecoderTest, BadRequestsAreInvalidArguments)
{
    Bytes gif = MakeGif({2, 2, 0, 0, 2, 2, false, -1});
    // Starts as a non-null dummy, so the check further down can tell a cleared handle from an
    // untouched one.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(uintptr_t(1));
    // Bit depth, scale and both limits stay zero; the final call shows that such a request is
    // still accepted.
    DecompressImageInfo request = {};
    request.dwSize = sizeof(request);
    request.pbBuffer = gif.data();
    request.dwBufferMax = DWORD(gif.size());
    request.dwBufferCurrent = DWORD(gif.size());
    request.phBM = &bitmap;
    EXPECT_EQ(DecompressImageIndirect(nullptr), E_INVALIDARG);
    // Each bad request is a copy of the good one with a single field spoiled, so a wrong answer
    // points at that field.
    DecompressImageInfo small = request;
    small.dwSize = sizeof(request) - 4;
    EXPECT_EQ(DecompressImageIndirect(&small), E_INVALIDARG);
    DecompressImageInfo noOut = request;
    noOut.phBM = nullptr;
    EXPECT_EQ(DecompressImageIndirect(&noOut), E_INVALIDARG);
    DecompressImageInfo noData = request;
    noData.pbBuffer = nullptr;
    EXPECT_EQ(DecompressImageIndirect(&noData), E_INVALIDARG);
    // The short request and the one without data both point at this handle; the one without an out
    // pointer has nothing to clear.
    EXPECT_EQ(bitmap, nullptr) << "the out handle is cleared on failure";
    // The callbacks are not needed: the whole image is in the buffer.
    ASSERT_EQ(DecompressImageIndirect(&request), S_OK);
    DeleteObject(bitmap);
}

// Accepts exactly three bytes beginning with 'a' and hands the caller a 2x2 bitmap to delete. On a
// mismatch it leaves the out handle alone.
HRESULT FakeDecoder(const BYTE* data, DWORD size, HBITMAP* out)
{
    if (size != 3 || data[0] != 'a') {
        return E_FAIL;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    // A negative height makes the rows run top-down.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    *out = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    return *out ? S_OK : E_OUTOFMEMORY;
}

TEST_F(DecoderTest, ATestCanStandInForTheDecoder)
{
    TestSetImageDecoder(FakeDecoder);
    Decoded d = Decode(Bytes{'a', 'b', 'c'});
    EXPECT_EQ(d.result, S_OK);
    EXPECT_EQ(d.info.bmWidth, 2);
    DeleteObject(d.bitmap);
    // Null takes the replacement out again. The same three bytes, accepted a moment ago, must now
    // be refused.
    TestSetImageDecoder(nullptr);
    EXPECT_LT(Decode(Bytes{'a', 'b', 'c'}).result, 0);
}

}  // namespace
