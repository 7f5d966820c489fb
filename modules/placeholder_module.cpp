// The stand-in of an exercise whose class is not part of the game yet.
#include "modules/placeholder_module.h"

PlaceholderModule::PlaceholderModule(PlayController* host, uint32_t form, const char* moduleKey, int32_t moduleCategory)
    : GameModule(host, form), key(moduleKey != nullptr ? moduleKey : "")
{
    category = moduleCategory;
}

void PlaceholderModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out == nullptr || capacity == 0) {
        return;
    }
    size_t i = 0;
    for (; i + 1 < capacity && key[i] != 0; ++i) {
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(key[i]));
    }
    out[i] = 0;
}
