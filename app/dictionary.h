// The game's texts: "dictionary.ini" (UTF-16LE sections of "key = value" lines), its lookups, text variables,
// and the remap of accented letters to the glyph codes of the game's bitmap fonts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/types.h"

// Lookups cut key and section names to this length before comparing.
#define DICTIONARY_NAME_MAX      255
#define DICTIONARY_VARIABLE_MAX  32
#define TEXT_VARIABLE_NAME_MAX   31
#define TEXT_VARIABLE_VALUE_SIZE 128
// The shared text buffer of the application, in characters with the terminator.
#define TEXT_BUFFER_SIZE 2048
// The fonts' glyph order: codes 32..221, the printable ASCII characters and then the 95 accented letters.
#define GLYPH_FIRST_CODE        32
#define GLYPH_COUNT             190
#define GLYPH_ACCENT_FIRST_CODE 127
#define GLYPH_ACCENT_COUNT      95

#define TEXT_VARIABLE_STRING 0
#define TEXT_VARIABLE_INT    1

struct TextVariable {
    std::array<WCHAR, TEXT_VARIABLE_NAME_MAX + 1> name;
    std::array<WCHAR, TEXT_VARIABLE_NAME_MAX + 1> format;
    const void* data;  // a UTF-16 text or an int32, read at each expansion
    uint8_t kind;      // TEXT_VARIABLE_STRING or TEXT_VARIABLE_INT
};

class Dictionary {
public:
    Dictionary();
    virtual ~Dictionary();

    // Loads "dictionary.ini" from the program's folder: 1, 0 when it cannot be opened or read, E_FAIL when no
    // path can be made.
    int Load();
    // The same from a given path (1 or 0).
    int LoadFile(const WCHAR* path);
    // The same from the file's bytes; a leading byte-order mark is skipped, an odd last byte ignored. 1 or 0.
    int LoadFromBytes(const uint8_t* bytes, size_t size);
    void Unload();
    bool IsLoaded() const { return loaded; }

    // The value of key in section into out (at most n - 1 characters and a terminator), expanded when expand is
    // non-zero. Returns its length; out is empty and 0 is returned when nothing is found.
    int Lookup(const WCHAR* section, const WCHAR* key, WCHAR* out, int n, int expand);
    // "^" becomes a line break, and registered variables in braces their values, in place within n characters.
    int ExpandText(WCHAR* text, int n);
    // The key names of a section, each terminated, one after the other, as far as they fit; the length of the first.
    int ListSection(const WCHAR* section, WCHAR* out, int capacity);

    void AddStringVariable(const WCHAR* name, const WCHAR* format, const WCHAR* text);
    void AddIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value);
    void ClearVariables();
    int GetVariableCount() const { return variableCount; }

    // Scanning on the current position.
    int FindSection(const WCHAR* section);
    int SkipLine();
    int SkipBlanks();
    int ReadKey(WCHAR* out);  // out holds DICTIONARY_NAME_MAX + 1 characters

    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

private:
    void AddVariable(const WCHAR* name, const WCHAR* format, const void* data, uint8_t kind);
    // The value of the variable for name (nameLength characters), formatted into value; false when none applies.
    bool FormatVariable(const WCHAR* name, int nameLength, WCHAR* value) const;

    HANDLE file;
    int32_t position;
    int32_t length;
    std::unique_ptr<WCHAR[]> text;
    bool loaded;
    std::array<TextVariable, DICTIONARY_VARIABLE_MAX> variables;
    int32_t variableCount;
};

// Replaces accented letters by their glyph codes in place: mode 0 the full table, mode 1 only the German letters,
// any other mode nothing. Each character is mapped once. Returns text.
WCHAR* RemapGlyphs(WCHAR* text, int mode);

// The text lookup of the application: both 8-bit names widened (at most 63 characters each), looked up and expanded
// into buffer (capacity characters), then remapped to glyph codes. An absent dictionary gives the empty text.
WCHAR* GetDictionaryText(Dictionary* dictionary, const char* section, const char* key, WCHAR* buffer, int capacity);

// The glyph order of every bitmap font: GLYPH_COUNT codes 32..221, followed by a terminator.
void BuildGlyphTable(std::array<WCHAR, GLYPH_COUNT + 1>& table);
