// The question frames of the equation and sum exercises at 480x800: the forms drawn (the exercise's form and the
// game screen with its four answers), then the play controller's frame, with the heap allocations made per frame.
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

constexpr int STEADY_FRAMES = 100;

// One frame as the game draws it.
void Frame(harness::PlayGame& game, Surface* target)
{
    game.Forms().Draw(target);
    game.Controller().UpdateFrame(target);
}

// Allocations over a hundred frames of steady play.
long CountFrames(harness::PlayGame& game, Surface* target)
{
    const long before = bench::HeapAllocations();
    for (int i = 0; i < STEADY_FRAMES; ++i) {
        Frame(game, target);
    }
    return bench::HeapAllocations() - before;
}

// Game index and level: the densest level of each exercise.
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
    int32_t place = -1;
    for (int32_t n = 0; n < 10 && place < 0; ++n) {
        place = play.GetNthAvailableLevel(gameIndex, n) == level ? n : -1;
    }
    game.App().StartPlan(0, gameIndex, place);
    GameModule* module = play.GetModule(gameIndex);
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    long presenting = -1;
    for (int i = 0; i < 600 && (module->GetState() != MODULE_STATE_ASKING || play.IsHelpOpen()); ++i) {
        if (play.IsHelpOpen()) {
            game.Key(VK_RETURN);
        }
        game.Step();
        // FlashingNumbers' numbers flash for hundreds of frames: steady play too.
        if (module->GetState() == MODULE_STATE_PRESENTING && !play.IsHelpOpen() && presenting < 0) {
            game.Step(10);
            presenting = CountFrames(game, target);
        }
    }
    if (module->GetState() != MODULE_STATE_ASKING || play.IsHelpOpen()) {
        state.SkipWithError("no question was asked");
        return;
    }
    // Past the panel's slide, as most of a question's frames are.
    game.Step(80);
    const long steady = CountFrames(game, target);
    long frames = 0;
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        Frame(game, target);
        ++frames;
    }
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0.0;
    state.counters["allocations in 100 question frames"] = static_cast<double>(steady);
    if (presenting >= 0) {
        state.counters["allocations in 100 flashing frames"] = static_cast<double>(presenting);
    }
    if (steady != 0 || presenting > 0) {
        state.SkipWithError("steady play allocates");
    }
}

BENCHMARK(BM_QuestionFrame)
    ->ArgNames({"game", "level"})
    ->Args({10, 7})  // ThreeNumbers
    ->Args({11, 8})  // EquationMaker
    ->Args({8, 7})   // HighAndLow
    ->Args({4, 8})   // MovingNumbers
    ->Args({5, 8})   // FlashingNumbers
    ->Args({6, 9})   // ColouredNumbersCalculation
    ->Args({7, 4})   // LitBoxes
    ->Unit(benchmark::kMicrosecond);

}  // namespace
