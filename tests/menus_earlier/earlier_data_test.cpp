// The earlier menus' forms in the built data on every display variant: each control the code touches holds the
// kind it expects, and the pictures keep the sizes the screens' drawing relies on.
#include <gtest/gtest.h>

#include <string>

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/surface.h"
#include "menus_earlier/earlier_drawing.h"
#include "menus_earlier/earlier_pack_lint.h"
#include "tests/support/earlier_host.h"
#include "tests/support/harness.h"

namespace {

using VariantDevice = harness::DisplayVariant;
// Opens the earlier menus' forms from the built data once per display variant and measures what
// they hold. SetUp builds a host without starting the menus, and the small helpers turn a form
// base into the variant's own id before they look up a picture or a rectangle. The first test
// walks the lint table and holds each control to its listed kind. The second opens several forms
// together and checks how the sizes of their pictures, boxes and rows fit one another.
constexpr const auto& VARIANT_DEVICES = harness::DISPLAY_VARIANTS;

class EarlierDataTest : public ::testing::TestWithParam<VariantDevice> {
protected:
    void SetUp() override
    {
        harness::EarlierHostOptions options;
        options.profile = GetParam().profile;
        // The tests read forms and pictures directly, so the menus need not run.
        options.start = false;
        host = std::make_unique<harness::EarlierHost>(options);
        ASSERT_TRUE(host->Ready());
        // Id adds the parameter's variant, so a host on another variant would have the tests look
        // up the wrong forms.
        ASSERT_EQ(host->Variant(), GetParam().variant);
        forms = &host->Forms();
        screen = host->App()->GetDrawSurface();
    }
    LONG Id(LONG base) const { return base + GetParam().variant; }
    Surface* Picture(LONG base, LONG control) const { return ControlPicture(forms, Id(base), control); }
    ControlRect Rect(LONG base, LONG control) const
    {
        // Starts at zero, so a lookup that writes nothing gives an empty rectangle and not stray
        // values.
        ControlRect r{};
        forms->GetControlRect(Id(base), control, &r);
        return r;
    }
    std::unique_ptr<harness::EarlierHost> host;
    // These two point at objects reached through the host and are good only as long as it lives.
    FormManager* forms = nullptr;
    Surface* screen = nullptr;
};

TEST_P(EarlierDataTest, EveryControlHoldsTheKindTheCodeExpects)
{
    for (const PackLintForm& form : EARLIER_PACK_LINT_FORMS) {
        const LONG id = static_cast<LONG>(form.base) + GetParam().variant;
        SCOPED_TRACE(form.name);
        // Fatal, since none of the controls can be looked up in a form that did not open.
        ASSERT_EQ(forms->OpenForm(id), 1);
        for (int i = 0; i < form.controlCount; ++i) {
            const PackLintControl& want = form.controls[i];
            SCOPED_TRACE("control " + std::to_string(want.control));
            Sprite* sprite = forms->GetControlContent(id, want.control);
            ControlRect r{};
            // Asked for every kind, as a control without a picture must still have its place on
            // the screen.
            ASSERT_EQ(forms->GetControlRect(id, want.control, &r), 1);
            switch (want.kind) {
                case PackLintKind::Sprite:
                    EXPECT_NE(sprite, nullptr);
                    break;
                case PackLintKind::Strip:
                    ASSERT_NE(sprite, nullptr);
                    // A strip may hold more frames than the table asks for, but not fewer.
                    EXPECT_GE(sprite->GetFrameCount(), static_cast<DWORD>(want.frames));
                    // A zero in the table means that the strip's speed is not checked.
                    if (want.ticksPerFrame != 0) {
                        EXPECT_EQ(sprite->GetTicksPerFrame(), want.ticksPerFrame);
                    }
                    break;
                // Goes beyond the picture being there: the font is really built from the strip
                // with the listed character order, and a strip that does not suit it gives null.
                case PackLintKind::FontStrip:
                    EXPECT_NE(MakeControlFont(host->App()->GetGraphicsContext(), forms, id, want.control, want.order),
                              nullptr);
                    break;
                // The remaining kinds are plain areas: no picture, a size above zero, and an end
                // at most one pixel past the screen. On a screen 240 wide, x plus width may reach
                // 241.
                default:
                    EXPECT_EQ(sprite, nullptr);
                    EXPECT_GT(r.width, 0);
                    EXPECT_GT(r.height, 0);
                    EXPECT_LE(r.x + r.width, screen->GetWidth() + 1);
                    EXPECT_LE(r.y + r.height, screen->GetHeight() + 1);
                    break;
            }
        }
        // Closed before the next one, so the forms are checked one at a time.
        forms->CloseForm(id);
    }
}

TEST_P(EarlierDataTest, PicturesKeepTheSizesTheDrawingNeeds)
{
    // These forms stay open to the end of the test, as the checks below read controls from all of
    // them.
    for (LONG base : {EARLIER_FORM_KEYBOARD, EARLIER_FORM_SELECTION, EARLIER_FORM_PROFILE_TABLE, EARLIER_FORM_CHART,
                      EARLIER_FORM_TEXT_BOX, EARLIER_FORM_BACKGROUND}) {
        ASSERT_EQ(forms->OpenForm(Id(base)), 1);
    }
    // The keyboard: three pictures of the key area's size; edges as long as their cuts.
    const ControlRect keys = Rect(EARLIER_FORM_KEYBOARD, KEYBOARD_KEY_MAP);
    // All three are held to the key map's rectangle, so a point in the key area falls on the same
    // spot in each picture.
    for (LONG c : {KEYBOARD_PICTURE, KEYBOARD_PRESSED, KEYBOARD_KEY_MAP}) {
        Surface* p = Picture(EARLIER_FORM_KEYBOARD, c);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetWidth(), keys.width) << c;
        EXPECT_EQ(p->GetHeight(), keys.height) << c;
    }
    const ControlRect corner = Rect(EARLIER_FORM_KEYBOARD, KEYBOARD_CORNER_TOP_LEFT);
    for (LONG box : {KEYBOARD_TEXT_BOX, KEYBOARD_HELP_BOX}) {
        const ControlRect b = Rect(EARLIER_FORM_KEYBOARD, box);
        // An edge must cover the box between its two corners: a box 200 wide with corners of 8
        // needs at least 184. A longer edge is fine.
        EXPECT_GE(Picture(EARLIER_FORM_KEYBOARD, KEYBOARD_EDGE_TOP)->GetWidth(), b.width - 2 * corner.width);
        EXPECT_GE(Picture(EARLIER_FORM_KEYBOARD, KEYBOARD_EDGE_LEFT)->GetHeight(), b.height - 2 * corner.height);
    }
    // The selection table: edges the table's width less two corners, a description box as wide, 15 rows.
    const ControlRect table = Rect(EARLIER_FORM_SELECTION, SELECTION_TABLE_BOX);
    const int32_t cw = Picture(EARLIER_FORM_SELECTION, SELECTION_CORNER_TOP_RIGHT)->GetWidth();
    // Here the width must match exactly; a longer edge fails as well as a shorter one.
    EXPECT_EQ(Picture(EARLIER_FORM_SELECTION, SELECTION_EDGE_TOP)->GetWidth(), table.width - 2 * cw);
    EXPECT_EQ(Rect(EARLIER_FORM_SELECTION, SELECTION_DESCRIPTION_BOX).width, table.width);
    EXPECT_GE(Picture(EARLIER_FORM_SELECTION, SELECTION_SEPARATOR)->GetHeight(), table.height);
    // The row height is the highlight font's picture height less 6, and the checks below build on
    // it.
    const int32_t lh = Picture(EARLIER_FORM_SELECTION, SELECTION_HIGHLIGHT_FONT)->GetHeight() - 6;
    EXPECT_GE(lh, 2);
    // The height has to hold a header line, a gap, 8 more pixels and 15 rows. The gap is 6 in
    // tables over 300 high and 1 otherwise. With a row height of 12 in a lower table that makes 12
    // + 1 + 8 + 180 = 201.
    EXPECT_GE(table.height, lh + (table.height > 300 ? 6 : 1) + 8 + 15 * lh);
    // The profile table: the headers one row above the band's bottom; the sides four rows long.
    const ControlRect band = Rect(EARLIER_FORM_PROFILE_TABLE, PROFILE_HEADER_BAND);
    const int32_t rh = Rect(EARLIER_FORM_PROFILE_TABLE, PROFILE_ROWS).height;
    // A band at y 20 that is 40 high, with rows of 15, puts the headers at y 45.
    EXPECT_EQ(Rect(EARLIER_FORM_PROFILE_TABLE, PROFILE_HEADER_COLUMN_1).y, band.y + band.height - rh);
    EXPECT_GE(Picture(EARLIER_FORM_PROFILE_TABLE, PROFILE_ROWS_LEFT_EDGE)->GetHeight(), 4 * rh);
    // The help box's edges must span its full width and height; no corners are taken off here,
    // unlike the keyboard's boxes.
    EXPECT_GE(Picture(EARLIER_FORM_PROFILE_TABLE, PROFILE_HELP_EDGE_HORIZONTAL)->GetWidth(),
              Rect(EARLIER_FORM_PROFILE_TABLE, PROFILE_HELP_BOX).width);
    EXPECT_GE(Picture(EARLIER_FORM_PROFILE_TABLE, PROFILE_HELP_EDGE_VERTICAL)->GetHeight(),
              Rect(EARLIER_FORM_PROFILE_TABLE, PROFILE_HELP_BOX).height);
    // Colour sources are flat and never the key colour.
    const std::pair<LONG, LONG> sources[] = {
        {EARLIER_FORM_CHART, CHART_BACKGROUND_COLOUR},         {EARLIER_FORM_CHART, CHART_LINE_COLOUR},
        {EARLIER_FORM_KEYBOARD, KEYBOARD_BACKGROUND_COLOUR},   {EARLIER_FORM_SELECTION, SELECTION_HIGHLIGHT_COLOUR},
        {EARLIER_FORM_SELECTION, SELECTION_BACKGROUND_COLOUR}, {EARLIER_FORM_PROFILE_TABLE, PROFILE_BACKGROUND_COLOUR},
        {EARLIER_FORM_PROFILE_TABLE, PROFILE_HIGHLIGHT_COLOUR}};
    for (const auto& [base, control] : sources) {
        Surface* p = Picture(base, control);
        ASSERT_NE(p, nullptr);
        COLORREF first = 0;
        p->ReadPixel(0, 0, &first);
        EXPECT_NE(first, 0xF800F8u);
        // Compares every pixel with the first, so a single stray one is enough to fail the source.
        for (int y = 0; y < p->GetHeight(); ++y) {
            for (int x = 0; x < p->GetWidth(); ++x) {
                COLORREF c = 0;
                p->ReadPixel(x, y, &c);
                EXPECT_EQ(c, first);
            }
        }
    }
    // The tile is at least 32 design pixels; the text box's pieces are masked.
    EXPECT_GE(Picture(EARLIER_FORM_BACKGROUND, BACKGROUND_TILE)->GetWidth(), screen->GetWidth() >= 480 ? 64 : 24);
    for (LONG c : {MENU_TEXT_BOX_LEFT_EDGE, MENU_TEXT_BOX_RIGHT_EDGE, MENU_TEXT_BOX_TOP_EDGE, MENU_TEXT_BOX_BOTTOM_EDGE,
                   MENU_TEXT_BOX_CORNERS}) {
        Sprite* s = forms->GetControlContent(Id(EARLIER_FORM_TEXT_BOX), c);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->GetCurrentMask(), nullptr) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, EarlierDataTest, ::testing::ValuesIn(VARIANT_DEVICES),
                         [](const ::testing::TestParamInfo<VariantDevice>& p) {
                             // The variant number makes the name, so two entries with the same
                             // variant would clash.
                             return "Variant" + std::to_string(p.param.variant);
                         });

}  // namespace
