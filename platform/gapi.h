// The direct display library ("gx.dll"): its records, flags and the twelve entry points, which the game looks up
// by their decorated names through GetProcAddressW.
#pragma once

#include "platform/types.h"

// These are option values, not independent bits. GX_LANDSCAPEKEYS is 0x03, which holds the bits of
// both values above it, so compare the key options as a whole number: a test of 0x03 &
// GX_NORMALKEYS also succeeds.
#define GX_FULLSCREEN    0x01
#define GX_NORMALKEYS    0x02
#define GX_LANDSCAPEKEYS 0x03

// Distinct single bits, so one ffFormat word can name a layout and an orientation together:
// kfLandscape | kfDirect565 is 0x88.
#define kfLandscape      0x8
#define kfPalette        0x10
#define kfDirect         0x20
#define kfDirect555      0x40
#define kfDirect565      0x80
#define kfDirect888      0x100
#define kfDirect444      0x200
#define kfDirectInverted 0x400

struct GXDisplayProperties {
    DWORD cxWidth;
    DWORD cyHeight;
    // Byte steps to the next pixel along x and along y. They are signed, so a buffer that runs
    // backwards in memory can be described too. With pitches 2 and 480, pixel (3, 2) lies 3 * 2 +
    // 2 * 480 = 966 bytes from the start.
    LONG cbxPitch;
    LONG cbyPitch;
    LONG cBPP;
    DWORD ffFormat;
};

struct GXKeyList {
    SHORT vkUp;
    POINT ptUp;
    SHORT vkDown;
    POINT ptDown;
    SHORT vkLeft;
    POINT ptLeft;
    SHORT vkRight;
    POINT ptRight;
    SHORT vkA;
    POINT ptA;
    SHORT vkB;
    POINT ptB;
    SHORT vkC;
    POINT ptC;
    SHORT vkStart;
    POINT ptStart;
};

// GetProcAddressW returns a plain FARPROC that the caller casts to one of these types. The
// compiler cannot check that cast, so a signature changed here must change in the library as well.
typedef int (*GXOpenDisplayProc)(HWND hwnd, DWORD flags);
typedef int (*GXCloseDisplayProc)(void);
typedef void* (*GXBeginDrawProc)(void);
typedef int (*GXEndDrawProc)(void);
typedef int (*GXOpenInputProc)(void);
typedef int (*GXCloseInputProc)(void);
typedef GXDisplayProperties (*GXGetDisplayPropertiesProc)(void);
typedef GXKeyList (*GXGetDefaultKeysProc)(int options);
typedef int (*GXSuspendProc)(void);
typedef int (*GXResumeProc)(void);
typedef int (*GXSetViewportProc)(DWORD top, DWORD height, DWORD reserved1, DWORD reserved2);
typedef int (*GXIsDisplayDRAMBufferProc)(void);

// The decoration spells out the signature (H is int, K is unsigned long). A wrong character still
// compiles, and shows up only when the look-up runs.
#define GX_NAME_OPEN_DISPLAY           u"?GXOpenDisplay@@YAHPAUHWND__@@K@Z"
#define GX_NAME_CLOSE_DISPLAY          u"?GXCloseDisplay@@YAHXZ"
#define GX_NAME_BEGIN_DRAW             u"?GXBeginDraw@@YAPAXXZ"
#define GX_NAME_END_DRAW               u"?GXEndDraw@@YAHXZ"
#define GX_NAME_OPEN_INPUT             u"?GXOpenInput@@YAHXZ"
#define GX_NAME_CLOSE_INPUT            u"?GXCloseInput@@YAHXZ"
#define GX_NAME_GET_DISPLAY_PROPERTIES u"?GXGetDisplayProperties@@YA?AUGXDisplayProperties@@XZ"
#define GX_NAME_GET_DEFAULT_KEYS       u"?GXGetDefaultKeys@@YA?AUGXKeyList@@H@Z"
#define GX_NAME_SUSPEND                u"?GXSuspend@@YAHXZ"
#define GX_NAME_RESUME                 u"?GXResume@@YAHXZ"
#define GX_NAME_SET_VIEWPORT           u"?GXSetViewport@@YAHKKKK@Z"
#define GX_NAME_IS_DISPLAY_DRAM_BUFFER u"?GXIsDisplayDRAMBuffer@@YAHXZ"
