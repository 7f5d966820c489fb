// The handheld runtime's generator, the UTF-16 string helpers, bounded UTF-16 formatting and UTF-8 conversion.
// Formatting never looks at the host locale: numbers always use '.' and plain digits.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/crt.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"

namespace {

// Provides seeded random numbers, null-tolerant UTF-16 string helpers, a bounded printf and
// conversion between UTF-8 and UTF-16. Rand takes queued test results first and steps randSeed
// only when the queue is empty; both are plain globals that PlatformResetRand restores. WSPrintf
// hands its arguments to WVSPrintf, which parses each conversion and passes it to a Put function.
// Those build the text and send it through PutField into a Sink, which enforces the buffer's
// limit. The UTF-8 converters replace malformed input with U+FFFD instead of failing.
uint32_t randSeed = 1;
std::deque<int> scriptedRand;

WCHAR FoldCase(WCHAR c)
{
    // ASCII and Latin-1 letters, which is all the handheld's texts compare without case.
    if (c >= u'A' && c <= u'Z') {
        return WCHAR(c + 32);
    }
    // 0xD7 is the multiplication sign, which sits among the capital letters but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return WCHAR(c + 32);
    }
    return c;
}

// Output of the formatter: keeps counting after the buffer is full so the caller knows it was cut.
struct Sink {
    WCHAR* buffer;
    size_t capacity;
    size_t written = 0;
    bool cut = false;

    void Put(WCHAR c)
    {
        // One unit stays reserved for the terminator, so written never passes capacity - 1. A
        // capacity of zero stores nothing, and the first character sets cut.
        if (capacity > 0 && written + 1 < capacity) {
            buffer[written++] = c;
        } else {
            cut = true;
        }
    }
    void Repeat(WCHAR c, int n)
    {
        for (int i = 0; i < n; ++i) {
            Put(c);
        }
    }
};

struct Conversion {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    // -1 means that no precision was given, which differs from an explicit 0: "%.0f" drops the
    // decimals while "%f" prints six.
    int precision = -1;
};

// One formatted field: sign or prefix, zero padding, then the body, padded to the width.
void PutField(Sink& out, const Conversion& conv, const char* prefix, const WCHAR* body, size_t bodyLength, bool numeric)
{
    size_t prefixLength = std::strlen(prefix);
    int pad = conv.width - int(prefixLength + bodyLength);
    if (pad < 0) {
        pad = 0;
    }
    // Zeros go between the sign and the digits, spaces go outside both. With "%05d" and -42 the
    // pad is 5 - 3 = 2, giving "-0042"; "%5d" gives two spaces and then "-42". Left alignment
    // overrides the zero flag.
    bool zeroPad = numeric && conv.zero && !conv.left;
    if (!conv.left && !zeroPad) {
        out.Repeat(u' ', pad);
    }
    for (size_t i = 0; i < prefixLength; ++i) {
        out.Put(WCHAR(prefix[i]));
    }
    if (zeroPad) {
        out.Repeat(u'0', pad);
    }
    for (size_t i = 0; i < bodyLength; ++i) {
        out.Put(body[i]);
    }
    if (conv.left) {
        out.Repeat(u' ', pad);
    }
}

void PutInteger(Sink& out, const Conversion& conv, uint64_t magnitude, bool negative, int base, bool upper)
{
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
    size_t n = size_t(result.ptr - digits);
    if (conv.precision == 0 && magnitude == 0) {
        n = 0;  // "%.0d" of zero prints nothing, as in C
    }
    WCHAR body[64];
    size_t length = 0;
    // Precision is a minimum number of digits: 7 with "%.3d" becomes "007". At most 32 zeros are
    // added, and a 64-bit value has at most 20 decimal digits, so body cannot overflow.
    for (int i = int(n); i < conv.precision && length < 32; ++i) {
        body[length++] = u'0';
    }
    for (size_t i = 0; i < n; ++i) {
        char c = digits[i];
        if (upper && c >= 'a' && c <= 'f') {
            c = char(c - 32);
        }
        body[length++] = WCHAR(c);
    }
    const char* sign = negative ? "-" : conv.plus ? "+" : conv.space ? " " : "";
    Conversion field = conv;
    // A precision turns off zero padding, so "%05.3d" of 7 gives two spaces and then "007".
    if (conv.precision >= 0) {
        field.zero = false;
    }
    PutField(out, field, sign, body, length, true);
}

void PutDouble(Sink& out, const Conversion& conv, double value)
{
    int precision = conv.precision < 0 ? 6 : conv.precision;
    // The largest double has 309 digits before the point; with the point and 40 decimals that
    // makes 350 characters, which fits both 400-unit arrays.
    if (precision > 40) {
        precision = 40;
    }
    // The sign bit is tested rather than value < 0, so that negative zero keeps its minus sign.
    // The sign is then passed to PutField apart from the digits, which lets zero padding go
    // between them.
    bool negative = std::signbit(value);
    double magnitude = negative ? -value : value;
    char digits[400];
    auto result = std::to_chars(digits, digits + sizeof(digits), magnitude, std::chars_format::fixed, precision);
    size_t n = result.ec == std::errc() ? size_t(result.ptr - digits) : 0;
    WCHAR body[400];
    for (size_t i = 0; i < n; ++i) {
        body[i] = WCHAR(digits[i]);
    }
    const char* sign = negative ? "-" : conv.plus ? "+" : conv.space ? " " : "";
    // The comparison is false for infinity and also for NaN; both are then padded with spaces,
    // since zeros in front of "inf" or "nan" would make no sense.
    bool finite = magnitude <= 1.7976931348623157e308;
    Conversion field = conv;
    if (!finite) {
        field.zero = false;
    }
    PutField(out, field, sign, body, n, true);
}

void PutWide(Sink& out, const Conversion& conv, const WCHAR* s)
{
    static const WCHAR NULL_TEXT[] = u"(null)";
    if (!s) {
        s = NULL_TEXT;
    }
    // With a precision the scan stops after that many units, so a string without a terminator can
    // be printed as long as the precision stays within it.
    size_t n = conv.precision >= 0 ? WStrNLen(s, size_t(conv.precision)) : WStrLen(s);
    PutField(out, conv, "", s, n, false);
}

void PutNarrow(Sink& out, const Conversion& conv, const char* s)
{
    if (!s) {
        s = "(null)";
    }
    size_t n = conv.precision >= 0 ? strnlen(s, size_t(conv.precision)) : std::strlen(s);
    std::vector<WCHAR> wide(n);
    for (size_t i = 0; i < n; ++i) {
        // Each byte becomes one unit of the same value, with no UTF-8 decoding. Going through
        // unsigned char keeps 0xE9 as U+00E9 instead of sign-extending it to U+FFE9.
        wide[i] = WCHAR(static_cast<unsigned char>(s[i]));
    }
    PutField(out, conv, "", wide.data(), n, false);
}

// Writes one code point in one to four bytes, lead byte first and then six bits in each following
// byte; U+20AC becomes E2 82 AC. Surrogates are not checked here, so the caller has to replace
// them beforehand.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// The generator.

int Rand(void)
{
    // Scripted results are returned as queued, without the 15-bit limit, and leave the seed alone,
    // so the seeded sequence continues afterwards where it stopped.
    if (!scriptedRand.empty()) {
        int next = scriptedRand.front();
        scriptedRand.pop_front();
        return next;
    }
    // Unsigned arithmetic wraps at 2^32, which the generator relies on. From seed 1 the new seed
    // is 2745024, and its upper half gives 41 as the first result; results range from 0 to 32767.
    randSeed = randSeed * 214013u + 2531011u;
    return int((randSeed >> 16) & 0x7FFF);
}

void SRand(unsigned int seed)
{
    randSeed = seed;
}

void TestScriptRand(const std::vector<int>& nextResults)
{
    PlatformMarkUnderTest();
    // New results join the end of the queue, so repeated calls are played back in order.
    scriptedRand.insert(scriptedRand.end(), nextResults.begin(), nextResults.end());
}

int TestScriptedRandLeft(void)
{
    return static_cast<int>(scriptedRand.size());
}

void PlatformResetRand(void)
{
    randSeed = 1;
    scriptedRand.clear();
}

// Strings.

size_t WStrLen(const WCHAR* s)
{
    if (!s) {
        return 0;
    }
    size_t n = 0;
    while (s[n]) {
        ++n;
    }
    return n;
}

size_t WStrNLen(const WCHAR* s, size_t max)
{
    if (!s) {
        return 0;
    }
    size_t n = 0;
    while (n < max && s[n]) {
        ++n;
    }
    return n;
}

int WStrCmp(const WCHAR* a, const WCHAR* b)
{
    return WStrNCmp(a, b, SIZE_MAX);
}

int WStrNCmp(const WCHAR* a, const WCHAR* b, size_t n)
{
    static const WCHAR EMPTY_TEXT[] = u"";
    if (!a) {
        a = EMPTY_TEXT;
    }
    if (!b) {
        b = EMPTY_TEXT;
    }
    // Units compare as unsigned 16-bit values, not as code points, so a surrogate pair sorts
    // before U+E000 to U+FFFF. The result is -1, 0 or 1, and reaching n without a difference
    // counts as equal.
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
        if (!a[i]) {
            return 0;
        }
    }
    return 0;
}

int WStrICmp(const WCHAR* a, const WCHAR* b)
{
    static const WCHAR EMPTY_TEXT[] = u"";
    if (!a) {
        a = EMPTY_TEXT;
    }
    if (!b) {
        b = EMPTY_TEXT;
    }
    for (size_t i = 0;; ++i) {
        WCHAR ca = FoldCase(a[i]);
        WCHAR cb = FoldCase(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (!ca) {
            return 0;
        }
    }
}

WCHAR* WStrCopy(WCHAR* dest, size_t capacity, const WCHAR* src)
{
    if (!dest || capacity == 0) {
        return dest;
    }
    // Text that does not fit is cut to capacity - 1 units without any signal to the caller. A null
    // src gives n = 0 and so leaves dest empty.
    size_t n = WStrNLen(src, capacity - 1);
    if (n) {
        // memmove lets src overlap dest, as when a string is shifted within its own buffer.
        std::memmove(dest, src, n * sizeof(WCHAR));
    }
    dest[n] = 0;
    return dest;
}

WCHAR* WStrCat(WCHAR* dest, size_t capacity, const WCHAR* src)
{
    if (!dest || capacity == 0) {
        return dest;
    }
    // The bounded scan keeps used at capacity - 1 or less, so WStrCopy has at least the unit for
    // the terminator. With capacity 8 and "abc" in dest, 5 units remain: 4 for text and 1 for the
    // end.
    size_t used = WStrNLen(dest, capacity - 1);
    WStrCopy(dest + used, capacity - used, src);
    return dest;
}

const WCHAR* WStrChr(const WCHAR* s, WCHAR c)
{
    if (!s) {
        return nullptr;
    }
    for (;; ++s) {
        // The match is tested before the end, so searching for 0 returns the terminator's position
        // rather than null.
        if (*s == c) {
            return s;
        }
        if (!*s) {
            return nullptr;
        }
    }
}

const WCHAR* WStrRChr(const WCHAR* s, WCHAR c)
{
    if (!s) {
        return nullptr;
    }
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c) {
            found = s;
        }
        if (!*s) {
            return found;
        }
    }
}

WCHAR* WStrDup(const WCHAR* s)
{
    size_t n = WStrLen(s);
    // The copy comes from malloc, so its owner must release it with free, not delete. A null s
    // still yields an allocated, empty string.
    WCHAR* copy = static_cast<WCHAR*>(std::malloc((n + 1) * sizeof(WCHAR)));
    if (!copy) {
        return nullptr;
    }
    if (n) {
        std::memcpy(copy, s, n * sizeof(WCHAR));
    }
    copy[n] = 0;
    return copy;
}

// Formatting.

int WSPrintf(WCHAR* buffer, size_t capacity, const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = WVSPrintf(buffer, capacity, format, args);
    va_end(args);
    return result;
}

// Integer sizes are the handheld's: 'l' is 32 bits there, so only "ll" and "I64" read 64-bit arguments.
int WVSPrintf(WCHAR* buffer, size_t capacity, const WCHAR* format, va_list args)
{
    if (!buffer) {
        capacity = 0;
    }
    Sink out{buffer, capacity};
    if (!format) {
        format = u"";
    }
    va_list ap;
    // Arguments are read from a copy, so the caller's list stays where it was and the caller still
    // has to end it.
    va_copy(ap, args);
    for (const WCHAR* p = format; *p; ++p) {
        if (*p != u'%') {
            out.Put(*p);
            continue;
        }
        const WCHAR* start = p;
        ++p;
        Conversion conv;
        for (;; ++p) {
            if (*p == u'-') {
                conv.left = true;
            } else if (*p == u'0') {
                conv.zero = true;
            } else if (*p == u'+') {
                conv.plus = true;
            } else if (*p == u' ') {
                conv.space = true;
            } else if (*p == u'#') {
                ;
            } else {
                break;
            }
        }
        if (*p == u'*') {
            conv.width = va_arg(ap, int);
            // A negative width argument means left alignment with the positive width, as in C.
            // INT32_MIN has no positive counterpart in an int, so it becomes 0.
            if (conv.width < 0) {
                conv.left = true;
                conv.width = conv.width == INT32_MIN ? 0 : -conv.width;
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                conv.width = conv.width * 10 + (*p - u'0');
                // Clamping after each digit keeps the next multiplication far from overflow,
                // however long the digit run is.
                if (conv.width > 4096) {
                    conv.width = 4096;
                }
                ++p;
            }
        }
        if (*p == u'.') {
            ++p;
            conv.precision = 0;
            if (*p == u'*') {
                conv.precision = va_arg(ap, int);
                // A negative precision argument counts as none given, as in C.
                if (conv.precision < 0) {
                    conv.precision = -1;
                }
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    conv.precision = conv.precision * 10 + (*p - u'0');
                    if (conv.precision > 4096) {
                        conv.precision = 4096;
                    }
                    ++p;
                }
            }
        }
        bool wide64 = false;
        bool narrowString = false;
        if (*p == u'l' && p[1] == u'l') {
            wide64 = true;
            p += 2;
        } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
            wide64 = true;
            p += 3;
        } else if (*p == u'l' || *p == u'w') {
            // A single l or w changes nothing: integers stay 32 bits and strings stay wide. An h
            // matters only to "%s", which then takes a char string; "%hd" still prints the whole
            // int.
            ++p;
        } else if (*p == u'h') {
            narrowString = true;
            ++p;
        }
        switch (*p) {
            case u'd':
            case u'i': {
                int64_t v = wide64 ? va_arg(ap, long long) : va_arg(ap, int);
                // Negating as unsigned also works for the smallest 64-bit value, whose magnitude
                // of 2^63 does not fit in int64_t.
                uint64_t magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
                PutInteger(out, conv, magnitude, v < 0, 10, false);
                break;
            }
            case u'u':
            case u'x':
            case u'X': {
                uint64_t v = wide64 ? uint64_t(va_arg(ap, unsigned long long)) : uint64_t(va_arg(ap, unsigned int));
                Conversion unsignedConv = conv;
                unsignedConv.plus = unsignedConv.space = false;
                PutInteger(out, unsignedConv, v, false, *p == u'u' ? 10 : 16, *p == u'X');
                break;
            }
            case u'c': {
                WCHAR c = WCHAR(va_arg(ap, int));
                PutField(out, conv, "", &c, 1, false);
                break;
            }
            case u's':
                if (narrowString) {
                    PutNarrow(out, conv, va_arg(ap, const char*));
                } else {
                    PutWide(out, conv, va_arg(ap, const WCHAR*));
                }
                break;
            case u'S':
                PutNarrow(out, conv, va_arg(ap, const char*));
                break;
            case u'f':
            case u'F':
                PutDouble(out, conv, va_arg(ap, double));
                break;
            case u'%':
                out.Put(u'%');
                break;
            default:
                // Unknown conversions print as they stand and take no argument.
                for (const WCHAR* q = start; q <= p && *q; ++q) {
                    out.Put(*q);
                }
                // The format ended inside a conversion. Stepping back lets the loop's own ++p land
                // on the terminator again instead of past it.
                if (!*p) {
                    --p;
                }
                break;
        }
    }
    va_end(ap);
    if (capacity > 0) {
        buffer[out.written] = 0;
    }
    // Cut output is still terminated and usable, but the result is -1, not the length it would
    // have needed.
    if (out.cut) {
        return -1;
    }
    return int(out.written);
}

// UTF-8 at the edge.

std::string Utf16ToUtf8(const WCHAR* s)
{
    std::string out;
    if (!s) {
        return out;
    }
    for (size_t i = 0; s[i]; ++i) {
        uint32_t c = s[i];
        // Reading s[i + 1] stays in bounds because s[i] is not the terminator. The pair D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form; only that one unit is
            // replaced, and the next is read on its own.
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(const char* s)
{
    std::u16string out;
    if (!s) {
        return out;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t c = *p;
        int extra = 0;
        // The smallest code point that needs this sequence length; anything below it is an
        // overlong form. C0 80 decodes to 0, which is under 0x80, and is therefore refused.
        uint32_t min = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            c &= 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            c &= 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            c &= 0x07;
            min = 0x10000;
        } else {
            out += char16_t(0xFFFD);
            ++p;
            continue;
        }
        ++p;
        bool bad = false;
        for (int i = 0; i < extra; ++i) {
            // The terminator also fails this test, so a sequence cut short by the end of the
            // string never reads past it. The failing byte is not consumed: E2 82 41 gives one
            // U+FFFD and then "A".
            if ((*p & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
            ++p;
        }
        if (bad || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += char16_t(0xFFFD);
            continue;
        }
        if (c >= 0x10000) {
            // What remains is 20 bits, split ten and ten over the pair: 0x1F600 leaves 0xF600,
            // which becomes D83D DE00, the reverse of Utf16ToUtf8.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}
