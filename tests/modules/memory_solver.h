// The memory exercises as a player meets them: every frame of a question's presentation watched on the screen, and
// from what was shown and the exercises' rules, the right answer (the buttons, or the keys in order) and every rule
// the question breaks. Nothing here reads an exercise's own fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/exercise_harness.h"

namespace memory {

// Game indices of the nine exercises.
constexpr int32_t GAME_NUMBER_CHANGE = 15;
constexpr int32_t GAME_NEW_NUMBER = 16;
constexpr int32_t GAME_COLOURED_NUMBERS = 17;
constexpr int32_t GAME_PICTURE_MEMORY = 18;
constexpr int32_t GAME_FLASH_MEMORY = 19;
constexpr int32_t GAME_COLOURED_CIRCLES = 20;
constexpr int32_t GAME_NUMBER_MEMORY = 21;
constexpr int32_t GAME_PICTURE_POSITION = 22;
constexpr int32_t GAME_SHAPE_POSITION = 23;

// One frame of a question as the screen shows it. Call n is the frame of the exercise's n-th update after its
// question was built; call 0 is the frame that built it.
struct CallView {
    int call = 0;
    int state = 0;
    bool formShown = false;  // the exercise's form is visible and opaque, with no fade running
    bool fading = false;
    std::vector<harness::ShownControl> controls;  // by control id
    std::array<std::u16string, 4> answers;
    std::array<LONG, 4> answerStrips{};  // the module-form strip each answer text is drawn with, -1 none
    std::u16string task;
    std::u16string assignment;  // the panel's text; empty unless the panel is fully in
    ControlRect panel{};        // the panel's rectangle
    ControlRect area{};         // the play area
};

// What the rules make of one watched question.
struct Judged {
    std::vector<CallView> calls;
    std::array<bool, 4> right{};  // one-press exercises: the right buttons
    std::vector<int> keys;        // keyed exercises: the right buttons in order
    std::vector<std::string> broken;
    // Frame facts for the timing tables.
    int askedAt = -1;   // the call after which answers are taken
    int fadeFrom = -1;  // the first call that ends with a fade of the form running
    int builtAt = -1;   // the first call that ends with the answer texts set
    void Break(const std::string& why) { broken.push_back(why); }
    std::string Describe() const;
};

// The module-form strip the game screen's answer text of button 1..4 is drawn with, -1 when none.
LONG AnswerStrip(harness::ExerciseGame& game, int button);
// What one frame shows.
CallView Look(harness::ExerciseGame& game, int call);

// Steps the game until the next question takes answers (at most limit frames), watching every frame of its
// presentation, and judges it by the exercise's rules. When pressAt is a call number, the frame of that call is
// stepped by pressing pressButton instead; `pressed` then tells whether the press was decided. Fails the test when
// no question comes.
Judged WatchQuestion(harness::ExerciseGame& game, int pressAt = -1, int pressButton = 1, bool* pressed = nullptr,
                     int limit = 1200);

// Plays the question watched in q right or wrong: a right answer takes `ms` from the question; keyed exercises
// press every key in order with the last one at `ms`, and a wrong answer is a wrong key at a random place.
void PlayJudged(harness::ExerciseGame& game, const Judged& q, bool rightAnswer, uint32_t ms, bool byKey,
                uint32_t choice = 0);

// The exercises' level tables and offered levels.
int32_t LevelTableOf(int32_t gameIndex);
int32_t FirstLevelOf(int32_t gameIndex);
int32_t EndLevelOf(int32_t gameIndex);
bool IsKeyed(int32_t gameIndex);

}  // namespace memory
