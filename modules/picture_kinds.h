// The ten picture kinds that the picture exercises draw, one glyph cell each on their picture strips.
#pragma once

#include <cstdint>

constexpr int32_t PICTURE_KINDS = 10;
