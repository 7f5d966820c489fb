// The sdl back-end's window, for the tests that drive it with SDL events and count what it draws.
#pragma once

#include <cstdint>

// The SDL window id of the sdl back-end's window; 0 when no window is open.
uint32_t SdlBackendWindowId(void);
// How often the window was drawn: only for a changed screen, an expose, a resize or a new scale.
uint32_t SdlBackendPresentedFrames(void);
// Whether the window is drawn by a graphics device (else into the window's own surface, in software).
bool SdlBackendIsAccelerated(void);
