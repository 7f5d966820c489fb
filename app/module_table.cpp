// The game's exercises in game-index order: key, category and form offset of each, and the maker of its class.
// Rows whose exercise is not part of the game yet make a placeholder.
#include "app/module_table.h"

#include "modules/coloured_numbers_calculation_module.h"
#include "modules/counting_modules.h"
#include "modules/equation_maker_module.h"
#include "modules/equation_modules.h"
#include "modules/flashing_numbers_module.h"
#include "modules/game_module.h"
#include "modules/high_and_low_module.h"
#include "modules/in_da_house_module.h"
#include "modules/lit_boxes_module.h"
#include "modules/moving_numbers_module.h"
#include "modules/placeholder_module.h"
#include "modules/three_numbers_module.h"

GameModule* MakePlaceholderModule(PlayController* controller, uint32_t formId, const ModuleTableRow& row)
{
    return new (std::nothrow) PlaceholderModule(controller, formId, row.key, row.category);
}

namespace {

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
    {"NumberChange", CATEGORY_MEMORY, 0x090, MakePlaceholderModule},
    {"NewNumber", CATEGORY_MEMORY, 0x0F0, MakePlaceholderModule},
    {"ColouredNumbersMemory", CATEGORY_MEMORY, 0x120, MakePlaceholderModule},
    {"PictureMemory", CATEGORY_MEMORY, 0x1E0, MakePlaceholderModule},
    {"FlashMemory", CATEGORY_MEMORY, 0x0A0, MakePlaceholderModule},
    {"ColouredCircles", CATEGORY_MEMORY, 0x1D0, MakePlaceholderModule},
    {"NumberMemory", CATEGORY_MEMORY, 0x090, MakePlaceholderModule},
    {"PicturePosition", CATEGORY_MEMORY, 0x1F0, MakePlaceholderModule},
    {"ShapePosition", CATEGORY_MEMORY, 0x1A0, MakePlaceholderModule},
    {"OpenDice", CATEGORY_ANALYSIS, 0x1C0, MakePlaceholderModule},
    {"PictureCount", CATEGORY_ANALYSIS, 0x1E0, MakePlaceholderModule},
    {"ComparePictures", CATEGORY_ANALYSIS, 0x200, MakePlaceholderModule},
    {"ShapeSequence", CATEGORY_ANALYSIS, 0x190, MakePlaceholderModule},
    {"NumberSequence", CATEGORY_ANALYSIS, 0x1B0, MakePlaceholderModule},
    {"LargestNumber", CATEGORY_ANALYSIS, 0x0A0, MakePlaceholderModule},
    {"ButtonErase", CATEGORY_ANALYSIS, 0x180, MakePlaceholderModule},
    {"ButtonPress", CATEGORY_ANALYSIS, 0x230, MakePlaceholderModule},
    {"ArrangeInOrder", CATEGORY_ANALYSIS, 0x0A0, MakePlaceholderModule},
    {"ColouredLetter", CATEGORY_ANALYSIS, 0x160, MakePlaceholderModule},
    {"NumberedArea", CATEGORY_ANALYSIS, 0x220, MakePlaceholderModule},
    {"AlphabeticOrder", CATEGORY_ANALYSIS, 0x240, MakePlaceholderModule},
    {"ChangingEquation", CATEGORY_REACTION, 0x090, MakePlaceholderModule},
    {"ChangingColors", CATEGORY_REACTION, 0x3F0, MakePlaceholderModule},
    {"FruitCross", CATEGORY_REACTION, 0x400, MakePlaceholderModule},
    {"ChangingFruitCross", CATEGORY_REACTION, 0x400, MakePlaceholderModule},
    {"TwoFruits", CATEGORY_REACTION, 0x410, MakePlaceholderModule},
    {"OneBall", CATEGORY_REACTION, 0x450, MakePlaceholderModule},
    {"ManyBalls", CATEGORY_REACTION, 0x430, MakePlaceholderModule},
    {"MovingTarget", CATEGORY_REACTION, 0x420, MakePlaceholderModule},
}};

}  // namespace

std::span<const ModuleTableRow> GetModuleTable()
{
    return MODULE_TABLE;
}
