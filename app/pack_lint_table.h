// The forms the code opens and the controls it touches in each, with the kind of content it expects there. The
// data tests check every entry against the built pack for every display variant; each screen adds its own rows.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The example screen of the default data: one control of each kind.
constexpr uint32_t FORM_DATA_CHECK = 0x060004F0;

enum class PackLintKind : uint8_t {
    Backdrop,   // a full-screen picture: one pixel smaller than the screen, as the code widens it by one
    Sprite,     // a picture drawn by the form: any loadable sprite
    Strip,      // an image list or glyph strip: a sprite with at least `frames` frames, all of one size
    FontStrip,  // a marker-row font strip in its first frame, built with `order` (null: the default order)
    Plain,      // a rectangle without content: text targets, hit areas
    Callback,   // a draw-callback target: found by index, so its id must equal its record index
    // A draw-callback target over the whole screen: one pixel smaller than the screen, as the code widens it.
    ScreenCallback,
    MaskedStrip,   // a Strip whose every frame carries a mask of its own size (drawn through the mask)
    CounterStrip,  // one masked frame; the mask's first row marks a run per glyph from the blank to at least "9"
    // The exercise grid's viewport, a callback target: as wide as its columns at least, each cell as wide as an
    // icon of the image list in control `frames`.
    GridViewport,
};

struct PackLintControl {
    int32_t control;
    PackLintKind kind;
    int32_t frames;      // Strip: the fewest frames the code steps through; GridViewport: the icon control
    const WCHAR* order;  // FontStrip: the glyph order the code builds the font with
    // Strip: the frames are picked by time in steps of this many ticks (0: not picked by time).
    uint32_t ticksPerFrame;
    // Plain: its size is at most the frames of this control's sprite (-1: no bound).
    int32_t sizeWithin = -1;
};

struct PackLintForm {
    uint32_t base;  // form id of variant 0; variant v is base + v
    const char* name;
    const PackLintControl* controls;
    int32_t controlCount;
};

// The application's glyph order: codes 32..221, zero-terminated.
struct AppGlyphOrder {
    WCHAR text[191];
    constexpr AppGlyphOrder() : text{}
    {
        for (int i = 0; i < 190; ++i) {
            text[i] = static_cast<WCHAR>(32 + i);
        }
        text[190] = 0;
    }
};
inline constexpr AppGlyphOrder APP_GLYPH_ORDER{};

#include "app/pack_lint_analysis.h"

inline constexpr PackLintControl DATA_CHECK_CONTROLS[] = {
    {0, PackLintKind::Backdrop, 0, nullptr, 0},
    {1, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {2, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {3, PackLintKind::FontStrip, 0, u"0123456789%", 0},
    {4, PackLintKind::FontStrip, 0, nullptr, 0},
    {5, PackLintKind::Strip, 2, nullptr, 500},
    {6, PackLintKind::Sprite, 0, nullptr, 0},
    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Callback, 0, nullptr, 0},
    {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Strip, 15, nullptr, 0},
};

// The game screen: backdrop fill, play area, panel, buttons, signs, lamps, counter, answers, pressed looks, badges.
constexpr uint32_t FORM_PLAY_SCREEN_BASE = 0x06000070;
inline constexpr PackLintControl PLAY_SCREEN_CONTROLS[] = {
    {0, PackLintKind::ScreenCallback, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},
    {9, PackLintKind::Sprite, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Sprite, 0, nullptr, 0},
    {15, PackLintKind::Sprite, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::Sprite, 0, nullptr, 0},
    {18, PackLintKind::Sprite, 0, nullptr, 0},
    {19, PackLintKind::Plain, 0, nullptr, 0},
    {20, PackLintKind::Sprite, 0, nullptr, 0},
    {21, PackLintKind::Sprite, 0, nullptr, 0},
    {23, PackLintKind::Plain, 0, nullptr, 0},
    {25, PackLintKind::Plain, 0, nullptr, 0},
    {26, PackLintKind::Sprite, 0, nullptr, 0},
    {27, PackLintKind::Callback, 0, nullptr, 0},
    {28, PackLintKind::Plain, 0, nullptr, 0},
    {29, PackLintKind::Plain, 0, nullptr, 0},
    {31, PackLintKind::Plain, 0, nullptr, 0},
    {32, PackLintKind::Plain, 0, nullptr, 0},
    {34, PackLintKind::Plain, 0, nullptr, 0},
    {35, PackLintKind::Plain, 0, nullptr, 0},
    {37, PackLintKind::Plain, 0, nullptr, 0},
    {38, PackLintKind::Plain, 0, nullptr, 0},
    {53, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {56, PackLintKind::MaskedStrip, 2, nullptr, 500},
    {57, PackLintKind::Plain, 0, nullptr, 0},
    {58, PackLintKind::Plain, 0, nullptr, 0},
    {59, PackLintKind::Plain, 0, nullptr, 0},
    {60, PackLintKind::Plain, 0, nullptr, 0, 56},
    {61, PackLintKind::Sprite, 0, nullptr, 0},
    {62, PackLintKind::Sprite, 0, nullptr, 0},
    {63, PackLintKind::Plain, 0, nullptr, 0},
    {64, PackLintKind::Sprite, 0, nullptr, 0},
    {65, PackLintKind::Sprite, 0, nullptr, 0},
    {66, PackLintKind::Sprite, 0, nullptr, 0},
    {67, PackLintKind::Sprite, 0, nullptr, 0},
    {69, PackLintKind::CounterStrip, 0, nullptr, 0},
    {70, PackLintKind::Sprite, 0, nullptr, 0},
    {71, PackLintKind::Sprite, 0, nullptr, 0},
};

// The countdown: the digits one, two and three, each stepped through by frame.
constexpr uint32_t FORM_PLAY_COUNTDOWN_BASE = 0x06000340;
inline constexpr PackLintControl PLAY_COUNTDOWN_CONTROLS[] = {
    {0, PackLintKind::Strip, 14, nullptr, 500},
    {1, PackLintKind::Strip, 14, nullptr, 500},
    {2, PackLintKind::Strip, 14, nullptr, 500},
};
#include "app/pack_lint_counting.h"
#include "app/pack_lint_equations.h"
#include "app/pack_lint_letters.h"
#include "app/pack_lint_memory.h"
#include "app/pack_lint_reactions.h"

// Main, the exercise grid: the menus read every one of these controls.
constexpr uint32_t FORM_MENU_MAIN_BASE = 0x06000350;
inline constexpr PackLintControl MENU_MAIN_CONTROLS[] = {
    {0, PackLintKind::ScreenCallback, 0, nullptr, 0},
    {2, PackLintKind::Strip, 47, nullptr, 500},
    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},
    {5, PackLintKind::GridViewport, 2, nullptr, 0},
    {6, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {12, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {13, PackLintKind::Sprite, 0, nullptr, 0},
    {14, PackLintKind::Sprite, 0, nullptr, 0},
    {15, PackLintKind::Sprite, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {18, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {19, PackLintKind::Sprite, 0, nullptr, 0},
    {21, PackLintKind::Plain, 0, nullptr, 0},
    {22, PackLintKind::Plain, 0, nullptr, 0},
    {26, PackLintKind::Sprite, 0, nullptr, 0},
    {27, PackLintKind::Sprite, 0, nullptr, 0},
    {28, PackLintKind::Sprite, 0, nullptr, 0},
    {29, PackLintKind::Sprite, 0, nullptr, 0},
    {30, PackLintKind::Sprite, 0, nullptr, 0},
    {31, PackLintKind::Sprite, 0, nullptr, 0},
    {32, PackLintKind::Sprite, 0, nullptr, 0},
    {33, PackLintKind::Sprite, 0, nullptr, 0},
    {34, PackLintKind::Sprite, 0, nullptr, 0},
    {35, PackLintKind::Sprite, 0, nullptr, 0},
};

// Details: records, level list, carousel, buttons, ring, guide box, picture and soft keys.
constexpr uint32_t FORM_MENU_DETAILS_BASE = 0x060003A0;
inline constexpr PackLintControl MENU_DETAILS_CONTROLS[] = {
    {0, PackLintKind::ScreenCallback, 0, nullptr, 0},
    {1, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {3, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},
    {5, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {6, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {7, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {8, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {9, PackLintKind::MaskedStrip, 4, nullptr, 500},
    {10, PackLintKind::Callback, 0, nullptr, 0},
    {11, PackLintKind::Sprite, 0, nullptr, 0},
    {14, PackLintKind::Sprite, 0, nullptr, 0},
    {15, PackLintKind::Sprite, 0, nullptr, 0},
    {16, PackLintKind::Sprite, 0, nullptr, 0},
    {17, PackLintKind::Sprite, 0, nullptr, 0},
    {18, PackLintKind::Plain, 0, nullptr, 0},
    {19, PackLintKind::Plain, 0, nullptr, 0},
    {20, PackLintKind::Plain, 0, nullptr, 0},
    {21, PackLintKind::Plain, 0, nullptr, 0},
    {22, PackLintKind::Plain, 0, nullptr, 0},
    {23, PackLintKind::Plain, 0, nullptr, 0},
    {24, PackLintKind::Sprite, 0, nullptr, 0},
    {25, PackLintKind::Strip, 44, nullptr, 500},
    {26, PackLintKind::Sprite, 0, nullptr, 0},
    {27, PackLintKind::Sprite, 0, nullptr, 0},
    {28, PackLintKind::Sprite, 0, nullptr, 0},
    {29, PackLintKind::Sprite, 0, nullptr, 0},
    {30, PackLintKind::Sprite, 0, nullptr, 0},
    {31, PackLintKind::Sprite, 0, nullptr, 0},
    {33, PackLintKind::Callback, 0, nullptr, 0},
    {34, PackLintKind::Sprite, 0, nullptr, 0},
    {35, PackLintKind::Sprite, 0, nullptr, 0},
    {36, PackLintKind::Sprite, 0, nullptr, 0},
    {37, PackLintKind::Sprite, 0, nullptr, 0},
    {38, PackLintKind::Sprite, 0, nullptr, 0},
    {39, PackLintKind::Sprite, 0, nullptr, 0},
    {40, PackLintKind::Sprite, 0, nullptr, 0},
    {41, PackLintKind::Sprite, 0, nullptr, 0},
    {42, PackLintKind::Sprite, 0, nullptr, 0},
    {43, PackLintKind::Sprite, 0, nullptr, 0},
    {44, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {45, PackLintKind::Callback, 0, nullptr, 0},
    {46, PackLintKind::Plain, 0, nullptr, 0},
    {47, PackLintKind::Plain, 0, nullptr, 0},
    {48, PackLintKind::Plain, 0, nullptr, 0},
    {49, PackLintKind::Sprite, 0, nullptr, 0},
    {50, PackLintKind::Sprite, 0, nullptr, 0},
    {51, PackLintKind::FontStrip, 0, u"0123456789%", 0},
    {52, PackLintKind::Plain, 0, nullptr, 0},
    {54, PackLintKind::Plain, 0, nullptr, 0},
    {55, PackLintKind::Plain, 0, nullptr, 0},
    {56, PackLintKind::Plain, 0, nullptr, 0},
    {57, PackLintKind::Plain, 0, nullptr, 0},
    {58, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {59, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

// Trophy: the panel's pages, overlays and bars, the graph and statistics places, its fonts and soft keys.
constexpr uint32_t FORM_MENU_TROPHY_BASE = 0x060003B0;
inline constexpr PackLintControl MENU_TROPHY_CONTROLS[] = {
    {0, PackLintKind::ScreenCallback, 0, nullptr, 0},
    {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {3, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},
    {5, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Sprite, 0, nullptr, 0},
    {9, PackLintKind::Sprite, 0, nullptr, 0},
    {10, PackLintKind::Sprite, 0, nullptr, 0},
    {11, PackLintKind::Sprite, 0, nullptr, 0},
    {12, PackLintKind::Sprite, 0, nullptr, 0},
    {13, PackLintKind::Sprite, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0},
    {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::Plain, 0, nullptr, 0},
    {19, PackLintKind::Sprite, 0, nullptr, 0},
    {20, PackLintKind::Sprite, 0, nullptr, 0},
    {21, PackLintKind::Sprite, 0, nullptr, 0},
    {22, PackLintKind::Plain, 0, nullptr, 0},
    {23, PackLintKind::Plain, 0, nullptr, 0},
    {24, PackLintKind::Plain, 0, nullptr, 0},
    {25, PackLintKind::Plain, 0, nullptr, 0},
    {26, PackLintKind::Plain, 0, nullptr, 0},
    {27, PackLintKind::Plain, 0, nullptr, 0},
    {31, PackLintKind::Plain, 0, nullptr, 0},
    {32, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {37, PackLintKind::Strip, 47, nullptr, 500},
    {39, PackLintKind::Plain, 0, nullptr, 0},
    {40, PackLintKind::Plain, 0, nullptr, 0},
    {41, PackLintKind::Plain, 0, nullptr, 0},
    {42, PackLintKind::Plain, 0, nullptr, 0},
    {43, PackLintKind::Plain, 0, nullptr, 0},
    {44, PackLintKind::Sprite, 0, nullptr, 0},
    {45, PackLintKind::Sprite, 0, nullptr, 0},
    {46, PackLintKind::Sprite, 0, nullptr, 0},
    {47, PackLintKind::Sprite, 0, nullptr, 0},
    {48, PackLintKind::Plain, 0, nullptr, 0},
    {49, PackLintKind::Sprite, 0, nullptr, 0},
    {50, PackLintKind::Sprite, 0, nullptr, 0},
    {51, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

// About: its texts, fonts, icon and soft keys.
constexpr uint32_t FORM_MENU_ABOUT_BASE = 0x060003E0;
inline constexpr PackLintControl MENU_ABOUT_CONTROLS[] = {
    {0, PackLintKind::ScreenCallback, 0, nullptr, 0}, {1, PackLintKind::Sprite, 0, nullptr, 0},
    {3, PackLintKind::Sprite, 0, nullptr, 0},         {4, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},          {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},          {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},         {11, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {12, PackLintKind::FontStrip, 0, nullptr, 0},     {15, PackLintKind::Strip, 47, nullptr, 500},
    {18, PackLintKind::Sprite, 0, nullptr, 0},        {19, PackLintKind::Plain, 0, nullptr, 0},
    {20, PackLintKind::Plain, 0, nullptr, 0},         {21, PackLintKind::Plain, 0, nullptr, 0},
    {22, PackLintKind::Plain, 0, nullptr, 0},         {23, PackLintKind::Sprite, 0, nullptr, 0},
    {24, PackLintKind::Sprite, 0, nullptr, 0},        {25, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

// Profiles: the three rows and marks, their captions, the notes, its fonts, icon and soft keys.
constexpr uint32_t FORM_MENU_PROFILES_BASE = 0x06000440;
inline constexpr PackLintControl MENU_PROFILES_CONTROLS[] = {
    {0, PackLintKind::ScreenCallback, 0, nullptr, 0},
    {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},
    {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},
    {5, PackLintKind::Sprite, 0, nullptr, 0},
    {6, PackLintKind::Sprite, 0, nullptr, 0},
    {9, PackLintKind::Sprite, 0, nullptr, 0},
    {11, PackLintKind::Strip, 47, nullptr, 500},
    {13, PackLintKind::Sprite, 0, nullptr, 0},
    {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::Plain, 0, nullptr, 0},
    {18, PackLintKind::Plain, 0, nullptr, 0},
    {19, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {20, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {21, PackLintKind::Sprite, 0, nullptr, 0},
    {22, PackLintKind::Sprite, 0, nullptr, 0},
    {26, PackLintKind::Plain, 0, nullptr, 0},
    {27, PackLintKind::Plain, 0, nullptr, 0},
    {28, PackLintKind::Plain, 0, nullptr, 0},
    {29, PackLintKind::Sprite, 0, nullptr, 0},
    {30, PackLintKind::Sprite, 0, nullptr, 0},
    {31, PackLintKind::Plain, 0, nullptr, 0},
    {32, PackLintKind::Plain, 0, nullptr, 0},
    {33, PackLintKind::Plain, 0, nullptr, 0},
    {34, PackLintKind::Plain, 0, nullptr, 0},
    {35, PackLintKind::Plain, 0, nullptr, 0},
    {36, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

// The equation exercises' forms: the answer strip, the question line's strip (19 glyphs each) and the line.
constexpr uint32_t FORM_EQUATION_CALCULATE = 0x06000090;
constexpr uint32_t FORM_EQUATION_PICK = 0x060000D0;
inline constexpr PackLintControl EQUATION_CONTROLS[] = {
    {0, PackLintKind::Strip, 19, nullptr, 0},
    {1, PackLintKind::Strip, 19, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},
};

// The help box: the slide's target, the font, the two text areas, the four edges and the corners, all with masks.
constexpr uint32_t FORM_PLAY_HELP_BASE = 0x060000E0;
inline constexpr PackLintControl PLAY_HELP_CONTROLS[] = {
    {0, PackLintKind::Plain, 0, nullptr, 0},
    {1, PackLintKind::Plain, 0, nullptr, 0},
    {2, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {3, PackLintKind::Callback, 0, nullptr, 0},
    {4, PackLintKind::Callback, 0, nullptr, 0},
    {5, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {6, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {7, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {8, PackLintKind::MaskedStrip, 1, nullptr, 0},
    {9, PackLintKind::MaskedStrip, 4, nullptr, 500},
};

inline constexpr PackLintForm PACK_LINT_FORMS[] = {
    {FORM_DATA_CHECK, "data check", DATA_CHECK_CONTROLS,
     static_cast<int32_t>(sizeof DATA_CHECK_CONTROLS / sizeof DATA_CHECK_CONTROLS[0])},
    {FORM_FOUR_NUMBERS, "four numbers", FOUR_NUMBERS_CONTROLS, PACK_LINT_COUNT(FOUR_NUMBERS_CONTROLS)},
    {FORM_DRIFTING_NUMBERS, "drifting numbers", DRIFTING_NUMBERS_CONTROLS, PACK_LINT_COUNT(DRIFTING_NUMBERS_CONTROLS)},
    {FORM_COLOURED_NUMBERS, "coloured numbers", COLOURED_NUMBERS_CONTROLS, PACK_LINT_COUNT(COLOURED_NUMBERS_CONTROLS)},
    {FORM_LIT_BOXES, "lit boxes", LIT_BOXES_CONTROLS, PACK_LINT_COUNT(LIT_BOXES_CONTROLS)},
    PACK_LINT_LETTER_FORMS,
    PACK_LINT_REACTION_FORMS,
    {FORM_PLAY_SCREEN_BASE, "game screen", PLAY_SCREEN_CONTROLS,
     static_cast<int32_t>(sizeof PLAY_SCREEN_CONTROLS / sizeof PLAY_SCREEN_CONTROLS[0])},
    PACK_LINT_COUNTING_FORMS{FORM_PLAY_SCREEN_BASE, "game screen", PLAY_SCREEN_CONTROLS,
                             static_cast<int32_t>(sizeof PLAY_SCREEN_CONTROLS / sizeof PLAY_SCREEN_CONTROLS[0])},
    {FORM_PLAY_COUNTDOWN_BASE, "countdown", PLAY_COUNTDOWN_CONTROLS,
     static_cast<int32_t>(sizeof PLAY_COUNTDOWN_CONTROLS / sizeof PLAY_COUNTDOWN_CONTROLS[0])},
    {FORM_MENU_MAIN_BASE, "menu main", MENU_MAIN_CONTROLS,
     static_cast<int32_t>(sizeof MENU_MAIN_CONTROLS / sizeof MENU_MAIN_CONTROLS[0])},
    {FORM_MENU_DETAILS_BASE, "menu details", MENU_DETAILS_CONTROLS,
     static_cast<int32_t>(sizeof MENU_DETAILS_CONTROLS / sizeof MENU_DETAILS_CONTROLS[0])},
    {FORM_MENU_TROPHY_BASE, "menu trophy", MENU_TROPHY_CONTROLS,
     static_cast<int32_t>(sizeof MENU_TROPHY_CONTROLS / sizeof MENU_TROPHY_CONTROLS[0])},
    {FORM_MENU_ABOUT_BASE, "menu about", MENU_ABOUT_CONTROLS,
     static_cast<int32_t>(sizeof MENU_ABOUT_CONTROLS / sizeof MENU_ABOUT_CONTROLS[0])},
    {FORM_MENU_PROFILES_BASE, "menu profiles", MENU_PROFILES_CONTROLS,
     static_cast<int32_t>(sizeof MENU_PROFILES_CONTROLS / sizeof MENU_PROFILES_CONTROLS[0])},
    {FORM_EQUATION_CALCULATE, "calculate", EQUATION_CONTROLS,
     static_cast<int32_t>(sizeof EQUATION_CONTROLS / sizeof EQUATION_CONTROLS[0])},
    {FORM_EQUATION_PICK, "pick equation", EQUATION_CONTROLS,
     static_cast<int32_t>(sizeof EQUATION_CONTROLS / sizeof EQUATION_CONTROLS[0])},
    {FORM_PLAY_HELP_BASE, "help box", PLAY_HELP_CONTROLS,
     static_cast<int32_t>(sizeof PLAY_HELP_CONTROLS / sizeof PLAY_HELP_CONTROLS[0])},
    {FORM_COMPARISON_NUMBERS, "comparison numbers", COMPARISON_NUMBERS_CONTROLS,
     AnalysisLintCount(COMPARISON_NUMBERS_CONTROLS)},
    {FORM_SHAPE_SEQUENCE, "shape sequence", SHAPE_SEQUENCE_CONTROLS, AnalysisLintCount(SHAPE_SEQUENCE_CONTROLS)},
    {FORM_NUMBER_SEQUENCE, "number sequence", NUMBER_SEQUENCE_CONTROLS, AnalysisLintCount(NUMBER_SEQUENCE_CONTROLS)},
    {FORM_OPEN_DICE, "open dice", OPEN_DICE_CONTROLS, AnalysisLintCount(OPEN_DICE_CONTROLS)},
    {FORM_PICTURE_GRID, "picture grid", PICTURE_GRID_CONTROLS, AnalysisLintCount(PICTURE_GRID_CONTROLS)},
    {FORM_COMPARE_PICTURES, "compare pictures", COMPARE_PICTURES_CONTROLS,
     AnalysisLintCount(COMPARE_PICTURES_CONTROLS)},
    {FORM_NUMBERED_AREA, "numbered area", NUMBERED_AREA_CONTROLS, AnalysisLintCount(NUMBERED_AREA_CONTROLS)},
    {FORM_COLOURED_DIGITS, "coloured digits", COLOURED_DIGITS_CONTROLS,
     static_cast<int32_t>(sizeof COLOURED_DIGITS_CONTROLS / sizeof COLOURED_DIGITS_CONTROLS[0])},
    {FORM_COLOURED_CIRCLES, "coloured circles", COLOURED_CIRCLES_CONTROLS,
     static_cast<int32_t>(sizeof COLOURED_CIRCLES_CONTROLS / sizeof COLOURED_CIRCLES_CONTROLS[0])},
    {FORM_PICTURE_POSITION, "picture position", PICTURE_POSITION_CONTROLS,
     static_cast<int32_t>(sizeof PICTURE_POSITION_CONTROLS / sizeof PICTURE_POSITION_CONTROLS[0])},
    {FORM_SHAPE_POSITION, "shape position", SHAPE_POSITION_CONTROLS,
     static_cast<int32_t>(sizeof SHAPE_POSITION_CONTROLS / sizeof SHAPE_POSITION_CONTROLS[0])},
};
