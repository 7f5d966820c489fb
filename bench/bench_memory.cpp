// The memory exercises' frames at 480x800: the forms drawn and the play controller's frame while each exercise
// presents its material and while it asks. The densest are PictureMemory's twenty cells, NewNumber's ten numbers
// and ColouredCircles' presentation, which binds a circle to another strip every few frames.
#include <benchmark/benchmark.h>

#include <string>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/support/play_game.h"

namespace {

// Presses keys until the open question is decided, then steps until the next one presents; a series that ended
// starts again.
void NextPresentation(harness::PlayGame& game, GameModule* module, int32_t gameIndex, int32_t place)
{
    const int keys[] = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};
    for (int i = 0; i < 2000 && module->GetState() != MODULE_STATE_PRESENTING; ++i) {
        if (game.App().GetMode() != APP_MODE_PLAY) {
            game.App().StartPlan(0, gameIndex, place);
        } else if (game.Controller().IsHelpOpen()) {
            game.Key(VK_RETURN);
        } else if (module->GetState() == MODULE_STATE_ASKING) {
            game.Key(keys[i % 4]);
        }
        game.Step(1);
    }
}

void MemoryFrame(benchmark::State& state, int32_t gameIndex, int32_t place, bool presenting)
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
    GameModule* module = game.Controller().GetModule(gameIndex);
    NextPresentation(game, module, gameIndex, place);
    if (!presenting) {
        for (int i = 0; i < 2000 && module->GetState() != MODULE_STATE_ASKING; ++i) {
            game.Step(1);
        }
    }
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    PlayController& play = game.Controller();
    for (auto _ : state) {
        if (presenting && module->GetState() != MODULE_STATE_PRESENTING) {
            state.PauseTiming();
            NextPresentation(game, module, gameIndex, place);
            state.ResumeTiming();
        }
        game.Forms().Draw(target);
        play.UpdateFrame(target);
    }
}

struct Exercise {
    const char* name;
    int32_t gameIndex;
    int32_t place;  // the offered level's place: the top one
};

constexpr Exercise EXERCISES[] = {
    {"NumberChange", 15, 6},  {"NewNumber", 16, 6},       {"NumberMemory", 21, 7},
    {"FlashMemory", 19, 7},   {"ColouredNumbers", 17, 7}, {"ColouredCircles", 20, 9},
    {"PictureMemory", 18, 9}, {"PicturePosition", 22, 6}, {"ShapePosition", 23, 8},
};

const bool REGISTERED = [] {
    for (const Exercise& e : EXERCISES) {
        for (const bool presenting : {true, false}) {
            const std::string name = std::string("BM_Memory/") + e.name + (presenting ? "/presenting" : "/asking");
            benchmark::RegisterBenchmark(
                name.c_str(),
                [e, presenting](benchmark::State& state) { MemoryFrame(state, e.gameIndex, e.place, presenting); })
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(300);
        }
    }
    return true;
}();

}  // namespace
