// A help form built in the test: synthetic edges and corners in distinct colours with full masks, and a font strip
// in the application's glyph order whose every glyph is 4 pixels wide, so that line breaks and pixels are known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/control_widget.h"
#include "platform/types.h"
#include "tools/pack_writer.h"

namespace textboxtest {

// Colours that RGB565 holds exactly.
constexpr COLORREF TOP_COLOUR = 0x0000F8;
constexpr COLORREF LEFT_COLOUR = 0x00FC00;
constexpr COLORREF BOTTOM_COLOUR = 0xF80000;
constexpr COLORREF RIGHT_COLOUR = 0x00FCF8;
constexpr COLORREF FILL_COLOUR = 0xF8FC00;
constexpr COLORREF CORNER_COLOURS[4] = {0x80F810, 0x408020, 0x20C0F0, 0xC03068};
constexpr COLORREF INK_COLOUR = 0xE0E040;
constexpr COLORREF GROUND_COLOUR = 0x000000;

constexpr int GLYPH_WIDTH = 4;
constexpr int FONT_HEIGHT = 8;  // the strip with its marker row: the box's line height

// The help form's sizes; the defaults give W = Hf = 184, d = 4, m = 4, k = 4, g = 4, P = 23.
struct HelpFormData {
    ControlRect area{20, 40, 200, 200};    // control 3, the text area
    ControlRect target{20, 60, 200, 100};  // control 0, the slide's target
    int sideWidth = 8;                     // left and right edges
    int topHeight = 8;
    int bottomHeight = 8;
    int cornerWidth = 8;
    int cornerHeight = 6;
    int edgeLength = 400;  // top and bottom widths, left and right heights
    bool font = true;      // false: control 2 holds no picture
};

// The help form of the variant (FORM_PLAY_HELP + variant) and its sprites, added to the writer.
void AddHelpForm(packw::PackWriter* writer, int variant, const HelpFormData& data);

// The font strip: 190 glyphs of 4 ink columns and a blank one, in the application's order.
packw::Sprite FixedFontSprite(uint32_t id);

// A sound archive of the five effects (each a short tone), written to path.
bool WriteSoundArchive(const std::string& path);

}  // namespace textboxtest
