// The direct display library's entry points, looked up by their decorated names.
#include "framework/gapi_table.h"

#include <memory>
#include <new>

#include "framework/result.h"
#include "platform/libraries.h"

namespace {

// A static owner frees the library when the process ends.
std::unique_ptr<GapiTable>& TableOwner()
{
    static std::unique_ptr<GapiTable> owner;
    return owner;
}

// The slot's own type supplies Proc, so an address is cast to the signature it will be called
// through. A name the library lacks leaves null in the slot.
template <typename Proc>
void LookUp(HMODULE module, LPCWSTR name, Proc* out)
{
    *out = reinterpret_cast<Proc>(GetProcAddressW(module, name));
}

// The addresses are invalid once the library is freed, so a failed load returns the slots to the
// nulls of a new table.
void ClearEntries(GapiTable* t)
{
    t->GXOpenDisplay = nullptr;
    t->GXCloseDisplay = nullptr;
    t->GXBeginDraw = nullptr;
    t->GXEndDraw = nullptr;
    t->GXOpenInput = nullptr;
    t->GXCloseInput = nullptr;
    t->GXGetDisplayProperties = nullptr;
    t->GXGetDefaultKeys = nullptr;
    t->GXSuspend = nullptr;
    t->GXResume = nullptr;
    t->GXSetViewport = nullptr;
    t->GXIsDisplayDRAMBuffer = nullptr;
}

}  // namespace

GapiTable::~GapiTable()
{
    // LoadGapi sets module only after a complete load, so a table that never loaded has nothing to
    // free.
    if (module != nullptr) {
        FreeLibrary(module);
    }
}

GapiTable* GetGapiTable()
{
    std::unique_ptr<GapiTable>& owner = TableOwner();
    // The owner is empty again after DestroyGapiTable. The next call then makes a fresh, unloaded
    // table, and pointers returned earlier must no longer be used.
    if (!owner) {
        // Out of memory gives null here, which LoadGapi reports as FW_E_NO_GAPI.
        owner.reset(new (std::nothrow) GapiTable());
    }
    return owner.get();
}

void DestroyGapiTable()
{
    TableOwner().reset();
}

HRESULT LoadGapi(GapiTable* table)
{
    if (table == nullptr) {
        return FW_E_NO_GAPI;
    }
    // Repeated calls cost nothing and take no second reference on the library.
    if (table->loaded) {
        return S_OK;
    }
    // The fixed path is tried first; the bare name falls back to the system's search order.
    HMODULE module = LoadLibraryW(u"\\Windows\\gx.dll");
    if (module == nullptr) {
        module = LoadLibraryW(u"gx.dll");
    }
    if (module == nullptr) {
        return FW_E_NO_GAPI;
    }
    LookUp(module, GX_NAME_OPEN_DISPLAY, &table->GXOpenDisplay);
    LookUp(module, GX_NAME_CLOSE_DISPLAY, &table->GXCloseDisplay);
    LookUp(module, GX_NAME_BEGIN_DRAW, &table->GXBeginDraw);
    LookUp(module, GX_NAME_END_DRAW, &table->GXEndDraw);
    LookUp(module, GX_NAME_OPEN_INPUT, &table->GXOpenInput);
    LookUp(module, GX_NAME_CLOSE_INPUT, &table->GXCloseInput);
    LookUp(module, GX_NAME_GET_DISPLAY_PROPERTIES, &table->GXGetDisplayProperties);
    LookUp(module, GX_NAME_GET_DEFAULT_KEYS, &table->GXGetDefaultKeys);
    LookUp(module, GX_NAME_SUSPEND, &table->GXSuspend);
    LookUp(module, GX_NAME_RESUME, &table->GXResume);
    // This slot may stay null, as the check below leaves it out.
    LookUp(module, GX_NAME_SET_VIEWPORT, &table->GXSetViewport);
    LookUp(module, GX_NAME_IS_DISPLAY_DRAM_BUFFER, &table->GXIsDisplayDRAMBuffer);
    // A library that lacks an entry point the framework calls is as good as none ("gx.dll" is incorrect).
    if (!table->GXOpenDisplay || !table->GXCloseDisplay || !table->GXBeginDraw || !table->GXEndDraw ||
        !table->GXOpenInput || !table->GXCloseInput || !table->GXGetDisplayProperties || !table->GXGetDefaultKeys ||
        !table->GXSuspend || !table->GXResume || !table->GXIsDisplayDRAMBuffer) {
        FreeLibrary(module);
        ClearEntries(table);
        return FW_E_NO_GAPI;
    }
    // Recorded last, so the failure path above frees the module exactly once.
    table->module = module;
    table->loaded = 1;
    return S_OK;
}
