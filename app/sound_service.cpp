// The sound service over the sound kit: the mixer, the samples and the five effects read from "sfx.dat".
// Without an audio device the kit mixes nothing and the game runs silently.
#include "app/sound_service.h"

#include <new>

#include "app/program_path.h"
#include "framework/archive.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// Ties a path inside the archive to the sample slot it fills; the slot is stored explicitly, so
// the order of the table does not matter to playback.
struct EffectEntry {
    const WCHAR* path;
    int slot;
};

// The array size is fixed by SOUND_EFFECT_COUNT: a row left out would have a null path, which
// LoadSoundSlot rejects, and the whole load would fail.
const EffectEntry EFFECTS[SOUND_EFFECT_COUNT] = {
    {u"/sfx1.wav", SOUND_CORRECT},       {u"/sfx2.wav", SOUND_WRONG},
    {u"/counter1.wav", SOUND_COUNTDOWN}, {u"/counter2.wav", SOUND_COUNTDOWN_LAST},
    {u"/typing.wav", SOUND_TYPING},
};

const DWORD MMSYSERR_NOERROR = 0;

}  // namespace

SoundService::SoundService() = default;

SoundService::~SoundService()
{
    // Must run before the members are destroyed: samples is declared last and would otherwise go
    // first, while the mixer is still open.
    FreeSound();
}

WaveSample* SoundService::GetSample(int slot) const
{
    // Null for a slot outside 0..15 and for each slot before InitSound, so callers need only the
    // one null check.
    return slot >= 0 && slot < SOUND_SLOT_COUNT ? samples[slot].get() : nullptr;
}

HRESULT SoundService::InitSound()
{
    // A repeated call starts from nothing; if an allocation below then fails, the service is left
    // without a mixer and the playing and volume methods do nothing.
    FreeSound();
    std::unique_ptr<SoundMixer> newMixer(new (std::nothrow) SoundMixer());
    if (!newMixer) {
        return E_FAIL;
    }
    std::unique_ptr<ModMusic> newMusic(new (std::nothrow) ModMusic());
    if (!newMusic) {
        return E_FAIL;
    }
    std::array<std::unique_ptr<WaveSample>, SOUND_SLOT_COUNT> newSamples;
    for (std::unique_ptr<WaveSample>& sample : newSamples) {
        sample.reset(new (std::nothrow) WaveSample());
        if (!sample) {
            return E_FAIL;  // everything made so far goes with the locals
        }
    }
    // The members are set only once every object exists, so a mixer implies that all sixteen
    // samples exist too.
    mixer = std::move(newMixer);
    music = std::move(newMusic);
    samples = std::move(newSamples);

    // A volume that cannot be read is taken as audible: the player would rather hear the game than not.
    DWORD volume = 0xFFFFFFFFu;
    if (waveOutGetVolume(nullptr, &volume) != MMSYSERR_NOERROR) {
        volume = 0xFFFFFFFFu;
    }
    mixer->Open(44100, 16, 1, 1, SOUND_SLOT_COUNT);
    // The value packs the left and right levels into its low and high words, so it is 0 only when
    // both are: 0x0000FFFF, one side silent, still counts as audible.
    if (volume != 0) {
        mixer->SetSampleVolume(SOUND_VOLUME_MAX);
        mixer->SetMusicVolume(16);
    } else {
        mixer->SetSampleVolume(0);
        mixer->SetMusicVolume(0);
    }
    return 0;
}

HRESULT SoundService::LoadSoundSlot(Archive* archive, const WCHAR* entry, int slot)
{
    if (archive == nullptr || entry == nullptr) {
        return E_FAIL;
    }
    std::unique_ptr<ArchiveMemoryFile> stream(new (std::nothrow) ArchiveMemoryFile());
    if (!stream) {
        return E_FAIL;
    }
    HRESULT result = E_FAIL;
    ArchiveEntryData data = {0, nullptr};
    WaveSample* sample = GetSample(slot);
    if (SUCCEEDED(stream->Open(archive, entry)) && SUCCEEDED(stream->GetData(&data)) && data.data != nullptr &&
        data.size != 0 && sample != nullptr) {
        // The sample copies what it keeps, and reads no further than the entry's size.
        if (sample->LoadFromMemory(data.data, data.size, 1) != 0) {
            // A sound that cannot be decoded is only reported; the result is still 0, so one bad
            // entry does not make LoadSoundEffects give up.
            WCHAR note[160];
            WSPrintf(note, 160, u"sfx.dat: the sound %ls could not be read", entry);
            OutputDebugStringW(note);
        }
        result = 0;
    }
    stream->Close();
    return result;
}

HRESULT SoundService::LoadSoundEffects(const WCHAR* name)
{
    WCHAR path[MAX_PATH];
    if (!MakeProgramPath(path, MAX_PATH, name)) {
        return E_FAIL;
    }
    std::unique_ptr<Archive> archive(new (std::nothrow) Archive());
    if (!archive) {
        return E_FAIL;
    }
    archive->Open(path);  // a missing archive makes every entry fail below
    for (const EffectEntry& effect : EFFECTS) {
        // Slots filled before the failing entry keep their sounds.
        if (FAILED(LoadSoundSlot(archive.get(), effect.path, effect.slot))) {
            archive->Close();
            return E_FAIL;
        }
    }
    // No null check is needed: the loop has passed this slot, and LoadSoundSlot fails without a
    // sample. The typing sound repeats until something like StopEffects ends it.
    samples[SOUND_TYPING]->SetLoop(1);
    archive->Close();
    return 0;
}

void SoundService::PlaySound(int slot)
{
    WaveSample* sample = GetSample(slot);
    if (mixer && sample != nullptr) {
        mixer->StartSample(sample, SOUND_CHANNEL_FIRST_FREE);
    }
}

void SoundService::StopEffects()
{
    // Stops samples from every slot, not only the five effects; music plays on.
    if (mixer) {
        mixer->StopAllSamples();
    }
}

void SoundService::StopAllSounds()
{
    if (mixer) {
        mixer->StopAllSamples();
        mixer->StopAllMusic();
    }
}

void SoundService::SetEffectsVolume(int volume)
{
    if (mixer) {
        mixer->SetSampleVolume(volume);
    }
}

void SoundService::SetMusicVolume(int volume)
{
    if (mixer) {
        mixer->SetMusicVolume(volume);
    }
}

void SoundService::PauseSound()
{
    if (mixer) {
        mixer->PauseOutput();
    }
}

void SoundService::ResumeSound()
{
    if (mixer) {
        mixer->ResumeOutput();
    }
}

void SoundService::FreeSound()
{
    if (!mixer) {
        return;
    }
    // The mixer was given plain pointers to the samples, so it is stopped and closed before they
    // are deleted.
    StopAllSounds();
    mixer->Close();
    for (std::unique_ptr<WaveSample>& sample : samples) {
        sample.reset();
    }
    music.reset();
    mixer.reset();
}

int SoundService::StopMusic()
{
    if (mixer) {
        mixer->StopAllMusic();
        // Only InitSound makes a player, so after this LoadMusic returns E_FAIL until the service
        // is initialised again.
        music.reset();
    }
    return 0;
}

HRESULT SoundService::LoadMusic(const WCHAR* archiveName)
{
    if (!mixer || !music) {
        return E_FAIL;
    }
    WCHAR path[MAX_PATH];
    if (!MakeProgramPath(path, MAX_PATH, archiveName)) {
        return E_FAIL;
    }
    std::unique_ptr<Archive> archive(new (std::nothrow) Archive());
    std::unique_ptr<ArchiveMemoryFile> stream(new (std::nothrow) ArchiveMemoryFile());
    if (!archive || !stream) {
        return E_FAIL;
    }
    HRESULT result = E_FAIL;
    ArchiveEntryData data = {0, nullptr};
    // Each step needs the one before it, and && stops at the first failure. Unlike an effect,
    // music that cannot be decoded is a failure. Nothing is started here.
    if (SUCCEEDED(archive->Open(path)) && SUCCEEDED(stream->Open(archive.get(), u"/music.mod")) &&
        SUCCEEDED(stream->GetData(&data)) && data.data != nullptr && data.size != 0 &&
        music->LoadFromMemory(data.data, data.size, 1) == 0) {
        music->SetLoop(1);
        result = 0;
    }
    stream->Close();
    archive->Close();
    return result;
}
