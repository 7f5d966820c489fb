// The exercise base: the event dispatcher, default bodies, scoring, the answer timer and the shared helpers.
#include "modules/game_module.h"

#include <algorithm>

#include "app/level_table.h"
#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// rand() % n as the exercises draw, without a modulo by zero on an empty range.
int32_t Draw(int32_t n)
{
    // MakeOperands can arrive here with an empty range; the result is then 0, and the caller's
    // minimum alone decides the value.
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// The truncated double as an unsigned 32-bit number, held inside the range so the conversion stays defined.
uint32_t TruncateUnsigned(double value)
{
    // Written as a negated comparison so that a NaN also ends here and not in the cast.
    if (!(value > 0.0)) {
        return 0;
    }
    if (value >= 4294967295.0) {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

void Stopwatch::Reset()
{
    startTick = 0;
    stopTick = 0;
    elapsedMs = 0;
    state = STOPWATCH_STOPPED;
}

void Stopwatch::Start()
{
    startTick = GetTickCount();
    stopTick = 0;
    elapsedMs = 0;
    state = STOPWATCH_RUNNING;
}

void Stopwatch::Pause()
{
    if (state != STOPWATCH_RUNNING) {
        return;
    }
    stopTick = GetTickCount();
    state = STOPWATCH_PAUSED;
}

void Stopwatch::Resume()
{
    if (state != STOPWATCH_PAUSED) {
        return;
    }
    // Moves the start forward by the length of the pause, so that the plain difference to now
    // leaves it out. Started at 1000, paused at 1500 and resumed at 4500, the start becomes 4000
    // and the watch reads 700 at tick 4700.
    startTick += GetTickCount() - stopTick;
    stopTick = 0;
    state = STOPWATCH_RUNNING;
}

void Stopwatch::Stop()
{
    // A second Stop must keep the first reading; the ticks may have been shifted since.
    if (state == STOPWATCH_STOPPED) {
        return;
    }
    // A paused watch already holds the tick at which it was paused. Taking a new one would count
    // the pause.
    if (state == STOPWATCH_RUNNING) {
        stopTick = GetTickCount();
    }
    // The unsigned difference stays right across a wrap of the tick: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    elapsedMs = static_cast<int32_t>(stopTick - startTick);
    state = STOPWATCH_STOPPED;
}

int32_t Stopwatch::GetElapsed() const
{
    if (state == STOPWATCH_RUNNING) {
        return static_cast<int32_t>(GetTickCount() - startTick);
    }
    if (state == STOPWATCH_PAUSED) {
        return static_cast<int32_t>(stopTick - startTick);
    }
    return elapsedMs;
}

// Moves the watch along the tick axis. While it runs only the start moves, so the reading drops by
// ms; while it is paused both ticks move and the reading stays. A stopped watch reads the stored
// elapsedMs and is not affected.
void Stopwatch::Shift(uint32_t ms)
{
    startTick += ms;
    if (state != STOPWATCH_RUNNING) {
        stopTick += ms;
    }
}

// Equal level bounds of -1 describe an empty range, and category 0 matches no mask, so a derived
// constructor has to fill in these fields before the module can be offered.
GameModule::GameModule(PlayController* host, uint32_t form)
    : controller(host),
      formId(form),
      firstLevel(-1),
      endLevel(-1),
      category(0),
      state(MODULE_STATE_CREATED),
      result(),
      playableLevelCount(0),
      level(-1),
      answerValues{-1, -1, -1, -1}
{}

GameModule::~GameModule() = default;

int GameModule::HasCategory(int32_t mask)
{
    return (mask & category) != 0 ? 1 : 0;
}

int GameModule::SupportsLevel(int32_t, int32_t)
{
    return 0;
}

void GameModule::GetResult(ModuleResult* out)
{
    if (out != nullptr) {
        *out = result;
    }
}

uint32_t GameModule::GetFormId()
{
    return formId;
}

int32_t GameModule::GetElapsedMs()
{
    return stopwatch.GetElapsed();
}

int32_t GameModule::GetPlayableLevelCount()
{
    return playableLevelCount;
}

void GameModule::GetKey(WCHAR* out, size_t capacity)
{
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, u"Generic");
    }
}

// The single entry for the host. It routes each event to a virtual method and itself keeps the
// order of state changes and notices, so an exercise only overrides the steps.
int GameModule::HandleEvent(ModuleEvent event, int32_t a, int32_t b)
{
    switch (event) {
        case MODULE_EVENT_INIT: {
            const HRESULT r = Init(a, b);
            // The host hears of the module even when its Init failed; it decides what to do with the result.
            SetState(MODULE_STATE_READY);
            if (controller != nullptr) {
                controller->OnModuleNotice(NOTICE_MODULE_READY);
            }
            return static_cast<int>(r);
        }
        case MODULE_EVENT_NEW_QUESTION:
            return NewQuestion(a, b);
        case MODULE_EVENT_SPARE:
            return OnSpareEvent(a, b);
        case MODULE_EVENT_PAUSE:
            return Pause(a, b);
        case MODULE_EVENT_RESUME:
            return Resume(a, b);
        case MODULE_EVENT_ANSWER: {
            // Outside the asking state a press is dropped. This covers the presentation phase as
            // well as a second press after the decision, which would otherwise score the same
            // question twice.
            if (state != MODULE_STATE_ASKING || a < ANSWER_BUTTON_UP || a > ANSWER_BUTTON_DOWN) {
                return 0;
            }
            // Preset because the base CheckAnswer does not write it; an exercise without its own
            // check then ignores the press.
            int32_t verdict = VERDICT_NONE;
            CheckAnswer(a, &verdict);
            if (verdict == VERDICT_CORRECT || verdict == VERDICT_WRONG) {
                // Result first, then state, then notice: a host that reads the result or asks for
                // the next question from inside the notice finds both already up to date.
                const int r = verdict == VERDICT_CORRECT ? OnCorrect(a) : OnWrong(a);
                SetState(MODULE_STATE_ANSWERED);
                if (controller != nullptr) {
                    controller->OnModuleNotice(NOTICE_ANSWERED);
                }
                return r;
            }
            // The state stays at asking and the watch keeps running, so further presses are
            // accepted.
            if (verdict == VERDICT_PARTIAL) {
                return OnPartial(a);
            }
            return 0;
        }
        case MODULE_EVENT_TASK_WORD:
            // A 32-bit event argument cannot carry the caller's buffer; a caller that wants the word asks
            // GetTaskWord itself.
            return GetTaskWord(nullptr, b);
        default:
            return 0;
    }
}

int GameModule::Activate()
{
    return HandleEvent(MODULE_EVENT_INIT, 0, 0);
}

int GameModule::Deactivate()
{
    return 0;
}

int GameModule::SpareQueryA()
{
    return 0;
}

int GameModule::SpareQueryB()
{
    return 0;
}

int GameModule::SetState(int32_t newState)
{
    state = newState;
    return 0;
}

int GameModule::GetState()
{
    return state;
}

int GameModule::KeepsFormVisible()
{
    return 0;
}

int GameModule::AutoHidesAssignment()
{
    return 1;
}

int GameModule::CheckAnswer(int32_t, int32_t*)
{
    return 0;
}

int GameModule::SpareQueryC()
{
    return -1;
}

int GameModule::ClearQuestion()
{
    return 0;
}

int GameModule::ClearsBetweenQuestions()
{
    return 1;
}

// The division comes first and the fraction is cut at the end: 3000 of 4000 gives 75. The value is
// not limited to 100; OnCorrect does that for the score.
uint32_t GameModule::Percent(uint32_t a, uint32_t b, uint32_t* out)
{
    const double divisor = b == 0 ? 1.0 : static_cast<double>(b);
    const uint32_t value = TruncateUnsigned(static_cast<double>(a) / divisor * 100.0);
    if (out != nullptr) {
        *out = value;
    }
    return value;
}

uint32_t GameModule::Scale(uint32_t a, uint32_t b, uint32_t c, uint32_t* out)
{
    // An empty divisor scales to 0 rather than to an infinity that has no unsigned value.
    const uint32_t value =
        b == 0 ? 0u : TruncateUnsigned(static_cast<double>(a) / static_cast<double>(b) * static_cast<double>(c));
    if (out != nullptr) {
        *out = value;
    }
    return value;
}

// Only subtracts one and checks nothing, so callers must test the range: button 0 gives -1.
int32_t GameModule::ButtonToIndex(int32_t button, int32_t* out)
{
    const int32_t index = button - 1;
    if (out != nullptr) {
        *out = index;
    }
    return index;
}

HRESULT GameModule::Init(int32_t, int32_t)
{
    return 0;
}

int GameModule::NewQuestion(int32_t, int32_t)
{
    return 0;
}

int GameModule::OnSpareEvent(int32_t, int32_t)
{
    return 0;
}

// Affects a running watch only. During a presentation the watch is stopped, and both Pause and
// Resume leave it so.
int GameModule::Pause(int32_t, int32_t)
{
    stopwatch.Pause();
    return 0;
}

int GameModule::Resume(int32_t, int32_t)
{
    stopwatch.Resume();
    return 0;
}

// Freezes the time and scores it as reference time over elapsed time. A reference of 3000 answered
// in 4000 scores 75; answered in 2000 it gives 150, which is capped at 100.
int GameModule::OnCorrect(int32_t)
{
    stopwatch.Stop();
    result = ModuleResult();
    const LevelParams* params = controller != nullptr ? controller->GetLevelParams(level) : nullptr;
    result.elapsedMs = stopwatch.GetElapsed();
    // Without a level entry the answer is right but scores nothing.
    if (params != nullptr) {
        result.weight = params->weight;
        uint32_t score = 0;
        Percent(static_cast<uint32_t>(params->referenceTime), static_cast<uint32_t>(result.elapsedMs), &score);
        result.score = std::min<uint32_t>(score, 100u);
    }
    result.correct = 1;
    return 0;
}

// The fresh result has zero score, weight, time and correct flag; the time taken can still be read
// through GetElapsedMs.
int GameModule::OnWrong(int32_t)
{
    stopwatch.Stop();
    result = ModuleResult();
    return 0;
}

int GameModule::OnPartial(int32_t)
{
    return 0;
}

int GameModule::GetTaskWord(WCHAR* out, int32_t)
{
    if (out != nullptr) {
        out[0] = 0;
    }
    return 0;
}

WCHAR OperatorGlyph(int32_t op)
{
    switch (op) {
        case OPERATOR_ADD:
            return u'+';
        case OPERATOR_SUBTRACT:
            return u'-';
        case OPERATOR_MULTIPLY:
            return u'*';
        case OPERATOR_DIVIDE:
            return u'/';
        default:
            return u'o';
    }
}

// Draws the result first and derives the operands from it, so the equation holds without trial and
// error. The outputs stay untouched for a null pointer or an unknown operator. span counts only
// for addition and subtraction, range1, range2 and min2 only for multiplication and division.
void MakeOperands(int32_t op, int32_t* first, int32_t* second, int32_t* result, int32_t span, int32_t range1,
                  int32_t range2, int32_t min1, int32_t min2, int32_t firstMayBeZero, int32_t secondMayBeZero)
{
    if (first == nullptr || second == nullptr || result == nullptr) {
        return;
    }
    // A division is a product read backwards: x = 6 and y = 3 give 18 / 3 = 6, so there is no
    // remainder. For division min2 must be at least 1, or the divisor could be drawn as 0.
    if (op == OPERATOR_MULTIPLY || op == OPERATOR_DIVIDE) {
        const int32_t x = Draw(range1) + min1;
        const int32_t y = Draw(range2) + min2;
        if (op == OPERATOR_MULTIPLY) {
            *first = x;
            *second = y;
            *result = x * y;
        } else {
            *first = x * y;
            *second = y;
            *result = x;
        }
        return;
    }
    if (op != OPERATOR_ADD && op != OPERATOR_SUBTRACT) {
        return;
    }
    int32_t r = Draw(span) + min1;
    // A result of 0 gets the fixed operands 0 and 0; the splits below need a positive result.
    if (r <= 0) {
        *first = 0;
        *second = 0;
        *result = r;
        return;
    }
    if (op == OPERATOR_ADD) {
        // 1 cannot be split into two positive numbers, so the smallest sum without zeros is 2.
        if (!firstMayBeZero && !secondMayBeZero && r == 1) {
            r = 2;
        }
        // The number of allowed first operands. For r = 7 without zeros it is 6, giving a = 1..6
        // and b = 6..1; with both zeros allowed it is 8, giving a = 0..7.
        const int32_t n = r + (secondMayBeZero ? 1 : 0) - (firstMayBeZero ? 0 : 1);
        int32_t a = Draw(n) + (firstMayBeZero ? 0 : 1);
        int32_t b = r - a;
        if (Draw(2) != 0) {
            std::swap(a, b);
        }
        *first = a;
        *second = b;
        *result = r;
        return;
    }
    // The first operand lies between r + 1 and span + min1, so the second is at least 1 and the
    // zero flags play no part. With span 10, min1 1 and r = 4, a is 5..11 and the second operand
    // 1..7.
    const int32_t a = r + 1 + Draw(span + min1 - r);
    *first = a;
    *second = a - r;
    *result = r;
}

void MakeChoices(int32_t answer, std::array<int32_t, ANSWER_BUTTON_COUNT>& values)
{
    // Wrong values come from 1..10 for an answer up to 10, otherwise from answer - 10 to answer +
    // 9: for 25 that is 15..34. Both windows hold more than four values, so the redraws below can
    // find distinct ones.
    const int32_t base = answer <= 10 ? 1 : answer - 10;
    const int32_t width = answer <= 10 ? 10 : 20;
    int32_t d1 = 0;
    do {
        d1 = base + Draw(width);
    } while (d1 == answer);
    int32_t d2 = 0;
    do {
        d2 = base + Draw(width);
    } while (d2 == answer || d2 == d1);
    int32_t d3 = 0;
    do {
        d3 = base + Draw(width);
    } while (d3 == answer || d3 == d1 || d3 == d2);
    values = {answer, d1, d2, d3};
    Shuffle(values.data(), ANSWER_BUTTON_COUNT);
}

void Shuffle(int32_t* values, int32_t count)
{
    // The general path looks for a second, different position and would loop forever with a single
    // value.
    if (values == nullptr || count < 2) {
        return;
    }
    // With two values every exchange in the general path would be forced, so one draw decides the
    // order directly.
    if (count == 2) {
        if (Draw(2) != 0) {
            std::swap(values[0], values[1]);
        }
        return;
    }
    // The first pass makes a fixed number of real exchanges, which alone would reach only half of
    // all orders. A random number of further ones, 0..11 for four values and 0..13 for seven,
    // opens up the rest.
    const int32_t m = Draw(std::max(12, 2 * count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t j = 0;
        do {
            j = Draw(count);
        } while (j == i);
        std::swap(values[i], values[j]);
    }
    for (int32_t k = 0; k < m; ++k) {
        const int32_t j1 = Draw(count);
        int32_t j2 = 0;
        do {
            j2 = Draw(count);
        } while (j2 == j1);
        std::swap(values[j1], values[j2]);
    }
}

namespace {

// The two spans [a, a + aLength) and [b, b + bLength) share a point.
bool SpansOverlap(LONG a, LONG aLength, LONG b, LONG bLength)
{
    // Only the span that starts first can reach into the other. The sum is formed in 64 bits
    // because start plus length may exceed the range of LONG. The strict comparison keeps touching
    // spans apart: 0 with length 10 does not meet a span starting at 10.
    if (b > a) {
        return static_cast<int64_t>(b) < static_cast<int64_t>(a) + aLength;
    }
    return static_cast<int64_t>(a) < static_cast<int64_t>(b) + bLength;
}

}  // namespace

int RectsOverlap(const ControlRect& a, const ControlRect& b)
{
    // Both axes must overlap; rectangles side by side share their y span but no x span.
    return SpansOverlap(a.x, a.width, b.x, b.width) && SpansOverlap(a.y, a.height, b.y, b.height) ? 1 : 0;
}
