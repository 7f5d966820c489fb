// The question frames of the comparison, sequence and picture exercises at 480x800: the forms drawn (the exercise's
// glyph texts and the four answers), then the play controller's frame, with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "tests/support/play_game.h"

namespace {

// Game index and level: the densest question of each exercise.
void BM_AnalysisQuestionFrame(benchmark::State& state)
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
    int32_t place = -1;
    for (int32_t k = 0; k < 10 && place < 0; ++k) {
        place = play.GetNthAvailableLevel(gameIndex, k) == level ? k : -1;
    }
    game.App().StartPlan(0, gameIndex, place);
    if (!game.StepUntil([&] { return play.GetModule(gameIndex)->GetState() == MODULE_STATE_ASKING; }, 300)) {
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

// LargestNumber (four zoomed texts), ArrangeInOrder, NumberSequence, ShapeSequence, OpenDice, NumberedArea (48
// glyph texts), PictureCount on level 8 (twenty cells moved every frame) and ComparePictures on level 9.
BENCHMARK(BM_AnalysisQuestionFrame)
    ->ArgNames({"game", "level"})
    ->Args({29, 8})
    ->Args({32, 8})
    ->Args({28, 9})
    ->Args({27, 9})
    ->Args({24, 2})
    ->Args({34, 9})
    ->Args({25, 8})
    ->Args({26, 9})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
