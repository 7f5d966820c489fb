// Steady play of the memory exercises allocates nothing: a hundred frames of each exercise presenting and a
// hundred asking, drawn and stepped as the frame hook runs them, with the heap's allocations counted on every
// frame that binds no control, changes no text, puts no question and starts no fade, nor draws what such a frame set.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "tests/modules/memory_solver.h"
#include "tests/support/exercise_harness.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hooks on every heap allocation (its interface header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#define MEMORY_COUNTS_ALLOCATIONS 1
#endif

namespace {

using namespace memory;

std::atomic<long> allocations{0};
std::atomic<bool> counting{false};

#if defined(MEMORY_COUNTS_ALLOCATIONS)
void OnMalloc(const volatile void*, size_t)
{
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void OnFree(const volatile void*) {}
#endif

// What marks a frame as an event of the question: the strips the controls and the answers are drawn with, the
// controls' and the answers' texts (a shown item binds its control afresh, even to the strip it had) and a fade.
std::vector<LONG> Bindings(harness::ExerciseGame& game)
{
    std::vector<LONG> b;
    for (LONG c = 0; c <= 27; ++c) {
        const harness::ShownControl shown = game.Control(c);
        b.push_back(shown.glyphSource);
        for (char16_t ch : shown.text) {
            b.push_back(ch);
        }
        b.push_back(-2);
    }
    for (int button = 1; button <= 4; ++button) {
        b.push_back(AnswerStrip(game, button));
        for (char16_t c : game.AnswerText(button)) {
            b.push_back(c);
        }
    }
    b.push_back(game.Forms().IsFormInTransition(static_cast<LONG>(game.Module()->GetFormId())));
    return b;
}

// Allocations made by `frames` frames of the forms drawn and the play controller's frame over them, on the frames
// where no control is bound, no text or answer changes and no fade starts, nor the frame after: the steady frames.
long CountSteadyFrames(harness::ExerciseGame& game, int frames, int* eventFrames)
{
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    long steady = 0;
    bool changed = false;
    for (int i = 0; i < frames; ++i) {
        const std::vector<LONG> before = Bindings(game);
        allocations = 0;
        counting = true;
        game.Forms().Draw(target);
        game.Controller().UpdateFrame(target);
        counting = false;
        // The forms draw what an event set on the frame after it.
        const bool drawsChange = changed;
        changed = Bindings(game) != before;
        if (changed || drawsChange) {
            ++*eventFrames;
        } else {
            steady += allocations.load();
        }
    }
    return steady;
}

TEST(MemoryFramesTest, SteadyPlayAllocatesNothingPerFrame)
{
#if !defined(MEMORY_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
#else
    static bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    const std::pair<int32_t, int32_t> games[] = {
        {GAME_NUMBER_CHANGE, 6},  {GAME_NEW_NUMBER, 8},       {GAME_NUMBER_MEMORY, 9},
        {GAME_FLASH_MEMORY, 7},   {GAME_COLOURED_NUMBERS, 9}, {GAME_COLOURED_CIRCLES, 9},
        {GAME_PICTURE_MEMORY, 9}, {GAME_PICTURE_POSITION, 6}, {GAME_SHAPE_POSITION, 9}};
    for (const auto& [gameIndex, level] : games) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        harness::ExerciseGame game(5, "wvga-480x800");
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, level));
        game.Restart();
        for (int i = 0; i < 120 && game.Module()->GetState() != MODULE_STATE_PRESENTING; ++i) {
            game.Step();
        }
        ASSERT_EQ(game.Module()->GetState(), MODULE_STATE_PRESENTING);
        game.Step(2);
        // The presentations of FlashMemory and PicturePosition are shorter than a hundred frames.
        const int presenting = gameIndex == GAME_PICTURE_POSITION || gameIndex == GAME_PICTURE_MEMORY ? 50 : 100;
        int events = 0;
        EXPECT_EQ(CountSteadyFrames(game, presenting, &events), 0) << "presenting";
        EXPECT_LT(events, presenting / 3);
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
        game.Step(2);
        events = 0;
        EXPECT_EQ(CountSteadyFrames(game, 100, &events), 0) << "asking";
    }
#endif
}

}  // namespace
