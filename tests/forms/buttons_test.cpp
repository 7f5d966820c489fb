// Buttons and the stylus: the hit test (top-most visible form first, first button whose rectangle holds the
// point), the press and release with the reported form and control, the looks, and the form manager's set-up.
#include <vector>

#include <gtest/gtest.h>

#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/surface.h"
#include "tests/forms/forms_fixture.h"

namespace formstest {
namespace {

struct Report {
    LONG form, control;
    bool operator==(const Report& o) const { return form == o.form && control == o.control; }
};

std::ostream& operator<<(std::ostream& os, const Report& r)
{
    return os << "(" << r.form << ", " << r.control << ")";
}

// Form 1: hit rectangles 0 (10,10 20x10) and 3 (15,10 20x10, overlapping), looks 1 (down) and 2 (up), a hidden
// hit control 4 (50,50 5x5). Form 2: hit rectangle 0 (10,10 5x5). Form 3: one control, no buttons. Form 4: one
// hit rectangle reaching past the largest coordinate.
class ButtonTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        packw::PackWriter w;
        w.AddSprite(SolidSprite(9, 1, 0, 1));
        packw::Form a;
        a.id = 1;
        a.controls = {{10, 10, 20, 10, -1, 0},
                      {0, 0, 2, 2, 9, 1},
                      {0, 0, 2, 2, 9, 2},
                      {15, 10, 20, 10, -1, 3},
                      {50, 50, 5, 5, -1, 4}};
        packw::Form b;
        b.id = 2;
        b.controls = {{10, 10, 5, 5, -1, 0}};
        packw::Form c;
        c.id = 3;
        c.controls = {{0, 0, 1, 1, -1, 0}};
        packw::Form d;  // a rectangle whose right and bottom edges lie past the coordinate range
        d.id = 4;
        d.controls = {{0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, -1, 0}};
        w.AddForm(a);
        w.AddForm(b);
        w.AddForm(c);
        w.AddForm(d);
        ASSERT_TRUE(WritePack(w));
        ASSERT_EQ(manager.Init(PackPath().c_str(), Context()), 1);
        table = manager.GetTable();
        ASSERT_EQ(manager.OpenForm(3), 1);
        ASSERT_EQ(manager.OpenForm(1), 1);
        manager.AddButton(1, 0, 1, 2);
        manager.AddButton(1, 3, -1, -1);
        manager.AddButton(1, 4, -1, -1);
        manager.AddButton(1, 77, -1, -1);  // its hit control does not exist
    }
    void TearDown() override
    {
        manager.Release();
        FormsTest::TearDown();
    }
    Report Down(LONG x, LONG y)
    {
        POINT p{x, y};
        Report r{0, 0};
        manager.StylusDown(&p, &r.form, &r.control);
        return r;
    }
    Report Up(LONG x, LONG y)
    {
        POINT p{x, y};
        Report r{0, 0};
        manager.StylusUp(&p, &r.form, &r.control);
        return r;
    }
    bool Visible(LONG form, LONG control) { return (table->GetControlFlags(form, control) & CONTROL_VISIBLE) != 0; }
    FormManager manager;
    FormTable* table = nullptr;
};

TEST_F(ButtonTest, HitTestTakesTheFirstButtonHoldingThePoint)
{
    struct Case {
        LONG x, y;
        Report hit;
    };
    const std::vector<Case> cases = {
        {10, 10, {1, 0}},  // left and top edges hit
        {29, 19, {1, 0}},
        {9, 10, {-1, -1}},
        {10, 20, {-1, -1}},  // the bottom edge misses
        {20, 15, {1, 0}},    // both rectangles hold it: the button added first wins
        {30, 15, {1, 3}},    // the right edge of the first, inside the second
        {35, 15, {-1, -1}},
        {52, 52, {1, 4}},  // a hidden hit control still hits
        {0, 0, {-1, -1}},
        {0x7FFFFFF5, 0x7FFFFFF5, {4, 0}},  // inside a rectangle whose edges would wrap
        {0x7FFFFFEF, 0x7FFFFFF5, {-1, -1}},
    };
    ASSERT_EQ(manager.OpenForm(4), 1);
    manager.AddButton(4, 0, -1, -1);
    for (const Case& c : cases) {
        EXPECT_EQ(Down(c.x, c.y), c.hit) << c.x << "," << c.y;
        Up(c.x, c.y);
    }
}

TEST_F(ButtonTest, UpperFormWinsUntilHidden)
{
    ASSERT_EQ(manager.OpenForm(2), 1);
    manager.AddButton(2, 0, -1, -1);
    EXPECT_EQ(Down(12, 12), (Report{2, 0}));
    Up(12, 12);
    manager.SetFormVisible(2, 0);
    EXPECT_EQ(Down(12, 12), (Report{1, 0}));
    Up(12, 12);
    // A modal form is the only one hit; loading a form ends the modal state.
    manager.SetFormVisible(2, 1);
    table->SetModalForm(1);
    EXPECT_EQ(Down(12, 12), (Report{1, 0}));
    Up(12, 12);
    manager.CloseForm(3);
    ASSERT_EQ(manager.OpenForm(3), 1);
    EXPECT_EQ(Down(12, 12), (Report{2, 0}));
    Up(12, 12);
}

TEST_F(ButtonTest, ReleaseReportsThePressedButtonWhereverTheStylusIsLifted)
{
    // Looks: up shown, down hidden from the start; down while pressed.
    EXPECT_FALSE(Visible(1, 1));
    EXPECT_TRUE(Visible(1, 2));
    EXPECT_EQ(Down(12, 12), (Report{1, 0}));
    EXPECT_TRUE(Visible(1, 1));
    EXPECT_FALSE(Visible(1, 2));
    EXPECT_EQ(Up(200, 200), (Report{1, 0}));
    EXPECT_FALSE(Visible(1, 1));
    EXPECT_TRUE(Visible(1, 2));
    EXPECT_EQ(Up(12, 12), (Report{-1, -1})) << "no press under way";

    // A second stylus-down replaces the press; the first button keeps its down look.
    Down(12, 12);
    EXPECT_EQ(Down(32, 12), (Report{1, 3}));
    EXPECT_EQ(Up(32, 12), (Report{1, 3}));
    EXPECT_TRUE(Visible(1, 1));
    EXPECT_FALSE(Visible(1, 2));
}

TEST_F(ButtonTest, ReleaseForgetsThePressEvenWhenItsFormIsHidden)
{
    Down(12, 12);
    manager.SetFormVisible(1, 0);
    EXPECT_EQ(Up(12, 12), (Report{-1, -1}));
    manager.SetFormVisible(1, 1);
    EXPECT_EQ(Down(0, 0), (Report{-1, -1}));
    EXPECT_EQ(Up(0, 0), (Report{-1, -1})) << "the old press is not reported";
}

TEST_F(ButtonTest, UnloadingFormsKeepsThePressRight)
{
    // Form 3 lies before form 1 in the list; unloading it moves form 1 down one place.
    Down(12, 12);
    manager.CloseForm(3);
    EXPECT_EQ(Up(12, 12), (Report{1, 0}));
    // The pressed button's own form goes: the press goes with it.
    Down(12, 12);
    manager.CloseForm(1);
    EXPECT_EQ(Up(12, 12), (Report{-1, -1}));
    EXPECT_EQ(table->GetPressedForm(), -1);
}

TEST_F(ButtonTest, FormsHoldNoMoreButtonsThanControls)
{
    manager.AddButton(1, 0, -1, -1);  // the fifth of five controls
    manager.AddButton(1, 3, -1, -1);
    Form* form = table->GetFormAt(table->FindForm(1));
    EXPECT_EQ(form->buttons.size(), 5u);
}

TEST_F(FormsTest, ManagerInitNeedsAPackAndReleasesInOrder)
{
    FormManager missing;
    EXPECT_EQ(missing.Init(u"/nonexistent/MindSprint.dat", Context()), 0);
    ASSERT_NE(missing.GetBank(), nullptr);
    EXPECT_FALSE(missing.GetBank()->IsReady()) << "the bank is not set up after the pack failed";
    EXPECT_EQ(missing.OpenForm(1), 0);
    missing.Release();

    packw::PackWriter w;
    w.AddSprite(SolidSprite(9, 3, 1, 1));
    packw::Form f;
    f.id = 1;
    f.controls = {{0, 0, 2, 2, 9, 0}, {0, 0, 20, 20, -1, 1}, {0, 0, 2, 2, 9, 2}};
    w.AddForm(f);
    ASSERT_TRUE(WritePack(w));
    FormManager manager;
    ASSERT_EQ(manager.Init(PackPath().c_str(), Context()), 1);
    ASSERT_EQ(manager.OpenForm(1), 1);
    manager.AddGlyphTextWidget(1, 1, 2, WIDGET_ALIGN_LEFT, u"0123");
    manager.SetControlText(1, 1, u"012", 1);
    manager.AddNeedleWidget(1, 0);
    auto target = MakeSurface(30, 30, BLACK);
    manager.Draw(target.get());
    // Sprites dropped while the form stays loaded: the form forgets them and draws nothing of them.
    EXPECT_EQ(manager.ResetSprites(), 1);
    EXPECT_EQ(manager.GetControlContent(1, 2), nullptr);
    Fill(target.get(), BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(Pixel(target.get(), 0, 0), BLACK);
    // Released with a form showing sprites and widgets (the sanitizers watch this).
    manager.CloseForm(1);
    ASSERT_EQ(manager.OpenForm(1), 1);
    ASSERT_NE(manager.GetControlContent(1, 2), nullptr);
    manager.Release();
    EXPECT_EQ(manager.GetTable(), nullptr);
}

}  // namespace
}  // namespace formstest
