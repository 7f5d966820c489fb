// Bitmap fonts: a surface holding one horizontal strip of glyphs, with per-character places and widths found by
// scanning the strip (a white marker row over the glyphs, or empty columns between them); and the built-in font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/surface.h"
#include "platform/types.h"

struct DisplayState;
class GraphicsContext;
class BlitterSet;

// Flags of BitmapFont::BuildFromStrip.
constexpr uint32_t FONT_SPACING = 0x1;   // the spacing comes from the pointer argument
constexpr uint32_t FONT_GAP_SCAN = 0x2;  // glyphs are separated by empty columns; no marker row

constexpr int FONT_TABLE_SIZE = 256;

struct KerningPair {
    uint16_t first;
    uint16_t second;
    int32_t adjustment;
};

// Glyph places and widths, indexed by the low 8 bits of the character code.
struct FontMetrics {
    int32_t hasMarkerRow = 0;  // glyph rows start at row 1
    int32_t stripWidth = 0;
    int32_t glyphHeight = 0;  // 0: the font has no metrics
    int32_t spacing = 0;      // added after every glyph but the last of a text
    std::unique_ptr<int32_t[]> glyphX;
    std::unique_ptr<int32_t[]> glyphWidth;
    std::unique_ptr<int32_t[]> preOffset;
    std::unique_ptr<int32_t[]> postOffset;
    // No operation adds pairs; the list stays empty but measuring and drawing honour it.
    std::unique_ptr<KerningPair[]> kerningPairs;
    int32_t kerningCount = 0;
};

HRESULT AllocFontMetrics(FontMetrics* metrics);
void FreeFontMetrics(FontMetrics* metrics);

class BitmapFont : public Surface {
public:
    explicit BitmapFont(GraphicsContext* context);
    ~BitmapFont() override;

    // Builds the metrics from the strip the surface holds and makes `transparent` its colour key. The order is
    // the characters of the glyphs in strip order, with its length; a null order takes the default one (space to
    // "~", then "_" once more).
    HRESULT BuildFromStrip(const WCHAR* order, size_t orderLength, COLORREF transparent, uint32_t flags,
                           const int32_t* spacing);
    // The same with a zero-terminated order (or null).
    HRESULT BuildFromStrip(const WCHAR* order, COLORREF transparent, uint32_t flags, const int32_t* spacing);

    // The width of a zero-terminated text as Surface::DrawBitmapText lays it out.
    HRESULT MeasureText(const WCHAR* text, int32_t* width) const;

    const FontMetrics& GetMetrics() const { return metrics; }
    bool HasMetrics() const { return metrics.glyphHeight != 0; }
    // The kerning adjustment between two neighbouring characters (whole 16-bit codes).
    int32_t GetKerning(WCHAR previous, WCHAR current) const;

private:
    FontMetrics metrics;
};

// The default glyph order: 96 characters.
extern const WCHAR FONT_DEFAULT_ORDER[97];
constexpr size_t FONT_DEFAULT_ORDER_LENGTH = 96;

// The built-in font: 91 glyphs for the characters space to "z", five rows each.
constexpr int SYSTEM_FONT_GLYPHS = 91;
constexpr int SYSTEM_FONT_ROWS = 5;

void InitSystemFontGlyphs(DisplayState* state);
HRESULT BuildSystemFont(DisplayState* state, int big);
// Draws text in the built-in glyphs from the start pixel; only columns below *limit are written, but the pen
// always advances.
HRESULT DrawSystemFontGlyphs(BlitterSet* blitters, DisplayState* state, uint16_t* start, ptrdiff_t xStep,
                             ptrdiff_t yStep, const WCHAR* text, const int32_t* limit, COLORREF colour, int outline);
HRESULT SetSystemFontColor(DisplayState* state, COLORREF colour);
