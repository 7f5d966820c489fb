// The reference times of the exercises: one constant table of ten levels per table type 1..46.
// Type 4 keeps entries of four words (the fourth unused), so its lookups step by 16 bytes.
#include "app/level_table.h"

namespace {

// Stores the per-level numbers of the exercises as constant tables and hands out pointers to
// single entries. A lookup in GetLevelParams first asks GetLevelCount how many levels the type
// has, which turns away unknown types and bad levels in one comparison. It then picks the storage:
// the wide table for type 4, the one-entry table for type 38, the pointer array for the rest. The
// methods keep no state, so calls may come in any order. An entry's position is its level, while
// its variant field may hold another number, so rows must not be sorted by variant.
struct LevelParamsWide {
    // Placed first, so its address is also that of the whole entry. GetLevelParams returns a
    // pointer to this part, which gives callers the same three-word layout for type 4 as for the
    // other types.
    LevelParams params;
    // Zero in all ten rows of TYPE4_LEVELS and read by no lookup here; its only effect is to widen
    // the step from one level to the next from 12 to 16 bytes.
    int32_t unused;
};

// The rows are filled by position: {800, 100, 0} means referenceTime 800, weight 100, variant 0. A
// field appended to LevelParams would become zero in each row without a compile error, so this
// check stops the build until the tables have been looked at as well.
static_assert(sizeof(LevelParams) == 12, "a level entry is three words");
// The two sizes must differ for the separate path of type 4 to make sense. Stepping through
// TYPE4_LEVELS by 12 bytes would start level 1 at the unused word of level 0 and read {0, 3000,
// 100} instead of {3000, 100, 9}.
static_assert(sizeof(LevelParamsWide) == 16, "a wide level entry is four words");

// LargestNumber
const LevelParams TYPE1_LEVELS[LEVELS_PER_TABLE] = {
    {800, 100, 0},  {800, 100, 1},  {800, 100, 2},  {900, 100, 3},  {900, 100, 4},
    {1000, 100, 5}, {1000, 100, 6}, {1100, 100, 8}, {1100, 100, 9}, {1300, 100, 7},
};
// ArrangeInOrder
const LevelParams TYPE2_LEVELS[LEVELS_PER_TABLE] = {
    {1800, 100, 0}, {1700, 100, 1}, {2000, 100, 2}, {2000, 100, 3}, {2000, 100, 6},
    {2300, 100, 4}, {2400, 100, 5}, {2700, 100, 8}, {2700, 100, 9}, {2700, 100, 7},
};
// PickASymbol2
const LevelParams TYPE3_LEVELS[LEVELS_PER_TABLE] = {
    {2000, 100, 0}, {2100, 100, 3}, {2600, 100, 1}, {2700, 100, 2}, {2700, 100, 4},
    {3150, 100, 5}, {3000, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// NumberMemory
const LevelParamsWide TYPE4_LEVELS[LEVELS_PER_TABLE] = {
    {{3000, 100, 8}, 0}, {{3000, 100, 9}, 0}, {{1450, 100, 0}, 0}, {{1650, 100, 1}, 0}, {{1900, 100, 2}, 0},
    {{2250, 100, 3}, 0}, {{2500, 100, 4}, 0}, {{3000, 100, 5}, 0}, {{3450, 100, 6}, 0}, {{3700, 100, 7}, 0},
};
// ThreeNumbers
const LevelParams TYPE5_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 8}, {1400, 100, 0}, {1500, 100, 1}, {1700, 100, 2}, {1600, 100, 5},
    {2000, 100, 3}, {2050, 100, 4}, {2000, 100, 6}, {3000, 100, 7}, {3000, 100, 9},
};
// NumberChange
const LevelParams TYPE6_LEVELS[LEVELS_PER_TABLE] = {
    {1000, 100, 0}, {1100, 100, 1}, {1200, 100, 2}, {1300, 100, 3}, {1400, 100, 4},
    {1400, 100, 5}, {1400, 100, 6}, {450, 100, 7},  {450, 100, 8},  {450, 100, 9},
};
// Calculate
const LevelParams TYPE7_LEVELS[LEVELS_PER_TABLE] = {
    {950, 100, 0},  {950, 100, 1},  {950, 100, 2},  {1125, 100, 3}, {1050, 100, 4},
    {1400, 100, 5}, {1400, 100, 6}, {1400, 100, 7}, {1300, 100, 8}, {1400, 100, 9},
};
// FlashingNumbers
const LevelParams TYPE8_LEVELS[LEVELS_PER_TABLE] = {
    {670, 100, 0}, {670, 100, 1}, {690, 100, 2}, {740, 100, 3}, {770, 100, 4},
    {780, 100, 5}, {800, 100, 6}, {820, 100, 7}, {840, 100, 8}, {3000, 100, 9},
};
// PickASymbol
const LevelParams TYPE9_LEVELS[LEVELS_PER_TABLE] = {
    {880, 100, 0},  {925, 100, 1},  {870, 100, 2}, {930, 100, 3},  {800, 100, 4},
    {1000, 100, 5}, {1000, 100, 6}, {950, 100, 7}, {1300, 100, 8}, {1300, 100, 9},
};
// FlashMemory
const LevelParams TYPE10_LEVELS[LEVELS_PER_TABLE] = {
    {1800, 100, 0}, {1800, 100, 1}, {1800, 100, 2}, {1800, 100, 3}, {1800, 100, 4},
    {1800, 100, 5}, {1800, 100, 6}, {1800, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// PickANumber
const LevelParams TYPE11_LEVELS[LEVELS_PER_TABLE] = {
    {1050, 100, 0}, {1150, 100, 1}, {1350, 100, 2}, {1450, 100, 3}, {1250, 100, 4},
    {1750, 100, 5}, {1750, 100, 6}, {1450, 100, 7}, {1850, 100, 8}, {1450, 100, 9},
};
// HighAndLow
const LevelParams TYPE12_LEVELS[LEVELS_PER_TABLE] = {
    {2200, 100, 0}, {2200, 100, 1}, {2450, 100, 2}, {2900, 100, 3}, {1800, 100, 4},
    {1800, 100, 5}, {3000, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// MovingNumbers
const LevelParams TYPE13_LEVELS[LEVELS_PER_TABLE] = {
    {1040, 100, 0}, {1350, 100, 1}, {1440, 100, 2}, {1250, 100, 3}, {1090, 100, 4},
    {1250, 100, 5}, {1200, 100, 6}, {1050, 100, 7}, {1150, 100, 8}, {3000, 100, 9},
};
// NewNumber
const LevelParams TYPE14_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 7}, {3000, 100, 8}, {1000, 100, 0}, {1100, 100, 1}, {1300, 100, 2},
    {1350, 100, 3}, {2000, 100, 4}, {2000, 100, 5}, {2000, 100, 6}, {3000, 100, 9},
};
// ColouredNumbersCalculation
const LevelParams TYPE15_LEVELS[LEVELS_PER_TABLE] = {
    {2000, 100, 0}, {2200, 100, 1}, {2380, 100, 2}, {2100, 100, 3}, {2300, 100, 4},
    {2200, 100, 5}, {3100, 100, 6}, {3550, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// ColouredNumbersMemory
const LevelParams TYPE16_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 8}, {3000, 100, 9}, {1500, 100, 0}, {1500, 100, 1}, {1500, 100, 2},
    {1500, 100, 3}, {1500, 100, 4}, {1500, 100, 5}, {1500, 100, 6}, {1500, 100, 7},
};
// NumberTree
const LevelParams TYPE17_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 8}, {1000, 100, 0}, {1063, 100, 1}, {1800, 100, 2}, {2750, 100, 3},
    {2900, 100, 4}, {4800, 100, 5}, {6000, 100, 6}, {6200, 100, 7}, {3000, 100, 9},
};
// GroupAddition
const LevelParams TYPE18_LEVELS[LEVELS_PER_TABLE] = {
    {1800, 100, 0}, {1900, 100, 1}, {2000, 100, 2}, {2700, 100, 3}, {2850, 100, 4},
    {3000, 100, 5}, {5000, 100, 6}, {6000, 100, 7}, {7000, 100, 8}, {8000, 100, 9},
};
// LitBoxes
const LevelParams TYPE19_LEVELS[LEVELS_PER_TABLE] = {
    {1250, 100, 0}, {2200, 100, 1}, {2500, 100, 2}, {2700, 100, 3}, {3000, 100, 4},
    {1575, 100, 5}, {1200, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// ColouredLetter
const LevelParams TYPE20_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 7}, {3000, 100, 8}, {1100, 100, 0}, {1000, 100, 1}, {1000, 100, 2},
    {1000, 100, 3}, {1000, 100, 4}, {3000, 100, 5}, {3000, 100, 6}, {3000, 100, 9},
};
// ColouredLetter2
const LevelParams TYPE21_LEVELS[LEVELS_PER_TABLE] = {
    {780, 100, 0},  {875, 100, 1},  {780, 100, 2},  {690, 100, 3},  {3000, 100, 4},
    {3000, 100, 5}, {3000, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// ButtonErase
const LevelParams TYPE22_LEVELS[LEVELS_PER_TABLE] = {
    {2500, 100, 0}, {4500, 100, 1}, {5000, 100, 2}, {5100, 100, 3}, {7000, 100, 4},
    {7500, 100, 5}, {5500, 100, 6}, {6000, 100, 7}, {7000, 100, 8}, {7500, 100, 9},
};
// ShapeSequence
const LevelParams TYPE23_LEVELS[LEVELS_PER_TABLE] = {
    {1500, 100, 0}, {1500, 100, 2}, {1150, 100, 3}, {1100, 100, 5}, {1500, 100, 1},
    {1600, 100, 6}, {1600, 100, 4}, {1700, 100, 7}, {1750, 100, 9}, {1750, 100, 8},
};
// ShapePosition
const LevelParams TYPE24_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 9}, {800, 100, 0}, {800, 100, 1}, {800, 100, 2}, {800, 100, 3},
    {800, 100, 4},  {800, 100, 5}, {800, 100, 6}, {800, 100, 7}, {800, 100, 8},
};
// NumberSequence
const LevelParams TYPE25_LEVELS[LEVELS_PER_TABLE] = {
    {6000, 100, 8}, {6000, 100, 9}, {6000, 100, 0}, {6000, 100, 1}, {6500, 100, 2},
    {7000, 100, 3}, {7500, 100, 4}, {8000, 100, 5}, {8500, 100, 6}, {9000, 100, 7},
};
// OpenDice
const LevelParams TYPE26_LEVELS[LEVELS_PER_TABLE] = {
    {2200, 100, 0}, {2000, 100, 1}, {1850, 100, 2}, {3450, 100, 3}, {3300, 100, 4},
    {3150, 100, 5}, {3000, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// ColouredCircles
const LevelParams TYPE27_LEVELS[LEVELS_PER_TABLE] = {
    {700, 100, 0},  {900, 100, 1},  {1150, 100, 2}, {1300, 100, 3}, {1500, 100, 4},
    {1600, 100, 5}, {1700, 100, 6}, {1900, 100, 7}, {2200, 100, 8}, {2500, 100, 9},
};
// EquationMaker
const LevelParams TYPE28_LEVELS[LEVELS_PER_TABLE] = {
    {3000, 100, 7}, {3000, 100, 8}, {1400, 100, 0}, {1660, 100, 1}, {2050, 100, 2},
    {1600, 100, 5}, {2000, 100, 3}, {2000, 100, 4}, {1800, 100, 6}, {3000, 100, 9},
};
// PictureCount
const LevelParams TYPE29_LEVELS[LEVELS_PER_TABLE] = {
    {1200, 100, 0}, {1600, 100, 1}, {1600, 100, 2}, {1600, 100, 3}, {1600, 100, 4},
    {1600, 100, 5}, {1600, 100, 6}, {1600, 100, 7}, {1600, 100, 8}, {3000, 100, 9},
};
// PictureMemory
const LevelParams TYPE30_LEVELS[LEVELS_PER_TABLE] = {
    {1200, 100, 0}, {1200, 100, 1}, {1200, 100, 2}, {1200, 100, 3}, {1200, 100, 4},
    {1200, 100, 5}, {1200, 100, 6}, {1200, 100, 7}, {1200, 100, 8}, {1200, 100, 9},
};
// ComparePictures
const LevelParams TYPE31_LEVELS[LEVELS_PER_TABLE] = {
    {770, 100, 0},  {770, 100, 1},  {770, 100, 2},  {1000, 100, 3}, {1050, 100, 4},
    {1000, 100, 5}, {1000, 100, 6}, {1050, 100, 7}, {1100, 100, 8}, {1150, 100, 9},
};
// PicturePosition
const LevelParams TYPE32_LEVELS[LEVELS_PER_TABLE] = {
    {1000, 100, 0}, {1000, 100, 1}, {1000, 100, 2}, {1000, 100, 3}, {1000, 100, 4},
    {1000, 100, 5}, {1000, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// ButtonPress
const LevelParams TYPE33_LEVELS[LEVELS_PER_TABLE] = {
    {750, 100, 0},  {1000, 100, 1}, {1000, 100, 3}, {1400, 100, 2}, {1400, 100, 4},
    {6038, 100, 5}, {2700, 100, 6}, {2950, 100, 7}, {4260, 100, 8}, {4700, 100, 9},
};
// PictureMath
const LevelParams TYPE34_LEVELS[LEVELS_PER_TABLE] = {
    {1500, 100, 0}, {1500, 100, 1}, {1650, 100, 2}, {1800, 100, 3}, {1800, 100, 4},
    {2000, 100, 5}, {2000, 100, 6}, {2000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// AlphabeticOrder
const LevelParams TYPE35_LEVELS[LEVELS_PER_TABLE] = {
    {1600, 100, 0}, {1550, 100, 1}, {2750, 100, 2}, {3050, 100, 3}, {2800, 100, 4},
    {2900, 100, 5}, {3000, 100, 6}, {3000, 100, 7}, {3000, 100, 8}, {3000, 100, 9},
};
// NumberedArea
const LevelParams TYPE36_LEVELS[LEVELS_PER_TABLE] = {
    {200, 100, 0}, {250, 100, 1}, {200, 100, 2}, {200, 100, 3}, {200, 100, 4},
    {250, 100, 5}, {250, 100, 6}, {350, 100, 7}, {350, 100, 8}, {350, 100, 9},
};
// InDaHouse
const LevelParams TYPE37_LEVELS[LEVELS_PER_TABLE] = {
    {850, 100, 0}, {850, 100, 1}, {850, 100, 2}, {850, 100, 3}, {850, 100, 4},
    {850, 100, 5}, {850, 100, 6}, {850, 100, 7}, {850, 100, 8}, {850, 100, 9},
};
// ChangingEquation
const LevelParams TYPE39_LEVELS[LEVELS_PER_TABLE] = {
    {500, 100, 0}, {500, 100, 1}, {500, 100, 2}, {500, 100, 3}, {500, 100, 4},
    {500, 100, 5}, {500, 100, 6}, {500, 100, 7}, {500, 100, 8}, {500, 100, 9},
};
// ChangingColors
const LevelParams TYPE40_LEVELS[LEVELS_PER_TABLE] = {
    {800, 100, 0}, {800, 100, 1}, {800, 100, 2}, {800, 100, 3}, {800, 100, 4},
    {800, 100, 5}, {800, 100, 6}, {800, 100, 7}, {800, 100, 8}, {800, 100, 9},
};
// FruitCross
const LevelParams TYPE41_LEVELS[LEVELS_PER_TABLE] = {
    {500, 100, 0}, {500, 100, 1}, {500, 100, 2}, {500, 100, 3}, {500, 100, 4},
    {500, 100, 5}, {500, 100, 6}, {500, 100, 7}, {500, 100, 8}, {500, 100, 9},
};
// ChangingFruitCross
const LevelParams TYPE42_LEVELS[LEVELS_PER_TABLE] = {
    {800, 100, 0}, {800, 100, 1}, {800, 100, 2}, {800, 100, 3}, {800, 100, 4},
    {800, 100, 5}, {800, 100, 6}, {800, 100, 7}, {800, 100, 8}, {800, 100, 9},
};
// TwoFruits
const LevelParams TYPE43_LEVELS[LEVELS_PER_TABLE] = {
    {500, 100, 0}, {500, 100, 1}, {500, 100, 2}, {500, 100, 3}, {500, 100, 4},
    {500, 100, 5}, {500, 100, 6}, {500, 100, 7}, {500, 100, 8}, {500, 100, 9},
};
// OneBall
const LevelParams TYPE44_LEVELS[LEVELS_PER_TABLE] = {
    {800, 100, 0}, {800, 100, 1}, {800, 100, 2}, {800, 100, 3}, {800, 100, 4},
    {800, 100, 5}, {800, 100, 6}, {800, 100, 7}, {800, 100, 8}, {800, 100, 9},
};
// ManyBalls
const LevelParams TYPE45_LEVELS[LEVELS_PER_TABLE] = {
    {500, 100, 0}, {500, 100, 1}, {500, 100, 2}, {500, 100, 3}, {500, 100, 4},
    {500, 100, 5}, {500, 100, 6}, {500, 100, 7}, {500, 100, 8}, {500, 100, 9},
};
// MovingTarget
const LevelParams TYPE46_LEVELS[LEVELS_PER_TABLE] = {
    {5000, 100, 0}, {5000, 100, 1}, {5000, 100, 2}, {5000, 100, 3}, {5000, 100, 4},
    {5000, 100, 5}, {5000, 100, 6}, {5000, 100, 7}, {5000, 100, 8}, {5000, 100, 9},
};

// Type 38: a single level with every field zero; no exercise selects it.
const LevelParams TYPE38_LEVELS[1] = {{0, 0, 0}};

// The three-word tables by type; types 4 and 38 are handled apart.
const LevelParams* const TABLES[LEVEL_TABLE_TYPE_LAST] = {
    TYPE1_LEVELS,  TYPE2_LEVELS,  TYPE3_LEVELS,
    nullptr,  // 4: entries of four words, kept apart
    TYPE5_LEVELS,  TYPE6_LEVELS,  TYPE7_LEVELS,  TYPE8_LEVELS,  TYPE9_LEVELS,  TYPE10_LEVELS, TYPE11_LEVELS,
    TYPE12_LEVELS, TYPE13_LEVELS, TYPE14_LEVELS, TYPE15_LEVELS, TYPE16_LEVELS, TYPE17_LEVELS, TYPE18_LEVELS,
    TYPE19_LEVELS, TYPE20_LEVELS, TYPE21_LEVELS, TYPE22_LEVELS, TYPE23_LEVELS, TYPE24_LEVELS, TYPE25_LEVELS,
    TYPE26_LEVELS, TYPE27_LEVELS, TYPE28_LEVELS, TYPE29_LEVELS, TYPE30_LEVELS, TYPE31_LEVELS, TYPE32_LEVELS,
    TYPE33_LEVELS, TYPE34_LEVELS, TYPE35_LEVELS, TYPE36_LEVELS, TYPE37_LEVELS,
    nullptr,  // 38: one level of zeros
    TYPE39_LEVELS, TYPE40_LEVELS, TYPE41_LEVELS, TYPE42_LEVELS, TYPE43_LEVELS, TYPE44_LEVELS, TYPE45_LEVELS,
    TYPE46_LEVELS,
};

}  // namespace

// Tells a selected type from the "nothing selected" marker; it does not promise that a table
// exists. Code that needs an entry has to go by GetLevelCount or by the null result of
// GetLevelParams.
int LevelTable::IsValidType(int32_t type) const
{
    // Only the marker -1 is compared, with no range test: type 0 or 47 gives 1 here, while
    // GetLevelCount gives 0 for both.
    return type != LEVEL_TABLE_TYPE_NONE ? 1 : 0;
}

// Gives the exclusive upper bound for the level argument of GetLevelParams, which calls this for
// its own range check. A change to a table's length must therefore be reflected here, or lookups
// would run past the table or miss its last levels.
int LevelTable::GetLevelCount(int32_t type) const
{
    // Both ends are inclusive, so types 1 and 46 pass. The marker -1 falls below the first type
    // and needs no case of its own.
    if (type < LEVEL_TABLE_TYPE_FIRST || type > LEVEL_TABLE_TYPE_LAST) {
        // Zero levels makes every level out of range for the caller: with type 47 and level 0, the
        // test 0 >= 0 holds and GetLevelParams returns null before it touches TABLES.
        return 0;
    }
    // Type 38 is the one table with a single entry. Type 4 needs no exception, because its entries
    // are wider but there are still ten of them.
    return type == 38 ? 1 : LEVELS_PER_TABLE;
}

// Checks the range first, then deals with the two types whose slots in TABLES are null, and last
// indexes TABLES. The result points into constant data that lives as long as the program, so
// callers may keep it and must not free it.
const LevelParams* LevelTable::GetLevelParams(int32_t type, int32_t level) const
{
    // One test covers both arguments, since a type outside 1..46 has a count of 0. For type 38
    // only level 0 passes; for the others 0..9 do. All the array accesses below rely on it.
    if (level < 0 || level >= GetLevelCount(type)) {
        // Null is the only sign of a bad type or level, so a caller that has not checked both
        // beforehand must test the pointer before reading a field.
        return nullptr;
    }
    // This has to come before the TABLES access, as slot 3 is null. The wide table cannot be put
    // in that slot, because its elements are of another type and size.
    if (type == 4) {
        // The index is applied to the wide type, so the compiler steps by 16 bytes: level 2 lies
        // 32 bytes in and gives {1450, 100, 0}.
        return &TYPE4_LEVELS[level].params;
    }
    // Slot 37 of TABLES is null too, so this type must also be taken out before the general
    // lookup.
    if (type == 38) {
        // The range check has left only level 0 here. The caller gets a real pointer to an entry
        // of zeros, not null, so a referenceTime of 0 is possible and must not be used as a
        // divisor unchecked.
        return &TYPE38_LEVELS[level];
    }
    // Types count from 1 and slots from 0, hence the minus one: type 1, level 9 reads
    // TABLES[0][9], which is {1300, 100, 7}. The null slots have been handled above, so the
    // pointer is set. A new type must be added at the slot that matches its number.
    return &TABLES[type - 1][level];
}
