// The position memory exercises: the grids of pictures and shapes, their presenting phases, the marked place, the
// choices and the verdicts.
#include "modules/position_memory_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "modules/memory_common.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// The starting order for a shuffle, which then yields a permutation without repeats.
void FillIdentity(int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        values[i] = i;
    }
}

// Sixteen shapes lie in four runs of four, one run for each colour: colour 2 with form 3 gives 'a'
// + 11, which is 'l'. The masks keep both parts within 0..3.
WCHAR ShapeChar(int32_t form, int32_t colour)
{
    return static_cast<WCHAR>(u'a' + (colour & 3) * 4 + (form & 3));
}

// ShapePosition levels 1..9: cells, form count and colour count.
struct ShapeLevel {
    // A form or colour count of 1 means that all cells share that attribute, and BuildQuestion
    // then varies only the other one.
    int32_t cells;
    int32_t forms;
    int32_t colours;
};
// Indexed by level - 1, as the levels start at 1. No row has more than six cells, the most that
// MakeShapes has values for.
constexpr ShapeLevel SHAPE_LEVELS[9] = {{2, 1, 2}, {3, 1, 3}, {4, 4, 1}, {4, 4, 4}, {5, 1, 4},
                                        {5, 4, 4}, {6, 1, 4}, {6, 4, 1}, {6, 4, 4}};

// PicturePosition levels 0..6: places used.
constexpr int32_t PLACE_LEVELS[7] = {2, 3, 4, 6, 8, 9, 12};

}  // namespace

// PicturePosition.

PicturePositionModule::PicturePositionModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 7;
    category = CATEGORY_MEMORY;
    playableLevelCount = 7;
}

PicturePositionModule::~PicturePositionModule() = default;

int PicturePositionModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void PicturePositionModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"PicturePosition");
}

// Binds all twelve places to the picture strip once; questions later change only texts, visibility
// and positions. ClearQuestion needs the controller, so the null check comes first.
HRESULT PicturePositionModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        controller->SetModuleControlGlyphs(PLACE_FIRST + i, PLACE_GLYPHS, MEMORY_ALIGN_CENTRE, PLACE_ORDER);
    }
    controller->SetAnswerGlyphs(PLACE_ANSWER_GLYPHS, MEMORY_DIGIT_ORDER);
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(PICTURE_POSITION_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// Only texts are emptied here; which places are visible is decided by FillPictures.
int PicturePositionModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        controller->SetModuleControlText(PLACE_FIRST + i, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(PLACE_GLYPHS, 0);
    controller->ShowModuleControl(PLACE_ANSWER_GLYPHS, 0);
    return 0;
}

// Used to present the pictures and again by CheckAnswer to uncover the asked one. The place must
// be within the twelve entries of pictures.
void PicturePositionModule::ShowPicture(int32_t place)
{
    const WCHAR text[2] = {static_cast<WCHAR>(u'0' + pictures[static_cast<size_t>(place)]), 0};
    controller->SetModuleControlText(PLACE_FIRST + place, text, 0);
}

// Places 0..9 get a permutation of the ten pictures, and places 10 and 11 the first two of a
// second one. Up to nine places therefore show no picture twice. All twelve entries are filled
// whatever the level, because Update also takes wrong choices from places that are not shown.
void PicturePositionModule::FillPictures()
{
    std::array<int32_t, 10> a{};
    std::array<int32_t, 10> b{};
    FillIdentity(a.data(), 10);
    FillIdentity(b.data(), 10);
    Shuffle(a.data(), 10);
    Shuffle(b.data(), 10);
    std::copy(a.begin(), a.end(), pictures.begin());
    pictures[10] = b[0];
    pictures[11] = b[1];
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        const bool used = i < count;
        controller->ShowModuleControl(PLACE_FIRST + i, used ? 1 : 0);
        if (used) {
            ShowPicture(i);
        }
    }
}

void PicturePositionModule::LayoutPictures()
{
    // Gives 1 x 2, 1 x 3, 2 x 2, 2 x 3, 2 x 4, 3 x 3 and 3 x 4 for the seven levels. Each count
    // divides evenly by its rows; one that did not would spill into an extra row and upset the
    // centring.
    const int32_t rows = count <= 3 ? 1 : (count <= 8 ? 2 : 3);
    const int32_t columns = count / rows;
    ControlRect area{};
    ControlRect place{};
    controller->GetPlayAreaRect(&area);
    controller->GetModuleControlRect(PLACE_FIRST, &place);
    const int32_t x0 = area.x + (area.width - columns * place.width) / 2;
    const int32_t y0 = area.y + (area.height - rows * place.height) / 2;
    for (int32_t i = 0; i < count && i < PLACE_COUNT; ++i) {
        controller->MoveModuleControl(PLACE_FIRST + i, x0 + (i % columns) * place.width,
                                      y0 + (i / columns) * place.height);
    }
}

// A question being presented or asked is left alone, with 0 returned. An unknown level returns 1,
// but only after the old question has been cleared. Otherwise the pictures are put up and the
// state handed to Update, which asks the question later.
int PicturePositionModule::NewQuestion(int32_t newLevel, int32_t)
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
    count = PLACE_LEVELS[newLevel];
    FillPictures();
    LayoutPictures();
    controller->SetAssignment("Assignment_a");
    SetState(MODULE_STATE_PRESENTING);
    stopwatch.Reset();
    return 0;
}

// Each call counts one frame until PLACE_SHOW_FRAMES is reached; the next call covers the pictures
// and puts the question, all in one go.
void PicturePositionModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    if (frameCounter < PLACE_SHOW_FRAMES) {
        ++frameCounter;
        return;
    }
    // These are choice numbers, not pictures. Choice 0 is the right one, and the shuffle decides
    // which button carries it.
    answerValues = {0, 1, 2, 3};
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    // Drawn among the places in use, so the question mark never lands on a hidden one.
    askedPlace = MemoryDraw(count);
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        controller->SetModuleControlText(PLACE_FIRST + i, i == askedPlace ? u"?" : u"o", 0);
    }
    // The asked picture, then the pictures of the first other places. With twelve places two pictures occur twice:
    // a picture already offered is passed over, so no two buttons show one picture.
    std::array<int32_t, ANSWER_BUTTON_COUNT> choices{};
    choices[0] = pictures[static_cast<size_t>(askedPlace)];
    // Only the entries taken so far are searched for repeats. The others still hold 0, which is a
    // picture number itself and would wrongly rule that picture out.
    size_t taken = 1;
    // Runs over all twelve places, not just the visible ones: with two places shown, at least two
    // wrong choices come from pictures the player has not seen. Places 0..9 hold ten different
    // pictures, so four choices are always found.
    for (int32_t i = 0; i < PLACE_COUNT && taken < ANSWER_BUTTON_COUNT; ++i) {
        const int32_t picture = pictures[static_cast<size_t>(i)];
        if (i == askedPlace || std::find(choices.begin(), choices.begin() + static_cast<long>(taken), picture) !=
                                   choices.begin() + static_cast<long>(taken)) {
            continue;
        }
        choices[taken++] = picture;
    }
    WCHAR texts[ANSWER_BUTTON_COUNT][2] = {};
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        // With answerValues 2, 0, 3, 1 the second button shows choices[0], the picture that was in
        // the asked place.
        texts[i][0] = static_cast<WCHAR>(u'0' + choices[static_cast<size_t>(answerValues[i] & 3)]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    controller->SetAssignment("Assignment_b");
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// Choice 0 is correct wherever the shuffle put it. After any valid press, right or wrong, the
// asked picture replaces the question mark; an invalid button changes nothing on the form.
int PicturePositionModule::CheckAnswer(int32_t button, int32_t* verdict)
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
    if (controller != nullptr && askedPlace >= 0 && askedPlace < PLACE_COUNT) {
        ShowPicture(askedPlace);
    }
    return 0;
}

// ShapePosition.

ShapePositionModule::ShapePositionModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // Levels run from 1 to 9 here, so table lookups subtract firstLevel.
    firstLevel = 1;
    endLevel = 10;
    category = CATEGORY_MEMORY;
    playableLevelCount = 9;
}

ShapePositionModule::~ShapePositionModule() = default;

int ShapePositionModule::SupportsLevel(int32_t value, int32_t mask)
{
    return MemorySupportsLevel(value, mask, category, firstLevel, endLevel);
}

void ShapePositionModule::GetKey(WCHAR* out, size_t capacity)
{
    MemoryCopyKey(out, capacity, u"ShapePosition");
}

HRESULT ShapePositionModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    // Each cell is a pair of controls with the same index: the shape and the frame around it.
    for (int32_t i = 0; i < SHAPE_CELLS; ++i) {
        controller->SetModuleControlGlyphs(SHAPE_FIRST + i, SHAPE_GLYPHS, MEMORY_ALIGN_CENTRE, SHAPE_POSITION_ORDER);
        controller->SetModuleControlGlyphs(CELL_FRAME_FIRST + i, CELL_FRAME_GLYPHS, MEMORY_ALIGN_CENTRE,
                                           CELL_FRAME_ORDER);
    }
    controller->SetAnswerGlyphs(SHAPE_ANSWER_GLYPHS, SHAPE_POSITION_ORDER);
    controller->SetAssignment("");
    ClearQuestion();
    if (controller->SelectLevelTable(SHAPE_POSITION_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int ShapePositionModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < SHAPE_CELLS; ++i) {
        controller->SetModuleControlText(SHAPE_FIRST + i, u"", 0);
        controller->SetModuleControlText(CELL_FRAME_FIRST + i, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(SHAPE_ANSWER_GLYPHS, 0);
    controller->ShowModuleControl(SHAPE_GLYPHS, 0);
    return 0;
}

void ShapePositionModule::ShowShape(int32_t cell)
{
    const size_t c = static_cast<size_t>(cell);
    const WCHAR text[2] = {ShapeChar(forms[c], colours[c]), 0};
    controller->SetModuleControlText(SHAPE_FIRST + cell, text, 0);
}

// Forms and colours are shuffled separately and combined cell by cell. If both have four values,
// the first four cells differ from one another in form and in colour, while cell 4 or 5 may repeat
// an earlier shape.
void ShapePositionModule::MakeShapes(int32_t formTotal, int32_t colourTotal)
{
    std::array<int32_t, 4> f1 = {0, 1, 2, 3};
    std::array<int32_t, 4> f2 = f1;
    std::array<int32_t, 4> c1 = f1;
    std::array<int32_t, 4> c2 = f1;
    Shuffle(f1.data(), 4);
    Shuffle(f2.data(), 4);
    Shuffle(c1.data(), 4);
    Shuffle(c2.data(), 4);
    // A total of 0 would make the remainder below divide by zero, and a total above 4 has no
    // values to draw on.
    formTotal = std::clamp(formTotal, 1, 4);
    colourTotal = std::clamp(colourTotal, 1, 4);
    // With all four of a kind the first four cells take four different ones; cells 4 and 5 repeat two.
    auto pick = [](const std::array<int32_t, 4>& first, const std::array<int32_t, 4>& second, int32_t total,
                   int32_t i) {
        // With fewer than four values the first ones are used in turn: a total of 1 gives each
        // cell first[0], and a total of 3 gives three cells three different values.
        if (total < 4) {
            return first[static_cast<size_t>(i % total)];
        }
        return i < 4 ? first[static_cast<size_t>(i)] : second[static_cast<size_t>(i - 4)];
    };
    for (int32_t i = 0; i < count && i < SHAPE_CELLS; ++i) {
        forms[static_cast<size_t>(i)] = pick(f1, f2, formTotal, i);
        colours[static_cast<size_t>(i)] = pick(c1, c2, colourTotal, i);
    }
}

void ShapePositionModule::LayoutShapes()
{
    for (int32_t i = 0; i < SHAPE_CELLS; ++i) {
        const DWORD used = i < count ? 1 : 0;
        controller->ShowModuleControl(CELL_FRAME_FIRST + i, used);
        controller->ShowModuleControl(SHAPE_FIRST + i, used);
    }
    // Two and four cells make two columns, the rest three. Five cells fill the upper row and the
    // first two places of the lower one.
    const int32_t columns = count == 2 ? 2 : (count == 4 ? 2 : 3);
    const int32_t rows = count <= 3 ? 1 : 2;
    ControlRect area{};
    ControlRect cell{};
    ControlRect shape{};
    controller->GetPlayAreaRect(&area);
    controller->GetModuleControlRect(CELL_FRAME_FIRST, &cell);
    controller->GetModuleControlRect(SHAPE_FIRST, &shape);
    const int32_t x0 = area.x + (area.width - columns * cell.width) / 2;
    const int32_t y0 = area.y + (area.height - rows * cell.height) / 2;
    for (int32_t i = 0; i < count && i < SHAPE_CELLS; ++i) {
        const int32_t x = x0 + (i % columns) * cell.width;
        const int32_t y = y0 + (i / columns) * cell.height;
        controller->MoveModuleControl(CELL_FRAME_FIRST + i, x, y);
        // The shape is centred inside its frame, as the two controls may differ in size.
        controller->MoveModuleControl(SHAPE_FIRST + i, x + (cell.width - shape.width) / 2,
                                      y + (cell.height - shape.height) / 2);
        ShowShape(i);
        // Text "0" is the frame during presentation; BuildQuestion puts "1" on the asked cell.
        controller->SetModuleControlText(CELL_FRAME_FIRST + i, u"0", 0);
    }
}

// Follows the same steps as in PicturePosition: refuse while a question is running, clear, check
// the level, then present. Both counts are kept as fields because BuildQuestion needs them many
// frames later.
int ShapePositionModule::NewQuestion(int32_t newLevel, int32_t)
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
    const ShapeLevel& row = SHAPE_LEVELS[newLevel - firstLevel];
    count = row.cells;
    formCount = row.forms;
    colourCount = row.colours;
    MakeShapes(formCount, colourCount);
    LayoutShapes();
    controller->SetAssignment("Assignment_a");
    SetState(MODULE_STATE_PRESENTING);
    stopwatch.Reset();
    return 0;
}

// Turns the presented shapes into the question: marks one cell, fills four choices with the asked
// shape as choice 0, empties the cells and starts the fade-in. The shapes must still be in forms
// and colours, which are only read here.
void ShapePositionModule::BuildQuestion()
{
    answerValues = {0, 1, 2, 3};
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    askedCell = MemoryDraw(count);
    controller->SetModuleControlText(CELL_FRAME_FIRST + askedCell, u"1", 0);
    const int32_t f0 = forms[static_cast<size_t>(askedCell)];
    const int32_t c0 = colours[static_cast<size_t>(askedCell)];
    choiceForms[0] = f0;
    choiceColours[0] = c0;
    if (formCount == 1 || colourCount == 1) {
        // The fixed attribute stays; the choices take the other three values of the varying one.
        for (int32_t j = 1; j < ANSWER_BUTTON_COUNT; ++j) {
            // Adding 1, 2 and 3 modulo 4 passes through the other three values: with c0 = 2 the
            // wrong colours are 3, 0 and 1. No two choices are alike, though some colours may not
            // have been on the form.
            choiceForms[static_cast<size_t>(j)] = formCount == 1 ? f0 : (f0 + j) % 4;
            choiceColours[static_cast<size_t>(j)] = formCount == 1 ? (c0 + j) % 4 : c0;
        }
    } else {
        // The shapes of the first other cells; one equal to the asked shape is drawn again from the cells.
        size_t taken = 1;
        // If the asked cell is among the first four, the other three supply the wrong choices. If
        // it is cell 4 or 5, cells 0 to 2 do, and only then can one of them equal the asked shape.
        for (int32_t i = 0; i < 4 && i < count && taken < ANSWER_BUTTON_COUNT; ++i) {
            if (i == askedCell) {
                continue;
            }
            int32_t form = forms[static_cast<size_t>(i)];
            int32_t colour = colours[static_cast<size_t>(i)];
            // Colour and form come from two separate draws, so the replacement may combine two
            // cells into a shape that was not on show.
            while (form == f0 && colour == c0) {
                colour = colours[static_cast<size_t>(MemoryDraw(count))];
                form = forms[static_cast<size_t>(MemoryDraw(count))];
            }
            choiceForms[taken] = form;
            choiceColours[taken] = colour;
            ++taken;
        }
    }
    WCHAR texts[ANSWER_BUTTON_COUNT][2] = {};
    for (size_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        const size_t choice = static_cast<size_t>(answerValues[i] & 3);
        texts[i][0] = ShapeChar(choiceForms[choice], choiceColours[choice]);
    }
    // Emptied so that the form comes back with bare frames; CheckAnswer later uncovers the asked
    // shape alone.
    for (int32_t i = 0; i < SHAPE_CELLS; ++i) {
        controller->SetModuleControlText(SHAPE_FIRST + i, u"", 0);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    controller->SetAssignment("Assignment_b");
    controller->FadeInModuleForm(SHAPE_FADE_FRAMES);
}

// One counter drives the whole presentation: shapes on view, fade-out, question built, fade-in,
// then the clock. The state changes only in the last step, so presses are not yet being timed
// while the form is still coming back.
void ShapePositionModule::Update()
{
    if (state != MODULE_STATE_PRESENTING || controller == nullptr) {
        return;
    }
    if (frameCounter < SHAPE_HIDDEN_UNTIL) {
        ++frameCounter;
        // Tested right after the increment, so the fade-out starts exactly once. SHAPE_FADE_AT has
        // to lie within 1..SHAPE_HIDDEN_UNTIL to be met.
        if (frameCounter == SHAPE_FADE_AT) {
            controller->FadeOutModuleForm(SHAPE_FADE_FRAMES);
        }
        return;
    }
    if (frameCounter < SHAPE_ASK_AT) {
        // The counter passes each value once, so the question is built once. SHAPE_BUILD_AT must
        // be at least SHAPE_HIDDEN_UNTIL and below SHAPE_ASK_AT, or this line is never true.
        if (frameCounter == SHAPE_BUILD_AT) {
            BuildQuestion();
        }
        ++frameCounter;
        return;
    }
    frameCounter = SHAPE_ASK_AT + 1;
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// Judges by choice number, with 0 as the right one, and then shows the asked shape again after any
// valid press. The check against count keeps the lookup within the cells of the current question.
int ShapePositionModule::CheckAnswer(int32_t button, int32_t* verdict)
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
    if (controller != nullptr && askedCell >= 0 && askedCell < count) {
        ShowShape(askedCell);
    }
    return 0;
}
