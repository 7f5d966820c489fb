// The layout sources: parsing, the per-variant placement rules, and the pack source text they turn into.
#include "tools/layout_gen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace layout {

namespace {

// Turns layout text into pack source and prepares the pixels that go with it. Parse appends what
// each file declares to a Sources, Check then tests names, ids and limits across the whole set,
// and EmitPackSource writes each item once per screen variant. Problems collect in the errors list
// of Sources instead of stopping the work, so the list has to be looked at before emitting. The
// geometry of a variant comes from one design through VariantScale and Place. ConvertRgba,
// CutGlyphFrames and MakeCounterStrip stand apart and work only on the pixel buffers they are
// given.
constexpr Screen VARIANT_SCREENS[VARIANT_COUNT] = {{480, 640}, {240, 320}, {320, 240},
                                                   {320, 320}, {480, 800}, {240, 400}};

// The largest coordinate or size a layout may give: far beyond any screen, well inside 32 bits after scaling.
constexpr long long RECT_LIMIT = 100000;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

// Runs of whitespace separate words and give no empty ones, so a blank line yields an empty list.
// A CR left by a CR LF line end disappears the same way.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Decimal, or hexadecimal with 0x, as in the pack source: a leading zero is not octal ("010" is ten). A value beyond
// 64 bits comes out at the 64-bit limit, outside every field's range, so it is refused as not fitting.
bool ParseNumber(const std::string& text, long long* out)
{
    // digits is the index after an optional sign and first that of the first real digit: "-0x1F"
    // has digits 1 and first 3 and gives -31. A bare "0x" is too short to count as hexadecimal, so
    // its 'x' is refused as a decimal digit.
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const bool hex =
        text.size() > digits + 2 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X');
    const size_t first = digits + (hex ? 2 : 0);
    // Empty text or a lone sign.
    if (first >= text.size()) {
        return false;
    }
    // Checked by hand because strtoll by itself would skip leading blanks and stop quietly at the
    // first character it cannot use.
    for (size_t i = first; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(hex ? std::isxdigit(c) : std::isdigit(c))) {
            return false;
        }
    }
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (end == nullptr || *end != 0) {
        return false;
    }
    *out = value;
    return true;
}

// Takes 0 to 0xFFFFFFFF and leaves out alone on a refusal. That a base is a multiple of 16 is
// tested later, in Check.
bool ParseId(const std::string& text, uint32_t* out)
{
    long long value = 0;
    if (!ParseNumber(text, &value) || value < 0 || value > 0xFFFFFFFFLL) {
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}

// x,y,w,h; on a refusal, why names the part that is wrong.
bool ParseRect(const std::string& text, Rect* out, std::string* why)
{
    static const char* const FIELD_NAMES[4] = {"x", "y", "width", "height"};
    long long values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must follow each of the first three numbers and none may follow the fourth, so
        // "1,2,3" is refused at i = 2 and "1,2,3,4,5" at i = 3.
        if ((comma == std::string::npos) != (i == 3)) {
            *why = "four numbers x,y,w,h";
            return false;
        }
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParseNumber(part, &values[i])) {
            *why = "'" + part + "' is not a decimal or 0x number";
            return false;
        }
        // A position may be negative, a width or height may not.
        const long long low = i < 2 ? -RECT_LIMIT : 0;
        if (values[i] < low || values[i] > RECT_LIMIT) {
            *why = std::string(FIELD_NAMES[i]) + " " + part + " does not fit " + std::to_string(low) + " to " +
                   std::to_string(RECT_LIMIT);
            return false;
        }
        // After the fourth number comma is npos and this wraps to 0, but the loop ends before
        // start is read again.
        start = comma + 1;
    }
    *out = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
            static_cast<int>(values[3])};
    return true;
}

bool ParseColour(const std::string& text, uint32_t* out)
{
    // Six digits exactly. The prefix added below makes ParseNumber read them as hexadecimal and
    // also refuse a sign, since only digits may follow "0x".
    if (text.size() != 6) {
        return false;
    }
    long long value = 0;
    if (!ParseNumber("0x" + text, &value)) {
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}

// Places one axis: the design span [p, p + n) of a design side, onto a screen side. Both edges are rounded, not the
// start and the length, so a span that ends on the design's edge ends on the screen's and neighbours still meet.
void PlaceAxis(int p, int n, int anchor, double scale, int side, int designSide, int* outP, int* outN)
{
    int end = 0;
    // Place casts HAnchor and VAnchor to this number, so the order of their enumerators has to
    // match these cases.
    switch (anchor) {
        case 0:  // near edge
            *outP = Round(p * scale);
            // With scale 0.5, p = 5 and n = 5 the start is Round(2.5) = 3 and the end Round(5.0) =
            // 5, giving a length of 2; a neighbour starting at 10 then begins at 5, without gap or
            // overlap.
            end = Round((p + n) * scale);
            break;
        // Distances from the design's middle are scaled and laid off from the screen's middle. For
        // side 240, designSide 480, scale 0.5, p = 200 and n = 80 the start is 120 - 20 = 100 and
        // the end 120 + 20 = 140.
        case 1:  // centre
            *outP = side / 2 + Round((p - designSide / 2.0) * scale);
            end = side / 2 + Round((p + n - designSide / 2.0) * scale);
            break;
        // The gap to the far edge is what gets scaled. For side 800, designSide 640, scale 1, p =
        // 600 and n = 40 the start is 800 - 40 = 760 and the end is 800.
        case 2:  // far edge
            *outP = side - Round((designSide - p) * scale);
            end = side - Round((designSide - p - n) * scale);
            break;
        // The common scale is not used here, so a stretched span can grow by a different factor on
        // each axis.
        default: {  // stretch: both edges follow the side
            const double stretch = static_cast<double>(side) / designSide;
            *outP = Round(p * stretch);
            end = Round((p + n) * stretch);
            break;
        }
    }
    *outN = end - *outP;
}

// Characters of a literal order (UTF-8).
size_t GlyphCount(const std::string& order)
{
    size_t count = 0;
    for (unsigned char c : order) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are left out: "aé" is three bytes
        // and counts as two.
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

}  // namespace

Screen VariantScreen(int variant)
{
    // An index outside the table falls back to variant 1, the 240 by 320 screen.
    return VARIANT_SCREENS[variant >= 0 && variant < VARIANT_COUNT ? variant : 1];
}

// The smaller of the two ratios, so the whole design fits with its proportions kept. Room left
// over on the other axis is what the anchors distribute.
double VariantScale(int variant)
{
    const Screen s = VariantScreen(variant);
    return std::min(static_cast<double>(s.width) / DESIGN_WIDTH, static_cast<double>(s.height) / DESIGN_HEIGHT);
}

Rect Place(const ControlRule& rule, int variant)
{
    // An override wins over both the screen rule and the anchors, and is returned as it stands,
    // without scaling. The range test comes first because variant indexes the array.
    if (variant >= 0 && variant < VARIANT_COUNT && rule.hasOverride[variant]) {
        return rule.overrides[variant];
    }
    const Screen s = VariantScreen(variant);
    if (rule.screen) {
        // One less than the screen on both axes: 239 by 319 on variant 1.
        return {0, 0, s.width - 1, s.height - 1};
    }
    const double scale = VariantScale(variant);
    Rect r;
    PlaceAxis(rule.design.x, rule.design.w, static_cast<int>(rule.h), scale, s.width, DESIGN_WIDTH, &r.x, &r.w);
    PlaceAxis(rule.design.y, rule.design.h, static_cast<int>(rule.v), scale, s.height, DESIGN_HEIGHT, &r.y, &r.h);
    return r;
}

Screen Image::SizeOn(int variant) const
{
    if (screenSized) {
        return VariantScreen(variant);
    }
    const double scale = VariantScale(variant);
    // Rounding could bring a small image down to 0, so each side keeps at least one pixel.
    return {std::max(1, Round(width * scale)), std::max(1, Round(height * scale))};
}

int Font::PixelSizeOn(int variant) const
{
    // Text shrinks with the screen but stops at 6 pixels.
    return std::max(6, Round(size * VariantScale(variant)));
}

// Appends to into without clearing it, so several files can be gathered in one Sources. A bad line
// adds an error with its file and line number and is dropped, and parsing goes on with the next.
void Parse(const std::string& fileName, const std::string& text, Sources* into)
{
    std::string folder = ".";
    const size_t slash = fileName.rfind('/');
    // Font and frame paths are taken relative to the layout file's own folder: "art/main.txt"
    // gives "art". A path starting with "/" is kept as written.
    if (slash != std::string::npos) {
        folder = fileName.substr(0, slash);
    }
    auto resolve = [&](const std::string& path) { return path.size() && path[0] == '/' ? path : folder + "/" + path; };

    // Says whether a frame or control line has an item to join, namely the last image or form. The
    // header lines reset it to None before their own checks, so when one is refused, the lines
    // under it are refused too and do not land in the item before it.
    enum class Block { None, Image, Form } block = Block::None;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment wherever it stands, so no name, path or order can contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        const std::vector<std::string> w = Split(line);
        if (w.empty()) {
            continue;
        }
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        auto fail = [&](const std::string& message) { into->errors.push_back(where + message); };

        if (w[0] == "font" || w[0] == "glyphs" || w[0] == "counter") {
            block = Block::None;
            Font font;
            font.glyphFrames = w[0] == "glyphs";
            font.counterStrip = w[0] == "counter";
            // A counter strip has no order of its own: its glyphs run from the blank to "9".
            const size_t options = font.counterStrip ? 5 : 6;
            long long size = 0;
            // The word count is tested first, so w[2] and w[4] exist by the time they are parsed.
            if (w.size() < options || !ParseId(w[2], &font.base) || !ParseNumber(w[4], &size) || size < 4 ||
                size > 200) {
                fail("expected: " + w[0] + " <name> <base id> <font file> <pixel size>" +
                     (font.counterStrip ? "" : " <order>") + " [ink RRGGBB] [outline RRGGBB]");
                continue;
            }
            font.name = w[1];
            font.file = resolve(w[3]);
            font.size = static_cast<int>(size);
            font.order = font.counterStrip ? std::string(COUNTER_STRIP_ORDER) : w[5];
            // Options come in pairs of name and colour. A missing colour, a malformed one and an
            // unknown name all end in the same message, and the font is stored only when all its
            // pairs were good.
            bool ok = true;
            for (size_t i = options; i < w.size(); i += 2) {
                uint32_t colour = 0;
                if (i + 1 >= w.size() || !ParseColour(w[i + 1], &colour) || (w[i] != "ink" && w[i] != "outline")) {
                    fail("unknown font option '" + w[i] + "'");
                    ok = false;
                    break;
                }
                if (w[i] == "ink") {
                    font.ink = colour;
                } else {
                    font.outline = true;
                    font.outlineColour = colour;
                }
            }
            if (ok) {
                into->fonts.push_back(font);
            }
        } else if (w[0] == "image") {
            Image image;
            block = Block::None;
            if (w.size() < 4 || !ParseId(w[2], &image.base)) {
                fail("expected: image <name> <base id> <WxH | screen> [ticks N] [mode M] [mask]");
                continue;
            }
            image.name = w[1];
            if (w[3] == "screen") {
                image.screenSized = true;
            } else {
                // The first lower-case 'x' splits the word: "64x48" gives 64 and 48, while
                // "0x40x30" falls apart into "0" and "40x30" and is refused.
                const size_t x = w[3].find('x');
                long long width = 0, height = 0;
                if (x == std::string::npos || !ParseNumber(w[3].substr(0, x), &width) ||
                    !ParseNumber(w[3].substr(x + 1), &height) || width < 1 || height < 1 || width > 2000 ||
                    height > 2000) {
                    fail("bad image size '" + w[3] + "'");
                    continue;
                }
                image.width = static_cast<int>(width);
                image.height = static_cast<int>(height);
            }
            bool ok = true;
            // Options with a value advance i themselves to step over it; the loop's own step then
            // moves to the next option.
            for (size_t i = 4; i < w.size() && ok; ++i) {
                long long ticks = 0;
                if (w[i] == "mask") {
                    image.transparency = Transparency::Mask;
                } else if (w[i] == "ticks" && i + 1 < w.size() && ParseNumber(w[i + 1], &ticks) && ticks >= 1 &&
                           ticks <= 100000) {
                    image.ticks = static_cast<int>(ticks);
                    ++i;
                } else if (w[i] == "mode" && i + 1 < w.size() &&
                           (w[i + 1] == "once" || w[i + 1] == "loop" || w[i + 1] == "pingpong" ||
                            w[i + 1] == "once-backward" || w[i + 1] == "loop-backward" ||
                            w[i + 1] == "pingpong-backward")) {
                    // The increment inside the index both picks the mode's word and moves past it.
                    image.mode = w[++i];
                } else {
                    fail("unknown image option '" + w[i] + (i + 1 < w.size() ? " " + w[i + 1] : "") + "'");
                    ok = false;
                }
            }
            if (!ok) {
                continue;
            }
            // Stored before its frames are known, since the frame lines that follow append to the
            // last image. An image that ends up with none is reported by Check.
            into->images.push_back(image);
            block = Block::Image;
        } else if (w[0] == "frame") {
            if (block != Block::Image || w.size() != 2) {
                fail("a frame line names one SVG file and follows an image line");
                continue;
            }
            into->images.back().frames.push_back(resolve(w[1]));
        } else if (w[0] == "form") {
            Form form;
            // Cleared until the form is accepted, so controls under a refused form line are not
            // added to an earlier form.
            block = Block::None;
            if (w.size() != 3 || !ParseId(w[2], &form.base)) {
                fail("expected: form <name> <base id>");
                continue;
            }
            form.name = w[1];
            into->forms.push_back(form);
            block = Block::Form;
        } else if (w[0] == "control") {
            if (block != Block::Form) {
                fail("a control line follows a form line");
                continue;
            }
            Form& form = into->forms.back();
            Control control;
            long long id = 0;
            if (w.size() < 4 || !ParseNumber(w[1], &id)) {
                fail("expected: control <id> <sprite | -> <screen | x,y,w,h> [anchors] [v:x,y,w,h ...]");
                continue;
            }
            // Callbacks are found by record index, so the ids are the indices.
            if (id != static_cast<long long>(form.controls.size())) {
                // The count grows only with accepted controls, so after a refused one the ids that
                // follow no longer match and are reported as well.
                fail("control id " + w[1] + " is not its record index " + std::to_string(form.controls.size()));
                continue;
            }
            control.id = static_cast<int>(id);
            control.sprite = w[2];
            bool ok = true;
            if (w[3] == "screen") {
                control.rule.screen = true;
            } else if (std::string why; !ParseRect(w[3], &control.rule.design, &why)) {
                fail("bad rectangle '" + w[3] + "': " + why);
                continue;
            }
            // The words may come in any order; a later anchor for the same axis replaces the
            // earlier one, while a second override for the same variant is refused.
            for (size_t i = 4; i < w.size() && ok; ++i) {
                const std::string& word = w[i];
                if (word == "left") {
                    control.rule.h = HAnchor::Left;
                } else if (word == "centre") {
                    control.rule.h = HAnchor::Centre;
                } else if (word == "right") {
                    control.rule.h = HAnchor::Right;
                } else if (word == "wide") {
                    control.rule.h = HAnchor::Stretch;
                } else if (word == "top") {
                    control.rule.v = VAnchor::Top;
                } else if (word == "middle") {
                    control.rule.v = VAnchor::Middle;
                } else if (word == "bottom") {
                    control.rule.v = VAnchor::Bottom;
                } else if (word == "tall") {
                    control.rule.v = VAnchor::Stretch;
                } else {
                    Rect rect;
                    std::string why;
                    // In "3:0,0,320,320" the variant is '3' - '0' = 3 and the rectangle starts at
                    // index 2. A word of another shape gets -1 and is reported as unknown.
                    const int variant = word.size() > 2 && word[1] == ':' ? word[0] - '0' : -1;
                    if (variant < 0 || variant >= VARIANT_COUNT) {
                        fail("unknown word '" + word + "' (anchors, or v:x,y,w,h for variant v)");
                        ok = false;
                    } else if (!ParseRect(word.substr(2), &rect, &why)) {
                        fail("bad rectangle '" + word + "': " + why);
                        ok = false;
                    } else if (control.rule.hasOverride[variant]) {
                        fail("variant " + std::to_string(variant) + " given twice");
                        ok = false;
                    } else {
                        control.rule.hasOverride[variant] = true;
                        control.rule.overrides[variant] = rect;
                    }
                }
            }
            // Stored only when all its words were understood, so a half-read rule does not reach
            // Place.
            if (ok) {
                form.controls.push_back(control);
            }
        } else {
            fail("unknown statement '" + w[0] + "'");
        }
    }
}

// Meant to run once after all files are parsed, because names and ids may clash between files.
// Fonts and images share one set of names, as controls refer to both as sprites; forms have their
// own set. Base ids must differ across all three kinds.
void Check(Sources* sources)
{
    std::map<std::string, uint32_t> sprites;
    std::set<uint32_t> bases;
    auto claim = [&](const std::string& kind, const std::string& name, uint32_t base) {
        // A multiple of 16 leaves room after it for the ids of the variants. The topmost block is
        // also such a multiple, so it needs its own test to be refused.
        if (base % 16 != 0 || base == 0xFFFFFFF0u) {
            sources->errors.push_back(kind + " " + name + ": base id must be a multiple of 16 (one id per variant)");
        }
        if (!bases.insert(base).second) {
            sources->errors.push_back(kind + " " + name + ": base id used twice");
        }
    };
    for (const Font& font : sources->fonts) {
        claim("font", font.name, font.base);
        if (!sprites.emplace(font.name, font.base).second) {
            sources->errors.push_back("font " + font.name + ": name used twice");
        }
        // Glyph frames are counted by the characters of the order as written, so the word "app"
        // would mean three frames, not the set it names elsewhere.
        if (font.glyphFrames && (font.order == "app" || font.order == "default" || GlyphCount(font.order) > 80)) {
            sources->errors.push_back("glyphs " + font.name + ": the order is its characters, at most 80");
        }
    }
    // Both sprite loops run before the forms are checked, so a control may name a sprite that is
    // declared later or in another file.
    for (const Image& image : sources->images) {
        claim("image", image.name, image.base);
        if (!sprites.emplace(image.name, image.base).second) {
            sources->errors.push_back("image " + image.name + ": name used twice");
        }
        if (image.frames.empty() || image.frames.size() > 80) {
            sources->errors.push_back("image " + image.name + ": needs 1 to 80 frames");
        }
    }
    std::set<std::string> formNames;
    for (const Form& form : sources->forms) {
        claim("form", form.name, form.base);
        if (!formNames.insert(form.name).second) {
            sources->errors.push_back("form " + form.name + ": name used twice");
        }
        if (form.controls.size() > 128) {
            sources->errors.push_back("form " + form.name + ": more than 128 controls");
        }
        for (const Control& control : form.controls) {
            // "-" stands for a control without a sprite.
            if (control.sprite != "-" && !sprites.count(control.sprite)) {
                sources->errors.push_back("form " + form.name + " control " + std::to_string(control.id) +
                                          ": unknown sprite '" + control.sprite + "'");
            }
        }
    }
}

void ConvertRgba(const std::vector<uint8_t>& rgba, Transparency transparency, std::vector<uint32_t>* colour,
                 std::vector<uint32_t>* mask)
{
    // Four bytes make a pixel, so an incomplete one at the end is ignored.
    const size_t count = rgba.size() / 4;
    colour->assign(count, 0);
    // With a colour key the mask comes back empty, which also clears what the caller's vector
    // held.
    mask->assign(transparency == Transparency::Mask ? count : 0, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2], alpha = rgba[4 * i + 3];
        // A key allows only full transparency or none, so alpha below 128 becomes magenta and the
        // rest is opaque. Opaque pixels that would pack to the key get green 8, which still shows
        // as 2 in six bits: (255, 0, 255) becomes 0xFF08FF. The mask keeps alpha as a grey level
        // instead: 0x80 becomes 0x808080.
        if (transparency == Transparency::Key) {
            // RGB565 keeps 5 bits of red and blue and 6 of green: these all pack to the key.
            const bool packsToKey = r >= 248 && g <= 3 && b >= 248;
            (*colour)[i] = alpha < 128 ? 0xFF00FF : (r << 16) | ((packsToKey ? 8 : g) << 8) | b;
        } else {
            (*colour)[i] = alpha == 0 ? 0 : (r << 16) | (g << 8) | b;
            (*mask)[i] = alpha * 0x010101;
        }
    }
}

// Finds the marker runs in row 0, one for each character of the order, and copies the columns
// under each into a frame of a size common to all. The results are written only after the checks
// have passed, so a refusal leaves them as they were.
bool CutGlyphFrames(const std::vector<uint32_t>& strip, int width, int height, const std::u32string& order,
                    uint32_t ink, int* frameWidth, int* frameHeight, std::vector<std::vector<uint32_t>>* frames)
{
    constexpr uint32_t KEY_MAGENTA = 0xFF00FF;
    // A height of 2 is the least that leaves a glyph row under the markers.
    if (width < 1 || height < 2 || strip.size() != static_cast<size_t>(width) * height) {
        return false;
    }
    std::vector<std::pair<int, int>> runs;  // [start, end)
    // With columns 0, 1 and 3 to 5 white in row 0, the runs are [0, 2) and [3, 6). The unmarked
    // column between glyphs is what keeps them apart.
    for (int x = 0; x < width;) {
        if (strip[x] != 0xFFFFFF) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < width && strip[x] == 0xFFFFFF) {
            ++x;
        }
        runs.emplace_back(start, x);
    }
    // A strip drawn for another order would pair glyphs with the wrong characters, so the counts
    // must agree.
    if (runs.size() != order.size()) {
        return false;
    }
    // The common width is the widest run plus one column, which stays magenta beside copied
    // glyphs. The common height leaves out the marker row.
    int widest = 1;
    for (const auto& run : runs) {
        widest = std::max(widest, run.second - run.first);
    }
    *frameWidth = widest + 1;
    *frameHeight = height - 1;
    frames->clear();
    for (size_t i = 0; i < runs.size(); ++i) {
        std::vector<uint32_t> frame(static_cast<size_t>(*frameWidth) * *frameHeight, KEY_MAGENTA);
        // The '_' is drawn, not copied: a bar across the full frame, spare column included, so
        // that adjoining frames form an unbroken line. A frame 24 rows high gets thickness 2, on
        // rows 11 and 12.
        if (order[i] == U'_') {
            const int thickness = std::max(1, *frameHeight / 12);
            for (int y = *frameHeight / 2 - thickness / 2; y < *frameHeight / 2 - thickness / 2 + thickness; ++y) {
                for (int x = 0; x < *frameWidth; ++x) {
                    frame[static_cast<size_t>(y) * *frameWidth + x] = ink;
                }
            }
        } else {
            // Narrower glyphs are centred: with widest 9 and a run of 4 the offset is 2, and the
            // odd column falls on the right.
            const int offset = (widest - (runs[i].second - runs[i].first)) / 2;
            // Starts at 1 to skip the markers, so strip row y lands on frame row y - 1.
            for (int y = 1; y < height; ++y) {
                for (int x = runs[i].first; x < runs[i].second; ++x) {
                    frame[static_cast<size_t>(y - 1) * *frameWidth + offset + x - runs[i].first] =
                        strip[static_cast<size_t>(y) * width + x];
                }
            }
        }
        frames->push_back(std::move(frame));
    }
    return true;
}

// Keeps the strip as one picture and splits it into a colour image and a black-and-white mask. The
// markers move to row 0 of the mask, while row 0 of the colour image stays magenta.
bool MakeCounterStrip(const std::vector<uint32_t>& strip, int width, int height, std::vector<uint32_t>* colour,
                      std::vector<uint32_t>* mask, int* outHeight)
{
    constexpr uint32_t kMagenta = 0xFF00FF;
    constexpr uint32_t kWhite = 0xFFFFFF;
    if (width < 1 || height < 2 || strip.size() != static_cast<size_t>(width) * height) {
        return false;
    }
    // One blank row below the glyphs: the counter copies rows 1 to height - 2.
    *outHeight = height + 1;
    // Filled with magenta and 0 beforehand, so the added bottom row and the gaps between glyphs
    // need no further writing.
    colour->assign(static_cast<size_t>(width) * *outHeight, kMagenta);
    mask->assign(static_cast<size_t>(width) * *outHeight, 0);
    for (int x = 0; x < width; ++x) {
        (*mask)[static_cast<size_t>(x)] = strip[static_cast<size_t>(x)] == kWhite ? kWhite : 0;
    }
    for (int y = 1; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = strip[static_cast<size_t>(y) * width + x];
            // Any colour but magenta counts as part of a glyph, so an outline is made visible in
            // the mask too.
            if (pixel != kMagenta) {
                (*colour)[static_cast<size_t>(y) * width + x] = pixel;
                (*mask)[static_cast<size_t>(y) * width + x] = kWhite;
            }
        }
    }
    return true;
}

// Expects sources without errors: names are written as they stand and sprite references are not
// looked up again. framePath supplies the image path for a name, a variant and a frame index; the
// images themselves are not touched here.
std::string EmitPackSource(const Sources& sources, std::string (*framePath)(const std::string&, int, int))
{
    std::ostringstream out;
    // Holds "0x", eight digits and the terminating zero, 11 characters in all.
    char id[16];
    out << "# Written by mindsprint-layout from assets/layouts; edit those sources instead.\n";
    for (const Font& font : sources.fonts) {
        for (int v = 0; v < VARIANT_COUNT; ++v) {
            std::snprintf(id, sizeof id, "0x%08x", VariantId(font.base, v));
            out << "\nsprite " << font.name << "." << v << " " << id << "\n  mode once\n  ticks 500\n";
            // A font is one strip image, hence one frame; only a glyphs font has a frame for each
            // character of its order.
            const size_t frames = font.glyphFrames ? GlyphCount(font.order) : 1;
            for (size_t f = 0; f < frames; ++f) {
                const std::string png = framePath(font.name, v, static_cast<int>(f));
                out << "  frame " << png;
                // Cutting four characters removes ".png", so "a.png" is paired with "a-mask.png".
                // The path from framePath must therefore end in a four-character extension.
                if (font.counterStrip) {
                    out << " mask " << png.substr(0, png.size() - 4) << "-mask.png";
                }
                out << "\n";
            }
        }
    }
    for (const Image& image : sources.images) {
        for (int v = 0; v < VARIANT_COUNT; ++v) {
            std::snprintf(id, sizeof id, "0x%08x", VariantId(image.base, v));
            out << "\nsprite " << image.name << "." << v << " " << id << "\n  mode " << image.mode << "\n  ticks "
                << image.ticks << "\n";
            for (size_t f = 0; f < image.frames.size(); ++f) {
                const std::string png = framePath(image.name, v, static_cast<int>(f));
                out << "  frame " << png;
                if (image.transparency == Transparency::Mask) {
                    out << " mask " << png.substr(0, png.size() - 4) << "-mask.png";
                }
                out << "\n";
            }
        }
    }
    // One form per variant, each naming its variant's own sprites.
    for (const Form& form : sources.forms) {
        for (int v = 0; v < VARIANT_COUNT; ++v) {
            std::snprintf(id, sizeof id, "0x%08x", VariantId(form.base, v));
            out << "\nform " << form.name << "." << v << " " << id << "\n";
            for (const Control& control : form.controls) {
                // The rule becomes screen pixels for this variant, and the sprite's name gets the
                // same suffix as the sprites above: "title" is written as "title.3" in variant 3.
                const Rect r = Place(control.rule, v);
                out << "  control " << control.id << " "
                    << (control.sprite == "-" ? std::string("-") : control.sprite + "." + std::to_string(v)) << " "
                    << r.x << "," << r.y << "," << r.w << "," << r.h << "\n";
            }
        }
    }
    return out.str();
}

}  // namespace layout
