// The form item of the data pack: a 20-byte header (four words the loader ignores, the control count) and 24-byte
// control records. The parser refuses items too short for their count and items tagged as holding surface pointers.
#pragma once

#include <array>

#include "platform/types.h"

constexpr DWORD FORM_MAX_CONTROLS = 128;
constexpr DWORD FORM_RESOURCE_HEADER_SIZE = 20;
constexpr DWORD CONTROL_RECORD_SIZE = 24;
// A header pair that once marked records holding in-memory surface references; pack data never may.
constexpr DWORD FORM_SURFACE_TAG_H2 = 12345;
constexpr DWORD FORM_SURFACE_TAG_H3 = 67890;
constexpr LONG CONTROL_NO_SPRITE = -1;

struct ControlRecord {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    LONG spriteId = CONTROL_NO_SPRITE;
    LONG controlId = 0;
};

struct FormResource {
    DWORD h0 = 0;
    DWORD h1 = 0;
    DWORD h2 = 0;
    DWORD h3 = 0;
    DWORD controlCount = 0;
    std::array<ControlRecord, FORM_MAX_CONTROLS> records{};
};

// Fills out from an item body of size bytes: 0, or E_FAIL for a body shorter than 20 + 24 n bytes, more than 128
// controls, or the surface tag. Longer bodies are accepted; the bytes past the records are ignored.
HRESULT ParseFormResource(const BYTE* body, DWORD size, FormResource* out);
