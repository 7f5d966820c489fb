// Fuzz target: WAV samples of any bytes through the sound kit: loaded (copied and in place), played on the mixer
// in software mode once and looping, and mixed; never a crash, a stray read or a write past the output.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/soundkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SoundMixer* mixer = [] {
        setenv("MINDSPRINT_BACKEND", "headless", 1);
        SoundMixer* m = new SoundMixer();
        if (m->Open(44100, 16, 1, 1, 16) != 0) {
            std::abort();
        }
        return m;
    }();
    if (size > UINT32_MAX) {
        return 0;
    }
    // The image in a buffer of exactly its size, so any read past it is caught.
    std::vector<uint8_t> image(data, data + size);
    WaveSample copied;
    WaveSample inPlace;
    int loadedCopy = copied.LoadFromMemory(image.data(), uint32_t(size), 1);
    int loadedInPlace = inPlace.LoadFromMemory(image.data(), uint32_t(size), 0);
    if ((loadedCopy == 0) != (loadedInPlace == 0)) {
        std::abort();
    }
    if (loadedCopy != 0) {
        return 0;
    }
    if (copied.GetFrameCount() != inPlace.GetFrameCount()) {
        std::abort();
    }
    inPlace.SetLoop(1);
    mixer->SetSampleVolume(size % 65);
    mixer->StartSample(&copied, SOUND_CHANNEL_FIRST_FREE);
    mixer->StartSample(&inPlace, 3);
    // One frame past the output is a guard: the mixer must not write it.
    std::vector<int16_t> out(2 * 1025 + 2, 0x55);
    for (int round = 0; round < 4; ++round) {
        mixer->Render(out.data(), 1025);
        if (out[2 * 1025] != 0x55 || out[2 * 1025 + 1] != 0x55) {
            std::abort();
        }
    }
    mixer->StopAllSamples();
    return 0;
}
