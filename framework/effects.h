// Flag families and effect records of the drawing operations: lines, fills, copies, text and transformed copies.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Lines, rectangles, fills and alpha copies.
constexpr uint32_t DRAW_OPACITY = 0x1;
constexpr uint32_t DRAW_ANTIALIAS = 0x2;

// Copies.
constexpr uint32_t COPY_TRANSPARENT = 0x1;
constexpr uint32_t COPY_FILL = 0x2;
constexpr uint32_t COPY_OPACITY = 0x4;
constexpr uint32_t COPY_INTENSITY = 0x8;
constexpr uint32_t COPY_MULTIPLY = 0x10;
constexpr uint32_t COPY_SCREEN = 0x20;
constexpr uint32_t COPY_OVERLAY = 0x40;
constexpr uint32_t COPY_HUE = 0x100;
constexpr uint32_t COPY_COLORIZE = 0x200;

// Text alignment; TEXT_RIGHT wins over TEXT_CENTER.
constexpr uint32_t TEXT_CENTER = 0x2;
constexpr uint32_t TEXT_RIGHT = 0x4;

// Transformed copies.
constexpr uint32_t TRANSFORM_TRANSPARENT = 0x1;
constexpr uint32_t TRANSFORM_FILL = 0x2;
constexpr uint32_t TRANSFORM_OPACITY = 0x4;
constexpr uint32_t TRANSFORM_MIRROR_X = 0x10;
constexpr uint32_t TRANSFORM_MIRROR_Y = 0x20;
constexpr uint32_t TRANSFORM_ROTATE = 0x100;
constexpr uint32_t TRANSFORM_ZOOM = 0x200;
constexpr uint32_t TRANSFORM_CENTER = 0x400;

// The highest opacity or intensity; above it is an invalid argument.
constexpr uint32_t OPACITY_MAX = 255;

struct CopyEffects {
    COLORREF fillColour = 0;    // COPY_FILL
    uint32_t opacity = 0;       // COPY_OPACITY, 0..255
    int32_t hueAngle = 0;       // COPY_HUE, whole degrees
    COLORREF effectColour = 0;  // COPY_COLORIZE, COPY_MULTIPLY, COPY_SCREEN, COPY_OVERLAY
    uint32_t intensity = 0;     // COPY_INTENSITY, 0..255
};

struct TransformEffects {
    COLORREF fillColour = 0;  // TRANSFORM_FILL
    uint32_t opacity = 0;     // TRANSFORM_OPACITY, 0..255
    int32_t rotation = 0;     // hundredths of a degree, positive turns clockwise on the screen
    uint32_t zoom = 0;        // TRANSFORM_ZOOM, percent (100 is the natural size)
    int32_t centreX = 0;      // TRANSFORM_CENTER: from the top-left of the target rectangle
    int32_t centreY = 0;
};
