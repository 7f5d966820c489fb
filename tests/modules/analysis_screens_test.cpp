// The comparison, sequence and picture exercises on every display variant, in the running game: each question
// drawn through the real display and saved as PNG, everything inside the play area, the picture exercises' cells
// below the assignment panel and its task line, and the answer texts inside their buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/play_controller.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"
#include "modules/number_comparison_modules.h"
#include "modules/picture_count_modules.h"
#include "modules/sequence_modules.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace {

using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

struct Shown {
    int32_t gameIndex;
    int32_t level;
    const char* name;
    LONG firstControl;  // the controls that show the question
    LONG lastControl;
};

constexpr Shown EXERCISES[] = {
    {29, 3, "largest-number-fractions", COMPARISON_BOTTOM, COMPARISON_TOP},
    {29, 5, "largest-number-decimals", COMPARISON_BOTTOM, COMPARISON_TOP},
    {32, 9, "arrange-in-order", COMPARISON_BOTTOM, COMPARISON_TOP},
    {28, 9, "number-sequence", NUMBER_SEQUENCE_FIRST_TERM, NUMBER_SEQUENCE_FIRST_TERM + NUMBER_SEQUENCE_TERMS - 1},
    {27, 9, "shape-sequence", SHAPE_SEQUENCE_FIRST_PLACE, SHAPE_SEQUENCE_FIRST_PLACE + SHAPE_SEQUENCE_PLACES - 1},
    {24, 2, "open-dice", OPEN_DICE_FIRST_FACE, OPEN_DICE_FIRST_FACE + OPEN_DICE_FACES - 1},
    {34, 9, "numbered-area", NUMBERED_AREA_FIRST_CELL, NUMBERED_AREA_FIRST_NUMBER + NUMBERED_AREA_CELLS - 1},
    {25, 6, "picture-count", PICTURE_COUNT_FIRST_CELL, PICTURE_COUNT_FIRST_CELL + PICTURE_COUNT_GRID - 1},
    {26, 9, "compare-pictures", COMPARE_PICTURES_FIRST_A, COMPARE_PICTURES_FIRST_B + COMPARE_PICTURES_GROUP - 1},
};

bool Inside(const ControlRect& r, const ControlRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

std::string Describe(const ControlRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

class AnalysisScreensTest : public ::testing::TestWithParam<Variant> {};

TEST_P(AnalysisScreensTest, EachExerciseAsksInsideThePlayArea)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    for (const Shown& e : EXERCISES) {
        SCOPED_TRACE(e.name);
        harness::ExerciseGame game(11, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, e.level));
        const std::string base = folder + "/" + e.name + "-" + GetParam().profile;
        // The panel slides in with the assignment; the exercises that keep it in are looked at with it.
        for (int i = 0; i < 12; ++i) {
            game.Step();
        }
        EXPECT_TRUE(game.SavePng(base + "-panel.png"));
        for (int i = 0; i < 70; ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.IsAsking());
        EXPECT_TRUE(game.SavePng(base + ".png"));

        ControlRect area{};
        ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
        for (LONG c = e.firstControl; c <= e.lastControl; ++c) {
            const harness::ShownControl shown = game.Control(c);
            ASSERT_TRUE(shown.exists) << "control " << c;
            if (shown.visible) {
                EXPECT_TRUE(Inside(shown.rect, area)) << "control " << c << " at " << Describe(shown.rect);
            }
        }
        // The four answers stand inside their buttons.
        const LONG gameForm = game.Controller().GetGameScreenForm();
        for (LONG text :
             {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT, PLAY_ANSWER_TEXT_BOTTOM}) {
            ControlRect button{};
            ASSERT_EQ(game.Forms().GetControlRect(gameForm, text, &button), 1);
            const ControlWidget* widget = game.Forms().GetTable()->FindWidget(gameForm, text);
            ASSERT_NE(widget, nullptr);
            if (widget->GetKind() == WIDGET_KIND_GLYPH_TEXT) {
                GlyphTextLayout measured;
                ASSERT_TRUE(widget->MeasureGlyphText(&measured));
                EXPECT_LE(measured.width, button.width) << "answer " << text;
                EXPECT_LE(measured.height, button.height) << "answer " << text;
            }
        }
        game.Answer(1);
        EXPECT_TRUE(game.SavePng(base + "-answered.png"));
    }
}

// PictureCount and ComparePictures keep the panel in while the player counts: their cells lie below the panel's
// fully-in place and below the task line under it, which shows the asked picture, swaying included.
TEST_P(AnalysisScreensTest, PicturesLieBelowThePanelAndTheTaskLine)
{
    for (int32_t gameIndex : {25, 26}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        harness::ExerciseGame game(3, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, gameIndex == 25 ? 8 : 9));
        const LONG first = gameIndex == 25 ? PICTURE_COUNT_FIRST_CELL : COMPARE_PICTURES_FIRST_A;
        const LONG last = gameIndex == 25 ? PICTURE_COUNT_FIRST_CELL + PICTURE_COUNT_GRID - 1
                                          : COMPARE_PICTURES_FIRST_B + COMPARE_PICTURES_GROUP - 1;
        // The grid as laid out, before any sway.
        LONG plainTop = 1 << 20;
        for (LONG c = first; c <= last; ++c) {
            plainTop = std::min(plainTop, game.Control(c).rect.y);
        }
        for (int i = 0; i < 40 && game.Controller().IsPanelShown() == 0; ++i) {
            game.Step();
        }
        ASSERT_EQ(game.Controller().IsPanelShown(), 1);
        const LONG gameForm = game.Controller().GetGameScreenForm();
        ControlRect panel{};
        ControlRect task{};
        ASSERT_EQ(game.Forms().GetControlRect(gameForm, PLAY_PANEL, &panel), 1);
        ASSERT_EQ(game.Forms().GetControlRect(gameForm, PLAY_TASK_LINE, &task), 1);
        const LONG panelBottom = panel.y + panel.height;
        // The task line's asked picture is one glyph, centred on its line (none on the one-kind levels).
        LONG pictureBottom = panelBottom;
        const ControlWidget* taskWidget = game.Forms().GetTable()->FindWidget(gameForm, PLAY_TASK_LINE);
        GlyphTextLayout picture;
        if (taskWidget != nullptr && taskWidget->MeasureGlyphText(&picture)) {
            pictureBottom = task.y + (task.height - picture.height) / 2 + picture.height;
        }
        EXPECT_GE(plainTop, pictureBottom) << "the cells reach into the task line's picture";
        // Swaying, the cells stay below the panel.
        for (int frame = 0; frame < 60; ++frame) {
            for (LONG c = first; c <= last; ++c) {
                const harness::ShownControl shown = game.Control(c);
                ASSERT_TRUE(shown.exists);
                EXPECT_GE(shown.rect.y, panelBottom) << "control " << c;
            }
            game.Step();
        }
        // The panel stays in until the answer.
        EXPECT_EQ(game.Controller().IsPanelShown(), 1);
        EXPECT_EQ(game.Controller().GetPanelState(), PANEL_STILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, AnalysisScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             return "variant" + std::to_string(param.param.variant);
                         });

}  // namespace
