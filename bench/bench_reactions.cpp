// A question frame of each reaction exercise at 480x800: the forms drawn, then the play controller's frame with the
// exercise's own step (its display changing, its pieces moving), with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/support/play_game.h"

namespace {

// Game index of each reaction exercise and the level measured: the most pieces on the screen.
constexpr int64_t REACTION_CASES[][2] = {{36, 6}, {37, 4}, {38, 4}, {39, 4}, {40, 5}, {41, 5}, {42, 5}, {43, 5}};

void BM_ReactionQuestionFrame(benchmark::State& state)
{
    const int32_t gameIndex = static_cast<int32_t>(REACTION_CASES[state.range(0)][0]);
    const int32_t level = static_cast<int32_t>(REACTION_CASES[state.range(0)][1]);
    state.SetLabel("game " + std::to_string(gameIndex) + " level " + std::to_string(level));
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    PlayController& play = game.Controller();
    game.App().StartPlan(0, gameIndex, level);
    for (int i = 0; i < 64 && play.IsHelpOpen(); ++i) {
        game.Key(VK_RETURN);
        game.Step();
    }
    if (!game.StepUntil([&] { return play.GetModule(gameIndex)->GetState() == MODULE_STATE_ASKING; }, 200)) {
        state.SkipWithError("no question was asked");
        return;
    }
    // Past the countdown and the panel's slide, as most of a question's frames are.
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

BENCHMARK(BM_ReactionQuestionFrame)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
