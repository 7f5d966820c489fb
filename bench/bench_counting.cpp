// The counting exercises' question frames at 480x800: GroupAddition with twenty places, NumberTree's full pyramid,
// PictureMath with both groups and the operator, and InDaHouse while its figures walk; each the forms drawn and
// then the play controller's frame, with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "modules/in_da_house_module.h"
#include "platform/window.h"
#include "tests/support/play_game.h"

namespace {

// Runs question frames of one exercise at one level (its place among the offered levels).
void QuestionFrames(benchmark::State& state, int32_t gameIndex, int32_t place, bool walking)
{
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    game.App().StartPlan(0, gameIndex, place);
    for (int i = 0; i < 64 && game.Controller().IsHelpOpen(); ++i) {
        game.Key(VK_RETURN);
        game.Step();
    }
    PlayController& play = game.Controller();
    GameModule* module = play.GetModule(gameIndex);
    auto* house = walking ? static_cast<InDaHouseModule*>(module) : nullptr;
    auto ready = [&] {
        return house != nullptr ? house->GetPhase() == HOUSE_PHASE_WALKING : module->GetState() == MODULE_STATE_ASKING;
    };
    if (!game.StepUntil(ready, 3000)) {
        state.SkipWithError("no question was asked");
        return;
    }
    if (house == nullptr) {
        // Past the panel's slide, as most of a question's frames are.
        game.Step(80);
    }
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    long frames = 0;
    long walkFrames = 0;
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        game.Forms().Draw(target);
        play.UpdateFrame(target);
        ++frames;
        if (house != nullptr && house->GetPhase() != HOUSE_PHASE_WALKING) {
            // The walks are over: the next question's walks are found without timing the frames between.
            state.PauseTiming();
            const long paused = bench::HeapAllocations();
            module->HandleEvent(MODULE_EVENT_ANSWER, 1, 0);
            if (!game.StepUntil(ready, 3000)) {
                // The series ended: another one.
                game.App().StartPlan(0, gameIndex, place);
                game.StepUntil(ready, 3000);
            }
            walkFrames -= bench::HeapAllocations() - paused;
            state.ResumeTiming();
        }
    }
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(bench::HeapAllocations() - before + walkFrames) / static_cast<double>(frames)
                    : 0.0;
}

void BM_GroupAdditionTwentyPlaces(benchmark::State& state)
{
    QuestionFrames(state, 9, 9, false);
}

void BM_NumberTreeFullPyramid(benchmark::State& state)
{
    QuestionFrames(state, 12, 7, false);
}

void BM_PictureMathBothGroups(benchmark::State& state)
{
    QuestionFrames(state, 3, 7, false);
}

void BM_InDaHouseWalking(benchmark::State& state)
{
    QuestionFrames(state, 14, 3, true);
}

BENCHMARK(BM_GroupAdditionTwentyPlaces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NumberTreeFullPyramid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureMathBothGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InDaHouseWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
