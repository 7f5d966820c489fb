// The sound kit in software mode: mixing, volumes, loops, pause and stop, channel allocation, WAVE parsing and
// conversion, lifetimes across Close, and the device path on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/soundkit.h"

namespace {

// Writes the low byte first, as RIFF requires, and drops bits above the sixteenth: 0x1234 becomes
// 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so 44100, which is 0xAC44, becomes 44 AC 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    // Copies exactly four characters without the terminator, so a tag must not be shorter than
    // four.
    out.insert(out.end(), tag, tag + 4);
}

// The defaults are the mixer's own format. A blockAlign of zero or more is written as it stands,
// which lets a test give one that contradicts channels and bits.
struct WaveLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: channels * bits / 8
};

// A RIFF WAVE image: "fmt " then "data" holding the given bytes.
std::vector<uint8_t> MakeWave(const WaveLayout& layout, const std::vector<uint8_t>& data)
{
    // The header takes 44 bytes in a fixed order. Tests patch and cut the image by offset, so
    // adding or moving a field here breaks them.
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, layout.formatTag);
    PutU16(out, layout.channels);
    PutU32(out, layout.rate);
    // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes a frame, and the byte rate below becomes
    // 44100 * 4 = 176400.
    const uint16_t align =
        static_cast<uint16_t>(layout.blockAlign >= 0 ? layout.blockAlign : layout.channels * layout.bits / 8);
    PutU32(out, layout.rate * align);
    PutU16(out, align);
    PutU16(out, layout.bits);
    PutTag(out, "data");
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF length leaves out the tag and the length field itself, so it is known only now and
    // overwrites the zero put in above. With 8 data bytes the image has 52 bytes and the field
    // holds 44. Data of odd length gets no pad byte.
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);  // little-endian host
    return out;
}

std::vector<uint8_t> Pcm16(const std::vector<int>& values)
{
    std::vector<uint8_t> out;
    for (int v : values) {
        // The two casts keep the two's complement bits of negative values: -2 is stored as FE FF.
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

// Loads image from an allocation of exactly its size, so that AddressSanitizer reports any read past the end.
int LoadExact(WaveSample& sample, const std::vector<uint8_t>& image)
{
    // An empty image still gets one byte of storage, while the length passed is zero. The storage
    // is freed on return, so a loaded sample can play later only from frames of its own.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[image.size() ? image.size() : 1]);
    if (!image.empty()) {
        std::memcpy(exact.get(), image.data(), image.size());
    }
    return sample.LoadFromMemory(exact.get(), static_cast<uint32_t>(image.size()), 1);
}

// A 44100 Hz stereo sample whose frame i is (left[i], right[i]).
std::unique_ptr<WaveSample> MakeSample(const std::vector<int>& left, const std::vector<int>& right, bool loop)
{
    std::vector<int> interleaved;
    // The length comes from left; right must have at least as many values.
    for (size_t i = 0; i < left.size(); ++i) {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    auto sample = std::make_unique<WaveSample>();
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    EXPECT_EQ(LoadExact(*sample, MakeWave(WaveLayout{}, Pcm16(interleaved))), 0);
    sample->SetLoop(loop ? 1 : 0);
    return sample;
}

// Both sides carry the same value, so one comparison with AllEqual covers left and right.
std::unique_ptr<WaveSample> MakeConstant(int value, int frames, bool loop)
{
    return MakeSample(std::vector<int>(frames, value), std::vector<int>(frames, value), loop);
}

std::vector<int16_t> Render(SoundMixer& mixer, int frames, int* rendered = nullptr)
{
    // A frame is two values, left then right. The filling of 12345 tells a buffer that Render left
    // alone from one it filled with silence.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    const int n = mixer.Render(out.data(), frames);
    if (rendered) {
        *rendered = n;
    }
    return out;
}

// An empty buffer counts as equal.
bool AllEqual(const std::vector<int16_t>& out, int16_t value)
{
    for (int16_t v : out) {
        if (v != value) {
            return false;
        }
    }
    return true;
}

class SoundKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The back-end must be chosen before Open. Without a device no audio thread runs, and the
        // mixer advances just when a test calls Render, so results are exact to the frame.
        setenv("MINDSPRINT_BACKEND", "headless", 1);
        ASSERT_EQ(mixer.Open(44100, 16, 1, 1, 16), 0);
        ASSERT_TRUE(mixer.IsOpen());
        ASSERT_FALSE(mixer.HasDevice());
    }

    // Destroyed after the test body's locals, so samples made in a body go before the mixer, often
    // with channels still playing them.
    SoundMixer mixer;
};

TEST_F(SoundKitTest, LoopingSampleRepeatsWithoutSeamAndOneShotFreesItsChannel)
{
    const std::vector<int> left{100, -200, 300, -400, 500};
    const std::vector<int> right{-1, 2, -3, 4, -5};
    auto looping = MakeSample(left, right, true);
    ASSERT_EQ(mixer.StartSample(looping.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    // Pieces of odd sizes, one longer than the mixer's internal block, so seams fall everywhere.
    std::vector<int16_t> all;
    for (int piece : {3, 7, 1, 2500, 4}) {
        int rendered = 0;
        std::vector<int16_t> out = Render(mixer, piece, &rendered);
        ASSERT_EQ(rendered, piece);
        all.insert(all.end(), out.begin(), out.end());
    }
    // Output frame k must be sample frame k modulo 5 across all 2515 frames, wherever one call
    // ended and the next began. Frame 3, the first of the second piece, is therefore -400 on the
    // left.
    for (size_t k = 0; k < all.size() / 2; ++k) {
        ASSERT_EQ(all[k * 2], left[k % 5]) << "frame " << k;
        ASSERT_EQ(all[k * 2 + 1], right[k % 5]) << "frame " << k;
    }
    EXPECT_EQ(mixer.ActiveSampleChannels(), 1);

    // The loop must be silenced first, or it would be added to the one-shot's output below.
    mixer.StopAllSamples();
    auto once = MakeSample(left, right, false);
    ASSERT_EQ(mixer.StartSample(once.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    // Eight frames of a five-frame sample: the last three are silence, and the channel is free by
    // the time the call returns.
    std::vector<int16_t> out = Render(mixer, 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(out[k * 2], k < 5 ? left[k] : 0) << "frame " << k;
        EXPECT_EQ(out[k * 2 + 1], k < 5 ? right[k] : 0) << "frame " << k;
    }
    EXPECT_EQ(mixer.ActiveSampleChannels(), 0);
}

TEST_F(SoundKitTest, SampleVolumeScalesClampsAndReachesPlayingChannels)
{
    struct Case {
        int volume;
        int16_t expected;  // of a constant 1000
    };
    // A volume of 64 is full, so 32 gives 1000 * 32 / 64 = 500 and 16 gives 250. Values outside
    // 0..64 are clamped: 100 acts as 64 and -5 as 0. The sample is started once, so each change
    // has to reach a channel that is already playing.
    const Case cases[] = {{64, 1000}, {32, 500}, {16, 250}, {0, 0}, {100, 1000}, {-5, 0}};
    auto sample = MakeConstant(1000, 64, true);
    ASSERT_EQ(mixer.StartSample(sample.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    for (const Case& c : cases) {
        mixer.SetSampleVolume(c.volume);
        EXPECT_TRUE(AllEqual(Render(mixer, 100), c.expected)) << "volume " << c.volume;
    }
    // The music volume leaves samples alone.
    mixer.SetSampleVolume(64);
    mixer.SetMusicVolume(0);
    EXPECT_TRUE(AllEqual(Render(mixer, 10), 1000));
}

TEST_F(SoundKitTest, PauseAndResumeAreIdempotentAndKeepThePosition)
{
    std::vector<int> ramp;
    for (int i = 0; i < 20; ++i) {
        ramp.push_back(i * 10);
    }
    auto sample = MakeSample(ramp, ramp, false);
    ASSERT_EQ(mixer.StartSample(sample.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    // Index 4 is the left value of frame 2. The channel now stands at frame 3.
    EXPECT_EQ(Render(mixer, 3)[4], 20);

    mixer.PauseOutput();
    mixer.PauseOutput();
    EXPECT_TRUE(mixer.IsPaused());
    int rendered = -1;
    // While paused, Render fills the buffer with silence but reports 0 frames. A mixer that is not
    // open leaves the buffer untouched instead.
    EXPECT_TRUE(AllEqual(Render(mixer, 6, &rendered), 0));
    EXPECT_EQ(rendered, 0);

    mixer.ResumeOutput();
    mixer.ResumeOutput();
    EXPECT_FALSE(mixer.IsPaused());
    std::vector<int16_t> out = Render(mixer, 4);
    // The paused call used up nothing: playing goes on at frame 3, value 30, and index 6, the
    // fourth frame, is 60.
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[6], 60);
}

TEST_F(SoundKitTest, StopSilencesAtOnce)
{
    auto looping = MakeConstant(700, 10, true);
    auto once = MakeConstant(-300, 1000, false);
    ASSERT_EQ(mixer.StartSample(looping.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    ASSERT_EQ(mixer.StartSample(once.get(), SOUND_CHANNEL_FIRST_FREE), 1);
    // Both channels add up: 700 - 300 = 400. The second sample is long enough to be still playing
    // when the stop comes.
    EXPECT_TRUE(AllEqual(Render(mixer, 5), 400));
    mixer.StopAllSamples();
    EXPECT_EQ(mixer.ActiveSampleChannels(), 0);
    EXPECT_TRUE(AllEqual(Render(mixer, 50), 0));
    mixer.StopAllMusic();  // nothing to stop: harmless
    EXPECT_TRUE(AllEqual(Render(mixer, 5), 0));
}

TEST_F(SoundKitTest, ChannelsSumAndSaturate)
{
    struct Case {
        int a, b;
        int16_t expected;
    };
    // The sums of the last two cases, 60000 and -60000, do not fit 16 bits and must stop at the
    // limits. Wrapping would turn 60000 into -5536.
    const Case cases[] = {{1000, 2000, 3000}, {-1000, 250, -750}, {30000, 30000, 32767}, {-30000, -30000, -32768}};
    for (const Case& c : cases) {
        auto first = MakeConstant(c.a, 100, false);
        auto second = MakeConstant(c.b, 100, false);
        // The channel numbers hold in each round because StopAllSamples at the end frees both
        // channels; just 10 of the 100 frames have been played by then.
        ASSERT_EQ(mixer.StartSample(first.get(), SOUND_CHANNEL_FIRST_FREE), 0);
        ASSERT_EQ(mixer.StartSample(second.get(), SOUND_CHANNEL_FIRST_FREE), 1);
        EXPECT_TRUE(AllEqual(Render(mixer, 10), c.expected)) << c.a << " + " << c.b;
        mixer.StopAllSamples();
    }
    // One sample on two channels at once, the second start a little later.
    auto ramp = MakeSample({0, 10, 20, 30, 40}, {0, 10, 20, 30, 40}, false);
    ASSERT_EQ(mixer.StartSample(ramp.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    Render(mixer, 2);
    // Each channel keeps its own position in the shared frames: the first stands at frame 2 and
    // the second at frame 0. The first ends after three more frames, so the fourth holds the
    // second one alone, at 30.
    ASSERT_EQ(mixer.StartSample(ramp.get(), SOUND_CHANNEL_FIRST_FREE), 1);
    std::vector<int16_t> out = Render(mixer, 4);
    EXPECT_EQ(out[0], 20 + 0);
    EXPECT_EQ(out[2], 30 + 10);
    EXPECT_EQ(out[4], 40 + 20);
    EXPECT_EQ(out[6], 30);
}

TEST_F(SoundKitTest, SeventeenthStartIsDroppedUntilAChannelFrees)
{
    auto looping = MakeConstant(10, 8, true);
    auto shortOne = MakeConstant(1, 2, false);
    // The lowest free channel is taken, so the loops fill channels 0 to 14 and leave 15 for the
    // short sample.
    for (int c = 0; c < 15; ++c) {
        ASSERT_EQ(mixer.StartSample(looping.get(), SOUND_CHANNEL_FIRST_FREE), c);
    }
    ASSERT_EQ(mixer.StartSample(shortOne.get(), SOUND_CHANNEL_FIRST_FREE), 15);
    EXPECT_EQ(mixer.StartSample(looping.get(), SOUND_CHANNEL_FIRST_FREE), -1);
    // Fifteen loops of 10 and the short sample's 1 make 151. Had the refused start been mixed in,
    // the sum would be 161.
    EXPECT_TRUE(AllEqual(Render(mixer, 1), 151)) << "the dropped start adds nothing";
    // Plays the second and last frame of the short sample, which frees channel 15 for the next
    // start.
    Render(mixer, 1);
    EXPECT_EQ(mixer.ActiveSampleChannels(), 15);
    EXPECT_EQ(mixer.StartSample(looping.get(), SOUND_CHANNEL_FIRST_FREE), 15);
    // A channel named directly restarts with the new sample; a channel past the last is refused.
    EXPECT_EQ(mixer.StartSample(shortOne.get(), 3), 3);
    EXPECT_EQ(mixer.StartSample(shortOne.get(), 16), -1);
    // With channel 3 replaced, the other fifteen loops give 150 and the short sample adds 1. The
    // sum would be 160 if channel 3 had kept its loop.
    EXPECT_TRUE(AllEqual(Render(mixer, 1), 151));
}

TEST_F(SoundKitTest, UnloadedSamplesPlayNothing)
{
    WaveSample never;
    WaveSample failed;
    // Four bytes hold the first tag and nothing after it, so the load fails. A sample whose load
    // failed is refused like one that was not loaded and like a null pointer.
    EXPECT_LT(LoadExact(failed, {'R', 'I', 'F', 'F'}), 0);
    EXPECT_EQ(mixer.StartSample(&never, SOUND_CHANNEL_FIRST_FREE), -1);
    EXPECT_EQ(mixer.StartSample(&failed, SOUND_CHANNEL_FIRST_FREE), -1);
    EXPECT_EQ(mixer.StartSample(nullptr, SOUND_CHANNEL_FIRST_FREE), -1);
    EXPECT_EQ(mixer.ActiveSampleChannels(), 0);
    EXPECT_TRUE(AllEqual(Render(mixer, 4), 0));
}

TEST_F(SoundKitTest, SamplesOutliveNothingTheyShare)
{
    // Deleted while playing: the channel keeps the frames it plays.
    auto sample = MakeSample({5, 6, 7}, {5, 6, 7}, true);
    ASSERT_EQ(mixer.StartSample(sample.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    // One frame is played before the deletion, so the loop has to go on with 6 and 7 and then wrap
    // to 5, all from frames whose sample is gone.
    Render(mixer, 1);
    sample.reset();
    std::vector<int16_t> out = Render(mixer, 3);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[4], 5);

    // Reloaded while playing: the channel goes on with the old frames, a new start takes the new ones.
    auto reloaded = MakeConstant(1, 4, true);
    ASSERT_EQ(mixer.StartSample(reloaded.get(), SOUND_CHANNEL_FIRST_FREE), 1);
    ASSERT_EQ(LoadExact(*reloaded, MakeWave(WaveLayout{}, Pcm16({100, 100}))), 0);
    // The first channel has played four frames of its three-frame loop and is at 6 again. The
    // second adds the old value 1; with the new frames the sum would be 106.
    EXPECT_EQ(Render(mixer, 1)[0], 6 + 1);

    // The order the game uses at the end: stop, close, then delete the samples and the mixer.
    auto playing = MakeConstant(9, 10, true);
    ASSERT_EQ(mixer.StartSample(playing.get(), SOUND_CHANNEL_FIRST_FREE), 2);
    mixer.StopAllSamples();
    mixer.StopAllMusic();
    mixer.Close();
    EXPECT_FALSE(mixer.IsOpen());
    playing.reset();
    reloaded.reset();

    // Closed with channels still playing, then the samples go.
    auto mixer2 = std::make_unique<SoundMixer>();
    ASSERT_EQ(mixer2->Open(44100, 16, 1, 1, 16), 0);
    auto again = MakeConstant(3, 10, true);
    ASSERT_EQ(mixer2->StartSample(again.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    // No stop comes before Close, so Close itself must let go of the playing channel before the
    // sample and then the mixer are deleted.
    mixer2->Close();
    again.reset();
    mixer2.reset();
}

TEST(SoundKitClosedTest, EveryCallOnAMixerThatIsNotOpenDoesNothing)
{
    setenv("MINDSPRINT_BACKEND", "headless", 1);
    struct Format {
        uint32_t rate;
        int bits, stereo, music, samples;
    };
    // Each entry departs in one value from 44100, 16, 1, 1, 16, the one combination these tests
    // open, so each limit is tried alone.
    const Format refused[] = {{22050, 16, 1, 1, 16}, {44100, 8, 1, 1, 16},  {44100, 16, 0, 1, 16},
                              {44100, 16, 1, 2, 16}, {44100, 16, 1, 1, 17}, {44100, 16, 1, 1, 0}};
    auto sample = MakeConstant(100, 10, true);
    ModMusic music;
    // Round 0 uses a mixer that was not opened, round 1 one whose Open was refused, and round 2
    // one that was closed twice. The same calls must have no effect in all three.
    for (int round = 0; round < 3; ++round) {
        SoundMixer mixer;
        if (round == 1) {  // refused formats
            for (const Format& bad : refused) {
                EXPECT_LT(mixer.Open(bad.rate, bad.bits, bad.stereo, bad.music, bad.samples), 0) << bad.rate;
            }
        }
        if (round == 2) {  // opened, then closed
            ASSERT_EQ(mixer.Open(44100, 16, 1, 1, 16), 0);
            mixer.Close();
            mixer.Close();
        }
        mixer.SetSampleVolume(64);
        mixer.SetMusicVolume(16);
        EXPECT_EQ(mixer.StartSample(sample.get(), SOUND_CHANNEL_FIRST_FREE), -1) << "round " << round;
        EXPECT_EQ(mixer.StartMusic(&music), -1);
        mixer.StopAllSamples();
        mixer.StopAllMusic();
        mixer.PauseOutput();
        // A pause on a mixer that is not open is not remembered.
        EXPECT_FALSE(mixer.IsPaused());
        mixer.ResumeOutput();
        std::vector<int16_t> out = Render(mixer, 16);
        // Render must not write at all here; silence would show as zeros in place of the filling.
        EXPECT_TRUE(AllEqual(out, 12345)) << "the buffer is left alone";
        EXPECT_EQ(mixer.Render(out.data(), 16), 0);
        EXPECT_FALSE(mixer.IsOpen());
        EXPECT_EQ(mixer.ActiveSampleChannels(), 0);
        mixer.Close();
    }
}

TEST(SoundKitWaveTest, MalformedImagesAreRefusedWithoutReadingPastThem)
{
    // Eight data bytes, two stereo frames, make an image of 52 bytes. Each case below breaks this
    // image or builds a similar one with one thing wrong.
    const std::vector<uint8_t> good = MakeWave(WaveLayout{}, Pcm16({1, 2, 3, 4}));
    auto withLayout = [](WaveLayout layout) { return MakeWave(layout, Pcm16({1, 2, 3, 4})); };
    auto patched = [&good](size_t offset, uint32_t value) {
        std::vector<uint8_t> image = good;
        // Overwrites four bytes, low byte first on a little-endian host, so the offset must lie at
        // least four bytes before the end.
        std::memcpy(image.data() + offset, &value, 4);
        return image;
    };
    auto cut = [&good](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    // Offsets into the image: fmt length at 16, data length at 40, data from 44.
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    // Some values sit right at a limit: a data length of 9 is one more than the bytes present, and
    // 192001 is one above a round rate. The huge length 0xFFFFFFF8 added to offset 44 wraps to 36
    // in 32 bits, so a bounds check done by plain 32-bit addition would accept it. Adding 1 to the
    // first word changes just the letter R.
    std::vector<Case> cases = {
        {"empty", {}},
        {"short header", cut(11)},
        {"header only", cut(12)},
        {"cut inside the fmt chunk", cut(30)},
        {"cut inside the data", cut(good.size() - 1)},
        {"not RIFF", patched(0, 0x46464952u + 1)},
        {"not WAVE", patched(8, 0x12345678u)},
        {"data length past the end", patched(40, 9)},
        {"data length huge", patched(40, 0xFFFFFFF8u)},
        {"fmt length past the end", patched(16, 1000)},
        {"fmt too short",
         [&] {
             // The last two bytes of the chunk, the bits per sample at offset 34, are removed
             // along with the shorter length. The data chunk then still starts where the length
             // says, and the missing field is the one thing wrong.
             std::vector<uint8_t> image = good;
             const uint32_t shortLength = 14;
             std::memcpy(image.data() + 16, &shortLength, 4);
             image.erase(image.begin() + 20 + 14, image.begin() + 20 + 16);
             return image;
         }()},
        {"float format", withLayout({3, 2, 44100, 16, -1})},
        {"extensible format", withLayout({0xFFFE, 2, 44100, 16, -1})},
        {"24-bit", MakeWave({1, 2, 44100, 24, -1}, std::vector<uint8_t>(12, 0))},
        {"zero channels", withLayout({1, 0, 44100, 16, -1})},
        {"three channels", withLayout({1, 3, 44100, 16, -1})},
        {"block align wrong", withLayout({1, 2, 44100, 16, 2})},
        {"rate zero", withLayout({1, 2, 0, 16, -1})},
        {"rate too high", withLayout({1, 2, 192001, 16, -1})},
        {"no whole frame", MakeWave(WaveLayout{}, {1, 2, 3})},
        {"no data chunk", cut(36)},
    };
    for (const Case& c : cases) {
        WaveSample sample;
        EXPECT_LT(LoadExact(sample, c.image), 0) << c.what;
        EXPECT_FALSE(sample.IsLoaded()) << c.what;
        EXPECT_EQ(sample.GetFrameCount(), 0u) << c.what;
    }
    // A failed load leaves a loaded sample unloaded.
    WaveSample sample;
    ASSERT_EQ(LoadExact(sample, good), 0);
    // The image lacks one byte of its data, so the failure comes late in the parsing, after header
    // and format were accepted.
    EXPECT_LT(LoadExact(sample, cut(good.size() - 1)), 0);
    EXPECT_FALSE(sample.IsLoaded());
}

TEST(SoundKitWaveTest, OddChunksArePaddedAndUnknownChunksSkipped)
{
    // "LIST" of odd length (3, plus a pad byte) before fmt; an odd data chunk at the very end has no pad.
    std::vector<uint8_t> image;
    // Built by hand, because MakeWave writes neither extra chunks nor pad bytes.
    PutTag(image, "RIFF");
    PutU32(image, 0);
    PutTag(image, "WAVE");
    PutTag(image, "LIST");
    PutU32(image, 3);
    // The length field says 3, yet four bytes follow. A reader that skips just the stated length
    // would look for the next tag one byte early.
    image.insert(image.end(), {'a', 'b', 'c', 0});
    PutTag(image, "fmt ");
    PutU32(image, 16);
    PutU16(image, 1);
    PutU16(image, 1);
    PutU32(image, 44100);
    PutU32(image, 44100);
    PutU16(image, 1);
    PutU16(image, 8);
    PutTag(image, "data");
    PutU32(image, 3);
    // Unsigned 8-bit samples have their middle at 128: 128 becomes 0, 255 becomes 127 * 256 =
    // 32512, and 0 becomes -32768. Each is then doubled to both sides.
    image.insert(image.end(), {128, 255, 0});
    const uint32_t riff = static_cast<uint32_t>(image.size() - 8);
    std::memcpy(image.data() + 4, &riff, 4);

    WaveSample sample;
    ASSERT_EQ(LoadExact(sample, image), 0);
    ASSERT_EQ(sample.GetFrameCount(), 3u);
    const std::vector<int16_t> expected{0, 0, 32512, 32512, -32768, -32768};
    EXPECT_EQ(std::vector<int16_t>(sample.GetFrames(), sample.GetFrames() + 6), expected);

    // The same data followed by more chunks than the RIFF length admits: they are not read.
    std::vector<uint8_t> trailing = image;
    // The RIFF length at offset 4 still describes the shorter image, so the pad byte and the
    // second data chunk lie outside it. Were that chunk read, its length would run far past the
    // end and the load would fail.
    trailing.push_back(0);
    PutTag(trailing, "data");
    PutU32(trailing, 0xFFFFFFFFu);
    WaveSample second;
    ASSERT_EQ(LoadExact(second, trailing), 0);
    EXPECT_EQ(second.GetFrameCount(), 3u);
}

TEST(SoundKitWaveTest, ConvertsToStereo16BitAt44100)
{
    auto bytes = [](std::initializer_list<int> values) {
        std::vector<uint8_t> out;
        for (int v : values) {
            out.push_back(static_cast<uint8_t>(v));
        }
        return out;
    };
    struct Case {
        const char* what;
        WaveLayout layout;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;  // interleaved L, R
    };
    // 8-bit values become (v - 128) * 256, so 127 gives -256. At lower rates the gaps are filled
    // by straight lines and the last frame is held: 22050 Hz turns 0, 1000 into 0, 500, 1000, and
    // 11025 Hz makes four frames of each. At 88200 Hz every second frame is kept, so five frames
    // become three.
    const Case cases[] = {
        {"8-bit mono", {1, 1, 44100, 8, -1}, bytes({0, 128, 255, 129}), {-32768, -32768, 0, 0, 32512, 32512, 256, 256}},
        {"8-bit stereo", {1, 2, 44100, 8, -1}, bytes({0, 255, 127, 128}), {-32768, 32512, -256, 0}},
        {"16-bit mono", {1, 1, 44100, 16, -1}, Pcm16({-32768, 32767, -1}), {-32768, -32768, 32767, 32767, -1, -1}},
        {"16-bit stereo", {1, 2, 44100, 16, -1}, Pcm16({1, -2, 3, -4}), {1, -2, 3, -4}},
        {"22050 Hz mono",
         {1, 1, 22050, 16, -1},
         Pcm16({0, 1000, -1000}),
         {0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, -1000, -1000}},
        {"11025 Hz stereo",
         {1, 2, 11025, 16, -1},
         Pcm16({0, 0, 400, -400}),
         {0, 0, 100, -100, 200, -200, 300, -300, 400, -400, 400, -400, 400, -400, 400, -400}},
        {"88200 Hz mono", {1, 1, 88200, 16, -1}, Pcm16({10, 20, 30, 40, 50}), {10, 10, 30, 30, 50, 50}},
    };
    for (const Case& c : cases) {
        WaveSample sample;
        ASSERT_EQ(LoadExact(sample, MakeWave(c.layout, c.data)), 0) << c.what;
        // The count must match before the frames are read, since the range below takes its length
        // from the expected values.
        ASSERT_EQ(sample.GetFrameCount() * 2, c.expected.size()) << c.what;
        EXPECT_EQ(std::vector<int16_t>(sample.GetFrames(), sample.GetFrames() + c.expected.size()), c.expected)
            << c.what;
    }
}

// The device path on SDL's dummy driver: a real audio thread runs the callback while the window thread starts,
// pauses, deletes and closes.
TEST(SoundKitDeviceTest, DummyDeviceRunsAndClosesCleanly)
{
    const char* previousDriver = std::getenv("SDL_AUDIODRIVER");
    // A copy, because the setenv below may invalidate the pointer. The pointer itself is used
    // later merely to tell whether the variable was set.
    const std::string savedDriver = previousDriver ? previousDriver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("MINDSPRINT_BACKEND", "sdl", 1);
    auto mixer = std::make_unique<SoundMixer>();
    const int opened = mixer->Open(44100, 16, 1, 1, 16);
    // Both variables are put back right after Open and before the first ASSERT, so a failure or a
    // skip cannot leave them changed for later tests.
    setenv("MINDSPRINT_BACKEND", "headless", 1);
    if (previousDriver) {
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_EQ(opened, 0);
    if (!mixer->HasDevice()) {
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }

    auto looping = MakeConstant(1000, 441, true);
    auto once = MakeConstant(500, 100, false);
    ASSERT_EQ(mixer->StartSample(looping.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    // The exact channel is not checked, as the audio thread is running from here on.
    EXPECT_GE(mixer->StartSample(once.get(), SOUND_CHANNEL_FIRST_FREE), 0);
    int16_t out[8] = {};
    // With a device open, Render gives the caller no frames; otherwise the caller and the audio
    // thread would both move the channels forward.
    EXPECT_EQ(mixer->Render(out, 4), 0) << "the device does the mixing";
    mixer->SetSampleVolume(32);
    mixer->PauseOutput();
    mixer->PauseOutput();
    EXPECT_TRUE(mixer->IsPaused());
    mixer->ResumeOutput();
    looping.reset();  // deleted while the audio thread may be mixing it
    // Starts come faster than a 100-frame sample, about 2.3 ms, can end, so many may find no free
    // channel; the results are ignored. The loop is there to make starts overlap with the audio
    // thread's mixing and freeing of channels.
    for (int i = 0; i < 200; ++i) {
        mixer->StartSample(once.get(), SOUND_CHANNEL_FIRST_FREE);
    }
    mixer->StopAllSamples();
    mixer->StopAllMusic();
    // Close comes before the last sample and the mixer are deleted, while the audio device still
    // belongs to a live mixer.
    mixer->Close();
    once.reset();
    mixer.reset();
}

// A ProTracker module of one pattern: one looping square-wave sample, one note on the first row.
std::vector<uint8_t> TinyModule()
{
    // 1084 bytes of header, one pattern of 64 rows * 4 channels * 4 bytes = 1024, and 64 bytes of
    // sample data. All fields not set below stay zero.
    std::vector<uint8_t> mod(1084 + 1024 + 64, 0);
    std::memcpy(mod.data(), "tiny", 4);
    uint8_t* s = mod.data() + 20;  // sample 1
    std::memcpy(s, "square", 6);
    s[22] = 0;
    // Lengths in the header are 16-bit big-endian counts of words, so 32 in the low byte means the
    // 64 bytes of sample data.
    s[23] = 32;  // length in words
    s[25] = 64;  // volume
    s[29] = 32;  // loop of the whole sample
    // The song is one position long, and the order table that follows is zero, so it plays pattern
    // 0.
    mod[950] = 1;
    mod[951] = 127;
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    uint8_t* cell = mod.data() + 1084;
    // The first two bytes hold the 12-bit period 0x1AC = 428. The sample number is split between
    // the high nibbles of the first and third bytes, 0 and 1 here; the effect is left empty.
    cell[0] = 0x01;  // sample 1 high nibble 0, period 428
    cell[1] = 0xAC;
    cell[2] = 0x10;
    for (int i = 0; i < 64; ++i) {
        // Sample data is signed 8-bit: half a period at 100, half at -100.
        mod[1084 + 1024 + i] = static_cast<uint8_t>(i < 32 ? 100 : -100);
    }
    return mod;
}

TEST_F(SoundKitTest, MusicPlaysOnItsChannelWithItsVolume)
{
    ModMusic music;
    const std::vector<uint8_t> garbage(2000, 0x55);
    EXPECT_NE(music.LoadFromMemory(garbage.data(), static_cast<uint32_t>(garbage.size()), 1), 0);
    EXPECT_FALSE(music.IsLoaded());
    // Checked before the skip below, so refusing garbage and unloaded music is tested even without
    // a module library.
    EXPECT_EQ(mixer.StartMusic(&music), -1) << "nothing loaded";
    if (!ModMusic::IsAvailable()) {
        GTEST_SKIP() << "built without a module library";
    }

    const std::vector<uint8_t> image = TinyModule();
    ASSERT_EQ(music.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size()), 1), 0);
    music.SetLoop(1);
    ASSERT_EQ(mixer.StartMusic(&music), 0);
    mixer.SetMusicVolume(64);
    // A tenth of a second must hold at least one value other than zero; the exact output depends
    // on the module library.
    EXPECT_FALSE(AllEqual(Render(mixer, 4410), 0));
    mixer.SetMusicVolume(0);
    EXPECT_TRUE(AllEqual(Render(mixer, 1000), 0));
    // The volume goes up again before the stop, so the silence that follows can come from the stop
    // alone.
    mixer.SetMusicVolume(64);
    mixer.StopAllMusic();
    EXPECT_TRUE(AllEqual(Render(mixer, 1000), 0));

    // Deleted while it plays: the mixer lets go of it.
    auto doomed = std::make_unique<ModMusic>();
    ASSERT_EQ(doomed->LoadFromMemory(image.data(), static_cast<uint32_t>(image.size()), 1), 0);
    // The mixer has one music channel, so this start also shows that StopAllMusic freed it.
    ASSERT_EQ(mixer.StartMusic(doomed.get()), 0);
    Render(mixer, 100);
    doomed.reset();
    // After the deletion the mixer must not touch the module again: the next block is pure
    // silence, although the looping note would still be sounding.
    EXPECT_TRUE(AllEqual(Render(mixer, 100), 0));
}

}  // namespace
