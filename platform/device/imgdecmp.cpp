// The system image decoder ("IMGDECMP.DLL"): JPEG (libjpeg-turbo) and GIF (giflib) held in memory, decoded into
// a 24-bit top-down DIB section. Anything else, anything too large and any damaged stream is refused; nothing is
// allocated for a size the data could not hold.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <gif_lib.h>
#include <jpeglib.h>

#include "platform/device/device_state.h"
#include "platform/device/testing.h"
#include "platform/gdi.h"

namespace {

const int LARGEST_SIDE = 8192;
// Every 8x8 block of every component costs at least one bit of entropy-coded data.
const uint64_t JPEG_BLOCKS_PER_BYTE = 8;
// A GIF's logical screen holds its image and the colour around it; a large screen must hold a fair share of
// image, or a few bytes could ask for the largest bitmap.
const uint64_t GIF_SMALL_SCREEN = 1u << 20;  // pixels
const uint64_t GIF_SCREEN_PER_IMAGE = 16;
TestImageDecoderProc testDecoder = nullptr;

// A 24-bit top-down bitmap of the given size; null when it cannot be made.
HBITMAP MakeBitmap(int width, int height, uint8_t** bits, size_t* stride)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint8_t*>(p);
    *stride = ((size_t(width) * 3 + 3) / 4) * 4;
    return bm;
}

// libjpeg reports errors through this manager: a jump back, never an exit, and no text.
struct JpegErrors {
    jpeg_error_mgr base;
    jmp_buf back;
    int warnings;
};

void JpegErrorExit(j_common_ptr info)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    longjmp(errors->back, 1);
}

void JpegMessage(j_common_ptr info, int level)
{
    // A warning (level -1) means damaged or truncated data, which the decoder refuses.
    if (level < 0) {
        reinterpret_cast<JpegErrors*>(info->err)->warnings++;
    }
}

void JpegSilent(j_common_ptr) {}

bool IsJpeg(const BYTE* data, DWORD size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

HRESULT DecodeJpeg(const BYTE* data, DWORD size, int maxWidth, int maxHeight, HBITMAP* out)
{
    jpeg_decompress_struct jpeg;
    JpegErrors errors;
    std::memset(&jpeg, 0, sizeof(jpeg));
    jpeg.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.emit_message = JpegMessage;
    errors.base.output_message = JpegSilent;
    errors.warnings = 0;
    // Locals that live across the jump are volatile so that their values survive it.
    HBITMAP volatile bitmap = nullptr;
    JSAMPLE* volatile row = nullptr;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&jpeg);
        delete[] row;
        if (bitmap) {
            DeleteObject(bitmap);
        }
        return E_FAIL;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, data, size);
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&jpeg);
        return E_FAIL;
    }
    int width = int(jpeg.image_width);
    int height = int(jpeg.image_height);
    if (width <= 0 || height <= 0 || width > maxWidth || height > maxHeight) {
        jpeg_destroy_decompress(&jpeg);
        return E_FAIL;
    }
    // The size the header declares against the data present: refused before anything of that size is made.
    uint64_t blocks = 0;
    for (int c = 0; c < jpeg.num_components; ++c) {
        blocks += uint64_t(jpeg.comp_info[c].width_in_blocks) * jpeg.comp_info[c].height_in_blocks;
    }
    if (blocks == 0 || blocks > uint64_t(size) * JPEG_BLOCKS_PER_BYTE) {
        jpeg_destroy_decompress(&jpeg);
        return E_FAIL;
    }
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    if (jpeg.output_components != 3 || int(jpeg.output_width) != width || int(jpeg.output_height) != height) {
        jpeg_destroy_decompress(&jpeg);
        return E_FAIL;
    }
    uint8_t* bits = nullptr;
    size_t stride = 0;
    bitmap = MakeBitmap(width, height, &bits, &stride);
    row = new (std::nothrow) JSAMPLE[size_t(width) * 3];
    if (!bitmap || !row) {
        jpeg_destroy_decompress(&jpeg);
        delete[] row;
        if (bitmap) {
            DeleteObject(bitmap);
        }
        return E_OUTOFMEMORY;
    }
    while (jpeg.output_scanline < jpeg.output_height) {
        int y = int(jpeg.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&jpeg, rows, 1) != 1) {
            break;
        }
        uint8_t* d = bits + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            d[x * 3 + 0] = row[x * 3 + 2];
            d[x * 3 + 1] = row[x * 3 + 1];
            d[x * 3 + 2] = row[x * 3 + 0];
        }
    }
    bool complete = jpeg.output_scanline == jpeg.output_height;
    if (complete) {
        jpeg_finish_decompress(&jpeg);
    }
    jpeg_destroy_decompress(&jpeg);
    delete[] row;
    if (!complete || errors.warnings) {
        DeleteObject(bitmap);
        return E_FAIL;
    }
    *out = bitmap;
    return S_OK;
}

struct MemoryReader {
    const BYTE* data;
    DWORD size;
    DWORD position;
};

int GifRead(GifFileType* gif, GifByteType* buffer, int wanted)
{
    MemoryReader* reader = static_cast<MemoryReader*>(gif->UserData);
    if (wanted <= 0) {
        return 0;
    }
    DWORD left = reader->size - reader->position;
    DWORD n = DWORD(wanted) < left ? DWORD(wanted) : left;
    std::memcpy(buffer, reader->data + reader->position, n);
    reader->position += n;
    return int(n);
}

bool IsGif(const BYTE* data, DWORD size)
{
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

void FillBgr(uint8_t* bits, size_t stride, int width, int height, COLORREF colour)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* d = bits + size_t(y) * stride + size_t(x) * 3;
            d[0] = GetBValue(colour);
            d[1] = GetGValue(colour);
            d[2] = GetRValue(colour);
        }
    }
}

// Reads the rows of the image whose descriptor was read into the bitmap, clipped to the screen. Rows come one at
// a time, so a damaged descriptor cannot make the decoder allocate more than one row.
HRESULT ReadGifImage(GifFileType* gif, int transparentIndex, uint8_t* bits, size_t stride, int width, int height)
{
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    GifPixelType* line = new (std::nothrow) GifPixelType[size_t(desc.Width)];
    if (!line) {
        return E_OUTOFMEMORY;
    }
    static const int INTERLACE_START[4] = {0, 4, 2, 1};
    static const int INTERLACE_STEP[4] = {8, 8, 4, 2};
    int passes = desc.Interlace ? 4 : 1;
    HRESULT result = S_OK;
    for (int pass = 0; pass < passes && result == S_OK; ++pass) {
        int first = desc.Interlace ? INTERLACE_START[pass] : 0;
        int step = desc.Interlace ? INTERLACE_STEP[pass] : 1;
        for (int y = first; y < desc.Height; y += step) {
            if (DGifGetLine(gif, line, desc.Width) == GIF_ERROR) {
                result = E_FAIL;
                break;
            }
            int sy = desc.Top + y;
            if (sy < 0 || sy >= height) {
                continue;
            }
            for (int x = 0; x < desc.Width; ++x) {
                int sx = desc.Left + x;
                int index = line[x];
                if (sx < 0 || sx >= width || index == transparentIndex || index >= map->ColorCount) {
                    continue;
                }
                const GifColorType& c = map->Colors[index];
                uint8_t* d = bits + size_t(sy) * stride + size_t(sx) * 3;
                d[0] = c.Blue;
                d[1] = c.Green;
                d[2] = c.Red;
            }
        }
    }
    delete[] line;
    return result;
}

// Reads records up to the first image descriptor, taking the transparent index from a graphic control block on
// the way; false when the stream ends first or is damaged.
bool FindGifImage(GifFileType* gif, int* transparentIndex)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return DGifGetImageDesc(gif) != GIF_ERROR;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            return false;  // the end of the stream without an image, or garbage
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control = {};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                *transparentIndex = control.TransparentColor;
            }
        }
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                return false;
            }
        }
    }
}

// The first image of the stream on its logical screen; transparent pixels and the screen around the image take
// the override colour. The screen is made only once an image that shows on it has been found.
HRESULT DecodeGif(const BYTE* data, DWORD size, int maxWidth, int maxHeight, COLORREF transparent, HBITMAP* out)
{
    MemoryReader reader = {data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, GifRead, &error);
    if (!gif) {
        return E_FAIL;
    }
    int width = gif->SWidth;
    int height = gif->SHeight;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    if (width <= 0 || height <= 0 || width > maxWidth || height > maxHeight || !FindGifImage(gif, &transparentIndex)) {
        DGifCloseFile(gif, &error);
        return E_FAIL;
    }
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // The part of the image on the screen, in 64 bits: the descriptor's corners are 16-bit each.
    int64_t left = desc.Left > 0 ? desc.Left : 0;
    int64_t top = desc.Top > 0 ? desc.Top : 0;
    int64_t right = int64_t(desc.Left) + desc.Width < width ? int64_t(desc.Left) + desc.Width : width;
    int64_t bottom = int64_t(desc.Top) + desc.Height < height ? int64_t(desc.Top) + desc.Height : height;
    uint64_t shown = right > left && bottom > top ? uint64_t(right - left) * uint64_t(bottom - top) : 0;
    uint64_t screen = uint64_t(width) * uint64_t(height);
    if (!map || desc.Width <= 0 || desc.Height <= 0 || desc.Width > LARGEST_SIDE || desc.Height > LARGEST_SIDE ||
        (screen > GIF_SMALL_SCREEN && screen > shown * GIF_SCREEN_PER_IMAGE)) {
        DGifCloseFile(gif, &error);
        return E_FAIL;
    }
    uint8_t* bits = nullptr;
    size_t stride = 0;
    HBITMAP bitmap = MakeBitmap(width, height, &bits, &stride);
    if (!bitmap) {
        DGifCloseFile(gif, &error);
        return E_OUTOFMEMORY;
    }
    FillBgr(bits, stride, width, height, transparent);
    HRESULT result = ReadGifImage(gif, transparentIndex, bits, stride, width, height);
    DGifCloseFile(gif, &error);
    if (result != S_OK) {
        DeleteObject(bitmap);
        return result;
    }
    *out = bitmap;
    return S_OK;
}

}  // namespace

HRESULT DecompressImageIndirect(DecompressImageInfo* info)
{
    if (!info || info->dwSize < sizeof(DecompressImageInfo) || !info->phBM) {
        return E_INVALIDARG;
    }
    *info->phBM = nullptr;
    if (!info->pbBuffer || info->dwBufferMax == 0) {
        return E_INVALIDARG;
    }
    // The data present in the buffer; never more than the buffer holds.
    DWORD size = info->dwBufferCurrent;
    if (size == 0 || size > info->dwBufferMax) {
        size = info->dwBufferMax;
    }
    if (testDecoder) {
        return testDecoder(info->pbBuffer, size, info->phBM);
    }
    int maxWidth = (info->iMaxWidth > 0 && info->iMaxWidth < LARGEST_SIDE) ? info->iMaxWidth : LARGEST_SIDE;
    int maxHeight = (info->iMaxHeight > 0 && info->iMaxHeight < LARGEST_SIDE) ? info->iMaxHeight : LARGEST_SIDE;
    if (IsJpeg(info->pbBuffer, size)) {
        return DecodeJpeg(info->pbBuffer, size, maxWidth, maxHeight, info->phBM);
    }
    if (IsGif(info->pbBuffer, size)) {
        return DecodeGif(info->pbBuffer, size, maxWidth, maxHeight, info->crTransparentOverride, info->phBM);
    }
    return E_FAIL;
}

void TestSetImageDecoder(TestImageDecoderProc decoder)
{
    testDecoder = decoder;
}

void DeviceResetDecoder(void)
{
    testDecoder = nullptr;
}
