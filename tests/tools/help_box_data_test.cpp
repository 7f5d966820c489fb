// The help form of the built pack on every display variant: the frame pieces are long enough for the box the text
// area allows, the text keeps to the fill, and the font's ink stands out from the fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/pack_lint_table.h"
#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/gapi.h"
#include "tests/support/harness.h"

namespace {

constexpr COLORREF KEY_READ = 0xF800F8;
// The difference in brightness (0..255) below which ink on the fill is hard to read.
constexpr int MIN_BRIGHTNESS_GAP = 100;

int Brightness(COLORREF c)
{
    const int r = static_cast<int>(c & 0xFF);
    const int g = static_cast<int>((c >> 8) & 0xFF);
    const int b = static_cast<int>((c >> 16) & 0xFF);
    return (299 * r + 587 * g + 114 * b) / 1000;
}

class HelpBoxDataTest : public harness::DeviceTest {
protected:
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        context.reset(new GraphicsContext());
        ASSERT_TRUE(context->IsValid());
        DisplayState* state = context->GetState();
        state->displayProperties.cxWidth = 240;
        state->displayProperties.cyHeight = 320;
        state->displayProperties.cbxPitch = 2;
        state->displayProperties.cbyPitch = 480;
        state->displayProperties.cBPP = 16;
        state->displayProperties.ffFormat = kfDirect | kfDirect565;
        state->currentOrientation = ORIENTATION_0;
        state->requestedOrientation = ORIENTATION_0;
        state->displayOpen = 1;
        const std::u16string path = Utf8ToUtf16(MINDSPRINT_BINARY_DIR "/bin/MindSprint.dat");
        ASSERT_EQ(pack.Open(path.c_str()), 0) << "the data target builds bin/MindSprint.dat";
        ASSERT_EQ(bank.Init(context.get()), 1);
        ASSERT_EQ(table.Init(&pack, &bank, context.get()), 0);
    }
    void TearDown() override
    {
        table.Release();
        bank.Release();
        if (context) {
            context->GetState()->displayOpen = 0;
        }
        context.reset();
        harness::DeviceTest::TearDown();
    }
    Surface* Image(LONG form, LONG control, DWORD frame = 0)
    {
        const ControlContent* content = table.GetControlContent(form, control);
        if (content == nullptr || content->kind != ControlContentKind::Sprite || content->sprite == nullptr) {
            return nullptr;
        }
        content->sprite->SetFrame(frame);
        return content->sprite->GetCurrentImage();
    }

    std::unique_ptr<GraphicsContext> context;
    ResourcePack pack;
    SpriteBank bank;
    FormTable table;
};

TEST_F(HelpBoxDataTest, TheFrameFitsTheBoxAndTheTextKeepsToTheFill)
{
    for (int variant = 0; variant < 6; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        const LONG form = static_cast<LONG>(FORM_PLAY_HELP_BASE) + variant;
        ASSERT_EQ(table.LoadForm(form), 0);
        Surface* bottom = Image(form, 5);
        Surface* left = Image(form, 6);
        Surface* top = Image(form, 7);
        Surface* right = Image(form, 8);
        Surface* font = Image(form, 2);
        ASSERT_TRUE(bottom && left && top && right && font);
        ControlRect area{};
        ASSERT_EQ(table.GetControlRect(&area, form, 3), 1);

        const int innerWidth = area.width - left->GetWidth() - right->GetWidth();
        const int innerHeight = area.height - top->GetHeight() - bottom->GetHeight();
        const int d = top->GetHeight() / 2;
        EXPECT_GE(top->GetWidth(), innerWidth + 2 * d);
        EXPECT_GE(bottom->GetWidth(), innerWidth + 2 * d);
        EXPECT_GE(left->GetHeight(), innerHeight + 2 * d);
        EXPECT_GE(right->GetHeight(), innerHeight + 2 * d);
        // At least one line a page.
        EXPECT_GE(innerHeight, font->GetHeight());

        // Lines start m left of the interior and k above it: within the fill, which reaches d past it.
        Surface* corners[4] = {};
        for (DWORD c = 0; c < 4; ++c) {
            corners[c] = Image(form, 9, c);
            ASSERT_NE(corners[c], nullptr);
        }
        const int m = corners[0]->GetWidth() / 2;
        const int k = corners[0]->GetHeight() - 2;
        EXPECT_LE(m, d);
        EXPECT_LE(k, d);
        EXPECT_GE(k, 0);

        // The fill is the right edge's first pixel; the font's ink, its most common colour below the marker row
        // (the glyphs' cores; their rims blend), must stand out from it.
        COLORREF fill = 0;
        ASSERT_EQ(right->ReadPixel(0, 0, &fill), 0);
        std::map<COLORREF, int> colours;
        for (int y = 1; y < font->GetHeight(); ++y) {
            for (int x = 0; x < font->GetWidth(); ++x) {
                COLORREF c = 0;
                ASSERT_EQ(font->ReadPixel(x, y, &c), 0);
                if (c != KEY_READ) {
                    ++colours[c];
                }
            }
        }
        ASSERT_FALSE(colours.empty());
        const auto ink = std::max_element(colours.begin(), colours.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_GE(std::abs(Brightness(ink->first) - Brightness(fill)), MIN_BRIGHTNESS_GAP)
            << "ink " << std::hex << ink->first << " on fill " << fill;
        table.UnloadForm(form);
    }
}

}  // namespace
