// Pack lint rows of the comparison, sequence and picture exercises' forms: every control their exercises touch
// (the shared forms list the union of their users).
#pragma once

#include <cstdint>

// Form ids of variant 0.
constexpr uint32_t FORM_COMPARISON_NUMBERS = 0x060000A0;
// This is the module form base 0x6000000 plus the offset 0x190 of the ShapeSequence row in the
// module table; the two must change together. Its control list has 18 rows: strips 0..2, then the
// fifteen places as plain controls 3..17.
constexpr uint32_t FORM_SHAPE_SEQUENCE = 0x06000190;
// Matches offset 0x1B0 of the NumberSequence row. The list has 15 rows, ids 0..14. The first two
// strips have 11 frames, ten digits and the minus sign, and the twelve terms are the plain
// controls 3..14.
constexpr uint32_t FORM_NUMBER_SEQUENCE = 0x060001B0;
// Matches offset 0x1C0 of the OpenDice row. The list has ten rows: four strips, 0..3, and the six
// faces as plain controls 4..9. The "?" and blank faces are strips of one frame each, apart from
// the six-frame strips, so a pip value of 0..5 can never select them.
constexpr uint32_t FORM_OPEN_DICE = 0x060001C0;
// Offset 0x1E0 belongs to two rows of the module table, PictureMemory and PictureCount, so the
// control list has to cover what both of them touch. It has 28 rows: strips 0 and 1, the 25 cells
// as plain controls 2..26, and strip 27 for the task line. Dropping a row because one exercise
// does not need it would lose the check for the other.
constexpr uint32_t FORM_PICTURE_GRID = 0x060001E0;
// Matches offset 0x200 of the ComparePictures row. The control list skips id 2, so its 27 rows run
// up to id 27 and a row's position is not its control id: position 2 holds control 3. Look at the
// id field instead of indexing by control. The answer strip differs from those of the other lists
// here, as it gives its glyphs as a text, with a frame count of 0, instead of a number of frames.
constexpr uint32_t FORM_COMPARE_PICTURES = 0x06000200;
// Matches offset 0x220 of the NumberedArea row. This is the longest list here, 51 rows with ids
// 0..50: three strips, then 48 plain controls, 3..50, for the 24 cells and their 24 numbers. If
// the grid changes size, both groups have to change, and the ids of the second group move with the
// length of the first.
constexpr uint32_t FORM_NUMBERED_AREA = 0x06000220;

// The four numbers: arrows "ULRD", answer digits, "0123456789+-*/=?o_.", the four places and the centre.
inline constexpr PackLintControl COMPARISON_NUMBERS_CONTROLS[] = {
    {0, PackLintKind::Strip, 4, nullptr, 0},  {1, PackLintKind::Strip, 10, nullptr, 0},
    {2, PackLintKind::Strip, 19, nullptr, 0}, {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},  {7, PackLintKind::Plain, 0, nullptr, 0},
};

// Sixteen answer shapes, sixteen shapes, the "?" and the fifteen places.
inline constexpr PackLintControl SHAPE_SEQUENCE_CONTROLS[] = {
    {0, PackLintKind::Strip, 16, nullptr, 500}, {1, PackLintKind::Strip, 16, nullptr, 500},
    {2, PackLintKind::Strip, 1, nullptr, 0},    {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},    {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},    {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},    {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0},   {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0},   {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0},   {15, PackLintKind::Plain, 0, nullptr, 0},
    {16, PackLintKind::Plain, 0, nullptr, 0},   {17, PackLintKind::Plain, 0, nullptr, 0},
};

// Answers and terms "0123456789-", the "?" and the twelve terms.
inline constexpr PackLintControl NUMBER_SEQUENCE_CONTROLS[] = {
    {0, PackLintKind::Strip, 11, nullptr, 0}, {1, PackLintKind::Strip, 11, nullptr, 0},
    {2, PackLintKind::Strip, 1, nullptr, 0},  {3, PackLintKind::Plain, 0, nullptr, 0},
    {4, PackLintKind::Plain, 0, nullptr, 0},  {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},  {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},  {9, PackLintKind::Plain, 0, nullptr, 0},
    {10, PackLintKind::Plain, 0, nullptr, 0}, {11, PackLintKind::Plain, 0, nullptr, 0},
    {12, PackLintKind::Plain, 0, nullptr, 0}, {13, PackLintKind::Plain, 0, nullptr, 0},
    {14, PackLintKind::Plain, 0, nullptr, 0},
};

// Answer faces and pip faces "012345", the "?" face, the blank face and the six faces.
inline constexpr PackLintControl OPEN_DICE_CONTROLS[] = {
    {0, PackLintKind::Strip, 6, nullptr, 500}, {1, PackLintKind::Strip, 6, nullptr, 500},
    {2, PackLintKind::Strip, 1, nullptr, 500}, {3, PackLintKind::Strip, 1, nullptr, 500},
    {4, PackLintKind::Plain, 0, nullptr, 0},   {5, PackLintKind::Plain, 0, nullptr, 0},
    {6, PackLintKind::Plain, 0, nullptr, 0},   {7, PackLintKind::Plain, 0, nullptr, 0},
    {8, PackLintKind::Plain, 0, nullptr, 0},   {9, PackLintKind::Plain, 0, nullptr, 0},
};

// Answer digits, ten picture kinds, the 25 cells and the task line's ten kinds.
inline constexpr PackLintControl PICTURE_GRID_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0}, {1, PackLintKind::Strip, 10, nullptr, 500},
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
    {26, PackLintKind::Plain, 0, nullptr, 0}, {27, PackLintKind::Strip, 10, nullptr, 500},
};

// The answer font in the application's order, ten picture kinds, the two groups and the task line's kinds.
inline constexpr PackLintControl COMPARE_PICTURES_CONTROLS[] = {
    {0, PackLintKind::FontStrip, 0, APP_GLYPH_ORDER.text, 0},
    {1, PackLintKind::Strip, 10, nullptr, 500},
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
    {21, PackLintKind::Plain, 0, nullptr, 0},
    {22, PackLintKind::Plain, 0, nullptr, 0},
    {23, PackLintKind::Plain, 0, nullptr, 0},
    {24, PackLintKind::Plain, 0, nullptr, 0},
    {25, PackLintKind::Plain, 0, nullptr, 0},
    {26, PackLintKind::Plain, 0, nullptr, 0},
    {27, PackLintKind::Strip, 10, nullptr, 500},
};

// Arrows "ULRD", the cell looks "01", digits, the 24 cells and the 24 numbers.
inline constexpr PackLintControl NUMBERED_AREA_CONTROLS[] = {
    {0, PackLintKind::Strip, 4, nullptr, 0},  {1, PackLintKind::Strip, 2, nullptr, 500},
    {2, PackLintKind::Strip, 10, nullptr, 0}, {3, PackLintKind::Plain, 0, nullptr, 0},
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
    {32, PackLintKind::Plain, 0, nullptr, 0}, {33, PackLintKind::Plain, 0, nullptr, 0},
    {34, PackLintKind::Plain, 0, nullptr, 0}, {35, PackLintKind::Plain, 0, nullptr, 0},
    {36, PackLintKind::Plain, 0, nullptr, 0}, {37, PackLintKind::Plain, 0, nullptr, 0},
    {38, PackLintKind::Plain, 0, nullptr, 0}, {39, PackLintKind::Plain, 0, nullptr, 0},
    {40, PackLintKind::Plain, 0, nullptr, 0}, {41, PackLintKind::Plain, 0, nullptr, 0},
    {42, PackLintKind::Plain, 0, nullptr, 0}, {43, PackLintKind::Plain, 0, nullptr, 0},
    {44, PackLintKind::Plain, 0, nullptr, 0}, {45, PackLintKind::Plain, 0, nullptr, 0},
    {46, PackLintKind::Plain, 0, nullptr, 0}, {47, PackLintKind::Plain, 0, nullptr, 0},
    {48, PackLintKind::Plain, 0, nullptr, 0}, {49, PackLintKind::Plain, 0, nullptr, 0},
    {50, PackLintKind::Plain, 0, nullptr, 0},
};

// Takes the array by reference, so the compiler deduces N from its type and nobody has to keep a
// count by hand when rows are added. The parameter has no name because its contents are never
// read. A plain pointer does not match and fails to compile, whereas a sizeof division would
// accept it and give a wrong number. Being constexpr, the result can be used in the initialiser of
// a constant table.
template <size_t N>
constexpr int32_t AnalysisLintCount(const PackLintControl (&)[N])
{
    // Converts the unsigned size_t to the signed 32-bit count explicitly; the lists here have at
    // most 51 rows, so nothing is lost. The result is the number of rows, not the highest control
    // id plus one: SHAPE_SEQUENCE_CONTROLS gives 18 for ids 0..17, but COMPARE_PICTURES_CONTROLS
    // gives 27 although its last id is 27, because of the gap at 2.
    return static_cast<int32_t>(N);
}
