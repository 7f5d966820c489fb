// The application base: the start-up record, the main window and its procedure, the message loop with the paced
// frame step, suspend and resume with the focus, and the error box shown when the window closes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/display.h"
#include "framework/frame_timer.h"
#include "framework/graphics_context.h"
#include "framework/input.h"
#include "platform/types.h"

// The start-up record, filled by the start-up routine; the application keeps its own copy.
struct AppConfig {
    HINSTANCE instance = nullptr;  // window class, window and icon; handed to the resource hooks
    const WCHAR* title = nullptr;  // window title, base of the class name, single-instance probe
    uint32_t framesPerSecond = 0;  // 0: free running
    uint32_t displayFlags = 0;     // Display::Open flags (DISPLAY_ALLOW_LARGE_RAW, DISPLAY_QUERY_CAPABILITIES)
    uint32_t displayMode = 0;      // orientation code applied before the display opens when nonzero
    int32_t wantDoubleClicks = 0;
    int32_t runWhenInactive = 0;  // the frame hook and the pacing go on while inactive (nothing is shown)
    int32_t stayInFront = 0;      // losing the focus brings the window back instead of suspending
    std::array<uint32_t, 4> reserved{};
    uint32_t bitsPerPixel = 0;  // 0 or 16
    uint32_t reserved2 = 0;
    uint32_t iconId = 0;
    std::array<uint32_t, 2> spare{};
};

// Frame flags handed to GameApplication::Frame, as the previous turn left them.
constexpr uint32_t FRAME_LATE = 0x1;        // the previous WaitFrame returned FW_S_FRAME_LATE
constexpr uint32_t FRAME_AFTER_IDLE = 0x2;  // the turn ended an idle period
constexpr uint32_t FRAME_RESTORED = 0x4;    // the turn restored lost surfaces

// The message the frame step posts to suspend from the loop.
constexpr UINT WM_APP_SUSPEND = 0x0400 + 1;
// Key-down messages of this virtual key never reach OnKeyDown.
constexpr WPARAM VK_IGNORED_KEY = 0x84;

constexpr size_t APP_TEXT_CAPACITY = 260;  // error text and class name, terminator included

class GameApplication {
public:
    explicit GameApplication(const AppConfig* config);
    virtual ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    // The whole life of the window; 0 after any orderly run, else the failure.
    virtual HRESULT Run();
    // Ends the loop after the current message or frame step.
    virtual HRESULT Quit();
    // The next frame step posts the suspend message.
    virtual HRESULT RequestSuspend();
    // The coming n frame steps skip the Frame hook; n = 0 is E_FAIL.
    virtual HRESULT SkipFrames(uint32_t n);
    virtual HRESULT SetFrameRate(uint32_t framesPerSecond);
    // Stores the orientation code; the next frame step applies it.
    virtual HRESULT SetDisplayMode(uint32_t mode);
    // The text shown in the error box when the window closes (cut to 259 characters).
    virtual HRESULT SetError(const WCHAR* text, HRESULT code);

    virtual HRESULT CreateResources(Display* display, HINSTANCE instance) = 0;
    virtual HRESULT RestoreResources(Display* display, HINSTANCE instance) = 0;
    // Draws one frame into the back buffer; never called with a null surface.
    virtual HRESULT Frame(Surface* drawSurface, uint32_t frameFlags) = 0;

    // Hooks: the base does nothing and returns 0. A negative OnInit ends the run.
    virtual HRESULT OnInit();
    virtual HRESULT OnExit();
    virtual HRESULT OnSuspend();
    virtual HRESULT OnResume();
    virtual HRESULT OnKeyDown(int32_t virtualKey, const KeyList& keys);
    virtual HRESULT OnKeyUp(int32_t virtualKey, const KeyList& keys);
    // Stylus points arrive turned to the requested orientation.
    virtual HRESULT OnStylusDown(int32_t x, int32_t y);
    virtual HRESULT OnStylusUp(int32_t x, int32_t y);
    virtual HRESULT OnStylusDoubleClick(int32_t x, int32_t y);
    virtual HRESULT OnStylusMove(int32_t x, int32_t y);

    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Accessors of the owned parts (each may be null after construction when memory ran out).
    GraphicsContext* GetGraphicsContext() const { return graphicsContext.get(); }
    Display* GetDisplay() const { return display.get(); }
    // The back buffer while the display is open and its window exists, else null.
    Surface* GetDrawSurface() const;
    Input* GetInput() const { return input.get(); }
    FrameTimer* GetFrameTimer() const { return frameTimer.get(); }
    // Bit 0x10 of the configured display flags.
    bool HasDisplayFlag10() const { return (config.displayFlags & 0x10) != 0; }
    HWND GetWindow() const { return window; }
    const WCHAR* GetErrorText() const { return errorText.data(); }
    const WCHAR* GetWindowClassName() const { return windowClassName.data(); }
    uint32_t GetFrameFlags() const { return frameFlags; }
    bool IsActive() const { return active != 0; }
    bool IsQuitRequested() const { return quitRequested != 0; }

protected:
    // One turn of the loop without a pending message; a negative result ends the loop.
    HRESULT Step();
    // Taskbar, input panel and start icon hidden, window over the whole screen (on); shown again (off).
    void SetFullScreen(HWND hwnd, bool on);
    // Suspends at once the way the suspend message does, but calls OnSuspend last: active = 0, full screen off,
    // minimised, input closed, display suspended, then the hook. The later suspend message then does nothing.
    void SuspendNow();

    HRESULT CreateMainWindow();
    // Full screen off, the error box when an error text is set, the window destroyed.
    void CloseMainWindow();

    AppConfig config;
    HWND window = nullptr;
    int32_t active = 1;  // the window is active and display and input are running
    int32_t modeChangePending = 0;
    uint32_t framesToSkip = 0;
    int32_t quitRequested = 0;
    int32_t suspendRequested = 0;
    int32_t wasIdle = 0;
    std::array<WCHAR, APP_TEXT_CAPACITY> errorText{};
    std::array<WCHAR, APP_TEXT_CAPACITY> windowClassName{};
    uint32_t frameFlags = 0;
    int32_t rateForcedOff = 0;
    std::unique_ptr<GraphicsContext> graphicsContext;
    std::unique_ptr<Display> display;
    std::unique_ptr<Input> input;
    std::unique_ptr<FrameTimer> frameTimer;

private:
    // Applies a pending display mode: "Could not change display mode." on failure.
    HRESULT ApplyDisplayMode();
};

// The registered window procedure: hands every message to the one application of the process.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
