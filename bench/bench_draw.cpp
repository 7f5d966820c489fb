// The drawing hot paths on whole screens of 240 x 320 and 480 x 800: the opaque block copy beside memcpy of the
// same bytes, keyed, half, weighted and alpha-masked copies and fills beside SDL's software blits of the same
// work on RGB565 surfaces and beside the opaque copy, and a 40-character text line. The ratios are printed at the
// end, with the build of the pixel loops that ran.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/bitmap_font.h"
#include "framework/blitter_set.h"
#include "framework/effects.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/gapi.h"

namespace {

// A graphics context whose display state is opened by hand on a row-major RGB565 frame buffer.
struct Screen {
    // Declared first so that it is destroyed last: the surfaces below are created with its
    // address.
    GraphicsContext context;
    std::unique_ptr<Surface> target, source, alpha;
    int width, height;

    Screen(int w, int h) : width(w), height(h)
    {
        DisplayState* state = context.GetState();
        state->displayProperties = GXDisplayProperties{DWORD(w), DWORD(h), 2, 2 * w, 16, kfDirect | kfDirect565};
        state->displayOpen = 1;
        target.reset(new Surface(&context));
        source.reset(new Surface(&context));
        alpha.reset(new Surface(&context));
        target->Create(SURFACE_CLEAR, w, h);
        source->Create(0, w, h);
        alpha->Create(0, w, h);
        // A sprite-like source: a quarter of its pixels keyed, and a mask with transparent, opaque and graded runs.
        std::mt19937 random(7);
        LockedPixels s{}, a{};
        source->LockPixels(&s);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint8_t*>(s.pixels) + ptrdiff_t(y) * s.yPitch;
            for (int x = 0; x < w; ++x) {
                const uint16_t p = random() % 4 == 0 ? 0xF81F : static_cast<uint16_t>(random());
                std::memcpy(row + ptrdiff_t(x) * s.xPitch, &p, 2);
            }
        }
        source->UnlockPixels();
        // The key is given as 24-bit magenta; the pixels above hold it as 0xF81F, that is red 31,
        // green 0, blue 31 in RGB565. The two have to name the same colour, or a keyed copy would
        // not skip those pixels.
        source->SetTransparentColor(0xFF00FF);
        alpha->LockPixels(&a);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint8_t*>(a.pixels) + ptrdiff_t(y) * a.yPitch;
            for (int x = 0; x < w; ++x) {
                // Runs of 16 columns repeat every 48: columns 0 to 15 transparent, 16 to 31
                // opaque, 32 to 47 graded. In the graded runs the level goes into the six green
                // bits, so column 40 holds 40 of 63; over 192 columns these runs pass through all
                // 64 levels.
                const int band = (x / 16) % 3;
                const uint16_t p = band == 0 ? 0 : band == 1 ? 0xFFFF : static_cast<uint16_t>((x & 63) << 5);
                std::memcpy(row + ptrdiff_t(x) * a.xPitch, &p, 2);
            }
        }
        alpha->UnlockPixels();
    }
};

// Items are pixels, and bytes are counted at two a pixel for every caller, which keeps the rates
// comparable. The product is 64 bits wide from its first factor: a 480 x 800 pass is 768000 bytes,
// and some 2800 passes would overflow a signed 32-bit count.
void SetCounters(benchmark::State& state, int w, int h)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 2);
}

// The arguments become part of the run names, as in BM_Memcpy/240/320, and main looks the times up
// by these endings. A size added here also needs its ending there to get ratios.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({240, 320});
    b->Args({480, 800});
}

void BM_Memcpy(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint16_t> from(size_t(w) * h, 0x1234), to(size_t(w) * h);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        // Without these two calls the compiler could drop a copy whose result is not read.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, w, h);
}
BENCHMARK(BM_Memcpy)->Apply(Sizes);

// Flags and opacity of a whole-screen copy; flags 0 is the block copy of presentation.
void CopyBench(benchmark::State& state, uint32_t flags, uint32_t opacity)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Screen screen(w, h);
    CopyEffects effects;
    effects.opacity = opacity;
    for (auto _ : state) {
        screen.target->CopyImage(0, 0, screen.source.get(), nullptr, flags, &effects);
        benchmark::ClobberMemory();
    }
    SetCounters(state, w, h);
}
void BM_CopyOpaque(benchmark::State& state)
{
    CopyBench(state, 0, 255);
}
void BM_CopyOpaqueRows(benchmark::State& state)
{
    // Differs from BM_CopyOpaque only in the opacity flag: at 255 nothing is left to blend, so the
    // pair shows what asking for opacity costs by itself.
    CopyBench(state, COPY_OPACITY, 255);
}
void BM_CopyKeyed(benchmark::State& state)
{
    CopyBench(state, COPY_TRANSPARENT, 255);
}
// 128 here and 200 below are the same weights as the SDL alpha mods, so each ratio compares equal
// blends.
void BM_CopyHalf(benchmark::State& state)
{
    CopyBench(state, COPY_OPACITY, 128);
}
void BM_CopyWeighted(benchmark::State& state)
{
    CopyBench(state, COPY_OPACITY, 200);
}
void BM_CopyKeyedWeighted(benchmark::State& state)
{
    CopyBench(state, COPY_TRANSPARENT | COPY_OPACITY, 200);
}
BENCHMARK(BM_CopyOpaque)->Apply(Sizes);
BENCHMARK(BM_CopyOpaqueRows)->Apply(Sizes);
BENCHMARK(BM_CopyKeyed)->Apply(Sizes);
BENCHMARK(BM_CopyHalf)->Apply(Sizes);
BENCHMARK(BM_CopyWeighted)->Apply(Sizes);
BENCHMARK(BM_CopyKeyedWeighted)->Apply(Sizes);

void BM_AlphaCopy(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Screen screen(w, h);
    for (auto _ : state) {
        screen.target->CopyImageWithAlpha(0, 0, screen.source.get(), nullptr, screen.alpha.get(), nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    SetCounters(state, w, h);
}
BENCHMARK(BM_AlphaCopy)->Apply(Sizes);

void FillBench(benchmark::State& state, uint32_t flags, uint32_t opacity, bool inset)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Screen screen(w, h);
    // An inset rectangle goes through the row loops; the whole surface is one run.
    const RECT r = {1, 1, w - 1, h - 1};
    for (auto _ : state) {
        screen.target->FillRectangle(inset ? &r : nullptr, 0x336699, flags, &opacity);
        benchmark::ClobberMemory();
    }
    SetCounters(state, w, h);
}
void BM_FillWhole(benchmark::State& state)
{
    FillBench(state, 0, 255, false);
}
void BM_FillRows(benchmark::State& state)
{
    FillBench(state, 0, 255, true);
}
void BM_FillHalf(benchmark::State& state)
{
    FillBench(state, DRAW_OPACITY, 128, true);
}
void BM_FillWeighted(benchmark::State& state)
{
    FillBench(state, DRAW_OPACITY, 200, true);
}
BENCHMARK(BM_FillWhole)->Apply(Sizes);
BENCHMARK(BM_FillRows)->Apply(Sizes);
BENCHMARK(BM_FillHalf)->Apply(Sizes);
BENCHMARK(BM_FillWeighted)->Apply(Sizes);

// A 40-character line in a font of 96 glyphs, 7 columns apart, 14 rows high.
void BM_TextLine(benchmark::State& state)
{
    Screen screen(480, 800);
    BitmapFont font(&screen.context);
    const int glyphs = 96, pitch = 7, height = 14;
    font.Create(0, glyphs * pitch, height);
    LockedPixels p{};
    font.LockPixels(&p);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < glyphs * pitch; ++x) {
            // The last of every 7 columns is keyed from top to bottom, which is the gap the font
            // is split at. The keyed pixels inside a glyph lie on diagonals, one row in three of a
            // column, so no glyph column can be taken for a gap.
            const uint16_t v = (x % pitch == pitch - 1) || ((x + y) % 3 == 0) ? 0xF81F : 0xFFFF;
            std::memcpy(static_cast<uint8_t*>(p.pixels) + ptrdiff_t(x) * p.xPitch + ptrdiff_t(y) * p.yPitch, &v, 2);
        }
    }
    font.UnlockPixels();
    // Comes after the pixels are written and unlocked, since the glyph bounds are found by looking
    // for the gaps in the strip.
    font.BuildFromStrip(nullptr, 0xFF00FF, FONT_GAP_SCAN, nullptr);
    const WCHAR* text = u"The quick brown fox jumps over the lazy!";
    for (auto _ : state) {
        screen.target->DrawBitmapText(10, 10, text, &font, 0, 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 40);
}
BENCHMARK(BM_TextLine);

// A rendered text line (96 x 20, keyed) drawn the way widgets draw it: about an explicit centre into the whole
// screen, at the natural size (range 0 = rotation 0) and turned by 30 degrees (range 3000).
void BM_TransformedText(benchmark::State& state)
{
    Screen screen(480, 800);
    Surface text(&screen.context);
    const RECT part = {0, 0, 96, 20};
    text.Create(0, 96, 20);
    // Copied without the key flag, so the magenta pixels of the source arrive as they are; the key
    // set on text afterwards lets the transform skip them.
    text.CopyImage(0, 0, screen.source.get(), &part, 0, nullptr);
    text.SetTransparentColor(0xFF00FF);
    TransformEffects fx{};
    fx.opacity = 255;
    // In hundredths of a degree: 3000 is 30 degrees. The zoom is in percent, and the centre is the
    // middle of 480 x 800.
    fx.rotation = int32_t(state.range(0));
    fx.zoom = 100;
    fx.centreX = 240;
    fx.centreY = 400;
    const uint32_t flags =
        TRANSFORM_TRANSPARENT | TRANSFORM_OPACITY | TRANSFORM_ROTATE | TRANSFORM_ZOOM | TRANSFORM_CENTER;
    for (auto _ : state) {
        screen.target->CopyImageTransformed(nullptr, &text, nullptr, flags, &fx);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 96 * 20);
}
BENCHMARK(BM_TransformedText)->Arg(0)->Arg(3000);

// SDL's software blits of the same work: colour key, surface alpha, per-pixel alpha (an ARGB source), fill.
struct SdlScreen {
    SDL_Surface* target = nullptr;
    SDL_Surface* source = nullptr;
    SDL_Surface* masked = nullptr;
    SdlScreen(int w, int h)
    {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
        source = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
        masked = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        std::mt19937 random(7);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(source->pixels) + y * source->pitch);
            auto* argb = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(masked->pixels) + y * masked->pitch);
            for (int x = 0; x < w; ++x) {
                // The key share is a quarter, as in Screen, but the pixels differ although the
                // seed is equal, because the masked picture draws from the same generator in
                // between.
                row[x] = random() % 4 == 0 ? 0xF81F : static_cast<uint16_t>(random());
                const int band = (x / 16) % 3;
                // The same bands as the mask in Screen, with the 6-bit level widened to 8 bits:
                // column 40 gives 160 of 255, close to 40 of 63.
                const uint32_t a = band == 0 ? 0 : band == 1 ? 255 : uint32_t((x & 63) << 2);
                argb[x] = (a << 24) | (random() & 0xFFFFFF);
            }
        }
    }
    ~SdlScreen()
    {
        SDL_FreeSurface(target);
        SDL_FreeSurface(source);
        SDL_FreeSurface(masked);
    }
};

// kind is 0 for the colour key, 1 for half, 2 for weighted, 3 for per-pixel alpha, 4 for the fill
// and 5 for key and weight together; the wrappers below pass it. The source is set up before the
// loop, so only the blit or fill is timed.
void SdlBench(benchmark::State& state, int kind)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    SdlScreen screen(w, h);
    // SDL turns blending on by itself for a surface with an alpha channel, so kind 3 needs no
    // further setting.
    SDL_Surface* from = kind == 3 ? screen.masked : screen.source;
    if (kind == 0 || kind == 5) {
        // SDL takes the key as a pixel value of the surface's own format, hence 0xF81F and not
        // 0xFF00FF.
        SDL_SetColorKey(from, SDL_TRUE, 0xF81F);
    }
    if (kind == 1 || kind == 2 || kind == 5) {
        // The RGB565 source has no alpha of its own; it has to be set to blend for the alpha mod
        // to mix it with the target.
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(from, kind == 1 ? 128 : 200);
    }
    for (auto _ : state) {
        if (kind == 4) {
            // 0x3333 is 0x336699 in RGB565, the colour FillBench uses: red 51 >> 3 = 6, green 102
            // >> 2 = 25, blue 153 >> 3 = 19.
            SDL_FillRect(screen.target, nullptr, 0x3333);
        } else {
            SDL_BlitSurface(from, nullptr, screen.target, nullptr);
        }
        benchmark::ClobberMemory();
    }
    SetCounters(state, w, h);
}
void BM_SdlKeyed(benchmark::State& state)
{
    SdlBench(state, 0);
}
void BM_SdlHalf(benchmark::State& state)
{
    SdlBench(state, 1);
}
void BM_SdlWeighted(benchmark::State& state)
{
    SdlBench(state, 2);
}
void BM_SdlAlpha(benchmark::State& state)
{
    SdlBench(state, 3);
}
void BM_SdlFill(benchmark::State& state)
{
    SdlBench(state, 4);
}
void BM_SdlKeyedWeighted(benchmark::State& state)
{
    SdlBench(state, 5);
}
BENCHMARK(BM_SdlKeyed)->Apply(Sizes);
BENCHMARK(BM_SdlHalf)->Apply(Sizes);
BENCHMARK(BM_SdlWeighted)->Apply(Sizes);
BENCHMARK(BM_SdlAlpha)->Apply(Sizes);
BENCHMARK(BM_SdlFill)->Apply(Sizes);
BENCHMARK(BM_SdlKeyedWeighted)->Apply(Sizes);

// Prints the runs as usual and keeps their times for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Called as benchmarks finish, with one or more runs at a time. The times are per iteration,
    // and a name that comes again replaces the earlier time. Both sides of a ratio must share a
    // time unit, which holds as no benchmark here sets its own.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BlitterSet fastest;
    std::printf("\nPixel loops: the %s build\n", fastest.wide ? "AVX2" : "baseline");
    // The blends against SDL's blit of the same work (goal at most 0.5) and against the opaque copy, the memory's own
    // speed (goal at most 4).
    const char* pairs[][3] = {
        {"BM_CopyOpaque", "BM_Memcpy", "opaque copy / memcpy (goal <= 1.25)"},
        {"BM_CopyKeyed", "BM_SdlKeyed", "keyed copy / SDL colour key (goal <= 1)"},
        {"BM_FillWhole", "BM_SdlFill", "fill / SDL_FillRect (goal <= 1)"},
        {"BM_CopyHalf", "BM_SdlHalf", "half copy / SDL alpha mod 128 (goal <= 0.5)"},
        {"BM_CopyWeighted", "BM_SdlWeighted", "weighted copy / SDL alpha mod 200 (goal <= 0.5)"},
        {"BM_CopyKeyedWeighted", "BM_SdlKeyedWeighted", "keyed weighted copy / SDL key + alpha mod (goal <= 0.5)"},
        {"BM_AlphaCopy", "BM_SdlAlpha", "masked alpha copy / SDL per-pixel alpha (goal <= 0.5)"},
        {"BM_CopyHalf", "BM_CopyOpaque", "half copy / opaque copy (goal <= 4)"},
        {"BM_CopyWeighted", "BM_CopyOpaque", "weighted copy / opaque copy (goal <= 4)"},
        {"BM_CopyKeyedWeighted", "BM_CopyOpaque", "keyed weighted copy / opaque copy (goal <= 4)"},
        {"BM_AlphaCopy", "BM_CopyOpaque", "masked alpha copy / opaque copy (goal <= 4)"},
        {"BM_FillHalf", "BM_CopyOpaque", "half fill / opaque copy (goal <= 4)"},
        {"BM_FillWeighted", "BM_CopyOpaque", "weighted fill / opaque copy (goal <= 4)"},
    };
    std::printf("\nRatios of times (ours / reference):\n");
    for (const char* size : {"/240/320", "/480/800"}) {
        for (const auto& p : pairs) {
            const auto ours = reporter.times.find(std::string(p[0]) + size);
            const auto theirs = reporter.times.find(std::string(p[1]) + size);
            // A filter on the command line leaves some benchmarks without a time; such a pair is
            // left out, and so is a reference time of zero, which could not be divided by.
            if (ours == reporter.times.end() || theirs == reporter.times.end() || theirs->second <= 0) {
                continue;
            }
            // size + 1 drops the leading slash. A value below 1 means ours is faster: 50 against
            // 100 prints 0.50.
            std::printf("  %-9s %-58s %.2f\n", size + 1, p[2], ours->second / theirs->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
