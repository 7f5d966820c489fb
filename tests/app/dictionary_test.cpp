// The texts of "dictionary.ini": parsing, lookups, variables, the glyph remap and the file itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dictionary.h"
#include "platform/crt.h"
#include "tests/support/harness.h"

namespace {

// The file as the dictionary tool writes it: UTF-16 little-endian.
std::vector<uint8_t> Utf16Bytes(const std::u16string& text, bool byteOrderMark = false)
{
    std::vector<uint8_t> bytes;
    if (byteOrderMark) {
        bytes = {0xFF, 0xFE};
    }
    for (char16_t c : text) {
        // Low byte first, so ß (U+00DF) is stored as DF 00.
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// Lines joined with CR LF, as the game's own files end them.
std::u16string Lines(std::initializer_list<std::u16string> lines)
{
    std::u16string text;
    for (const std::u16string& line : lines) {
        text += line + u"\r\n";
    }
    return text;
}

// Looks up one text and checks that the returned length agrees with where the terminator stands.
// The buffer size n counts the terminator, so at most n - 1 characters of text come back.
std::u16string Lookup(Dictionary& dictionary, const char16_t* section, const char16_t* key, int n = 2048)
{
    // The '#' filling keeps characters that were never written from passing as a terminator, so a
    // wrong length shows up.
    std::vector<WCHAR> out(static_cast<size_t>(n) + 1, u'#');
    int length = dictionary.Lookup(section, key, out.data(), n, 1);
    std::u16string value(out.data());
    EXPECT_EQ(static_cast<size_t>(length), value.size());
    return value;
}

// Loads one text full of edge cases before each test. The tests below only read it, so their
// expected values all refer to the lines in SetUp.
class DictionaryParseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of the lines matters: "Hidden" first stands in a comment and then as a real
        // key, "Dup" comes twice, and the unclosed header stands between "After" and the section
        // above it.
        std::u16string text = Lines({
            u"; the menus",
            u"[NewMenu_Main]",
            u"  Title = Main menu",
            u"Spaced  \t= value with blanks  ",
            u";Hidden = a comment, though it holds an equals sign",
            u"Hidden = after the comment",
            u"Caret = one^two",
            u"Empty =",
            u"= no key",
            u"no equals sign at all",
            u"Dup = first",
            u"Dup = second",
            u"[Broken section",
            u"After = beyond the broken line",
            u"[NewMenu_Main]",
            u"Second = a later section of the same name",
            u"[newmenu_lower]",
            u"Lower = lower-case header",
            u"[Inline] anything after the bracket",
            u"Key=tight",
            u"Lf = one\ntwo",
        });
        text += u"[CrOnly]\rKey = cr only\r";
        // The section name is 255 characters long and the key 300, to show how much of a long name
        // counts in a comparison.
        text += u"[" + std::u16string(255, u'S') + u"]\r\n" + std::u16string(300, u'k') + u" = long key\r\n";
        text += u"[Last]\r\nTail = no line end";
        // These bytes are gone when SetUp returns, yet the tests look up texts later, so the
        // dictionary must not depend on the caller's memory after loading.
        std::vector<uint8_t> bytes = Utf16Bytes(text);
        // A failed assertion here also skips the test body, so no lookup runs on a dictionary that
        // did not load.
        ASSERT_EQ(dictionary.LoadFromBytes(bytes.data(), bytes.size()), 1);
    }
    Dictionary dictionary;
};

TEST_F(DictionaryParseTest, LookupsFindWhatTheFileSays)
{
    const std::u16string longSection = std::u16string(255, u'S');
    const std::u16string longKey = std::u16string(255, u'k');
    struct Case {
        std::u16string section;
        std::u16string key;
        std::u16string expected;
    };
    // An empty expected text stands for both a missing key and an empty value, as the lookup does
    // not tell them apart. Blanks around the key and before the value go, but those at the end of
    // the value stay. '^' becomes a line feed, the first of two equal keys wins, and names are
    // case-sensitive. "After" is found neither in the section before the unclosed header nor under
    // the broken name, and a second section of the same name is not searched. The long key is
    // found by its first 255 characters as well as by all 300.
    const std::vector<Case> cases = {
        {u"NewMenu_Main", u"Title", u"Main menu"},
        {u"NewMenu_Main", u"Spaced", u"value with blanks  "},
        {u"NewMenu_Main", u"Hidden", u"after the comment"},
        {u"NewMenu_Main", u"Caret", u"one\ntwo"},
        {u"NewMenu_Main", u"Empty", u""},
        {u"NewMenu_Main", u"", u""},
        {u"NewMenu_Main", u"no equals sign at all", u""},
        {u"NewMenu_Main", u"Dup", u"first"},
        {u"NewMenu_Main", u"After", u""},
        {u"NewMenu_Main", u"Second", u""},
        {u"NewMenu_Main", u"Lower", u""},
        {u"newmenu_lower", u"Lower", u"lower-case header"},
        {u"NewMenu_main", u"Title", u""},
        {u"Inline", u"Key", u"tight"},
        {u"Inline", u"Lf", u"one\ntwo"},
        {u"CrOnly", u"Key", u"cr only"},
        {longSection, longKey, u"long key"},
        {longSection, std::u16string(300, u'k'), u"long key"},
        {u"Last", u"Tail", u"no line end"},
        {u"Missing", u"Title", u""},
        {u"Broken section", u"After", u""},
    };
    for (const Case& c : cases) {
        // Names are cut to 20 characters so that the long ones do not flood the failure message.
        SCOPED_TRACE(std::string(c.section.begin(), c.section.begin() + std::min<size_t>(c.section.size(), 20)) +
                     " / " + std::string(c.key.begin(), c.key.begin() + std::min<size_t>(c.key.size(), 20)));
        EXPECT_EQ(Lookup(dictionary, c.section.c_str(), c.key.c_str()), c.expected);
    }
}

// A size of 5 leaves room for "Main" and its terminator, and a size of 1 for the terminator alone.
// With size 0 nothing may be written, which the untouched 'x' proves.
TEST_F(DictionaryParseTest, LookupCutsToTheBuffer)
{
    EXPECT_EQ(Lookup(dictionary, u"NewMenu_Main", u"Title", 5), u"Main");
    EXPECT_EQ(Lookup(dictionary, u"NewMenu_Main", u"Title", 1), u"");
    WCHAR out[4] = {u'x', u'x', u'x', 0};
    EXPECT_EQ(dictionary.Lookup(u"NewMenu_Main", u"Title", out, 0, 1), 0);
    EXPECT_EQ(out[0], u'x');
}

TEST_F(DictionaryParseTest, ListSectionGivesTheKeysThatFit)
{
    WCHAR out[64];
    // The names lie one after another, each with its terminator: "Key" takes positions 0 to 3, so
    // "Lf" starts at 4. The result 3 equals the length of the first name, not of the whole list.
    EXPECT_EQ(dictionary.ListSection(u"Inline", out, 64), 3);
    EXPECT_EQ(std::u16string(out), u"Key");
    EXPECT_EQ(std::u16string(out + 4), u"Lf");
    // "Key" needs four characters with its terminator, so a buffer of three gets no part of it,
    // only an empty text.
    EXPECT_EQ(dictionary.ListSection(u"Inline", out, 3), 0);
    EXPECT_EQ(out[0], 0);
}

TEST(DictionaryFileTest, LineEndsAndByteOrderMark)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::u16string expected;
    };
    // A line feed does not end a line, so in the LF-only case the key is swallowed by the header
    // line and is not found. An empty file still counts as loaded.
    const std::vector<Case> cases = {
        {"CR LF", Utf16Bytes(u"[S]\r\nKey = v\r\n"), u"v"},
        {"CR", Utf16Bytes(u"[S]\rKey = v\r"), u"v"},
        {"LF only is one long line", Utf16Bytes(u"[S]\nKey = v\n"), u""},
        {"byte-order mark skipped", Utf16Bytes(u"[S]\r\nKey = v", true), u"v"},
        {"odd last byte ignored",
         [] {
             // The extra byte is only half a character and must not change the value before it.
             std::vector<uint8_t> b = Utf16Bytes(u"[S]\r\nKey = v");
             b.push_back(0x41);
             return b;
         }(),
         u"v"},
        {"empty file", {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dictionary for each case, so that no text from the case before can satisfy the
        // lookup.
        Dictionary dictionary;
        ASSERT_EQ(dictionary.LoadFromBytes(c.bytes.data(), c.bytes.size()), 1);
        EXPECT_EQ(Lookup(dictionary, u"S", u"Key"), c.expected);
    }
}

// Holds the numbers that the variables point to, next to the dictionary, so they live as long as
// the lookups that read them.
class DictionaryVariablesTest : public ::testing::Test {
protected:
    // Returns void because gtest's fatal assertions can only be used in functions without a
    // result.
    void Load(const std::u16string& text)
    {
        std::vector<uint8_t> bytes = Utf16Bytes(text);
        ASSERT_EQ(dictionary.LoadFromBytes(bytes.data(), bytes.size()), 1);
    }
    Dictionary dictionary;
    int32_t questions = 10;
    int32_t correct = 7;
};

TEST_F(DictionaryVariablesTest, PlaceholdersExpand)
{
    // "Both" checks that two placeholders side by side leave nothing between them: 10 and 7 give
    // "107". An unknown name and an unclosed brace stay as written, and a placeholder inside
    // another brace is not expanded either.
    Load(Lines({u"[R]", u"Score = {DCorrAnswers} of {DQuestions}", u"Both = {DQuestions}{DCorrAnswers}",
                u"Unknown = {X} and {DQuestions}", u"Open = {DQuestions", u"Nested = {a{DQuestions}}"}));
    // The variable is registered by address, which is why the later change from 10 to 12 shows
    // without a second registration.
    dictionary.AddIntVariable(u"DQuestions", u"%d", &questions);
    dictionary.AddIntVariable(u"DCorrAnswers", u"%d", &correct);

    EXPECT_EQ(Lookup(dictionary, u"R", u"Score"), u"7 of 10");
    EXPECT_EQ(Lookup(dictionary, u"R", u"Both"), u"107");
    EXPECT_EQ(Lookup(dictionary, u"R", u"Unknown"), u"{X} and 10");
    EXPECT_EQ(Lookup(dictionary, u"R", u"Open"), u"{DQuestions");
    EXPECT_EQ(Lookup(dictionary, u"R", u"Nested"), u"{a{DQuestions}}");

    // The value is read at each lookup.
    questions = 12;
    EXPECT_EQ(Lookup(dictionary, u"R", u"Score"), u"7 of 12");
}

// The change of '^' to a line feed does not depend on variables: it happens even when none is
// registered and the braces are left alone.
TEST_F(DictionaryVariablesTest, WithoutVariablesBracesStay)
{
    Load(Lines({u"[R]", u"Score = {DQuestions}^{DCorrAnswers}"}));
    EXPECT_EQ(Lookup(dictionary, u"R", u"Score"), u"{DQuestions}\n{DCorrAnswers}");
}

// A variable whose format does not fit its type, or which has no value to read, leaves its
// placeholder in the text as if the name were unknown.
TEST_F(DictionaryVariablesTest, OnlyMatchingFormatsAreUsed)
{
    Load(Lines({u"[R]", u"A = {A}", u"B = {B}", u"C = {C}", u"D = {D}", u"E = {E}", u"F = {F}", u"G = {G}"}));
    const WCHAR* name = u"Ann";
    dictionary.AddIntVariable(u"A", u"%s", &questions);        // a text format for a number
    dictionary.AddStringVariable(u"B", u"%d", name);           // a number format for a text
    dictionary.AddIntVariable(u"C", u"%d%d", &questions);      // two conversions
    dictionary.AddIntVariable(u"D", u"[%03d%%]", &questions);  // flags, width and a literal percent
    dictionary.AddStringVariable(u"E", u"<%ls>", name);
    dictionary.AddIntVariable(u"F", u"none", &questions);
    dictionary.AddIntVariable(u"G", u"%d", nullptr);

    EXPECT_EQ(Lookup(dictionary, u"R", u"A"), u"{A}");
    EXPECT_EQ(Lookup(dictionary, u"R", u"B"), u"{B}");
    EXPECT_EQ(Lookup(dictionary, u"R", u"C"), u"{C}");
    // "%03d" turns 10 into "010" and "%%" gives one percent sign; the doubled sign does not count
    // as a second conversion.
    EXPECT_EQ(Lookup(dictionary, u"R", u"D"), u"[010%]");
    EXPECT_EQ(Lookup(dictionary, u"R", u"E"), u"<Ann>");
    EXPECT_EQ(Lookup(dictionary, u"R", u"F"), u"{F}");
    EXPECT_EQ(Lookup(dictionary, u"R", u"G"), u"{G}");
}

TEST_F(DictionaryVariablesTest, NamesValuesAndLimits)
{
    // One character longer than a stored name can be, so the placeholder with all 32 characters no
    // longer matches the 31 that were kept.
    const std::u16string name32(32, u'n');
    Load(Lines({u"[R]", u"Long = {" + name32 + u"}", u"Again = {Text}", u"Last = {Twice}"}));
    dictionary.AddIntVariable(name32.c_str(), u"%d", &questions);  // cut to 31 characters at registration
    // The value looks like its own placeholder. It must come out as plain text, for expanding it
    // again would never end.
    const WCHAR* text = u"{Text}";
    dictionary.AddStringVariable(u"Text", u"%s", text);
    dictionary.AddIntVariable(u"Twice", u"%d", &questions);
    dictionary.AddIntVariable(u"Twice", u"%d", &correct);

    EXPECT_EQ(Lookup(dictionary, u"R", u"Long"), u"{" + name32 + u"}");
    EXPECT_EQ(Lookup(dictionary, u"R", u"Again"), u"{Text}");
    // Of two registrations under one name the later one counts, so this gives 7 and not 10. That
    // is the reverse of duplicate keys in the file, where the first wins.
    EXPECT_EQ(Lookup(dictionary, u"R", u"Last"), u"7");

    // At most 32 variables: the 33rd registration is ignored.
    for (int i = dictionary.GetVariableCount(); i < DICTIONARY_VARIABLE_MAX + 1; ++i) {
        dictionary.AddIntVariable(u"Spare", u"%d", &questions);
    }
    EXPECT_EQ(dictionary.GetVariableCount(), DICTIONARY_VARIABLE_MAX);
}

TEST_F(DictionaryVariablesTest, ValueThatDoesNotFitEndsTheText)
{
    // The text to expand is passed in directly below, so the dictionary needs no entries, only the
    // variable.
    Load(u"");
    const std::u16string longValue(20, u'v');
    dictionary.AddStringVariable(u"V", u"%s", longValue.c_str());
    std::u16string text = u"ab{V}cd{V}";
    std::vector<WCHAR> buffer(text.begin(), text.end());
    // The expansion works in place, so the buffer needs room for the longer result; the zeros also
    // terminate the ten characters of input.
    buffer.resize(30, 0);
    // 2 + 20 + 2 fits into 29 characters; the second value would not.
    EXPECT_EQ(dictionary.ExpandText(buffer.data(), 30), 26);
    // After 24 characters the second "{V" is copied as it stands. At its closing brace the 20
    // characters of the value no longer fit, so the text ends there with 2 + 20 + 4 = 26
    // characters.
    EXPECT_EQ(std::u16string(buffer.data()), u"ab" + longValue + u"cd{V");
}

// The same buffer serves every call, so after "Title" has filled it, a missing key, section or
// dictionary must give an empty text and not the previous one.
TEST(DictionaryTextTest, GetTextWidensRemapsAndNeverReturnsStaleText)
{
    std::u16string text = Lines({u"[Menu]", u"Title = Stra\u00DFe^\u00A1Hola!", u"Max = " + std::u16string(2047, u'm'),
                                 u"Over = " + std::u16string(3000, u'o')});
    std::vector<uint8_t> bytes = Utf16Bytes(text);
    Dictionary dictionary;
    ASSERT_EQ(dictionary.LoadFromBytes(bytes.data(), bytes.size()), 1);
    std::array<WCHAR, TEXT_BUFFER_SIZE> buffer;

    // Three changes meet in one text: ß becomes code 127, '^' a line feed and ¡ code 221. The
    // codes are appended as numbers because they no longer stand for the characters of the same
    // value.
    std::u16string expected = u"Stra";
    expected += char16_t(127);
    expected += u"e\n";
    expected += char16_t(221);
    expected += u"Hola!";
    EXPECT_EQ(std::u16string(GetDictionaryText(&dictionary, "Menu", "Title", buffer.data(), TEXT_BUFFER_SIZE)),
              expected);
    EXPECT_EQ(std::u16string(GetDictionaryText(&dictionary, "Menu", "Missing", buffer.data(), TEXT_BUFFER_SIZE)), u"");
    // A value of 2047 characters arrives whole, and one of 3000 is cut to the same length.
    EXPECT_EQ(WStrLen(GetDictionaryText(&dictionary, "Menu", "Max", buffer.data(), TEXT_BUFFER_SIZE)), 2047u);
    EXPECT_EQ(WStrLen(GetDictionaryText(&dictionary, "Menu", "Over", buffer.data(), TEXT_BUFFER_SIZE)), 2047u);
    EXPECT_EQ(std::u16string(GetDictionaryText(&dictionary, "Nowhere", "Max", buffer.data(), TEXT_BUFFER_SIZE)), u"");
    EXPECT_EQ(std::u16string(GetDictionaryText(nullptr, "Menu", "Title", buffer.data(), TEXT_BUFFER_SIZE)), u"");
}

TEST(GlyphRemapTest, AccentedLettersTakeTheirGlyphCodes)
{
    // The glyph strips hold the accented letters in this order from code 127 on, eight to a row.
    const std::vector<std::u16string> rows = {
        u"ßáàâãäąć", u"čçœďéèěê", u"ëęíìîïľł", u"ńňñóòôõö", u"ŕřśšťúùû", u"üůýÿźžżÁ",
        u"ÀÂÃÄĄĆČÇ", u"ŒĎÉÈĚÊËĘ", u"ÍÌÎÏĽŁŃŇ", u"ÑÓÒÔÕÖŔŘ", u"ŚŠŤÚÙÛÜŮ", u"ÝŸŹŽŻ¿¡",
    };
    // Counts on across the rows, so one letter missing or out of place fails every check after it.
    // Eleven rows of eight and one of seven lead from 127 to 221, and the counter ends at 222.
    int code = GLYPH_ACCENT_FIRST_CODE;
    for (const std::u16string& row : rows) {
        // The remap changes the text in place, so it works on a copy of the constant row.
        std::u16string text = row;
        RemapGlyphs(text.data(), 0);
        for (char16_t c : text) {
            EXPECT_EQ(c, code) << "glyph " << code;
            ++code;
        }
    }
    EXPECT_EQ(code, GLYPH_FIRST_CODE + GLYPH_COUNT);

    struct Case {
        std::u16string text;
        int mode;
        std::u16string expected;
    };
    // ś becomes 161, which is also the character code of ¡, and a second pass would turn it into
    // 221. Mode 1 remaps ß, ü and Ü but leaves á, and mode 2 leaves even ß.
    const std::vector<Case> cases = {
        {u"Az09 ~!", 0, u"Az09 ~!"},
        {u"\u015B\u00CD", 0, {char16_t(161), char16_t(191)}},  // mapped once, never again to the letter of 161 or 191
        {u"\u00A9\u00B0\u00A0", 0, u"\u00A9\u00B0\u00A0"},     // characters of no letter stay
        {u"\u00DF\u00E1\u00FC\u00DC", 1, {char16_t(127), u'\u00E1', char16_t(167), char16_t(213)}},
        {u"\u00DF", 2, u"\u00DF"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        RemapGlyphs(text.data(), c.mode);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(GlyphRemapTest, GlyphTableIsTheFontOrder)
{
    // One place more than there are glyphs, for the terminator.
    std::array<WCHAR, GLYPH_COUNT + 1> table;
    BuildGlyphTable(table);
    EXPECT_EQ(table[0], u' ');
    EXPECT_EQ(table[GLYPH_COUNT - 1], 221);
    EXPECT_EQ(table[GLYPH_COUNT], 0);
    // The length equals the glyph count only if no zero stands between the first and the last
    // entry.
    EXPECT_EQ(WStrLen(table.data()), static_cast<size_t>(GLYPH_COUNT));
}

// Takes the device and its program folder from the harness, so that Load can read a real file.
class DictionaryOnDiskTest : public harness::DeviceTest {};

TEST_F(DictionaryOnDiskTest, LoadsFromTheProgramFolder)
{
    Dictionary dictionary;
    EXPECT_EQ(dictionary.Load(), 0);  // no file yet

    std::vector<uint8_t> bytes = Utf16Bytes(Lines({u"[S]", u"Key = from disk"}));
    ASSERT_TRUE(harness::WriteBytes(device->ProgramFolder().File("dictionary.ini"), bytes));
    ASSERT_EQ(dictionary.Load(), 1);
    EXPECT_EQ(Lookup(dictionary, u"S", u"Key"), u"from disk");

    // The same dictionary loads again from an emptied file. The load succeeds, and the text read
    // before must be gone.
    ASSERT_TRUE(harness::WriteBytes(device->ProgramFolder().File("dictionary.ini"), nullptr, 0));
    ASSERT_EQ(dictionary.Load(), 1);
    EXPECT_EQ(Lookup(dictionary, u"S", u"Key"), u"");
}

}  // namespace
