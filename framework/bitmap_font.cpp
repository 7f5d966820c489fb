// Bitmap fonts: the metrics tables, the marker-row and gap scans of a glyph strip, and text measuring.
#include "framework/bitmap_font.h"

#include <cstring>
#include <new>

#include "framework/colour.h"
#include "framework/graphics_context.h"
#include "framework/result.h"
#include "platform/crt.h"

namespace {

// Builds per-character glyph tables by scanning a locked strip of glyphs column by column, then
// uses them to measure text. The scan hands out glyphs in the order of a character list, either by
// blank gaps between ink or with the help of white runs in a marker row on top. The tables are
// indexed by the low byte of a character, so characters that share it, such as U+0041 and U+0141,
// share an entry. Measuring needs a successful build first.
constexpr int32_t NO_MATCH = -1;  // compares unequal to every 16-bit pixel
constexpr int SPACE = 0x20;

// Logical pixel reads of a locked strip.
struct StripReader {
    const BYTE* origin;
    ptrdiff_t xStep;
    ptrdiff_t yStep;

    int32_t At(int32_t x, int32_t y) const
    {
        // memcpy reads the pixel without asking for alignment, and the wider return type lets it
        // be compared with NO_MATCH.
        uint16_t p;
        std::memcpy(&p, origin + x * xStep + y * yStep, sizeof p);
        return p;
    }
};

// True when any pixel of column x in rows first .. last - 1 differs from the key.
bool ColumnInked(const StripReader& strip, int32_t x, int32_t first, int32_t last, int32_t key)
{
    for (int32_t y = first; y < last; ++y) {
        if (strip.At(x, y) != key) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<int32_t[]> ZeroTable()
{
    std::unique_ptr<int32_t[]> table(new (std::nothrow) int32_t[FONT_TABLE_SIZE]);
    if (table) {
        std::memset(table.get(), 0, FONT_TABLE_SIZE * sizeof(int32_t));
    }
    return table;
}

}  // namespace

const WCHAR FONT_DEFAULT_ORDER[97] =
    u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~_";

HRESULT AllocFontMetrics(FontMetrics* metrics)
{
    if (metrics == nullptr) {
        return E_INVALIDARG;
    }
    FreeFontMetrics(metrics);
    metrics->glyphX = ZeroTable();
    if (metrics->glyphX) {
        metrics->glyphWidth = ZeroTable();
    }
    if (metrics->glyphWidth) {
        metrics->preOffset = ZeroTable();
    }
    if (metrics->preOffset) {
        metrics->postOffset = ZeroTable();
    }
    // Each table is tried only if the one before it exists, and all were null at the start, so a
    // null last table stands for a failure anywhere in the chain.
    if (!metrics->postOffset) {
        FreeFontMetrics(metrics);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void FreeFontMetrics(FontMetrics* metrics)
{
    if (metrics == nullptr) {
        return;
    }
    metrics->glyphX.reset();
    metrics->glyphWidth.reset();
    metrics->preOffset.reset();
    metrics->postOffset.reset();
    metrics->kerningPairs.reset();
    metrics->kerningCount = 0;
    metrics->hasMarkerRow = 0;
    metrics->stripWidth = 0;
    metrics->glyphHeight = 0;
    metrics->spacing = 0;
}

BitmapFont::BitmapFont(GraphicsContext* graphicsContext) : Surface(graphicsContext) {}

BitmapFont::~BitmapFont()
{
    FreeFontMetrics(&metrics);
}

HRESULT BitmapFont::BuildFromStrip(const WCHAR* order, COLORREF transparent, uint32_t flags, const int32_t* spacing)
{
    const size_t length = order != nullptr ? WStrLen(order) : 0;
    return BuildFromStrip(order, length, transparent, flags, spacing);
}

HRESULT BitmapFont::BuildFromStrip(const WCHAR* order, size_t orderLength, COLORREF transparent, uint32_t flags,
                                   const int32_t* spacing)
{
    if ((flags & FONT_SPACING) != 0 && spacing == nullptr) {
        return E_INVALIDARG;
    }
    // The lock gives the checks of pixels, lock state and layout, and logical access to the strip.
    LockedPixels locked{};
    HRESULT hr = LockPixels(&locked);
    if (FAILED(hr)) {
        return hr;
    }
    if (order == nullptr) {
        order = FONT_DEFAULT_ORDER;
        orderLength = FONT_DEFAULT_ORDER_LENGTH;
    }
    // The strip is locked by now, so each return from here on has to unlock it first.
    if (orderLength == 0) {
        UnlockPixels();
        return E_INVALIDARG;
    }
    SetTransparentColor(transparent);
    hr = AllocFontMetrics(&metrics);
    if (FAILED(hr)) {
        UnlockPixels();
        return hr;
    }

    const StripReader strip{static_cast<const BYTE*>(locked.pixels), locked.xPitch, locked.yPitch};
    const int32_t width = locked.width;
    const int32_t height = locked.height;
    const bool is565 = locked.format == LOCKED_FORMAT_565;
    const int32_t key = is565 ? PackColour(transparent) : NO_MATCH;
    const int32_t white = is565 ? 0xFFFF : NO_MATCH;
    const size_t n = orderLength;
    int32_t* glyphX = metrics.glyphX.get();
    int32_t* glyphWidth = metrics.glyphWidth.get();
    size_t k = 0;
    bool open = false;
    int32_t start = 0;

    if ((flags & FONT_GAP_SCAN) != 0) {
        // A glyph is recorded at the first blank column after it: ink in columns 3 to 7 and a
        // blank at 8 give start 3 and width 5. The last glyph therefore needs a blank column to
        // its right. Characters left over keep zero entries.
        for (int32_t j = 0; j < width && k < n; ++j) {
            const bool inked = ColumnInked(strip, j, 0, height, key);
            if (inked && !open) {
                if (k == 0 && order[0] == u' ') {
                    // A leading space owns the blank columns before the first ink.
                    glyphX[SPACE] = 0;
                    glyphWidth[SPACE] = j;
                    k = 1;
                    if (k >= n) {
                        break;
                    }
                }
                open = true;
                start = j;
            } else if (!inked && open) {
                const int c = order[k] & 0xFF;
                glyphX[c] = start;
                glyphWidth[c] = j - start;
                k += 1;
                open = false;
            }
        }
        metrics.hasMarkerRow = 0;
        metrics.stripWidth = width;
        metrics.glyphHeight = height;
    } else {
        // A space has no ink, so its marker run serves as its extent. Other glyphs open at their
        // first ink and close at the first column with neither ink nor marker, so a gap inside a
        // marked glyph, as between the strokes of a double quote, does not split it.
        for (int32_t j = 0; j < width && k < n; ++j) {
            const bool marked = strip.At(j, 0) == white;
            const bool body = ColumnInked(strip, j, 1, height, key);
            if (marked && order[k] == u' ') {
                if (!open) {
                    open = true;
                    start = j;
                }
            } else if (body) {
                if (!open) {
                    open = true;
                    start = j;
                }
            } else if (!marked && open) {
                const int c = order[k] & 0xFF;
                glyphX[c] = start;
                glyphWidth[c] = j - start;
                k += 1;
                open = false;
            }
        }
        // Each marker run belongs to the next character: its start and end give the pre and post offsets.
        size_t m = 0;
        bool inRun = false;
        int c = 0;
        for (int32_t j = 0; j < width && m < n; ++j) {
            const bool marked = strip.At(j, 0) == white;
            if (marked && !inRun) {
                inRun = true;
                c = order[m] & 0xFF;
                // With marks over columns 3 to 6 and ink in 2 to 8, the first pass gave start 2
                // and width 7. The pre offset is 2 - 3 = -1 and the post offset 7 - 2 - 7 = -2, so
                // the advance -1 + 7 - 2 = 4 is the length of the run.
                metrics.preOffset[c] = glyphX[c] - j;
            } else if (!marked && inRun) {
                metrics.postOffset[c] = j - glyphX[c] - glyphWidth[c];
                m += 1;
                inRun = false;
            }
        }
        // A different number of runs and glyphs means they cannot be paired, so no metrics are
        // kept. Both counts may stop short of n.
        if (m != k) {
            FreeFontMetrics(&metrics);
            UnlockPixels();
            return FW_E_BAD_IMAGE;
        }
        metrics.hasMarkerRow = 1;
        metrics.stripWidth = width;
        metrics.glyphHeight = height - 1;
    }
    metrics.spacing = (flags & FONT_SPACING) != 0 ? *spacing : 0;
    UnlockPixels();
    return S_OK;
}

int32_t BitmapFont::GetKerning(WCHAR previous, WCHAR current) const
{
    for (int32_t i = 0; i < metrics.kerningCount; ++i) {
        const KerningPair& pair = metrics.kerningPairs[i];
        // Pairs compare whole 16-bit characters, unlike the tables, and the first match wins.
        if (pair.second == current && pair.first == previous) {
            return pair.adjustment;
        }
    }
    return 0;
}

HRESULT BitmapFont::MeasureText(const WCHAR* text, int32_t* width) const
{
    if (text == nullptr || width == nullptr || text[0] == 0) {
        return E_INVALIDARG;
    }
    if (metrics.glyphHeight == 0 || !metrics.glyphWidth) {
        return FW_E_NOT_CREATED;
    }
    int32_t w = 0;
    for (size_t i = 0; text[i] != 0; ++i) {
        const int c = text[i] & 0xFF;
        // The first character's pre offset and the last one's post offset and spacing are left
        // out, as nothing adjoins them there. Two glyphs of width 7, pre -1 and post -2 with
        // spacing 1 measure 7 - 2 + 1 - 1 + 7 = 12 without kerning.
        if (i > 0) {
            w += metrics.preOffset[c];
            w += GetKerning(text[i - 1], text[i]);
        }
        if (metrics.glyphWidth[c] == 0) {
            continue;
        }
        w += metrics.glyphWidth[c];
        if (text[i + 1] != 0) {
            w += metrics.postOffset[c] + metrics.spacing;
        }
    }
    *width = w;
    return S_OK;
}
