// The test harness: headless device set-up and tear-down, input and frame helpers, PNG capture, file fixtures.
#include "tests/support/harness.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "platform/window.h"

namespace harness {

// Runs a test against a simulated handheld. HeadlessDevice selects a profile, installs the
// headless back-end, a fake clock and an in-memory registry, and points the program folder at a
// temporary directory that it owns. The input helpers inject events, which reach windows when
// DispatchPending pumps the queue; StepFrames does that after each clock advance. Captures go the
// other way, from ScreenImage through the RGB565 conversion to the libpng writer.
TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mindsprint-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy. On
    // failure path stays empty, which HeadlessDevice turns into not ready.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
        path = buffer.data();
    }
}

TempFolder::~TempFolder()
{
    if (!path.empty()) {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

bool WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteBytes(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same result as an empty file.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

HeadlessDevice::HeadlessDevice(const char* profile, DWORD startTick)
{
    // The folder member is built before this body runs, so its path is already known. The
    // remaining set-up runs even when this is false; callers must check Ready().
    ready = SelectDeviceProfile(profile) && !folder.Path().empty();
    SetBackend(CreateBackend("headless"));
    TestUseFakeClock(startTick);
    TestUseMemoryRegistry();
    TestSetProgramFolder(folder.Path());
}

HeadlessDevice::~HeadlessDevice()
{
    // The folder member is destroyed after this body, so the directory still exists while the
    // platform resets.
    TestResetPlatform();
}

void DeviceTest::SetUp()
{
    device = std::make_unique<HeadlessDevice>(Profile());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests may use device
    // unchecked.
    ASSERT_TRUE(device->Ready()) << "unknown device profile " << Profile();
}

void DeviceTest::TearDown()
{
    device.reset();
}

void Tap(int x, int y)
{
    TestInjectStylus(WM_LBUTTONDOWN, x, y);
    TestInjectStylus(WM_LBUTTONUP, x, y);
}

void Drag(int fromX, int fromY, int toX, int toY, int steps)
{
    // Keeps the divisor below from being zero.
    if (steps < 1) {
        steps = 1;
    }
    TestInjectStylus(WM_LBUTTONDOWN, fromX, fromY);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last move land exactly on the target: 10 to 20 in
        // 3 steps gives 13, 16, 20.
        TestInjectStylus(WM_MOUSEMOVE, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    }
    TestInjectStylus(WM_LBUTTONUP, toX, toY);
}

void PressKey(int virtualKey)
{
    TestInjectKey(virtualKey, true);
    TestInjectKey(virtualKey, false);
}

bool DispatchPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Messages queued behind WM_QUIT stay undispatched.
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void StepFrames(int frames, int framesPerSecond)
{
    if (framesPerSecond < 1) {
        framesPerSecond = 1;
    }
    // At 30 frames per second the steps are 33, 33 and 34 ms, so 30 frames make exactly 1000 ms.
    // The rounding restarts with each call: thirty calls of one frame make only 990 ms.
    for (int i = 0; i < frames; ++i) {
        // Whole milliseconds per frame, without drift over many frames.
        DWORD step = DWORD((long long)(i + 1) * 1000 / framesPerSecond - (long long)i * 1000 / framesPerSecond);
        // The clock moves first, so handlers run by this frame's dispatch see the new time.
        TestAdvanceClock(step);
        DispatchPending();
    }
}

std::vector<uint16_t> ScreenImage(int* width, int* height)
{
    int w = GetScreenWidth();
    int h = GetScreenHeight();
    std::vector<uint16_t> pixels(size_t(w) * size_t(h));
    ReadScreenImage(pixels.data());
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
    return pixels;
}

bool SaveRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back here with a nonzero value, which skips the block. ok
    // is set only after the last write call, so it is still false after such a jump.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, rgba + size_t(y) * size_t(width) * 4);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when writing failed, and a failed final
    // flush also counts as failure.
    return std::fclose(file) == 0 && ok;
}

bool SaveRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width) {
        return false;
    }
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[size_t(y) * size_t(stride) + size_t(x)];
            uint8_t* d = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The channels are shifted up without filling the low bits, so white 0xFFFF becomes
            // 248, 252, 248 and not 255 throughout.
            d[0] = uint8_t((p >> 11) << 3);
            d[1] = uint8_t(((p >> 5) & 0x3F) << 2);
            d[2] = uint8_t((p & 0x1F) << 3);
            d[3] = 0xFF;
        }
    }
    return SaveRgbaPng(path, rgba.data(), width, height);
}

bool SaveFrameBufferPng(const std::string& path)
{
    int w = 0;
    int h = 0;
    std::vector<uint16_t> image = ScreenImage(&w, &h);
    return SaveRgb565Png(path, image.data(), w, h, w);
}

std::string SaveFrameOnFailure(const std::string& suffix)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test || !testing::Test::HasFailure()) {
        return "";
    }
    std::filesystem::path folder = std::filesystem::path(MINDSPRINT_BINARY_DIR) / "failed-frames";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix + ".png";
    // Names of parameterised tests contain slashes, which would otherwise be taken as folders:
    // "A/B.Runs/3" becomes "A_B.Runs_3".
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    std::string path = (folder / name).string();
    if (!SaveFrameBufferPng(path)) {
        return "";
    }
    std::fprintf(stderr, "frame saved to %s\n", path.c_str());
    return path;
}

}  // namespace harness
