// Where the fruit reels stand: the windows and cells of 2, 3 and 4 reels on the game screen's play area, against the
// placing rules written out as a table.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/play_controller.h"
#include "modules/game_module.h"
#include "tests/modules/reaction_fixture.h"
#include "tests/support/exercise_harness.h"

namespace {

// The left edge of window r of n over an area of width w from x, for a window of width ww.
LONG WindowLeft(int n, int r, LONG x, LONG w, LONG ww)
{
    switch (n) {
        case 2:
            return r == 0 ? x + w / 2 - w / 8 - ww / 2 : x + w / 2 + w / 8 - ww / 2;
        case 3: {
            const LONG lefts[3] = {x + w / 8 + w / 6, x + w / 3 + w / 6, x + 2 * (w / 3) + w / 6 - w / 8};
            return lefts[r] - ww / 2;
        }
        default:
            return x + r * (w / 4) + w / 8 - ww / 2;
    }
}

TEST(ReactionLayoutTest, ReelsStandWhereTheRulesPlaceThem)
{
    for (int32_t level : {0, 2, 4}) {
        const int n = level / 2 + 2;
        SCOPED_TRACE(std::to_string(n) + " reels");
        harness::ExerciseGame game(4);
        ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_TWO_FRUITS, level));
        ControlRect a{};
        ASSERT_EQ(game.Controller().GetPlayAreaRect(&a), 1);
        const ControlRect first = game.Control(1).rect;
        const ControlRect cell = game.Control(5).rect;
        const LONG top = a.y + a.height / 2 - first.height / 2;
        for (int r = 0; r < n; ++r) {
            const ControlRect w = game.Control(1 + r).rect;
            EXPECT_EQ(w.x, WindowLeft(n, r, a.x, a.width, w.width)) << "window " << r;
            EXPECT_EQ(w.y, top) << "window " << r;
            EXPECT_GE(w.x, a.x);
            EXPECT_LE(w.x + w.width, a.x + a.width);
            const LONG pitch = w.height / 3;
            for (int k = 0; k < 3; ++k) {
                const ControlRect c = game.Control(5 + 3 * r + k).rect;
                EXPECT_EQ(c.x, w.x + w.width / 2 - cell.width / 2) << "reel " << r << " row " << k;
                EXPECT_EQ(c.y, top + (pitch - cell.height) / 2 + k * pitch) << "reel " << r << " row " << k;
            }
        }
    }
}

}  // namespace
