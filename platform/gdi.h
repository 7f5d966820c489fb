// Device contexts, DIB sections and memory bitmaps, the raw frame-buffer escape, display settings and the
// system image decoder.
#pragma once

#include "platform/types.h"

// Bitmaps.
#define BI_RGB         0
#define BI_RLE8        1
#define BI_RLE4        2
#define BI_BITFIELDS   3
#define DIB_RGB_COLORS 0
#define SRCCOPY        0x00CC0020u

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// The header followed by the three colour masks of a BI_BITFIELDS bitmap (or the first palette entries).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    DWORD bmiColors[3];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID out);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// The raw frame buffer.
#define GETRAWFRAMEBUFFER 0x00020001
#define FORMAT_565        1
#define FORMAT_555        2
#define FORMAT_OTHER      3

struct RawFrameBufferInfo {
    WORD wFormat;
    WORD wBPP;
    void* pFramePointer;
    int cxStride;
    int cyStride;
    int cxPixels;
    int cyPixels;
};

int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);

// Display settings: the orientation query of "ChangeDisplaySettingsEx" in "coredll.dll".
#define DM_DISPLAYORIENTATION      0x00800000u
#define DM_DISPLAYQUERYORIENTATION 0x01000000u
#define CDS_TEST                   0x00000002u
#define CDS_RESET                  0x40000000u
#define DISP_CHANGE_SUCCESSFUL     0
#define DISP_CHANGE_BADMODE        (-2)
#define DMDO_0                     0
#define DMDO_90                    1
#define DMDO_180                   2
#define DMDO_270                   4

struct DEVMODEW {
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
    DWORD dmDisplayOrientation;
};

typedef LONG (*ChangeDisplaySettingsExProc)(LPCWSTR deviceName, DEVMODEW* mode, HWND hwnd, DWORD flags, LPVOID param);

// The system image decoder ("IMGDECMP.DLL", ordinal 1).
typedef DWORD (*DecompressGetDataProc)(LPSTR buffer, DWORD bufferMax, LPARAM param);
typedef void (*DecompressProgressProc)(void* imageRender, BOOL complete, LPARAM param);

struct DecompressImageInfo {
    DWORD dwSize;
    BYTE* pbBuffer;
    DWORD dwBufferMax;
    DWORD dwBufferCurrent;
    HBITMAP* phBM;
    void** ppImageRender;
    int iBitDepth;
    LPARAM lParam;
    HDC hdc;
    int iScale;
    int iMaxWidth;
    int iMaxHeight;
    DecompressGetDataProc pfnGetData;
    DecompressProgressProc pfnImageProgress;
    COLORREF crTransparentOverride;
};

HRESULT DecompressImageIndirect(DecompressImageInfo* info);

// The process address of a fixed hardware address, as the handheld's kernel maps it for the one device model
// whose frame buffer lies at a fixed address; null when nothing of the device lies at that address.
void* MapHardwareAddress(UINT_PTR address);
