// The built-in font: 91 five-row glyphs for the characters space to "z", drawn into the graphics context's small
// and big (outlined) system fonts whenever the display opens or turns.
#include <cstring>

#include "framework/bitmap_font.h"
#include "framework/colour.h"
#include "framework/graphics_context.h"
#include "framework/result.h"
#include "framework/surface.h"

namespace {

// Turns a table of row masks into two bitmap fonts. InitSystemFontGlyphs copies widths and masks
// into the DisplayState, which BuildSystemFont and DrawSystemFontGlyphs then read, so it has to
// run before a build. BuildSystemFont paints a strip with a marker run per glyph, has the glyph
// pixels written through a surface lock, and hands the strip to BuildFromStrip. SetSystemFontColor
// stores a new ink colour in the same state and repeats both builds.
struct GlyphDef {
    // Includes the blank column 0: "!" has width 2, so its mask 1 inks column 1 alone.
    uint8_t width;
    uint8_t rows[SYSTEM_FONT_ROWS];  // bit (width - 1 - k) is column k; column 0 is always blank
};

// Codes 32 to 96; "a" to "z" reuse the capitals.
constexpr GlyphDef GLYPHS[65] = {
    {5, {0, 0, 0, 0, 0}},       // ' '
    {2, {1, 1, 1, 0, 1}},       // '!'
    {4, {5, 5, 0, 0, 0}},       // '"'
    {6, {10, 31, 10, 31, 10}},  // '#'
    {6, {0, 0, 0, 0, 31}},      // '$'
    {6, {0, 0, 0, 0, 31}},      // '%'
    {6, {0, 0, 0, 0, 31}},      // '&'
    {6, {0, 0, 0, 0, 31}},      // "'"
    {4, {3, 4, 4, 4, 3}},       // '('
    {4, {6, 1, 1, 1, 6}},       // ')'
    {5, {0, 9, 6, 9, 0}},       // '*'
    {4, {0, 2, 7, 2, 0}},       // '+'
    {3, {0, 0, 0, 1, 2}},       // ','
    {4, {0, 0, 7, 0, 0}},       // '-'
    {2, {0, 0, 0, 0, 1}},       // '.'
    {6, {1, 2, 4, 8, 16}},      // '/'
    {5, {6, 9, 9, 9, 6}},       // '0'
    {3, {1, 3, 1, 1, 1}},       // '1'
    {5, {6, 9, 2, 4, 15}},      // '2'
    {5, {6, 1, 6, 1, 14}},      // '3'
    {5, {8, 9, 15, 1, 1}},      // '4'
    {5, {15, 8, 14, 1, 14}},    // '5'
    {5, {6, 8, 14, 9, 6}},      // '6'
    {5, {15, 1, 1, 1, 1}},      // '7'
    {5, {6, 9, 6, 9, 6}},       // '8'
    {5, {6, 9, 7, 1, 1}},       // '9'
    {2, {0, 1, 0, 1, 0}},       // ':'
    {3, {0, 1, 0, 1, 2}},       // ';'
    {4, {1, 2, 4, 2, 1}},       // '<'
    {4, {0, 7, 0, 7, 0}},       // '='
    {4, {4, 2, 1, 2, 4}},       // '>'
    {5, {6, 9, 2, 0, 2}},       // '?'
    {5, {6, 9, 11, 8, 6}},      // '@'
    {5, {6, 9, 15, 9, 9}},      // 'A'
    {5, {12, 10, 14, 9, 15}},   // 'B'
    {5, {6, 8, 8, 8, 15}},      // 'C'
    {5, {12, 10, 9, 9, 15}},    // 'D'
    {5, {14, 8, 12, 8, 15}},    // 'E'
    {5, {7, 8, 14, 8, 8}},      // 'F'
    {5, {6, 8, 11, 9, 7}},      // 'G'
    {5, {9, 9, 15, 9, 9}},      // 'H'
    {2, {1, 1, 1, 1, 1}},       // 'I'
    {4, {1, 1, 1, 5, 7}},       // 'J'
    {5, {9, 10, 12, 10, 9}},    // 'K'
    {4, {4, 4, 4, 4, 7}},       // 'L'
    {6, {30, 21, 21, 17, 17}},  // 'M'
    {5, {12, 10, 9, 9, 9}},     // 'N'
    {5, {6, 9, 9, 9, 6}},       // 'O'
    {5, {14, 9, 14, 8, 8}},     // 'P'
    {5, {6, 9, 9, 11, 5}},      // 'Q'
    {5, {14, 9, 14, 9, 9}},     // 'R'
    {5, {6, 8, 6, 1, 14}},      // 'S'
    {4, {7, 2, 2, 2, 2}},       // 'T'
    {5, {9, 9, 9, 9, 6}},       // 'U'
    {5, {9, 9, 9, 10, 12}},     // 'V'
    {6, {17, 17, 21, 21, 30}},  // 'W'
    {6, {17, 10, 4, 10, 17}},   // 'X'
    {6, {17, 17, 14, 4, 4}},    // 'Y'
    {5, {7, 2, 4, 8, 15}},      // 'Z'
    {3, {3, 2, 2, 2, 3}},       // '['
    {6, {16, 8, 4, 2, 1}},      // '\\'
    {3, {3, 1, 1, 1, 3}},       // ']'
    {6, {0, 0, 0, 0, 31}},      // '^'
    {6, {0, 0, 0, 0, 31}},      // '_'
    {6, {0, 0, 0, 0, 31}},      // '`'
};

// The characters of the built-in glyphs in strip order: space to "z".
struct SystemOrder {
    // The extra element stays 0 from the initialiser and ends the text for DrawSystemFontGlyphs.
    WCHAR chars[SYSTEM_FONT_GLYPHS + 1];
    constexpr SystemOrder() : chars{}
    {
        for (int i = 0; i < SYSTEM_FONT_GLYPHS; ++i) {
            chars[i] = static_cast<WCHAR>(32 + i);
        }
    }
};
constexpr SystemOrder SYSTEM_ORDER{};

constexpr COLORREF STRIP_KEY = 0xFF00FF;
constexpr COLORREF MARKER_WHITE = 0xFFFFFF;
// The 91 glyph widths add up to 434 columns, which fit in 460.
constexpr int32_t SMALL_WIDTH = 460;
// One marker row above the five glyph rows.
constexpr int32_t SMALL_HEIGHT = 6;
// The outline adds 2 columns a glyph: 1 + 434 + 91 * 2 = 617 columns, within 620.
constexpr int32_t BIG_WIDTH = 620;
// Marker row 0, upper outline in row 1, ink in rows 2 to 6, lower outline in row 7.
constexpr int32_t BIG_HEIGHT = 8;

}  // namespace

void InitSystemFontGlyphs(DisplayState* state)
{
    if (state == nullptr) {
        return;
    }
    for (int i = 0; i < SYSTEM_FONT_GLYPHS; ++i) {
        const int code = 32 + i;
        // "a" is 97 and takes entry 33, that of "A"; "z" is 122 and takes entry 58, that of "Z".
        const GlyphDef& glyph = GLYPHS[code >= 97 ? code - 32 - 32 : code - 32];
        state->systemFontWidths[i] = glyph.width;
        for (int r = 0; r < SYSTEM_FONT_ROWS; ++r) {
            state->systemFontRows[r][i] = glyph.rows[r];
        }
    }
    state->systemFontGlyphCount = SYSTEM_FONT_GLYPHS;
}

// Both steps count 16-bit pixels and are signed, so a strip can run in either direction in memory.
// Columns are clipped but rows are not: with an outline the caller must leave room for rows -1 and
// 5.
HRESULT DrawSystemFontGlyphs(BlitterSet*, DisplayState* state, uint16_t* start, ptrdiff_t xStep, ptrdiff_t yStep,
                             const WCHAR* text, const int32_t* limit, COLORREF colour, int outline)
{
    if (state == nullptr || start == nullptr || text == nullptr || limit == nullptr) {
        return E_INVALIDARG;
    }
    const uint16_t ink = PackColour(colour);
    const int32_t columns = *limit;
    const int32_t glyphCount =
        state->systemFontGlyphCount < SYSTEM_FONT_GLYPHS ? state->systemFontGlyphCount : SYSTEM_FONT_GLYPHS;
    // The pen starts one column left of the start pixel, where every glyph's blank column 0 lands; an address
    // is formed only for a pixel that is written, and only below the column limit.
    auto put = [&](int32_t count, int32_t row, uint16_t value) {
        // Count 0 is the pixel left of start. Plain glyphs do not reach it, because their column 0
        // is blank; an outline does, which is why the big strip starts at x = 1.
        if (count < 0 || count >= columns) {
            return;
        }
        start[static_cast<ptrdiff_t>(count - 1) * xStep + static_cast<ptrdiff_t>(row) * yStep] = value;
    };
    int32_t d = 0;
    for (const WCHAR* p = text; *p != 0; ++p) {
        int code = *p & 0xFF;
        if (code >= 'a' && code <= 'z') {
            code -= 'a' - 'A';
        }
        if (code < 32) {
            code = 32;
        }
        const int index = code - 32;
        // A character past the glyph table gets width 0, so nothing is drawn for it; the mask
        // below then reads index 0 to stay inside the array.
        const int32_t width = index < glyphCount ? state->systemFontWidths[index] : 0;
        // The black outline goes down first and the ink over it, since a neighbour of one inked
        // pixel may be inked itself.
        for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
            for (int r = 0; r < SYSTEM_FONT_ROWS; ++r) {
                const uint32_t mask = state->systemFontRows[r][index < glyphCount ? index : 0];
                for (int32_t k = 0; k < width; ++k) {
                    if (((mask >> (width - 1 - k)) & 1) == 0 || d + k >= columns) {
                        continue;
                    }
                    if (pass == 0) {
                        put(d + k - 1, r, 0);
                        put(d + k + 1, r, 0);
                        put(d + k, r - 1, 0);
                        put(d + k, r + 1, 0);
                    } else {
                        put(d + k, r, ink);
                    }
                }
            }
        }
        // BuildSystemFont advances its markers by the same amount; the two must agree or the
        // markers drift off their glyphs.
        d += width + (outline ? 2 : 0);
    }
    return S_OK;
}

HRESULT BuildSystemFont(DisplayState* state, int big)
{
    if (state == nullptr) {
        return E_INVALIDARG;
    }
    BitmapFont* font = big ? state->bigSystemFont.get() : state->smallSystemFont.get();
    if (font == nullptr) {
        return FW_E_NOT_CREATED;
    }
    const int32_t width = big ? BIG_WIDTH : SMALL_WIDTH;
    font->Create(SURFACE_SYSTEM_MEMORY, width, big ? BIG_HEIGHT : SMALL_HEIGHT);
    font->FillRectangle(nullptr, STRIP_KEY, 0, nullptr);

    // One marker run over each glyph's inked columns.
    int32_t a = big ? 1 : 0;
    for (int i = 0; i < SYSTEM_FONT_GLYPHS; ++i) {
        const int32_t w = state->systemFontWidths[i];
        // With widths 5 and 2, the small strip marks 0 to 3 for the space and 5 to 5 for "!",
        // leaving column 4 as the gap.
        font->DrawLine(a, 0, a + w - 2, 0, MARKER_WHITE, 0, nullptr);
        a += big ? w + 2 : w;
    }

    LockedPixels locked{};
    HRESULT hr = font->LockPixels(&locked);
    if (FAILED(hr)) {
        return hr;
    }
    // The glyph writer stores packed 16-bit words, so it runs for the 5-6-5 layout alone.
    if (locked.format == LOCKED_FORMAT_565) {
        const int32_t x = big ? 1 : 0;
        const int32_t y = big ? 2 : 1;
        uint16_t* first =
            reinterpret_cast<uint16_t*>(static_cast<BYTE*>(locked.pixels) + static_cast<ptrdiff_t>(x) * locked.xPitch +
                                        static_cast<ptrdiff_t>(y) * locked.yPitch);
        // The lock reports its pitches in bytes; halving them gives steps in 16-bit pixels.
        DrawSystemFontGlyphs(state->blitters.get(), state, first, locked.xPitch / 2, locked.yPitch / 2,
                             SYSTEM_ORDER.chars, &width, state->systemFontColor, big);
    }
    hr = font->UnlockPixels();
    if (FAILED(hr)) {
        return hr;
    }
    const int32_t spacing = 1;
    return font->BuildFromStrip(SYSTEM_ORDER.chars, SYSTEM_FONT_GLYPHS, STRIP_KEY, FONT_SPACING, &spacing);
}

HRESULT SetSystemFontColor(DisplayState* state, COLORREF colour)
{
    if (state == nullptr) {
        return E_INVALIDARG;
    }
    if (!state->displayOpen) {
        return FW_E_WRONG_MODE;
    }
    // Stored before the builds because they take their ink from here. It stays stored if a build
    // fails, and a failed small font leaves the big one unbuilt.
    state->systemFontColor = colour;
    HRESULT hr = BuildSystemFont(state, 0);
    if (SUCCEEDED(hr)) {
        hr = BuildSystemFont(state, 1);
    }
    return hr;
}
