// The handheld runtime's pieces the game relies on: its 15-bit random generator, UTF-16 string helpers and
// bounded formatting into UTF-16 buffers (always in the C locale).
#pragma once

#include <cstdarg>
#include <string>

#include "platform/types.h"

#define RAND_MAX_CE 32767

// The runtime's linear congruential generator: seed = seed * 214013 + 2531011, result (seed >> 16) & 0x7FFF.
int Rand(void);
void SRand(unsigned int seed);

// UTF-16 strings. Bounded copies always terminate (a capacity of 0 writes nothing).
size_t WStrLen(const WCHAR* s);
size_t WStrNLen(const WCHAR* s, size_t max);
int WStrCmp(const WCHAR* a, const WCHAR* b);
int WStrNCmp(const WCHAR* a, const WCHAR* b, size_t n);
int WStrICmp(const WCHAR* a, const WCHAR* b);
WCHAR* WStrCopy(WCHAR* dest, size_t capacity, const WCHAR* src);
WCHAR* WStrCat(WCHAR* dest, size_t capacity, const WCHAR* src);
const WCHAR* WStrChr(const WCHAR* s, WCHAR c);
const WCHAR* WStrRChr(const WCHAR* s, WCHAR c);
WCHAR* WStrDup(const WCHAR* s);  // malloc'd; free with free()

// Bounded formatting: %d %i %u %x %X %c %s %ls (UTF-16 strings) %S (8-bit strings) %f %.Nf %% with flags '-' '0',
// width and precision. Writes at most capacity - 1 units and a terminator; returns the length written, or -1 when
// the output was cut.
int WSPrintf(WCHAR* buffer, size_t capacity, const WCHAR* format, ...);
int WVSPrintf(WCHAR* buffer, size_t capacity, const WCHAR* format, va_list args);

// Conversion at the edge (message box, stderr, host paths).
std::string Utf16ToUtf8(const WCHAR* s);
std::u16string Utf8ToUtf16(const char* s);
