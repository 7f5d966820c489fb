// The application base: run order and failure paths, the main window, the frame step, the window procedure,
// suspend and resume, and the error texts.
#include "framework/game_application.h"

#include <new>

#include "framework/result.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// One application per process: the window procedure finds it here.
GameApplication* g_application = nullptr;

// The two masks are counterparts: each element hidden on entering full screen has its show flag in
// the second, so a change to one needs the same change in the other.
constexpr DWORD FULL_SCREEN_ON = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
constexpr DWORD FULL_SCREEN_OFF = SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON;
// Upper limit of one idle wait in Step. With no input, an inactive application takes about four
// turns a second.
constexpr DWORD IDLE_WAIT_MS = 250;
constexpr DWORD WAKE_ON_ANY_INPUT = 0x7F;

// Tries the second class name only when the first finds no window. The result may be null, and
// SetFullScreen then leaves the taskbar step out.
HWND FindTaskbar()
{
    HWND taskbar = FindWindowW(u"HHTaskbar", nullptr);
    if (taskbar == nullptr) {
        taskbar = FindWindowW(u"Tray", nullptr);
    }
    return taskbar;
}

}  // namespace

// CreateWindowExW calls this before it returns, so the application arrives through the creation
// parameter of WM_CREATE. Messages that come before it, or after the application has been
// destroyed, get the default handling.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE && lParam != 0) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        g_application = static_cast<GameApplication*>(create->lpCreateParams);
    }
    if (g_application == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return g_application->WindowProc(hwnd, message, wParam, lParam);
}

// A null record leaves the defaults in place, and Run then refuses them because instance and title
// are null. Failed allocations are not reported here either; Run checks for them before it uses
// any part.
GameApplication::GameApplication(const AppConfig* appConfig)
{
    if (appConfig != nullptr) {
        config = *appConfig;
    }
    if (config.title != nullptr && config.title[0] != 0) {
        // The class name is derived from the title, so a title "Demo" registers as "Demo WndCls".
        WStrCopy(windowClassName.data(), windowClassName.size(), config.title);
        WStrCat(windowClassName.data(), windowClassName.size(), u" WndCls");
    }
    // Created first because the three other parts are given its pointer; the destructor releases
    // them in the reverse order.
    graphicsContext.reset(new (std::nothrow) GraphicsContext());
    display.reset(new (std::nothrow) Display(graphicsContext.get()));
    input.reset(new (std::nothrow) Input(graphicsContext.get()));
    frameTimer.reset(new (std::nothrow) FrameTimer(graphicsContext.get()));
}

GameApplication::~GameApplication()
{
    frameTimer.reset();
    input.reset();
    display.reset();
    graphicsContext.reset();
    // Cleared only if it still points here, so destroying another instance does not cut the
    // registered one off from its messages.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Surface* GameApplication::GetDrawSurface() const
{
    return display ? display->GetDrawSurface() : nullptr;
}

// Sets a flag that the loop in Run tests between turns. Run clears the flag just before OnInit, so
// a call made inside OnInit counts but one made before Run is lost.
HRESULT GameApplication::Quit()
{
    quitRequested = 1;
    return S_OK;
}

// Only a request: Step turns it into a posted message, and until then a WM_ACTIVATE that brings
// the focus back cancels it.
HRESULT GameApplication::RequestSuspend()
{
    suspendRequested = 1;
    return S_OK;
}

HRESULT GameApplication::SkipFrames(uint32_t n)
{
    if (n == 0) {
        return E_FAIL;
    }
    // Replaces what is left of an earlier request instead of adding to it. Skipped turns still
    // show the back buffer and keep the pacing.
    framesToSkip = n;
    return S_OK;
}

// Once Run has forced the rate off for a free-running display, every requested rate is stored as
// 0: asking for 30 still leaves the timer unpaced. Restarting the timer also resets its averages
// and its schedule.
HRESULT GameApplication::SetFrameRate(uint32_t framesPerSecond)
{
    uint32_t capabilities = 0;
    if (display) {
        display->GetCapabilities(&capabilities);
    }
    if ((capabilities & DISPLAY_CAPABILITY_FREE_RUNNING) != 0 && rateForcedOff) {
        config.framesPerSecond = 0;
    } else {
        config.framesPerSecond = framesPerSecond;
    }
    if (frameTimer) {
        frameTimer->Start(config.framesPerSecond);
    }
    return S_OK;
}

// The change waits for the start of a later step, so a call made inside Frame does not alter the
// display under the surface being drawn.
HRESULT GameApplication::SetDisplayMode(uint32_t mode)
{
    config.displayMode = mode;
    modeChangePending = 1;
    return S_OK;
}

// The last call wins, and any stored text makes CloseMainWindow show the error box. The null check
// comes first, so a null text gives the placeholder whatever the code is; after that, two codes
// replace the caller's text with their own message.
HRESULT GameApplication::SetError(const WCHAR* text, HRESULT code)
{
    WCHAR* out = errorText.data();
    const size_t capacity = errorText.size();
    if (text == nullptr) {
        WStrCopy(out, capacity, u"Invalid error code description.");
        return E_FAIL;
    }
    if (code == FW_E_DISPLAY_UNSUPPORTED) {
        WStrCopy(out, capacity, u"This application requires a 16-bit Pocket PC or Smartphone.");
        return S_OK;
    }
    if (code == FW_E_NO_GAPI) {
        WStrCopy(out, capacity,
                 u"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this "
                 u"device.");
        return S_OK;
    }
    WStrCopy(out, capacity, text);
    if (code != 0) {
        // The longest line is 23 characters (line break, "Error code=0x", eight digits, full
        // stop), so 40 leaves room for the terminator.
        WCHAR line[40];
        WSPrintf(line, 40, u"\nError code=0x%x.", static_cast<unsigned int>(code));
        WStrCat(out, capacity, line);
    }
    return S_OK;
}

// Of the hooks from here to OnStylusMove, only the result of OnInit is looked at; the callers drop
// the others.
HRESULT GameApplication::OnInit()
{
    return S_OK;
}
HRESULT GameApplication::OnExit()
{
    return S_OK;
}
HRESULT GameApplication::OnSuspend()
{
    return S_OK;
}
HRESULT GameApplication::OnResume()
{
    return S_OK;
}
HRESULT GameApplication::OnKeyDown(int32_t, const KeyList&)
{
    return S_OK;
}
HRESULT GameApplication::OnKeyUp(int32_t, const KeyList&)
{
    return S_OK;
}
HRESULT GameApplication::OnStylusDown(int32_t, int32_t)
{
    return S_OK;
}
HRESULT GameApplication::OnStylusUp(int32_t, int32_t)
{
    return S_OK;
}
HRESULT GameApplication::OnStylusDoubleClick(int32_t, int32_t)
{
    return S_OK;
}
HRESULT GameApplication::OnStylusMove(int32_t, int32_t)
{
    return S_OK;
}

void GameApplication::SetFullScreen(HWND hwnd, bool on)
{
    const HWND taskbar = FindTaskbar();
    if (on) {
        SHSipPreference(hwnd, SIP_DOWN);
        SHFullScreen(hwnd, FULL_SCREEN_ON);
        if (taskbar != nullptr) {
            ShowWindow(taskbar, SW_HIDE);
        }
        // The size is read anew on each call, so the window covers the screen as it is measured at
        // that moment.
        MoveWindow(hwnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    } else {
        if (taskbar != nullptr) {
            ShowWindow(taskbar, SW_SHOW);
        }
        SHFullScreen(hwnd, FULL_SCREEN_OFF);
    }
}

void GameApplication::SuspendNow()
{
    // Cleared before the window is minimised: the loss of focus that follows would otherwise make
    // a stayInFront application fetch its window back.
    active = 0;
    SetFullScreen(window, false);
    ShowWindow(window, SW_MINIMIZE);
    if (input) {
        input->Close();
    }
    if (display) {
        display->Suspend();
    }
    OnSuspend();
}

HRESULT GameApplication::CreateMainWindow()
{
    WNDCLASSW wc{};
    // Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and the second tap arrives as another
    // WM_LBUTTONDOWN.
    wc.style = CS_HREDRAW | CS_VREDRAW | (config.wantDoubleClicks ? CS_DBLCLKS : 0);
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = config.instance;
    wc.hIcon = LoadIconW(config.instance, MAKEINTRESOURCEW(config.iconId));
    wc.lpszClassName = windowClassName.data();
    if (RegisterClassW(&wc) == 0) {
        SetError(u"Could not register main window class.", 0);
        return E_FAIL;
    }
    // The last argument is what MainWindowProc picks up in WM_CREATE. The window member stays null
    // until this call returns, so handlers that run during creation must use their own hwnd.
    window = CreateWindowExW(WS_EX_TOPMOST, windowClassName.data(), config.title, WS_VISIBLE, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, config.instance, this);
    if (window == nullptr) {
        SetError(u"Could not create main window.", 0);
        return E_FAIL;
    }
    SetFocus(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFullScreen(window, true);
    return S_OK;
}

// The box is owned by the window, so it must be shown before the window is destroyed. A null
// window returns at once, and an error text set before the window existed stays readable through
// GetErrorText.
void GameApplication::CloseMainWindow()
{
    if (window == nullptr) {
        return;
    }
    SetFullScreen(window, false);
    if (errorText[0] != 0) {
        MessageBoxW(window, errorText.data(), u"Error", MB_ICONHAND | MB_SETFOREGROUND);
    }
    DestroyWindow(window);
    window = nullptr;
}

// Leaves modeChangePending to the callers and relies on Run having checked that the display
// exists.
HRESULT GameApplication::ApplyDisplayMode()
{
    const HRESULT hr = display->SetDisplayMode(config.displayMode);
    if (FAILED(hr)) {
        SetError(u"Could not change display mode.", hr);
        return hr;
    }
    return S_OK;
}

HRESULT GameApplication::Run()
{
    if (!graphicsContext || !display || !input || !frameTimer || !graphicsContext->IsValid()) {
        SetError(u"Out of memory.", 0);
        return E_FAIL;
    }
    if (config.instance == nullptr || config.title == nullptr) {
        SetError(u"Invalid configuration.", 0);
        return E_FAIL;
    }

    // Single instance: bring the running copy (and its owned windows) to the front.
    const HWND running = FindWindowW(windowClassName.data(), config.title);
    // The probe must come before CreateMainWindow, whose own window has the same class and title
    // and would be found instead.
    if (running != nullptr) {
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
        return S_OK;
    }

    HRESULT hr = CreateMainWindow();
    if (FAILED(hr)) {
        return hr;
    }

    // From here hr carries the first failure past the remaining steps to the shared exit below,
    // which closes the window and so shows the error text.
    hr = S_OK;
    if (config.displayMode != 0) {
        hr = display->SetDisplayMode(config.displayMode);
        if (FAILED(hr)) {
            SetError(u"Could not change display mode.", hr);
        }
    }
    if (SUCCEEDED(hr)) {
        hr = display->Open(config.displayFlags, window, config.reserved[0], config.reserved[1], config.reserved[2],
                           config.reserved[3], config.bitsPerPixel, config.reserved2);
        if (FAILED(hr)) {
            SetError(u"Could not open display.", hr);
        }
    }
    if (SUCCEEDED(hr) && (config.displayFlags & DISPLAY_QUERY_CAPABILITIES) != 0) {
        uint32_t capabilities = 0;
        display->GetCapabilities(&capabilities);
        if ((capabilities & DISPLAY_CAPABILITY_FREE_RUNNING) != 0) {
            // A configured rate of 30 becomes 0 here, and rateForcedOff makes later SetFrameRate
            // calls keep it at 0.
            config.framesPerSecond = 0;
            rateForcedOff = 1;
        }
    }
    if (FAILED(hr)) {
        CloseMainWindow();
        return hr;
    }

    hr = input->Open();
    if (FAILED(hr)) {
        display->Close();
        CloseMainWindow();
        return hr;
    }

    quitRequested = 0;
    if (FAILED(OnInit())) {
        quitRequested = 1;
    }
    // A mode asked for in OnInit is applied before the resources are made, so that they are made for it.
    if (!quitRequested && modeChangePending) {
        modeChangePending = 0;
        if (FAILED(ApplyDisplayMode())) {
            quitRequested = 1;
        }
    }
    if (!quitRequested && FAILED(CreateResources(display.get(), config.instance))) {
        quitRequested = 1;
    }
    if (!quitRequested && FAILED(RestoreResources(display.get(), config.instance))) {
        quitRequested = 1;
    }
    // Started after the resources are made, so that loading time does not make the first frame
    // late.
    frameTimer->Start(config.framesPerSecond);

    while (!quitRequested) {
        MSG msg;
        // Waiting messages go first; a step runs only when the queue is empty. A failed step just
        // ends the loop, and Run still returns S_OK.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else if (FAILED(Step())) {
            quitRequested = 1;
        }
    }

    // Also reached when OnInit or the resources failed. The hook runs while display, input and
    // window still exist; the window goes last because the error box needs it.
    OnExit();
    display->Close();
    input->Close();
    CloseMainWindow();
    return S_OK;
}

// The frame flags are updated after Frame has been called, so each describes this turn to the next
// one. A skipped turn still recomputes them, and what they said before it never reaches the hook.
HRESULT GameApplication::Step()
{
    HRESULT hr;
    if (modeChangePending) {
        hr = ApplyDisplayMode();
        if (FAILED(hr)) {
            return hr;
        }
        hr = CreateResources(display.get(), config.instance);
        if (FAILED(hr)) {
            return hr;
        }
        hr = RestoreResources(display.get(), config.instance);
        if (FAILED(hr)) {
            return hr;
        }
        frameTimer->Start(config.framesPerSecond);
        modeChangePending = 0;
    }

    if (suspendRequested) {
        // Posted, not carried out here, so the suspend runs from the message loop and never in the
        // middle of a step.
        PostMessageW(window, WM_APP_SUSPEND, 0, 0);
        suspendRequested = 0;
    }

    const bool running = active || config.runWhenInactive;
    if (running) {
        if (framesToSkip > 0) {
            --framesToSkip;
        } else {
            // Without a back buffer (window gone) there is nothing to draw into.
            Surface* draw = display->GetDrawSurface();
            if (draw != nullptr) {
                hr = Frame(draw, frameFlags);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
    }

    if (active) {
        display->ShowFrame();
    }

    frameFlags &= ~FRAME_LATE;
    // At 25 frames per second the first frame is due at 40 ms. Arriving at 45 counts as late, the
    // schedule restarts there, and the next is due at about 85.
    if (running && frameTimer->WaitFrame() == FW_S_FRAME_LATE) {
        frameFlags |= FRAME_LATE;
    }

    frameFlags &= ~FRAME_AFTER_IDLE;
    if (!running) {
        // No handles are passed, so only input or the timeout ends the wait. Without it the loop
        // would spin while inactive.
        MsgWaitForMultipleObjectsEx(0, nullptr, IDLE_WAIT_MS, WAKE_ON_ANY_INPUT, 0);
        wasIdle = 1;
    } else if (wasIdle) {
        wasIdle = 0;
        frameFlags |= FRAME_AFTER_IDLE;
    }

    frameFlags &= ~FRAME_RESTORED;
    if (active && display->CheckSurfacesLost() == FW_E_SURFACES_LOST) {
        display->ClearSurfacesLost();
        // Lost surfaces need only their contents back, so CreateResources is not repeated as it is
        // after a mode change.
        hr = RestoreResources(display.get(), config.instance);
        if (FAILED(hr)) {
            return hr;
        }
        frameFlags |= FRAME_RESTORED;
    }

    Sleep(0);
    return S_OK;
}

LRESULT GameApplication::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != 0) {
                // A focus loss and return before the suspend message went out: stay active.
                suspendRequested = 0;
                // The flag starts at 1, so the activation during window creation does not open
                // input or resume the display before Run has set them up.
                if (!active) {
                    SetFullScreen(hwnd, true);
                    if (input) {
                        input->Open();
                    }
                    if (display) {
                        display->Resume();
                    }
                    // Set once input and display are back, so OnResume finds the application
                    // active. The timer restarts last, which keeps the time away out of the
                    // schedule.
                    active = 1;
                    OnResume();
                    if (frameTimer) {
                        frameTimer->Start(config.framesPerSecond);
                    }
                }
            } else if (!config.stayInFront) {
                RequestSuspend();
            } else if (!quitRequested && active) {
                SetForegroundWindow(hwnd);
            }
            return 0;
        case WM_APP_SUSPEND:
            if (active) {
                // Unlike in SuspendNow, the hook runs first, while the display and input are still
                // open.
                OnSuspend();
                active = 0;
                SetFullScreen(hwnd, false);
                ShowWindow(hwnd, SW_MINIMIZE);
                if (input) {
                    input->Close();
                }
                if (display) {
                    display->Suspend();
                }
            }
            return 0;
        case WM_KEYDOWN: {
            // Bit 30 is set when the key was already down before this message, so only the first
            // press of a held key passes.
            if ((lParam & (1 << 30)) != 0) {
                return 0;  // auto-repeat
            }
            KeyList keys{};
            if (input) {
                input->GetKeyList(&keys);
            }
            if (wParam != VK_IGNORED_KEY) {
                OnKeyDown(static_cast<int32_t>(wParam), keys);
            }
            return 0;
        }
        case WM_KEYUP: {
            KeyList keys{};
            if (input) {
                input->GetKeyList(&keys);
            }
            OnKeyUp(static_cast<int32_t>(wParam), keys);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE: {
            // Moves while inactive get the default handling; presses and releases are still
            // delivered.
            if (message == WM_MOUSEMOVE && !active) {
                break;
            }
            // The macros keep the sign, so a low word of 0xFFFF gives x = -1 and not 65535.
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (display) {
                display->RotateStylusPoint(&point);
            }
            if (message == WM_LBUTTONDOWN) {
                OnStylusDown(point.x, point.y);
            } else if (message == WM_LBUTTONUP) {
                OnStylusUp(point.x, point.y);
            } else if (message == WM_LBUTTONDBLCLK) {
                OnStylusDoubleClick(point.x, point.y);
            } else {
                OnStylusMove(point.x, point.y);
            }
            return 0;
        }
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of the command internally, so they are masked off:
            // 0xF063 still compares as SC_CLOSE (0xF060). Skipping the default handling keeps the
            // window alive until Run closes it in order.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                quitRequested = 1;
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
