// The question counter's font: glyph runs read from the mask's first row, glyphs copied through the mask.
#include "app/glyph_strip_font.h"

#include "framework/surface.h"

int GlyphStripFont::Build(Surface* glyph, Surface* alpha)
{
    if (glyph == nullptr || alpha == nullptr) {
        return 0;
    }
    glyphSurface = glyph;
    alphaSurface = alpha;
    spans.fill(GlyphSpan{});
    const int32_t width = alpha->GetWidth();
    int code = GLYPH_STRIP_FIRST_CODE;
    int32_t x = 0;
    while (x < width && code < GLYPH_STRIP_CODES) {
        COLORREF pixel = 0;
        if (FAILED(alpha->ReadPixel(x, 0, &pixel)) || pixel == 0) {
            ++x;
            continue;
        }
        int32_t end = x;
        while (end < width) {
            COLORREF next = 0;
            if (FAILED(alpha->ReadPixel(end, 0, &next)) || next == 0) {
                break;
            }
            ++end;
        }
        spans[static_cast<size_t>(code)] = GlyphSpan{x, end - x + 1};
        ++code;
        x = end + 1;
    }
    return 1;
}

int GlyphStripFont::Draw(Surface* target, int32_t x, int32_t y, const WCHAR* text) const
{
    if (target == nullptr || text == nullptr || glyphSurface == nullptr || alphaSurface == nullptr) {
        return 0;
    }
    const int32_t height = glyphSurface->GetHeight();
    int32_t advance = 0;
    for (const WCHAR* c = text; *c != 0; ++c) {
        if (*c >= GLYPH_STRIP_CODES) {
            continue;
        }
        const GlyphSpan& span = spans[*c];
        if (span.width <= 0) {
            continue;
        }
        // The glyph's run, without the blank column after it, and without the marker row and the last row.
        const RECT source{span.x, 1, span.x + span.width - 1, height - 1};
        target->CopyImageWithAlpha(x + advance, y - 1, glyphSurface, &source, alphaSurface, &source, 0, nullptr);
        advance += span.width;
    }
    return 0;
}
