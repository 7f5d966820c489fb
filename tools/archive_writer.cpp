// The "GDvf" writer: the header, the directory depth first with its pad bytes, then each entry's data in
// directory order, stored or packed as a zlib stream with its header.
#include "tools/archive_writer.h"

#include <zlib.h>

#include <cstdio>
#include <limits>

namespace archive {

// Low byte first; bits above the lowest 16 are dropped.
void PutU16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Overwrites four bytes that are already there, so offset + 4 must not pass the end. Build fills
// its placeholders with it.
void SetU32(std::string& out, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

namespace {

// Splits /a/b into a and b. An empty part is refused, which covers /, /a/ and /a//b, and so is a
// part over 255 bytes, as the directory stores a name's length in one byte.
bool SplitPath(const std::string& path, std::vector<std::string>& parts)
{
    if (path.empty() || path[0] != '/') {
        return false;
    }
    size_t start = 1;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part.size() > 255) {
            return false;
        }
        parts.push_back(part);
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

bool Pack(const std::string& bytes, int level, std::string& packed)
{
    // The bound is the most the stream can take, so compress2 has room for data that does not
    // shrink. It sets length to the size used, and the resize below cuts the rest.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    packed.assign(length, '\0');
    const int z = compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                            reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), level);
    if (z != Z_OK) {
        return false;
    }
    packed.resize(length);
    return true;
}

}  // namespace

// Finds the node for a path and creates what is missing on the way. A refused path leaves the tree
// as it was: once one node is new, everything below it is new and empty, so no later step can
// fail.
ArchiveWriter::Node* ArchiveWriter::Walk(const std::string& path, bool wantFile)
{
    std::vector<std::string> parts;
    if (!SplitPath(path, parts)) {
        return nullptr;
    }
    Node* current = &root;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        Node* found = nullptr;
        for (Node& child : current->children) {
            if (child.name == parts[i]) {
                found = &child;
                break;
            }
        }
        if (found == nullptr) {
            // The count is written in 16 bits and 0xFFFF there marks a file, so a directory holds
            // at most 0xFFFE children.
            if (current->children.size() >= 0xFFFE) {
                return nullptr;
            }
            current->children.push_back(Node{parts[i], last && wantFile, {}, false, {}});
            found = &current->children.back();
        }
        if (last) {
            return found->isFile == wantFile ? found : nullptr;
        }
        if (found->isFile) {
            return nullptr;
        }
        current = found;
    }
    return nullptr;
}

// Adding a file again replaces its bytes and its packed flag. A path that exists as a directory,
// or runs through a file, is refused.
bool ArchiveWriter::Add(const std::string& path, const std::string& bytes, bool packed)
{
    Node* node = Walk(path, true);
    if (node == nullptr) {
        return false;
    }
    node->bytes = bytes;
    node->packed = packed;
    return true;
}

bool ArchiveWriter::AddDirectory(const std::string& path)
{
    return Walk(path, false) != nullptr;
}

// Works in two passes, because data offsets depend on the size of the whole directory. The first
// writes the directory with zeros for size, packed size and offset; the second appends the data
// and fills them in. A failure in the second leaves part of an archive in out.
bool ArchiveWriter::Build(std::string& out, const BuildOptions& options, Layout* layout) const
{
    if (options.rootName.size() > 255) {
        return false;
    }
    struct Pending {
        const Node* node;
        std::string path;
        size_t block;
    };
    std::vector<Pending> files;
    std::string dir;

    // Offsets are counted from the start of the file: the directory begins after the 12-byte header.
    auto writeNode = [&](auto&& self, const Node& node, const std::string& path) -> void {
        PutU16(dir, node.isFile ? 0xFFFF : static_cast<uint32_t>(node.children.size()));
        dir.push_back(static_cast<char>(node.name.size()));
        dir += node.name;
        // Length byte and name together must be even: ab takes 3 bytes and gets a pad, abc takes 4
        // and gets none.
        if ((node.name.size() + 1) % 2 != 0) {
            dir.push_back('\0');
        }
        if (node.isFile) {
            // The position is taken before the three zeros are added, so it points at the first of
            // them.
            files.push_back({&node, path, 12 + dir.size()});
            PutU32(dir, 0);
            PutU32(dir, 0);
            PutU32(dir, 0);
            return;
        }
        for (const Node& child : node.children) {
            self(self, child, path + "/" + child.name);
        }
    };
    // A copy, since Build is const and the root's name comes from the options. The pointers in
    // files lead into it, so it has to live until the data is written.
    Node top = root;
    top.name = options.rootName;
    writeNode(writeNode, top, "");

    out.clear();
    out += "GDvf";
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(12 + dir.size()));
    out += dir;
    if (layout != nullptr) {
        *layout = Layout{};
        layout->directoryEnd = static_cast<uint32_t>(out.size());
    }
    for (const Pending& file : files) {
        std::string stored = file.node->bytes;
        // Stays 0 for stored data, which tells it from a packed entry.
        uint32_t packedSize = 0;
        if (file.node->packed) {
            if (!Pack(file.node->bytes, options.level, stored)) {
                return false;
            }
            packedSize = static_cast<uint32_t>(stored.size());
        }
        // Offsets are 32 bits wide, so the total is checked before the append.
        if (out.size() + stored.size() > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
        const uint32_t offset = static_cast<uint32_t>(out.size());
        SetU32(out, file.block, static_cast<uint32_t>(file.node->bytes.size()));
        SetU32(out, file.block + 4, packedSize);
        SetU32(out, file.block + 8, offset);
        out += stored;
        if (layout != nullptr) {
            layout->fileBlock[file.path] = static_cast<uint32_t>(file.block);
            layout->data[file.path] = offset;
        }
    }
    return true;
}

// The archive is built in memory before the file is opened, so a failed build leaves an existing
// file alone.
bool ArchiveWriter::WriteFile(const std::string& hostPath, std::string& error, const BuildOptions& options) const
{
    std::string bytes;
    if (!Build(bytes, options)) {
        error = "cannot build the archive";
        return false;
    }
    FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + hostPath;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing can fail too, when buffered bytes are written out, and it runs even after a short
    // write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + hostPath;
        return false;
    }
    return true;
}

}  // namespace archive
