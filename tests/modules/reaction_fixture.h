// The reaction exercises as a player watches them: what each shows, frame by frame, read off the screen and checked
// against the exercise's rules, with the buttons a press would be right on at that frame. A watcher keeps what it
// saw of the open question, so it also checks how the display moves and changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/exercise_harness.h"

namespace harness {

// Game indices.
constexpr int32_t GAME_CHANGING_EQUATION = 36;
constexpr int32_t GAME_CHANGING_COLORS = 37;
constexpr int32_t GAME_FRUIT_CROSS = 38;
constexpr int32_t GAME_CHANGING_FRUIT_CROSS = 39;
constexpr int32_t GAME_TWO_FRUITS = 40;
constexpr int32_t GAME_ONE_BALL = 41;
constexpr int32_t GAME_MANY_BALLS = 42;
constexpr int32_t GAME_MOVING_TARGET = 43;

// One frame as the rules read it.
struct ReactionFrame {
    std::array<bool, EXERCISE_BUTTONS> right{};
    std::vector<std::string> broken;
    std::string shown;     // a short account of the display, for failure messages
    int flightFrames = 0;  // MovingTarget: the frames a shot fired now flies to its verdict
    bool AnyRight() const { return right[0] || right[1] || right[2] || right[3]; }
    bool AllRight() const { return right[0] && right[1] && right[2] && right[3]; }
};

class ReactionWatcher {
public:
    virtual ~ReactionWatcher() = default;
    // The first frame of a question that takes answers.
    virtual ReactionFrame Begin(ExerciseGame& game) = 0;
    // Each later frame of the same question.
    virtual ReactionFrame Next(ExerciseGame& game) = 0;
};

// The watcher of an exercise at a level; null for a game that is not a reaction exercise.
std::unique_ptr<ReactionWatcher> MakeReactionWatcher(int32_t gameIndex, int32_t level);

// The level counts and level tables of the eight.
int32_t ReactionLevels(int32_t gameIndex);
int32_t ReactionTable(int32_t gameIndex);

// MovingTarget: whether a shot fired now meets the target, following target and shot frame by frame by the rules,
// from the positions shown and the target's way (+1 right, -1 left). *flightFrames gets the frames to the verdict.
bool ShotWouldHit(ExerciseGame& game, int targetWay, int* flightFrames);

}  // namespace harness
