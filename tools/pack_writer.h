// Writes "EDF" data packs byte for byte as the game's reader reads them: header, index, items; and the bodies of
// form items and sprite items. Also small image encoders (24-bit BMP, PNG) for tools and test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packw {

using Bytes = std::vector<uint8_t>;

struct Control {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t spriteId = -1;  // -1: no content
    int32_t controlId = 0;
};

struct Form {
    uint32_t id = 0;
    std::vector<Control> controls;
    uint32_t header[4] = {0, 0, 0, 0};  // h0..h3; the game ignores h0 and h1, and h2/h3 must not be the surface tag
};

struct Frame {
    Bytes image;  // an encoded PNG or BMP
    Bytes mask;   // empty: no mask
};

struct Sprite {
    uint32_t id = 0;
    uint32_t playMode = 0;
    uint32_t ticksPerFrame = 1;
    std::vector<Frame> frames;
};

void PutWord(Bytes& out, uint32_t value);
void SetWord(Bytes& out, size_t at, uint32_t value);

// Item bodies: 20 + 24 n bytes for a form; 12 + the frame records for a sprite.
Bytes EncodeForm(const Form& form);
Bytes EncodeSprite(const Sprite& sprite);

// A pack of items, laid out as header (284 bytes), index (12 bytes per entry, in the order added), then each item's
// length word and body in the same order. The same items give the same bytes.
class PackWriter {
public:
    void SetVersion(const std::string& fiveCharacters);
    void AddItem(uint32_t id, const Bytes& body, uint32_t value = 0);
    void AddForm(const Form& form) { AddItem(form.id, EncodeForm(form)); }
    void AddSprite(const Sprite& sprite) { AddItem(sprite.id, EncodeSprite(sprite)); }
    size_t ItemCount() const { return items.size(); }
    Bytes Build() const;
    // Writes Build() to a host file; false with a message on failure.
    bool WriteFile(const std::string& path, std::string* error) const;

private:
    struct Item {
        uint32_t id;
        uint32_t value;
        Bytes body;
    };
    std::string version = "01.00";
    std::vector<Item> items;
};

// Images for frames and masks. Pixels are 0x00BBGGRR, row by row from the top.
Bytes EncodeBmp24(int width, int height, const std::vector<uint32_t>& pixels);
Bytes EncodePng(int width, int height, const std::vector<uint32_t>& pixels);

struct ImageInfo {
    bool ok = false;
    bool png = false;
    bool interlaced = false;
    int width = 0;
    int height = 0;
};
// Reads the size of a PNG (from its IHDR) or a BMP (from its info header) without decoding it.
ImageInfo ProbeImage(const Bytes& data);

bool ReadHostFile(const std::string& path, Bytes* out);

}  // namespace packw
