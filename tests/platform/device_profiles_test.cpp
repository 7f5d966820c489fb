// The device profiles: what the display code relies on holds for every one, and the special models are the ones
// the game recognises.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/gdi.h"
#include "tests/support/harness.h"

namespace {

TEST(DeviceProfilesTest, EveryProfileIsAFrameBufferTheDisplayCanUse)
{
    int count = 0;
    const DeviceProfile* list = GetDeviceProfileList(&count);
    ASSERT_GT(count, 0);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
        const DeviceProfile& p = list[i];
        SCOPED_TRACE(p.name);
        // insert reports false in second for a name already seen.
        EXPECT_TRUE(names.insert(p.name).second) << "names are unique";
        // The lookup must return the list entry itself, not a copy, so the addresses are compared.
        EXPECT_EQ(FindDeviceProfile(p.name), &p);
        EXPECT_EQ(p.ffFormat & 0x80, 0x80u);
        EXPECT_EQ(p.ffFormat & 0x40, 0u);
        // Negative pitches are valid, as some layouts run backwards; only the step size matters
        // here.
        int ax = std::abs(p.cbxPitch);
        int ay = std::abs(p.cbyPitch);
        // One direction is contiguous, and the other steps over a whole line: no two pixels share memory.
        if (ax == 2) {
            // Rows lie one after another, so a line needs two bytes per pixel of width: at least
            // 480 for 240 pixels. Padding may make it longer.
            EXPECT_GE(ay, 2 * p.physicalWidth);
        } else if (ay == 2) {
            // Columns lie one after another, so the height sets the least step: 640 bytes for 320
            // pixels.
            EXPECT_GE(ax, 2 * p.physicalHeight);
        } else {
            ADD_FAILURE() << "neither pitch is one pixel";
        }
        EXPECT_TRUE(p.systemOrientation == DMDO_0 || p.systemOrientation == DMDO_90 ||
                    p.systemOrientation == DMDO_180 || p.systemOrientation == DMDO_270);
    }
    EXPECT_EQ(FindDeviceProfile("no-such-device"), nullptr);
    EXPECT_EQ(FindDeviceProfile(nullptr), nullptr);
}

TEST(DeviceProfilesTest, TheDefaultIsAPlainGapiPocketPc)
{
    harness::HeadlessDevice device;
    const DeviceProfile* p = GetDeviceProfile();
    EXPECT_STREQ(p->name, "pocketpc-240x320");
    EXPECT_EQ(p->physicalWidth, 240);
    EXPECT_EQ(p->physicalHeight, 320);
    EXPECT_LT(p->osMajor * 100 + p->osMinor, 421) << "the GAPI path";
    EXPECT_TRUE(p->gxPresent);
    // The default must not match the OEM prefixes of the special models, or it would be taken for
    // one of them.
    EXPECT_NE(std::strncmp(p->oemInfo, "Compaq iPAQ H38", 15), 0);
    EXPECT_NE(std::strncmp(p->oemInfo, "Compal P6C", 10), 0);
    // The character at index 3 is skipped, as in SGH-I320. The && also keeps offset 4 from being
    // read unless the string begins with SGH.
    EXPECT_FALSE(std::strncmp(p->oemInfo, "SGH", 3) == 0 && std::strncmp(p->oemInfo + 4, "I320", 4) == 0);
}

TEST(DeviceProfilesTest, TheSpecialModelsAreRecognisedByTheirOemStrings)
{
    const DeviceProfile* fixed = FindDeviceProfile("ipaq-h3800");
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->fixedFrameBuffer);
    EXPECT_EQ(std::strncmp(fixed->oemInfo, "Compaq iPAQ H38", 15), 0);
    // A layout by columns: one step in x goes back 640 bytes, a full column of 320 pixels, and one
    // step in y goes forward one pixel.
    EXPECT_EQ(fixed->cbxPitch, -640);
    EXPECT_EQ(fixed->cbyPitch, 2);

    const DeviceProfile* sgh = FindDeviceProfile("sgh-i320");
    ASSERT_NE(sgh, nullptr);
    EXPECT_EQ(std::strncmp(sgh->oemInfo, "SGH", 3), 0);
    EXPECT_EQ(std::strncmp(sgh->oemInfo + 4, "I320", 4), 0);

    const DeviceProfile* nogx = FindDeviceProfile("nogx");
    ASSERT_NE(nogx, nullptr);
    EXPECT_FALSE(nogx->gxPresent);
}

TEST(DeviceProfilesTest, SelectingAProfileGivesAFreshBlackFrameBuffer)
{
    harness::HeadlessDevice device("vga-640x480");
    uint16_t* origin = GetFrameBufferOrigin();
    ASSERT_NE(origin, nullptr);
    // Marks the old buffer, so that a new profile reusing its contents could show up as a
    // non-black pixel. The pointer belongs to the old profile and is not used after the switch.
    origin[5] = 0xFFFF;
    EXPECT_TRUE(SelectDeviceProfile("wvga-480x800"));
    EXPECT_EQ(GetDeviceProfile()->physicalHeight, 800);
    EXPECT_EQ(ReadPhysicalPixel(5, 0), 0);
    EXPECT_FALSE(SelectDeviceProfile("no-such-device"));
    EXPECT_STREQ(GetDeviceProfile()->name, "wvga-480x800") << "an unknown name changes nothing";
    // Reads outside the buffer give black instead of touching memory.
    EXPECT_EQ(ReadPhysicalPixel(480, 0), 0);
    EXPECT_EQ(ReadPhysicalPixel(0, -1), 0);
}

// The window shows the screen image: in every profile, each screen point is the pixel its turn names.
TEST(DeviceProfilesTest, TheScreenImageIsTheFrameBufferTurnedUpright)
{
    int count = 0;
    const DeviceProfile* list = GetDeviceProfileList(&count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(list[i].name);
        harness::HeadlessDevice device(list[i].name);
        const DeviceProfile* p = GetDeviceProfile();
        uint8_t* origin = reinterpret_cast<uint8_t*>(GetFrameBufferOrigin());
        ASSERT_NE(origin, nullptr);
        for (int py = 0; py < p->physicalHeight; ++py) {
            for (int px = 0; px < p->physicalWidth; ++px) {
                // Neighbours differ by 7 across and 1031 down, so a shifted or wrongly turned
                // image does not match. Values wrap at 16 bits and may repeat on large buffers.
                const uint16_t v = static_cast<uint16_t>(px * 7 + py * 1031);
                std::memcpy(origin + ptrdiff_t(px) * p->cbxPitch + ptrdiff_t(py) * p->cbyPitch, &v, 2);
            }
        }
        const int w = GetScreenWidth();
        const int h = GetScreenHeight();
        // The filler makes pixels that ReadScreenImage leaves unwritten stand out.
        std::vector<uint16_t> image(size_t(w) * size_t(h), 0xDEAD);
        ReadScreenImage(image.data());
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int px = 0;
                int py = 0;
                ASSERT_TRUE(ScreenToPhysical(x, y, &px, &py));
                // Mismatches are counted and reported once per profile, as a check per pixel could
                // print hundreds of thousands of failures.
                wrong += image[size_t(y) * size_t(w) + size_t(x)] != ReadPhysicalPixel(px, py);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DeviceProfilesTest, ACustomProfileKeepsItsOwnName)
{
    harness::HeadlessDevice device;
    std::string name = "custom-100x60";
    // A copy of a listed profile supplies the fields not set below, among them the y pitch of -2
    // that the address further down uses.
    DeviceProfile custom = *FindDeviceProfile("columns-xneg-yneg-240x320");
    custom.name = name.c_str();
    custom.physicalWidth = 100;
    custom.physicalHeight = 60;
    // The tightest step for 60 rows of two bytes, negative so that x runs towards lower addresses.
    custom.cbxPitch = -120;
    SetDeviceProfile(custom);
    // The new text is shorter and reuses the same storage, so a profile that had kept only the
    // pointer would now read as overwritten.
    name.assign("overwritten");
    EXPECT_STREQ(GetDeviceProfile()->name, "custom-100x60");
    // Physical (99, 59) is the lowest address of this layout, (0, 0) the highest.
    uint8_t* origin = reinterpret_cast<uint8_t*>(GetFrameBufferOrigin());
    uint16_t value = 0xABCD;
    // 99 * -120 + 59 * -2 = -11998. The buffer takes 100 * 60 * 2 = 12000 bytes, so this is its
    // first pixel and the origin its last.
    std::memcpy(origin + 99 * -120 + 59 * -2, &value, 2);
    EXPECT_EQ(ReadPhysicalPixel(99, 59), 0xABCD);
}

}  // namespace
