// The text description of a data pack: sprites (frame images, masks, play mode, ticks per frame) and forms (a line
// per control, with one rectangle for every display variant or one per variant). Read into pack items with every
// error reported as "file:line: message".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack_writer.h"

namespace packw {

struct SourceFile {
    std::string name;  // for messages and for resolving image paths (relative to the file's folder)
    std::string text;
};

struct SourceSprite {
    Sprite sprite;
    std::string name;
    std::string where;  // "file:line" of its header line
};

struct SourceForm {
    Form form;
    std::string name;
    int variant = -1;  // -1: a form without variants
    std::string where;
};

struct SourceResult {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<SourceSprite> sprites;
    std::vector<SourceForm> forms;
};

// Reads image files through readFile (path as written, resolved against the source file's folder).
using FileReader = bool (*)(const std::string& path, Bytes* out);

SourceResult ParseSources(const std::vector<SourceFile>& files, FileReader readFile);

// All items of a parsed description, sprites first, each kind in the order written.
void AddToPack(const SourceResult& source, PackWriter* writer);

}  // namespace packw
