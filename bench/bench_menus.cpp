// The menu screens' frames at 480x800 (the menus' step, then the forms drawn): Main at rest, coasting and sliding
// its list, Details at rest, during a carousel drag and with the guide box, Trophy while its graphs grow, About and
// Profiles; with the heap allocations made per frame. And a grid tap up to Details at rest.
#include <benchmark/benchmark.h>

#include <functional>

#include "app/trainer_app.h"
#include "bench/support/heap_count.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "menus/menu_controller.h"
#include "platform/device/testing.h"
#include "tests/support/play_game.h"

namespace {

// Times one menu frame per iteration for a chosen screen and motion. The short benchmarks each
// hand a Scene to MenuFrame, which starts a game, lets the menus settle, opens the wanted screen,
// then loops over UpdateFrame and Draw. Motions that die out are started again inside the loop,
// mostly with the clock paused, so the timed frames keep moving. The tap benchmark instead times a
// whole passage from Main to Details, many frames to an iteration.
enum class Scene { MainRest, MainCoast, MainSlide, DetailsRest, DetailsDrag, DetailsGuide, Trophy, About, Profiles };

// An idle screen state isn't enough: the grid, carousel, rows and trophy report their motion
// separately, so each must be still too.
bool AtRest(NewMenuController& m)
{
    return m.IsScreenOpen() && m.ScreenState(m.GetCurrentForm()) == MENU_IDLE && !m.GetGridMoving() &&
           !m.GetCarouselMoving() && !m.GetRowsGliding() && !m.GetTrophySettling();
}

// The game and form have to be set before OpenScreen, which takes neither. The wait is bounded by
// 400, so a screen that keeps moving can't hang the run.
void Open(harness::PlayGame& game, NewMenuController& m, LONG form)
{
    m.SetCurrentGame(1);
    m.SetRequestedForm(form);
    m.OpenScreen(0);
    game.StepUntil([&] { return AtRest(m); }, 400);
}

void MenuFrame(benchmark::State& state, Scene scene)
{
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    NewMenuController& m = *game.App().GetMenus();
    // The Main scenes open nothing themselves: they measure the screen reached here.
    game.StepUntil([&] { return AtRest(m); }, 400);
    if (scene == Scene::DetailsRest || scene == Scene::DetailsDrag || scene == Scene::DetailsGuide) {
        Open(game, m, m.DetailsForm());
        if (scene == Scene::DetailsGuide) {
            m.ShowStatusGuide();
            m.ShowGuide(1);
        }
    } else if (scene == Scene::Trophy) {
        Open(game, m, m.TrophyForm());
    } else if (scene == Scene::About) {
        Open(game, m, m.AboutForm());
    } else if (scene == Scene::Profiles) {
        Open(game, m, m.ProfilesForm());
    }
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    const int32_t page = m.GetPageWidth();
    int32_t dragX = page / 2;
    int dragStep = 0;
    if (scene == Scene::DetailsDrag) {
        // The stylus goes down once and isn't lifted, so every move in the loop continues the same
        // drag.
        m.OnStylusDown(dragX, 300, -1, -1);
    }
    long frames = 0;
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        switch (scene) {
            case Scene::MainCoast:
                // A flick is given only once the grid has stopped, so each coast runs its full
                // length.
                if (!m.GetGridMoving()) {
                    state.PauseTiming();
                    // The flick's direction depends on the frame count: frames 0 to 49 give -40,
                    // 50 to 99 give 40, and a flick at frame 120 gives -40 again (120 / 50 = 2).
                    // The grid is thus pushed both ways.
                    int32_t v = (frames / 50) % 2 == 0 ? -40 : 40;
                    m.OnStylusDown(page / 2, 300, -1, -1);
                    m.OnStylusMove(page / 2 + v, 300);
                    m.OnStylusUp(page / 2 + v, 300, -1, -1);
                    state.ResumeTiming();
                }
                break;
            case Scene::MainSlide:
                if (m.GetMainState() == MENU_IDLE) {
                    state.PauseTiming();
                    m.OnRightSoftKey();
                    state.ResumeTiming();
                }
                break;
            // Twenty moves of +6 carry the stylus 120 to the right of mid-page, the next twenty
            // bring it back, so dragX stays bounded however long the run.
            case Scene::DetailsDrag:
                // Back and forth across a page boundary, the stylus held.
                dragX += (dragStep++ / 20) % 2 == 0 ? 6 : -6;
                m.OnStylusMove(dragX, 300);
                break;
            case Scene::DetailsGuide:
                // Showing the box again is part of the timed work here, as the clock isn't paused.
                if (!m.GetGuideShown()) {
                    m.ShowGuide(1);
                }
                break;
            case Scene::Trophy:
                // graph7's flag alone decides when the graphs are restarted.
                if (!m.Trophy().graph7.animating) {
                    state.PauseTiming();
                    m.StartTransition(MENU_GRAPH_RESTART);
                    state.ResumeTiming();
                }
                break;
            // Scenes at rest, About and Profiles need no push before the frame.
            default:
                break;
        }
        // Stepping before drawing makes the drawn frame show the input given just above.
        m.UpdateFrame();
        game.Forms().Draw(target);
        ++frames;
    }
    // Pausing stops the clock but not the heap count, so allocations made while restarting a
    // motion are averaged in as well.
    state.counters["allocations per frame"] =
        frames != 0 ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0.0;
}

void BM_MainAtRest(benchmark::State& s)
{
    MenuFrame(s, Scene::MainRest);
}
void BM_MainCoasting(benchmark::State& s)
{
    MenuFrame(s, Scene::MainCoast);
}
void BM_MainSliding(benchmark::State& s)
{
    MenuFrame(s, Scene::MainSlide);
}
void BM_DetailsAtRest(benchmark::State& s)
{
    MenuFrame(s, Scene::DetailsRest);
}
void BM_DetailsCarouselDrag(benchmark::State& s)
{
    MenuFrame(s, Scene::DetailsDrag);
}
void BM_DetailsGuideBox(benchmark::State& s)
{
    MenuFrame(s, Scene::DetailsGuide);
}
void BM_TrophyGraphsGrowing(benchmark::State& s)
{
    MenuFrame(s, Scene::Trophy);
}
void BM_About(benchmark::State& s)
{
    MenuFrame(s, Scene::About);
}
void BM_Profiles(benchmark::State& s)
{
    MenuFrame(s, Scene::Profiles);
}

// A grid tap to Details at rest: the zoom, the opening of Details and its title-bar slide, frame by frame.
void BM_GridTapToDetails(benchmark::State& state)
{
    harness::PlayGameOptions options;
    options.profile = "wvga-480x800";
    harness::PlayGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("the game did not start (build the data first)");
        return;
    }
    game.Step();
    NewMenuController& m = *game.App().GetMenus();
    Surface* target = game.App().GetDisplay()->GetDrawSurface();
    long frames = 0;
    long taps = 0;
    // Taken once before the loop, so the count per tap also covers the untimed return to Main.
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from Main at rest, since the previous one left the menus on
        // Details.
        m.SetRequestedForm(m.MainForm());
        m.OpenScreen(0);
        game.StepUntil([&] { return AtRest(m); }, 400);
        // The item must be selected first: ActivateGridItem takes no argument.
        m.Grid().Select(3);
        state.ResumeTiming();
        m.ActivateGridItem();
        // Both tests are needed, as AtRest looks at whichever form is current and doesn't tell
        // Main from Details. A tap is cut off after 200 frames.
        for (int i = 0; i < 200 && !(m.GetCurrentForm() == m.DetailsForm() && AtRest(m)); ++i) {
            m.UpdateFrame();
            game.Forms().Draw(target);
            ++frames;
        }
        ++taps;
    }
    // An average over all taps: 180 frames in 3 taps would give 60.
    state.counters["frames per tap"] = taps != 0 ? static_cast<double>(frames) / static_cast<double>(taps) : 0.0;
    state.counters["allocations per tap"] =
        taps != 0 ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(taps) : 0.0;
}

BENCHMARK(BM_MainAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainCoasting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetailsAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetailsCarouselDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetailsGuideBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrophyGraphsGrowing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_About)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Profiles)->Unit(benchmark::kMicrosecond);
// Milliseconds, because one iteration draws up to 200 frames rather than one.
BENCHMARK(BM_GridTapToDetails)->Unit(benchmark::kMillisecond);

}  // namespace
