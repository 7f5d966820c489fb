// Form and sprite item bodies: every length is checked against the body before it is used, and bodies that the
// game's loaders cannot trust are refused.
#include <vector>

#include <gtest/gtest.h>

#include "forms/form_resource.h"
#include "forms/sprite_resource.h"
#include "tools/pack_writer.h"

namespace {

using packw::Bytes;

// Feeds hand-built form and sprite bodies to the two parsers and checks which are accepted and
// what the accepted ones yield. FormBody and SpriteBody take the stated counts and lengths apart
// from the data actually appended, so a body can claim more than it holds. The table tests run
// such bodies through the parser and compare only success with refusal. The other two tests encode
// well-formed items with the pack writer and check the parsed fields.
Bytes FormBody(uint32_t count, size_t records, uint32_t h2 = 0, uint32_t h3 = 0)
{
    // Five header words make 20 bytes, and each record adds six words, 24 bytes. One record
    // therefore gives 44 bytes.
    Bytes b;
    packw::PutWord(b, 0);
    packw::PutWord(b, 0);
    packw::PutWord(b, h2);
    packw::PutWord(b, h3);
    packw::PutWord(b, count);
    for (size_t i = 0; i < records; ++i) {
        for (int w = 0; w < 6; ++w) {
            packw::PutWord(b, uint32_t(i * 10 + w));
        }
    }
    return b;
}

TEST(FormItemTest, AcceptsOnlyBodiesThatHoldTheirRecords)
{
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
    };
    Bytes header19 = FormBody(0, 0);
    header19.pop_back();
    Bytes shortRecord = FormBody(1, 1);
    shortRecord.pop_back();
    Bytes longer = FormBody(2, 2);
    longer.resize(longer.size() + 7, 0xAB);
    // The limit is 128 records, tested on both sides. The tag is refused only when both header
    // words match; one of them alone is an ordinary form. Spare bytes after the last record are
    // allowed.
    const std::vector<Case> cases = {
        {"19 bytes", header19, false},
        {"no controls", FormBody(0, 0), true},
        {"one record a byte short", shortRecord, false},
        {"count above the records present", FormBody(3, 2), false},
        {"one record", FormBody(1, 1), true},
        {"128 records", FormBody(128, 128), true},
        {"129 records", FormBody(129, 129), false},
        {"surface tag", FormBody(1, 1, 12345, 67890), false},
        {"half of the tag", FormBody(1, 1, 12345, 0), true},
        {"longer than needed", longer, true},
        {"huge count", FormBody(0xFFFFFFFFu, 0), false},
    };
    for (const Case& c : cases) {
        FormResource out;
        EXPECT_EQ(ParseFormResource(c.body.data(), uint32_t(c.body.size()), &out) == 0, c.ok) << c.what;
    }
}

TEST(FormItemTest, CopiesSignedRecordFields)
{
    packw::Form form;
    // The fields run x, y, width, height, sprite id, control id. The sprite id of -1 has to come
    // out equal to CONTROL_NO_SPRITE.
    form.controls = {{-5, 7, 239, 319, -1, 0}, {1, 2, 3, 4, 0x01000001, 1}};
    Bytes body = packw::EncodeForm(form);
    FormResource out;
    ASSERT_EQ(ParseFormResource(body.data(), uint32_t(body.size()), &out), 0);
    ASSERT_EQ(out.controlCount, 2u);
    EXPECT_EQ(out.records[0].x, -5);
    EXPECT_EQ(out.records[0].spriteId, CONTROL_NO_SPRITE);
    EXPECT_EQ(out.records[1].spriteId, 0x01000001);
    EXPECT_EQ(out.records[1].height, 4);
    EXPECT_EQ(out.records[1].controlId, 1);
}

// A sprite body with one frame record per entry: {image length, image bytes present, mask length, mask bytes}.
struct RawFrame {
    uint32_t li;
    size_t imagePresent;
    uint32_t mi;
    size_t maskPresent;
};

// Writes a 12-byte header, then for each frame an image length, image bytes, mask length and mask
// bytes. cutMaskWord drops the last two bytes, which splits the mask length word only if the last
// frame has no mask bytes.
Bytes SpriteBody(uint32_t count, const std::vector<RawFrame>& frames, bool cutMaskWord = false)
{
    Bytes b;
    packw::PutWord(b, 1);
    packw::PutWord(b, 500);
    packw::PutWord(b, count);
    for (const RawFrame& f : frames) {
        packw::PutWord(b, f.li);
        b.insert(b.end(), f.imagePresent, 0x11);
        packw::PutWord(b, f.mi);
        b.insert(b.end(), f.maskPresent, 0x22);
    }
    if (cutMaskWord) {
        b.resize(b.size() - 2);
    }
    return b;
}

TEST(SpriteItemTest, ChecksEveryFrameRecordAgainstTheBody)
{
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
    };
    std::vector<RawFrame> eighty(80, RawFrame{2, 2, 0, 0});
    std::vector<RawFrame> eightyOne(81, RawFrame{2, 2, 0, 0});
    // The wrapping mask length is the subtle case: the mask would start at 12 + 4 + 3 + 4 = 23,
    // and 23 + 0xFFFFFFFF is 22 in 32 bits, which looks as if it fits the 23-byte body. The image
    // length 0xFFFFFFF0 wraps likewise, from offset 16 to 0.
    const std::vector<Case> cases = {
        {"header cut short", Bytes(11, 0), false},
        {"no frames", SpriteBody(0, {}), true},
        {"one frame with a mask", SpriteBody(1, {{3, 3, 2, 2}}), true},
        {"image length past the body", SpriteBody(1, {{0xFFFFFFF0u, 3, 0, 0}}), false},
        {"mask length word cut", SpriteBody(1, {{3, 3, 0, 0}}, true), false},
        {"mask length past the body", SpriteBody(1, {{3, 3, 9, 8}}), false},
        {"mask length that wraps", SpriteBody(1, {{3, 3, 0xFFFFFFFFu, 0}}), false},
        {"count above the records present", SpriteBody(2, {{3, 3, 0, 0}}), false},
        {"80 frames", SpriteBody(80, eighty), true},
        {"81 frames", SpriteBody(81, eightyOne), false},
    };
    for (const Case& c : cases) {
        SpriteResourceInfo info;
        EXPECT_EQ(ParseSpriteResource(c.body.data(), uint32_t(c.body.size()), 0, &info) == 0, c.ok) << c.what;
    }
}

TEST(SpriteItemTest, SplitsFramesAndMasks)
{
    packw::Sprite sprite;
    sprite.playMode = 4;
    sprite.ticksPerFrame = 0;
    // The frames differ in length, so the second is found only if both lengths of the first are
    // stepped over correctly. Its empty mask must come back as a null pointer.
    sprite.frames = {{Bytes{1, 2, 3}, Bytes{}}, {Bytes{4}, Bytes{5, 6}}};
    Bytes body = packw::EncodeSprite(sprite);
    SpriteResourceInfo info;
    // A frame limit of 0 means no limit: both frames are returned.
    ASSERT_EQ(ParseSpriteResource(body.data(), uint32_t(body.size()), 0, &info), 0);
    EXPECT_EQ(info.playMode, 4u);
    EXPECT_EQ(info.ticksPerFrame, 0u);
    ASSERT_EQ(info.frameCount, 2u);
    EXPECT_EQ(info.frames[0].imageLength, 3u);
    EXPECT_EQ(info.frames[0].image[2], 3);
    EXPECT_EQ(info.frames[0].mask, nullptr);
    EXPECT_EQ(info.frames[1].image[0], 4);
    ASSERT_EQ(info.frames[1].maskLength, 2u);
    EXPECT_EQ(info.frames[1].mask[1], 6);
    // A frame limit takes the first frames only.
    ASSERT_EQ(ParseSpriteResource(body.data(), uint32_t(body.size()), 1, &info), 0);
    EXPECT_EQ(info.frameCount, 1u);
}

}  // namespace
