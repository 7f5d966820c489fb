// The exercise base: the protocol every exercise follows with its host (states, events, verdicts, notices), the
// answer timer, the scoring of a right or wrong answer, and the small helpers the exercises share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "forms/control_widget.h"
#include "platform/types.h"

class PlayController;

// The four categories, one bit each; an exercise holds exactly one.
enum ModuleCategory : int32_t {
    CATEGORY_CALCULATION = 1,
    CATEGORY_MEMORY = 2,
    CATEGORY_ANALYSIS = 4,
    CATEGORY_REACTION = 8,
};
constexpr int32_t CATEGORY_ALL = CATEGORY_CALCULATION | CATEGORY_MEMORY | CATEGORY_ANALYSIS | CATEGORY_REACTION;

enum ModuleState : int32_t {
    MODULE_STATE_CREATED = 0,
    MODULE_STATE_READY = 1,
    MODULE_STATE_ASKING = 3,  // a question is shown; answers are taken only here
    MODULE_STATE_ANSWERED = 5,
    MODULE_STATE_PRESENTING = 6,  // material is shown before the answer buttons go live, or an answer is revealed
};

enum ModuleEvent : int32_t {
    MODULE_EVENT_INIT = 0,
    MODULE_EVENT_NEW_QUESTION = 1,
    MODULE_EVENT_SPARE = 2,
    MODULE_EVENT_PAUSE = 3,
    MODULE_EVENT_RESUME = 4,
    MODULE_EVENT_ANSWER = 5,
    MODULE_EVENT_TASK_WORD = 6,
};

enum AnswerVerdict : int32_t {
    VERDICT_NONE = 0,  // a press without effect
    VERDICT_CORRECT = 1,
    VERDICT_WRONG = 2,
    VERDICT_PARTIAL = 3,  // the press is taken, the question stays open
};

// What an exercise tells its host.
enum ModuleNotice : int32_t {
    NOTICE_MODULE_READY = 0,
    NOTICE_ANSWERED = 1,
    NOTICE_PANEL_IN = 2,
    NOTICE_PANEL_OUT = 3,
};

// Answer buttons 1..4: up, left, right, down.
constexpr int32_t ANSWER_BUTTON_UP = 1;
constexpr int32_t ANSWER_BUTTON_LEFT = 2;
constexpr int32_t ANSWER_BUTTON_RIGHT = 3;
constexpr int32_t ANSWER_BUTTON_DOWN = 4;
constexpr int32_t ANSWER_BUTTON_COUNT = 4;

// Operators of the equation exercises.
constexpr int32_t OPERATOR_ADD = 0;
constexpr int32_t OPERATOR_SUBTRACT = 1;
constexpr int32_t OPERATOR_MULTIPLY = 2;
constexpr int32_t OPERATOR_DIVIDE = 3;

// Room for a module key, terminator included.
constexpr size_t MODULE_KEY_SIZE = 96;

// The result of the last decided answer.
struct ModuleResult {
    uint32_t score = 0;  // 0..100
    int32_t weight = 0;  // the level's weight; 0 for a wrong answer
    int32_t elapsedMs = 0;
    int32_t correct = 0;
};

constexpr int32_t STOPWATCH_RUNNING = 0;
constexpr int32_t STOPWATCH_PAUSED = 1;
constexpr int32_t STOPWATCH_STOPPED = 2;

// The answer timer on the system tick. Paused time is not counted; all tick arithmetic wraps at 2^32.
class Stopwatch {
public:
    // A new watch reads as a reset one.
    Stopwatch() { Reset(); }
    void Reset();
    void Start();
    void Pause();
    void Resume();
    void Stop();
    int32_t GetElapsed() const;
    void Shift(uint32_t ms);
    int32_t GetState() const { return state; }

private:
    uint32_t startTick = 0;
    uint32_t stopTick = 0;
    int32_t elapsedMs = 0;
    int32_t state = STOPWATCH_STOPPED;
};

// The base of every exercise. The host runs one at a time through these operations and the one event entry.
class GameModule {
public:
    GameModule(PlayController* controller, uint32_t formId);
    virtual ~GameModule();
    GameModule(const GameModule&) = delete;
    GameModule& operator=(const GameModule&) = delete;

    // 1 when mask holds the module's category.
    virtual int HasCategory(int32_t mask);
    // 1 when the module offers the level under the category mask; the base offers nothing.
    virtual int SupportsLevel(int32_t level, int32_t mask);
    virtual void GetResult(ModuleResult* out);
    virtual uint32_t GetFormId();
    virtual int32_t GetElapsedMs();
    virtual int32_t GetPlayableLevelCount();
    // The module key, which is also its dictionary section, cut to capacity.
    virtual void GetKey(WCHAR* out, size_t capacity);
    // Once a frame while the module runs and no feedback or pause is shown.
    virtual void Update() = 0;
    virtual int HandleEvent(ModuleEvent event, int32_t a, int32_t b);
    // Runs Init through the event entry; the ready notice arrives before it returns.
    virtual int Activate();
    virtual int Deactivate();
    virtual int SpareQueryA();
    virtual int SpareQueryB();
    virtual int SetState(int32_t newState);
    virtual int GetState();
    // 0: the host hides the form at the start and fades it in; 1: the form stays shown.
    virtual int KeepsFormVisible();
    // 1: the assignment panel slides in and out by itself; 0: it stays in until the answer is given.
    virtual int AutoHidesAssignment();
    // Sets *verdict for button 1..4; the base leaves it untouched.
    virtual int CheckAnswer(int32_t button, int32_t* verdict);
    virtual int SpareQueryC();
    virtual int ClearQuestion();
    // 1: the host clears the question between questions and pauses 15 frames; 0: no clearing, 3 frames.
    virtual int ClearsBetweenQuestions();
    // a / b x 100 in double precision, truncated; b = 0 counts as 1.
    virtual uint32_t Percent(uint32_t a, uint32_t b, uint32_t* out);
    // a / b x c in double precision, truncated.
    virtual uint32_t Scale(uint32_t a, uint32_t b, uint32_t c, uint32_t* out);
    virtual int32_t ButtonToIndex(int32_t button, int32_t* out);
    virtual HRESULT Init(int32_t a, int32_t b);
    // Builds the question of level for a series of questionCount; nothing while a question is open.
    virtual int NewQuestion(int32_t newLevel, int32_t questionCount);
    virtual int OnSpareEvent(int32_t a, int32_t b);
    virtual int Pause(int32_t a, int32_t b);
    virtual int Resume(int32_t a, int32_t b);
    virtual int OnCorrect(int32_t button);
    virtual int OnWrong(int32_t button);
    virtual int OnPartial(int32_t button);
    // Writes the task word (empty in the base) when out is not null.
    virtual int GetTaskWord(WCHAR* out, int32_t b);

    // Read access for the host and the tests.
    int32_t GetFirstLevel() const { return firstLevel; }
    int32_t GetEndLevel() const { return endLevel; }
    int32_t GetCategory() const { return category; }
    int32_t GetLevel() const { return level; }
    const std::array<int32_t, ANSWER_BUTTON_COUNT>& GetAnswerValues() const { return answerValues; }

protected:
    PlayController* controller;
    uint32_t formId;
    int32_t firstLevel;
    int32_t endLevel;  // one past the highest level
    int32_t category;
    int32_t state;
    ModuleResult result;
    int32_t playableLevelCount;
    int32_t level;
    std::array<int32_t, ANSWER_BUTTON_COUNT> answerValues;
    Stopwatch stopwatch;
};

// "+", "-", "*", "/" for the operators 0..3, "o" for any other.
WCHAR OperatorGlyph(int32_t op);
// One random equation first op second = result; see the exercises for the argument rows they use.
void MakeOperands(int32_t op, int32_t* first, int32_t* second, int32_t* result, int32_t span, int32_t range1,
                  int32_t range2, int32_t min1, int32_t min2, int32_t firstMayBeZero, int32_t secondMayBeZero);
// The answer and three distinct wrong values near it, shuffled.
void MakeChoices(int32_t answer, std::array<int32_t, ANSWER_BUTTON_COUNT>& values);
// A random order in place.
void Shuffle(int32_t* values, int32_t count);
// 1 when the rectangles share an area; touching edges do not count.
int RectsOverlap(const ControlRect& a, const ControlRect& b);
