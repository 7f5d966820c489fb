// The harness later tests lean on: frame capture shows the screen upright, file fixtures round-trip, temporary
// folders go away, and frame stepping keeps the exact frame rate on the fake clock.
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"

namespace {

// Tests the test support itself by writing something with it and reading it back. Images go out
// through the harness and return through ReadPngRgba, which has libpng convert them to RGBA, so
// the expected bytes do not depend on how the file stores its pixels. It returns an empty vector
// on failure and then leaves width and height alone, so callers check the pixels first. The folder
// and clock tests compare the state before and after with exact values.
std::vector<uint8_t> ReadPngRgba(const std::string& path, int* width, int* height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // The libpng call below requires a zeroed structure with its version set.
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return pixels;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        // A failed read may have filled part of the buffer, and only an empty result tells the
        // caller of it.
        pixels.clear();
        return pixels;
    }
    *width = int(image.width);
    *height = int(image.height);
    return pixels;
}

TEST(HarnessTest, FrameCaptureShowsTheScreenUprightInTheSystemOrientation)
{
    harness::HeadlessDevice device("raw-240x320-rot90");
    GetFrameBufferOrigin()[0] = 0xF800;  // physical (0, 0), shown at the top right
    std::string path = device.ProgramFolder().File("frame.png");
    ASSERT_TRUE(harness::SaveFrameBufferPng(path));
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba = ReadPngRgba(path, &w, &h);
    ASSERT_FALSE(rgba.empty());
    // The 240x320 screen is captured turned, hence 320 wide and 240 high.
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    const uint8_t* topRight = &rgba[size_t(319) * 4];
    // Full red comes out as 0xF8, not 0xFF: the 5 bits are shifted up and the low bits stay 0.
    EXPECT_EQ(topRight[0], 0xF8);
    EXPECT_EQ(topRight[1], 0);
    EXPECT_EQ(topRight[2], 0);
    EXPECT_EQ(topRight[3], 0xFF);
    EXPECT_EQ(rgba[0], 0) << "the top left is black";
}

TEST(HarnessTest, ImagesOfAnyFormatAreWritten)
{
    harness::TempFolder folder;
    // The third value of each row, 0xDEAD, lies beyond the width and must not reach the image; the
    // second row starts at index 3.
    const uint16_t rgb565[] = {0xFFFF, 0x001F, 0xDEAD, 0x07E0, 0xBEEF, 0xDEAD};  // 2x2 with a stride of 3
    ASSERT_TRUE(harness::SaveRgb565Png(folder.File("a.png"), rgb565, 2, 2, 3));
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba = ReadPngRgba(folder.File("a.png"), &w, &h);
    ASSERT_EQ(rgba.size(), 16u);
    // The last pixel, 0xBEEF, has fields 23, 55 and 15, which give 23 * 8 = 0xB8, 55 * 4 = 0xDC
    // and 15 * 8 = 0x78.
    const uint8_t expected[16] = {0xF8, 0xFC, 0xF8, 0xFF, 0, 0, 0xF8, 0xFF, 0, 0xFC, 0, 0xFF, 0xB8, 0xDC, 0x78, 0xFF};
    EXPECT_EQ(std::memcmp(rgba.data(), expected, 16), 0);
    ASSERT_TRUE(harness::SaveRgbaPng(folder.File("b.png"), expected, 2, 2));
    EXPECT_EQ(ReadPngRgba(folder.File("b.png"), &w, &h), std::vector<uint8_t>(expected, expected + 16));
    EXPECT_FALSE(harness::SaveRgb565Png(folder.File("c.png"), rgb565, 3, 2, 2)) << "a stride below the width";
    EXPECT_FALSE(harness::SaveRgbaPng(folder.Path() + "/missing/d.png", expected, 2, 2));
}

TEST(HarnessTest, TemporaryFoldersAndFilesComeAndGo)
{
    std::string path;
    {
        // The inner scope ends the folder's life while it still holds a file, so removal must take
        // the content along.
        harness::TempFolder folder;
        path = folder.Path();
        ASSERT_FALSE(path.empty());
        const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF};
        ASSERT_TRUE(harness::WriteBytes(folder.File("x.bin"), bytes));
        EXPECT_EQ(harness::ReadBytes(folder.File("x.bin")), bytes);
        // A missing file reads as empty, so this result cannot tell it from a file of size 0.
        EXPECT_TRUE(harness::ReadBytes(folder.File("absent")).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HarnessTest, FrameSteppingAddsUpToWholeSeconds)
{
    harness::HeadlessDevice device("pocketpc-240x320", 1000);
    // Thirty frames must add exactly 1000 ms. Whole steps of 33 ms would add only 990, so the
    // fraction has to be carried along. Likewise 3 frames at 60 per second make 50 ms, not 3 * 16
    // = 48.
    harness::StepFrames(30);
    EXPECT_EQ(TestGetClock(), 2000u);
    harness::StepFrames(3, 60);
    EXPECT_EQ(TestGetClock(), 2050u);
}

}  // namespace
