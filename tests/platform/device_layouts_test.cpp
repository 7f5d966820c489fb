// Every device profile: a pixel written through the pointer and pitches that GAPI or the raw escape report lands
// on that physical pixel of the frame buffer, and on the right point of the presented (upright) image.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/gapi.h"
#include "platform/gdi.h"
#include "tests/support/harness.h"

namespace {

// The profiles that draw through GAPI, through a usable raw frame buffer, or all of them.
enum Path { ANY, GAPI, RAW };

// Reads the profile list itself, not the active device, so it can supply test parameters before
// any device exists. A profile may qualify for both GAPI and RAW, or for neither and then appear
// only under ANY.
std::vector<std::string> Profiles(Path path)
{
    int count = 0;
    const DeviceProfile* list = GetDeviceProfileList(&count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const DeviceProfile& p = list[i];
        bool gapi = p.gxPresent && !p.fixedFrameBuffer;
        // The version is folded into one number: 4.21 becomes 421 and qualifies, 4.20 becomes 420
        // and does not.
        bool raw = p.osMajor * 100 + p.osMinor >= 421 && p.rawFault == RAW_FAULT_NONE;
        if (path == ANY || (path == GAPI && gapi) || (path == RAW && raw)) {
            names.push_back(p.name);
        }
    }
    return names;
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so raw-240x320-rot90
// becomes raw_240x320_rot90. Two profiles must not differ only in punctuation, or their test names
// would collide.
std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// Where a frame pointer and byte pitches say physical (px, py) is.
void WritePhysical(void* frame, int cbx, int cby, int px, int py, uint16_t value)
{
    // Pitches are in bytes and may be negative, hence the byte pointer and signed arithmetic. With
    // pitches -640 and 2, pixel (1, 0) lies 640 bytes before the frame pointer and (0, 1) lies 2
    // bytes after it.
    uint8_t* p = static_cast<uint8_t*>(frame) + (long long)px * cbx + (long long)py * cby;
    std::memcpy(p, &value, sizeof(value));
}

int NonZeroScreenPixels(const std::vector<uint16_t>& image)
{
    int n = 0;
    for (uint16_t p : image) {
        n += p != 0;
    }
    return n;
}

// Where the upright screen shows physical (px, py): the system turns its screen content by its orientation.
void UprightPoint(int px, int py, int* x, int* y)
{
    // Works the turn out from the profile alone, without ScreenToPhysical, so the screen image is
    // checked against an independent calculation. For a 240x320 buffer at DMDO_90, physical (1, 0)
    // gives x = 320 - 1 - 0 = 319 and y = 1.
    const DeviceProfile* p = GetDeviceProfile();
    int pw = p->physicalWidth;
    int ph = p->physicalHeight;
    switch (p->systemOrientation) {
        case DMDO_90:
            *x = ph - 1 - py;
            *y = px;
            break;
        case DMDO_180:
            *x = pw - 1 - px;
            *y = ph - 1 - py;
            break;
        case DMDO_270:
            *x = py;
            *y = pw - 1 - px;
            break;
        default:
            *x = px;
            *y = py;
            break;
    }
}

// Writes the four corners and an inner point one at a time and checks each lands on its own pixel alone.
void CheckWrites(void* frame, int width, int height, int cbx, int cby)
{
    // The corners expose a wrong sign or length of a pitch, and the inner point has unequal
    // coordinates so that swapped axes show. The buffer must start black and be larger than 7 by
    // 13.
    const int points[][2] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {7, 13}};
    for (const auto& pt : points) {
        SCOPED_TRACE(testing::Message() << "physical (" << pt[0] << ", " << pt[1] << ")");
        WritePhysical(frame, cbx, cby, pt[0], pt[1], 0xF81F);
        EXPECT_EQ(ReadPhysicalPixel(pt[0], pt[1]), 0xF81F);
        int w = 0;
        int h = 0;
        std::vector<uint16_t> screen = harness::ScreenImage(&w, &h);
        // Exactly one lit pixel means that the write neither spilled over nor shows up twice.
        EXPECT_EQ(NonZeroScreenPixels(screen), 1);
        int x = 0;
        int y = 0;
        UprightPoint(pt[0], pt[1], &x, &y);
        EXPECT_EQ(screen[size_t(y) * size_t(w) + size_t(x)], 0xF81F) << "at screen (" << x << ", " << y << ")";
        // Back to black, or the count for the next point would be 2.
        WritePhysical(frame, cbx, cby, pt[0], pt[1], 0);
    }
}

class ProfileTest : public testing::TestWithParam<std::string> {
protected:
    // The device must exist before the test body runs, because the body asks GetDeviceProfile for
    // the profile named by the parameter.
    void SetUp() override { device = std::make_unique<harness::HeadlessDevice>(GetParam().c_str()); }
    void TearDown() override { device.reset(); }
    std::unique_ptr<harness::HeadlessDevice> device;
};

// Parameters are bound to a fixture class, so each of the three profile lists needs a class of its
// own, even an empty one.
class GapiProfileTest : public ProfileTest {};
class RawProfileTest : public ProfileTest {};
class EveryProfileTest : public ProfileTest {};

TEST_P(GapiProfileTest, PointerAndPitchesAddressThePhysicalPixel)
{
    // There is no real window; the address of a local merely gives a non-null handle.
    int token = 0;
    ASSERT_NE(PlatformGXOpenDisplay(reinterpret_cast<HWND>(&token), GX_FULLSCREEN), 0);
    GXDisplayProperties props = PlatformGXGetDisplayProperties();
    EXPECT_EQ(props.cBPP, 16);
    // The mask covers two flags at once: 0x80 must be set and 0x40 clear.
    EXPECT_EQ(props.ffFormat & 0xC0, 0x80u) << "RGB565, not RGB555";
    // One pitch must step a single 16-bit pixel, in either direction. This is an ASSERT because
    // the writes below rely on the pitches.
    ASSERT_TRUE(std::abs(props.cbxPitch) == 2 || std::abs(props.cbyPitch) == 2);
    void* frame = PlatformGXBeginDraw();
    ASSERT_NE(frame, nullptr);
    CheckWrites(frame, int(props.cxWidth), int(props.cyHeight), props.cbxPitch, props.cbyPitch);

    // Counted after the pixel checks, so that only EndDraw lies between the two readings and
    // exactly one present is due to it.
    uint32_t before = GetPresentCount();
    PlatformGXEndDraw();
    EXPECT_EQ(GetPresentCount(), before + 1);
    PlatformGXCloseDisplay();
}

TEST_P(RawProfileTest, EscapeDescribesTheFrameBuffer)
{
    const DeviceProfile* profile = GetDeviceProfile();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // Zeroed first, so an escape that fills in nothing leaves a null frame pointer and the ASSERT
    // below stops the test before writing.
    RawFrameBufferInfo info = {};
    EXPECT_GT(ExtEscape(screen, GETRAWFRAMEBUFFER, 0, nullptr, sizeof(info), reinterpret_cast<LPSTR>(&info)), 0);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(info.wBPP, 16);
    EXPECT_EQ(info.wFormat, FORMAT_565);
    ASSERT_NE(info.pFramePointer, nullptr);
    EXPECT_EQ(info.cxPixels, profile->physicalWidth);
    EXPECT_EQ(info.cyPixels, profile->physicalHeight);
    CheckWrites(info.pFramePointer, info.cxPixels, info.cyPixels, info.cxStride, info.cyStride);
}

TEST_P(EveryProfileTest, ScreenIsThePhysicalBufferTurnedUpright)
{
    const DeviceProfile* profile = GetDeviceProfile();
    // A quarter turn swaps the sides: a 240x320 buffer at DMDO_90 gives a 320x240 screen.
    bool quarterTurn = profile->systemOrientation == DMDO_90 || profile->systemOrientation == DMDO_270;
    EXPECT_EQ(GetScreenWidth(), quarterTurn ? profile->physicalHeight : profile->physicalWidth);
    EXPECT_EQ(GetScreenHeight(), quarterTurn ? profile->physicalWidth : profile->physicalHeight);
}

// A profile added to the device list joins by itself the suites whose conditions it meets.
INSTANTIATE_TEST_SUITE_P(Profiles, GapiProfileTest, testing::ValuesIn(Profiles(GAPI)), TestName);
INSTANTIATE_TEST_SUITE_P(Profiles, RawProfileTest, testing::ValuesIn(Profiles(RAW)), TestName);
INSTANTIATE_TEST_SUITE_P(Profiles, EveryProfileTest, testing::ValuesIn(Profiles(ANY)), TestName);

// Where physical pixels appear on the upright screen in each system orientation (a 240x320 buffer).
struct TurnCase {
    const char* profile;
    int px, py;  // physical pixel
    int x, y;    // where the screen shows it
};

// The results are written out by hand, not computed. The origin shows which corner it moves to,
// and its neighbours show the direction of each axis, which tells a turn from a mirror image. At
// rot90, (0, 1) gives x = 320 - 1 - 1 = 318 and y = 0.
const TurnCase TURN_CASES[] = {
    {"raw-240x320", 0, 0, 0, 0},
    {"raw-240x320", 1, 0, 1, 0},
    {"raw-240x320-rot90", 0, 0, 319, 0},
    {"raw-240x320-rot90", 1, 0, 319, 1},
    {"raw-240x320-rot90", 0, 1, 318, 0},
    {"raw-240x320-rot180", 0, 0, 239, 319},
    {"raw-240x320-rot180", 1, 0, 238, 319},
    {"raw-240x320-rot270", 0, 0, 0, 239},
    {"raw-240x320-rot270", 1, 0, 0, 238},
    {"raw-240x320-rot270", 0, 1, 1, 239},
};

TEST(ScreenOrientationTest, PhysicalPixelsShowTurnedBySystemOrientation)
{
    for (const TurnCase& c : TURN_CASES) {
        SCOPED_TRACE(testing::Message() << c.profile << " physical (" << c.px << ", " << c.py << ")");
        // A new device for each case gives a black buffer and the profile to be tested.
        harness::HeadlessDevice device(c.profile);
        const DeviceProfile* profile = GetDeviceProfile();
        WritePhysical(GetFrameBufferOrigin(), profile->cbxPitch, profile->cbyPitch, c.px, c.py, 0x07E0);
        int w = 0;
        int h = 0;
        std::vector<uint16_t> screen = harness::ScreenImage(&w, &h);
        ASSERT_LT(c.x, w);
        ASSERT_LT(c.y, h);
        EXPECT_EQ(screen[size_t(c.y) * size_t(w) + size_t(c.x)], 0x07E0);
        // Starting from -1 exposes a call that succeeds without storing its results, even where
        // the expected point is (0, 0).
        int px = -1;
        int py = -1;
        // The same case is now read backwards, from the screen to the physical pixel.
        EXPECT_TRUE(ScreenToPhysical(c.x, c.y, &px, &py));
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
}

TEST(ScreenOrientationTest, OrientationQueryAnswersTheSystemOrientation)
{
    const struct {
        const char* profile;
        DWORD orientation;
    } cases[] = {{"raw-240x320", DMDO_0},
                 {"raw-240x320-rot90", DMDO_90},
                 {"raw-240x320-rot180", DMDO_180},
                 {"raw-240x320-rot270", DMDO_270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        harness::HeadlessDevice device(c.profile);
        DEVMODEW mode = {};
        mode.dmSize = sizeof(mode);
        mode.dmFields = DM_DISPLAYQUERYORIENTATION;
        EXPECT_EQ(PlatformChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
        mode.dmFields = DM_DISPLAYORIENTATION;
        // Preset to a value no case expects. DMDO_0 is zero, so a field left at zero would pass
        // without having been answered.
        mode.dmDisplayOrientation = 0xFF;
        EXPECT_EQ(PlatformChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(mode.dmDisplayOrientation, c.orientation);
    }
}

TEST(ScreenOrientationTest, PointsOutsideTheScreenAreRefused)
{
    // Turned, this screen is 320x240. The point (319, 239) would lie outside an unturned 240x320
    // screen and (0, 240) inside it, so the limits must come from the turned size.
    harness::HeadlessDevice device("raw-240x320-rot90");
    // Null outputs are allowed when only the answer is wanted.
    EXPECT_TRUE(ScreenToPhysical(319, 239, nullptr, nullptr));
    EXPECT_FALSE(ScreenToPhysical(320, 0, nullptr, nullptr));
    EXPECT_FALSE(ScreenToPhysical(0, 240, nullptr, nullptr));
    EXPECT_FALSE(ScreenToPhysical(-1, 0, nullptr, nullptr));
}

}  // namespace
