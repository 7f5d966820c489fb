// The earlier menus' frames at 480x800 on the headless device: the chart of 31 points, the keyboard, the selection
// and profile tables, the swinging gauge, the text box while it types and the tiled background while it fades.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "forms/form_manager.h"
#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/index_gauge.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/menu_text_box.h"
#include "tests/support/earlier_host.h"

namespace {

// Returns null when the host is not ready, which Frames turns into a skipped benchmark. Otherwise
// the menu is already in the asked state, and the 40 steps have run before any timing, so the
// openings stay out of the figures.
std::unique_ptr<harness::EarlierHost> Host(int32_t state)
{
    harness::EarlierHostOptions options;
    options.profile = "wvga-480x800";
    std::array<uint8_t, LEGACY_BLOCK_SIZE> block = harness::MakeBlock({{0, u"ANNA"}}, {31, 0, 0, 0}, 0, 0);
    options.block = block;
    auto host = std::make_unique<harness::EarlierHost>(options);
    if (!host->Ready()) {
        return nullptr;
    }
    host->SkipSplash();
    host->Menu().SetMenuState(state, 1);
    // Past the openings: the chart's reveal, the first blinks.
    host->Step(40);
    return host;
}

// keepMoving is called before each step with the number of frames done so far, starting at 0, and
// its cost is in the measured time; null leaves the menu to itself. The library may call a
// benchmark several times while it settles the iteration count, and every call builds its own
// host, so no menu state carries over.
void Frames(benchmark::State& state, int32_t menuState, void (*keepMoving)(harness::EarlierHost&, int64_t))
{
    std::unique_ptr<harness::EarlierHost> host = Host(menuState);
    if (!host) {
        state.SkipWithError("the host did not start");
        return;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        if (keepMoving != nullptr) {
            keepMoving(*host, frame);
        }
        host->Step();
        ++frame;
    }
}

void BM_Chart(benchmark::State& state)
{
    Frames(state, MENU_STATE_CHART, nullptr);
}

void BM_Keyboard(benchmark::State& state)
{
    Frames(state, MENU_STATE_KEYBOARD, nullptr);
}

void BM_SelectionTable(benchmark::State& state)
{
    Frames(state, MENU_STATE_SELECT, nullptr);
}

void BM_ProfileTable(benchmark::State& state)
{
    Frames(state, MENU_STATE_PROFILE, nullptr);
}

void BM_SwingingGauge(benchmark::State& state)
{
    Frames(state, MENU_STATE_MAIN, [](harness::EarlierHost& host, int64_t) {
        IndexGauge* gauge = host.Menu().GetGauge();
        // A swing that ends is followed by one to the other side: shown 90 gives a target of 10,
        // shown 10 gives 90. The check keeps a running swing from being given a new target.
        if (gauge != nullptr && !gauge->IsSwinging()) {
            gauge->SetValue(gauge->GetShown() > 50 ? 10 : 90, GAUGE_SWINGING);
        }
    });
}

void BM_TypingTextBox(benchmark::State& state)
{
    Frames(state, MENU_STATE_MAIN, [](harness::EarlierHost& host, int64_t frame) {
        MenuTextBox* box = host.Menu().GetTextBox();
        // The text is shown anew at frames 0, 200, 400 and so on, so typing recurs through the
        // whole run.
        if (box != nullptr && frame % 200 == 0) {
            box->ShowText(
                u"A long help text that types itself into the box one character after another, line by "
                u"line, until the page is full of words for the player to read and then some more words.",
                0);
        }
    });
}

void BM_FadingBackground(benchmark::State& state)
{
    Frames(state, MENU_STATE_MAIN, [](harness::EarlierHost& host, int64_t) {
        const LONG form = EARLIER_FORM_BACKGROUND + host.Variant();
        // The next fade is started before the first step that would find none running, so the
        // background keeps fading through the run. The form number depends on the variant the host
        // runs.
        if (host.Forms().IsFormInTransition(form) == 0) {
            host.Forms().FadeInForm(form, SPLASH_FADE_FRAMES);
        }
    });
}

BENCHMARK(BM_Chart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keyboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwingingGauge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingTextBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadingBackground)->Unit(benchmark::kMicrosecond);

}  // namespace
