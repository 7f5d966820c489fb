// Small pieces the memory exercises share: the bounded draw, the key copy, the level rule and the control ids of
// the game screen's play area they lay out in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modules/game_module.h"
#include "platform/crt.h"
#include "platform/types.h"

// rand() % n as the exercises draw; a range of 0 or less draws nothing and gives 0, so a degenerate layout from a
// broken pack never divides by zero.
inline int32_t MemoryDraw(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// The modulus of a placement draw over a free extent: at least 1, so an item that cannot fit lands at the origin.
inline int32_t MemoryFreeExtent(int32_t extent)
{
    return extent > 1 ? extent : 1;
}

inline void MemoryCopyKey(WCHAR* out, size_t capacity, const WCHAR* key)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, key);
    }
}

// The common level rule: the category under the mask and the level in first .. end - 1.
inline int MemorySupportsLevel(int32_t level, int32_t mask, int32_t category, int32_t firstLevel, int32_t endLevel)
{
    return (mask & category) == category && level >= firstLevel && level < endLevel ? 1 : 0;
}

// The answer button's index 0..3, or -1 for anything else.
inline int32_t MemoryButtonIndex(int32_t button)
{
    return button >= 1 && button <= ANSWER_BUTTON_COUNT ? button - 1 : -1;
}

constexpr DWORD MEMORY_ALIGN_CENTRE = 36;  // centred both ways
constexpr DWORD MEMORY_ALIGN_LEFT = 33;    // left, vertically centred
inline constexpr WCHAR MEMORY_DIGIT_ORDER[] = u"0123456789";
// Room for a short text: a row of up to ten digits or a number, terminator included.
constexpr size_t MEMORY_TEXT_SIZE = 16;
