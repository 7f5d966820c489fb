// The archive reader against archives made by the writer and by hand: lookups, stored and packed entries,
// lying headers and directories, broken zlib data, and the open-entry count.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "framework/archive.h"
#include "framework/result.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "tools/archive_writer.h"

namespace {

using archive::ArchiveWriter;
using archive::PutU16;
using archive::PutU32;
using archive::SetU32;

// A node of a hand-made directory: count, length byte, name, pad.
std::string NodeBytes(uint32_t count, const std::string& name)
{
    std::string out;
    PutU16(out, count);
    // The length is a single byte, so a name of 256 characters would be written as 0. The names
    // passed in these tests have at most 44.
    out.push_back(static_cast<char>(name.size()));
    out += name;
    // The pad makes the length byte and the name together an even number: a name of 8 gives 9 and
    // gets a pad, a name of 3 gives 4 and gets none.
    if ((name.size() + 1) % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

// A child count of 0xFFFF marks a file, whose node goes on with three 32-bit fields. A packed size
// of 0 means the bytes are stored as they are, and the offset counts from the start of the
// archive.
std::string FileNode(const std::string& name, uint32_t size, uint32_t packedSize, uint32_t offset)
{
    std::string out = NodeBytes(0xFFFF, name);
    PutU32(out, size);
    PutU32(out, packedSize);
    PutU32(out, offset);
    return out;
}

// The magic is at 0, the version at 4 and the directory's end at 8, and the failure tests patch
// the last two at these positions. The end is a position in the file and not a length, so it
// includes these 12 bytes.
std::string Header(uint32_t version, uint32_t directoryEnd)
{
    std::string out = "GDvf";
    PutU32(out, version);
    PutU32(out, directoryEnd);
    return out;
}

// A whole archive from a hand-made directory; the directory end is set to the directory's extent.
std::string WithDirectory(const std::string& directory)
{
    return Header(1, static_cast<uint32_t>(12 + directory.size())) + directory;
}

// A failed build is recorded and the caller goes on with whatever bytes there are. A layout, when
// passed, receives positions in the built file, which the tests use to change single fields.
std::string Build(const ArchiveWriter& writer, archive::Layout* layout = nullptr)
{
    std::string bytes;
    EXPECT_TRUE(writer.Build(bytes, {}, layout));
    return bytes;
}

// Gives each test an empty folder of its own and makes it the program folder, so that the bare
// file names passed to Open are looked up there.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X's in place, so this has to be a writable
        // array.
        char pattern[] = "/tmp/mindsprint-archive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        TestSetProgramFolder(folder);
    }
    void TearDown() override
    {
        // The override is cleared before the folder is deleted, so the program folder does not
        // name one that is gone.
        TestClearProgramFolder();
        std::filesystem::remove_all(folder);
    }

    HRESULT OpenBytes(Archive& reader, const std::string& bytes, const char* name = "test.dat")
    {
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before Open reads it. Binary mode keeps the bytes unchanged.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return reader.Open(Utf8ToUtf16(name).c_str());
    }

    // Opens the entry as the program does and returns its bytes, or the failure.
    HRESULT ReadEntry(Archive& reader, const char* path, std::string* bytes)
    {
        // The stream is local, so leaving the function closes the entry on the failure paths too.
        // Tests rely on this when they expect an open count of 0 afterwards.
        ArchiveMemoryFile stream;
        const HRESULT hr = stream.Open(&reader, Utf8ToUtf16(path).c_str());
        if (FAILED(hr)) {
            return hr;
        }
        ArchiveEntryData data{};
        const HRESULT got = stream.GetData(&data);
        if (FAILED(got)) {
            return got;
        }
        // The bytes are copied out while the stream is still open. A null pointer means that the
        // caller wants just the result.
        if (bytes != nullptr) {
            bytes->assign(reinterpret_cast<const char*>(data.data), data.size);
        }
        return S_OK;
    }

    std::string folder;
};

// A path has to start with a slash and end on a file, and each component must match a child's name
// exactly. The different ways to miss share one result, FW_E_ENTRY_NOT_FOUND.
TEST_F(ArchiveTest, LooksUpPathsByTheirComponents)
{
    ArchiveWriter writer;
    // 3000 equal bytes shrink well, so the size and the packed size of this entry are far apart.
    const std::string wave(3000, 'w');
    ASSERT_TRUE(writer.Add("/sfx1.wav", "odd length name", false));  // 8 characters: pad byte
    ASSERT_TRUE(writer.Add("/abc", "no pad", false));                // 3 characters: no pad
    ASSERT_TRUE(writer.Add("/dir/sub/packed.bin", wave, true));
    ASSERT_TRUE(writer.Add("/dir/stored", "stored bytes", false));
    ASSERT_TRUE(writer.Add("/zero", "", false));
    ASSERT_TRUE(writer.Add("/zeropacked", "", true));
    ASSERT_TRUE(writer.AddDirectory("/empty"));
    Archive reader;
    ASSERT_EQ(OpenBytes(reader, Build(writer)), S_OK);

    struct Case {
        const char* path;
        HRESULT result;
        std::string bytes;
    };
    const Case cases[] = {
        {"/sfx1.wav", S_OK, "odd length name"},
        {"/abc", S_OK, "no pad"},
        {"/dir/sub/packed.bin", S_OK, wave},
        {"/dir/stored", S_OK, "stored bytes"},
        {"/zero", S_OK, ""},
        {"/zeropacked", S_OK, ""},
        {"/empty/x", FW_E_ENTRY_NOT_FOUND, ""},  // through a directory without children
        {"/empty", FW_E_ENTRY_NOT_FOUND, ""},    // a directory is no entry
        {"/dir/", FW_E_ENTRY_NOT_FOUND, ""},     // empty last component
        {"/", FW_E_ENTRY_NOT_FOUND, ""},
        {"//abc", FW_E_ENTRY_NOT_FOUND, ""},   // no child has an empty name
        {"/ABC", FW_E_ENTRY_NOT_FOUND, ""},    // case matters
        {"/abc/x", FW_E_ENTRY_NOT_FOUND, ""},  // a file in the middle
        {"/dir/sub", FW_E_ENTRY_NOT_FOUND, ""},
        {"abc", FW_E_ENTRY_NOT_FOUND, ""},  // no leading slash
        {"/ab", FW_E_ENTRY_NOT_FOUND, ""},  // a prefix of a name
        {"/abcd", FW_E_ENTRY_NOT_FOUND, ""},
        {"/missing", FW_E_ENTRY_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        EXPECT_EQ(ReadEntry(reader, c.path, &bytes), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
    // Neither the found nor the missing paths leave an entry counted as open, which is why Close
    // gives S_OK and not FW_E_ENTRIES_OPEN.
    EXPECT_EQ(reader.GetOpenEntryCount(), 0);
    EXPECT_EQ(reader.Close(), S_OK);
}

TEST_F(ArchiveTest, NamesCompareByTheirWholeLength)
{
    // A 256-character component must not match an empty name (their lengths agree in 8 bits).
    const std::string directory = NodeBytes(2, "/") + FileNode("", 1, 0, 0) + FileNode(std::string(44, 'n'), 2, 0, 0);
    Archive reader;
    ASSERT_EQ(OpenBytes(reader, WithDirectory(directory)), S_OK);
    const std::string longer(256, 'x');
    // 300 is 44 modulo 256, the length of the other child, and both are made of the same letter. A
    // comparison by the low byte of the length alone would take this path for that file.
    const std::string longer300 = std::string(300, 'n');
    EXPECT_EQ(ReadEntry(reader, ("/" + longer).c_str(), nullptr), FW_E_ENTRY_NOT_FOUND);
    EXPECT_EQ(ReadEntry(reader, ("/" + longer300).c_str(), nullptr), FW_E_ENTRY_NOT_FOUND);
    std::string bytes;
    EXPECT_EQ(ReadEntry(reader, "//", &bytes), FW_E_ENTRY_NOT_FOUND);  // the empty name is a file, not a folder
    EXPECT_EQ(ReadEntry(reader, ("/" + std::string(44, 'n')).c_str(), &bytes), S_OK);
    // The node gives size 2, packed size 0 and offset 0, so the entry is the first two bytes of
    // the archive itself, the start of its magic.
    EXPECT_EQ(bytes, std::string("GD"));
}

// With the root named "/x", "/a" already fails at the prefix. "/x/a" passes it, but the walk then
// looks for a child "x", and the root's one child is "a".
TEST_F(ArchiveTest, RootNameIsAPrefixOfEveryPath)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Add("/a", "A", false));
    std::string bytes;
    archive::BuildOptions options;
    options.rootName = "/x";
    ASSERT_TRUE(writer.Build(bytes, options));
    Archive reader;
    ASSERT_EQ(OpenBytes(reader, bytes), S_OK);
    EXPECT_EQ(ReadEntry(reader, "/a", nullptr), FW_E_ENTRY_NOT_FOUND);
    EXPECT_EQ(ReadEntry(reader, "/xa", nullptr), FW_E_ENTRY_NOT_FOUND);  // components start after the slash
    EXPECT_EQ(ReadEntry(reader, "/x/a", nullptr), FW_E_ENTRY_NOT_FOUND);
    // The prefix only gates the walk; the components below it are the root's children.
    options.rootName = "";
    // The writer keeps its entries after a build, so the same tree can be built again with other
    // options. The new archive replaces the old one in bytes.
    ASSERT_TRUE(writer.Build(bytes, options));
    ASSERT_EQ(OpenBytes(reader, bytes), S_OK);
    EXPECT_EQ(ReadEntry(reader, "/a", nullptr), S_OK);
}

TEST_F(ArchiveTest, RoundTripsManyEntriesDeterministically)
{
    // The seed is fixed, so each run tests the same data and a failure can be repeated.
    std::mt19937 random(7);
    ArchiveWriter writer;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 40; ++i) {
        // The number at the end keeps the paths unique, and the repeated letter varies the name's
        // length. Entry 9 becomes "/d1/jjj9".
        std::string path =
            "/d" + std::to_string(i % 4) + "/" + std::string(1 + i % 7, 'a' + i % 26) + std::to_string(i);
        std::string bytes(random() % 5000, '\0');
        // Half the entries compressible, half noise.
        for (size_t k = 0; k < bytes.size(); ++k) {
            bytes[k] = static_cast<char>(i % 2 ? random() : k / 64);
        }
        // Entries whose number divides by 3 are stored. Both kinds of content thus occur both
        // ways: entry 0 is stored runs, 3 stored noise, 2 packed runs and 1 packed noise.
        ASSERT_TRUE(writer.Add(path, bytes, i % 3 != 0));
        entries.emplace_back(path, bytes);
    }
    const std::string built = Build(writer);
    // Building twice must give equal bytes, so nothing that changes between two calls may enter
    // the output.
    EXPECT_EQ(Build(writer), built);

    Archive reader;
    ASSERT_EQ(OpenBytes(reader, built), S_OK);
    for (const auto& [path, bytes] : entries) {
        SCOPED_TRACE(path);
        std::string read;
        ASSERT_EQ(ReadEntry(reader, path.c_str(), &read), S_OK);
        EXPECT_EQ(read, bytes);
        // This file goes out of scope in each round and closes its entry with it, which keeps the
        // final count at 0.
        ArchiveFile file;
        ASSERT_EQ(file.Open(&reader, Utf8ToUtf16(path.c_str()).c_str()), S_OK);
        ArchiveEntryInfo info{};
        ASSERT_EQ(file.GetInfo(&info), S_OK);
        // The size in the info is the unpacked one, for packed entries as well.
        EXPECT_EQ(info.size, bytes.size());
    }
    EXPECT_EQ(reader.GetOpenEntryCount(), 0);
}

// The magic is judged first, then the version, then the directory, and each stage has its own
// result. Most cases change a good archive in one place; two are built by hand because the writer
// is not meant to produce them.
TEST_F(ArchiveTest, HeaderAndDirectoryFailures)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Add("/dir/a", "alpha", false));
    ASSERT_TRUE(writer.Add("/b", "beta", false));
    const std::string good = Build(writer);

    std::string badMagic = good;
    badMagic[3] = 'F';
    std::string version2 = good;
    SetU32(version2, 4, 2);
    std::string end14 = good;
    // An end of 14 leaves two bytes after the header, enough for the root's child count but not
    // for its length and name.
    SetU32(end14, 8, 14);
    std::string endPastFile = good;
    SetU32(endPastFile, 8, static_cast<uint32_t>(good.size() + 1));
    // The root's node takes 4 bytes, so 9 ends 5 bytes into its first child. The header still
    // names the full directory's end.
    const std::string midNode = good.substr(0, 12 + 9);  // cut inside the first child's node

    // A directory claiming more children than its bytes can hold is refused before anything is allocated.
    const std::string wide = WithDirectory(NodeBytes(0xFFFE, "/") + NodeBytes(0, "a"));
    // A chain of nested directories far deeper than any real archive.
    std::string chain;
    // Each of these nodes is 4 bytes: the count, a length of 0 and a pad. WithDirectory sets a
    // matching end, so the depth is what is wrong here. A reader that recursed without a limit
    // could run out of stack on it.
    for (int i = 0; i < 100000; ++i) {
        chain += NodeBytes(1, "");
    }
    chain += FileNode("f", 0, 0, 0);
    const std::string deep = WithDirectory(chain);

    struct Case {
        const char* name;
        std::string bytes;
        HRESULT result;
    };
    // Ten bytes hold a good magic and version but half of the directory's end, so that case counts
    // as a corrupt directory, while "GDv" and the empty file fail at the magic.
    const Case cases[] = {
        {"bad magic", badMagic, FW_E_BAD_MAGIC},
        {"version 2", version2, FW_E_BAD_VERSION},
        {"too short for a magic", "GDv", FW_E_BAD_MAGIC},
        {"header cut after the version", good.substr(0, 10), FW_E_CORRUPT_DIRECTORY},
        {"directory end 14", end14, FW_E_CORRUPT_DIRECTORY},
        {"directory end past the file", endPastFile, FW_E_CORRUPT_DIRECTORY},
        {"file cut mid-node", midNode, FW_E_CORRUPT_DIRECTORY},
        {"count that cannot fit", wide, FW_E_CORRUPT_DIRECTORY},
        {"nested too deep", deep, FW_E_CORRUPT_DIRECTORY},
        {"empty file", "", FW_E_BAD_MAGIC},
        {"good", good, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive reader;
        EXPECT_EQ(OpenBytes(reader, c.bytes), c.result);
        EXPECT_EQ(reader.IsOpen(), c.result == S_OK);
        // A failed open leaves nothing to look up.
        ArchiveMemoryFile stream;
        // The good archive does contain "/b". For the others FW_E_NO_ARCHIVE, and not
        // FW_E_ENTRY_NOT_FOUND, shows that no half-read directory is being searched.
        EXPECT_EQ(stream.Open(&reader, u"/b"), c.result == S_OK ? S_OK : FW_E_NO_ARCHIVE);
    }
}

TEST_F(ArchiveTest, ProgramFolderAndPaths)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Add("/a", "A", false));
    const std::string bytes = Build(writer);
    Archive reader;
    EXPECT_EQ(reader.Open(nullptr), E_INVALIDARG);
    EXPECT_EQ(reader.Open(u"missing.dat"), FW_E_UNAVAILABLE);
    EXPECT_EQ(OpenBytes(reader, bytes, "sfx.dat"), S_OK);
    // A name that does not fit beside the folder fails instead of being cut to another file's name.
    const std::string cut(300, 'x');
    EXPECT_EQ(OpenBytes(reader, bytes, "sfx.dat"), S_OK);
    EXPECT_EQ(reader.Open(Utf8ToUtf16(("sfx.dat" + cut).c_str()).c_str()), FW_E_UNAVAILABLE);
    // The reader had sfx.dat open before this call, so an Open that fails also gives up the
    // archive from before.
    EXPECT_FALSE(reader.IsOpen());

    // A name that starts with a backslash or a drive is taken as it stands; a bare name is joined
    // to the program folder with a backslash.
    WCHAR out[ARCHIVE_PATH_CAPACITY];
    EXPECT_EQ(MakeModulePath(out, u"\\abs\\file.dat", ARCHIVE_PATH_CAPACITY), S_OK);
    EXPECT_EQ(std::u16string(out), u"\\abs\\file.dat");
    EXPECT_EQ(MakeModulePath(out, u"C:\\file.dat", ARCHIVE_PATH_CAPACITY), S_OK);
    EXPECT_EQ(std::u16string(out), u"C:\\file.dat");
    ASSERT_EQ(MakeModulePath(out, u"sfx.dat", ARCHIVE_PATH_CAPACITY), S_OK);
    const std::u16string joined(out);
    ASSERT_GE(joined.size(), 8u);
    // Eight characters are the backslash and the seven of "sfx.dat".
    EXPECT_EQ(joined.substr(joined.size() - 8), u"\\sfx.dat");
    // The capacity counts the terminating null, so room for just the joined characters is one too
    // few. The call then fails and does not shorten the path.
    EXPECT_EQ(MakeModulePath(out, u"sfx.dat", static_cast<DWORD>(joined.size())), FW_E_FILE_NOT_FOUND);
    EXPECT_EQ(MakeModulePath(out, u"sfx.dat", static_cast<DWORD>(joined.size() + 1)), S_OK);
    EXPECT_EQ(MakeModulePath(nullptr, u"sfx.dat", 10), E_INVALIDARG);
}

TEST_F(ArchiveTest, EntryDataFailures)
{
    const std::string payload(500, 'p');
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Add("/packed", payload, true));
    ASSERT_TRUE(writer.Add("/stored", payload, false));
    archive::Layout layout;
    const std::string good = Build(writer, &layout);
    // fileBlock is the position of an entry's three fields: the size at +0, the packed size at +4
    // and the data offset at +8. The cases below overwrite one of them at these positions.
    const uint32_t packedBlock = layout.fileBlock.at("/packed");
    const uint32_t storedBlock = layout.fileBlock.at("/stored");
    const uint32_t packedData = layout.data.at("/packed");

    std::string corrupt = good;
    // XOR with a value other than 0 is bound to change the byte, and index 5 lies past the
    // two-byte zlib header, so the damage is further into the stream.
    corrupt[packedData + 5] = static_cast<char>(corrupt[packedData + 5] ^ 0x55);
    std::string offsetPastFile = good;
    // An offset equal to the file's size leaves no room for the 500 bytes.
    SetU32(offsetPastFile, storedBlock + 8, static_cast<uint32_t>(good.size()));
    std::string sizePastFile = good;
    SetU32(sizePastFile, storedBlock, static_cast<uint32_t>(good.size()));
    std::string packedPastFile = good;
    // In 32 bits the sum of the offset and this size would wrap round to 16 less than the offset
    // and seem to fit, so the bounds check has to work without wrapping.
    SetU32(packedPastFile, packedBlock + 4, 0xFFFFFFF0u);
    std::string claimsLonger = good;  // inflates short of its size
    // The stream still yields 500 bytes. A size of 501 asks for one more than there is and 499 has
    // no room for the last one; both count as corrupt data.
    SetU32(claimsLonger, packedBlock, 501);
    std::string claimsShorter = good;  // inflates past its size
    SetU32(claimsShorter, packedBlock, 499);
    std::string absurdSize = good;  // no 20-odd byte stream inflates to 4 GiB
    SetU32(absurdSize, packedBlock, 0xFFFFFFF0u);
    std::string storedWhenZero = good;  // packedSize 0 means stored, whatever the size
    SetU32(storedWhenZero, packedBlock + 4, 0);
    SetU32(storedWhenZero, packedBlock, 4);

    struct Case {
        const char* name;
        std::string bytes;
        const char* path;
        HRESULT result;
    };
    const Case cases[] = {
        {"corrupt zlib", corrupt, "/packed", FW_E_CORRUPT_DATA},
        {"data offset past the file", offsetPastFile, "/stored", FW_E_CORRUPT_DATA},
        {"stored size past the file", sizePastFile, "/stored", FW_E_CORRUPT_DATA},
        {"packed size past the file", packedPastFile, "/packed", FW_E_CORRUPT_DATA},
        {"inflates short of its size", claimsLonger, "/packed", FW_E_CORRUPT_DATA},
        {"inflates past its size", claimsShorter, "/packed", FW_E_CORRUPT_DATA},
        {"size no stream could reach", absurdSize, "/packed", FW_E_CORRUPT_DATA},
        {"packed size 0", storedWhenZero, "/packed", S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive reader;
        // The directory is well formed in each case, so the archive opens; a bad field shows when
        // its entry is read.
        ASSERT_EQ(OpenBytes(reader, c.bytes), S_OK);
        EXPECT_EQ(ReadEntry(reader, c.path, nullptr), c.result);
        EXPECT_EQ(reader.GetOpenEntryCount(), 0);  // a failed entry is closed again
    }
    Archive reader;
    ASSERT_EQ(OpenBytes(reader, storedWhenZero), S_OK);
    std::string bytes;
    ASSERT_EQ(ReadEntry(reader, "/packed", &bytes), S_OK);
    // With a packed size of 0 nothing is inflated, so the result is the first four raw bytes of
    // the zlib stream and not "pppp".
    EXPECT_EQ(bytes, good.substr(packedData, 4));
}

TEST_F(ArchiveTest, CountsOpenEntries)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Add("/a", "alpha", false));
    ASSERT_TRUE(writer.Add("/b", "beta", true));
    Archive reader;
    ASSERT_EQ(OpenBytes(reader, Build(writer)), S_OK);

    ArchiveEntryInfo info{};
    {
        ArchiveMemoryFile stream;
        ArchiveEntryData data{};
        EXPECT_EQ(stream.GetData(&data), FW_E_ENTRY_NOT_OPEN);
        ASSERT_EQ(stream.Open(&reader, u"/a"), S_OK);
        ASSERT_EQ(stream.Open(&reader, u"/b"), S_OK);  // closes first: counted once
        EXPECT_EQ(reader.GetOpenEntryCount(), 1);
        EXPECT_EQ(stream.GetData(nullptr), E_INVALIDARG);
        ASSERT_EQ(stream.GetData(&data), S_OK);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data), data.size), "beta");
        ASSERT_EQ(stream.GetInfo(&info), S_OK);
        EXPECT_EQ(info.packed, 1u);
        // Closing the archive with entries open reports it, but closes it all the same.
        EXPECT_EQ(reader.Close(), FW_E_ENTRIES_OPEN);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(stream.Open(&reader, u"/a"), FW_E_NO_ARCHIVE);
    }
    // The count survives the closing of the archive and comes back to 0 once the stream has let go
    // of its entry. Closing an archive that is already closed gives S_OK.
    EXPECT_EQ(reader.GetOpenEntryCount(), 0);
    EXPECT_EQ(reader.Close(), S_OK);

    // A plain entry opened again without closing is counted twice, and one close takes back one count.
    Archive other;
    ASSERT_EQ(OpenBytes(other, Build(writer), "other.dat"), S_OK);
    ArchiveFile file;
    EXPECT_EQ(file.GetInfo(&info), FW_E_ENTRY_NOT_OPEN);
    EXPECT_EQ(file.Open(nullptr, u"/a"), E_INVALIDARG);
    EXPECT_EQ(file.Open(&other, nullptr), E_INVALIDARG);
    ASSERT_EQ(file.Open(&other, u"/b"), S_OK);
    EXPECT_EQ(file.GetInfo(nullptr), E_INVALIDARG);
    ASSERT_EQ(file.GetInfo(&info), S_OK);
    EXPECT_EQ(info.size, 4u);
    EXPECT_EQ(info.packed, 1u);
    // Unlike the memory stream above, a plain file does not close itself on a second Open. Callers
    // have to close it before they open it again, or the count stays too high.
    ASSERT_EQ(file.Open(&other, u"/a"), S_OK);
    EXPECT_EQ(other.GetOpenEntryCount(), 2);
    file.Close();
    EXPECT_EQ(other.GetOpenEntryCount(), 1);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(ArchiveTest, ReopensAfterClose)
{
    ArchiveWriter first;
    ASSERT_TRUE(first.Add("/one", "1", false));
    ArchiveWriter second;
    ASSERT_TRUE(second.Add("/two", "2", true));
    Archive reader;
    ASSERT_EQ(OpenBytes(reader, Build(first), "first.dat"), S_OK);
    ASSERT_EQ(OpenBytes(reader, Build(second), "second.dat"), S_OK);  // the first is closed on the way
    // That "/one" is gone shows that the second directory replaces the first and is not merged
    // with it.
    EXPECT_EQ(ReadEntry(reader, "/one", nullptr), FW_E_ENTRY_NOT_FOUND);
    std::string bytes;
    EXPECT_EQ(ReadEntry(reader, "/two", &bytes), S_OK);
    EXPECT_EQ(bytes, "2");
}

// A refused path leaves the writer usable, as the later calls that succeed show. The order of the
// calls matters: the refusals at the end depend on "/f" and "/d" being there.
TEST(ArchiveWriterTest, RefusesPathsTheReaderCouldNotFind)
{
    ArchiveWriter writer;
    EXPECT_FALSE(writer.Add("", "x", false));
    EXPECT_FALSE(writer.Add("noslash", "x", false));
    EXPECT_FALSE(writer.Add("/a//b", "x", false));
    EXPECT_FALSE(writer.Add("/a/", "x", false));
    // The length byte in a node holds at most 255, so a name of 256 could not be written.
    EXPECT_FALSE(writer.Add("/" + std::string(256, 'n'), "x", false));
    EXPECT_TRUE(writer.Add("/f", "x", false));
    EXPECT_FALSE(writer.Add("/f/g", "x", false));  // through a file
    EXPECT_FALSE(writer.AddDirectory("/f"));
    EXPECT_TRUE(writer.AddDirectory("/d"));
    // A name is either a file or a directory: "/f" is refused as a directory above, and "/d" is
    // refused as a file here.
    EXPECT_FALSE(writer.Add("/d", "x", false));
}

}  // namespace
