// The system image decoder against sizes the data cannot hold: a GIF without an image, a huge GIF screen around
// a one-pixel image, a JPEG header declaring far more than its data: refused without an allocation of that size.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "platform/device/testing.h"
#include "platform/gdi.h"
#include "tests/support/harness.h"

#if defined(__SANITIZE_ADDRESS__)
// Set for both ways compilers announce AddressSanitizer: a predefined macro, or a feature test
// that is asked only where that operator exists.
#define MINDSPRINT_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MINDSPRINT_ALLOCATION_HOOKS 1
#endif
#endif

#if defined(MINDSPRINT_ALLOCATION_HOOKS)
// The sanitizer runtime's allocation hooks (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// The largest single allocation while watching, through the sanitizer's allocation hooks.
std::atomic<bool> watching{false};
// The highest size seen since the test last set it to zero. Atomic, like the flag, because the
// hook runs in whichever thread allocates.
std::atomic<size_t> largest{0};

#if defined(MINDSPRINT_ALLOCATION_HOOKS)
// Runs inside the allocator, so it touches two atomics and nothing else; an allocation here would
// call the hook again.
void OnMalloc(const volatile void*, size_t size)
{
    if (watching.load(std::memory_order_relaxed) && size > largest.load(std::memory_order_relaxed)) {
        largest.store(size, std::memory_order_relaxed);
    }
}
void OnFree(const volatile void*) {}
// Installed during static initialization, before main. False when the runtime refuses the hooks,
// and then the size check in the test is skipped.
const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
// Without the sanitizer the test still checks results and bitmaps, just not allocation sizes.
const bool hooked = false;
#endif

// Low byte first, as GIF stores its numbers: 8191 is 0x1FFF and becomes FF 1F.
Bytes Le16(int v)
{
    return {uint8_t(v), uint8_t(v >> 8)};
}

// A GIF screen of that size with a two-colour table, optionally holding one pixel (index 1) at (left, top).
Bytes MakeGif(int width, int height, bool withImage, int left = 0, int top = 0)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    for (int v : {width, height}) {
        Bytes b = Le16(v);
        gif.insert(gif.end(), b.begin(), b.end());
    }
    // The flag byte 0x80 announces a global table whose size bits are zero, which means two
    // entries; background index and aspect follow, then black and white.
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    if (withImage) {
        // The image block is always one pixel, whatever the screen size. Its three codes take 9
        // bits, so they spill into a second byte: 4 + 8 + 64 = 0x4C, then 5 >> 2 = 1.
        gif.push_back(',');
        for (int v : {left, top, 1, 1}) {
            Bytes b = Le16(v);
            gif.insert(gif.end(), b.begin(), b.end());
        }
        // No local table; codes of 3 bits: clear (4), index 1, end (5).
        gif.insert(gif.end(), {0, 2, 2, uint8_t(4 | (1 << 3) | ((5 & 3) << 6)), uint8_t(5 >> 2), 0});
    }
    gif.push_back(';');
    return gif;
}

// A small grey JPEG whose frame header then claims another size.
Bytes MakeJpeg(int width, int height, int claimedWidth, int claimedHeight)
{
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the output itself with malloc, and the caller has
    // to free it.
    jpeg_mem_dest(&jpeg, &out, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3, 128);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&jpeg);
    // Destroying the compressor does not release the output buffer, and the bytes must be copied
    // out before this.
    std::free(out);
    // Looks for the baseline frame header FF C0. After the marker come two length bytes and one
    // precision byte, so height sits at +5 and width at +7, high byte first: 8192 is written as 20
    // 00. The bound keeps the last write, at i + 8, inside the vector.
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = uint8_t(claimedHeight >> 8);
            bytes[i + 6] = uint8_t(claimedHeight);
            bytes[i + 7] = uint8_t(claimedWidth >> 8);
            bytes[i + 8] = uint8_t(claimedWidth);
            break;
        }
    }
    return bytes;
}

class DecoderSizeTest : public harness::DeviceTest {};

// The claimed sides stay within the 8192 the request allows, so the limits alone cannot explain a
// refusal. At 24 bits the 8191x7967 screen would need about 195 million bytes, against a few dozen
// bytes of data.
TEST_F(DecoderSizeTest, NothingIsMadeForASizeTheDataCannotHold)
{
    struct Case {
        const char* what;
        Bytes data;
        bool decoded;
        int width;
        int height;
    };
    const Case cases[] = {
        {"a GIF screen without an image", MakeGif(8191, 7967, false), false, 0, 0},
        {"a one-pixel image on a huge GIF screen", MakeGif(8191, 7967, true), false, 0, 0},
        {"a one-pixel image far out on a huge GIF screen", MakeGif(8191, 7967, true, 8000, 7000), false, 0, 0},
        {"a one-pixel image on a small GIF screen", MakeGif(64, 48, true, 5, 6), true, 64, 48},
        {"a JPEG claiming 8192x8192", MakeJpeg(16, 16, 8192, 8192), false, 0, 0},
        {"a JPEG of its own size", MakeJpeg(16, 16, 16, 16), true, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP bitmap = nullptr;
        DecompressImageInfo request = {};
        request.dwSize = sizeof(request);
        request.pbBuffer = const_cast<BYTE*>(c.data.data());
        request.dwBufferMax = DWORD(c.data.size());
        request.dwBufferCurrent = DWORD(c.data.size());
        request.phBM = &bitmap;
        request.iBitDepth = 24;
        request.iScale = 100;
        request.iMaxWidth = 8192;
        request.iMaxHeight = 8192;
        request.crTransparentOverride = RGB(255, 0, 255);
        // Cleared before watching starts, so that each case is judged by its own peak and not by
        // an earlier one.
        largest = 0;
        watching = true;
        HRESULT result = DecompressImageIndirect(&request);
        // Stops right after the call, so that allocations made by the checks below are not
        // counted.
        watching = false;
        EXPECT_EQ(result >= 0, c.decoded);
        if (hooked) {
            // The limit is 1 MiB and holds for accepted images too; the 64x48 screen needs 64 * 48
            // * 3 = 9216 bytes.
            EXPECT_LT(largest.load(), size_t(1) << 20) << "bytes allocated at once";
        }
        if (!c.decoded) {
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(bitmap, nullptr);
        BITMAP info = {};
        ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        DeleteObject(bitmap);
    }
    // Covers all the cases together: accepted bitmaps were deleted above, so anything left would
    // come from a refused image.
    EXPECT_EQ(TestGdiObjectCount(), 0);
}

}  // namespace
