// The sdl back-end on a real X server (Xvfb, started here on a display of its own and stopped at the end):
// the window opens at the device's size times the scale, SDL's key, mouse and window events arrive as the
// handheld's messages in device pixels, and the screen shows the frame buffer upright. Skipped without Xvfb.
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/backend_sdl.h"
#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/x_server.h"

// D-Bus (which SDL opens for the screen saver) keeps a buffer until its own shutdown, which SDL runs only when
// video quits; the back-end keeps video up for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads one suppression a line from here and drops leak reports whose stack
    // passes through a module matching the text after "leak:". Without the sanitizer nothing calls
    // the function.
    return "leak:libdbus-1.so\n";
}

namespace {

// Made in SetUpTestSuite and deleted in TearDownTestSuite. It exists even when Start failed, so
// serverUp, not this pointer, tells whether there is a display.
harness::XServer* server = nullptr;
bool serverUp = false;

// The variables the suite changes, put back at its end.
const char* const CHANGED_VARIABLES[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "MINDSPRINT_SCALE"};
// The "\x01" mark keeps an unset variable apart from one set to an empty string: the first is
// unset again, the second is set back to empty.
std::vector<std::pair<std::string, std::string>> savedVariables;  // name, value ("\x01" when unset)

void SaveVariables()
{
    savedVariables.clear();
    for (const char* name : CHANGED_VARIABLES) {
        // The value is copied into a std::string at once, because a later setenv may invalidate
        // the pointer getenv gave.
        const char* value = std::getenv(name);
        savedVariables.emplace_back(name, value ? value : "\x01");
    }
}

void RestoreVariables()
{
    for (const auto& v : savedVariables) {
        if (v.second == "\x01") {
            unsetenv(v.first.c_str());
        } else {
            setenv(v.first.c_str(), v.second.c_str(), 1);
        }
    }
}

// The tests take messages off the queue with PeekMessageW and do not dispatch them, so this
// procedure sees just what is sent to the window directly.
LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class SdlBackendTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The old values must be saved before the first setenv. The display name comes from the
        // started server, and the variables have to be in place before a test creates the sdl
        // back-end, since SDL picks its video driver and display when video starts. With the scale
        // at 2, window coordinates in the tests are twice the device's.
        SaveVariables();
        server = new harness::XServer();
        serverUp = server->Start();
        if (serverUp) {
            setenv("DISPLAY", server->Display().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("MINDSPRINT_SCALE", "2", 1);
        }
    }

    static void TearDownTestSuite()
    {
        // This runs even when the tests were skipped, so Stop is also called on a server that did
        // not start.
        server->Stop();
        delete server;
        server = nullptr;
        RestoreVariables();
    }

    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp and keeps the test body from running, but TearDown still runs;
        // window is then null and is not destroyed.
        if (!serverUp) {
            GTEST_SKIP() << "no Xvfb (not installed, or it did not start)";
        }
        device = std::make_unique<harness::HeadlessDevice>("pocketpc-320x240");
        Backend* sdl = CreateBackend("sdl");
        ASSERT_NE(sdl, nullptr) << "SDL cannot open the X display " << server->Display();
        // The back-end must be current before CreateWindowExW, so that the new window is announced
        // to it and gets an SDL window. The calls below depend on that window's id.
        SetBackend(sdl);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.lpszClassName = u"SdlTest WndCls";
        // The result is not checked: each test registers the same class name again within one
        // process.
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"SdlTest WndCls", u"SdlTest", WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        GetBackend()->WindowCreated(window);  // a second announcement of the same window changes nothing
        id = SdlBackendWindowId();
        ASSERT_NE(id, 0u);
        // Empties the queue of whatever creating the window left there, so a test counts just the
        // messages of its own events.
        Pending(0);
    }

    void TearDown() override
    {
        // The window goes first, while the back-end that shows it is still current; then the
        // headless back-end takes over, and the device is released last.
        if (window) {
            DestroyWindow(window);
        }
        SetBackend(CreateBackend("headless"));
        device.reset();
    }

    // The messages of one kind that one pump gives.
    std::vector<Message> Pending(UINT kind)
    {
        std::vector<Message> got;
        MSG msg;
        // Messages of other kinds are removed too and lost. A test that needs two kinds from one
        // pump must run this loop itself instead of calling Pending twice.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == kind) {
                got.push_back({msg.message, msg.wParam, msg.lParam});
            }
        }
        return got;
    }

    void PushKey(Uint32 type, SDL_Keycode key, int repeat)
    {
        // Only the key symbol is filled in and the scancode stays zero, so the translation has to
        // go by the symbol. SDL copies the event into its queue, so the local may go out of scope;
        // nothing is delivered until the next pump.
        SDL_Event e = {};
        e.type = type;
        e.key.windowID = id;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = Uint8(repeat);
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    void PushButton(Uint32 type, int x, int y)
    {
        SDL_Event e = {};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // Coordinates are window pixels, twice the device pixels the messages carry.
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    void PushMotion(int x, int y)
    {
        // The button mask of the motion stays zero, so whether the mouse is dragging can be known
        // only from an earlier PushButton.
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<harness::HeadlessDevice> device;
    HWND window = nullptr;
    // SDL numbers its windows from 1, so zero means there is no window.
    Uint32 id = 0;
};

TEST_F(SdlBackendTest, TheWindowShowsTheScreenAtTwiceItsSize)
{
    SDL_Window* w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
    EXPECT_STREQ(GetBackend()->Name(), "sdl");
}

TEST_F(SdlBackendTest, KeysArriveAsVirtualKeysAndRepeatsCarryBit30)
{
    // Both Enter keys give the same virtual key. The bare numbers are the virtual-key codes of F1,
    // F2, Escape and Backspace.
    const struct {
        SDL_Keycode key;
        int vk;
    } keys[] = {{SDLK_UP, VK_UP},         {SDLK_DOWN, VK_DOWN},       {SDLK_LEFT, VK_LEFT}, {SDLK_RIGHT, VK_RIGHT},
                {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_F1, 112},       {SDLK_F2, 113},
                {SDLK_ESCAPE, 27},        {SDLK_BACKSPACE, 8}};
    for (const auto& k : keys) {
        SCOPED_TRACE(SDL_GetKeyName(k.key));
        PushKey(SDL_KEYDOWN, k.key, 0);
        PushKey(SDL_KEYDOWN, k.key, 1);
        PushKey(SDL_KEYUP, k.key, 0);
        std::vector<Message> downs;
        std::vector<Message> ups;
        MSG msg;
        // Presses and releases are gathered in one pass, because Pending(WM_KEYDOWN) would throw
        // the releases away.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN) {
                downs.push_back({msg.message, msg.wParam, msg.lParam});
            }
            if (msg.message == WM_KEYUP) {
                ups.push_back({msg.message, msg.wParam, msg.lParam});
            }
        }
        ASSERT_EQ(downs.size(), 2u);
        EXPECT_EQ(downs[0].wParam, WPARAM(k.vk));
        // Bit 30 of lParam says the key was already down before the message: clear for the first
        // press, set for the repeat.
        EXPECT_EQ(downs[0].lParam & (LPARAM(1) << 30), 0);
        EXPECT_EQ(downs[1].wParam, WPARAM(k.vk));
        EXPECT_NE(downs[1].lParam & (LPARAM(1) << 30), 0);
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(ups[0].wParam, WPARAM(k.vk));
    }
    // Keys the handheld does not have send nothing.
    PushKey(SDL_KEYDOWN, SDLK_a, 0);
    EXPECT_TRUE(Pending(WM_KEYDOWN).empty());
}

TEST_F(SdlBackendTest, TheMouseIsAStylusInDevicePixels)
{
    PushMotion(100, 100);
    EXPECT_TRUE(Pending(WM_MOUSEMOVE).empty()) << "a hovering mouse is no stylus";

    // Odd coordinates check that the division by the scale rounds down: 21 / 2 gives 10 and 31 / 2
    // gives 15.
    PushButton(SDL_MOUSEBUTTONDOWN, 21, 31);
    PushMotion(40, 60);
    // This move replaces the one to (40, 60), which would have arrived as (20, 30). Here 81 / 2
    // gives 40 and 121 / 2 gives 60.
    PushMotion(81, 121);
    std::vector<Message> got;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_MOUSEMOVE) {
            got.push_back({msg.message, msg.wParam, msg.lParam});
        }
    }
    ASSERT_EQ(got.size(), 2u) << "the press, then only the newest move";
    EXPECT_EQ(got[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 15);
    EXPECT_EQ(got[1].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(GET_X_LPARAM(got[1].lParam), 40);
    EXPECT_EQ(GET_Y_LPARAM(got[1].lParam), 60);

    // The last window pixel must land on the last device pixel, 639 / 2 = 319 and 479 / 2 = 239,
    // and not one past it.
    PushButton(SDL_MOUSEBUTTONUP, 639, 479);
    std::vector<Message> ups = Pending(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 319);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), 239);
    PushMotion(50, 50);
    EXPECT_TRUE(Pending(WM_MOUSEMOVE).empty()) << "no moves after the release";
}

TEST_F(SdlBackendTest, ClosingTheWindowSendsScClose)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    std::vector<Message> got = Pending(WM_SYSCOMMAND);
    ASSERT_EQ(got.size(), 1u);
    // Windows uses the low four bits of wParam internally for WM_SYSCOMMAND, so they are masked
    // off before the comparison.
    EXPECT_EQ(got[0].wParam & 0xFFF0, WPARAM(SC_CLOSE));
}

TEST_F(SdlBackendTest, FocusChangesActivate)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    std::vector<Message> got = Pending(WM_ACTIVATE);
    // The window may also get real focus events from the X server, so more than two messages are
    // accepted and the last two are examined.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(LOWORD(got[got.size() - 2].wParam), WA_INACTIVE);
    EXPECT_NE(LOWORD(got.back().wParam), WA_INACTIVE);
}

TEST_F(SdlBackendTest, TheWaitReturnsAtAnEventAndLeavesItForThePump)
{
    PushKey(SDL_KEYDOWN, SDLK_F1, 0);
    // The event is already queued, so Wait reports it with true. The pump below then still finds
    // the key press, which it would not if Wait had consumed the event.
    EXPECT_TRUE(GetBackend()->Wait(250));
    std::vector<Message> got = Pending(WM_KEYDOWN);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, WPARAM(VK_F1));
}

TEST_F(SdlBackendTest, TheWindowShowsTheFrameBufferScaled)
{
    // Physical (3, 2) red on a 320x240 upright screen: window pixels (6..7, 4..5).
    uint16_t red = 0xF800;
    const DeviceProfile* p = GetDeviceProfile();
    // The pixel's address is the origin plus x times one pitch plus y times the other, both in
    // bytes, so the code assumes nothing about how the rows lie in memory. 0xF800 sets the five
    // red bits of a 16-bit 5-6-5 pixel.
    std::memcpy(reinterpret_cast<uint8_t*>(GetFrameBufferOrigin()) + 3 * p->cbxPitch + 2 * p->cbyPitch, &red, 2);
    GetBackend()->Present();
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(id));
    ASSERT_NE(renderer, nullptr);
    std::vector<uint32_t> pixels(4 * 4);
    // The area covers window pixels x 4..7 and y 2..5, so the red block fills its lower right
    // quarter and black neighbours are checked above and to the left. The 16 below is the row
    // length, four pixels of four bytes.
    SDL_Rect area = {4, 2, 4, 4};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 16), 0) << SDL_GetError();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Maps a window pixel back to its device pixel: x = 2, y = 2 gives (6 / 2, 4 / 2) =
            // (3, 2), inside; x = 1 gives 5 / 2 = 2, outside.
            bool inside = (4 + x) / 2 == 3 && (2 + y) / 2 == 2;
            uint32_t rgb = pixels[size_t(y) * 4 + size_t(x)] & 0xFFFFFF;
            // Red as the renderer widens it (0xF8 or 0xFF), and nothing else.
            if (inside) {
                EXPECT_TRUE(rgb == 0xF80000u || rgb == 0xFF0000u) << std::hex << rgb << " at " << x << ", " << y;
            } else {
                EXPECT_EQ(rgb, 0u) << x << ", " << y;
            }
        }
    }
}

// A still screen is not drawn again; a changed pixel, an expose and a resize are.
TEST_F(SdlBackendTest, OnlyAChangedScreenOrAnExposedWindowIsDrawnAgain)
{
    const DeviceProfile* p = GetDeviceProfile();
    uint8_t* origin = reinterpret_cast<uint8_t*>(GetFrameBufferOrigin());
    auto pushWindowEvent = [&](Uint8 kind, int w, int h) {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = kind;
        e.window.data1 = w;
        e.window.data2 = h;
        SDL_PushEvent(&e);
        // Pumping here makes the back-end handle the event, and draw if it must, before the caller
        // reads the frame count.
        Pending(0);
    };
    // Later counts are compared with this one, as setting up the window may already have drawn
    // frames.
    const uint32_t first = SdlBackendPresentedFrames();
    GetBackend()->Present();
    GetBackend()->Present();
    EXPECT_EQ(SdlBackendPresentedFrames(), first) << "the same screen twice";

    const uint16_t blue = 0x001F;
    // The very last pixel is changed, so a comparison that stops short of the buffer's end would
    // miss it.
    std::memcpy(origin + 319 * p->cbxPitch + 239 * p->cbyPitch, &blue, 2);
    GetBackend()->Present();
    EXPECT_EQ(SdlBackendPresentedFrames(), first + 1) << "one pixel changed";
    GetBackend()->Present();
    EXPECT_EQ(SdlBackendPresentedFrames(), first + 1);

    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED, 0, 0);
    EXPECT_EQ(SdlBackendPresentedFrames(), first + 2) << "an expose";
    // The size given is the one the window already has; the event alone must cause the drawing.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    EXPECT_EQ(SdlBackendPresentedFrames(), first + 3) << "a resize";
    // The event's own drawing was complete, so an unchanged screen adds no frame afterwards.
    GetBackend()->Present();
    EXPECT_EQ(SdlBackendPresentedFrames(), first + 3);

    // What was drawn last is the changed screen, scaled: window pixels (638..639, 478..479).
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(id));
    ASSERT_NE(renderer, nullptr);
    uint32_t pixel = 0;
    SDL_Rect area = {639, 479, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
    // Five full blue bits widen to 0xF8 when shifted, or to 0xFF when the top bits are repeated
    // below; the mask drops alpha.
    EXPECT_TRUE((pixel & 0xFFFFFF) == 0xF8u || (pixel & 0xFFFFFF) == 0xFFu) << std::hex << pixel;
}

// Xvfb has no graphics device: the window is drawn in software, without a renderer that starts threads.
TEST_F(SdlBackendTest, WithoutAGraphicsDeviceTheWindowIsDrawnInSoftware)
{
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(id));
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    if (SdlBackendIsAccelerated()) {
        GTEST_SKIP() << "this X server draws through a graphics device (" << info.name << ")";
    }
    EXPECT_STREQ(info.name, "software");
}

}  // namespace
