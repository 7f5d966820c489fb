// The direct display library, the raw frame-buffer escape and the fixed frame buffer as the display back-ends
// use them: begin/end pairing and presenting, the calls the framework makes in awkward orders, the invalid
// answers of the fault profiles, and the fixed address.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/gapi.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Exercises three routes to the device's screen memory: the GX calls, a query through ExtEscape,
// and a buffer at a fixed address. Presenting is checked by taking GetPresentCount just before the
// calls of interest and comparing the difference afterwards. The GX tests run on the fixture's
// device, while the other two groups build a HeadlessDevice from a named profile, because the
// profile decides what the query answers and whether a fixed buffer exists. SomeWindow lends the
// address of a static as a non-null window handle, and Escape wraps one query in getting and
// releasing a screen DC.
HWND SomeWindow()
{
    static int token;
    return reinterpret_cast<HWND>(&token);
}

using Calls = std::vector<std::string>;

class GapiTest : public harness::DeviceTest {};

TEST_F(GapiTest, EachFrameEndsAndBeginsAgainAndEveryEndPresents)
{
    // The log is compared as a whole at the end, so calls recorded earlier must be dropped first.
    TestClearGapiCalls();
    ASSERT_NE(PlatformGXOpenDisplay(SomeWindow(), GX_FULLSCREEN), 0);
    void* first = PlatformGXBeginDraw();
    EXPECT_EQ(first, GetFrameBufferOrigin());
    // Taken after the first begin, so that anything opening the display may have presented is not
    // counted.
    uint32_t presented = GetPresentCount();
    // A frame is already open here, and each pass ends it and begins the next. Three passes
    // therefore give three ends and four begins, and the fourth frame is still open when the
    // display closes.
    for (int frame = 0; frame < 3; ++frame) {
        PlatformGXEndDraw();
        EXPECT_EQ(PlatformGXBeginDraw(), first);
    }
    EXPECT_EQ(GetPresentCount(), presented + 3);
    PlatformGXCloseDisplay();
    EXPECT_EQ(TestGapiCalls(), (Calls{"OpenDisplay", "BeginDraw", "EndDraw", "BeginDraw", "EndDraw", "BeginDraw",
                                      "EndDraw", "BeginDraw", "CloseDisplay"}));
}

TEST_F(GapiTest, AnEndWithoutABeginPresentsNothing)
{
    ASSERT_NE(PlatformGXOpenDisplay(SomeWindow(), GX_FULLSCREEN), 0);
    uint32_t presented = GetPresentCount();
    // The display is open but no frame is, so the count must stay as it was.
    PlatformGXEndDraw();
    EXPECT_EQ(GetPresentCount(), presented);
    PlatformGXCloseDisplay();
}

TEST_F(GapiTest, CloseAndSuspendAreAcceptedWhileAFrameIsOpen)
{
    ASSERT_NE(PlatformGXOpenDisplay(SomeWindow(), GX_FULLSCREEN), 0);
    ASSERT_NE(PlatformGXBeginDraw(), nullptr);
    EXPECT_NE(PlatformGXSuspend(), 0);
    EXPECT_NE(PlatformGXResume(), 0);
    EXPECT_NE(PlatformGXCloseDisplay(), 0);
    // Closed: no frame can begin, and the open frame is not presented late.
    uint32_t presented = GetPresentCount();
    EXPECT_EQ(PlatformGXBeginDraw(), nullptr);
    PlatformGXEndDraw();
    EXPECT_EQ(GetPresentCount(), presented);
    // Input may close after the display.
    PlatformGXOpenInput();
    EXPECT_NE(PlatformGXCloseInput(), 0);
    // And the display opens again.
    ASSERT_NE(PlatformGXOpenDisplay(SomeWindow(), GX_FULLSCREEN), 0);
    EXPECT_NE(PlatformGXBeginDraw(), nullptr);
    PlatformGXCloseDisplay();
}

TEST_F(GapiTest, SuspendAndResumeWorkOnADisplayNeverOpened)
{
    EXPECT_NE(PlatformGXSuspend(), 0);
    EXPECT_NE(PlatformGXResume(), 0);
    // Two suspends in a row followed by one resume must all succeed: the calls need not be paired.
    EXPECT_NE(PlatformGXSuspend(), 0);
    EXPECT_NE(PlatformGXSuspend(), 0);
    EXPECT_NE(PlatformGXResume(), 0);
}

TEST_F(GapiTest, DefaultKeysAreTheArrowsEnterAndThreeActionKeys)
{
    // The key list is asked for without opening the display first.
    GXKeyList keys = PlatformGXGetDefaultKeys(GX_NORMALKEYS);
    EXPECT_EQ(keys.vkUp, VK_UP);
    EXPECT_EQ(keys.vkDown, VK_DOWN);
    EXPECT_EQ(keys.vkLeft, VK_LEFT);
    EXPECT_EQ(keys.vkRight, VK_RIGHT);
    EXPECT_EQ(keys.vkStart, VK_RETURN);
    EXPECT_EQ(keys.vkA, 0xC1);
    EXPECT_EQ(keys.vkB, 0xC2);
    EXPECT_EQ(keys.vkC, 0xC3);
}

TEST_F(GapiTest, ADisplayNeedsAWindow)
{
    EXPECT_EQ(PlatformGXOpenDisplay(nullptr, GX_FULLSCREEN), 0);
    // The refused open must leave the display closed, so a frame cannot begin.
    EXPECT_EQ(PlatformGXBeginDraw(), nullptr);
}

// The raw escape.

int Escape(RawFrameBufferInfo* info)
{
    HDC screen = GetDC(nullptr);
    // A positive result means the record was filled, and zero or less means refusal. The caller
    // zeroes the record beforehand, so it can tell an untouched one.
    int result = ExtEscape(screen, GETRAWFRAMEBUFFER, 0, nullptr, sizeof(*info), reinterpret_cast<LPSTR>(info));
    ReleaseDC(nullptr, screen);
    return result;
}

TEST(RawEscapeTest, AnswersOfEachProfile)
{
    // The answers after VALID are escapes that succeed but deliver a record with one defect.
    enum Answer { REFUSED, VALID, NULL_POINTER, ZERO_STRIDE, EIGHT_BITS };
    const struct {
        const char* profile;
        Answer answer;
    } cases[] = {
        {"pocketpc-240x320", REFUSED},
        {"ipaq-h3800", REFUSED},
        {"raw-no-escape", REFUSED},
        {"raw-240x320", VALID},
        {"raw-480x640", VALID},
        {"sgh-i320", VALID},
        {"raw-null-pointer", NULL_POINTER},
        {"raw-zero-stride", ZERO_STRIDE},
        {"raw-8bpp", EIGHT_BITS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        // The device lives for one pass of the loop, so each profile is gone before the next is
        // set up.
        harness::HeadlessDevice device(c.profile);
        RawFrameBufferInfo info = {};
        int result = Escape(&info);
        if (c.answer == REFUSED) {
            EXPECT_LE(result, 0);
            RawFrameBufferInfo zero = {};
            EXPECT_EQ(std::memcmp(&info, &zero, sizeof(info)), 0) << "a refused escape leaves the record zeroed";
            continue;
        }
        EXPECT_GT(result, 0);
        // A positive result alone does not make the record usable. These are the conditions on
        // depth, strides, size, format and pointer that have to hold together before drawing into
        // the buffer.
        bool usable = info.wBPP == 16 && info.cxStride && info.cyStride && info.cxPixels && info.cyPixels &&
                      (info.wFormat & 3) && info.pFramePointer;
        EXPECT_EQ(usable, c.answer == VALID);
        // This check and the two below tie each defect to its own answer: a null pointer must come
        // with good strides and 16 bits, and an 8-bit record with a pointer and strides that are
        // not zero.
        EXPECT_EQ(info.pFramePointer == nullptr, c.answer == NULL_POINTER);
        EXPECT_EQ(info.cxStride == 0 || info.cyStride == 0, c.answer == ZERO_STRIDE);
        EXPECT_EQ(info.wBPP, c.answer == EIGHT_BITS ? 8 : 16);
    }
}

TEST(RawEscapeTest, TheOsVersionATestSetsDecides)
{
    harness::HeadlessDevice device("raw-240x320");
    RawFrameBufferInfo info = {};
    // With the same profile, version 4.20 is refused and 4.21 accepted, so the limit lies exactly
    // between them.
    TestSetOsVersion(4, 20);
    EXPECT_LE(Escape(&info), 0);
    TestSetOsVersion(4, 21);
    EXPECT_GT(Escape(&info), 0);
    // Replaces the 4.21 set above so that it does not outlive this test.
    TestSetOsVersion(-1, -1);
}

TEST(RawEscapeTest, TheEscapesAtOpenShowNothingAndEachLaterOnePresentsAFrame)
{
    harness::HeadlessDevice device("raw-240x320");
    RawFrameBufferInfo info = {};
    uint32_t presented = GetPresentCount();
    // Three queries are free and every later one counts as the end of a frame: after five calls
    // the count has risen by 2. The test needs a new device, because earlier queries would use up
    // the free ones.
    for (int i = 0; i < 3; ++i) {
        Escape(&info);
    }
    EXPECT_EQ(GetPresentCount(), presented);
    Escape(&info);
    Escape(&info);
    EXPECT_EQ(GetPresentCount(), presented + 2);
}

TEST(RawEscapeTest, BadCallsFail)
{
    harness::HeadlessDevice device("raw-240x320");
    RawFrameBufferInfo info = {};
    HDC screen = GetDC(nullptr);
    // A record one byte too small is refused as a whole rather than filled in part.
    EXPECT_LE(ExtEscape(screen, GETRAWFRAMEBUFFER, 0, nullptr, sizeof(info) - 1, reinterpret_cast<LPSTR>(&info)), 0);
    EXPECT_LE(ExtEscape(screen, GETRAWFRAMEBUFFER, 0, nullptr, sizeof(info), nullptr), 0);
    // An unknown escape code gives exactly 0, while the released DC below gives a negative result.
    EXPECT_EQ(ExtEscape(screen, 0x12345, 0, nullptr, sizeof(info), reinterpret_cast<LPSTR>(&info)), 0);
    ReleaseDC(nullptr, screen);
    // A released DC is no DC.
    EXPECT_LT(ExtEscape(screen, GETRAWFRAMEBUFFER, 0, nullptr, sizeof(info), reinterpret_cast<LPSTR>(&info)), 0);
    // None of the failed calls that were handed the record may have stored a pointer in it.
    EXPECT_EQ(info.pFramePointer, nullptr);
    EXPECT_NE(PlatformChangeDisplaySettingsEx(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
}

// The fixed frame buffer.

TEST(FixedFrameBufferTest, LiesAtItsAddressOrInABlockOfItsOwnWithTheSameLayout)
{
    harness::HeadlessDevice device("ipaq-h3800");
    // The address is held as a byte pointer because the pitches below are in bytes.
    uint8_t* origin = static_cast<uint8_t*>(GetFixedFrameBufferAddress());
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(static_cast<void*>(origin), static_cast<void*>(GetFrameBufferOrigin()));
    // The host may be unable to provide the fixed address. The exact value is checked only when it
    // was mapped; the layout below must hold in both cases.
    if (FixedFrameBufferIsMapped()) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(origin), uintptr_t(0xAC0755A0u));
    }
    // The whole 240x320 buffer with pitches -640 and 2 is there: its far corners can be written.
    const int corners[][2] = {{0, 0}, {239, 0}, {0, 319}, {239, 319}};
    // With an x pitch of -640 the memory runs downwards from the origin: (239, 0) lies at -152960,
    // (0, 319) at +638 and (239, 319) at -152322. Treating the origin as the lowest address would
    // miss nearly the whole buffer.
    for (const auto& c : corners) {
        // The values differ from corner to corner (0x1000, 0x10EF, 0x113F and 0x122E), so a write
        // that lands on another corner is noticed.
        uint16_t value = uint16_t(0x1000 + c[0] + c[1]);
        std::memcpy(origin + c[0] * -640 + c[1] * 2, &value, 2);
        EXPECT_EQ(ReadPhysicalPixel(c[0], c[1]), value);
        int w = 0;
        std::vector<uint16_t> screen = harness::ScreenImage(&w, nullptr);
        EXPECT_EQ(screen[size_t(c[1]) * size_t(w) + size_t(c[0])], value) << "shown upright";
    }
}

TEST(FixedFrameBufferTest, IsPresentedOncePerPumpAndOtherModelsAreNot)
{
    const struct {
        const char* profile;
        bool fixed;
    } cases[] = {{"ipaq-h3800", true}, {"pocketpc-240x320", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        harness::HeadlessDevice device(c.profile);
        EXPECT_EQ(GetFixedFrameBufferAddress() != nullptr, c.fixed);
        uint32_t presented = GetPresentCount();
        // Nothing is drawn and no frame is ended here. Plain writes to a fixed buffer give no
        // signal, so each pump has to present it: two pumps add 2, and 0 on the other model.
        GetBackend()->Pump();
        GetBackend()->Pump();
        EXPECT_EQ(GetPresentCount(), presented + (c.fixed ? 2u : 0u));
    }
}

}  // namespace
