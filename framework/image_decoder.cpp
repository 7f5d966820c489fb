// The image decoders: format dispatch, PNG through libpng 1.6, BMP (plain and RLE) with every header field,
// palette index, row, run and delta checked, and the system decoder's bitmap copied in through GDI.
#include "framework/image_decoder.h"

#include <png.h>

#include <array>
#include <cstring>
#include <new>

#include "framework/graphics_context.h"
#include "framework/result.h"
#include "framework/surface.h"
#include "platform/gdi.h"

namespace {

// Builds the value from single bytes, low byte first, so the data may lie at any alignment: 0x36
// 0x01 gives 0x0136, or 310.
uint16_t ReadU16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const BYTE* p)
{
    return static_cast<uint32_t>(ReadU16(p)) | (static_cast<uint32_t>(ReadU16(p + 2)) << 16);
}

// Writes logical pixels of a locked surface by index steps, forming addresses only for pixels inside it.
struct PixelWriter {
    // Address of logical pixel (0, 0). The steps are signed, so on a turned surface the other
    // pixels may lie before it in memory.
    BYTE* origin;
    ptrdiff_t xStep;  // in bytes
    ptrdiff_t yStep;
    int32_t width;
    int32_t height;

    // Takes 64-bit coordinates, so a long series of runs or deltas cannot wrap round and land back
    // inside the image.
    void Put(int64_t x, int64_t y, uint16_t colour) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        // Copied as bytes, so the address needs no particular alignment.
        std::memcpy(origin + x * xStep + y * yStep, &colour, sizeof colour);
    }
};

PixelWriter WriterFor(const LockedPixels& locked)
{
    return PixelWriter{static_cast<BYTE*>(locked.pixels), locked.xPitch, locked.yPitch, locked.width, locked.height};
}

// ---------------------------------------------------------------------------------------------------------------
// PNG

bool ReadMemory(MemoryReader* reader, BYTE* destination, size_t count)
{
    if (reader == nullptr || destination == nullptr) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    // Testing position first keeps the subtraction from wrapping. With size 100 and position 90, a
    // request for 20 exceeds the 10 bytes left and is refused without moving the position.
    if (reader->position > reader->size || count > reader->size - reader->position) {
        return false;
    }
    std::memcpy(destination, reader->data + reader->position, count);
    reader->position += static_cast<uint32_t>(count);
    return true;
}

// libpng gives this callback no return value, so a short read has to be raised as an error.
// png_error does not return: it goes through PngErrorHandler to the jump point in RunPng.
void PngReadCallback(png_structp png, png_bytep destination, size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (!ReadMemory(reader, destination, count)) {
        png_error(png, "Read Error");
    }
}

// Silent handlers: an error still jumps back to LoadPng's jump point; warnings are dropped.
[[noreturn]] void PngErrorHandler(png_structp png, png_const_charp)
{
    // The value 1 makes setjmp in RunPng return nonzero, which selects its error branch.
    png_longjmp(png, 1);
}

void PngWarningHandler(png_structp, png_const_charp) {}

// The part of LoadPng that libpng may leave by a jump. It holds only plain pointers and flags, which the caller
// releases after it returns, so nothing with a destructor is skipped.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    png_bytep row = nullptr;
    bool locked = false;
};

// Reads the header, sets up the conversion to four bytes a pixel, creates and locks the surface,
// then copies row by row. The caller must have created png and info, and must unlock the surface
// and free the row afterwards, whichever way this returns.
HRESULT RunPng(PngJob* job, uint32_t flags, Surface* surface, MemoryReader* reader)
{
    png_structp png = job->png;
    png_infop info = job->info;
    // The jump point must lie in a function that is still running when an error strikes, so it is
    // set before the first read. After a jump only a constant is returned, because locals changed
    // since setjmp can no longer be relied on.
    if (setjmp(png_jmpbuf(png))) {
        return FW_E_BAD_IMAGE;
    }
    png_set_read_fn(png, reader, PngReadCallback);
    // With these limits png_read_info itself raises an error for larger images.
    png_set_user_limits(png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // Interlaced images are refused because the loop below reads each row once and writes it as
    // final.
    if (width == 0 || height == 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE ||
        interlace != PNG_INTERLACE_NONE) {
        return FW_E_BAD_IMAGE;
    }

    // Every row becomes red, green, blue, alpha (or 0xFF) bytes.
    png_set_strip_16(png);
    // Depths below 8 would pack several pixels into a byte; this spreads them to one byte each.
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE && depth < 9) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    // A transparent colour or palette alpha becomes a real alpha channel, so the filler below is
    // not added to such images.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Adds a fourth byte only where there is no alpha channel, so opaque images read as fully
    // opaque in the alpha mask case too.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformations above: it updates info to describe the converted rows, which
    // the size test below relies on.
    png_read_update_info(png, info);
    // Guards the row buffer, which is allocated as width * 4 bytes. A 100-pixel row must come out
    // as 400 bytes, or png_read_row would not match the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        return FW_E_BAD_IMAGE;
    }

    // Comes after the header and row checks, so an image they refuse never touches the surface.
    HRESULT hr = surface->Create(flags | SURFACE_CLEAR, static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (FAILED(hr)) {
        return hr;
    }
    LockedPixels locked{};
    hr = surface->LockPixels(&locked);
    if (FAILED(hr)) {
        return hr;
    }
    // Noted in the job at once, so that LoadPng still unlocks the surface if a later row read
    // jumps out.
    job->locked = true;
    // Kept in the job rather than in a local, so LoadPng can free it after a jump. The nothrow
    // form avoids an exception passing through here.
    job->row = static_cast<png_bytep>(::operator new(static_cast<size_t>(width) * 4, std::nothrow));
    if (job->row == nullptr) {
        return E_OUTOFMEMORY;
    }

    // PixelWriter stores 16-bit words, so only a 565 layout may be handed to it.
    if (locked.format == LOCKED_FORMAT_565) {
        const PixelWriter writer = WriterFor(locked);
        const bool alphaMask = (flags & SURFACE_ALPHA_MASK) != 0;
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, job->row, nullptr);
            const png_bytep p = job->row;
            for (png_uint_32 x = 0; x < width; ++x) {
                const png_bytep px = p + 4 * x;
                // A mask surface stores the alpha as a grey level and drops the image's colours:
                // alpha 255 gives 0xFFFF, alpha 128 gives 0x8410 and alpha 0 gives 0.
                const uint16_t colour = alphaMask ? PackRgb565(px[3], px[3], px[3]) : PackRgb565(px[0], px[1], px[2]);
                writer.Put(x, y, colour);
            }
        }
    }
    return S_OK;
}

}  // namespace

// Owns everything that RunPng may leave behind by a jump: the libpng structures, the lock and the
// row buffer are all released here, on success and failure alike.
HRESULT LoadPng(DisplayState*, uint32_t flags, Surface* surface, const BYTE* data, uint32_t size)
{
    if (surface == nullptr || data == nullptr || size == 0) {
        return E_INVALIDARG;
    }
    MemoryReader reader{data, size, 0};
    PngJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorHandler, PngWarningHandler);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    if (job.info != nullptr) {
        job.endInfo = png_create_info_struct(job.png);
    }
    // Stands as the result when one of the three creations above failed, since each depends on the
    // one before.
    HRESULT hr = E_OUTOFMEMORY;
    if (job.endInfo != nullptr) {
        hr = RunPng(&job, flags, surface, &reader);
    }
    if (job.locked) {
        const HRESULT unlocked = surface->UnlockPixels();
        // An unlock failure is reported only if decoding succeeded; otherwise the first error is
        // kept.
        if (SUCCEEDED(hr) && FAILED(unlocked)) {
            hr = unlocked;
        }
    }
    ::operator delete(job.row);
    if (job.png != nullptr) {
        png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, job.endInfo ? &job.endInfo : nullptr);
    }
    return hr;
}

// ---------------------------------------------------------------------------------------------------------------
// BMP

namespace {

constexpr uint32_t BMP_FILE_HEADER_SIZE = 14;
constexpr uint32_t BMP_INFO_HEADER_SIZE = 40;

// The pixel data: reads past its end are refused, so a short file only leaves pixels black.
struct BmpStream {
    const BYTE* data;
    uint64_t size;
    uint64_t position;

    // Position may already lie past the end, after padding was skipped, so it is compared before
    // the subtraction.
    bool Has(uint64_t count) const { return position <= size && count <= size - position; }
    // Does not check anything itself; a successful Has must cover the byte first.
    BYTE Next() { return data[position++]; }
};

struct BmpImage {
    int32_t width;
    int32_t height;
    uint32_t bitCount;
    uint32_t compression;
    std::array<uint16_t, 256> colours;  // packed palette; indices past the palette stay black
};

// The logical row of stored row r: rows are stored bottom-up.
int64_t RowOf(const BmpImage& image, int64_t r)
{
    // In an image 10 rows high, stored row 0 is logical row 9. A row past the top comes out
    // negative, and Put drops it.
    return static_cast<int64_t>(image.height) - 1 - r;
}

void DecodeUncompressed(const BmpImage& image, const BYTE* data, uint64_t dataSize, uint64_t pixelStart,
                        const PixelWriter& writer)
{
    // Rows are padded to a multiple of 4 bytes. A 24-bit row of 5 pixels has 120 bits: (120 + 31)
    // >> 3 is 18, and clearing the low two bits gives 16, enough for its 15 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(image.width) * image.bitCount + 31) >> 3) & ~uint64_t{3};
    for (int64_t r = 0; r < image.height; ++r) {
        const uint64_t rowStart = pixelStart + static_cast<uint64_t>(r) * stride;
        // Later rows start further on still, so none of them can have data either.
        if (rowStart >= dataSize) {
            return;
        }
        const uint64_t available = dataSize - rowStart;  // a cut row decodes as far as its bytes go
        const BYTE* row = data + rowStart;
        const int64_t y = RowOf(image, r);
        for (int64_t x = 0; x < image.width; ++x) {
            switch (image.bitCount) {
                case 1: {
                    const uint64_t at = static_cast<uint64_t>(x) >> 3;
                    if (at >= available) {
                        return;
                    }
                    // The leftmost pixel is the highest bit: x = 0 shifts by 7 and x = 7 by 0.
                    writer.Put(x, y, image.colours[(row[at] >> (7 - (x & 7))) & 1]);
                    break;
                }
                case 4: {
                    const uint64_t at = static_cast<uint64_t>(x) >> 1;
                    if (at >= available) {
                        return;
                    }
                    // Even pixels take the high nibble, odd ones the low nibble of the same byte.
                    writer.Put(x, y, image.colours[(x & 1) ? (row[at] & 0x0F) : (row[at] >> 4)]);
                    break;
                }
                case 8: {
                    if (static_cast<uint64_t>(x) >= available) {
                        return;
                    }
                    writer.Put(x, y, image.colours[row[x]]);
                    break;
                }
                case 24: {
                    const uint64_t at = static_cast<uint64_t>(x) * 3;
                    if (at + 3 > available) {
                        return;
                    }
                    // The file stores blue, green, red, so the bytes are passed in reverse.
                    writer.Put(x, y, PackRgb565(row[at + 2], row[at + 1], row[at]));
                    break;
                }
                default:
                    return;
            }
        }
    }
}

// RLE8 (8 bits) and RLE4 (4 bits). Runs and deltas past the image are clipped; a stream that ends without an
// end-of-bitmap ends the image.
void DecodeRle(const BmpImage& image, const BYTE* data, uint64_t dataSize, uint64_t pixelStart,
               const PixelWriter& writer)
{
    const bool four = image.bitCount == 4;
    BmpStream in{data, dataSize, pixelStart};
    int64_t x = 0;
    int64_t r = 0;
    // Each pass consumes at least the two bytes tested here, so the loop ends on any input, even
    // one that never finishes a row.
    while (r < image.height && in.Has(2)) {
        const uint32_t count = in.Next();
        const uint32_t value = in.Next();
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i) {
                // An RLE4 run alternates its two nibbles: count 5 with value 0x12 draws indices 1,
                // 2, 1, 2, 1.
                const uint32_t index = four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
                writer.Put(x + i, RowOf(image, r), image.colours[index]);
            }
            // The position does not wrap at the right edge. Further runs are clipped until an end
            // of line or a delta changes the row.
            x += count;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            r += 1;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta: right, then up
            if (!in.Has(2)) {
                return;
            }
            // The bytes 3 and 2 move 3 pixels right and 2 stored rows on, and the skipped pixels
            // keep their cleared value.
            x += in.Next();
            r += in.Next();
        } else {  // an absolute run of `value` pixels, padded to a 16-bit boundary
            // True when the run fills an odd number of bytes. In RLE4, 5 or 6 pixels take 3 bytes
            // and need a pad byte, while 7 or 8 take 4 and need none.
            const bool pad = four ? (value % 4 == 1 || value % 4 == 2) : (value % 2 == 1);
            for (uint32_t i = 0; i < value; ++i) {
                uint32_t index = 0;
                if (four) {
                    if ((i & 1) == 0) {
                        if (!in.Has(1)) {
                            return;
                        }
                        // Looks at the byte without consuming it; the odd pixel that follows takes
                        // the low nibble and moves on. That is why only the even step has to test
                        // for data.
                        index = in.data[in.position] >> 4;
                    } else {
                        index = in.Next() & 0x0F;
                    }
                } else {
                    if (!in.Has(1)) {
                        return;
                    }
                    index = in.Next();
                }
                writer.Put(x + i, RowOf(image, r), image.colours[index]);
            }
            if (four && (value & 1)) {
                in.position += 1;  // the last byte's low nibble is unused
            }
            // This may step past the end of the data, which the next Has then reports.
            if (pad) {
                in.position += 1;
            }
            x += value;
        }
    }
}

}  // namespace

// Checks the headers, works out where palette and pixels lie, then creates and locks the surface
// and picks a decoder. Once the lock is held, each way out must unlock.
HRESULT LoadBmp(DisplayState*, uint32_t flags, Surface* surface, const BYTE* data, uint32_t size, int mode)
{
    if (data == nullptr || size == 0) {
        return E_INVALIDARG;
    }
    if (surface == nullptr) {
        return E_INVALIDARG;
    }
    const bool fileForm = (mode & BMP_MODE_INFO_HEADER) == 0;
    const uint32_t headerAt = fileForm ? BMP_FILE_HEADER_SIZE : 0;
    // At least 54 bytes with the file header, 40 without, so the fixed header fields read below
    // lie inside the data.
    if (size < headerAt + BMP_INFO_HEADER_SIZE) {
        return FW_E_BAD_IMAGE;
    }
    uint64_t pixelStart = 0;
    if (fileForm) {
        // The file header gives the pixel offset from the start of the file; without that header
        // it is computed from the palette size further down.
        pixelStart = ReadU32(data + 10);
        if (pixelStart == 0 || pixelStart >= size) {
            return FW_E_BAD_IMAGE;
        }
    }
    const BYTE* header = data + headerAt;
    // The palette follows the header, whatever its version; the short OS/2 header is not understood.
    const uint32_t headerSize = ReadU32(header);
    // The subtraction cannot wrap, because the size test above ensured more than headerAt bytes.
    if (headerSize < BMP_INFO_HEADER_SIZE || headerSize > size - headerAt) {
        return FW_E_BAD_IMAGE;
    }
    const uint64_t paletteAt = static_cast<uint64_t>(headerAt) + headerSize;

    BmpImage image{};
    image.width = static_cast<int32_t>(ReadU32(header + 4));
    image.height = static_cast<int32_t>(ReadU32(header + 8));
    image.bitCount = ReadU16(header + 14);
    image.compression = ReadU32(header + 16);
    const uint32_t colourCount = ReadU32(header + 32);
    // Height is read as signed, so a top-down bitmap, stored with a negative height, is refused
    // here. That lets RowOf assume bottom-up rows.
    if (image.width <= 0 || image.height <= 0 || image.width > IMAGE_MAX_SIDE || image.height > IMAGE_MAX_SIDE) {
        return FW_E_BAD_IMAGE;
    }

    uint64_t entries = 0;
    if (image.bitCount <= 8) {
        // A count of zero stands for the full palette of the depth, so 4 bits give 16 entries.
        entries = colourCount != 0 ? colourCount : (uint64_t{1} << image.bitCount);
    } else if (image.compression == BI_BITFIELDS) {
        // The three colour masks take 4 bytes each after the header, so they count as three
        // entries.
        entries = static_cast<uint64_t>(colourCount) + 3;
    }
    if (!fileForm) {
        // With a 40-byte header and a full 8-bit palette the pixels start at 40 + 256 * 4 = 1064.
        // The 64-bit sum cannot overflow, whatever count the header claims.
        pixelStart = paletteAt + entries * 4;
        if (pixelStart >= size) {
            return FW_E_BAD_IMAGE;
        }
    }

    // SURFACE_CLEAR matters here, as the decoders leave pixels without data untouched.
    HRESULT hr = surface->Create(flags | SURFACE_CLEAR, image.width, image.height);
    if (FAILED(hr)) {
        return hr;
    }
    LockedPixels locked{};
    hr = surface->LockPixels(&locked);
    if (FAILED(hr)) {
        return hr;
    }

    const bool paletted = image.bitCount == 1 || image.bitCount == 4 || image.bitCount == 8;
    if ((paletted && entries == 0) || image.bitCount == 16 || image.bitCount == 32) {
        surface->UnlockPixels();
        return FW_E_BAD_IMAGE;
    }
    // Only the entries that lie inside the data are used.
    if (paletted) {
        // The header's count may exceed 256, so the array size bounds the loop as well.
        for (uint64_t i = 0; i < entries && i < image.colours.size(); ++i) {
            const uint64_t at = paletteAt + i * 4;
            if (at + 4 > size) {
                break;
            }
            // A palette entry is blue, green, red and a fourth byte that is ignored.
            image.colours[i] = PackRgb565(data[at + 2], data[at + 1], data[at]);
        }
    }

    if (locked.format == LOCKED_FORMAT_565) {
        const PixelWriter writer = WriterFor(locked);
        if (image.compression == BI_RLE8 || image.compression == BI_RLE4) {
            const bool matches = (image.compression == BI_RLE8 && image.bitCount == 8) ||
                                 (image.compression == BI_RLE4 && image.bitCount == 4);
            // RLE8 goes only with 8 bits and RLE4 only with 4; any other pairing draws nothing,
            // and the surface stays cleared.
            if (matches) {
                DecodeRle(image, data, size, pixelStart, writer);
            }
        } else {
            DecodeUncompressed(image, data, size, pixelStart, writer);
        }
    }
    return surface->UnlockPixels();
}

// ---------------------------------------------------------------------------------------------------------------
// The system decoder

namespace {

// The whole image is already in the buffer, so the decoder's data request copies nothing.
DWORD DecompressGetData(LPSTR, DWORD bufferMax, LPARAM)
{
    // Reports the full buffer as available.
    return bufferMax;
}

void DecompressProgress(void*, BOOL, LPARAM) {}

}  // namespace

HBITMAP DecompressToBitmap(const BYTE* data, uint32_t size, COLORREF transparent)
{
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info{};
    info.dwSize = sizeof(DecompressImageInfo);
    // The structure's field is not const, hence the cast.
    info.pbBuffer = const_cast<BYTE*>(data);
    info.dwBufferMax = size;
    // Current equals maximum: the data is complete from the start.
    info.dwBufferCurrent = size;
    info.phBM = &bitmap;
    info.ppImageRender = nullptr;
    info.iBitDepth = 24;
    info.lParam = 0;
    info.hdc = nullptr;
    info.iScale = 100;
    info.iMaxWidth = IMAGE_MAX_SIDE;
    info.iMaxHeight = IMAGE_MAX_SIDE;
    info.pfnGetData = DecompressGetData;
    info.pfnImageProgress = DecompressProgress;
    info.crTransparentOverride = transparent;
    // On success the bitmap belongs to the caller, who must free it with DeleteObject.
    if (FAILED(DecompressImageIndirect(&info))) {
        return nullptr;
    }
    return bitmap;
}

HRESULT CopyBitmapToSurface(uint32_t flags, Surface* surface, HBITMAP bitmap)
{
    if (surface == nullptr || bitmap == nullptr) {
        return E_INVALIDARG;
    }
    BITMAP record{};
    if (GetObjectW(bitmap, sizeof record, &record) == 0) {
        return FW_E_BAD_IMAGE;
    }
    if (record.bmWidth <= 0 || record.bmHeight <= 0 || record.bmWidth > IMAGE_MAX_SIDE ||
        record.bmHeight > IMAGE_MAX_SIDE) {
        return FW_E_BAD_IMAGE;
    }
    // No clearing is asked for, since the blit below covers the whole surface.
    HRESULT hr = surface->Create(flags, record.bmWidth, record.bmHeight);
    if (FAILED(hr)) {
        return hr;
    }
    HDC dc = nullptr;
    hr = surface->BeginGdiAccess(&dc);
    if (FAILED(hr)) {
        return hr;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) {
        // The access opened above must be ended on this path too.
        surface->EndGdiAccess(dc);
        return E_OUTOFMEMORY;
    }
    SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, record.bmWidth, record.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so this one goes
    // before the caller deletes the bitmap.
    DeleteDC(memory);
    return surface->EndGdiAccess(dc);
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

HRESULT LoadImageData(DisplayState* state, uint32_t flags, Surface* surface, const BYTE* data, uint32_t size)
{
    if (surface == nullptr || data == nullptr || size == 0) {
        return E_INVALIDARG;
    }
    // png_sig_cmp returns 0 on a match and needs all 8 signature bytes present.
    if (size >= 8 && png_sig_cmp(data, 0, 8) == 0) {
        return LoadPng(state, flags, surface, data, size);
    }
    // Data marked as BMP stays with LoadBmp: if it is refused there, the system decoder is not
    // tried.
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        return LoadBmp(state, flags, surface, data, size, BMP_MODE_FILE);
    }
    // Remains 0 if the surface sets no colour.
    COLORREF key = 0;
    surface->GetTransparentColor(&key);
    HBITMAP bitmap = DecompressToBitmap(data, size, key);
    if (bitmap == nullptr) {
        return FW_E_BAD_IMAGE;
    }
    const HRESULT hr = CopyBitmapToSurface(flags, surface, bitmap);
    // The pixels have been copied or the copy has failed; either way the bitmap is no longer
    // needed.
    DeleteObject(bitmap);
    return hr;
}

int32_t GetOrientedPixelOffset(DisplayState* state, int32_t width, int32_t height)
{
    if (state == nullptr) {
        return 0;
    }
    // Only a scratch descriptor is laid out, so no pixels are allocated.
    SurfaceDescriptor layout{};
    layout.width = width;
    layout.height = height;
    LayoutOffscreenSurface(state, &layout);
    return layout.origin;
}
