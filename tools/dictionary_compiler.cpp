// The dictionary compiler: INI-style UTF-8 sources to the game's UTF-16LE text file.
#include "tools/dictionary_compiler.h"
#include "tools/glyph_set.h"

#include <map>
#include <set>

namespace dictc {

namespace {

// Decodes one line of UTF-8; false on a malformed sequence.
bool DecodeUtf8(const std::string& s, std::u32string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        char32_t cp;
        int extra;
        // The lead byte's high bits tell how many continuation bytes follow, and its low bits
        // begin the code point. The bytes C3 A9 give cp = 3 and extra = 1, then (3 << 6) | 0x29 =
        // 0xE9.
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // Tested before the loop below, so s[i + k] stays inside the line; a sequence cut off by
        // the line's end is refused.
        if (i + 1 + extra > s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = (unsigned char)s[i + k];
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return true;
}

// Appends one 16-bit unit, low byte first: 'A' becomes 41 00. No surrogate pair is made, so
// Compile passes source text here only after its glyph check.
void PutUtf16(std::string& out, char32_t c)
{
    // Every glyph character lies in the basic plane.
    out.push_back((char)(c & 0xFF));
    out.push_back((char)((c >> 8) & 0xFF));
}

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

}  // namespace

// A tab is not a glyph. Compile lets it through separately, because it may stand as a blank around
// a key.
bool IsGlyphCharacter(char32_t c)
{
    if (c >= 32 && c <= 126) {
        return true;
    }
    for (char32_t a : glyphs::ACCENTED) {
        if (a == c) {
            return true;
        }
    }
    return false;
}

// Works line by line. A refused line adds one message and the scan goes on, so a single run
// reports all the lines that fail.
Result Compile(const std::vector<SourceFile>& sources)
{
    Result result;
    // These live outside the file loop, so the sources count as one text: a section may not recur
    // in a later file, and a file may continue the section that the previous one left open.
    std::set<std::u32string> sections;
    std::set<std::u32string> keys;
    bool inSection = false;

    for (const SourceFile& file : sources) {
        size_t pos = 0;
        int lineNo = 0;
        // The bound includes the text's size, where the piece after a final newline is empty. For
        // "a=1\n" the first pass takes "a=1" and sets pos to 4; the second finds an empty last
        // piece and stops without checking it.
        while (pos <= file.text.size()) {
            size_t end = file.text.find('\n', pos);
            if (end == std::string::npos) {
                end = file.text.size();
            }
            std::string raw = file.text.substr(pos, end - pos);
            bool last = end == file.text.size();
            pos = end + 1;
            ++lineNo;
            // Sources with CR LF ends are accepted; a CR left in place would fail the glyph check.
            if (!raw.empty() && raw.back() == '\r') {
                raw.pop_back();
            }
            if (last && raw.empty()) {
                break;
            }

            auto fail = [&](const std::string& message) {
                result.errors.push_back(file.name + ":" + std::to_string(lineNo) + ": " + message);
            };
            std::u32string line;
            if (!DecodeUtf8(raw, line)) {
                fail("not valid UTF-8");
                continue;
            }
            size_t first = 0;
            while (first < line.size() && IsBlank(line[first])) {
                ++first;
            }
            if (first == line.size()) {
                continue;  // blank line
            }
            if (line[first] == U';') {
                continue;  // comment
            }
            // Comes after the blank and comment tests, so those lines may end in blanks.
            if (IsBlank(line.back())) {
                fail("trailing blank");
                continue;
            }
            // Tabs pass here because they are allowed before the key and around the "="; ones left
            // inside a name, key or value are caught further down.
            bool badChar = false;
            for (char32_t c : line) {
                if (!IsGlyphCharacter(c) && c != U'\t') {
                    badChar = true;
                }
            }
            if (badChar) {
                fail("character outside the game's glyph set");
                continue;
            }
            // The shortest header is "[x]", three characters, so a section name is not empty.
            if (line[first] == U'[') {
                if (line.back() != U']' || line.size() - first < 3) {
                    fail("a line starting with '[' must be a section header \"[Name]\"");
                    continue;
                }
                std::u32string name = line.substr(first + 1, line.size() - first - 2);
                if (name.find(U'\t') != std::u32string::npos) {
                    fail("character outside the game's glyph set");
                    continue;
                }
                if (name.find(U']') != std::u32string::npos || name.find(U'[') != std::u32string::npos) {
                    fail("malformed section header");
                    continue;
                }
                // A refused header leaves keys and inSection alone, so the entries after it are
                // still checked against the earlier section.
                if (!sections.insert(name).second) {
                    fail("duplicate section");
                    continue;
                }
                // Keys must be unique only within their own section.
                keys.clear();
                inSection = true;
                PutUtf16(result.output, U'[');
                for (char32_t c : name) {
                    PutUtf16(result.output, c);
                }
                PutUtf16(result.output, U']');
                PutUtf16(result.output, U'\r');
                PutUtf16(result.output, U'\n');
                continue;
            }
            // The first "=" splits the line, so a value may contain further ones.
            size_t eq = line.find(U'=', first);
            if (eq == std::u32string::npos) {
                fail("expected key=value");
                continue;
            }
            // In "name = Bob" eq is 5, keyEnd steps back to 4 and valueStart moves on to 7.
            size_t keyEnd = eq;
            while (keyEnd > first && IsBlank(line[keyEnd - 1])) {
                --keyEnd;
            }
            std::u32string key = line.substr(first, keyEnd - first);
            if (key.empty()) {
                fail("empty key");
                continue;
            }
            if (key.size() > 255) {
                fail("key longer than 255 characters");
                continue;
            }
            if (!inSection) {
                fail("entry before the first section");
                continue;
            }
            size_t valueStart = eq + 1;
            while (valueStart < line.size() && IsBlank(line[valueStart])) {
                ++valueStart;
            }
            // Blanks around the key and the "=" are dropped; a tab left inside a key or a value has no glyph.
            if (key.find(U'\t') != std::u32string::npos || line.find(U'\t', valueStart) != std::u32string::npos) {
                fail("character outside the game's glyph set");
                continue;
            }
            // An empty value passes: valueStart then equals the line's size, and nothing is
            // written after the "=".
            if (valueStart < line.size() && line[valueStart] == U'[') {
                fail("a value must not start with '['");
                continue;
            }
            if (line.size() - valueStart > 2047) {
                fail("value longer than 2047 characters");
                continue;
            }
            // The last of the checks, so a line refused for another reason does not reserve its
            // key.
            if (!keys.insert(key).second) {
                fail("duplicate key");
                continue;
            }
            for (char32_t c : key) {
                PutUtf16(result.output, c);
            }
            PutUtf16(result.output, U'=');
            for (size_t i = valueStart; i < line.size(); ++i) {
                PutUtf16(result.output, line[i]);
            }
            PutUtf16(result.output, U'\r');
            PutUtf16(result.output, U'\n');
        }
    }
    // All or nothing: one error anywhere discards the output collected from the good lines.
    result.ok = result.errors.empty();
    if (!result.ok) {
        result.output.clear();
    }
    return result;
}

}  // namespace dictc
