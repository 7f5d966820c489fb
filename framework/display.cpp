// The display: opening the frame buffer through one of the three back-ends, its layout per orientation, the
// back buffer, presenting a frame, suspend and resume, and turning stylus points and direction keys.
#include "framework/display.h"

#include <new>

#include "framework/bitmap_font.h"
#include "framework/colour.h"
#include "framework/gapi_table.h"
#include "framework/graphics_context.h"
#include "framework/result.h"
#include "platform/crt.h"
#include "platform/gdi.h"
#include "platform/libraries.h"
#include "platform/window.h"

namespace {

// The fixed frame buffer of the first quirk model: column-major, x running backwards.
constexpr GXDisplayProperties FIXED_FRAME_BUFFER = {240, 320, -640, 2, 16, 0xA8};
// Where that model's frame buffer lies: physical (0, 0).
constexpr UINT_PTR FIXED_FRAME_BUFFER_ADDRESS = 0xAC0755A0u;

constexpr DWORD GAPI_FULL_SCREEN = GX_FULLSCREEN;

// Pitches may be negative, so callers that need a distance take the magnitude here. The arguments
// are widened from 32 bits first, so the negation cannot overflow.
int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

// Quarter turns of an orientation code clockwise from upright; -1 for anything else.
int QuarterTurns(int32_t code)
{
    switch (code) {
        case ORIENTATION_0:
            return 0;
        case ORIENTATION_90:
            return 1;
        case ORIENTATION_180:
            return 2;
        case ORIENTATION_270:
            return 3;
        default:
            return -1;
    }
}

// Turns from the physical to the requested orientation, 0 to 3; 0 when either code is unknown.
int TurnsToRequested(const DisplayState* state)
{
    const int from = QuarterTurns(state->physicalOrientation);
    const int to = QuarterTurns(state->requestedOrientation);
    if (from < 0 || to < 0) {
        return 0;
    }
    return (to - from + 4) % 4;
}

// The structure is cleared before the driver is asked, so an unanswered query leaves an empty
// description. Callers here look at the fields rather than at the result.
bool AskRawFrameBuffer(RawFrameBufferInfo* info)
{
    *info = RawFrameBufferInfo{};
    HDC dc = GetDC(nullptr);
    const int answer = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, static_cast<int>(sizeof(RawFrameBufferInfo)),
                                 reinterpret_cast<LPSTR>(info));
    if (dc != nullptr) {
        ReleaseDC(nullptr, dc);
    }
    return answer > 0;
}

// The 0 for an unknown angle is not an orientation: ReadSystemOrientation takes it as "keep what
// the state holds".
int32_t MapSystemOrientation(DWORD dmdo)
{
    switch (dmdo) {
        case DMDO_0:
            return ORIENTATION_0;
        case DMDO_90:
            return ORIENTATION_90;
        case DMDO_180:
            return ORIENTATION_180;
        case DMDO_270:
            return ORIENTATION_270;
        default:
            return 0;
    }
}

// Raw mode opens in the system's current orientation.
void ReadSystemOrientation(DisplayState* state)
{
    // The function is looked up at run time, so a system without this export still runs the
    // program and just keeps the orientations already in the state. Every failure below has the
    // same effect.
    HMODULE core = LoadLibraryW(u"coredll.dll");
    if (core == nullptr) {
        return;
    }
    const ChangeDisplaySettingsExProc change =
        reinterpret_cast<ChangeDisplaySettingsExProc>(GetProcAddressW(core, u"ChangeDisplaySettingsEx"));
    if (change != nullptr) {
        DEVMODEW mode{};
        mode.dmSize = static_cast<WORD>(sizeof(DEVMODEW));
        mode.dmFields = DM_DISPLAYQUERYORIENTATION;
        // The first call asks whether the driver can report rotation at all, and only then does
        // the second ask for the current angle. CDS_TEST makes both pure queries: the screen mode
        // is not changed.
        if (change(nullptr, &mode, nullptr, CDS_TEST, nullptr) == DISP_CHANGE_SUCCESSFUL) {
            // The answer to the first query came back in this structure, so it is cleared and its
            // size set again before it is reused.
            mode = DEVMODEW{};
            mode.dmSize = static_cast<WORD>(sizeof(DEVMODEW));
            mode.dmFields = DM_DISPLAYORIENTATION;
            if (change(nullptr, &mode, nullptr, CDS_TEST, nullptr) == DISP_CHANGE_SUCCESSFUL) {
                const int32_t code = MapSystemOrientation(mode.dmDisplayOrientation);
                if (code != 0) {
                    // All three orientations get the same code, so TurnsToRequested gives 0 and
                    // keys and stylus points pass unturned until SetDisplayMode asks for another
                    // orientation. An orientation requested before a raw-mode open is overwritten
                    // here.
                    state->physicalOrientation = code;
                    state->currentOrientation = code;
                    state->requestedOrientation = code;
                }
            }
        }
    }
    FreeLibrary(core);
}

// Logical size of the display in its current orientation.
void SetLogicalSize(const DisplayState* state, SurfaceDescriptor* d)
{
    const int32_t pw = static_cast<int32_t>(state->displayProperties.cxWidth);
    const int32_t ph = static_cast<int32_t>(state->displayProperties.cyHeight);
    const bool turned = state->currentOrientation == ORIENTATION_90 || state->currentOrientation == ORIENTATION_270;
    d->width = turned ? ph : pw;
    d->height = turned ? pw : ph;
}

// Bytes from the lowest to one past the highest pixel of the frame buffer.
uint32_t FrameBufferExtentBytes(const DisplayState* state)
{
    const GXDisplayProperties& p = state->displayProperties;
    // With a zero dimension the "minus 1" terms below would turn negative, so an empty display is
    // answered first.
    if (p.cxWidth == 0 || p.cyHeight == 0) {
        return 0;
    }
    // The steps from the first to the last pixel along both axes, plus the last pixel itself. For
    // 240 x 320 with byte pitches -640 and 2 this is 239 * 320 + 319 * 1 + 1 = 76800 pixels, or
    // 153600 bytes. Magnitudes are used because the direction of an axis does not change the size
    // of the block.
    const int64_t pixels = (static_cast<int64_t>(p.cxWidth) - 1) * Abs64(p.cbxPitch / 2) +
                           (static_cast<int64_t>(p.cyHeight) - 1) * Abs64(p.cbyPitch / 2) + 1;
    return static_cast<uint32_t>(pixels * 2);
}

}  // namespace

// Distance in pixels from the lowest address of the frame buffer up to physical pixel (0, 0). Each
// axis that runs backwards puts (0, 0) at its high end and adds its full length. With 240 columns
// at a pixel pitch of -320 and a positive row pitch, the result is 239 * 320 = 76480; with two
// positive pitches it is 0. Open and ShowFrame subtract it from the frame pointer, and
// LayoutDisplaySurface adds it back through the origin, so the two uses must stay in step.
int32_t FrameBufferOriginOffset(const DisplayState* state)
{
    const GXDisplayProperties& p = state->displayProperties;
    const int64_t xp = p.cbxPitch / 2;
    const int64_t yp = p.cbyPitch / 2;
    const int64_t pw = p.cxWidth;
    const int64_t ph = p.cyHeight;
    int64_t offset = 0;
    if (pw > 0 && xp < 0) {
        offset -= (pw - 1) * xp;
    }
    if (ph > 0 && yp < 0) {
        offset -= (ph - 1) * yp;
    }
    return static_cast<int32_t>(offset);
}

// Turning the display moves no pixels: only the two pitches and the origin change. Logical (x, y)
// lies at origin + x * xPitch + y * yPitch, counted from the lowest address, and (px, py) is the
// physical pixel under logical (0, 0). The caller sets width and height separately with
// SetLogicalSize.
void LayoutDisplaySurface(const DisplayState* state, SurfaceDescriptor* d)
{
    const GXDisplayProperties& p = state->displayProperties;
    const int32_t xp = p.cbxPitch / 2;
    const int32_t yp = p.cbyPitch / 2;
    const int64_t pw = p.cxWidth;
    const int64_t ph = p.cyHeight;
    int64_t px = 0;
    int64_t py = 0;
    d->layoutOrientation = state->currentOrientation;
    switch (state->currentOrientation) {
        case ORIENTATION_0:
            d->xPitch = xp;
            d->yPitch = yp;
            break;
        // Logical x runs up the physical rows and logical y along the columns. On a 240 x 320
        // buffer with pixel pitches 1 and 240, logical (0, 0) is physical (0, 319), so the origin
        // is 319 * 240 = 76560, xPitch is -240 and yPitch is 1. Logical (319, 0) then lands on
        // offset 0.
        case ORIENTATION_90:
            d->xPitch = -yp;
            d->yPitch = xp;
            py = ph - 1;
            break;
        case ORIENTATION_270:
            d->xPitch = yp;
            d->yPitch = -xp;
            px = pw - 1;
            break;
        case ORIENTATION_180:
            d->xPitch = -xp;
            d->yPitch = -yp;
            px = pw - 1;
            py = ph - 1;
            break;
        // An unknown orientation gets zero pitches, so each coordinate falls on offset 0 instead
        // of somewhere outside the buffer.
        default:
            d->xPitch = 0;
            d->yPitch = 0;
            d->origin = 0;
            return;
    }
    d->origin = static_cast<int32_t>(FrameBufferOriginOffset(state) + px * xp + py * yp);
}

// The codes are compared with those in the state's key list, not with fixed virtual keys. A key
// that is none of the four directions comes back unchanged, as does every key when there is no
// turn. The tables for one and three turns undo each other: left becomes down in the first, and
// down becomes left in the other.
int32_t RotateDirectionKey(const DisplayState* state, int32_t vk)
{
    const int32_t up = state->keyList.vkUp;
    const int32_t down = state->keyList.vkDown;
    const int32_t left = state->keyList.vkLeft;
    const int32_t right = state->keyList.vkRight;
    switch (TurnsToRequested(state)) {
        case 2:
            if (vk == left) {
                return right;
            }
            if (vk == right) {
                return left;
            }
            if (vk == up) {
                return down;
            }
            if (vk == down) {
                return up;
            }
            return vk;
        case 1:
            if (vk == left) {
                return down;
            }
            if (vk == right) {
                return up;
            }
            if (vk == up) {
                return left;
            }
            if (vk == down) {
                return right;
            }
            return vk;
        case 3:
            if (vk == left) {
                return up;
            }
            if (vk == right) {
                return down;
            }
            if (vk == up) {
                return right;
            }
            if (vk == down) {
                return left;
            }
            return vk;
        default:
            return vk;
    }
}

// Chooses between the raw frame buffer and GAPI; nonzero means success. Raw mode leaves GAPI's
// display unopened, and the rawMode flag set here is what later steers QueryDisplayProperties,
// GetFramePointer and each begin, end, suspend and close call.
int OpenFrameBuffer(uint32_t openFlags, DisplayState* state, HWND window, DWORD gapiFlags)
{
    GapiTable* gapi = GetGapiTable();
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(&version);
    // Major and minor version are joined into one number: 4.20 gives 420 and stays with GAPI,
    // while 4.21 gives 421 and 5.1 gives 501, and both go on to the raw query.
    if (version.dwMajorVersion * 100 + version.dwMinorVersion < 421) {
        return gapi->GXOpenDisplay(window, gapiFlags);
    }

    RawFrameBufferInfo info;
    AskRawFrameBuffer(&info);
    // The result of the query is not needed: a failed one leaves the cleared fields, which do not
    // pass this test.
    const bool usable = info.wBPP == 16 && info.cxStride != 0 && info.cyStride != 0 && info.cxPixels != 0 &&
                        info.cyPixels != 0 && (info.wFormat & 3) != 0 && info.pFramePointer != nullptr;
    if (!usable) {
        return gapi->GXOpenDisplay(window, gapiFlags);
    }
    // A 240 x 320 buffer passes, while a 480 x 640 one is left to GAPI unless the caller opts in
    // with the flag.
    if ((info.cxPixels > 320 || info.cyPixels > 320) && (openFlags & DISPLAY_ALLOW_LARGE_RAW) == 0) {
        return gapi->GXOpenDisplay(window, gapiFlags);
    }

    state->rawMode = 1;
    ReadSystemOrientation(state);
    return 1;
}

// Must follow OpenFrameBuffer, which decides the mode. A raw description is translated into GAPI's
// structure, so that all layout code works from one form.
GXDisplayProperties QueryDisplayProperties(const DisplayState* state)
{
    if (!state->rawMode) {
        return GetGapiTable()->GXGetDisplayProperties();
    }
    RawFrameBufferInfo info;
    AskRawFrameBuffer(&info);
    GXDisplayProperties p{};
    p.cxWidth = static_cast<DWORD>(info.cxPixels);
    p.cyHeight = static_cast<DWORD>(info.cyPixels);
    p.cbxPitch = info.cxStride;
    p.cbyPitch = info.cyStride;
    p.cBPP = info.wBPP;
    // Expressed as GAPI format flags, so the IsRgb565Format test in Open refuses a 555 raw buffer
    // just as it refuses a 555 GAPI display.
    p.ffFormat = info.wFormat == FORMAT_555 ? 0x60u : 0xA0u;
    return p;
}

// Through GAPI this is not a plain getter: it begins a drawing pass, which ShowFrame ends with
// GXEndDraw before it asks for the next pointer. In raw mode the driver is asked again on each
// call and there is nothing to end. The result may be null.
void* GetFramePointer(const DisplayState* state)
{
    if (!state->rawMode) {
        return GetGapiTable()->GXBeginDraw();
    }
    RawFrameBufferInfo info;
    AskRawFrameBuffer(&info);
    return info.pFramePointer;
}

// A failed allocation leaves the back buffer null; the constructor cannot report it, so Open does,
// with E_OUTOFMEMORY.
Display::Display(GraphicsContext* graphicsContext) : Surface(graphicsContext)
{
    kind = SURFACE_KIND_DISPLAY;
    backBuffer.reset(new (std::nothrow) Surface(graphicsContext));
}

Display::~Display()
{
    // Close still uses the back buffer, so it has to run before the buffer is destroyed.
    Close();
    backBuffer.reset();
}

// Nothing is acquired until the arguments, the state and the GAPI library have been checked. The
// unnamed parameters are ignored, and a depth of 0 means "any", which in practice is 16. Once
// displayOpen is set, failures go through Close, which undoes the partial open.
HRESULT Display::Open(uint32_t flags, HWND window, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t bitsPerPixel,
                      uint32_t)
{
    DisplayState* state = GetState();
    if (!IsWindow(window) || (bitsPerPixel != 0 && bitsPerPixel != 16)) {
        return E_INVALIDARG;
    }
    if (state == nullptr) {
        return FW_E_NOT_CREATED;
    }
    if (state->displayOpen) {
        return FW_E_DISPLAY_OPEN;
    }
    GapiTable* gapi = GetGapiTable();
    if (FAILED(LoadGapi(gapi))) {
        return FW_E_NO_GAPI;
    }

    WCHAR oem[100] = {};
    if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0)) {
        // Guarantees a terminator whatever the system wrote. The comparisons below match only a
        // prefix, so all variants of a model share its quirk.
        oem[99] = 0;
        if (WStrNCmp(oem, u"Compaq iPAQ H38", 15) == 0) {
            state->displayQuirk = 1;
        } else if (WStrNCmp(oem, u"Compal P6C", 10) == 0) {
            state->displayQuirk = 2;
        }
    }

    uint16_t* framePointer = nullptr;
    // The first quirk model bypasses both raw mode and GAPI: its layout is the constant one and
    // its memory is mapped directly.
    const bool throughFrameBuffer = state->displayQuirk != 1;
    if (!throughFrameBuffer) {
        state->displayProperties = FIXED_FRAME_BUFFER;
        framePointer = static_cast<uint16_t*>(MapHardwareAddress(FIXED_FRAME_BUFFER_ADDRESS));
        if (framePointer == nullptr) {
            return FW_E_DISPLAY_UNSUPPORTED;
        }
    } else {
        if (!OpenFrameBuffer(flags, state, window, GAPI_FULL_SCREEN)) {
            return FW_E_DISPLAY_UNSUPPORTED;
        }
        state->displayProperties = QueryDisplayProperties(state);
        // Every drawing operation needs RGB565; a frame buffer in another format cannot show the game.
        if (state->displayProperties.cBPP != 16 || !IsRgb565Format(state->displayProperties.ffFormat)) {
            // The state does not yet record the frame buffer as open, so Close would not release
            // it; the GAPI display is closed directly. Raw mode opened none.
            if (!state->rawMode) {
                gapi->GXCloseDisplay();
            }
            return FW_E_DISPLAY_UNSUPPORTED;
        }
    }

    SetLogicalSize(state, &descriptor);
    LayoutDisplaySurface(state, &descriptor);
    // These fields are set before the remaining steps that can fail: Close reads frameBufferOpen
    // to decide whether GAPI must be closed, and GetDrawSurface returns null until the window and
    // displayOpen are in place.
    state->window = window;
    state->displayOpen = 1;
    state->capabilities = {};
    if (throughFrameBuffer) {
        state->frameBufferOpen = 1;
    }

    if (throughFrameBuffer && !state->rawMode) {
        gapi->GXIsDisplayDRAMBuffer();
    }
    // The display is copied to as one block when the back buffer shares its layout; the block is the frame
    // buffer's whole extent.
    descriptor.flags = SURFACE_SEPARATE_BACK_BUFFER | SURFACE_SYSTEM_MEMORY;
    descriptor.bufferBytes = FrameBufferExtentBytes(state);
    HRESULT hr = E_OUTOFMEMORY;
    if (backBuffer) {
        // The back buffer takes the logical size, which is already turned for the current
        // orientation, so SetLogicalSize has to come first.
        hr = backBuffer->Create(SURFACE_CLEAR | SURFACE_SYSTEM_MEMORY, descriptor.width, descriptor.height);
    }
    if (FAILED(hr) || !backBuffer->HasPixels()) {
        Close();
        return E_OUTOFMEMORY;
    }

    // The pointer is requested last, after the allocation that may fail, because through GAPI this
    // begins a drawing pass. The directly mapped model keeps the pointer it already has.
    if (throughFrameBuffer) {
        framePointer = static_cast<uint16_t*>(GetFramePointer(state));
    }
    if (framePointer == nullptr) {
        Close();
        return FW_E_DISPLAY_UNSUPPORTED;
    }
    // The base is the lowest address of the block, not physical (0, 0), because the descriptor's
    // origin already contains this offset. With an offset of 76480 the base lies that many pixels
    // below the frame pointer.
    pixels = framePointer - FrameBufferOriginOffset(state);

    Surface* draw = GetDrawSurface();
    if (draw != nullptr) {
        draw->FillRectangle(nullptr, 0, 0, nullptr);
    }
    SetSystemFontColor(state, state->systemFontColor);
    return S_OK;
}

// Works on a display that is closed or only partly opened: each release depends on its own flag or
// pointer, which is cleared afterwards, so a second call closes nothing twice. The orientations
// stay in the state for the next Open.
HRESULT Display::Close()
{
    DisplayState* state = GetState();
    if (state == nullptr) {
        return S_OK;
    }
    state->displayOpen = 0;
    ReleaseStorage();
    // Set again after the storage is released, so the object still counts as a display and can be
    // reopened.
    kind = SURFACE_KIND_DISPLAY;
    if (backBuffer) {
        backBuffer->ReleaseStorage();
    }
    if (state->frameBufferOpen && !state->rawMode) {
        GapiTable* gapi = GetGapiTable();
        if (gapi != nullptr && gapi->loaded) {
            gapi->GXCloseDisplay();
        }
    }
    if (state->gdiBackBuffer != nullptr) {
        DeleteObject(state->gdiBackBuffer);
        state->gdiBackBuffer = nullptr;
    }
    state->window = nullptr;
    state->frameBufferOpen = 0;
    state->capabilities = {};
    return S_OK;
}

// Drawing goes to the back buffer and becomes visible only when ShowFrame copies it. The result is
// null while the display is closed or after its window has been destroyed, so callers must check
// it on each use.
Surface* Display::GetDrawSurface()
{
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen || !IsWindow(state->window)) {
        return nullptr;
    }
    return backBuffer.get();
}

// Copies the back buffer to the screen, then ends the drawing pass and begins the next one, so
// that between frames the display normally holds a current pointer. The order matters: the pointer
// belongs to the pass, so the copy has to come before GXEndDraw.
HRESULT Display::ShowFrame()
{
    DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen || !IsWindow(state->window)) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (backBuffer) {
        // The result is ignored on purpose of flow: a display left without pixels by an earlier
        // frame still goes on to ask for a new pointer below.
        CopyImage(0, 0, backBuffer.get(), nullptr, 0, nullptr);
    }
    // The directly mapped model has no drawing passes, and its pointer stays the same from frame
    // to frame.
    if (!state->frameBufferOpen) {
        return S_OK;
    }
    // A frame whose begin-draw gave no pointer has no end-draw.
    if (!state->rawMode && pixels != nullptr) {
        GetGapiTable()->GXEndDraw();
    }
    uint16_t* framePointer = static_cast<uint16_t*>(GetFramePointer(state));
    // Without a pointer the display has no pixels (drawing into it fails) until a later frame gets one.
    pixels = framePointer != nullptr ? framePointer - FrameBufferOriginOffset(state) : nullptr;
    return S_OK;
}

HRESULT Display::GetDisplayMode(int32_t* orientation) const
{
    if (orientation == nullptr) {
        return E_INVALIDARG;
    }
    const DisplayState* state = GetState();
    *orientation = state != nullptr ? state->requestedOrientation : ORIENTATION_0;
    return S_OK;
}

// May be called before Open, which then lays the display out in the stored orientation unless raw
// mode replaces it with the system's. Only the low four bits count. A nonzero value that is none
// of the four orientations changes no orientation and still succeeds. The physical orientation is
// left alone, so the turn applied to keys and stylus points follows the new request.
HRESULT Display::SetDisplayMode(uint32_t code)
{
    DisplayState* state = GetState();
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    const uint32_t mode = code & 0xF;
    if (mode == 0) {
        return FW_E_BAD_DISPLAY_MODE;
    }
    if (state == nullptr) {
        return FW_E_NOT_CREATED;
    }
    if (mode == ORIENTATION_0 || mode == ORIENTATION_90 || mode == ORIENTATION_270 || mode == ORIENTATION_180) {
        state->requestedOrientation = static_cast<int32_t>(mode);
        state->currentOrientation = static_cast<int32_t>(mode);
        SetLogicalSize(state, &descriptor);
    }
    if (state->displayOpen) {
        LayoutDisplaySurface(state, &descriptor);
        if (backBuffer && backBuffer->HasPixels()) {
            // The storage is kept and only described anew: 240 x 320 and 320 x 240 both need 76800
            // pixels. The old contents are not turned, so the application has to redraw the frame.
            backBuffer->descriptor.width = descriptor.width;
            backBuffer->descriptor.height = descriptor.height;
            LayoutOffscreenSurface(state, &backBuffer->descriptor);
            // The old clip rectangle may reach beyond the turned bounds; the application sets a new one.
            backBuffer->clipRect = RECT{0, 0, 0, 0};
        }
        SetSystemFontColor(state, state->systemFontColor);
    }
    return S_OK;
}

HRESULT Display::Suspend()
{
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (!IsWindow(state->window)) {
        return FW_E_NOT_CREATED;
    }
    // The lock flag marks the suspension: until Resume clears it, ShowFrame, SetDisplayMode and a
    // second Suspend answer FW_E_LOCKED.
    descriptor.flags |= SURFACE_LOCKED;
    if (!state->rawMode) {
        GetGapiTable()->GXSuspend();
    }
    return S_OK;
}

HRESULT Display::Resume()
{
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_NOT_CREATED;
    }
    // Without a preceding Suspend there is no lock to remove, and GXResume is not called unpaired.
    if (!IsLocked()) {
        return FW_E_NOT_ACTIVE;
    }
    if (!IsWindow(state->window)) {
        return FW_E_NOT_CREATED;
    }
    descriptor.flags &= ~SURFACE_LOCKED;
    if (!state->rawMode) {
        GetGapiTable()->GXResume();
    }
    return S_OK;
}

HRESULT Display::GetCapabilities(uint32_t* flags) const
{
    if (flags == nullptr) {
        return E_INVALIDARG;
    }
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_NOT_CREATED;
    }
    *flags = (state->capabilities[0] != 0 ? DISPLAY_CAPABILITY_FIRST : 0) |
             (state->capabilities[1] != 0 ? DISPLAY_CAPABILITY_FREE_RUNNING : 0);
    return S_OK;
}

// Callers must compare codes rather than test for success: an open display answers
// FW_E_SURFACES_LOST while the flag is set and FW_E_UNSUPPORTED otherwise.
HRESULT Display::CheckSurfacesLost() const
{
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_NOT_CREATED;
    }
    return state->surfacesLost ? FW_E_SURFACES_LOST : FW_E_UNSUPPORTED;
}

HRESULT Display::ClearSurfacesLost()
{
    DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_NOT_CREATED;
    }
    state->surfacesLost = 0;
    return FW_E_UNSUPPORTED;
}

// Turns a point from physical to logical coordinates in place. The width and height are those of
// the turned display, so the point must be in physical coordinates and be passed through only
// once.
HRESULT Display::RotateStylusPoint(POINT* point) const
{
    if (point == nullptr) {
        return E_INVALIDARG;
    }
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_NOT_CREATED;
    }
    const LONG x = point->x;
    const LONG y = point->y;
    const LONG w = descriptor.width;
    const LONG h = descriptor.height;
    switch (TurnsToRequested(state)) {
        // With an upright 240 x 320 panel shown at 90 degrees, w is 320: physical (10, 20) becomes
        // (320 - 1 - 20, 10) = (299, 10). LayoutDisplaySurface puts that logical pixel back at
        // physical (10, 20).
        case 1:
            point->x = w - 1 - y;
            point->y = x;
            break;
        case 2:
            point->x = w - 1 - x;
            point->y = h - 1 - y;
            break;
        case 3:
            point->x = y;
            point->y = h - 1 - x;
            break;
        default:
            break;
    }
    return S_OK;
}
