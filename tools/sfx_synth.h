// Synthesises the game's five sound effects as PCM WAV images (16-bit mono, 22050 Hz).
#pragma once

#include <string>
#include <vector>

namespace sfx {

struct Effect {
    std::string path;  // the archive path, e.g. "/sfx1.wav"
    std::string wav;   // RIFF WAVE bytes
};

// "/sfx1.wav" right answer, "/sfx2.wav" wrong answer, "/counter1.wav" countdown tick, "/counter2.wav" the last
// tick, "/typing.wav" a seamless typewriter loop. Deterministic: the same bytes every time.
std::vector<Effect> SynthesiseEffects();

// A RIFF WAVE image of 16-bit mono PCM samples.
std::string MakeWav(const std::vector<short>& samples, int rate);

}  // namespace sfx
