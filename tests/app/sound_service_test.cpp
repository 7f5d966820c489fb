// The sound service: the five effects from a sound archive, played, paused and stopped through the headless mixer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/sound_service.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"
#include "tools/archive_writer.h"

namespace {

// A RIFF WAVE image of 16-bit mono PCM at 44100 Hz holding frames copies of one value.
std::string TinyWav(int frames, int16_t value)
{
    std::string data;
    for (int i = 0; i < frames; ++i) {
        archive::PutU16(data, static_cast<uint16_t>(value));
    }
    std::string wav = "RIFF";
    archive::PutU32(wav, static_cast<uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    archive::PutU32(wav, 16);
    archive::PutU16(wav, 1);  // PCM
    archive::PutU16(wav, 1);  // mono
    archive::PutU32(wav, 44100);
    archive::PutU32(wav, 44100 * 2);
    archive::PutU16(wav, 2);
    archive::PutU16(wav, 16);
    wav += "data";
    archive::PutU32(wav, static_cast<uint32_t>(data.size()));
    return wav + data;
}

const char* const EFFECT_PATHS[SOUND_EFFECT_COUNT] = {"/sfx1.wav", "/sfx2.wav", "/counter1.wav", "/counter2.wav",
                                                      "/typing.wav"};

class SoundServiceTest : public harness::DeviceTest {
protected:
    // The archive with the effects given (by path) as wav images; slot k plays the value 1000 * (k + 1).
    void WriteArchive(const std::map<std::string, std::string>& entries, bool packed = false)
    {
        archive::ArchiveWriter writer;
        for (const auto& [path, bytes] : entries) {
            ASSERT_TRUE(writer.Add(path, bytes, packed));
        }
        std::string error;
        ASSERT_TRUE(writer.WriteFile(device->ProgramFolder().File("sfx.dat"), error)) << error;
    }
    std::map<std::string, std::string> AllEffects(int frames = 64)
    {
        std::map<std::string, std::string> entries;
        for (int k = 0; k < SOUND_EFFECT_COUNT; ++k) {
            entries[EFFECT_PATHS[k]] = TinyWav(frames, static_cast<int16_t>(1000 * (k + 1)));
        }
        return entries;
    }
    // The left channel of the next frames of the mix.
    std::vector<int16_t> Render(int frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
        sound.GetMixer()->Render(out.data(), frames);
        std::vector<int16_t> left;
        for (int i = 0; i < frames; ++i) {
            left.push_back(out[2 * i]);
        }
        return left;
    }
    SoundService sound;
};

TEST_F(SoundServiceTest, LoadsTheFiveEffects)
{
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "stored");
        WriteArchive(AllEffects(), packed);
        ASSERT_EQ(sound.InitSound(), 0);
        ASSERT_EQ(sound.LoadSoundEffects(u"sfx.dat"), 0);
        for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
            ASSERT_NE(sound.GetSample(slot), nullptr);
            EXPECT_EQ(sound.GetSample(slot)->IsLoaded(), slot < SOUND_EFFECT_COUNT) << "slot " << slot;
            EXPECT_EQ(sound.GetSample(slot)->IsLooping(), slot == SOUND_TYPING) << "slot " << slot;
        }
        sound.FreeSound();
        EXPECT_EQ(sound.GetMixer(), nullptr);
        EXPECT_EQ(sound.GetSample(0), nullptr);
    }
}

TEST_F(SoundServiceTest, AMissingOrEmptyEffectFailsTheLoad)
{
    struct Case {
        const char* what;
        const char* drop;   // entry left out, or null
        const char* empty;  // entry of zero bytes, or null
        int loadedBefore;   // slots loaded before the failure
    };
    const std::vector<Case> cases = {
        {"no last countdown tick", "/counter2.wav", nullptr, 3},
        {"no right-answer sound", "/sfx1.wav", nullptr, 0},
        {"an empty typing sound", nullptr, "/typing.wav", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> entries = AllEffects();
        if (c.drop != nullptr) {
            entries.erase(c.drop);
        }
        if (c.empty != nullptr) {
            entries[c.empty] = "";
        }
        WriteArchive(entries);
        ASSERT_EQ(sound.InitSound(), 0);
        EXPECT_EQ(sound.LoadSoundEffects(u"sfx.dat"), E_FAIL);
        for (int slot = 0; slot < SOUND_EFFECT_COUNT; ++slot) {
            EXPECT_EQ(sound.GetSample(slot)->IsLoaded(), slot < c.loadedBefore) << "slot " << slot;
        }
        sound.FreeSound();
    }

    ASSERT_EQ(sound.InitSound(), 0);
    EXPECT_EQ(sound.LoadSoundEffects(u"missing.dat"), E_FAIL);
}

TEST_F(SoundServiceTest, ASampleCutShortIsNotReadPastItsEntry)
{
    std::map<std::string, std::string> entries = AllEffects();
    std::string& wav = entries["/sfx2.wav"];
    wav.resize(wav.size() - 60);  // the header still promises all the data
    WriteArchive(entries);
    ASSERT_EQ(sound.InitSound(), 0);
    // The service does not judge the samples: the start goes on, and the sound kit refuses the broken one.
    EXPECT_EQ(sound.LoadSoundEffects(u"sfx.dat"), 0);
    EXPECT_TRUE(sound.GetSample(SOUND_CORRECT)->IsLoaded());
}

TEST_F(SoundServiceTest, PlayPauseAndStop)
{
    WriteArchive(AllEffects(4410));
    ASSERT_EQ(sound.InitSound(), 0);
    ASSERT_EQ(sound.LoadSoundEffects(u"sfx.dat"), 0);

    sound.PlaySound(SOUND_CORRECT);
    sound.PlaySound(SOUND_COUNTDOWN);
    EXPECT_EQ(sound.GetMixer()->ActiveSampleChannels(), 2);
    EXPECT_EQ(Render(1)[0], 1000 + 3000);  // the two play together, at full volume

    sound.PauseSound();
    sound.PauseSound();
    EXPECT_TRUE(sound.GetMixer()->IsPaused());
    EXPECT_EQ(Render(1)[0], 0);
    sound.ResumeSound();
    sound.ResumeSound();
    EXPECT_FALSE(sound.GetMixer()->IsPaused());
    EXPECT_EQ(Render(1)[0], 4000);

    sound.StopEffects();
    EXPECT_EQ(Render(1)[0], 0);
    EXPECT_EQ(sound.GetMixer()->ActiveSampleChannels(), 0);

    // The typing sound loops until it is stopped.
    sound.PlaySound(SOUND_TYPING);
    std::vector<int16_t> looped = Render(3 * 4410);
    EXPECT_EQ(looped.back(), 5000);
    sound.StopAllSounds();
    EXPECT_EQ(Render(1)[0], 0);

    for (int slot : {-1, SOUND_SLOT_COUNT, 7}) {
        sound.PlaySound(slot);  // outside the slots, or a slot without a sound
    }
    EXPECT_EQ(sound.GetMixer()->ActiveSampleChannels(), 0);
}

TEST_F(SoundServiceTest, DeviceVolumeAtStart)
{
    struct Case {
        DWORD deviceVolume;
        int16_t heard;
    };
    for (const Case& c : std::vector<Case>{{0xFFFFFFFFu, 1000}, {0x80008000u, 1000}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << "wave-out volume " << std::hex << c.deviceVolume);
        TestSetWaveOutVolume(c.deviceVolume);
        WriteArchive(AllEffects());
        ASSERT_EQ(sound.InitSound(), 0);
        ASSERT_EQ(sound.LoadSoundEffects(u"sfx.dat"), 0);
        sound.PlaySound(SOUND_CORRECT);
        EXPECT_EQ(Render(1)[0], c.heard);
        sound.FreeSound();
    }
}

TEST_F(SoundServiceTest, WithoutAMixerEveryCallIsHarmless)
{
    sound.PlaySound(0);
    sound.StopEffects();
    sound.StopAllSounds();
    sound.PauseSound();
    sound.ResumeSound();
    sound.SetEffectsVolume(10);
    sound.SetMusicVolume(10);
    EXPECT_EQ(sound.StopMusic(), 0);
    EXPECT_EQ(sound.LoadMusic(u"sfx.dat"), E_FAIL);
    EXPECT_EQ(sound.LoadSoundEffects(u"sfx.dat"), E_FAIL);
    sound.FreeSound();
    EXPECT_EQ(sound.GetMixer(), nullptr);
}

}  // namespace
