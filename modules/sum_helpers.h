// Small helpers shared by the equation and sum exercises: a bounded draw, the module key copy, the number answers
// and the level-and-category test most of them make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "modules/game_module.h"
#include "platform/types.h"

class PlayController;

// The glyph orders the exercises bind their texts with.
inline constexpr const WCHAR* GLYPHS_DIGITS = u"0123456789";
inline constexpr const WCHAR* GLYPHS_DIGITS_OPERATORS = u"0123456789+-*/";
inline constexpr const WCHAR* GLYPHS_EQUATION = u"0123456789+-*/=?o._";

// Glyph texts centred in their controls, or left-aligned and centred on the vertical.
constexpr DWORD GLYPH_ALIGN_CENTRE = 36;
constexpr DWORD GLYPH_ALIGN_LEFT = 33;

// Rand() % n; 0 when n is not positive, so no range taken from data divides by zero.
int32_t RandBelow(int32_t n);
// The 8-bit key widened into out, cut to capacity and terminated.
void CopyModuleKey(const char* key, WCHAR* out, size_t capacity);
// "%d" of each value on the answer buttons: top, left, right, bottom.
void SetNumberAnswers(PlayController* host, const std::array<int32_t, ANSWER_BUTTON_COUNT>& values);
// Empties the four answer texts.
void ClearAnswers(PlayController* host);
// The common level offer: the whole category in the mask and first <= level < end.
int OffersLevel(int32_t category, int32_t first, int32_t end, int32_t level, int32_t mask);
