// The "GDvf" archive reader: file mapping, header and directory parse, path lookup, stored and zlib entries.
// Every offset and size read from the file is checked against the mapped size before it is used.
#include "framework/archive.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <new>

#include "framework/result.h"
#include "platform/crt.h"
#include "platform/files.h"
#include "platform/window.h"

namespace {

// 32-bit fields may lie on 2-byte boundaries, so every field is read byte by byte.
uint16_t ReadU16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const BYTE* p)
{
    return static_cast<uint32_t>(ReadU16(p)) | (static_cast<uint32_t>(ReadU16(p + 2)) << 16);
}

// deflate cannot pack better than about 1032 to 1; a larger claimed size cannot be the stream's.
constexpr uint64_t MAX_INFLATE_RATIO = 1040;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Mapping and paths

HRESULT OpenMappedFile(MappedFile* record, const WCHAR* path)
{
    // A failure returns with the handles opened so far still in the record, so the caller has to
    // pass it to CloseMappedFile in either case; Archive::Open does so through Close.
    if (record == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    record->file = CreateFileForMappingW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record->file == INVALID_HANDLE_VALUE || record->file == nullptr) {
        record->file = INVALID_HANDLE_VALUE;
        return FW_E_FILE_NOT_FOUND;
    }
    record->mapping = CreateFileMappingW(record->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (record->mapping == nullptr) {
        return E_OUTOFMEMORY;
    }
    record->view = static_cast<const BYTE*>(MapViewOfFile(record->mapping, FILE_MAP_READ, 0, 0, 0));
    if (record->view == nullptr) {
        return E_OUTOFMEMORY;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(record->file, &high);
    // A file the 32-bit offsets cannot address is no archive we can read.
    if (high != 0) {
        return E_OUTOFMEMORY;
    }
    record->size = low;
    return S_OK;
}

// Works on a half-opened record as well: each handle is tested on its own and reset afterwards, so
// a second call finds nothing to release. The view goes before the mapping and the mapping before
// the file, the reverse of opening.
void CloseMappedFile(MappedFile* record)
{
    if (record == nullptr) {
        return;
    }
    if (record->view != nullptr) {
        UnmapViewOfFile(record->view);
    }
    if (record->mapping != nullptr) {
        CloseHandle(record->mapping);
    }
    if (record->file != INVALID_HANDLE_VALUE && record->file != nullptr) {
        CloseHandle(record->file);
    }
    record->view = nullptr;
    record->mapping = nullptr;
    record->file = INVALID_HANDLE_VALUE;
    record->size = 0;
}

HRESULT MakeModulePath(WCHAR* out, const WCHAR* path, DWORD capacity)
{
    if (out == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    const size_t pathLength = WStrLen(path);
    // The tests stop at the terminator of a short path, because a character is looked at only
    // after the one before it proved non-zero. A drive without a backslash, such as C:name, counts
    // as relative.
    const bool absolute = path[0] == u'\\' || (path[0] != 0 && path[1] == u':' && path[2] == u'\\');
    if (absolute) {
        if (pathLength + 1 > capacity) {
            return FW_E_FILE_NOT_FOUND;
        }
        std::memcpy(out, path, (pathLength + 1) * sizeof(WCHAR));
        return S_OK;
    }
    // The program's own path goes into a roomy buffer first, so a long one is seen whole, never cut.
    std::array<WCHAR, 1024> program{};
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    // GetModuleFileNameW returns the buffer size when it had to cut the path, so a length at the
    // top of the buffer is refused rather than used to derive a wrong folder.
    if (length == 0 || length >= program.size() - 1) {
        return FW_E_FILE_NOT_FOUND;
    }
    program[length] = 0;
    const WCHAR* slash = WStrRChr(program.data(), u'\\');
    if (slash == nullptr) {
        return FW_E_FILE_NOT_FOUND;
    }
    // The backslash is kept. For C:\app\game.exe and data.bin the folder takes 7 characters, the
    // name 8 and the terminator 1, so capacity must be at least 16.
    const size_t folderLength = static_cast<size_t>(slash - program.data()) + 1;
    if (folderLength + pathLength + 1 > capacity) {
        return FW_E_FILE_NOT_FOUND;
    }
    std::memcpy(out, program.data(), folderLength * sizeof(WCHAR));
    std::memcpy(out + folderLength, path, (pathLength + 1) * sizeof(WCHAR));
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------------------
// Header and directory

HRESULT CheckArchiveHeader(const BYTE* view, uint32_t fileSize, uint32_t* directoryEnd)
{
    if (view == nullptr) {
        return FW_E_NO_ARCHIVE;
    }
    // The magic is tested before the full header length, so a short file of another kind reports a
    // wrong magic, while an archive cut soon after its magic reports a corrupt directory.
    if (fileSize < 4 || std::memcmp(view, "GDvf", 4) != 0) {
        return FW_E_BAD_MAGIC;
    }
    if (fileSize < 8) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    if (ReadU32(view + 4) != 1) {
        return FW_E_BAD_VERSION;
    }
    if (fileSize < ARCHIVE_HEADER_SIZE) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    // This is an offset from the start of the file, not a length. A value below 14 passes here but
    // fails in the first ParseArchiveNode call, which needs 2 bytes at offset 12.
    const uint32_t end = ReadU32(view + 8);
    if (end > fileSize) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    if (directoryEnd != nullptr) {
        *directoryEnd = end;
    }
    return S_OK;
}

// A node is a 16-bit child count, a name length byte, the name and a pad byte if needed; a file
// then has three 32-bit fields, while a directory is followed directly by its children. The
// recursion is depth-first and shares *offset: each child leaves it at its own end, which is where
// the next sibling starts. After a failure the tree may be half built and its owner has to drop
// it.
HRESULT ParseArchiveNode(const BYTE* view, ArchiveNode* node, uint32_t end, uint32_t* offset, int depth)
{
    if (view == nullptr) {
        return FW_E_NO_ARCHIVE;
    }
    if (node == nullptr || offset == nullptr) {
        return E_INVALIDARG;
    }
    if (depth > ARCHIVE_MAX_DEPTH) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    // Held in 64 bits so that the sums below cannot wrap near the top of the 32-bit range.
    uint64_t at = *offset;
    if (at + 2 > end) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    const uint16_t count = ReadU16(view + at);
    at += 2;
    if (at + 1 > end) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    const uint32_t nameLength = view[at];
    if (at + nameLength + 1 > end) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    node->name = view + at;
    at += nameLength + 1;
    // Length byte and name together are made even: a 3-letter name takes 4 bytes and no pad, a
    // 4-letter name 5 bytes and one pad. The pad itself is not compared with end, so at may be end
    // + 1 afterwards; later reads test the offset again before touching the view.
    if ((nameLength + 1) % 2 != 0) {
        at += 1;  // the pad byte keeps the next node on an even offset
    }
    node->childCount = count;
    if (count == ARCHIVE_NODE_FILE) {
        if (at + 12 > end) {
            return FW_E_CORRUPT_DIRECTORY;
        }
        node->size = ReadU32(view + at);
        node->packedSize = ReadU32(view + at + 4);
        node->dataOffset = ReadU32(view + at + 8);
        *offset = static_cast<uint32_t>(at + 12);
        return S_OK;
    }
    *offset = static_cast<uint32_t>(at);
    if (count == 0) {
        return S_OK;
    }
    // Every node takes at least 4 bytes, so a count the rest of the directory cannot hold is a lie.
    if (at > end || static_cast<uint64_t>(count) * 4 > end - at) {
        return FW_E_CORRUPT_DIRECTORY;
    }
    node->children.reset(new (std::nothrow) ArchiveNode[count]);
    if (!node->children) {
        return E_OUTOFMEMORY;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const HRESULT hr = ParseArchiveNode(view, &node->children[i], end, offset, depth + 1);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------------------
// Lookup

void NextPathComponent(const char* path, size_t* start, size_t* end)
{
    // *start is where the previous component began, or 0 for the first call; *end is output only.
    // For /data/a.txt the first call gives 1 and 5, the second 6 and 11, and a third would give an
    // empty component at 11.
    size_t i = *start;
    while (path[i] != 0 && path[i] != '/') {
        ++i;
    }
    if (path[i] == '/') {
        ++i;
    }
    *start = i;
    size_t j = i;
    while (path[j] != 0 && path[j] != '/') {
        ++j;
    }
    *end = j;
}

// The returned node belongs to the tree and lives as long as root does. Matching is by exact
// bytes, so case counts, and of two children with the same name the first wins.
const ArchiveNode* FindArchiveEntry(const char* path, const ArchiveNode* root, HRESULT* result)
{
    if (result != nullptr) {
        *result = FW_E_ENTRY_NOT_FOUND;
    }
    if (path == nullptr || root == nullptr || root->name == nullptr || path[0] != '/') {
        return nullptr;
    }
    const size_t pathLength = std::strlen(path);
    // The root's name must be a prefix of the path; an empty one fits any path. It does not move
    // the walk, which begins at the first slash either way.
    const size_t rootLength = root->name[0];
    if (rootLength > pathLength || std::memcmp(path, root->name + 1, rootLength) != 0) {
        return nullptr;
    }

    const ArchiveNode* current = root;
    size_t start = 0;
    size_t end = 0;
    for (;;) {
        NextPathComponent(path, &start, &end);
        const bool last = path[end] == 0;
        const size_t length = end - start;
        if (last && length == 0) {
            return nullptr;
        }
        if (current->childCount == ARCHIVE_NODE_FILE || !current->children) {
            return nullptr;
        }
        const ArchiveNode* chosen = nullptr;
        for (uint32_t i = 0; i < current->childCount; ++i) {
            const ArchiveNode& child = current->children[i];
            if (child.name[0] == length && std::memcmp(child.name + 1, path + start, length) == 0) {
                chosen = &child;
                break;
            }
        }
        if (chosen == nullptr) {
            return nullptr;
        }
        // Every component before the last must be a directory and the last one a file, so both
        // /file/x and /folder are reported as not found.
        if (!last) {
            if (chosen->childCount == ARCHIVE_NODE_FILE) {
                return nullptr;
            }
            current = chosen;
            continue;
        }
        if (chosen->childCount != ARCHIVE_NODE_FILE) {
            return nullptr;
        }
        if (result != nullptr) {
            *result = S_OK;
        }
        return chosen;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Archive

Archive::Archive() = default;

Archive::~Archive()
{
    Close();
}

HRESULT Archive::Open(const WCHAR* path)
{
    if (path == nullptr) {
        return E_INVALIDARG;
    }
    if (mapped || root) {
        Close();
    }

    HRESULT hr = S_OK;
    std::array<WCHAR, ARCHIVE_PATH_CAPACITY> fullPath{};
    hr = MakeModulePath(fullPath.data(), path, ARCHIVE_PATH_CAPACITY);
    if (SUCCEEDED(hr)) {
        mapped.reset(new (std::nothrow) MappedFile());
        hr = mapped ? OpenMappedFile(mapped.get(), fullPath.data()) : E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        view = mapped->view;
        hr = CheckArchiveHeader(view, mapped->size, &directoryEnd);
    }
    if (SUCCEEDED(hr)) {
        root.reset(new (std::nothrow) ArchiveNode());
        uint32_t offset = ARCHIVE_HEADER_SIZE;
        hr = root ? ParseArchiveNode(view, root.get(), directoryEnd, &offset) : E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        Close();
        // A path that does not fit and a file that cannot be opened both arrive as
        // FW_E_FILE_NOT_FOUND and leave as FW_E_UNAVAILABLE.
        return hr == FW_E_FILE_NOT_FOUND ? FW_E_UNAVAILABLE : hr;
    }
    return S_OK;
}

HRESULT Archive::Close()
{
    if (mapped) {
        CloseMappedFile(mapped.get());
        mapped.reset();
    }
    view = nullptr;
    directoryEnd = 0;
    root.reset();
    // The count is reported, not enforced: mapping and tree are gone by now even when entries are
    // open. It is not reset, because those entries still lower it when they close.
    return openEntries != 0 ? FW_E_ENTRIES_OPEN : S_OK;
}

// ---------------------------------------------------------------------------------------------------------------
// Entries

ArchiveFile::ArchiveFile() = default;

ArchiveFile::~ArchiveFile()
{
    ArchiveFile::Close();
}

HRESULT ArchiveFile::Open(Archive* owner, const WCHAR* path)
{
    if (owner == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    if (!owner->mapped || !owner->root) {
        return FW_E_NO_ARCHIVE;
    }

    // With -1 as input length the terminator is counted too, and a zero output size asks just for
    // the needed byte count.
    const int length = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return FW_E_ENTRY_NOT_FOUND;
    }
    std::unique_ptr<char[]> narrow(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!narrow) {
        return E_OUTOFMEMORY;
    }
    std::memset(narrow.get(), 0, static_cast<size_t>(length) + 1);
    WideCharToMultiByte(CP_ACP, 0, path, -1, narrow.get(), length, nullptr, nullptr);

    HRESULT hr = FW_E_ENTRY_NOT_FOUND;
    const ArchiveNode* node = FindArchiveEntry(narrow.get(), owner->root.get(), &hr);
    if (node == nullptr) {
        return FAILED(hr) ? hr : FW_E_ENTRY_NOT_FOUND;
    }

    // The fields are copied so that the entry does not depend on the node. The count rises after
    // all failure exits, to match the single decrement in Close.
    archive = owner;
    size = node->size;
    packedSize = node->packedSize;
    dataOffset = node->dataOffset;
    open = 1;
    owner->openEntries += 1;
    return S_OK;
}

void ArchiveFile::Close()
{
    if (archive != nullptr) {
        archive->openEntries -= 1;
        archive = nullptr;
    }
    open = 0;
}

HRESULT ArchiveFile::GetInfo(ArchiveEntryInfo* out) const
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    if (!open) {
        return FW_E_ENTRY_NOT_OPEN;
    }
    out->size = size;
    out->packed = packedSize != 0 ? 1 : 0;
    return S_OK;
}

ArchiveMemoryFile::ArchiveMemoryFile() = default;

ArchiveMemoryFile::~ArchiveMemoryFile()
{
    ArchiveMemoryFile::Close();
}

HRESULT ArchiveMemoryFile::Open(Archive* owner, const WCHAR* path)
{
    if (owner == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    // A stream can be reused. Closing first gives back the old entry's share of the open count,
    // which the base Open would otherwise raise again.
    if (open) {
        Close();
    }

    HRESULT hr = ArchiveFile::Open(owner, path);
    if (FAILED(hr)) {
        return hr;
    }

    const BYTE* fileView = owner->view;
    const uint64_t fileSize = owner->mapped->size;
    const uint64_t stored = packedSize != 0 ? packedSize : size;
    // packedSize 0 marks a stored entry, whose length in the file is size. The second test bounds
    // the buffer before it is allocated: 10 packed bytes may claim up to 10 * 1040 + 64 = 10464
    // bytes.
    if (static_cast<uint64_t>(dataOffset) + stored > fileSize) {
        hr = FW_E_CORRUPT_DATA;
    } else if (packedSize != 0 && static_cast<uint64_t>(size) > packedSize * MAX_INFLATE_RATIO + 64) {
        hr = FW_E_CORRUPT_DATA;
    }
    if (SUCCEEDED(hr)) {
        // One byte at least, so an empty entry still has a buffer and reads as open.
        data.reset(new (std::nothrow) BYTE[size != 0 ? size : 1]);
        if (!data) {
            hr = E_OUTOFMEMORY;
        }
    }
    if (SUCCEEDED(hr)) {
        if (packedSize == 0) {
            if (size != 0) {
                std::memcpy(data.get(), fileView + dataOffset, size);
            }
        } else {
            // produced goes in as the buffer's capacity and comes back as the bytes written. Data
            // that inflates to more than size fails in uncompress, and data that gives less is
            // caught by the comparison.
            uLongf produced = size;
            const int z = uncompress(data.get(), &produced, fileView + dataOffset, packedSize);
            if (z == Z_MEM_ERROR) {
                hr = E_OUTOFMEMORY;
            } else if (z != Z_OK || produced != size) {
                hr = FW_E_CORRUPT_DATA;
            }
        }
    }
    if (FAILED(hr)) {
        Close();
        return hr;
    }
    return S_OK;
}

void ArchiveMemoryFile::Close()
{
    data.reset();
    ArchiveFile::Close();
}

HRESULT ArchiveMemoryFile::GetData(ArchiveEntryData* out) const
{
    if (!open || !data) {
        return FW_E_ENTRY_NOT_OPEN;
    }
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    out->size = size;
    out->data = data.get();
    return S_OK;
}
