// The built MindSprint.dat read by the game's own readers: the pack lint over every form the code opens and every
// control it touches, on every display variant, and every font strip of the layouts built into a font.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/glyph_strip_font.h"
#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/bitmap_font.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/gapi.h"
#include "tests/support/harness.h"
#include "tests/support/pack_lint.h"
#include "tools/font_strip.h"
#include "tools/layout_gen.h"

namespace {

constexpr COLORREF KEY_COLOUR = 0xFF00FF;
// The same colour as read back from a 5-6-5 surface: red and blue keep their top five bits, so
// 0xFF becomes 0xF8. Pixels read from a strip are compared with this value, while the font builder
// is given the full one.
constexpr COLORREF KEY_COLOUR_READ = 0xF800F8;

// The screens the game picks its display variant from.
struct VariantScreen {
    int variant;
    int width;
    int height;
};
// The variant number is also the offset from a form's base id, so these numbers must match the
// order of the variants in the pack. Width and height are the bounds the control rectangles are
// checked against.
constexpr VariantScreen VARIANT_SCREENS[] = {{0, 480, 640}, {1, 240, 320}, {2, 320, 240},
                                             {3, 320, 320}, {4, 480, 800}, {5, 240, 400}};

std::u16string Wide(const char* text)
{
    // Each byte becomes one UTF-16 unit, which is right for plain ASCII paths only.
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

class BuiltPackTest : public harness::DeviceTest {
protected:
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        context.reset(new GraphicsContext());
        ASSERT_TRUE(context->IsValid());
        // The display is described by hand instead of being opened: 240 by 320 at 16 bits, so 2
        // bytes to the next pixel and 240 * 2 = 480 to the next row. It stays so for every
        // variant, as the tests load and read forms without presenting them.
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
        // The pack and the bank have to be ready before the form table, which is given both. A
        // failed assert here skips the test body, but TearDown still runs.
        ASSERT_EQ(pack.Open(Wide(MINDSPRINT_BINARY_DIR "/bin/MindSprint.dat").c_str()), 0)
            << "the data target builds bin/MindSprint.dat";
        ASSERT_EQ(bank.Init(context.get()), 1);
        ASSERT_EQ(table.Init(&pack, &bank, context.get()), 0);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the table, then the bank, and the context last.
        // displayOpen was set by hand, so it is cleared by hand before the context goes.
        table.Release();
        bank.Release();
        if (context) {
            context->GetState()->displayOpen = 0;
        }
        context.reset();
        harness::DeviceTest::TearDown();
    }

    // Builds the font of a strip the way the widgets do, and checks that every character of the order has a
    // glyph and every glyph but the space has ink.
    void ExpectFontBuilds(Surface* strip, const WCHAR* order, size_t orderLength)
    {
        // A failed ASSERT leaves only this helper; the test that called it carries on with its
        // next strip.
        ASSERT_NE(strip, nullptr);
        BitmapFont font(context.get());
        ASSERT_EQ(font.CreateCopy(strip), 0);
        ASSERT_EQ(font.BuildFromStrip(order, orderLength, KEY_COLOUR, 0, nullptr), 0);
        const FontMetrics& m = font.GetMetrics();
        ASSERT_TRUE(font.HasMetrics());
        EXPECT_EQ(m.hasMarkerRow, 1);
        for (size_t i = 0; i < orderLength; ++i) {
            // Metrics are indexed by the low byte of the character, so two characters of one order
            // must not share it: 0x0431 would land on 0x31, the place of "1".
            const int code = order[i] & 0xFF;
            SCOPED_TRACE("glyph " + std::to_string(i) + " code " + std::to_string(order[i]));
            ASSERT_GT(m.glyphWidth[code], 0);
            if (order[i] == u' ') {
                // A space is a marker run over blank columns.
                for (int x = m.glyphX[code]; x < m.glyphX[code] + m.glyphWidth[code]; ++x) {
                    // Row 0 holds the marker runs that give the glyph widths, so ink and blank are
                    // judged from row 1 down.
                    for (int y = 1; y < strip->GetHeight(); ++y) {
                        COLORREF c = 0;
                        ASSERT_EQ(strip->ReadPixel(x, y, &c), 0);
                        ASSERT_EQ(c, KEY_COLOUR_READ) << "at " << x << "," << y;
                    }
                }
                continue;
            }
            bool ink = false;
            // Both loops end at the first inked pixel, since one is enough to show that the glyph
            // is not empty.
            for (int x = m.glyphX[code]; x < m.glyphX[code] + m.glyphWidth[code] && !ink; ++x) {
                for (int y = 1; y < strip->GetHeight() && !ink; ++y) {
                    COLORREF c = 0;
                    ASSERT_EQ(strip->ReadPixel(x, y, &c), 0);
                    ink = c != KEY_COLOUR_READ;
                }
            }
            EXPECT_TRUE(ink);
        }
    }

    // A counter strip as the question counter reads it: a run per glyph from the blank to "9" in the mask's first
    // row, every glyph but the blank inked inside rows 1 to height - 2, and nothing in the last row.
    void ExpectCounterStrip(Surface* image, Surface* mask)
    {
        GlyphStripFont font;
        ASSERT_EQ(font.Build(image, mask), 1);
        // Codes 32 to 57 are the 26 characters from the space to "9", which take in the digits and
        // the slash of a text such as "10/10".
        for (int code = 32; code <= 57; ++code) {
            SCOPED_TRACE("code " + std::to_string(code));
            const GlyphSpan& span = font.GetSpan(code);
            // The loop below leaves out the last column of the span, so a width of 1 would leave
            // nothing to look at.
            ASSERT_GT(span.width, 1);
            bool ink = false;
            for (int x = span.x; x < span.x + span.width - 1; ++x) {
                // The last row is left out here because the loop at the end requires it to be
                // blank over the whole width.
                for (int y = 1; y < mask->GetHeight() - 1; ++y) {
                    COLORREF c = 0;
                    ASSERT_EQ(mask->ReadPixel(x, y, &c), 0);
                    ink = ink || c != 0;
                }
            }
            // Checks both ways: the space must have no ink, and every other code must have some.
            EXPECT_EQ(ink, code != 32);
        }
        for (int x = 0; x < mask->GetWidth(); ++x) {
            // Starts at 1 so that a zero can only come from the pixel read.
            COLORREF c = 1;
            ASSERT_EQ(mask->ReadPixel(x, mask->GetHeight() - 1, &c), 0);
            ASSERT_EQ(c, 0u) << "the last row stays blank, at " << x;
        }
    }

    // Declared first and so destroyed last, after the pack, bank and table that work with it.
    std::unique_ptr<GraphicsContext> context;
    ResourcePack pack;
    SpriteBank bank;
    FormTable table;
};

std::string Where(const PackLintForm& form, int variant, int control)
{
    return std::string(form.name) + ", variant " + std::to_string(variant) + ", control " + std::to_string(control);
}

// Goes through each form of the lint table on each of the six screens, and checks only the
// controls listed there. An ASSERT ends the whole test at its first failure, while an EXPECT notes
// it and moves on to the next control.
TEST_F(BuiltPackTest, EveryControlTheCodeTouchesHasTheKindItExpects)
{
    for (const PackLintForm& form : PACK_LINT_FORMS) {
        for (const VariantScreen& screen : VARIANT_SCREENS) {
            const LONG formId = static_cast<LONG>(form.base + screen.variant);
            SCOPED_TRACE(std::string(form.name) + ", variant " + std::to_string(screen.variant));
            ASSERT_EQ(table.LoadForm(formId), 0);
            const LONG formIndex = table.FindForm(formId);
            ASSERT_GE(formIndex, 0);
            for (int i = 0; i < form.controlCount; ++i) {
                const PackLintControl& want = form.controls[i];
                SCOPED_TRACE(Where(form, screen.variant, want.control));
                // Callbacks are found by index; every control keeps id = index so that any of them can be one.
                ASSERT_EQ(table.FindControl(formIndex, want.control), want.control);
                // No content reads as null.
                const ControlContent* content = table.GetControlContent(formId, want.control);
                // Worked out once for all the kinds below. The sprite is used only after a case
                // has asserted this, since the content may be null.
                const bool hasSprite =
                    content != nullptr && content->kind == ControlContentKind::Sprite && content->sprite != nullptr;
                ControlRect rect{};
                ASSERT_EQ(table.GetControlRect(&rect, formId, want.control), 1);
                switch (want.kind) {
                    case PackLintKind::Backdrop:
                        ASSERT_TRUE(hasSprite);
                        EXPECT_EQ(rect.x, 0);
                        EXPECT_EQ(rect.y, 0);
                        // A full-screen rectangle is one less than the screen each way: variant 1,
                        // at 240 by 320, expects 239 by 319. The drawn picture may be larger but
                        // not smaller.
                        EXPECT_EQ(rect.width, screen.width - 1);
                        EXPECT_EQ(rect.height, screen.height - 1);
                        EXPECT_GE(content->sprite->GetDrawnWidth(), screen.width - 1);
                        EXPECT_GE(content->sprite->GetDrawnHeight(), screen.height - 1);
                        break;
                    case PackLintKind::Sprite:
                        EXPECT_TRUE(hasSprite);
                        break;
                    case PackLintKind::Strip: {
                        ASSERT_TRUE(hasSprite);
                        Sprite* sprite = content->sprite;
                        // Extra frames are accepted; the table gives the least number the code
                        // needs.
                        ASSERT_GE(sprite->GetFrameCount(), static_cast<DWORD>(want.frames));
                        // A zero in the table means that no rate is laid down, and the pack's own
                        // value goes unchecked.
                        if (want.ticksPerFrame != 0) {
                            EXPECT_EQ(sprite->GetTicksPerFrame(), want.ticksPerFrame);
                        }
                        // The measure for the other frames: each must have this width and height,
                        // so the frame loop starts at 1.
                        Surface* first = sprite->GetCurrentImage();
                        ASSERT_NE(first, nullptr);
                        for (DWORD f = 1; f < sprite->GetFrameCount(); ++f) {
                            sprite->SetFrame(f);
                            Surface* image = sprite->GetCurrentImage();
                            ASSERT_NE(image, nullptr);
                            EXPECT_EQ(image->GetWidth(), first->GetWidth()) << "frame " << f;
                            EXPECT_EQ(image->GetHeight(), first->GetHeight()) << "frame " << f;
                        }
                        // The chosen frame stays with the sprite, so it is put back to 0 for later
                        // checks that read its current image, such as the sizeWithin bound below.
                        sprite->SetFrame(0);
                        break;
                    }
                    case PackLintKind::FontStrip: {
                        ASSERT_TRUE(hasSprite);
                        // A control without an order of its own uses the default one. Either ends
                        // in a zero character, which is not counted in the length.
                        const WCHAR* order = want.order != nullptr ? want.order : FONT_DEFAULT_ORDER;
                        size_t length = 0;
                        while (order[length] != 0) {
                            ++length;
                        }
                        ExpectFontBuilds(content->sprite->GetCurrentImage(), order, length);
                        break;
                    }
                    case PackLintKind::ScreenCallback:
                        // A callback control carries no picture in the pack, so null and empty
                        // content both pass; a sprite here fails the check.
                        EXPECT_TRUE(content == nullptr || content->IsEmpty());
                        EXPECT_EQ(rect.x, 0);
                        EXPECT_EQ(rect.y, 0);
                        EXPECT_EQ(rect.width, screen.width - 1);
                        EXPECT_EQ(rect.height, screen.height - 1);
                        break;
                    case PackLintKind::MaskedStrip: {
                        ASSERT_TRUE(hasSprite);
                        Sprite* sprite = content->sprite;
                        ASSERT_GE(sprite->GetFrameCount(), static_cast<DWORD>(want.frames));
                        if (want.ticksPerFrame != 0) {
                            EXPECT_EQ(sprite->GetTicksPerFrame(), want.ticksPerFrame);
                        }
                        // Starts at frame 0, unlike the plain strip, because each image is
                        // compared with its own mask and not with the first frame.
                        for (DWORD f = 0; f < sprite->GetFrameCount(); ++f) {
                            sprite->SetFrame(f);
                            Surface* image = sprite->GetCurrentImage();
                            Surface* mask = sprite->GetCurrentMask();
                            ASSERT_NE(image, nullptr) << "frame " << f;
                            ASSERT_NE(mask, nullptr) << "frame " << f << " needs a mask";
                            EXPECT_EQ(mask->GetWidth(), image->GetWidth());
                            EXPECT_EQ(mask->GetHeight(), image->GetHeight());
                        }
                        sprite->SetFrame(0);
                        break;
                    }
                    case PackLintKind::CounterStrip: {
                        ASSERT_TRUE(hasSprite);
                        Surface* image = content->sprite->GetCurrentImage();
                        Surface* mask = content->sprite->GetCurrentMask();
                        // Both are checked before the call, as the helper reads the mask's size
                        // and pixels directly.
                        ASSERT_NE(image, nullptr);
                        ASSERT_NE(mask, nullptr) << "the counter copies through its mask";
                        ExpectCounterStrip(image, mask);
                        break;
                    }
                    case PackLintKind::GridViewport:
                        // The lint must have nothing to report. The case then falls through on
                        // purpose, so a grid viewport also has to pass the plain checks: no
                        // content, a real size and a place inside the screen.
                        EXPECT_TRUE(harness::LintForm(table, context.get(), form, screen.variant, screen.width,
                                                      screen.height, want.control)
                                        .empty());
                        [[fallthrough]];
                    case PackLintKind::Plain:
                    case PackLintKind::Callback:
                        EXPECT_TRUE(content == nullptr || content->IsEmpty());
                        EXPECT_GT(rect.width, 0);
                        EXPECT_GT(rect.height, 0);
                        // The right and bottom edges may touch the screen's but not pass them: on
                        // a 240 wide screen, x 200 with width 40 passes and width 41 fails.
                        EXPECT_LE(rect.x + rect.width, screen.width);
                        EXPECT_LE(rect.y + rect.height, screen.height);
                        // A negative sizeWithin sets no bound. Otherwise it is another control of
                        // the same form, and this one may be no larger than that control's current
                        // image; 0 is a valid control number.
                        if (want.sizeWithin >= 0) {
                            const ControlContent* bound = table.GetControlContent(formId, want.sizeWithin);
                            ASSERT_TRUE(bound != nullptr && bound->sprite != nullptr);
                            EXPECT_LE(rect.width, bound->sprite->GetCurrentImage()->GetWidth());
                            EXPECT_LE(rect.height, bound->sprite->GetCurrentImage()->GetHeight());
                        }
                        break;
                }
            }
            // Each variant is unloaded before the next is loaded, so no more than one form is held
            // here at a time.
            table.UnloadForm(formId);
        }
    }
}

// Every item loads as what its id says: forms keep to their id range, everything else is a sprite.
TEST_F(BuiltPackTest, EveryItemLoadsWithTheGameReaders)
{
    // An empty pack would pass the loop below without checking anything.
    ASSERT_GT(pack.GetCount(), 0u);
    for (DWORD i = 0; i < pack.GetCount(); ++i) {
        const DWORD id = pack.IdAt(i);
        SCOPED_TRACE("item " + std::to_string(id));
        // Both ends belong to the form range, so 0x060004FF is read as a form and 0x06000500 as a
        // sprite.
        if (id >= 0x06000000u && id <= 0x060004FFu) {
            EXPECT_EQ(table.LoadForm(static_cast<LONG>(id)), 0);
            table.UnloadForm(static_cast<LONG>(id));
        } else {
            Sprite* sprite = nullptr;
            ASSERT_EQ(bank.LoadSprite(&pack, id, 0, &sprite, 0), 0);
            EXPECT_GE(sprite->GetFrameCount(), 1u);
            EXPECT_NE(sprite->GetCurrentImage(), nullptr);
        }
    }
}

// Every font strip the layouts declare, on every variant, as the game numbers its characters; and every glyph
// strip, a frame per character.
TEST_F(BuiltPackTest, EveryFontAndGlyphStripHoldsItsOrder)
{
    // The expected characters come from the layout sources, not from the pack, so a pack that no
    // longer matches its sources fails here.
    const std::string folder = MINDSPRINT_SOURCE_DIR "/assets/layouts";
    layout::Sources sources;
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // ".layout" is seven characters long. The size test keeps the subtraction from wrapping on
        // short names and passes over a file called just ".layout".
        if (name.size() > 7 && name.substr(name.size() - 7) == ".layout") {
            names.push_back(name);
        }
    }
    closedir(dir);
    // readdir gives names in no set order; sorting makes every run parse them alike and report the
    // same first error.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in(folder + "/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        layout::Parse(folder + "/" + name, text.str(), &sources);
    }
    // Runs once all the files have been parsed into the same sources, so the check covers them
    // together.
    layout::Check(&sources);
    // The message is built only when the assert fails, so errors[0] is never read from an empty
    // list.
    ASSERT_TRUE(sources.errors.empty()) << sources.errors[0];
    ASSERT_FALSE(sources.fonts.empty());
    for (const layout::Font& font : sources.fonts) {
        // "app" is the game's own numbering, codes 32..221; other orders are the characters themselves.
        std::u16string order;
        if (font.order == "app") {
            // Both ends count, which makes 190 characters.
            for (int code = 32; code <= 221; ++code) {
                order += static_cast<char16_t>(code);
            }
        } else {
            for (char32_t c : fontstrip::ResolveOrder(font.order)) {
                order += static_cast<char16_t>(c);
            }
        }
        for (const VariantScreen& screen : VARIANT_SCREENS) {
            SCOPED_TRACE("font " + font.name + ", variant " + std::to_string(screen.variant));
            Sprite* sprite = nullptr;
            // The sprite is loaded straight from the pack by its id, without opening a form that
            // uses it.
            ASSERT_EQ(bank.LoadSprite(&pack, layout::VariantId(font.base, screen.variant), 0, &sprite, 0), 0);
            if (font.counterStrip) {
                // A counter strip: the question counter's own font, read through its mask.
                ASSERT_EQ(sprite->GetFrameCount(), 1u);
                // The helper tests codes 32 to 57 whatever order the layout names, and the
                // continue keeps the marker-row checks away from this kind of strip.
                ExpectCounterStrip(sprite->GetCurrentImage(), sprite->GetCurrentMask());
                continue;
            }
            if (font.glyphFrames) {
                // A glyph strip: one frame per character, the last column of each magenta.
                ASSERT_EQ(sprite->GetFrameCount(), order.size());
                // The frame count was just asserted equal to the order's length, so order[f] stays
                // in range.
                for (DWORD f = 0; f < sprite->GetFrameCount(); ++f) {
                    sprite->SetFrame(f);
                    Surface* image = sprite->GetCurrentImage();
                    ASSERT_NE(image, nullptr);
                    for (int y = 0; y < image->GetHeight(); ++y) {
                        COLORREF c = 0;
                        ASSERT_EQ(image->ReadPixel(image->GetWidth() - 1, y, &c), 0);
                        // The underscore is left out of the colour check, so its ink may run into
                        // the last column. Its pixels are still read, and a failed read still
                        // fails the test.
                        if (order[f] != u'_') {
                            EXPECT_EQ(c, KEY_COLOUR_READ) << "frame " << f << " row " << y;
                        }
                    }
                }
                continue;
            }
            ExpectFontBuilds(sprite->GetCurrentImage(), order.c_str(), order.size());
        }
    }
}

// The question counter's widest text, "10/10", drawn at its place on the game screen ends before the restart button
// on every variant.
TEST_F(BuiltPackTest, TheQuestionCounterEndsBeforeTheRestartButton)
{
    for (const VariantScreen& screen : VARIANT_SCREENS) {
        SCOPED_TRACE("variant " + std::to_string(screen.variant));
        const LONG formId = FORM_PLAY_SCREEN + screen.variant;
        ASSERT_EQ(table.LoadForm(formId), 0);
        ControlRect place{}, restart{};
        // Control 23 gives the place where the text starts, 61 is the restart button and 69 holds
        // the strip with the glyphs. Only the x positions and widths are compared.
        ASSERT_EQ(table.GetControlRect(&place, formId, 23), 1);
        ASSERT_EQ(table.GetControlRect(&restart, formId, 61), 1);
        const ControlContent* content = table.GetControlContent(formId, 69);
        ASSERT_TRUE(content != nullptr && content->kind == ControlContentKind::Sprite && content->sprite != nullptr);
        GlyphStripFont font;
        ASSERT_EQ(font.Build(content->sprite->GetCurrentImage(), content->sprite->GetCurrentMask()), 1);
        int32_t width = 0;
        // The width is the sum of the five spans. With spans of 8 and a start at x 100 the text
        // ends at 140, so the button may begin at 140 but not at 139.
        for (char c : std::string("10/10")) {
            width += font.GetSpan(c).width;
        }
        EXPECT_LE(place.x + width, restart.x) << "the counter runs to x " << place.x + width;
    }
}

}  // namespace
