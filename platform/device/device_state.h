// What the device's own parts (profiles, frame buffer, GAPI, raw escape, GDI, back-ends) share with each other.
// Not for the game, nor for the rest of the handheld layer.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct DeviceProfile;
class Backend;

// The frame buffer: (re)built for the active profile; the fixed-buffer model maps it at its literal address
// when the host allows.
void DeviceRebuildFrameBuffer(const DeviceProfile& profile);
// Counts one presented frame and shows it through the back-end.
void DeviceCountPresent(void);
// The back-ends' Pump calls this once per pump: the fixed-buffer model calls no present function of its own.
void DevicePresentFixedFrame(void);
// The orientation code (1 upright, 2 turned 90, 4 turned 270, 8 upside down) of the profile's system orientation.
int DeviceOrientationCode(int systemOrientation);
// The OS version as the system reports it (the profile's, or the one a test set), as major * 100 + minor.
int DeviceOsVersion(void);

// The back-end when one was made already, else null (never makes one).
Backend* DeviceCurrentBackend(void);

// Whether dc is a live screen DC from GetDC (the raw escape is asked of the screen only).
bool DeviceIsScreenDC(HDC dc);

// Resets of the separate parts, called by PlatformResetDevice.
void DeviceResetGapi(void);
void DeviceResetRawEscape(void);
void DeviceResetGdi(void);
void DeviceResetDecoder(void);
void DeviceResetInput(void);
void DeviceResetPresentCount(void);

// Input of the back-ends, as the handheld delivers it: stylus moves only while the stylus is down, coalesced to
// the newest one until something else arrives or the pump ends; at most one close per pump.
class InputTranslator {
public:
    void Key(int virtualKey, bool down, bool repeat);
    void StylusDown(int x, int y);
    void StylusUp(int x, int y);
    void StylusMove(int x, int y);
    void Activate(bool active);
    void Close(void);
    // End of a pump: delivers the pending move.
    void Flush(void);
    void Reset(void);
    bool StylusIsDown(void) const { return stylusDown; }

private:
    void FlushMove(void);
    bool stylusDown = false;
    bool movePending = false;
    int moveX = 0;
    int moveY = 0;
    int lastX = 0;  // where the stylus is while it is down
    int lastY = 0;
    bool closeSent = false;
};

// The input queued by the test hooks; the back-ends feed it to their translator at each pump.
bool DeviceInjectedInputPending(void);
void DeviceDeliverInjectedInput(InputTranslator& translator);

// The two back-ends; null when the host cannot give one (no display for sdl).
Backend* CreateHeadlessBackend(void);
Backend* CreateSdlBackend(void);
