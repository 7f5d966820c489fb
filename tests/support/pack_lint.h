// The pack lint as a checker: every control a form's lint rows name, on one variant of a loaded form table, with
// the kind of content the code expects there. Returns one line per problem, so that tests can also show that a
// broken pack is refused.
#pragma once

#include <string>
#include <vector>

#include "app/pack_lint_table.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "menus/menu_grid.h"

namespace harness {

// Compares the controls listed for one form variant with the content expected of them, and
// collects problems as text instead of stopping at the first. LintForm loads the form, walks the
// lint rows and branches on each row's kind; font rows go on to LintFontStrip, which builds a real
// BitmapFont and looks for ink in the glyph pixels. Both append to one list, so an empty list
// means no problem was found. Sprites belong to the table's content, so frame walks end by
// selecting frame 0.
inline constexpr COLORREF LINT_KEY = 0xFF00FF;
// The key colour as ReadPixel is expected to return it: 0xFF without its low three bits is 0xF8,
// as in five-bit colour channels. Comparing pixels with LINT_KEY itself would take the background
// for ink.
inline constexpr COLORREF LINT_KEY_READ = 0xF800F8;

// Builds the font of a strip the way the widgets do; every character of the order has a glyph and every glyph but
// the space has ink.
inline void LintFontStrip(GraphicsContext* context, Surface* strip, const WCHAR* order, std::vector<std::string>* out,
                          const std::string& where)
{
    if (strip == nullptr) {
        out->push_back(where + ": no strip image");
        return;
    }
    // Counts up to the terminating zero, which is not part of the glyph order.
    size_t length = 0;
    while (order[length] != 0) {
        ++length;
    }
    BitmapFont font(context);
    // The chain stops at the first failure, so the font is built only after the copy succeeded and
    // asked for metrics only after the build. The build takes the full key, not the read-back one.
    if (font.CreateCopy(strip) != 0 || font.BuildFromStrip(order, length, LINT_KEY, 0, nullptr) != 0 ||
        !font.HasMetrics()) {
        out->push_back(where + ": the font does not build");
        return;
    }
    const FontMetrics& m = font.GetMetrics();
    // Reported without returning; the glyphs are still checked.
    if (m.hasMarkerRow != 1) {
        out->push_back(where + ": no marker row");
    }
    for (size_t i = 0; i < length; ++i) {
        // Metrics are indexed by the low byte of the character, so two characters with equal low
        // bytes share one entry. Messages give the position in the order, not the character.
        const int code = order[i] & 0xFF;
        const std::string glyph = where + ", glyph " + std::to_string(i);
        if (m.glyphWidth[code] <= 0) {
            out->push_back(glyph + ": no width");
            // Without a width there are no columns to search, and going on would report the same
            // glyph again as having no ink.
            continue;
        }
        bool ink = false;
        for (int x = m.glyphX[code]; x < m.glyphX[code] + m.glyphWidth[code]; ++x) {
            // Starts at 1 because the markers in row 0 would count as ink.
            for (int y = 1; y < strip->GetHeight(); ++y) {
                COLORREF c = 0;
                // A pixel that cannot be read does not count as ink.
                if (strip->ReadPixel(x, y, &c) == 0 && c != LINT_KEY_READ) {
                    ink = true;
                }
            }
        }
        if (order[i] == u' ' && ink) {
            out->push_back(glyph + ": the space has ink");
        } else if (order[i] != u' ' && !ink) {
            out->push_back(glyph + ": no ink");
        }
    }
}

// The form of the lint rows on one variant (or only the row of one control); the table loads it, and unloads it
// again when it was not loaded before.
inline std::vector<std::string> LintForm(FormTable& table, GraphicsContext* context, const PackLintForm& form,
                                         int variant, int screenWidth, int screenHeight, int onlyControl = -1)
{
    std::vector<std::string> out;
    // The variants of a form have consecutive ids: base 100 and variant 2 give form 102.
    const LONG formId = static_cast<LONG>(form.base + variant);
    // Must be asked before LoadForm, after which the form is found in either case.
    const bool wasLoaded = table.FindForm(formId) >= 0;
    const std::string name = std::string(form.name) + ", variant " + std::to_string(variant);
    if (table.LoadForm(formId) != 0) {
        out.push_back(name + ": the form does not load");
        return out;
    }
    const LONG formIndex = table.FindForm(formId);
    for (int i = 0; i < form.controlCount; ++i) {
        const PackLintControl& want = form.controls[i];
        // A negative onlyControl checks every row.
        if (onlyControl >= 0 && want.control != onlyControl) {
            continue;
        }
        const std::string where = name + ", control " + std::to_string(want.control);
        // Callbacks are found by index; every control keeps id = index so that any of them can be one.
        if (table.FindControl(formIndex, want.control) != want.control) {
            out.push_back(where + ": missing or not at its index");
            continue;
        }
        const ControlContent* content = table.GetControlContent(formId, want.control);
        const bool hasSprite =
            content != nullptr && content->kind == ControlContentKind::Sprite && content->sprite != nullptr;
        // A control without a content record counts as empty, as does a record that holds nothing.
        const bool empty = content == nullptr || content->IsEmpty();
        ControlRect rect{};
        table.GetControlRect(&rect, formId, want.control);
        // Records a problem and carries on, so one control can give several lines. It does not
        // leave the case, so code that dereferences the sprite needs its own hasSprite test.
        auto need = [&](bool ok, const char* what) {
            if (!ok) {
                out.push_back(where + ": " + what);
            }
        };
        switch (want.kind) {
            case PackLintKind::Backdrop:
                need(hasSprite, "no picture");
                // On a 240x320 screen the rectangle must be exactly 0, 0, 239, 319.
                need(rect.x == 0 && rect.y == 0 && rect.width == screenWidth - 1 && rect.height == screenHeight - 1,
                     "not one pixel smaller than the screen");
                if (hasSprite) {
                    // The drawn picture may be larger than the rectangle, but not smaller than
                    // 239x319 on that screen.
                    need(static_cast<int>(content->sprite->GetDrawnWidth()) >= screenWidth - 1 &&
                             static_cast<int>(content->sprite->GetDrawnHeight()) >= screenHeight - 1,
                         "the picture does not cover the screen");
                }
                break;
            case PackLintKind::ScreenCallback:
                need(empty, "holds content");
                need(rect.x == 0 && rect.y == 0 && rect.width == screenWidth - 1 && rect.height == screenHeight - 1,
                     "not one pixel smaller than the screen");
                break;
            case PackLintKind::Sprite:
                need(hasSprite, "no picture");
                break;
            case PackLintKind::CounterStrip:
                // hasSprite comes first, so a missing sprite is never dereferenced.
                need(hasSprite && content->sprite->GetCurrentMask() != nullptr, "no masked counter strip");
                break;
            case PackLintKind::MaskedStrip: {
                need(hasSprite, "no picture");
                if (!hasSprite) {
                    break;
                }
                Sprite* sprite = content->sprite;
                need(sprite->GetFrameCount() >= static_cast<DWORD>(want.frames), "too few frames");
                for (DWORD f = 0; f < sprite->GetFrameCount(); ++f) {
                    // GetCurrentImage and GetCurrentMask return the selected frame, so each frame
                    // must be selected before it is examined.
                    sprite->SetFrame(f);
                    Surface* image = sprite->GetCurrentImage();
                    Surface* mask = sprite->GetCurrentMask();
                    need(image != nullptr && mask != nullptr && mask->GetWidth() == image->GetWidth() &&
                             mask->GetHeight() == image->GetHeight(),
                         "a frame without a mask of its size");
                }
                // The sprite outlives this check when the form was already loaded, so it must not
                // be left on the last frame.
                sprite->SetFrame(0);
                break;
            }
            case PackLintKind::Strip: {
                need(hasSprite, "no image list");
                if (!hasSprite) {
                    break;
                }
                Sprite* sprite = content->sprite;
                need(sprite->GetFrameCount() >= static_cast<DWORD>(want.frames), "too few frames");
                // Zero ticks in the row means that the timing is not checked.
                need(want.ticksPerFrame == 0 || sprite->GetTicksPerFrame() == want.ticksPerFrame,
                     "frames not picked by time at the expected ticks");
                // The size reference for the later frames. Without it the loop does not run, so
                // first is not dereferenced when null.
                Surface* first = sprite->GetCurrentImage();
                need(first != nullptr, "no first frame");
                for (DWORD f = 1; first != nullptr && f < sprite->GetFrameCount(); ++f) {
                    sprite->SetFrame(f);
                    Surface* image = sprite->GetCurrentImage();
                    need(image != nullptr && image->GetWidth() == first->GetWidth() &&
                             image->GetHeight() == first->GetHeight(),
                         "frames of different sizes");
                }
                sprite->SetFrame(0);
                break;
            }
            case PackLintKind::FontStrip:
                need(hasSprite, "no font strip");
                if (hasSprite) {
                    // A row without an order of its own uses the default one. Glyph problems go
                    // into the same list.
                    LintFontStrip(context, content->sprite->GetCurrentImage(),
                                  want.order != nullptr ? want.order : FONT_DEFAULT_ORDER, &out, where);
                }
                break;
            case PackLintKind::GridViewport: {
                // For this kind the row's frames field holds the control number of the icon list,
                // not a frame count.
                const ControlContent* icons = table.GetControlContent(formId, want.frames);
                ControlRect icon{};
                const bool hasIcons = icons != nullptr && icons->kind == ControlContentKind::Sprite &&
                                      icons->sprite != nullptr && table.GetControlRect(&icon, formId, want.frames) == 1;
                need(hasIcons, "no icon list beside the grid");
                if (hasIcons) {
                    // The icon size comes from the icon control's rectangle, not from its
                    // pictures.
                    const GridGeometry g =
                        ComputeGridGeometry(rect.x, rect.y, rect.width, rect.height, icon.width, icon.height, variant);
                    need(g.valid, "narrower than its columns, or cells narrower than an icon");
                }
            }
                // The viewport itself must also be empty, have a size and fit the screen, like a
                // plain control.
                [[fallthrough]];
            case PackLintKind::Plain:
            case PackLintKind::Callback:
                need(empty, "holds content");
                need(rect.width > 0 && rect.height > 0, "empty rectangle");
                // An edge that touches the screen's edge is allowed: x 200 with width 40 fits a
                // 240 screen, width 41 does not.
                need(rect.x + rect.width <= screenWidth && rect.y + rect.height <= screenHeight, "off the screen");
                break;
        }
    }
    // A form that the caller had loaded stays loaded.
    if (!wasLoaded) {
        table.UnloadForm(formId);
    }
    return out;
}

}  // namespace harness
