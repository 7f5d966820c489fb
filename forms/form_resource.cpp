// Parsing of form items, field by field, little-endian, checked against the item's length.
#include "forms/form_resource.h"

namespace {

// Turns the raw bytes of a form item into a FormResource, with Word building each field byte by
// byte so that alignment and host byte order do not matter. The checks come before the first
// write, so a refused item leaves the output untouched.
DWORD Word(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

HRESULT ParseFormResource(const BYTE* body, DWORD size, FormResource* out)
{
    if (body == nullptr || out == nullptr || size < FORM_RESOURCE_HEADER_SIZE) {
        return E_FAIL;
    }
    const DWORD h2 = Word(body + 8);
    const DWORD h3 = Word(body + 12);
    const DWORD n = Word(body + 16);
    // Must precede the size test: with at most 128 controls the product stays small and cannot
    // wrap. Two controls need 68 bytes.
    if (n > FORM_MAX_CONTROLS) {
        return E_FAIL;
    }
    if (size < FORM_RESOURCE_HEADER_SIZE + n * CONTROL_RECORD_SIZE) {
        return E_FAIL;
    }
    if (h2 == FORM_SURFACE_TAG_H2 && h3 == FORM_SURFACE_TAG_H3) {
        return E_FAIL;
    }

    out->h0 = Word(body);
    out->h1 = Word(body + 4);
    out->h2 = h2;
    out->h3 = h3;
    out->controlCount = n;
    for (DWORD i = 0; i < FORM_MAX_CONTROLS; ++i) {
        ControlRecord& r = out->records[i];
        if (i >= n) {
            // Clears slots past the count, so a reused output keeps no old controls.
            r = ControlRecord{};
            continue;
        }
        const BYTE* p = body + FORM_RESOURCE_HEADER_SIZE + i * CONTROL_RECORD_SIZE;
        r.x = static_cast<LONG>(Word(p));
        r.y = static_cast<LONG>(Word(p + 4));
        r.width = static_cast<LONG>(Word(p + 8));
        r.height = static_cast<LONG>(Word(p + 12));
        r.spriteId = static_cast<LONG>(Word(p + 16));
        r.controlId = static_cast<LONG>(Word(p + 20));
    }
    return 0;
}
