// The help text box: a long text word-wrapped into lines and pages in a framed box on a form of its own, each page
// typed out two characters a frame with the typing sound, a blinking "..." while further pages follow.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "forms/control_widget.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;

// Places of the owner's control-id record, in order.
constexpr int TEXT_BOX_ID_FORM = 0;
constexpr int TEXT_BOX_ID_FONT = 1;          // the font strip: its image is the box's glyph strip
constexpr int TEXT_BOX_ID_HIDE_ON_SHOW = 2;  // hidden on every show
constexpr int TEXT_BOX_ID_HIDE_AT_OPEN = 3;  // hidden when the box opens
constexpr int TEXT_BOX_ID_TEXT_AREA = 6;     // the callback control; its rectangle bounds the box
constexpr int TEXT_BOX_ID_TOP = 7;           // top edge image
constexpr int TEXT_BOX_ID_LEFT = 8;          // left edge image
constexpr int TEXT_BOX_ID_BOTTOM = 9;        // bottom edge image
constexpr int TEXT_BOX_ID_RIGHT = 10;        // right edge image; its top-left pixel is the fill colour
constexpr int TEXT_BOX_ID_CORNERS = 11;      // four frames: top-left, top-right, bottom-left, bottom-right
constexpr int TEXT_BOX_IDS = 12;

constexpr int TEXT_BOX_LINES = 64;
// Characters a line can hold; a line of glyphs without width ends there.
constexpr int TEXT_BOX_LINE_CHARS = 256;
constexpr int TEXT_BOX_OPEN_DELAY = 20;  // frames drawn empty after Open
constexpr int32_t TEXT_BOX_REVEAL_STEP = 2;
constexpr int32_t TEXT_BOX_SOUND_LEAD = 12;  // the typing sound ends this many characters before the page does
constexpr int32_t TEXT_BOX_BLINK_FRAMES = 10;

// The four edges and the four corners, in the order the frame keeps them.
constexpr int TEXT_BOX_EDGE_TOP = 0;
constexpr int TEXT_BOX_EDGE_LEFT = 1;
constexpr int TEXT_BOX_EDGE_BOTTOM = 2;
constexpr int TEXT_BOX_EDGE_RIGHT = 3;
constexpr int TEXT_BOX_CORNER_TOP_LEFT = 0;
constexpr int TEXT_BOX_CORNER_TOP_RIGHT = 1;
constexpr int TEXT_BOX_CORNER_BOTTOM_LEFT = 2;
constexpr int TEXT_BOX_CORNER_BOTTOM_RIGHT = 3;

// The typing sound of the current page.
constexpr int32_t TEXT_BOX_SOUND_IDLE = 0;
constexpr int32_t TEXT_BOX_SOUND_PLAYING = 1;
constexpr int32_t TEXT_BOX_SOUND_DONE = 2;

using TextBoxIds = std::array<LONG, TEXT_BOX_IDS>;

// The text, its layout and the reveal state. The draw callback gets only the target, the control and its
// rectangle, so this one record lives for the whole run: one text box is active at a time.
struct TextBoxLayout {
    std::array<std::unique_ptr<WCHAR[]>, TEXT_BOX_LINES> lines;
    std::array<int32_t, TEXT_BOX_LINES> lineLengths{};
    int32_t lineCount = 0;
    // Page k holds lines firstLine[k] .. firstLine[k + 1] - 1 and reveals pageChars[k] characters.
    int32_t pageCount = 0;
    std::array<int32_t, TEXT_BOX_LINES + 1> firstLine{};
    std::array<int32_t, TEXT_BOX_LINES> pageChars{};
    int32_t page = 0;
    int32_t revealed = 0;
    int32_t restartReveal = 0;
    int32_t openDelay = 0;
    int32_t blinkCounter = 0;
    int32_t typingSound = TEXT_BOX_SOUND_IDLE;
    std::unique_ptr<BitmapFont> font;
    int32_t lineHeight = 0;
    int32_t widestLine = 0;
    std::array<Surface*, 4> edgeImages{};
    std::array<Surface*, 4> edgeMasks{};
    std::array<Surface*, 4> cornerImages{};
    std::array<Surface*, 4> cornerMasks{};
    COLORREF fillColour = 0;
    int32_t innerWidth = 0;       // W: the text area's width less the left and right edges
    int32_t fullInnerHeight = 0;  // Hf: its height less the top and bottom edges
    int32_t boxWidth = 0;         // B
    int32_t boxHeight = 0;        // H
    int32_t linesPerPage = 1;     // P
    int32_t cornerMargin = 0;     // m: lines start this far left of the interior
    int32_t textOffset = 0;       // k: and this far above it
    int32_t shrink = 0;           // g: taken off boxes of three lines or more
    TrainerApp* app = nullptr;
    FormManager* forms = nullptr;
    LONG form = -1;
    const void* owner = nullptr;  // the box that opened the record
    // A partly typed line is drawn from here, so that nothing is allocated while the box shows.
    std::array<WCHAR, TEXT_BOX_LINE_CHARS + 1> partLine{};
};

class TextBox {
public:
    TextBox();
    // Releases what an unclosed box still holds; the owner normally closes it first.
    virtual ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // 1 ready; 0 without a form manager or when the form does not open.
    int Open(TrainerApp* app, FormManager* formManager, const TextBoxIds& ids, GraphicsContext* context);
    // Closes the form, drops the font and the lines.
    void Close();
    // visible 0 hides the text area; otherwise it shows and comes to the front, and reveal 1 types the current
    // page again while reveal 0 shows it whole.
    void Show(int32_t visible, int32_t reveal);
    // The first call after Open wraps the text and shows page 0; later calls turn to the next page and ignore the
    // text. 1 while further pages follow, else 0 (also for a null text).
    int ShowText(const WCHAR* text, int32_t fit);
    // 1 while the box is shown and the current page is still typing.
    int HasMore() const;
    // A text's leading icon selection; it shows nothing.
    void SetIcon(int32_t icon);
    // The draw callback of the text area.
    static int Draw(Surface* target, LONG controlId, const ControlRect* rect);
    // Builds the lines and pages of a text into the layout record; 1 done, 0 for the empty text or when a line
    // cannot be allocated (the lines made so far stay).
    static int WrapText(const WCHAR* text);

    static TextBoxLayout& GetLayout();
    const TextBoxIds& GetIds() const { return ids; }
    int32_t IsShown() const { return shown; }

private:
    FormManager* forms = nullptr;
    TextBoxIds ids;
    int32_t shown = 0;
};

// In place: every blank followed by another blank is removed, so runs of blanks become one.
void SqueezeBlanks(WCHAR* text);
