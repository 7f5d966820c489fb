// Compiles the game's texts from UTF-8 sources into "dictionary.ini": UTF-16LE, CR LF line ends, no byte-order mark.
// Refuses what the game's reader would misread: characters outside its glyph set, trailing blanks, duplicate
// sections or keys, and lines that start with "[" without being a section header.
#pragma once

#include <string>
#include <vector>

namespace dictc {

struct SourceFile {
    std::string name;  // for error messages
    std::string text;  // UTF-8
};

struct Result {
    bool ok = false;
    std::vector<std::string> errors;  // "file:line: message"
    std::string output;               // the UTF-16LE bytes
};

// True for the characters the game's fonts hold: printable ASCII and the 95 accented letters.
bool IsGlyphCharacter(char32_t c);

Result Compile(const std::vector<SourceFile>& sources);

}  // namespace dictc
