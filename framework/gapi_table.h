// The table of the twelve entry points of the direct display library, loaded once per process by name.
#pragma once

#include "platform/gapi.h"
#include "platform/types.h"

struct GapiTable {
    GapiTable() = default;
    virtual ~GapiTable();
    GapiTable(const GapiTable&) = delete;
    GapiTable& operator=(const GapiTable&) = delete;

    HMODULE module = nullptr;
    int loaded = 0;
    GXOpenDisplayProc GXOpenDisplay = nullptr;
    GXCloseDisplayProc GXCloseDisplay = nullptr;
    GXBeginDrawProc GXBeginDraw = nullptr;
    GXEndDrawProc GXEndDraw = nullptr;
    GXOpenInputProc GXOpenInput = nullptr;
    GXCloseInputProc GXCloseInput = nullptr;
    GXGetDisplayPropertiesProc GXGetDisplayProperties = nullptr;
    GXGetDefaultKeysProc GXGetDefaultKeys = nullptr;
    GXSuspendProc GXSuspend = nullptr;
    GXResumeProc GXResume = nullptr;
    GXSetViewportProc GXSetViewport = nullptr;  // looked up, never called
    GXIsDisplayDRAMBufferProc GXIsDisplayDRAMBuffer = nullptr;
};

// The process-wide table, made (empty) on first use and freed at process exit.
GapiTable* GetGapiTable();
// Loads the library and looks up the entry points; 0, or FW_E_NO_GAPI when the library or an entry point that
// the framework calls is missing.
HRESULT LoadGapi(GapiTable* table);
// Frees the library and empties the table (at exit; tests use it to start from an unloaded table).
void DestroyGapiTable();
