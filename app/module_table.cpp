// The game's exercises in game-index order: key, category and form offset of each, and the maker of its class.
// Rows whose exercise is not part of the game yet make a placeholder.
#include "app/module_table.h"

#include "modules/button_symbol_modules.h"
#include "modules/colour_memory_modules.h"
#include "modules/coloured_numbers_calculation_module.h"
#include "modules/counting_modules.h"
#include "modules/equation_maker_module.h"
#include "modules/equation_modules.h"
#include "modules/flashing_numbers_module.h"
#include "modules/game_module.h"
#include "modules/high_and_low_module.h"
#include "modules/in_da_house_module.h"
#include "modules/letter_modules.h"
#include "modules/lit_boxes_module.h"
#include "modules/moving_numbers_module.h"
#include "modules/number_comparison_modules.h"
#include "modules/number_memory_modules.h"
#include "modules/picture_count_modules.h"
#include "modules/placeholder_module.h"
#include "modules/position_memory_modules.h"
#include "modules/reaction_modules.h"
#include "modules/sequence_modules.h"
#include "modules/three_numbers_module.h"

// Defines the fixed list of the game's exercises and the maker for rows that have no class of
// their own. Code that wants an exercise takes its row from GetModuleTable by game index, works
// out the form id from the row's offset, and calls the row's maker with the controller, that id
// and the row itself. MakeModule ignores the row, since each class stands for one exercise,
// whereas the placeholder class serves any row and so takes its key and category from it. The
// table is constant and is shared by all callers.
GameModule* MakePlaceholderModule(PlayController* controller, uint32_t formId, const ModuleTableRow& row)
{
    // The nothrow form makes a failed allocation come back as null, as ModuleMaker demands, so the
    // caller has to test the result. The object comes from plain new and is handed over as a raw
    // pointer.
    return new (std::nothrow) PlaceholderModule(controller, formId, row.key, row.category);
}

namespace {

// A row's position is its game index: 0..14 are calculation, 15..23 memory, 24..35 analysis and
// 36..43 reaction. Inserting or moving a row renumbers those after it. Too many rows fail to
// compile, but too few leave null keys and makers at the end, so MODULE_TABLE_ROWS must change
// with the list. Offsets are not unique, as HighAndLow and LargestNumber share 0x0A0. The level
// tables number differently: Calculate is row 0 here but type 7 there.
constexpr std::array<ModuleTableRow, MODULE_TABLE_ROWS> MODULE_TABLE = {{
    {"Calculate", CATEGORY_CALCULATION, 0x090, MakeModule<CalculateModule>},
    {"PickASymbol", CATEGORY_CALCULATION, 0x0D0, MakeModule<PickASymbolModule>},
    {"PickANumber", CATEGORY_CALCULATION, 0x0D0, MakeModule<PickANumberModule>},
    {"PictureMath", CATEGORY_CALCULATION, 0x210, MakeModule<PictureMathModule>},
    {"MovingNumbers", CATEGORY_CALCULATION, 0x0F0, MakeModule<MovingNumbersModule>},
    {"FlashingNumbers", CATEGORY_CALCULATION, 0x090, MakeModule<FlashingNumbersModule>},
    {"ColouredNumbersCalculation", CATEGORY_CALCULATION, 0x100, MakeModule<ColouredNumbersCalculationModule>},
    {"LitBoxes", CATEGORY_CALCULATION, 0x150, MakeModule<LitBoxesModule>},
    {"HighAndLow", CATEGORY_CALCULATION, 0x0A0, MakeModule<HighAndLowModule>},
    {"GroupAddition", CATEGORY_CALCULATION, 0x130, MakeModule<GroupAdditionModule>},
    {"ThreeNumbers", CATEGORY_CALCULATION, 0x090, MakeModule<ThreeNumbersModule>},
    {"EquationMaker", CATEGORY_CALCULATION, 0x090, MakeModule<EquationMakerModule>},
    {"NumberTree", CATEGORY_CALCULATION, 0x110, MakeModule<NumberTreeModule>},
    {"PickASymbol2", CATEGORY_CALCULATION, 0x0D0, MakeModule<PickASymbol2Module>},
    {"InDaHouse", CATEGORY_CALCULATION, 0x250, MakeModule<InDaHouseModule>},
    {"NumberChange", CATEGORY_MEMORY, 0x090, MakeModule<NumberChangeModule>},
    {"NewNumber", CATEGORY_MEMORY, 0x0F0, MakeModule<NewNumberModule>},
    {"ColouredNumbersMemory", CATEGORY_MEMORY, 0x120, MakeModule<ColouredNumbersMemoryModule>},
    {"PictureMemory", CATEGORY_MEMORY, 0x1E0, MakeModule<PictureMemoryModule>},
    {"FlashMemory", CATEGORY_MEMORY, 0x0A0, MakeModule<FlashMemoryModule>},
    {"ColouredCircles", CATEGORY_MEMORY, 0x1D0, MakeModule<ColouredCirclesModule>},
    {"NumberMemory", CATEGORY_MEMORY, 0x090, MakeModule<NumberMemoryModule>},
    {"PicturePosition", CATEGORY_MEMORY, 0x1F0, MakeModule<PicturePositionModule>},
    {"ShapePosition", CATEGORY_MEMORY, 0x1A0, MakeModule<ShapePositionModule>},
    {"OpenDice", CATEGORY_ANALYSIS, 0x1C0, MakeModule<OpenDiceModule>},
    {"PictureCount", CATEGORY_ANALYSIS, 0x1E0, MakeModule<PictureCountModule>},
    {"ComparePictures", CATEGORY_ANALYSIS, 0x200, MakeModule<ComparePicturesModule>},
    {"ShapeSequence", CATEGORY_ANALYSIS, 0x190, MakeModule<ShapeSequenceModule>},
    {"NumberSequence", CATEGORY_ANALYSIS, 0x1B0, MakeModule<NumberSequenceModule>},
    {"LargestNumber", CATEGORY_ANALYSIS, 0x0A0, MakeModule<LargestNumberModule>},
    {"ButtonErase", CATEGORY_ANALYSIS, 0x180, MakeModule<ButtonEraseModule>},
    {"ButtonPress", CATEGORY_ANALYSIS, 0x230, MakeModule<ButtonPressModule>},
    {"ArrangeInOrder", CATEGORY_ANALYSIS, 0x0A0, MakeModule<ArrangeInOrderModule>},
    {"ColouredLetter", CATEGORY_ANALYSIS, 0x160, MakeModule<ColouredLetterModule>},
    {"NumberedArea", CATEGORY_ANALYSIS, 0x220, MakeModule<NumberedAreaModule>},
    {"AlphabeticOrder", CATEGORY_ANALYSIS, 0x240, MakeModule<AlphabeticOrderModule>},
    {"ChangingEquation", CATEGORY_REACTION, 0x090, MakeModule<ChangingEquationModule>},
    {"ChangingColors", CATEGORY_REACTION, 0x3F0, MakeModule<ChangingColorsModule>},
    {"FruitCross", CATEGORY_REACTION, 0x400, MakeModule<FruitCrossModule>},
    {"ChangingFruitCross", CATEGORY_REACTION, 0x400, MakeModule<ChangingFruitCrossModule>},
    {"TwoFruits", CATEGORY_REACTION, 0x410, MakeModule<TwoFruitsModule>},
    {"OneBall", CATEGORY_REACTION, 0x450, MakeModule<OneBallModule>},
    {"ManyBalls", CATEGORY_REACTION, 0x430, MakeModule<ManyBallsModule>},
    {"MovingTarget", CATEGORY_REACTION, 0x420, MakeModule<MovingTargetModule>},
}};

}  // namespace

// Lends a view of the table without copying it. The rows have static lifetime, so the span and
// references to its rows stay valid for the whole run.
std::span<const ModuleTableRow> GetModuleTable()
{
    // The span takes its length from the array's type, so it has 44 elements. Indexing a span is
    // not range checked; callers must keep the index within 0..43.
    return MODULE_TABLE;
}
