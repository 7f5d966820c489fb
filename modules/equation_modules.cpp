// The equation exercises: their level rows, how each builds its question and judges an answer, and the operand
// draws of the two-operator equations.
#include "modules/equation_modules.h"

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// rand() % n as the exercises draw; every caller passes a positive n, and an empty range draws nothing.
int32_t Draw(int32_t n)
{
    // A remainder by zero is undefined, so an empty range yields 0 without using up a random
    // number.
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// Which operators a level asks; the operator is drawn before anything else.
enum OperatorChoice : int32_t {
    OPERATORS_ADD,      // "+" only, no draw
    OPERATORS_ADD_SUB,  // one of + -
    OPERATORS_MUL_DIV,  // one of * /
    OPERATORS_ANY,
};

int32_t DrawOperator(int32_t choice)
{
    switch (choice) {
        case OPERATORS_ADD_SUB:
            return Draw(2);
        case OPERATORS_MUL_DIV:
            // The offset relies on multiply and divide following add and subtract in the operator
            // values. PickASymbol2 uses the same numbering to turn a pair of operators into a
            // button index.
            return Draw(2) + 2;
        case OPERATORS_ANY:
            return Draw(4);
        default:
            return OPERATOR_ADD;
    }
}

// The arguments of MakeOperands per level; unused ones are 0.
struct OperandRow {
    // Holds an OperatorChoice, not an operator; DrawOperator turns it into one.
    int32_t operators;
    // Set only in rows that can ask + or -. Rows limited to * and / leave it 0 and fill the ranges
    // instead, while OPERATORS_ANY rows fill both.
    int32_t span;
    int32_t range1;
    int32_t range2;
    int32_t min1;
    int32_t min2;
    int32_t zeroAllowed;  // both zero flags
};

// Sizes both operand tables and is also the end level of Calculate, PickANumber and PickASymbol.
// The level indexes the rows directly, so the tables and this count must change together.
constexpr int32_t EQUATION_LEVELS = 10;
constexpr int32_t PAIR_LEVELS = 5;

// Calculate and PickANumber: any operand may be zero.
constexpr OperandRow NUMBER_ROWS[EQUATION_LEVELS] = {
    {OPERATORS_ADD, 10, 0, 0, 0, 0, 1},       {OPERATORS_ADD_SUB, 20, 0, 0, 0, 0, 1},
    {OPERATORS_MUL_DIV, 0, 9, 9, 1, 1, 1},    {OPERATORS_ADD_SUB, 100, 0, 0, 0, 0, 1},
    {OPERATORS_MUL_DIV, 0, 9, 9, 1, 1, 1},    {OPERATORS_ADD_SUB, 500, 0, 0, 0, 0, 1},
    {OPERATORS_ADD_SUB, 1000, 0, 0, 0, 0, 1}, {OPERATORS_MUL_DIV, 0, 25, 25, 1, 1, 1},
    {OPERATORS_ANY, 500, 25, 25, 1, 1, 1},    {OPERATORS_ANY, 1000, 32, 32, 1, 1, 1},
};

// PickASymbol: the first operand starts at 1 and the second factor at 2, so no operator is a neutral step.
constexpr OperandRow SYMBOL_ROWS[EQUATION_LEVELS] = {
    {OPERATORS_ADD_SUB, 10, 0, 0, 1, 0, 0},   {OPERATORS_ADD_SUB, 20, 0, 0, 1, 0, 0},
    {OPERATORS_MUL_DIV, 0, 9, 8, 1, 2, 0},    {OPERATORS_ADD_SUB, 100, 0, 0, 1, 0, 0},
    {OPERATORS_MUL_DIV, 0, 9, 8, 1, 2, 0},    {OPERATORS_ADD_SUB, 500, 0, 0, 1, 0, 0},
    {OPERATORS_ADD_SUB, 1000, 0, 0, 1, 0, 0}, {OPERATORS_MUL_DIV, 0, 25, 24, 1, 2, 0},
    {OPERATORS_ANY, 500, 25, 24, 1, 2, 1},    {OPERATORS_ANY, 1000, 32, 31, 1, 2, 1},
};

// The operator has to be known before the operands, since MakeOperands takes it as input. Both
// zero flags come from the one field of the row.
void MakeRowOperands(const OperandRow& row, int32_t* op, int32_t* first, int32_t* second, int32_t* resultValue)
{
    *op = DrawOperator(row.operators);
    MakeOperands(*op, first, second, resultValue, row.span, row.range1, row.range2, row.min1, row.min2, row.zeroAllowed,
                 row.zeroAllowed);
}

// PickASymbol2: the operators of each place, the limit of the operands and the four fixed answer texts.
struct PairRow {
    // An OperatorChoice for each place. No row puts + or - before * or /, so working from left to
    // right gives the same value as the usual precedence.
    int32_t first;
    int32_t second;
    int32_t limit;
    // The order is fixed by NewQuestion's index 2 * (op1 % 2) + op2 % 2. For "/ +" that is 2 * 1 +
    // 0 = 2, the third text. Reordering the texts would make CheckAnswer judge the wrong button.
    const WCHAR* texts[ANSWER_BUTTON_COUNT];
};

constexpr PairRow PAIR_ROWS[PAIR_LEVELS] = {
    {OPERATORS_ADD_SUB, OPERATORS_ADD_SUB, 20, {u"+ +", u"+ -", u"- +", u"- -"}},
    {OPERATORS_MUL_DIV, OPERATORS_MUL_DIV, 100, {u"* *", u"* /", u"/ *", u"/ /"}},
    {OPERATORS_ADD_SUB, OPERATORS_ADD_SUB, 50, {u"+ +", u"+ -", u"- +", u"- -"}},
    {OPERATORS_ADD_SUB, OPERATORS_ADD_SUB, 100, {u"+ +", u"+ -", u"- +", u"- -"}},
    {OPERATORS_MUL_DIV, OPERATORS_ADD_SUB, 100, {u"* +", u"* -", u"/ +", u"/ -"}},
};

// a op b with whole divisions only; false for a remainder or a zero divisor.
bool Apply(int32_t a, int32_t op, int32_t b, int32_t* out)
{
    switch (op) {
        case OPERATOR_ADD:
            *out = a + b;
            return true;
        case OPERATOR_SUBTRACT:
            *out = a - b;
            return true;
        case OPERATOR_MULTIPLY:
            *out = a * b;
            return true;
        case OPERATOR_DIVIDE:
            // The zero test must come first, because a % b is evaluated only when b is not zero.
            // Refusing remainders means 7 / 2 never counts as 3 here.
            if (b == 0 || a % b != 0) {
                return false;
            }
            *out = a / b;
            return true;
        default:
            return false;
    }
}

// x op1 y op2 z == r, left to right.
bool PairGives(int32_t x, int32_t op1, int32_t y, int32_t op2, int32_t z, int32_t r)
{
    int32_t step = 0;
    int32_t value = 0;
    // The second step runs only if the first succeeded, so an unfinished step value is never used.
    return Apply(x, op1, y, &step) && Apply(step, op2, z, &value) && value == r;
}

}  // namespace

// Levels start at 0, so the end level is also the number of playable levels. The derived exercises
// supply their key and level count, then share this class for setup, display and clearing.
EquationModule::EquationModule(PlayController* host, uint32_t form, const WCHAR* moduleKey, int32_t levelEnd)
    : GameModule(host, form), key(moduleKey)
{
    firstLevel = 0;
    endLevel = levelEnd;
    category = CATEGORY_CALCULATION;
    playableLevelCount = levelEnd;
}

int EquationModule::SupportsLevel(int32_t value, int32_t mask)
{
    // The mask must contain the whole category, and the level must be in range as well.
    return (mask & category) == category && LevelInRange(value) ? 1 : 0;
}

void EquationModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, key);
    }
}

int EquationModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    controller->SetModuleControlText(EQUATION_LINE, u"", 0);
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(EQUATION_ANSWER_GLYPHS, 0);
    controller->ShowModuleControl(EQUATION_LINE_GLYPHS, 0);
    return 0;
}

// Returns E_FAIL without a controller or when the level table can't be selected; the stopwatch is
// reset only on success. Calculate passes false for setsAssignment because it sets the assignment
// with every question instead.
HRESULT EquationModule::InitEquation(int32_t levelTable, bool setsAssignment)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    controller->SetModuleControlGlyphs(EQUATION_LINE, EQUATION_LINE_GLYPHS, EQUATION_LINE_ALIGN, EQUATION_GLYPH_ORDER);
    controller->SetModuleControlText(EQUATION_LINE, u"", 0);
    controller->SetAnswerGlyphs(EQUATION_ANSWER_GLYPHS, EQUATION_GLYPH_ORDER);
    if (setsAssignment) {
        controller->SetAssignment("Assignment");
    }
    ClearQuestion();
    if (controller->SelectLevelTable(levelTable) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// Last step of every NewQuestion here: it shows the line and answers, starts the timing and marks
// the question as being asked. From then on NewQuestion returns early while the state stays the
// same. Without a controller the display is skipped, but the state still changes.
void EquationModule::ShowQuestion(const WCHAR* line, const WCHAR* const answers[ANSWER_BUTTON_COUNT])
{
    if (controller != nullptr) {
        controller->SetModuleControlText(EQUATION_LINE, line, 0);
        controller->SetAnswerTexts(answers[0], answers[1], answers[2], answers[3]);
    }
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// Turns answerValues into button texts, so MakeChoices must have filled them first. The pointers
// refer to local buffers, which have to last until ShowQuestion returns.
void EquationModule::ShowNumberQuestion(const WCHAR* line)
{
    WCHAR texts[ANSWER_BUTTON_COUNT][EQUATION_ANSWER_SIZE];
    const WCHAR* answers[ANSWER_BUTTON_COUNT];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], EQUATION_ANSWER_SIZE, u"%d", answerValues[i]);
        answers[i] = texts[i];
    }
    ShowQuestion(line, answers);
}

// Calculate.

CalculateModule::CalculateModule(PlayController* host, uint32_t form)
    : EquationModule(host, form, u"Calculate", EQUATION_LEVELS)
{}

CalculateModule::~CalculateModule() = default;

HRESULT CalculateModule::Init(int32_t, int32_t)
{
    answer = -1;
    return InitEquation(EQUATION_TABLE_CALCULATE, false);
}

// The operands' result becomes the answer, and MakeChoices builds the four choices from it. The
// line shows only the left side, such as "7 + 5", with 12 as the number to find.
int CalculateModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    // The level is used as a row index below, so an unsupported one has to leave here with 1. It
    // has already been stored in level by then.
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    int32_t op = OPERATOR_ADD;
    int32_t first = 0;
    int32_t second = 0;
    MakeRowOperands(NUMBER_ROWS[newLevel], &op, &first, &second, &answer);
    MakeChoices(answer, answerValues);
    WCHAR line[EQUATION_LINE_SIZE];
    WSPrintf(line, EQUATION_LINE_SIZE, u"%d %c %d", first, OperatorGlyph(op), second);
    ShowNumberQuestion(line);
    // Calculate asks its assignment afresh with every question.
    if (controller != nullptr) {
        controller->SetAssignment("Assignment");
    }
    return 0;
}

int CalculateModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // A button that maps to none of the four answers leaves the verdict at VERDICT_NONE, so it
    // counts as neither right nor wrong.
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// PickANumber.

PickANumberModule::PickANumberModule(PlayController* host, uint32_t form)
    : EquationModule(host, form, u"PickANumber", EQUATION_LEVELS)
{}

PickANumberModule::~PickANumberModule() = default;

HRESULT PickANumberModule::Init(int32_t, int32_t)
{
    return InitEquation(EQUATION_TABLE_PICK_A_NUMBER, true);
}

int PickANumberModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    int32_t op = OPERATOR_ADD;
    int32_t first = 0;
    int32_t second = 0;
    int32_t resultValue = 0;
    MakeRowOperands(NUMBER_ROWS[newLevel], &op, &first, &second, &resultValue);
    // Either operand can be the missing one. In 7 - 3 = 4, drawing the second makes 3 the answer
    // and shows "7 - o = 4".
    answer = Draw(2) != 0 ? first : second;
    MakeChoices(answer, answerValues);
    // The hidden side is worked out from the answer's value, which settles it only when the
    // operands differ. For 4 + 4 = 8 this gives false and the extra draw below decides.
    bool hideFirst = answer == first && answer != second;
    if (answer == first && answer == second) {
        // Either side may go when both are the answer.
        hideFirst = Draw(2) != 0;
    }
    WCHAR line[EQUATION_LINE_SIZE];
    if (hideFirst) {
        WSPrintf(line, EQUATION_LINE_SIZE, u"o %c %d = %d", OperatorGlyph(op), second, resultValue);
    } else {
        WSPrintf(line, EQUATION_LINE_SIZE, u"%d %c o = %d", first, OperatorGlyph(op), resultValue);
    }
    ShowNumberQuestion(line);
    return 0;
}

int PickANumberModule::CheckAnswer(int32_t button, int32_t* verdict)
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

// PickASymbol.

PickASymbolModule::PickASymbolModule(PlayController* host, uint32_t form)
    : EquationModule(host, form, u"PickASymbol", EQUATION_LEVELS)
{}

PickASymbolModule::~PickASymbolModule() = default;

HRESULT PickASymbolModule::Init(int32_t, int32_t)
{
    return InitEquation(EQUATION_TABLE_PICK_A_SYMBOL, true);
}

// Draws an equation, hides its operator and looks for a second operator that also makes it true.
// CheckAnswer accepts either, so a player isn't marked wrong for a valid equation.
int PickASymbolModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    MakeRowOperands(SYMBOL_ROWS[newLevel], &op, &a, &b, &c);
    // Starting from the operator itself means the second comparison in CheckAnswer adds nothing
    // unless another operator is found.
    alternative = op;
    switch (op) {
        case OPERATOR_ADD:
            // With zero operands allowed, "a o 0 = a" is a difference too.
            if (a * b == c) {
                // 2 o 2 = 4 holds for both + and *. On levels that offer only + and - this
                // alternative has no button, so it changes nothing.
                alternative = OPERATOR_MULTIPLY;
            } else if (b == 0) {
                alternative = OPERATOR_SUBTRACT;
            }
            break;
        case OPERATOR_MULTIPLY:
            if (a + b == c) {
                alternative = OPERATOR_ADD;
            }
            break;
        case OPERATOR_SUBTRACT:
            // Testing the product avoids a division and requires a whole quotient: 4 - 2 = 2 also
            // reads 4 / 2 = 2, because 2 * 2 is 4.
            if (b * c == a) {
                alternative = OPERATOR_DIVIDE;
            }
            break;
        default:
            // The reverse of the subtraction case: 4 / 2 = 2 is also 4 - 2 = 2.
            if (a - b == c) {
                alternative = OPERATOR_SUBTRACT;
            }
            break;
    }
    // Here answerValues holds operators rather than numbers. Levels with two operators show each
    // on two buttons, and since CheckAnswer compares values, both copies of the right one are
    // accepted.
    if (SYMBOL_ROWS[newLevel].operators == OPERATORS_ANY) {
        answerValues = {OPERATOR_ADD, OPERATOR_SUBTRACT, OPERATOR_MULTIPLY, OPERATOR_DIVIDE};
    } else if (SYMBOL_ROWS[newLevel].operators == OPERATORS_MUL_DIV) {
        answerValues = {OPERATOR_MULTIPLY, OPERATOR_DIVIDE, OPERATOR_MULTIPLY, OPERATOR_DIVIDE};
    } else {
        answerValues = {OPERATOR_ADD, OPERATOR_SUBTRACT, OPERATOR_ADD, OPERATOR_SUBTRACT};
    }
    WCHAR line[EQUATION_LINE_SIZE];
    WSPrintf(line, EQUATION_LINE_SIZE, u"%d o %d = %d", a, b, c);
    WCHAR texts[ANSWER_BUTTON_COUNT][EQUATION_ANSWER_SIZE];
    const WCHAR* answers[ANSWER_BUTTON_COUNT];
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        WSPrintf(texts[i], EQUATION_ANSWER_SIZE, u"%c", OperatorGlyph(answerValues[i]));
        answers[i] = texts[i];
    }
    ShowQuestion(line, answers);
    return 0;
}

int PickASymbolModule::CheckAnswer(int32_t button, int32_t* verdict)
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
    const int32_t value = answerValues[static_cast<size_t>(i)];
    *verdict = value == op || value == alternative ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// PickASymbol2.

PickASymbol2Module::PickASymbol2Module(PlayController* host, uint32_t form)
    : EquationModule(host, form, u"PickASymbol2", PAIR_LEVELS)
{}

PickASymbol2Module::~PickASymbol2Module() = default;

HRESULT PickASymbol2Module::Init(int32_t, int32_t)
{
    alternativeAccepted = 0;
    return InitEquation(EQUATION_TABLE_PICK_A_SYMBOL2, true);
}

// Draws each operand from what the earlier ones leave, so most cases need no retry. With limit 20
// and "+ +", x = 5 allows y 1..14, and y = 4 then allows z 1..11, keeping the sum within 20. Sums
// stay within limit, and differences don't fall below 0. When * or / comes second, limit is not
// used; fixed bounds apply instead.
void PickASymbol2Module::MakePairOperands(int32_t op1, int32_t op2, int32_t limit, int32_t* x, int32_t* y, int32_t* z,
                                          int32_t* r)
{
    // All four outputs are required; if one is null, none is written.
    if (x == nullptr || y == nullptr || z == nullptr || r == nullptr) {
        return;
    }
    if (op1 == OPERATOR_ADD && op2 == OPERATOR_ADD) {
        *x = 1 + Draw(limit - 2);
        *y = 1 + Draw(limit - *x - 1);
        *z = 1 + Draw(limit - *x - *y);
        *r = *x + *y + *z;
    } else if (op1 == OPERATOR_ADD && op2 == OPERATOR_SUBTRACT) {
        *x = Draw(limit);
        // From 0 the sum must reach 2, so that z has a range and the result stays at least 1.
        *y = *x == 0 ? 2 + Draw(limit - 1) : 1 + Draw(limit - *x);
        *z = 1 + Draw(*x + *y - 1);
        *r = *x + *y - *z;
    } else if (op1 == OPERATOR_SUBTRACT && op2 == OPERATOR_ADD) {
        *x = 2 + Draw(limit - 1);
        *y = 1 + Draw(*x - 1);
        *z = 1 + Draw(limit - *x + *y);
        *r = *x - *y + *z;
    } else if (op1 == OPERATOR_SUBTRACT && op2 == OPERATOR_SUBTRACT) {
        *x = 2 + Draw(limit - 1);
        *y = 1 + Draw(*x - 1);
        *z = 1 + Draw(*x - *y);
        *r = *x - *y - *z;
    } else if (op1 == OPERATOR_MULTIPLY) {
        *x = 1 + Draw(9);
        *y = 2 + Draw(9);
        // At most 9 * 10 = 90, so the limit of 100 in the rows that multiply first leaves at least
        // ten values for a z to be added.
        const int32_t p = *x * *y;
        switch (op2) {
            case OPERATOR_ADD:
                *z = 1 + Draw(limit - p);
                *r = p + *z;
                break;
            case OPERATOR_SUBTRACT:
                *z = 1 + Draw(p);
                *r = p - *z;
                break;
            case OPERATOR_MULTIPLY: {
                // Each draw fits with a fixed chance, so the loops end.
                while (*x * *y > 50) {
                    *x = 1 + Draw(9);
                    *y = 2 + Draw(9);
                }
                const int32_t product = *x * *y;
                // With the first product at most 50, z = 2 keeps the total within 100. The second
                // condition rejects three equal numbers, so 2 * 2 * 2 is redrawn, and z = 3 still
                // fits there.
                do {
                    *z = 2 + Draw(9);
                } while (product * *z > 100 || (*x == *y && *y == *z));
                *r = product * *z;
                break;
            }
            default:
                // Only divisors of p are kept. One always exists in 2..10, because y comes from
                // that range and divides p, so the loop can end.
                do {
                    *z = 2 + Draw(9);
                } while (p % *z != 0);
                *r = p / *z;
                break;
        }
    } else if (op1 == OPERATOR_DIVIDE) {
        *y = 2 + Draw(9);
        *x = *y * (1 + Draw(10));
        // x was built as a multiple of y, so x / y is a whole number from 1 to 10 in every branch.
        switch (op2) {
            case OPERATOR_ADD:
                *z = 1 + Draw(limit - *x / *y);
                *r = *x / *y + *z;
                break;
            case OPERATOR_SUBTRACT:
                *z = 1 + Draw(*x / *y);
                *r = *x / *y - *z;
                break;
            case OPERATOR_MULTIPLY:
                // The quotient and z are each at most 10, so the product can't pass 100. What the
                // loop really rejects is three equal numbers, such as 4 / 4 * 4.
                do {
                    *z = 2 + Draw(9);
                } while ((*x / *y) * *z > 100 || (*x == *y && *y == *z));
                *r = (*x / *y) * *z;
                break;
            default: {
                // Equal x and y give a quotient of 1, which no z of 2 or more divides, and the
                // loop below would never end.
                while (*x == *y) {
                    *y = 2 + Draw(9);
                    *x = *y * (1 + Draw(10));
                }
                const int32_t q = *x / *y;
                // z is drawn from 2..q, and q itself always divides, so a match exists. For 18 / 3
                // the quotient is 6: 4 and 5 are redrawn, while 3 gives the result 2.
                do {
                    *z = 2 + Draw(q - 1);
                } while (q % *z != 0);
                *r = q / *z;
                break;
            }
        }
    }
}

int PickASymbol2Module::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    // Cleared for each question, or a second accepted pair from the last one would carry over.
    alternativeAccepted = 0;
    const PairRow& row = PAIR_ROWS[newLevel];
    const int32_t op1 = DrawOperator(row.first);
    const int32_t op2 = DrawOperator(row.second);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t r = 0;
    MakePairOperands(op1, op2, row.limit, &x, &y, &z, &r);
    // "+" and "*" take the first place of their pair, "-" and "/" the second.
    answer = 2 * (op1 % 2) + op2 % 2;
    // Only the two mixed pairs can both be true; each is then right.
    const int32_t mixed1First = row.first == OPERATORS_ADD_SUB ? OPERATOR_ADD : OPERATOR_MULTIPLY;
    // The two mixed pairs are "+ -" and "- +", "* /" and "/ *", or "* -" and "/ +", depending on
    // the row. Adding or subtracting 1 swaps an operator for its partner, which relies on the
    // partners having neighbouring values.
    const int32_t mixed1Second = row.second == OPERATORS_ADD_SUB ? OPERATOR_SUBTRACT : OPERATOR_DIVIDE;
    const int32_t mixed2First = mixed1First + 1;
    const int32_t mixed2Second = mixed1Second - 1;
    // Both pairs are computed in full. 4 * 2 - 3 = 5 and 4 / 2 + 3 = 5 are both true, so either is
    // accepted. For "+ -" and "- +" this happens when y equals z, as in 5 + 3 - 3 and 5 - 3 + 3.
    if ((answer == 1 || answer == 2) && PairGives(x, mixed1First, y, mixed1Second, z, r) &&
        PairGives(x, mixed2First, y, mixed2Second, z, r)) {
        alternativeAccepted = 1;
    }
    WCHAR line[EQUATION_LINE_SIZE];
    WSPrintf(line, EQUATION_LINE_SIZE, u"%d o %d o %d = %d", x, y, z, r);
    // The texts go out in their fixed row order, unshuffled, so a button's index is also the index
    // of its operator pair.
    ShowQuestion(line, row.texts);
    return 0;
}

int PickASymbol2Module::CheckAnswer(int32_t button, int32_t* verdict)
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
    // True only when the player chose the other mixed pair. It counts as right only if NewQuestion
    // found that both pairs fit the equation.
    const bool mixed = (i == 1 && answer == 2) || (i == 2 && answer == 1);
    *verdict = i == answer || (alternativeAccepted == 1 && mixed) ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}
