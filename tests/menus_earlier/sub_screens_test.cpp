// The earlier menus' sub-screens: the chart's window and upright label, the keyboard's cursor, typing and key map,
// the gauge's value and swing, the selection table's focus, the profile table's stylus rows and the splash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "menus_earlier/chart_screen.h"
#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/index_gauge.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/on_screen_keyboard.h"
#include "menus_earlier/profile_table.h"
#include "menus_earlier/selection_table.h"
#include "menus_earlier/splash_screen.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"

namespace {

// Drives the menu sub-screens through their public calls and checks the state they leave behind.
// The chart window, cursor grid, gauge and splash need nothing but static functions or a plain
// object. The other tests start an EarlierHost, check Ready, and have SetMenuState bring up a
// screen before asking Menu() for its object. Keys and stylus points then go to that object, and
// the results are read from its getters or from the class's static State(). Row structs hold input
// and expected output for the table-driven cases.
struct WindowRow {
    int32_t count;
    const char* moves;  // b back, f forward
    int32_t first;
    int32_t last;
};

// A scroll moves the window by 10 points and is clamped at both ends. With 45 points the newest
// window is 14 to 44; one step back gives 4 to 34, and the second would start at -6, so it stops
// at 0 to 30. Forward goes to 10, then stops at 14 instead of 20. An empty history gives last 0 at
// first, but -1 after a scroll back.
TEST(ChartScreenTest, TheWindowShowsTheNewestThirtyOnePoints)
{
    std::array<uint8_t, LEGACY_HISTORY_BYTES> history{};
    const WindowRow rows[] = {{1, "", 0, 0},        {2, "", 0, 1},     {45, "", 14, 44},
                              {45, "b", 4, 34},     {45, "bb", 0, 30}, {45, "bbf", 10, 40},
                              {45, "bbff", 14, 44}, {0, "", 0, 0},     {0, "b", 0, -1}};
    for (const WindowRow& row : rows) {
        ChartScreen chart;
        chart.SetData(history.data(), row.count);
        for (const char* m = row.moves; *m != 0; ++m) {
            if (*m == 'b') {
                chart.ScrollBack();
            } else {
                chart.ScrollForward();
            }
        }
        EXPECT_EQ(ChartScreen::State().first, row.first) << row.count << row.moves;
        EXPECT_EQ(ChartScreen::State().last, row.last) << row.count << row.moves;
    }
}

// A left turn swaps the sides, so a 3x2 source needs a 2x3 target, and source (x, y) lands on (y,
// 2 - x). The top left pixel (0, 0) goes to the bottom left (0, 2), and (2, 1) goes to (1, 0).
TEST(ChartScreenTest, RotateLeftTurnsATextUpright)
{
    harness::EarlierHost host;
    ASSERT_TRUE(host.Ready());
    GraphicsContext* context = host.App()->GetGraphicsContext();
    Surface source(context);
    Surface turned(context);
    ASSERT_EQ(source.Create(0, 3, 2), 0);
    ASSERT_EQ(turned.Create(0, 2, 3), 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            RECT r{x, y, x + 1, y + 1};
            // The six reds run from 8 to 48 in steps of 8, so each pixel has its own colour even
            // if a surface keeps only the top five bits of red. A pixel in the wrong place then
            // cannot match by chance.
            source.FillRectangle(&r, RGB(8 * (x + 3 * y + 1), 0, 0), 0, nullptr);
        }
    }
    ASSERT_EQ(ChartScreen::RotateLeft(&turned, &source), 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            COLORREF a = 0;
            COLORREF b = 0;
            source.ReadPixel(x, y, &a);
            turned.ReadPixel(y, 2 - x, &b);
            EXPECT_EQ(a, b) << x << "," << y;
        }
    }
}

// Keys 0 to 35 form four rows of nine, and 36 to 38 form a fifth row of three wide keys. The
// second argument is the direction: 0 left, 1 right, 2 up, 3 down. A move off the edge leaves the
// cursor where it is, with no wrap to the next row.
TEST(OnScreenKeyboardTest, TheCursorMovesOverTheGridAndTheFifthRow)
{
    for (int k = 0; k < KEYBOARD_KEY_COUNT; ++k) {
        const int row = k / 9;
        const int column = k % 9;
        SCOPED_TRACE(k);
        if (k < 36) {
            EXPECT_EQ(OnScreenKeyboard::MoveCursor(k, 0), column == 0 ? k : k - 1);
            EXPECT_EQ(OnScreenKeyboard::MoveCursor(k, 1), column == 8 ? k : k + 1);
            EXPECT_EQ(OnScreenKeyboard::MoveCursor(k, 2), row == 0 ? k : k - 9);
            // Each wide key spans three columns, so going down from the fourth row divides the
            // column by three: key 35 is in column 8 and leads to 36 + 2 = 38.
            EXPECT_EQ(OnScreenKeyboard::MoveCursor(k, 3), row < 3 ? k + 9 : 36 + column / 3);
        }
    }
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(35, 3), 38);
    // Going up from a wide key lands on the middle of its three columns, here 1, 4 and 7 of the
    // row that starts at 27. Down and then up therefore need not return to the same key: 27 leads
    // to 36, and 36 leads to 28.
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(36, 2), 28);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(37, 2), 31);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(38, 2), 34);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(36, 0), 36);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(38, 1), 38);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(37, 0), 36);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(37, 1), 38);
    EXPECT_EQ(OnScreenKeyboard::MoveCursor(37, 3), 37);
}

class KeyboardOnHostTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use GetKeyboard()
    // without checking it for null again.
    void SetUp() override
    {
        ASSERT_TRUE(host.Ready());
        host.Menu().SetMenuState(MENU_STATE_KEYBOARD, 1);
        ASSERT_NE(host.Menu().GetKeyboard(), nullptr);
    }
    harness::EarlierHost host;
};

TEST_F(KeyboardOnHostTest, KeysTypeCapitalsAndFifteenAtMost)
{
    OnScreenKeyboard* keyboard = host.Menu().GetKeyboard();
    KeyList keys{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    keyboard->OnKey('a', &keys);
    keyboard->OnKey('Z', &keys);
    keyboard->OnKey(' ', &keys);
    keyboard->OnKey('5', &keys);
    // The small a is stored as a capital and the digit 5 is dropped, while the space is kept and
    // counts as a character for the backspace below.
    EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()), u"AZ ");
    keyboard->OnKey(8, &keys);
    EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()), u"AZ");
    for (int i = 0; i < 20; ++i) {
        keyboard->OnKey('Q', &keys);
    }
    // AZ is already held, so only 13 of the 20 Q presses fit.
    EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()).size(), 15u);
    WCHAR out[4];
    keyboard->GetText(out, 4);
    // The size passed to GetText includes the terminator: a buffer of 4 takes three characters and
    // a zero.
    EXPECT_EQ(std::u16string(out), u"AZQ");
    // OK (the cursor down four rows and right twice) answers at once.
    for (int k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT}) {
        keyboard->OnKey(k, &keys);
    }
    // Starting from key 0, MoveCursor gives 9, 18, 27, 36 for the downs and 37, 38 for the rights.
    EXPECT_EQ(keyboard->GetCursor(), KEYBOARD_KEY_OK);
    EXPECT_EQ(keyboard->OnKey(VK_RETURN, &keys), 1);
}

TEST_F(KeyboardOnHostTest, TheKeyMapNamesEveryKeyAtItsReferencePoint)
{
    const KeyboardState& s = OnScreenKeyboard::State();
    const int32_t w = s.keyArea.right - s.keyArea.left;
    const int32_t h = s.keyArea.bottom - s.keyArea.top;
    ASSERT_GT(w, 0);
    for (int k = 0; k < KEYBOARD_KEY_COUNT; ++k) {
        // KeyAtPoint takes points relative to the key area's corner, while OnStylusDown below
        // takes them with keyArea.left and top added. Cell sizes are whole-number quotients, w / 9
        // by h / 5, and w / 3 wide in the fifth row, so the test must divide before it multiplies
        // to find the same borders.
        const int32_t x = k < 36 ? (k % 9) * (w / 9) + 5 : (k - 36) * (w / 3) + 5;
        const int32_t y = (k < 36 ? k / 9 : 4) * (h / 5) + 5;
        EXPECT_EQ(OnScreenKeyboard::KeyAtPoint(x, y), k);
        // The cell's far corner too: no blended pixel.
        const int32_t x2 = k < 36 ? (k % 9 + 1) * (w / 9) - 1 : (k - 35) * (w / 3) - 1;
        const int32_t y2 = (k < 36 ? k / 9 + 1 : 5) * (h / 5) - 1;
        EXPECT_EQ(OnScreenKeyboard::KeyAtPoint(x2, y2), k);
    }
    EXPECT_EQ(OnScreenKeyboard::KeyAtPoint(w + 5, 5), -1);
    // A tap on the area's edge is no key; one on key 12 types "M".
    OnScreenKeyboard* keyboard = host.Menu().GetKeyboard();
    EXPECT_EQ(keyboard->OnStylusDown(s.keyArea.left, s.keyArea.top + 5), 0);
    EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()), u"");
    // Key 12 is row 1, column 3, and counting from A as key 0 it is M.
    keyboard->OnStylusDown(s.keyArea.left + 3 * (w / 9) + 5, s.keyArea.top + (h / 5) + 5);
    EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()), u"M");
    // The highlight shows the pressed picture over key 12 alone.
    COLORREF inside = 0;
    COLORREF outside = 0;
    // The highlight surface uses the key area's own coordinates, so the tapped point is read
    // without the offset. Point (5, 5) lies in key 0 and must still hold the background 0xF800F8.
    s.highlight->ReadPixel(3 * (w / 9) + 5, h / 5 + 5, &inside);
    s.highlight->ReadPixel(5, 5, &outside);
    EXPECT_NE(inside, 0xF800F8u);
    EXPECT_EQ(outside, 0xF800F8u);
}

struct GaugeRow {
    double value;
    const char16_t* text;
    LONG angle;
};

TEST(IndexGaugeTest, ValuesAndAngles)
{
    // The text is rounded to a whole number and padded to three digits, so 7.6 shows as 008. The
    // angle grows by 89.98 per unit from -4500, which puts 50 at -1 and not at 0.
    const GaugeRow rows[] = {{0.0, u"000", -4500}, {50.0, u"050", -1}, {100.0, u"100", 4498}, {7.6, u"008", -3817}};
    for (const GaugeRow& row : rows) {
        WCHAR text[8];
        IndexGauge::FormatValue(row.value, text, 8);
        EXPECT_EQ(std::u16string(text), row.text) << row.value;
        if (row.value != 7.6) {
            EXPECT_EQ(IndexGauge::NeedleAngle(row.value), row.angle) << row.value;
        }
    }
    // Both numbers would round into the range, to 0 and 100, so 999 shows that the limits are
    // applied to the unrounded value. NaN gets the same text.
    for (double v : {-0.2, 100.2, std::nan("")}) {
        WCHAR text[8];
        IndexGauge::FormatValue(v, text, 8);
        EXPECT_EQ(std::u16string(text), u"999") << v;
    }
}

TEST(IndexGaugeTest, ASwingStartsBelowZeroAndEndsOnItsValue)
{
    IndexGauge gauge;
    gauge.Show(1);
    gauge.SetValue(50, GAUGE_SWINGING);
    gauge.Update();
    EXPECT_LT(gauge.GetShown(), 0.0);
    // The count starts at 1 for the Update already made above, and the limit of 1000 ends the loop
    // if a swing never settles.
    int updates = 1;
    while (gauge.IsSwinging() && updates < 1000) {
        gauge.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 173);
    // An exact comparison: the last update has to land on the target itself, not merely near it.
    EXPECT_EQ(gauge.GetShown(), 50.0);
}

TEST(SelectionTableTest, FocusMovesThroughTheColumns)
{
    harness::EarlierHost host;
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_SELECT, 1);
    SelectionTable* table = host.Menu().GetSelectionTable();
    ASSERT_NE(table, nullptr);
    // A reference to the live state, so each check below sees the effect of the key before it.
    const SelectionState& s = SelectionTable::State();
    KeyList keys{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    EXPECT_EQ(s.focus, 0);
    EXPECT_EQ(s.exerciseRow, -1);
    table->OnKey(VK_UP, &keys);
    // Up from the first category wraps to the last, 2. The exercise column wraps in the same way.
    EXPECT_EQ(s.category, 2);
    table->OnKey(VK_DOWN, &keys);
    EXPECT_EQ(s.category, 0);
    table->OnKey(VK_RIGHT, &keys);
    EXPECT_EQ(s.focus, 1);
    EXPECT_EQ(s.exerciseRow, 0);
    table->OnKey(VK_UP, &keys);
    EXPECT_EQ(s.exerciseRow, s.count - 1);
    table->OnKey(VK_DOWN, &keys);
    EXPECT_EQ(s.exerciseRow, 0);
    table->OnKey(VK_RIGHT, &keys);
    EXPECT_EQ(s.focus, 2);
    EXPECT_EQ(s.levelRow, 0);
    table->OnKey(VK_LEFT, &keys);
    // Leaving a column to the left clears its row to -1; entering one from the left starts at row
    // 0.
    EXPECT_EQ(s.levelRow, -1);
    table->OnKey(VK_LEFT, &keys);
    EXPECT_EQ(s.exerciseRow, -1);
    int32_t game = -1;
    int32_t level = -1;
    // GetSelection returns 0 and moves the focus one column on until the level column has it. Only
    // the third call returns 1 and is checked for a game and level.
    EXPECT_EQ(table->GetSelection(&game, &level), 0);
    EXPECT_EQ(s.focus, 1);
    EXPECT_EQ(table->GetSelection(&game, &level), 0);
    EXPECT_EQ(s.focus, 2);
    EXPECT_EQ(table->GetSelection(&game, &level), 1);
    EXPECT_EQ(game, s.lists[0][0]->index);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(s.rowGap, s.table.bottom - s.table.top > 300 ? 6 : 1);
}

TEST(ProfileTableTest, CursorAndStylusRows)
{
    harness::EarlierHost host;
    ASSERT_TRUE(host.Ready());
    host.Menu().SetMenuState(MENU_STATE_PROFILE, 1);
    ProfileTableScreen* table = host.Menu().GetProfileTable();
    ASSERT_NE(table, nullptr);
    KeyList keys{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    table->OnKey(VK_UP, &keys);
    EXPECT_EQ(table->GetCursorRow(), 3);
    table->OnKey(VK_DOWN, &keys);
    EXPECT_EQ(table->GetCursorRow(), 0);
    const ProfileTableState& s = ProfileTableScreen::State();
    const int32_t rh = s.rowHeight;
    // A height above 4 makes rh / 4 at least 1, which the offsets below rely on.
    ASSERT_GT(rh, 4);
    const int32_t x = s.rows.left + 10;
    EXPECT_EQ(table->OnStylusDown(x, s.rows.top), 0);
    EXPECT_EQ(table->OnStylusDown(x, s.rows.top + 1), 1);
    EXPECT_EQ(table->GetCursorRow(), 0);
    // The first row reaches a quarter row further down than its height. With rh = 40, offsets 1 to
    // 49 select row 0 and 50 is the first of row 1; offset 0 is the border and selects nothing.
    EXPECT_EQ(table->OnStylusDown(x, s.rows.top + rh / 4 + rh - 1), 1);
    EXPECT_EQ(table->GetCursorRow(), 0);
    EXPECT_EQ(table->OnStylusDown(x, s.rows.top + rh / 4 + rh), 1);
    EXPECT_EQ(table->GetCursorRow(), 1);
    EXPECT_EQ(table->OnStylusDown(x, s.rows.bottom - 1), 1);
    EXPECT_EQ(table->GetCursorRow(), 3);
    EXPECT_EQ(table->SetSelectedRow(6), 2);
}

// The first 89 ticks return 1 for still showing, and the 90th returns 0.
TEST(SplashScreenTest, TheCountdownEndsOnTheNinetiethTick)
{
    SplashScreen splash;
    for (int i = 1; i < 90; ++i) {
        EXPECT_EQ(splash.Tick(), 1) << i;
    }
    EXPECT_EQ(splash.Tick(), 0);
}

}  // namespace
