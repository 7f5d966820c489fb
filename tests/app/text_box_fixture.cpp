// The help form fixture: its controls in record order, the frame pieces with full masks and the fixed-width font.
#include "tests/app/text_box_fixture.h"

#include "app/play_controller.h"
#include "tools/archive_writer.h"

namespace textboxtest {

namespace {

// Builds the sprites and form record of one help form in memory, and separately writes a small
// sound archive. AddHelpForm numbers its sprites from a base that depends on the variant, makes
// their pictures through SolidFrame, OneFrame and FixedFontSprite, then lays ten controls that
// refer to those sprites by id. WriteSoundArchive wraps five Tone waves. Nothing is kept here
// between calls: the results live in the caller's writer or in the written file.
constexpr uint32_t FIXTURE_SPRITE_BASE = 0x01000800;
constexpr COLORREF MARKER = 0xFFFFFF;
constexpr COLORREF KEY = 0xFF00FF;
constexpr COLORREF MASK_FULL = 0xFFFFFF;
constexpr int GLYPHS = 190;

packw::Frame SolidFrame(int width, int height, COLORREF colour)
{
    packw::Frame frame;
    frame.image = packw::EncodeBmp24(width, height, std::vector<uint32_t>(size_t(width) * height, colour));
    frame.mask = packw::EncodeBmp24(width, height, std::vector<uint32_t>(size_t(width) * height, MASK_FULL));
    return frame;
}

packw::Sprite OneFrame(uint32_t id, packw::Frame frame)
{
    packw::Sprite sprite;
    sprite.id = id;
    sprite.ticksPerFrame = 500;
    sprite.frames.push_back(std::move(frame));
    return sprite;
}

// A sprite of -1 means a control without a picture, as for the target and the text area.
packw::Control Place(const ControlRect& r, int32_t sprite, int32_t id)
{
    packw::Control c;
    c.x = r.x;
    c.y = r.y;
    c.width = r.width;
    c.height = r.height;
    c.spriteId = sprite;
    c.controlId = id;
    return c;
}

// A 44-byte PCM header, then mono 16-bit samples at 44100 Hz, all of one value. For 441 frames the
// data takes 882 bytes, the RIFF size is 36 + 882 = 918 and the sound lasts 10 ms.
std::string Tone(int frames, int16_t value)
{
    std::string data;
    for (int i = 0; i < frames; ++i) {
        archive::PutU16(data, static_cast<uint16_t>(value));
    }
    std::string wav = "RIFF";
    archive::PutU32(wav, static_cast<uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    archive::PutU32(wav, 16);
    archive::PutU16(wav, 1);
    archive::PutU16(wav, 1);
    archive::PutU32(wav, 44100);
    archive::PutU32(wav, 44100 * 2);
    archive::PutU16(wav, 2);
    archive::PutU16(wav, 16);
    wav += "data";
    archive::PutU32(wav, static_cast<uint32_t>(data.size()));
    return wav + data;
}

}  // namespace

packw::Sprite FixedFontSprite(uint32_t id)
{
    // 190 glyphs of 4 + 1 columns make 950 pixels. Glyph 2 has its marker run at x = 10 to 13; x =
    // 14 keeps the key colour and parts it from glyph 3.
    const int width = GLYPHS * (GLYPH_WIDTH + 1);
    std::vector<uint32_t> pixels(size_t(width) * FONT_HEIGHT, KEY);
    for (int g = 0; g < GLYPHS; ++g) {
        for (int x = g * (GLYPH_WIDTH + 1); x < g * (GLYPH_WIDTH + 1) + GLYPH_WIDTH; ++x) {
            pixels[size_t(x)] = MARKER;
            // The space (the first glyph) is a marker run over blank columns.
            for (int y = 1; y < FONT_HEIGHT && g > 0; ++y) {
                pixels[size_t(y) * width + x] = INK_COLOUR;
            }
        }
    }
    packw::Sprite sprite;
    sprite.id = id;
    sprite.ticksPerFrame = 500;
    packw::Frame frame;
    frame.image = packw::EncodeBmp24(width, FONT_HEIGHT, pixels);
    sprite.frames.push_back(std::move(frame));
    return sprite;
}

void AddHelpForm(packw::PackWriter* writer, int variant, const HelpFormData& data)
{
    // Variants lie 16 ids apart and use at most six, so several can share a pack: variant 1 takes
    // 0x01000810 to 0x01000815.
    const uint32_t base = FIXTURE_SPRITE_BASE + 16u * static_cast<uint32_t>(variant);
    const uint32_t font = base + 0;
    const uint32_t bottom = base + 1;
    const uint32_t left = base + 2;
    const uint32_t top = base + 3;
    const uint32_t right = base + 4;
    const uint32_t corners = base + 5;
    // Control 2 below tests the same flag, so that it does not name a sprite the pack lacks.
    if (data.font) {
        writer->AddSprite(FixedFontSprite(font));
    }
    writer->AddSprite(OneFrame(bottom, SolidFrame(data.edgeLength, data.bottomHeight, BOTTOM_COLOUR)));
    writer->AddSprite(OneFrame(left, SolidFrame(data.sideWidth, data.edgeLength, LEFT_COLOUR)));
    writer->AddSprite(OneFrame(top, SolidFrame(data.edgeLength, data.topHeight, TOP_COLOUR)));
    // The right edge's first pixel is the box's fill.
    packw::Frame rightFrame = SolidFrame(data.sideWidth, data.edgeLength, RIGHT_COLOUR);
    std::vector<uint32_t> rightPixels(size_t(data.sideWidth) * data.edgeLength, RIGHT_COLOUR);
    // Needs a side width and an edge length of at least 1. Only the image is encoded anew; the
    // full mask from SolidFrame stays.
    rightPixels[0] = FILL_COLOUR;
    rightFrame.image = packw::EncodeBmp24(data.sideWidth, data.edgeLength, rightPixels);
    writer->AddSprite(OneFrame(right, rightFrame));
    packw::Sprite cornerSprite;
    cornerSprite.id = corners;
    cornerSprite.ticksPerFrame = 500;
    // The frame order is top-left, top-right, bottom-left, bottom-right, which the corner probes
    // of the box test rely on.
    for (COLORREF colour : CORNER_COLOURS) {
        cornerSprite.frames.push_back(SolidFrame(data.cornerWidth, data.cornerHeight, colour));
    }
    writer->AddSprite(cornerSprite);

    // x = 240 is the first column past a 240-pixel screen, so these controls supply pictures
    // without showing at their own place.
    const ControlRect away{240, 0, 1, 1};
    packw::Form form;
    form.id = static_cast<uint32_t>(FORM_PLAY_HELP + variant);
    // The last argument equals the control's position in the list; the box's id table refers to
    // these numbers.
    form.controls.push_back(Place(data.target, -1, 0));
    form.controls.push_back(Place(ControlRect{0, 0, 1, 1}, -1, 1));
    form.controls.push_back(Place(away, data.font ? static_cast<int32_t>(font) : -1, 2));
    form.controls.push_back(Place(data.area, -1, 3));
    form.controls.push_back(Place(data.area, -1, 4));
    form.controls.push_back(Place(away, static_cast<int32_t>(bottom), 5));
    form.controls.push_back(Place(away, static_cast<int32_t>(left), 6));
    form.controls.push_back(Place(away, static_cast<int32_t>(top), 7));
    form.controls.push_back(Place(away, static_cast<int32_t>(right), 8));
    form.controls.push_back(Place(away, static_cast<int32_t>(corners), 9));
    writer->AddForm(form);
}

bool WriteSoundArchive(const std::string& path)
{
    archive::ArchiveWriter writer;
    int16_t value = 1000;
    for (const char* entry : {"/sfx1.wav", "/sfx2.wav", "/counter1.wav", "/counter2.wav", "/typing.wav"}) {
        if (!writer.Add(entry, Tone(441, value), false)) {
            return false;
        }
        value = static_cast<int16_t>(value + 1000);
    }
    std::string error;
    return writer.WriteFile(path, error);
}

}  // namespace textboxtest
