// The "GDvf" archive: a read-only file of named entries in a directory tree, each stored or zlib-packed.
// Archive maps the file and parses its directory once; ArchiveFile and ArchiveMemoryFile open one entry by path.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

// The whole file, mapped read-only.
struct MappedFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    const BYTE* view = nullptr;
    uint32_t size = 0;
};

// One node of the directory tree. The name stays in the mapped file: `name` points at its length byte.
struct ArchiveNode {
    uint32_t size = 0;
    uint32_t packedSize = 0;
    uint32_t dataOffset = 0;
    uint16_t childCount = 0;  // ARCHIVE_NODE_FILE marks a file
    std::unique_ptr<ArchiveNode[]> children;
    const BYTE* name = nullptr;
};

constexpr uint16_t ARCHIVE_NODE_FILE = 0xFFFF;
constexpr uint32_t ARCHIVE_HEADER_SIZE = 12;
// Deeper directories than this are taken for a crafted file, not a real one.
constexpr int ARCHIVE_MAX_DEPTH = 64;
constexpr DWORD ARCHIVE_PATH_CAPACITY = 260;

struct ArchiveEntryInfo {
    uint32_t size;
    uint32_t packed;  // 1 when the entry is zlib-packed
};

struct ArchiveEntryData {
    uint32_t size;
    const BYTE* data;  // owned by the stream, valid until it closes
};

class ArchiveFile;
class ArchiveMemoryFile;

// An open archive must outlive every entry opened from it: entries lower its open-entry count when they close.
class Archive {
public:
    Archive();
    virtual ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    HRESULT Open(const WCHAR* path);
    HRESULT Close();

    int32_t GetOpenEntryCount() const { return openEntries; }
    bool IsOpen() const { return mapped != nullptr; }

private:
    friend class ArchiveFile;
    friend class ArchiveMemoryFile;

    int32_t openEntries = 0;
    uint32_t directoryEnd = 0;
    const BYTE* view = nullptr;
    std::unique_ptr<ArchiveNode> root;
    std::unique_ptr<MappedFile> mapped;
};

class ArchiveFile {
public:
    ArchiveFile();
    virtual HRESULT Open(Archive* archive, const WCHAR* path);
    virtual void Close();
    virtual HRESULT GetInfo(ArchiveEntryInfo* out) const;
    virtual ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool IsOpen() const { return open != 0; }

protected:
    Archive* archive = nullptr;
    uint32_t dataOffset = 0;
    uint32_t size = 0;
    uint32_t packedSize = 0;
    int32_t open = 0;
};

// The entry stream the program uses: the whole entry, copied or inflated, in a buffer of its own.
class ArchiveMemoryFile : public ArchiveFile {
public:
    ArchiveMemoryFile();
    HRESULT Open(Archive* archive, const WCHAR* path) override;
    void Close() override;
    ~ArchiveMemoryFile() override;

    HRESULT GetData(ArchiveEntryData* out) const;

private:
    std::unique_ptr<BYTE[]> data;
};

// Internal steps, exposed for tests and fuzzing.
HRESULT OpenMappedFile(MappedFile* record, const WCHAR* path);
void CloseMappedFile(MappedFile* record);
// out = path when it is absolute, else the program's folder followed by path; fails when the result does not fit.
HRESULT MakeModulePath(WCHAR* out, const WCHAR* path, DWORD capacity);
HRESULT CheckArchiveHeader(const BYTE* view, uint32_t fileSize, uint32_t* directoryEnd);
// Parses one node at *offset (and its children), never reading at or past `end`.
HRESULT ParseArchiveNode(const BYTE* view, ArchiveNode* node, uint32_t end, uint32_t* offset, int depth = 0);
void NextPathComponent(const char* path, size_t* start, size_t* end);
const ArchiveNode* FindArchiveEntry(const char* path, const ArchiveNode* root, HRESULT* result);
