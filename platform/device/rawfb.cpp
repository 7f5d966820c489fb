// The display driver's raw frame-buffer escape and the orientation query of the display settings, answered
// from the device profile (including the invalid answers some profiles give on purpose).
#include <cstring>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/gdi.h"

namespace {

// The escape is asked up to three times while the display opens; each later one follows a finished frame.
const int ESCAPES_AT_OPEN = 3;
int escapes = 0;

}  // namespace

int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output)
{
    (void)inputSize;
    (void)input;
    if (!DeviceIsScreenDC(dc)) {
        return -1;
    }
    if (escape != int(GETRAWFRAMEBUFFER)) {
        return 0;  // not implemented
    }
    const DeviceProfile* p = GetDeviceProfile();
    if (DeviceOsVersion() < 421 || p->rawFault == RAW_FAULT_NO_ESCAPE) {
        return -1;
    }
    if (!output || outputSize < int(sizeof(RawFrameBufferInfo))) {
        return -1;
    }
    RawFrameBufferInfo info = {};
    info.wFormat = (p->ffFormat & 0x40) ? FORMAT_555 : FORMAT_565;
    info.wBPP = 16;
    info.pFramePointer = GetFrameBufferOrigin();
    info.cxStride = p->cbxPitch;
    info.cyStride = p->cbyPitch;
    info.cxPixels = p->physicalWidth;
    info.cyPixels = p->physicalHeight;
    switch (p->rawFault) {
        case RAW_FAULT_NULL_POINTER:
            info.pFramePointer = nullptr;
            break;
        case RAW_FAULT_ZERO_STRIDE:
            info.cxStride = 0;
            break;
        case RAW_FAULT_8BPP:
            info.wBPP = 8;
            break;
        default:
            break;
    }
    std::memcpy(output, &info, sizeof(info));
    ++escapes;
    if (escapes > ESCAPES_AT_OPEN && p->rawFault == RAW_FAULT_NONE) {
        DeviceCountPresent();
    }
    return 1;
}

LONG PlatformChangeDisplaySettingsEx(LPCWSTR deviceName, DEVMODEW* mode, HWND hwnd, DWORD flags, LPVOID param)
{
    (void)deviceName;
    (void)hwnd;
    (void)param;
    if (!mode) {
        return DISP_CHANGE_BADMODE;
    }
    const DeviceProfile* p = GetDeviceProfile();
    if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
        if (!(flags & CDS_TEST)) {
            return DISP_CHANGE_BADMODE;
        }
        // The rotations the display supports besides DMDO_0.
        mode->dmDisplayOrientation = DMDO_90 | DMDO_180 | DMDO_270;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (mode->dmFields & DM_DISPLAYORIENTATION) {
        if (!(flags & CDS_TEST)) {
            return DISP_CHANGE_BADMODE;  // the simulated system does not turn its screen
        }
        mode->dmDisplayOrientation = DWORD(p->systemOrientation);
        return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
}

void DeviceResetRawEscape(void)
{
    escapes = 0;
}
