// Pack lint rows of the equation and sum exercises' forms: four numbers, drifting numbers, coloured numbers and lit
// boxes, with every control their exercises touch (the shared forms list the union of their users).
#pragma once

#include <cstdint>

// Form ids of variant 0.
constexpr uint32_t FORM_FOUR_NUMBERS = 0x060000A0;
// A form's base id: variant v is base + v, so variant 2 here is 0x060000F2. The next base,
// 0x06000100, lies 0x10 higher, which leaves room for variants 0 to 15 before the ids of the two
// forms would meet.
constexpr uint32_t FORM_DRIFTING_NUMBERS = 0x060000F0;
constexpr uint32_t FORM_COLOURED_NUMBERS = 0x06000100;
// FORM_COLOURED_LETTER starts at 0x06000160, so a variant 16 of this form would carry that form's
// id.
constexpr uint32_t FORM_LIT_BOXES = 0x06000150;

// PackLintControl and PackLintKind must be declared before this header is included. Frame counts
// are minimums: '.' is index 18 in the question order, so the strip needs 19 frames. The closing 0
// says that time does not pick the frames.
inline constexpr PackLintControl FOUR_NUMBERS_CONTROLS[] = {
    {0, PackLintKind::Strip, 4, nullptr, 0},   // "ULRD" arrows
    {1, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {2, PackLintKind::Strip, 19, nullptr, 0},  // "0123456789+-*/=?o_."
    {3, PackLintKind::Plain, 0, nullptr, 0},  {4, PackLintKind::Plain, 0, nullptr, 0},
    {5, PackLintKind::Plain, 0, nullptr, 0},  {6, PackLintKind::Plain, 0, nullptr, 0},
    {7, PackLintKind::Plain, 0, nullptr, 0},
};

// The operator strip needs 14 frames because '/' is index 13 in its order. Controls 2 to 13 are
// bare rectangles, so their frame count and glyph order stay 0 and null.
inline constexpr PackLintControl DRIFTING_NUMBERS_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {1, PackLintKind::Strip, 14, nullptr, 0},  // "0123456789+-*/"
    {2, PackLintKind::Plain, 0, nullptr, 0},  {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},  {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},  {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0}, {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0}, {13, PackLintKind::Plain, 0, nullptr, 0},
};

// Each colour has its own ten-digit strip, so a colour is chosen by control and a digit by frame.
// A strip cut to nine frames would fail its row even if the other four were complete.
inline constexpr PackLintControl COLOURED_NUMBERS_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {1, PackLintKind::Strip, 10, nullptr, 0},  // blue
    {2, PackLintKind::Strip, 10, nullptr, 0},  // green
    {3, PackLintKind::Strip, 10, nullptr, 0},  // yellow
    {4, PackLintKind::Strip, 10, nullptr, 0},  // red
    {5, PackLintKind::Plain, 0, nullptr, 0},  {6, PackLintKind::Plain, 0, nullptr, 0},
    {7, PackLintKind::Plain, 0, nullptr, 0},  {8, PackLintKind::Plain, 0, nullptr, 0},
    {9, PackLintKind::Plain, 0, nullptr, 0},  {10, PackLintKind::Plain, 0, nullptr, 0},
    {11, PackLintKind::Plain, 0, nullptr, 0}, {12, PackLintKind::Plain, 0, nullptr, 0},
    {13, PackLintKind::Plain, 0, nullptr, 0}, {14, PackLintKind::Plain, 0, nullptr, 0},
    {15, PackLintKind::Plain, 0, nullptr, 0}, {16, PackLintKind::Plain, 0, nullptr, 0},
    {17, PackLintKind::Plain, 0, nullptr, 0},
};

// Control 3 holds the state of a box as a frame, 0 for dark and 1 for lit, hence two frames. The
// labels have a separate ten-frame strip for each state.
inline constexpr PackLintControl LIT_BOXES_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {1, PackLintKind::Strip, 10, nullptr, 0},  // dark-box labels
    {2, PackLintKind::Strip, 10, nullptr, 0},  // lit-box labels
    {3, PackLintKind::Strip, 2, nullptr, 0},   // "01": dark, lit
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},  {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},  {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0}, {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0}, {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0}, {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0}, {17, PackLintKind::Plain, 0, nullptr, 0},
    {18, PackLintKind::Plain, 0, nullptr, 0}, {19, PackLintKind::Plain, 0, nullptr, 0},
    {20, PackLintKind::Plain, 0, nullptr, 0}, {21, PackLintKind::Plain, 0, nullptr, 0},
};

// Takes the array itself: a pointer would give the pointer's size divided by one row's size, not
// the row count. FOUR_NUMBERS_CONTROLS has eight rows and gives 8. The letter and reaction form
// macros expand it too, so it must be defined by the point where they are used.
#define PACK_LINT_COUNT(controls) static_cast<int32_t>(sizeof controls / sizeof controls[0])
