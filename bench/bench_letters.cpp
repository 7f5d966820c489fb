// The letter, colour-word and button symbol exercises' question frames at 480x800: the forms drawn, then the play
// controller's frame (ButtonErase's moving symbols included), with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/support/play_game.h"

namespace {

// args: game index, level.
void BM_QuestionFrame(benchmark::State& state)
{
    const int32_t gameIndex = static_cast<int32_t>(state.range(0));
    const int32_t level = static_cast<int32_t>(state.range(1));
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    PlayController& play = game.Controller();
    int32_t place = 0;
    for (int32_t l = 0; l < level; ++l) {
        place += play.IsLevelAvailable(gameIndex, l) ? 1 : 0;
    }
    game.App().StartPlan(0, gameIndex, place);
    for (int i = 0; i < 64 && play.IsHelpOpen(); ++i) {
        game.Key(VK_RETURN);
        game.Step(1);
    }
    GameModule* module = play.GetModule(gameIndex);
    if (module == nullptr ||
        !game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING && play.GetCountdown() == 0; }, 400)) {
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

// AlphabeticOrder 5, ColouredLetter 6, ButtonErase 5 (thirty symbols) and 9 (25 moving), ButtonPress 3.
BENCHMARK(BM_QuestionFrame)
    ->Args({35, 5})
    ->Args({33, 6})
    ->Args({30, 5})
    ->Args({30, 9})
    ->Args({31, 3})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
