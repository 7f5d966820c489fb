// Device contexts and bitmaps: screen DCs, memory DCs, 16-bit and 24-bit DIB sections and SRCCOPY blits between
// them with format conversion. Handles are looked up in a table, so a stale or foreign handle fails cleanly.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/device/device_state.h"
#include "platform/device/testing.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// Keeps each device context and bitmap as a record in one map, keyed by a token handle and guarded
// by one mutex. CreateDIBSection allocates the pixels and hands their pointer to the caller, who
// draws into them directly. SelectObject ties a bitmap to a memory DC by a link stored on both
// sides, and DeleteDC undoes it. BitBlt then goes from two DC handles through their selected
// bitmaps to the pixels. Screen DCs own no pixels here, so BitBlt refuses them.
enum ObjectKind { KIND_SCREEN_DC, KIND_MEMORY_DC, KIND_BITMAP };

// Pixel formats of a bitmap.
enum PixelFormat { FORMAT_RGB565, FORMAT_RGB555, FORMAT_BGR24, FORMAT_MONO_STOCK };

// One record serves all three kinds, and kind tells which fields count. Records are copied by
// value and have no destructor, so bits is freed only through FreeBitmap.
struct GdiObject {
    ObjectKind kind;
    // Bitmaps.
    int width = 0;
    int height = 0;
    bool topDown = true;
    PixelFormat format = FORMAT_RGB565;
    // Bytes from one stored row to the next, padding included: 5 pixels at 24 bits take 15 bytes,
    // stored as 16.
    size_t stride = 0;
    uint8_t* bits = nullptr;
    uintptr_t selectedIn = 0;  // the memory DC holding it, or 0
    // Memory DCs.
    uintptr_t selected = 0;  // the bitmap selected into it (the stock bitmap when none)
};

// Guards objects and nextSerial. It is not recursive: the helpers here expect the caller to hold
// it, and a function holding it must not call another that takes it.
std::mutex lock;
// Pointers into a std::map survive inserting and erasing other entries, so several results of Find
// can be used side by side under the lock.
std::map<uintptr_t, GdiObject> objects;
// Kept across DeviceResetGdi, so a handle from before a reset finds nothing afterwards. The first
// handle is 0x52010, above the stock bitmap's value.
uintptr_t nextSerial = 1;
// The one-pixel bitmap every new memory DC starts with, as on the handheld; never deleted.
const uintptr_t STOCK_BITMAP = 0x51000;

// Handles are tokens, never addresses: values no allocation hands out, never reused.
uintptr_t NewHandle()
{
    return 0x52000 + (nextSerial++) * 16;
}

// A handle of the wrong kind counts as unknown. The stock bitmap has no record, so it gives null
// too, and callers must test for it separately.
GdiObject* Find(uintptr_t handle, ObjectKind kind)
{
    auto it = objects.find(handle);
    if (it == objects.end() || it->second.kind != kind) {
        return nullptr;
    }
    return &it->second;
}

uintptr_t H(const void* handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

uint8_t* Row(const GdiObject& bm, int y)
{
    // y counts from the top of the picture. In a bottom-up bitmap of height 10, row 0 is stored as
    // row 9.
    int stored = bm.topDown ? y : bm.height - 1 - y;
    return bm.bits + size_t(stored) * bm.stride;
}

int BytesPerPixel(PixelFormat f)
{
    return f == FORMAT_BGR24 ? 3 : 2;
}

// Reads a pixel as 8-bit blue, green, red (widened without replicating the low bits).
void ReadBgr(const GdiObject& bm, const uint8_t* p, uint8_t* b, uint8_t* g, uint8_t* r)
{
    if (bm.format == FORMAT_BGR24) {
        *b = p[0];
        *g = p[1];
        *r = p[2];
        return;
    }
    // Built byte by byte, low byte first, so neither alignment nor the host's byte order matters.
    uint16_t v = uint16_t(p[0] | (p[1] << 8));
    if (bm.format == FORMAT_RGB565) {
        *r = uint8_t((v >> 11) << 3);
        *g = uint8_t(((v >> 5) & 0x3F) << 2);
    } else {
        *r = uint8_t(((v >> 10) & 0x1F) << 3);
        *g = uint8_t(((v >> 5) & 0x1F) << 3);
    }
    *b = uint8_t((v & 0x1F) << 3);
}

// Drops the low bits that the format cannot hold. RGB565 survives a trip through 24 bits
// unchanged, but RGB555 white turns into 0xFFDF in RGB565: green 31 widens to 248 and is stored as
// 62.
void WriteBgr(const GdiObject& bm, uint8_t* p, uint8_t b, uint8_t g, uint8_t r)
{
    if (bm.format == FORMAT_BGR24) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        return;
    }
    uint16_t v;
    if (bm.format == FORMAT_RGB565) {
        v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    } else {
        v = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

void FreeBitmap(GdiObject& bm)
{
    std::free(bm.bits);
    bm.bits = nullptr;
}

}  // namespace

bool DeviceIsScreenDC(HDC dc)
{
    std::lock_guard<std::mutex> guard(lock);
    return Find(H(dc), KIND_SCREEN_DC) != nullptr;
}

HDC GetDC(HWND hwnd)
{
    // Checked before the lock is taken; a null window is accepted.
    if (hwnd && !IsWindow(hwnd)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    uintptr_t h = NewHandle();
    objects.emplace(h, GdiObject{KIND_SCREEN_DC});
    return reinterpret_cast<HDC>(h);
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    (void)hwnd;
    std::lock_guard<std::mutex> guard(lock);
    if (!Find(H(dc), KIND_SCREEN_DC)) {
        return 0;
    }
    objects.erase(H(dc));
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    std::lock_guard<std::mutex> guard(lock);
    if (dc && !Find(H(dc), KIND_SCREEN_DC) && !Find(H(dc), KIND_MEMORY_DC)) {
        return nullptr;
    }
    uintptr_t h = NewHandle();
    GdiObject memory{KIND_MEMORY_DC};
    // Gives the first SelectObject a non-null previous handle, which the caller can select back
    // later.
    memory.selected = STOCK_BITMAP;
    objects.emplace(h, memory);
    return reinterpret_cast<HDC>(h);
}

BOOL DeleteDC(HDC dc)
{
    std::lock_guard<std::mutex> guard(lock);
    GdiObject* memory = Find(H(dc), KIND_MEMORY_DC);
    if (!memory) {
        return FALSE;
    }
    // The bitmap outlives its DC. Left marked, it could never be deleted or selected elsewhere.
    if (GdiObject* bm = Find(memory->selected, KIND_BITMAP)) {
        bm->selectedIn = 0;
    }
    objects.erase(H(dc));
    return TRUE;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    (void)dc;
    (void)offset;
    if (bits) {
        *bits = nullptr;
    }
    if (!info || !bits || usage != DIB_RGB_COLORS || section) {
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) {
        return nullptr;
    }
    // The bounds keep the negation of biHeight below from overflowing and limit a bitmap to 49152
    // * 16384 bytes.
    if (h.biWidth > 16384 || h.biHeight > 16384 || h.biHeight < -16384) {
        return nullptr;
    }
    PixelFormat format;
    if (h.biBitCount == 24 && h.biCompression == BI_RGB) {
        format = FORMAT_BGR24;
    } else if (h.biBitCount == 16 && h.biCompression == BI_RGB) {
        format = FORMAT_RGB555;
    } else if (h.biBitCount == 16 && h.biCompression == BI_BITFIELDS) {
        // With BI_BITFIELDS the red, green and blue masks follow the header, so the caller must
        // supply three DWORDs there.
        const DWORD* m = info->bmiColors;
        if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) {
            format = FORMAT_RGB565;
        } else if (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) {
            format = FORMAT_RGB555;
        } else {
            return nullptr;
        }
    } else {
        return nullptr;
    }
    GdiObject bm{KIND_BITMAP};
    bm.width = h.biWidth;
    bm.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bm.topDown = h.biHeight < 0;
    bm.format = format;
    // Rows padded to 4 bytes.
    bm.stride = ((size_t(bm.width) * size_t(BytesPerPixel(format)) + 3) / 4) * 4;
    // Zeroed, so a new bitmap starts black.
    bm.bits = static_cast<uint8_t*>(std::calloc(size_t(bm.height), bm.stride));
    if (!bm.bits) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    uintptr_t handle = NewHandle();
    *bits = bm.bits;
    // The record copies the pointer, not the pixels: the caller's *bits stays valid until
    // DeleteObject or DeviceResetGdi.
    objects.emplace(handle, bm);
    return reinterpret_cast<HBITMAP>(handle);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::mutex> guard(lock);
    GdiObject* memory = Find(H(dc), KIND_MEMORY_DC);
    if (!memory) {
        return nullptr;
    }
    uintptr_t previous = memory->selected;
    // The stock bitmap needs its own branch: it has no record and no owner, so many DCs can hold
    // it at once.
    if (H(object) == STOCK_BITMAP) {
        if (GdiObject* old = Find(previous, KIND_BITMAP)) {
            old->selectedIn = 0;
        }
        memory->selected = STOCK_BITMAP;
        return reinterpret_cast<HGDIOBJ>(previous);
    }
    GdiObject* bm = Find(H(object), KIND_BITMAP);
    if (!bm) {
        return nullptr;
    }
    // A bitmap lives in one DC at a time.
    if (bm->selectedIn && bm->selectedIn != H(dc)) {
        return nullptr;
    }
    // Clear the old link before setting the new one: when the bitmap is already selected in this
    // DC, both are the same record and must end up marked.
    if (GdiObject* old = Find(previous, KIND_BITMAP)) {
        old->selectedIn = 0;
    }
    bm->selectedIn = H(dc);
    memory->selected = H(object);
    return reinterpret_cast<HGDIOBJ>(previous);
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::mutex> guard(lock);
    if (H(object) == STOCK_BITMAP) {
        return TRUE;  // stock objects are never deleted
    }
    GdiObject* bm = Find(H(object), KIND_BITMAP);
    if (!bm || bm->selectedIn) {
        return FALSE;  // a bitmap still selected into a DC cannot go
    }
    FreeBitmap(*bm);
    objects.erase(H(object));
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out)
{
    std::lock_guard<std::mutex> guard(lock);
    BITMAP info = {};
    if (H(object) == STOCK_BITMAP) {
        info.bmWidth = 1;
        info.bmHeight = 1;
        info.bmWidthBytes = 2;
        info.bmPlanes = 1;
        info.bmBitsPixel = 1;
    } else {
        GdiObject* bm = Find(H(object), KIND_BITMAP);
        if (!bm) {
            return 0;
        }
        info.bmWidth = bm->width;
        info.bmHeight = bm->height;
        info.bmWidthBytes = LONG(bm->stride);
        info.bmPlanes = 1;
        info.bmBitsPixel = WORD(BytesPerPixel(bm->format) * 8);
        info.bmBits = bm->bits;
    }
    // A null out asks for the size needed, but only after the handle has been found valid.
    if (!out) {
        return int(sizeof(BITMAP));
    }
    if (size < int(sizeof(BITMAP))) {
        return 0;
    }
    std::memcpy(out, &info, sizeof(info));
    return int(sizeof(BITMAP));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    if (rop != SRCCOPY) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(lock);
    GdiObject* destDC = Find(H(dest), KIND_MEMORY_DC);
    GdiObject* srcDC = Find(H(src), KIND_MEMORY_DC);
    if (!destDC || !srcDC) {
        return FALSE;
    }
    GdiObject* to = Find(destDC->selected, KIND_BITMAP);
    GdiObject* from = Find(srcDC->selected, KIND_BITMAP);
    // A DC still holding the stock bitmap ends here, as that has no pixels.
    if (!to || !from) {
        return FALSE;
    }
    if (width <= 0 || height <= 0) {
        return TRUE;
    }
    // Clip the rectangle to both bitmaps.
    long long x0 = x, y0 = y, sx0 = srcX, sy0 = srcY, w = width, h = height;
    // Cutting the left or top edge moves the other side by the same amount. With x = -3, srcX = 0
    // and width 10, the copy starts at source column 3 and is 7 wide. The 64-bit values keep the
    // sums from overflowing.
    if (x0 < 0) {
        sx0 -= x0;
        w += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        sy0 -= y0;
        h += y0;
        y0 = 0;
    }
    if (sx0 < 0) {
        x0 -= sx0;
        w += sx0;
        sx0 = 0;
    }
    if (sy0 < 0) {
        y0 -= sy0;
        h += sy0;
        sy0 = 0;
    }
    // The far edges come last because they depend on the final start. The size can turn negative
    // here, which the check below catches.
    if (x0 + w > to->width) {
        w = to->width - x0;
    }
    if (y0 + h > to->height) {
        h = to->height - y0;
    }
    if (sx0 + w > from->width) {
        w = from->width - sx0;
    }
    if (sy0 + h > from->height) {
        h = from->height - sy0;
    }
    if (w <= 0 || h <= 0) {
        return TRUE;
    }
    int fromBpp = BytesPerPixel(from->format);
    int toBpp = BytesPerPixel(to->format);
    // Rows are counted from the top in both bitmaps, so a bottom-up source lands upright in a
    // top-down target.
    for (long long row = 0; row < h; ++row) {
        const uint8_t* s = Row(*from, int(sy0 + row)) + sx0 * fromBpp;
        uint8_t* d = Row(*to, int(y0 + row)) + x0 * toBpp;
        if (from->format == to->format) {
            std::memmove(d, s, size_t(w) * size_t(toBpp));
            continue;
        }
        for (long long i = 0; i < w; ++i) {
            uint8_t b, g, r;
            ReadBgr(*from, s + i * fromBpp, &b, &g, &r);
            WriteBgr(*to, d + i * toBpp, b, g, r);
        }
    }
    return TRUE;
}

// Counts screen DCs, memory DCs and bitmaps alike, but not the stock bitmap.
int TestGdiObjectCount(void)
{
    std::lock_guard<std::mutex> guard(lock);
    return int(objects.size());
}

void DeviceResetGdi(void)
{
    std::lock_guard<std::mutex> guard(lock);
    // The map does not own the pixels, so they must be freed before the records are cleared.
    for (auto& entry : objects) {
        if (entry.second.kind == KIND_BITMAP) {
            FreeBitmap(entry.second);
        }
    }
    objects.clear();
}
