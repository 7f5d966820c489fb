// The earlier menus on broken packs: a form missing, the keyboard's key map, a table font or the gauge's digit strip
// gone. The screen opens without that part, its frames draw and its keys work, and the pack lint refuses the pack.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "menus_earlier/chart_screen.h"
#include "menus_earlier/earlier_pack_lint.h"
#include "menus_earlier/index_gauge.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/on_screen_keyboard.h"
#include "menus_earlier/selection_table.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"
#include "tests/support/pack_lint.h"
#include "tests/support/play_game.h"

namespace {

// Starts the earlier menus on a data file with one piece taken out and checks that they carry on.
// Broken sets up the host's options so that the built pack is rewritten into the test's folder,
// and SetUp brings the host past the splash to the main state. The test body then chooses by form
// base the screen that uses the missing piece and works it with frames, keys or taps. Each case
// ends in the same two checks: the app is still in the menus, and the lint finds a problem in that
// form.
constexpr int VARIANT = 1;  // the host's default device, 240x320

// One row of the test. The base becomes a form id once the variant is added, and the text serves
// the failure messages.
struct BrokenPack {
    const char* what;
    LONG base;
    LONG control;  // -1: the whole form is gone; else this control holds no picture
};

harness::EarlierHostOptions Broken(const BrokenPack& broken)
{
    harness::EarlierHostOptions options;
    options.block = harness::MakeBlock({{0, u"ANNA"}}, {3, 0, 0, 0}, 0, 0);
    // The row is captured by value, as the lambda leaves this function inside the options and a
    // reference could outlive its object.
    options.prepare = [broken](const harness::TempFolder& folder) {
        const uint32_t id = static_cast<uint32_t>(broken.base + VARIANT);
        // The first callback says which items stay in the pack: it drops the form when control is
        // -1 and keeps everything otherwise. The second takes the picture from the one matching
        // control and leaves the control itself in place.
        ASSERT_TRUE(harness::RewritePack(
            harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
            [&](uint32_t item) { return broken.control >= 0 || item != id; },
            [&](uint32_t form, std::vector<harness::PackControl>& controls) {
                for (harness::PackControl& c : controls) {
                    if (form == id && c.controlId == broken.control) {
                        c.spriteId = -1;
                    }
                }
            }));
    };
    return options;
}

// Gives null for a form the lint table does not list, so the caller checks before using the rows.
const PackLintForm* LintRows(LONG base)
{
    for (const PackLintForm& form : EARLIER_PACK_LINT_FORMS) {
        if (static_cast<LONG>(form.base) == base) {
            return &form;
        }
    }
    return nullptr;
}

class EarlierBadDataTest : public ::testing::TestWithParam<BrokenPack> {
protected:
    void SetUp() override
    {
        host = std::make_unique<harness::EarlierHost>(Broken(GetParam()));
        ASSERT_TRUE(host->Ready()) << "the menus start on a pack without " << GetParam().what;
        ASSERT_EQ(host->Variant(), VARIANT);
        // The splash has to be over before the main state can be expected.
        host->SkipSplash();
        ASSERT_EQ(host->Menu().GetState(), MENU_STATE_MAIN);
    }
    // Lints the one broken form, not the whole pack, so a problem elsewhere cannot make this check
    // pass.
    void ExpectLintRefuses()
    {
        const PackLintForm* rows = LintRows(GetParam().base);
        ASSERT_NE(rows, nullptr);
        const std::vector<std::string> problems =
            harness::LintForm(*host->Forms().GetTable(), host->App()->GetGraphicsContext(), *rows, VARIANT, 240, 320);
        EXPECT_FALSE(problems.empty()) << "the lint passes a pack without " << GetParam().what;
    }
    std::unique_ptr<harness::EarlierHost> host;
};

TEST_P(EarlierBadDataTest, TheScreenOpensWithoutThePartAndTheLintRefusesThePack)
{
    const BrokenPack& broken = GetParam();
    MenuController& menu = host->Menu();
    switch (broken.base) {
        case EARLIER_FORM_CHART: {
            menu.SetMenuState(MENU_STATE_CHART, 1);
            // The chart object exists even without its form, so 40 frames run with nothing to draw
            // into; the form id of -1 confirms it.
            host->Step(40);
            ASSERT_NE(menu.GetChart(), nullptr);
            EXPECT_EQ(ChartScreen::State().formId, -1) << "no chart to draw into";
            host->Key(VK_ESCAPE);
            EXPECT_EQ(menu.GetState(), MENU_STATE_PROFILE);
            break;
        }
        case EARLIER_FORM_KEYBOARD: {
            menu.SetMenuState(MENU_STATE_KEYBOARD, 1);
            ASSERT_NE(menu.GetKeyboard(), nullptr);
            ControlRect area{};
            host->Forms().GetControlRect(EARLIER_FORM_KEYBOARD + VARIANT, KEYBOARD_KEY_MAP, &area);
            // A copy, not a view of the held text, so it still has the old text after the taps and
            // the key.
            const std::u16string before = OnScreenKeyboard::HeldText();
            // Every tap in the key area reads no key: nothing is typed.
            for (int y = area.y + 3; y < area.y + area.height; y += area.height / 5) {
                for (int x = area.x + 3; x < area.x + area.width; x += area.width / 9) {
                    EXPECT_EQ(OnScreenKeyboard::KeyAtPoint(x, y), -1) << x << "," << y;
                    host->Tap(x, y);
                }
            }
            EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()), before);
            // The hardware keys still type.
            host->Key('B');
            EXPECT_EQ(std::u16string(OnScreenKeyboard::HeldText()), before + u"B");
            host->Step(10);
            break;
        }
        case EARLIER_FORM_SELECTION: {
            menu.SetMenuState(MENU_STATE_SELECT, 1);
            const SelectionState& s = SelectionTable::State();
            // The font that is gone would give the row height, so it must still come out at 1 or
            // more; the tap below is placed with it.
            EXPECT_GE(s.lineHeight, 1);
            host->Step(5);
            host->Key(VK_RIGHT);
            host->Key(VK_RIGHT);
            EXPECT_EQ(s.focus, SELECTION_FOCUS_LEVEL);
            // Lands just inside the left edge, below the first line and its gap. No result is
            // expected of it beyond the menus still running afterwards.
            host->Tap(s.x1 + 2, s.table.top + s.lineHeight + s.rowGap + 9);
            host->Step(5);
            break;
        }
        case EARLIER_FORM_GAUGE: {
            // Set before the main state is entered, so the needle has a value to swing to. After
            // 200 frames it must have come to rest even though the digits cannot be drawn.
            MenuController::Held().values.index = 50;
            menu.SetMenuState(MENU_STATE_MAIN, 1);
            ASSERT_NE(menu.GetGauge(), nullptr);
            host->Step(200);
            EXPECT_FALSE(menu.GetGauge()->IsSwinging()) << "the needle still swings to its value";
            break;
        }
        default:
            // A new row in the list below needs its own case here, or it fails at this point and
            // never reaches the lint.
            FAIL() << "no case for " << broken.what;
    }
    EXPECT_EQ(host->App()->GetMode(), APP_MODE_MENUS);
    ExpectLintRefuses();
}

// The rows are named by index, 0 to 3, because GoogleTest does not accept the spaces of the
// descriptions in a test name.
INSTANTIATE_TEST_SUITE_P(Packs, EarlierBadDataTest,
                         ::testing::Values(BrokenPack{"the chart form", EARLIER_FORM_CHART, -1},
                                           BrokenPack{"the key map", EARLIER_FORM_KEYBOARD, KEYBOARD_KEY_MAP},
                                           BrokenPack{"the highlight font", EARLIER_FORM_SELECTION,
                                                      SELECTION_HIGHLIGHT_FONT},
                                           BrokenPack{"the digit strip", EARLIER_FORM_GAUGE, GAUGE_DIGITS}),
                         [](const ::testing::TestParamInfo<BrokenPack>& row) { return std::to_string(row.index); });

}  // namespace
