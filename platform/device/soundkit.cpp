// The sound kit: the mixer (SDL audio thread, or software mixing on demand), wave samples converted from RIFF WAVE
// images to 44100 Hz stereo 16-bit, and the MOD music player (libxmp when the build has it).
#include "platform/soundkit.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/device/device.h"
#include "platform/device/device_state.h"

#ifdef MINDSPRINT_HAVE_XMP
#include <xmp.h>
#endif

namespace {

constexpr uint32_t OUTPUT_RATE = 44100;
constexpr int MAX_SAMPLE_CHANNELS = 16;
constexpr int FULL_VOLUME = 64;
constexpr int BLOCK_FRAMES = 1024;  // mixed per pass; the accumulators are this size, never allocated while mixing
// The longest converted sample accepted (about six minutes); a tiny rate would otherwise ask for gigabytes.
constexpr uint64_t MAX_SAMPLE_FRAMES = uint64_t{1} << 24;

// While it lives, stderr goes nowhere: the audio libraries (ALSA above all) print their own errors when they find
// no device, and the program's one line about it would be lost among them. Only the window thread writes to stderr
// while a device opens or closes, and it is busy doing that.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

// Headless runs (and tests) never touch a real device: the environment asks for it, or the back-end has no window.
bool WantsAudioDevice()
{
    const char* wanted = std::getenv("MINDSPRINT_BACKEND");
    if (wanted && std::strcmp(wanted, "headless") == 0) {
        return false;
    }
    if (wanted && std::strcmp(wanted, "sdl") == 0) {
        return true;
    }
    const Backend* backend = DeviceCurrentBackend();
    return !(backend && std::strcmp(backend->Name(), "headless") == 0);
}

// Once per process, however often a mixer opens.
void ReportSilence()
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fputs("mindsprint: no sound device: playing silent\n", stderr);
        std::fflush(stderr);
    }
}

int ClampVolume(int volume)
{
    return std::clamp(volume, 0, FULL_VOLUME);
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool SameTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

struct WaveFormat {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint16_t blockAlign;
};

// One source frame as a stereo pair of signed 16-bit values.
void SourceFrame(const uint8_t* data, const WaveFormat& format, uint32_t index, int32_t* left, int32_t* right)
{
    const uint8_t* p = data + static_cast<size_t>(index) * format.blockAlign;
    if (format.bits == 8) {
        *left = (static_cast<int32_t>(p[0]) - 128) * 256;
        *right = format.channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : *left;
    } else {
        *left = static_cast<int16_t>(ReadU16(p));
        *right = format.channels == 2 ? static_cast<int16_t>(ReadU16(p + 2)) : *left;
    }
}

}  // namespace

// Converted frames, shared by the sample and by every channel that plays them. References are taken and dropped on
// the window thread only; the audio thread reads the frames of channels that hold one.
struct WaveBuffer {
    std::atomic<int> references{1};
    uint32_t frameCount = 0;
    int16_t* frames = nullptr;  // frameCount interleaved L, R pairs

    ~WaveBuffer() { delete[] frames; }
};

namespace {

WaveBuffer* Acquire(WaveBuffer* buffer)
{
    if (buffer) {
        buffer->references.fetch_add(1, std::memory_order_relaxed);
    }
    return buffer;
}

void Release(WaveBuffer* buffer)
{
    if (buffer && buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete buffer;
    }
}

// Parses a RIFF WAVE image chunk by chunk, never reading past size, and converts its PCM data to the output format.
HRESULT DecodeWave(const uint8_t* bytes, uint32_t size, WaveBuffer** result)
{
    *result = nullptr;
    if (!bytes || size < 12 || !SameTag(bytes, "RIFF") || !SameTag(bytes + 8, "WAVE")) {
        return E_INVALIDARG;
    }
    // A RIFF length shorter than the image ends the chunks early; a longer one (a cut image) is caught by the chunk
    // lengths below.
    uint32_t end = size;
    const uint32_t riffLength = ReadU32(bytes + 4);
    if (riffLength <= size - 8) {
        end = riffLength + 8;
    }
    if (end < 12) {
        return E_INVALIDARG;
    }

    WaveFormat format{};
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    uint32_t pos = 12;
    while (end - pos >= 8) {
        const uint8_t* chunk = bytes + pos;
        const uint32_t length = ReadU32(chunk + 4);
        pos += 8;
        if (length > end - pos) {
            return E_INVALIDARG;
        }
        if (SameTag(chunk, "fmt ") && !haveFormat) {
            if (length < 16) {
                return E_INVALIDARG;
            }
            const uint8_t* f = bytes + pos;
            if (ReadU16(f) != 1) {
                return E_INVALIDARG;  // PCM only
            }
            format.channels = ReadU16(f + 2);
            format.rate = ReadU32(f + 4);
            format.blockAlign = ReadU16(f + 12);
            format.bits = ReadU16(f + 14);
            if (format.channels != 1 && format.channels != 2) {
                return E_INVALIDARG;
            }
            if (format.bits != 8 && format.bits != 16) {
                return E_INVALIDARG;
            }
            if (format.rate < 1 || format.rate > 192000) {
                return E_INVALIDARG;
            }
            if (format.blockAlign != format.channels * format.bits / 8) {
                return E_INVALIDARG;
            }
            haveFormat = true;
        } else if (SameTag(chunk, "data") && !data) {
            data = bytes + pos;
            dataLength = length;
        }
        pos += length;
        if ((length & 1) && pos < end) {
            ++pos;  // chunks are padded to even lengths
        }
    }
    if (!haveFormat || !data) {
        return E_INVALIDARG;
    }
    const uint32_t sourceFrames = dataLength / format.blockAlign;
    if (sourceFrames == 0) {
        return E_INVALIDARG;
    }
    const uint64_t outFrames = (uint64_t{sourceFrames} * OUTPUT_RATE + format.rate - 1) / format.rate;
    if (outFrames > MAX_SAMPLE_FRAMES) {
        return E_INVALIDARG;
    }

    WaveBuffer* buffer = new (std::nothrow) WaveBuffer;
    if (!buffer) {
        return E_OUTOFMEMORY;
    }
    buffer->frames = new (std::nothrow) int16_t[outFrames * 2];
    if (!buffer->frames) {
        delete buffer;
        return E_OUTOFMEMORY;
    }
    buffer->frameCount = static_cast<uint32_t>(outFrames);
    // Linear resampling, exact when the rate is already the output rate: output frame j lies at source position
    // j * rate / 44100; the last source frame is held.
    for (uint64_t j = 0; j < outFrames; ++j) {
        const uint64_t at = j * format.rate;
        const uint32_t index = static_cast<uint32_t>(at / OUTPUT_RATE);
        const int64_t fraction = static_cast<int64_t>(at % OUTPUT_RATE);
        int32_t l0, r0;
        SourceFrame(data, format, index, &l0, &r0);
        int32_t l = l0, r = r0;
        if (fraction != 0 && index + 1 < sourceFrames) {
            int32_t l1, r1;
            SourceFrame(data, format, index + 1, &l1, &r1);
            l = static_cast<int32_t>(l0 + (l1 - l0) * fraction / OUTPUT_RATE);
            r = static_cast<int32_t>(r0 + (r1 - r0) * fraction / OUTPUT_RATE);
        }
        buffer->frames[j * 2] = static_cast<int16_t>(l);
        buffer->frames[j * 2 + 1] = static_cast<int16_t>(r);
    }
    *result = buffer;
    return 0;
}

struct SampleChannel {
    WaveBuffer* buffer = nullptr;  // a reference of its own; kept after the end until the window thread lets it go
    uint32_t position = 0;
    bool loop = false;
    bool active = false;
};

}  // namespace

struct SoundMixerState {
    // Guards everything below against the audio thread's callback.
    std::mutex lock;
    bool open = false;
    bool paused = false;
    SDL_AudioDeviceID device = 0;
    int sampleChannelCount = 0;
    int musicChannelCount = 0;
    int sampleVolume = FULL_VOLUME;
    int musicVolume = FULL_VOLUME;
    std::array<SampleChannel, MAX_SAMPLE_CHANNELS> channels{};
    ModMusic* music = nullptr;
    bool musicEnded = false;
    bool musicLoop = false;
    std::array<int32_t, BLOCK_FRAMES * 2> sampleSum{};
    std::array<int16_t, BLOCK_FRAMES * 2> musicBlock{};

    static void AudioCallback(void* userdata, Uint8* stream, int length)
    {
        auto* state = static_cast<SoundMixerState*>(userdata);
        std::lock_guard<std::mutex> guard(state->lock);
        state->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
    }

    // Caller holds the lock. Allocates nothing.
    void Mix(int16_t* out, int frameCount)
    {
        while (frameCount > 0) {
            const int n = std::min(frameCount, BLOCK_FRAMES);
            std::fill(sampleSum.begin(), sampleSum.begin() + n * 2, 0);
            for (int c = 0; c < sampleChannelCount; ++c) {
                MixChannel(channels[c], n);
            }
            const bool haveMusic = MixMusic(n);
            for (int i = 0; i < n * 2; ++i) {
                int32_t value = sampleSum[i] * sampleVolume;
                if (haveMusic) {
                    value += musicBlock[i] * musicVolume;
                }
                value /= FULL_VOLUME;
                out[i] = static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
            }
            out += n * 2;
            frameCount -= n;
        }
    }

    void MixChannel(SampleChannel& channel, int frames)
    {
        if (!channel.active) {
            return;
        }
        const int16_t* source = channel.buffer->frames;
        const uint32_t count = channel.buffer->frameCount;
        uint32_t position = channel.position;
        int done = 0;
        while (done < frames) {
            const uint32_t run = std::min<uint32_t>(static_cast<uint32_t>(frames - done), count - position);
            int32_t* sum = sampleSum.data() + done * 2;
            const int16_t* from = source + static_cast<size_t>(position) * 2;
            for (uint32_t k = 0; k < run * 2; ++k) {
                sum[k] += from[k];
            }
            done += static_cast<int>(run);
            position += run;
            if (position == count) {
                if (!channel.loop) {
                    channel.active = false;
                    break;
                }
                position = 0;
            }
        }
        channel.position = position;
    }

    // Fills musicBlock with n frames of the music channel; false when it is silent.
    bool MixMusic(int frames)
    {
        if (!music || musicEnded) {
            return false;
        }
#ifdef MINDSPRINT_HAVE_XMP
        const int ended =
            xmp_play_buffer(static_cast<xmp_context>(music->player), musicBlock.data(), frames * 4, musicLoop ? 0 : 1);
        if (ended < 0) {
            musicEnded = true;  // the rest of the block is already silence
        }
        return true;
#else
        (void)frames;
        return false;
#endif
    }

    int Start(WaveSample* sample, uint32_t channelWord)
    {
        if (!sample || !sample->buffer) {
            return -1;
        }
        WaveBuffer* previous = nullptr;
        int index = -1;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!open) {
                return -1;
            }
            if (channelWord == SOUND_CHANNEL_FIRST_FREE) {
                for (int c = 0; c < sampleChannelCount && index < 0; ++c) {
                    if (!channels[c].active) {
                        index = c;
                    }
                }
            } else if (channelWord < static_cast<uint32_t>(sampleChannelCount)) {
                index = static_cast<int>(channelWord);
            }
            if (index < 0) {
                return -1;
            }
            SampleChannel& channel = channels[index];
            previous = channel.buffer;
            channel.buffer = Acquire(sample->buffer);
            channel.position = 0;
            channel.loop = sample->loop != 0;
            channel.active = true;
        }
        Release(previous);
        return index;
    }

    // Stops every sample channel and lets go of their buffers.
    void StopSamples()
    {
        std::array<WaveBuffer*, MAX_SAMPLE_CHANNELS> held{};
        {
            std::lock_guard<std::mutex> guard(lock);
            for (int c = 0; c < MAX_SAMPLE_CHANNELS; ++c) {
                held[c] = channels[c].buffer;
                channels[c] = SampleChannel{};
            }
        }
        for (WaveBuffer* buffer : held) {
            Release(buffer);
        }
    }

    // Takes the music off the channel; the player is stopped outside the lock, the audio thread no longer sees it.
    void StopMusic()
    {
        ModMusic* stopped = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            stopped = music;
            music = nullptr;
        }
        if (!stopped) {
            return;
        }
        stopped->playingOn = nullptr;
#ifdef MINDSPRINT_HAVE_XMP
        xmp_end_player(static_cast<xmp_context>(stopped->player));
#endif
    }

    int StartMusic(ModMusic* next)
    {
        if (!open || musicChannelCount < 1 || !next || !next->loaded) {
            return -1;
        }
        StopMusic();
        if (next->playingOn) {
            next->playingOn->StopMusic();
        }
#ifdef MINDSPRINT_HAVE_XMP
        if (xmp_start_player(static_cast<xmp_context>(next->player), static_cast<int>(OUTPUT_RATE), 0) != 0) {
            return -1;
        }
        std::lock_guard<std::mutex> guard(lock);
        music = next;
        musicEnded = false;
        musicLoop = next->loop != 0;
        next->playingOn = this;
        return 0;
#else
        return -1;
#endif
    }
};

// ---- SoundMixer

SoundMixer::SoundMixer() : state(new (std::nothrow) SoundMixerState) {}

SoundMixer::~SoundMixer()
{
    Close();
    delete state;
}

int SoundMixer::Open(uint32_t rate, int bits, int stereo, int musicChannels, int sampleChannels)
{
    if (!state) {
        return E_OUTOFMEMORY;
    }
    if (rate != OUTPUT_RATE || bits != 16 || !stereo || musicChannels < 0 || musicChannels > 1 || sampleChannels < 1 ||
        sampleChannels > MAX_SAMPLE_CHANNELS) {
        return E_INVALIDARG;
    }
    Close();
    state->sampleChannelCount = sampleChannels;
    state->musicChannelCount = musicChannels;
    state->paused = false;
    state->open = true;

    // No device is no reason to fail: the mixer plays on without one.
    if (!WantsAudioDevice()) {
        return 0;
    }
    SDL_AudioDeviceID device = 0;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = static_cast<int>(OUTPUT_RATE);
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = BLOCK_FRAMES;
            want.callback = &SoundMixerState::AudioCallback;
            want.userdata = state;
            SDL_AudioSpec have{};
            device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (device == 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (device == 0) {
        ReportSilence();
        return 0;
    }
    state->device = device;
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

void SoundMixer::Close()
{
    if (!state || !state->open) {
        return;
    }
    if (state->device != 0) {
        // Joins the audio thread: after this no callback runs.
        QuietStderr quiet;
        SDL_CloseAudioDevice(state->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state->device = 0;
    }
    state->StopSamples();
    state->StopMusic();
    std::lock_guard<std::mutex> guard(state->lock);
    state->open = false;
    state->paused = false;
    state->sampleChannelCount = 0;
    state->musicChannelCount = 0;
}

void SoundMixer::SetSampleVolume(int volume)
{
    if (!state || !state->open) {
        return;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    state->sampleVolume = ClampVolume(volume);
}

void SoundMixer::SetMusicVolume(int volume)
{
    if (!state || !state->open) {
        return;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    state->musicVolume = ClampVolume(volume);
}

int SoundMixer::StartSample(WaveSample* sample, uint32_t channelWord)
{
    if (!state) {
        return -1;
    }
    return state->Start(sample, channelWord);
}

int SoundMixer::StartMusic(ModMusic* music)
{
    if (!state) {
        return -1;
    }
    return state->StartMusic(music);
}

void SoundMixer::StopAllSamples()
{
    if (!state || !state->open) {
        return;
    }
    state->StopSamples();
}

void SoundMixer::StopAllMusic()
{
    if (!state || !state->open) {
        return;
    }
    state->StopMusic();
}

void SoundMixer::PauseOutput()
{
    if (!state || !state->open || state->paused) {
        return;
    }
    if (state->device != 0) {
        SDL_PauseAudioDevice(state->device, 1);
    }
    std::lock_guard<std::mutex> guard(state->lock);
    state->paused = true;
}

void SoundMixer::ResumeOutput()
{
    if (!state || !state->open || !state->paused) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->paused = false;
    }
    if (state->device != 0) {
        SDL_PauseAudioDevice(state->device, 0);
    }
}

int SoundMixer::Render(int16_t* out, int frameCount)
{
    if (!state || !out || frameCount <= 0) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    if (!state->open || state->device != 0) {
        return 0;
    }
    if (state->paused) {
        std::fill(out, out + static_cast<size_t>(frameCount) * 2, int16_t{0});
        return 0;
    }
    state->Mix(out, frameCount);
    return frameCount;
}

bool SoundMixer::IsOpen() const
{
    return state && state->open;
}

bool SoundMixer::IsPaused() const
{
    return state && state->open && state->paused;
}

int SoundMixer::ActiveSampleChannels() const
{
    if (!state) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    int active = 0;
    for (const SampleChannel& channel : state->channels) {
        active += channel.active ? 1 : 0;
    }
    return active;
}

bool SoundMixer::HasDevice() const
{
    return state && state->device != 0;
}

// ---- WaveSample

WaveSample::WaveSample() : frames(nullptr), frameCount(0), loop(0), buffer(nullptr) {}

WaveSample::~WaveSample()
{
    Unload();
}

void WaveSample::Unload()
{
    Release(buffer);
    buffer = nullptr;
    frames = nullptr;
    frameCount = 0;
}

int WaveSample::LoadFromMemory(const void* riff, uint32_t size, int copy)
{
    // The image is always converted into a buffer of the sample's own, whatever copy says.
    (void)copy;
    Unload();
    WaveBuffer* decoded = nullptr;
    const HRESULT result = DecodeWave(static_cast<const uint8_t*>(riff), size, &decoded);
    if (result < 0) {
        return result;
    }
    buffer = decoded;
    frames = decoded->frames;
    frameCount = decoded->frameCount;
    return 0;
}

void WaveSample::SetLoop(int on)
{
    loop = on ? 1 : 0;
}

bool WaveSample::IsLoaded() const
{
    return buffer != nullptr;
}

bool WaveSample::IsLooping() const
{
    return loop != 0;
}

const int16_t* WaveSample::GetFrames() const
{
    return frames;
}

uint32_t WaveSample::GetFrameCount() const
{
    return frameCount;
}

// ---- ModMusic

ModMusic::ModMusic() : player(nullptr), loop(0), loaded(false), playingOn(nullptr)
{
#ifdef MINDSPRINT_HAVE_XMP
    player = xmp_create_context();
#endif
}

ModMusic::~ModMusic()
{
    if (playingOn) {
        playingOn->StopMusic();
    }
#ifdef MINDSPRINT_HAVE_XMP
    if (player) {
        if (loaded) {
            xmp_release_module(static_cast<xmp_context>(player));
        }
        xmp_free_context(static_cast<xmp_context>(player));
    }
#endif
}

int ModMusic::LoadFromMemory(const void* module, uint32_t size, int copy)
{
    // The library parses the module into memory of its own, so the image may go after the call either way.
    (void)copy;
    if (playingOn) {
        playingOn->StopMusic();
    }
#ifdef MINDSPRINT_HAVE_XMP
    if (!player) {
        return E_OUTOFMEMORY;
    }
    if (loaded) {
        xmp_release_module(static_cast<xmp_context>(player));
    }
    loaded = false;
    if (!module || size == 0 || size > 0x7FFFFFFFu) {
        return E_INVALIDARG;
    }
    if (xmp_load_module_from_memory(static_cast<xmp_context>(player), module, static_cast<long>(size)) != 0) {
        return E_FAIL;
    }
    loaded = true;
    return 0;
#else
    (void)module;
    (void)size;
    return E_FAIL;
#endif
}

void ModMusic::SetLoop(int on)
{
    loop = on ? 1 : 0;
}

bool ModMusic::IsLoaded() const
{
    return loaded;
}

bool ModMusic::IsAvailable()
{
#ifdef MINDSPRINT_HAVE_XMP
    return true;
#else
    return false;
#endif
}
