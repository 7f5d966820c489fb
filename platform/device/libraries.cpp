// The built-in modules that LoadLibraryW hands out: the direct display library, the core library's display
// settings call and the system image decoder, each a table of exported names.
#include <cstring>

#include "platform/crt.h"
#include "platform/device/core_state.h"
#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/gapi.h"
#include "platform/gdi.h"
#include "platform/libraries.h"

namespace {

// A caller gets a handle from LoadLibraryW by file name, passes it to GetProcAddressW to fetch a
// function pointer by name or ordinal, and gives it back through FreeLibrary. These calls share
// one fixed table of modules, in which only the reference counts change at run time. A handle
// encodes a position in that table, so it is decoded and range-checked, and it still decodes once
// the count is back at zero.
struct Export {
    const WCHAR* name;
    int ordinal;  // 0 when exported by name only
    FARPROC proc;
};

struct Module {
    const WCHAR* name;
    const Export* exports;
    size_t exportCount;
    bool isGapi;
    // Loads not yet matched by FreeLibrary; GetProcAddressW does not consult it.
    int references;
};

template <typename F>
FARPROC Proc(F f)
{
    // The cast drops the signature, so a caller must cast back to the function's real type before
    // calling.
    return reinterpret_cast<FARPROC>(f);
}

const Export gxExports[] = {
    {GX_NAME_OPEN_DISPLAY, 0, Proc(&PlatformGXOpenDisplay)},
    {GX_NAME_CLOSE_DISPLAY, 0, Proc(&PlatformGXCloseDisplay)},
    {GX_NAME_BEGIN_DRAW, 0, Proc(&PlatformGXBeginDraw)},
    {GX_NAME_END_DRAW, 0, Proc(&PlatformGXEndDraw)},
    {GX_NAME_OPEN_INPUT, 0, Proc(&PlatformGXOpenInput)},
    {GX_NAME_CLOSE_INPUT, 0, Proc(&PlatformGXCloseInput)},
    {GX_NAME_GET_DISPLAY_PROPERTIES, 0, Proc(&PlatformGXGetDisplayProperties)},
    {GX_NAME_GET_DEFAULT_KEYS, 0, Proc(&PlatformGXGetDefaultKeys)},
    {GX_NAME_SUSPEND, 0, Proc(&PlatformGXSuspend)},
    {GX_NAME_RESUME, 0, Proc(&PlatformGXResume)},
    {GX_NAME_SET_VIEWPORT, 0, Proc(&PlatformGXSetViewport)},
    {GX_NAME_IS_DISPLAY_DRAM_BUFFER, 0, Proc(&PlatformGXIsDisplayDRAMBuffer)},
};

const Export coreExports[] = {
    {u"ChangeDisplaySettingsEx", 0, Proc(&PlatformChangeDisplaySettingsEx)},
};

const Export decoderExports[] = {
    {u"DecompressImageIndirect", 1, Proc(&DecompressImageIndirect)},
};

Module modules[] = {
    {u"gx.dll", gxExports, sizeof(gxExports) / sizeof(gxExports[0]), true, 0},
    {u"coredll.dll", coreExports, sizeof(coreExports) / sizeof(coreExports[0]), false, 0},
    {u"IMGDECMP.DLL", decoderExports, sizeof(decoderExports) / sizeof(decoderExports[0]), false, 0},
};

// Module handles are the table's entries, offset so that none is null.
HMODULE ToHandle(size_t index)
{
    return reinterpret_cast<HMODULE>(uintptr_t(0x50000 + index * 0x10));
}

Module* FromHandle(HMODULE module)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(module);
    // Undoes ToHandle: 0x50020 gives index 2, 0x50008 falls between two entries and is refused,
    // and 0x50030 gives index 3, which the bounds check below turns into null.
    if (value < 0x50000 || (value - 0x50000) % 0x10 != 0) {
        return nullptr;
    }
    size_t index = (value - 0x50000) / 0x10;
    return index < sizeof(modules) / sizeof(modules[0]) ? &modules[index] : nullptr;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (!name) {
        return nullptr;
    }
    // "\Windows\gx.dll" and "gx.dll" are the same library: only the file name counts.
    const WCHAR* base = WStrRChr(name, u'\\');
    base = base ? base + 1 : name;
    for (size_t i = 0; i < sizeof(modules) / sizeof(modules[0]); ++i) {
        Module& m = modules[i];
        if (WStrICmp(base, m.name) != 0) {
            continue;
        }
        // On a profile without the display library the load fails just as for an unknown name, and
        // no reference is counted.
        if (m.isGapi && !GetDeviceProfile()->gxPresent) {
            return nullptr;
        }
        ++m.references;
        return ToHandle(i);
    }
    return nullptr;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName)
{
    Module* m = FromHandle(module);
    if (!m || !procName) {
        return nullptr;
    }
    uintptr_t ordinal = reinterpret_cast<uintptr_t>(procName);
    for (size_t i = 0; i < m->exportCount; ++i) {
        const Export& e = m->exports[i];
        // A value up to 0xFFFF is an ordinal, not an address, and must not be read as a string: 1
        // finds the decoder's function. Entries with ordinal 0 can be found only by name.
        if (ordinal <= 0xFFFF) {
            if (e.ordinal != 0 && uintptr_t(e.ordinal) == ordinal) {
                return e.proc;
            }
        } else if (WStrCmp(procName, e.name) == 0) {
            return e.proc;
        }
    }
    return nullptr;
}

// Handles given out before still decode afterwards, but FreeLibrary refuses them until their
// module is loaded again.
void PlatformResetModules(void)
{
    for (Module& m : modules) {
        m.references = 0;
    }
}

BOOL FreeLibrary(HMODULE module)
{
    Module* m = FromHandle(module);
    // An unknown handle or one free too many fails here, so the count cannot go negative.
    if (!m || m->references <= 0) {
        return FALSE;
    }
    --m->references;
    return TRUE;
}
