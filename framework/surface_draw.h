// What the drawing operations share: the clipping routines, the memory rows of a surface, the common checks,
// the opacity rule and the dispatchers that choose one loop of the blitter set per call.
#pragma once

#include <cstdint>

#include "framework/blitter_set.h"
#include "framework/effects.h"
#include "framework/surface.h"
#include "platform/types.h"

// The blitter set of the surface's display, or null without one; whether that display is RGB565.
const BlitterSet* BlittersOf(const Surface& surface);
bool Rgb565(const Surface& surface);

// Clipping against a surface's clip rectangle. Each does nothing when no clip rectangle is set, and returns
// false when nothing is left to draw.
bool ClipLine(const Surface& target, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
bool ClipFillRect(const Surface& target, RECT* rect);
bool ClipCopyRect(const Surface& target, int32_t* x, int32_t* y, RECT* sourceRect);
bool ClipAlphaCopy(const Surface& target, int32_t* x, int32_t* y, RECT* sourceRect, RECT* alphaRect);

// The checks every drawing target passes after its clipping: pixels, lock, no-draw, layout.
HRESULT CheckDrawTarget(const Surface& target);
// A rectangle (left < right, top < bottom) lies inside the surface.
bool RectInsideSurface(const Surface& surface, const RECT& rect);

// A rectangle of a surface as rows along the memory-contiguous direction chosen by `columns`, each running
// forward in memory (a negative inner pitch moves the start to the row's far end and is negated).
struct MemoryRows {
    uint16_t* start = nullptr;
    int32_t perRow = 0;
    int32_t rows = 0;
    int32_t innerPitch = 0;
    int32_t outerPitch = 0;
};
// Rows run along logical columns when the target's |yPitch| < |xPitch|.
bool RowsAlongColumns(const Surface& target);
MemoryRows RowsOf(const Surface& surface, const RECT& rect, bool columns);

// The opacity rule: with the flag the opacity must be present and at most 255; 0 draws nothing; 255 is opaque,
// 128 the half blend, anything else weighted by opacity >> 3.
struct OpacityChoice {
    HRESULT result = S_OK;  // E_INVALIDARG, or S_OK
    bool draws = true;      // false for an opacity of 0
    int kind = OPACITY_OPAQUE;
    uint32_t value = 255;
};
OpacityChoice ChooseOpacity(bool flag, const uint32_t* opacity);

// The colour-effect copy of Surface::CopyImage, for flags above 0x7.
HRESULT ApplyCopyEffects(const BlitterSet* blitters, uint16_t* target, const uint16_t* source, int32_t perRow,
                         int32_t rows, int32_t targetPitch, int32_t sourcePitch, uint32_t flags,
                         const CopyEffects* effects, COLORREF sourceKey);
