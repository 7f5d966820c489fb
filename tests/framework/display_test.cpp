// The display and input on the simulated devices: back-end choice, presentation of a frame for every back-end,
// frame-buffer layout and orientation, GAPI begin/end pairing, mode changes, suspend and resume, turned stylus
// points and direction keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/colour.h"
#include "framework/display.h"
#include "framework/gapi_table.h"
#include "framework/graphics_context.h"
#include "framework/input.h"
#include "framework/result.h"
#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// As BackEndChoice below shows, these constants are single bits: 1, 2, 4 and 8 in this order. The
// tests pass one of them at a time to SetDisplayMode.
const int32_t ORIENTATIONS[] = {ORIENTATION_0, ORIENTATION_90, ORIENTATION_270, ORIENTATION_180};

// Column and row in the frame buffer, counted in pixels and independent of how the buffer is laid
// out in memory. The comparison operator is what EXPECT_EQ needs to compare two points.
struct PhysicalPoint {
    int32_t px, py;
    bool operator==(const PhysicalPoint& o) const { return px == o.px && py == o.py; }
};

// Where logical (x, y) of an orientation lies on a PW x PH frame buffer.
PhysicalPoint ToPhysical(int32_t orientation, int32_t x, int32_t y, int32_t pw, int32_t ph)
{
    // On a 240 x 320 buffer logical (0, 0) lies at (0, 319) for 90, (239, 0) for 270 and (239,
    // 319) for 180. For 90 and 270 the logical width is ph, so x runs up to ph - 1 and both
    // results stay inside the buffer.
    switch (orientation) {
        case ORIENTATION_90:
            return {y, ph - 1 - x};
        case ORIENTATION_270:
            return {pw - 1 - y, x};
        case ORIENTATION_180:
            return {pw - 1 - x, ph - 1 - y};
        default:
            return {x, y};
    }
}

// Gives neighbouring pixels different values, so a shifted, mirrored or turned image shows up as a
// mismatch. Values do repeat further apart: (131, 0) and (0, 7) both give 918. The + 1 makes the
// origin 1, so a buffer left at zero does not match there.
uint16_t Pattern(int32_t x, int32_t y)
{
    // On a 480 x 640 buffer the sum passes 65535, so the mask wraps it to the 16 bits of a pixel.
    return static_cast<uint16_t>((x * 7 + y * 131 + 1) & 0xFFFF);
}

// A device with one window and a fresh GAPI table.
class DisplayTest : public ::testing::Test {
protected:
    // Replaces the whole set-up with one for the named profile, so a test can call it again for
    // each case. It opens neither the display nor the input; openFlags is only kept for the Open
    // helper.
    void Use(const char* profile, DWORD openFlags = 0x8010)
    {
        // Display and input were built with a raw pointer to the context, so they go before it,
        // and the device goes last.
        display.reset();
        input.reset();
        context.reset();
        device.reset();
        device = std::make_unique<harness::HeadlessDevice>(profile);
        ASSERT_TRUE(device->Ready()) << profile;
        // GetGapiTable takes no display or context, so a table filled under the previous profile
        // would outlast the objects reset above.
        DestroyGapiTable();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"DisplayTestWindow";
        // Windows refuses a class name that is already registered, so a repeated call to Use
        // relies on the earlier registration having gone with the earlier device.
        ASSERT_NE(RegisterClassW(&wc), 0);
        window = CreateWindowExW(0, u"DisplayTestWindow", u"test", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        context = std::make_unique<GraphicsContext>();
        ASSERT_TRUE(context->IsValid());
        display = std::make_unique<Display>(context.get());
        input = std::make_unique<Input>(context.get());
        flags = openFlags;
    }
    // Opens with the flags stored by Use and zero for the six remaining arguments. Tests that need
    // other arguments call display->Open directly.
    HRESULT Open() { return display->Open(flags, window, 0, 0, 0, 0, 0, 0); }
    DisplayState* State() { return context->GetState(); }
    int Calls(const char* name)
    {
        // Counts exact matches in the log of GAPI calls. To count one stretch of work only, a test
        // first empties the log with TestClearGapiCalls.
        const std::vector<std::string>& calls = TestGapiCalls();
        return int(std::count(calls.begin(), calls.end(), std::string(name)));
    }
    // Same order as in Use: the users of the context, the context, the device, and then the GAPI
    // table.
    void TearDown() override
    {
        display.reset();
        input.reset();
        context.reset();
        device.reset();
        DestroyGapiTable();
    }

    // Members are destroyed in reverse order of declaration, so device comes first to outlive the
    // others and context stands before its two users.
    std::unique_ptr<harness::HeadlessDevice> device;
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Display> display;
    std::unique_ptr<Input> input;
    HWND window = nullptr;
    DWORD flags = 0x8010;
};

// A pixel drawn at logical (x, y) of the back buffer is, after ShowFrame, at the physical place of (x, y) in the
// frame buffer: for each back-end, frame-buffer layout and orientation.
TEST_F(DisplayTest, PresentedPixelsLandAtTheirPhysicalPlace)
{
    // Each of these 14 profiles is run in all four orientations, 56 rounds in total, each with a
    // new device and display.
    const char* profiles[] = {
        "pocketpc-240x320",
        "pocketpc-320x240",
        "rows-xneg-240x320",
        "rows-yneg-240x320",
        "rows-xneg-yneg-240x320",
        "columns-240x320",
        "columns-xneg-240x320",
        "columns-yneg-240x320",
        "columns-xneg-yneg-240x320",
        "ipaq-h3800",
        "raw-240x320",
        "raw-240x320-rot90",
        "raw-480x640",
        "wqvga-240x400",
    };
    for (const char* profile : profiles) {
        for (int32_t o : ORIENTATIONS) {
            SCOPED_TRACE(::testing::Message() << profile << " o" << o);
            Use(profile);
            ASSERT_EQ(Open(), S_OK);
            // The mode change turns the back buffer, so its width and height are read only after
            // this call.
            ASSERT_EQ(display->SetDisplayMode(uint32_t(o)), S_OK);
            // The physical size does not turn with the orientation, which is why it can serve as
            // pw and ph for ToPhysical in every round.
            const int32_t pw = int32_t(State()->displayProperties.cxWidth);
            const int32_t ph = int32_t(State()->displayProperties.cyHeight);
            Surface* back = display->GetDrawSurface();
            ASSERT_NE(back, nullptr);
            const int32_t w = back->GetWidth();
            const int32_t h = back->GetHeight();
            // On a 240 x 320 buffer the logical width is 320 for 90 and 270, and 240 for the other
            // two.
            ASSERT_EQ(w, (o == ORIENTATION_90 || o == ORIENTATION_270) ? ph : pw);
            LockedPixels locked{};
            ASSERT_EQ(back->LockPixels(&locked), S_OK);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const uint16_t v = Pattern(x, y);
                    // The pitches are signed byte steps for one pixel right and one pixel down, so
                    // the same loop fills a back buffer of any layout. The ptrdiff_t casts keep
                    // the offsets signed, and memcpy stores the two bytes without asking for an
                    // aligned uint16_t.
                    std::memcpy(
                        static_cast<BYTE*>(locked.pixels) + ptrdiff_t(x) * locked.xPitch + ptrdiff_t(y) * locked.yPitch,
                        &v, 2);
                }
            }
            ASSERT_EQ(back->UnlockPixels(), S_OK);
            ASSERT_EQ(display->ShowFrame(), S_OK);
            int wrong = 0;
            // Checks about every fifth row over its full width. The single step at multiples of 37
            // shifts the series: 0, 1, 6, 11 and so on to 111, then 112, 117 and so on to 222,
            // then 223.
            for (int32_t y = 0; y < h; y += (y % 37 == 0 ? 1 : 5)) {
                for (int32_t x = 0; x < w; ++x) {
                    const PhysicalPoint p = ToPhysical(o, x, y, pw, ph);
                    // The count goes up for every mismatch, but only the first three are reported
                    // one by one, so a wholly wrong image does not flood the log.
                    if (ReadPhysicalPixel(p.px, p.py) != Pattern(x, y) && ++wrong < 4) {
                        ADD_FAILURE() << "logical " << x << "," << y << " physical " << p.px << "," << p.py;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            // The display itself, read as a surface, shows the same logical image.
            COLORREF c = 0;
            // With h = 320 the row loop above stops at row 318, so this read of the far corner
            // also covers a row it skips.
            ASSERT_EQ(display->ReadPixel(w - 1, h - 1, &c), S_OK);
            EXPECT_EQ(c, WidenPixel(Pattern(w - 1, h - 1)));
            display->Close();
        }
    }
}

// GAPI draws between a begin-draw made at open and after every frame, and an end-draw before every frame's
// presentation; closing needs no end-draw. The raw and fixed frame buffers make no drawing calls.
TEST_F(DisplayTest, GapiBeginEndPairing)
{
    // With GAPI, two frames give three begins and two ends: the begin made after the last frame is
    // still pending when the counts are taken.
    struct Case {
        const char* profile;
        int raw;
        int opens;
        int begins;  // after open and two frames
        int ends;
    } cases[] = {
        {"pocketpc-240x320", 0, 1, 3, 2},
        {"raw-240x320", 1, 0, 0, 0},
        {"ipaq-h3800", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Use(c.profile);
        // Emptied after Use, so the counts start with the Open below.
        TestClearGapiCalls();
        ASSERT_EQ(Open(), S_OK);
        EXPECT_EQ(State()->rawMode, c.raw);
        EXPECT_EQ(Calls("BeginDraw"), c.begins ? 1 : 0);
        EXPECT_EQ(display->ShowFrame(), S_OK);
        EXPECT_EQ(display->ShowFrame(), S_OK);
        EXPECT_EQ(Calls("OpenDisplay"), c.opens);
        EXPECT_EQ(Calls("BeginDraw"), c.begins);
        EXPECT_EQ(Calls("EndDraw"), c.ends);
        const std::vector<std::string>& calls = TestGapiCalls();
        // Written as i + 1 < size() because size() - 1 would wrap to a huge number for an empty
        // log, which the rows without drawing calls may have.
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i] == "EndDraw") {
                // A frame is begun again right after the old one ends, with no other logged call
                // in between. An end-draw as the last entry is not checked here; the begin count
                // above covers it.
                EXPECT_EQ(calls[i + 1], "BeginDraw");
            }
        }
        ASSERT_EQ(display->Close(), S_OK);
        // The end count has not moved since before Close, while CloseDisplay is called once for
        // each OpenDisplay, and so not at all for the raw and fixed buffers.
        EXPECT_EQ(Calls("EndDraw"), c.ends);
        EXPECT_EQ(Calls("CloseDisplay"), c.opens);
    }
}

TEST_F(DisplayTest, BackEndChoice)
{
    // The raw rows that expect raw 0 with S_OK show that a raw buffer that cannot be used is
    // passed over for another back-end and is not reported as an error. Where the physical
    // orientation is 2 or 4, the expected width and height are those of the turned screen, 320 x
    // 240.
    struct Case {
        const char* profile;
        DWORD flags;
        HRESULT result;
        int raw;
        int quirk;
        int32_t orientation;  // all three orientation fields after open
        int32_t width, height;
    } cases[] = {
        {"pocketpc-240x320", 0x8010, S_OK, 0, 0, 1, 240, 320},
        {"raw-240x320", 0x8010, S_OK, 1, 0, 1, 240, 320},
        {"raw-null-pointer", 0x8010, S_OK, 0, 0, 1, 240, 320},
        {"raw-zero-stride", 0x8010, S_OK, 0, 0, 1, 240, 320},
        {"raw-8bpp", 0x8010, S_OK, 0, 0, 1, 240, 320},
        {"raw-no-escape", 0x8010, S_OK, 0, 0, 1, 240, 320},
        {"raw-480x640", 0x0010, S_OK, 0, 0, 1, 480, 640},  // large raw buffers only with 0x8000
        {"raw-480x640", 0x8010, S_OK, 1, 0, 1, 480, 640},
        {"raw-240x320-rot90", 0x8010, S_OK, 1, 0, 2, 320, 240},
        {"raw-240x320-rot180", 0x8010, S_OK, 1, 0, 8, 240, 320},
        {"raw-240x320-rot270", 0x8010, S_OK, 1, 0, 4, 320, 240},
        {"ipaq-h3800", 0x8010, S_OK, 0, 1, 1, 240, 320},
        {"nogx", 0x8010, FW_E_NO_GAPI, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.profile << " " << std::hex << c.flags);
        Use(c.profile, c.flags);
        ASSERT_EQ(Open(), c.result);
        // These checks also run for the failed open, where the orientation stays 1 and the size 0
        // x 0.
        EXPECT_EQ(State()->rawMode, c.raw);
        EXPECT_EQ(State()->displayQuirk, c.quirk);
        EXPECT_EQ(State()->physicalOrientation, c.orientation);
        EXPECT_EQ(State()->currentOrientation, c.orientation);
        EXPECT_EQ(State()->requestedOrientation, c.orientation);
        EXPECT_EQ(display->GetWidth(), c.width);
        EXPECT_EQ(display->GetHeight(), c.height);
        EXPECT_EQ(display->GetDrawSurface() != nullptr, c.result == S_OK);
    }
}

TEST_F(DisplayTest, FixedFrameBufferLayout)
{
    Use("ipaq-h3800");
    ASSERT_EQ(Open(), S_OK);
    // Pixel (x, y) lies at index 76480 - 320 * x + y, in pixels. The origin is 239 * 320, so (239,
    // 0) is index 0 and (0, 319) is index 76799, the last of the 240 * 320 pixels.
    EXPECT_EQ(display->descriptor.xPitch, -320);
    EXPECT_EQ(display->descriptor.yPitch, 1);
    EXPECT_EQ(display->descriptor.origin, 76480);
    EXPECT_EQ(State()->frameBufferOpen, 0);
}

TEST_F(DisplayTest, UnusableFrameBuffersAreRefused)
{
    // RGB555: no drawing operation could work, so the display does not open (and GAPI is closed again).
    harness::HeadlessDevice base;
    // A copy, so changing the name and format leaves the listed profile as it is for the other
    // tests.
    DeviceProfile profile = *FindDeviceProfile("pocketpc-240x320");
    profile.name = "rgb555";
    profile.ffFormat = kfDirect | kfDirect555;
    Use("pocketpc-240x320");
    // Must come after Use, which sets up the named profile, and before Open, which looks at the
    // pixel format.
    SetDeviceProfile(profile);
    TestClearGapiCalls();
    EXPECT_EQ(Open(), FW_E_DISPLAY_UNSUPPORTED);
    EXPECT_EQ(Calls("CloseDisplay"), 1);
    EXPECT_EQ(State()->displayOpen, 0);

    Use("pocketpc-240x320");
    // The 8 is the seventh argument, which the Open helper leaves at zero. Neither refused call
    // may leave the display half open, since the plain Open after them has to succeed.
    EXPECT_EQ(display->Open(0, window, 0, 0, 0, 0, 8, 0), E_INVALIDARG);
    EXPECT_EQ(display->Open(0, nullptr, 0, 0, 0, 0, 0, 0), E_INVALIDARG);
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(Open(), FW_E_DISPLAY_OPEN);
}

// A begin-draw that gives no pointer leaves the display without pixels (the frame copy fails quietly, nothing is
// written through a stale pointer) until a later frame gets one again.
TEST_F(DisplayTest, LostFramePointerIsRegained)
{
    Use("pocketpc-240x320");
    ASSERT_EQ(Open(), S_OK);
    GapiTable* gapi = GetGapiTable();
    gapi->GXCloseDisplay();  // behind the display's back: the next begin-draw fails
    // The frame still counts as shown: the failed begin-draw appears only as a null pixel pointer,
    // not in the result.
    ASSERT_EQ(display->ShowFrame(), S_OK);
    EXPECT_EQ(display->pixels, nullptr);
    Surface* back = display->GetDrawSurface();
    // The back buffer has its own memory, so drawing on it works while the display has no pixels.
    // This blue is what the last check of the test looks for.
    ASSERT_EQ(back->FillRectangle(nullptr, RGB(0, 0, 255), 0, nullptr), S_OK);
    EXPECT_EQ(display->CopyImage(0, 0, back, nullptr, 0, nullptr), FW_E_NOT_CREATED);
    TestClearGapiCalls();
    ASSERT_EQ(display->ShowFrame(), S_OK);
    EXPECT_EQ(Calls("EndDraw"), 0);  // no frame was begun

    ASSERT_NE(gapi->GXOpenDisplay(window, GX_FULLSCREEN), 0);
    // The first frame after the reopening starts without a pointer and only gains one from the
    // begin-draw at its end. It takes the second ShowFrame to copy the back buffer to the screen.
    ASSERT_EQ(display->ShowFrame(), S_OK);
    ASSERT_NE(display->pixels, nullptr);
    ASSERT_EQ(display->ShowFrame(), S_OK);
    // Full blue in RGB565: the low five bits set.
    EXPECT_EQ(ReadPhysicalPixel(10, 10), 0x001F);
}

TEST_F(DisplayTest, MissingBackBufferFailsTheOpen)
{
    Use("pocketpc-240x320");
    // The back buffer object exists before Open. Without it Open has to fail as a whole, leaving
    // the display closed and without a draw surface.
    display->backBuffer.reset();
    EXPECT_EQ(Open(), E_OUTOFMEMORY);
    EXPECT_EQ(State()->displayOpen, 0);
    EXPECT_EQ(display->GetDrawSurface(), nullptr);
}

TEST_F(DisplayTest, DisplayModeChanges)
{
    Use("pocketpc-240x320");
    // Before opening only the orientation fields change.
    ASSERT_EQ(display->SetDisplayMode(ORIENTATION_90), S_OK);
    // Open keeps the orientation chosen beforehand, so the 240 x 320 device comes up 320 wide.
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(display->GetWidth(), 320);
    // Created while the orientation is 90, so its layout no longer fits once the mode changes
    // further down.
    Surface old(context.get());
    ASSERT_EQ(old.Create(0, 4, 4), S_OK);

    // 3 is 1 | 2: made of known bits, so it is accepted without effect. 16 lies outside the four
    // orientation bits and is an error.
    EXPECT_EQ(display->SetDisplayMode(3), S_OK);  // a combination of bits changes nothing
    EXPECT_EQ(State()->currentOrientation, ORIENTATION_90);
    EXPECT_EQ(display->SetDisplayMode(16), FW_E_BAD_DISPLAY_MODE);
    int32_t mode = 0;
    EXPECT_EQ(display->GetDisplayMode(nullptr), E_INVALIDARG);
    ASSERT_EQ(display->GetDisplayMode(&mode), S_OK);
    EXPECT_EQ(mode, ORIENTATION_90);

    // Back to upright: the back buffer is turned and usable, an older surface is stale.
    Surface* back = display->GetDrawSurface();
    // Fits the back buffer while it is 320 x 240. After the turn to 240 x 320 its right edge lies
    // 80 columns outside, so filling it is refused. The fill without a rectangle must still work,
    // so the old clip may not block it.
    const RECT whole{0, 0, 320, 240};
    ASSERT_EQ(back->SetClipRect(&whole), S_OK);
    ASSERT_EQ(display->SetDisplayMode(ORIENTATION_0), S_OK);
    EXPECT_EQ(back->GetWidth(), 240);
    EXPECT_EQ(back->GetHeight(), 320);
    EXPECT_EQ(back->FillRectangle(nullptr, RGB(255, 0, 0), 0, nullptr), S_OK);
    EXPECT_EQ(back->FillRectangle(&whole, RGB(255, 0, 0), 0, nullptr), FW_E_OUT_OF_BOUNDS);
    COLORREF c = 0;
    EXPECT_EQ(old.ReadPixel(0, 0, &c), FW_E_WRONG_MODE);

    ASSERT_EQ(display->Suspend(), S_OK);
    // A suspended display refuses a mode change with the same code as a second Suspend or a
    // ShowFrame.
    EXPECT_EQ(display->SetDisplayMode(ORIENTATION_90), FW_E_LOCKED);
}

TEST_F(DisplayTest, SuspendResumeAndClosedStates)
{
    Use("pocketpc-240x320");
    uint32_t caps = 0;
    POINT point{0, 0};
    // Before Open, these calls report that there is no display.
    EXPECT_EQ(display->ShowFrame(), FW_E_NOT_CREATED);
    EXPECT_EQ(display->Suspend(), FW_E_NOT_CREATED);
    EXPECT_EQ(display->GetCapabilities(&caps), FW_E_NOT_CREATED);
    EXPECT_EQ(display->CheckSurfacesLost(), FW_E_NOT_CREATED);
    EXPECT_EQ(display->RotateStylusPoint(&point), FW_E_NOT_CREATED);
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(display->GetCapabilities(nullptr), E_INVALIDARG);
    ASSERT_EQ(display->GetCapabilities(&caps), S_OK);
    EXPECT_EQ(caps, 0u);
    // Once the display is open the answer changes from not created to unsupported.
    EXPECT_EQ(display->CheckSurfacesLost(), FW_E_UNSUPPORTED);
    EXPECT_EQ(display->ClearSurfacesLost(), FW_E_UNSUPPORTED);
    EXPECT_EQ(display->Resume(), FW_E_NOT_ACTIVE);
    ASSERT_EQ(display->Suspend(), S_OK);
    // Suspends are not counted: the second is refused, and one Resume is enough to show frames
    // again.
    EXPECT_EQ(display->Suspend(), FW_E_LOCKED);
    EXPECT_EQ(display->ShowFrame(), FW_E_LOCKED);
    ASSERT_EQ(display->Resume(), S_OK);
    EXPECT_EQ(display->ShowFrame(), S_OK);
    // With its window gone the display has no draw surface and shows nothing.
    DestroyWindow(window);
    EXPECT_EQ(display->GetDrawSurface(), nullptr);
    EXPECT_EQ(display->ShowFrame(), FW_E_NOT_CREATED);
}

// A stylus point at the window place of a physical pixel turns into the logical point that the requested
// orientation lays on that same pixel; the direction keys turn the same way.
TEST_F(DisplayTest, StylusPointsAndKeysTurnWithTheOrientation)
{
    // The four ways the screen itself can be turned, each combined with the four requested
    // orientations.
    const char* profiles[] = {"raw-240x320", "raw-240x320-rot90", "raw-240x320-rot180", "raw-240x320-rot270"};
    for (const char* profile : profiles) {
        for (int32_t requested : ORIENTATIONS) {
            SCOPED_TRACE(::testing::Message() << profile << " requested " << requested);
            Use(profile);
            ASSERT_EQ(Open(), S_OK);
            ASSERT_EQ(input->Open(), S_OK);
            ASSERT_EQ(display->SetDisplayMode(uint32_t(requested)), S_OK);
            const int32_t pw = int32_t(State()->displayProperties.cxWidth);
            const int32_t ph = int32_t(State()->displayProperties.cyHeight);
            // Unequal coordinates show up a swap of x and y, and the points on the right and
            // bottom edges show up an error of one in the mirrored directions. The screen size is
            // that of the turned desktop, not of the frame buffer.
            const int sample[][2] = {{0, 0}, {5, 9}, {GetScreenWidth() - 1, 2}, {3, GetScreenHeight() - 1}};
            for (const auto& s : sample) {
                int px = 0, py = 0;
                ASSERT_TRUE(ScreenToPhysical(s[0], s[1], &px, &py));
                POINT point{s[0], s[1]};
                ASSERT_EQ(display->RotateStylusPoint(&point), S_OK);
                // Compares on the frame buffer, where both paths must meet. With an upright screen
                // and 180 requested, screen (5, 9) becomes logical (234, 310), which ToPhysical
                // takes back to (5, 9). The extra parentheses keep the comma in the braces from
                // splitting the macro argument.
                EXPECT_EQ(ToPhysical(requested, point.x, point.y, pw, ph), (PhysicalPoint{px, py}))
                    << "screen " << s[0] << "," << s[1];
            }

            // Each direction entry holds the physical key that points the same way on the screen as the
            // logical direction does.
            KeyList keys;
            ASSERT_EQ(input->GetKeyList(&keys), S_OK);
            const struct {
                int32_t entry;
                int dx, dy;
            } directions[] = {{keys.up, 0, -1}, {keys.down, 0, 1}, {keys.left, -1, 0}, {keys.right, 1, 0}};
            const struct {
                int32_t vk;
                int dx, dy;
            } physicalKeys[] = {{VK_UP, 0, -1}, {VK_DOWN, 0, 1}, {VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}};
            // Far enough from every edge that all four neighbours stay on the screen in each
            // orientation.
            const int32_t cx = 50, cy = 60;
            const PhysicalPoint a = ToPhysical(requested, cx, cy, pw, ph);
            // Finds the screen position of the same pixel by trying each one, as ScreenToPhysical
            // only converts the other way. -1 means not found; setting sx also ends the outer
            // loop.
            int sx = -1, sy = -1;
            for (int y = 0; y < GetScreenHeight() && sx < 0; ++y) {
                for (int x = 0; x < GetScreenWidth(); ++x) {
                    int px, py;
                    if (ScreenToPhysical(x, y, &px, &py) && px == a.px && py == a.py) {
                        sx = x;
                        sy = y;
                        break;
                    }
                }
            }
            ASSERT_GE(sx, 0);
            for (const auto& d : directions) {
                // With an upright screen and 90 requested, logical (50, 60) is physical (60, 269).
                // One step up, (50, 59), is physical (59, 269), one pixel left on the screen, so
                // the "up" entry must hold VK_LEFT.
                const PhysicalPoint b = ToPhysical(requested, cx + d.dx, cy + d.dy, pw, ph);
                // Stays 0 if no arrow key leads to the neighbouring pixel, and the comparison
                // below then fails for any real key code.
                int32_t expected = 0;
                for (const auto& k : physicalKeys) {
                    int px, py;
                    if (ScreenToPhysical(sx + k.dx, sy + k.dy, &px, &py) && px == b.px && py == b.py) {
                        expected = k.vk;
                    }
                }
                EXPECT_EQ(d.entry, expected) << "direction " << d.dx << "," << d.dy;
            }
            // Keys without a direction stay the same in every orientation.
            EXPECT_EQ(keys.start, VK_RETURN);
            EXPECT_EQ(keys.actionA, 0xC1);
        }
    }
}

TEST_F(DisplayTest, KeyListSpotChecks)
{
    Use("pocketpc-240x320");
    ASSERT_EQ(Open(), S_OK);
    KeyList keys;
    // An arbitrary value that shows that the failed call leaves the caller's list untouched.
    keys.up = 77;
    EXPECT_EQ(input->GetKeyList(&keys), FW_E_NOT_ACTIVE);
    EXPECT_EQ(keys.up, 77);
    EXPECT_EQ(input->Close(), FW_E_NOT_ACTIVE);
    ASSERT_EQ(input->Open(), S_OK);
    EXPECT_EQ(input->Open(), FW_E_INPUT_OPEN);
    EXPECT_EQ(input->GetKeyList(nullptr), E_INVALIDARG);
    // Physical 1, requested 2: the physical left key is "up", the physical up key is "right".
    ASSERT_EQ(display->SetDisplayMode(ORIENTATION_90), S_OK);
    ASSERT_EQ(input->GetKeyList(&keys), S_OK);
    EXPECT_EQ(keys.up, VK_LEFT);
    EXPECT_EQ(keys.right, VK_UP);
    // Physical 1, requested 8: (0, 0) becomes the far corner.
    ASSERT_EQ(display->SetDisplayMode(ORIENTATION_180), S_OK);
    POINT point{0, 0};
    ASSERT_EQ(display->RotateStylusPoint(&point), S_OK);
    EXPECT_EQ(point.x, 239);
    EXPECT_EQ(point.y, 319);
    EXPECT_EQ(display->RotateStylusPoint(nullptr), E_INVALIDARG);
}

TEST(GraphicsContextTest, OwnsTheSharedStateAndReleasesIt)
{
    GraphicsContext context;
    ASSERT_TRUE(context.IsValid());
    // Points into the context's own state, so it is not used after Release.
    const DisplayState* state = context.GetState();
    // The blitters and both system fonts are there from construction on, without a display being
    // opened.
    EXPECT_NE(state->blitters, nullptr);
    EXPECT_NE(state->smallSystemFont, nullptr);
    EXPECT_NE(state->bigSystemFont, nullptr);
    EXPECT_EQ(state->systemFontColor, 0xFFFFFFu);
    EXPECT_EQ(state->physicalOrientation, ORIENTATION_0);
    EXPECT_EQ(state->currentOrientation, ORIENTATION_0);
    EXPECT_EQ(state->requestedOrientation, ORIENTATION_0);
    EXPECT_EQ(state->displayOpen, 0);
    EXPECT_GT(state->systemFontGlyphCount, 0);
    context.Release();
    EXPECT_FALSE(context.IsValid());
    EXPECT_EQ(context.GetState(), nullptr);
}

TEST_F(DisplayTest, InputNeedsGapi)
{
    Use("nogx");
    // The display is not opened here, so the error comes from the input itself, with the same code
    // that Display::Open gives for this profile.
    EXPECT_EQ(input->Open(), FW_E_NO_GAPI);
}

}  // namespace
