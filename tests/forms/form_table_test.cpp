// Forms through the form manager and the form table: loading and its limits, what the records give, the drawing
// stack with unloading, transitions frame by frame, and the drawing of each control kind.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "framework/surface.h"
#include "tests/forms/forms_fixture.h"

namespace formstest {
namespace {

// Gives control i the id i and a 2 x 2 rectangle at (i, i), so every id from 0 to controls - 1
// exists. The default sprite of -1 means no sprite, and such a control loads with its flags at 0:
// hidden and empty.
packw::Form PlainForm(uint32_t id, int controls, int32_t sprite = -1)
{
    packw::Form f;
    f.id = id;
    for (int i = 0; i < controls; ++i) {
        f.controls.push_back({i, i, 2, 2, sprite, i});
    }
    return f;
}

// Each test builds its own pack and calls Start before it touches table, which stays null until
// then. The table belongs to the manager, which hands out none after Release, so the pointer must
// not be used past TearDown. The manager is released before the base fixture is torn down.
class FormTableTest : public FormsTest {
protected:
    void TearDown() override
    {
        manager.Release();
        FormsTest::TearDown();
    }
    // The order is fixed: the pack has to be on disk before Init opens it, and the table is
    // fetched only once Init has succeeded. The ASSERT macros need a function that returns void.
    void Start(const packw::PackWriter& writer)
    {
        ASSERT_TRUE(WritePack(writer));
        ASSERT_EQ(manager.Init(PackPath().c_str(), Context()), 1);
        table = manager.GetTable();
    }
    FormManager manager;
    FormTable* table = nullptr;
};

// Each form tries one limit of the loader: 128 controls fit and 129 do not, a form without
// controls is fine, and an id that is not in the pack fails like a damaged form.
TEST_F(FormTableTest, LoadRefusesWhatItCannotHold)
{
    packw::PackWriter w;
    w.AddForm(PlainForm(100, 128));
    w.AddForm(PlainForm(101, 129));
    // One byte short of a full encoding. It goes in as a raw item because AddForm would encode the
    // form whole.
    packw::Bytes cut = packw::EncodeForm(PlainForm(102, 2));
    cut.resize(cut.size() - 1);
    w.AddItem(102, cut);
    packw::Form tagged = PlainForm(103, 1);
    // Apart from these two header words the form is as good as form 100, so the refusal of 103
    // comes from them alone.
    tagged.header[2] = 12345;
    tagged.header[3] = 67890;
    w.AddForm(tagged);
    w.AddItem(104, packw::Bytes(19, 0));
    w.AddForm(PlainForm(105, 0));
    Start(w);
    struct Case {
        LONG id;
        HRESULT result;
    };
    for (const Case& c : {Case{100, 0}, Case{101, E_FAIL}, Case{102, E_FAIL}, Case{103, E_FAIL}, Case{104, E_FAIL},
                          Case{105, 0}, Case{106, E_FAIL}, Case{-1, E_FAIL}}) {
        EXPECT_EQ(table->LoadForm(c.id), c.result) << c.id;
    }
    // Forms 100 and 105 are the two that loaded. A refused form must leave no half-filled entry
    // behind.
    EXPECT_EQ(table->GetFormCount(), 2u);
}

TEST_F(FormTableTest, HoldsAtMost48FormsAndLoadsEachOnce)
{
    // The pack holds 49 forms, so the last OpenForm fails because the table is full and not
    // because the form is absent.
    packw::PackWriter w;
    for (uint32_t id = 1; id <= 49; ++id) {
        w.AddForm(PlainForm(id, 1));
    }
    Start(w);
    for (LONG id = 1; id <= 48; ++id) {
        ASSERT_EQ(manager.OpenForm(id), 1) << id;
    }
    EXPECT_EQ(manager.OpenForm(49), 0);
    // Opening a loaded form again changes neither its controls nor its place on the stack.
    table->SetControlUserValue(1, 0, 77);
    EXPECT_EQ(manager.OpenForm(1), 1);
    // A second load would have built the controls afresh and lost the 77.
    EXPECT_EQ(table->GetControlUserValue(1, 0), 77);
    // Entry 0 is the bottom of the stack, and entries are places in the form list as FindForm
    // returns them. Form 1 was opened first, so it would have left the bottom had the second open
    // pushed it again.
    EXPECT_EQ(table->GetStackEntry(0), table->FindForm(1));
    EXPECT_EQ(table->GetStackCount(), 48u);
}

TEST_F(FormTableTest, RecordsGiveHiddenEmptyVisibleEmptyAndSpriteControls)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(7, 2, 1, 1));
    packw::Form f;
    f.id = 50;
    // The fields are x, y, width, height, sprite id and control id. Sprite -1 asks for none, 999
    // is not in the pack, and 7 is the two-frame sprite added above.
    f.controls = {{1, 2, 3, 4, -1, 0}, {5, 6, 7, 8, 999, 1}, {-9, 10, 11, 12, 7, 2}};
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(table->LoadForm(50), 0);
    EXPECT_EQ(table->GetControlFlags(50, 0), 0u);
    EXPECT_EQ(table->GetControlContent(50, 0), nullptr);
    EXPECT_EQ(table->GetControlFlags(50, 1), CONTROL_VISIBLE) << "a sprite that does not load leaves it visible";
    EXPECT_EQ(table->GetControlContent(50, 1), nullptr);
    EXPECT_EQ(table->GetControlFlags(50, 2), CONTROL_VISIBLE);
    ASSERT_NE(manager.GetControlContent(50, 2), nullptr);
    EXPECT_EQ(manager.GetControlContent(50, 2)->GetFrameCount(), 2u);
    ControlRect r;
    ASSERT_EQ(manager.GetControlRect(50, 2, &r), 1);
    EXPECT_EQ(r.x, -9);
    EXPECT_EQ(r.y, 10);
    EXPECT_EQ(r.width, 11);
    EXPECT_EQ(r.height, 12);
    // Ids run from 0 to 2 here, so 3 is the first one past the end. A failed lookup returns 0.
    EXPECT_EQ(manager.GetControlRect(50, 3, &r), 0);
    EXPECT_EQ(manager.GetControlRect(50, -1, &r), 0);
}

// GetControlBounds turns position and size into edges, and a sum past the 32-bit range has to stop
// at the limit. Wrapping would put the right edge far to the left of the left edge, and hit tests
// and clipping would then miss the control.
TEST_F(FormTableTest, BoundsOfRectanglesNearTheLimitsStayOnTheirSide)
{
    packw::PackWriter w;
    packw::Form f;
    f.id = 60;
    f.controls = {{3, 4, 10, 20, -1, 0},
                  {INT32_MAX - 5, INT32_MIN + 5, 100, -100, -1, 1},
                  {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, -1, 2},
                  {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, -1, 3}};
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(table->LoadForm(60), 0);
    struct Case {
        LONG control;
        RECT expected;
    };
    // Control 0 is the plain sum: 3 + 10 = 13 and 4 + 20 = 24. For control 1, INT32_MAX - 5 + 100
    // would wrap to INT32_MIN + 94 but stops at INT32_MAX, and its negative height takes the
    // bottom down to INT32_MIN in the same way.
    const Case cases[] = {
        {0, {3, 4, 13, 24}},
        {1, {INT32_MAX - 5, INT32_MIN + 5, INT32_MAX, INT32_MIN}},
        {2, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}},
        {3, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        RECT r = {};
        ASSERT_EQ(table->GetControlBounds(&r, 60, c.control), 1);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    RECT r = {};
    EXPECT_EQ(table->GetControlBounds(&r, 60, 4), 0);
}

// The draw callback is a plain function pointer and cannot capture, so it reports through this
// variable. Clear it before each Draw, or the entries of the last one are still there.
std::vector<LONG> drawLog;
// Receives the control's id but not the form's, which is why the test below gives each form a
// control id of its own.
int LogDraw(Surface*, LONG id, const ControlRect*)
{
    drawLog.push_back(id);
    return 0;
}

TEST_F(FormTableTest, StackDrawsBottomFirstAndSurvivesUnloading)
{
    packw::PackWriter w;
    // One control per form, its id unlike its index, so the callbacks say which form drew.
    for (uint32_t id : {1u, 2u, 3u}) {
        packw::Form f;
        f.id = id;
        f.controls = {{0, 0, 1, 1, -1, int32_t(id * 10)}};
        w.AddForm(f);
    }
    Start(w);
    for (LONG id : {1, 2, 3}) {
        ASSERT_EQ(manager.OpenForm(id), 1);
        manager.SetControlDrawCallback(id, id * 10, LogDraw);
        // A record without a sprite starts hidden, so the control must be shown before its
        // callback can run.
        manager.SetControlVisible(id, id * 10, 1);
    }
    auto target = MakeSurface(4, 4, BLACK);
    drawLog.clear();
    manager.Draw(target.get());
    EXPECT_EQ(drawLog, (std::vector<LONG>{10, 20, 30}));

    manager.BringFormToFront(1);
    drawLog.clear();
    manager.Draw(target.get());
    EXPECT_EQ(drawLog, (std::vector<LONG>{20, 30, 10}));

    // Form 2 lies between the others in the list, so removing it moves form 3 down one place. The
    // stack holds list places and has to follow: from bottom to top it was 1, 2, 0 and becomes 1,
    // 0. Left as it was, it would point past the end or at the wrong form.
    manager.CloseForm(2);
    drawLog.clear();
    manager.Draw(target.get());
    EXPECT_EQ(drawLog, (std::vector<LONG>{30, 10}));

    // Unloading without popping first takes the stack entry too.
    table->UnloadForm(3);
    drawLog.clear();
    manager.Draw(target.get());
    EXPECT_EQ(drawLog, (std::vector<LONG>{10}));
    EXPECT_EQ(table->GetStackCount(), 1u);

    // A hidden form stays stacked but draws nothing; hiding the callback widget keeps the control's bit.
    manager.SetFormVisible(1, 0);
    drawLog.clear();
    manager.Draw(target.get());
    EXPECT_TRUE(drawLog.empty());
    manager.SetFormVisible(1, 1);
    manager.SetControlVisible(1, 10, 0);
    drawLog.clear();
    manager.Draw(target.get());
    EXPECT_TRUE(drawLog.empty());
    // Nothing was drawn although the bit is still set, so for a control with a callback
    // CONTROL_VISIBLE alone does not tell whether it shows.
    EXPECT_EQ(table->GetControlFlags(1, 10) & CONTROL_VISIBLE, CONTROL_VISIBLE);
}

// Every case starts a transition, then draws once per expected value and checks both the value and
// what Draw returns. All cases run on the same form, one after the other.
TEST_F(FormTableTest, TransitionsRunFrameByFrame)
{
    packw::PackWriter w;
    w.AddForm(PlainForm(1, 1));
    Start(w);
    ASSERT_EQ(manager.OpenForm(1), 1);
    auto target = MakeSurface(4, 4, BLACK);
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<LONG()> observe;
        std::vector<LONG> values;  // after each drawn frame
        std::vector<int> running;  // Draw's result
    };
    auto alpha = [&] { return LONG(table->GetFormAlpha(1)); };
    auto y = [&] {
        int out[2];
        table->GetFormOffset(1, out);
        return LONG(out[1]);
    };
    // A fade's step is 255 / frames in whole numbers: over 10 frames it is 25, so ten draws reach
    // 250 and an eleventh is needed, held at 255. The draw that arrives at the end still returns
    // 1, and the next one returns 0. Fades over 0 frames return 0 from the first draw.
    const std::vector<Case> cases = {
        {"fade in over 10",
         [&] { manager.FadeInForm(1, 10); },
         alpha,
         {25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255, 255},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"fade out over 10",
         [&] { manager.FadeOutForm(1, 10); },
         alpha,
         {230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 0, 0},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"fade in at once", [&] { manager.FadeInForm(1, 0); }, alpha, {255}, {0}},
        {"fade out at once", [&] { manager.FadeOutForm(1, 0); }, alpha, {0, 0}, {0, 0}},
        {"slide up from 40",
         [&] {
             // The slide starts from the offset the form has, so it is set first. The steps grow,
             // 5, 5, 6, 6, 7, 7, and the last is cut short to land on 0 instead of passing it.
             table->SetFormOffset(1, 0, 40);
             table->SlideUp(1, 40);
         },
         y,
         {35, 30, 24, 18, 11, 4, 0, 0},
         {1, 1, 1, 1, 1, 1, 1, 0}},
        {"slide down to 100",
         [&] {
             // Here the steps shrink, from 13 and 11 down to 3, and the slide comes to rest at 99,
             // not at 100.
             table->SetFormOffset(1, 0, 0);
             table->SlideDown(1, 100);
         },
         y,
         {13, 24, 34, 43, 51, 58, 65, 71, 76, 81, 85, 89, 93, 96, 99, 99},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        c.start();
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Draw is what moves a transition on, one step per call, so the value may only be read
            // after it.
            EXPECT_EQ(manager.Draw(target.get()), c.running[i]) << c.what << ", frame " << i + 1;
            EXPECT_EQ(c.observe(), c.values[i]) << c.what << ", frame " << i + 1;
        }
        EXPECT_EQ(manager.IsFormInTransition(1), 0) << c.what;
    }

    // A fade longer than 255 frames still ends.
    manager.FadeInForm(1, 1000);
    // 255 / 1000 is 0 in whole numbers, which would never end, so the step is at least 1: 255
    // draws take the opacity from 0 to 255. The bound of 1000 in the loop keeps a fade that does
    // not end from hanging the test.
    int frames = 0;
    while (manager.Draw(target.get()) != 0 && frames < 1000) {
        ++frames;
    }
    EXPECT_EQ(frames, 255);

    // A hidden form's fade waits.
    manager.FadeInForm(1, 10);
    manager.SetFormVisible(1, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.Draw(target.get()), 0);
    }
    // Three draws passed without a step, and the fade had already put the opacity to 0 when it
    // began. Shown again, the form takes its first step of 25.
    EXPECT_EQ(table->GetFormAlpha(1), 0u);
    manager.SetFormVisible(1, 1);
    manager.Draw(target.get());
    EXPECT_EQ(table->GetFormAlpha(1), 25u);
}

TEST_F(FormTableTest, DrawsEachControlKind)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(1, 3, 1, 1));    // a three-frame loop of 2 x 2 frames
    w.AddSprite(SolidSprite(2, 3, 1, 101));  // a still picture chosen by the control
    w.AddSprite(SolidSprite(3, 3, 1, 100));  // animates
    packw::Form f;
    f.id = 9;
    f.controls = {
        {1, 1, 2, 2, -1, 0},                    // fill
        {0, 0, 5, 3, -1, 1},                    // tiled from control 2
        {0, 0, 2, 2, 1, 2},                     // the tile source
        {0, 0, 2, 2, 2, 3},                     // still picture
        {0, 0, 2, 2, 3, 4},                     // animated at 100 ticks per frame
        {0, 0, 2, 2, -1, 5},                    // blank
        {2, 6, 0x7FFFFFFF, 0x7FFFFFFF, -1, 6},  // edges past the coordinate range
    };
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(manager.OpenForm(9), 1);
    auto target = MakeSurface(8, 8, BLACK);
    // The calls ending in At take the form's place in the list, not its id.
    const LONG fi = table->FindForm(9);

    // The tiled control covers its rectangle column by column, stepping once per tile.
    table->SetControlFlagsAt(fi, 3, CONTROL_KIND_SPRITE);
    table->SetControlFlagsAt(fi, 4, CONTROL_KIND_SPRITE);
    // Controls 3 and 4 have just lost their visible bit, since their sprites lie at (0, 0) and
    // would cover the tiles checked below.
    manager.SetControlTiled(9, 1, 2);
    EXPECT_EQ(table->GetControlFlags(9, 2) & CONTROL_VISIBLE, 0u) << "the source is hidden";
    manager.Draw(target.get());
    // The tiles are 2 x 2 and the rectangle is 5 x 3, which gives three columns of two. The frame
    // goes down a column before moving right and wraps after three: 0, 1, then 2, 0, then 1, 2.
    const struct {
        int x, y, frame;
    } tiles[] = {{0, 0, 0}, {0, 2, 1}, {2, 0, 2}, {2, 2, 0}, {4, 0, 1}, {4, 2, 2}};
    for (const auto& t : tiles) {
        EXPECT_EQ(Pixel(target.get(), t.x, t.y), IndexColour(t.frame)) << t.x << "," << t.y;
    }
    EXPECT_EQ(Pixel(target.get(), 6, 0), BLACK);

    // A fill ignores the form's opacity.
    table->SetControlFlagsAt(fi, 1, 0);
    table->SetControlFill(9, 0, RED, 255);
    manager.SetControlVisible(9, 0, 1);
    // Control 3 is shown again so that there is a sprite at (0, 0) for the form's opacity to take
    // away.
    table->SetControlFlagsAt(fi, 3, CONTROL_KIND_SPRITE | CONTROL_VISIBLE);
    manager.FadeOutForm(9, 0);
    Fill(target.get(), BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(Pixel(target.get(), 1, 1), RED);
    EXPECT_EQ(Pixel(target.get(), 2, 2), RED);
    EXPECT_EQ(Pixel(target.get(), 3, 3), BLACK);
    EXPECT_EQ(Pixel(target.get(), 0, 0), BLACK) << "sprites take the form's opacity";
    manager.FadeInForm(9, 0);

    // Widget, fill, tiled and blank controls cannot be hidden by their bit; sprite controls can.
    table->SetControlFlagsAt(fi, 1, CONTROL_KIND_TILED | CONTROL_VISIBLE);
    // Control 5 was loaded with its flags at 0, so both the kind and the visible bit are set by
    // hand before hiding is tried.
    table->SetControlFlagsAt(fi, 5, CONTROL_KIND_BLANK | CONTROL_VISIBLE);
    for (LONG id : {0, 1, 5}) {
        table->HideControl(9, id);
        EXPECT_EQ(table->GetControlFlags(9, id) & CONTROL_VISIBLE, CONTROL_VISIBLE) << id;
    }
    table->HideControl(9, 4);
    EXPECT_EQ(table->GetControlFlags(9, 4) & CONTROL_VISIBLE, 0u);

    // A fill whose rectangle reaches past the largest coordinate covers the rest of the target.
    table->SetControlFill(9, 6, BLUE, 255);
    manager.SetControlVisible(9, 6, 1);
    Fill(target.get(), BLACK);
    manager.Draw(target.get());
    // The corner is at (2, 6), and 2 + 0x7FFFFFFF does not fit in 32 bits. A wrapped right edge
    // would leave the fill empty, while the expected one runs to the last pixel, (7, 7).
    EXPECT_EQ(Pixel(target.get(), 2, 6), BLUE);
    EXPECT_EQ(Pixel(target.get(), 7, 7), BLUE);
    EXPECT_EQ(Pixel(target.get(), 1, 6), BLACK);
}

// The two sprites sit on either side of the limit: at 101 ticks per frame the picture stands still
// and the control picks the frame, at 100 it animates and the index set on the control is not
// used.
TEST_F(FormTableTest, SlowSpritesShowTheFrameTheirControlNames)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(2, 3, 1, 101));
    w.AddSprite(SolidSprite(3, 3, 1, 100));
    packw::Form f;
    f.id = 9;
    f.controls = {{0, 0, 2, 2, 2, 0}, {4, 0, 2, 2, 3, 1}};
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(manager.OpenForm(9), 1);
    manager.SetControlImageIndex(9, 0, 2);
    manager.SetControlImageIndex(9, 1, 2);
    auto target = MakeSurface(8, 4, BLACK);
    for (int i = 0; i < 3; ++i) {
        manager.Draw(target.get());
        EXPECT_EQ(Pixel(target.get(), 0, 0), IndexColour(2));
        EXPECT_EQ(Pixel(target.get(), 4, 0), IndexColour(0)) << "100 ticks per frame animates";
    }
    // An index beyond the frames leaves the frame as it was.
    manager.SetControlImageIndex(9, 0, 5);
    manager.Draw(target.get());
    EXPECT_EQ(Pixel(target.get(), 0, 0), IndexColour(2));
}

TEST_F(FormTableTest, FormClipLimitsDrawingAndIsResetAfterwards)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(1, 1, 0, 1, 6, 6));
    packw::Form f;
    f.id = 4;
    // Control 0 shows a 6 x 6 sprite, and controls 1 and 2 are empty rectangles that serve only as
    // clips.
    f.controls = {{0, 0, 6, 6, 1, 0}, {2, 2, 2, 3, -1, 1}, {4, 3, 0x7FFFFFFF, 0x7FFFFFFF, -1, 2}};
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(manager.OpenForm(4), 1);
    // A clip whose right and bottom edges lie past the coordinate range reaches to the target's edges.
    manager.SetFormClipFromControl(4, 4, 2);
    auto wide = MakeSurface(8, 8, BLACK);
    manager.Draw(wide.get());
    EXPECT_EQ(Pixel(wide.get(), 4, 3), IndexColour(0));
    EXPECT_EQ(Pixel(wide.get(), 5, 5), IndexColour(0));
    EXPECT_EQ(Pixel(wide.get(), 3, 3), BLACK);
    EXPECT_EQ(Pixel(wide.get(), 4, 2), BLACK);

    // Replaces the first clip. The new one covers x 2 to 3 and y 2 to 4, since the right edge 2 +
    // 2 = 4 and the bottom edge 2 + 3 = 5 are themselves outside.
    manager.SetFormClipFromControl(4, 4, 1);
    auto target = MakeSurface(8, 8, BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(Pixel(target.get(), 2, 2), IndexColour(0));
    EXPECT_EQ(Pixel(target.get(), 3, 4), IndexColour(0));
    EXPECT_EQ(Pixel(target.get(), 1, 2), BLACK);
    EXPECT_EQ(Pixel(target.get(), 4, 2), BLACK);
    EXPECT_EQ(Pixel(target.get(), 2, 5), BLACK);
    // The form's clip is put on the target only while that form draws. Left in place, it would cut
    // whatever is drawn to the same target next.
    EXPECT_EQ(target->clipRect.left, 0);
    EXPECT_EQ(target->clipRect.right, 8);
    EXPECT_EQ(target->clipRect.bottom, 8);
}

}  // namespace
}  // namespace formstest

namespace formstest {
namespace {

TEST_F(FormTableTest, LaterRecordsDrawOnTopAndSurfacesTakeTheFormOpacity)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(1, 1, 0, 1, 3, 3));
    w.AddSprite(SolidSprite(2, 2, 0, 1, 3, 3));
    packw::Form f;
    f.id = 5;
    // The two 3 x 3 sprites overlap from (1, 1) to (2, 2), which is where the drawing order shows.
    f.controls = {{0, 0, 3, 3, 1, 0}, {1, 1, 3, 3, 2, 1}, {6, 0, 2, 2, -1, 2}};
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(manager.OpenForm(5), 1);
    // A ready surface set by code on control 2.
    auto picture = MakeSurface(2, 2, GREEN);
    table->SetControlContent(5, 2, ControlContent::OfSurface(picture.get()));
    // Setting the content is not enough: the record had no sprite, so the control still has no
    // kind and is hidden.
    table->SetControlFlagsAt(table->FindForm(5), 2, CONTROL_KIND_SURFACE | CONTROL_VISIBLE);
    manager.SetControlFrame(5, 1, 3);  // taken modulo the frame count: frame 1
    auto target = MakeSurface(8, 8, BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(Pixel(target.get(), 0, 0), IndexColour(0));
    EXPECT_EQ(Pixel(target.get(), 1, 1), IndexColour(1)) << "the later record lies on top";
    EXPECT_EQ(Pixel(target.get(), 7, 1), GREEN);
    EXPECT_EQ(manager.GetControlContent(5, 2), nullptr) << "only sprite content is handed out as a sprite";
    manager.FadeOutForm(5, 0);
    Fill(target.get(), BLACK);
    manager.Draw(target.get());
    // Unlike a fill, a surface disappears with the form's opacity, as the sprites do.
    EXPECT_EQ(Pixel(target.get(), 7, 1), BLACK);
    EXPECT_EQ(Pixel(target.get(), 2, 2), BLACK);
}

// A group's position counts through the frames of all its controls in turn, so the total is a
// divisor. With no frames the total is 0, and the group must neither compute a target nor move.
TEST_F(FormTableTest, ScrollGroupsWithoutFramesNeitherStepNorDivide)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(1, 2, 1, 1));
    packw::Form f;
    f.id = 6;
    f.controls = {{0, 0, 2, 2, -1, 0}, {0, 0, 2, 2, 1, 1}, {0, 0, 2, 2, 1, 2}};
    w.AddForm(f);
    Start(w);
    ASSERT_EQ(manager.OpenForm(6), 1);
    const LONG empty = table->AddScrollGroup(6);
    ASSERT_GE(empty, 0);
    table->AddScrollGroupControl(6, 0, empty);  // a control without a sprite: no frames
    table->SetScrollGroupSteps(6, empty, 3, 1);
    EXPECT_EQ(table->GetScrollGroupTarget(6, empty), -1);
    // Shown so that the draw below does not pass the group over merely because its control is
    // hidden.
    table->ShowControl(6, 0);
    auto target = MakeSurface(4, 4, BLACK);
    manager.Draw(target.get());
    EXPECT_EQ(table->IsScrollGroupMoving(6, empty), 1u) << "no frames, no step";

    // Two two-frame controls: the position runs over both, one frame per draw.
    const LONG group = table->AddScrollGroup(6);
    table->AddScrollGroupControl(6, 1, group);
    table->AddScrollGroupControl(6, 2, group);
    EXPECT_EQ(table->GetControlFlags(6, 2) & CONTROL_VISIBLE, 0u) << "only the first member is shown";
    table->SetScrollGroupSteps(6, group, 3, 1);
    // The target is a place within the group, not a control id. Two controls of two frames make
    // four positions: 0 and 1 belong to the first, 2 and 3 to the second, so 3 gives place 1.
    EXPECT_EQ(table->GetScrollGroupTarget(6, group), 1);
    // Nothing was drawn since the last call, so the group still stands at its start. One back from
    // there wraps to position 3, in the second control again.
    table->SetScrollGroupSteps(6, group, -1, 1);
    EXPECT_EQ(table->GetScrollGroupTarget(6, group), 1) << "before the start wraps to the last control";
    // A group that does not exist answers -1, the same as a group without frames.
    EXPECT_EQ(table->GetScrollGroupTarget(6, 99), -1);
}

}  // namespace
}  // namespace formstest
