// The runtime pieces the game relies on: the handheld's generator, bounded UTF-16 formatting and copying, and the
// UTF-8 conversion at the edge.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "platform/crt.h"
#include "platform/device/testing.h"

namespace {

// The generator's state and the scripted queue are global, so the platform is reset on both sides
// of each test. The first test draws without seeding and needs the state of a fresh start.
class CrtTest : public ::testing::Test {
protected:
    void SetUp() override { TestResetPlatform(); }
    void TearDown() override { TestResetPlatform(); }
};

TEST_F(CrtTest, TheGeneratorGivesTheHandheldRuntimesSequence)
{
    // Unseeded it starts from seed 1, like the handheld's runtime.
    EXPECT_EQ(Rand(), 41);
    // This is the well-known sequence of the Microsoft C runtime: state = state * 214013 +
    // 2531011, and the result is bits 16 to 30. From seed 1 the state becomes 2745024, and 2745024
    // / 65536 gives 41.
    EXPECT_EQ(Rand(), 18467);
    EXPECT_EQ(Rand(), 6334);
    SRand(1);
    EXPECT_EQ(Rand(), 41);
    SRand(12345);
    int first = Rand();
    SRand(12345);
    EXPECT_EQ(Rand(), first);
    // ASSERT ends the test at the first value out of range, so a broken generator does not report
    // up to a thousand failures. Both ends of the range are allowed.
    for (int i = 0; i < 1000; ++i) {
        int r = Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, RAND_MAX_CE);
    }
}

TEST_F(CrtTest, ScriptedResultsComeFirstThenTheGeneratorGoesOn)
{
    SRand(1);
    TestScriptRand({5, 43});
    EXPECT_EQ(TestScriptedRandLeft(), 2);
    EXPECT_EQ(Rand(), 5);
    SRand(1);  // a reseed keeps the queue
    EXPECT_EQ(TestScriptedRandLeft(), 1);
    EXPECT_EQ(Rand(), 43);
    EXPECT_EQ(TestScriptedRandLeft(), 0);
    // SRand(1) was followed by one scripted draw. Had that draw also stepped the generator, 18467
    // would come here instead of 41.
    EXPECT_EQ(Rand(), 41);  // the generator did not move meanwhile
    EXPECT_EQ(Rand(), 18467);
}

struct FormatCase {
    const char* what;
    size_t capacity;
    // Each case wraps its own call, because one table cannot hold variadic arguments of differing
    // number and type.
    std::function<int(WCHAR*, size_t)> format;
    std::u16string expected;
    // Count of UTF-16 units without the terminator, or -1 when the text was cut.
    int result;
};

TEST(WideFormattingTest, FormatsAsTheGameAsksAndCutsToTheBuffer)
{
    // Widths count the sign, so %04d of -7 gives -007. %s and %ls take wide text, while %S takes
    // narrow text. Rounding may carry into the whole part: 0.96 becomes 1.0. The capacity includes
    // the terminator: 1234 fits in 5 units, but in 4 it leaves 123 and the result is -1.
    const FormatCase cases[] = {
        {"counter", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%d/%d", 3, 10); }, u"3/10", 4},
        {"clock", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%02d:%02d:%02d", 1, 5, 42); }, u"01:05:42", 8},
        {"percent", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%d%%", 75); }, u"75%", 3},
        {"mean time", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%.1f", double(2345 * 0.001f)); }, u"2.3", 3},
        {"rounding", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%.1f", 0.96); }, u"1.0", 3},
        {"negative float", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%.2f", -1.5); }, u"-1.50", 5},
        {"error code", 64,
         [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"\nError code=0x%x.", unsigned(0x8007000E)); },
         u"\nError code=0x8007000e.", 23},
        {"small hex", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%x %X", 0x1Au, 0xABu); }, u"1a AB", 5},
        {"extremes", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%d %u", INT_MIN, unsigned(-1)); },
         u"-2147483648 4294967295", 22},
        {"wide string", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"[%s]", u"Profil \u00e9"); },
         u"[Profil \u00e9]", 10},
        {"l-wide string", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%ls|%S", u"w", "n"); }, u"w|n", 3},
        {"character", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%c%c", u'O', u'K'); }, u"OK", 2},
        {"width", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%4d|%-4d|%04d", 7, 7, -7); }, u"   7|7   |-007",
         14},
        {"null string", 64, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%s", (const WCHAR*)nullptr); }, u"(null)",
         6},
        {"exact fit", 5, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%d", 1234); }, u"1234", 4},
        {"cut by one", 4, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"%d", 1234); }, u"123", -1},
        {"cut inside text", 6, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"Level %d", 15); }, u"Level", -1},
        {"room for the terminator only", 1, [](WCHAR* b, size_t n) { return WSPrintf(b, n, u"x"); }, u"", -1},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Larger than any capacity in the table, so that buffer[c.capacity] exists and still holds
        // the filler. A new case must keep its capacity below 80.
        WCHAR buffer[80];
        for (WCHAR& w : buffer) {
            w = u'#';
        }
        EXPECT_EQ(c.format(buffer, c.capacity), c.result);
        EXPECT_EQ(std::u16string(buffer), c.expected);
        EXPECT_EQ(buffer[c.capacity], u'#') << "written past the capacity";
    }
}

TEST(WideStringsTest, CopiesAreBoundedAndAlwaysTerminated)
{
    WCHAR buffer[6];
    for (WCHAR& w : buffer) {
        w = u'#';
    }
    // Capacity 4 leaves room for three characters and the terminator, so unit 4 keeps its filler.
    WStrCopy(buffer, 4, u"abcdef");
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');
    // The capacity is that of the whole buffer, not of the space left: abc, then xy, then the
    // terminator make 6, and z is dropped.
    WStrCat(buffer, 6, u"xyz");
    EXPECT_EQ(std::u16string(buffer), u"abcxy");
    // With capacity 0 not even a terminator may be written.
    WStrCopy(buffer, 0, u"untouched");
    EXPECT_EQ(buffer[0], u'a');

    EXPECT_EQ(WStrICmp(u"Quibo MindSprint", u"quibo MINDSPRINT"), 0);
    EXPECT_LT(WStrCmp(u"SGH-I320", u"SGH-I321"), 0);
    EXPECT_EQ(WStrNCmp(u"Compaq iPAQ H3870", u"Compaq iPAQ H38", 15), 0);
    const WCHAR* path = u"\\Program Files\\MindSprint\\mindsprint.exe";
    // Backslashes stand at 0, 14 and 25; the search from the right must return the last.
    EXPECT_EQ(WStrRChr(path, u'\\'), path + 25);
    EXPECT_EQ(WStrChr(path, u'M'), path + 15);
    EXPECT_EQ(WStrChr(path, u'?'), nullptr);
}

TEST(Utf8Test, ConversionsRoundTripAndReplaceBrokenInput)
{
    const std::u16string text = u"Gr\u00fc\u00dfe \u20ac \U0001F600";
    EXPECT_EQ(Utf16ToUtf8(text.c_str()),
              "Gr\xc3\xbc\xc3\x9f"
              "e \xe2\x82\xac \xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text.c_str()).c_str()), text);
    // A high surrogate without its partner becomes U+FFFD, and the b after it must survive. The
    // expected literal is split because b would otherwise be read as part of the hex escape.
    const WCHAR lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Utf16ToUtf8(lone),
              "a\xef\xbf\xbd"
              "b");
    // 0xff cannot begin a UTF-8 sequence and gives one replacement. The text ends after two bytes
    // of a three-byte sequence, and that unfinished piece gives one replacement, not two.
    EXPECT_EQ(Utf8ToUtf16("a\xff"
                          "b\xe2\x82"),
              u"a\ufffdb\ufffd");
}

}  // namespace
