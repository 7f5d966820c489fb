// The exercise harness: one exercise played through the whole game as a player plays it (what the screen shows,
// taps and keys through the real input path), the scoring rules written out independently, and the many-seed sweep
// that checks every question's verdicts against the exercise's own rules.
//
// Testing an exercise with it:
//
//     harness::ExerciseGame game(7);                  // seed 7, 240x320; ExerciseGame(7, "wvga-480x800") for another
//     ASSERT_NO_FATAL_FAILURE(game.Start(0, 3));      // game index 0 (Calculate), level 3, first question asking
//     const std::u16string line = game.ControlText(2);         // what the exercise's control 2 shows
//     const int right = /* work it out from line and game.AnswerTexts() by the exercise's rules */;
//     game.Wait(900 - game.ShownFor());               // the answer takes 900 ms
//     game.Answer(right);                             // a tap at the centre of its hit area
//     EXPECT_TRUE(game.Last().correct);
//     EXPECT_EQ(game.Last().score, harness::AnswerScore(harness::LevelReferenceTime(7, 3), 900));
//     ASSERT_NO_FATAL_FAILURE(game.UntilAsking());    // the next question
//
// A sweep over many questions of one level takes a rule function that reads a ShownQuestion and names the right
// buttons and any rule the question breaks:
//
//     harness::SweepLevel(0, 3, 1000, 11, [](const harness::ShownQuestion& q) {
//         harness::QuestionRules rules;
//         ... rules.right[i] = ...; rules.Break("why") ...
//         return rules;
//     });
//
// Rare questions are forced with ScriptDraws (values the generator returns next, after Init's reseed) before the
// question is drawn, and DrawsLeft() checks they were all used. Failures name the seed, the question and the shown
// texts. Every waiting call fails the test instead of hanging.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "forms/control_widget.h"
#include "platform/types.h"

class FormManager;
class GameModule;
class PlayController;
class TrainerApp;

namespace harness {

class PlayGame;

// Answer buttons: 1 up, 2 left, 3 right, 4 down.
constexpr int EXERCISE_BUTTONS = 4;
constexpr int EXERCISE_WAIT_LIMIT = 900;

// One control of the exercise's form as the player sees it.
struct ShownControl {
    bool exists = false;
    bool visible = false;  // the control, its widget and its form are visible and the form is not transparent
    std::u16string text;   // empty when not visible
    ControlRect rect{};
    LONG frame = -1;
    bool tinted = false;
    COLORREF tint = 0;
    LONG angle = 0;
    LONG zoom = 100;
    // Glyph texts: the strip control and the glyph order they are drawn with (-1 and empty otherwise).
    LONG glyphSource = -1;
    std::u16string glyphOrder;
};

// A sound call since the last look: a slot played, or every effect stopped.
struct HeardSound {
    bool stop = false;
    int slot = -1;
    bool operator==(const HeardSound&) const = default;
};

// The last decided answer, as the sign and the sound give it.
struct AnswerSeen {
    bool decided = false;  // a sign came up and a right or wrong sound played
    bool correct = false;
    uint32_t score = 0;
};

struct SeriesTotals {
    uint32_t correctAnswers = 0;
    uint32_t answers = 0;
    uint32_t resultPercent = 0;
};

struct LevelProgressSeen {
    int32_t best = 0;
    int32_t allCorrect = 0;
    int32_t playCount = 0;
};

class ExerciseGame {
public:
    // A game on the built data files with the game's own exercises, or a test's table.
    explicit ExerciseGame(uint32_t seed, const char* profile = "pocketpc-240x320",
                          std::span<const ModuleTableRow> table = {});
    ~ExerciseGame();
    ExerciseGame(const ExerciseGame&) = delete;
    ExerciseGame& operator=(const ExerciseGame&) = delete;

    bool Ready() const;
    uint32_t Seed() const { return seed; }
    int32_t GameIndex() const { return gameIndex; }
    int32_t Level() const { return level; }

    // Starts the exercise's level as the menus do, closes the help box by key-downs if one shows, and returns
    // once the first question takes answers. Fails the test when it cannot.
    void Start(int32_t startGameIndex, int32_t startLevel);
    // n frames on the frame schedule. Without drawing only the play controller's frame step runs (and the form
    // layer's transitions, so that fades still end).
    void Step(int frames = 1, bool draw = true);
    // Steps until the exercise takes answers; fails the test at the limit.
    void UntilAsking(int limit = EXERCISE_WAIT_LIMIT, bool draw = true);
    // Taking answers: the question is asked and no countdown, feedback, pause or help box runs.
    bool IsAsking() const;
    int FramesStepped() const;
    // Milliseconds since the open question began to take answers: an answer given now takes this long.
    uint32_t ShownFor() const;

    // What the game screen shows.
    std::u16string AnswerText(int button) const;
    std::array<std::u16string, EXERCISE_BUTTONS> AnswerTexts() const;
    std::u16string TaskText() const;
    // Empty unless the panel is fully in.
    std::u16string AssignmentText() const;
    std::u16string CounterText() const;
    bool RightSignShown() const;
    bool WrongSignShown() const;
    // Any control of the exercise's form.
    ShownControl Control(LONG control) const;
    std::u16string ControlText(LONG control) const { return Control(control).text; }
    // Sounds played and stopped since the last call, in order.
    std::vector<HeardSound> TakeSounds();
    // A key of the exercise's dictionary section.
    std::u16string SectionText(const char* key) const;

    // Acting through the real input path; each ends with one frame step (Answer's and Restart's drawn unless
    // draw is off). The press and the release arrive in the same frame, so the answer takes ShownFor().
    void Answer(int button, bool byKey = false, bool draw = true);
    void TapModule(LONG control);
    void TapAt(int x, int y);
    void Key(int virtualKey);
    // Moves the clock without a frame.
    void Wait(uint32_t ms);
    // The restart button: a new series of the same level.
    void Restart(bool draw = true);
    // Back: leaves the series without a score.
    void Back();

    // Forcing questions.
    void ScriptDraws(const std::vector<int>& values);
    int DrawsLeft() const;

    // Results.
    const AnswerSeen& Last() const { return last; }
    SeriesTotals Totals() const;
    LevelProgressSeen Progress(int32_t ofLevel) const;
    int32_t DayScore() const;
    bool InMenus() const;

    // The parts, for probing verdicts and for the harness's own tests.
    GameModule* Module() const;
    PlayController& Controller() const;
    FormManager& Forms() const;
    TrainerApp& App() const;
    // The presented screen as PNG (after a drawn frame).
    bool SavePng(const std::string& path) const;

private:
    std::vector<int> scriptedDraws;  // queued again when a help box rebuilds the first question
    void StepOnce(bool draw);
    void NoteAnswer(uint32_t scoreSumBefore, uint32_t answersBefore);
    bool PanelFullyIn() const;
    std::u16string GameText(LONG control) const;
    bool GameControlShown(LONG control) const;

    uint32_t seed;
    int32_t gameIndex = -1;
    int32_t level = -1;
    std::unique_ptr<PlayGame> game;
    size_t soundsSeen = 0;    // TakeSounds
    size_t answerSounds = 0;  // the last answer's sounds start here
    int framesStepped = 0;
    uint32_t fastFrames = 0;  // frames stepped without drawing, for their share of the second
    uint32_t askedTick = 0;
    AnswerSeen last;
};

// The scoring rules.
// A right answer's score: reference / elapsed x 100, truncated, at most 100 (0 ms counts as 1).
uint32_t AnswerScore(int32_t referenceMs, uint32_t elapsedMs);
// A series' score from the scores of its answers (wrong answers score 0): the mean held to 100, 10 off for each
// wrong answer up to five, not below 0; at least 20 when every answer was right.
uint32_t SeriesScore(const std::vector<uint32_t>& scores, const std::vector<bool>& correct);
// The stars of a percent: 0 for 0, 1 for 1..20, ... 5 for 81..100.
int Stars(uint32_t percent);
// The day's history score of a series: percent x (level + 1) / playable levels.
uint32_t DayScore(uint32_t percent, int32_t level, int32_t playableLevels);
// The reference time of a level in a level table type; -1 when the table has no such level.
int32_t LevelReferenceTime(int32_t tableType, int32_t level);

// A shown equation in pieces.
enum class EquationPiece { Number, Operator, Equals, Missing };
struct EquationToken {
    EquationPiece piece;
    int64_t number = 0;  // Number
    char op = 0;         // Operator: '+', '-', '*', '/'
    bool operator==(const EquationToken&) const = default;
};
// Splits "12 + 7", "o - 3 = 4", "4 o 2 o 3 = 5" into numbers, operators, "=" and "o"; false for anything else
// (a stray character, a number without digits or too long).
bool ReadEquation(const std::u16string& text, std::vector<EquationToken>* out);
// first op[0] numbers[1] op[1] numbers[2] ... left to right with whole divisions only; no value for a remainder
// or a zero divisor.
std::optional<int64_t> Evaluate(const std::vector<int64_t>& numbers, const std::vector<char>& ops);
// A number text: digits only, no sign; no value otherwise.
std::optional<int64_t> ReadNumber(const std::u16string& text);
std::string Narrow(const std::u16string& text);

// What one question shows, for a sweep's rules.
struct ShownQuestion {
    int32_t level = 0;
    std::u16string line;  // control 2 of the exercise's form
    std::array<std::u16string, EXERCISE_BUTTONS> answers;
    ExerciseGame* game = nullptr;  // for anything else the rules read
};

// What the rules make of a question: the right buttons (index 0..3 for buttons 1..4) and the rules it breaks.
struct QuestionRules {
    std::array<bool, EXERCISE_BUTTONS> right{};
    std::vector<std::string> broken;
    void Break(const std::string& why) { broken.push_back(why); }
};
using ExerciseRules = std::function<QuestionRules(const ShownQuestion&)>;

// Counts of what a sweep saw.
struct SweepCounts {
    int questions = 0;
    int series = 0;
    int rightAnswers = 0;
    int wrongAnswers = 0;
};

// Plays `questions` questions of one level in one game with drawing off, series after series. For each question:
// UntilAsking, the rules on what is shown, each button's verdict probed through the exercise's CheckAnswer (the
// accepted set must equal the right set, with no rule broken), then a right or a wrong answer (in turn) through the
// real input, and the sign checked. Fails the test with the seed, the question and the shown texts; stops at the
// first failing question.
SweepCounts SweepLevel(int32_t gameIndex, int32_t level, int questions, uint32_t seed, const ExerciseRules& rules,
                       std::span<const ModuleTableRow> table = {});

// One level of one exercise for a parameterised sweep test, printed and named by exercise and level.
struct SweepCase {
    const char* name;
    int32_t gameIndex;
    int32_t level;
    ExerciseRules rules;
};
inline void PrintTo(const SweepCase& c, std::ostream* out)
{
    *out << c.name << " level " << c.level;
}
struct SweepCaseName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        return std::string(info.param.name) + "Level" + std::to_string(info.param.level);
    }
};

}  // namespace harness
