// The colour and picture memory exercises: the shown sequences and grids frame by frame, the questions and the
// verdicts, ColouredCircles' keyed order with its lit buttons, and PictureMemory's grid.
#include "modules/colour_memory_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/memory_common.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

void FillIdentity(int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        values[i] = i;
    }
}

// A value outside 0..9 gives '0', so 12 becomes '0'. The result is always a single digit, which
// fits the two-element texts the callers build.
WCHAR DigitChar(int32_t value)
{
    return static_cast<WCHAR>(u'0' + (value >= 0 && value <= 9 ? value : 0));
}

// What the choices of a ColouredNumbersMemory level differ in.
enum ChoiceKind : int32_t {
    // All four buttons keep the asked colour and only the digits differ.
    CHOICES_DIGIT,
    // All four buttons keep the asked digit and only the colours differ.
    CHOICES_COLOUR,
    // Each wrong button differs from the right one in both digit and colour.
    CHOICES_BOTH,
};

struct ColouredLevel {
    int32_t count;
    // Upper limit on the different colours in a sequence. The draws may use fewer, since
    // MakeDigits doesn't force each colour to appear.
    int32_t colours;
    int32_t choices;
};

// Levels 2..9.
constexpr ColouredLevel COLOURED_LEVELS[8] = {
    {2, 1, CHOICES_DIGIT},  {3, 2, CHOICES_DIGIT}, {4, 3, CHOICES_DIGIT}, {4, 4, CHOICES_COLOUR},
    {5, 3, CHOICES_COLOUR}, {5, 4, CHOICES_BOTH},  {6, 3, CHOICES_BOTH},  {6, 4, CHOICES_BOTH},
};

// Indexed by the asked item's place in the sequence, so this needs one entry for each possible
// item.
constexpr const char* COLOURED_ASSIGNMENTS[COLOURED_MEMORY_MAX_ITEMS] = {
    "Assignment_a", "Assignment_b", "Assignment_c", "Assignment_d", "Assignment_e", "Assignment_f"};

// PictureMemory levels 0..9: filled cells and picture kinds.
struct PictureLevel {
    int32_t filled;
    int32_t kinds;
};
// In each row filled is at least kinds. PickPictures relies on that to place every kind, and so to
// make the asked picture appear at least once.
constexpr PictureLevel PICTURE_LEVELS[10] = {{4, 2},  {6, 2},  {10, 2}, {6, 3},  {10, 3},
                                             {12, 3}, {10, 4}, {14, 4}, {16, 5}, {20, 5}};

}  // namespace

// ColouredNumbersMemory.

ColouredNumbersMemoryModule::ColouredNumbersMemoryModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // endLevel is exclusive, so levels 2..9 are playable. They must match the eight rows of
    // COLOURED_LEVELS, which NewQuestion indexes with level - firstLevel.
    firstLevel = 2;
    endLevel = 10;
    category = CATEGORY_MEMORY;
    playableLevelCount = 8;
}

ColouredNumbersMemoryModule::~ColouredNumbersMemoryModule() = default;

int ColouredNumbersMemoryModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void ColouredNumbersMemoryModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"ColouredNumbersMemory");
}

HRESULT ColouredNumbersMemoryModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    count = -1;
    controller->SetModuleControlGlyphs(COLOURED_DIGIT, COLOURED_SHOWN_STRIPS[1], MEMORY_ALIGN_CENTRE,
                                       MEMORY_DIGIT_ORDER);
    controller->SetAnswerGlyphs(COLOURED_ANSWER_STRIPS[1], MEMORY_DIGIT_ORDER);
    controller->SetAssignment("");
    ClearQuestion();
    // Any result but 1 fails Init, although the controls have already been bound and cleared by
    // then.
    if (controller->SelectLevelTable(COLOURED_NUMBERS_TABLE) != 1) {
        return E_FAIL;
    }
    askedPosition = 0;
    stopwatch.Reset();
    return 0;
}

int ColouredNumbersMemoryModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    controller->SetModuleControlText(COLOURED_DIGIT, u"", 0);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {0, 2, 3, 1, 7, 6, 5, 4}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Fills the first itemCount items. The four colours are shuffled and only the first few entries
// drawn from, so which colours a question uses changes as well as their order. With colours = 2
// and a list of 3, 0, 2, 1, each item is colour 3 or 0. Digits and colours may repeat. colours
// must be 1..4, as the list has four entries.
void ColouredNumbersMemoryModule::MakeDigits(int32_t itemCount, int32_t colours)
{
    std::array<int32_t, 4> list = {0, 1, 2, 3};
    Shuffle(list.data(), 4);
    itemCount = std::clamp(itemCount, 0, COLOURED_MEMORY_MAX_ITEMS);
    for (int32_t i = 0; i < itemCount; ++i) {
        Item& item = items[static_cast<size_t>(i)];
        item.digit = MemoryDraw(10);
        item.colour = list[static_cast<size_t>(MemoryDraw(colours))];
    }
}

// Does nothing and returns 0 while a question is being shown or asked. A level outside the range
// returns 1, but only after the old question is cleared and level is overwritten; the state is
// then left alone, so Update stays idle.
int ColouredNumbersMemoryModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    ClearQuestion();
    frameCounter = 0;
    level = newLevel;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    const ColouredLevel& row = COLOURED_LEVELS[newLevel - firstLevel];
    count = row.count;
    MakeDigits(row.count, row.colours);
    // The question is about a position, not a value, so the same digit turning up elsewhere in the
    // sequence doesn't make it ambiguous.
    const int32_t k = MemoryDraw(count);
    const Item asked = items[static_cast<size_t>(k)];
    // The asked digit and colour first, the others after in a random order.
    std::array<int32_t, 10> digitList{};
    // Slot 0 holds the right value here and in colourList. For an asked digit of 3 the list starts
    // as 3, 0, 1, 2, 4 and so on up to 9.
    digitList[0] = asked.digit;
    for (int32_t d = 0, at = 1; d < 10; ++d) {
        if (d != asked.digit) {
            digitList[static_cast<size_t>(at++)] = d;
        }
    }
    // Starts at the second element so that the right value stays in slot 0.
    Shuffle(digitList.data() + 1, 9);
    std::array<int32_t, 4> colourList{};
    colourList[0] = asked.colour;
    for (int32_t c = 0, at = 1; c < 4; ++c) {
        if (c != asked.colour) {
            colourList[static_cast<size_t>(at++)] = c;
        }
    }
    Shuffle(colourList.data() + 1, 3);
    // Choice 0 is the right one. The lists hold no value twice, so whichever part varies is
    // different on all four buttons. Wrong colours come from all four, including ones the sequence
    // didn't show.
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        const bool digitDiffers = row.choices != CHOICES_COLOUR;
        const bool colourDiffers = row.choices != CHOICES_DIGIT;
        choices[i].digit = digitDiffers ? digitList[i] : asked.digit;
        choices[i].colour = colourDiffers ? colourList[i] : asked.colour;
    }
    askedPosition = k;
    controller->SetAssignment("");
    // Button i shows choices[answerValues[i]], and the value 0 marks the right button. After a
    // shuffle to 2, 0, 3, 1 the second button is right.
    answerValues = {0, 1, 2, 3};
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    SetState(MODULE_STATE_PRESENTING);
    stopwatch.Reset();
    return 0;
}

// Advances one frame per call. Item n occupies the COLOURED_PERIOD frames from n * COLOURED_PERIOD
// on, and the call after the last item's frames turns the presentation into the question. That
// part runs once, because the state it sets stops later calls at the first test.
void ColouredNumbersMemoryModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    const int32_t c = frameCounter;
    if (c < count * COLOURED_PERIOD) {
        if (c % COLOURED_PERIOD == 0) {
            const Item& item = items[static_cast<size_t>(c / COLOURED_PERIOD)];
            // A re-bind clears the text, so the digit is set after it.
            controller->SetModuleControlGlyphs(COLOURED_DIGIT, COLOURED_SHOWN_STRIPS[static_cast<size_t>(item.colour)],
                                               MEMORY_ALIGN_CENTRE, MEMORY_DIGIT_ORDER);
            const WCHAR text[2] = {DigitChar(item.digit), 0};
            controller->SetModuleControlText(COLOURED_DIGIT, text, 0);
        } else if (c % COLOURED_PERIOD == COLOURED_VISIBLE) {
            // Blanks the digit for the rest of the period, so two equal items in a row still
            // appear as two.
            controller->SetModuleControlText(COLOURED_DIGIT, u"", 0);
        }
        ++frameCounter;
        return;
    }
    controller->SetModuleControlText(COLOURED_DIGIT, u"", 0);
    SetState(MODULE_STATE_ASKING);
    ++frameCounter;
    WCHAR texts[ANSWER_BUTTON_COUNT][2] = {};
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        const Item& choice = choices[static_cast<size_t>(answerValues[i] & 3)];
        controller->SetOneAnswerGlyphs(static_cast<int32_t>(i),
                                       COLOURED_ANSWER_STRIPS[static_cast<size_t>(choice.colour)], MEMORY_DIGIT_ORDER);
        texts[i][0] = DigitChar(choice.digit);
    }
    // After the re-binds, which clear the answer texts.
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    controller->SetAssignment(COLOURED_ASSIGNMENTS[std::clamp(askedPosition, 0, COLOURED_MEMORY_MAX_ITEMS - 1)]);
    // Started only once the choices are visible, so the presentation isn't counted in the answer
    // time.
    stopwatch.Start();
}

// Only reports a verdict and changes no state of the module. A button that MemoryButtonIndex
// doesn't recognise leaves VERDICT_NONE.
int ColouredNumbersMemoryModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = MemoryButtonIndex(button);
    if (i < 0) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == 0 ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// ColouredCircles.

ColouredCirclesModule::ColouredCirclesModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 10;
    category = CATEGORY_MEMORY;
    playableLevelCount = 10;
}

ColouredCirclesModule::~ColouredCirclesModule() = default;

int ColouredCirclesModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void ColouredCirclesModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"ColouredCircles");
}

HRESULT ColouredCirclesModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        controller->SetModuleControlGlyphs(CIRCLE_CONTROLS[i], CIRCLE_DARK, MEMORY_ALIGN_CENTRE, CIRCLE_ORDER);
        // Records which strip is bound, because BindCircle skips the bind when the record already
        // matches. Binding a circle elsewhere without updating this would leave it on the wrong
        // strip.
        circleStrips[i] = CIRCLE_DARK;
        answerTexts[i] = {static_cast<WCHAR>(u'0' + i), 0};
        // -1 means no press is being shown on this button; 0 and up counts the frames since the
        // press.
        pressTimers[i] = -1;
    }
    controller->SetAnswerGlyphs(CIRCLE_SWATCH, CIRCLE_ORDER);
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(COLOURED_CIRCLES_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int ColouredCirclesModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG circle : CIRCLE_CONTROLS) {
        controller->SetModuleControlText(circle, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {CIRCLE_DARK, CIRCLE_LIT, CIRCLE_SWATCH, CIRCLE_SWATCH_LIT}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Binds the strip only when it changes, but sets the text on each call, since a bind clears it and
// ClearQuestion may have blanked it. Only the low two bits of colour are used, which keeps the
// index in 0..3.
void ColouredCirclesModule::BindCircle(int32_t colour, LONG strip)
{
    const size_t c = static_cast<size_t>(colour & 3);
    if (circleStrips[c] != strip) {
        controller->SetModuleControlGlyphs(CIRCLE_CONTROLS[c], strip, MEMORY_ALIGN_CENTRE, CIRCLE_ORDER);
        circleStrips[c] = strip;
    }
    controller->SetModuleControlText(CIRCLE_CONTROLS[c], answerTexts[c].data(), 0);
}

// Writes all four texts even after a single button was re-bound, because SetOneAnswerGlyphs clears
// the answer texts.
void ColouredCirclesModule::SetAllAnswers()
{
    controller->SetAnswerTexts(answerTexts[0].data(), answerTexts[1].data(), answerTexts[2].data(),
                               answerTexts[3].data());
}

int ColouredCirclesModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    frameCounter = 0;
    ClearQuestion();
    level = newLevel;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    // Levels 0..8 run 2..10 steps; the last level jumps to 12.
    length = newLevel == 9 ? 12 : newLevel + 2;
    // The same colour may come up several times in a row. sequence needs room for the 12 steps of
    // the last level.
    for (int32_t i = 0; i < length; ++i) {
        sequence[static_cast<size_t>(i)] = MemoryDraw(4);
    }
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        // Button i always stands for colour i. The buttons aren't shuffled, so CheckAnswer can
        // compare a button index with a sequence entry directly.
        answerTexts[i] = {static_cast<WCHAR>(u'0' + i), 0};
        controller->SetModuleControlText(CIRCLE_CONTROLS[i], answerTexts[i].data(), 0);
    }
    controller->SetAssignment("Assignment_a");
    stopwatch.Reset();
    SetState(MODULE_STATE_PRESENTING);
    return 0;
}

// Does two jobs by state: while presenting it plays the sequence on the circles, and while asking
// it only puts pressed buttons back to their unlit look.
void ColouredCirclesModule::Update()
{
    if (controller == nullptr) {
        return;
    }
    if (state == MODULE_STATE_ASKING) {
        for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
            if (pressTimers[i] < 0) {
                continue;
            }
            // A press starts the timer at 0. It counts up for CIRCLE_PRESS_FRAMES calls, and the
            // next call restores the plain swatch and ends the effect.
            if (pressTimers[i] < CIRCLE_PRESS_FRAMES) {
                ++pressTimers[i];
                continue;
            }
            controller->SetOneAnswerGlyphs(static_cast<int32_t>(i), CIRCLE_SWATCH, CIRCLE_ORDER);
            SetAllAnswers();
            pressTimers[i] = -1;
        }
        return;
    }
    if (state != MODULE_STATE_PRESENTING) {
        return;
    }
    const int32_t c = frameCounter;
    if (c < length * CIRCLE_PERIOD) {
        // Each step lasts CIRCLE_PERIOD frames, and the remainder is the frame within the step.
        // Only the frames from CIRCLE_LIT_FROM to CIRCLE_LIT_TO, both included, show the circle
        // lit.
        const int32_t step = c / CIRCLE_PERIOD;
        const int32_t phase = c % CIRCLE_PERIOD;
        ++frameCounter;
        const bool lit = phase >= CIRCLE_LIT_FROM && phase <= CIRCLE_LIT_TO;
        BindCircle(sequence[static_cast<size_t>(step)], lit ? CIRCLE_LIT : CIRCLE_DARK);
        return;
    }
    // The player's progress and any press effect start afresh here, before the state lets Update
    // run the timers.
    position = 0;
    pressTimers.fill(-1);
    SetState(MODULE_STATE_ASKING);
    ++frameCounter;
    controller->SetAnswerGlyphs(CIRCLE_SWATCH, CIRCLE_ORDER);
    SetAllAnswers();
    controller->SetAssignment("Assignment_b");
    stopwatch.Start();
}

// Checks one press against the next step and keeps the progress in position. For the sequence 2, 0
// of level 0, button 2 gives VERDICT_PARTIAL and then button 0 gives VERDICT_CORRECT. Further
// presses give VERDICT_NONE, as position has reached length.
int ColouredCirclesModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = MemoryButtonIndex(button);
    if (i < 0 || position < 0 || position >= length || controller == nullptr) {
        return 0;
    }
    // A wrong press returns before the lighting and leaves position where it was.
    if (i != sequence[static_cast<size_t>(position)]) {
        *verdict = VERDICT_WRONG;
        return 0;
    }
    controller->SetOneAnswerGlyphs(i, CIRCLE_SWATCH_LIT, CIRCLE_ORDER);
    SetAllAnswers();
    // Pressing a button that is still lit restarts its time from 0, so a colour that repeats in
    // the sequence keeps it lit longer.
    pressTimers[static_cast<size_t>(i)] = 0;
    // Advanced before the comparison below, so position is then the number of steps answered:
    // equal to length means the sequence is complete.
    ++position;
    *verdict = position < length ? VERDICT_PARTIAL : VERDICT_CORRECT;
    return 0;
}

// PictureMemory.

PictureMemoryModule::PictureMemoryModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 10;
    category = CATEGORY_MEMORY;
    playableLevelCount = 10;
}

PictureMemoryModule::~PictureMemoryModule() = default;

int PictureMemoryModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void PictureMemoryModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"PictureMemory");
}

HRESULT PictureMemoryModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    askedCount = -1;
    for (int32_t i = 0; i < PICTURE_CELLS; ++i) {
        controller->SetModuleControlGlyphs(PICTURE_FIRST_CELL + i, PICTURE_GLYPHS, MEMORY_ALIGN_CENTRE,
                                           MEMORY_DIGIT_ORDER);
    }
    controller->SetTaskGlyphs(PICTURE_TASK_GLYPHS, MEMORY_DIGIT_ORDER);
    controller->SetAnswerGlyphs(PICTURE_ANSWER_GLYPHS, MEMORY_DIGIT_ORDER);
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(PICTURE_MEMORY_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int PictureMemoryModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < PICTURE_CELLS; ++i) {
        controller->SetModuleControlText(PICTURE_FIRST_CELL + i, u"", 0);
        // Only the cells of the grid are shown again; bound cells beyond it stay hidden.
        controller->ShowModuleControl(PICTURE_FIRST_CELL + i, i < PICTURE_GRID_CELLS ? 1 : 0);
    }
    controller->SetTaskText(u"");
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {PICTURE_ANSWER_GLYPHS, PICTURE_GLYPHS, PICTURE_TASK_GLYPHS}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Sets the first filled flags to 1 and then shuffles them, which gives exactly that many filled
// cells at random places. If filled reaches cells, every flag is 1 and there is nothing to
// shuffle.
void PictureMemoryModule::FillCells(std::array<int32_t, PICTURE_GRID_CELLS>& flags, int32_t cells, int32_t filled)
{
    cells = std::clamp(cells, 0, PICTURE_GRID_CELLS);
    for (int32_t i = 0; i < cells; ++i) {
        flags[static_cast<size_t>(i)] = i < filled ? 1 : 0;
    }
    if (filled < cells) {
        Shuffle(flags.data(), cells);
    }
}

// Chooses the pictures for the filled cells and also sets askedPicture. With filled = 6, kinds = 3
// and a list starting 4, 1, 0, the first three slots get 4, 1 and 0 and the other three are drawn
// from those, so the asked picture occurs one to four times.
void PictureMemoryModule::PickPictures(std::array<int32_t, PICTURE_GRID_CELLS>& pictures, int32_t filled, int32_t kinds)
{
    std::array<int32_t, PICTURE_KINDS> list{};
    FillIdentity(list.data(), PICTURE_KINDS);
    Shuffle(list.data(), PICTURE_KINDS);
    filled = std::clamp(filled, 0, PICTURE_GRID_CELLS);
    // At least one kind is kept, so the draws below have something to choose from.
    kinds = std::clamp(kinds, 1, PICTURE_KINDS);
    // Every kind of the question once, then kinds at random.
    for (int32_t i = 0; i < filled; ++i) {
        pictures[static_cast<size_t>(i)] =
            i < kinds ? list[static_cast<size_t>(i)] : list[static_cast<size_t>(MemoryDraw(kinds))];
    }
    if (kinds > 1) {
        Shuffle(pictures.data(), filled);
    }
    // Drawn from the same first kinds entries that were placed above, not from all pictures, so
    // the right count isn't 0 when filled is at least kinds.
    askedPicture = list[static_cast<size_t>(MemoryDraw(kinds))];
}

// Centres a grid of five columns and four rows in the play area below the panel. The gaps are 2
// wide, so four of them take 8 across and three take 6 down. With an area 400 wide and cells 50
// wide, the left margin is (400 - 250 - 8) / 2 = 71. Cell 7 is in column 2 of row 1, at x0 + 104
// and y0 + h + 2. The first cell's size is used for all.
void PictureMemoryModule::LayoutGrid()
{
    ControlRect area{};
    ControlRect cell{};
    controller->GetPlayAreaRect(&area);
    const int32_t panel = controller->GetPanelHeight();
    area.y += panel;
    area.height -= panel;
    controller->GetModuleControlRect(PICTURE_FIRST_CELL, &cell);
    const int32_t w = cell.width;
    const int32_t h = cell.height;
    const int32_t x0 = area.x + (area.width - 5 * w - 8) / 2;
    const int32_t y0 = area.y + (area.height - 4 * h - 6) / 2;
    for (int32_t i = 0; i < PICTURE_GRID_CELLS; ++i) {
        controller->MoveModuleControl(PICTURE_FIRST_CELL + i, x0 + (i % 5) * (w + 2), y0 + (i / 5) * (h + 2));
    }
}

int PictureMemoryModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    frameCounter = 0;
    stopwatch.Reset();
    ClearQuestion();
    level = newLevel;
    // Must be 0 before the loop below, which adds one for each cell that shows the asked picture.
    askedCount = 0;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    const PictureLevel& row = PICTURE_LEVELS[newLevel];
    std::array<int32_t, PICTURE_GRID_CELLS> flags{};
    std::array<int32_t, PICTURE_GRID_CELLS> pictures{};
    FillCells(flags, PICTURE_GRID_CELLS, row.filled);
    PickPictures(pictures, row.filled, row.kinds);
    // Counts filled cells, not grid cells. FillCells sets row.filled flags, so the loop uses just
    // the entries PickPictures filled.
    size_t next = 0;
    for (int32_t i = 0; i < PICTURE_GRID_CELLS; ++i) {
        const LONG cell = PICTURE_FIRST_CELL + i;
        if (flags[static_cast<size_t>(i)] == 0 || next >= pictures.size()) {
            controller->ShowModuleControl(cell, 0);
            continue;
        }
        const int32_t picture = pictures[next++];
        const WCHAR text[2] = {DigitChar(picture), 0};
        controller->SetModuleControlText(cell, text, 0);
        controller->ShowModuleControl(cell, 1);
        askedCount += picture == askedPicture ? 1 : 0;
    }
    LayoutGrid();
    // Has to follow the loop, because askedCount is the right answer only when all cells have been
    // counted.
    MakeChoices(askedCount, answerValues);
    controller->SetAssignment("Assignment_a");
    SetState(MODULE_STATE_PRESENTING);
    return 0;
}

// Leaves the grid up for PICTURE_SHOW_FRAMES calls; the next call replaces it with the question
// and starts the clock.
void PictureMemoryModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    if (frameCounter < PICTURE_SHOW_FRAMES) {
        ++frameCounter;
        return;
    }
    // The grid goes before the asked picture and the choices appear, so the cells can't be counted
    // while answering.
    for (int32_t i = 0; i < PICTURE_GRID_CELLS; ++i) {
        controller->ShowModuleControl(PICTURE_FIRST_CELL + i, 0);
    }
    const WCHAR task[2] = {DigitChar(askedPicture), 0};
    controller->SetTaskText(task);
    WCHAR texts[ANSWER_BUTTON_COUNT][MEMORY_TEXT_SIZE];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], MEMORY_TEXT_SIZE, u"%d", answerValues[i]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    controller->SetAssignment("Assignment_b");
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// Here answerValues holds the numbers shown on the buttons, so the pressed number is compared with
// askedCount itself, unlike ColouredNumbersMemory, where 0 marks the right button.
int PictureMemoryModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = MemoryButtonIndex(button);
    if (i < 0) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == askedCount ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}
