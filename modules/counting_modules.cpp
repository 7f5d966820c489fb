// GroupAddition (digits laid out in one of 49 group shapes, some changed), NumberTree (an addition pyramid with
// hidden inner cells) and PictureMath (two groups of pictures counted and added or subtracted).
#include "modules/counting_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Builds three arithmetic exercises that share one cycle: Init binds glyph strips and a level
// table, NewQuestion draws a question, keeps its result in answer, makes the choices and enters
// the asking state, and CheckAnswer compares the pressed choice with answer. The group exercise
// reads its shapes from text, turns them and adds up the digits it shows. The pyramid exercise
// builds its cells from the bottom row up and blanks some of them. The picture exercise draws two
// counts and scatters that many pictures in each group.
constexpr std::array<GroupShape, GROUP_SHAPE_COUNT> GROUP_SHAPES = {{
    // Group 0: five places.
    {1, 5, "#/#/#/#/#"},
    {2, 4, "##/#./#./#."},
    {3, 3, "###/#../#.."},
    {3, 3, "###/.#./.#."},
    {3, 3, ".#./###/.#."},
    {3, 3, "#.#/.#./#.#"},
    {2, 3, "##/##/#."},
    // Group 1: seven.
    {3, 4, "###/##./#../#.."},
    {2, 4, "##/##/##/#."},
    {3, 5, ".#./##./.#./.##/.#."},
    {5, 5, "....#/.#.#./..#../.#.#./#...."},
    {4, 3, "####/.##./.+.."},
    {3, 3, "###/.#./###"},
    {3, 3, "###/..#/###"},
    // Group 2: eight.
    {3, 3, "###/###/##."},
    {2, 4, "##/##/##/##"},
    {4, 4, "...#/...#/..##/####"},
    {3, 3, "###/++./###"},
    {4, 4, "#..#/.##./.##./#..#"},
    {3, 3, "#.#/###/###"},
    {3, 3, "###/#.#/###"},
    // Group 3: ten.
    {4, 3, "###./###./####"},
    {3, 5, "#../###/###/.##/..#"},
    {4, 3, "####/.##./####"},
    {5, 5, "#.#.#/.#.#./..#../.#.#./#...#"},
    {4, 4, "...#/..##/.###/####"},
    {5, 5, "....#/.###./.#.#./.###./#...."},
    {4, 4, ".#.#/#.#./##.#/###."},
    // Group 4: twelve (shape 34 has fifteen, of which the first twelve can be filled).
    {4, 3, "####/####/####"},
    {5, 3, "#####/.++../#####"},
    {5, 3, "#####/#...#/#####"},
    {5, 3, "#####/.#.#./#####"},
    {4, 4, "#.#./##.#/###./####"},
    {4, 4, "#..#/#..#/####/####"},
    {5, 5, "#..../##.../###../####./#####"},
    // Group 5: fifteen.
    {5, 3, "#####/#####/#####"},
    {4, 4, "####/####/####/#+.#"},
    {5, 5, "..#../.++../.###./++++./#####"},
    {5, 5, "#..../##.../###../####./#####"},
    {5, 5, "#####/#.#.#/#.#.#/#...#/.#.#."},
    {5, 5, "....#/.###./####./####./###.."},
    {4, 4, "####/##.#/####/####"},
    // Group 6: twenty.
    {5, 4, "#####/#####/#####/#####"},
    {5, 5, "###.#/####./####./####./###.#"},
    {6, 5, "#....#/######/..##../.####./######"},
    {6, 5, "######/#....#/#.##.#/#....#/######"},
    {5, 5, "#####/##.##/#.#.#/##..#/#####"},
    {6, 5, "#.####/#.#.../######/#.#.../#.####"},
    {5, 5, "####./#####/.#..#/#####/####."},
}};

// Level rows of GroupAddition: filled count F = fMin + rand() % fSpan, places P, group, changed places X.
struct GroupLevel {
    int32_t fMin;
    int32_t fSpan;
    int32_t places;
    int32_t group;
    int32_t changes;
};
// In each row fMin + fSpan - 1 equals places, so a shape can come out completely filled: the last
// row gives 10 to 20 digits on 20 places. The changes never exceed fMin, so there are always
// enough shown digits to change.
constexpr std::array<GroupLevel, 10> GROUP_LEVELS = {{
    {3, 3, 5, 0, 0},
    {4, 4, 7, 1, 0},
    {5, 6, 10, 3, 0},
    {4, 5, 8, 2, 1},
    {4, 5, 8, 2, 2},
    {4, 4, 7, 1, 1},
    {5, 6, 10, 3, 2},
    {6, 7, 12, 4, 3},
    {8, 8, 15, 5, 4},
    {10, 11, 20, 6, 5},
}};

// Judges a press for all three exercises. Buttons count from 1, so button 1 reads values[0], while
// button 0 or one past the last leaves VERDICT_NONE. The return value is 0 in every case; the
// result travels through verdict alone.
int CheckNumberAnswer(const std::array<int32_t, ANSWER_BUTTON_COUNT>& values, int32_t answer, int32_t button,
                      int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = button - 1;
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = values[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

void SetNumberText(PlayController* host, LONG control, int32_t value)
{
    // Sixteen characters are enough for any 32-bit value with its sign and terminator.
    std::array<WCHAR, 16> text{};
    WSPrintf(text.data(), text.size(), u"%d", value);
    host->SetModuleControlText(control, text.data(), 0);
}

}  // namespace

const GroupShape& GetGroupShape(int32_t shape)
{
    // An index outside the table yields the first shape, so callers can use the reference without
    // a check of their own.
    if (shape < 0 || shape >= GROUP_SHAPE_COUNT) {
        return GROUP_SHAPES[0];
    }
    return GROUP_SHAPES[static_cast<size_t>(shape)];
}

int32_t GroupShapeCell(const GroupShape& shape, int32_t r, int32_t c)
{
    if (r < 0 || c < 0 || r >= shape.rows || c >= shape.columns || shape.cells == nullptr) {
        return GROUP_CELL_EMPTY;
    }
    int32_t row = 0;
    int32_t column = 0;
    // The text is walked from its start on each call: a slash begins a new row and each other
    // character is one column. In "##/#./#./#." the cell at row 1, column 0 is the character after
    // the first slash. A row shorter than the declared width reads as empty at its end.
    for (const char* p = shape.cells; *p != 0; ++p) {
        if (*p == '/') {
            ++row;
            column = 0;
            continue;
        }
        if (row == r && column == c) {
            // A plus is a place too, but one that LayoutGroupPlaces moves half a step along its
            // row, between two columns.
            return *p == '#' ? GROUP_CELL_PLACE : (*p == '+' ? GROUP_CELL_HALF : GROUP_CELL_EMPTY);
        }
        ++column;
    }
    return GROUP_CELL_EMPTY;
}

int32_t GroupShapePlaces(const GroupShape& shape)
{
    int32_t places = 0;
    for (int32_t r = 0; r < shape.rows; ++r) {
        for (int32_t c = 0; c < shape.columns; ++c) {
            // Half-step cells count like ordinary ones, so "####/.##./.+.." has 4 + 2 + 1 = 7
            // places.
            places += GroupShapeCell(shape, r, c) != GROUP_CELL_EMPTY ? 1 : 0;
        }
    }
    return places;
}

int32_t LayoutGroupPlaces(int32_t shapeIndex, int32_t orientation, const ControlRect& area, LONG w, LONG h,
                          std::array<GroupPlacePosition, GROUP_COLUMNS * GROUP_ROWS>& out)
{
    const GroupShape& shape = GetGroupShape(shapeIndex);
    const bool turned = orientation == 1 || orientation == 3;
    // A quarter turn swaps the shape's rows and columns on screen. A shape six columns wide then
    // stands six rows high, which is the case the gap is worked out for.
    const LONG screenColumns = turned ? shape.rows : shape.columns;
    const LONG screenRows = turned ? shape.columns : shape.rows;
    // One gap for both directions, from the height the six-row shapes need.
    const LONG gap = (area.height - 6 * h) / 5;
    // With an area 600 high and places 80 high the gap is (600 - 480) / 5 = 24 and the vertical
    // step 104. Six rows then fill the height exactly, and three rows start 156 below the area's
    // top.
    const LONG stepX = w + gap;
    const LONG stepY = h + gap;
    const LONG spanX = (screenColumns - 1) * stepX;
    const LONG spanY = (screenRows - 1) * stepY;
    const LONG x0 = area.x + (area.width - spanX - w) / 2;
    const LONG y0 = area.y + (area.height - spanY - h) / 2;
    int32_t count = 0;
    for (int32_t r = 0; r < shape.rows; ++r) {
        for (int32_t c = 0; c < shape.columns; ++c) {
            const int32_t cell = GroupShapeCell(shape, r, c);
            // Empty cells take no index, so out holds only real places, and the size test keeps a
            // large shape from writing past its end.
            if (cell == GROUP_CELL_EMPTY || count >= static_cast<int32_t>(out.size())) {
                continue;
            }
            const bool half = cell == GROUP_CELL_HALF;
            LONG x = 0;
            LONG y = 0;
            // The half step is added along the direction in which the shape's columns run after
            // the turn, so the figure keeps its form in all four orientations.
            switch (orientation) {
                case 1:  // a quarter clockwise: rows run right to left, a row top to bottom
                    x = x0 + spanX - r * stepX;
                    y = y0 + c * stepY + (half ? stepY / 2 : 0);
                    break;
                case 2:  // upside down
                    x = x0 + spanX - c * stepX - (half ? stepX / 2 : 0);
                    y = y0 + spanY - r * stepY;
                    break;
                case 3:  // a quarter the other way: rows run left to right, a row bottom to top
                    x = x0 + r * stepX;
                    y = y0 + spanY - c * stepY - (half ? stepY / 2 : 0);
                    break;
                default:
                    x = x0 + c * stepX + (half ? stepX / 2 : 0);
                    y = y0 + r * stepY;
                    break;
            }
            // The index follows the reading order of the unturned shape, whatever the orientation.
            // LayoutGroup relies on this when it pairs position i with filled[i], and the stored
            // row and column still name the original cell.
            out[static_cast<size_t>(count)] = GroupPlacePosition{r, c, x, y};
            ++count;
        }
    }
    return count;
}

// GroupAddition.

GroupAdditionModule::GroupAdditionModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 10;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 10;
}

GroupAdditionModule::~GroupAdditionModule() = default;

int GroupAdditionModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void GroupAdditionModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("GroupAddition", out, capacity);
}

int GroupAdditionModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    return CheckNumberAnswer(answerValues, answer, button, verdict);
}

int GroupAdditionModule::ClearQuestion()
{
    controller->ShowModuleControl(GROUP_ANSWER_STRIP, 0);
    controller->ShowModuleControl(GROUP_PLACE_STRIP, 0);
    // Empty texts blank the places without hiding their controls; LayoutGroup hides them all
    // before it shows the next figure.
    for (LONG c = 0; c < GROUP_PLACE_CONTROLS; ++c) {
        controller->SetModuleControlText(GROUP_FIRST_PLACE + c, u"", 0);
    }
    ClearAnswers(controller);
    return 0;
}

HRESULT GroupAdditionModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    answer = -1;
    for (LONG c = 0; c < GROUP_PLACE_CONTROLS; ++c) {
        controller->SetModuleControlGlyphs(GROUP_FIRST_PLACE + c, GROUP_PLACE_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
    }
    controller->SetAnswerGlyphs(GROUP_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(GROUP_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int GroupAdditionModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    const int32_t variant = RandBelow(GROUP_SHAPE_VARIANTS);
    if (newLevel < 0 || newLevel >= static_cast<int32_t>(GROUP_LEVELS.size())) {
        return 1;
    }
    const GroupLevel& row = GROUP_LEVELS[static_cast<size_t>(newLevel)];
    const int32_t filledCount = row.fMin + RandBelow(row.fSpan);
    std::array<int32_t, GROUP_FILLED_ENTRIES> filled{};
    // Entries from row.places on stay 0 and are left out of the shuffle, so a shape with more
    // cells than the level's places keeps its last ones empty.
    for (int32_t i = 0; i < row.places; ++i) {
        filled[static_cast<size_t>(i)] = i < filledCount ? 1 : 0;
    }
    Shuffle(filled.data(), row.places);
    const int32_t v = 1 + RandBelow(9);
    // The shapes are stored group after group, so the group times the number of variants gives the
    // group's first shape. The answer is the total LayoutGroup really put on screen, not a product
    // worked out beforehand.
    answer = LayoutGroup(v, row.group * GROUP_SHAPE_VARIANTS + variant, row.changes, filled);
    MakeChoices(answer, answerValues);
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

int32_t GroupAdditionModule::LayoutGroup(int32_t v, int32_t shape, int32_t changes,
                                         const std::array<int32_t, GROUP_FILLED_ENTRIES>& filled)
{
    const int32_t orientation = RandBelow(4);
    for (LONG c = 0; c < GROUP_PLACE_CONTROLS; ++c) {
        controller->ShowModuleControl(GROUP_FIRST_PLACE + c, 0);
    }
    // Missing controls read as empty rectangles: the figure then collapses onto the area's corner.
    ControlRect place{};
    // The first place control sets the width and height for the whole figure, so the place
    // controls are expected to share one size.
    controller->GetModuleControlRect(GROUP_FIRST_PLACE, &place);
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    const int32_t panel = controller->GetPanelHeight();
    area.y += panel;
    area.height -= panel;
    std::array<GroupPlacePosition, GROUP_COLUMNS * GROUP_ROWS> positions{};
    const int32_t count = LayoutGroupPlaces(shape, orientation, area, place.width, place.height, positions);
    std::array<LONG, GROUP_FILLED_ENTRIES> shownPlaces{};
    int32_t shownCount = 0;
    int32_t total = 0;
    for (int32_t i = 0; i < count && i < GROUP_FILLED_ENTRIES; ++i) {
        if (filled[static_cast<size_t>(i)] != 1) {
            continue;
        }
        const GroupPlacePosition& p = positions[static_cast<size_t>(i)];
        // The control is chosen by the cell in the unturned shape, so two places never share one;
        // only the position it is moved to depends on the orientation.
        const LONG control = GROUP_FIRST_PLACE + GROUP_COLUMNS * p.row + p.column;
        controller->ShowModuleControl(control, 1);
        SetNumberText(controller, control, v);
        controller->MoveModuleControl(control, p.x, p.y);
        total += v;
        // Keeps just the controls that show a digit, so the changes below cannot land on an empty
        // place.
        shownPlaces[static_cast<size_t>(shownCount)] = control;
        ++shownCount;
    }
    std::array<bool, GROUP_FILLED_ENTRIES> changed{};
    // The bound on shownCount matters: each pick must be a digit not changed yet, and with none
    // left the inner loop would never end.
    for (int32_t k = 0; k < changes && k < shownCount; ++k) {
        int32_t pick = 0;
        do {
            pick = RandBelow(shownCount);
        } while (changed[static_cast<size_t>(pick)]);
        changed[static_cast<size_t>(pick)] = true;
        int32_t other = 0;
        do {
            // The new digit is 1 to 9 but never v, so a changed place always looks different. Six
            // fours with one turned into a seven give 24 + 7 - 4 = 27.
            other = 1 + RandBelow(9);
        } while (other == v);
        SetNumberText(controller, shownPlaces[static_cast<size_t>(pick)], other);
        total += other - v;
    }
    return total;
}

// NumberTree.

namespace {

struct TreeLevel {
    int32_t bottom;
    int32_t total;
    int32_t limit;
    int32_t pattern;
};
// Levels 1..8.
constexpr std::array<TreeLevel, 8> TREE_LEVELS = {{
    {2, 3, 10, 0},
    {2, 3, 20, 0},
    {3, 6, 20, 1},
    {3, 6, 50, 2},
    {4, 10, 100, 2},
    {4, 10, 100, 3},
    {4, 10, 100, 4},
    {4, 10, 100, 5},
}};

// The box controls of the cells, bottom row first, for pyramids of 3, 6 and 10 cells.
constexpr std::array<LONG, 3> TREE_BOXES_3 = {2, 3, 6};
// Smaller pyramids borrow boxes from the numbering of the full one: 2, 3 and 4 for the bottom row,
// 6 and 7 for the row above and 9 for the top.
constexpr std::array<LONG, 6> TREE_BOXES_6 = {2, 3, 4, 6, 7, 9};
constexpr std::array<LONG, 10> TREE_BOXES_10 = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

NumberTreeModule::NumberTreeModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 1;
    // The end is exclusive, so levels 1 to 8 match the eight rows of TREE_LEVELS. Levels start at
    // 1, which is why the table is indexed with newLevel - firstLevel.
    endLevel = 9;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 8;
}

NumberTreeModule::~NumberTreeModule() = default;

int NumberTreeModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void NumberTreeModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("NumberTree", out, capacity);
}

int NumberTreeModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    return CheckNumberAnswer(answerValues, answer, button, verdict);
}

int NumberTreeModule::ClearQuestion()
{
    for (LONG c = 0; c < TREE_CELLS; ++c) {
        controller->SetModuleControlText(TREE_FIRST_BOX + TREE_NUMBER_OFFSET + c, u"", 0);
    }
    ClearAnswers(controller);
    controller->ShowModuleControl(TREE_NUMBER_STRIP, 0);
    controller->ShowModuleControl(TREE_ANSWER_STRIP, 0);
    return 0;
}

HRESULT NumberTreeModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    for (LONG c = 0; c < TREE_CELLS; ++c) {
        controller->SetModuleControlGlyphs(TREE_FIRST_BOX + TREE_NUMBER_OFFSET + c, TREE_NUMBER_STRIP,
                                           GLYPH_ALIGN_CENTRE, TREE_NUMBER_GLYPHS);
    }
    controller->SetAnswerGlyphs(TREE_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(TREE_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int NumberTreeModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    // The cells are reset before the level is checked, so a rejected level leaves an empty pyramid
    // and not the previous one.
    for (Cell& cell : cells) {
        cell = Cell{};
    }
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    const TreeLevel& row = TREE_LEVELS[static_cast<size_t>(newLevel - firstLevel)];
    BuildPyramid(row.bottom, row.limit, row.pattern);
    answer = cells[static_cast<size_t>(row.total - 1)].value;
    MakeChoices(answer, answerValues);
    LayoutPyramid(row.total);
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

void NumberTreeModule::BuildPyramid(int32_t bottom, int32_t limit, int32_t pattern)
{
    // One flag for each cell between the bottom row and the top. In a pyramid with four at the
    // bottom, show[0] and show[1] belong to the row of two and show[2] to show[4] to the row of
    // three; with three at the bottom only the first two are used.
    std::array<int32_t, 5> show = {1, 1, 1, 1, 1};
    switch (pattern) {
        case 1:
            // Leaves exactly one of the two middle cells visible when the bottom row has three.
            show[static_cast<size_t>(RandBelow(2))] = 0;
            break;
        case 2:
            if (bottom == 3) {
                show[0] = 0;
                show[1] = 0;
            } else {
                // Each choice blanks two of the five inner cells: one from each row in the first
                // two, and the whole row of two in the third.
                static constexpr std::array<std::array<int32_t, 5>, 3> CHOICES = {
                    {{1, 0, 1, 1, 0}, {0, 1, 0, 1, 1}, {0, 0, 1, 1, 1}}};
                show = CHOICES[static_cast<size_t>(RandBelow(3))];
            }
            break;
        case 3:
            // Blanks one cell in the row of three and both in the row of two, so two inner cells
            // stay visible.
            show[static_cast<size_t>(2 + RandBelow(3))] = 0;
            show[0] = 0;
            show[1] = 0;
            break;
        case 4: {
            const int32_t k = RandBelow(3);
            show = {0, 0, 0, 0, 0};
            // A single cell of the row of three remains as a help; the whole row of two is blank.
            show[static_cast<size_t>(2 + k)] = 1;
            break;
        }
        default:
            show = {0, 0, 0, 0, 0};
            break;
    }
    // The bottom row spends the limit: an end cell once, an inner cell n - 1 times (it feeds that many paths to
    // the top), keeping a reserve for the cells still to come, so the top never exceeds the limit.
    int32_t budget = limit;
    // The reserve is what the later cells need at their smallest value of 1. With four at the
    // bottom that is 3 + 3 for the inner cells and 1 for the last, and each pass takes off one
    // cell's share. The limit has to be larger than the starting reserve, or the first draw has no
    // range.
    int32_t reserve = bottom == 2 ? 1 : (bottom == 3 ? 3 : 7);
    for (int32_t i = 0; i < bottom; ++i) {
        const bool end = i == 0 || i == bottom - 1;
        int32_t value = 0;
        if (end) {
            value = 1 + RandBelow(budget - reserve);
            budget -= value;
        } else {
            // With limit 20, three cells and a first value of 8, the budget is 12 and the reserve
            // 1, so this cell is at most 11 / 2 = 5. A 4 costs 8 and leaves 4 for the last cell;
            // if that is 3, the top is 8 + 2 * 4 + 3 = 19.
            value = 1 + RandBelow((budget - reserve) / (bottom - 1));
            budget -= (bottom - 1) * value;
        }
        cells[static_cast<size_t>(i)] = Cell{value, 1};
        reserve = std::max(0, reserve - (bottom - 1));
    }
    // Rows above: each cell the sum of the two below.
    int32_t below = 0;
    // below marks the start of the finished row and at the start of the one being filled. For four
    // at the bottom the rows begin at 0, 4, 7 and 9.
    int32_t at = bottom;
    for (int32_t width = bottom - 1; width >= 1; --width) {
        for (int32_t j = 0; j < width; ++j) {
            const int32_t value =
                cells[static_cast<size_t>(below + j)].value + cells[static_cast<size_t>(below + j + 1)].value;
            cells[static_cast<size_t>(at + j)] = Cell{value, 0};
        }
        below = at;
        at += width;
    }
    // Inner cells (rows of two or more) take show[] from the highest used index down; the top stays hidden.
    const int32_t top = at - 1;
    // The flags run against the cells: with four at the bottom cell 4 takes show[4] and cell 8
    // takes show[0]. With two at the bottom there are no inner cells and the loop does not run.
    int32_t s = bottom == 4 ? 4 : 1;
    for (int32_t k = bottom; k < top && s >= 0; ++k, --s) {
        cells[static_cast<size_t>(k)].shown = show[static_cast<size_t>(s)];
    }
}

void NumberTreeModule::LayoutPyramid(int32_t total)
{
    const LONG* boxes = TREE_BOXES_10.data();
    if (total == 3) {
        boxes = TREE_BOXES_3.data();
    } else if (total == 6) {
        boxes = TREE_BOXES_6.data();
    }
    const int32_t used = std::min(total, TREE_CELLS);
    // All boxes and numbers are hidden first, because a smaller pyramid than the last one would
    // otherwise leave boxes standing.
    for (LONG c = TREE_FIRST_BOX; c < TREE_FIRST_BOX + TREE_CELLS; ++c) {
        controller->ShowModuleControl(c, 0);
        controller->ShowModuleControl(c + TREE_NUMBER_OFFSET, 0);
    }
    std::array<ControlRect, TREE_CELLS> rects{};
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    for (int32_t i = 0; i < used; ++i) {
        const LONG box = boxes[i];
        controller->ShowModuleControl(box, 1);
        controller->ShowModuleControl(box + TREE_NUMBER_OFFSET, 1);
        ControlRect& r = rects[static_cast<size_t>(i)];
        r = ControlRect{};
        controller->GetModuleControlRect(box, &r);
        // The first box sets the bounds; starting them at 0 would stretch the left and top edges
        // to the origin and spoil the centring.
        if (i == 0) {
            left = r.x;
            top = r.y;
            right = r.x + r.width;
            bottom = r.y + r.height;
        } else {
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
    }
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    // One shift serves all used boxes and keeps their distances. Boxes spanning 100 to 300 in an
    // area from 0 to 800 move by 300 - 100 = 200. It needs the full bounds, hence the separate
    // loop for moving.
    const LONG dx = area.x + (area.width - (right - left)) / 2 - left;
    const LONG dy = area.y + (area.height - (bottom - top)) / 2 - top;
    for (int32_t i = 0; i < used; ++i) {
        const LONG box = boxes[i];
        const ControlRect& r = rects[static_cast<size_t>(i)];
        controller->MoveModuleControl(box, r.x + dx, r.y + dy);
        // Box and number get the same corner, so the number control has to be laid out to fit over
        // its box.
        controller->MoveModuleControl(box + TREE_NUMBER_OFFSET, r.x + dx, r.y + dy);
        const Cell& cell = cells[static_cast<size_t>(i)];
        // The top cell holds the answer, so it shows a question mark whatever its flag. Other
        // hidden cells keep their box but have no number in it.
        if (i == used - 1) {
            controller->SetModuleControlText(box + TREE_NUMBER_OFFSET, u"?", 0);
        } else if (cell.shown == 1) {
            SetNumberText(controller, box + TREE_NUMBER_OFFSET, cell.value);
        } else {
            controller->SetModuleControlText(box + TREE_NUMBER_OFFSET, u"", 0);
        }
    }
}

// PictureMath.

PictureMathModule::PictureMathModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 8;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 8;
}

PictureMathModule::~PictureMathModule() = default;

int PictureMathModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void PictureMathModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("PictureMath", out, capacity);
}

int PictureMathModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    return CheckNumberAnswer(answerValues, answer, button, verdict);
}

int PictureMathModule::ClearQuestion()
{
    controller->ShowModuleControl(PICTURE_ANSWER_STRIP, 0);
    controller->ShowModuleControl(PICTURE_STRIP, 0);
    controller->ShowModuleControl(PICTURE_OPERATOR_STRIP, 0);
    controller->SetModuleControlText(PICTURE_OPERATOR, u"", 0);
    for (LONG i = 0; i < PICTURE_PLACES; ++i) {
        controller->SetModuleControlText(PICTURE_FIRST_GROUP + i, u"", 0);
        controller->SetModuleControlText(PICTURE_SECOND_GROUP + i, u"", 0);
    }
    ClearAnswers(controller);
    return 0;
}

HRESULT PictureMathModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    answer = -1;
    for (LONG i = 0; i < PICTURE_PLACES; ++i) {
        controller->SetModuleControlGlyphs(PICTURE_FIRST_GROUP + i, PICTURE_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
        controller->SetModuleControlGlyphs(PICTURE_SECOND_GROUP + i, PICTURE_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
    }
    controller->SetModuleControlGlyphs(PICTURE_OPERATOR, PICTURE_OPERATOR_STRIP, GLYPH_ALIGN_CENTRE,
                                       PICTURE_OPERATOR_GLYPHS);
    controller->SetAnswerGlyphs(PICTURE_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(PICTURE_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// Draws the first count from 1 to 12. For subtraction the second is at most the first, so the
// answer runs from 0 to 11 and never goes negative; for addition it runs from 2 to 24.
void PictureMathModule::MakeCounts(int32_t op, int32_t* a, int32_t* b)
{
    *a = 1 + RandBelow(12);
    if (op == OPERATOR_SUBTRACT) {
        *b = 1 + RandBelow(*a);
        answer = *a - *b;
    } else {
        *b = 1 + RandBelow(12);
        answer = *a + *b;
    }
}

int PictureMathModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    // Levels 0..2 take one, two and three kinds; 3..7 take one to five.
    const int32_t kinds = newLevel <= 2 ? newLevel + 1 : newLevel - 2;
    int32_t op = OPERATOR_ADD;
    int32_t a = 0;
    int32_t b = 0;
    if (newLevel <= 2) {
        if (newLevel == 2) {
            // The draw of 0 or 1 is used directly as the operator. Levels 0 and 1 skip it and
            // always add.
            op = RandBelow(2);
        }
        int32_t sum = 0;
        MakeOperands(op, &a, &b, &sum, 9, 0, 0, 2, 0, 0, 0);
        // MakeCounts stores answer by itself, while here the result comes back through sum and has
        // to be copied before the choices are made.
        answer = sum;
    } else {
        op = RandBelow(2);
        MakeCounts(op, &a, &b);
    }
    // The groups show a and b pictures, so these must be the very counts the answer was worked out
    // from.
    FillGroups(a, b, kinds);
    const std::array<WCHAR, 2> sign = {OperatorGlyph(op), 0};
    controller->SetModuleControlText(PICTURE_OPERATOR, sign.data(), 0);
    MakeChoices(answer, answerValues);
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

void PictureMathModule::FillGroups(int32_t a, int32_t b, int32_t kindCount)
{
    std::array<int32_t, PICTURE_KINDS> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Shuffle(kinds.data(), PICTURE_KINDS);
    // At least one kind is needed, since k is the divisor of the remainder below.
    const int32_t k = std::clamp(kindCount, 1, PICTURE_KINDS);
    std::array<int32_t, PICTURE_PLACES> firstShown{};
    std::array<int32_t, PICTURE_PLACES> secondShown{};
    std::array<int32_t, PICTURE_PLACES> firstPictures{};
    std::array<int32_t, PICTURE_PLACES> secondPictures{};
    for (int32_t i = 0; i < PICTURE_PLACES; ++i) {
        firstShown[static_cast<size_t>(i)] = i < a ? 1 : 0;
        secondShown[static_cast<size_t>(i)] = i < b ? 1 : 0;
        // Dealing the kinds in turn spreads them evenly: with k 3 and kinds 7, 2 and 5 the places
        // get 7, 2, 5, 7 and so on. Both groups draw on the same k kinds.
        firstPictures[static_cast<size_t>(i)] = kinds[static_cast<size_t>(i % k)];
        secondPictures[static_cast<size_t>(i)] = kinds[static_cast<size_t>(i % k)];
    }
    // A group with all places filled has nothing to scatter, so its flags need no shuffle.
    if (a < PICTURE_PLACES) {
        Shuffle(firstShown.data(), PICTURE_PLACES);
    }
    if (b < PICTURE_PLACES) {
        Shuffle(secondShown.data(), PICTURE_PLACES);
    }
    // Pictures are shuffled apart from the shown flags, so which kinds are visible is left to
    // chance, and a small group may show fewer than k of them.
    Shuffle(firstPictures.data(), PICTURE_PLACES);
    Shuffle(secondPictures.data(), PICTURE_PLACES);
    for (int32_t i = 0; i < PICTURE_PLACES; ++i) {
        const size_t at = static_cast<size_t>(i);
        const std::array<WCHAR, 2> first = {static_cast<WCHAR>(u'0' + firstPictures[at]), 0};
        const std::array<WCHAR, 2> second = {static_cast<WCHAR>(u'0' + secondPictures[at]), 0};
        // A place that is not shown gets an empty text, which also wipes the picture of the
        // question before. The number of texts set to a picture is the count to be found.
        controller->SetModuleControlText(PICTURE_FIRST_GROUP + i, firstShown[at] != 0 ? first.data() : u"", 0);
        controller->SetModuleControlText(PICTURE_SECOND_GROUP + i, secondShown[at] != 0 ? second.data() : u"", 0);
    }
}
