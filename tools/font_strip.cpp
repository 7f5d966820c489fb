// Glyph strips from a TrueType font: hinted one-bit glyphs (crisp on a small screen, no magenta fringes), placed
// on a shared baseline.
#include "tools/font_strip.h"
#include "tools/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace fontstrip {

namespace {

// Turns a font file and a sequence of characters into a pixel strip, and a pixel buffer into a
// PNG. ResolveOrder fixes which characters appear and in what sequence; Render loads each as a
// bitmap, measures them all, then lays them out and paints. Measuring has to finish first, because
// the strip's size and baseline depend on the whole set. WritePng takes a plain 0xRRGGBB buffer
// and shares no state with the renderer.
const uint32_t KEY_MAGENTA = 0xFF00FF;
const uint32_t MARKER_WHITE = 0xFFFFFF;

// Holds a copy of the bitmap, because FreeType reuses the face's one glyph slot for the next
// character loaded.
struct GlyphImage {
    int left = 0;  // ink offset from the pen position
    int top = 0;   // rows above the baseline
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<uint8_t> ink;  // width * rows, 1 where inked
};

std::u32string DecodeUtf8(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The second bound keeps a sequence cut off at the end from reading past the string.
        for (int k = 1; k <= extra && i + k < s.size(); ++k) {
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

}  // namespace

// Code 127 gives entry 0 of the table and code 221 entry 94; other codes pass through unchanged,
// which for 32 to 126 is ASCII.
char32_t GlyphCodeToUnicode(unsigned code)
{
    if (code >= 127 && code <= 221) {
        return glyphs::ACCENTED[code - 127];
    }
    return (char32_t)code;
}

std::u32string ResolveOrder(const std::string& order)
{
    std::u32string out;
    if (order == "app") {
        for (unsigned c = 32; c <= 221; ++c) {
            out.push_back(GlyphCodeToUnicode(c));
        }
    } else if (order == "default") {
        // The 95 printable characters already include '_', so the one appended after them is its
        // second occurrence and the 96th entry.
        for (unsigned c = 32; c <= 126; ++c) {
            out.push_back(c);
        }
        out.push_back(U'_');
    } else {
        out = DecodeUtf8(order);
    }
    return out;
}

// The strip is assigned only after all the glyphs have loaded and been measured, so a failure
// leaves the caller's strip as it was.
bool Render(const Options& options, const std::u32string& order, Strip& strip, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    // Declared before the face's guard, so on each return the face is released first and the
    // library after it.
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryGuard(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, options.fontPath.c_str(), 0, &face) != 0) {
        error = "cannot open font " + options.fontPath;
        return false;
    }
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
    // A width of 0 makes FreeType use the height for both directions.
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)options.pixelSize) != 0) {
        error = "font has no size " + std::to_string(options.pixelSize);
        return false;
    }

    const int ring = options.outline ? 1 : 0;
    std::vector<GlyphImage> glyphs;
    int ascent = 0, descent = 0;
    for (char32_t c : order) {
        GlyphImage g;
        FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 is the font's missing-glyph entry. A space may fall back to it, since it is not
        // required to have ink.
        if (index == 0 && c != U' ') {
            error = "font lacks character U+" + std::to_string((unsigned)c);
            return false;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            error = "glyph does not render: U+" + std::to_string((unsigned)c);
            return false;
        }
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = (int)bm.width;
        g.rows = (int)bm.rows;
        // The advance comes in 64ths of a pixel, and adding 32 rounds it to the nearest pixel: 7.5
        // pixels is 480, and (480 + 32) >> 6 = 8.
        g.advance = (int)((slot->advance.x + 32) >> 6);
        g.ink.assign((size_t)g.width * g.rows, 0);
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // Rows are stepped by pitch because they may be padded. Each byte holds eight
                // pixels, the leftmost in the high bit: x = 10 reads byte 1 and shifts by 5.
                const unsigned char* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
                g.ink[(size_t)y * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
        bool any = std::any_of(g.ink.begin(), g.ink.end(), [](uint8_t v) { return v != 0; });
        if (!any && c != U' ') {
            error = "glyph without ink: U+" + std::to_string((unsigned)c);
            return false;
        }
        // Blank glyphs do not stretch the strip. A glyph of 9 rows with top 7 reaches 2 rows below
        // the baseline, or 3 with the outline.
        if (any) {
            ascent = std::max(ascent, g.top + ring);
            descent = std::max(descent, g.rows - g.top + ring);
        }
        glyphs.push_back(std::move(g));
    }
    // The font's own metrics, rounded up to whole pixels, are the least height, so an order of
    // only small characters still gets full-height rows. The descender is negative, hence the sign
    // change.
    int metricsAscent = (int)((face->size->metrics.ascender + 63) >> 6);
    int metricsDescent = (int)((-face->size->metrics.descender + 63) >> 6);
    ascent = std::max(ascent, metricsAscent);
    descent = std::max(descent, metricsDescent);

    // Lay the glyphs out: each occupies its marker run (left bearing + advance, widened to hold all its ink), then
    // one empty column.
    struct Place {
        // runEnd is exclusive. inkX is the left edge of the outline; the ink itself begins ring
        // columns further right.
        int runStart, runEnd, inkX;
    };
    std::vector<Place> places;
    int x = 0;
    for (const GlyphImage& g : glyphs) {
        int left = std::max(0, g.left);  // a negative bearing would overlap the previous glyph
        int inkStart = x + left;
        int inkEnd = inkStart + g.width + 2 * ring;
        // Without outline or spacing, a glyph at x = 0 with left 1, width 5 and advance 7 has
        // inkEnd 6 and runEnd 7, and the next glyph starts at 8.
        int runEnd = std::max(x + g.advance + 2 * ring + options.extraSpacing, inkEnd);
        // A glyph without a bitmap still gets one marker column, so it counts as a run in row 0.
        if (g.width == 0) {
            runEnd = std::max(runEnd, x + 1);
        }
        places.push_back({x, runEnd, inkStart});
        x = runEnd + 1;
    }
    strip.width = x;
    strip.height = 1 + ascent + descent;
    strip.pixels.assign((size_t)strip.width * strip.height, KEY_MAGENTA);
    auto at = [&](int px, int py) -> uint32_t& { return strip.pixels[(size_t)py * strip.width + px]; };

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphImage& g = glyphs[i];
        const Place& p = places[i];
        for (int px = p.runStart; px < p.runEnd; ++px) {
            at(px, 0) = MARKER_WHITE;
        }
        int baseline = 1 + ascent;
        auto inked = [&](int gx, int gy) {
            return gx >= 0 && gy >= 0 && gx < g.width && gy < g.rows && g.ink[(size_t)gy * g.width + gx] != 0;
        };
        for (int gy = -ring; gy < g.rows + ring; ++gy) {
            for (int gx = -ring; gx < g.width + ring; ++gx) {
                int px = p.inkX + ring + gx;
                // The first bitmap row lies top rows above the baseline: with ascent 10 and top 8
                // it lands on row 11 - 8 = 3. Row 0 is kept free for the markers by the test
                // below.
                int py = baseline - g.top + gy;
                if (py < 1 || py >= strip.height) {
                    continue;
                }
                if (inked(gx, gy)) {
                    at(px, py) = options.ink;
                } else if (ring) {
                    // All eight neighbours count, so the ring also closes at the corners. inked is
                    // false outside the bitmap, which lets both loops run one pixel beyond it.
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy) {
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            near = inked(gx + dx, gy + dy);
                        }
                    }
                    if (near) {
                        at(px, py) = options.outlineColour;
                    }
                }
            }
        }
    }
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so a
    // failure in a later call also ends in this cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "PNG encoder failed for " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)width * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[(size_t)y * width + x];
            row[(size_t)x * 3 + 0] = (png_byte)((p >> 16) & 0xFF);
            row[(size_t)x * 3 + 1] = (png_byte)((p >> 8) & 0xFF);
            row[(size_t)x * 3 + 2] = (png_byte)(p & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace fontstrip
