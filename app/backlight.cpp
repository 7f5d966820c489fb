// The backlight guard: "never" timeouts while the game runs, the old values kept in a backup key meanwhile.
#include "app/backlight.h"

#include "app/registry_key.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace {

// The last state asked for; the process starts with the guard off.
int rememberedState = 0;

const WCHAR BACKLIGHT_KEY[] = u"ControlPanel\\Backlight";
const WCHAR POWER_KEY[] = u"ControlPanel\\Power";
const WCHAR SCREEN_SAVER_KEY[] = u"ControlPanel\\ScreenSaver";

}  // namespace

int OverrideRegistryDword(HKEY root, const WCHAR* path, const WCHAR* name, int on, DWORD value)
{
    RegistryKey target(path, root);
    if (!target.Open(nullptr, 0)) {
        return 0;
    }
    RegistryKey backup(BACKLIGHT_BACKUP_KEY, HKEY_LOCAL_MACHINE);
    if (on) {
        DWORD current = 0;
        if (target.QueryDword(name, &current) && backup.Open(nullptr, 1)) {
            // A backup left by a run that never restored it holds the device's own value: keep it. The override
            // goes in only once its backup is safe, so no value is ever lost.
            DWORD kept = 0;
            if (backup.QueryDword(name, &kept) || backup.SetDword(name, current)) {
                target.SetDword(name, value);
            }
        }
    } else {
        DWORD saved = 0;
        if (backup.Open(nullptr, 0) && backup.QueryDword(name, &saved) && target.SetDword(name, saved)) {
            backup.DeleteValue(name);
        }
    }
    return 1;
}

void SignalBacklightChange(HANDLE event)
{
    EventModify(event, EVENT_SET);
}

void SetBacklightAlwaysOn(int on)
{
    on = on ? 1 : 0;
    if (on == rememberedState) {
        return;
    }
    rememberedState = on;

    HKEY root = HKEY_CURRENT_USER;
    if (!OverrideRegistryDword(root, BACKLIGHT_KEY, u"BatteryTimeout", on, 0x7FFFFFFFu)) {
        root = HKEY_LOCAL_MACHINE;
        OverrideRegistryDword(root, BACKLIGHT_KEY, u"BatteryTimeout", on, 0x7FFFFFFFu);
    }
    OverrideRegistryDword(root, BACKLIGHT_KEY, u"ACTimeout", on, 0x7FFFFFFFu);
    OverrideRegistryDword(root, POWER_KEY, u"Display", on, 0xFFFFFFFFu);
    OverrideRegistryDword(root, SCREEN_SAVER_KEY, u"Mode", on, 1);

    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, BACKLIGHT_CHANGE_EVENT);
    if (event != nullptr && event != INVALID_HANDLE_VALUE) {
        SignalBacklightChange(event);
        CloseHandle(event);
    }
}

void ResetBacklightGuardState()
{
    rememberedState = 0;
}
