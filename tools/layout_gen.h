// Screen layouts written once for a 240x320 design and derived for every display variant by scale and anchor
// rules, plus the per-variant images and font strips they name; turned into the pack tool's source format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layout {

constexpr int VARIANT_COUNT = 6;
constexpr int DESIGN_WIDTH = 240;
constexpr int DESIGN_HEIGHT = 320;

struct Screen {
    int width;
    int height;
};

// The screen of each display variant (variant 0 is laid out for the portrait 480x640 screen).
Screen VariantScreen(int variant);
// The uniform scale of a variant against the design: the largest that keeps the design on the screen.
double VariantScale(int variant);

enum class HAnchor { Left, Centre, Right, Stretch };
enum class VAnchor { Top, Middle, Bottom, Stretch };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct ControlRule {
    bool screen = false;  // the full-screen backdrop: one pixel smaller than the screen
    Rect design;          // in design pixels
    HAnchor h = HAnchor::Left;
    VAnchor v = VAnchor::Top;
    bool hasOverride[VARIANT_COUNT] = {};
    Rect overrides[VARIANT_COUNT];
};

// The rectangle of a control on a variant: an override as written, else the rule applied.
Rect Place(const ControlRule& rule, int variant);

struct Control {
    int id = 0;
    std::string sprite;  // a sprite name of these sources, or "-" for none
    ControlRule rule;
};

struct Form {
    std::string name;
    uint32_t base = 0;
    std::vector<Control> controls;
};

enum class Transparency { Key, Mask };

// Frames drawn from SVG sources, rendered for each variant at the design size scaled, or at the screen size.
struct Image {
    std::string name;
    uint32_t base = 0;
    bool screenSized = false;
    int width = 0, height = 0;  // design size
    int ticks = 1;
    std::string mode = "once";
    Transparency transparency = Transparency::Key;
    std::vector<std::string> frames;  // SVG paths, relative to the source's folder
    // The frame size on a variant.
    Screen SizeOn(int variant) const;
};

// A font strip rendered for each variant at the design pixel size scaled.
struct Font {
    std::string name;
    uint32_t base = 0;
    std::string file;   // font file path
    int size = 0;       // design pixel size
    std::string order;  // "app", "default" or the characters (UTF-8)
    uint32_t ink = 0xFFFFFF;
    bool outline = false;
    uint32_t outlineColour = 0;
    // A glyph strip for glyph texts: one frame per character instead of one marker-row strip.
    bool glyphFrames = false;
    // A counter strip: the characters from the blank to "9" in one frame with a mask whose first row marks the
    // glyphs, and a blank last row.
    bool counterStrip = false;
    int PixelSizeOn(int variant) const;
};

// Cuts a marker-row strip (0xRRGGBB, row 0 the markers) into one frame per marker run, all of one size: the widest
// run plus a magenta last column (neighbouring glyphs overlap by one), the glyph centred, rows 1.. of the strip.
// An '_' of the order becomes a bar across its frame's vertical middle, where fraction bars are drawn. False when
// the runs do not match the order.
bool CutGlyphFrames(const std::vector<uint32_t>& strip, int width, int height, const std::u32string& order,
                    uint32_t ink, int* frameWidth, int* frameHeight, std::vector<std::vector<uint32_t>>* frames);

// The characters of a counter strip: codes 32 (the blank) to 57 ("9").
constexpr const char* COUNTER_STRIP_ORDER = " !\"#$%&'()*+,-./0123456789";

// Turns a marker-row strip (0xRRGGBB) into a counter strip's frame and mask: the mask's row 0 is white over each
// marker run and black between, the glyphs keep their rows with a white mask over their ink, and a blank row is
// added below. False for a strip of the wrong size.
bool MakeCounterStrip(const std::vector<uint32_t>& strip, int width, int height, std::vector<uint32_t>* colour,
                      std::vector<uint32_t>* mask, int* outHeight);

struct Sources {
    std::vector<Form> forms;
    std::vector<Image> images;
    std::vector<Font> fonts;
    std::vector<std::string> errors;  // "file:line: message"
};

// Reads one layout source into `into`, appending errors. Relative paths are taken from the source's folder.
void Parse(const std::string& fileName, const std::string& text, Sources* into);
// Cross checks once every file is read: unique names and ids, known sprite names, ids in the variant grid.
void Check(Sources* sources);

// The sprite id of an image or font on a variant.
inline uint32_t VariantId(uint32_t base, int variant)
{
    return base + static_cast<uint32_t>(variant);
}

// Turns a straight-alpha RGBA rendering into a frame (0xRRGGBB) and, for masked images, its grey mask. Keyed:
// pixels less than half covered become the key magenta, and drawn colours that would pack to the key move off it.
// Masked: the mask is the coverage; uncovered pixels are black in both.
void ConvertRgba(const std::vector<uint8_t>& rgba, Transparency transparency, std::vector<uint32_t>* colour,
                 std::vector<uint32_t>* mask);

// The pack tool's source text for every form and sprite; `framePath(name, variant, frame)` names the rendered PNGs
// (and "<png>" with "-mask" before the extension for masks).
std::string EmitPackSource(const Sources& sources, std::string (*framePath)(const std::string&, int, int));

}  // namespace layout
