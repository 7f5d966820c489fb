// The button symbol exercises: ButtonErase's split, scatter and drift of its symbols and its erasing presses, and
// ButtonPress's figures by level rule and its one or two target presses.
#include "modules/button_symbol_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Runs two exercises in which the player answers symbols with the matching buttons. Init binds
// glyphs and the level table, NewQuestion draws a question and sets the asking state, and
// CheckAnswer turns a button into a verdict. In the first exercise the counts in remaining tie the
// methods together: SplitKinds fills them, CheckAnswer lowers them, and Update moves just the
// symbols they still cover. In the second the targets, their marks and pressesLeft carry the
// question from press to press. Init fails without a controller, while the question methods still
// keep their counts without one.
constexpr DWORD SYMBOL_ALIGN = 36;  // centred both ways
constexpr int32_t ERASE_LEVELS = 10;
constexpr int32_t PRESS_LEVELS = 5;
// Levels 0 to 5 show 5 to 30 symbols at rest; levels 6 to 9 go back to 10 to 25 but let them move.
// Level 7, for example, has 15 moving symbols.
constexpr std::array<int32_t, ERASE_LEVELS> ERASE_COUNTS = {5, 10, 15, 20, 25, 30, 10, 15, 20, 25};
constexpr int32_t ERASE_FIRST_MOVING_LEVEL = 6;
const WCHAR* const DIGITS[] = {u"0", u"1", u"2", u"3", u"4", u"5"};

// rand() % n; an empty range draws nothing.
int32_t Draw(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

const WCHAR* Digit(int32_t value)
{
    // The bound must match the length of DIGITS. A value of -1 gives the empty text, which
    // ButtonPress uses to keep a place blank.
    return value >= 0 && value < 6 ? DIGITS[value] : u"";
}

bool InRange(int32_t value, int32_t end)
{
    return value >= 0 && value < end;
}

}  // namespace

// ButtonErase.

ButtonEraseModule::ButtonEraseModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = ERASE_LEVELS;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = ERASE_LEVELS;
}

ButtonEraseModule::~ButtonEraseModule() = default;

// The mask must contain the module's whole category, and the level must lie from 0 to endLevel -
// 1, so level 10 is refused.
int ButtonEraseModule::SupportsLevel(int32_t value, int32_t mask)
{
    return (mask & category) == category && InRange(value, endLevel) ? 1 : 0;
}

void ButtonEraseModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, u"ButtonErase");
    }
}

int32_t ButtonEraseModule::GetRemaining(int32_t kind) const
{
    return InRange(kind, BUTTON_SYMBOL_KINDS) ? remaining[static_cast<size_t>(kind)] : 0;
}

int ButtonEraseModule::Activate()
{
    // The lists are the module's own: a second activation starts them afresh and keeps nothing.
    for (auto& list : lists) {
        list.fill(EraseEntry{});
    }
    listsReady = true;
    return GameModule::Activate();
}

int ButtonEraseModule::Deactivate()
{
    for (auto& list : lists) {
        list.fill(EraseEntry{});
    }
    listsReady = false;
    remaining.fill(0);
    moving = 0;
    return 0;
}

// The counts are cleared before the controller is tested, so Update finds nothing to move even
// after a failed Init. A level table that cannot be selected also fails it.
HRESULT ButtonEraseModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    // Nothing is left of an earlier question, so an Update before the first one moves nothing.
    remaining.fill(0);
    moving = 0;
    symbolCount = 0;
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (int32_t s = 0; s < ERASE_MAX_SYMBOLS; ++s) {
        controller->SetModuleControlGlyphs(ERASE_FIRST_SYMBOL + s, ERASE_SYMBOL_GLYPHS, SYMBOL_ALIGN,
                                           BUTTON_SYMBOL_ORDER);
    }
    controller->SetAnswerGlyphs(ERASE_ANSWER_GLYPHS, BUTTON_SYMBOL_ORDER);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(ERASE_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int ButtonEraseModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (int32_t s = 0; s < ERASE_MAX_SYMBOLS; ++s) {
        controller->SetModuleControlText(ERASE_FIRST_SYMBOL + s, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(ERASE_ANSWER_GLYPHS, 0);
    controller->ShowModuleControl(ERASE_SYMBOL_GLYPHS, 0);
    return 0;
}

// An open question is kept and the call returns 0. A level out of range returns 1 with no symbols
// left and the state unchanged. The count and moving must be set before SplitKinds, which reads
// both.
int ButtonEraseModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    remaining.fill(0);
    moving = 0;
    if (!InRange(newLevel, ERASE_LEVELS)) {
        return 1;
    }
    symbolCount = ERASE_COUNTS[static_cast<size_t>(newLevel)];
    moving = newLevel >= ERASE_FIRST_MOVING_LEVEL ? 1 : 0;
    SplitKinds();
    ScatterSymbols();
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"0", u"1", u"2", u"3");
    }
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Gives each kind one symbol, then deals out the rest in up to four random portions from a random
// kind onwards. With 10 symbols the rest is 6: starting at kind 2, portions of 4, 1 and 1 leave
// the counts 2, 1, 5 and 2. Each portion is at most the rest, so the counts add up to the clamped
// total.
void ButtonEraseModule::SplitKinds()
{
    for (auto& list : lists) {
        list.fill(EraseEntry{});
    }
    remaining.fill(1);
    const int32_t count = std::clamp(symbolCount, BUTTON_SYMBOL_KINDS, ERASE_MAX_SYMBOLS);
    int32_t rest = count - BUTTON_SYMBOL_KINDS;
    int32_t k = Draw(BUTTON_SYMBOL_KINDS);
    for (int32_t pass = 0; pass < BUTTON_SYMBOL_KINDS && rest > 0; ++pass) {
        const int32_t extra = Draw(rest) + 1;
        remaining[static_cast<size_t>(k)] += extra;
        rest -= extra;
        k = (k + 1) % BUTTON_SYMBOL_KINDS;
    }
    if (rest > 0) {
        remaining[static_cast<size_t>(Draw(BUTTON_SYMBOL_KINDS))] += rest;
    }
    // The previous question may have used more symbols, so the controls are hidden before the
    // needed ones are shown.
    if (controller != nullptr) {
        for (int32_t s = 0; s < ERASE_MAX_SYMBOLS; ++s) {
            controller->ShowModuleControl(ERASE_FIRST_SYMBOL + s, 0);
        }
    }
    int32_t s = 0;
    for (int32_t kind = 0; kind < BUTTON_SYMBOL_KINDS; ++kind) {
        auto& list = lists[static_cast<size_t>(kind)];
        // Here s runs on across the kinds, so no control is used twice. With counts of 2, 1, 5 and
        // 2, kind 0 takes controls 0 and 1, kind 1 takes 2, kind 2 takes 3 to 7 and kind 3 takes 8
        // and 9.
        for (int32_t n = 0; n < remaining[static_cast<size_t>(kind)] && s < ERASE_MAX_SYMBOLS; ++n, ++s) {
            EraseEntry& entry = list[static_cast<size_t>(n)];
            entry.index = s;
            if (controller != nullptr) {
                controller->ShowModuleControl(ERASE_FIRST_SYMBOL + s, 1);
                controller->SetModuleControlText(ERASE_FIRST_SYMBOL + s, Digit(kind), 1);
            }
            if (moving != 0) {
                entry.dx = Draw(3) - 1;
                entry.dy = Draw(3) - 1;
                // Each direction is -1, 0 or 1. A pair of zeros would leave the symbol standing,
                // so it gets one step to the right or down.
                if (entry.dx == 0 && entry.dy == 0) {
                    if (Rand() % 2 != 0) {
                        entry.dx = 1;
                    } else {
                        entry.dy = 1;
                    }
                }
            }
        }
    }
}

// Looks only at the symbols before s; the later ones still stand where the last question left them
// and will be moved.
int ButtonEraseModule::OverlapsPlaced(const ControlRect& rect, int32_t s)
{
    if (controller == nullptr) {
        return 0;
    }
    for (int32_t other = 0; other < s && other < ERASE_MAX_SYMBOLS; ++other) {
        ControlRect placed{};
        controller->GetModuleControlRect(ERASE_FIRST_SYMBOL + other, &placed);
        if (RectsOverlap(rect, placed) != 0) {
            return 1;
        }
    }
    return 0;
}

void ButtonEraseModule::ScatterSymbols()
{
    if (controller == nullptr) {
        return;
    }
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    const int32_t panel = controller->GetPanelHeight();
    area.y += panel;
    area.height -= panel;
    const int32_t count = std::min(symbolCount, ERASE_MAX_SYMBOLS);
    for (int32_t s = 0; s < count; ++s) {
        const LONG control = ERASE_FIRST_SYMBOL + s;
        ControlRect rect{};
        controller->GetModuleControlRect(control, &rect);
        // A symbol as large as the area has one place, the area's origin; the draws stop at the bound.
        const int32_t spanX = std::max<int32_t>(1, area.width - rect.width);
        const int32_t spanY = std::max<int32_t>(1, area.height - rect.height);
        // The tries are bounded because a crowded area may have no free place; after the last one
        // the symbol stays where it was drawn, even if it overlaps.
        for (int32_t tries = 0; tries < ERASE_SCATTER_TRIES; ++tries) {
            // The offset ends at spanX - 1, which keeps the symbol inside. In an area 400 wide a
            // symbol of 32 has offsets 0 to 367, so its right side reaches 399 at most.
            rect.x = area.x + Draw(spanX);
            rect.y = area.y + Draw(spanY);
            if (OverlapsPlaced(rect, s) == 0) {
                break;
            }
        }
        // The move must happen before the next symbol is drawn, as OverlapsPlaced reads the placed
        // rectangles back from the controller.
        controller->MoveModuleControl(control, rect.x, rect.y);
    }
}

void ButtonEraseModule::MoveSymbolBy(int32_t symbol, int32_t dx, int32_t dy)
{
    if (controller == nullptr || !InRange(symbol, ERASE_MAX_SYMBOLS)) {
        return;
    }
    LONG x = 0;
    LONG y = 0;
    controller->GetModuleControlPosition(ERASE_FIRST_SYMBOL + symbol, &x, &y);
    controller->MoveModuleControl(ERASE_FIRST_SYMBOL + symbol, x + dx, y + dy);
}

// Turns a symbol that has crossed a border and then steps it once more, so the second step brings
// it back inside. In an area from 0 to 400, a symbol 32 wide at 367 with dx 1 is first moved to
// 368 by Update; 368 + 32 reaches 400, dx becomes -1 and it returns to 367.
void ButtonEraseModule::BounceSymbol(EraseEntry& entry)
{
    if (controller == nullptr || !InRange(entry.index, ERASE_MAX_SYMBOLS)) {
        return;
    }
    // The symbols bounce within the area they were scattered in, the play area below the panel, whether the panel
    // moves or not: were its height kept while the panel is still, they would drift below the play area's clip and
    // be erased unseen.
    ControlRect area{};
    controller->GetPlayAreaRect(&area);
    const int32_t panel = controller->GetPanelHeight();
    area.y += panel;
    area.height -= panel;
    ControlRect rect{};
    controller->GetModuleControlRect(ERASE_FIRST_SYMBOL + entry.index, &rect);
    if (rect.x < area.x || rect.x + rect.width >= area.x + area.width) {
        entry.dx = -entry.dx;
    }
    if (rect.y < area.y || rect.y + rect.height >= area.y + area.height) {
        entry.dy = -entry.dy;
    }
    MoveSymbolBy(entry.index, entry.dx, entry.dy);
}

void ButtonEraseModule::Update()
{
    if (moving == 0 || !listsReady) {
        return;
    }
    for (size_t kind = 0; kind < lists.size(); ++kind) {
        const int32_t shown = std::clamp(remaining[kind], 0, ERASE_MAX_SYMBOLS);
        // Only the first entries of each list are still on show, since CheckAnswer erases from the
        // end. Away from a border an entry moves two steps per call, one here and one in
        // BounceSymbol.
        for (int32_t n = 0; n < shown; ++n) {
            EraseEntry& entry = lists[kind][static_cast<size_t>(n)];
            MoveSymbolBy(entry.index, entry.dx, entry.dy);
            BounceSymbol(entry);
        }
    }
}

// The button index is the symbol kind. A press on a kind with none left is wrong and changes
// nothing; otherwise one symbol goes, and the verdict stays partial until the counts of all kinds
// are 0.
int ButtonEraseModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t kind = 0;
    ButtonToIndex(button, &kind);
    if (!InRange(kind, BUTTON_SYMBOL_KINDS)) {
        return 0;
    }
    int32_t& left = remaining[static_cast<size_t>(kind)];
    if (left <= 0 || left > ERASE_MAX_SYMBOLS) {
        *verdict = VERDICT_WRONG;
        return 0;
    }
    // Lowered first, the count is the index of the last symbol on show: from 3 it becomes 2, and
    // entry 2 is hidden.
    --left;
    const int32_t symbol = lists[static_cast<size_t>(kind)][static_cast<size_t>(left)].index;
    if (controller != nullptr && InRange(symbol, ERASE_MAX_SYMBOLS)) {
        controller->ShowModuleControl(ERASE_FIRST_SYMBOL + symbol, 0);
    }
    bool any = false;
    for (int32_t r : remaining) {
        any = any || r > 0;
    }
    *verdict = any ? VERDICT_PARTIAL : VERDICT_CORRECT;
    return 0;
}

// ButtonPress.

ButtonPressModule::ButtonPressModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = PRESS_LEVELS;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = PRESS_LEVELS;
}

ButtonPressModule::~ButtonPressModule() = default;

int ButtonPressModule::SupportsLevel(int32_t value, int32_t mask)
{
    return (mask & category) == category && InRange(value, endLevel) ? 1 : 0;
}

void ButtonPressModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, u"ButtonPress");
    }
}

HRESULT ButtonPressModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (LONG place : PRESS_PLACES) {
        controller->SetModuleControlGlyphs(place, PRESS_SYMBOL_GLYPHS, SYMBOL_ALIGN, BUTTON_SYMBOL_ORDER);
    }
    controller->SetModuleControlGlyphs(PRESS_CENTRE, PRESS_SYMBOL_GLYPHS, SYMBOL_ALIGN, BUTTON_SYMBOL_ORDER);
    controller->SetAnswerGlyphs(PRESS_ANSWER_GLYPHS, BUTTON_SYMBOL_ORDER);
    // The rule of each question is its assignment.
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(PRESS_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int ButtonPressModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG place : PRESS_PLACES) {
        controller->SetModuleControlText(place, u"", 0);
    }
    controller->SetModuleControlText(PRESS_CENTRE, u"", 0);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG hiddenControl = 5; hiddenControl <= 10; ++hiddenControl) {
        controller->ShowModuleControl(hiddenControl, 0);
    }
    return 0;
}

// The glyph set is bound again at each use because a place can hold a decoy in one question and a
// plain symbol in the next. It is bound before the text is set.
void ButtonPressModule::ShowPlace(LONG place, int32_t symbol, bool decoy)
{
    if (controller == nullptr) {
        return;
    }
    controller->SetModuleControlGlyphs(place, decoy ? PRESS_DECOY_GLYPHS : PRESS_SYMBOL_GLYPHS, SYMBOL_ALIGN,
                                       decoy ? DECOY_SYMBOL_ORDER : BUTTON_SYMBOL_ORDER);
    controller->SetModuleControlText(place, Digit(symbol), 0);
}

// Resets the marks and press counts, then lets the level choose what is shown. The defaults fit
// one target; the two levels with a pair raise pressesLeft to 2. In hidden, indexed like
// PRESS_PLACES, stand the symbols a press will empty or reveal, and -1 where a press changes
// nothing.
int ButtonPressModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    targetA = Draw(BUTTON_SYMBOL_KINDS);
    targetB = PRESS_NO_TARGET;
    if (controller != nullptr) {
        for (LONG place : PRESS_PLACES) {
            controller->SetModuleControlText(place, u"", 0);
        }
        controller->SetModuleControlText(PRESS_CENTRE, u"", 0);
    }
    hidden.fill(-1);
    pressesLeft = 1;
    emptyOnPress = 1;
    markedA = false;
    markedB = false;
    if (!InRange(newLevel, PRESS_LEVELS)) {
        return 1;
    }
    switch (newLevel) {
        case 0:
            // The centre has no hidden value: the press ends the question and nothing is emptied.
            ShowPlace(PRESS_CENTRE, targetA, false);
            break;
        // One place holds the target and three hold decoys. Taking them in turn from a shuffled
        // list keeps the decoys different: with p at 2, places 0, 1 and 3 get the first three
        // entries.
        case 1: {
            std::array<int32_t, DECOY_SYMBOL_KINDS> list = {0, 1, 2, 3, 4, 5};
            Shuffle(list.data(), DECOY_SYMBOL_KINDS);
            const int32_t p = Draw(4);
            size_t next = 0;
            for (int32_t j = 0; j < 4; ++j) {
                const LONG place = PRESS_PLACES[static_cast<size_t>(j)];
                if (j == p) {
                    ShowPlace(place, targetA, false);
                    hidden[static_cast<size_t>(j)] = targetA;
                } else {
                    ShowPlace(place, list[next++], true);
                }
            }
            break;
        }
        // The answer is the symbol that is missing. With target 1 and the order 3, 1, 0, 2 the
        // places show 3, nothing, 0 and 2. Nothing is entered in hidden, so the press leaves the
        // places as they are.
        case 2: {
            std::array<int32_t, BUTTON_SYMBOL_KINDS> list = {0, 1, 2, 3};
            Shuffle(list.data(), BUTTON_SYMBOL_KINDS);
            for (size_t j = 0; j < list.size(); ++j) {
                if (list[j] != targetA) {
                    ShowPlace(PRESS_PLACES[j], list[j], false);
                }
            }
            break;
        }
        case 3: {
            // The two targets must differ, or the second press would count as one already found
            // and pressesLeft would not reach 0.
            do {
                targetB = Draw(BUTTON_SYMBOL_KINDS);
            } while (targetB == targetA);
            std::array<int32_t, DECOY_SYMBOL_KINDS> list = {0, 1, 2, 3, 4, 5};
            Shuffle(list.data(), DECOY_SYMBOL_KINDS);
            const int32_t p = Draw(4);
            int32_t q = 0;
            do {
                q = Draw(4);
            } while (q == p);
            size_t next = 0;
            for (int32_t j = 0; j < 4; ++j) {
                const LONG place = PRESS_PLACES[static_cast<size_t>(j)];
                if (j == p || j == q) {
                    const int32_t target = j == p ? targetA : targetB;
                    ShowPlace(place, target, false);
                    hidden[static_cast<size_t>(j)] = target;
                } else {
                    ShowPlace(place, list[next++], true);
                }
            }
            pressesLeft = 2;
            break;
        }
        // Reached only by level 4, given the range check above. Two symbols are missing, and with
        // emptyOnPress at 0 each correct press fills in its place instead of emptying it.
        default: {
            do {
                targetB = Draw(BUTTON_SYMBOL_KINDS);
            } while (targetB == targetA);
            std::array<int32_t, BUTTON_SYMBOL_KINDS> list = {0, 1, 2, 3};
            Shuffle(list.data(), BUTTON_SYMBOL_KINDS);
            for (size_t j = 0; j < list.size(); ++j) {
                if (list[j] == targetA || list[j] == targetB) {
                    // Bound for the reveal, left empty until the symbol is found.
                    ShowPlace(PRESS_PLACES[j], -1, false);
                    hidden[j] = list[j];
                } else {
                    ShowPlace(PRESS_PLACES[j], list[j], false);
                }
            }
            pressesLeft = 2;
            emptyOnPress = 0;
            break;
        }
    }
    // Button k answers symbol k, in line with the texts 0 to 3 set below.
    for (int32_t k = 0; k < ANSWER_BUTTON_COUNT; ++k) {
        answerValues[static_cast<size_t>(k)] = k;
    }
    if (controller != nullptr) {
        controller->SetAnswerTexts(u"0", u"1", u"2", u"3");
        const char* const keys[PRESS_LEVELS] = {"Assignment_a", "Assignment_b", "Assignment_c", "Assignment_d",
                                                "Assignment_e"};
        controller->SetAssignment(keys[newLevel]);
    }
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Targets may be pressed in either order. With targets 2 and 0, pressing 0 marks the second
// target, leaves one press and is partial; pressing 0 again changes nothing; pressing 2 brings
// pressesLeft to 0 and is correct. A wrong press uses up nothing.
int ButtonPressModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (!InRange(i, ANSWER_BUTTON_COUNT)) {
        return 0;
    }
    const int32_t v = answerValues[static_cast<size_t>(i)];
    const bool isA = v == targetA;
    const bool isB = v == targetB;
    if (!isA && !isB) {
        *verdict = VERDICT_WRONG;
        return 0;
    }
    if ((isA && markedA) || (isB && markedB)) {
        // A target already found: the question stays open and nothing changes.
        *verdict = VERDICT_PARTIAL;
        return 0;
    }
    (isA ? markedA : markedB) = true;
    for (size_t j = 0; j < hidden.size(); ++j) {
        // On levels 0 and 2 hidden holds only -1, so no place matches and the figures stay.
        if (hidden[j] == v && controller != nullptr) {
            controller->SetModuleControlText(PRESS_PLACES[j], emptyOnPress != 0 ? u"" : Digit(v), 0);
        }
    }
    --pressesLeft;
    *verdict = pressesLeft <= 0 ? VERDICT_CORRECT : VERDICT_PARTIAL;
    return 0;
}
