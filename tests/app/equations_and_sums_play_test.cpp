// The equation and sum exercises played as a player plays them: the whole game on the headless device with the
// built data, the fake clock and the real game screen. Each test reads what the screen shows (the module form's
// texts, glyph strips and places, the answer texts, the assignment), works the right answer out from the exercise's
// rules and taps or keys it.
#include <gtest/gtest.h>
#include <filesystem>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/level_table.h"
#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/control_widget.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"
#include "modules/lit_boxes_module.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace {

// The help box that opens a series is closed as a player does, a key a page.
void CloseHelpBox(harness::PlayGame& game)
{
    // The limit of 64 keys ends the loop even if the box stays open; callers notice that
    // afterwards because they check for APP_MODE_PLAY once this returns. With no box open the loop
    // sends no key.
    for (int i = 0; i < 64 && game.Controller().IsHelpOpen(); ++i) {
        game.Key(VK_RETURN);
        game.Step(1);
    }
}

// These indices go unchanged to GetNthAvailableLevel, StartPlan and GetModule, and the screen test
// also uses them to index GetModuleTable, so they must match the order of that table.
constexpr int32_t GAME_MOVING = 4;
constexpr int32_t GAME_FLASHING = 5;
constexpr int32_t GAME_COLOURED = 6;
constexpr int32_t GAME_LIT = 7;
constexpr int32_t GAME_HIGH_LOW = 8;
constexpr int32_t GAME_THREE = 10;
constexpr int32_t GAME_MAKER = 11;

// The three arrays are parallel: position 0 is up, 1 left, 2 right, 3 down. That position is the
// button number used in Solution, Press and Answer, so a change of order in one array needs the
// same change in the others.
constexpr std::array<LONG, 4> ANSWER_TEXTS = {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT,
                                              PLAY_ANSWER_TEXT_BOTTOM};
constexpr std::array<LONG, 4> ANSWER_HITS = {PLAY_ANSWER_HIT_UP, PLAY_ANSWER_HIT_LEFT, PLAY_ANSWER_HIT_RIGHT,
                                             PLAY_ANSWER_HIT_DOWN};
constexpr std::array<int, 4> ANSWER_KEYS = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};

// Accepts one to six decimal digits, so the value stays at or below 999999 and cannot overflow. A
// sign, a space or an empty text gives false, and *out is then left alone, which lets callers keep
// a default such as -1. A negative number on the screen therefore counts as unreadable.
bool ParseInt(const std::u16string& s, int32_t* out)
{
    if (s.empty() || s.size() > 6) {
        return false;
    }
    int32_t v = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        v = v * 10 + (c - u'0');
    }
    *out = v;
    return true;
}

// Empty parts are dropped, so leading, trailing and repeated spaces do not shift the positions: "7
// + 3 - 2" gives five parts with the operators at 1 and 3.
std::vector<std::u16string> Split(const std::u16string& s)
{
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : s) {
        if (c == u' ') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

// The position in the string is used directly as the OPERATOR_ value, so its order must agree with
// those constants; the solvers also rely on it with tests such as op <= OPERATOR_SUBTRACT.
// Anything but a single operator character gives -1. That passes such a <= test, but Apply then
// returns false and the solver's check on Apply fails.
int32_t OperatorOf(const std::u16string& s)
{
    const std::u16string ops = u"+-*/";
    return s.size() == 1 && ops.find(s[0]) != std::u16string::npos ? static_cast<int32_t>(ops.find(s[0])) : -1;
}

// a op b; false for a division that leaves a remainder or divides by zero.
bool Apply(int64_t a, int32_t op, int64_t b, int64_t* out)
{
    // The operands are 64 bits wide, so a product of two numbers that ParseInt accepts always
    // fits. *out is written just when the result is true: 12 / 4 stores 3, while 12 / 5 leaves it
    // as it was.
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
            if (b == 0 || a % b != 0) {
                return false;
            }
            *out = a / b;
            return true;
        default:
            return false;
    }
}

// What the screen asks: the four answer values and the buttons (0..3) the rules make right. EquationMaker's
// answers are pairs of buttons, first press first.
struct Solution {
    // Indexed by button, as in ANSWER_TEXTS, so an index found here can be handed to Press as it
    // is.
    std::array<int32_t, 4> values{};
    std::set<int> right;
    std::vector<std::pair<int, int>> pairs;
    std::string shown;  // the question as read, for messages
};

class ExercisePlay {
public:
    // Builds a complete game for the given display profile. Start has to follow before Module() or
    // Answer is used, as both depend on gameIndex.
    explicit ExercisePlay(const char* profile = "pocketpc-240x320")
    {
        harness::PlayGameOptions options;
        options.profile = profile;
        game = std::make_unique<harness::PlayGame>(options);
    }

    harness::PlayGame& Game() { return *game; }
    PlayController& Host() { return game->Controller(); }
    LONG Form() { return Host().GetCurrentFormId(); }
    GameModule* Module() { return Host().GetModule(gameIndex); }

    // Starts a single-module series at level; the generator's seed moves with the clock.
    bool Start(int32_t index, int32_t level, DWORD clockShift)
    {
        gameIndex = index;
        // The shift has to come before StartPlan, since the clock value at that moment decides
        // which questions the series gets.
        TestAdvanceClock(clockShift);
        int n = -1;
        // StartPlan takes the position among the offered levels, not the level number, so the
        // position is looked up first. A level not found in the first ten positions makes Start
        // return false before anything is started.
        for (int k = 0; k < 10; ++k) {
            if (Host().GetNthAvailableLevel(index, k) == level) {
                n = k;
                break;
            }
        }
        if (n < 0) {
            return false;
        }
        game->App().StartPlan(0, index, n);
        CloseHelpBox(*game);
        // The help box must be closed first; the result then tells whether the series is really
        // being played and is the exercise that was asked for.
        return game->App().GetMode() == APP_MODE_PLAY && Host().GetCurrentGameIndex() == index;
    }

    // Reads from the module's own form, asking for its id on every call, whereas AnswerText reads
    // from the harness's default form. The same control number can mean different controls on the
    // two.
    std::u16string Text(LONG control) { return game->Text(control, Form()); }
    std::u16string AnswerText(int i) { return game->Text(ANSWER_TEXTS[static_cast<size_t>(i)]); }
    // One empty text among the four is enough for false, so a question that is still being
    // presented does not count as asked.
    bool AnswersShown()
    {
        for (int i = 0; i < 4; ++i) {
            if (AnswerText(i).empty()) {
                return false;
            }
        }
        return true;
    }

    // Steps until the answers show; the clock of the frame that made the question is kept.
    bool StepToQuestion(int limit = 400)
    {
        // Both conditions are needed: the texts must be there to be read and the module must be in
        // the asking state to take a press. If that already holds on entry, no frame is run and
        // questionTick keeps its value.
        for (int i = 0; i < limit; ++i) {
            if (AnswersShown() && Module()->GetState() == MODULE_STATE_ASKING) {
                return true;
            }
            // Taken before the step, because the question's time counts from the clock value at
            // which its frame began; the flash test checks GetElapsedMs against the same base.
            // Reading the clock after the step would make every Press late by whatever the step
            // adds.
            const DWORD before = TestGetClock();
            const bool wasShown = AnswersShown();
            game->Step();
            if (!wasShown && AnswersShown()) {
                questionTick = before;
            }
            // Called after the step, so the watcher sees what that frame drew. Frames run directly
            // through Game().Step() or by Press do not reach it.
            if (onFrame) {
                onFrame();
            }
        }
        return false;
    }

    // The glyph strip control (of those given) whose sprite draws control's text; -1 when none.
    LONG StripOf(LONG control, std::initializer_list<LONG> strips)
    {
        // The colour of a text is recognised by identity: the strip the widget draws with must be
        // the same object as the content of one of the given strip controls. The first match wins,
        // and a control missing from the form gives -1.
        const ControlWidget* w = game->Forms().GetTable()->FindWidget(Form(), control);
        if (w == nullptr) {
            return -1;
        }
        for (LONG s : strips) {
            if (w->GetStrip() != nullptr && w->GetStrip() == game->Forms().GetControlContent(Form(), s)) {
                return s;
            }
        }
        return -1;
    }

    // Presses button (0..3) by tap or key once the clock reads elapsed ms since the question was made.
    void Press(int button, bool byKey, int32_t elapsedMs)
    {
        // The elapsed time counts from the question, not from now, and the clock is only moved
        // forward. A target already passed leaves the clock alone, so a press planned for 0 ms
        // happens at the present reading.
        const DWORD now = TestGetClock();
        const DWORD target = questionTick + static_cast<DWORD>(elapsedMs);
        if (target > now) {
            TestAdvanceClock(target - now);
        }
        if (byKey) {
            game->Key(ANSWER_KEYS[static_cast<size_t>(button)]);
        } else {
            game->Tap(ANSWER_HITS[static_cast<size_t>(button)]);
        }
        // One frame is run so that the module has handled the press before the caller looks at its
        // state, signs and sounds.
        game->Step();
    }

    // Set by the tests to feed a Solver's Watch; may be left empty.
    std::function<void()> onFrame;
    // The base time for Press. StepToQuestion sets it; a test that steps to the question by itself
    // must set it by hand, as the flash test does.
    DWORD questionTick = 0;
    // Set by Start. Module() looks the module up with it, and Answer uses it to tell the exercise
    // that takes two presses.
    int32_t gameIndex = -1;

private:
    std::unique_ptr<harness::PlayGame> game;
};

// Reading a question and the numbers that flashed before it.
class Solver {
public:
    // One solver serves a whole series. For each question the order is Reset, then StepToQuestion
    // with Watch on its frames, then Solve, which reads the screen, works out the answer and
    // checks the question against the exercise's rules.
    virtual ~Solver() = default;
    // Called on every frame while the exercise presents, before the answers show.
    virtual void Watch(ExercisePlay&) {}
    // Drops what was gathered for the previous question; solvers that read everything from the
    // question's final screen need nothing here.
    virtual void Reset() {}
    virtual Solution Solve(ExercisePlay& play) = 0;
};

// An unreadable text is reported and leaves -1 in its place. The solvers check against answers of
// 0 and above, so such a button is not taken for a right one, and the rest of the question can
// still be examined.
Solution ReadAnswers(ExercisePlay& play)
{
    Solution s;
    for (int i = 0; i < 4; ++i) {
        int32_t v = -1;
        EXPECT_TRUE(ParseInt(play.AnswerText(i), &v)) << "answer " << i;
        s.values[static_cast<size_t>(i)] = v;
    }
    return s;
}

// Collects every button that shows the answer instead of stopping at the first, so that
// ExpectChoices can report an answer offered twice. It must therefore run before ExpectChoices.
void MarkRight(Solution* s, int64_t answer)
{
    for (int i = 0; i < 4; ++i) {
        if (s->values[static_cast<size_t>(i)] == answer) {
            s->right.insert(i);
        }
    }
}

// The choices of a single answer: the answer once, four distinct values, wrong ones near it.
void ExpectChoices(const Solution& s, int64_t answer)
{
    // The wrong choices have two ranges. An answer up to 10 has them within 1 to 10; a larger one
    // has them from 10 below to 9 above, so for 37 they lie in 27 to 46. The answer itself is
    // skipped, which is why 0 passes although it is outside 1 to 10.
    const std::set<int32_t> distinct(s.values.begin(), s.values.end());
    EXPECT_EQ(distinct.size(), 4u) << s.shown;
    EXPECT_EQ(s.right.size(), 1u) << s.shown;
    for (int32_t v : s.values) {
        if (v == answer) {
            continue;
        }
        if (answer <= 10) {
            EXPECT_TRUE(v >= 1 && v <= 10) << s.shown << " wrong " << v;
        } else {
            EXPECT_TRUE(v >= answer - 10 && v <= answer + 9) << s.shown << " wrong " << v;
        }
    }
}

// The line holds three numbers with two operators between them, five parts in all. Control 2
// carries it as one text, so the whole question can be read in a single call.
class ThreeNumbersSolver : public Solver {
public:
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        const std::u16string line = play.Text(2);
        s.shown = Utf16ToUtf8(line.c_str());
        const auto t = Split(line);
        int32_t x = 0, y = 0, z = 0;
        EXPECT_EQ(t.size(), 5u) << s.shown;
        // Nothing below makes sense without the three numbers, so an unreadable line fails and
        // returns with no right button marked.
        if (t.size() != 5 || !ParseInt(t[0], &x) || !ParseInt(t[2], &y) || !ParseInt(t[4], &z)) {
            ADD_FAILURE() << "unreadable line " << s.shown;
            return s;
        }
        const int32_t op1 = OperatorOf(t[1]);
        const int32_t op2 = OperatorOf(t[3]);
        int64_t first = 0, value = 0;
        // The line is worked out strictly from left to right. That agrees with the usual
        // precedence, because the levels that allow * or / require the first operator to be one of
        // them: 6 * 7 - 5 is 42 - 5 = 37. Each step must also divide evenly, so 7 / 2 fails at
        // once.
        EXPECT_TRUE(Apply(x, op1, y, &first)) << s.shown;
        EXPECT_TRUE(Apply(first, op2, z, &value)) << s.shown;
        const int32_t level = play.Host().GetLevel();
        // Levels 1 and 2 stay within 20, level 5 within 50, and levels 3, 4, 6 and 7 within 100.
        const int32_t limit = level <= 2 ? 20 : level == 5 ? 50 : 100;
        const bool mulDiv = level == 4 || level == 7;
        // Levels 1 and 3 only add; level 4 uses * or / in both places; level 7 needs it just in
        // the first, and its second operator is free. The others, 2, 5 and 6, mix + and -. The >=
        // and <= tests depend on the order of the OPERATOR_ values.
        if (level == 1 || level == 3) {
            EXPECT_TRUE(op1 == OPERATOR_ADD && op2 == OPERATOR_ADD) << s.shown;
        } else if (mulDiv) {
            EXPECT_GE(op1, OPERATOR_MULTIPLY) << s.shown;
            if (level == 4) {
                EXPECT_GE(op2, OPERATOR_MULTIPLY) << s.shown;
            }
        } else {
            EXPECT_TRUE(op1 <= OPERATOR_SUBTRACT && op2 <= OPERATOR_SUBTRACT) << s.shown;
        }
        EXPECT_TRUE(value >= 0 && value <= limit) << s.shown;
        if (op2 == OPERATOR_MULTIPLY) {
            EXPECT_LE(value, 100) << s.shown;
        }
        // Stricter than the range check above: taking away from a product or quotient must leave
        // something, so 2 * 3 - 6 = 0 is refused although 0 is otherwise a valid answer.
        if (op1 >= OPERATOR_MULTIPLY && op2 == OPERATOR_SUBTRACT) {
            EXPECT_GE(value, 1) << s.shown;
        }
        MarkRight(&s, value);
        ExpectChoices(s, value);
        return s;
    }
};

// The line has the form "o + o = 12", where each o is a place to fill. The right answers go into
// pairs and right stays empty, which is how Answer knows them apart.
class EquationMakerSolver : public Solver {
public:
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        const std::u16string line = play.Text(2);
        s.shown = Utf16ToUtf8(line.c_str());
        const auto t = Split(line);
        int32_t r = 0;
        if (t.size() != 5 || t[0] != u"o" || t[2] != u"o" || t[3] != u"=" || !ParseInt(t[4], &r)) {
            ADD_FAILURE() << "unreadable line " << s.shown;
            return s;
        }
        const int32_t op = OperatorOf(t[1]);
        EXPECT_GE(op, 0) << s.shown;
        // All sixteen ordered pairs are tried, including the same button twice. Order counts: with
        // 9 and 4 on the buttons and "o - o = 5", only 9 before 4 fits.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const int32_t p0 = s.values[static_cast<size_t>(i)];
                const int32_t p1 = s.values[static_cast<size_t>(j)];
                // Division here drops the remainder, unlike Apply: 7 and 2 make 3, so that pair is
                // right for "o / o = 3". A divisor of 0 gives -1, which cannot equal the right
                // side, as ParseInt reads no negative numbers.
                const int64_t v = op == OPERATOR_DIVIDE ? (p1 != 0 ? p0 / p1 : -1) : 0;
                int64_t w = v;
                if (op != OPERATOR_DIVIDE) {
                    Apply(p0, op, p1, &w);
                }
                if (w == r) {
                    s.pairs.push_back({i, j});
                }
            }
        }
        EXPECT_FALSE(s.pairs.empty()) << s.shown;
        // With four distinct values a pair of buttons stands for exactly one pair of operands.
        const std::set<int32_t> distinct(s.values.begin(), s.values.end());
        EXPECT_EQ(distinct.size(), 4u) << s.shown;
        return s;
    }
};

// The answer joins the highest and the lowest of four numbers; the two between them are only there
// to be passed over. With 4, 9, 2, 7 and "-" it is 9 - 2 = 7. The highest is always the left
// operand, so a difference is not negative and a quotient has the larger number on top.
class HighAndLowSolver : public Solver {
public:
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        std::vector<int32_t> numbers;
        for (LONG c : {6, 5, 4, 3}) {
            int32_t v = 0;
            EXPECT_TRUE(ParseInt(play.Text(c), &v)) << "control " << c;
            numbers.push_back(v);
            s.shown += std::to_string(v) + " ";
        }
        const int32_t op = OperatorOf(play.Text(7));
        s.shown += Utf16ToUtf8(play.Text(7).c_str());
        std::vector<int32_t> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::set<int32_t>(numbers.begin(), numbers.end()).size(), 4u) << s.shown;
        const int32_t high = sorted[3];
        const int32_t low = sorted[0];
        const int32_t level = play.Host().GetLevel();
        // Levels up to 3 stay within 20, level 4 within 50 and higher ones within 100. The limit
        // applies to adding and subtracting; the other operators have bounds of their own.
        const int32_t limit = level <= 3 ? 20 : level == 4 ? 50 : 100;
        if (op <= OPERATOR_SUBTRACT) {
            EXPECT_TRUE(high >= 3 && high <= limit && low >= 0 && low <= high - 3) << s.shown;
        } else if (op == OPERATOR_MULTIPLY) {
            EXPECT_TRUE(low >= 1 && high <= 9 && high - low >= 3) << s.shown;
        } else {
            // For a division the lowest number and the quotient are treated like the two factors
            // of a product: the quotient is at most 9 and at least 3 more than the lowest. 12 and
            // 2 pass, since 6 - 2 = 4; 12 and 3 do not, since 4 - 3 = 1. Testing low >= 1 first
            // keeps the remainder from being taken with 0.
            EXPECT_TRUE(low >= 1 && high % low == 0 && high / low <= 9 && high / low - low >= 3) << s.shown;
        }
        int64_t answer = 0;
        EXPECT_TRUE(Apply(high, op, low, &answer)) << s.shown;
        MarkRight(&s, answer);
        ExpectChoices(s, answer);
        return s;
    }
};

// The operands are told apart by control, 13 on the left and 12 on the right, not by where they
// are at the moment. The parts move about, so their positions say nothing about the order.
class MovingNumbersSolver : public Solver {
public:
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        int32_t a = 0, b = 0;
        EXPECT_TRUE(ParseInt(play.Text(13), &a));
        EXPECT_TRUE(ParseInt(play.Text(12), &b));
        const int32_t op = OperatorOf(play.Text(3));
        s.shown = std::to_string(a) + " " + Utf16ToUtf8(play.Text(3).c_str()) + " " + std::to_string(b);
        int64_t answer = 0;
        EXPECT_TRUE(Apply(a, op, b, &answer)) << s.shown;
        // The answer texts are read as plain digits, so a negative result could not be offered on
        // a button.
        EXPECT_GE(answer, 0) << s.shown;
        MarkRight(&s, answer);
        ExpectChoices(s, answer);
        return s;
    }
};

// Reads the line frame by frame: a number that appears after an empty frame is a new one.
class FlashingNumbersSolver : public Solver {
public:
    // Has to run before the frames of the next question; numbers left from the last one would
    // otherwise enter both the count and the sum.
    void Reset() override
    {
        seen.clear();
        last.clear();
    }
    void Watch(ExercisePlay& play) override
    {
        const std::u16string now = play.Text(2);
        // A number is recorded on the change from an empty line to a filled one. One that stands
        // for many frames counts once, and the same value shown twice in a row counts twice,
        // because the line is empty in between: the frames 3, 3, empty, 3 give 3 and 3.
        if (!now.empty() && last.empty()) {
            int32_t v = -1;
            EXPECT_TRUE(ParseInt(now, &v));
            seen.push_back(v);
        }
        last = now;
    }
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        const int32_t level = play.Host().GetLevel();
        // How many numbers a question flashes, indexed by levels 0 to 8. The drop from 7 back to 5
        // at level 5 goes with the wider range checked below: levels up to 4 use 1 to 5, later
        // ones 0 to 9.
        static const int32_t COUNTS[] = {3, 4, 5, 6, 7, 5, 6, 7, 7};
        EXPECT_EQ(static_cast<int32_t>(seen.size()), COUNTS[level]);
        int32_t sum = 0;
        for (int32_t v : seen) {
            EXPECT_TRUE(level <= 4 ? v >= 1 && v <= 5 : v >= 0 && v <= 9) << v;
            sum += v;
            s.shown += std::to_string(v) + " ";
        }
        // By the time the answers show the line is empty again, so the sum can come only from what
        // Watch gathered.
        EXPECT_TRUE(play.Text(2).empty());
        MarkRight(&s, sum);
        ExpectChoices(s, sum);
        return s;
    }
    std::vector<int32_t> seen;
    std::u16string last;
};

// A number's colour is the strip it is drawn with, and the answer is the sum of the numbers in the
// colour that the assignment names. The solver also checks the level's limits and how the numbers
// are scattered.
class ColouredNumbersSolver : public Solver {
public:
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        // The assignment names the colour; its strip: a blue (1), b red (4), c green (2), d yellow (3).
        const std::u16string assignment = play.Host().GetAssignmentText();
        const char* keys[] = {"Assignment_a", "Assignment_b", "Assignment_c", "Assignment_d"};
        // Parallel to keys and not in numeric order: the second key belongs to strip 4, the third
        // to 2 and the fourth to 3.
        const LONG strips[] = {1, 4, 2, 3};
        LONG target = -1;
        for (int k = 0; k < 4; ++k) {
            if (assignment == std::u16string(play.Game().App().GetText("ColouredNumbersCalculation", keys[k]))) {
                target = strips[k];
            }
        }
        EXPECT_NE(target, -1) << Utf16ToUtf8(assignment.c_str());
        struct Item {
            int32_t value;
            LONG strip;
            ControlRect rect;
        };
        std::vector<Item> items;
        // Controls 6 to 17 are twelve possible places. A level that shows fewer numbers leaves the
        // rest hidden or empty, and those must not count as items.
        for (LONG c = 6; c <= 17; ++c) {
            if (!play.Game().Visible(c, play.Form()) || play.Text(c).empty()) {
                continue;
            }
            Item item{};
            EXPECT_TRUE(ParseInt(play.Text(c), &item.value)) << c;
            item.strip = play.StripOf(c, {1, 2, 3, 4});
            item.rect = play.Game().Rect(c, play.Form());
            items.push_back(item);
        }
        // Per level: the number of items, the number of colours, the fewest items in the asked
        // colour, the bound the values stay below, and the highest sum. Level 9 shows 12 items in
        // 4 colours, at least 3 of them in the asked one, with values 0 to 19 and a sum up to 100.
        // A level without an entry makes at() throw, so levels added to EXERCISES need one here.
        static const std::map<int32_t, std::array<int32_t, 5>> LEVELS = {
            {0, {4, 2, 1, 10, 20}},  {1, {6, 2, 1, 10, 50}},  {2, {8, 2, 1, 10, 50}},   {3, {6, 3, 2, 20, 100}},
            {4, {8, 3, 2, 20, 100}}, {5, {8, 4, 2, 20, 100}}, {8, {10, 4, 3, 20, 100}}, {9, {12, 4, 3, 20, 100}},
        };
        const auto& p = LEVELS.at(play.Host().GetLevel());
        EXPECT_EQ(static_cast<int32_t>(items.size()), p[0]);
        std::set<LONG> colours;
        int targets = 0;
        int zeros = 0;
        int32_t sum = 0;
        for (const Item& item : items) {
            colours.insert(item.strip);
            EXPECT_TRUE(item.value >= 0 && item.value < p[3]) << item.value;
            zeros += item.value == 0 ? 1 : 0;
            if (item.strip == target) {
                ++targets;
                sum += item.value;
            }
            s.shown += std::to_string(item.value) + "/" + std::to_string(item.strip) + " ";
        }
        // An item whose strip was not recognised enters the set as -1, which would be counted as a
        // colour here; the next check rules that out.
        EXPECT_EQ(static_cast<int32_t>(colours.size()), p[1]) << s.shown;
        EXPECT_FALSE(colours.count(-1)) << s.shown;
        EXPECT_TRUE(colours.count(target)) << s.shown;
        EXPECT_GE(targets, p[2]) << s.shown;
        EXPECT_LE(sum, p[4]) << s.shown;
        // Zeros: the first colours may each bring one, later items at most one and only while none came before.
        EXPECT_LE(zeros, p[1] + 1) << s.shown;
        // Placed inside the scatter area, below the panel when it is in, none in another's margin.
        const ControlRect area = play.Game().Rect(5, play.Form());
        // This rectangle comes from the default form, while the scatter area comes from the module
        // form. The panel's present height is added to the top of the play area to get the panel's
        // lower edge.
        ControlRect playArea = play.Game().Rect(PLAY_AREA);
        for (size_t i = 0; i < items.size(); ++i) {
            const ControlRect& r = items[i].rect;
            EXPECT_TRUE(r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
                        r.y + r.height <= area.y + area.height)
                << s.shown << " item " << i;
            EXPECT_GE(r.y, playArea.y + play.Host().GetPanelHeight()) << "under the panel";
            for (size_t j = 0; j < i; ++j) {
                ControlRect g = items[j].rect;
                // The earlier item grows by 10 to the left and above, but the extra 15 in width
                // and height leaves only 5 to the right and below: an item from 50 to 70 becomes
                // 40 to 75. As the margin is uneven, it matters that the earlier item is the one
                // that grows.
                g.x -= 10;
                g.y -= 10;
                g.width += 15;
                g.height += 15;
                EXPECT_EQ(RectsOverlap(r, g), 0) << s.shown << " items " << j << " and " << i;
            }
        }
        MarkRight(&s, sum);
        ExpectChoices(s, sum);
        return s;
    }
};

// The lit boxes stand for the numbers on their labels, and the answer is their sum: 2, 5 and 9 lit
// make 16.
class LitBoxesSolver : public Solver {
public:
    Solution Solve(ExercisePlay& play) override
    {
        Solution s = ReadAnswers(play);
        int lit = 0;
        int32_t sum = 0;
        for (size_t b = 0; b < LIT_BOX_CONTROLS.size(); ++b) {
            const std::u16string box = play.Text(LIT_BOX_CONTROLS[b]);
            int32_t label = 0;
            EXPECT_TRUE(ParseInt(play.Text(LIT_LABEL_CONTROLS[b]), &label));
            EXPECT_EQ(label, static_cast<int32_t>(b) + 1) << "the keypad map";
            EXPECT_TRUE(box == u"1" || box == u"0");
            const bool on = box == u"1";
            // The label must agree with its box: strip 2 when the box reads 1, strip 1 when it
            // reads 0.
            EXPECT_EQ(play.StripOf(LIT_LABEL_CONTROLS[b], {1, 2}), on ? 2 : 1) << "label " << label;
            if (on) {
                ++lit;
                sum += label;
                s.shown += std::to_string(label) + " ";
            }
        }
        // Level 0 lights two boxes, and each further level one more.
        EXPECT_EQ(lit, play.Host().GetLevel() + 2);
        MarkRight(&s, sum);
        ExpectChoices(s, sum);
        return s;
    }
};

// Any index without a case of its own gets the solver for the lit boxes, so a new exercise needs
// its case here or it will be read by the wrong rules.
std::unique_ptr<Solver> SolverFor(int32_t gameIndex)
{
    switch (gameIndex) {
        case GAME_THREE:
            return std::make_unique<ThreeNumbersSolver>();
        case GAME_MAKER:
            return std::make_unique<EquationMakerSolver>();
        case GAME_HIGH_LOW:
            return std::make_unique<HighAndLowSolver>();
        case GAME_MOVING:
            return std::make_unique<MovingNumbersSolver>();
        case GAME_FLASHING:
            return std::make_unique<FlashingNumbersSolver>();
        case GAME_COLOURED:
            return std::make_unique<ColouredNumbersSolver>();
        default:
            return std::make_unique<LitBoxesSolver>();
    }
}

// levelTable is the number LevelTable knows the exercise by, which differs from gameIndex.
// seriesLevel must be among the offered levels or Start fails. The last entry of levels is the one
// used by the screen test and by the test with emptied forms, so its position matters.
struct ExerciseCase {
    const char* name;
    int32_t gameIndex;
    int32_t levelTable;
    std::vector<int32_t> levels;
    int32_t seriesLevel;
};

const ExerciseCase EXERCISES[] = {
    {"ThreeNumbers", GAME_THREE, 5, {1, 2, 3, 4, 5, 6, 7}, 4},
    {"EquationMaker", GAME_MAKER, 28, {2, 3, 4, 5, 6, 7, 8}, 8},
    {"HighAndLow", GAME_HIGH_LOW, 12, {2, 3, 4, 5, 6, 7}, 7},
    {"MovingNumbers", GAME_MOVING, 13, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 5},
    {"FlashingNumbers", GAME_FLASHING, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
    {"ColouredNumbersCalculation", GAME_COLOURED, 15, {0, 1, 2, 3, 4, 5, 8, 9}, 9},
    {"LitBoxes", GAME_LIT, 19, {0, 1, 2, 3, 4}, 2},
};

// The name becomes part of the test's name, where googletest allows only letters, digits and
// underscores and wants each name once.
std::string CaseName(const ::testing::TestParamInfo<ExerciseCase>& info)
{
    return info.param.name;
}

// The time within which a right answer still gets full points, as the plans in PlaysASeries use
// it; 0 when the table has no such level.
int32_t ReferenceTime(int32_t table, int32_t level)
{
    LevelTable t;
    const LevelParams* p = t.GetLevelParams(table, level);
    return p != nullptr ? p->referenceTime : 0;
}

// Answers the question: a right one (first of the right buttons, or the first right pair), or a wrong one.
void Answer(ExercisePlay& play, const Solution& s, bool right, bool byKey, int32_t elapsedMs)
{
    // The index is tested as well as the pairs, so that EquationMaker goes through the two presses
    // even when no pair was found.
    if (!s.pairs.empty() || play.gameIndex == GAME_MAKER) {
        std::pair<int, int> pair{0, 0};
        if (right) {
            pair = s.pairs.front();
        } else {
            // A pair whose value is not the right side.
            bool found = false;
            for (int i = 0; i < 4 && !found; ++i) {
                for (int j = 0; j < 4 && !found; ++j) {
                    // The first of the sixteen pairs that is not right is taken, which may well be
                    // the same button twice.
                    if (std::find(s.pairs.begin(), s.pairs.end(), std::make_pair(i, j)) == s.pairs.end()) {
                        pair = {i, j};
                        found = true;
                    }
                }
            }
        }
        // Both times count from the question, so they do not add up: for 100 ms the first press
        // comes at 50 and the second at 100, and the answer as a whole takes the time asked for.
        play.Press(pair.first, byKey, elapsedMs / 2);
        // The first press decides nothing: no sign, the line shows the first operand.
        EXPECT_FALSE(play.Game().Visible(PLAY_CORRECT_SIGN));
        EXPECT_FALSE(play.Game().Visible(PLAY_WRONG_SIGN));
        const std::string first = std::to_string(s.values[static_cast<size_t>(pair.first)]);
        // The first part of the line has changed from o to the chosen value.
        EXPECT_EQ(Split(play.Text(2)).at(0), std::u16string(first.begin(), first.end()));
        EXPECT_EQ(play.Module()->GetState(), MODULE_STATE_ASKING);
        play.Press(pair.second, byKey, elapsedMs);
        return;
    }
    int button = 0;
    if (right) {
        // The set is ordered, so this is the lowest button; for a wrong answer the loop below
        // finds the lowest button that is not right.
        button = *s.right.begin();
    } else {
        while (s.right.count(button)) {
            ++button;
        }
    }
    play.Press(button, byKey, elapsedMs);
}

class EquationsAndSumsPlayTest : public ::testing::TestWithParam<ExerciseCase> {};

// Ten questions: right in the reference time by tap and by key, right but late, wrong, then right again; each
// verdict with its sound, sign and score, the series score and the end of the series.
TEST_P(EquationsAndSumsPlayTest, PlaysASeries)
{
    const ExerciseCase& c = GetParam();
    ExercisePlay play;
    ASSERT_TRUE(play.Game().Ready());
    auto solver = SolverFor(c.gameIndex);
    // The solver is captured by reference and must live as long as frames are watched.
    // StepToQuestion is what calls onFrame, and it runs only within this test.
    play.onFrame = [&] { solver->Watch(play); };
    ASSERT_TRUE(play.Start(c.gameIndex, c.seriesLevel, 12345));
    const int32_t ref = ReferenceTime(c.levelTable, c.seriesLevel);
    struct Plan {
        bool right;
        bool key;
        int32_t elapsed;
        uint32_t score;
    };
    // A right answer earns 100 up to the reference time and after it 100 times the reference over
    // the time taken, rounded down: one and a half times gives 66, twice gives 50. Wrong answers
    // earn 0 at any speed. The tap at ref - 1 and the key at exactly ref lie on the full-score
    // side of the limit.
    const Plan plans[10] = {
        {true, false, ref / 2, 100}, {true, true, ref, 100},      {true, false, ref * 3 / 2, 66},
        {false, true, ref / 3, 0},   {true, false, 10, 100},      {false, false, ref, 0},
        {true, true, ref * 2, 50},   {true, false, ref / 4, 100}, {true, true, 0, 100},
        {true, false, ref - 1, 100},
    };
    uint32_t scoreSum = 0;
    for (int q = 0; q < 10; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        solver->Reset();
        ASSERT_TRUE(play.StepToQuestion()) << "no question";
        const Solution s = solver->Solve(play);
        const Plan& p = plans[q];
        // Cleared just before the answer, so that the last sound in the list belongs to this
        // answer and not to the question before it.
        play.Game().ClearSounds();
        Answer(play, s, p.right, p.key, p.elapsed);
        SCOPED_TRACE(s.shown);
        EXPECT_EQ(play.Module()->GetState(), MODULE_STATE_ANSWERED);
        EXPECT_EQ(play.Game().Visible(PLAY_CORRECT_SIGN), p.right);
        EXPECT_EQ(play.Game().Visible(PLAY_WRONG_SIGN), !p.right);
        ASSERT_FALSE(play.Game().Sounds().empty());
        EXPECT_EQ(play.Game().Sounds().back().slot, p.right ? SOUND_CORRECT : SOUND_WRONG);
        ModuleResult result;
        play.Module()->GetResult(&result);
        EXPECT_EQ(result.correct, p.right ? 1 : 0);
        EXPECT_EQ(result.score, p.score);
        scoreSum += p.score;
        AnswerTotals totals;
        play.Host().GetAnswerTotals(&totals);
        // The host's totals run over the whole series, so they are compared after each question
        // with a count and a sum kept here.
        EXPECT_EQ(totals.answers, static_cast<uint32_t>(q + 1));
        EXPECT_EQ(totals.scoreSum, scoreSum);
    }
    // 716 points over ten, two wrong: 71 - 20.
    ASSERT_TRUE(play.Game().StepUntil([&] { return play.Game().App().GetMode() != APP_MODE_PLAY; }, 200));
    EXPECT_EQ(play.Host().GetResultPercent(), 51u);
    // Progress is looked up after the series has ended, and its arrays are indexed by level
    // number, not by the position given to StartPlan. Two wrong answers keep allCorrect at 0.
    const ModuleProgress* progress = play.Host().GetModuleProgress(c.gameIndex);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->bestPercent[static_cast<size_t>(c.seriesLevel)], 51);
    EXPECT_EQ(progress->allCorrect[static_cast<size_t>(c.seriesLevel)], 0);
}

// Every offered level over several seeds: every question valid by the rules, exactly the answers they allow.
TEST_P(EquationsAndSumsPlayTest, EveryOfferedLevelAsksOnlyValidQuestions)
{
    const ExerciseCase& c = GetParam();
    for (size_t li = 0; li < c.levels.size(); ++li) {
        const int32_t level = c.levels[li];
        // The flashing numbers take many frames a question: fewer seeds there.
        const int seeds = c.gameIndex == GAME_FLASHING ? 1 : 3;
        for (int seed = 0; seed < seeds; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            // Each level and seed gets a game of its own, so one series cannot influence the next.
            ExercisePlay play;
            ASSERT_TRUE(play.Game().Ready());
            auto solver = SolverFor(c.gameIndex);
            play.onFrame = [&] { solver->Watch(play); };
            // The two factors give every combination its own shift: three seeds add at most 23757,
            // less than one level step of 104729. The third seed at the second level gives 23757 +
            // 104729 = 128486.
            ASSERT_TRUE(play.Start(c.gameIndex, level, static_cast<DWORD>(7919 * (seed + 1) + 104729 * li)));
            for (int q = 0; q < 10; ++q) {
                solver->Reset();
                ASSERT_TRUE(play.StepToQuestion()) << "question " << q;
                const Solution s = solver->Solve(play);
                // A right answer on odd questions, a wrong one on even: both verdicts must follow the rules.
                const bool right = q % 2 == 1;
                // Keys are used on questions 0, 3, 6 and 9 and taps on the others. Together with
                // the odd and even rule this covers all four cases: 3 and 9 are right by key, 1 is
                // right by tap, 0 is wrong by key and 2 is wrong by tap.
                Answer(play, s, right, q % 3 == 0, 100);
                ModuleResult result;
                play.Module()->GetResult(&result);
                ASSERT_EQ(result.correct, right ? 1 : 0) << s.shown;
                // The checks inside the solver do not end the test by themselves; stopping here
                // keeps one broken question from being followed by the messages of all remaining
                // levels and seeds.
                if (::testing::Test::HasFailure()) {
                    return;
                }
            }
            ASSERT_TRUE(play.Game().StepUntil([&] { return play.Game().App().GetMode() != APP_MODE_PLAY; }, 200));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exercises, EquationsAndSumsPlayTest, ::testing::ValuesIn(EXERCISES), CaseName);

// The module forms of these exercises with no controls at all: every exercise still builds its questions, draws
// and takes answers to the end of a series, and the pack lint would refuse such a pack.
TEST(EquationsAndSumsBadPackTest, ExercisesOnFormsWithoutControlsPlayASeries)
{
    const std::set<uint32_t> offsets = {0x090, 0x0A0, 0x0F0, 0x100, 0x150};
    auto emptied = [&](uint32_t id) {
        // The low four bits of a form id select the display variant, so masking them off matches
        // every variant of a form: offsets 0x0A0 to 0x0AF all count as 0x0A0. Ids below the base
        // are ruled out first, because the unsigned subtraction would wrap around.
        return id >= MODULE_FORM_BASE && offsets.count((id - MODULE_FORM_BASE) & ~0xFu) != 0;
    };
    for (const ExerciseCase& c : EXERCISES) {
        SCOPED_TRACE(c.name);
        harness::PlayGameOptions options;
        options.prepare = [&](const harness::TempFolder& folder) {
            const std::string pack = folder.File("MindSprint.dat");
            // The changed pack is built from the original under a temporary name and then renamed,
            // so MindSprint.dat is replaced by a finished file in a single step.
            ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                             [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                                 if (emptied(id)) {
                                                     controls.clear();
                                                 }
                                             }));
            ASSERT_EQ(rename((pack + ".new").c_str(), pack.c_str()), 0);
        };
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        PlayController& host = game.Controller();
        // The lint names controls these forms no longer have.
        FormTable* table = game.Forms().GetTable();
        for (const PackLintForm& form : PACK_LINT_FORMS) {
            if (!emptied(form.base) || form.controlCount == 0) {
                continue;
            }
            // The form at base + 1 stands for its variants here. It is loaded just for this check,
            // where a negative index from FindControl means the control is gone, and unloaded
            // again before the game goes on.
            ASSERT_EQ(table->LoadForm(static_cast<LONG>(form.base + 1)), 0);
            EXPECT_LT(table->FindControl(table->FindForm(static_cast<LONG>(form.base + 1)), form.controls[0].control),
                      0)
                << form.name;
            table->UnloadForm(static_cast<LONG>(form.base + 1));
        }
        int n = -1;
        // The same search for the level's position that Start makes; it is repeated because this
        // test drives PlayGame directly, without ExercisePlay.
        for (int k = 0; k < 10 && n < 0; ++k) {
            if (host.GetNthAvailableLevel(c.gameIndex, k) == c.levels.back()) {
                n = k;
            }
        }
        ASSERT_GE(n, 0);
        game.App().StartPlan(0, c.gameIndex, n);
        CloseHelpBox(game);
        ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        GameModule* module = host.GetModule(c.gameIndex);
        for (int q = 0; q < 10; ++q) {
            // With the question's controls gone the right answer cannot be read, so the wait goes
            // by the module's state, and the keys are pressed without regard to the verdict.
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600)) << q;
            // EquationMaker takes two presses; the others one.
            game.Key(ANSWER_KEYS[static_cast<size_t>(q % 4)]);
            game.Step();
            // Still asking after one key means that the exercise wants a second operand.
            if (module->GetState() == MODULE_STATE_ASKING) {
                game.Key(VK_UP);
                game.Step();
            }
            ASSERT_EQ(module->GetState(), MODULE_STATE_ANSWERED) << q;
        }
        EXPECT_TRUE(game.StepUntil([&] { return game.App().GetMode() != APP_MODE_PLAY; }, 200));
    }
}

// Frame by frame at level 0: number i stands on calls 55i + 1 .. 55i + 46 of the exercise's frame step, then the
// line is empty for nine; presses before call 166 change nothing, and the answer time starts there.
TEST(EquationsAndSumsFlashTest, NumbersStandTheirFramesAndTheAnswersWait)
{
    ExercisePlay play;
    ASSERT_TRUE(play.Game().Ready());
    ASSERT_TRUE(play.Start(GAME_FLASHING, 0, 777));
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        ASSERT_TRUE(play.Game().StepUntil([&] { return !play.Text(2).empty(); }, 400));
        // This frame ran call 1.
        std::vector<std::u16string> shown = {play.Text(2)};
        for (int call = 2; call <= 165; ++call) {
            // Call 60 falls while the second number stands, and call 165 is the last empty frame
            // before the answers. A press accepted at either would bring up a sign or the answers
            // early.
            if (call == 60 || call == 165) {
                play.Game().Key(ANSWER_KEYS[0]);
            }
            play.Game().Step();
            shown.push_back(play.Text(2));
            ASSERT_FALSE(play.AnswersShown()) << "call " << call;
            ASSERT_FALSE(play.Game().Visible(PLAY_CORRECT_SIGN) || play.Game().Visible(PLAY_WRONG_SIGN));
        }
        for (int i = 0; i < 3; ++i) {
            // shown[n - 1] holds what call n drew. The second number therefore starts at index 55
            // and stands on calls 56 to 101, and the line is empty on calls 102 to 110.
            const std::u16string number = shown[static_cast<size_t>(55 * i)];
            int32_t v = 0;
            ASSERT_TRUE(ParseInt(number, &v));
            EXPECT_TRUE(v >= 1 && v <= 5);
            for (int call = 55 * i + 1; call <= 55 * i + 46; ++call) {
                EXPECT_EQ(shown[static_cast<size_t>(call - 1)], number) << "call " << call;
            }
            for (int call = 55 * i + 47; call <= 55 * i + 55; ++call) {
                EXPECT_TRUE(shown[static_cast<size_t>(call - 1)].empty()) << "call " << call;
            }
        }
        const DWORD before = TestGetClock();
        play.Game().Step();
        ASSERT_TRUE(play.AnswersShown()) << "call 166";
        // StepToQuestion was not used here, so the base time that Press counts from is set by
        // hand.
        play.questionTick = before;
        EXPECT_EQ(play.Module()->GetState(), MODULE_STATE_ASKING);
        EXPECT_EQ(play.Module()->GetElapsedMs(), static_cast<int32_t>(TestGetClock() - before))
            << "timed from call 166";
        // Whether the answer is right does not matter; it is given so that the series moves on to
        // the next question.
        play.Press(q % 4, true, 500);
    }
}

// The variant is the number added to a module's form offset, so each profile must be paired with
// the form that the game picks for it; the screen test asserts this.
struct Screen {
    const char* profile;
    int variant;
};
const Screen SCREENS[] = {{"vga-480x640", 0},      {"pocketpc-240x320", 1}, {"pocketpc-320x240", 2},
                          {"pocketpc-320x320", 3}, {"wvga-480x800", 4},     {"wqvga-240x400", 5}};

// Touching edges count as inside: a rectangle equal to the area passes.
bool Inside(const ControlRect& r, const ControlRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

std::string FramePath(const std::string& name)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/frames";
    // A failure to create the folder is not reported here, as the tests expect the saving of the
    // picture itself to succeed.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + name + ".png";
}

// The controls that show each exercise's question.
std::vector<LONG> QuestionControls(int32_t gameIndex)
{
    // The list may name controls that the present question does not use; the caller skips those
    // that are hidden.
    switch (gameIndex) {
        case GAME_THREE:
        case GAME_MAKER:
        case GAME_FLASHING:
            return {2};
        case GAME_HIGH_LOW:
            return {3, 4, 5, 6, 7};
        case GAME_MOVING:
            return {3, 12, 13};
        case GAME_COLOURED:
            return {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        default:
            return {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    }
}

class EquationsAndSumsScreenTest : public ::testing::TestWithParam<Screen> {};

// Each exercise's question on the display variant, drawn by the real display and saved as PNG (FlashingNumbers
// also mid-flash); what it shows lies in the play area and below the assignment panel's band.
TEST_P(EquationsAndSumsScreenTest, QuestionsDrawInsideThePlayArea)
{
    const Screen& screen = GetParam();
    for (const ExerciseCase& c : EXERCISES) {
        SCOPED_TRACE(c.name);
        ExercisePlay play(screen.profile);
        ASSERT_TRUE(play.Game().Ready());
        ASSERT_TRUE(play.Start(c.gameIndex, c.levels.back(), 4242));
        // Makes sure that the profile really led to the intended variant; otherwise the pictures
        // would be saved under the wrong variant's name.
        ASSERT_EQ(play.Form(), static_cast<LONG>(MODULE_FORM_BASE + GetModuleTable()[c.gameIndex].formOffset +
                                                 static_cast<uint32_t>(screen.variant)));
        const std::string stem = std::string(c.name) + "-variant" + std::to_string(screen.variant);
        if (c.gameIndex == GAME_FLASHING) {
            ASSERT_TRUE(play.Game().StepUntil([&] { return !play.Text(2).empty(); }, 200));
            play.Game().Step(5);
            EXPECT_TRUE(harness::SaveFrameBufferPng(FramePath(stem + "-flash")));
            EXPECT_TRUE(Inside(play.Game().Rect(2, play.Form()), play.Game().Rect(PLAY_AREA)));
        }
        // More frames than the default limit, because the flashing exercise runs here at its last
        // level with seven numbers; at the level 0 pace of 55 frames each, those alone would take
        // 385 of the usual 400.
        ASSERT_TRUE(play.StepToQuestion(600));
        // Let the panel settle (or hold, for the exercises that keep it in) before the picture is taken.
        play.Game().Step(20);
        EXPECT_TRUE(harness::SaveFrameBufferPng(FramePath(stem)));
        const ControlRect area = play.Game().Rect(PLAY_AREA);
        // Read after the panel has had its 20 frames, so it is the lower edge that matches the
        // picture just saved.
        const int32_t panelBottom = area.y + play.Host().GetPanelHeight();
        for (LONG control : QuestionControls(c.gameIndex)) {
            if (!play.Game().Visible(control, play.Form())) {
                continue;
            }
            const ControlRect r = play.Game().Rect(control, play.Form());
            EXPECT_TRUE(Inside(r, area)) << "control " << control;
            // The parts of MovingNumbers have the whole play area to themselves except while the
            // panel moves, so for them being inside the area is all that can be asked.
            if (c.gameIndex != GAME_MOVING) {
                EXPECT_GE(r.y, panelBottom) << "control " << control;
            }
        }
        if (c.gameIndex == GAME_COLOURED) {
            // The scatter area lies wholly below the panel's fully-in place, as the panel stays in.
            const ControlRect scatter = play.Game().Rect(5, play.Form());
            EXPECT_TRUE(Inside(scatter, area));
            EXPECT_GE(scatter.y, panelBottom);
        }
        if (c.gameIndex == GAME_MOVING) {
            // The layout rectangle: inside the area, below the panel, wide enough for the row of the widest parts.
            const ControlRect layout = play.Game().Rect(2, play.Form());
            EXPECT_TRUE(Inside(layout, area));
            EXPECT_GT(layout.y, panelBottom);
            const int32_t w3 = play.Game().Rect(3, play.Form()).width;
            const int32_t w12 = play.Game().Rect(12, play.Form()).width;
            const int32_t w13 = play.Game().Rect(13, play.Form()).width;
            // Room for two parts as wide as control 12, one of control 13 and one of control 3,
            // plus two gaps of w3 + w12 / 2 + 6. With widths 40, 30 and 10 that is 80 + 30 + 10 +
            // 2 * 36 = 192.
            EXPECT_GE(layout.width, 2 * w12 + w13 + w3 + 2 * (w3 + w12 / 2 + 6));
        }
    }
}

// Through a whole question on every variant, MovingNumbers' parts stay within one step of the area they bounce in.
TEST_P(EquationsAndSumsScreenTest, MovingPartsStayWithinAStepOfTheirArea)
{
    const Screen& screen = GetParam();
    // One level for each speed: parts move 2 a step below level 3 and 6 from there on.
    for (int32_t level : {2, 8}) {
        ExercisePlay play(screen.profile);
        ASSERT_TRUE(play.Game().Ready());
        ASSERT_TRUE(play.Start(GAME_MOVING, level, 999 + static_cast<DWORD>(level)));
        const int32_t speed = level < 3 ? 2 : 6;
        for (int q = 0; q < 3; ++q) {
            ASSERT_TRUE(play.StepToQuestion());
            for (int frame = 0; frame < 150; ++frame) {
                play.Game().Step();
                ControlRect area = play.Game().Rect(PLAY_AREA);
                // While the panel moves, the area begins at its lower edge. It is worked out again
                // on every frame because the panel's height can change between frames.
                if (play.Host().IsPanelMoving()) {
                    area.y += play.Host().GetPanelHeight();
                    area.height -= play.Host().GetPanelHeight();
                }
                for (LONG part : {3, 12, 13}) {
                    const ControlRect r = play.Game().Rect(part, play.Form());
                    ControlRect loose = area;
                    // A part may overshoot the edge by one step before it turns back, so the area
                    // grows by the speed on each side: at speed 6 an area from 0 to 240 allows -6
                    // to 246. The size grows by twice the speed to make up for the shifted corner.
                    loose.x -= speed;
                    loose.y -= speed;
                    loose.width += 2 * speed;
                    loose.height += 2 * speed;
                    ASSERT_TRUE(Inside(r, loose)) << "part " << part << " frame " << frame << " at " << r.x << ","
                                                  << r.y << " variant " << screen.variant;
                }
            }
            // Any button will do, since the press only serves to bring on the next question.
            play.Press(0, false, 100);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, EquationsAndSumsScreenTest, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Screen>& paramInfo) {
                             // The name is built from the variant number because the profile names
                             // contain hyphens, which googletest does not allow in parameter
                             // names.
                             return std::string("variant") + std::to_string(paramInfo.param.variant);
                         });

}  // namespace
