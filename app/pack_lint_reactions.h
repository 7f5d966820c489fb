// Pack lint rows of the reaction exercises' forms: changing colours, the fruit cross, fruit reels, crossing balls,
// balls in line and the moving target, with every control their exercises touch (the fruit cross lists the union of
// its two users). ChangingEquation uses the equation form, which has its own rows.
#pragma once

#include <cstdint>

// Form ids of variant 0.
constexpr uint32_t FORM_CHANGING_COLORS = 0x060003F0;
constexpr uint32_t FORM_FRUIT_CROSS = 0x06000400;
constexpr uint32_t FORM_TWO_FRUITS = 0x06000410;
constexpr uint32_t FORM_MOVING_TARGET = 0x06000420;
constexpr uint32_t FORM_MANY_BALLS = 0x06000430;
constexpr uint32_t FORM_ONE_BALL = 0x06000450;

inline constexpr PackLintControl CHANGING_COLORS_CONTROLS[] = {
    {0, PackLintKind::Strip, 4, nullptr, 0},  // "0123": one cell per colour
    {1, PackLintKind::Plain, 0, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},
    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},
    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},
    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},
    {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},
    {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0},
    {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0},
    {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::Plain, 0, nullptr, 0},
    {18, PackLintKind::Plain, 0, nullptr, 0},
    {19, PackLintKind::Plain, 0, nullptr, 0},
    {20, PackLintKind::Plain, 0, nullptr, 0},
    {21, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

inline constexpr PackLintControl FRUIT_CROSS_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // the fruits on their places
    {1, PackLintKind::Strip, 10, nullptr, 0},  // the fruits of the task line
    {2, PackLintKind::Plain, 0, nullptr, 0},
    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},
    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},   // the sought fruit
    {7, PackLintKind::Strip, 10, nullptr, 0},  // the fruits on the answer buttons
    {8, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

inline constexpr PackLintControl TWO_FRUITS_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // the fruits
    {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},
    {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0},
    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},
    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},
    {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},
    {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0},
    {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0},
    {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

inline constexpr PackLintControl ONE_BALL_CONTROLS[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},  // the field
    {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0},
    {3, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  // the speed divisor
};

inline constexpr PackLintControl MANY_BALLS_CONTROLS[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0}, {1, PackLintKind::Sprite, 0, nullptr, 0},
    {2, PackLintKind::Sprite, 0, nullptr, 0}, {3, PackLintKind::Sprite, 0, nullptr, 0},
    {4, PackLintKind::Sprite, 0, nullptr, 0}, {5, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

inline constexpr PackLintControl MOVING_TARGET_CONTROLS[] = {
    {0, PackLintKind::Sprite, 0, nullptr, 0},   // the target
    {1, PackLintKind::Strip, 2, nullptr, 100},  // the hit marker, played once
    {2, PackLintKind::Sprite, 0, nullptr, 0},   // the gun
    {3, PackLintKind::Sprite, 0, nullptr, 0},   // the shot
    {4, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
};

// The rows of PACK_LINT_FORMS, for one line there.
// clang-format off
#define PACK_LINT_REACTION_FORMS                                                                                     \
    {FORM_CHANGING_COLORS, "changing colours", CHANGING_COLORS_CONTROLS, PACK_LINT_COUNT(CHANGING_COLORS_CONTROLS)}, \
    {FORM_FRUIT_CROSS, "fruit cross", FRUIT_CROSS_CONTROLS, PACK_LINT_COUNT(FRUIT_CROSS_CONTROLS)},                  \
    {FORM_TWO_FRUITS, "fruit reels", TWO_FRUITS_CONTROLS, PACK_LINT_COUNT(TWO_FRUITS_CONTROLS)},                     \
    {FORM_ONE_BALL, "crossing balls", ONE_BALL_CONTROLS, PACK_LINT_COUNT(ONE_BALL_CONTROLS)},                        \
    {FORM_MANY_BALLS, "balls in line", MANY_BALLS_CONTROLS, PACK_LINT_COUNT(MANY_BALLS_CONTROLS)},                   \
    {FORM_MOVING_TARGET, "moving target", MOVING_TARGET_CONTROLS, PACK_LINT_COUNT(MOVING_TARGET_CONTROLS)}
// clang-format on
