// The play screen's frame at 480x800: the forms drawn, then the play controller's frame, while the scripted
// exercise asks, and a countdown frame; with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "tests/support/play_game.h"
#include "tests/support/scripted_exercise.h"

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

// One frame as the frame hook runs it in play: the forms, then the play controller over them.
void PlayFrame(benchmark::State& state, bool countdown)
{
    harness::ScriptedTable table;
    harness::ExerciseScript script;
    table.Put(0, script);
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    options.table = table.Rows();
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    game.App().StartPlan(0, 0, 0);
    if (!countdown) {
        game.Step(60);
    }
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    PlayController& play = game.Controller();
    long frames = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        if (countdown && play.GetCountdown() < 2) {
            state.PauseTiming();
            play.OnModuleNotice(NOTICE_MODULE_READY);
            state.ResumeTiming();
        }
        game.Forms().Draw(target);
        play.UpdateFrame(target);
        ++frames;
    }
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames) : 0.0;
}

void BM_PlayFrameAsking(benchmark::State& state)
{
    PlayFrame(state, false);
}

void BM_PlayFrameCountdown(benchmark::State& state)
{
    PlayFrame(state, true);
}

BENCHMARK(BM_PlayFrameAsking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameCountdown)->Unit(benchmark::kMicrosecond);

}  // namespace
