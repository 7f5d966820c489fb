// The reaction exercises' shared part, and the four that change a display every few frames: ChangingEquation,
// ChangingColors, FruitCross and ChangingFruitCross.
#include "modules/reaction_modules.h"

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// rand() % n; an empty range draws nothing.
int32_t Draw(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// "1 in chance": a draw that hits when it comes out 0; no chance at all draws nothing and never hits.
bool ChanceHits(int32_t chance)
{
    // The chance test comes first because a remainder by zero is undefined.
    return chance > 0 && Rand() % chance == 0;
}

}  // namespace

// The shared part.

ReactionModule::ReactionModule(PlayController* host, uint32_t form, const char* moduleKey, int32_t levelEnd)
    : GameModule(host, form), key(moduleKey)
{
    // The level count handed in by each constructor below is also the size of the table its
    // NewQuestion indexes with the level, so the two must change together.
    firstLevel = 0;
    endLevel = levelEnd;
    category = CATEGORY_REACTION;
    playableLevelCount = levelEnd;
}

// Each bit of the category must be present in the mask, and the level must be in range as well;
// otherwise the answer is 0.
int ReactionModule::SupportsLevel(int32_t value, int32_t mask)
{
    return (mask & category) == category && LevelInRange(value) ? 1 : 0;
}

void ReactionModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out == nullptr || capacity == 0) {
        return;
    }
    size_t i = 0;
    // Stops one short of the capacity to leave room for the terminator: "FruitCross" with a
    // capacity of 6 gives "Fruit". The cast through unsigned char keeps a byte above 127 from
    // being sign-extended into a different wide character.
    for (; key[i] != 0 && i + 1 < capacity; ++i) {
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(key[i]));
    }
    out[i] = 0;
}

// Only a return of 1 counts as success. The level count is read after the table is chosen, and a
// failure leaves the old count in place; the Init methods turn that failure into E_FAIL.
bool ReactionModule::SelectTable(int32_t table)
{
    if (controller == nullptr || controller->SelectLevelTable(table) != 1) {
        return false;
    }
    levelCount = controller->GetLevelCount();
    return true;
}

// Puts one and the same label on all four buttons. It serves the exercises where the moment of the
// press matters and not the button, so their CheckAnswer ignores which button was pressed.
void ReactionModule::ShowAnswerLabel()
{
    if (controller == nullptr) {
        return;
    }
    WCHAR label[REACTION_LABEL_CHARS + 1];
    const WCHAR* text = controller->GetText(key, "Answer");
    // A missing text becomes an empty label. The text is cut or copied into a local buffer, so the
    // limit passed here must match the size of that array.
    WStrCopy(label, REACTION_LABEL_CHARS + 1, text != nullptr ? text : u"");
    controller->SetAnswerTexts(label, label, label, label);
}

// The watch is meant to run only while the display is one the player should react to. It is
// started even when the first display is wrong and then paused at once, so that ApplyTimer can
// later resume it.
void ReactionModule::StartTimer(bool right)
{
    stopwatch.Start();
    if (!right) {
        stopwatch.Pause();
    }
}

// To be called after each change of the display, with whether the new display is right. Time spent
// on wrong displays is left out, and a wrong display that follows another wrong one does not pause
// the watch a second time.
void ReactionModule::ApplyTimer(bool right)
{
    if (right) {
        stopwatch.Resume();
    } else if (stopwatch.GetState() != STOPWATCH_PAUSED) {
        stopwatch.Pause();
    }
}

// Without a controller the caller gets a rectangle of zeros.
ControlRect ReactionModule::Rect(LONG control) const
{
    ControlRect r{};
    if (controller != nullptr) {
        controller->GetModuleControlRect(control, &r);
    }
    return r;
}

ControlRect ReactionModule::PlayArea() const
{
    ControlRect r{};
    if (controller != nullptr) {
        controller->GetPlayAreaRect(&r);
    }
    return r;
}

void ReactionModule::Position(LONG control, LONG* x, LONG* y) const
{
    *x = 0;
    *y = 0;
    // Both outputs are zeroed beforehand, so they hold 0, 0 when there is no controller. They are
    // written without a test and must not be null.
    if (controller != nullptr) {
        controller->GetModuleControlPosition(control, x, y);
    }
}

void ReactionModule::Move(LONG control, LONG x, LONG y)
{
    if (controller != nullptr) {
        controller->MoveModuleControl(control, x, y);
    }
}

void ReactionModule::Show(LONG control, bool visible)
{
    if (controller != nullptr) {
        controller->ShowModuleControl(control, visible ? 1 : 0);
    }
}

void ReactionModule::Text(LONG control, const WCHAR* text)
{
    if (controller != nullptr) {
        controller->SetModuleControlText(control, text, 0);
    }
}

int32_t ReactionModule::PanelHeight() const
{
    return controller != nullptr ? controller->GetPanelHeight() : 0;
}

// ChangingEquation.

namespace {

enum EquationOperators : int32_t { EQ_ADD, EQ_ADD_SUB, EQ_MUL_DIV, EQ_ANY };

// One level of ChangingEquation. The operator set picks the sign, the number limits go to
// MakeOperands as they are, and zeroAllowed is passed twice there.
struct ChangingEquationRow {
    int32_t operators;
    int32_t span;
    int32_t range1;
    int32_t range2;
    int32_t min1;
    int32_t min2;
    int32_t zeroAllowed;
    // Number of Update calls between two changes of the shown result.
    int32_t period;
};

constexpr int32_t CHANGING_EQUATION_LEVELS = 7;
// Rows with only addition and subtraction fill span and leave the ranges 0, the multiplication and
// division row does the reverse, and the mixed row fills both because either kind may be drawn.
constexpr ChangingEquationRow CHANGING_EQUATION_ROWS[CHANGING_EQUATION_LEVELS] = {
    {EQ_ADD, 20, 0, 0, 0, 0, 1, 30},      {EQ_ADD_SUB, 20, 0, 0, 0, 0, 1, 30}, {EQ_ADD, 100, 0, 0, 0, 0, 1, 20},
    {EQ_MUL_DIV, 0, 10, 10, 1, 1, 0, 20}, {EQ_ADD_SUB, 50, 0, 0, 0, 0, 1, 15}, {EQ_ADD_SUB, 100, 0, 0, 0, 0, 1, 15},
    {EQ_ANY, 100, 10, 10, 1, 1, 1, 20},
};

// Relies on the operator codes being 0 to 3, with the pair for EQ_MUL_DIV at 2 and 3: a Draw(2) of
// 1 becomes code 3. Renumbering the operators would break these draws.
int32_t DrawEquationOperator(int32_t operators)
{
    switch (operators) {
        case EQ_ADD_SUB:
            return Draw(2);
        case EQ_MUL_DIV:
            return Draw(2) + 2;
        case EQ_ANY:
            return Draw(4);
        default:
            return OPERATOR_ADD;
    }
}

// Three numbers of up to 11 characters, the operator, the equals sign, the spaces and the
// terminator need at most 40.
constexpr size_t CHANGING_EQUATION_LINE_SIZE = 48;

}  // namespace

ChangingEquationModule::ChangingEquationModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "ChangingEquation", CHANGING_EQUATION_LEVELS)
{}

ChangingEquationModule::~ChangingEquationModule() = default;

HRESULT ChangingEquationModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    first = -1;
    second = -1;
    op = -1;
    resultValue = -1;
    shownResult = -1;
    frameCount = 0;
    period = 0;
    chance = 5;
    if (controller != nullptr) {
        controller->SetModuleControlGlyphs(CHANGING_EQUATION_LINE, CHANGING_EQUATION_LINE_GLYPHS, REACTION_ALIGN,
                                           REACTION_EQUATION_ORDER);
        controller->SetAnswerGlyphs(CHANGING_EQUATION_ANSWER_GLYPHS, REACTION_EQUATION_ORDER);
    }
    // A failure here leaves Init before the assignment is set, the question cleared and the
    // stopwatch reset.
    if (!SelectTable(REACTION_TABLE_CHANGING_EQUATION)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    ClearQuestion();
    stopwatch.Reset();
    return 0;
}

// Clears only what is on screen. The operands and both results stay, so CheckAnswer can still
// compare them afterwards.
int ChangingEquationModule::ClearQuestion()
{
    Text(CHANGING_EQUATION_LINE, u"");
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    Show(CHANGING_EQUATION_ANSWER_GLYPHS, false);
    Show(CHANGING_EQUATION_LINE_GLYPHS, false);
    return 0;
}

// Writes the real operands with the result currently shown, which may be a wrong one.
void ChangingEquationModule::WriteLine()
{
    WCHAR line[CHANGING_EQUATION_LINE_SIZE];
    WSPrintf(line, CHANGING_EQUATION_LINE_SIZE, u"%d %c %d = %d", first, OperatorGlyph(op), second, shownResult);
    Text(CHANGING_EQUATION_LINE, line);
}

// A call while a question is still being asked changes nothing and returns 0; a level out of range
// returns 1. The state is switched last, so Update starts counting only once the question is
// complete.
int ChangingEquationModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    const ChangingEquationRow& row = CHANGING_EQUATION_ROWS[newLevel];
    op = DrawEquationOperator(row.operators);
    MakeOperands(op, &first, &second, &resultValue, row.span, row.range1, row.range2, row.min1, row.min2,
                 row.zeroAllowed, row.zeroAllowed);
    period = row.period;
    chance = 5;
    frameCount = 0;
    // The offset runs from -6 to 5, so a true result of 15 first appears as 9 to 20. One draw in
    // twelve gives offset 0 and the line starts out right.
    shownResult = resultValue + Draw(12) - 6;
    WriteLine();
    ShowAnswerLabel();
    StartTimer(shownResult == resultValue);
    SetState(MODULE_STATE_ASKING);
    return 0;
}

void ChangingEquationModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    ++frameCount;
    // With a period of 30 the line changes on the 30th, 60th and 90th call. The test for zero also
    // guards the remainder.
    if (period <= 0 || frameCount % period != 0) {
        return;
    }
    int32_t v = shownResult;
    // A hit brings up the true result. If that is already on screen, v still equals the shown
    // value and the loop below replaces it, so a right line never stays through two periods.
    if (ChanceHits(chance)) {
        v = resultValue;
    }
    // Draws offsets from -5 to 4 until the value differs from the shown one, so every change is
    // visible. With a true result of 15 and 12 on screen, it picks from 10 to 19 except 12, and
    // may land on 15 without a hit. Only one of ten values is barred, so the loop ends.
    while (v == shownResult) {
        v = resultValue + Draw(10) - 5;
    }
    shownResult = v;
    WriteLine();
    ApplyTimer(shownResult == resultValue);
}

// Any button claims that the line is right, so the verdict depends only on what is shown at the
// moment of the press.
int ChangingEquationModule::CheckAnswer(int32_t, int32_t* verdict)
{
    if (verdict != nullptr) {
        *verdict = shownResult == resultValue ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}

// ChangingColors.

namespace {

constexpr int32_t CHANGING_COLORS_LEVELS = 5;
// One level of ChangingColors: how many items are shown, how many Update calls pass between
// changes, and the 1 in chance draw that makes all items alike.
struct ColoursRow {
    int32_t items;
    int32_t period;
    int32_t chance;
};
constexpr ColoursRow CHANGING_COLORS_ROWS[CHANGING_COLORS_LEVELS] = {
    {2, 20, 8}, {3, 19, 7}, {4, 18, 6}, {5, 17, 6}, {6, 16, 6},
};

// The first control of the group that shows n items: 2 from 1, 3 from 3, 4 from 6, 5 from 10, 6 from 15.
LONG GroupStart(int32_t n)
{
    // Group n holds n controls and ends just before group n + 1 starts: the group of 4 covers 6 to
    // 9.
    return static_cast<LONG>(n * (n - 1) / 2);
}

}  // namespace

ChangingColorsModule::ChangingColorsModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "ChangingColors", CHANGING_COLORS_LEVELS)
{}

ChangingColorsModule::~ChangingColorsModule() = default;

HRESULT ChangingColorsModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    itemCount = 0;
    colours.fill(0);
    frameCount = 0;
    period = 0;
    chance = 0;
    if (controller != nullptr) {
        for (LONG c = CHANGING_COLORS_FIRST_ITEM; c < CHANGING_COLORS_FIRST_ITEM + CHANGING_COLORS_ITEMS; ++c) {
            controller->SetModuleControlGlyphs(c, CHANGING_COLORS_CELLS, REACTION_ALIGN, REACTION_COLOUR_ORDER);
        }
        controller->SetAnswerFont(CHANGING_COLORS_FONT, controller->GetGlyphTable());
    }
    if (!SelectTable(REACTION_TABLE_CHANGING_COLORS)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    ClearQuestion();
    stopwatch.Reset();
    return 0;
}

int ChangingColorsModule::ClearQuestion()
{
    for (LONG c = CHANGING_COLORS_FIRST_ITEM; c < CHANGING_COLORS_FIRST_ITEM + CHANGING_COLORS_ITEMS; ++c) {
        Text(c, u"");
    }
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    Show(CHANGING_COLORS_CELLS, false);
    Show(CHANGING_COLORS_FONT, false);
    return 0;
}

int ChangingColorsModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    const ColoursRow& row = CHANGING_COLORS_ROWS[newLevel];
    // The item count and the chance must be set before the calls below, which colour, draw and
    // compare the items by them.
    itemCount = row.items;
    period = row.period;
    chance = row.chance;
    frameCount = 0;
    RecolourItems();
    DrawItems();
    ShowAnswerLabel();
    StartTimer(AllSameColour() == 1);
    SetState(MODULE_STATE_ASKING);
    return 0;
}

void ChangingColorsModule::RecolourItems()
{
    // Colours the whole array, even beyond itemCount; drawing and comparing look only at the first
    // itemCount entries.
    for (int32_t& c : colours) {
        c = Draw(4);
    }
    // Equal colours also come up by themselves, 1 time in 4 with two items but only 1 in 1024 with
    // six, so this extra draw keeps them frequent enough. The colour is drawn once and given to
    // all items.
    if (ChanceHits(chance)) {
        colours.fill(Draw(4));
    }
}

void ChangingColorsModule::DrawItems()
{
    // Hides the items of all groups first, since the previous question may have used a group of
    // another size.
    for (LONG c = CHANGING_COLORS_FIRST_ITEM; c < CHANGING_COLORS_FIRST_ITEM + CHANGING_COLORS_ITEMS; ++c) {
        Show(c, false);
    }
    if (itemCount < 2 || itemCount > CHANGING_COLORS_MAX_ITEMS) {
        return;
    }
    const LONG start = GroupStart(itemCount);
    for (int32_t i = 0; i < itemCount; ++i) {
        // Colours are 0 to 3, so one digit and the terminator fit.
        WCHAR text[4];
        WSPrintf(text, 4, u"%d", colours[static_cast<size_t>(i)]);
        Show(start + i, true);
        Text(start + i, text);
    }
}

// Comparing each item with the first is enough. An item count outside the allowed range, such as
// the 0 set by Init, counts as not the same.
int ChangingColorsModule::AllSameColour()
{
    if (itemCount < 2 || itemCount > CHANGING_COLORS_MAX_ITEMS) {
        return 0;
    }
    for (int32_t i = 1; i < itemCount; ++i) {
        if (colours[static_cast<size_t>(i)] != colours[0]) {
            return 0;
        }
    }
    return 1;
}

void ChangingColorsModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    ++frameCount;
    if (period <= 0 || frameCount % period != 0) {
        return;
    }
    // The timer is set last because it judges the new colours. Unlike the changing equation, a
    // match may follow a match, and the watch then simply runs on.
    RecolourItems();
    DrawItems();
    ApplyTimer(AllSameColour() == 1);
}

// The button does not matter; the press is right when all shown items have one colour at that
// moment.
int ChangingColorsModule::CheckAnswer(int32_t, int32_t* verdict)
{
    if (verdict != nullptr) {
        *verdict = AllSameColour() == 1 ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}

// FruitCross.

namespace {

constexpr int32_t FRUIT_CROSS_LEVELS = 5;
constexpr int32_t FRUIT_CROSS_PERIODS[FRUIT_CROSS_LEVELS] = {40, 36, 32, 28, 24};
// Each level changes 6 calls sooner than the same level of FruitCross.
constexpr int32_t CHANGING_FRUIT_CROSS_PERIODS[FRUIT_CROSS_LEVELS] = {34, 30, 26, 22, 18};
// Fruits are numbered 0 to 9, so each is written as a single digit.
constexpr int32_t FRUIT_KINDS = 10;

}  // namespace

FruitCrossModule::FruitCrossModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "FruitCross", FRUIT_CROSS_LEVELS)
{}

FruitCrossModule::~FruitCrossModule() = default;

int FruitCrossModule::AutoHidesAssignment()
{
    return 0;
}

HRESULT FruitCrossModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    buttonFruits.fill(0);
    target = 0;
    frameCount = 0;
    period = 0;
    if (controller != nullptr) {
        controller->SetModuleControlGlyphs(FRUIT_CROSS_TARGET, FRUIT_CROSS_FRUITS, REACTION_ALIGN,
                                           REACTION_FRUIT_ORDER);
        controller->SetTaskGlyphs(FRUIT_CROSS_TASK_FRUITS, REACTION_FRUIT_ORDER);
        controller->SetAnswerGlyphs(FRUIT_CROSS_ANSWER_FRUITS, REACTION_FRUIT_ORDER);
    }
    if (!SelectTable(REACTION_TABLE_FRUIT_CROSS)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    ClearQuestion();
    stopwatch.Reset();
    return 0;
}

int FruitCrossModule::ClearQuestion()
{
    // The target on its place stays through feedback and pause, showing what was sought.
    Text(FRUIT_CROSS_FIRST_PLACE, u"");
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    Show(FRUIT_CROSS_FRUITS, false);
    Show(FRUIT_CROSS_TASK_FRUITS, false);
    Show(FRUIT_CROSS_ANSWER_FRUITS, false);
    Show(FRUIT_CROSS_FONT, false);
    return 0;
}

int FruitCrossModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    period = FRUIT_CROSS_PERIODS[newLevel];
    frameCount = 0;
    ShuffleFruits();
    DrawFruits();
    // Some button always shows the target, so the watch never pauses.
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Puts the target on one random button and other fruits on the rest, so exactly one button is
// right. The other fruits may repeat among themselves.
void FruitCrossModule::ShuffleFruits()
{
    target = Draw(FRUIT_KINDS);
    const int32_t p = Draw(ANSWER_BUTTON_COUNT);
    buttonFruits[static_cast<size_t>(p)] = target;
    for (int32_t k = 1; k < ANSWER_BUTTON_COUNT; ++k) {
        int32_t f = 0;
        // Drawing again until the fruit differs from the target is what keeps the right answer
        // unique.
        do {
            f = Draw(FRUIT_KINDS);
        } while (f == target);
        // Walks on from the target's button and wraps around: with four buttons and p = 2 it fills
        // 3, 0 and 1, and never overwrites the target.
        buttonFruits[static_cast<size_t>((p + k) % ANSWER_BUTTON_COUNT)] = f;
    }
}

void FruitCrossModule::DrawFruits()
{
    WCHAR texts[ANSWER_BUTTON_COUNT][4];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], 4, u"%d", buttonFruits[i]);
    }
    if (controller != nullptr) {
        controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    }
    WCHAR shown[4];
    WSPrintf(shown, 4, u"%d", target);
    Text(FRUIT_CROSS_TARGET, shown);
}

void FruitCrossModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    ++frameCount;
    if (period <= 0 || frameCount % period != 0) {
        return;
    }
    // Target and buttons change together, so the right button may move while the player is
    // choosing. The watch runs on and measures from the start of the question, not from the last
    // change.
    ShuffleFruits();
    DrawFruits();
}

int FruitCrossModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // A button that maps outside the answer range keeps the verdict at VERDICT_NONE, so it counts
    // neither as right nor as wrong.
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = buttonFruits[static_cast<size_t>(i)] == target ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// ChangingFruitCross.

ChangingFruitCrossModule::ChangingFruitCrossModule(PlayController* host, uint32_t form)
    : ReactionModule(host, form, "ChangingFruitCross", FRUIT_CROSS_LEVELS)
{}

ChangingFruitCrossModule::~ChangingFruitCrossModule() = default;

HRESULT ChangingFruitCrossModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    fruits.fill(0);
    frameCount = 0;
    period = 0;
    chance = 5;
    if (controller != nullptr) {
        for (LONG c = FRUIT_CROSS_FIRST_PLACE; c < FRUIT_CROSS_FIRST_PLACE + 4; ++c) {
            controller->SetModuleControlGlyphs(c, FRUIT_CROSS_FRUITS, REACTION_ALIGN, REACTION_FRUIT_ORDER);
        }
        controller->SetAnswerFont(FRUIT_CROSS_FONT, controller->GetGlyphTable());
    }
    if (!SelectTable(REACTION_TABLE_CHANGING_FRUIT_CROSS)) {
        return E_FAIL;
    }
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    ClearQuestion();
    stopwatch.Reset();
    return 0;
}

int ChangingFruitCrossModule::ClearQuestion()
{
    for (LONG c = FRUIT_CROSS_FIRST_PLACE; c < FRUIT_CROSS_FIRST_PLACE + 4; ++c) {
        Text(c, u"");
    }
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"", u"", u"", u"");
    }
    Show(FRUIT_CROSS_FRUITS, false);
    Show(FRUIT_CROSS_TASK_FRUITS, false);
    Show(FRUIT_CROSS_ANSWER_FRUITS, false);
    return 0;
}

int ChangingFruitCrossModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    level = newLevel;
    period = CHANGING_FRUIT_CROSS_PERIODS[newLevel];
    chance = 5;
    frameCount = 0;
    // Uses the chance set above, and must come before the drawing and the timer, which both read
    // the new fruits.
    ChangeFruits();
    DrawFruits();
    ShowAnswerLabel();
    StartTimer(AllSame());
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// The one test behind both the timer and the verdict, so the watch runs exactly for the displays
// that CheckAnswer accepts.
bool ChangingFruitCrossModule::AllSame() const
{
    return fruits[1] == fruits[0] && fruits[2] == fruits[0] && fruits[3] == fruits[0];
}

void ChangingFruitCrossModule::ChangeFruits()
{
    for (int32_t& f : fruits) {
        f = Draw(FRUIT_KINDS);
    }
    // Four separate draws from ten fruits agree only 1 time in 1000, so nearly all matches come
    // from this draw, which hits 1 time in 5 and gives one fruit to all places.
    if (ChanceHits(chance)) {
        fruits.fill(Draw(FRUIT_KINDS));
    }
}

void ChangingFruitCrossModule::DrawFruits()
{
    for (size_t i = 0; i < fruits.size(); ++i) {
        WCHAR text[4];
        WSPrintf(text, 4, u"%d", fruits[i]);
        Text(FRUIT_CROSS_FIRST_PLACE + static_cast<LONG>(i), text);
    }
}

void ChangingFruitCrossModule::Update()
{
    if (state != MODULE_STATE_ASKING) {
        return;
    }
    ++frameCount;
    if (period <= 0 || frameCount % period != 0) {
        return;
    }
    // The old fruits are not compared with the new ones, so a match can last for more than one
    // period.
    ChangeFruits();
    DrawFruits();
    ApplyTimer(AllSame());
}

// Judges the four places as they stand at the press, whichever button was used.
int ChangingFruitCrossModule::CheckAnswer(int32_t, int32_t* verdict)
{
    if (verdict != nullptr) {
        *verdict = AllSame() ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}
