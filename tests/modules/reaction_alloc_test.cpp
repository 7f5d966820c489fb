// Steady play of the reaction exercises allocates nothing: the heap allocations over a hundred frames of each
// question, counted through the address sanitizer's allocation hooks (the test build runs under it).
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "app/play_controller.h"
#include "modules/game_module.h"
#include "tests/modules/reaction_fixture.h"
#include "tests/support/exercise_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define REACTION_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REACTION_COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef REACTION_COUNTS_ALLOCATIONS
// The sanitizer runtime's hook interface (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

#ifdef REACTION_COUNTS_ALLOCATIONS
void OnMalloc(const volatile void*, size_t)
{
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void OnFree(const volatile void*) {}

bool InstallHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#else
bool InstallHooks()
{
    return false;
}
#endif

TEST(ReactionAllocationTest, AHundredFramesOfEachQuestionAllocateNothing)
{
    if (!InstallHooks()) {
        GTEST_SKIP() << "allocations are counted in the sanitized build";
    }
    // The counter sees an allocation.
    counting = true;
    std::string probe(100, 'x');
    counting = false;
    ASSERT_GE(allocations.load(), 1) << probe.size();
    // The level with the most pieces; ChangingEquation at its shortest period, so its line changes six times.
    const struct {
        int32_t gameIndex;
        int32_t level;
    } cases[] = {{harness::GAME_CHANGING_EQUATION, 4}, {harness::GAME_CHANGING_COLORS, 4},
                 {harness::GAME_FRUIT_CROSS, 4},       {harness::GAME_CHANGING_FRUIT_CROSS, 4},
                 {harness::GAME_TWO_FRUITS, 5},        {harness::GAME_ONE_BALL, 5},
                 {harness::GAME_MANY_BALLS, 5},        {harness::GAME_MOVING_TARGET, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex));
        harness::ExerciseGame game(21);
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        game.Step(2, false);
        allocations = 0;
        counting = true;
        game.Step(100, false);
        counting = false;
        EXPECT_TRUE(game.IsAsking());
        EXPECT_EQ(allocations.load(), 0);
    }
}

}  // namespace
