// The dictionary compiler: the bytes it writes and the sources it refuses.
#include <gtest/gtest.h>

#include "tools/dictionary_compiler.h"

namespace {

// Pins down the dictionary compiler's output byte for byte, and its refusals message by message.
// Expected output is written as UTF-16 text and flattened to bytes, low byte first, so U+00E9
// becomes E9 00 whatever the host's byte order. Sources are passed as name and text pairs, and the
// names reappear in the error messages.
std::string Utf16(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        out.push_back((char)(c & 0xFF));
        out.push_back((char)(c >> 8));
    }
    return out;
}

TEST(DictionaryCompilerTest, WritesUtf16WithCrLfAndNoByteOrderMark)
{
    // One source covers the clean-up rules: the comment and the empty line vanish, blanks and tabs
    // around the key and "=" are dropped, and '^' passes through unchanged.
    dictc::Result r = dictc::Compile({{"a.txt", "; a comment\n[Main]\nTitle = Caf\xC3\xA9 ^ time\n\n\tCount\t=\t3\n"}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.output, Utf16(u"[Main]\r\nTitle=Caf\u00E9 ^ time\r\nCount=3\r\n"));
}

TEST(DictionaryCompilerTest, JoinsSourcesInOrder)
{
    // The second source already ends its lines in CR LF, which must not come out doubled.
    dictc::Result r = dictc::Compile({{"a.txt", "[A]\nk=1\n"}, {"b.txt", "[B]\r\nk=2\r\n"}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.output, Utf16(u"[A]\r\nk=1\r\n[B]\r\nk=2\r\n"));
}

TEST(DictionaryCompilerTest, RefusesWhatTheReaderWouldMisread)
{
    // Each source breaks a single rule, so exactly one error is expected, giving the file name and
    // a line number counted from 1.
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"[A]\nk=trailing \n", "a.txt:2: trailing blank"},
        {"[A]\nk=1\n[A]\n", "a.txt:3: duplicate section"},
        {"[A]\nk=1\nk=2\n", "a.txt:3: duplicate key"},
        {"[A]\nk=[not a header\n", "a.txt:2: a value must not start with '['"},
        {"[A]\n[half\n", "a.txt:2: a line starting with '[' must be a section header \"[Name]\""},
        {"[A]\nk=\xE2\x82\xAC\n", "a.txt:2: character outside the game's glyph set"},  // the euro sign
        // Tabs are blanks only where the reader drops them: around the key and the "=".
        {"[A]\nk=a\tb\n", "a.txt:2: character outside the game's glyph set"},
        {"[A]\nk\tx=1\n", "a.txt:2: character outside the game's glyph set"},
        {"[A\tB]\n", "a.txt:1: character outside the game's glyph set"},
        {"[A]\nk=\xC3\n", "a.txt:2: not valid UTF-8"},
        {"[A]\nno equals sign\n", "a.txt:2: expected key=value"},
        {"[A]\n=value\n", "a.txt:2: empty key"},
        {"k=1\n", "a.txt:1: entry before the first section"},
    };
    for (const Case& c : cases) {
        dictc::Result r = dictc::Compile({{"a.txt", c.source}});
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_TRUE(r.output.empty());
        ASSERT_EQ(r.errors.size(), 1u) << c.source;
        EXPECT_EQ(r.errors[0], c.message);
    }
}

TEST(DictionaryCompilerTest, KnowsTheGlyphSet)
{
    EXPECT_TRUE(dictc::IsGlyphCharacter(U' '));
    EXPECT_TRUE(dictc::IsGlyphCharacter(U'~'));
    EXPECT_TRUE(dictc::IsGlyphCharacter(U'\u00DF'));  // first accented glyph
    EXPECT_TRUE(dictc::IsGlyphCharacter(U'\u00A1'));  // last accented glyph
    // U+007F directly follows '~', so this pins the upper end of the ASCII range.
    EXPECT_FALSE(dictc::IsGlyphCharacter(U'\u007F'));
    EXPECT_FALSE(dictc::IsGlyphCharacter(U'\u00E6'));  // not in the fonts
    EXPECT_FALSE(dictc::IsGlyphCharacter(U'\n'));
}

}  // namespace
