// Control widgets: glyph-text measuring and rendering with small strips whose frames are solid colours, counter
// and clock layouts, font texts, needles, and what the adders make of the controls they are given.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/control_widget.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "tests/forms/forms_fixture.h"

namespace formstest {
namespace {

// Strips: sprite 1 holds 12 glyphs of 10 x 20, sprite 2 one glyph of 10 x 10, sprite 3 12 digits of 4 x 2,
// sprite 4 a font strip. Form 1: control 0..3 the strips, 4..7 targets at (10, 20) size 40 x 30.
constexpr LONG FORM = 100;
// A character's index in this string is the number of the frame that draws it, so '_' is frame 10,
// the fraction bar, and '.' is frame 11. The expected colours below, such as IndexColour(11) for a
// dot, follow from these positions.
const WCHAR* const ORDER = u"0123456789_.";

// Each test starts from a freshly written pack whose form is already open. The adders take strips
// by control id, not by sprite id: strip 0 is control 0, which shows sprite 1.
class WidgetTest : public FormsTest {
protected:
    // The order matters: the base fixture comes first, the pack is on disk before Init reads it,
    // and the form is opened last. An ASSERT that fails here also keeps the test body from
    // running, so the tests use table without checking it.
    void SetUp() override
    {
        FormsTest::SetUp();
        packw::PackWriter w;
        w.AddSprite(SolidSprite(1, 12, 0, 1, 10, 20));
        w.AddSprite(SolidSprite(2, 1, 0, 1, 10, 10));
        w.AddSprite(SolidSprite(3, 12, 0, 1, 4, 2));
        // A marker-row font strip for "AB": A is two red columns, B two green ones, a blank column after each.
        std::vector<COLORREF> strip(6 * 4, MAGENTA);
        // Row 0 marks the glyphs: white in columns 0, 1 and 3, 4, with magenta left in columns 2
        // and 5 to end each glyph.
        for (int x : {0, 1, 3, 4}) {
            strip[size_t(x)] = WHITE;
        }
        // Rows 1 to 3 hold the ink, so a drawn letter is two pixels wide and three rows high,
        // while the strip itself is four rows high.
        for (int y = 1; y < 4; ++y) {
            strip[size_t(y * 6 + 0)] = strip[size_t(y * 6 + 1)] = RED;
            strip[size_t(y * 6 + 3)] = strip[size_t(y * 6 + 4)] = GREEN;
        }
        packw::Sprite font;
        font.id = 4;
        font.frames.push_back({Image(6, 4, strip), {}});
        w.AddSprite(font);
        packw::Form f;
        f.id = FORM;
        // The last two fields are the sprite and the control id, and they are shifted by one:
        // control 0 shows sprite 1, and control 3 shows the font strip, sprite 4.
        for (int32_t i = 0; i < 4; ++i) {
            f.controls.push_back({0, 0, 1, 1, i + 1, i});
        }
        // A sprite of -1 gives these controls no content of their own, so what appears in their
        // rectangle comes from the widget a test puts there.
        for (int32_t i = 4; i < 8; ++i) {
            f.controls.push_back({10, 20, 40, 30, -1, i});
        }
        f.controls.push_back({10, 20, 10, 10, 2, 8});  // a needle
        f.controls.push_back({0, 0, 1, 1, 5, 9});      // a strip of one-pixel glyphs
        w.AddSprite(SolidSprite(5, 12, 0, 1, 1, 1));
        w.AddForm(f);
        ASSERT_TRUE(WritePack(w));
        ASSERT_EQ(manager.Init(PackPath().c_str(), Context()), 1);
        table = manager.GetTable();
        ASSERT_EQ(manager.OpenForm(FORM), 1);
    }
    // The manager is released before the base fixture, whose context it was given, is taken down.
    void TearDown() override
    {
        manager.Release();
        FormsTest::TearDown();
    }
    // These are the controls with a sprite of their own. Control 8 even lies at (10, 20), on the
    // corner of the targets, so tests that read pixels of the drawn form hide them first.
    void HideStrips()
    {
        for (LONG id : {0, 1, 2, 3, 8, 9}) {
            table->HideControl(FORM, id);
        }
    }
    // gtest's ASSERT macros need a void function, so EXPECT is used here. A failed lookup is
    // recorded and the caller goes on with the rectangle it gets.
    ControlRect Rect(LONG control)
    {
        ControlRect r;
        EXPECT_EQ(manager.GetControlRect(FORM, control, &r), 1);
        return r;
    }
    FormManager manager;
    FormTable* table = nullptr;
};

// A glyph adds its width less one, because neighbours overlap by a column: "12345" is 5 * 9 = 45.
// A space or a dot adds 5, so "1 2" is 9 + 5 + 9 = 23. A fraction takes the wider of its two rows
// and 20 + 10 + 20 = 50 in height, but "~12" without a slash remains a single row of 20.
TEST_F(WidgetTest, FittedTextsMeasureByTheGlyphAdvance)
{
    struct Case {
        std::u16string text;
        LONG strip;  // 0: 10 x 20 glyphs, 1: 10 x 10 glyphs
        LONG width, height;
    };
    // The text of 200 characters measures as 127 glyphs, so a longer text is cut to 127 characters
    // by the time it is measured.
    const std::vector<Case> cases = {
        {u"1 2", 1, 23, 10},   {u"1.5", 1, 23, 10}, {u"~3/12", 0, 18, 50}, {u"~1/23", 0, 18, 50},
        {u"~12/3", 0, 18, 50}, {u"~12", 0, 18, 20}, {u"12345", 0, 45, 20}, {std::u16string(200, u'7'), 1, 9 * 127, 10},
    };
    for (const Case& c : cases) {
        manager.AddGlyphTextWidget(FORM, 4, c.strip, WIDGET_ALIGN_LEFT, ORDER);
        manager.SetControlText(FORM, 4, c.text.c_str(), 1);
        const ControlRect r = Rect(4);
        EXPECT_EQ(r.width, c.width) << Utf16ToUtf8(c.text.c_str());
        EXPECT_EQ(r.height, c.height) << Utf16ToUtf8(c.text.c_str());
    }
    // Without fitting, and with an empty text, the rectangle stays.
    manager.SetControlText(FORM, 4, u"1", 0);
    // The last case left the width at 9 * 127 = 1143. A fitted "1" would be 9 wide, so a resize
    // would show here.
    EXPECT_EQ(Rect(4).width, 9 * 127);
    manager.SetControlText(FORM, 4, u"", 1);
    EXPECT_EQ(Rect(4).width, 9 * 127);
    // An empty text skips the fitting but still replaces the old text.
    EXPECT_EQ(WStrLen(table->FindWidget(FORM, 4)->GetText()), 0u);
}

// Renders text with the 10 x 20 strip and probes the render surface.
TEST_F(WidgetTest, GlyphTextsRenderAtTheirAdvances)
{
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // The order string is part of the case because the last row uses one without '_', which leaves
    // the rows of the bar unpainted.
    struct Case {
        std::u16string text;
        const WCHAR* order;
        int width, height;
        // The probes sit where one glyph hands over to the next. In "~3/12" the single digit is
        // centred over "12", at (18 - 9) / 2 = 4. The bar starts at row 15, over the foot of the
        // numerator, and the denominator covers it from row 30.
        std::vector<Probe> probes;
    };
    // The value a pixel of the rendered surface gives where no glyph has been painted.
    const COLORREF K = MAGENTA_READ;
    // The surface is one column wider than the fitted text: "12" gives 2 * 9 + 1 = 19. Later
    // glyphs cover earlier ones, so column 9 shows the 2. A space moves on by 4, which puts the
    // next glyph at 9 + 4 = 13. A dot moves on by 4 too but is painted 3 columns back, from 6 in
    // "1.2" and from -3 in ".1". An unknown character counts 9 in the width, yet draws nothing and
    // does not move the position.
    const std::vector<Case> cases = {
        {u"12",
         ORDER,
         19,
         20,
         {{0, 0, IndexColour(1)}, {8, 19, IndexColour(1)}, {9, 0, IndexColour(2)}, {18, 19, IndexColour(2)}}},
        {u"1 2",
         ORDER,
         24,
         20,
         {{9, 0, IndexColour(1)},
          {10, 0, K},
          {12, 0, K},
          {13, 0, IndexColour(2)},
          {22, 0, IndexColour(2)},
          {23, 0, K}}},
        {u"1.2",
         ORDER,
         24,
         20,
         {{5, 0, IndexColour(1)},
          {6, 0, IndexColour(11)},
          {12, 0, IndexColour(11)},
          {13, 0, IndexColour(2)},
          {23, 0, K}}},
        {u".1",
         ORDER,
         15,
         20,
         {{0, 0, IndexColour(11)},
          {3, 19, IndexColour(11)},
          {4, 0, IndexColour(1)},
          {13, 0, IndexColour(1)},
          {14, 0, K}}},  // a leading dot is clipped, not lost
        {u"1x2", ORDER, 28, 20, {{8, 0, IndexColour(1)}, {9, 0, IndexColour(2)}, {18, 0, IndexColour(2)}, {19, 0, K}}},
        {u"~3/12",
         ORDER,
         19,
         50,
         {{3, 0, K},
          {4, 0, IndexColour(3)},
          {13, 14, IndexColour(3)},
          {0, 15, IndexColour(10)},
          {18, 15, IndexColour(10)},
          {0, 29, IndexColour(10)},
          {0, 30, IndexColour(1)},
          {9, 49, IndexColour(2)},
          {18, 49, IndexColour(2)}}},
        {u"~12/3", ORDER, 19, 50, {{0, 0, IndexColour(1)}, {3, 35, K}, {4, 35, IndexColour(3)}}},
        {u"~1/2", u"0123456789", 10, 50, {{0, 19, IndexColour(1)}, {0, 20, K}, {0, 29, K}, {0, 30, IndexColour(2)}}},
    };
    for (const Case& c : cases) {
        manager.AddGlyphTextWidget(FORM, 5, 0, WIDGET_ALIGN_LEFT, c.order);
        manager.SetControlText(FORM, 5, c.text.c_str(), 0);
        ControlWidget* w = table->FindWidget(FORM, 5);
        ASSERT_NE(w, nullptr);
        Surface rendered(Context());
        // The text is rendered directly and not through Draw, so the probes count from (0, 0) of
        // its own surface and the control's position plays no part. Zero means success.
        ASSERT_EQ(w->RenderGlyphText(&rendered), 0) << Utf16ToUtf8(c.text.c_str());
        EXPECT_EQ(rendered.GetWidth(), c.width) << Utf16ToUtf8(c.text.c_str());
        EXPECT_EQ(rendered.GetHeight(), c.height) << Utf16ToUtf8(c.text.c_str());
        for (const Probe& p : c.probes) {
            EXPECT_EQ(Pixel(&rendered, p.x, p.y), p.colour)
                << Utf16ToUtf8(c.text.c_str()) << " at " << p.x << "," << p.y;
        }
    }
}

// A result other than 0 tells the caller that there is no picture to use. The "~" is a mark and
// not a glyph, so alone it leaves nothing to paint.
TEST_F(WidgetTest, GlyphTextWithNothingToShowRendersNothing)
{
    manager.AddGlyphTextWidget(FORM, 5, 0, WIDGET_ALIGN_LEFT, ORDER);
    ControlWidget* widget = table->FindWidget(FORM, 5);
    Surface rendered(Context());
    EXPECT_NE(widget->RenderGlyphText(&rendered), 0) << "empty text";
    manager.SetControlText(FORM, 5, u"~", 0);
    EXPECT_NE(widget->RenderGlyphText(&rendered), 0) << "a lone fraction mark";
    // Glyphs one pixel wide advance by nothing: a one-column surface, and the bar does not loop for ever.
    manager.AddGlyphTextWidget(FORM, 6, 9, WIDGET_ALIGN_LEFT, ORDER);
    manager.SetControlText(FORM, 6, u"~12/3", 0);
    Surface thin(Context());
    ASSERT_EQ(table->FindWidget(FORM, 6)->RenderGlyphText(&thin), 0);
    // With glyphs 1 wide the advance is 1 - 1 = 0, and what remains is the one extra column each
    // surface gets.
    EXPECT_EQ(thin.GetWidth(), 1);
    auto target = MakeSurface(60, 60, BLACK);
    // No pixel is checked after this; that the call returns is the result.
    manager.Draw(target.get());
}

// The tint has to replace the glyph's own colour altogether: each pixel that is not background
// must be pure blue, with no blend at the edges.
TEST_F(WidgetTest, TintedTextIsDrawnInTheTint)
{
    HideStrips();
    manager.AddGlyphTextWidget(FORM, 5, 1, WIDGET_ALIGN_LEFT, ORDER);
    manager.SetControlText(FORM, 5, u"1", 1);
    manager.SetControlColour(FORM, 5, 1, BLUE);
    auto target = MakeSurface(60, 60, BLACK);
    manager.Draw(target.get());
    int inked = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const COLORREF c = Pixel(target.get(), x, y);
            if (c == BLACK) {
                continue;
            }
            ++inked;
            EXPECT_EQ(c, BLUE) << x << "," << y;
        }
    }
    // An all-black target would pass the loop without one colour check, so this makes sure that
    // the glyph was drawn. Its cell is 10 x 10, at most 100 pixels.
    EXPECT_GT(inked, 50);
}

// Each digit takes 4 - 1 = 3 columns. 120 needs 9, so it starts at 50 - 9 = 41 on the right;
// centred, the slack of 31 is halved to 15 and it starts at 50 - 15 - 9 = 26. A clock shows four
// decimal digits, padded with zeros, with frame 11 between the pairs: 7 gives 00 and 07, and 12345
// keeps its last four digits, 23 and 45.
TEST_F(WidgetTest, CountersAndClocksLayOutDigitsFromTheRight)
{
    struct Case {
        DWORD kind;
        DWORD align;
        LONG value;
        std::vector<int> digits;  // the frames from left to right
        int firstX;               // where the leftmost glyph starts
    };
    // Glyphs are 4 wide and overlap by one; the rectangle is at x 10, 40 wide.
    const std::vector<Case> cases = {
        {WIDGET_KIND_COUNTER, WIDGET_ALIGN_LEFT, 0, {0}, 10},
        {WIDGET_KIND_COUNTER, WIDGET_ALIGN_RIGHT, 0, {0}, 10 + 40 - 3},
        {WIDGET_KIND_COUNTER, WIDGET_ALIGN_LEFT, 120, {1, 2, 0}, 10},
        {WIDGET_KIND_COUNTER, WIDGET_ALIGN_RIGHT, 120, {1, 2, 0}, 10 + 40 - 9},
        {WIDGET_KIND_COUNTER, WIDGET_ALIGN_CENTRE, 120, {1, 2, 0}, 10 + 40 - (40 - 9) / 2 - 9},
        {WIDGET_KIND_CLOCK, WIDGET_ALIGN_LEFT, 7, {0, 0, 11, 0, 7}, 10},
        {WIDGET_KIND_CLOCK, WIDGET_ALIGN_LEFT, 1234, {1, 2, 11, 3, 4}, 10},
        {WIDGET_KIND_CLOCK, WIDGET_ALIGN_LEFT, 12345, {2, 3, 11, 4, 5}, 10},
    };
    HideStrips();
    for (const Case& c : cases) {
        // The widget is made afresh for each case, so no value or alignment carries over. In the
        // first round there is nothing to remove.
        manager.RemoveWidget(FORM, 6);
        manager.AddCounterWidget(FORM, 6, 2, c.align, c.kind);
        manager.SetWidgetValue(FORM, 6, c.value);
        // The value is kept whole even where the clock shows just a part of it, as with 12345.
        EXPECT_EQ(manager.GetWidgetValue(FORM, 6), c.value);
        auto target = MakeSurface(60, 30, BLACK);
        manager.Draw(target.get());
        for (size_t i = 0; i < c.digits.size(); ++i) {
            const int x = c.firstX + int(i) * 3;
            // Each glyph's first column is covered by its left neighbour, drawn after it.
            EXPECT_EQ(Pixel(target.get(), x + 1, 20), IndexColour(c.digits[i])) << c.value << " digit " << i;
        }
        EXPECT_EQ(Pixel(target.get(), c.firstX - 1, 20), BLACK) << c.value;
        // Glyph i covers columns 3i to 3i + 3 from the start, so after three digits the first free
        // column is 3 * 3 + 1 = 10.
        EXPECT_EQ(Pixel(target.get(), c.firstX + int(c.digits.size()) * 3 + 1, 20), BLACK) << c.value;
    }
}

// The blank columns are not drawn, so "AB" is 4 wide. In the rectangle at (10, 20), 40 x 30, it
// starts at x 50 - 4 = 46 on the right and 30 - 2 = 28 in the centre, and at y 50 - 4 = 46 at the
// bottom and 20 + 26 / 2 = 33 in the middle. A vertical flag without a horizontal one draws
// nothing.
TEST_F(WidgetTest, FontTextsAlignInTheirRectangle)
{
    struct Case {
        DWORD align;
        int x, y;  // where "AB" starts; x -1: nothing drawn
    };
    // The font's glyph height counts the whole strip surface, marker row included (4).
    const std::vector<Case> cases = {
        {WIDGET_ALIGN_LEFT, 10, 20},
        {WIDGET_ALIGN_RIGHT, 10 + 40 - 4, 20},
        {WIDGET_ALIGN_CENTRE, 10 + 20 - 2, 20},
        {WIDGET_ALIGN_LEFT | WIDGET_ALIGN_BOTTOM, 10, 20 + 30 - 4},
        {WIDGET_ALIGN_LEFT | WIDGET_ALIGN_MIDDLE, 10, 20 + (30 - 4) / 2},
        {WIDGET_ALIGN_MIDDLE, -1, 0},
    };
    HideStrips();
    for (const Case& c : cases) {
        manager.AddFontTextWidget(FORM, 7, 3, c.align, u"AB");
        // The last argument is 0, so the rectangle is not fitted and keeps the 40 x 30 on which
        // the expected positions rest.
        manager.SetControlText(FORM, 7, u"AB", 0);
        auto target = MakeSurface(60, 60, BLACK);
        manager.Draw(target.get());
        if (c.x < 0) {
            for (int y = 20; y < 60; ++y) {
                for (int x = 0; x < 60; ++x) {
                    ASSERT_EQ(Pixel(target.get(), x, y), BLACK) << x << "," << y;
                }
            }
            continue;
        }
        EXPECT_EQ(Pixel(target.get(), c.x, c.y), RED) << c.align;
        EXPECT_EQ(Pixel(target.get(), c.x + 1, c.y + 2), RED) << c.align;
        EXPECT_EQ(Pixel(target.get(), c.x + 2, c.y), GREEN) << c.align;
        EXPECT_EQ(Pixel(target.get(), c.x + 3, c.y + 2), GREEN) << c.align;
        EXPECT_EQ(Pixel(target.get(), c.x - 1, c.y), BLACK) << c.align;
        EXPECT_EQ(Pixel(target.get(), c.x + 4, c.y), BLACK) << c.align;
        // The marker row is not painted: the three ink rows land on c.y to c.y + 2, and the row
        // after them is background although the height counts as 4.
        EXPECT_EQ(Pixel(target.get(), c.x, c.y + 3), BLACK) << c.align;
    }
}

// A draw callback gets no argument for a test's own data, so calls are counted in globals. These
// outlive a test, so a test sets the slots it uses to zero first.
int callbackCalls[2];
int FirstCallback(Surface*, LONG, const ControlRect*)
{
    ++callbackCalls[0];
    return 0;
}
int SecondCallback(Surface*, LONG, const ControlRect*)
{
    ++callbackCalls[1];
    return 0;
}

TEST_F(WidgetTest, AddersReinitialiseInPlaceAndNeedASpriteStrip)
{
    // Text adders on one control keep one widget, with the text cleared.
    manager.AddGlyphTextWidget(FORM, 4, 0, WIDGET_ALIGN_LEFT, ORDER);
    manager.SetControlText(FORM, 4, u"12", 1);
    manager.AddGlyphTextWidget(FORM, 4, 1, WIDGET_ALIGN_RIGHT, ORDER);
    EXPECT_EQ(table->GetWidgetCount(FORM), 1u);
    EXPECT_EQ(WStrLen(table->FindWidget(FORM, 4)->GetText()), 0u);
    // The 18 is 2 * 9, from the "12" that was fitted before the second adder ran.
    EXPECT_EQ(Rect(4).width, 18) << "the fitted rectangle is kept";
    EXPECT_EQ(table->GetControlFlags(FORM, 0) & CONTROL_VISIBLE, 0u) << "the strip is hidden";

    // A strip control whose content is a widget, not a sprite, makes nothing.
    manager.AddGlyphTextWidget(FORM, 5, 4, WIDGET_ALIGN_LEFT, ORDER);
    EXPECT_EQ(table->FindWidget(FORM, 5), nullptr);
    EXPECT_EQ(manager.GetControlContent(FORM, 4), nullptr) << "a widget control hands out no sprite";

    // A second draw callback replaces the first.
    callbackCalls[0] = callbackCalls[1] = 0;
    manager.SetControlDrawCallback(FORM, 6, FirstCallback);
    manager.SetControlDrawCallback(FORM, 6, SecondCallback);
    manager.SetControlVisible(FORM, 6, 1);
    auto target = MakeSurface(60, 60, BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(callbackCalls[0], 0);
    EXPECT_EQ(callbackCalls[1], 1);
    // Controls 4 and 6 have one widget each; the refused adder on control 5 left none behind.
    EXPECT_EQ(table->GetWidgetCount(FORM), 2u);

    // Zoom alone moves nothing.
    const ControlRect before = Rect(4);
    // The flags choose which arguments are taken, so the 99s are ignored here.
    manager.SetControlTransform(FORM, 4, 99, 99, 0, 150, WIDGET_TRANSFORM_ZOOM);
    EXPECT_EQ(table->FindWidget(FORM, 4)->GetZoom(), 150);
    EXPECT_EQ(Rect(4).x, before.x);
    LONG x = 0;
    LONG y = 0;
    ASSERT_EQ(manager.GetControlPosition(FORM, 4, &x, &y), 1);
    EXPECT_EQ(x, 10);
    manager.SetControlTransform(FORM, 4, 3, 4, 90, 0, WIDGET_TRANSFORM_POSITION | WIDGET_TRANSFORM_ANGLE);
    EXPECT_EQ(Rect(4).x, 3);
    // The angle is passed in degrees and kept in hundredths of a degree, the unit that SetNeedle
    // takes directly.
    EXPECT_EQ(table->FindWidget(FORM, 4)->GetAngle(), 9000);
    ASSERT_EQ(manager.GetControlPosition(FORM, 4, &x, &y), 1);
    EXPECT_EQ(y, 4);
}

// On the fixture's own form each control's id equals its index, so code that mixed up the two
// would go unnoticed there. Here index i has id 5 - i, and id 5 taken for an index would hit the
// control with id 0.
TEST_F(WidgetTest, CallbacksOnControlsWhoseIdIsNotTheirIndexCollideWithNothing)
{
    // A form whose control ids run backwards: id 5 at index 0 and id 0 at index 5.
    packw::PackWriter w;
    packw::Form f;
    f.id = 2;
    for (int32_t i = 0; i < 6; ++i) {
        f.controls.push_back({0, 0, 4, 4, i == 5 ? 1 : -1, 5 - i});
    }
    // The running manager is released before its pack is replaced, and table is fetched again
    // after the new Init because the old pointer was taken before the release.
    manager.Release();
    w.AddSprite(SolidSprite(1, 12, 0, 1, 10, 20));
    w.AddForm(f);
    ASSERT_TRUE(WritePack(w));
    ASSERT_EQ(manager.Init(PackPath().c_str(), Context()), 1);
    table = manager.GetTable();
    ASSERT_EQ(manager.OpenForm(2), 1);
    callbackCalls[0] = 0;
    manager.SetControlDrawCallback(2, 5, FirstCallback);            // index 0
    manager.AddGlyphTextWidget(2, 4, 0, WIDGET_ALIGN_LEFT, ORDER);  // target id 4 at index 1, strip id 0 at index 5
    ASSERT_NE(table->FindWidget(2, 5), nullptr);
    EXPECT_EQ(table->FindWidget(2, 5)->GetKind(), DWORD(WIDGET_KIND_CALLBACK));
    EXPECT_EQ(table->FindWidget(2, 5)->GetControlId(), 5);
    EXPECT_EQ(table->FindWidget(2, 4)->GetKind(), DWORD(WIDGET_KIND_GLYPH_TEXT));
    EXPECT_EQ(table->FindWidget(2, 0), nullptr) << "the control whose index is the callback's id has no widget";
    manager.SetControlVisible(2, 5, 1);
    auto target = MakeSurface(8, 8, BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(callbackCalls[0], 1);
    manager.SetControlVisible(2, 5, 0);
    manager.Draw(target.get());
    EXPECT_EQ(callbackCalls[0], 1);
    manager.RemoveWidget(2, 5);
    EXPECT_EQ(table->FindWidget(2, 5), nullptr);
    // Removal goes by control id, so the text widget on id 4 stays.
    EXPECT_NE(table->FindWidget(2, 4), nullptr);
}

// The control's centre is (15, 25) and the pivot lies 10 below it, at (15, 35). The needle's
// centre circles the pivot clockwise, with angles in hundredths of a degree: 0 puts it above at
// (15, 25), 9000 to the right at (25, 35) and 18000 below at (15, 45).
TEST_F(WidgetTest, NeedleTurnsAboutAPointBelowItsCentre)
{
    manager.AddNeedleWidget(FORM, 8);
    ControlWidget* needle = table->FindWidget(FORM, 8);
    ASSERT_NE(needle, nullptr);
    EXPECT_FALSE(needle->IsVisible()) << "a new needle starts hidden";
    struct Case {
        LONG angle, x, y;
    };
    for (const Case& c : {Case{0, 15, 25}, Case{9000, 25, 35}, Case{18000, 15, 45}}) {
        // SetNeedle returns the new y, while the new x is read back through the glyph width.
        EXPECT_EQ(manager.SetNeedle(FORM, 8, c.angle, 10), c.y) << c.angle;
        EXPECT_EQ(needle->GetGlyphWidth(), c.x) << c.angle;
    }
    // Made again, it keeps its sprite.
    Sprite* sprite = needle->GetStrip();
    manager.AddNeedleWidget(FORM, 8);
    // A control that has a widget hands out no sprite through GetControlContent, so the strip must
    // survive the second setup.
    EXPECT_EQ(table->FindWidget(FORM, 8)->GetStrip(), sprite);
    EXPECT_EQ(table->GetWidgetCount(FORM), 1u);
    EXPECT_EQ(manager.SetNeedle(FORM, 4, 0, 10), 0) << "no widget";
    EXPECT_EQ(manager.SetNeedle(FORM, 40, 0, 10), -1) << "no control";
}

}  // namespace
}  // namespace formstest
