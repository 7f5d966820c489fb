// Writes "GDvf" archives: a directory tree of named entries, each stored or zlib-packed, followed by their data.
// The same entries in the same order always give the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace archive {

struct Entry {
    std::string path;   // "/dir/name", components separated by "/"
    std::string bytes;  // the entry's contents
    bool packed = false;
};

struct BuildOptions {
    std::string rootName = "/";  // compared with the start of every path by the reader
    int level = 9;               // zlib level of packed entries
};

// Where each piece of a built archive lies, so tests can patch fields.
struct Layout {
    uint32_t directoryEnd = 0;
    std::map<std::string, uint32_t> fileBlock;  // path -> offset of the entry's 12-byte file block
    std::map<std::string, uint32_t> data;       // path -> offset of the entry's data
};

class ArchiveWriter {
public:
    // Adds an entry; a later entry with the same path replaces the earlier one. Directories on the way are made
    // in the order they are first named. False when the path is not "/" followed by non-empty components of at
    // most 255 bytes, or when it runs through an entry or names a directory.
    bool Add(const std::string& path, const std::string& bytes, bool packed);
    // An empty directory (count 0).
    bool AddDirectory(const std::string& path);

    // The archive's bytes; false when an entry does not pack or the archive exceeds 4 GiB.
    bool Build(std::string& out, const BuildOptions& options = {}, Layout* layout = nullptr) const;
    // Builds and writes to a host file.
    bool WriteFile(const std::string& hostPath, std::string& error, const BuildOptions& options = {}) const;

private:
    struct Node {
        std::string name;
        bool isFile = false;
        std::string bytes;
        bool packed = false;
        std::vector<Node> children;
    };
    Node* Walk(const std::string& path, bool wantFile);

    Node root;
};

// Little-endian field writers, shared with tests that craft archives by hand.
void PutU16(std::string& out, uint32_t value);
void PutU32(std::string& out, uint32_t value);
void SetU32(std::string& out, size_t offset, uint32_t value);

}  // namespace archive
