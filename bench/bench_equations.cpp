// A Calculate question frame at 480x800: the forms drawn (the question line and the four answers in glyph texts),
// then the play controller's frame, with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "tests/support/play_game.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// The counting replacements hand the heap's own blocks back to it; the compiler cannot see that they pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

void BM_CalculateQuestionFrame(benchmark::State& state)
{
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    // Calculate, level 9: the longest numbers.
    game.App().StartPlan(0, 0, 9);
    PlayController& play = game.Controller();
    if (!game.StepUntil([&] { return play.GetModule(0)->GetState() == MODULE_STATE_ASKING; }, 200)) {
        state.SkipWithError("no question was asked");
        return;
    }
    // Past the panel's slide, as most of a question's frames are.
    game.Step(80);
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    long frames = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        game.Forms().Draw(target);
        play.UpdateFrame(target);
        ++frames;
    }
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames) : 0.0;
}

BENCHMARK(BM_CalculateQuestionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
