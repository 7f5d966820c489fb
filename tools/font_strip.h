// Renders glyph strips for the game's bitmap fonts with FreeType, in the marker-row layout: row 0 carries a white
// marker run over each glyph's advance, the glyphs stand below it on magenta, and one empty column follows each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontstrip {

struct Options {
    std::string fontPath;
    int pixelSize = 12;
    uint32_t ink = 0xFFFFFF;  // 0xRRGGBB
    bool outline = false;     // a one-pixel ring around the ink
    uint32_t outlineColour = 0x000000;
    int extraSpacing = 0;  // marked columns added after each glyph's advance
};

struct Strip {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row-major
};

// The characters of an order: "app" (the 190 glyphs, codes 32..221 as the game numbers them: printable ASCII, then
// the accented letters), "default" (space to '~', then '_'), or the literal characters given (UTF-8).
std::u32string ResolveOrder(const std::string& order);

// The Unicode character that a glyph code of the game stands for (codes 127..221 are accented letters).
char32_t GlyphCodeToUnicode(unsigned code);

// Renders the strip; false with a message when the font cannot be used or a non-space glyph has no ink.
bool Render(const Options& options, const std::u32string& order, Strip& strip, std::string& error);

// Writes an RGB PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels, std::string& error);

}  // namespace fontstrip
