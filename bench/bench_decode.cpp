// One-off work at load time: decoding a full-screen PNG and BMP into a surface, and inflating a sound entry
// of the archive.
#include <benchmark/benchmark.h>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/archive.h"
#include "framework/graphics_context.h"
#include "framework/image_decoder.h"
#include "framework/surface.h"
#include "platform/device/testing.h"
#include "platform/gapi.h"

namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 320;

// Fills the display state by hand, so no device is opened: 16-bit RGB565 with rows of 480 bytes,
// 240 pixels at 2 bytes each.
void OpenDisplay(GraphicsContext& context)
{
    DisplayState* state = context.GetState();
    state->displayProperties = GXDisplayProperties{WIDTH, HEIGHT, 2, 2 * WIDTH, 16, kfDirect | kfDirect565};
    state->displayOpen = 1;
}

// libpng calls this with each piece of its output; the string given to png_set_write_fn comes back
// through png_get_io_ptr and grows piece by piece.
void Append(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A smooth RGB picture, as backdrops are.
std::string MakePng()
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        return std::string();
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(WIDTH * 3);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            row[3 * x] = static_cast<png_byte>(x);
            row[3 * x + 1] = static_cast<png_byte>(y);
            row[3 * x + 2] = static_cast<png_byte>((x * y) >> 6);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Writes the low byte first on any host, as the BMP header and the archive built below want it: 54
// becomes 36 00 00 00 in hexadecimal.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

std::string MakeBmp()
{
    // BMP rows are padded to a multiple of four bytes. 240 pixels take 720, which is already one;
    // 241 would take 723 and round up to 724.
    const uint32_t stride = (WIDTH * 3 + 3) & ~3u;
    std::string out = "BM";
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header, so the whole
    // file is 54 + 720 * 320 = 230454 bytes.
    PutU32(out, 54 + stride * HEIGHT);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, WIDTH);
    PutU32(out, HEIGHT);
    // One plane and 24 bits a pixel, as two 16-bit values. The length 4 is given because the bytes
    // contain zeros, at which a plain C string would end.
    out += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) {
        PutU32(out, 0);
    }
    for (int y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < stride; ++x) {
            out.push_back(static_cast<char>(x ^ y));
        }
    }
    return out;
}

void BM_DecodePng240x320(benchmark::State& state)
{
    GraphicsContext context;
    OpenDisplay(context);
    const std::string png = MakePng();
    Surface surface(&context);
    for (auto _ : state) {
        // Each load starts from an empty surface, and giving up the previous picture is part of
        // the time measured.
        surface.Free();
        const HRESULT hr = LoadImageData(context.GetState(), 0, &surface, reinterpret_cast<const BYTE*>(png.data()),
                                         static_cast<uint32_t>(png.size()));
        if (hr != 0) {
            state.SkipWithError("decode failed");
        }
    }
    // The rate counts decoded RGB565 pixels, 153600 bytes a picture, and not the length of the
    // PNG, so it compares directly with the BMP rate.
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 2);
}
BENCHMARK(BM_DecodePng240x320);

void BM_DecodeBmp240x320(benchmark::State& state)
{
    GraphicsContext context;
    OpenDisplay(context);
    const std::string bmp = MakeBmp();
    Surface surface(&context);
    for (auto _ : state) {
        surface.Free();
        const HRESULT hr = LoadImageData(context.GetState(), 0, &surface, reinterpret_cast<const BYTE*>(bmp.data()),
                                         static_cast<uint32_t>(bmp.size()));
        if (hr != 0) {
            state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 2);
}
BENCHMARK(BM_DecodeBmp240x320);

// A one-entry archive: a second of 16-bit mono sound at 22050 Hz, zlib-packed.
void BM_InflateArchiveEntry(benchmark::State& state)
{
    std::string wave(44100, '\0');
    for (size_t i = 0; i < wave.size(); ++i) {
        wave[i] = static_cast<char>((i * 7) ^ (i >> 5));
    }
    // compressBound gives the worst case for the buffer; compress2 then writes the real length
    // back into packedLength, and the resize below cuts the rest off.
    uLongf packedLength = compressBound(static_cast<uLong>(wave.size()));
    std::string packed(packedLength, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(wave.data()),
              static_cast<uLong>(wave.size()), 9);
    packed.resize(packedLength);
    // Header, root "/" with one child "/sfx1.wav", its file block, then the data.
    std::string directory = std::string("\x01\x00\x01/", 4) + std::string("\xFF\xFF\x08sfx1.wav\x00", 12);
    // Taken before the three words below are appended, which the second 12 counts ahead: 12 bytes
    // of file header, 16 of directory so far and 12 to come put the data at byte 40.
    const uint32_t dataOffset = static_cast<uint32_t>(12 + directory.size() + 12);
    PutU32(directory, static_cast<uint32_t>(wave.size()));
    PutU32(directory, static_cast<uint32_t>(packed.size()));
    PutU32(directory, dataOffset);
    std::string file = "GDvf";
    PutU32(file, 1);
    // By now the directory is 28 bytes, so this gives 40 again, the same place as dataOffset.
    PutU32(file, static_cast<uint32_t>(12 + directory.size()));
    file += directory + packed;

    char folder[] = "/tmp/mindsprint-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the archive opens it.
    std::ofstream(std::string(folder) + "/sfx.dat", std::ios::binary) << file;
    TestSetProgramFolder(folder);
    Archive archive;
    if (archive.Open(u"sfx.dat") != 0) {
        state.SkipWithError("archive does not open");
        return;
    }
    for (auto _ : state) {
        ArchiveMemoryFile entry;
        if (entry.Open(&archive, u"/sfx1.wav") != 0) {
            state.SkipWithError("entry does not open");
        }
        ArchiveEntryData data{};
        entry.GetData(&data);
        benchmark::DoNotOptimize(data.data);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wave.size()));
    // Closed before the file is deleted; the folder goes last, as remove takes a directory only
    // when it is empty.
    archive.Close();
    TestClearProgramFolder();
    std::remove((std::string(folder) + "/sfx.dat").c_str());
    std::remove(folder);
}
BENCHMARK(BM_InflateArchiveEntry);

}  // namespace
