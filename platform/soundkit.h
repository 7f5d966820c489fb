// The sound kit: a mixer with one music and up to 16 sample channels, mixing on a thread of its own (SDL audio),
// wave samples loaded from RIFF WAVE images in memory, and a MOD music player.
// Every call is a safe no-op on a mixer that did not open.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Channel word of StartSample: the first free sample channel.
#define SOUND_CHANNEL_FIRST_FREE 0x10000000u

class WaveSample;
class ModMusic;
struct SoundMixerState;
struct WaveBuffer;

class SoundMixer {
public:
    SoundMixer();
    virtual ~SoundMixer();

    // Output is 44100 Hz, 16-bit stereo, at most 1 music and 16 sample channels. Without an audio device (headless,
    // or none opens) the mixer opens in software mode and mixes only when Render asks. 0 when open (either way);
    // negative for a format it does not offer. Opening an open mixer closes it first.
    int Open(uint32_t rate, int bits, int stereo, int musicChannels, int sampleChannels);
    void Close();  // stops the device and its thread before any channel is let go
    // 0..64 (64 unity, 0 silence), clamped; applies to playing channels too. Both start at 64.
    void SetSampleVolume(int volume);
    void SetMusicVolume(int volume);
    // channelWord SOUND_CHANNEL_FIRST_FREE, or a channel index (that channel restarts with the sample).
    // Returns the channel index, or -1 when dropped (all busy, unloaded sample, mixer not open).
    int StartSample(WaveSample* sample, uint32_t channelWord);
    int StartMusic(ModMusic* music);  // 0 when the loaded module plays on the music channel, negative otherwise
    void StopAllSamples();
    void StopAllMusic();
    void PauseOutput();
    void ResumeOutput();

    // Software mode: mixes frameCount stereo frames synchronously into out (interleaved L, R).
    // Returns the frames rendered (0 when the mixer is not open or is driven by a device).
    // While paused it writes silence and returns 0; positions stay where they were.
    int Render(int16_t* out, int frameCount);
    bool IsOpen() const;
    bool IsPaused() const;
    int ActiveSampleChannels() const;
    // True when an audio device (SDL) drives the mixing; false in the software (headless) mode.
    bool HasDevice() const;

    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

private:
    SoundMixerState* state;
};

class WaveSample {
public:
    WaveSample();
    virtual ~WaveSample();

    // Accepts PCM 8-bit unsigned or 16-bit signed, mono or stereo, any rate; never reads past size.
    // 0 when loaded, negative otherwise. copy 1 keeps an own copy (the sample always converts into its own buffer).
    int LoadFromMemory(const void* riff, uint32_t size, int copy);
    void SetLoop(int on);
    bool IsLoaded() const;
    bool IsLooping() const;
    // Converted frames: stereo 16-bit at the mixer's rate.
    const int16_t* GetFrames() const;
    uint32_t GetFrameCount() const;

    WaveSample(const WaveSample&) = delete;
    WaveSample& operator=(const WaveSample&) = delete;

private:
    friend struct SoundMixerState;
    void Unload();

    int16_t* frames;
    uint32_t frameCount;
    int loop;
    // The converted frames, shared with the channels that play them so that deleting the sample while it plays
    // leaves nothing dangling.
    WaveBuffer* buffer;
};

class ModMusic {
public:
    ModMusic();
    virtual ~ModMusic();

    // 0 when loaded, nonzero otherwise.
    int LoadFromMemory(const void* module, uint32_t size, int copy);
    void SetLoop(int on);
    bool IsLoaded() const;
    // Whether this build can decode modules at all (libxmp present).
    static bool IsAvailable();

    ModMusic(const ModMusic&) = delete;
    ModMusic& operator=(const ModMusic&) = delete;

private:
    friend struct SoundMixerState;

    void* player;
    int loop;
    bool loaded;
    SoundMixerState* playingOn;  // the mixer whose music channel holds this player, or null
};
