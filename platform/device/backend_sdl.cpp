// The sdl back-end: one window showing the device's screen upright and scaled by an integer factor, mouse and
// touch as the stylus, the keyboard as the hardware keys, focus as activation, the close button as SC_CLOSE.
// Every SDL video and event call stays on the thread that made the back-end.
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/backend_sdl.h"
#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/window.h"

namespace {

// Carries the game's screen into an SDL window and SDL's events back into the game's message
// queue. WindowCreated opens the window and its renderer; Present reads the screen, skips an
// unchanged picture and otherwise draws it at the place TargetRect works out. Pump hands each
// event to Translate, which uses ToDevice to undo that same placement for stylus points and passes
// the result to the translator. Wait only reports that input is there and leaves it for the next
// Pump.
class SdlBackend;
// The most recently created back-end still alive, or null. It does not own the object; the three
// query functions at the end read it.
SdlBackend* liveSdl = nullptr;

int KeyFromSdl(SDL_Keycode key)
{
    switch (key) {
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_F1:
            return VK_F1;
        case SDLK_F2:
            return VK_F2;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_BACKSPACE:
            return VK_BACK;
        default:
            return 0;
    }
}

int ScaleFromEnvironment()
{
    const char* text = std::getenv("MINDSPRINT_SCALE");
    if (!text || !*text) {
        return 2;
    }
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The whole text must be a number, so "2x" is refused; a number too big for long comes back as
    // the type's limit and fails the range test.
    if (*end != '\0' || value < 1 || value > 16) {
        std::fprintf(stderr, "mindsprint: MINDSPRINT_SCALE \"%s\" is not a whole number from 1 to 16; using 2\n", text);
        return 2;
    }
    return int(value);
}

// shown and shownTarget describe the last frame drawn, and redrawNeeded says that the window may
// no longer display it. WindowCreated makes the window and renderer, Present makes the texture on
// first need, and CloseWindow releases all three.
class SdlBackend : public Backend {
public:
    SdlBackend() : owner(std::this_thread::get_id()), scale(ScaleFromEnvironment()) {}

    bool Init()
    {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // touch arrives as the left button
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Video stays initialised for the life of the process: quitting it unloads the X libraries, whose
        // allocations would then look leaked, and a later back-end would pay the start-up again.
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        SDL_DisableScreenSaver();
        return true;
    }

    ~SdlBackend() override
    {
        CloseWindow();
        // A replacement can be created before the old back-end is deleted, as when CreateBackend
        // is followed by SetBackend. The pointer then already names the newer one and must stay.
        if (liveSdl == this) {
            liveSdl = nullptr;
        }
    }

    const char* Name() const override { return "sdl"; }

    void Pump() override
    {
        if (!OnOwnerThread()) {
            return;
        }
        // Injected input and a close request go through the same translator as the SDL events.
        // Flush follows them all, because it sends the last pending stylus move and lets a later
        // pump send a close again.
        DeviceDeliverInjectedInput(translator);
        if (DeviceTakeCloseRequest()) {
            translator.Close();
        }
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Translate(event);
        }
        translator.Flush();
        DevicePresentFixedFrame();
    }

    bool Wait(DWORD milliseconds) override
    {
        if (DeviceInjectedInputPending()) {
            return true;
        }
        if (!OnOwnerThread()) {
            return false;
        }
        if (PlatformClockIsFake()) {
            SDL_PumpEvents();
            // Peeking leaves the events queued for Pump. The clock moves only when nothing waits,
            // so input is handled before fake time passes.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                return true;
            }
            PlatformAdvanceClock(milliseconds);
            return false;
        }
        // Without an event out, the event stays queued for the next pump, in order.
        int timeout = milliseconds == INFINITE ? -1 : int(milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : milliseconds);
        return SDL_WaitEventTimeout(nullptr, timeout) == 1;
    }

    // Called for every frame the game shows; the window is drawn again only when the picture changed, or when the
    // window was exposed, resized or scaled. A still screen then costs one read and one comparison.
    void Present() override
    {
        if (!OnOwnerThread() || !renderer) {
            return;
        }
        int w = GetScreenWidth();
        int h = GetScreenHeight();
        if (w <= 0 || h <= 0) {
            return;
        }
        image.resize(size_t(w) * size_t(h));
        ReadScreenImage(image.data());
        const SDL_Rect target = TargetRect();
        const bool sameTarget = target.x == shownTarget.x && target.y == shownTarget.y && target.w == shownTarget.w &&
                                target.h == shownTarget.h;
        // The pixel comparison stands last, so the cheaper tests spare it when a redraw is due
        // anyway.
        if (!redrawNeeded && texture && w == textureWidth && h == textureHeight && sameTarget && image == shown) {
            return;
        }
        // The texture has the screen's own size, not the window's, so resizing the window does not
        // remake it; SDL_RenderCopy does the scaling.
        if (!texture || w != textureWidth || h != textureHeight) {
            if (texture) {
                SDL_DestroyTexture(texture);
            }
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
            textureWidth = w;
            textureHeight = h;
            if (!texture) {
                // redrawNeeded and shown are left alone, and with no texture the next call tries
                // again.
                return;
            }
        }
        SDL_UpdateTexture(texture, nullptr, image.data(), w * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        shown = image;
        shownTarget = target;
        redrawNeeded = false;
        ++presentedFrames;
    }

    void ShowMessage(const std::string& title, const std::string& text) override
    {
        if (!OnOwnerThread()) {
            return;
        }
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window);
    }

    void Raise() override
    {
        if (OnOwnerThread() && window) {
            SDL_RaiseWindow(window);
        }
    }

    void Minimize() override
    {
        if (OnOwnerThread() && window) {
            SDL_MinimizeWindow(window);
        }
    }

    void SetFullScreen(bool on) override
    {
        if (OnOwnerThread() && window) {
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
    }

    // The window appears with the game's first window.
    void WindowCreated(HWND hwnd) override
    {
        // Only the first game window gets an SDL window; later ones are ignored until that one has
        // been closed.
        if (!OnOwnerThread() || window) {
            return;
        }
        std::string title = PlatformWindowTitle(hwnd);
        // scale sets just the opening size: a screen 240 wide at scale 2 asks for a window 480
        // wide. After that TargetRect works from the size the window really has.
        window =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GetScreenWidth() * scale,
                             GetScreenHeight() * scale, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!window) {
            std::fprintf(stderr, "mindsprint: cannot open a window: %s\n", SDL_GetError());
            return;
        }
        renderer = CreateRenderer(window);
        if (!renderer) {
            std::fprintf(stderr, "mindsprint: cannot draw into the window: %s\n", SDL_GetError());
        }
        // Set even when the renderer failed, so that WindowDestroyed still recognises and closes
        // the window; Present does nothing without a renderer.
        gameWindow = hwnd;
        redrawNeeded = true;
        Present();
    }

    void WindowDestroyed(HWND hwnd) override
    {
        if (OnOwnerThread() && hwnd == gameWindow) {
            CloseWindow();
        }
    }

    void Reset() override { translator.Reset(); }

    uint32_t WindowId() const { return window ? SDL_GetWindowID(window) : 0; }
    uint32_t PresentedFrames() const { return presentedFrames; }
    bool Accelerated() const { return accelerated; }

private:
    bool OnOwnerThread() const { return std::this_thread::get_id() == owner; }

    // The accelerated renderer where a graphics device draws it. Without one (no render node, or OpenGL falling back
    // to a software rasteriser such as llvmpipe, which starts a thread per core and costs a hundred megabytes) the
    // renderer draws into the window's own surface, which X shows through shared memory.
    SDL_Renderer* CreateRenderer(SDL_Window* into)
    {
        accelerated = false;
        if (HasRenderNode()) {
            if (SDL_Renderer* gpu = SDL_CreateRenderer(into, -1, SDL_RENDERER_ACCELERATED)) {
                if (!DrawsInSoftware(gpu)) {
                    accelerated = true;
                    return gpu;
                }
                // A window can have only one renderer at a time, so this one must go before the
                // software renderer is made.
                SDL_DestroyRenderer(gpu);
            }
        }
        // The window surface must not itself be made through an accelerated renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(into, -1, SDL_RENDERER_SOFTWARE);
    }

    static bool HasRenderNode()
    {
        // Linux numbers its render nodes from 128. Read and write access are both tested, as a
        // node this process may not open is no help for drawing.
        for (int i = 128; i < 136; ++i) {
            const std::string node = "/dev/dri/renderD" + std::to_string(i);
            if (access(node.c_str(), R_OK | W_OK) == 0) {
                return true;
            }
        }
        return false;
    }

    // An OpenGL renderer whose driver names itself a software rasteriser.
    static bool DrawsInSoftware(SDL_Renderer* gpu)
    {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(gpu, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
            return true;
        }
        // The prefix also covers "opengles" and "opengles2"; renderers with other names are
        // accepted as accelerated without asking the driver.
        if (std::strncmp(info.name, "opengl", 6) != 0) {
            return false;
        }
        typedef const unsigned char* (*GetStringFunction)(unsigned int);
        auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned int GL_RENDERER_NAME = 0x1F01;
        const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER_NAME)) : nullptr;
        if (!name) {
            return false;
        }
        return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast") ||
               std::strstr(name, "Software Rasterizer");
    }

    void CloseWindow()
    {
        // The texture depends on the renderer and the renderer on the window, so they are
        // destroyed in that order. Resetting the fields makes a second call harmless and lets
        // WindowCreated open a new window.
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        gameWindow = nullptr;
        textureWidth = 0;
        textureHeight = 0;
        shown.clear();
        redrawNeeded = true;
    }

    // The screen at the largest integer scale that fits the window's drawable, centred.
    SDL_Rect TargetRect() const
    {
        int outW = 0;
        int outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        int w = GetScreenWidth();
        int h = GetScreenHeight();
        // Integer division rounds down, so the picture fits: a 240 x 320 screen in a 500 x 700
        // drawable gets min(2, 2) = 2, and the rectangle starts at 10, 30 with size 480 x 640.
        int s = (w > 0 && h > 0) ? std::min(outW / w, outH / h) : 1;
        // A drawable smaller than the screen keeps scale 1; the rectangle's origin then turns
        // negative and opposite edges are cropped alike.
        if (s < 1) {
            s = 1;
        }
        SDL_Rect r = {(outW - w * s) / 2, (outH - h * s) / 2, w * s, h * s};
        return r;
    }

    // A window point (in window coordinates) as a device pixel of the system orientation.
    void ToDevice(int wx, int wy, int* x, int* y) const
    {
        int winW = 1;
        int winH = 1;
        int outW = 1;
        int outH = 1;
        SDL_GetWindowSize(window, &winW, &winH);
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        // Drawable pixels per window unit (high-density displays).
        long long px = winW > 0 ? (long long)wx * outW / winW : wx;
        long long py = winH > 0 ? (long long)wy * outH / winH : wy;
        SDL_Rect r = TargetRect();
        int s = r.w / (GetScreenWidth() > 0 ? GetScreenWidth() : 1);
        if (s < 1) {
            s = 1;
        }
        // Undoes TargetRect: with the rectangle at 10, 30 and scale 2, the drawable point 30, 50
        // becomes device pixel 10, 10.
        long long dx = (px - r.x) / s;
        long long dy = (py - r.y) / s;
        // Points in the border snap to the nearest edge pixel, here and in the upper limits below,
        // so a drag that leaves the picture still gives a position on the screen.
        if (px < r.x) {
            dx = 0;
        }
        if (py < r.y) {
            dy = 0;
        }
        long long maxX = GetScreenWidth() - 1;
        long long maxY = GetScreenHeight() - 1;
        *x = int(dx > maxX ? maxX : dx);
        *y = int(dy > maxY ? maxY : dy);
    }

    bool Ours(uint32_t windowId) const { return window && windowId == SDL_GetWindowID(window); }

    void Translate(const SDL_Event& event)
    {
        switch (event.type) {
            // SDL also sends SDL_QUIT when its last window is asked to close; the translator turns
            // both events into one SC_CLOSE until the next Flush.
            case SDL_QUIT:
                translator.Close();
                break;
            case SDL_WINDOWEVENT:
                if (!Ours(event.window.windowID)) {
                    break;
                }
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        translator.Close();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        translator.Activate(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        translator.Activate(false);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        redrawNeeded = true;
                        Present();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (int vk = KeyFromSdl(event.key.keysym.sym)) {
                    translator.Key(vk, event.type == SDL_KEYDOWN, event.key.repeat != 0);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && Ours(event.button.windowID)) {
                    int x = 0;
                    int y = 0;
                    ToDevice(event.button.x, event.button.y, &x, &y);
                    if (event.type == SDL_MOUSEBUTTONDOWN) {
                        translator.StylusDown(x, y);
                    } else {
                        translator.StylusUp(x, y);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (Ours(event.motion.windowID)) {
                    int x = 0;
                    int y = 0;
                    ToDevice(event.motion.x, event.motion.y, &x, &y);
                    // The translator drops moves made with no button down, and of several in a row
                    // it delivers only the last.
                    translator.StylusMove(x, y);
                }
                break;
            default:
                break;
        }
    }

    // The thread that constructed the back-end. Pump, Present and the window calls return at once
    // on any other thread.
    std::thread::id owner;
    int scale;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    HWND gameWindow = nullptr;
    std::vector<uint16_t> image;  // the screen as last read
    std::vector<uint16_t> shown;  // the screen as last drawn into the window, and where
    SDL_Rect shownTarget = {0, 0, 0, 0};
    bool redrawNeeded = true;
    bool accelerated = false;
    uint32_t presentedFrames = 0;
    InputTranslator translator;
};

}  // namespace

Backend* CreateSdlBackend(void)
{
    SdlBackend* backend = new (std::nothrow) SdlBackend();
    if (!backend) {
        return nullptr;
    }
    if (!backend->Init()) {
        // liveSdl is set only after Init succeeds, so a back-end that failed to start is never
        // reachable through it.
        delete backend;
        return nullptr;
    }
    liveSdl = backend;
    return backend;
}

uint32_t SdlBackendWindowId(void)
{
    // SDL gives no window the id 0, so 0 covers both no back-end and no open window.
    return liveSdl ? liveSdl->WindowId() : 0;
}

uint32_t SdlBackendPresentedFrames(void)
{
    return liveSdl ? liveSdl->PresentedFrames() : 0;
}

bool SdlBackendIsAccelerated(void)
{
    return liveSdl && liveSdl->Accelerated();
}
