// Pack lint rows of the letter, colour-word and button symbol exercises' forms: AlphabeticOrder, ColouredLetter,
// ButtonErase and ButtonPress, with every control their exercises touch.
#pragma once

#include <cstdint>

// Form ids of variant 0.
constexpr uint32_t FORM_ALPHABETIC_ORDER = 0x06000240;
// The bases need not rise in the order they are declared; what matters is that their variant
// ranges stay apart. This one covers 0x06000160 to 0x0600016F for variants 0 to 15.
constexpr uint32_t FORM_COLOURED_LETTER = 0x06000160;
constexpr uint32_t FORM_BUTTON_ERASE = 0x06000180;
// Variants 0 to 15 end at 0x0600023F, directly below FORM_ALPHABETIC_ORDER at 0x06000240, so this
// range cannot grow past sixteen without a clash.
constexpr uint32_t FORM_BUTTON_PRESS = 0x06000230;

// The letter strip needs one frame per letter: "a" is frame 0 and "z" frame 25, so 26 is the
// fewest that covers the alphabet. A shorter alphabet strip in the pack would fall below this
// minimum. The arrows in control 1 are counted apart, with four frames.
inline constexpr PackLintControl ALPHABETIC_ORDER_CONTROLS[] = {
    {0, PackLintKind::Strip, 26, nullptr, 0},  // "a".."z"
    {1, PackLintKind::Strip, 4, nullptr, 0},   // "ULRD" arrows
    {2, PackLintKind::Plain, 0, nullptr, 0},  {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Plain, 0, nullptr, 0},
};

// Words and answers are drawn as text, so their controls carry fonts instead of one frame per
// word. A FontStrip keeps all its glyphs in the first frame, which is why frames is 0 and the
// glyph order is given instead. That order runs over codes 32 to 221, 190 glyphs, and must match
// the one the code builds the font with. APP_GLYPH_ORDER has to be defined before this header is
// included, as the rows store a pointer into it.
inline constexpr PackLintControl COLOURED_LETTER_CONTROLS[] = {
    {0, PackLintKind::Plain, 0, nullptr, 0},
    {1, PackLintKind::Plain, 0, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},
    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},
    {5, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},  // the words
    {6, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},  // the answers
};

// The answers and the scattered symbols use separate strips with the same four-symbol order, so
// symbol 3 needs frame 3 in both. Controls 2 to 31 are thirty rectangles without content; one that
// the exercise stops using can lose its row, and a newly used one needs a row of its own to be
// checked.
inline constexpr PackLintControl BUTTON_ERASE_CONTROLS[] = {
    {0, PackLintKind::Strip, 4, nullptr, 0},  // answer symbols "0123"
    {1, PackLintKind::Strip, 4, nullptr, 0},  // scattered symbols "0123"
    {2, PackLintKind::Plain, 0, nullptr, 0},  {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},  {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},  {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0}, {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0}, {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0}, {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0}, {17, PackLintKind::Plain, 0, nullptr, 0},
    {18, PackLintKind::Plain, 0, nullptr, 0}, {19, PackLintKind::Plain, 0, nullptr, 0},
    {20, PackLintKind::Plain, 0, nullptr, 0}, {21, PackLintKind::Plain, 0, nullptr, 0},
    {22, PackLintKind::Plain, 0, nullptr, 0}, {23, PackLintKind::Plain, 0, nullptr, 0},
    {24, PackLintKind::Plain, 0, nullptr, 0}, {25, PackLintKind::Plain, 0, nullptr, 0},
    {26, PackLintKind::Plain, 0, nullptr, 0}, {27, PackLintKind::Plain, 0, nullptr, 0},
    {28, PackLintKind::Plain, 0, nullptr, 0}, {29, PackLintKind::Plain, 0, nullptr, 0},
    {30, PackLintKind::Plain, 0, nullptr, 0}, {31, PackLintKind::Plain, 0, nullptr, 0},
};

// The strips sit between rectangles here, at controls 5, 7 and 9, so a row's kind cannot be told
// from its place in the table. The decoys need six frames, as they add symbols 4 and 5 to the four
// that the buttons and answers share. Lowering that count to 4 would let a strip pass without the
// frames for those two.
inline constexpr PackLintControl BUTTON_PRESS_CONTROLS[] = {
    {0, PackLintKind::Plain, 0, nullptr, 0},  {1, PackLintKind::Plain, 0, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},  {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Strip, 4, nullptr, 0},  // the button symbols "0123"
    {6, PackLintKind::Plain, 0, nullptr, 0},  {7, PackLintKind::Strip, 4, nullptr, 0},  // answer symbols "0123"
    {8, PackLintKind::Plain, 0, nullptr, 0},  {9, PackLintKind::Strip, 6, nullptr, 0},  // decoys "012345"
    {10, PackLintKind::Plain, 0, nullptr, 0},
};

// The rows of these forms, for the table of every form.
#define PACK_LINT_LETTER_FORMS                                                                              \
    {FORM_ALPHABETIC_ORDER, "alphabetic order", ALPHABETIC_ORDER_CONTROLS,                                  \
     PACK_LINT_COUNT(ALPHABETIC_ORDER_CONTROLS)},                                                           \
        {FORM_COLOURED_LETTER, "coloured letter", COLOURED_LETTER_CONTROLS,                                 \
         PACK_LINT_COUNT(COLOURED_LETTER_CONTROLS)},                                                        \
        {FORM_BUTTON_ERASE, "button erase", BUTTON_ERASE_CONTROLS, PACK_LINT_COUNT(BUTTON_ERASE_CONTROLS)}, \
    {                                                                                                       \
        FORM_BUTTON_PRESS, "button press", BUTTON_PRESS_CONTROLS, PACK_LINT_COUNT(BUTTON_PRESS_CONTROLS)    \
    }
