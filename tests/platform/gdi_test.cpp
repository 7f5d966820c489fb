// Memory DCs and DIB sections as the surface GDI access and the image decoder's copy use them: exact 24-to-16-bit
// conversion, row order and padding, selection rules, and handles that fail cleanly once stale or foreign.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/testing.h"
#include "platform/gdi.h"
#include "tests/support/harness.h"

namespace {

// Builds small bitmaps, writes their pixels straight into memory, copies them with BitBlt and
// reads the result back from memory. MakeDib returns the bitmap handle together with the pointer
// to its bits, and both stay null when creation fails. Blit does the whole select, copy and
// deselect sequence, so a test can delete its bitmaps right afterwards. The last tests leave these
// steps to explicit calls, because there the order of selecting, deleting and releasing is itself
// under test. Each test deletes the bitmaps it made, since the bits belong to them.
struct Dib {
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
};

// The sign of the height picks the row order: positive stores the bottom row first, negative the
// top row. The masks matter for BI_BITFIELDS only, which is why they default to 0.
Dib MakeDib(int width, int height, int bitCount, DWORD compression, DWORD r = 0, DWORD g = 0, DWORD b = 0)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bitCount);
    info.bmiHeader.biCompression = compression;
    // For BI_BITFIELDS the first three colour entries carry the red, green and blue masks instead
    // of colours.
    info.bmiColors[0] = r;
    info.bmiColors[1] = g;
    info.bmiColors[2] = b;
    void* bits = nullptr;
    Dib dib;
    dib.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dib.bits = static_cast<uint8_t*>(bits);
    return dib;
}

Dib Make565(int width, int height)
{
    return MakeDib(width, height, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F);
}

// Here y counts rows as stored, which are image rows only in a top-down bitmap. A stride of 0 will
// do as long as y is 0. Copying the two bytes out avoids any demand on alignment.
uint16_t Pixel16(const Dib& dib, int stride, int x, int y)
{
    uint16_t v;
    std::memcpy(&v, dib.bits + size_t(y) * size_t(stride) + size_t(x) * 2, 2);
    return v;
}

// Blits src onto dst through two memory DCs, as the decoder's copy does.
BOOL Blit(HBITMAP dst, HBITMAP src, int x, int y, int w, int h, int sx = 0, int sy = 0)
{
    HDC screen = GetDC(nullptr);
    HDC to = CreateCompatibleDC(screen);
    HDC from = CreateCompatibleDC(to);
    // The screen DC serves only to create the first memory DC and can go before the copy.
    ReleaseDC(nullptr, screen);
    // The two bitmaps must differ, since a bitmap can be selected into one DC at a time. The
    // previous objects are kept and selected back below, which frees both bitmaps before the DCs
    // are deleted.
    HGDIOBJ oldTo = SelectObject(to, dst);
    HGDIOBJ oldFrom = SelectObject(from, src);
    BOOL ok = BitBlt(to, x, y, w, h, from, sx, sy, SRCCOPY);
    SelectObject(to, oldTo);
    SelectObject(from, oldFrom);
    DeleteDC(to);
    DeleteDC(from);
    return ok;
}

class GdiTest : public harness::DeviceTest {};

TEST_F(GdiTest, TwentyFourBitColoursPackTruncatingTo565)
{
    // Packing drops the low 3, 2 and 3 bits. (7, 3, 7) therefore gives 0, where rounding would
    // give 0x0821, and (8, 4, 8) is the first colour with a 1 in each field: 1 << 11 | 1 << 5 | 1
    // = 0x0821. (247, 251, 247) stays one step below full in each field, 30, 62 and 30, or 0xF7DE.
    const struct {
        uint8_t r, g, b;
        uint16_t packed;
    } cases[] = {
        {0, 0, 0, 0x0000},
        {255, 255, 255, 0xFFFF},
        {7, 3, 7, 0x0000},
        {8, 4, 8, 0x0821},
        {255, 0, 0, 0xF800},
        {0, 255, 0, 0x07E0},
        {0, 0, 255, 0x001F},
        {255, 0, 255, 0xF81F},
        {0x12, 0x34, 0x56, ((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3)},
        {247, 251, 247, 0xF7DE},
    };
    // Ten cases make a row of 30 bytes, padded to 32.
    const int n = int(sizeof(cases) / sizeof(cases[0]));
    // One source row of every case; width n makes the 24-bit rows need padding.
    Dib src = MakeDib(n, -1, 24, BI_RGB);
    Dib dst = Make565(n, -1);
    ASSERT_NE(src.bitmap, nullptr);
    ASSERT_NE(dst.bitmap, nullptr);
    for (int i = 0; i < n; ++i) {
        // Pixels of 24 bits are stored blue first, so red goes to offset 2.
        src.bits[i * 3 + 0] = cases[i].b;
        src.bits[i * 3 + 1] = cases[i].g;
        src.bits[i * 3 + 2] = cases[i].r;
    }
    ASSERT_TRUE(Blit(dst.bitmap, src.bitmap, 0, 0, n, 1));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Pixel16(dst, 0, i, 0), cases[i].packed) << "case " << i;
    }
    DeleteObject(src.bitmap);
    DeleteObject(dst.bitmap);
}

TEST_F(GdiTest, RowsArePaddedAndBottomUpBitmapsStoreTheirLastRowFirst)
{
    // 3 x 2, bottom-up, 24 bits: rows of 9 bytes padded to 12; the first stored row is image row 1.
    Dib src = MakeDib(3, 2, 24, BI_RGB);
    Dib dst = Make565(3, -2);  // top-down, rows of 6 bytes padded to 8
    ASSERT_NE(src.bitmap, nullptr);
    ASSERT_NE(dst.bitmap, nullptr);
    BITMAP info = {};
    ASSERT_EQ(GetObjectW(src.bitmap, sizeof(info), &info), int(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmWidthBytes, 12);
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_EQ(info.bmBits, src.bits);
    ASSERT_EQ(GetObjectW(dst.bitmap, sizeof(info), &info), int(sizeof(BITMAP)));
    EXPECT_EQ(info.bmHeight, 2) << "top-down bitmaps report a positive height too";
    EXPECT_EQ(info.bmWidthBytes, 8);

    // Pixel 0 has its red byte at offset 2. In the next line pixel 2 starts at 2 * 3 = 6, where
    // its blue byte lies, and the 12 skips one padded row.
    src.bits[0 * 12 + 2] = 0xFF;  // stored row 0, pixel 0 red: image row 1
    src.bits[1 * 12 + 6] = 0xFF;  // stored row 1, pixel 2 blue: image row 0
    ASSERT_TRUE(Blit(dst.bitmap, src.bitmap, 0, 0, 3, 2));
    EXPECT_EQ(Pixel16(dst, 8, 2, 0), 0x001F);
    EXPECT_EQ(Pixel16(dst, 8, 0, 1), 0xF800);
    // A copy that forgot to turn the rows over would put the red pixel here.
    EXPECT_EQ(Pixel16(dst, 8, 0, 0), 0x0000);
    DeleteObject(src.bitmap);
    DeleteObject(dst.bitmap);
}

TEST_F(GdiTest, SixteenBitBlitsCopyOrConvertBetween565And555)
{
    Dib a = Make565(2, -1);
    Dib b = Make565(2, -1);
    // Five bits for each colour, so green has one bit less than in the other two bitmaps.
    Dib c = MakeDib(2, -1, 16, BI_BITFIELDS, 0x7C00, 0x03E0, 0x001F);
    ASSERT_TRUE(a.bitmap && b.bitmap && c.bitmap);
    const uint16_t pixels[2] = {0xF81F, 0x07E0};
    std::memcpy(a.bits, pixels, 4);
    ASSERT_TRUE(Blit(b.bitmap, a.bitmap, 0, 0, 2, 1));
    EXPECT_EQ(Pixel16(b, 0, 0, 0), 0xF81F);
    EXPECT_EQ(Pixel16(b, 0, 1, 0), 0x07E0);
    ASSERT_TRUE(Blit(c.bitmap, a.bitmap, 0, 0, 2, 1));
    // 0xF81F has red 31, green 0 and blue 31; red moves down one bit, giving 31 << 10 | 31 =
    // 0x7C1F. The other pixel's green shrinks from 63 to 31, giving 31 << 5 = 0x03E0.
    EXPECT_EQ(Pixel16(c, 0, 0, 0), 0x7C1F);
    EXPECT_EQ(Pixel16(c, 0, 1, 0), 0x03E0);
    for (Dib* d : {&a, &b, &c}) {
        DeleteObject(d->bitmap);
    }
}

TEST_F(GdiTest, BlitsAreClippedToBothBitmaps)
{
    Dib src = Make565(4, -4);
    Dib dst = Make565(2, -2);
    ASSERT_TRUE(src.bitmap && dst.bitmap);
    // Four pixels of 2 bytes fill a row of 8 without padding, so the source pixel at (x, y) holds
    // y * 4 + x + 1.
    for (int i = 0; i < 16; ++i) {
        uint16_t v = uint16_t(i + 1);
        std::memcpy(src.bits + i * 2, &v, 2);
    }
    // Larger than the target, and from a source point near its edge: only what both hold is copied.
    EXPECT_TRUE(Blit(dst.bitmap, src.bitmap, 0, 0, 100, 100));
    // Source pixel (1, 1) holds 1 * 4 + 1 + 1 = 6.
    EXPECT_EQ(Pixel16(dst, 4, 1, 1), 6);
    // Source pixel (3, 3) would land at (-1, 0), left of the target, and target column 0 would
    // need source column 4, which does not exist. The call copies nothing and still succeeds.
    EXPECT_TRUE(Blit(dst.bitmap, src.bitmap, -1, 0, 4, 4, 3, 3));
    EXPECT_EQ(Pixel16(dst, 4, 0, 0), 1) << "nothing of the source lies under the target";
    // Only source pixel (3, 3), which holds 16, has a place in the target, at (1, 1).
    EXPECT_TRUE(Blit(dst.bitmap, src.bitmap, 1, 1, 4, 4, 3, 3));
    EXPECT_EQ(Pixel16(dst, 4, 1, 1), 16);
    DeleteObject(src.bitmap);
    DeleteObject(dst.bitmap);
}

TEST_F(GdiTest, OnlyTheSupportedDibFormatsAreMade)
{
    // Accepted are 16 bits with the 565 or 555 masks and uncompressed 24 bits. A negative height
    // is valid, but a zero size or a negative width is not. The last row would need 300000 *
    // 100000 bytes, which does not fit in 32 bits, so a wrapped size must not pass as a small one.
    const struct {
        int width, height, bitCount;
        DWORD compression, r, g, b;
        bool made;
    } cases[] = {
        {4, -4, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F, true},
        {4, 4, 16, BI_BITFIELDS, 0x7C00, 0x03E0, 0x001F, true},
        {4, -4, 24, BI_RGB, 0, 0, 0, true},
        {4, -4, 16, BI_BITFIELDS, 0x0F00, 0x00F0, 0x000F, false},
        {4, -4, 32, BI_RGB, 0, 0, 0, false},
        {4, -4, 8, BI_RGB, 0, 0, 0, false},
        {4, -4, 24, BI_RLE8, 0, 0, 0, false},
        {0, -4, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F, false},
        {4, 0, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F, false},
        {-4, 4, 24, BI_RGB, 0, 0, 0, false},
        {100000, 100000, 24, BI_RGB, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.bitCount << " bits");
        Dib dib = MakeDib(c.width, c.height, c.bitCount, c.compression, c.r, c.g, c.b);
        EXPECT_EQ(dib.bitmap != nullptr, c.made);
        EXPECT_EQ(dib.bits != nullptr, c.made);
        if (dib.bitmap) {
            DeleteObject(dib.bitmap);
        }
    }
    // Starting from a non-null value shows that a failed call clears the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST_F(GdiTest, SelectionFollowsTheHandheldsRules)
{
    // Compared again at the end, to prove that everything made here was given back.
    int before = TestGdiObjectCount();
    Dib first = Make565(2, -2);
    Dib second = Make565(2, -2);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(first.bitmap && second.bitmap && dc && other);
    // The default bitmap has to be remembered: selecting it back is how the second bitmap is freed
    // below.
    HGDIOBJ original = SelectObject(dc, first.bitmap);
    ASSERT_NE(original, nullptr) << "a new DC holds a default bitmap";
    EXPECT_EQ(SelectObject(dc, second.bitmap), first.bitmap) << "the previous object comes back";
    EXPECT_EQ(SelectObject(other, second.bitmap), nullptr) << "a bitmap lives in one DC at a time";
    EXPECT_FALSE(DeleteObject(second.bitmap)) << "a selected bitmap cannot be deleted";
    EXPECT_EQ(SelectObject(dc, original), second.bitmap);
    EXPECT_TRUE(DeleteObject(second.bitmap));
    // The bits stay valid while the bitmap lives, wherever it was selected.
    SelectObject(dc, first.bitmap);
    // Deleting the DC also releases the bitmap still selected in it, so that bitmap can be deleted
    // afterwards.
    EXPECT_TRUE(DeleteDC(dc));
    // Two rows of two 16-bit pixels are 8 bytes, the whole bitmap.
    std::memset(first.bits, 0x5A, 8);
    EXPECT_TRUE(DeleteObject(first.bitmap));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_EQ(TestGdiObjectCount(), before);
}

TEST_F(GdiTest, StaleAndForeignHandlesFail)
{
    Dib dib = Make565(2, -2);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(dib.bitmap && dc && screen);
    BITMAP info = {};
    // A DC is no bitmap and a bitmap is no DC.
    EXPECT_EQ(SelectObject(dc, dc), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(dib.bitmap), dib.bitmap), nullptr);
    EXPECT_EQ(GetObjectW(dc, sizeof(info), &info), 0);
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(dib.bitmap)));
    EXPECT_FALSE(DeleteDC(screen)) << "screen DCs are released, not deleted";
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_FALSE(BitBlt(screen, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, 0x00EE0086u)) << "only SRCCOPY";
    // A record one byte too small gets nothing.
    EXPECT_EQ(GetObjectW(dib.bitmap, sizeof(info) - 1, &info), 0);
    // Once gone, a handle is refused everywhere.
    EXPECT_TRUE(DeleteObject(dib.bitmap));
    EXPECT_FALSE(DeleteObject(dib.bitmap));
    EXPECT_EQ(GetObjectW(dib.bitmap, sizeof(info), &info), 0);
    // The DC is still alive here, so the refusal is due to the deleted bitmap.
    EXPECT_EQ(SelectObject(dc, dib.bitmap), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    // A null DC is accepted above, but a released one is not treated as null.
    EXPECT_EQ(CreateCompatibleDC(screen), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    // A value that was never handed out must be turned down, not followed as a pointer.
    EXPECT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234)), sizeof(info), &info), 0);
}

}  // namespace
