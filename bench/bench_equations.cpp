// A Calculate question frame at 480x800: the forms drawn (the question line and the four answers in glyph texts),
// then the play controller's frame, with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "tests/support/play_game.h"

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
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        game.Forms().Draw(target);
        play.UpdateFrame(target);
        ++frames;
    }
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0.0;
}

BENCHMARK(BM_CalculateQuestionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
