// The stand-in of an exercise whose class is not part of the game yet: its key, category and form, and no level,
// so the menus list it and no plan can start it.
#pragma once

#include "modules/game_module.h"

class PlaceholderModule : public GameModule {
public:
    PlaceholderModule(PlayController* controller, uint32_t formId, const char* key, int32_t category);
    void Update() override {}
    void GetKey(WCHAR* out, size_t capacity) override;
    int SupportsLevel(int32_t, int32_t) override { return 0; }

private:
    const char* key;
};
