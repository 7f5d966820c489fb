// The earlier menus' forms and every control their code touches, with the kind of content it expects there; the
// data tests check each row against the built pack on every display variant.
#pragma once

#include "app/pack_lint_table.h"
#include "menus_earlier/earlier_forms.h"

// Holds, as constant tables, the control numbers of each earlier form with the kind of content
// expected in each. EARLIER_PACK_LINT_FORMS at the end joins every table to its form id, a
// readable name and its row count, and so is the entry point for a reader of this data. A new
// table has no effect until it gets a row there, while a row added to an existing table is counted
// by itself. The tables are inline constants, so the header can be included in several source
// files.
inline constexpr PackLintControl EARLIER_BACKGROUND_LINT[] = {
    {0, PackLintKind::Plain, 0, nullptr, 0},
    {1, PackLintKind::Sprite, 0, nullptr, 0},
};
// Rows run left to right, then down, in control order. Controls 9 and 10 are Strip rows;
// throughout these tables only Strip rows put a number in the third or fifth field, and other
// kinds leave both at 0.
inline constexpr PackLintControl EARLIER_TITLE_BAR_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},   {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},    {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},   {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},    {9, PackLintKind::Strip, 2, nullptr, 500},
    {10, PackLintKind::Strip, 2, nullptr, 500}, {11, PackLintKind::Plain, 0, nullptr, 0},
};
// The form's only font comes from control 5. Its order field is null, as in all FontStrip rows
// here except that of the text box.
inline constexpr PackLintControl EARLIER_SOFT_KEYS_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0}, {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0}, {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::FontStrip, 0, nullptr, 0},
};
// Control 2 is not listed, so a row's position is not its control number: control 3 sits at index
// 2. Look rows up by their first field.
inline constexpr PackLintControl EARLIER_GAUGE_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},
    {1, PackLintKind::Sprite, 0, nullptr, 0},
    {3, PackLintKind::Strip, 10, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},
};
// Control 8 is the one row in these tables that names a glyph order. Glyphs in a strip are told
// apart by their order, so this must stay the order with which the text box builds its font.
inline constexpr PackLintControl EARLIER_TEXT_BOX_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},
    {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},
    {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Strip, 4, nullptr, 0},
    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},
    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {9, PackLintKind::Callback, 0, nullptr, 0},
};
// The kinds follow from what ChartScreen does: it reads two colours and the marker from Sprite
// controls, cuts its font from a FontStrip and registers DrawChart on the one Callback control. If
// the chart takes a resource from another control, this table has to change with it.
inline constexpr PackLintControl EARLIER_CHART_LINT[] = {
    {0, PackLintKind::Plain, 0, nullptr, 0},     {1, PackLintKind::Plain, 0, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},     {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},    {5, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Sprite, 0, nullptr, 0},    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::FontStrip, 0, nullptr, 0}, {9, PackLintKind::Callback, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},    {11, PackLintKind::Plain, 0, nullptr, 0},
};
// Control 8 is the only one drawn by a callback and control 13 the only font; apart from the Plain
// control 7, the rest need a sprite.
inline constexpr PackLintControl EARLIER_KEYBOARD_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},   {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},   {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},   {5, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Sprite, 0, nullptr, 0},   {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Callback, 0, nullptr, 0}, {9, PackLintKind::Sprite, 0, nullptr, 0},
    {10, PackLintKind::Sprite, 0, nullptr, 0},  {11, PackLintKind::Sprite, 0, nullptr, 0},
    {12, PackLintKind::Sprite, 0, nullptr, 0},  {13, PackLintKind::FontStrip, 0, nullptr, 0},
    {14, PackLintKind::Sprite, 0, nullptr, 0},
};
// Two fonts are expected here, in controls 10 and 11, so each needs a strip of its own. Control 8
// is the callback area.
inline constexpr PackLintControl EARLIER_SELECTION_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},     {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},     {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},     {5, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Sprite, 0, nullptr, 0},     {7, PackLintKind::Sprite, 0, nullptr, 0},
    {8, PackLintKind::Callback, 0, nullptr, 0},   {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::FontStrip, 0, nullptr, 0}, {11, PackLintKind::FontStrip, 0, nullptr, 0},
    {12, PackLintKind::Sprite, 0, nullptr, 0},    {13, PackLintKind::Sprite, 0, nullptr, 0},
};
// The longest table, with controls 0 to 20 and no gap. Its two fonts come first, in controls 0 and
// 1, and control 7 is the callback area.
inline constexpr PackLintControl EARLIER_PROFILE_TABLE_LINT[] = {
    {0, PackLintKind::FontStrip, 0, nullptr, 0}, {1, PackLintKind::FontStrip, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},    {5, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Sprite, 0, nullptr, 0},    {7, PackLintKind::Callback, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},     {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},    {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0},    {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Sprite, 0, nullptr, 0},   {15, PackLintKind::Sprite, 0, nullptr, 0},
    {16, PackLintKind::Sprite, 0, nullptr, 0},   {17, PackLintKind::Sprite, 0, nullptr, 0},
    {18, PackLintKind::Sprite, 0, nullptr, 0},   {19, PackLintKind::Sprite, 0, nullptr, 0},
    {20, PackLintKind::Sprite, 0, nullptr, 0},
};
// The strip in control 1 has both number fields set, as in the title bar, but with 3 in place of
// 2.
inline constexpr PackLintControl EARLIER_SPLASH_LINT[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},
    {1, PackLintKind::Strip, 3, nullptr, 500},
};

// The row count comes from the array's own size, so the gauge table gives 4. This works only with
// the array itself: a pointer would compile but give a wrong count.
#define EARLIER_LINT_ROW(base, name, rows)                                                          \
    {                                                                                               \
        static_cast<uint32_t>(base), name, rows, static_cast<int32_t>(sizeof rows / sizeof rows[0]) \
    }
// All tables have the same element type, so the compiler does not notice a form id paired with
// another form's table; id, name and table must be matched by hand. The macro is undefined
// afterwards to keep it out of the files that include this header.
inline constexpr PackLintForm EARLIER_PACK_LINT_FORMS[] = {
    EARLIER_LINT_ROW(EARLIER_FORM_BACKGROUND, "earlier background", EARLIER_BACKGROUND_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_TITLE_BAR, "earlier title bar", EARLIER_TITLE_BAR_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_SOFT_KEYS, "earlier soft keys", EARLIER_SOFT_KEYS_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_GAUGE, "earlier gauge", EARLIER_GAUGE_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_TEXT_BOX, "earlier text box", EARLIER_TEXT_BOX_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_CHART, "earlier chart", EARLIER_CHART_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_KEYBOARD, "earlier keyboard", EARLIER_KEYBOARD_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_SELECTION, "earlier selection", EARLIER_SELECTION_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_PROFILE_TABLE, "earlier profile table", EARLIER_PROFILE_TABLE_LINT),
    EARLIER_LINT_ROW(EARLIER_FORM_SPLASH, "earlier splash", EARLIER_SPLASH_LINT),
};
#undef EARLIER_LINT_ROW
