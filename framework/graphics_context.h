// The graphics context, root of every surface, display, input and timer, and the display state it owns: the
// frame buffer's properties, the orientations, the open flags, the blitter set and the built-in fonts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gapi.h"
#include "platform/types.h"

class BlitterSet;
class BitmapFont;

// Orientation codes: the logical screen turned by 0, 90, 180 or 270 degrees from the frame buffer.
constexpr int32_t ORIENTATION_0 = 1;
constexpr int32_t ORIENTATION_90 = 2;
constexpr int32_t ORIENTATION_270 = 4;
constexpr int32_t ORIENTATION_180 = 8;

// Sizes of the built-in font tables.
constexpr int SYSTEM_FONT_TABLE_GLYPHS = 91;
constexpr int SYSTEM_FONT_TABLE_ROWS = 5;

// Deleters of the owned parts whose classes live in their own headers.
struct BlitterSetDeleter {
    void operator()(BlitterSet* set) const;
};
struct BitmapFontDeleter {
    void operator()(BitmapFont* font) const;
};

// The display and input state shared by the framework; its fields are read and written directly.
struct DisplayState {
    DisplayState();
    virtual ~DisplayState();
    DisplayState(const DisplayState&) = delete;
    DisplayState& operator=(const DisplayState&) = delete;

    GXDisplayProperties displayProperties{};  // of the physical frame buffer; pitches in bytes, signed
    GXKeyList keyList{};
    HWND window = nullptr;            // the window the display was opened for
    HBITMAP gdiBackBuffer = nullptr;  // never created; deleted by Display::Close when present
    int32_t rawMode = 0;              // frame buffer from the driver's escape; no GAPI drawing calls
    int32_t physicalOrientation = ORIENTATION_0;
    int32_t displayOpen = 0;
    int32_t inputOpen = 0;
    int32_t frameBufferOpen = 0;  // opened through GAPI or the escape (not the fixed address)
    std::array<uint32_t, 2> capabilities{};
    int32_t surfacesLost = 0;
    int32_t currentOrientation = ORIENTATION_0;  // what the display and every surface are laid out for
    int32_t requestedOrientation = ORIENTATION_0;
    int32_t displayQuirk = 0;  // 0, or 1 and 2 for the two device models with quirks
    COLORREF systemFontColor = 0xFFFFFF;
    std::unique_ptr<BlitterSet, BlitterSetDeleter> blitters;
    std::unique_ptr<BitmapFont, BitmapFontDeleter> smallSystemFont;
    std::unique_ptr<BitmapFont, BitmapFontDeleter> bigSystemFont;
    // The built-in font: a row mask per glyph row and a width per glyph, for the characters space to "z".
    std::array<std::array<uint8_t, SYSTEM_FONT_TABLE_GLYPHS>, SYSTEM_FONT_TABLE_ROWS> systemFontRows{};
    std::array<uint8_t, SYSTEM_FONT_TABLE_GLYPHS> systemFontWidths{};
    int32_t systemFontGlyphCount = 0;
};

class GraphicsContext {
public:
    // Creates the display state, the blitter set and the two system fonts; when any fails the context is invalid.
    GraphicsContext();
    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Nonzero when the display state exists.
    int IsValid() const { return state != nullptr ? 1 : 0; }
    // Deletes the blitter set, the small font, the big font and the display state.
    void Release();
    DisplayState* GetState() const { return state.get(); }

private:
    std::unique_ptr<DisplayState> state;
};
