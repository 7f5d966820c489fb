// mindsprint-pack: builds a data pack from its text description, lists what a pack holds, and checks a pack by
// loading every item with the game's own readers.
//   mindsprint-pack build -o <pack> <source>...
//   mindsprint-pack dump <pack>
//   mindsprint-pack verify <pack>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/form_resource.h"
#include "forms/sprite_resource.h"
#include "tools/pack_source.h"
#include "tools/pack_verify.h"
#include "tools/pack_writer.h"

namespace {

// The command word picks one of three jobs. Build reads every source into memory, parses them
// together and writes a pack only if the parse succeeded. Dump walks the raw bytes itself: header,
// then index, then two passes over the entries, because telling a form from a sprite needs the ids
// gathered from all the forms. Build and dump return 0 on success and 1 on failure, a bad command
// line gives 2, and verify passes on whatever VerifyPack returns.
int Usage()
{
    std::fprintf(stderr,
                 "usage: mindsprint-pack build -o <pack> <source>...\n"
                 "       mindsprint-pack dump <pack>\n"
                 "       mindsprint-pack verify <pack>\n");
    return 2;
}

// Build hands this to ParseSources as its file reader; the result and the bytes come unchanged
// from ReadHostFile.
bool ReadFile(const std::string& path, packw::Bytes* out)
{
    return packw::ReadHostFile(path, out);
}

// Expects only the arguments after the command word. Options and sources may be mixed in any
// order, and if -o is repeated the last one wins.
int Build(int argc, char** argv)
{
    std::string output;
    std::vector<packw::SourceFile> files;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        packw::Bytes text;
        if (!packw::ReadHostFile(argv[i], &text)) {
            std::fprintf(stderr, "%s: cannot read the file\n", argv[i]);
            return 1;
        }
        files.push_back({argv[i], std::string(text.begin(), text.end())});
    }
    // Tested only after the loop, so an unreadable source is reported before a missing -o.
    if (output.empty() || files.empty()) {
        return Usage();
    }
    packw::SourceResult source = packw::ParseSources(files, ReadFile);
    // Messages are printed whether or not the parse succeeded; only the ok flag decides if the
    // build goes on.
    for (const std::string& e : source.errors) {
        std::fprintf(stderr, "%s\n", e.c_str());
    }
    // Leaving here keeps bad sources from touching an existing output file, since nothing has been
    // written yet.
    if (!source.ok) {
        return 1;
    }
    packw::PackWriter writer;
    packw::AddToPack(source, &writer);
    std::string error;
    if (!writer.WriteFile(output, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu forms, %zu sprites\n", output.c_str(), source.forms.size(), source.sprites.size());
    return 0;
}

// Reads four bytes, lowest first: 10 01 00 00 in hex gives 0x110, or 272. It does no bounds check,
// so the caller must first make sure that at + 4 lies within the buffer.
uint32_t Word(const packw::Bytes& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

// The mode number is the index into the table, so the order of the names matters and the limit of
// 6 must follow the table's size. Mode 2 gives "pingpong"; mode 6 gives "unknown".
const char* ModeName(uint32_t mode)
{
    static const char* names[] = {"once", "loop", "pingpong", "once-backward", "loop-backward", "pingpong-backward"};
    return mode < 6 ? names[mode] : "unknown";
}

// A bad header or index ends the dump at once, while a bad entry is only counted, so the rest of
// the pack is still listed.
int Dump(const std::string& path)
{
    packw::Bytes pack;
    if (!packw::ReadHostFile(path, &pack)) {
        std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
        return 1;
    }
    // The size test comes first, so the signature bytes and the header words read below are known
    // to exist.
    if (pack.size() < 284 || pack[0] != 'E' || pack[1] != 'D' || pack[2] != 'F') {
        std::fprintf(stderr, "%s: not an EDF pack\n", path.c_str());
        return 1;
    }
    const uint32_t count = Word(pack, 16);
    const uint32_t indexAt = Word(pack, 20);
    // The precision in %.5s stops the print after five bytes, as the version text in the header
    // need not end in a zero.
    std::printf("pack %s: %zu bytes, version \"%.5s\", %u entries, index at %u\n", path.c_str(), pack.size(),
                reinterpret_cast<const char*>(pack.data() + 3), count, indexAt);
    // The sum is done in 64 bits because a huge count or offset could wrap in 32 bits and seem to
    // fit. Passing this test is what allows the unchecked Word calls in the loop below.
    if (uint64_t(indexAt) + uint64_t(count) * 12 > pack.size()) {
        std::fprintf(stderr, "%s: the index runs past the end of the file\n", path.c_str());
        return 1;
    }
    // Sprite ids are those that form records name; everything else is read as a form.
    struct Entry {
        uint32_t id, value, offset;
        bool ok;
        uint32_t length;
    };
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        // An index entry is three words, 12 bytes in all: id, value, offset. It starts as not ok
        // with length 0 until its item is shown to fit.
        Entry e{Word(pack, indexAt + 12 * i), Word(pack, indexAt + 12 * i + 4), Word(pack, indexAt + 12 * i + 8), false,
                0};
        // An item is a four-byte length followed by its body, so the length word must fit before
        // it can be read, and then the body must fit too.
        if (uint64_t(e.offset) + 4 <= pack.size()) {
            e.length = Word(pack, e.offset);
            e.ok = uint64_t(e.offset) + 4 + e.length <= pack.size();
        }
        entries.push_back(e);
    }
    std::set<uint32_t> spriteIds;
    std::map<uint32_t, FormResource> forms;
    for (const Entry& e : entries) {
        if (!e.ok) {
            continue;
        }
        FormResource form;
        // Parsing alone is not enough: the length must also equal the header plus exactly
        // controlCount records, which rules out a body with bytes left over.
        if (ParseFormResource(pack.data() + e.offset + 4, e.length, &form) == 0 &&
            e.length == FORM_RESOURCE_HEADER_SIZE + form.controlCount * CONTROL_RECORD_SIZE) {
            forms[e.id] = form;
            for (DWORD c = 0; c < form.controlCount; ++c) {
                // A spriteId of -1 means the control has no sprite, so it must not enter the set.
                if (form.records[c].spriteId != -1) {
                    spriteIds.insert(uint32_t(form.records[c].spriteId));
                }
            }
        }
    }
    int bad = 0;
    // This second pass has to wait until spriteIds is complete, since a form late in the index may
    // name a sprite that comes early.
    for (const Entry& e : entries) {
        std::printf("entry 0x%08x value %u offset %u ", e.id, e.value, e.offset);
        if (!e.ok) {
            std::printf("BROKEN (the item runs past the end of the file)\n");
            ++bad;
            continue;
        }
        const BYTE* body = pack.data() + e.offset + 4;
        auto form = forms.find(e.id);
        // A sprite's bytes might happen to parse as a form. Being named by some control settles
        // it, and the entry goes on to the sprite reader.
        if (form != forms.end() && !spriteIds.count(e.id)) {
            std::printf("length %u: form, %u controls\n", e.length, form->second.controlCount);
            for (DWORD c = 0; c < form->second.controlCount; ++c) {
                const ControlRecord& r = form->second.records[c];
                std::printf("  control %d at %d,%d size %dx%d ", r.controlId, r.x, r.y, r.width, r.height);
                if (r.spriteId == -1) {
                    std::printf("no sprite\n");
                } else {
                    std::printf("sprite 0x%08x\n", uint32_t(r.spriteId));
                }
            }
            continue;
        }
        SpriteResourceInfo info;
        // Reached by entries that some form names and also by those that did not read as a form,
        // so a sprite no form uses is still listed.
        if (ParseSpriteResource(body, e.length, 0, &info) == 0) {
            std::printf("length %u: sprite, mode %s, %u ticks per frame, %u frames\n", e.length,
                        ModeName(info.playMode), info.ticksPerFrame, info.frameCount);
            for (DWORD f = 0; f < info.frameCount; ++f) {
                const SpriteFrameData& d = info.frames[f];
                packw::ImageInfo image = packw::ProbeImage(packw::Bytes(d.image, d.image + d.imageLength));
                std::printf("  frame %u: %s %dx%d", f, image.png ? "png" : "image", image.width, image.height);
                // A mask length of 0 means the frame has no mask, so there is nothing to probe.
                if (d.maskLength != 0) {
                    packw::ImageInfo mask = packw::ProbeImage(packw::Bytes(d.mask, d.mask + d.maskLength));
                    std::printf(", mask %dx%d", mask.width, mask.height);
                }
                std::printf("\n");
            }
            continue;
        }
        std::printf("length %u: neither a form nor a sprite\n", e.length);
        ++bad;
    }
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "build") {
        // Drops the program name and the command word, so Build's loop starts at its first real
        // argument. A bare "build" gets its usage text from Build itself.
        return Build(argc - 2, argv + 2);
    }
    if (command == "dump" && argc == 3) {
        return Dump(argv[2]);
    }
    if (command == "verify" && argc == 3) {
        return packw::VerifyPack(argv[2]);
    }
    return Usage();
}
