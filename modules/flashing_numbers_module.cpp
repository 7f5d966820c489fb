// FlashingNumbers: each number stands on the line for the level's period, then the line stays empty for nine
// frames, so two equal numbers in a row are seen twice; the answers go live when the last one has gone.
#include "modules/flashing_numbers_module.h"

#include "app/play_controller.h"
#include "modules/sum_helpers.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

constexpr int32_t FLASHING_LEVEL_TABLE = 8;
constexpr LONG FLASHING_ANSWER_STRIP = 0;
constexpr LONG FLASHING_LINE_STRIP = 1;
constexpr LONG FLASHING_LINE = 2;

// One row per level: how many numbers flash, the frames of the period before the gap is added, and
// the bound of the random draw. count may not exceed FLASHING_MAX_NUMBERS, because NewQuestion
// fills the numbers array up to it.
struct FlashingLevel {
    int32_t count;
    int32_t basePeriod;
    int32_t top;
};

constexpr std::array<FlashingLevel, 9> FLASHING_LEVELS = {{
    {3, 45, 5},
    {4, 45, 5},
    {5, 35, 5},
    {6, 35, 5},
    {7, 25, 5},
    {5, 45, 10},
    {6, 35, 10},
    {7, 35, 10},
    {7, 25, 10},
}};

}  // namespace

FlashingNumbersModule::FlashingNumbersModule(PlayController* host, uint32_t form) : GameModule(host, form)
{
    firstLevel = 0;
    endLevel = 9;
    category = CATEGORY_CALCULATION;
    playableLevelCount = 9;
}

FlashingNumbersModule::~FlashingNumbersModule() = default;

int FlashingNumbersModule::SupportsLevel(int32_t newLevel, int32_t mask)
{
    return OffersLevel(category, firstLevel, endLevel, newLevel, mask);
}

void FlashingNumbersModule::GetKey(WCHAR* out, size_t capacity)
{
    CopyModuleKey("FlashingNumbers", out, capacity);
}

// Compares the value behind the pressed button with the sum. MakeChoices delivers four different
// values, so exactly one button is correct.
int FlashingNumbersModule::CheckAnswer(int32_t button, int32_t* verdict)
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
    *verdict = answerValues[static_cast<size_t>(i)] == sum ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

int FlashingNumbersModule::ClearQuestion()
{
    controller->SetModuleControlText(FLASHING_LINE, u"", 0);
    ClearAnswers(controller);
    controller->ShowModuleControl(FLASHING_ANSWER_STRIP, 0);
    controller->ShowModuleControl(FLASHING_LINE_STRIP, 0);
    return 0;
}

HRESULT FlashingNumbersModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    frameCount = 0;
    count = 0;
    numbers = {};
    period = 0;
    sum = 0;
    controller->SetModuleControlGlyphs(FLASHING_LINE, FLASHING_LINE_STRIP, GLYPH_ALIGN_CENTRE, GLYPHS_EQUATION);
    controller->SetAnswerGlyphs(FLASHING_ANSWER_STRIP, GLYPHS_EQUATION);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(FLASHING_LEVEL_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int FlashingNumbersModule::NewQuestion(int32_t newLevel, int32_t)
{
    // A question that is still flashing or waiting for its answer is kept; a second request must
    // not replace its numbers or its sum.
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING) {
        return 0;
    }
    frameCount = 0;
    level = newLevel;
    if (newLevel < 0 || newLevel >= static_cast<int32_t>(FLASHING_LEVELS.size())) {
        return 1;
    }
    const FlashingLevel& p = FLASHING_LEVELS[static_cast<size_t>(newLevel)];
    count = p.count;
    // The period covers a number and the gap behind it: level 0 gets 45 + 10 = 55 frames, so its
    // three numbers take 165 updates.
    period = p.basePeriod + FLASHING_GAP_FRAMES;
    sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        // An odd top shifts the draw up by one and an even top does not: a draw of 0 becomes 1
        // with top 5 but stays 0 with top 10.
        const int32_t n = RandBelow(p.top) + (p.top % 2 != 0 ? 1 : 0);
        numbers[static_cast<size_t>(i)] = n;
        sum += n;
    }
    Shuffle(numbers.data(), count);
    SetState(MODULE_STATE_PRESENTING);
    // The answer time starts only when the last number has gone.
    stopwatch.Reset();
    return 0;
}

void FlashingNumbersModule::Update()
{
    if (state != MODULE_STATE_PRESENTING) {
        return;
    }
    // One counter yields both the number and the place within its period: with a period of 55,
    // frame 60 is frame 5 of the number at index 1.
    if (frameCount < period * count) {
        const int32_t i = frameCount / period;
        const int32_t f = frameCount % period;
        ++frameCount;
        std::array<WCHAR, 16> text{};
        // With a period of 55, frames 0 to 45 write the number and frames 46 to 54 write the empty
        // text.
        if (f <= period - FLASHING_GAP_FRAMES) {
            WSPrintf(text.data(), text.size(), u"%d", numbers[static_cast<size_t>(i)]);
        }
        controller->SetModuleControlText(FLASHING_LINE, text.data(), 0);
        return;
    }
    // Runs once per question, on the update after the last gap, because the new state makes later
    // updates return at the top.
    controller->SetModuleControlText(FLASHING_LINE, u"", 0);
    SetState(MODULE_STATE_ASKING);
    ++frameCount;
    MakeChoices(sum, answerValues);
    SetNumberAnswers(controller, answerValues);
    // Started after the answers are written, so the time spent flashing does not lower the score.
    stopwatch.Start();
}
