// Loadable libraries: a registry of built-in libraries ("gx.dll", "coredll.dll", "IMGDECMP.DLL") looked up by name.
#pragma once

#include "platform/types.h"

typedef void (*FARPROC)(void);

HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
BOOL FreeLibrary(HMODULE module);
