// Files as the game reaches them: handheld paths built from the program's own path, the open dispositions, short
// reads at the end, writes past the end, the file pointer, existence tests, whole-file mapping and path narrowing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/device/internal.h"
#include "platform/files.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Compares two views of one folder: the handheld calls see a file through the path that
// HandheldPath builds, and the host sees it through HostFile. A test usually plants bytes from the
// host, runs the calls on them and checks counts, sizes and results; the file pointer test goes
// the other way and reads from the host what the calls wrote. Ordinary opens go through Open,
// while the mapping tests use CreateFileForMappingW and then turn its handle into a mapping and a
// view. Handles are closed before the host reads a file back. The narrowing test at the end needs
// no device, since it only converts strings.
class FilesTest : public harness::DeviceTest {
protected:
    // "<program folder>\name", made the way the game makes it: cut the program's path at its last backslash.
    std::u16string HandheldPath(const char* name)
    {
        WCHAR program[MAX_PATH];
        DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
        // The checks in this helper are EXPECT and not ASSERT because ASSERT returns without a
        // value, which a function returning a string cannot do. The code below must therefore cope
        // with a failed check.
        EXPECT_GT(length, 0u);
        const WCHAR* slash = WStrRChr(program, u'\\');
        EXPECT_NE(slash, nullptr);
        // The + 1 keeps the backslash, so the name can be appended directly: "\Apps\a.exe" has its
        // last backslash at index 5 and gives the 6 characters "\Apps\". Without a backslash the
        // length is 0, which avoids subtracting from a null pointer.
        std::u16string path(program, slash ? size_t(slash - program + 1) : 0);
        return path + Utf8ToUtf16(name);
    }

    std::string HostFile(const char* name) { return device->ProgramFolder().File(name); }

    // Share mode 0 asks for exclusive use, and the caller must close the handle it gets.
    HANDLE Open(const char* name, DWORD access, DWORD disposition)
    {
        return CreateFileW(HandheldPath(name).c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST_F(FilesTest, HandheldPathsReachTheHostFile)
{
    ASSERT_TRUE(harness::WriteBytes(HostFile("dictionary.ini"), "abc", 3));
    EXPECT_EQ(PlatformHostPath(HandheldPath("dictionary.ini").c_str()), HostFile("dictionary.ini"));
    HANDLE h = Open("dictionary.ini", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 3u);
    EXPECT_TRUE(CloseHandle(h));
    // The second close must fail, so a closed handle is recognised as stale.
    EXPECT_FALSE(CloseHandle(h));
}

TEST_F(FilesTest, DispositionsCreateAndTruncateOnlyWhenAsked)
{
    struct Case {
        DWORD disposition;
        bool existsBefore;
        bool opens;
        DWORD sizeAfter;  // of a file that held 5 bytes; INVALID_FILE_SIZE when no file is left
    };
    // The two CREATE_NEW rows are opposites: over an existing file the open fails and the 5 bytes
    // survive, while without one it creates an empty file. OPEN_ALWAYS also creates, but keeps the
    // content it finds.
    const Case cases[] = {
        {OPEN_EXISTING, false, false, INVALID_FILE_SIZE},
        {OPEN_EXISTING, true, true, 5},
        {OPEN_ALWAYS, false, true, 0},
        {OPEN_ALWAYS, true, true, 5},
        {CREATE_ALWAYS, true, true, 0},
        {CREATE_NEW, true, false, 5},
        {CREATE_NEW, false, true, 0},
        {TRUNCATE_EXISTING, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " existing " << c.existsBefore);
        // The rows share one file name, so what the previous row left must go first. The result is
        // ignored because there may be nothing to delete.
        DeleteFileW(HandheldPath("MindSprint.cfg").c_str());
        if (c.existsBefore) {
            ASSERT_TRUE(harness::WriteBytes(HostFile("MindSprint.cfg"), "12345", 5));
        }
        // Write access is asked for in every row because TRUNCATE_EXISTING requires it.
        HANDLE h = Open("MindSprint.cfg", GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
        WIN32_FIND_DATAW data;
        // The size is taken from a directory search, since opening the file again would need a
        // disposition of its own and could change what is being checked.
        HANDLE find = FindFirstFileW(HandheldPath("MindSprint.cfg").c_str(), &data);
        if (c.sizeAfter == INVALID_FILE_SIZE) {
            EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "the file was created";
        } else {
            ASSERT_NE(find, INVALID_HANDLE_VALUE);
            EXPECT_EQ(data.nFileSizeLow, c.sizeAfter);
            EXPECT_EQ(Utf16ToUtf8(data.cFileName), "MindSprint.cfg");
            EXPECT_TRUE(FindClose(find));
        }
    }
    // An empty name leaves a path that ends in the backslash.
    EXPECT_EQ(Open("", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE) << "the folder itself is no file";
}

TEST_F(FilesTest, ReadsAtTheEndAreShortButSucceed)
{
    ASSERT_TRUE(harness::WriteBytes(HostFile("index.bin"), "0123456789", 10));
    HANDLE h = Open("index.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    // Starting at 99 shows whether a read of zero bytes really stores its count.
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(h, buffer, 0, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(ReadFile(h, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    // Four of the ten bytes are consumed, so a request for 16 gets the remaining 10 - 4 = 6 and
    // still succeeds. Callers must look at the count, not the result, to find the end.
    EXPECT_TRUE(ReadFile(h, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_TRUE(ReadFile(h, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 0u);
    // Reading again from an absolute offset after the end is still no error.
    EXPECT_EQ(SetFilePointer(h, 100, nullptr, FILE_BEGIN), 100u);
    EXPECT_TRUE(ReadFile(h, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 0u);
    // A file opened for reading cannot be written.
    EXPECT_FALSE(WriteFile(h, "x", 1, &got, nullptr));
    CloseHandle(h);
}

TEST_F(FilesTest, TheFilePointerMovesAndAWritePastTheEndFillsWithZeros)
{
    // OPEN_ALWAYS would keep old content, so the comparison at the end relies on the file not
    // existing yet.
    HANDLE h = Open("MindSprint.cfg", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(h, "ab", 2, &put, nullptr));
    EXPECT_EQ(put, 2u);
    // From position 2, moving 4 on gives 6, past the end. Writing "cd" there makes the size 8, and
    // bytes 2 to 5 become the zeros expected below.
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_CURRENT), 6u);
    ASSERT_TRUE(WriteFile(h, "cd", 2, &put, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), 8u);
    // Counted from the end, 8 - 3 = 5. The next move would reach 5 - 6 = -1 and is refused.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 5u);
    EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER) << "before the start";
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u) << "a failed move leaves the pointer";
    // An absolute offset is unsigned: 0x80000000 is two gigabytes in, not a negative position.
    EXPECT_EQ(SetFilePointer(h, LONG(0x80000000u), nullptr, FILE_BEGIN), 0x80000000u);
    // Nothing was written at the two gigabyte offset, so the file must still be 8 bytes long when
    // it is read back.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
    const std::vector<uint8_t> expected = {'a', 'b', 0, 0, 0, 0, 'c', 'd'};
    EXPECT_EQ(harness::ReadBytes(HostFile("MindSprint.cfg")), expected);
}

TEST_F(FilesTest, AMappedFileShowsItsWholeContentUntilUnmapped)
{
    // The array's size counts the terminator, so 21 bytes are written, mapped and compared.
    const char content[] = "MSAR archive content";
    ASSERT_TRUE(harness::WriteBytes(HostFile("sfx.dat"), content, sizeof(content)));
    HANDLE file = CreateFileForMappingW(HandheldPath("sfx.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The two steps report failure differently: the open gives INVALID_HANDLE_VALUE, the mapping
    // gives null.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A maximum size of 0, 0 means the file's current size, and the zero length given to
    // MapViewOfFile extends the view to the end of the mapping.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetFileSize(file, nullptr), DWORD(sizeof(content)));
    // The view stays readable after both handles are closed.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(std::memcmp(view, content, sizeof(content)), 0);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // Once unmapped, the address no longer names a view, so a second call fails.
    EXPECT_FALSE(UnmapViewOfFile(view));

    EXPECT_EQ(CreateFileForMappingW(HandheldPath("missing.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, AnEmptyFileMapsToAnEmptyView)
{
    ASSERT_TRUE(harness::WriteBytes(HostFile("empty.dat"), "", 0));
    HANDLE file = CreateFileForMappingW(HandheldPath("empty.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    // Desktop Windows refuses to map an empty file. Here the view must be non-null, so a caller
    // that treats null as failure needs no special case for size 0.
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST(PathNarrowingTest, LatinOneKeepsItsBytesAndEverythingElseBecomesAQuestionMark)
{
    struct Case {
        const WCHAR* wide;
        const char* narrow;  // with its terminator
        size_t length;
    };
    // Lengths include the terminator: "café" is 4 bytes plus 1. The euro sign lies outside Latin-1
    // and becomes one question mark. The emoji takes two UTF-16 units, a surrogate pair, yet must
    // also give a single question mark, so "a?b" has length 4 and not 5.
    const Case cases[] = {
        {u"\\My Documents\\sfx.dat", "\\My Documents\\sfx.dat", 22},
        {u"caf\u00e9", "caf\xe9", 5},
        {u"\u20ac1", "?1", 3},
        {u"a\U0001F600b", "a?b", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrow);
        // The size query counts the terminator, as a length of -1 asks.
        int needed = WideCharToMultiByte(CP_ACP, 0, c.wide, -1, nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(needed, int(c.length));
        // Filling with 'X' makes a missing terminator visible, because the comparison below covers
        // the terminator too.
        std::vector<char> out(size_t(needed) + 1, 'X');
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, c.wide, -1, out.data(), needed + 1, nullptr, nullptr), needed);
        EXPECT_EQ(std::memcmp(out.data(), c.narrow, c.length), 0);
        // A buffer one short holds nothing useful: the call fails.
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, c.wide, -1, out.data(), needed - 1, nullptr, nullptr), 0);
    }
    // The result 5 counts the terminator, as in the other direction, and byte 0xE9 must widen back
    // to the same character.
    WCHAR back[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "caf\xe9", -1, back, 8), 5);
    EXPECT_EQ(std::u16string(back), u"caf\u00e9");
}

}  // namespace
