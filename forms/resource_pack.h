// The reader of the "EDF" data pack: a 284-byte header, an index of {id, value, item offset} entries and items
// that are a length word and a body. Forms and sprites are items found by their 32-bit id.
#pragma once

#include <array>
#include <memory>

#include "platform/types.h"

constexpr DWORD RESOURCE_PACK_HEADER_SIZE = 284;
constexpr DWORD RESOURCE_PACK_ENTRY_SIZE = 12;
constexpr DWORD RESOURCE_PACK_NONE = 0xFFFFFFFFu;

// The header exactly as it lies at the start of the file; only the magic, version, count and index offset are read.
struct ResourcePackHeader {
    std::array<BYTE, RESOURCE_PACK_HEADER_SIZE> bytes{};
};

struct ResourcePackEntry {
    DWORD id = 0;
    DWORD value = 0;
    DWORD offset = 0;
};

// The in-memory index: the entries as read, in file order, so that the first of two equal ids wins.
class ResourcePackIndex {
public:
    ResourcePackIndex() = default;
    virtual ~ResourcePackIndex() = default;

    HRESULT Allocate(DWORD count);
    HRESULT Free();
    DWORD FindOffset(DWORD id) const;
    DWORD FindValue(DWORD id) const;
    DWORD OffsetAt(DWORD index) const;
    DWORD ValueAt(DWORD index) const;
    DWORD IdAt(DWORD index) const;
    DWORD GetCount() const { return count; }
    ResourcePackEntry* GetEntries() { return entries.get(); }

private:
    std::unique_ptr<ResourcePackEntry[]> entries;
    DWORD count = 0;
};

class ResourcePack {
public:
    ResourcePack() = default;
    virtual ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    virtual HRESULT Open(const WCHAR* path);
    virtual HRESULT Close();
    virtual HRESULT CheckMagic() const;
    virtual HRESULT GetVersion(char* buffer, DWORD length) const;
    virtual DWORD GetCount() const;
    virtual HRESULT ReadIndex(ResourcePackEntry* entries, DWORD count);
    // Reads know the capacity of the caller's buffer and fail rather than write past it.
    virtual HRESULT ReadHeadAt(void* buffer, DWORD offset, DWORD size);
    virtual HRESULT ReadAt(void* buffer, DWORD offset, DWORD capacity);
    virtual HRESULT ReadHeadById(void* buffer, DWORD id, DWORD size);
    virtual HRESULT ReadById(void* buffer, DWORD id, DWORD capacity);
    virtual DWORD SizeAt(DWORD offset);
    virtual DWORD SizeById(DWORD id);
    virtual DWORD OffsetOf(DWORD id) const;
    virtual DWORD ValueOf(DWORD id) const;
    virtual DWORD ValueAt(DWORD index) const;
    virtual DWORD OffsetAt(DWORD index) const;
    virtual DWORD IdAt(DWORD index) const;

    HRESULT CloseAndFreeIndex();
    DWORD GetFileSizeBytes() const { return fileSize; }

private:
    bool Seek(DWORD offset);
    bool ReadExactly(void* buffer, DWORD size);
    DWORD HeaderWord(DWORD at) const;

    HANDLE file = nullptr;
    ResourcePackHeader header;
    ResourcePackIndex index;
    DWORD fileSize = 0;
};
