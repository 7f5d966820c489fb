// Pack lint rows of the memory exercises' own forms: coloured digits, coloured circles, picture places and shape
// cells. Their shared forms (four numbers, drifting numbers, picture grid) are linted with their other users.
#pragma once

#include <cstdint>

// Form ids of variant 0.
constexpr uint32_t FORM_COLOURED_DIGITS = 0x06000120;
constexpr uint32_t FORM_COLOURED_CIRCLES = 0x060001D0;
constexpr uint32_t FORM_PICTURE_POSITION = 0x060001F0;
constexpr uint32_t FORM_SHAPE_POSITION = 0x060001A0;

// The coloured digits: answer strips, shown strips (ten digits each) and the shown digit.
inline constexpr PackLintControl COLOURED_DIGITS_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0}, {1, PackLintKind::Strip, 10, nullptr, 0},
    {2, PackLintKind::Strip, 10, nullptr, 0}, {3, PackLintKind::Strip, 10, nullptr, 0},
    {4, PackLintKind::Strip, 10, nullptr, 0}, {5, PackLintKind::Strip, 10, nullptr, 0},
    {6, PackLintKind::Strip, 10, nullptr, 0}, {7, PackLintKind::Strip, 10, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},
};

// The coloured circles: dark and lit circles, plain and lit swatches ("0123" each), and the four circles.
inline constexpr PackLintControl COLOURED_CIRCLES_CONTROLS[] = {
    {0, PackLintKind::Strip, 4, nullptr, 500}, {1, PackLintKind::Strip, 4, nullptr, 500},
    {2, PackLintKind::Strip, 4, nullptr, 500}, {3, PackLintKind::Strip, 4, nullptr, 500},
    {4, PackLintKind::Plain, 0, nullptr, 0},   {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},   {7, PackLintKind::Plain, 0, nullptr, 0},
};

// The picture places: the place strip "0123456789?o", twelve places and the answer pictures.
inline constexpr PackLintControl PICTURE_POSITION_CONTROLS[] = {
    {0, PackLintKind::Strip, 12, nullptr, 500}, {1, PackLintKind::Plain, 0, nullptr, 0},
    {2, PackLintKind::Plain, 0, nullptr, 0},    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},    {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},   {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0},   {13, PackLintKind::Strip, 10, nullptr, 500},
};

// The shape cells: the frame strip "01", answer shapes and shapes ("a".."p"), six frames and six shapes.
inline constexpr PackLintControl SHAPE_POSITION_CONTROLS[] = {
    {0, PackLintKind::Strip, 2, nullptr, 500},  {1, PackLintKind::Strip, 16, nullptr, 500},
    {2, PackLintKind::Strip, 16, nullptr, 500}, {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},    {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},   {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0},   {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0},
};
