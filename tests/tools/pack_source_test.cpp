// The pack description reader: a description becomes the items the game reads, one form per variant, and every
// authoring fault the game would hide (a blank screen, a callback that never draws) stops the build with its line.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/pack_source.h"
#include "tools/pack_writer.h"

namespace {

using packw::Bytes;

// Shared between the fixture and ReadFromMap, which is passed as a plain function and carries no
// state of its own. The static map outlives each test, so SetUp has to clear it.
std::map<std::string, Bytes>& Files()
{
    static std::map<std::string, Bytes> files;
    return files;
}

// A path missing from the map counts as an unreadable file, which the missing image case relies
// on.
bool ReadFromMap(const std::string& path, Bytes* out)
{
    auto it = Files().find(path);
    if (it == Files().end()) {
        return false;
    }
    *out = it->second;
    return true;
}

Bytes Png(int w, int h)
{
    return packw::EncodePng(w, h, std::vector<uint32_t>(size_t(w * h), 0xFF00FF));
}

class PackSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files().clear();
        Files()["art/a.png"] = Png(4, 3);
        Files()["art/b.png"] = Png(4, 3);
        Files()["art/small.png"] = Png(2, 2);
        Bytes interlaced = Png(4, 3);
        // Byte 28 of a PNG is the interlace method: 8 bytes of signature, 8 of chunk length and
        // type, then 13 header bytes, of which it is the last. The chunk's checksum no longer
        // matches, yet the expected error is the one about interlacing.
        interlaced[28] = 1;
        Files()["art/interlaced.png"] = interlaced;
        Files()["art/text.txt"] = Bytes{'h', 'i'};
    }
    // The source lies in art, so a frame named a.png is looked up as art/a.png, and messages start
    // with art/screen.pack.
    packw::SourceResult Parse(const std::string& text)
    {
        return packw::ParseSources({{"art/screen.pack", text}}, ReadFromMap);
    }
};

// A form's id is its base plus the variant number, so 0x6000350 with variants 1 and 2 gives
// 0x6000351 and 0x6000352. The plain rectangle serves both variants unless a prefixed one replaces
// it, hence the widths 239 and 319.
TEST_F(PackSourceTest, DescriptionBecomesItemsPerVariant)
{
    const std::string text =
        "# a screen\n"
        "sprite icons 0x01000001\n"
        "  mode loop-backward\n"
        "  ticks 500\n"
        "  frame a.png\n"
        "  frame b.png mask a.png\n"
        "\n"
        "form main 0x6000350\n"
        "  variants 1 2\n"
        "  control 0 icons 0,0,239,319 2:0,0,319,239\n"
        "  control 1 -     5,6,7,010\n";
    packw::SourceResult r = Parse(text);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(r.sprites.size(), 1u);
    EXPECT_EQ(r.sprites[0].sprite.playMode, 4u);
    EXPECT_EQ(r.sprites[0].sprite.ticksPerFrame, 500u);
    ASSERT_EQ(r.sprites[0].sprite.frames.size(), 2u);
    EXPECT_TRUE(r.sprites[0].sprite.frames[0].mask.empty());
    // The mask is the file's PNG bytes, taken over unchanged.
    EXPECT_EQ(r.sprites[0].sprite.frames[1].mask, Files()["art/a.png"]);
    ASSERT_EQ(r.forms.size(), 2u);
    EXPECT_EQ(r.forms[0].form.id, 0x6000351u);
    EXPECT_EQ(r.forms[1].form.id, 0x6000352u);
    EXPECT_EQ(r.forms[0].form.controls[0].width, 239);
    EXPECT_EQ(r.forms[1].form.controls[0].width, 319);
    EXPECT_EQ(r.forms[0].form.controls[0].spriteId, 0x01000001);
    EXPECT_EQ(r.forms[1].form.controls[1].spriteId, -1);
    EXPECT_EQ(r.forms[1].form.controls[1].y, 6);
    EXPECT_EQ(r.forms[1].form.controls[1].height, 10) << "a leading zero is still decimal";

    // The same description gives the same bytes.
    packw::PackWriter a;
    packw::PackWriter b;
    packw::AddToPack(r, &a);
    // Parsing again instead of reusing r puts the reader under the comparison as well as the
    // writer.
    packw::AddToPack(Parse(text), &b);
    EXPECT_EQ(a.Build(), b.Build());
    EXPECT_EQ(a.ItemCount(), 3u);
}

TEST_F(PackSourceTest, AuthoringFaultsStopTheBuildAtTheirLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // the start of the first message
    };
    const std::string sprite = "sprite s 0x100\n  frame a.png\n";
    // The id 0xFFFFFFFF has the same 32 bits as -1, the mark of a control without a sprite. The
    // width 4294967296 is 2 to the power 32 and would become 0 if it were cut to 32 bits.
    const std::vector<Case> cases = {
        {"duplicate id", sprite + "sprite t 0x100\n  frame a.png\n", "art/screen.pack:3: sprite 't' has the id 0x100"},
        {"form and sprite collide", sprite + "form f 0x100\n  control 0 s 0,0,1,1\n",
         "art/screen.pack:3: form 'f' has the id 0x100"},
        {"variant id collides", sprite + "form f 0xFE\n  variants 1 2\n  control 0 - 0,0,1,1\n",
         "art/screen.pack:3: form 'f' variant 2 has the id 0x100"},
        {"control id is not its index", "form f 0x6000000\n  control 0 - 0,0,1,1\n  control 2 - 0,0,1,1\n",
         "art/screen.pack:3: control id 2 is not its record index 1"},
        {"unknown sprite", "form f 0x6000000\n  control 0 nothing 0,0,1,1\n",
         "art/screen.pack:2: unknown sprite 'nothing'"},
        {"unknown sprite id", "form f 0x6000000\n  control 0 0x77 0,0,1,1\n",
         "art/screen.pack:2: sprite 0x77 is not in the pack"},
        {"variant without rectangle", "form f 0x6000000\n  variants 1 2\n  control 0 - 1:0,0,1,1\n",
         "art/screen.pack:3: no rectangle for variant 2"},
        {"frames of two sizes", "sprite s 1\n  frame a.png\n  frame small.png\n",
         "art/screen.pack:3: frame is 2x2, the sprite's first frame 4x3"},
        {"mask of another size", "sprite s 1\n  frame a.png mask small.png\n",
         "art/screen.pack:2: mask is 2x2, its frame 4x3"},
        {"interlaced", "sprite s 1\n  frame interlaced.png\n", "art/screen.pack:2: 'art/interlaced.png' is interlaced"},
        {"missing image", "sprite s 1\n  frame none.png\n", "art/screen.pack:2: cannot read 'art/none.png'"},
        {"not an image", "sprite s 1\n  frame text.txt\n", "art/screen.pack:2: 'art/text.txt' is not a PNG or BMP"},
        {"sprite without frames", "sprite s 1\n  ticks 3\n", "art/screen.pack:1: sprite 's' has no frames"},
        {"the none id", "sprite s 0xFFFFFFFF\n  frame a.png\n", "art/screen.pack:1: sprite 's' uses the id"},
        {"unknown mode", "sprite s 1\n  mode sideways\n  frame a.png\n", "art/screen.pack:2: unknown play mode"},
        {"line outside a block", "control 0 - 0,0,1,1\n", "art/screen.pack:1: 'control' outside"},
        {"bad rectangle", "form f 0x6000000\n  control 0 - 0,0,1\n", "art/screen.pack:2: bad rectangle"},
        {"rectangle past 32 bits", "form f 0x6000000\n  control 0 - 0,0,4294967296,1\n",
         "art/screen.pack:2: bad rectangle"},
    };
    for (const Case& c : cases) {
        packw::SourceResult r = Parse(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        ASSERT_FALSE(r.errors.empty()) << c.what;
        // Compares the start alone, so a case may leave out the wording that follows; later
        // messages are not checked.
        EXPECT_EQ(r.errors[0].substr(0, c.error.size()), c.error) << c.what << ": " << r.errors[0];
    }
    // More than 80 frames and 128 controls.
    std::string many = "sprite s 1\n";
    for (int i = 0; i < 81; ++i) {
        many += "  frame a.png\n";
    }
    EXPECT_EQ(Parse(many).errors.at(0), "art/screen.pack:82: more than 80 frames");
    std::string wide = "form f 0x6000000\n";
    for (int i = 0; i < 129; ++i) {
        wide += "  control " + std::to_string(i) + " - 0,0,1,1\n";
    }
    EXPECT_EQ(Parse(wide).errors.at(0), "art/screen.pack:130: more than 128 controls");
}

}  // namespace
