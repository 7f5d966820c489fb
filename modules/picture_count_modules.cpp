// The picture counting exercises: how many cells each level fills and with how many kinds, the swaying grid of
// PictureCount and the two groups of ComparePictures, and how each judges the press.
#include "modules/picture_count_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// rand() % n as the exercises draw; an empty range draws nothing.
int32_t Draw(int32_t n)
{
    // Rand() % 0 would be a division by zero, so an empty or negative range gives 0 without using
    // up a random number.
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// Room for any 32-bit number in decimal: a sign, ten digits and the terminator take 12 of the 16
// places.
constexpr size_t NUMBER_TEXT_SIZE = 16;
constexpr int32_t PICTURE_COUNT_LEVELS = 9;
constexpr int32_t COMPARE_PICTURES_LEVELS = 10;
// Two groups of 12 could hold 24 pictures together; the rows marked as capped are held to 20.
constexpr int32_t COMPARE_PICTURES_CAP = 20;

// Kinds 0..9 become the characters '0'..'9', which are the entries of PICTURE_ORDER. A kind above
// 9 would give a character that the order does not contain.
WCHAR PictureGlyph(int32_t kind)
{
    return static_cast<WCHAR>(u'0' + kind);
}

// The level range is half open: first belongs to it, end does not. The mask must contain every bit
// of the category, not just one of them.
bool OwnLevel(int32_t value, int32_t first, int32_t end, int32_t mask, int32_t category)
{
    return (mask & category) == category && value >= first && value < end;
}

// PictureCount: filled cells n = least + rand % width, and the kinds.
struct CountRow {
    // Draw(width) gives 0..width - 1, so a row with least 5 and width 6 fills 5 to 10 cells.
    int32_t least;
    int32_t width;
    int32_t kinds;
};
// Indexed by level. The largest n is 10 + 10 = 20, exactly PICTURE_COUNT_GRID, and least is never
// below kinds, so PickPictures has room for each kind. A new row has to keep both limits, since
// the arrays in NewQuestion hold 20 entries.
constexpr CountRow COUNT_ROWS[PICTURE_COUNT_LEVELS] = {{5, 6, 1},   {10, 11, 1}, {5, 6, 2}, {10, 11, 2}, {5, 6, 3},
                                                       {10, 11, 3}, {10, 11, 4}, {6, 7, 3}, {10, 11, 4}};

// ComparePictures: a = aLeast + e % aWidth; b = bTotal - a, or bLeast + rand % bWidth with the cap when capped.
struct CompareRow {
    int32_t aLeast;
    int32_t aWidth;
    int32_t bTotal;  // 0: b is drawn
    int32_t bLeast;
    int32_t bWidth;
    // When nonzero, a + b is brought down to COMPARE_PICTURES_CAP by cutting one of the two
    // groups.
    int32_t capped;
    int32_t kinds;
};
// Indexed by level. Each row keeps a and b between its number of kinds and 12, the size of a
// group. For example {4, 9, 16} gives a = 4..12 and b = 12..4.
constexpr CompareRow COMPARE_ROWS[COMPARE_PICTURES_LEVELS] = {
    {1, 5, 6, 0, 0, 0, 1},  {1, 9, 10, 0, 0, 0, 1},  {1, 12, 0, 1, 12, 1, 1}, {2, 3, 6, 0, 0, 0, 2},
    {2, 7, 10, 0, 0, 0, 2}, {2, 11, 0, 2, 11, 1, 2}, {3, 5, 10, 0, 0, 0, 3},  {4, 9, 16, 0, 0, 0, 4},
    {4, 9, 0, 4, 9, 1, 4},  {4, 9, 0, 4, 9, 0, 4},
};

}  // namespace

// PictureCount.

PictureCountModule::PictureCountModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = PICTURE_COUNT_LEVELS;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = PICTURE_COUNT_LEVELS;
}

PictureCountModule::~PictureCountModule() = default;

int PictureCountModule::SupportsLevel(int32_t value, int32_t mask)
{
    return OwnLevel(value, firstLevel, endLevel, mask, category) ? 1 : 0;
}

void PictureCountModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, u"PictureCount");
    }
}

// Binds the cells to their picture strip, empties the form and selects the level table. A missing
// controller or a table that cannot be selected ends in E_FAIL. The count of -1 stands until
// NewQuestion starts counting from 0.
HRESULT PictureCountModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    count = -1;
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (LONG i = 0; i < PICTURE_COUNT_CELLS; ++i) {
        controller->SetModuleControlGlyphs(PICTURE_COUNT_FIRST_CELL + i, PICTURE_COUNT_PICTURES, PICTURE_ALIGN,
                                           PICTURE_ORDER);
    }
    controller->SetTaskGlyphs(PICTURE_COUNT_TASK_PICTURES, PICTURE_ORDER);
    controller->SetAnswerGlyphs(PICTURE_COUNT_ANSWER_GLYPHS, PICTURE_ORDER);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(PICTURE_COUNT_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// Works without a question too, as Init calls it. All 25 cells are emptied, but only the first 20
// are shown again; the last five have no place in the grid of five by four.
int PictureCountModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG i = 0; i < PICTURE_COUNT_CELLS; ++i) {
        controller->SetModuleControlText(PICTURE_COUNT_FIRST_CELL + i, u"", 0);
        controller->ShowModuleControl(PICTURE_COUNT_FIRST_CELL + i, i < PICTURE_COUNT_GRID ? 1 : 0);
    }
    controller->SetTaskText(u"");
    controller->SetAnswerTexts(u"", u"", u"", u"");
    // These controls only supply glyphs to the cells, the answers and the task line, so they are
    // not shown themselves.
    for (LONG control : {PICTURE_COUNT_ANSWER_GLYPHS, PICTURE_COUNT_PICTURES, PICTURE_COUNT_TASK_PICTURES}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

void PictureCountModule::FillCells(int32_t* flags, int32_t cellCount, int32_t n)
{
    for (int32_t i = 0; i < cellCount; ++i) {
        flags[i] = i < n ? 1 : 0;
    }
    // With every flag set, a shuffle would change nothing.
    if (n < cellCount) {
        Shuffle(flags, cellCount);
    }
}

// The first k entries of the shuffled list are the kinds in play. The first k pictures take one of
// each and the rest are drawn among them: with k = 2 and a list starting 7, 3, five pictures start
// 7, 3 and go on with draws of 7 or 3. Each kind occurs only if n is at least k.
void PictureCountModule::PickPictures(int32_t* pictures, int32_t n, int32_t k, int32_t* asked)
{
    int32_t list[PICTURE_KINDS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Shuffle(list, PICTURE_KINDS);
    // A k above 10 would read past the end of the list.
    k = std::clamp(k, 1, PICTURE_KINDS);
    for (int32_t i = 0; i < n; ++i) {
        pictures[i] = i < k ? list[i] : list[Draw(k)];
    }
    // The guaranteed pictures stand at the front until this shuffle spreads them. With one kind
    // all entries are equal.
    if (k > 1) {
        Shuffle(pictures, n);
    }
    *asked = list[Draw(k)];
}

// Measures the form afresh on each call and centres the grid in what the panel leaves free. Cells
// are one pixel apart, so five columns have four gaps: an area 800 wide with cells of 100 leaves
// (800 - 500 - 4) / 2 = 148 on the left. The first cell's size stands for all. The controller must
// not be null; both callers check it.
PictureCountModule::GridPlace PictureCountModule::Place()
{
    GridPlace p{};
    ControlRect cell{};
    controller->GetPlayAreaRect(&p.area);
    const LONG panel = controller->GetPanelHeight();
    p.area.y += panel;
    p.area.height -= panel;
    controller->GetModuleControlRect(PICTURE_COUNT_FIRST_CELL, &cell);
    p.w = cell.width;
    p.h = cell.height;
    p.x0 = p.area.x + (p.area.width - PICTURE_COUNT_COLUMNS * p.w - (PICTURE_COUNT_COLUMNS - 1)) / 2;
    p.y0 = p.area.y + (p.area.height - PICTURE_COUNT_ROWS * p.h - (PICTURE_COUNT_ROWS - 1)) / 2;
    return p;
}

// Each position is worked out from the cell number and the two offsets, not from where the cell
// stands now, so repeated calls add up no error. Hidden cells are moved along with the others.
void PictureCountModule::LayoutGrid()
{
    if (controller == nullptr) {
        return;
    }
    const GridPlace p = Place();
    for (int32_t i = 0; i < PICTURE_COUNT_GRID; ++i) {
        const int32_t r = i / PICTURE_COUNT_COLUMNS;
        const int32_t c = i % PICTURE_COUNT_COLUMNS;
        // Even and odd rows (columns) slide against each other.
        const LONG x = p.x0 + c * (p.w + 1) + (r % 2 == 0 ? -rowOffset : rowOffset);
        // With columnOffset 3, columns 0, 2 and 4 stand 3 pixels higher and columns 1 and 3 stand
        // 3 pixels lower.
        const LONG y = p.y0 + r * (p.h + 1) + (c % 2 == 0 ? -columnOffset : columnOffset);
        controller->MoveModuleControl(PICTURE_COUNT_FIRST_CELL + i, x, y);
    }
}

// Moves one of the two offsets by a step of 2 and lays the grid out again. The sign of sway gives
// the direction, and its size selects the offset, which stays the same one for the whole question.
void PictureCountModule::SwayGrid()
{
    if (controller == nullptr || sway == 0) {
        return;
    }
    const GridPlace p = Place();
    // The swing is limited to a quarter of a cell or to the free space beside the grid, whichever
    // is smaller.
    const int32_t mx = std::min<int32_t>(p.w / 4, p.x0 - p.area.x);
    const int32_t my = std::min<int32_t>(p.h / 4, p.y0 - p.area.y);
    const int32_t direction = sway > 0 ? 1 : -1;
    // A reference, so the step below changes the member that LayoutGrid reads.
    int32_t& offset = (sway == 1 || sway == -1) ? columnOffset : rowOffset;
    const int32_t margin = (sway == 1 || sway == -1) ? my : mx;
    offset += 2 * direction;
    if (offset > margin || -offset > margin) {
        sway = -sway;
        // The direction still has its value from before the turn, so this takes back half of the
        // step. With a margin of 10 the offset goes from 10 to 12, ends at 11, and the next call
        // brings it to 9.
        offset -= direction;
    }
    LayoutGrid();
}

// The grid moves only while the question is open; once the state changes, the cells stay where the
// last call put them.
void PictureCountModule::Update()
{
    if (state == MODULE_STATE_ASKING && sway != 0) {
        SwayGrid();
    }
}

// Returns 0 when a question was put, and also when one is still open, which is then left
// untouched. Returns 1 for a level outside the table or a missing controller; the fields have been
// reset by then.
int PictureCountModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    count = 0;
    sway = 0;
    // Both offsets go back to 0 before LayoutGrid, or the grid would start where the last sway
    // left it.
    rowOffset = 0;
    columnOffset = 0;
    if (newLevel < 0 || newLevel >= PICTURE_COUNT_LEVELS || controller == nullptr) {
        return 1;
    }
    const CountRow& row = COUNT_ROWS[static_cast<size_t>(newLevel)];
    const int32_t n = row.least + Draw(row.width);
    int32_t flags[PICTURE_COUNT_GRID] = {};
    FillCells(flags, PICTURE_COUNT_GRID, n);
    int32_t pictures[PICTURE_COUNT_GRID] = {};
    int32_t asked = 0;
    PickPictures(pictures, n, row.kinds, &asked);
    if (newLevel == 7 || newLevel == 8) {
        // The four draws 0, 1, 2, 3 become -2, -1, 1, 2. Zero is stepped over because it would
        // mean a still grid.
        const int32_t e = Draw(4);
        sway = e - 2 < 0 ? e - 2 : e - 1;
    }
    // Walks through the pictures while i walks through the cells. FillCells sets exactly n flags,
    // so the n pictures are used up, one for each filled cell.
    int32_t next = 0;
    for (int32_t i = 0; i < PICTURE_COUNT_GRID; ++i) {
        const LONG control = PICTURE_COUNT_FIRST_CELL + i;
        if (flags[i] == 0) {
            controller->ShowModuleControl(control, 0);
            continue;
        }
        controller->ShowModuleControl(control, 1);
        const int32_t picture = next < n ? pictures[next++] : 0;
        const WCHAR text[2] = {PictureGlyph(picture), 0};
        controller->SetModuleControlText(control, text, 0);
        // Counted from what is put on the form, so the right answer agrees with the visible grid.
        // PickPictures asks for a kind in play, so the result is at least 1.
        count += picture == asked ? 1 : 0;
    }
    const WCHAR task[2] = {PictureGlyph(asked), 0};
    controller->SetTaskText(task);
    LayoutGrid();
    // The choices are made from the finished count, and CheckAnswer compares against the same
    // field, so it has to stay unchanged until the press is judged.
    MakeChoices(count, answerValues);
    WCHAR texts[ANSWER_BUTTON_COUNT][NUMBER_TEXT_SIZE];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], NUMBER_TEXT_SIZE, u"%d", answerValues[i]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    // The clock starts after the grid and the answers are set up, so building them is not counted
    // as thinking time.
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// The result travels through verdict; the return value is 0 on every path. A button without an
// index in 0..3 leaves VERDICT_NONE, which is neither right nor wrong.
int PictureCountModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == count ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// ComparePictures.

ComparePicturesModule::ComparePicturesModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = COMPARE_PICTURES_LEVELS;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = COMPARE_PICTURES_LEVELS;
}

ComparePicturesModule::~ComparePicturesModule() = default;

int ComparePicturesModule::SupportsLevel(int32_t value, int32_t mask)
{
    return OwnLevel(value, firstLevel, endLevel, mask, category) ? 1 : 0;
}

void ComparePicturesModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, u"ComparePictures");
    }
}

// An index outside the four buttons gives an empty string, never null. The pointer leads into the
// module's own array and must not outlive the module.
const WCHAR* ComparePicturesModule::GetStoredAnswer(int32_t i) const
{
    return i >= 0 && i < ANSWER_BUTTON_COUNT ? answerTexts[static_cast<size_t>(i)].data() : u"";
}

HRESULT ComparePicturesModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    answer = -1;
    if (controller == nullptr) {
        return E_FAIL;
    }
    // One loop serves both groups because their controls follow each other: 3..14 and 15..26.
    for (LONG i = 0; i < 2 * COMPARE_PICTURES_GROUP; ++i) {
        controller->SetModuleControlGlyphs(COMPARE_PICTURES_FIRST_A + i, COMPARE_PICTURES_PICTURES, PICTURE_ALIGN,
                                           PICTURE_ORDER);
    }
    controller->SetTaskGlyphs(COMPARE_PICTURES_TASK_PICTURES, PICTURE_ORDER);
    controller->SetAnswerFont(COMPARE_PICTURES_ANSWER_FONT, controller->GetGlyphTable());
    controller->SetAssignment("");
    // Has to come before the stored words are set below, since it blanks the answer texts.
    ClearQuestion();
    if (controller->SelectLevelTable(COMPARE_PICTURES_TABLE) != 1) {
        return E_FAIL;
    }
    // Each text is copied at once: the lookup hands out one shared buffer.
    const char* const keys[ANSWER_BUTTON_COUNT] = {"Answer_top", "Answer_left", "Answer_right", "Answer_bottom"};
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        const WCHAR* text = controller->GetText("ComparePictures", keys[i]);
        WStrCopy(answerTexts[i].data(), answerTexts[i].size(), text != nullptr ? text : u"");
    }
    controller->SetAnswerTexts(answerTexts[0].data(), answerTexts[1].data(), answerTexts[2].data(),
                               answerTexts[3].data());
    stopwatch.Reset();
    return 0;
}

// Empties the texts but leaves each cell's visibility as it was. The answer words survive in
// answerTexts, from which NewQuestion sets them again.
int ComparePicturesModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG i = 0; i < 2 * COMPARE_PICTURES_GROUP; ++i) {
        controller->SetModuleControlText(COMPARE_PICTURES_FIRST_A + i, u"", 0);
    }
    controller->SetTaskText(u"");
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {COMPARE_PICTURES_ANSWER_FONT, COMPARE_PICTURES_PICTURES, COMPARE_PICTURES_TASK_PICTURES}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// The two groups are shuffled independently, so their filled cells form different patterns even
// when a equals b.
void ComparePicturesModule::FillGroups(int32_t* flagsA, int32_t* flagsB, int32_t size, int32_t a, int32_t b)
{
    for (int32_t i = 0; i < size; ++i) {
        flagsA[i] = i < a ? 1 : 0;
        flagsB[i] = i < b ? 1 : 0;
    }
    if (a < size) {
        Shuffle(flagsA, size);
    }
    if (b < size) {
        Shuffle(flagsB, size);
    }
}

// Both groups draw from the same k kinds, the first k of one shuffled list. If a and b are at
// least k, each kind occurs in both groups, so the asked picture is missing from neither.
void ComparePicturesModule::PickPictures(int32_t* picturesA, int32_t* picturesB, int32_t a, int32_t b, int32_t k,
                                         int32_t* asked)
{
    int32_t list[PICTURE_KINDS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Shuffle(list, PICTURE_KINDS);
    k = std::clamp(k, 1, PICTURE_KINDS);
    for (int32_t i = 0; i < a; ++i) {
        picturesA[i] = i < k ? list[i] : list[Draw(k)];
    }
    for (int32_t i = 0; i < b; ++i) {
        picturesB[i] = i < k ? list[i] : list[Draw(k)];
    }
    if (k > 1) {
        Shuffle(picturesA, a);
        Shuffle(picturesB, b);
    }
    *asked = list[Draw(k)];
}

void ComparePicturesModule::LayoutGrid()
{
    if (controller == nullptr) {
        return;
    }
    ControlRect area{};
    ControlRect cell{};
    controller->GetPlayAreaRect(&area);
    controller->GetModuleControlRect(COMPARE_PICTURES_FIRST_A, &cell);
    // The 8 in the centring is four gaps of 2 pixels between five cells.
    for (LONG i = 0; i < 25; ++i) {
        const LONG x = area.x + (area.width - 5 * cell.width - 8) / 2 + (i % 5) * (cell.width + 2);
        const LONG y = area.y + (area.height - 5 * cell.height - 8) / 2 + (i / 5) * (cell.height + 2);
        controller->MoveModuleControl(COMPARE_PICTURES_FIRST_A + i, x, y);
    }
}

// Draws the two group sizes, fills the cells, and derives the answer from the pictures actually
// shown. The return values follow the same rule as in PictureCount.
int ComparePicturesModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    answer = 0;
    if (newLevel < 0 || newLevel >= COMPARE_PICTURES_LEVELS || controller == nullptr) {
        return 1;
    }
    const CompareRow& row = COMPARE_ROWS[static_cast<size_t>(newLevel)];
    int32_t a = row.aLeast + Draw(row.aWidth);
    // With a fixed total the groups mirror each other: at level 0 the total is 6, so a = 2 gives b
    // = 4, and only a = 3 makes them equal.
    int32_t b = row.bTotal != 0 ? row.bTotal - a : row.bLeast + Draw(row.bWidth);
    if (row.capped != 0 && a + b > COMPARE_PICTURES_CAP) {
        // A coin toss picks the group that is cut, so neither side is favoured. With a = 12 and b
        // = 11, either a becomes 9 or b becomes 8.
        if ((Rand() & 1) != 0) {
            a = COMPARE_PICTURES_CAP - b;
        } else {
            b = COMPARE_PICTURES_CAP - a;
        }
    }
    // The present rows already stay inside 0..12; the limits protect the arrays below if a row is
    // changed.
    a = std::clamp(a, 0, COMPARE_PICTURES_GROUP);
    b = std::clamp(b, 0, COMPARE_PICTURES_GROUP);
    int32_t flagsA[COMPARE_PICTURES_GROUP] = {};
    int32_t flagsB[COMPARE_PICTURES_GROUP] = {};
    FillGroups(flagsA, flagsB, COMPARE_PICTURES_GROUP, a, b);
    int32_t picturesA[COMPARE_PICTURES_GROUP] = {};
    int32_t picturesB[COMPARE_PICTURES_GROUP] = {};
    int32_t asked = 0;
    PickPictures(picturesA, picturesB, a, b, row.kinds, &asked);
    int32_t countA = 0;
    int32_t countB = 0;
    int32_t nextA = 0;
    int32_t nextB = 0;
    // Handles one cell of either group. The caller passes that group's cursor and counter, so the
    // two groups advance separately within one loop.
    auto fill = [&](LONG control, int32_t flag, const int32_t* pictures, int32_t filled, int32_t* next, int32_t* n) {
        if (flag == 0) {
            controller->ShowModuleControl(control, 0);
            return;
        }
        controller->ShowModuleControl(control, 1);
        const int32_t picture = *next < filled ? pictures[(*next)++] : 0;
        const WCHAR text[2] = {PictureGlyph(picture), 0};
        controller->SetModuleControlText(control, text, 0);
        *n += picture == asked ? 1 : 0;
    };
    for (int32_t i = 0; i < COMPARE_PICTURES_GROUP; ++i) {
        fill(COMPARE_PICTURES_FIRST_A + i, flagsA[i], picturesA, a, &nextA, &countA);
        fill(COMPARE_PICTURES_FIRST_B + i, flagsB[i], picturesB, b, &nextB, &countB);
    }
    // With one kind every picture is the asked one: the totals are compared.
    const WCHAR task[2] = {PictureGlyph(asked), 0};
    controller->SetTaskText(row.kinds == 1 ? u"" : task);
    answer = countA < countB ? COMPARE_SECOND_MORE : (countA > countB ? COMPARE_FIRST_MORE : COMPARE_SAME);
    // In button order top, left, right, bottom. Both middle buttons mean the same amount, so
    // either is correct on a tie. The order is fixed because the words on the buttons are fixed.
    answerValues = {COMPARE_FIRST_MORE, COMPARE_SAME, COMPARE_SAME, COMPARE_SECOND_MORE};
    controller->SetAnswerTexts(answerTexts[0].data(), answerTexts[1].data(), answerTexts[2].data(),
                               answerTexts[3].data());
    // Levels 0 to 2 are the rows with one kind, where totals are compared; from level 3 on a
    // particular picture is asked for.
    controller->SetAssignment(newLevel <= 2 ? "Assignment_a" : "Assignment_b");
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

int ComparePicturesModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}
