// Sound effects drawn from sine partials, envelopes and a fixed noise generator.
#include "tools/sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sfx {

namespace {

// Each effect is built as a buffer of doubles around zero, turned into 16-bit samples by ToPcm and
// wrapped in a WAV header by MakeWav. AddTone mixes into a buffer its caller has already sized,
// while the wrong-answer and typing sounds fill theirs directly. Nothing is kept between calls,
// and the noise starts from a constant, so the output is repeatable. The generators and the
// headers must use the same sample rate, or pitch and length would change on playback.
const int SAMPLE_RATE = 22050;
const double PI = 3.14159265358979323846;

// Writes the lowest byte first, as WAV fields need: 36 in four bytes becomes 24 00 00 00 in hex.
void PutLe(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back((char)((v >> (8 * i)) & 0xFF));
    }
}

// Clamping after the gain makes loud peaks flatten instead of wrapping round to the opposite sign.
// Scaling by 32767 keeps both ends within a short: 1.0 gives 32767 and -1.0 gives -32767.
std::vector<short> ToPcm(const std::vector<double>& wave, double gain)
{
    std::vector<short> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        double v = std::clamp(wave[i] * gain, -1.0, 1.0);
        pcm[i] = (short)std::lround(v * 32767.0);
    }
    return pcm;
}

// A tone with a short attack and an exponential decay; partials give it a bell-like colour.
void AddTone(std::vector<double>& wave, double start, double length, double freq, double decay, double level)
{
    size_t first = (size_t)(start * SAMPLE_RATE);
    size_t count = (size_t)(length * SAMPLE_RATE);
    // A tone that reaches past the buffer is cut there, losing its release, so callers size the
    // buffer to hold the whole tone.
    for (size_t i = 0; i < count && first + i < wave.size(); ++i) {
        double t = (double)i / SAMPLE_RATE;
        double attack = std::min(1.0, t / 0.004);
        double release = std::min(1.0, (length - t) / 0.01);  // ends at silence, no click
        double env = attack * release * std::exp(-t * decay);
        double s =
            std::sin(2 * PI * freq * t) + 0.35 * std::sin(4 * PI * freq * t) + 0.12 * std::sin(6 * PI * freq * t);
        // Adds instead of assigning, so tones may overlap.
        wave[first + i] += level * env * s;
    }
}

std::vector<short> RightAnswer()
{
    std::vector<double> w((size_t)(0.42 * SAMPLE_RATE), 0.0);
    AddTone(w, 0.00, 0.20, 1046.5, 9.0, 0.5);   // C6
    // Starts while the first tone still sounds and ends at 0.09 + 0.33 = 0.42 s, the length of the
    // buffer.
    AddTone(w, 0.09, 0.33, 1568.0, 8.0, 0.55);  // G6
    return ToPcm(w, 0.8);
}

std::vector<short> WrongAnswer()
{
    std::vector<double> w((size_t)(0.5 * SAMPLE_RATE), 0.0);
    // Two low, slightly detuned falling tones: a soft "buzz" that is clearly not the chime.
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / SAMPLE_RATE;
        double f = 220.0 - 70.0 * t;
        // The phase is the integral of the falling frequency 220 - 70t, which keeps the pitch
        // slide smooth. At 0.5 s it has turned 110 - 8.75 = 101.25 cycles.
        double phase = 2 * PI * (220.0 * t - 35.0 * t * t);
        // The 0.5 in the fade is the buffer length in seconds; change both together, or the sound
        // will not end at silence.
        double env = std::min(1.0, t / 0.005) * std::min(1.0, (0.5 - t) / 0.03) * std::exp(-t * 3.0);
        double s = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) +
                   0.3 * std::sin(2 * PI * (f * 1.01) * t);
        w[i] = 0.35 * env * s;
    }
    return ToPcm(w, 0.9);
}

std::vector<short> Tick(double freq, double length, double decay)
{
    std::vector<double> w((size_t)(length * SAMPLE_RATE), 0.0);
    AddTone(w, 0.0, length, freq, decay, 0.7);
    return ToPcm(w, 0.9);
}

std::vector<short> TypingLoop()
{
    // Keystrokes at uneven intervals; each is a burst of filtered noise that dies out long before the loop ends,
    // so the seam joins silence to silence.
    const double length = 0.6;
    std::vector<double> w((size_t)(length * SAMPLE_RATE), 0.0);
    // The last strike ends at 0.47 + 0.05 = 0.52 s, which leaves 0.08 s of silence before the loop
    // restarts.
    const double strikes[] = {0.00, 0.13, 0.24, 0.39, 0.47};
    // Set once outside the loop, so the sequence runs on and each strike gets different noise.
    uint32_t noise = 12345;
    for (double s : strikes) {
        size_t first = (size_t)(s * SAMPLE_RATE) + 1;
        double low = 0.0;
        for (size_t i = 0; i < (size_t)(0.05 * SAMPLE_RATE) && first + i < w.size(); ++i) {
            // Relies on unsigned arithmetic wrapping at 32 bits.
            noise = noise * 1664525u + 1013904223u;
            // Takes the upper 24 bits and maps them to the range from -1 up to, but not including,
            // 1.
            double n = ((double)(noise >> 8) / (double)(1u << 24)) * 2.0 - 1.0;
            // A one-pole low-pass: low moves 45% of the way to each new value. From 0 with n held
            // at 1 it goes 0.45, then 0.6975.
            low += 0.45 * (n - low);
            double t = (double)i / SAMPLE_RATE;
            double env = std::min(1.0, t / 0.0015) * std::exp(-t * 120.0);
            w[first + i] += env * (0.7 * low + 0.3 * std::sin(2 * PI * 1800.0 * t));
        }
    }
    return ToPcm(w, 0.8);
}

}  // namespace

std::string MakeWav(const std::vector<short>& samples, int rate)
{
    std::string out;
    uint32_t dataBytes = (uint32_t)(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own eight leading bytes. Ten samples make 20 data bytes, a size
    // field of 56 and a 64-byte image.
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, (uint32_t)rate, 4);
    // Bytes per second: two for each mono sample, so 22050 Hz gives 44100.
    PutLe(out, (uint32_t)rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (short s : samples) {
        PutLe(out, (uint16_t)s, 2);
    }
    return out;
}

std::vector<Effect> SynthesiseEffects()
{
    return {
        {"/sfx1.wav", MakeWav(RightAnswer(), SAMPLE_RATE)},
        {"/sfx2.wav", MakeWav(WrongAnswer(), SAMPLE_RATE)},
        {"/counter1.wav", MakeWav(Tick(880.0, 0.12, 30.0), SAMPLE_RATE)},
        {"/counter2.wav", MakeWav(Tick(1760.0, 0.35, 9.0), SAMPLE_RATE)},
        {"/typing.wav", MakeWav(TypingLoop(), SAMPLE_RATE)},
    };
}

}  // namespace sfx
