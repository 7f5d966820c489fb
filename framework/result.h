// Result codes of the framework: 0 success, negative failure, one positive success (a late frame).
// The system codes S_OK, E_FAIL, E_INVALIDARG and E_OUTOFMEMORY come from platform/types.h.
#pragma once

#include "platform/types.h"

// Gives the framework's calls their own HRESULT values beside the system ones, so that a caller
// can test SUCCEEDED or FAILED first and then compare with a single code. The failures have the
// top bit set, which makes them negative once cast; the one success keeps it clear. The cast is
// needed because 0xC8660010 does not fit a signed 32-bit value.
constexpr HRESULT FW_E_NOT_ACTIVE = static_cast<HRESULT>(0xC8660010u);
constexpr HRESULT FW_E_NO_DIB = static_cast<HRESULT>(0xC8660020u);
constexpr HRESULT FW_E_GDI_ACCESS_ACTIVE = static_cast<HRESULT>(0xC8660030u);
constexpr HRESULT FW_E_GDI_FAILED = static_cast<HRESULT>(0xC8660040u);
constexpr HRESULT FW_E_FILE_NOT_FOUND = static_cast<HRESULT>(0xC8660060u);
constexpr HRESULT FW_E_BAD_IMAGE = static_cast<HRESULT>(0xC8660070u);
constexpr HRESULT FW_E_NOT_CREATED = static_cast<HRESULT>(0xC8660080u);
constexpr HRESULT FW_E_IS_DISPLAY = static_cast<HRESULT>(0xC8660090u);
// Covers several states: surface code returns it when the display is closed, when a surface is
// laid out for another orientation and when ReadPixel meets a format other than RGB565.
constexpr HRESULT FW_E_WRONG_MODE = static_cast<HRESULT>(0xC86600A0u);
constexpr HRESULT FW_E_DISPLAY_OPEN = static_cast<HRESULT>(0xC86600B0u);
constexpr HRESULT FW_E_LOCKED = static_cast<HRESULT>(0xC86600C0u);
constexpr HRESULT FW_E_INPUT_OPEN = static_cast<HRESULT>(0xC86600D0u);
constexpr HRESULT FW_E_OUT_OF_BOUNDS = static_cast<HRESULT>(0xC86600E0u);
// The top bit is clear, so SUCCEEDED accepts this code but a comparison with S_OK does not.
constexpr HRESULT FW_S_FRAME_LATE = static_cast<HRESULT>(0x486600F0u);
constexpr HRESULT FW_E_BAD_DISPLAY_MODE = static_cast<HRESULT>(0xC8660100u);
constexpr HRESULT FW_E_DISPLAY_UNSUPPORTED = static_cast<HRESULT>(0xC8660110u);
constexpr HRESULT FW_E_NO_GAPI = static_cast<HRESULT>(0xC8660120u);
constexpr HRESULT FW_E_UNSUPPORTED = static_cast<HRESULT>(0xC8660130u);
constexpr HRESULT FW_E_NOT_VIDEO_SURFACE = static_cast<HRESULT>(0xC8660140u);
constexpr HRESULT FW_E_SURFACES_LOST = static_cast<HRESULT>(0xC8660150u);
constexpr HRESULT FW_E_UNAVAILABLE = static_cast<HRESULT>(0xC8660170u);
constexpr HRESULT FW_E_NO_ARCHIVE = static_cast<HRESULT>(0xC8660180u);
constexpr HRESULT FW_E_ENTRY_NOT_FOUND = static_cast<HRESULT>(0xC8660190u);
constexpr HRESULT FW_E_BAD_MAGIC = static_cast<HRESULT>(0xC8660200u);
constexpr HRESULT FW_E_BAD_VERSION = static_cast<HRESULT>(0xC8660210u);
constexpr HRESULT FW_E_CORRUPT_DIRECTORY = static_cast<HRESULT>(0xC8660220u);
constexpr HRESULT FW_E_CORRUPT_DATA = static_cast<HRESULT>(0xC8660240u);
constexpr HRESULT FW_E_ENTRY_NOT_OPEN = static_cast<HRESULT>(0xC8660250u);
constexpr HRESULT FW_E_ENTRIES_OPEN = static_cast<HRESULT>(0xC8660270u);
