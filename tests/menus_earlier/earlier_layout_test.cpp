// The earlier menus' layout figures on packs with chosen sizes: the selection table's row gap at 300 and 301
// pixels of height.
#include <gtest/gtest.h>

#include <vector>

#include "menus_earlier/earlier_forms.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/selection_table.h"
#include "tests/support/earlier_host.h"
#include "tests/support/play_game.h"

namespace {

// The built pack with one control of one form of the variant resized.
harness::EarlierHostOptions Resized(const char* profile, int variant, LONG base, LONG control, int x, int y, int w,
                                    int h)
{
    harness::EarlierHostOptions options;
    options.profile = profile;
    // The lambda copies base, variant, control and the four measures, because the host calls it
    // only after this function has returned; captured by reference they would dangle.
    options.prepare = [=](const harness::TempFolder& folder) {
        // RewritePack takes the built pack as its source and the temp folder's copy as its target,
        // so the built file is not the one changed. A failed ASSERT here leaves only the lambda,
        // not the test.
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
                                         nullptr, [&](uint32_t form, std::vector<harness::PackControl>& controls) {
                                             for (harness::PackControl& c : controls) {
                                                 // A form's number is its base plus the variant, so
                                                 // only this variant's form is touched and other
                                                 // forms that use the same control number keep
                                                 // theirs.
                                                 if (form == static_cast<uint32_t>(base + variant) &&
                                                     c.controlId == control) {
                                                     c.x = x;
                                                     c.y = y;
                                                     c.width = w;
                                                     c.height = h;
                                                 }
                                             }
                                         }));
    };
    return options;
}

TEST(EarlierLayoutTest, TheSelectionRowsOpenUpAboveThreeHundredPixels)
{
    // 300 is the last height that keeps a row gap of 1, and 301 is the first that opens it to 6.
    for (const auto& [height, gap] : {std::pair{300, 1}, std::pair{301, 6}}) {
        harness::EarlierHost host(
            Resized("wvga-480x800", 4, EARLIER_FORM_SELECTION, SELECTION_TABLE_BOX, 20, 100, 440, height));
        ASSERT_TRUE(host.Ready());
        host.Menu().SetMenuState(MENU_STATE_SELECT, 1);
        const SelectionState& s = SelectionTable::State();
        // This stops the test unless the new height reached the table's rectangle; otherwise the
        // gap would be judged against the wrong size.
        ASSERT_EQ(s.table.bottom - s.table.top, height);
        EXPECT_EQ(s.rowGap, gap) << height;
    }
}

}  // namespace
