// The test harness: a headless device chosen by profile on a fake clock with a temporary program folder, input
// helpers, frame stepping, frame capture to PNG and small file fixtures.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/types.h"

namespace harness {

// The six display variants of the game's data, each with a device profile that shows it.
struct DisplayVariant {
    const char* profile;
    int variant;
};
inline constexpr DisplayVariant DISPLAY_VARIANTS[] = {{"vga-480x640", 0},      {"pocketpc-240x320", 1},
                                                      {"pocketpc-320x240", 2}, {"pocketpc-320x320", 3},
                                                      {"wvga-480x800", 4},     {"wqvga-240x400", 5}};
inline void PrintTo(const DisplayVariant& v, std::ostream* out)
{
    *out << v.profile;
}

// A folder made with mkdtemp, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path; }
    // The host path of a file in the folder.
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// Small fixtures: write and read whole files.
bool WriteBytes(const std::string& path, const void* data, size_t size);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

// The simulated handheld for one test: the profile selected, the headless back-end, a fake clock at startTick,
// an in-memory registry and a temporary program folder. Its end resets the whole platform.
class HeadlessDevice {
public:
    explicit HeadlessDevice(const char* profile = "pocketpc-240x320", DWORD startTick = 0);
    ~HeadlessDevice();
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;
    // False when the profile is unknown.
    bool Ready() const { return ready; }
    const TempFolder& ProgramFolder() const { return folder; }

private:
    bool ready = false;
    TempFolder folder;
};

// A fixture holding a HeadlessDevice of Profile() (override it for another profile).
class DeviceTest : public ::testing::Test {
protected:
    virtual const char* Profile() const { return "pocketpc-240x320"; }
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<HeadlessDevice> device;
};

// Input as the back-end delivers it: queued now, turned into messages at the next pump (PeekMessageW).
// Points are device pixels of the system orientation.
void Tap(int x, int y);
void Drag(int fromX, int fromY, int toX, int toY, int steps);
void PressKey(int virtualKey);  // down, then up

// Dispatches every queued message to its window; false when WM_QUIT came.
bool DispatchPending();
// Advances the fake clock by n frames of the given rate (the exact millisecond sum), dispatching between frames.
void StepFrames(int frames, int framesPerSecond = 30);

// The presented image: the frame buffer upright in the system orientation, RGB565 row by row.
std::vector<uint16_t> ScreenImage(int* width, int* height);
// PNG files (libpng): the presented image; any RGB565 image (stride in pixels); any RGBA image.
bool SaveFrameBufferPng(const std::string& path);
bool SaveRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height, int stride);
bool SaveRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height);
// When the running test has failed so far: saves the presented image as <build>/failed-frames/<suite>.<test>.png
// (the suffix tells several captures of one test apart) and returns its path; else returns "".
std::string SaveFrameOnFailure(const std::string& suffix = "");

}  // namespace harness
