// Fuzz target: the archive reader over arbitrary files: header, directory, lookups and every entry it names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/archive.h"
#include "framework/result.h"
#include "platform/crt.h"
#include "platform/device/testing.h"

namespace {

// The static's initialiser runs once per process, so all inputs share one temporary folder and
// each overwrites the last one's fuzz.dat.
const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/mindsprint-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::abort();
        }
        TestSetProgramFolder(made);
        // mkdtemp returns its own argument, here a local array, so the path must be copied before
        // the lambda ends.
        return std::string(made);
    }();
    return folder;
}

// Paths of the files in a parsed tree, as the reader would be asked for them.
void CollectPaths(const ArchiveNode& node, const std::string& prefix, std::vector<std::string>& out)
{
    // The cap counts the five fixed paths already in the list, so a tree adds at most 59. Siblings
    // still queued return here at once.
    if (out.size() >= 64) {
        return;
    }
    // A name's first byte is its length and the characters follow, so no terminator is looked for.
    const std::string name(reinterpret_cast<const char*>(node.name + 1), node.name[0]);
    const std::string path = prefix + "/" + name;
    if (node.childCount == ARCHIVE_NODE_FILE) {
        out.push_back(path);
        return;
    }
    for (uint32_t i = 0; i < node.childCount && node.children; ++i) {
        CollectPaths(node.children[i], path, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = Folder() + "/fuzz.dat";
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    // The directory as the reader parses it, for the paths to ask for.
    std::vector<std::string> paths = {"/", "//", "/a", "/a/b", "/sfx1.wav"};
    uint32_t end = 0;
    ArchiveNode root;
    // The size is compared before the cast so that it cannot be cut to 32 bits. The header check
    // fills in end, which then bounds the directory parse.
    if (size <= UINT32_MAX && CheckArchiveHeader(data, static_cast<uint32_t>(size), &end) == S_OK) {
        uint32_t offset = ARCHIVE_HEADER_SIZE;
        if (ParseArchiveNode(data, &root, end, &offset) == S_OK && root.name != nullptr) {
            // The root's own name is left out of the paths: a child "a" holding a file "b" gives
            // "/a/b".
            for (uint32_t i = 0; i < root.childCount && root.children; ++i) {
                CollectPaths(root.children[i], "", paths);
            }
        }
    }

    Archive archive;
    if (archive.Open(u"fuzz.dat") != S_OK) {
        return 0;
    }
    for (const std::string& path : paths) {
        ArchiveMemoryFile stream;
        if (stream.Open(&archive, Utf8ToUtf16(path.c_str()).c_str()) != S_OK) {
            continue;
        }
        ArchiveEntryData entry{};
        if (stream.GetData(&entry) == S_OK && entry.size > 0) {
            // The volatile sink keeps the compiler from dropping these reads, so the first and
            // last byte of the reported size are really touched.
            volatile uint8_t sink = entry.data[0] ^ entry.data[entry.size - 1];
            (void)sink;
        }
    }
    return 0;
}
