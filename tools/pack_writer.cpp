// The pack writer: the exact byte layout the game's ResourcePack, FormTable and SpriteBank read.
#include "tools/pack_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace packw {

namespace {

constexpr size_t HEADER_SIZE = 284;
constexpr size_t ENTRY_SIZE = 12;

// Two readers for two byte orders: PNG stores its sizes with the high byte first, BMP with the low
// byte first. Each byte is widened before the shift, so a high byte of 0x80 or more does not shift
// into the sign of an int.
uint32_t ReadBE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t ReadLE(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Called by libpng for each piece of output. The pointer it fetches is the Bytes that EncodePng
// passed to png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

}  // namespace

// Appends the low byte first, whatever the host's own order: 284, or 0x11C, becomes 1C 01 00 00.
void PutWord(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 24));
}

// Overwrites four bytes that must exist already; out is not grown, so at + 3 has to lie inside it.
void SetWord(Bytes& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
    out[at + 2] = uint8_t(v >> 16);
    out[at + 3] = uint8_t(v >> 24);
}

Bytes EncodeForm(const Form& form)
{
    Bytes b;
    for (uint32_t h : form.header) {
        PutWord(b, h);
    }
    PutWord(b, uint32_t(form.controls.size()));
    // Negative values keep their 32 bits, so a sprite id of -1 is written as FF FF FF FF. The
    // field order is the record's layout and differs from an alphabetical or id-first one.
    for (const Control& c : form.controls) {
        PutWord(b, uint32_t(c.x));
        PutWord(b, uint32_t(c.y));
        PutWord(b, uint32_t(c.width));
        PutWord(b, uint32_t(c.height));
        PutWord(b, uint32_t(c.spriteId));
        PutWord(b, uint32_t(c.controlId));
    }
    return b;
}

Bytes EncodeSprite(const Sprite& sprite)
{
    Bytes b;
    PutWord(b, sprite.playMode);
    PutWord(b, sprite.ticksPerFrame);
    PutWord(b, uint32_t(sprite.frames.size()));
    for (const Frame& f : sprite.frames) {
        PutWord(b, uint32_t(f.image.size()));
        b.insert(b.end(), f.image.begin(), f.image.end());
        // The mask's length is written even when it is 0, since the next frame's record starts
        // right after it. One frame with a 100-byte image and no mask makes a body of 12 + 4 + 100
        // + 4 = 120 bytes.
        PutWord(b, uint32_t(f.mask.size()));
        b.insert(b.end(), f.mask.begin(), f.mask.end());
    }
    return b;
}

void PackWriter::SetVersion(const std::string& v)
{
    version = v;
}

// Keeps a copy of the body. Ids are not compared here; for a parsed description CheckIds has done
// that.
void PackWriter::AddItem(uint32_t id, const Bytes& body, uint32_t value)
{
    items.push_back({id, value, body});
}

Bytes PackWriter::Build() const
{
    // The header starts as zeros, and what is not set below stays zero.
    Bytes out(HEADER_SIZE, 0);
    out[0] = 'E';
    out[1] = 'D';
    out[2] = 'F';
    // The version takes bytes 3 to 7. A longer text is cut after five characters, a shorter one
    // leaves zeros.
    for (size_t i = 0; i < 5 && i < version.size(); ++i) {
        out[3 + i] = uint8_t(version[i]);
    }
    SetWord(out, 16, uint32_t(items.size()));
    SetWord(out, 20, uint32_t(HEADER_SIZE));
    // Offsets count from the start of the file and point at an item's length word, hence the extra
    // 4 per item. With two items and a first body of 44 bytes, the first offset is 284 + 24 = 308
    // and the second 308 + 4 + 44 = 356.
    size_t offset = HEADER_SIZE + ENTRY_SIZE * items.size();
    for (const Item& item : items) {
        PutWord(out, item.id);
        PutWord(out, item.value);
        PutWord(out, uint32_t(offset));
        offset += 4 + item.body.size();
    }
    // Must go through the items in the same order as the index loop, or the offsets written there
    // point at the wrong bodies.
    for (const Item& item : items) {
        PutWord(out, uint32_t(item.body.size()));
        out.insert(out.end(), item.body.begin(), item.body.end());
    }
    return out;
}

// Replaces an existing file. error may be null if the caller does not want the message.
bool PackWriter::WriteFile(const std::string& path, std::string* error) const
{
    Bytes bytes = Build();
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        if (error) {
            *error = path + ": cannot create the file";
        }
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        if (error) {
            *error = path + ": write failed";
        }
        return false;
    }
    return true;
}

// pixels must hold at least width * height entries; the count is not checked.
Bytes EncodeBmp24(int width, int height, const std::vector<uint32_t>& pixels)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    // The 54 below is the 14-byte file header plus the 40-byte info header.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(height);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    PutWord(b, 54 + imageBytes);
    PutWord(b, 0);
    PutWord(b, 54);
    PutWord(b, 40);
    PutWord(b, uint32_t(width));
    PutWord(b, uint32_t(height));  // positive: bottom-up rows
    b.push_back(1);
    b.push_back(0);
    b.push_back(24);
    b.push_back(0);
    PutWord(b, 0);  // no compression
    PutWord(b, imageBytes);
    PutWord(b, 2835);
    PutWord(b, 2835);
    PutWord(b, 0);
    PutWord(b, 0);
    // The bottom row goes first, to match the positive height in the header.
    for (int y = height - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            uint32_t c = pixels[size_t(y) * size_t(width) + size_t(x)];
            b.push_back(uint8_t(c >> 16));  // blue
            b.push_back(uint8_t(c >> 8));   // green
            b.push_back(uint8_t(c));        // red
        }
        while (b.size() - start < rowBytes) {
            b.push_back(0);
        }
    }
    return b;
}

// Returns empty bytes if libpng fails. As in EncodeBmp24, pixels must hold width * height entries.
Bytes EncodePng(int width, int height, const std::vector<uint32_t>& pixels)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back to this setjmp, which
    // then returns non-zero and leads to the clean-up.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return Bytes();
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = pixels[size_t(y) * size_t(width) + size_t(x)];
            // PNG wants red first, and red is the low byte of a pixel; the BMP above takes the
            // same bytes in the opposite order.
            row[size_t(x) * 3] = png_byte(c);
            row[size_t(x) * 3 + 1] = png_byte(c >> 8);
            row[size_t(x) * 3 + 2] = png_byte(c >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

ImageInfo ProbeImage(const Bytes& d)
{
    ImageInfo info;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 33 bytes are the signature (8) and a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. That puts the width at 16, the height at 20 and the interlace method at 28.
    if (d.size() >= 33 && std::memcmp(d.data(), signature, 8) == 0 && std::memcmp(d.data() + 12, "IHDR", 4) == 0) {
        info.png = true;
        info.width = int(ReadBE(d.data() + 16));
        info.height = int(ReadBE(d.data() + 20));
        info.interlaced = d[28] != 0;
        info.ok = info.width > 0 && info.height > 0;
        return info;
    }
    // The height field ends at byte 26, so shorter data cannot be measured. Data of neither kind
    // returns with ok still false.
    if (d.size() >= 26 && d[0] == 'B' && d[1] == 'M') {
        info.width = int(ReadLE(d.data() + 18));
        info.height = int(ReadLE(d.data() + 22));
        info.ok = info.width > 0 && info.height > 0;  // top-down (negative height) rows are refused by the game
    }
    return info;
}

// Has the signature of FileReader, so it can be passed to ParseSources. An empty file counts as
// read and gives empty bytes, which ProbeImage then refuses.
bool ReadHostFile(const std::string& path, Bytes* out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace packw
