// The simulated handheld: the device profile (screen, frame buffer, OS version, OEM string, orientation, gx.dll)
// and the back-end that shows it (a real SDL window, or headless for tests).
// Chosen from MINDSPRINT_DEVICE, MINDSPRINT_BACKEND and MINDSPRINT_SCALE; nothing in the game reads them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

struct DeviceProfile {
    const char* name;
    int physicalWidth;  // frame buffer, in physical pixels
    int physicalHeight;
    int cbxPitch;  // signed byte pitches of the frame buffer
    int cbyPitch;
    uint32_t ffFormat;  // GAPI format bits (0x80 RGB565)
    int osMajor;        // below 4.21 selects GAPI, else the raw frame buffer
    int osMinor;
    const char* oemInfo;
    int systemOrientation;  // DMDO_0, DMDO_90, DMDO_180 or DMDO_270
    bool gxPresent;
    bool fixedFrameBuffer;  // the model with a fixed frame-buffer address
    // Raw frame-buffer escape answers that are invalid on purpose (to exercise fallbacks).
    int rawFault;  // RAW_FAULT_*
};

#define RAW_FAULT_NONE         0
#define RAW_FAULT_NULL_POINTER 1
#define RAW_FAULT_ZERO_STRIDE  2
#define RAW_FAULT_8BPP         3
#define RAW_FAULT_NO_ESCAPE    4

// Profiles by name; null when unknown.
const DeviceProfile* FindDeviceProfile(const char* name);
const DeviceProfile* GetDeviceProfileList(int* count);
// The active profile (chosen at first use from MINDSPRINT_DEVICE, default "pocketpc-240x320").
const DeviceProfile* GetDeviceProfile(void);
// Selects a profile (tests, or before the game starts); resets the frame buffer. Returns false when unknown.
bool SelectDeviceProfile(const char* name);
void SetDeviceProfile(const DeviceProfile& profile);

// The frame buffer of the device. Physical pixel (px, py) is at base + px * cbxPitch + py * cbyPitch bytes,
// where base is the address of physical (0, 0).
uint16_t* GetFrameBufferOrigin(void);
uint16_t ReadPhysicalPixel(int px, int py);
// Number of frames presented so far (GXEndDraw, raw escape after a frame, or the fixed-buffer pump).
uint32_t GetPresentCount(void);
// The address of physical (0, 0) of the fixed frame buffer; null when the profile has none.
void* GetFixedFrameBufferAddress(void);
// Whether the fixed frame buffer lies at its literal address (mapped), not in a heap block.
bool FixedFrameBufferIsMapped(void);

// The screen as the user sees it: the frame buffer turned upright for the system orientation (window
// coordinates; stylus points use the same).
int GetScreenWidth(void);
int GetScreenHeight(void);
// The physical pixel shown at screen point (x, y); false outside the screen.
bool ScreenToPhysical(int x, int y, int* px, int* py);
// The whole screen image, RGB565, row by row: GetScreenWidth() * GetScreenHeight() pixels.
void ReadScreenImage(uint16_t* out);

// The back-end: the host side of the device. Every operation but its name does nothing unless a back-end has
// something to do for it, so a back-end overrides only what it uses.
class Backend {
public:
    virtual ~Backend() {}
    virtual const char* Name() const = 0;
    // Translate pending host events into input messages for the main window (PlatformQueueInput).
    virtual void Pump() {}
    // Block until a host event or the time passes; true when an event arrived.
    virtual bool Wait(DWORD) { return false; }
    // Show the frame buffer (upright, in the system orientation).
    virtual void Present() {}
    virtual void ShowMessage(const std::string&, const std::string&) {}
    virtual void Raise() {}
    virtual void Minimize() {}
    virtual void SetFullScreen(bool) {}
    virtual void WindowCreated(HWND) {}
    virtual void WindowDestroyed(HWND) {}
    // Forget input state (stylus held, pending moves); tests call it through TestResetPlatform.
    virtual void Reset() {}
};

Backend* GetBackend(void);
// Replaces the back-end (tests); the platform owns it.
void SetBackend(Backend* backend);
// "sdl" or "headless"; chosen from MINDSPRINT_BACKEND, or sdl when a display is available.
Backend* CreateBackend(const char* name);
