// LitBoxes: each box shows its lit or dark frame and its number over it, in the label colour of its state.
#include "modules/lit_boxes_module.h"

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

constexpr int32_t LIT_LEVEL_TABLE = 19;
constexpr LONG LIT_ANSWER_STRIP = 0;
constexpr LONG LIT_DARK_LABEL_STRIP = 1;
constexpr LONG LIT_LIT_LABEL_STRIP = 2;
constexpr LONG LIT_BOX_STRIP = 3;
// The box strip's frames: dark, lit.
constexpr const WCHAR* LIT_BOX_ORDER = u"01";

}  // namespace

LitBoxesModule::LitBoxesModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    // The range is half-open, so levels 0 to 4 are offered and endLevel itself is refused.
    firstLevel = 0;
    endLevel = 5;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 5;
}

LitBoxesModule::~LitBoxesModule() = default;

int LitBoxesModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void LitBoxesModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("LitBoxes", out, capacity);
}

int LitBoxesModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    // The verdict is already VERDICT_NONE here, so a button that maps outside 0..3 returns without
    // being judged right or wrong.
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int LitBoxesModule::ClearQuestion()
{
    for (size_t b = 0; b < LIT_BOX_CONTROLS.size(); ++b) {
        controller->SetModuleControlText(LIT_BOX_CONTROLS[b], u"", 0);
        controller->SetModuleControlText(LIT_LABEL_CONTROLS[b], u"", 0);
    }
    ClearAnswers(controller);
    // The four strips have consecutive ids, 0 to 3, so one loop hides them.
    for (LONG c = LIT_ANSWER_STRIP; c <= LIT_BOX_STRIP; ++c) {
        controller->ShowModuleControl(c, 0);
    }
    return 0;
}

HRESULT LitBoxesModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    answer = -1;
    for (LONG box : LIT_BOX_CONTROLS) {
        controller->SetModuleControlGlyphs(box, LIT_BOX_STRIP, GLYPH_ALIGN_CENTRE, LIT_BOX_ORDER);
    }
    controller->SetAnswerGlyphs(LIT_ANSWER_STRIP, GLYPHS_DIGITS);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    // A table that cannot be selected fails Init before the stopwatch is reset.
    if (controller->SelectLevelTable(LIT_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

// Lights the first lit entries of a shuffled list of the nine boxes, so no box is picked twice,
// and adds up their numbers in answer as it goes. With lit = 2 and a shuffle starting 4, 8, the
// boxes numbered 5 and 9 light up and answer becomes 14.
void LitBoxesModule::LightBoxes(int32_t lit)
{
    std::array<int32_t, LIT_BOX_COUNT> order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    Shuffle(order.data(), LIT_BOX_COUNT);
    answer = 0;
    for (int32_t k = 0; k < LIT_BOX_COUNT; ++k) {
        const int32_t b = order[static_cast<size_t>(k)];
        const bool on = k < lit;
        const size_t box = static_cast<size_t>(b);
        controller->SetModuleControlText(LIT_BOX_CONTROLS[box], on ? u"1" : u"0", 0);
        controller->SetModuleControlGlyphs(LIT_LABEL_CONTROLS[box], on ? LIT_LIT_LABEL_STRIP : LIT_DARK_LABEL_STRIP,
                                           GLYPH_ALIGN_CENTRE, GLYPHS_DIGITS);
        // Box index b is 0..8, so its number b + 1 is a single digit and fits one character plus
        // the terminator.
        const WCHAR label[2] = {static_cast<WCHAR>(u'1' + b), 0};
        controller->SetModuleControlText(LIT_LABEL_CONTROLS[box], label, 0);
        if (on) {
            answer += b + 1;
        }
    }
}

int LitBoxesModule::NewQuestion(int32_t newLevel, int32_t)
{
    // A call during a running question leaves that question, its answer and its stopwatch as they
    // are.
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (newLevel < 0 || newLevel >= endLevel) {
        return 1;
    }
    // Level 0 lights two boxes and level 4 lights six. This has to come before MakeChoices,
    // because it computes the answer the choices are built from. CheckAnswer later compares the
    // chosen value with that same answer.
    LightBoxes(newLevel + 2);
    MakeChoices(answer, answerValues);
    SetNumberAnswers(controller, answerValues);
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
    return 0;
}
