// The game's texts: reading "dictionary.ini", section and key lookups, variable expansion and the glyph remap.
// Every scan is bounded by the text's length; the text itself is not terminated.
#include "app/dictionary.h"

#include <cstring>
#include <new>

#include "app/program_path.h"
#include "platform/crt.h"
#include "platform/files.h"

namespace {

// Holds the game's texts as UTF-16 units in memory and answers each request by scanning them from
// the start, with no index. The scanning methods share one cursor, position: FindSection stops on
// a header, SkipLine leaves it, and ReadKey stops just past the "=" of an entry, so its caller
// must finish that line before reading the next key. Lookup copies one value out and can pass it
// to ExpandText, which fills placeholders from the registered variables; GetDictionaryText then
// adds the glyph remap. Loading starts with Unload, which also drops the variables, so they have
// to be registered after the load.
const WCHAR CHAR_CR = 13;
const WCHAR CHAR_LF = 10;
const WCHAR CHAR_BOM = 0xFEFF;
// A dictionary larger than this is not a dictionary of ours; refusing it keeps the allocation sane.
const DWORD DICTIONARY_MAX_BYTES = 64u * 1024u * 1024u;

// CR and LF do not count as blanks, which keeps SkipBlanks inside the current line: an entry with
// an empty value cannot run on into the line below.
bool IsBlank(WCHAR c)
{
    return c == u' ' || c == u'\t';
}

// Copies at most max characters of src (terminated) into dest, which holds max + 1 characters.
void CopyCut(WCHAR* dest, const WCHAR* src, size_t max)
{
    size_t i = 0;
    for (; i < max && src[i] != 0; ++i) {
        dest[i] = src[i];
    }
    // The loop leaves i on the first free place, so the result is terminated whether src ended or
    // was cut: with max 3, "abcde" becomes "abc".
    dest[i] = 0;
}

// The glyph codes 127..221 in order: the characters each of them shows.
const WCHAR ACCENTED_LETTERS[GLYPH_ACCENT_COUNT] = {
    0x00DF, 0x00E1, 0x00E0, 0x00E2, 0x00E3, 0x00E4, 0x0105, 0x0107,  // 127..134
    0x010D, 0x00E7, 0x0153, 0x010F, 0x00E9, 0x00E8, 0x011B, 0x00EA,  // 135..142
    0x00EB, 0x0119, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x013E, 0x0142,  // 143..150
    0x0144, 0x0148, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F5, 0x00F6,  // 151..158
    0x0155, 0x0159, 0x015B, 0x0161, 0x0165, 0x00FA, 0x00F9, 0x00FB,  // 159..166
    0x00FC, 0x016F, 0x00FD, 0x00FF, 0x017A, 0x017E, 0x017C, 0x00C1,  // 167..174
    0x00C0, 0x00C2, 0x00C3, 0x00C4, 0x0104, 0x0106, 0x010C, 0x00C7,  // 175..182
    0x0152, 0x010E, 0x00C9, 0x00C8, 0x011A, 0x00CA, 0x00CB, 0x0118,  // 183..190
    0x00CD, 0x00CC, 0x00CE, 0x00CF, 0x013D, 0x0141, 0x0143, 0x0147,  // 191..198
    0x00D1, 0x00D3, 0x00D2, 0x00D4, 0x00D5, 0x00D6, 0x0154, 0x0158,  // 199..206
    0x015A, 0x0160, 0x0164, 0x00DA, 0x00D9, 0x00DB, 0x00DC, 0x016E,  // 207..214
    0x00DD, 0x0178, 0x0179, 0x017D, 0x017B, 0x00BF, 0x00A1,          // 215..221
};

// The German letters that the short remap handles (they keep the codes of the full table).
const WCHAR GERMAN_LETTERS[] = {0x00DF, 0x00E4, 0x00EB, 0x00F6, 0x00FC, 0x00C4, 0x00CB, 0x00D6, 0x00DC};

// The glyph code of c in the full table, or 0 when c is not an accented letter of ours.
WCHAR GlyphCodeOf(WCHAR c)
{
    // An entry's place in the table is its code, so inserting or reordering entries shifts the
    // codes after them. 0x00E1 stands at index 1 and gets 128.
    for (int i = 0; i < GLYPH_ACCENT_COUNT; ++i) {
        if (ACCENTED_LETTERS[i] == c) {
            return static_cast<WCHAR>(GLYPH_ACCENT_FIRST_CODE + i);
        }
    }
    // 0 can mean "none" because the codes start at 127.
    return 0;
}

// Whether format holds exactly one conversion, of the kind given, besides literal text and "%%".
// Only these reach the formatter, so a mismatched format can never read the value as the wrong type.
bool IsFormatOfKind(const WCHAR* format, uint8_t kind)
{
    // Passes "%d", "%-5d" and "%03d%%" for a number and "%s" or "%ls" for a string. Rejects "%d%d"
    // (two conversions), plain text (none) and "%ld" or "%*d", whose extra characters match no
    // accepted conversion.
    int conversions = 0;
    for (size_t i = 0; format[i] != 0; ++i) {
        if (format[i] != u'%') {
            continue;
        }
        ++i;
        if (format[i] == u'%') {
            continue;
        }
        while (format[i] == u'-' || format[i] == u'0') {
            ++i;
        }
        // Width and precision take at most two digits each: the third digit of "%100d" is met with
        // digits at 2 and fails the format.
        for (int digits = 0; format[i] >= u'0' && format[i] <= u'9'; ++digits, ++i) {
            if (digits == 2) {
                return false;
            }
        }
        if (format[i] == u'.') {
            ++i;
            for (int digits = 0; format[i] >= u'0' && format[i] <= u'9'; ++digits, ++i) {
                if (digits == 2) {
                    return false;
                }
            }
        }
        // A format that ends right after "%" gives the terminator here. Neither kind accepts it,
        // so the function returns before the outer loop could step past the end.
        WCHAR c = format[i];
        if (kind == TEXT_VARIABLE_STRING) {
            if (c == u'l') {
                c = format[++i];
            }
            if (c != u's') {
                return false;
            }
        } else if (c != u'd' && c != u'i' && c != u'u' && c != u'x' && c != u'X') {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

}  // namespace

Dictionary::Dictionary()
    : file(INVALID_HANDLE_VALUE), position(0), length(0), loaded(false), variables{}, variableCount(0)
{}

Dictionary::~Dictionary()
{
    Unload();
}

int Dictionary::Load()
{
    WCHAR path[MAX_PATH];
    if (!MakeProgramPath(path, MAX_PATH, u"dictionary.ini")) {
        return E_FAIL;
    }
    return LoadFile(path);
}

int Dictionary::LoadFile(const WCHAR* path)
{
    Unload();
    if (path == nullptr) {
        return 0;
    }
    // Sharing is for reading only: while the handle is held, other programs can read the file but
    // cannot open it for writing.
    HANDLE handle =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return 0;
    }
    DWORD size = GetFileSize(handle, nullptr);
    if (size == INVALID_FILE_SIZE || size > DICTIONARY_MAX_BYTES) {
        CloseHandle(handle);
        return 0;
    }
    std::unique_ptr<uint8_t[]> bytes;
    if (size > 0) {
        bytes.reset(new (std::nothrow) uint8_t[size]);
        if (!bytes) {
            CloseHandle(handle);
            return 0;
        }
    }
    DWORD got = 0;
    // An empty file skips the read and still loads, as a dictionary without entries. After a short
    // read only the got bytes are decoded.
    if (size > 0 && !ReadFile(handle, bytes.get(), size, &got, nullptr)) {
        CloseHandle(handle);
        return 0;
    }
    // LoadFromBytes calls Unload, which closes whatever file holds. The new handle therefore stays
    // in the local variable until this has succeeded, and the failure path closes it here.
    if (!LoadFromBytes(bytes.get(), got)) {
        CloseHandle(handle);
        return 0;
    }
    // The file stays open while its texts are in use, as the handheld kept it.
    file = handle;
    return 1;
}

int Dictionary::LoadFromBytes(const uint8_t* bytes, size_t size)
{
    Unload();
    // Two bytes make one unit, low byte first; an odd last byte is dropped, so 5 bytes give 2
    // units.
    size_t count = size / 2;
    if (count > static_cast<size_t>(DICTIONARY_MAX_BYTES / 2)) {
        return 0;
    }
    size_t first = 0;
    if (count > 0 && (bytes[0] | (bytes[1] << 8)) == CHAR_BOM) {
        first = 1;
    }
    // With nothing after the byte order mark, text stays null. That works because the scans
    // compare position with length before they touch text.
    if (count > first) {
        text.reset(new (std::nothrow) WCHAR[count - first]);
        if (!text) {
            return 0;
        }
        for (size_t i = first; i < count; ++i) {
            text[i - first] = static_cast<WCHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
    }
    length = static_cast<int32_t>(count - first);
    position = 0;
    loaded = true;
    return 1;
}

void Dictionary::Unload()
{
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    ClearVariables();
    text.reset();
    length = 0;
    position = 0;
    loaded = false;
}

int Dictionary::SkipLine()
{
    // CR ends a line and a following LF is taken with it; an LF alone does not end one. The result
    // is 0 only when no CR was left, so a CR at the very end still gives 1 and the next SkipBlanks
    // reports the end.
    while (position < length && text[position] != CHAR_CR) {
        ++position;
    }
    if (position >= length) {
        position = length;
        return 0;
    }
    ++position;
    if (position < length && text[position] == CHAR_LF) {
        ++position;
    }
    return 1;
}

int Dictionary::SkipBlanks()
{
    while (position < length && IsBlank(text[position])) {
        ++position;
    }
    return position < length ? 1 : 0;
}

int Dictionary::FindSection(const WCHAR* section)
{
    position = 0;
    if (section == nullptr) {
        return 0;
    }
    // Room for "[", the cut name, "]" and the terminator.
    WCHAR header[DICTIONARY_NAME_MAX + 3];
    header[0] = u'[';
    CopyCut(header + 1, section, DICTIONARY_NAME_MAX);
    WStrCat(header, DICTIONARY_NAME_MAX + 3, u"]");
    int32_t headerLength = static_cast<int32_t>(WStrLen(header));

    for (;;) {
        if (!SkipBlanks()) {
            return 0;
        }
        if (length - position >= headerLength) {
            int32_t i = 0;
            // Only the header's own length is compared, so anything after "]" on that line is
            // ignored. The first matching header wins, and position stays on its "[".
            while (i < headerLength && text[position + i] == header[i]) {
                ++i;
            }
            if (i == headerLength) {
                return 1;
            }
        }
        if (!SkipLine()) {
            return 0;
        }
    }
}

int Dictionary::ReadKey(WCHAR* out)
{
    // An empty out with result 1 means a line without a key: a comment, a blank line or one
    // lacking "=". Result 0 means the section is over, by the next "[" or the end of the text.
    out[0] = 0;
    if (!SkipBlanks()) {
        return 0;
    }
    WCHAR first = text[position];
    if (first == u';') {
        return 1;
    }
    if (first == u'[') {
        return 0;
    }
    int32_t start = position;
    while (position < length && text[position] != u'=' && text[position] != CHAR_CR) {
        ++position;
    }
    if (position >= length) {
        return 0;
    }
    if (text[position] == CHAR_CR) {
        return 1;
    }
    int32_t end = position;
    // Blanks before the "=" are not part of the key: "Title  = x" gives "Title".
    while (end > start && IsBlank(text[end - 1])) {
        --end;
    }
    int32_t keyLength = end - start;
    if (keyLength > DICTIONARY_NAME_MAX) {
        keyLength = DICTIONARY_NAME_MAX;
    }
    for (int32_t i = 0; i < keyLength; ++i) {
        out[i] = text[start + i];
    }
    out[keyLength] = 0;
    ++position;
    return 1;
}

int Dictionary::Lookup(const WCHAR* section, const WCHAR* key, WCHAR* out, int n, int expand)
{
    if (out == nullptr || n <= 0) {
        return 0;
    }
    out[0] = 0;
    // The SkipLine matters: FindSection leaves position on the "[", which ReadKey would take for
    // the end of the section.
    if (key == nullptr || !FindSection(section) || !SkipLine()) {
        return 0;
    }
    WCHAR wanted[DICTIONARY_NAME_MAX + 1];
    // Cut to the same limit as the keys ReadKey returns, so an overlong key still compares equal
    // to its entry.
    CopyCut(wanted, key, DICTIONARY_NAME_MAX);
    WCHAR found[DICTIONARY_NAME_MAX + 1];

    for (;;) {
        if (!ReadKey(found)) {
            return 0;
        }
        if (found[0] == 0) {
            if (!SkipLine()) {
                return 0;
            }
            continue;
        }
        SkipBlanks();
        // Blanks before the value are skipped, those after it are kept. The value runs to the CR
        // or to the end of the text.
        int32_t start = position;
        int32_t end = start;
        while (end < length && text[end] != CHAR_CR) {
            ++end;
        }
        // Moves on before the comparison, so a key that does not match leaves position on the next
        // line. The result is ignored because a last line without CR is still a valid entry.
        SkipLine();
        if (WStrCmp(found, wanted) != 0) {
            continue;
        }
        int32_t count = end - start;
        if (count > n - 1) {
            count = n - 1;
        }
        for (int32_t i = 0; i < count; ++i) {
            out[i] = text[start + i];
        }
        out[count] = 0;
        // The result is the length of the text, so a missing key and an empty value both give 0.
        return expand ? ExpandText(out, n) : count;
    }
}

bool Dictionary::FormatVariable(const WCHAR* name, int nameLength, WCHAR* value) const
{
    // The last registration of a name wins.
    for (int v = variableCount - 1; v >= 0; --v) {
        const TextVariable& variable = variables[v];
        if (static_cast<int>(WStrLen(variable.name.data())) != nameLength ||
            WStrNCmp(variable.name.data(), name, static_cast<size_t>(nameLength)) != 0) {
            continue;
        }
        // Older registrations of the name are not tried when the newest is unusable; the
        // placeholder then stays in the text as written.
        if (variable.data == nullptr || !IsFormatOfKind(variable.format.data(), variable.kind)) {
            return false;
        }
        if (variable.kind == TEXT_VARIABLE_INT) {
            int number = *static_cast<const int32_t*>(variable.data);
            WSPrintf(value, TEXT_VARIABLE_VALUE_SIZE, variable.format.data(), number);
        } else {
            WSPrintf(value, TEXT_VARIABLE_VALUE_SIZE, variable.format.data(), static_cast<const WCHAR*>(variable.data));
        }
        return true;
    }
    return false;
}

int Dictionary::ExpandText(WCHAR* buffer, int n)
{
    if (buffer == nullptr || n <= 0) {
        return 0;
    }
    int len = static_cast<int>(WStrNLen(buffer, static_cast<size_t>(n - 1)));
    buffer[len] = 0;
    // Done before the placeholders are filled, so a "^" inside a variable's value is kept as it
    // is.
    for (int i = 0; i < len; ++i) {
        if (buffer[i] == u'^') {
            buffer[i] = CHAR_LF;
        }
    }
    if (variableCount == 0) {
        return len;
    }

    int i = 0;
    while (i < len) {
        if (buffer[i] != u'{') {
            ++i;
            continue;
        }
        int close = -1;
        // The name runs from this "{" to the nearest "}": "{a{b}" asks for "a{b", not for "b".
        for (int j = i + 1; j < len; ++j) {
            if (buffer[j] == u'}') {
                close = j;
                break;
            }
        }
        if (close < 0) {
            break;  // no "}" after this "{", so no later "{" can close either
        }
        int nameLength = close - i - 1;
        WCHAR value[TEXT_VARIABLE_VALUE_SIZE];
        if (nameLength > TEXT_VARIABLE_NAME_MAX || !FormatVariable(buffer + i + 1, nameLength, value)) {
            // An unknown placeholder keeps its braces, and the scan goes on behind it.
            i = close + 1;
            continue;
        }
        int valueLength = static_cast<int>(WStrLen(value));
        int tail = len - close - 1;
        // With n at 10, "ab{x}cd" and a value of 4 characters give 2 + 4 + 2 = 8, which fits into
        // the 9 usable places; a value of 6 gives 10 and does not.
        int newLength = i + valueLength + tail;
        if (newLength > n - 1) {
            // What does not fit ends the text where the placeholder closed.
            buffer[close] = 0;
            len = close;
            break;
        }
        // The tail moves first, since a value longer than its placeholder would overwrite it. The
        // two ranges can overlap, hence memmove. The terminator is not moved and is set again
        // below.
        std::memmove(buffer + i + valueLength, buffer + close + 1, static_cast<size_t>(tail) * sizeof(WCHAR));
        std::memcpy(buffer + i, value, static_cast<size_t>(valueLength) * sizeof(WCHAR));
        len = newLength;
        buffer[len] = 0;
        i += valueLength;  // a value is never expanded again
    }
    return len;
}

int Dictionary::ListSection(const WCHAR* section, WCHAR* out, int capacity)
{
    if (out == nullptr || capacity <= 0) {
        return 0;
    }
    out[0] = 0;
    if (!FindSection(section) || !SkipLine()) {
        return 0;
    }
    WCHAR name[DICTIONARY_NAME_MAX + 1];
    int used = 0;
    int firstLength = 0;
    bool first = true;
    for (;;) {
        if (!ReadKey(name)) {
            break;
        }
        if (name[0] != 0) {
            int nameLength = static_cast<int>(WStrLen(name));
            // Each name is stored with its own terminator, one behind the other: "A" and "BC" use
            // 5 places. The first name that does not fit ends the list, even if a later one would.
            if (used + nameLength + 1 > capacity) {
                break;
            }
            std::memcpy(out + used, name, static_cast<size_t>(nameLength + 1) * sizeof(WCHAR));
            used += nameLength + 1;
            if (first) {
                firstLength = nameLength;
                first = false;
            }
        }
        if (!SkipLine()) {
            break;
        }
    }
    // The length of the first name, not the number of names; 0 when none was stored.
    return firstLength;
}

void Dictionary::AddVariable(const WCHAR* name, const WCHAR* format, const void* data, uint8_t kind)
{
    // A full table or a missing name or format drops the registration silently. Registering a name
    // again takes a new place instead of replacing the old one.
    if (variableCount >= DICTIONARY_VARIABLE_MAX || name == nullptr || format == nullptr) {
        return;
    }
    TextVariable& variable = variables[variableCount];
    CopyCut(variable.name.data(), name, TEXT_VARIABLE_NAME_MAX);
    CopyCut(variable.format.data(), format, TEXT_VARIABLE_NAME_MAX);
    // Only the pointer is kept and it is read at each expansion, so texts show the current value,
    // and the data must outlive the registration.
    variable.data = data;
    variable.kind = kind;
    ++variableCount;
}

void Dictionary::AddStringVariable(const WCHAR* name, const WCHAR* format, const WCHAR* value)
{
    AddVariable(name, format, value, TEXT_VARIABLE_STRING);
}

void Dictionary::AddIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value)
{
    AddVariable(name, format, value, TEXT_VARIABLE_INT);
}

void Dictionary::ClearVariables()
{
    variables = {};
    variableCount = 0;
}

WCHAR* RemapGlyphs(WCHAR* buffer, int mode)
{
    if (buffer == nullptr || (mode != 0 && mode != 1)) {
        return buffer;
    }
    // Works in place, one unit for one, so the length does not change. It must run only once per
    // text, because some codes are themselves accented letters: 0x00CE becomes 193, which is
    // 0x00C1, and a second pass would turn that into 174.
    for (WCHAR* c = buffer; *c != 0; ++c) {
        if (mode == 1) {
            bool german = false;
            for (WCHAR letter : GERMAN_LETTERS) {
                german = german || letter == *c;
            }
            if (!german) {
                continue;
            }
        }
        WCHAR code = GlyphCodeOf(*c);
        if (code != 0) {
            *c = code;
        }
    }
    return buffer;
}

WCHAR* GetDictionaryText(Dictionary* dictionary, const char* section, const char* key, WCHAR* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return buffer;
    }
    buffer[0] = 0;
    if (dictionary == nullptr || section == nullptr || key == nullptr) {
        return buffer;
    }
    const int nameMax = 63;
    WCHAR wideSection[nameMax + 1];
    WCHAR wideKey[nameMax + 1];
    int i = 0;
    for (; i < nameMax && section[i] != 0; ++i) {
        // The step through uint8_t prevents sign extension where char is signed: byte 0xE4 becomes
        // 0x00E4, not 0xFFE4.
        wideSection[i] = static_cast<WCHAR>(static_cast<uint8_t>(section[i]));
    }
    wideSection[i] = 0;
    for (i = 0; i < nameMax && key[i] != 0; ++i) {
        wideKey[i] = static_cast<WCHAR>(static_cast<uint8_t>(key[i]));
    }
    wideKey[i] = 0;
    // The result is not needed, because a failed lookup leaves the buffer empty. The remap comes
    // after the expansion so that the variables' values get glyph codes too.
    dictionary->Lookup(wideSection, wideKey, buffer, capacity, 1);
    return RemapGlyphs(buffer, 0);
}

void BuildGlyphTable(std::array<WCHAR, GLYPH_COUNT + 1>& table)
{
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        table[i] = static_cast<WCHAR>(GLYPH_FIRST_CODE + i);
    }
    // The extra place holds a terminator, so the table can also be used as a string of all glyphs
    // in code order.
    table[GLYPH_COUNT] = 0;
}
