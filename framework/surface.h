// Surface: the framework's 16-bit RGB565 image, stored in the frame buffer's physical orientation with signed
// pitches and an origin; and the small rectangle, fill and copy routines that all drawing shares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/effects.h"
#include "platform/types.h"

class GraphicsContext;
struct DisplayState;
class BitmapFont;

// Descriptor flags. Callers may pass the create bits 0x0F0F; 0x0F00 are the storage bits.
constexpr uint32_t SURFACE_CLEAR = 0x1;
constexpr uint32_t SURFACE_ALPHA_MASK = 0x2;
constexpr uint32_t SURFACE_NO_BOUNDS_CHECK = 0x4;
constexpr uint32_t SURFACE_NO_DRAW = 0x8;
constexpr uint32_t SURFACE_SYSTEM_MEMORY = 0x100;
constexpr uint32_t SURFACE_VIDEO_MEMORY = 0x200;
constexpr uint32_t SURFACE_VIDEO_OPTION1 = 0x400;
constexpr uint32_t SURFACE_VIDEO_OPTION2 = 0x800;
constexpr uint32_t SURFACE_LOCKED = 0x1000;
constexpr uint32_t SURFACE_VIDEO_RECREATING = 0x2000;  // never set; the video re-creation step skips while set
constexpr uint32_t SURFACE_SEPARATE_BACK_BUFFER = 0x4000;
constexpr uint32_t SURFACE_GDI_BACK_BUFFER = 0x8000;
constexpr uint32_t SURFACE_CREATE_FLAGS = 0x0F0F;
constexpr uint32_t SURFACE_STORAGE_FLAGS = 0x0F00;

// Surface kinds: an owned buffer, or the frame buffer's pixels (the Display only).
constexpr int32_t SURFACE_KIND_OWNED = 1;
constexpr int32_t SURFACE_KIND_DISPLAY = 2;

// Format codes of LockedPixels.
constexpr int32_t LOCKED_FORMAT_444 = 1;
constexpr int32_t LOCKED_FORMAT_555 = 2;
constexpr int32_t LOCKED_FORMAT_565 = 4;

// The largest side a surface may have (the even rounding must stay within 16 bits).
constexpr int32_t SURFACE_MAX_SIDE = 65534;

struct SurfaceDescriptor {
    uint32_t flags = 0;
    int32_t width = 0;  // logical, in the current orientation
    int32_t height = 0;
    int32_t xPitch = 0;  // pixels from logical (x, y) to (x + 1, y)
    int32_t yPitch = 0;  // pixels from logical (x, y) to (x, y + 1)
    int32_t origin = 0;  // index of logical (0, 0)
    uint32_t bufferBytes = 0;
    int32_t layoutOrientation = 0;  // orientation code the pitches and origin were computed for
};

// What LockPixels hands a decoder: pitches in bytes, the address of logical (0, 0).
struct LockedPixels {
    int32_t width;
    int32_t height;
    int32_t xPitch;
    int32_t yPitch;
    void* pixels;
    int32_t format;  // LOCKED_FORMAT_*; left as the caller set it for any other frame-buffer format
};

class Surface {
public:
    explicit Surface(GraphicsContext* context);
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Storage.
    HRESULT ReleaseStorage();
    HRESULT Create(uint32_t flags, int32_t width, int32_t height);
    HRESULT Free();
    HRESULT CreateFromImage(uint32_t flags, const BYTE* data, uint32_t size);
    HRESULT CreateCopy(Surface* source);

    int32_t GetWidth() const { return descriptor.width; }
    int32_t GetHeight() const { return descriptor.height; }

    HRESULT SetTransparentColor(COLORREF colour);
    HRESULT GetTransparentColor(COLORREF* colour) const;
    HRESULT SetClipRect(const RECT* rect);

    // Pixel access for decoders and for device contexts; both lock the surface.
    HRESULT LockPixels(LockedPixels* out);
    HRESULT UnlockPixels();
    HRESULT BeginGdiAccess(HDC* out);
    HRESULT EndGdiAccess(HDC dc);

    HRESULT ReadPixel(int32_t x, int32_t y, COLORREF* out) const;
    HRESULT CheckVideoSurface() const;
    HRESULT CheckVideoSurfaceFlags() const;

    // Drawing (opacity 0..255 by pointer, may be null without DRAW_OPACITY).
    HRESULT DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, uint32_t flags,
                     const uint32_t* opacity);
    HRESULT DrawRectangle(const RECT* rect, COLORREF colour, uint32_t flags, const uint32_t* opacity);
    HRESULT FillRectangle(const RECT* rect, COLORREF colour, uint32_t flags, const uint32_t* opacity);
    HRESULT CopyImage(int32_t x, int32_t y, Surface* source, const RECT* sourceRect, uint32_t flags,
                      const CopyEffects* effects);
    HRESULT CopyImageWithAlpha(int32_t x, int32_t y, Surface* source, const RECT* sourceRect, Surface* alpha,
                               const RECT* alphaRect, uint32_t flags, const uint32_t* opacity);
    // `unused` is accepted and never read.
    HRESULT DrawBitmapText(int32_t x, int32_t y, const WCHAR* text, BitmapFont* font, uint32_t align, uint32_t unused,
                           uint32_t copyFlags, const CopyEffects* effects);
    HRESULT CopyImageTransformed(const RECT* targetRect, Surface* source, const RECT* sourceRect, uint32_t flags,
                                 const TransformEffects* effects);

    // Helpers shared by the drawing code.
    DisplayState* GetState() const;
    bool HasPixels() const { return pixels != nullptr; }
    bool IsLocked() const { return (descriptor.flags & SURFACE_LOCKED) != 0; }
    bool IsDisplaySurface() const { return kind == SURFACE_KIND_DISPLAY; }
    // 0 when the display is open and the surface is laid out for the current orientation, else FW_E_WRONG_MODE.
    HRESULT CheckLayout() const;
    // Index of logical (x, y) in the pixel buffer, and its address.
    ptrdiff_t PixelIndex(int32_t x, int32_t y) const
    {
        return static_cast<ptrdiff_t>(descriptor.origin) + static_cast<ptrdiff_t>(x) * descriptor.xPitch +
               static_cast<ptrdiff_t>(y) * descriptor.yPitch;
    }
    uint16_t* PixelAddress(int32_t x, int32_t y) const { return pixels + PixelIndex(x, y); }
    // The clip rectangle is set when it is not empty.
    bool HasClipRect() const { return clipRect.left < clipRect.right && clipRect.top < clipRect.bottom; }

    // Fields, read and written directly by the framework's drawing, fonts, decoders and the display.
    GraphicsContext* context;
    int32_t kind;
    SurfaceDescriptor descriptor;
    COLORREF colourKey;
    RECT clipRect;
    void* videoStorage;  // video-memory storage is never made
    uint16_t* pixels;
    HDC gdiDC;
    HBITMAP gdiBitmap;
    void* gdiBits;
};

// Lays out an off-screen surface of the descriptor's width and height for the current orientation and the frame
// buffer's pitches; sets the pitches, the origin and layoutOrientation.
void LayoutOffscreenSurface(DisplayState* state, SurfaceDescriptor* descriptor);

// out = rect, else the surface's {0, 0, width, height}, else {0, 0, 0, 0}.
void GetSurfaceRect(RECT* out, const Surface* surface, const RECT* rect);
void NormalizeRect(RECT* rect);
// Normalises r and clamps it into bounds; a rectangle wholly outside comes out empty.
void ClampRect(RECT* r, const RECT* bounds);
inline bool IsRectEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// count copies of colour, pixel pairs written as 32-bit words.
void FillPixels16(uint16_t* run, uint16_t colour, uint32_t count);
// A width x height block between two layouts given by pitches in pixels.
void CopyStrided16(uint16_t* dst, const uint16_t* src, int32_t dstXPitch, int32_t dstYPitch, int32_t srcXPitch,
                   int32_t srcYPitch, int32_t width, int32_t height);

// The frame buffer can be filled or copied as one block: |cbxPitch| <= cyHeight << s and |cbyPitch| <=
// cxWidth << s, s = cBPP >> 4.
bool IsFrameBufferContiguous(const DisplayState* state);
// The frame buffer's format is RGB565.
bool IsRgb565Display(const DisplayState* state);

// The bracket of the same-size re-creation of video-memory storage; no surface reaches it.
HRESULT BeginVideoSurfaceRecreate(Surface* surface);
void EndVideoSurfaceRecreate(Surface* surface, HRESULT stepResult);
