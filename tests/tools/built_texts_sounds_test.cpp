// The dictionary and the sound archive read back by the game's own readers: texts compiled from UTF-8 sources
// and looked up through Dictionary, and the built sfx.dat opened with Archive, its sounds loaded by WaveSample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/dictionary.h"
#include "framework/archive.h"
#include "platform/device/testing.h"
#include "platform/soundkit.h"
#include "tests/support/harness.h"
#include "tools/dictionary_compiler.h"

namespace {

// Reads built data back through the program's own readers and checks what comes out. Texts are
// compiled on the spot or taken from the build output, loaded by Dictionary and compared through a
// small lookup wrapper. Each sound is pulled from the archive into memory, then given both to
// WaveSample and to a separate WAV parser that yields the length, peak and loop ends. Load and
// Open are given no directory, so each test has to put the file in the program folder, or point
// that folder at the build output, before calling them.
std::u16string Lookup(Dictionary& dictionary, const char16_t* section, const char16_t* key)
{
    // The reported length, not a terminator, sets the size of the result, so a lookup that reports
    // 0 compares equal to an empty string.
    std::vector<WCHAR> out(TEXT_BUFFER_SIZE);
    const int length = dictionary.Lookup(section, key, out.data(), TEXT_BUFFER_SIZE, 1);
    return std::u16string(out.data(), static_cast<size_t>(length));
}

class BuiltTextsTest : public harness::DeviceTest {};

TEST_F(BuiltTextsTest, CompiledTextsReadBackThroughTheDictionary)
{
    const dictc::Result compiled = dictc::Compile({
        {"menu.txt", "; the main menu\n[Menu]\nTitle=Brain sprint\nGreeting=Hello ^name^ again\n"},
        {"accents.txt",
         "[Accents]\nGerman=Straße, Größe, Übung\nFrench=Café, élève, Noël, Œuvre\n"
         "Polish=Łódź, żółć\nSpanish=¿Qué tal? ¡Olé! Año\nCzech=Říjen, Žluťoučký\n"},
    });
    ASSERT_TRUE(compiled.ok) << (compiled.errors.empty() ? "" : compiled.errors[0]);
    // The game finds its texts in its own folder.
    ASSERT_TRUE(harness::WriteBytes(device->ProgramFolder().File("dictionary.ini"), compiled.output.data(),
                                    compiled.output.size()));
    Dictionary dictionary;
    ASSERT_EQ(dictionary.Load(), 1);

    struct Case {
        const char16_t* section;
        const char16_t* key;
        std::u16string expected;
    };
    // Expected texts are spelled as code points while the sources above are literal UTF-8, so a
    // decoding slip shows up as a mismatch. The compiler keeps '^' as it is and the reader turns
    // it into a line break, hence "^name^" comes back as "\nname\n". The last row asks for an
    // absent key in a section that exists.
    const Case cases[] = {
        {u"Menu", u"Title", u"Brain sprint"},
        {u"Menu", u"Greeting", u"Hello \nname\n again"},
        {u"Accents", u"German", u"Stra\u00DFe, Gr\u00F6\u00DFe, \u00DCbung"},
        {u"Accents", u"French", u"Caf\u00E9, \u00E9l\u00E8ve, No\u00EBl, \u0152uvre"},
        {u"Accents", u"Polish", u"\u0141\u00F3d\u017A, \u017C\u00F3\u0142\u0107"},
        {u"Accents", u"Spanish", u"\u00BFQu\u00E9 tal? \u00A1Ol\u00E9! A\u00F1o"},
        {u"Accents", u"Czech", u"\u0158\u00EDjen, \u017Dlu\u0165ou\u010Dk\u00FD"},
        {u"Menu", u"Missing", u""},
    };
    for (const Case& c : cases) {
        // Narrowing each char16_t to char loses nothing here because the keys are plain ASCII.
        SCOPED_TRACE(std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)));
        EXPECT_EQ(Lookup(dictionary, c.section, c.key), c.expected);
    }
}

// Every character of the built texts is one the game's fonts hold once remapped to glyph codes.
TEST_F(BuiltTextsTest, TheBuiltDictionaryHoldsOnlyGlyphCharacters)
{
    const std::vector<uint8_t> bytes = harness::ReadBytes(MINDSPRINT_BINARY_DIR "/bin/dictionary.ini");
    ASSERT_FALSE(bytes.empty()) << "the data target builds bin/dictionary.ini";
    // The loop below takes two bytes per character, so an odd size would mean a cut-off last
    // character.
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 0x52 followed by 0x01 gives 0x52 | 0x100 = 0x152.
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }
    ASSERT_NE(text[0], u'\uFEFF');
    // Remapping happens in place and has to come before the range check: a letter such as U+0158
    // is 344, far above the highest glyph code, until it is remapped.
    RemapGlyphs(text.data(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a complete CR LF pair is skipped, the extra increment stepping over the LF. A lone
        // CR or LF falls through to the range check and fails it.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        EXPECT_TRUE(text[i] >= GLYPH_FIRST_CODE && text[i] < GLYPH_FIRST_CODE + GLYPH_COUNT)
            << "character " << static_cast<int>(text[i]) << " at " << i;
    }
    TestSetProgramFolder(MINDSPRINT_BINARY_DIR "/bin");
    Dictionary dictionary;
    ASSERT_EQ(dictionary.Load(), 1);
    EXPECT_EQ(Lookup(dictionary, u"DataCheck", u"Title"), u"Data check");
}

// The fields of a PCM WAV that the checks need.
struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int> samples;  // interleaved, 16-bit scale
    // Dividing by channels turns interleaved samples into frames: 44100 samples in 2 channels at
    // 22050 Hz last 1 second. Meaningful only after ReadWav returned true, which guarantees a
    // nonzero channel count and rate.
    double Seconds() const { return static_cast<double>(samples.size()) / channels / rate; }
};

// Walks the RIFF chunks and decodes the samples without help from WaveSample, so the measurements
// don't depend on the loader under test. The "fmt " chunk has to come before "data", because the
// bit depth found there selects the decoding; with any depth other than 8 or 16 no samples are
// stored and the result is false.
bool ReadWav(const BYTE* data, uint32_t size, Wav* out)
{
    auto word = [&](uint32_t at) {
        // The top byte is widened to unsigned before its shift, since shifting a byte of 128 or
        // more by 24 as an int would run into the sign bit.
        return static_cast<uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16) | uint32_t{data[at + 3]} << 24;
    };
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return false;
    }
    for (uint32_t at = 12; at + 8 <= size;) {
        const uint32_t length = word(at + 4);
        // Written as a subtraction so that a huge length can't wrap the sum; the loop condition
        // already ensures that size - at - 8 is not negative.
        if (length > size - at - 8) {
            return false;
        }
        if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16) {
            out->channels = data[at + 10] | data[at + 11] << 8;
            out->rate = static_cast<int>(word(at + 12));
            out->bits = data[at + 22] | data[at + 23] << 8;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            if (out->bits == 16) {
                for (uint32_t i = 0; i + 1 < length; i += 2) {
                    out->samples.push_back(static_cast<int16_t>(data[at + 8 + i] | data[at + 9 + i] << 8));
                }
            } else if (out->bits == 8) {
                for (uint32_t i = 0; i < length; ++i) {
                    // 8-bit WAV samples are unsigned around 128, so 128 becomes 0, 255 becomes
                    // 32512 and 0 becomes -32768, the same scale as 16-bit ones.
                    out->samples.push_back((data[at + 8 + i] - 128) * 256);
                }
            }
        }
        // Chunks are padded to an even size and the length leaves the pad byte out: a length of 5
        // advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return out->channels > 0 && out->rate > 0 && !out->samples.empty();
}

class BuiltSoundsTest : public harness::DeviceTest {};

TEST_F(BuiltSoundsTest, TheFiveEffectsLoadWithinTheirLimits)
{
    // The game opens it by name from its own folder.
    TestSetProgramFolder(MINDSPRINT_BINARY_DIR "/bin");
    Archive archive;
    ASSERT_EQ(archive.Open(u"sfx.dat"), 0) << "the data target builds bin/sfx.dat";
    struct Case {
        const char16_t* path;
        double maxSeconds;
        bool loopSeam;  // a loop: starts and ends near silence, so the seam does not click
    };
    const Case cases[] = {
        {u"/sfx1.wav", 0.8, false},     {u"/sfx2.wav", 0.8, false},   {u"/counter1.wav", 0.5, false},
        {u"/counter2.wav", 0.5, false}, {u"/typing.wav", 10.0, true},
    };
    // Keeps a copy of each entry's bytes for the comparisons after the loop, when the files are
    // closed. The indexes follow the order of cases, so 2 and 3 are the two counter sounds.
    std::vector<std::vector<BYTE>> entries;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        ArchiveMemoryFile file;
        ASSERT_EQ(file.Open(&archive, c.path), 0);
        ArchiveEntryInfo info{};
        ASSERT_EQ(file.GetInfo(&info), 0);
        ArchiveEntryData data{};
        ASSERT_EQ(file.GetData(&data), 0);
        ASSERT_EQ(data.size, info.size);
        entries.emplace_back(data.data, data.data + data.size);

        WaveSample sample;
        ASSERT_EQ(sample.LoadFromMemory(data.data, data.size, 1), 0);
        EXPECT_GT(sample.GetFrameCount(), 0u);

        Wav wav;
        ASSERT_TRUE(ReadWav(data.data, data.size, &wav));
        EXPECT_GT(wav.Seconds(), 0.02);
        EXPECT_LT(wav.Seconds(), c.maxSeconds);
        int peak = 0;
        for (int s : wav.samples) {
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 3000) << "audible";
        if (c.loopSeam) {
            for (int ch = 0; ch < wav.channels; ++ch) {
                EXPECT_LT(std::abs(wav.samples[ch]), 600);
                // Picks the last frame, one sample per channel: with 1000 samples in 2 channels
                // these are indexes 998 and 999.
                EXPECT_LT(std::abs(wav.samples[wav.samples.size() - wav.channels + ch]), 600);
            }
        }
        file.Close();
    }
    EXPECT_NE(entries[2], entries[3]) << "the last countdown tick sounds different";
    EXPECT_NE(entries[0], entries[1]);
    ArchiveMemoryFile missing;
    EXPECT_NE(missing.Open(&archive, u"/music.wav"), 0);
}

}  // namespace
