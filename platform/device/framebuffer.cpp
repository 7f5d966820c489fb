// The device's frame buffer: one block covering the buffer's full extent, addressed through the profile's signed
// pitches from physical (0, 0); for the fixed-buffer model, mapped at its literal address when the host allows.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/device/device.h"
#include "platform/device/device_state.h"
#include "platform/device/internal.h"
#include "platform/gdi.h"

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace {

// The fixed-buffer model's physical (0, 0).
const uintptr_t FIXED_ORIGIN = 0xAC0755A0u;

uint8_t* block = nullptr;  // lowest byte of the buffer
size_t blockBytes = 0;
bool blockMapped = false;  // block is an mmap at the literal address (else malloc)
void* mapBase = nullptr;   // the page-aligned mapping holding block
size_t mapBytes = 0;
uint8_t* origin = nullptr;  // physical (0, 0)
int width = 0;
int height = 0;
int xPitch = 0;  // bytes
int yPitch = 0;
bool fixedModel = false;
uint32_t presents = 0;

void Release()
{
    if (blockMapped) {
        munmap(mapBase, mapBytes);
    } else {
        std::free(block);
    }
    block = nullptr;
    blockBytes = 0;
    blockMapped = false;
    mapBase = nullptr;
    mapBytes = 0;
    origin = nullptr;
}

// Offset in bytes of physical (0, 0) from the lowest byte: minus the most negative corner offset.
size_t OriginOffset(int w, int h, int cbx, int cby)
{
    long long low = 0;
    if (cbx < 0) {
        low += (long long)(w - 1) * cbx;
    }
    if (cby < 0) {
        low += (long long)(h - 1) * cby;
    }
    return size_t(-low);
}

// Try to place the buffer so that physical (0, 0) lies at the literal address.
bool MapFixed(size_t offset)
{
    uintptr_t low = FIXED_ORIGIN - offset;
    long page = 4096;
    uintptr_t start = low & ~uintptr_t(page - 1);
    uintptr_t end = (low + blockBytes + uintptr_t(page) - 1) & ~uintptr_t(page - 1);
    void* want = reinterpret_cast<void*>(start);
    void* got =
        mmap(want, end - start, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) {
        return false;
    }
    if (got != want) {  // an old kernel took the address as a hint only
        munmap(got, end - start);
        return false;
    }
    mapBase = got;
    mapBytes = end - start;
    block = reinterpret_cast<uint8_t*>(low);
    blockMapped = true;
    return true;
}

}  // namespace

void DeviceRebuildFrameBuffer(const DeviceProfile& profile)
{
    Release();
    width = profile.physicalWidth > 0 ? profile.physicalWidth : 0;
    height = profile.physicalHeight > 0 ? profile.physicalHeight : 0;
    xPitch = profile.cbxPitch;
    yPitch = profile.cbyPitch;
    fixedModel = profile.fixedFrameBuffer;
    if (width == 0 || height == 0) {
        return;
    }
    size_t offset = OriginOffset(width, height, xPitch, yPitch);
    long long span = (long long)(width - 1) * (xPitch < 0 ? -xPitch : xPitch) +
                     (long long)(height - 1) * (yPitch < 0 ? -yPitch : yPitch);
    blockBytes = size_t(span) + 2;
    if (!(fixedModel && MapFixed(offset))) {
        block = static_cast<uint8_t*>(std::calloc(1, blockBytes));
        if (!block) {
            blockBytes = 0;
            return;
        }
    }
    origin = block + offset;
}

uint16_t* GetFrameBufferOrigin(void)
{
    GetDeviceProfile();
    return reinterpret_cast<uint16_t*>(origin);
}

uint16_t ReadPhysicalPixel(int px, int py)
{
    GetDeviceProfile();
    if (!origin || px < 0 || py < 0 || px >= width || py >= height) {
        return 0;
    }
    uint16_t value = 0;
    std::memcpy(&value, origin + (long long)px * xPitch + (long long)py * yPitch, sizeof(value));
    return value;
}

uint32_t GetPresentCount(void)
{
    return presents;
}

void* GetFixedFrameBufferAddress(void)
{
    GetDeviceProfile();
    return fixedModel ? origin : nullptr;
}

void* MapHardwareAddress(UINT_PTR address)
{
    return address == FIXED_ORIGIN ? GetFixedFrameBufferAddress() : nullptr;
}

bool FixedFrameBufferIsMapped(void)
{
    GetDeviceProfile();
    return fixedModel && blockMapped;
}

void DeviceCountPresent(void)
{
    // The first frame the game shows ends its start: from then on the registry file follows every change.
    DeviceReleaseRegistryWrites();
    ++presents;
    if (Backend* backend = GetBackend()) {
        backend->Present();
    }
}

void DevicePresentFixedFrame(void)
{
    // Shown at every pump, also before the game has drawn anything, so it says nothing about the start.
    if (GetDeviceProfile()->fixedFrameBuffer) {
        ++presents;
        if (Backend* backend = GetBackend()) {
            backend->Present();
        }
    }
}

void DeviceResetPresentCount(void)
{
    presents = 0;
}
