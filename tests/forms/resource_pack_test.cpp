// The data pack reader against packs written by the pack writer, and against hand-made broken layouts: a broken
// pack must fail to open or fail its reads, never read past a buffer or the file.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/resource_pack.h"
#include "platform/crt.h"
#include "tests/support/harness.h"
#include "tools/pack_writer.h"

namespace {

using packw::Bytes;

// Writes pack bytes to a temporary folder and opens them with ResourcePack, checking lookups,
// reads and refusals. Bytes come either from PackWriter, for sound packs, or from HeaderOnly,
// whose count and index offset can be set to values the file does not support. Body supplies item
// contents that can be recomputed for comparison. One test leaves the reader out and checks the
// writer's layout word by word, which ties the two sides to the same format.
class PackFile {
public:
    explicit PackFile(const Bytes& bytes) : path(folder.File("pack.dat")) { harness::WriteBytes(path, bytes); }
    std::u16string Wide() const { return Utf8ToUtf16(path.c_str()); }

private:
    // folder must stay declared before path: members are initialised in declaration order, and
    // path is built from folder.
    harness::TempFolder folder;
    std::string path;
};

// The PackFile lasts only for this call, yet callers go on reading from the pack afterwards. Tests
// that declare their own PackFile keep it until they end.
HRESULT OpenBytes(const Bytes& bytes, ResourcePack* pack)
{
    PackFile file(bytes);
    return pack->Open(file.Wide().c_str());
}

Bytes Body(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        // Wraps modulo 256. As 7 is odd, 256 consecutive bytes all differ, so a body read from a
        // shifted offset does not match. Body(4, 1) is 1, 8, 15, 22.
        b[i] = uint8_t(seed + i * 7);
    }
    return b;
}

// Sets only the three magic letters, the item count at 16 and the index offset at 20. The rest of
// the 284 bytes stays zero, which is enough for an empty pack to open.
Bytes HeaderOnly(uint32_t count, uint32_t indexAt)
{
    Bytes b(284, 0);
    b[0] = 'E';
    b[1] = 'D';
    b[2] = 'F';
    packw::SetWord(b, 16, count);
    packw::SetWord(b, 20, indexAt);
    return b;
}

TEST(ResourcePackTest, RefusesBrokenHeadersAndIndexes)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes lower = HeaderOnly(0, 284);
    lower[0] = 'e';
    lower[1] = 'd';
    lower[2] = 'f';
    Bytes edx = HeaderOnly(0, 284);
    edx[2] = 'X';
    Bytes shortIndex = HeaderOnly(3, 284);
    // An index entry takes 12 bytes, so three need 36; the file stops at 319, one byte short.
    shortIndex.resize(284 + 12 * 3 - 1);
    Bytes indexPastEnd = HeaderOnly(1, 1000);
    indexPastEnd.resize(400);
    // 12 n wraps to a small number in 32 bits.
    Bytes wrapping = HeaderOnly(0x15555556u, 284);
    // 0x15555556 * 12 is 4294967304, or 8 in 32 bits. The 64 bytes added here would hold an index
    // of 8 bytes, so only a size computed without wrapping refuses this file.
    wrapping.resize(284 + 64);
    // Here the size wraps to 0xFFFFFFF4, and adding the offset 284 wraps again to 272, which lies
    // inside the 284-byte file.
    Bytes maxCount = HeaderOnly(0xFFFFFFFFu, 284);
    Bytes cut = HeaderOnly(0, 284);
    cut.resize(283);
    const std::vector<Case> cases = {
        {"283 bytes", cut},
        {"lower-case magic", lower},
        {"wrong magic", edx},
        {"index cut short", shortIndex},
        {"index offset past the end", indexPastEnd},
        {"count whose size wraps", wrapping},
        {"largest count", maxCount},
        {"empty file", Bytes()},
    };
    for (const Case& c : cases) {
        ResourcePack pack;
        EXPECT_EQ(OpenBytes(c.bytes, &pack), E_FAIL) << c.what;
    }
    ResourcePack missing;
    EXPECT_EQ(missing.Open(u"/nonexistent/folder/MindSprint.dat"), E_FAIL);
}

TEST(ResourcePackTest, EmptyIndexOpensAndFindsNothing)
{
    ResourcePack pack;
    // With no entries the index offset does not matter: 0 is accepted although it points at the
    // header.
    ASSERT_EQ(OpenBytes(HeaderOnly(0, 0), &pack), 0);
    EXPECT_EQ(pack.GetCount(), 0u);
    EXPECT_EQ(pack.SizeById(0), 0u);
    EXPECT_EQ(pack.OffsetOf(0), RESOURCE_PACK_NONE);
    BYTE buffer[4];
    // The read is what tells a missing id from an empty item: both have size 0, but reading an
    // empty item succeeds, as the round trip below shows with 0x01000002.
    EXPECT_EQ(pack.ReadById(buffer, 0, sizeof buffer), E_FAIL);
    EXPECT_EQ(pack.IdAt(0), RESOURCE_PACK_NONE);
}

TEST(ResourcePackTest, RoundTripsItemsLaidOutInAnyOrder)
{
    packw::PackWriter writer;
    const std::vector<std::pair<uint32_t, Bytes>> items = {
        {0x06000351, Body(44, 1)}, {0x01000001, Body(3, 50)}, {0x01000002, Body(0, 0)}, {7, Body(1000, 9)}};
    for (const auto& it : items) {
        writer.AddItem(it.first, it.second, it.first ^ 0x55);
    }
    Bytes bytes = writer.Build();
    // Swap the first and last index entries: items need not follow the index order.
    std::vector<uint8_t> first(bytes.begin() + 284, bytes.begin() + 296);
    // Four entries of 12 bytes put the last one 36 bytes after the first. The first was saved
    // above because this copy overwrites it.
    std::copy(bytes.begin() + 284 + 36, bytes.begin() + 284 + 48, bytes.begin() + 284);
    std::copy(first.begin(), first.end(), bytes.begin() + 284 + 36);

    ResourcePack pack;
    ASSERT_EQ(OpenBytes(bytes, &pack), 0);
    EXPECT_EQ(pack.GetCount(), items.size());
    EXPECT_EQ(pack.IdAt(0), 7u);
    for (const auto& it : items) {
        const DWORD size = pack.SizeById(it.first);
        ASSERT_EQ(size, it.second.size()) << it.first;
        // One extra byte serves as a guard behind the body, and it also gives the empty item a
        // buffer to point to.
        Bytes got(size + 1, 0xEE);
        ASSERT_EQ(pack.ReadById(got.data(), it.first, size), 0) << it.first;
        EXPECT_TRUE(std::equal(it.second.begin(), it.second.end(), got.begin())) << it.first;
        EXPECT_EQ(got[size], 0xEE) << "nothing is written past the body";
        EXPECT_EQ(pack.ValueOf(it.first), it.first ^ 0x55);
    }
    // A read into a buffer smaller than the body fails.
    Bytes small(10);
    EXPECT_EQ(pack.ReadById(small.data(), 7, DWORD(small.size())), E_FAIL);
    // The head of a body.
    BYTE head[4];
    // Item 7 has 1000 bytes. ReadById refuses a buffer that small, while ReadHeadById is meant to
    // take just the start.
    ASSERT_EQ(pack.ReadHeadById(head, 7, 4), 0);
    EXPECT_EQ(0, std::memcmp(head, items[3].second.data(), 4));
}

TEST(PackWriterTest, LaysOutHeaderIndexAndItemsInOrder)
{
    // One form with a full-screen backdrop, and its one-frame sprite with a 69-byte image.
    packw::PackWriter writer;
    packw::Form form;
    form.id = 0x06000351;
    form.controls = {{0, 0, 239, 319, 0x01000001, 0}};
    packw::Sprite sprite;
    sprite.id = 0x01000001;
    sprite.frames = {{Bytes(69, 0x5A), {}}};
    writer.AddForm(form);
    writer.AddSprite(sprite);
    const Bytes b = writer.Build();
    // Puts the bytes together in little-endian order one at a time, since offsets such as 0x174 +
    // 73 are not aligned to a word.
    auto word = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    // 284 for the header, 24 for two index entries, 4 + 44 for the form and 4 + 89 for the sprite.
    // The 89 is a 12-byte header, two length words and 69 image bytes. This is an ASSERT because
    // the reads below index up to the last byte.
    ASSERT_EQ(b.size(), 449u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "EDF01.00");
    EXPECT_EQ(word(0x10), 2u);
    EXPECT_EQ(word(0x14), 284u);
    EXPECT_EQ(word(0x11c), 0x06000351u);
    EXPECT_EQ(word(0x124), 0x134u);
    EXPECT_EQ(word(0x128), 0x01000001u);
    EXPECT_EQ(word(0x130), 0x164u);
    EXPECT_EQ(word(0x134), 44u);
    EXPECT_EQ(word(0x14c + 8), 239u);
    EXPECT_EQ(word(0x14c + 16), 0x01000001u);
    EXPECT_EQ(word(0x164), 89u);
    EXPECT_EQ(word(0x168 + 4), 1u) << "ticks per frame";
    EXPECT_EQ(word(0x174), 69u);
    EXPECT_EQ(word(0x174 + 4 + 69), 0u) << "no mask";
}

TEST(ResourcePackTest, FirstOfTwoEqualIdsWins)
{
    packw::PackWriter writer;
    // The two bodies differ in length, so the size alone shows which entry was found.
    writer.AddItem(5, Body(4, 1));
    writer.AddItem(5, Body(9, 2));
    ResourcePack pack;
    PackFile file(writer.Build());
    ASSERT_EQ(pack.Open(file.Wide().c_str()), 0);
    EXPECT_EQ(pack.SizeById(5), 4u);
}

TEST(ResourcePackTest, LengthsThatRunPastTheFileReadAsAbsent)
{
    // Item offsets at the last byte, at the end, past the end; a length word reaching one byte too far.
    Bytes bytes = HeaderOnly(4, 284);
    bytes.resize(284 + 48);
    const uint32_t itemAt = uint32_t(bytes.size());
    packw::PutWord(bytes, 5);  // five body bytes follow, then the file ends one short
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    const uint32_t end = uint32_t(bytes.size());
    // The file ends at 340 and the item starts at 332. Its five body bytes would fill 336 to 340,
    // one past the last byte at 339.
    const uint32_t entries[4][2] = {{1, end - 1}, {2, end}, {3, 0xFFFFFFF0u}, {4, itemAt}};
    for (int i = 0; i < 4; ++i) {
        packw::SetWord(bytes, 284 + 12 * i, entries[i][0]);
        packw::SetWord(bytes, 284 + 12 * i + 8, entries[i][1]);
    }
    ResourcePack pack;
    PackFile file(bytes);
    // Bad item offsets do not stop the pack from opening; they show only when the item is asked
    // for.
    ASSERT_EQ(pack.Open(file.Wide().c_str()), 0);
    for (uint32_t id = 1; id <= 4; ++id) {
        EXPECT_EQ(pack.SizeById(id), 0u) << id;
        Bytes buffer(16);
        EXPECT_EQ(pack.ReadById(buffer.data(), id, DWORD(buffer.size())), E_FAIL) << id;
    }
}

TEST(ResourcePackTest, VersionNeedsRoomForFiveCharacters)
{
    packw::PackWriter writer;
    writer.SetVersion("ab.cd");
    ResourcePack pack;
    PackFile file(writer.Build());
    ASSERT_EQ(pack.Open(file.Wide().c_str()), 0);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(pack.GetVersion(buffer, 4), E_FAIL);
    ASSERT_EQ(pack.GetVersion(buffer, 5), 0);
    EXPECT_EQ(0, std::memcmp(buffer, "ab.cd", 5));
    EXPECT_EQ(buffer[5], 'x') << "length 5 writes no terminator";
    // buffer[5] still holds 'x' from the call before, so the string comparison passes only if
    // length 6 writes the terminator.
    ASSERT_EQ(pack.GetVersion(buffer, 6), 0);
    EXPECT_STREQ(buffer, "ab.cd");
}

}  // namespace
