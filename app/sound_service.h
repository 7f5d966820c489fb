// The sound service: the kit's mixer, its music player and sixteen sample slots, the five effects from "sfx.dat".
#pragma once

#include <array>
#include <memory>

#include "platform/soundkit.h"
#include "platform/types.h"

#define SOUND_CORRECT        0
#define SOUND_WRONG          1
#define SOUND_COUNTDOWN      2
#define SOUND_COUNTDOWN_LAST 3
#define SOUND_TYPING         4
#define SOUND_EFFECT_COUNT   5
#define SOUND_SLOT_COUNT     16
#define SOUND_VOLUME_MAX     64
#define SOUND_ARCHIVE_NAME   u"sfx.dat"

class Archive;

class SoundService {
public:
    SoundService();
    ~SoundService();

    // Creates the mixer, the music player and the sixteen samples, opens the output and sets the volumes (silent
    // for the whole run when the device's own volume is 0). 0, or E_FAIL when an object cannot be made.
    HRESULT InitSound();
    // The five effects from the archive of that name in the program's folder; 0 or E_FAIL at the first that fails.
    HRESULT LoadSoundEffects(const WCHAR* name);
    // One archive entry into one sample slot: 0 when the entry has data and the slot a sample, else E_FAIL.
    HRESULT LoadSoundSlot(Archive* archive, const WCHAR* entry, int slot);
    // Starts the sample of slot 0..15 on the first free channel.
    void PlaySound(int slot);
    void StopEffects();
    void StopAllSounds();
    void SetEffectsVolume(int volume);
    void SetMusicVolume(int volume);
    void PauseSound();
    void ResumeSound();
    // Stops everything, closes the output and deletes the samples, the music player and the mixer.
    void FreeSound();
    int StopMusic();
    HRESULT LoadMusic(const WCHAR* archiveName);

    SoundMixer* GetMixer() const { return mixer.get(); }
    ModMusic* GetMusic() const { return music.get(); }
    WaveSample* GetSample(int slot) const;

    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

private:
    std::unique_ptr<SoundMixer> mixer;
    std::unique_ptr<ModMusic> music;
    std::array<std::unique_ptr<WaveSample>, SOUND_SLOT_COUNT> samples;
};
