// The simulated handhelds: one profile per screen class, frame-buffer layout and device model the game knows,
// chosen by name from MINDSPRINT_DEVICE; the screen as shown upright; and the device's reset for tests.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// name, width, height, cbxPitch, cbyPitch, ffFormat, OS major, minor, OEM, orientation, gx, fixed, raw fault
const DeviceProfile DEVICE_PROFILES[] = {
    {"pocketpc-240x320", 240, 320, 2, 480, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"pocketpc-320x240", 320, 240, 2, 640, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"pocketpc-320x320", 320, 320, 2, 640, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"vga-480x640", 480, 640, 2, 960, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"vga-640x480", 640, 480, 2, 1280, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"wvga-480x800", 480, 800, 2, 960, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"wqvga-240x400", 240, 400, 2, 480, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    // Every sign combination of row-major and column-major frame buffers.
    {"rows-xneg-240x320", 240, 320, -2, 480, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"rows-yneg-240x320", 240, 320, 2, -480, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"rows-xneg-yneg-240x320", 240, 320, -2, -480, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"columns-240x320", 240, 320, 640, 2, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"columns-xneg-240x320", 240, 320, -640, 2, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"columns-yneg-240x320", 240, 320, 640, -2, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"columns-xneg-yneg-240x320", 240, 320, -640, -2, 0xA0, 4, 20, "Linux Handheld", DMDO_0, true, false,
     RAW_FAULT_NONE},
    // The models the game treats specially.
    {"ipaq-h3800", 240, 320, -640, 2, 0xA8, 3, 0, "Compaq iPAQ H3800", DMDO_0, true, true, RAW_FAULT_NONE},
    {"sgh-i320", 320, 240, 2, 640, 0xA0, 5, 1, "SGH-I320", DMDO_0, true, false, RAW_FAULT_NONE},
    {"nogx", 240, 320, 2, 480, 0xA0, 4, 20, "Linux Handheld", DMDO_0, false, false, RAW_FAULT_NONE},
    // Newer systems with the driver's raw frame buffer, in each system orientation.
    {"raw-240x320", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    {"raw-240x320-rot90", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_90, true, false, RAW_FAULT_NONE},
    {"raw-240x320-rot180", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_180, true, false, RAW_FAULT_NONE},
    {"raw-240x320-rot270", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_270, true, false, RAW_FAULT_NONE},
    {"raw-480x640", 480, 640, 2, 960, 0xA0, 5, 0, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NONE},
    // Raw frame buffers whose answers the game must refuse (it falls back to GAPI).
    {"raw-null-pointer", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NULL_POINTER},
    {"raw-zero-stride", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_ZERO_STRIDE},
    {"raw-8bpp", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_8BPP},
    {"raw-no-escape", 240, 320, 2, 480, 0xA0, 5, 0, "Linux Handheld", DMDO_0, true, false, RAW_FAULT_NO_ESCAPE},
};
const int DEVICE_PROFILE_COUNT = int(sizeof(DEVICE_PROFILES) / sizeof(DEVICE_PROFILES[0]));
// This name has to stay in the table: ChooseFromEnvironment and PlatformResetDevice both rely on
// finding it, and the former dereferences the result directly.
const char* const DEFAULT_PROFILE = "pocketpc-240x320";

// Becomes true in Activate and is never cleared, so the environment is consulted at most once. A
// profile set before the first GetDeviceProfile call keeps the variable from being read at all.
bool chosen = false;
// A copy, not a pointer into the table, so profiles that are not in the table work the same way.
// GetDeviceProfile hands out its address, which stays the same while the contents change with each
// activation.
DeviceProfile active;
std::string activeName;  // keeps the name alive for profiles given by SetDeviceProfile

// Every way of choosing a profile ends here. The order matters: the name and fields are copied
// first, then the frame buffer is rebuilt from the copy. The choice is marked as made before the
// rebuild, so a GetDeviceProfile call during it would return this profile instead of starting the
// environment choice again.
void Activate(const DeviceProfile& profile)
{
    activeName = profile.name ? profile.name : "custom";
    active = profile;
    // The struct copy above brought along the caller's name pointer, which may not outlive the
    // call, so it is redirected to our own string. This must follow the copy, or the copy would
    // overwrite it.
    active.name = activeName.c_str();
    chosen = true;
    DeviceRebuildFrameBuffer(active);
    DeviceResetRawEscape();
}

// The first use picks the profile from the environment.
void ChooseFromEnvironment()
{
    const char* wanted = std::getenv("MINDSPRINT_DEVICE");
    const DeviceProfile* profile = nullptr;
    // An empty variable counts as unset and gives the default silently; only a non-empty unknown
    // name prints the warning with the list of known names.
    if (wanted && *wanted) {
        profile = FindDeviceProfile(wanted);
        if (!profile) {
            std::string names;
            for (int i = 0; i < DEVICE_PROFILE_COUNT; ++i) {
                names += i ? ", " : "";
                names += DEVICE_PROFILES[i].name;
            }
            std::fprintf(stderr, "mindsprint: unknown MINDSPRINT_DEVICE \"%s\" (known: %s); using %s\n", wanted,
                         names.c_str(), DEFAULT_PROFILE);
        }
    }
    Activate(profile ? *profile : *FindDeviceProfile(DEFAULT_PROFILE));
}

}  // namespace

// Exact, case-sensitive match. The result points into the static table, so it stays valid for the
// whole run and must not be freed.
const DeviceProfile* FindDeviceProfile(const char* name)
{
    if (!name) {
        return nullptr;
    }
    for (const DeviceProfile& p : DEVICE_PROFILES) {
        if (std::strcmp(p.name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

const DeviceProfile* GetDeviceProfileList(int* count)
{
    if (count) {
        *count = DEVICE_PROFILE_COUNT;
    }
    return DEVICE_PROFILES;
}

// The pointer refers to the single active copy, so a caller that keeps it sees the new values
// after a later profile change. Sizes or pitches saved from it earlier would then be stale.
const DeviceProfile* GetDeviceProfile(void)
{
    if (!chosen) {
        ChooseFromEnvironment();
    }
    return &active;
}

// An unknown or null name changes nothing: the active profile and its frame buffer stay as they
// were.
bool SelectDeviceProfile(const char* name)
{
    const DeviceProfile* profile = FindDeviceProfile(name);
    if (!profile) {
        return false;
    }
    Activate(*profile);
    return true;
}

// Takes profiles outside the table too. The fields are used as given, without checks, and a null
// name becomes "custom".
void SetDeviceProfile(const DeviceProfile& profile)
{
    Activate(profile);
}

// Codes 2 and 4 are the quarter turns, for which the screen functions below swap width and height.
// A value that is none of the DMDO constants counts as upright.
int DeviceOrientationCode(int systemOrientation)
{
    switch (systemOrientation) {
        case DMDO_90:
            return 2;
        case DMDO_180:
            return 8;
        case DMDO_270:
            return 4;
        default:
            return 1;
    }
}

int DeviceOsVersion(void)
{
    OSVERSIONINFOW info = {};
    // GetVersionExW expects the caller to state the size of the structure beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) {
        const DeviceProfile* p = GetDeviceProfile();
        return p->osMajor * 100 + p->osMinor;
    }
    return int(info.dwMajorVersion * 100 + info.dwMinorVersion);
}

// Upright size as the user sees it: a 240x320 device turned by 90 or 270 degrees reports 320 here
// and 240 from GetScreenHeight.
int GetScreenWidth(void)
{
    const DeviceProfile* p = GetDeviceProfile();
    int o = DeviceOrientationCode(p->systemOrientation);
    return (o == 2 || o == 4) ? p->physicalHeight : p->physicalWidth;
}

int GetScreenHeight(void)
{
    const DeviceProfile* p = GetDeviceProfile();
    int o = DeviceOrientationCode(p->systemOrientation);
    return (o == 2 || o == 4) ? p->physicalWidth : p->physicalHeight;
}

// On false the outputs are left untouched. Either output pointer may be null when the caller needs
// just one coordinate or only the bounds check.
bool ScreenToPhysical(int x, int y, int* px, int* py)
{
    const DeviceProfile* p = GetDeviceProfile();
    if (x < 0 || y < 0 || x >= GetScreenWidth() || y >= GetScreenHeight()) {
        return false;
    }
    int pw = p->physicalWidth;
    int ph = p->physicalHeight;
    int outX = x;
    int outY = y;
    // The same turn the display uses from a logical point to the physical pixel.
    switch (DeviceOrientationCode(p->systemOrientation)) {
        // On a 240x320 device the screen is 320x240 here: its top left (0, 0) is physical (0,
        // 319), and its bottom right (319, 239) is physical (239, 0).
        case 2:
            outX = y;
            outY = ph - 1 - x;
            break;
        // The opposite quarter turn: on the same device screen (0, 0) is physical (239, 0) and
        // (319, 239) is physical (0, 319).
        case 4:
            outX = pw - 1 - y;
            outY = x;
            break;
        case 8:
            outX = pw - 1 - x;
            outY = ph - 1 - y;
            break;
        default:
            break;
    }
    if (px) {
        *px = outX;
    }
    if (py) {
        *py = outY;
    }
    return true;
}

// Read at every frame the window shows, so it walks the frame buffer with byte steps instead of turning each point.
void ReadScreenImage(uint16_t* out)
{
    if (!out) {
        return;
    }
    const DeviceProfile* p = GetDeviceProfile();
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(GetFrameBufferOrigin());
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    // Without a usable frame buffer the caller still gets a defined, black image. Negative sides
    // are clipped to zero before the cast, since as size_t they would turn into huge counts.
    if (!base || w <= 0 || h <= 0 || !ScreenToPhysical(0, 0, &x0, &y0)) {
        std::fill(out, out + size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), uint16_t(0));
        return;
    }
    // One screen step right and one down, as physical steps (each is a unit step along one physical axis).
    ScreenToPhysical(w > 1 ? 1 : 0, 0, &x1, &y1);
    // On a side of one pixel the origin is asked for again, which gives a step of 0; the loops
    // never take that step then.
    ScreenToPhysical(0, h > 1 ? 1 : 0, &x2, &y2);
    // Example for 240x320 with pitches 2 and 480, turned 90: screen (0, 0) is physical (0, 319),
    // its right neighbour (0, 318) and its lower one (1, 319). So right is -480, down is 2 and
    // start is 319 * 480 = 153120 bytes.
    const long long right = (long long)(x1 - x0) * p->cbxPitch + (long long)(y1 - y0) * p->cbyPitch;
    const long long down = (long long)(x2 - x0) * p->cbxPitch + (long long)(y2 - y0) * p->cbyPitch;
    const long long start = (long long)x0 * p->cbxPitch + (long long)y0 * p->cbyPitch;
    for (int y = 0; y < h; ++y) {
        // The offset may be negative, because the base is the address of physical (0, 0), which is
        // not the lowest address when a pitch is negative.
        const uint8_t* row = base + (start + y * down);
        uint16_t* to = out + size_t(y) * size_t(w);
        // Pixels are two bytes, so a step of 2 means the screen row lies contiguous in memory and
        // can be copied in one go. Turned, mirrored and column-major layouts take the pixel loop.
        if (right == 2) {
            std::memcpy(to, row, size_t(w) * 2);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            std::memcpy(to + x, row + x * right, 2);
        }
    }
}

// Returns to the default profile whatever MINDSPRINT_DEVICE says, and as this counts as a choice,
// the variable is not read later either. Selecting the profile also rebuilds the frame buffer, and
// the present count is cleared after that.
void PlatformResetDevice(void)
{
    DeviceResetGapi();
    DeviceResetRawEscape();
    DeviceResetDecoder();
    DeviceResetGdi();
    DeviceResetInput();
    SelectDeviceProfile(DEFAULT_PROFILE);
    DeviceResetPresentCount();
    // Looks only for a back-end that exists already, so a reset never creates one, and with it
    // perhaps a window.
    if (Backend* backend = DeviceCurrentBackend()) {
        backend->Reset();
    }
}
