// The mixer's cost: rendering with every sample channel busy (looping and one-shot samples, volume below unity).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/soundkit.h"

namespace {

// A 44100 Hz stereo 16-bit RIFF WAVE image of frameCount frames of a saw wave.
std::vector<uint8_t> SawWave(uint32_t frameCount, int step)
{
    // Two channels of two bytes make 4 bytes a frame, so 4410 frames take 17640 bytes after the
    // 44-byte header.
    const uint32_t dataBytes = frameCount * 4;
    std::vector<uint8_t> image(44 + dataBytes);
    // Copying bytes avoids unaligned writes; the fields come out in the host's byte order, and
    // RIFF expects little-endian.
    auto put32 = [&image](size_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); };
    auto put16 = [&image](size_t at, uint16_t v) { std::memcpy(image.data() + at, &v, 2); };
    std::memcpy(image.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    put32(4, 36 + dataBytes);
    std::memcpy(image.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(image.data() + 36, "data", 4);
    put32(40, dataBytes);
    int16_t value = 0;
    for (uint32_t i = 0; i < frameCount * 2; ++i) {
        // The cast wraps the saw: with a step of 97 it climbs to 32689, and the next value, 32786,
        // becomes -32750.
        value = static_cast<int16_t>(value + step);
        put16(44 + i * 2, static_cast<uint16_t>(value));
    }
    return image;
}

void BM_RenderSixteenChannels(benchmark::State& state)
{
    // Set before the mixer opens, so that the choice of backend is already in place.
    setenv("MINDSPRINT_BACKEND", "headless", 1);
    SoundMixer mixer;
    if (mixer.Open(44100, 16, 1, 1, 16) != 0) {
        state.SkipWithError("mixer did not open");
        return;
    }
    mixer.SetSampleVolume(48);
    // Keeps the samples alive, at fixed addresses while the vector grows, since StartSample gets
    // only raw pointers.
    std::vector<std::unique_ptr<WaveSample>> samples;
    for (int c = 0; c < 16; ++c) {
        auto sample = std::make_unique<WaveSample>();
        // Lengths run from 4410 to 4965 frames, so the channels reach their loop points at
        // different times.
        const std::vector<uint8_t> image = SawWave(4410 + 37 * c, 97 + c);
        sample->LoadFromMemory(image.data(), static_cast<uint32_t>(image.size()), 1);
        // Without looping, a sample of about a tenth of a second would soon end and leave its
        // channel idle.
        sample->SetLoop(1);
        mixer.StartSample(sample.get(), SOUND_CHANNEL_FIRST_FREE);
        samples.push_back(std::move(sample));
    }
    const int frames = static_cast<int>(state.range(0));
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Items are frames, so the reported rate divided by 44100 tells how many times faster than
    // playback rendering runs.
    state.SetItemsProcessed(state.iterations() * frames);
    // Closed while the samples still exist, as they are destroyed before the mixer.
    mixer.Close();
}
BENCHMARK(BM_RenderSixteenChannels)->Arg(256)->Arg(1024)->Arg(4096);

void BM_LoadWave22050Mono(benchmark::State& state)
{
    // One second of 22050 Hz mono, converted to 44100 Hz stereo on each load.
    std::vector<uint8_t> image = SawWave(11025, 101);
    // Only the format fields are patched. The 11025 * 4 = 44100 data bytes now read as 22050 mono
    // samples, so the size fields still hold.
    std::memcpy(image.data() + 22, "\x01\x00", 2);
    const uint32_t rate = 22050, byteRate = 22050 * 2;
    const uint16_t align = 2;
    std::memcpy(image.data() + 24, &rate, 4);
    std::memcpy(image.data() + 28, &byteRate, 4);
    std::memcpy(image.data() + 32, &align, 2);
    for (auto _ : state) {
        // A new sample each time, so its construction and destruction are timed along with the
        // load.
        WaveSample sample;
        benchmark::DoNotOptimize(sample.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size()), 1));
    }
}
BENCHMARK(BM_LoadWave22050Mono);

}  // namespace
