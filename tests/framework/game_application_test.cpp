// The application base on the headless device: run order and failure paths, error texts, the single-instance
// probe, the window procedure, suspend and resume, frame flags, skipped frames and display-mode changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/game_application.h"
#include "framework/gapi_table.h"
#include "framework/result.h"
#include "platform/crt.h"
#include "platform/device/device.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Records every hook; Frame runs a script per frame and quits after the last one.
class RecordingApp : public GameApplication {
public:
    // The config goes to the base by pointer. Each test declares its AppConfig before the app, so
    // the config is destroyed after it.
    explicit RecordingApp(const AppConfig* appConfig) : GameApplication(appConfig) {}

    // The result is copied into Note before the script runs, so a script that changes initResult
    // does not alter what this call returns.
    HRESULT OnInit() override { return Note("OnInit", initResult, onInit); }
    HRESULT CreateResources(Display* d, HINSTANCE) override
    {
        // -1 means the hook ran without a draw surface, while the initial 0 means it never ran.
        createdWidth = d->GetDrawSurface() ? d->GetDrawSurface()->GetWidth() : -1;
        return Note("CreateResources", createResult);
    }
    HRESULT RestoreResources(Display*, HINSTANCE) override { return Note("RestoreResources", restoreResult); }
    HRESULT Frame(Surface* draw, uint32_t flags) override
    {
        // Counted before the script runs, so onFrame and failingFrame are 1-based: frame n has its
        // flags and width at index n - 1.
        ++frames;
        flagsSeen.push_back(flags);
        widths.push_back(draw->GetWidth());
        log.push_back("Frame");
        // The script runs after the log entry, so a script that clears the log also removes this
        // frame's own "Frame".
        if (onFrame) {
            onFrame(frames);
        }
        // Quit is called from inside the frame, which still returns its result normally. A failing
        // frame below lastFrame has to end the loop by its result alone.
        if (frames >= lastFrame) {
            Quit();
        }
        return frames == failingFrame ? E_FAIL : S_OK;
    }
    HRESULT OnExit() override { return Note("OnExit", S_OK); }
    HRESULT OnSuspend() override { return Note("OnSuspend", S_OK, onSuspend); }
    HRESULT OnResume() override { return Note("OnResume", S_OK); }
    // The up field is logged beside the key so that a test can tell a filled key list (38) from a
    // zeroed one (0).
    HRESULT OnKeyDown(int32_t vk, const KeyList& keys) override
    {
        return Note("KeyDown " + std::to_string(vk) + " up " + std::to_string(keys.up), S_OK);
    }
    HRESULT OnKeyUp(int32_t vk, const KeyList& keys) override
    {
        return Note("KeyUp " + std::to_string(vk) + " up " + std::to_string(keys.up), S_OK);
    }
    HRESULT OnStylusDown(int32_t x, int32_t y) override { return Point("Down", x, y); }
    HRESULT OnStylusUp(int32_t x, int32_t y) override { return Point("Up", x, y); }
    HRESULT OnStylusDoubleClick(int32_t x, int32_t y) override { return Point("Double", x, y); }
    HRESULT OnStylusMove(int32_t x, int32_t y) override { return Point("Move", x, y); }

    using GameApplication::SuspendNow;
    // Exposes the base's pending request, which lets a test look at it between losing the focus
    // and the loop acting on it.
    bool SuspendPending() const { return suspendRequested != 0; }

    std::vector<std::string> log;
    std::vector<uint32_t> flagsSeen;
    std::vector<int32_t> widths;
    HRESULT initResult = S_OK, createResult = S_OK, restoreResult = S_OK;
    // The default of 3 gives the three "Frame" entries expected in most logs; -1 never matches
    // because frames is at least 1 when compared.
    int frames = 0, lastFrame = 3, failingFrame = -1;
    int32_t createdWidth = 0;
    std::function<void(int)> onFrame;
    std::function<void()> onInit, onSuspend;

private:
    // Common body of the simple hooks: it logs first, then runs the optional script, then returns
    // the preset result. With no script the function object is empty and is not called, which
    // would throw.
    HRESULT Note(const std::string& what, HRESULT result, const std::function<void()>& then = nullptr)
    {
        log.push_back(what);
        if (then) {
            then();
        }
        return result;
    }
    HRESULT Point(const char* what, int32_t x, int32_t y)
    {
        log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
        return S_OK;
    }
};

// A headless back-end that gives the focus back once the fake clock reaches a set time.
class RefocusBackend : public Backend {
public:
    const char* Name() const override { return "refocus"; }
    // Does nothing until a test sets window. Clearing window after the post makes it a one-shot:
    // later pumps do not activate again. The message is posted rather than sent, so it arrives
    // through the application's own message loop.
    void Pump() override
    {
        if (window != nullptr && TestGetClock() >= resumeAt) {
            PostMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
            window = nullptr;
        }
    }
    HWND window = nullptr;
    DWORD resumeAt = 0;
};

// Baseline that tests alter one field at a time. The title also decides the window class looked up
// by the tests, "Test App WndCls", and 30 frames per second gives a frame of about 33 ms.
AppConfig TestConfig()
{
    AppConfig config;
    config.instance = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));
    config.title = u"Test App";
    config.framesPerSecond = 30;
    config.displayFlags = 0x8010;
    config.displayMode = 1;
    config.iconId = 101;
    return config;
}

// Gives every test a fresh 240 x 320 device and a cleared GAPI table. Tests that loop over cases
// call Use again, so that recorded calls and message boxes do not carry over from one case to the
// next.
class GameApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Use("pocketpc-240x320"); }
    void Use(const char* profile)
    {
        // The old device must go first: a plain assignment would construct the new one while the
        // old one still exists.
        device.reset();
        device = std::make_unique<harness::HeadlessDevice>(profile);
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(device->Ready());
        // Cleared with each change of device so that a run does not start with the table of the
        // previous profile, which matters when a case moves to "nogx".
        DestroyGapiTable();
    }
    void TearDown() override
    {
        device.reset();
        DestroyGapiTable();
    }
    // Counts exact name matches in the recorded GAPI calls, for instance 1 for "CloseDisplay"
    // after one complete run.
    int GapiCalls(const char* name)
    {
        const std::vector<std::string>& calls = TestGapiCalls();
        return int(std::count(calls.begin(), calls.end(), std::string(name)));
    }
    // Joins all boxes as "caption: text|". An empty string means none was shown, and the closing
    // bar makes a second box visible in the comparison.
    std::string Boxes()
    {
        std::string all;
        for (const RecordedMessageBox& box : TestMessageBoxes()) {
            all += box.caption + ": " + box.text + "|";
        }
        return all;
    }
    std::unique_ptr<harness::HeadlessDevice> device;
};

using Log = std::vector<std::string>;

// Each case makes one hook fail and compares the whole log, so a hook called after the failure
// shows up as well. OnExit is expected in every case, even when OnInit itself failed.
TEST_F(GameApplicationTest, RunOrderAndHookFailures)
{
    struct Case {
        const char* name;
        HRESULT init, create, restore;
        int failingFrame;
        Log log;
    } cases[] = {
        {"orderly",
         S_OK,
         S_OK,
         S_OK,
         -1,
         {"OnInit", "CreateResources", "RestoreResources", "Frame", "Frame", "Frame", "OnExit"}},
        {"init fails", E_FAIL, S_OK, S_OK, -1, {"OnInit", "OnExit"}},
        {"create fails", S_OK, E_FAIL, S_OK, -1, {"OnInit", "CreateResources", "OnExit"}},
        {"restore fails", S_OK, S_OK, E_FAIL, -1, {"OnInit", "CreateResources", "RestoreResources", "OnExit"}},
        {"frame fails",
         S_OK,
         S_OK,
         S_OK,
         2,
         {"OnInit", "CreateResources", "RestoreResources", "Frame", "Frame", "OnExit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use("pocketpc-240x320");
        const AppConfig config = TestConfig();
        RecordingApp app(&config);
        app.initResult = c.init;
        app.createResult = c.create;
        app.restoreResult = c.restore;
        app.failingFrame = c.failingFrame;
        // A failing hook ends the run but is not passed on: Run returns S_OK, unlike the start
        // failures tested below.
        EXPECT_EQ(app.Run(), S_OK);
        EXPECT_EQ(app.log, c.log);
        // The orderly shutdown runs whatever failed: display and input closed, window gone, no error box.
        EXPECT_EQ(app.GetWindow(), nullptr);
        EXPECT_EQ(GapiCalls("CloseDisplay"), 1);
        EXPECT_EQ(GapiCalls("CloseInput"), 1);
        EXPECT_EQ(Boxes(), "");
        EXPECT_EQ(FindWindowW(u"Test App WndCls", u"Test App"), nullptr);
    }
}

// These failures happen before the hooks start, so the log stays empty, without even an OnExit.
// Run returns the failure code and exactly one box is shown.
TEST_F(GameApplicationTest, StartFailuresAndTheirErrorBoxes)
{
    struct Case {
        const char* name;
        const char* profile;
        uint32_t bitsPerPixel;
        uint32_t displayMode;
        HRESULT result;
        std::string boxes;
    } cases[] = {
        {"bad depth", "pocketpc-240x320", 8, 1, E_INVALIDARG,
         "Error: Could not open display.\nError code=0x80070057.|"},
        {"no gx.dll", "nogx", 0, 1, FW_E_NO_GAPI,
         "Error: Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this "
         "device.|"},
        {"bad mode", "pocketpc-240x320", 0, 16, FW_E_BAD_DISPLAY_MODE,
         "Error: Could not change display mode.\nError code=0xc8660100.|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.profile);
        AppConfig config = TestConfig();
        // A depth of 0 gets past the depth check, so the other two cases reach the failure they
        // are meant to show.
        config.bitsPerPixel = c.bitsPerPixel;
        config.displayMode = c.displayMode;
        RecordingApp app(&config);
        EXPECT_EQ(app.Run(), c.result);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_TRUE(app.log.empty());
        EXPECT_EQ(app.GetWindow(), nullptr);
    }
}

// A missing title is refused at once: the error text is set, but no box is shown and GAPI is not
// touched.
TEST_F(GameApplicationTest, InvalidConfigurationFailsBeforeAnyWindow)
{
    AppConfig config = TestConfig();
    config.title = nullptr;
    RecordingApp app(&config);
    EXPECT_EQ(app.Run(), E_FAIL);
    EXPECT_EQ(Utf16ToUtf8(app.GetErrorText()), "Invalid configuration.");
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(TestGapiCalls().empty());
}

TEST_F(GameApplicationTest, SecondStartBringsTheFirstForward)
{
    // Plays the first instance by hand: a window with the class name and title that the
    // application derives from its configuration.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Test App WndCls";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND first = CreateWindowExW(0, u"Test App WndCls", u"Test App", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    EXPECT_EQ(app.Run(), S_OK);
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(app.GetWindow(), nullptr);
    const std::vector<uintptr_t>& calls = TestForegroundCalls();
    // Fatal because back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    // Setting the low bit of the handle is the usual Windows CE idiom for also bringing forward
    // windows owned by the target.
    EXPECT_EQ(calls.back(), reinterpret_cast<uintptr_t>(first) | 1);
    EXPECT_EQ(GapiCalls("OpenDisplay"), 0);
}

TEST_F(GameApplicationTest, SetErrorTexts)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    struct Case {
        const char16_t* text;
        HRESULT code;
        HRESULT result;
        std::string expected;
    } cases[] = {
        {nullptr, 0, E_FAIL, "Invalid error code description."},
        {u"Anything", FW_E_DISPLAY_UNSUPPORTED, S_OK, "This application requires a 16-bit Pocket PC or Smartphone."},
        {u"Anything", FW_E_NO_GAPI, S_OK,
         "Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this device."},
        {u"Plain.", 0, S_OK, "Plain."},
        {u"Failed.", E_FAIL, S_OK, "Failed.\nError code=0x80004005."},
        {u"Small.", 0x10, S_OK, "Small.\nError code=0x10."},
    };
    // One app serves all cases, so each call must replace the previous text completely. The two
    // FW_E codes override the caller's text, code 0 adds no suffix, and other codes are appended
    // in unpadded hex, such as 0x10.
    for (const Case& c : cases) {
        EXPECT_EQ(app.SetError(c.text, c.code), c.result);
        EXPECT_EQ(Utf16ToUtf8(app.GetErrorText()), c.expected);
    }
    // A long text is cut to 259 characters.
    std::u16string longText(300, u'x');
    app.SetError(longText.c_str(), E_FAIL);
    EXPECT_EQ(WStrLen(app.GetErrorText()), 259u);
}

TEST_F(GameApplicationTest, SkipFramesRefusesZero)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    // No Run has happened here, so the argument check does not depend on an open display.
    EXPECT_EQ(app.SkipFrames(0), E_FAIL);
    EXPECT_EQ(app.SkipFrames(2), S_OK);
}

// The window procedure while running: what reaches the hooks and what does not.
TEST_F(GameApplicationTest, WindowProcRouting)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    // One frame is enough, because the script sends every message itself from within it.
    app.lastFrame = 1;
    Log during;
    app.onFrame = [&](int) {
        HWND w = app.GetWindow();
        // Drops the start-up hooks and this frame's entry, so the log holds the routed messages
        // alone.
        app.log.clear();
        app.WindowProc(w, WM_KEYDOWN, VK_UP, 0);
        app.WindowProc(w, WM_KEYDOWN, VK_UP, LPARAM(1) << 30);  // auto-repeat
        // Code 0x84 is 132. The expected log has its release but no entry for this press.
        app.WindowProc(w, WM_KEYDOWN, 0x84, 0);
        app.WindowProc(w, WM_KEYUP, 0x84, 0);
        // MAKELPARAM keeps 16 bits per coordinate, so -5 travels as 0xFFFB and must be
        // sign-extended to arrive as -5 and not 65531.
        app.WindowProc(w, WM_LBUTTONDOWN, 0, MAKELPARAM(-5, 7));
        app.WindowProc(w, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
        app.WindowProc(w, WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 2));
        app.WindowProc(w, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
        // Requested upright-turned-over: points arrive turned.
        app.GetDisplay()->SetDisplayMode(ORIENTATION_180);
        // Half a turn on 240 x 320 maps (0, 0) to (239 - 0, 319 - 0), logged as "Down 239,319".
        app.WindowProc(w, WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
        app.GetDisplay()->SetDisplayMode(ORIENTATION_0);
        // Copied before the close command, because the log goes on growing until Run returns.
        during = app.log;
        EXPECT_EQ(app.WindowProc(w, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
        EXPECT_TRUE(app.IsQuitRequested());
    };
    EXPECT_EQ(app.Run(), S_OK);
    const Log expected = {"KeyDown 38 up 38", "KeyUp 132 up 38", "Down -5,7",   "Up 10,20",
                          "Double 1,2",       "Move 3,4",        "Down 239,319"};
    EXPECT_EQ(during, expected);
}

// Without open input the key hooks get a zeroed key list; stylus moves while inactive are not delivered, though
// presses are.
TEST_F(GameApplicationTest, InactiveRouting)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    // Run was not called, so there is no window and the input is not open.
    app.WindowProc(nullptr, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(app.log, (Log{"KeyDown 40 up 0"}));
    app.SuspendNow();
    app.log.clear();
    app.WindowProc(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    app.WindowProc(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(app.log, (Log{"Down 3,4"}));
    EXPECT_FALSE(app.IsActive());
}

// Focus lost: the next step posts the suspend message, the display and input stop, the loop idles in waits of
// 250 ms without drawing or showing; focus back: everything resumes, the timer restarts and the frame after the
// first reports the idle period.
TEST_F(GameApplicationTest, SuspendAndResumeCycle)
{
    RefocusBackend* backend = new RefocusBackend();
    SetBackend(backend);
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    app.lastFrame = 6;
    DWORD suspendedAt = 0;
    int endDrawsAtSuspend = 0;
    // Arms the back-end at the moment of suspension; until then its window is null and it stays
    // passive.
    app.onSuspend = [&]() {
        suspendedAt = TestGetClock();
        endDrawsAtSuspend = GapiCalls("EndDraw");
        backend->window = app.GetWindow();
        // 600 is deliberately no multiple of 250: with waits ending at 250, 500 and 750 ms, the
        // focus returns at the 750 ms wake-up, which satisfies both clock checks in frame 4.
        backend->resumeAt = suspendedAt + 600;
    };
    // Proves that the checks inside the callback were reached; otherwise a run that never resumed
    // would skip them silently.
    bool checkedWhileSuspended = false;
    app.onFrame = [&](int frame) {
        if (frame == 2) {
            app.WindowProc(app.GetWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
        }
        if (frame == 4) {
            // The first frame after resuming (the step that posted the suspend message still drew frame 3).
            checkedWhileSuspended = true;
            EXPECT_GE(TestGetClock(), suspendedAt + 600);
            EXPECT_EQ((TestGetClock() - suspendedAt) % 250, 0u);
            // Frame 4 has not been shown yet when its script runs, so an unchanged count means
            // nothing was shown while suspended.
            EXPECT_EQ(GapiCalls("EndDraw"), endDrawsAtSuspend);
            EXPECT_EQ(GapiCalls("Suspend"), 1);
            EXPECT_EQ(GapiCalls("Resume"), 1);
            EXPECT_TRUE(app.GetGraphicsContext()->GetState()->inputOpen);
        }
    };
    EXPECT_EQ(app.Run(), S_OK);
    EXPECT_TRUE(checkedWhileSuspended);
    const Log expected = {"OnInit", "CreateResources", "RestoreResources", "Frame", "Frame",
                          "Frame",  "OnSuspend",       "OnResume",         "Frame", "Frame",
                          "Frame",  "OnExit"};
    EXPECT_EQ(app.log, expected);
    // Fatal because the lines below index up to element 5.
    ASSERT_EQ(app.flagsSeen.size(), 6u);
    // Index 3 is frame 4, the first after resuming, which does not carry the flag; frame 5 does,
    // and frame 6 is back to normal.
    EXPECT_EQ(app.flagsSeen[3] & FRAME_AFTER_IDLE, 0u);
    EXPECT_EQ(app.flagsSeen[4] & FRAME_AFTER_IDLE, FRAME_AFTER_IDLE);
    EXPECT_EQ(app.flagsSeen[5] & FRAME_AFTER_IDLE, 0u);
}

TEST_F(GameApplicationTest, QuickRefocusDoesNotSuspend)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    // Both messages arrive within one frame, so the second withdraws the request before the loop
    // can act on it.
    app.onFrame = [&](int frame) {
        if (frame == 1) {
            app.WindowProc(app.GetWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
            app.WindowProc(app.GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_FALSE(app.SuspendPending());
        }
    };
    EXPECT_EQ(app.Run(), S_OK);
    EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "OnSuspend"), 0);
    EXPECT_EQ(app.frames, 3);
}

// A late frame is reported to the next one; skipped frames are stepped and shown but not drawn.
TEST_F(GameApplicationTest, LateAndSkippedFrames)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    app.lastFrame = 4;
    int endDraws = 0;
    app.onFrame = [&](int frame) {
        // 50 ms of work overruns the 33 ms frame, so frame 2 sees FRAME_LATE at index 1. Frame 3
        // must not see it again.
        if (frame == 1) {
            TestAdvanceClock(50);
        }
        if (frame == 2) {
            endDraws = GapiCalls("EndDraw");
            app.SkipFrames(2);
        }
        if (frame == 3) {
            // The three are frame 2's own EndDraw, still to come when the count was taken, plus
            // one for each of the two skipped frames.
            EXPECT_EQ(GapiCalls("EndDraw"), endDraws + 3);
        }
    };
    EXPECT_EQ(app.Run(), S_OK);
    ASSERT_EQ(app.flagsSeen.size(), 4u);
    EXPECT_EQ(app.flagsSeen[0] & FRAME_LATE, 0u);
    EXPECT_EQ(app.flagsSeen[1] & FRAME_LATE, FRAME_LATE);
    EXPECT_EQ(app.flagsSeen[2] & FRAME_LATE, 0u);
}

TEST_F(GameApplicationTest, DisplayModeChangeInTheLoop)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    // The request made in frame 1 takes effect between frames: the resources are created and
    // restored again without a second OnInit, and the width goes from 240 to 320.
    app.onFrame = [&](int frame) {
        if (frame == 1) {
            app.SetDisplayMode(ORIENTATION_90);
        }
    };
    EXPECT_EQ(app.Run(), S_OK);
    const Log expected = {"OnInit", "CreateResources", "RestoreResources",
                          "Frame",  "CreateResources", "RestoreResources",
                          "Frame",  "Frame",           "OnExit"};
    EXPECT_EQ(app.log, expected);
    EXPECT_EQ(app.widths, (std::vector<int32_t>{240, 320, 320}));

    // A mode that cannot be set ends the loop and shows its error when the window closes.
    Use("pocketpc-240x320");
    RecordingApp failing(&config);
    failing.onFrame = [&](int frame) {
        if (frame == 1) {
            failing.SetDisplayMode(16);
        }
    };
    // The same bad mode makes Run fail at start-up, but here, in the loop, Run still returns S_OK
    // and the box alone carries the error.
    EXPECT_EQ(failing.Run(), S_OK);
    EXPECT_EQ(failing.log, (Log{"OnInit", "CreateResources", "RestoreResources", "Frame", "OnExit"}));
    EXPECT_EQ(Boxes(), "Error: Could not change display mode.\nError code=0xc8660100.|");
}

// A mode asked for while initialising is in place before the resources are made.
TEST_F(GameApplicationTest, DisplayModeAskedInOnInit)
{
    const AppConfig config = TestConfig();
    RecordingApp app(&config);
    app.onInit = [&]() { app.SetDisplayMode(ORIENTATION_90); };
    EXPECT_EQ(app.Run(), S_OK);
    EXPECT_EQ(app.createdWidth, 320);
    // The resources are made once, already at the turned width of 320, where a change in the loop
    // makes them twice.
    EXPECT_EQ(app.log, (Log{"OnInit", "CreateResources", "RestoreResources", "Frame", "Frame", "Frame", "OnExit"}));
}

}  // namespace
