// The question counter's font: one sprite frame whose mask's first row marks a run per glyph, in character-code
// order from the blank; the glyphs are copied through the mask.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

class Surface;

constexpr int GLYPH_STRIP_FIRST_CODE = 32;
constexpr int GLYPH_STRIP_CODES = 128;

struct GlyphSpan {
    int32_t x = 0;
    int32_t width = 0;  // the advance, one column wider than the marked run; 0 for a code without a glyph
};

class GlyphStripFont {
public:
    GlyphStripFont() = default;
    // The surfaces belong to the sprite; nothing is released.
    ~GlyphStripFont() = default;

    // 1 when both surfaces are given and the runs were read, else 0.
    int Build(Surface* glyph, Surface* alpha);
    // Draws text with its first glyph's top-left at (x, y - 1) of the strip's rows 1..height-2. Returns 0.
    int Draw(Surface* target, int32_t x, int32_t y, const WCHAR* text) const;
    const GlyphSpan& GetSpan(int code) const { return spans[static_cast<size_t>(code & (GLYPH_STRIP_CODES - 1))]; }

private:
    Surface* glyphSurface = nullptr;
    Surface* alphaSurface = nullptr;
    std::array<GlyphSpan, GLYPH_STRIP_CODES> spans{};
};
