// The "EDF" data pack reader: opens the pack, keeps its index in memory and reads item bodies on demand into the
// callers' buffers. Every count, offset and length from the file is checked against the file's size.
#include "forms/resource_pack.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/files.h"

namespace {

// Byte positions in the header: the entry count is the word at 16 to 19 and the index's file
// offset the word at 20 to 23.
constexpr DWORD HEADER_COUNT_AT = 16;
constexpr DWORD HEADER_INDEX_AT = 20;
// The version's five bytes, 3 to 7, follow directly after the three magic bytes.
constexpr DWORD VERSION_AT = 3;
constexpr DWORD VERSION_LENGTH = 5;

// Builds a little-endian word byte by byte, so neither alignment nor the machine's byte order
// matters: 10 27 00 00 in hex gives 0x2710, or 10000. Each byte is widened before its shift, since
// a high byte shifted by 24 would not fit a signed int.
DWORD ReadWord(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

// ---- ResourcePackIndex ----

HRESULT ResourcePackIndex::Allocate(DWORD n)
{
    // Emptied first, so a failed allocation leaves a valid empty index and not the old entries.
    entries.reset();
    count = 0;
    // An empty index is a valid state, not an allocation failure.
    if (n == 0) {
        return 0;
    }
    entries.reset(new (std::nothrow) ResourcePackEntry[n]);
    if (!entries) {
        return E_FAIL;
    }
    count = n;
    return 0;
}

// Freeing an empty index reports failure but does no harm; CloseAndFreeIndex ignores the result.
HRESULT ResourcePackIndex::Free()
{
    if (count == 0) {
        return E_FAIL;
    }
    entries.reset();
    count = 0;
    return 0;
}

// A linear search in file order, so for a repeated id the first entry wins. The reading methods
// pass the not-found result on as an offset, so RESOURCE_PACK_NONE must stay at or above any
// accepted file size.
DWORD ResourcePackIndex::FindOffset(DWORD id) const
{
    for (DWORD i = 0; i < count; ++i) {
        if (entries[i].id == id) {
            return entries[i].offset;
        }
    }
    return RESOURCE_PACK_NONE;
}

DWORD ResourcePackIndex::FindValue(DWORD id) const
{
    for (DWORD i = 0; i < count; ++i) {
        if (entries[i].id == id) {
            return entries[i].value;
        }
    }
    return RESOURCE_PACK_NONE;
}

DWORD ResourcePackIndex::OffsetAt(DWORD i) const
{
    return i < count ? entries[i].offset : RESOURCE_PACK_NONE;
}
DWORD ResourcePackIndex::ValueAt(DWORD i) const
{
    return i < count ? entries[i].value : RESOURCE_PACK_NONE;
}
DWORD ResourcePackIndex::IdAt(DWORD i) const
{
    return i < count ? entries[i].id : RESOURCE_PACK_NONE;
}

// ---- ResourcePack ----

ResourcePack::~ResourcePack()
{
    CloseAndFreeIndex();
}

// The position is not checked: it must leave four bytes within the header.
DWORD ResourcePack::HeaderWord(DWORD at) const
{
    return ReadWord(header.bytes.data() + at);
}

bool ResourcePack::Seek(DWORD offset)
{
    // The file pointer call takes a signed distance; packs stay far below 2 GiB.
    if (offset > 0x7FFFFFFFu) {
        return false;
    }
    // The limit above keeps a real position from ever equalling INVALID_SET_FILE_POINTER, so the
    // plain comparison is enough to tell failure.
    return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

// ReadFile reports success even when the file ends early, so the byte count must be compared too.
// A size of 0 succeeds without touching the buffer, which may then be null.
bool ResourcePack::ReadExactly(void* buffer, DWORD size)
{
    if (size == 0) {
        return true;
    }
    DWORD got = 0;
    if (!ReadFile(file, buffer, size, &got, nullptr)) {
        return false;
    }
    return got == size;
}

// The steps depend on each other: the header gives the magic, count and index position, the file
// size bounds them, and only then is memory taken for the index. After a failure the handle may
// still be open; the next Open, a close or the destructor releases it.
HRESULT ResourcePack::Open(const WCHAR* path)
{
    if (path == nullptr) {
        return E_FAIL;
    }
    CloseAndFreeIndex();  // a second open does not leak the first handle
    file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return E_FAIL;
    }
    if (!ReadExactly(header.bytes.data(), RESOURCE_PACK_HEADER_SIZE)) {
        return E_FAIL;
    }
    if (CheckMagic() != 0) {
        return E_FAIL;
    }

    DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE) {
        return E_FAIL;
    }
    // The index must lie inside the file: computed in 64 bits, so no count can wrap the product.
    const DWORD count = GetCount();
    const unsigned long long indexEnd = static_cast<unsigned long long>(HeaderWord(HEADER_INDEX_AT)) +
                                        static_cast<unsigned long long>(count) * RESOURCE_PACK_ENTRY_SIZE;
    if (indexEnd > size) {
        return E_FAIL;
    }

    if (index.Allocate(count) != 0) {
        return E_FAIL;
    }
    // Must follow Allocate, because ReadIndex refuses a count larger than the index has room for.
    if (ReadIndex(index.GetEntries(), count) != 0) {
        return E_FAIL;
    }
    // Set last. Until then it is 0, and every item read refuses any offset, so a pack that failed
    // to open yields no items.
    fileSize = size;
    return 0;
}

// Can be repeated, since the handle is set to null afterwards. The index stays in memory, so
// offsets and values can still be looked up once the file is closed.
HRESULT ResourcePack::Close()
{
    if (file != nullptr && file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    file = nullptr;
    return 0;
}

// Clearing the file size makes later item reads fail on their first check.
HRESULT ResourcePack::CloseAndFreeIndex()
{
    index.Free();
    Close();
    fileSize = 0;
    return 0;
}

HRESULT ResourcePack::CheckMagic() const
{
    const BYTE* b = header.bytes.data();
    return (b[0] == 'E' && b[1] == 'D' && b[2] == 'F') ? 0 : E_FAIL;
}

// The buffer is zeroed over its full length before the five bytes go in. With six or more bytes
// the text ends in a zero; with exactly five there is no terminator.
HRESULT ResourcePack::GetVersion(char* buffer, DWORD length) const
{
    if (buffer == nullptr || length < VERSION_LENGTH) {
        return E_FAIL;
    }
    std::memset(buffer, 0, length);
    std::memcpy(buffer, header.bytes.data() + VERSION_AT, VERSION_LENGTH);
    return 0;
}

DWORD ResourcePack::GetCount() const
{
    return HeaderWord(HEADER_COUNT_AT);
}

HRESULT ResourcePack::ReadIndex(ResourcePackEntry* entries, DWORD count)
{
    if (count == 0) {
        return 0;
    }
    // Guards the destination array. It also bounds the size computed below, because Open sized the
    // index from a count that fits within the file.
    if (entries == nullptr || count > index.GetCount()) {
        return E_FAIL;
    }
    if (!Seek(HeaderWord(HEADER_INDEX_AT))) {
        return E_FAIL;
    }
    const size_t bytes = static_cast<size_t>(count) * RESOURCE_PACK_ENTRY_SIZE;
    std::unique_ptr<BYTE[]> raw(new (std::nothrow) BYTE[bytes]);
    if (!raw) {
        return E_FAIL;
    }
    if (!ReadExactly(raw.get(), static_cast<DWORD>(bytes))) {
        return E_FAIL;
    }
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* p = raw.get() + static_cast<size_t>(i) * RESOURCE_PACK_ENTRY_SIZE;
        // On disk an entry is three words: id at 0, value at 4, offset at 8. Decoding them one by
        // one keeps the in-memory struct free to have any layout.
        entries[i].id = ReadWord(p);
        entries[i].value = ReadWord(p + 4);
        entries[i].offset = ReadWord(p + 8);
    }
    return 0;
}

// Reads the first bytes of an item's body, skipping its four-byte length. That length is not
// consulted, so size must not exceed the item. Offset 100 with size 16 reads bytes 104 to 119 and
// needs a file of at least 120 bytes.
HRESULT ResourcePack::ReadHeadAt(void* buffer, DWORD offset, DWORD size)
{
    if (offset >= fileSize) {
        return E_FAIL;
    }
    if (size != 0 && buffer == nullptr) {
        return E_FAIL;
    }
    if (static_cast<unsigned long long>(offset) + 4 + size > fileSize) {
        return E_FAIL;
    }
    // The addition cannot wrap: the check above has shown that offset + 4 lies within the file.
    if (!Seek(offset + 4)) {
        return E_FAIL;
    }
    return ReadExactly(buffer, size) ? 0 : E_FAIL;
}

// Reads a whole item: its length word first, then the body, which starts where the file pointer
// now stands, so no second seek is needed. The length is not returned; SizeAt gives it.
HRESULT ResourcePack::ReadAt(void* buffer, DWORD offset, DWORD capacity)
{
    if (offset >= fileSize) {
        return E_FAIL;
    }
    if (!Seek(offset)) {
        return E_FAIL;
    }
    BYTE word[4];
    if (!ReadExactly(word, 4)) {
        return E_FAIL;
    }
    const DWORD length = ReadWord(word);
    // An item too long for the buffer is refused whole, before any byte of it is written.
    if (length > capacity) {
        return E_FAIL;
    }
    if (static_cast<unsigned long long>(offset) + 4 + length > fileSize) {
        return E_FAIL;
    }
    if (length != 0 && buffer == nullptr) {
        return E_FAIL;
    }
    return ReadExactly(buffer, length) ? 0 : E_FAIL;
}

// An unknown id is not tested here; its not-found offset is left for ReadHeadAt to refuse.
HRESULT ResourcePack::ReadHeadById(void* buffer, DWORD id, DWORD size)
{
    return ReadHeadAt(buffer, OffsetOf(id), size);
}

HRESULT ResourcePack::ReadById(void* buffer, DWORD id, DWORD capacity)
{
    return ReadAt(buffer, OffsetOf(id), capacity);
}

// Returns 0 for a missing item, a failed read and an item that is really empty, so 0 does not tell
// them apart. It moves the file pointer, which is harmless because each read seeks first.
DWORD ResourcePack::SizeAt(DWORD offset)
{
    if (offset >= fileSize) {
        return 0;
    }
    if (!Seek(offset)) {
        return 0;
    }
    BYTE word[4];
    if (!ReadExactly(word, 4)) {
        return 0;
    }
    const DWORD length = ReadWord(word);
    // A length that runs past the end of the file is as absent as the item.
    if (static_cast<unsigned long long>(offset) + 4 + length > fileSize) {
        return 0;
    }
    return length;
}

DWORD ResourcePack::SizeById(DWORD id)
{
    return SizeAt(OffsetOf(id));
}
DWORD ResourcePack::OffsetOf(DWORD id) const
{
    return index.FindOffset(id);
}
DWORD ResourcePack::ValueOf(DWORD id) const
{
    return index.FindValue(id);
}
// This and the next two go by position in the index, not by id, for callers that walk the entries
// from 0 to the count.
DWORD ResourcePack::ValueAt(DWORD i) const
{
    return index.ValueAt(i);
}
DWORD ResourcePack::OffsetAt(DWORD i) const
{
    return index.OffsetAt(i);
}
DWORD ResourcePack::IdAt(DWORD i) const
{
    return index.IdAt(i);
}
