// The screen as a surface: the frame buffer opened through GAPI, the driver's raw frame buffer or a fixed address,
// laid out for the requested orientation, with the system-memory back buffer that every frame is drawn into.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/surface.h"
#include "platform/gapi.h"
#include "platform/types.h"

// Open flags of Display::Open.
constexpr uint32_t DISPLAY_ALLOW_LARGE_RAW = 0x8000;     // the raw frame buffer also above 320 pixels on a side
constexpr uint32_t DISPLAY_QUERY_CAPABILITIES = 0x1000;  // the application asks the capabilities after opening

// Capability bits of Display::GetCapabilities.
constexpr uint32_t DISPLAY_CAPABILITY_FIRST = 0x1;
constexpr uint32_t DISPLAY_CAPABILITY_FREE_RUNNING = 0x10;

class Display : public Surface {
public:
    explicit Display(GraphicsContext* context);
    ~Display() override;

    // The reserved words are accepted and ignored; bitsPerPixel must be 0 or 16.
    HRESULT Open(uint32_t flags, HWND window, uint32_t reserved0, uint32_t reserved1, uint32_t reserved2,
                 uint32_t reserved3, uint32_t bitsPerPixel, uint32_t reserved4);
    HRESULT Close();
    // The back buffer while the display is open and its window exists, else null.
    Surface* GetDrawSurface();
    HRESULT ShowFrame();
    HRESULT GetDisplayMode(int32_t* orientation) const;
    HRESULT SetDisplayMode(uint32_t code);
    HRESULT Suspend();
    HRESULT Resume();
    HRESULT GetCapabilities(uint32_t* flags) const;
    HRESULT CheckSurfacesLost() const;
    HRESULT ClearSurfacesLost();
    // Turns a window point (physical orientation) into the requested orientation.
    HRESULT RotateStylusPoint(POINT* point) const;

    std::unique_ptr<Surface> backBuffer;
};

// Pixels from the lowest address of the frame buffer to physical (0, 0).
int32_t FrameBufferOriginOffset(const DisplayState* state);
// Lays out a descriptor over the frame buffer itself for the current orientation.
void LayoutDisplaySurface(const DisplayState* state, SurfaceDescriptor* descriptor);
// The physical direction key whose code goes into the direction entry of vk, for the physical and requested
// orientations; any other code comes back unchanged.
int32_t RotateDirectionKey(const DisplayState* state, int32_t vk);

// The back-end steps of Display::Open, shared with the tests.
int OpenFrameBuffer(uint32_t openFlags, DisplayState* state, HWND window, DWORD gapiFlags);
GXDisplayProperties QueryDisplayProperties(const DisplayState* state);
void* GetFramePointer(const DisplayState* state);
