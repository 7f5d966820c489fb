// The help text box over the form layer: word wrap into lines and pages, the page turns and box sizes, and the
// frames it draws on the fake clock: the opening delay, the typewriter with its sound, the blinking "..." and the
// frame pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/gapi.h"
#include "platform/soundkit.h"
#include "tests/app/text_box_fixture.h"
#include "tests/support/harness.h"

namespace {

using namespace textboxtest;

// Drives a TextBox through a TrainerApp, its graphics context and a FormManager, and checks both
// the layout table and the pixels drawn. OpenBox writes a pack with the synthetic form, opens it
// and attaches the box; DrawFrame has the form layer draw into an off-screen surface, which Pixel
// and InkedCells read back. The layout comes from a static call, so tests keep a reference to it
// while they replace the box. Pixel tests call Show and ShowText first, then draw past the opening
// delay.
constexpr LONG HELP_FORM = FORM_PLAY_HELP + 1;
// After the form id come control numbers of the fixture's form, among them 2 for the font, 0 for
// the target, 3 for the text area, 7, 6, 5 and 8 for the top, left, bottom and right edges, and 9
// for the corners.
const TextBoxIds PLAY_HELP_IDS = {HELP_FORM, 2, 0, 1, -1, -1, 3, 7, 6, 5, 8, 9};

AppConfig BoxConfig()
{
    AppConfig config;
    config.title = u"TextBoxTest";
    return config;
}

class TextBoxTest : public harness::DeviceTest {
protected:
    // Fills in the display state by hand: 240 x 320 at 16 bits, with 240 x 2 = 480 bytes a row.
    // The sound archive must be on disk before the effects are loaded. These calls report success
    // with 0, the form manager and the box with 1.
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        config = BoxConfig();
        app = std::make_unique<TrainerApp>(&config);
        context = app->GetGraphicsContext();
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
        ASSERT_TRUE(WriteSoundArchive(device->ProgramFolder().File("sfx.dat")));
        ASSERT_EQ(app->InitSound(), 0);
        ASSERT_EQ(app->LoadSoundEffects(u"sfx.dat"), 0);
        target.reset(new Surface(context));
        ASSERT_EQ(target->Create(SURFACE_SYSTEM_MEMORY, 240, 320), 0);
    }
    // Goes from user to used: box, forms, surface, application. The context pointer comes from the
    // application, so the open flag is cleared before app goes.
    void TearDown() override
    {
        box.reset();
        forms.Release();
        target.reset();
        if (app) {
            app->FreeSound();
            context->GetState()->displayOpen = 0;
        }
        app.reset();
        harness::DeviceTest::TearDown();
    }

    // Opens the box on a help form of these sizes.
    void OpenBox(const HelpFormData& data = HelpFormData())
    {
        packw::PackWriter writer;
        // Variant 1 matches HELP_FORM; with another number Open would not find its form.
        AddHelpForm(&writer, 1, data);
        ASSERT_TRUE(harness::WriteBytes(device->ProgramFolder().File("MindSprint.dat"), writer.Build()));
        const std::u16string path = Utf8ToUtf16(device->ProgramFolder().File("MindSprint.dat").c_str());
        ASSERT_EQ(forms.Init(path.c_str(), context), 1);
        box = std::make_unique<TextBox>();
        ASSERT_EQ(box->Open(app.get(), &forms, PLAY_HELP_IDS, context), 1);
    }

    // One frame of the form layer on a black ground.
    void DrawFrame()
    {
        // Clears the last frame, so that what is read later was drawn by this one. The box is not
        // called here: once opened, it is drawn through the form manager.
        target->FillRectangle(nullptr, GROUND_COLOUR, 0, nullptr);
        forms.Draw(target.get());
    }
    void DrawFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            DrawFrame();
        }
    }
    COLORREF Pixel(int x, int y)
    {
        // No 24-bit colour equals this start value, so a read that leaves it untouched cannot
        // match an expected colour.
        COLORREF c = 0xDEADBEEF;
        target->ReadPixel(x, y, &c);
        return c;
    }
    // Characters inked on a text row from x on: each glyph is a 4-pixel block.
    int InkedCells(int x, int y, int cells)
    {
        int inked = 0;
        for (int i = 0; i < cells; ++i) {
            // Samples one pixel per cell, below the marker row; a space has no ink there and is
            // not counted.
            inked += Pixel(x + i * GLYPH_WIDTH + 1, y + 3) == INK_COLOUR ? 1 : 0;
        }
        return inked;
    }
    // Counts active sample channels whatever they play. The tests here start no other effect, so
    // the count stands for the typing sound.
    int TypingChannels() { return app->GetSound().GetMixer()->ActiveSampleChannels(); }

    static std::vector<std::vector<std::u16string>> Pages()
    {
        const TextBoxLayout& layout = TextBox::GetLayout();
        std::vector<std::vector<std::u16string>> pages;
        for (int p = 0; p < layout.pageCount; ++p) {
            std::vector<std::u16string> lines;
            // firstLine has one entry more than there are pages, so the next entry ends a page,
            // the last one included.
            for (int j = layout.firstLine[size_t(p)]; j < layout.firstLine[size_t(p) + 1]; ++j) {
                lines.emplace_back(layout.lines[size_t(j)].get());
            }
            pages.push_back(lines);
        }
        return pages;
    }
    static std::vector<int> PageChars()
    {
        const TextBoxLayout& layout = TextBox::GetLayout();
        return std::vector<int>(layout.pageChars.begin(), layout.pageChars.begin() + layout.pageCount);
    }

    AppConfig config;
    std::unique_ptr<TrainerApp> app;
    GraphicsContext* context = nullptr;
    FormManager forms;
    std::unique_ptr<TextBox> box;
    std::unique_ptr<Surface> target;
};

// A box whose lines hold L = 40 pixels (ten glyphs) and whose pages hold three lines.
HelpFormData NarrowBox()
{
    HelpFormData data;
    // Two 8-pixel sides leave a box width of 32, and a line may be 8 wider: 40 pixels. Two 8-pixel
    // edges leave a height of 24, three lines of 8.
    data.area = ControlRect{20, 40, 48, 40};
    return data;
}

std::u16string Repeat(const std::u16string& part, int n)
{
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        text += part;
    }
    return text;
}

// pageChars counts inner blanks, but not line feeds, page marks or the blank at a wrap: "aaaa
// bbbb" and "cccc" make 9 + 4 = 13.
struct WrapCase {
    const char* what;
    std::u16string text;
    int result;
    std::vector<std::vector<std::u16string>> pages;
    std::vector<int> pageChars;
};

// The last line of a full page keeps three glyphs free for the dots, so it holds seven instead of
// ten: "cccc dddd" has nine, and dddd moves to the next page. The empty text makes one page
// without lines, while two marks make three pages with one empty line each.
TEST_F(TextBoxTest, WrapTextBuildsLinesAndPages)
{
    OpenBox(NarrowBox());
    ASSERT_EQ(TextBox::GetLayout().linesPerPage, 3);
    const std::vector<WrapCase> cases = {
        {"a page mark ends the page and is never drawn", u"ab#cd", 1, {{u"ab"}, {u"cd"}}, {2, 2}},
        {"runs of blanks become one, leading blanks go", u"  ab   cd", 1, {{u"ab cd"}}, {5}},
        {"a line feed ends a line", u"ab\ncd", 1, {{u"ab", u"cd"}}, {4}},
        {"a blank after a line feed is not shown", u"ab\n cd", 1, {{u"ab", u"cd"}}, {4}},
        {"lines wrap at a word boundary", u"aaaa bbbb cccc", 1, {{u"aaaa bbbb", u"cccc"}}, {13}},
        {"a page every three lines", u"a\nb\nc\nd", 1, {{u"a", u"b", u"c"}, {u"d"}}, {3, 1}},
        {"the page-break line keeps room for the dots; its dropped word is counted once",
         u"aa\nbb\ncccc dddd ee",
         1,
         {{u"aa", u"bb", u"cccc"}, {u"dddd ee"}},
         {8, 7}},
        {"a word wider than a line breaks after the last glyph that fits",
         u"abcdefghijklmnop",
         1,
         {{u"abcdefghij", u"klmnop"}},
         {16}},
        {"a word wider than a page-break line leaves room for the dots",
         u"aa\nbb\nabcdefghijklmnop",
         1,
         {{u"aa", u"bb", u"abcdefg"}, {u"hijklmnop"}},
         {11, 9}},
        {"the empty text", u"", 0, {{}}, {0}},
        {"two marks give three empty pages", u"##", 1, {{u""}, {u""}, {u""}}, {0, 0, 0}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextBox::WrapText(c.text.c_str()), c.result);
        EXPECT_EQ(Pages(), c.pages);
        EXPECT_EQ(PageChars(), c.pageChars);
        const TextBoxLayout& layout = TextBox::GetLayout();
        EXPECT_EQ(layout.firstLine[size_t(layout.pageCount)], layout.lineCount);
    }
}

TEST_F(TextBoxTest, WrapTextStopsAtSixtyFourLinesWithAFinishedTable)
{
    OpenBox(NarrowBox());
    const TextBoxLayout& layout = TextBox::GetLayout();

    EXPECT_EQ(TextBox::WrapText(Repeat(u"a\n", 70).c_str()), 1);
    EXPECT_EQ(layout.lineCount, TEXT_BOX_LINES);
    EXPECT_EQ(layout.pageCount, 22);  // 21 pages of three lines and one of one
    EXPECT_EQ(layout.firstLine[21], 63);
    EXPECT_EQ(layout.firstLine[22], 64);
    EXPECT_EQ(layout.pageChars[21], 1);

    // The 64th line ends a page: no empty page follows it.
    EXPECT_EQ(TextBox::WrapText(Repeat(u"a#", 70).c_str()), 1);
    EXPECT_EQ(layout.lineCount, TEXT_BOX_LINES);
    // With one line a page, 64 pages need 65 entries in firstLine.
    EXPECT_EQ(layout.pageCount, 64);
    EXPECT_EQ(layout.firstLine[63], 63);
    EXPECT_EQ(layout.firstLine[64], 64);
    EXPECT_EQ(layout.pageChars[63], 1);
}

TEST_F(TextBoxTest, WithoutAFontTheBoxHasNoLinesAndDrawsNothing)
{
    HelpFormData data;
    data.font = false;
    OpenBox(data);
    box->Show(1, 1);
    EXPECT_EQ(box->ShowText(u"Some help#and more", 1), 0);
    EXPECT_EQ(TextBox::GetLayout().lineCount, 0);
    DrawFrames(TEXT_BOX_OPEN_DELAY + 5);
    // The middle of the text area, 20 + 100 and 40 + 100. The box is centred there, so this pixel
    // lies inside it at each height.
    EXPECT_EQ(Pixel(120, 140), GROUND_COLOUR);
}

TEST_F(TextBoxTest, AFontTallerThanTheBoxStillPagesALineAtATime)
{
    HelpFormData data = NarrowBox();
    data.area.height = 20;  // Hf 4, under one line
    OpenBox(data);
    // 4 / 8 would give no line; a page holds at least one, so that wrapping can move on.
    EXPECT_EQ(TextBox::GetLayout().linesPerPage, 1);
    EXPECT_EQ(TextBox::WrapText(u"a\nb"), 1);
    EXPECT_EQ(Pages(), (std::vector<std::vector<std::u16string>>{{u"a"}, {u"b"}}));
}

TEST_F(TextBoxTest, ShowTextSizesTheBoxToThePage)
{
    OpenBox();
    const TextBoxLayout& layout = TextBox::GetLayout();
    // Line height 8, shrink allowance g = 2 x 6 - 8 = 4.
    struct SizeCase {
        std::u16string text;
        int height;
    };
    // The height is lines x 8 - 4, but at least 16: one line would give 4 and two 12, while three
    // give 20 and five 36.
    const std::vector<SizeCase> cases = {
        {u"a", 16},
        {u"a\nb", 16},
        {u"a\nb\nc", 20},
        {u"a\nb\nc\nd\ne", 36},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // A box that already has a text turns its page instead of taking a new one, so each case
        // needs a fresh box.
        box->Close();
        box = std::make_unique<TextBox>();
        ASSERT_EQ(box->Open(app.get(), &forms, PLAY_HELP_IDS, context), 1);
        box->ShowText(c.text.c_str(), 0);
        EXPECT_EQ(layout.boxHeight, c.height);
        EXPECT_EQ(layout.boxWidth, 184);
    }
}

TEST_F(TextBoxTest, ShowTextFitsTheWidthAndDropsTheIconMark)
{
    OpenBox();
    const TextBoxLayout& layout = TextBox::GetLayout();
    // The 1 fits the width to the widest line; with 0, as in the test above, the width stays at
    // 184.
    box->ShowText(u"@2abcd\nab", 1);
    EXPECT_EQ(Pages(), (std::vector<std::vector<std::u16string>>{{u"abcd", u"ab"}}));
    // The widest line (16) less the corner margins (2 x 4).
    EXPECT_EQ(layout.boxWidth, 8);

    box->Close();
    box = std::make_unique<TextBox>();
    ASSERT_EQ(box->Open(app.get(), &forms, PLAY_HELP_IDS, context), 1);
    box->ShowText(u"@5ab", 1);
    EXPECT_EQ(Pages(), (std::vector<std::vector<std::u16string>>{{u"@5ab"}}));
}

// ShowText returns 1 while another page follows the one shown. Once a text is loaded, a further
// call turns the page and ignores its argument; on the last page it changes nothing.
TEST_F(TextBoxTest, ShowTextTurnsPagesAndStaysOnTheLast)
{
    OpenBox();
    const TextBoxLayout& layout = TextBox::GetLayout();
    EXPECT_EQ(box->ShowText(u"one#two#three", 1), 1);
    EXPECT_EQ(layout.page, 0);
    EXPECT_EQ(box->ShowText(u"", 1), 1);
    EXPECT_EQ(layout.page, 1);
    EXPECT_EQ(box->ShowText(u"ignored", 1), 0);
    EXPECT_EQ(layout.page, 2);
    EXPECT_EQ(box->ShowText(u"", 1), 0);
    EXPECT_EQ(layout.page, 2);
    EXPECT_EQ(box->ShowText(nullptr, 1), 0);
}

TEST_F(TextBoxTest, TypesTwoCharactersAFrameAfterTheOpeningDelay)
{
    OpenBox();
    box->Show(1, 1);
    const std::u16string text = u"abcdefghijklmnopqrstuvwxyz0123";  // 30 characters on one line
    box->ShowText(text.c_str(), 0);
    const TextBoxLayout& layout = TextBox::GetLayout();
    // One line: H = 16, Y0 = 40 + 100 - 8; the line starts at (X0 - m, Y0 - k) = (24, 128).
    for (int frame = 1; frame <= TEXT_BOX_OPEN_DELAY; ++frame) {
        DrawFrame();
        ASSERT_EQ(Pixel(120, 140), GROUND_COLOUR) << "frame " << frame;
    }
    EXPECT_EQ(TypingChannels(), 0);
    for (int drawn = 1; drawn <= 17; ++drawn) {
        SCOPED_TRACE("drawn frame " + std::to_string(drawn));
        DrawFrame();
        // A frame draws what earlier frames revealed and then reveals two more: the third shows 4
        // characters while revealed is already 6. With a lead of 12 the sound lasts through the
        // ninth frame (16 + 12 < 30) and is gone on the tenth (18 + 12 = 30).
        const int typed = std::min(2 * (drawn - 1), 30);
        EXPECT_EQ(InkedCells(24, 128, 30), typed);
        EXPECT_EQ(layout.revealed, std::min(2 * drawn, 30));
        // The typing sound plays once, from the first frame until 12 characters before the end.
        EXPECT_EQ(TypingChannels(), typed + TEXT_BOX_SOUND_LEAD < 30 ? 1 : 0);
    }
    EXPECT_EQ(box->HasMore(), 0);
}

TEST_F(TextBoxTest, TheTypingSoundStartsOncePerPageAndNeverOnAnEmptyPage)
{
    OpenBox();
    box->Show(1, 1);
    box->ShowText(u"#abcdefghijklmnopqrstuvwxyz", 0);
    DrawFrames(TEXT_BOX_OPEN_DELAY);
    for (int i = 0; i < 20; ++i) {
        DrawFrame();
        ASSERT_EQ(TypingChannels(), 0) << "the empty first page types silently";
    }
    // A page turn has no opening delay. This page has 26 characters; by the sixth frame 10 are
    // shown, and 10 + 12 is still below 26, so the sound is due throughout the loop.
    box->ShowText(u"", 0);
    for (int i = 0; i < 6; ++i) {
        DrawFrame();
        ASSERT_EQ(TypingChannels(), 1) << "frame " << i;
    }
    // Typing the page again starts it again, still once.
    box->Show(1, 1);
    DrawFrame();
    EXPECT_EQ(TypingChannels(), 1);

    // A page of twelve characters or fewer types silently.
    box->Close();
    box = std::make_unique<TextBox>();
    ASSERT_EQ(box->Open(app.get(), &forms, PLAY_HELP_IDS, context), 1);
    box->Show(1, 1);
    box->ShowText(u"abcdefghijkl", 0);
    // Twelve characters are revealed in six frames, so eight cover the whole typing.
    DrawFrames(TEXT_BOX_OPEN_DELAY + 8);
    EXPECT_EQ(TypingChannels(), 0);
}

TEST_F(TextBoxTest, TheDotsBlinkOnATypedPageWithASuccessor)
{
    OpenBox();
    box->Show(1, 1);
    box->ShowText(u"ab#a\nb\nc\nd#last", 0);
    DrawFrames(TEXT_BOX_OPEN_DELAY);
    // Page 0 has one line: the dots sit on row 2, right-aligned at X1 + m = 28 + 184 + 4; Y0 = 132.
    auto dotsAt = [&](int y) { return InkedCells(216 - 12, y, 3) == 3; };
    std::vector<bool> seen;
    // Text rows start at y = 128, so row 2 lies at 144, written as 132 + 16 - 4. The dots are due
    // on frames 10 to 19 and 30 to 39.
    for (int drawn = 1; drawn <= 40; ++drawn) {
        DrawFrame();
        seen.push_back(dotsAt(132 + 2 * 8 - 4));
    }
    // The page is typed after the first frames; the counter runs from the first drawn frame.
    for (int drawn = 1; drawn <= 40; ++drawn) {
        EXPECT_EQ(seen[size_t(drawn - 1)], (drawn / 10) % 2 == 1) << "drawn frame " << drawn;
    }

    // Page 1 has four lines (H = 28, Y0 = 126): the dots sit on the last line's row, only once it is typed.
    box->ShowText(u"", 0);
    int first = -1;
    for (int drawn = 1; drawn <= 40; ++drawn) {
        DrawFrame();
        // revealed rises after the drawing, so it can reach 4 one frame before the d is on screen;
        // the ink test checks what was really drawn.
        const bool typed = TextBox::GetLayout().revealed >= 4 && InkedCells(24, 126 + 3 * 8 - 4, 1) == 1;
        if (dotsAt(126 + 3 * 8 - 4)) {
            EXPECT_TRUE(typed) << "drawn frame " << drawn;
            if (first < 0) {
                first = drawn;
            }
        }
    }
    // The loop alone would also pass if the dots did not appear at all.
    EXPECT_GT(first, 0);

    // None on the last page.
    box->ShowText(u"", 0);
    // Thirty frames are longer than one blink of twenty, so dots would be caught in whichever
    // phase the counter is.
    for (int drawn = 1; drawn <= 30; ++drawn) {
        DrawFrame();
        ASSERT_FALSE(dotsAt(132 + 2 * 8 - 4)) << "drawn frame " << drawn;
    }
}

TEST_F(TextBoxTest, DrawsTheEightFramePiecesAroundTheFill)
{
    OpenBox();
    box->Show(1, 1);
    box->ShowText(u"ab", 0);
    // On the first frame after the delay no character is drawn yet, so the probe at (24, 128),
    // where the text starts, finds the fill.
    DrawFrames(TEXT_BOX_OPEN_DELAY + 1);
    // W = 184, H = 16: X0 = 28, X1 = 212, Y0 = 132, d = 4; corners 8 x 6, edges 8 thick.
    struct Probe {
        const char* what;
        int x;
        int y;
        COLORREF colour;
    };
    // The fill reaches 4 pixels past the box: x 24 to 215, y 128 to 151. Corners are 6 high beside
    // edges 8 thick, so (16, 121) and (16, 158) stay ground although the edges reach rows 120 and
    // 159.
    const std::vector<Probe> probes = {
        {"fill", 120, 140, FILL_COLOUR},
        {"fill's top-left", 24, 128, FILL_COLOUR},
        {"fill's bottom-right", 215, 151, FILL_COLOUR},
        {"left edge", 16, 128, LEFT_COLOUR},
        {"left edge's foot", 23, 151, LEFT_COLOUR},
        {"right edge", 216, 128, RIGHT_COLOUR},
        {"right edge's foot", 223, 151, RIGHT_COLOUR},
        {"top edge", 24, 120, TOP_COLOUR},
        {"top edge's end", 215, 127, TOP_COLOUR},
        {"bottom edge", 24, 152, BOTTOM_COLOUR},
        {"bottom edge's end", 215, 159, BOTTOM_COLOUR},
        {"top-left corner", 16, 122, CORNER_COLOURS[0]},
        {"top-left corner's inner end", 23, 127, CORNER_COLOURS[0]},
        {"top-right corner", 216, 122, CORNER_COLOURS[1]},
        {"top-right corner's inner end", 223, 127, CORNER_COLOURS[1]},
        {"bottom-left corner", 16, 152, CORNER_COLOURS[2]},
        {"bottom-left corner's end", 23, 157, CORNER_COLOURS[2]},
        {"bottom-right corner", 216, 152, CORNER_COLOURS[3]},
        {"bottom-right corner's end", 223, 157, CORNER_COLOURS[3]},
        {"left of the frame", 15, 140, GROUND_COLOUR},
        {"right of the frame", 224, 140, GROUND_COLOUR},
        {"above the top edge", 120, 119, GROUND_COLOUR},
        {"below the bottom edge", 120, 160, GROUND_COLOUR},
        {"above the top-left corner", 16, 121, GROUND_COLOUR},
        {"below the bottom-left corner", 16, 158, GROUND_COLOUR},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(TextBoxTest, HiddenBoxDrawsNothingAndClosedBoxLeavesItsForm)
{
    OpenBox();
    box->Show(1, 1);
    box->ShowText(u"abc", 0);
    DrawFrames(TEXT_BOX_OPEN_DELAY + 1);
    EXPECT_EQ(Pixel(120, 140), FILL_COLOUR);
    box->Show(0, 1);
    DrawFrame();
    EXPECT_EQ(Pixel(120, 140), GROUND_COLOUR);
    box->Close();
    // Close empties the shared layout, and the form manager goes on drawing without the box.
    EXPECT_EQ(TextBox::GetLayout().lineCount, 0);
    DrawFrame();
    EXPECT_EQ(Pixel(120, 140), GROUND_COLOUR);
    // A second open starts from a clean record: the opening delay runs again.
    ASSERT_EQ(box->Open(app.get(), &forms, PLAY_HELP_IDS, context), 1);
    box->Show(1, 1);
    box->ShowText(u"abc", 0);
    DrawFrames(TEXT_BOX_OPEN_DELAY);
    EXPECT_EQ(Pixel(120, 140), GROUND_COLOUR);
    DrawFrame();
    EXPECT_EQ(Pixel(120, 140), FILL_COLOUR);
}

TEST_F(TextBoxTest, OpenFailsWithoutTheFormOrAFormManager)
{
    OpenBox();
    TextBox other;
    TextBoxIds ids = PLAY_HELP_IDS;
    // The pack holds variant 1 alone, so this form cannot be found. ids is a copy; the constant
    // keeps its value.
    ids[TEXT_BOX_ID_FORM] = FORM_PLAY_HELP + 3;
    EXPECT_EQ(other.Open(app.get(), &forms, ids, context), 0);
    EXPECT_EQ(other.Open(app.get(), nullptr, PLAY_HELP_IDS, context), 0);
}

TEST(SqueezeBlanksTest, RunsOfBlanksBecomeOne)
{
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    for (const Case& c :
         std::vector<Case>{{u"a  b", u"a b"}, {u"   a", u" a"}, {u"a \n  b ", u"a \n b "}, {u"", u""}}) {
        std::u16string text = c.in;
        // Works in place and may leave the text shorter than the string's size, hence the
        // comparison through c_str(), which stops at the terminator. Unlike WrapText it keeps one
        // leading blank, and blanks on either side of a line feed are separate runs.
        SqueezeBlanks(text.data());
        EXPECT_EQ(std::u16string(text.c_str()), c.out);
    }
}

}  // namespace
