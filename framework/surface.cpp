// Surface storage and layout, clip rectangle, colour key, pixel locks, GDI access and single-pixel reads; and the
// rectangle, fill and strided-copy routines shared by all drawing.
#include "framework/surface.h"

#include <cstring>
#include <new>

#include "framework/colour.h"
#include "framework/graphics_context.h"
#include "framework/image_decoder.h"
#include "framework/result.h"
#include "platform/gdi.h"

namespace {

// Keeps 16-bit images in the physical order of the frame buffer and reaches logical coordinates
// through an origin and two signed pitches. Create allocates or reuses the buffer and has
// LayoutOffscreenSurface compute that mapping; the pixel, lock and GDI methods use it once
// CheckLayout has confirmed that it fits the current orientation. LockPixels and BeginGdiAccess
// share one flag, so a single access can be open at a time, and each is closed by its own partner.
// The free functions at the end work on bare rectangles, pixel runs and display properties.
int32_t EvenUp(int32_t side)
{
    return (side + 1) & ~1;
}

}  // namespace

// Starts without pixels until Create supplies them. The context is borrowed: it may be null and is
// not deleted here.
Surface::Surface(GraphicsContext* graphicsContext)
    : context(graphicsContext),
      kind(SURFACE_KIND_OWNED),
      descriptor(),
      colourKey(0),
      clipRect{0, 0, 0, 0},
      videoStorage(nullptr),
      pixels(nullptr),
      gdiDC(nullptr),
      gdiBitmap(nullptr),
      gdiBits(nullptr)
{}

// Releases directly and not through Free, whose checks would refuse a locked surface or one whose
// display has been closed.
Surface::~Surface()
{
    ReleaseStorage();
}

DisplayState* Surface::GetState() const
{
    return context != nullptr ? context->GetState() : nullptr;
}

// Pitches and origin hold only for the orientation they were computed for. After a rotation this
// fails until Create runs again; for the same size in system memory that call keeps the buffer and
// lays it out anew. Success also proves that GetState is not null, which LockPixels relies on.
HRESULT Surface::CheckLayout() const
{
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_WRONG_MODE;
    }
    if (descriptor.layoutOrientation != state->currentOrientation) {
        return FW_E_WRONG_MODE;
    }
    return S_OK;
}

HRESULT Surface::ReleaseStorage()
{
    const COLORREF key = colourKey;
    // A display surface has kind 2, without the owned bit, so its pixels pointer is dropped and
    // not deleted.
    if ((kind & SURFACE_KIND_OWNED) != 0 && pixels != nullptr) {
        delete[] pixels;
    }
    // Set while a DIB copy made by BeginGdiAccess is open. The device context goes first, since
    // GDI does not delete a bitmap still selected into one.
    if (gdiBits != nullptr) {
        if (gdiDC != nullptr) {
            DeleteDC(gdiDC);
        }
        if (gdiBitmap != nullptr) {
            DeleteObject(gdiBitmap);
        }
    }
    descriptor = SurfaceDescriptor();
    clipRect = RECT{0, 0, 0, 0};
    videoStorage = nullptr;
    pixels = nullptr;
    gdiDC = nullptr;
    gdiBitmap = nullptr;
    gdiBits = nullptr;
    colourKey = key;
    kind = SURFACE_KIND_OWNED;
    descriptor.layoutOrientation = ORIENTATION_0;
    return S_OK;
}

// Picks one of four routes after the checks: keep the buffer, re-create video storage, reuse the
// buffer with swapped sides, or release and allocate. A refusal before the release leaves the old
// image intact; a failure after it leaves the surface empty.
HRESULT Surface::Create(uint32_t flags, int32_t width, int32_t height)
{
    const DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_WRONG_MODE;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (kind == SURFACE_KIND_DISPLAY) {
        return FW_E_IS_DISPLAY;
    }

    if ((flags & ~SURFACE_CREATE_FLAGS) != 0) {
        return E_INVALIDARG;
    }
    const bool video = (flags & SURFACE_VIDEO_MEMORY) != 0;
    const bool option1 = (flags & SURFACE_VIDEO_OPTION1) != 0;
    const bool option2 = (flags & SURFACE_VIDEO_OPTION2) != 0;
    if ((flags & SURFACE_SYSTEM_MEMORY) != 0 && video) {
        return E_INVALIDARG;
    }
    if (option1 && option2) {
        return E_INVALIDARG;
    }
    if ((option1 || option2) && !video) {
        return E_INVALIDARG;
    }
    if ((flags & SURFACE_NO_DRAW) != 0 && video) {
        return E_INVALIDARG;
    }
    // Sizes outside the model (negative, one zero side, beyond the 16-bit even rounding) are refused.
    if (width < 0 || height < 0 || width > SURFACE_MAX_SIDE || height > SURFACE_MAX_SIDE) {
        return E_INVALIDARG;
    }
    // Two zero sides are a request to free the storage; a single one is an error.
    if ((width == 0) != (height == 0)) {
        return E_INVALIDARG;
    }

    // Done before the comparison with the old flags, so that a caller who passes no storage bit
    // can still match an existing system-memory buffer.
    if ((flags & SURFACE_STORAGE_FLAGS) == 0) {
        flags |= SURFACE_SYSTEM_MEMORY;
    }
    const bool sameStorage =
        (flags & SURFACE_STORAGE_FLAGS) == (descriptor.flags & SURFACE_STORAGE_FLAGS) && pixels != nullptr;
    const bool systemMemory = (flags & SURFACE_SYSTEM_MEMORY) != 0;
    const bool sameSize = width == descriptor.width && height == descriptor.height && width != 0 && height != 0;
    const bool transposed = width == descriptor.height && height == descriptor.width && width != 0 && height != 0;

    if (sameSize && sameStorage && systemMemory) {
        // The buffer and the clip rectangle stay.
    } else if (sameSize && sameStorage && descriptor.layoutOrientation == state->currentOrientation) {
        // The new flags go in first because BeginVideoSurfaceRecreate decides by them.
        descriptor.flags = flags;
        const HRESULT step = BeginVideoSurfaceRecreate(this);
        if (SUCCEEDED(step) && (flags & SURFACE_CLEAR) != 0 && pixels != nullptr) {
            std::memset(pixels, 0, descriptor.bufferBytes);
        }
        EndVideoSurfaceRecreate(this, step);
        return step;
    } else if (transposed && sameStorage && systemMemory) {
        // 240x320 turned into 320x240 needs the same 153600 bytes, so the buffer is reused without
        // rearranging its contents. The clip rectangle was given in the old axes and is dropped.
        clipRect = RECT{0, 0, 0, 0};
        descriptor.width = width;
        descriptor.height = height;
    } else {
        ReleaseStorage();
        if (width == 0 && height == 0) {
            return S_OK;
        }
        if (!systemMemory) {
            return FW_E_UNSUPPORTED;
        }
        // Both sides are rounded up to even, so 5x3 takes 6x4 = 24 pixels, or 48 bytes. The
        // product is formed in 64 bits because two sides of 65534 would overflow 32; the test
        // after it keeps the byte count within bufferBytes.
        const uint64_t count = static_cast<uint64_t>(EvenUp(width)) * static_cast<uint64_t>(EvenUp(height));
        if (count * 2 > 0xFFFFFFFFull) {
            return E_OUTOFMEMORY;
        }
        // The new pixels are uninitialised; only SURFACE_CLEAR zeroes them below.
        uint16_t* buffer = new (std::nothrow) uint16_t[count];
        if (buffer == nullptr) {
            return E_OUTOFMEMORY;
        }
        pixels = buffer;
        descriptor.bufferBytes = static_cast<uint32_t>(count * 2);
        descriptor.width = width;
        descriptor.height = height;
    }

    descriptor.flags = flags;
    // Runs for a kept buffer too, because the orientation may have changed since the last layout.
    LayoutOffscreenSurface(GetState(), &descriptor);
    if ((flags & SURFACE_CLEAR) != 0) {
        std::memset(pixels, 0, descriptor.bufferBytes);
    }
    return S_OK;
}

// Goes through Create so that a locked surface, a display surface or a closed display is refused;
// ReleaseStorage itself checks none of these.
HRESULT Surface::Free()
{
    return Create(0, 0, 0);
}

// The refusals come before the decoder receives the surface, so after them the previous image is
// still there.
HRESULT Surface::CreateFromImage(uint32_t flags, const BYTE* data, uint32_t size)
{
    if (data == nullptr || size == 0) {
        return E_INVALIDARG;
    }
    DisplayState* state = GetState();
    if (state == nullptr || !state->displayOpen) {
        return FW_E_WRONG_MODE;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (kind == SURFACE_KIND_DISPLAY) {
        return FW_E_IS_DISPLAY;
    }
    return LoadImageData(state, flags, this, data, size);
}

// The source's flags reach Create unchanged, so a source carrying a bit outside
// SURFACE_CREATE_FLAGS, such as SURFACE_GDI_BACK_BUFFER, is refused.
HRESULT Surface::CreateCopy(Surface* source)
{
    if (source == nullptr) {
        return E_INVALIDARG;
    }
    if (!source->HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (source->IsLocked()) {
        return FW_E_LOCKED;
    }
    if ((source->descriptor.flags & SURFACE_NO_DRAW) != 0) {
        return FW_E_UNAVAILABLE;
    }
    if (FAILED(source->CheckLayout())) {
        return FW_E_WRONG_MODE;
    }
    HRESULT hr = Create(source->descriptor.flags, source->descriptor.width, source->descriptor.height);
    if (FAILED(hr)) {
        return hr;
    }
    hr = CopyImage(0, 0, source, nullptr, 0, nullptr);
    if (FAILED(hr)) {
        // Frees the target so that the caller is not left with a partial image.
        Create(0, 0, 0);
        return hr;
    }
    return S_OK;
}

// Needs neither storage nor an open display, so the key can be set before Create; ReleaseStorage
// preserves it.
HRESULT Surface::SetTransparentColor(COLORREF colour)
{
    colourKey = colour;
    return S_OK;
}

HRESULT Surface::GetTransparentColor(COLORREF* colour) const
{
    if (colour == nullptr) {
        return E_INVALIDARG;
    }
    *colour = colourKey;
    return S_OK;
}

// A null rect selects the whole surface. The stored clip is in logical coordinates, which is why
// the layout must be current.
HRESULT Surface::SetClipRect(const RECT* rect)
{
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (FAILED(CheckLayout())) {
        return FW_E_WRONG_MODE;
    }
    RECT clip;
    GetSurfaceRect(&clip, this, rect);
    const RECT bounds{0, 0, descriptor.width, descriptor.height};
    ClampRect(&clip, &bounds);
    clipRect = clip;
    return S_OK;
}

// Hands out the address of logical (0, 0), which can lie inside the buffer and not at its start
// when a pitch is negative. Pitches are doubled from pixels to bytes: an xPitch of -52 goes out as
// -104.
HRESULT Surface::LockPixels(LockedPixels* out)
{
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (FAILED(CheckLayout())) {
        return FW_E_WRONG_MODE;
    }
    out->width = descriptor.width;
    out->height = descriptor.height;
    out->xPitch = descriptor.xPitch * 2;
    out->yPitch = descriptor.yPitch * 2;
    out->pixels = pixels + descriptor.origin;
    const uint32_t format = GetState()->displayProperties.ffFormat;
    if ((format & kfDirect555) != 0) {
        out->format = LOCKED_FORMAT_555;
    } else if ((format & kfDirect565) != 0) {
        out->format = LOCKED_FORMAT_565;
    } else if ((format & kfDirect444) != 0) {
        out->format = LOCKED_FORMAT_444;
    }
    descriptor.flags |= SURFACE_LOCKED;
    return S_OK;
}

HRESULT Surface::UnlockPixels()
{
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (!IsLocked()) {
        return FW_E_NOT_ACTIVE;
    }
    // While a DIB copy is open the drawing lives in that copy, and EndGdiAccess has to write it
    // back, so plain unlocking is refused.
    if (gdiBitmap != nullptr) {
        return FW_E_GDI_ACCESS_ACTIVE;
    }
    descriptor.flags &= ~SURFACE_LOCKED;
    return S_OK;
}

// A surface flagged SURFACE_GDI_BACK_BUFFER selects the display's existing bitmap into the new
// context; others get a DIB filled from their pixels. The lock is set last, so a failure leaves
// the surface unlocked and the caller's handle unwritten.
HRESULT Surface::BeginGdiAccess(HDC* out)
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (FAILED(CheckLayout())) {
        return FW_E_WRONG_MODE;
    }
    DisplayState* state = GetState();

    HBITMAP bitmap = nullptr;
    if ((descriptor.flags & SURFACE_GDI_BACK_BUFFER) != 0) {
        bitmap = state->gdiBackBuffer;
    } else {
        // DIB rows are padded to four bytes. An even pixel count meets that exactly: a width of 5
        // gives 6 pixels, 12 bytes, so rowPixels can serve as the row pitch in both copies.
        const int32_t rowPixels = EvenUp(descriptor.width);
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = rowPixels;
        info.bmiHeader.biHeight = -descriptor.height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        info.bmiHeader.biCompression = BI_BITFIELDS;
        info.bmiHeader.biSizeImage = static_cast<DWORD>(descriptor.height) * static_cast<DWORD>(rowPixels) * 2;
        const bool is555 = (state->displayProperties.ffFormat & kfDirect555) != 0;
        info.bmiColors[0] = is555 ? 0x7C00 : 0xF800;
        info.bmiColors[1] = is555 ? 0x03E0 : 0x07E0;
        info.bmiColors[2] = 0x001F;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap == nullptr || bits == nullptr) {
            if (bitmap != nullptr) {
                DeleteObject(bitmap);
            }
            return E_OUTOFMEMORY;
        }
        // Records only a bitmap made here. The display's back buffer is not stored in it, so the
        // failure path below does not delete a bitmap the surface does not own.
        gdiBitmap = bitmap;
        gdiBits = bits;
        // GDI gets plain top-down rows, while the surface may run backwards or by columns, so the
        // pixels are reordered through the two sets of pitches.
        CopyStrided16(static_cast<uint16_t*>(bits), pixels + descriptor.origin, 1, rowPixels, descriptor.xPitch,
                      descriptor.yPitch, descriptor.width, descriptor.height);
    }

    HDC memory = nullptr;
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
        memory = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
    }
    if (memory != nullptr) {
        SelectObject(memory, bitmap);
        *out = memory;
        gdiDC = memory;
        descriptor.flags |= SURFACE_LOCKED;
        return S_OK;
    }
    if (gdiBitmap != nullptr) {
        DeleteObject(gdiBitmap);
    }
    gdiDC = nullptr;
    gdiBitmap = nullptr;
    gdiBits = nullptr;
    return FW_E_GDI_FAILED;
}

// Closes what BeginGdiAccess opened; dc must be the handle it returned, because that handle is
// deleted.
HRESULT Surface::EndGdiAccess(HDC dc)
{
    if (dc == nullptr) {
        return E_INVALIDARG;
    }
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (!IsLocked()) {
        return FW_E_NOT_ACTIVE;
    }
    const bool gdiBackBuffer = (descriptor.flags & SURFACE_GDI_BACK_BUFFER) != 0;
    if (!gdiBackBuffer) {
        // A lock taken through LockPixels has no DIB bits; this tells it apart and leaves it for
        // UnlockPixels.
        if (gdiBits == nullptr) {
            return FW_E_NOT_ACTIVE;
        }
        if (gdiBitmap == nullptr) {
            return FW_E_NO_DIB;
        }
    }
    DeleteDC(dc);
    gdiDC = nullptr;
    if (!gdiBackBuffer) {
        // Drawing done on the DIB reaches the surface only here, by the copy of BeginGdiAccess
        // with the pitches exchanged.
        CopyStrided16(pixels + descriptor.origin, static_cast<const uint16_t*>(gdiBits), descriptor.xPitch,
                      descriptor.yPitch, 1, EvenUp(descriptor.width), descriptor.width, descriptor.height);
        DeleteObject(gdiBitmap);
        gdiBitmap = nullptr;
        gdiBits = nullptr;
    }
    descriptor.flags &= ~SURFACE_LOCKED;
    return S_OK;
}

HRESULT Surface::ReadPixel(int32_t x, int32_t y, COLORREF* out) const
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (FAILED(CheckLayout())) {
        return FW_E_WRONG_MODE;
    }
    // SURFACE_NO_BOUNDS_CHECK leaves the range to the caller, since PixelIndex tests nothing
    // itself.
    if ((descriptor.flags & SURFACE_NO_BOUNDS_CHECK) == 0) {
        if (x >= descriptor.width || descriptor.width <= 0 || y >= descriptor.height || descriptor.height <= 0 ||
            x < 0 || y < 0) {
            return FW_E_OUT_OF_BOUNDS;
        }
    }
    if (!IsRgb565Display(GetState())) {
        return FW_E_WRONG_MODE;
    }
    *out = WidenPixel(pixels[PixelIndex(x, y)]);
    return S_OK;
}

HRESULT Surface::CheckVideoSurface() const
{
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    if (FAILED(CheckLayout())) {
        return FW_E_WRONG_MODE;
    }
    return (descriptor.flags & SURFACE_VIDEO_MEMORY) != 0 ? S_OK : FW_E_NOT_VIDEO_SURFACE;
}

// Skips the layout test of CheckVideoSurface, so it still answers after a rotation or with the
// display closed.
HRESULT Surface::CheckVideoSurfaceFlags() const
{
    if (!HasPixels()) {
        return FW_E_NOT_CREATED;
    }
    if (IsLocked()) {
        return FW_E_LOCKED;
    }
    return (descriptor.flags & SURFACE_VIDEO_MEMORY) != 0 ? S_OK : FW_E_NOT_VIDEO_SURFACE;
}

// ---------------------------------------------------------------------------------------------------------------
// Shared routines.

void LayoutOffscreenSurface(DisplayState* state, SurfaceDescriptor* d)
{
    const int32_t orientation = state != nullptr ? state->currentOrientation : 0;
    d->layoutOrientation = orientation;
    // Zeroed first, so that each early return leaves a layout in which every coordinate maps to
    // index 0.
    d->xPitch = 0;
    d->yPitch = 0;
    d->origin = 0;
    if (state == nullptr) {
        return;
    }
    const int32_t xp = state->displayProperties.cbxPitch;
    const int32_t yp = state->displayProperties.cbyPitch;
    if (xp == 0 || yp == 0) {
        return;
    }

    // The display's logical steps in this orientation; the off-screen layout copies their signs and their
    // contiguous direction, so that presenting is a straight copy of memory rows.
    int32_t dx = 0;
    int32_t dy = 0;
    // Expresses one logical step in physical pitches; at ORIENTATION_90 a step to the right goes
    // back by one cbyPitch.
    switch (orientation) {
        case ORIENTATION_0:
            dx = xp;
            dy = yp;
            break;
        case ORIENTATION_90:
            dx = -yp;
            dy = xp;
            break;
        case ORIENTATION_270:
            dx = yp;
            dy = -xp;
            break;
        case ORIENTATION_180:
            dx = -xp;
            dy = -yp;
            break;
        default:
            return;
    }
    const int32_t w = d->width;
    const int32_t h = d->height;
    const int32_t rowW = EvenUp(w);
    const int32_t rowH = EvenUp(h);
    // The axis with the smaller step becomes contiguous. With cbxPitch 2 and cbyPitch 480 at
    // ORIENTATION_90, dx is -480 and dy is 2, so columns are contiguous: for a 100x51 surface rowH
    // is 52, xPitch becomes -52 and yPitch 1.
    const bool rowsAlongX = (dx < 0 ? -static_cast<int64_t>(dx) : dx) <= (dy < 0 ? -static_cast<int64_t>(dy) : dy);
    const int32_t xStep = rowsAlongX ? 1 : rowH;
    const int32_t yStep = rowsAlongX ? rowW : 1;
    d->xPitch = dx < 0 ? -xStep : xStep;
    d->yPitch = dy < 0 ? -yStep : yStep;
    // A negative pitch needs a start far enough in for its last pixel to land at index 0 or later.
    // In the same example the origin is 99 * 52 = 5148, so (99, 0) is index 0 and (0, 50) is 5198,
    // within the 5200 pixels.
    int64_t origin = 0;
    if (dx < 0 && w > 0) {
        origin += static_cast<int64_t>(w - 1) * xStep;
    }
    if (dy < 0 && h > 0) {
        origin += static_cast<int64_t>(h - 1) * yStep;
    }
    // Create keeps the pixel count below 2^31, so the narrowing loses nothing for its sizes.
    d->origin = static_cast<int32_t>(origin);
}

void GetSurfaceRect(RECT* out, const Surface* surface, const RECT* rect)
{
    if (rect != nullptr) {
        *out = *rect;
    } else if (surface != nullptr) {
        *out = RECT{0, 0, surface->descriptor.width, surface->descriptor.height};
    } else {
        *out = RECT{0, 0, 0, 0};
    }
}

void NormalizeRect(RECT* rect)
{
    if (rect->right < rect->left) {
        const LONG t = rect->left;
        rect->left = rect->right;
        rect->right = t;
    }
    if (rect->bottom < rect->top) {
        const LONG t = rect->top;
        rect->top = rect->bottom;
        rect->bottom = t;
    }
}

void ClampRect(RECT* r, const RECT* bounds)
{
    NormalizeRect(r);
    const LONG minX = bounds->left < bounds->right ? bounds->left : bounds->right;
    const LONG maxX = bounds->left < bounds->right ? bounds->right : bounds->left;
    const LONG minY = bounds->top < bounds->bottom ? bounds->top : bounds->bottom;
    const LONG maxY = bounds->top < bounds->bottom ? bounds->bottom : bounds->top;
    // Each edge is held against one side only. {300, 10, 400, 50} in bounds 240 wide becomes {300,
    // 10, 240, 50}, which IsRectEmpty reports as empty. Normalising again afterwards would turn it
    // into a non-empty rectangle outside the bounds.
    if (r->left < minX) {
        r->left = minX;
    }
    if (r->right > maxX) {
        r->right = maxX;
    }
    if (r->top < minY) {
        r->top = minY;
    }
    if (r->bottom > maxY) {
        r->bottom = maxY;
    }
}

void FillPixels16(uint16_t* run, uint16_t colour, uint32_t count)
{
    // Must precede the alignment step, where --count on zero would wrap to 4294967295.
    if (count == 0) {
        return;
    }
    // One single pixel brings the run to a four-byte boundary. From such an address, 20 pixels go
    // as 1 pixel, a block of 8 pairs, 1 more pair and 1 last pixel.
    if ((reinterpret_cast<uintptr_t>(run) & 2) != 0) {
        *run++ = colour;
        --count;
    }
    // Repeats the pixel in both halves, 0xF800 becoming 0xF800F800, so byte order does not matter.
    const uint32_t pair = static_cast<uint32_t>(colour) * 0x10001u;
    uint32_t pairs = count >> 1;
    BYTE* p = reinterpret_cast<BYTE*>(run);
    while (pairs >= 8) {
        for (int i = 0; i < 8; ++i) {
            std::memcpy(p + 4 * i, &pair, 4);
        }
        p += 32;
        pairs -= 8;
    }
    while (pairs > 0) {
        std::memcpy(p, &pair, 4);
        p += 4;
        --pairs;
    }
    if ((count & 1) != 0) {
        std::memcpy(p, &colour, 2);
    }
}

void CopyStrided16(uint16_t* dst, const uint16_t* src, int32_t dstXPitch, int32_t dstYPitch, int32_t srcXPitch,
                   int32_t srcYPitch, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* d = dst + static_cast<ptrdiff_t>(y) * dstYPitch;
        const uint16_t* s = src + static_cast<ptrdiff_t>(y) * srcYPitch;
        // Rows that run forward without gaps on both sides move as one block; memmove allows
        // source and target to overlap within the row.
        if (dstXPitch == 1 && srcXPitch == 1) {
            std::memmove(d, s, static_cast<size_t>(width) * 2);
            continue;
        }
        // Indexed, so that no address is formed past the last pixel of a row that runs backwards in memory.
        for (int32_t x = 0; x < width; ++x) {
            d[static_cast<ptrdiff_t>(x) * dstXPitch] = s[static_cast<ptrdiff_t>(x) * srcXPitch];
        }
    }
}

bool IsFrameBufferContiguous(const DisplayState* state)
{
    if (state == nullptr) {
        return false;
    }
    const GXDisplayProperties& p = state->displayProperties;
    // For 16 bits per pixel s is 1, turning pixels into bytes. A 240x320 display with pitches 2
    // and 480 passes, as 2 <= 640 and 480 <= 480; rows padded to 512 bytes fail.
    const int64_t s = p.cBPP >> 4;
    const int64_t xPitch = p.cbxPitch < 0 ? -static_cast<int64_t>(p.cbxPitch) : p.cbxPitch;
    const int64_t yPitch = p.cbyPitch < 0 ? -static_cast<int64_t>(p.cbyPitch) : p.cbyPitch;
    return xPitch <= (static_cast<int64_t>(p.cyHeight) << s) && yPitch <= (static_cast<int64_t>(p.cxWidth) << s);
}

bool IsRgb565Display(const DisplayState* state)
{
    return state != nullptr && IsRgb565Format(state->displayProperties.ffFormat);
}

// Fails only for video memory that has no storage and is not marked as being re-created; system
// memory passes.
HRESULT BeginVideoSurfaceRecreate(Surface* surface)
{
    if ((surface->descriptor.flags & SURFACE_VIDEO_MEMORY) != 0 &&
        (surface->descriptor.flags & SURFACE_VIDEO_RECREATING) == 0 && surface->videoStorage == nullptr) {
        return FW_E_NOT_CREATED;
    }
    return S_OK;
}

// Takes the result of the step so that a failed one leaves the re-creating mark as it was.
void EndVideoSurfaceRecreate(Surface* surface, HRESULT stepResult)
{
    if (SUCCEEDED(stepResult) && surface->videoStorage != nullptr) {
        surface->descriptor.flags &= ~SURFACE_VIDEO_RECREATING;
    }
}
