// The sequence, dice and area exercises: their level rows, how each builds and shows its question, and how each
// judges the press.
#include "modules/sequence_modules.h"

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// rand() % n as the exercises draw; an empty range draws nothing.
int32_t Draw(int32_t n)
{
    // Returning early avoids a modulo by zero and leaves the generator where it was, because Rand
    // is not called. For a positive n the result runs from 0 to n - 1, so Draw(3) gives 0, 1 or 2.
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

bool Odd(int32_t value)
{
    return (value & 1) != 0;
}

// Room for the longest 32-bit value: "-2147483648" takes 11 characters and the terminator one
// more.
constexpr size_t NUMBER_TEXT_SIZE = 16;

// NumberSequence: the step's size (least value and the width of its draw), how its sign is drawn, whether it
// grows, and the start ranges of ascending and descending rows.
enum SignDraw : int32_t {
    SIGN_ASCENDING,     // no sign draw
    SIGN_ODD_NEGATIVE,  // negative on an odd draw
    SIGN_ODD_POSITIVE,  // ascending on an odd draw, and no size draw
};

// Each width is passed to Draw, so a drawn value runs from its least to least + width - 1. The
// step is stored as a size; NewQuestion negates it for a descending row.
struct SequenceRow {
    int32_t stepLeast;
    int32_t stepWidth;
    int32_t sign;
    int32_t grows;  // the step changes by the sign of the step, term by term
    int32_t ascendingLeast;
    int32_t ascendingWidth;
    int32_t descendingLeast;
    int32_t descendingWidth;
};

constexpr int32_t NUMBER_SEQUENCE_FIRST_LEVEL = 2;
constexpr int32_t SEQUENCE_LEVELS = 10;

// Indexed by the level itself, so the two zero rows stand in for levels 0 and 1, which lie below
// NumberSequence's first level. Level 3, for example, has a step of 9 to 11, ascending starts from
// 5 to 84 and descending starts from 120 to 199.
constexpr SequenceRow SEQUENCE_ROWS[SEQUENCE_LEVELS] = {
    {0, 0, SIGN_ASCENDING, 0, 0, 0, 0, 0},           {0, 0, SIGN_ASCENDING, 0, 0, 0, 0, 0},
    {4, 3, SIGN_ASCENDING, 0, 5, 40, 0, 0},          {9, 3, SIGN_ODD_NEGATIVE, 0, 5, 80, 120, 80},
    {23, 5, SIGN_ODD_NEGATIVE, 0, 5, 200, 300, 200}, {47, 7, SIGN_ODD_NEGATIVE, 0, 5, 400, 600, 400},
    {10, 1, SIGN_ODD_POSITIVE, 1, 5, 130, 170, 130}, {19, 3, SIGN_ODD_NEGATIVE, 1, 5, 200, 300, 200},
    {23, 5, SIGN_ODD_NEGATIVE, 1, 5, 240, 360, 240}, {47, 7, SIGN_ODD_NEGATIVE, 1, 5, 350, 650, 350},
};

// ShapeSequence: the periods of the forms and of the colours by level.
constexpr int32_t FORM_PERIODS[SEQUENCE_LEVELS] = {2, 4, 2, 4, 3, 2, 3, 3, 4, 3};
// Form and colour repeat independently, so the whole pattern repeats after the least common
// multiple of the two periods: level 7 has 3 and 2 and repeats after six places, level 6 has 3 and
// 3 and repeats after three.
constexpr int32_t COLOUR_PERIODS[SEQUENCE_LEVELS] = {1, 1, 2, 4, 1, 3, 3, 2, 3, 4};
constexpr int32_t SHAPE_KINDS = 4;

// Packs a form and a colour, each 0 to 3, into one of the 16 letters a to p: form 2 in colour 1 is
// 'a' + 4 + 2 = 'g'. The letters are grouped by colour, so SHAPE_KINDS is the distance from one
// colour to the next.
WCHAR ShapeGlyph(int32_t form, int32_t colour)
{
    return static_cast<WCHAR>(u'a' + colour * SHAPE_KINDS + form);
}

constexpr int32_t OPEN_DICE_LEVELS = 3;
constexpr int32_t DICE_PAIRS = 3;
// Marks say what is hidden in a pair of opposite faces; the third possible mark is
// OPEN_DICE_ASKED_MARK, which must differ from these two.
constexpr int32_t DICE_MARK_NONE = 0;
constexpr int32_t DICE_MARK_BLANK = 1;

constexpr int32_t NUMBERED_AREA_LEVELS = 10;

}  // namespace

// The shared part.

SequenceModule::SequenceModule(PlayController* host, uint32_t form, const WCHAR* moduleKey, int32_t first, int32_t end,
                               int32_t table)
    : GameModule(host, form), key(moduleKey), levelTable(table)
{
    // The range is half open: end is the first level not played, so first 2 and end 10 give 8
    // playable levels.
    firstLevel = first;
    endLevel = end;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = end - first;
}

// Every bit of the category must be present in the mask, not just one of them, and the level must
// lie in range.
int SequenceModule::SupportsLevel(int32_t value, int32_t mask)
{
    return (mask & category) == category && LevelInRange(value) ? 1 : 0;
}

// Writes nothing when there is no buffer or it has no room.
void SequenceModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, key);
    }
}

// Common body of the modules' Init. Bind and ClearQuestion are the concrete module's own, which is
// why this runs from Init and not from the constructor. Fails without a controller or when the
// level table cannot be selected.
HRESULT SequenceModule::InitSequence()
{
    // Seeded from the millisecond tick count, so two starts within the same tick would draw the
    // same questions.
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    Bind();
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(levelTable) != 1) {
        return E_FAIL;
    }
    // Reached only once the table is selected; after a failure the stopwatch keeps whatever it
    // held.
    stopwatch.Reset();
    return 0;
}

// Last step of a question whose answers are plain numbers. The caller must have checked the
// controller and put the shuffled values in answerValues, since text i is made from value i and
// CheckAnswer later judges by the same index.
void SequenceModule::AskWithNumbers()
{
    WCHAR texts[ANSWER_BUTTON_COUNT][NUMBER_TEXT_SIZE];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], NUMBER_TEXT_SIZE, u"%d", answerValues[i]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    // Started after the texts are set, so building the question is not counted in the time.
    stopwatch.Start();
    // From here NewQuestion returns at once until the state changes.
    SetState(MODULE_STATE_ASKING);
}

// NumberSequence.

NumberSequenceModule::NumberSequenceModule(PlayController* host, uint32_t form)
    : SequenceModule(host, form, u"NumberSequence", NUMBER_SEQUENCE_FIRST_LEVEL, SEQUENCE_LEVELS, NUMBER_SEQUENCE_TABLE)
{}

NumberSequenceModule::~NumberSequenceModule() = default;

// Gives the terms and the answer buttons their digit glyphs. The gap's glyph is not bound here
// because its place is drawn anew for each question.
void NumberSequenceModule::Bind()
{
    for (LONG i = 0; i < NUMBER_SEQUENCE_TERMS; ++i) {
        controller->SetModuleControlGlyphs(NUMBER_SEQUENCE_FIRST_TERM + i, NUMBER_SEQUENCE_TERM_GLYPHS, SEQUENCE_ALIGN,
                                           NUMBER_SEQUENCE_ORDER);
    }
    controller->SetAnswerGlyphs(NUMBER_SEQUENCE_ANSWER_GLYPHS, NUMBER_SEQUENCE_ORDER);
}

HRESULT NumberSequenceModule::Init(int32_t, int32_t)
{
    return InitSequence();
}

// Empties the terms and buttons and hides the glyph controls. State and stopwatch are left alone,
// so clearing does not by itself let NewQuestion past its check for a standing question.
int NumberSequenceModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG i = 0; i < NUMBER_SEQUENCE_TERMS; ++i) {
        controller->SetModuleControlText(NUMBER_SEQUENCE_FIRST_TERM + i, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {NUMBER_SEQUENCE_ANSWER_GLYPHS, NUMBER_SEQUENCE_TERM_GLYPHS, NUMBER_SEQUENCE_GAP_GLYPH}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Draws step, direction, start and gap, then writes the row term by term and offers four
// neighbouring numbers. Returns 0 when a question already stands or a new one was asked, and 1
// when the level or controller does not allow one.
int NumberSequenceModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    // Stored before the range check, so a refused level is remembered too.
    level = newLevel;
    if (!LevelInRange(newLevel) || controller == nullptr) {
        return 1;
    }
    // The level is a direct index here, which holds only because the range check above has passed.
    const SequenceRow& row = SEQUENCE_ROWS[static_cast<size_t>(newLevel)];
    int32_t step = row.stepLeast;
    bool ascending = true;
    // This kind takes its step as it stands, with no size draw; the others draw the size first and
    // then, if the row asks for it, the sign.
    if (row.sign == SIGN_ODD_POSITIVE) {
        ascending = Odd(Rand());
    } else {
        step += Draw(row.stepWidth);
        if (row.sign == SIGN_ODD_NEGATIVE) {
            ascending = !Odd(Rand());
        }
    }
    if (!ascending) {
        step = -step;
    }
    // Growth has the sign of the step, so the distance between terms widens in both directions and
    // a descending row does not slow down or turn round.
    const int32_t growth = row.grows != 0 ? (ascending ? 1 : -1) : 0;
    int32_t value =
        ascending ? row.ascendingLeast + Draw(row.ascendingWidth) : row.descendingLeast + Draw(row.descendingWidth);
    const int32_t missing = Draw(NUMBER_SEQUENCE_TERMS);
    int32_t change = 0;
    for (int32_t i = 0; i < NUMBER_SEQUENCE_TERMS; ++i) {
        const LONG control = NUMBER_SEQUENCE_FIRST_TERM + i;
        // Every term is bound afresh, so last question's gap shows its digits again.
        controller->SetModuleControlGlyphs(control, NUMBER_SEQUENCE_TERM_GLYPHS, SEQUENCE_ALIGN, NUMBER_SEQUENCE_ORDER);
        if (i == missing) {
            // The gap's value is kept before the running value moves on, and the row continues as
            // if the term were shown.
            answer = value;
            controller->SetModuleControlGlyphs(control, NUMBER_SEQUENCE_GAP_GLYPH, SEQUENCE_ALIGN, SEQUENCE_GAP_ORDER);
            controller->SetModuleControlText(control, u"?", 0);
        } else {
            WCHAR text[NUMBER_TEXT_SIZE];
            WSPrintf(text, NUMBER_TEXT_SIZE, u"%d", value);
            controller->SetModuleControlText(control, text, 0);
        }
        // The first difference is the plain step; growth takes effect from the second. At level 6,
        // starting at 5 and ascending by 10, the row runs 5, 15, 26, 38; starting at 170 and
        // descending, it runs 170, 160, 149, 137.
        value += step + change;
        change += growth;
    }
    // The buttons get four consecutive numbers that include the answer exactly once, at j = 3 - r.
    // With answer 26 and r = 1 they are 24, 25, 26 and 27, so the answer may be the least, the
    // greatest or in between.
    const int32_t r = Draw(4);
    for (int32_t j = 0; j < ANSWER_BUTTON_COUNT; ++j) {
        answerValues[static_cast<size_t>(j)] = answer + r + j - 3;
    }
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    AskWithNumbers();
    return 0;
}

// Judges by the value on the pressed button. The return value is 0 in every case; the outcome is
// in the verdict, which stays VERDICT_NONE for a button outside the four.
int NumberSequenceModule::CheckAnswer(int32_t button, int32_t* verdict)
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

// ShapeSequence.

ShapeSequenceModule::ShapeSequenceModule(PlayController* host, uint32_t form)
    : SequenceModule(host, form, u"ShapeSequence", 0, SEQUENCE_LEVELS, SHAPE_SEQUENCE_TABLE)
{}

ShapeSequenceModule::~ShapeSequenceModule() = default;

// Places and answer buttons share the same glyph order, so a letter from ShapeGlyph shows the same
// shape in both.
void ShapeSequenceModule::Bind()
{
    for (LONG i = 0; i < SHAPE_SEQUENCE_PLACES; ++i) {
        controller->SetModuleControlGlyphs(SHAPE_SEQUENCE_FIRST_PLACE + i, SHAPE_SEQUENCE_SHAPE_GLYPHS, SEQUENCE_ALIGN,
                                           SHAPE_ORDER);
    }
    controller->SetAnswerGlyphs(SHAPE_SEQUENCE_ANSWER_GLYPHS, SHAPE_ORDER);
}

HRESULT ShapeSequenceModule::Init(int32_t, int32_t)
{
    return InitSequence();
}

int ShapeSequenceModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG i = 0; i < SHAPE_SEQUENCE_PLACES; ++i) {
        controller->SetModuleControlText(SHAPE_SEQUENCE_FIRST_PLACE + i, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {SHAPE_SEQUENCE_ANSWER_GLYPHS, SHAPE_SEQUENCE_SHAPE_GLYPHS, SHAPE_SEQUENCE_GAP_GLYPH}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Builds the row from two independent cycles, one of forms and one of colours, hides one place and
// offers the right shape with three near misses. Returns follow NumberSequence's NewQuestion.
int ShapeSequenceModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel) || controller == nullptr) {
        return 1;
    }
    const int32_t p = FORM_PERIODS[static_cast<size_t>(newLevel)];
    const int32_t q = COLOUR_PERIODS[static_cast<size_t>(newLevel)];
    int32_t forms[SHAPE_KINDS] = {0, 1, 2, 3};
    int32_t colours[SHAPE_KINDS] = {0, 1, 2, 3};
    // The shuffles decide which forms and colours take part: with period p only the first p
    // entries appear in the row, while the later ones can still turn up in wrong choices.
    Shuffle(forms, SHAPE_KINDS);
    Shuffle(colours, SHAPE_KINDS);
    const int32_t missing = Draw(SHAPE_SEQUENCE_PLACES);
    for (int32_t i = 0; i < SHAPE_SEQUENCE_PLACES; ++i) {
        const LONG control = SHAPE_SEQUENCE_FIRST_PLACE + i;
        // Bound again for each question, so a place that was the gap last time returns to the
        // shape glyphs.
        controller->SetModuleControlGlyphs(control, SHAPE_SEQUENCE_SHAPE_GLYPHS, SEQUENCE_ALIGN, SHAPE_ORDER);
        if (i == missing) {
            controller->SetModuleControlGlyphs(control, SHAPE_SEQUENCE_GAP_GLYPH, SEQUENCE_ALIGN, SEQUENCE_GAP_ORDER);
            controller->SetModuleControlText(control, u"?", 0);
        } else {
            const WCHAR text[2] = {ShapeGlyph(forms[i % p], colours[i % q]), 0};
            controller->SetModuleControlText(control, text, 0);
        }
    }
    // Positions of the hidden place within the form cycle and the colour cycle.
    const int32_t x = missing % p;
    const int32_t y = missing % q;
    // Choice 0 is right, choice 1 changes the form, choice 2 the colour, and choice 3 takes yet
    // another form. The form indices x, (x + 1) % 3 and (x + 2) % 3 differ even for x = 3, which
    // gives 3, 1 and 2, so no two choices look alike.
    choiceForms = {forms[x], forms[(x + 1) % 3], forms[x], forms[(x + 2) % 3]};
    // Choice 3 may share the right colour, since its form already sets it apart. At level 7 with
    // place 2 missing, x = 2 and y = 0: the form indices are 2, 0, 2, 1 and the colour indices 0,
    // 0, 1, 0.
    choiceColours = {colours[y], colours[y], colours[(y + 1) % 4], colours[((missing % 4) + 2) % 4]};
    // Here answerValues holds choice numbers, not numbers to show, so the buttons are written
    // below instead of through AskWithNumbers.
    answerValues = {0, 1, 2, 3};
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    WCHAR texts[ANSWER_BUTTON_COUNT][2];
    for (size_t k = 0; k < ANSWER_BUTTON_COUNT; ++k) {
        const size_t choice = static_cast<size_t>(answerValues[k]) % ANSWER_BUTTON_COUNT;
        texts[k][0] = ShapeGlyph(choiceForms[choice], choiceColours[choice]);
        texts[k][1] = 0;
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Choice 0 is the right shape wherever the shuffle put it, so the comparison is with 0 and not
// with a stored answer.
int ShapeSequenceModule::CheckAnswer(int32_t button, int32_t* verdict)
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
    *verdict = answerValues[static_cast<size_t>(i)] == 0 ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// OpenDice.

OpenDiceModule::OpenDiceModule(PlayController* host, uint32_t form)
    : SequenceModule(host, form, u"OpenDice", 0, OPEN_DICE_LEVELS, OPEN_DICE_TABLE)
{
    // Marks the net as empty until BuildNet fills it.
    net.fill(OPEN_DICE_NO_FACE);
}

OpenDiceModule::~OpenDiceModule() = default;

// A first binding only: BuildNet binds each face again according to whether it shows pips, a blank
// or the question mark.
void OpenDiceModule::Bind()
{
    for (LONG i = 0; i < OPEN_DICE_FACES; ++i) {
        controller->SetModuleControlGlyphs(OPEN_DICE_FIRST_FACE + i, OPEN_DICE_PIP_GLYPHS, SEQUENCE_ALIGN_LEFT,
                                           OPEN_DICE_PIP_ORDER);
    }
    controller->SetAnswerGlyphs(OPEN_DICE_ANSWER_GLYPHS, OPEN_DICE_PIP_ORDER);
}

HRESULT OpenDiceModule::Init(int32_t, int32_t)
{
    return InitSequence();
}

// Clears the texts and hides the glyph controls; the net and the asked face stay as they are.
int OpenDiceModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG i = 0; i < OPEN_DICE_FACES; ++i) {
        controller->SetModuleControlText(OPEN_DICE_FIRST_FACE + i, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {OPEN_DICE_ANSWER_GLYPHS, OPEN_DICE_PIP_GLYPHS, OPEN_DICE_ASKED_GLYPH, OPEN_DICE_BLANK_GLYPH}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Draws the die's faces, hides one asked face and up to two blanks, picks a foldable net and
// places it on the form. It sets askedFace, which NewQuestion needs for the answers, and relies on
// the caller for a controller.
void OpenDiceModule::BuildNet(int32_t blanks)
{
    net.fill(OPEN_DICE_NO_FACE);
    // Faces: one of each opposite pair, shuffled; the opposite faces follow as 7 minus them.
    int32_t faces[2 * DICE_PAIRS] = {};
    // One draw per pair picks which of the two opposites comes first. If 1, 5 and 3 are drawn and
    // shuffled to 5, 1, 3, the second half becomes 2, 6, 4.
    faces[0] = Odd(Rand()) ? 1 : 6;
    faces[1] = Odd(Rand()) ? 2 : 5;
    faces[2] = Odd(Rand()) ? 3 : 4;
    Shuffle(faces, DICE_PAIRS);
    for (int32_t i = 0; i < DICE_PAIRS; ++i) {
        faces[DICE_PAIRS + i] = 7 - faces[i];
    }
    // One pair holds the asked face, others a blank each: never two in one pair.
    int32_t marks[DICE_PAIRS] = {OPEN_DICE_ASKED_MARK, blanks >= 1 ? DICE_MARK_BLANK : DICE_MARK_NONE,
                                 blanks >= 2 ? DICE_MARK_BLANK : DICE_MARK_NONE};
    // Since a pair loses at most one face, the face opposite the asked one keeps its pips and the
    // answer can be worked out as 7 minus it.
    Shuffle(marks, DICE_PAIRS);
    for (int32_t c = 0; c < DICE_PAIRS; ++c) {
        if (marks[c] == DICE_MARK_NONE) {
            continue;
        }
        // A reference, so the change lands in faces itself. A blank becomes 0, which is no face
        // value; the asked face keeps its value beside the mark, so the mark's bits must lie clear
        // of those used by 1 to 6.
        int32_t& face = Odd(Rand()) ? faces[c] : faces[c + DICE_PAIRS];
        face = marks[c] == DICE_MARK_BLANK ? 0 : face | OPEN_DICE_ASKED_MARK;
    }
    // The net: rows top to bottom, columns left to right.
    auto at = [&](int32_t row, int32_t column) -> int32_t& {
        return net[static_cast<size_t>(row * OPEN_DICE_COLUMNS + column)];
    };
    // r is the length of the net's longest row: 4, 3 or 2. The numbers written below are pair
    // numbers, not faces; each of 0, 1 and 2 is placed twice, on cells that end up opposite each
    // other when the net is folded. A new layout must keep both rules.
    const int32_t r = Draw(3) + 2;
    if (r == 4) {
        at(1, 0) = 1;
        at(1, 1) = 2;
        at(1, 2) = 1;
        at(1, 3) = 2;
        // The two end faces may sit over and under any cell of the row of four, as they fold to
        // opposite sides wherever they are attached.
        at(0, Draw(4)) = 0;
        at(2, Draw(4)) = 0;
    } else if (r == 3 && Odd(Rand())) {
        at(0, 0) = 0;
        at(0, 1) = 1;
        at(1, 1) = 2;
        at(1, 2) = 0;
        at(1, 3) = 2;
        at(2, 1 + Draw(3)) = 1;
    } else if (r == 3) {
        at(0, Draw(3)) = 0;
        at(1, 0) = 1;
        at(1, 1) = 2;
        at(1, 2) = 1;
        at(2, 2) = 0;
        at(2, 3) = 2;
    } else {
        at(0, 0) = 0;
        at(0, 1) = 1;
        at(1, 1) = 2;
        at(1, 2) = 0;
        at(2, 2) = 1;
        at(2, 3) = 2;
    }
    // Placed centred in the play area, a face per cell.
    ControlRect area{};
    ControlRect size{};
    controller->GetPlayAreaRect(&area);
    controller->GetModuleControlRect(OPEN_DICE_FIRST_FACE, &size);
    // The whole grid is centred, using the first face's size for every cell.
    const LONG x0 = area.x + (area.width - OPEN_DICE_COLUMNS * size.width) / 2;
    const LONG y0 = area.y + (area.height - OPEN_DICE_ROWS * size.height) / 2;
    bool seen[DICE_PAIRS] = {};
    LONG control = OPEN_DICE_FIRST_FACE;
    for (int32_t row = 0; row < OPEN_DICE_ROWS; ++row) {
        for (int32_t column = 0; column < OPEN_DICE_COLUMNS; ++column) {
            const int32_t code = at(row, column);
            // Skips empty cells, whose code must lie outside 0 to 2, and stops using controls once
            // all the faces are placed.
            if (code < 0 || code >= DICE_PAIRS || control >= OPEN_DICE_FIRST_FACE + OPEN_DICE_FACES) {
                continue;
            }
            // The first cell of a pair takes the face from the first half, the second its
            // opposite, so the two always add up to 7 before hiding.
            const int32_t face = seen[code] ? faces[code + DICE_PAIRS] : faces[code];
            seen[code] = true;
            controller->MoveModuleControl(control, x0 + column * size.width, y0 + row * size.height);
            if ((face & OPEN_DICE_ASKED_MARK) != 0) {
                // Faces are counted from 0 here, as in the pip glyphs and answer texts: an asked 4
                // gives askedFace 3 and the button text "3".
                askedFace = (face & ~OPEN_DICE_ASKED_MARK) - 1;
                controller->SetModuleControlGlyphs(control, OPEN_DICE_ASKED_GLYPH, SEQUENCE_ALIGN, SEQUENCE_GAP_ORDER);
                controller->SetModuleControlText(control, u"?", 0);
            } else if (face == 0) {
                controller->SetModuleControlGlyphs(control, OPEN_DICE_BLANK_GLYPH, SEQUENCE_ALIGN,
                                                   OPEN_DICE_BLANK_ORDER);
                controller->SetModuleControlText(control, u"_", 0);
            } else {
                controller->SetModuleControlGlyphs(control, OPEN_DICE_PIP_GLYPHS, SEQUENCE_ALIGN, OPEN_DICE_PIP_ORDER);
                const WCHAR text[2] = {static_cast<WCHAR>(u'0' + face - 1), 0};
                controller->SetModuleControlText(control, text, 0);
            }
            // Advances only for a placed face, so the controls follow the net in reading order
            // without gaps.
            ++control;
        }
    }
}

// Builds the net, then offers the asked face among three others. Returns follow NumberSequence's
// NewQuestion.
int OpenDiceModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel) || controller == nullptr) {
        return 1;
    }
    // The level is the number of blank faces: none at level 0, two at level 2.
    BuildNet(newLevel);
    // The asked face first, then four of the six shuffled.
    int32_t list[OPEN_DICE_FACES] = {0, 1, 2, 3, 4, 5};
    if (askedFace >= 0 && askedFace < OPEN_DICE_FACES) {
        // A swap, so the list still holds each face once. With askedFace 3 it becomes 3, 1, 2, 0,
        // 4, 5; shuffling from the second entry keeps the answer among the four taken.
        list[askedFace] = list[0];
        list[0] = askedFace;
    }
    Shuffle(list + 1, OPEN_DICE_FACES - 1);
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        answerValues[i] = list[i];
    }
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    AskWithNumbers();
    return 0;
}

// Compares zero-based faces on both sides, as BuildNet and NewQuestion store them.
int OpenDiceModule::CheckAnswer(int32_t button, int32_t* verdict)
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
    *verdict = answerValues[static_cast<size_t>(i)] == askedFace ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// NumberedArea.

NumberedAreaModule::NumberedAreaModule(PlayController* host, uint32_t form)
    : SequenceModule(host, form, u"NumberedArea", 0, NUMBERED_AREA_LEVELS, NUMBERED_AREA_TABLE)
{
    // -1 stands for an empty cell; numbers on the board start at 0.
    cells.fill(-1);
}

NumberedAreaModule::~NumberedAreaModule() = default;

// Each cell has two controls, one for its background and one for its number, bound to separate
// glyphs.
void NumberedAreaModule::Bind()
{
    for (LONG i = 0; i < NUMBERED_AREA_CELLS; ++i) {
        controller->SetModuleControlGlyphs(NUMBERED_AREA_FIRST_CELL + i, NUMBERED_AREA_CELL_GLYPHS, SEQUENCE_ALIGN,
                                           NUMBERED_AREA_CELL_ORDER);
        controller->SetModuleControlGlyphs(NUMBERED_AREA_FIRST_NUMBER + i, NUMBERED_AREA_DIGIT_GLYPHS, SEQUENCE_ALIGN,
                                           NUMBERED_AREA_DIGIT_ORDER);
    }
    controller->SetAnswerGlyphs(NUMBERED_AREA_ANSWER_GLYPHS, NUMBERED_AREA_ANSWER_ORDER);
}

// Starts a new run. With nextNumber at -1 the next NewQuestion lays out a fresh board; later ones
// carry the same board on.
HRESULT NumberedAreaModule::Init(int32_t, int32_t)
{
    nextNumber = -1;
    cells.fill(-1);
    count = 0;
    return InitSequence();
}

// Clears what is displayed but not the cells, so DrawBoard can bring the same board back.
int NumberedAreaModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG i = 0; i < NUMBERED_AREA_CELLS; ++i) {
        controller->SetModuleControlText(NUMBERED_AREA_FIRST_CELL + i, u"", 0);
        controller->SetModuleControlText(NUMBERED_AREA_FIRST_NUMBER + i, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG control : {NUMBERED_AREA_ANSWER_GLYPHS, NUMBERED_AREA_CELL_GLYPHS, NUMBERED_AREA_DIGIT_GLYPHS}) {
        controller->ShowModuleControl(control, 0);
    }
    return 0;
}

// Shows the cells as they stand: background "0" with the number, or background "1" with no number.
// Both controls are written each time, so a number that has left disappears. Call it after any
// change to cells.
void NumberedAreaModule::DrawBoard()
{
    if (controller == nullptr) {
        return;
    }
    for (LONG i = 0; i < NUMBERED_AREA_CELLS; ++i) {
        const int32_t number = cells[static_cast<size_t>(i)];
        if (number < 0) {
            controller->SetModuleControlText(NUMBERED_AREA_FIRST_NUMBER + i, u"", 0);
            controller->SetModuleControlText(NUMBERED_AREA_FIRST_CELL + i, u"1", 0);
        } else {
            WCHAR text[NUMBER_TEXT_SIZE];
            WSPrintf(text, NUMBER_TEXT_SIZE, u"%d", number);
            controller->SetModuleControlText(NUMBERED_AREA_FIRST_NUMBER + i, text, 0);
            controller->SetModuleControlText(NUMBERED_AREA_FIRST_CELL + i, u"0", 0);
        }
    }
}

// Asks for the numbers in rising order on a board that carries over between questions. At level 0
// it starts with 0 to 3 and asks for 0; once that is taken away, 4 is added and 1 is asked for, so
// answered questions keep the count steady.
int NumberedAreaModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel) || controller == nullptr) {
        return 1;
    }
    if (nextNumber == -1) {
        // Fixed by the level of the run's first question: 4 numbers at level 0, 10 at level 3. A
        // later level does not change it until Init starts a new run.
        count = 4 + 2 * newLevel;
        for (int32_t i = 0; i < NUMBERED_AREA_CELLS; ++i) {
            cells[static_cast<size_t>(i)] = i < count ? i : -1;
        }
        Shuffle(cells.data(), NUMBERED_AREA_CELLS);
    } else {
        // The next higher number into a random empty cell; a full board (no answer since) takes none.
        bool anyEmpty = false;
        for (int32_t number : cells) {
            anyEmpty = anyEmpty || number < 0;
        }
        if (anyEmpty) {
            int32_t k = 0;
            // Draws again until it hits an empty cell, so the check for one above is what
            // guarantees an end.
            do {
                k = Draw(NUMBERED_AREA_CELLS);
            } while (cells[static_cast<size_t>(k)] >= 0);
            // nextNumber is still the last number asked for, so this is one above the highest so
            // far: with count 4 and 0 just asked, it is 4.
            cells[static_cast<size_t>(k)] = count + nextNumber;
        }
    }
    DrawBoard();
    controller->SetAnswerTexts(u"U", u"L", u"R", u"D");
    // Raised after the board is filled, since the new number is worked out from the old value;
    // CheckAnswer then looks for the raised one.
    ++nextNumber;
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}

// Finds the sought number's cell and compares its area with the pressed button. Unlike the other
// modules' checks it changes the board, so a second press in the same question no longer finds the
// number and is judged wrong.
int NumberedAreaModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t b = 0;
    ButtonToIndex(button, &b);
    // Tested before the board is touched, so a button outside the four leaves the number in place.
    if (b < 0 || b >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    int32_t found = -1;
    for (int32_t i = 0; i < NUMBERED_AREA_CELLS && found < 0; ++i) {
        found = cells[static_cast<size_t>(i)] == nextNumber ? i : -1;
    }
    if (found < 0) {
        *verdict = VERDICT_WRONG;
        return 0;
    }
    // The number leaves the board whatever the answer.
    cells[static_cast<size_t>(found)] = -1;
    // Redrawn at once, so the number vanishes with the answer and its cell is free for the next
    // question.
    DrawBoard();
    *verdict = b == found / NUMBERED_AREA_CELLS_PER_AREA ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}
