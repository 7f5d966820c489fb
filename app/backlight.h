// The backlight guard: while the game runs, the device's backlight, display power and screen-saver timeouts are
// set to "never"; the old values wait in a backup key and come back when the game ends.
#pragma once

#include "platform/types.h"

#define BACKLIGHT_BACKUP_KEY   u"SOFTWARE\\Quibo\\Tessra\\SystemBackup"
#define BACKLIGHT_CHANGE_EVENT u"BackLightChangeEvent"

// 1 turns the guard on, 0 restores the saved values; repeating the last state does nothing.
void SetBacklightAlwaysOn(int on);
// Overrides (on) or restores (off) one DWORD under root\path: 0 when that key cannot be opened, else 1.
int OverrideRegistryDword(HKEY root, const WCHAR* path, const WCHAR* name, int on, DWORD value);
// Tells the backlight driver to reread its settings.
void SignalBacklightChange(HANDLE event);
// Forgets the remembered state, as at process start (tests).
void ResetBacklightGuardState();
