// The sdl back-end's window, for the tests that drive it with SDL events.
#pragma once

#include <cstdint>

// The SDL window id of the sdl back-end's window; 0 when no window is open.
uint32_t SdlBackendWindowId(void);
