// The play screen's frame at 480x800: the forms drawn, then the play controller's frame, while the scripted
// exercise asks, and a countdown frame; with the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "platform/window.h"
#include "tests/support/play_game.h"
#include "tests/support/scripted_exercise.h"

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
    // The series opens with its help box; its last page's key-down starts the countdown.
    for (int i = 0; i < 8 && game.Controller().IsHelpOpen(); ++i) {
        game.KeyDown(VK_RETURN);
        game.Step();
    }
    if (!countdown) {
        game.Step(60);
    }
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    PlayController& play = game.Controller();
    long frames = 0;
    const long before = bench::HeapAllocations();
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
        frames != 0 ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0.0;
}

void BM_PlayFrameAsking(benchmark::State& state)
{
    PlayFrame(state, false);
}

void BM_PlayFrameCountdown(benchmark::State& state)
{
    PlayFrame(state, true);
}

// The help box over the game screen at 480x800: while a page types (it starts again whenever it is typed), and
// once it is typed with the dots blinking.
void HelpFrame(benchmark::State& state, bool typing)
{
    harness::ScriptedTable table;
    table.Put(0, harness::ExerciseScript());
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    options.table = table.Rows();
    options.prepare = [](const harness::TempFolder& folder) {
        const std::u16string text =
            u"[Calculate]\r\nName=Calculate\r\nDescription=Add them up\r\nHelp_a=Two numbers stand in the middle. "
            u"Add them up and pick the sum among the four answers: tap it, or press the key that points to it.^Be "
            u"quick: the lamps show how much of the series' score is left.#Ten questions make a series.\r\n";
        std::vector<uint8_t> bytes;
        for (char16_t c : text) {
            bytes.push_back(uint8_t(c & 0xFF));
            bytes.push_back(uint8_t(c >> 8));
        }
        harness::WriteBytes(folder.File("dictionary.ini"), bytes);
    };
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    game.App().StartPlan(0, 0, 0);
    TextBoxLayout& layout = TextBox::GetLayout();
    // Past the opening delay; the typed frames also past the typing.
    game.Step(typing ? 21 : 150);
    if (!game.Controller().IsHelpOpen() || layout.lineCount == 0) {
        state.SkipWithError("no help box opened");
        return;
    }
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    PlayController& play = game.Controller();
    long frames = 0;
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        if (typing && layout.revealed >= layout.pageChars[0]) {
            state.PauseTiming();
            layout.restartReveal = 1;
            state.ResumeTiming();
        }
        game.Forms().Draw(target);
        play.UpdateFrame(target);
        ++frames;
    }
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0.0;
}

void BM_HelpBoxFrameTyping(benchmark::State& state)
{
    HelpFrame(state, true);
}

void BM_HelpBoxFrameTyped(benchmark::State& state)
{
    HelpFrame(state, false);
}

BENCHMARK(BM_PlayFrameAsking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpBoxFrameTyping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpBoxFrameTyped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameCountdown)->Unit(benchmark::kMicrosecond);

}  // namespace
