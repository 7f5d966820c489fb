// Pack lint rows of the counting exercises' forms: GroupAddition's places, NumberTree's pyramid, PictureMath's two
// groups and InDaHouse's house with its figures, with every control their code touches.
#pragma once

#include <cstdint>

// Form ids of variant 0.
constexpr uint32_t FORM_GROUP_ADDITION = 0x06000130;
constexpr uint32_t FORM_NUMBER_TREE = 0x06000110;
constexpr uint32_t FORM_PICTURE_MATH = 0x06000210;
constexpr uint32_t FORM_IN_DA_HOUSE = 0x06000250;

#define PACK_LINT_PLAIN(id)                    \
    {                                          \
        id, PackLintKind::Plain, 0, nullptr, 0 \
    }
#define PACK_LINT_SPRITE(id)                    \
    {                                           \
        id, PackLintKind::Sprite, 0, nullptr, 0 \
    }

inline constexpr PackLintControl GROUP_ADDITION_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {1, PackLintKind::Strip, 10, nullptr, 0},  // place digits
    // The places: (row r, column c) is 2 + 6r + c; control 2 gives their size.
    PACK_LINT_PLAIN(2),
    PACK_LINT_PLAIN(3),
    PACK_LINT_PLAIN(4),
    PACK_LINT_PLAIN(5),
    PACK_LINT_PLAIN(6),
    PACK_LINT_PLAIN(7),
    PACK_LINT_PLAIN(8),
    PACK_LINT_PLAIN(9),
    PACK_LINT_PLAIN(10),
    PACK_LINT_PLAIN(11),
    PACK_LINT_PLAIN(12),
    PACK_LINT_PLAIN(13),
    PACK_LINT_PLAIN(14),
    PACK_LINT_PLAIN(15),
    PACK_LINT_PLAIN(16),
    PACK_LINT_PLAIN(17),
    PACK_LINT_PLAIN(18),
    PACK_LINT_PLAIN(19),
    PACK_LINT_PLAIN(20),
    PACK_LINT_PLAIN(21),
    PACK_LINT_PLAIN(22),
    PACK_LINT_PLAIN(23),
    PACK_LINT_PLAIN(24),
    PACK_LINT_PLAIN(25),
    PACK_LINT_PLAIN(26),
    PACK_LINT_PLAIN(27),
    PACK_LINT_PLAIN(28),
    PACK_LINT_PLAIN(29),
    PACK_LINT_PLAIN(30),
    PACK_LINT_PLAIN(31),
    PACK_LINT_PLAIN(32),
    PACK_LINT_PLAIN(33),
    PACK_LINT_PLAIN(34),
    PACK_LINT_PLAIN(35),
    PACK_LINT_PLAIN(36),
    PACK_LINT_PLAIN(37),
};

inline constexpr PackLintControl NUMBER_TREE_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {1, PackLintKind::Strip, 16, nullptr, 0},  // "0123456789+-*/=?"
    // The boxes: bottom row 2..5, then 6..8, 9..10, the top 11.
    PACK_LINT_SPRITE(2),
    PACK_LINT_SPRITE(3),
    PACK_LINT_SPRITE(4),
    PACK_LINT_SPRITE(5),
    PACK_LINT_SPRITE(6),
    PACK_LINT_SPRITE(7),
    PACK_LINT_SPRITE(8),
    PACK_LINT_SPRITE(9),
    PACK_LINT_SPRITE(10),
    PACK_LINT_SPRITE(11),
    // Their numbers, box + 10.
    PACK_LINT_PLAIN(12),
    PACK_LINT_PLAIN(13),
    PACK_LINT_PLAIN(14),
    PACK_LINT_PLAIN(15),
    PACK_LINT_PLAIN(16),
    PACK_LINT_PLAIN(17),
    PACK_LINT_PLAIN(18),
    PACK_LINT_PLAIN(19),
    PACK_LINT_PLAIN(20),
    PACK_LINT_PLAIN(21),
};

inline constexpr PackLintControl PICTURE_MATH_CONTROLS[] = {
    {0, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {1, PackLintKind::Strip, 10, nullptr, 0},  // ten picture kinds, "0123456789"
    {2, PackLintKind::Strip, 4, nullptr, 0},   // "+-*/"
    // The first group 3..14, the second 15..26, the operator 27.
    PACK_LINT_PLAIN(3),
    PACK_LINT_PLAIN(4),
    PACK_LINT_PLAIN(5),
    PACK_LINT_PLAIN(6),
    PACK_LINT_PLAIN(7),
    PACK_LINT_PLAIN(8),
    PACK_LINT_PLAIN(9),
    PACK_LINT_PLAIN(10),
    PACK_LINT_PLAIN(11),
    PACK_LINT_PLAIN(12),
    PACK_LINT_PLAIN(13),
    PACK_LINT_PLAIN(14),
    PACK_LINT_PLAIN(15),
    PACK_LINT_PLAIN(16),
    PACK_LINT_PLAIN(17),
    PACK_LINT_PLAIN(18),
    PACK_LINT_PLAIN(19),
    PACK_LINT_PLAIN(20),
    PACK_LINT_PLAIN(21),
    PACK_LINT_PLAIN(22),
    PACK_LINT_PLAIN(23),
    PACK_LINT_PLAIN(24),
    PACK_LINT_PLAIN(25),
    PACK_LINT_PLAIN(26),
    PACK_LINT_PLAIN(27),
};

inline constexpr PackLintControl IN_DA_HOUSE_CONTROLS[] = {
    {0, PackLintKind::Strip, 5, nullptr, 0},  // poses "01234"
    // The figures at their homes; control 1 gives the figure size.
    PACK_LINT_PLAIN(1),
    PACK_LINT_PLAIN(2),
    PACK_LINT_PLAIN(3),
    PACK_LINT_PLAIN(4),
    PACK_LINT_PLAIN(5),
    PACK_LINT_PLAIN(6),
    PACK_LINT_PLAIN(7),
    PACK_LINT_PLAIN(8),
    PACK_LINT_PLAIN(9),
    PACK_LINT_PLAIN(10),
    PACK_LINT_PLAIN(11),
    PACK_LINT_PLAIN(12),
    PACK_LINT_PLAIN(13),
    PACK_LINT_PLAIN(14),
    PACK_LINT_PLAIN(15),
    PACK_LINT_PLAIN(16),
    PACK_LINT_PLAIN(17),
    PACK_LINT_PLAIN(18),
    PACK_LINT_SPRITE(19),                       // the house, covering the figures inside
    {20, PackLintKind::Strip, 10, nullptr, 0},  // answer digits
    {21, PackLintKind::Strip, 10, nullptr, 0},  // count digits
    PACK_LINT_PLAIN(22),                        // the count at the reveal
};

#undef PACK_LINT_PLAIN
#undef PACK_LINT_SPRITE

// The rows to list in the pack lint table.
#define PACK_LINT_COUNTING_SIZE(controls) static_cast<int32_t>(sizeof controls / sizeof controls[0])
#define PACK_LINT_COUNTING_FORMS                                                                                    \
    {FORM_GROUP_ADDITION, "group addition", GROUP_ADDITION_CONTROLS,                                                \
     PACK_LINT_COUNTING_SIZE(GROUP_ADDITION_CONTROLS)},                                                             \
        {FORM_NUMBER_TREE, "number tree", NUMBER_TREE_CONTROLS, PACK_LINT_COUNTING_SIZE(NUMBER_TREE_CONTROLS)},     \
        {FORM_PICTURE_MATH, "picture math", PICTURE_MATH_CONTROLS, PACK_LINT_COUNTING_SIZE(PICTURE_MATH_CONTROLS)}, \
        {FORM_IN_DA_HOUSE, "in da house", IN_DA_HOUSE_CONTROLS, PACK_LINT_COUNTING_SIZE(IN_DA_HOUSE_CONTROLS)},
