// ColouredNumbersCalculation: the numbers, each in the glyph strip of its colour, placed at random without
// overlapping; the assignment panel names the colour to add up and stays in during the question.
#include "modules/coloured_numbers_calculation_module.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Asks for the sum of all numbers shown in one colour. NewQuestion lets MakeNumbers draw the
// values, the colours and the target's sum, builds the answer choices from that sum, fills the
// number controls and has ScatterNumbers spread them out. CheckAnswer later compares the pressed
// choice with the same stored sum, and GetTaskWord names the same stored target colour. Setting
// the asking state comes last in NewQuestion, and from then on further calls leave the open
// question alone.
constexpr int32_t COLOURED_LEVEL_TABLE = 15;
constexpr LONG COLOURED_ANSWER_STRIP = 0;
constexpr LONG COLOURED_AREA = 5;
constexpr LONG COLOURED_FIRST_PLACE = 6;
// Placed rectangles grow by this much on the left and top, and by the rest on the right and bottom.
constexpr LONG COLOURED_MARGIN_BEFORE = 10;
constexpr LONG COLOURED_MARGIN_GROWTH = 15;

// Per colour: the glyph strip control, the assignment key and the task word.
struct ColourRow {
    LONG strip;
    const char* assignment;
    const WCHAR* word;
};
// Indexed by the colour number held in ColouredItem::colour and targetColour. The strips are not
// in colour order: colour 1 uses strip 4 and colour 3 uses strip 3.
constexpr std::array<ColourRow, COLOURED_COLOURS> COLOUR_ROWS = {{
    {1, "Assignment_a", u"blue"},
    {4, "Assignment_b", u"red"},
    {2, "Assignment_c", u"green"},
    {3, "Assignment_d", u"yellow"},
}};

}  // namespace

ColouredNumbersCalculationModule::ColouredNumbersCalculationModule(PlayController* host, uint32_t form)
    : GameModule(host, form)
{
    firstLevel = 0;
    // The end is exclusive. Levels 6 and 7 lie inside the range but have no row in GetLevel, which
    // leaves eight playable ones.
    endLevel = 10;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 8;
}

ColouredNumbersCalculationModule::~ColouredNumbersCalculationModule() = default;

bool ColouredNumbersCalculationModule::GetLevel(int32_t newLevel, ColouredLevel* out)
{
    ColouredLevel p{};
    switch (newLevel) {
        case 0:
            // Read as count, colours, least, bound and cap: four numbers from 0 to 9 in two
            // colours, at least one of them in the target colour, with a sum of at most 20.
            p = {4, 2, 1, 10, 20};
            break;
        case 1:
            p = {6, 2, 1, 10, 50};
            break;
        case 2:
            p = {8, 2, 1, 10, 50};
            break;
        case 3:
            p = {6, 3, 2, 20, 100};
            break;
        case 4:
            p = {8, 3, 2, 20, 100};
            break;
        case 5:
            p = {8, 4, 2, 20, 100};
            break;
        case 8:
            p = {10, 4, 3, 20, 100};
            break;
        case 9:
            p = {12, 4, 3, 20, 100};
            break;
        default:
            return false;
    }
    if (out != nullptr) {
        *out = p;
    }
    return true;
}

int ColouredNumbersCalculationModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return (mask & category) == category && GetLevel(newLevel, nullptr) ? 1 : 0;
}

void ColouredNumbersCalculationModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("ColouredNumbersCalculation", out, capacity);
}

int ColouredNumbersCalculationModule::GetTaskWord(WCHAR* out, int32_t)
{
    if (out != nullptr) {
        const ColourRow& row = COLOUR_ROWS[static_cast<size_t>(std::clamp(targetColour, 0, COLOURED_COLOURS - 1))];
        // The caller's buffer must hold 8 characters; the longest word, yellow, takes 7 with its
        // terminator.
        WStrCopy(out, 8, row.word);
    }
    return 0;
}

int ColouredNumbersCalculationModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // An index outside the choices leaves the verdict at VERDICT_NONE, so the press counts as
    // neither right nor wrong.
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == sum ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int ColouredNumbersCalculationModule::ClearQuestion()
{
    for (LONG c = COLOURED_FIRST_PLACE; c < COLOURED_FIRST_PLACE + COLOURED_MAX_ITEMS; ++c) {
        controller->ShowModuleControl(c, 0);
    }
    controller->ShowModuleControl(COLOURED_AREA, 0);
    // Control 0 is the answer strip, and 1 to 4 are the colour strips listed in COLOUR_ROWS.
    for (LONG c = 0; c <= 4; ++c) {
        controller->ShowModuleControl(c, 0);
    }
    ClearAnswers(controller);
    return 0;
}

HRESULT ColouredNumbersCalculationModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    items = {};
    placed = {};
    sum = -1;
    targetColour = 0;
    restarts = 0;
    controller->SetAnswerGlyphs(COLOURED_ANSWER_STRIP, GLYPHS_DIGITS);
    // The colour is named per question.
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(COLOURED_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

void ColouredNumbersCalculationModule::MakeNumbers(const ColouredLevel& p)
{
    const int32_t n = std::clamp(p.count, 0, COLOURED_MAX_ITEMS);
    const int32_t k = std::clamp(p.colours, 1, COLOURED_COLOURS);
    std::array<int32_t, COLOURED_COLOURS> colours = {0, 1, 2, 3};
    Shuffle(colours.data(), COLOURED_COLOURS);
    // Only the first k shuffled colours are in play. The target has to be one of them, or there
    // would be no numbers to add.
    targetColour = colours[static_cast<size_t>(RandBelow(k))];
    sum = 0;
    bool zeroGiven = false;
    for (int32_t i = 0; i < n; ++i) {
        ColouredItem& item = items[static_cast<size_t>(i)];
        if (i < k) {
            // Every colour in play once, the target among them.
            item.colour = colours[static_cast<size_t>(i)];
            item.value = RandBelow(p.bound);
        } else {
            // Zero is refused here once an earlier number was zero. The first k numbers skip this
            // test, so more than one zero can still come from them.
            do {
                item.value = RandBelow(p.bound);
            } while (item.value == 0 && zeroGiven);
            // One target number already came from the first k, so least - 1 more are forced here.
            // On level 9, with k 4 and least 3, items 4 and 5 get the target colour and items 6 to
            // 11 are free.
            if (i < k + p.least - 1) {
                item.colour = targetColour;
            } else {
                // Only the freely coloured numbers are held to the cap; other colours are always there to take.
                do {
                    // With a cap of 20, a sum of 15 and a value of 8 the target would reach 23, so
                    // the colour is drawn again until another one comes up. The k > 1 test keeps a
                    // single colour from looping here for ever.
                    item.colour = colours[static_cast<size_t>(RandBelow(k))];
                } while (item.colour == targetColour && item.value + sum > p.cap && k > 1);
            }
        }
        if (item.value == 0) {
            zeroGiven = true;
        }
        if (item.colour == targetColour) {
            sum += item.value;
        }
    }
}

int ColouredNumbersCalculationModule::OverlapsPlaced(const ControlRect& rect, int32_t i) const
{
    const int32_t end = std::clamp(i, 0, COLOURED_MAX_ITEMS);
    for (int32_t j = 0; j < end; ++j) {
        // The margin is 10 before and 5 after: a placed number at x 100 that is 40 wide blocks 90
        // to 145.
        ControlRect grown = placed[static_cast<size_t>(j)];
        grown.x -= COLOURED_MARGIN_BEFORE;
        grown.y -= COLOURED_MARGIN_BEFORE;
        grown.width += COLOURED_MARGIN_GROWTH;
        grown.height += COLOURED_MARGIN_GROWTH;
        if (RectsOverlap(rect, grown)) {
            return 1;
        }
    }
    return 0;
}

void ColouredNumbersCalculationModule::ScatterNumbers(int32_t count)
{
    const int32_t n = std::clamp(count, 0, COLOURED_MAX_ITEMS);
    ControlRect area{};
    controller->GetModuleControlRect(COLOURED_AREA, &area);
    // While the panel is moving, its height is taken off the top of the area so that no number is
    // placed there.
    if (controller->IsPanelMoving()) {
        const int32_t panel = controller->GetPanelHeight();
        area.y += panel;
        area.height -= panel;
    }
    restarts = 0;
    int32_t i = 0;
    // After the last allowed restart i only moves forward, so the loop ends after at most 21
    // passes over the items.
    while (i < n) {
        const LONG control = COLOURED_FIRST_PLACE + i;
        ControlRect rect{};
        controller->GetModuleControlRect(control, &rect);
        // An item wider or taller than the area lands at its origin on that axis.
        const int32_t freeWidth = std::max<int32_t>(1, area.width - rect.width);
        const int32_t freeHeight = std::max<int32_t>(1, area.height - rect.height);
        bool fits = false;
        for (int32_t tries = 0; tries < COLOURED_TRIES && !fits; ++tries) {
            // In an area 600 wide, a number 40 wide gets an offset of 0 to 559, which keeps its
            // right edge inside.
            rect.x = area.x + RandBelow(freeWidth);
            rect.y = area.y + RandBelow(freeHeight);
            fits = OverlapsPlaced(rect, i) == 0;
        }
        // An area too small for all of them: after the last restart each item keeps its last try.
        if (!fits && restarts < COLOURED_RESTARTS) {
            ++restarts;
            // Going back to 0 also drops the rectangles placed so far, because OverlapsPlaced
            // looks only at the first i entries.
            i = 0;
            continue;
        }
        placed[static_cast<size_t>(i)] = rect;
        controller->MoveModuleControl(control, rect.x, rect.y);
        ++i;
    }
}

int ColouredNumbersCalculationModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    ColouredLevel p{};
    if (!GetLevel(newLevel, &p)) {
        return 1;
    }
    MakeNumbers(p);
    MakeChoices(sum, answerValues);
    // MakeNumbers clamps the count but this loop does not, so a level row must keep its count
    // within COLOURED_MAX_ITEMS.
    for (int32_t i = 0; i < p.count; ++i) {
        const LONG control = COLOURED_FIRST_PLACE + i;
        const ColouredItem& item = items[static_cast<size_t>(i)];
        const ColourRow& row = COLOUR_ROWS[static_cast<size_t>(std::clamp(item.colour, 0, COLOURED_COLOURS - 1))];
        controller->ShowModuleControl(control, 1);
        controller->SetModuleControlGlyphs(control, row.strip, GLYPH_ALIGN_LEFT, GLYPHS_DIGITS);
        std::array<WCHAR, 16> text{};
        WSPrintf(text.data(), text.size(), u"%d", item.value);
        controller->SetModuleControlText(control, text.data(), 1);
    }
    // This reads each control's rectangle, so it runs after the glyphs and texts are set and takes
    // in any change of size they bring.
    ScatterNumbers(p.count);
    SetNumberAnswers(controller, answerValues);
    controller->SetAssignment(COLOUR_ROWS[static_cast<size_t>(targetColour)].assignment);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}
