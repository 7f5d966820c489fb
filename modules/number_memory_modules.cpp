// The number memory exercises: how each presents its digits or numbers frame by frame, puts its question and
// judges the answer, and NewNumber's scatter and FlashMemory's candidate rows.
#include "modules/number_memory_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/memory_common.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Writes 0, 1, 2 and so on. Shuffled afterwards, the list gives a draw without repeats: the
// question code takes its first entries as the shown values and can rely on a later entry being
// different from all of them.
void FillIdentity(int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        values[i] = i;
    }
}

// "%d" of each answer value into the four answer texts.
void SetNumberAnswers(PlayController* controller, const std::array<int32_t, ANSWER_BUTTON_COUNT>& values)
{
    WCHAR texts[ANSWER_BUTTON_COUNT][MEMORY_TEXT_SIZE];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], MEMORY_TEXT_SIZE, u"%d", values[i]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
}

// The number controls have descending ids: number 0 is at NEW_NUMBER_FIRST_PLACE, number 3 three
// ids below it. Indices into numbers and control ids must be converted here, never mixed.
LONG NumberPlace(int32_t i)
{
    return NEW_NUMBER_FIRST_PLACE - i;
}

}  // namespace

// NumberChange.

NumberChangeModule::NumberChangeModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // endLevel is exclusive, as NewQuestion refuses newLevel >= endLevel: the levels are 0..6,
    // which is the seven of playableLevelCount. The row is level + 3 digits long, so raising
    // endLevel would leave no unused digit for Update to bring in.
    firstLevel = 0;
    endLevel = 7;
    category = CATEGORY_MEMORY;
    playableLevelCount = 7;
}

NumberChangeModule::~NumberChangeModule() = default;

int NumberChangeModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void NumberChangeModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"NumberChange");
}

// Sets up the glyph strips, empties the form and selects the level table. The random numbers are
// seeded before the controller test, so that happens even when the call fails. Without a
// controller, or when the table cannot be selected, the result is E_FAIL; in the second case the
// form has already been emptied.
HRESULT NumberChangeModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    controller->SetModuleControlGlyphs(NUMBER_ROW, NUMBER_ROW_GLYPHS, MEMORY_ALIGN_CENTRE, MEMORY_DIGIT_ORDER);
    controller->SetAnswerGlyphs(NUMBER_ROW_ANSWER_GLYPHS, MEMORY_DIGIT_ORDER);
    controller->SetModuleControlText(NUMBER_ROW, u"", 0);
    frameCounter = 0;
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(NUMBER_CHANGE_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int NumberChangeModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    controller->SetModuleControlText(NUMBER_ROW, u"", 0);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(NUMBER_ROW_ANSWER_GLYPHS, 0);
    controller->ShowModuleControl(NUMBER_ROW_GLYPHS, 0);
    return 0;
}

// Writes the first length entries of digits as one text. The buffer starts zeroed, so the
// terminator already stands behind the last digit, and each entry must be 0..9 because it becomes
// a single character. Called for the original row and again for the changed one.
void NumberChangeModule::WriteRow()
{
    WCHAR text[MEMORY_TEXT_SIZE] = {};
    for (int32_t i = 0; i < length && i < 10; ++i) {
        text[i] = static_cast<WCHAR>(u'0' + digits[static_cast<size_t>(i)]);
    }
    controller->SetModuleControlText(NUMBER_ROW, text, 0);
}

int NumberChangeModule::NewQuestion(int32_t newLevel, int32_t)
{
    // A question being presented or asked is not replaced. The call then returns 0, the same value
    // as a successful start, and changes nothing.
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    frameCounter = 0;
    stopwatch.Reset();
    ClearQuestion();
    level = newLevel;
    // A level out of range returns 1 with the form already emptied and the state untouched, so
    // Update presents nothing.
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    // Levels 0..6 give rows of 3..9 digits. At most nine of the ten shuffled digits are shown, so
    // digits[length] exists and is not in the row.
    length = newLevel + 3;
    FillIdentity(digits.data(), 10);
    Shuffle(digits.data(), 10);
    WriteRow();
    controller->SetAssignment("Assignment_a");
    SetState(MODULE_STATE_PRESENTING);
    return 0;
}

// Called once per frame. Up to NUMBER_ASK_AT it only counts and starts the fade-out on the way;
// the call after that changes one digit, shows the row again with the answers and moves to the
// asking state, so the change is made once per question.
void NumberChangeModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    if (frameCounter < NUMBER_ASK_AT) {
        if (frameCounter == NUMBER_FADE_AT) {
            controller->FadeOutModuleForm(NUMBER_FADE_FRAMES);
        }
        ++frameCounter;
        return;
    }
    controller->FadeInModuleForm(0);
    // The first digit left out of the row replaces one of it.
    newDigit = digits[static_cast<size_t>(length)];
    // The digit replaced here is overwritten and so gone from the list, which keeps it from being
    // offered as a wrong choice. The new digit now occurs twice, in the row and at index length;
    // the search below skips both. Example with length 3: 7 2 5 9 4 and place 1 become 7 9 5 9 4,
    // and the answers are 9, 7, 5 and 4.
    digits[static_cast<size_t>(MemoryDraw(length))] = newDigit;
    WriteRow();
    // The wrong choices: the first digits of the list other than the new one, so digits of the changed row, and on
    // the shortest row one never shown.
    answerValues[0] = newDigit;
    size_t taken = 1;
    for (size_t i = 0; i < digits.size() && taken < ANSWER_BUTTON_COUNT; ++i) {
        const int32_t d = digits[i];
        // Searches only the answers taken so far in this question; the entries behind them still
        // hold values of an earlier one.
        if (std::find(answerValues.begin(), answerValues.begin() + static_cast<long>(taken), d) ==
            answerValues.begin() + static_cast<long>(taken)) {
            answerValues[taken++] = d;
        }
    }
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    SetNumberAnswers(controller, answerValues);
    controller->SetAssignment("Assignment_b");
    // The time starts with the question, not with the presentation, so the frames spent on
    // memorising are not counted.
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// The four answers are distinct, so exactly one button matches newDigit. A button without an
// index, or a null verdict, is not judged and also returns 0; the result is in the verdict, not in
// the return value.
int NumberChangeModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = MemoryButtonIndex(button);
    if (i < 0) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == newDigit ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// NewNumber.

NewNumberModule::NewNumberModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // Levels 2..8. The lowest level shows three numbers, which NewQuestion needs for its three
    // wrong answers.
    firstLevel = 2;
    endLevel = 9;
    category = CATEGORY_MEMORY;
    playableLevelCount = 7;
}

NewNumberModule::~NewNumberModule() = default;

int NewNumberModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void NewNumberModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"NewNumber");
}

HRESULT NewNumberModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (int32_t i = 0; i < NEW_NUMBER_PLACES; ++i) {
        controller->SetModuleControlGlyphs(NumberPlace(i), NEW_NUMBER_GLYPHS, MEMORY_ALIGN_LEFT, MEMORY_DIGIT_ORDER);
    }
    controller->SetAnswerGlyphs(NEW_NUMBER_ANSWER_GLYPHS, MEMORY_DIGIT_ORDER);
    // No question yet: CheckAnswer gives no verdict while count is negative, as it would otherwise
    // index numbers with it.
    count = -1;
    std::fill(numbers.begin(), numbers.begin() + 9, 0);
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(NEW_NUMBER_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int NewNumberModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < NEW_NUMBER_PLACES; ++i) {
        controller->SetModuleControlText(NumberPlace(i), u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (int32_t i = 0; i < NEW_NUMBER_PLACES; ++i) {
        controller->ShowModuleControl(NumberPlace(i), 0);
    }
    controller->ShowModuleControl(NEW_NUMBER_AREA, 0);
    controller->ShowModuleControl(NEW_NUMBER_ANSWER_GLYPHS, 0);
    controller->ShowModuleControl(NEW_NUMBER_GLYPHS, 0);
    controller->ShowModuleControl(NEW_NUMBER_SPARE, 0);
    return 0;
}

// Writes numbers[place] into its control and shows it, but does not position it. PlaceNumbers
// reads the controls' rectangles back, so the texts are set before it runs.
void NewNumberModule::ShowNumber(int32_t place)
{
    WCHAR text[MEMORY_TEXT_SIZE];
    WSPrintf(text, MEMORY_TEXT_SIZE, u"%d", numbers[static_cast<size_t>(place)]);
    controller->SetModuleControlText(NumberPlace(place), text, 1);
    controller->ShowModuleControl(NumberPlace(place), 1);
}

int NewNumberModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    frameCounter = 0;
    stopwatch.Reset();
    ClearQuestion();
    level = newLevel;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    // Levels 2..5 show 3..6 numbers of 0..9, levels 6..8 show 7..9 numbers of 0..19.
    count = newLevel + 1;
    // The pool must be larger than count, as numbers[count] is the one held back. At level 5 six
    // of ten values are shown and the seventh is kept; from level 6 on up to nine are shown out of
    // twenty.
    const int32_t pool = newLevel <= 5 ? 10 : 20;
    FillIdentity(numbers.data(), pool);
    Shuffle(numbers.data(), pool);
    // The answer held back and three numbers that were on show. All come from one shuffled list,
    // so no two are equal. Example at level 3: count is 4, numbers 0..3 are shown and numbers[4]
    // is the correct answer.
    answerValues = {numbers[static_cast<size_t>(count)], numbers[0], numbers[1], numbers[2]};
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    for (int32_t i = 0; i < count; ++i) {
        ShowNumber(i);
    }
    PlaceNumbers(count);
    controller->SetAssignment("Assignment_a");
    SetState(MODULE_STATE_PRESENTING);
    return 0;
}

// Counts frames as the presentation runs, then reveals the number held back and puts the question.
// Leaving the presenting state at the end keeps the number from being added twice.
void NewNumberModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    if (frameCounter < NUMBER_ASK_AT) {
        if (frameCounter == NUMBER_FADE_AT) {
            controller->FadeOutModuleForm(NUMBER_FADE_FRAMES);
        }
        ++frameCounter;
        return;
    }
    controller->FadeInModuleForm(0);
    ShowNumber(count);
    // All numbers are scattered afresh, not just the new one, so an unchanged position does not
    // tell the old numbers from the new.
    PlaceNumbers(count + 1);
    SetNumberAnswers(controller, answerValues);
    controller->SetAssignment("Assignment_b");
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// Tests rect against numbers 0..k-1 only. Those have been moved in the current pass, while the
// later ones still stand at their former positions and must not block a place. For k = 0 the
// answer is 0. The rectangles are read back from the controller, so each number has to be moved
// before the next one is tested.
int NewNumberModule::OverlapsPlaced(const ControlRect& rect, int32_t k)
{
    for (int32_t i = 0; i < k; ++i) {
        ControlRect placed{};
        controller->GetModuleControlRect(NumberPlace(i), &placed);
        if (RectsOverlap(rect, placed)) {
            return 1;
        }
    }
    return 0;
}

// Scatters numbers 0..n-1 in two passes. The first gives each in turn a random place clear of the
// ones before it; the second goes over every ordered pair and shifts one of the two vertically
// where they stand close side by side.
void NewNumberModule::PlaceNumbers(int32_t n)
{
    if (controller == nullptr) {
        return;
    }
    n = std::clamp(n, 0, NEW_NUMBER_PLACES);
    ControlRect area{};
    controller->GetModuleControlRect(NEW_NUMBER_AREA, &area);
    const int32_t panel = controller->GetPanelHeight();
    // The panel's height is taken off the top of the area, so that no number is drawn there. Both
    // y and height must change, or the lower edge would move too.
    area.y += panel;
    area.height -= panel;
    for (int32_t i = 0; i < n; ++i) {
        ControlRect rect{};
        controller->GetModuleControlRect(NumberPlace(i), &rect);
        // A bounded number of draws: on a form too small for its numbers the last draw stands, overlapping.
        for (int32_t tries = 0; tries < NEW_NUMBER_PLACE_DRAWS; ++tries) {
            rect.x = area.x + MemoryDraw(MemoryFreeExtent(area.width - rect.width));
            rect.y = area.y + MemoryDraw(MemoryFreeExtent(area.height - rect.height));
            // The last drawn rect is kept on leaving the loop either way, and only then is the
            // control moved.
            if (OverlapsPlaced(rect, i) == 0) {
                break;
            }
        }
        controller->MoveModuleControl(NumberPlace(i), rect.x, rect.y);
    }
    // Places whose right edge runs into another's box are nudged up or down by a fifth of its height.
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t b = 0; b < n; ++b) {
            if (a == b) {
                continue;
            }
            // Read again for each pair, because an earlier pair may have moved either number.
            ControlRect ra{};
            ControlRect rb{};
            controller->GetModuleControlRect(NumberPlace(a), &ra);
            controller->GetModuleControlRect(NumberPlace(b), &rb);
            const int32_t f = rb.width / 5;
            const int32_t right = ra.x + ra.width + f;
            const int32_t top = ra.y + f;
            // The tested point lies a fifth of b's width to the right of a's right edge and as far
            // below a's top, so numbers that nearly touch count too. Example: a at x 100, y 40,
            // width 50 and b at x 155, y 35, 50 wide and 30 high. The point is (160, 50), inside
            // b, and one of them moves by 6.
            if (right < rb.x || right > rb.x + rb.width || top < rb.y || top > rb.y + rb.height) {
                continue;
            }
            int32_t d = rb.height / 5;
            if (Rand() % 2 == 0) {
                d = -d;
            }
            // Either number of the pair may be the one that moves. The distance is a fifth of b's
            // height in both cases, and x stays as it was.
            const bool movesA = Rand() % 2 == 0;
            const int32_t moved = movesA ? a : b;
            const ControlRect& r = movesA ? ra : rb;
            // Held inside the area, so the play area's clip never hides a number.
            const int32_t newTop = std::max(area.y, std::min(r.y + d, area.y + area.height - r.height));
            controller->MoveModuleControl(NumberPlace(moved), r.x, newTop);
        }
    }
}

// Compares with numbers[count], the one Update added. The index is tested before it is used, so a
// press before the first question leaves VERDICT_NONE.
int NewNumberModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = MemoryButtonIndex(button);
    if (i < 0 || count < 0) {
        return 0;
    }
    *verdict =
        answerValues[static_cast<size_t>(i)] == numbers[static_cast<size_t>(count)] ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// NumberMemory.

NumberMemoryModule::NumberMemoryModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // Levels 2..9 give rows of 3..10 digits, the longest that ShowDigits writes.
    firstLevel = 2;
    endLevel = 10;
    category = CATEGORY_MEMORY;
    playableLevelCount = 8;
}

NumberMemoryModule::~NumberMemoryModule() = default;

int NumberMemoryModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void NumberMemoryModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"NumberMemory");
}

HRESULT NumberMemoryModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    controller->SetModuleControlGlyphs(NUMBER_ROW, NUMBER_ROW_GLYPHS, MEMORY_ALIGN_CENTRE, NUMBER_MEMORY_ORDER);
    controller->SetAnswerGlyphs(NUMBER_ROW_ANSWER_GLYPHS, MEMORY_DIGIT_ORDER);
    controller->SetModuleControlText(NUMBER_ROW, u"", 0);
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(NUMBER_MEMORY_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int NumberMemoryModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    controller->SetModuleControlText(NUMBER_ROW, u"", 0);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(NUMBER_ROW_ANSWER_GLYPHS, 0);
    controller->ShowModuleControl(NUMBER_ROW_GLYPHS, 0);
    return 0;
}

// Writes the row with the digits already answered, those before position, and an "o" for each one
// still to come, so its length stays visible. With all = 1 every digit is shown. Example: the row
// 4 7 4 at position 1 reads "4oo".
void NumberMemoryModule::ShowDigits(int32_t all)
{
    if (controller == nullptr) {
        return;
    }
    WCHAR text[MEMORY_TEXT_SIZE] = {};
    for (int32_t i = 0; i < length && i < 10; ++i) {
        text[i] = i < position || all == 1 ? static_cast<WCHAR>(u'0' + row[static_cast<size_t>(i)]) : u'o';
    }
    controller->SetModuleControlText(NUMBER_ROW, text, 0);
    controller->ShowModuleControl(NUMBER_ROW, 1);
}

int NumberMemoryModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    level = newLevel;
    // position is the index of the next digit to be answered. It is reset before the level test,
    // so a refused level also starts from the first digit.
    position = 0;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    length = newLevel + 1;
    std::array<int32_t, 10> list{};
    FillIdentity(list.data(), 10);
    Shuffle(list.data(), 10);
    // The row takes its digits from the first four of the list; some of them may not occur, others repeat.
    for (int32_t i = 0; i < length; ++i) {
        row[static_cast<size_t>(i)] = list[static_cast<size_t>(MemoryDraw(4))];
    }
    // All digits of the row are among these four, so each step has its answer on a button. They
    // need no shuffle of their own, as the list is already in random order, and they stay the same
    // for the whole row.
    answerValues = {list[0], list[1], list[2], list[3]};
    ShowDigits(1);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->SetAssignment("Assignment_a");
    stopwatch.Reset();
    frameCounter = 0;
    SetState(MODULE_STATE_PRESENTING);
    return 0;
}

void NumberMemoryModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    // The counter is raised before it is compared, unlike in the two exercises above: the first
    // call after NewQuestion sees 1, and the question comes on the call that takes it past
    // NUMBER_MEMORY_ASK_AFTER.
    ++frameCounter;
    if (frameCounter == NUMBER_MEMORY_FADE_AT) {
        controller->FadeOutModuleForm(NUMBER_FADE_FRAMES);
    }
    if (frameCounter <= NUMBER_MEMORY_ASK_AFTER) {
        return;
    }
    controller->FadeInModuleForm(0);
    SetNumberAnswers(controller, answerValues);
    controller->SetModuleControlText(NUMBER_ROW, u"", 0);
    controller->SetAssignment("Assignment_b");
    SetState(MODULE_STATE_ASKING);
    // position is still 0, so the whole row turns into "o" in the same call that brings the form
    // back.
    ShowDigits(0);
    stopwatch.Start();
}

// Judges one digit per press, so a row takes as many correct presses as it has digits. Each
// correct one before the last gives VERDICT_PARTIAL and uncovers one digit more; a wrong one shows
// the full row and leaves position where it is.
int NumberMemoryModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    const int32_t i = MemoryButtonIndex(button);
    // After the last digit position equals length, so further presses are not judged and row is
    // not read past its end.
    if (i < 0 || position < 0 || position >= length) {
        return 0;
    }
    if (answerValues[static_cast<size_t>(i)] != row[static_cast<size_t>(position)]) {
        *verdict = VERDICT_WRONG;
        ShowDigits(1);
        return 0;
    }
    ++position;
    if (position >= length) {
        // The score counts the time up to the last digit.
        stopwatch.Stop();
        *verdict = VERDICT_CORRECT;
        ShowDigits(1);
    } else {
        *verdict = VERDICT_PARTIAL;
        ShowDigits(0);
    }
    return 0;
}

// FlashMemory.

FlashMemoryModule::FlashMemoryModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 8;
    category = CATEGORY_MEMORY;
    playableLevelCount = 8;
}

FlashMemoryModule::~FlashMemoryModule() = default;

int FlashMemoryModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void FlashMemoryModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"FlashMemory");
}

HRESULT FlashMemoryModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    controller->SetModuleControlGlyphs(FLASH_DIGIT, FLASH_DIGIT_GLYPHS, MEMORY_ALIGN_CENTRE, MEMORY_DIGIT_ORDER);
    controller->SetAnswerGlyphs(FLASH_ANSWER_GLYPHS, MEMORY_DIGIT_ORDER);
    frameCounter = 0;
    length = 0;
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(FLASH_MEMORY_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int FlashMemoryModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    controller->SetModuleControlText(FLASH_DIGIT, u"", 0);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {6, 5, 4, 3, 1, 2, 0}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

int FlashMemoryModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING || controller == nullptr) {
        return 0;
    }
    frameCounter = 0;
    level = newLevel;
    // Cleared ahead of the level test, so a refused level does not keep the scatter of the
    // question before.
    scatter = 0;
    if (newLevel < firstLevel || newLevel >= endLevel) {
        return 1;
    }
    // Levels 0..7 flash 3, 3, 4, 4, 5, 5, 6, 6 digits; the odd ones scatter them.
    length = 3 + newLevel / 2;
    scatter = newLevel % 2;
    // The digits of a sequence are all different. MakeCandidates depends on this: with a repeated
    // digit, two different orders could look the same.
    FillIdentity(digits.data(), 10);
    Shuffle(digits.data(), 10);
    SetState(MODULE_STATE_PRESENTING);
    controller->SetAssignment("Assignment_a");
    stopwatch.Reset();
    return 0;
}

// The frame counter alone drives the presentation: divided by FLASH_PERIOD it gives the digit, and
// the remainder gives the frame within that digit's turn. With the twenty frames of a turn, frame
// 47 belongs to digits[2] and is its eighth. When all turns are over, the same method builds the
// answers and puts the question.
void FlashMemoryModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    const int32_t c = frameCounter;
    if (c < length * FLASH_PERIOD) {
        // Each digit shows for eleven frames, then nine blank ones.
        if (c % FLASH_PERIOD == 0) {
            WCHAR text[MEMORY_TEXT_SIZE];
            WSPrintf(text, MEMORY_TEXT_SIZE, u"%d", digits[static_cast<size_t>(c / FLASH_PERIOD)]);
            controller->SetModuleControlText(FLASH_DIGIT, text, 0);
            // Placed once per digit, at the start of its turn, so a scattered digit stands still
            // while it shows.
            PlaceDigitControl();
        }
        if (c % FLASH_PERIOD > 10) {
            controller->SetModuleControlText(FLASH_DIGIT, u"", 0);
        }
        ++frameCounter;
        return;
    }
    controller->SetModuleControlText(FLASH_DIGIT, u"", 0);
    SetState(MODULE_STATE_ASKING);
    ++frameCounter;
    // Must come before the shuffle: it resets answerValues to the row numbers 0..3, and shuffling
    // those decides which button shows which candidate.
    MakeCandidates();
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    WCHAR texts[ANSWER_BUTTON_COUNT][MEMORY_TEXT_SIZE];
    for (size_t k = 0; k < ANSWER_BUTTON_COUNT; ++k) {
        AppendDigits(texts[k], MEMORY_TEXT_SIZE, candidates[static_cast<size_t>(answerValues[k] & 3)]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    controller->SetAssignment("Assignment_b");
    stopwatch.Start();
}

// Writes the first length digits as one text from the start of out, replacing what was there. used
// is both the number of characters written and the place of the next one, and one character is
// kept free for the terminator. A length of 0 gives an empty text.
void FlashMemoryModule::AppendDigits(WCHAR* out, size_t capacity, const std::array<int32_t, 10>& candidate) const
{
    if (out == nullptr || capacity == 0) {
        return;
    }
    out[0] = 0;
    size_t used = 0;
    for (int32_t i = 0; i < length && i < 10 && used + 1 < capacity; ++i) {
        used += static_cast<size_t>(WSPrintf(out + used, capacity - used, u"%d", candidate[static_cast<size_t>(i)]));
    }
}

// Tells whether one of the candidates 0..k-1 has the same first rowLength digits. Candidate 0 is
// the sequence that was flashed, so an order equal to the correct answer is refused as well.
int FlashMemoryModule::SequenceTaken(const std::array<int32_t, 10>& candidate, int32_t rowLength, int32_t k) const
{
    for (int32_t r = 0; r < k && r < ANSWER_BUTTON_COUNT; ++r) {
        if (std::equal(candidate.begin(), candidate.begin() + rowLength, candidates[static_cast<size_t>(r)].begin())) {
            return 1;
        }
    }
    return 0;
}

void FlashMemoryModule::MakeCandidates()
{
    for (size_t k = 0; k < ANSWER_BUTTON_COUNT; ++k) {
        answerValues[k] = static_cast<int32_t>(k);
        candidates[k] = digits;
    }
    if (length <= 4) {
        // Other orders of the same digits, each new: three digits have six orders, so four always exist.
        for (int32_t r = 1; r < ANSWER_BUTTON_COUNT; ++r) {
            std::array<int32_t, 10>& candidate = candidates[static_cast<size_t>(r)];
            do {
                // Only the first length digits are shuffled; mixing in the rest would bring in
                // digits that were never flashed.
                Shuffle(candidate.data(), length);
            } while (SequenceTaken(candidate, length, r) != 0);
        }
        return;
    }
    // Longer rows: only the three middle digits move, each row by a different change.
    std::array<int32_t, 5> changes = {0, 1, 2, 3, 4};
    Shuffle(changes.data(), 5);
    // The middle of the three places that change. Five digits give m = 2 and places 1..3, six give
    // m = 3 and places 2..4, so the first and last digits are the same in all four rows and do not
    // help.
    const size_t m = static_cast<size_t>(length / 2);
    for (size_t r = 1; r < ANSWER_BUTTON_COUNT; ++r) {
        std::array<int32_t, 10>& candidate = candidates[r];
        const int32_t a = candidate[m - 1];
        const int32_t b = candidate[m];
        const int32_t c = candidate[m + 1];
        std::array<int32_t, 3> moved = {a, b, c};
        // Example with 8 3 1 6 0: a, b, c are 3, 1, 6. Case 2 turns them into 6, 3, 1, and the row
        // becomes 8 6 3 1 0.
        switch (changes[r - 1]) {
            case 0:
                moved = {a, c, b};
                break;
            case 1:
                moved = {b, a, c};
                break;
            case 2:
                moved = {c, a, b};
                break;
            case 3:
                moved = {b, c, a};
                break;
            default:
                moved = {c, b, a};
                break;
        }
        candidate[m - 1] = moved[0];
        candidate[m] = moved[1];
        candidate[m + 1] = moved[2];
    }
}

// Moves the digit control to the centre of the play area, or with scatter to a random place in it.
// The centre is that of the whole play area; only the random places leave out the panel's height
// at the top.
void FlashMemoryModule::PlaceDigitControl()
{
    ControlRect area{};
    ControlRect digit{};
    controller->GetPlayAreaRect(&area);
    controller->GetModuleControlRect(FLASH_DIGIT, &digit);
    LONG x = 0;
    LONG y = 0;
    if (scatter == 0) {
        x = area.x + (area.width - digit.width) / 2;
        y = area.y + (area.height - digit.height) / 2;
    } else {
        const int32_t panel = controller->GetPanelHeight();
        area.y += panel;
        area.height -= panel;
        const int32_t r1 = Rand();
        const int32_t r2 = Rand();
        // The extent is a divisor here, so it must not be 0, even where the digit is as large as
        // the area. x and y use separate draws and vary independently.
        y = area.y + r1 % MemoryFreeExtent(area.height - digit.height);
        x = area.x + r2 % MemoryFreeExtent(area.width - digit.width);
    }
    controller->MoveModuleControl(FLASH_DIGIT, x, y);
}

// The answers are row numbers, not digits: 0 marks the button that carries the flashed sequence,
// wherever the shuffle put it.
int FlashMemoryModule::CheckAnswer(int32_t button, int32_t* verdict)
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
