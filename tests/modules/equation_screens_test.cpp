// The equation forms on every display variant, in the running game: the question line lies in the play area below
// the assignment panel's band and holds the longest line, the answer glyphs fit the answer buttons, and each
// exercise's question is drawn through the real display and saved as PNG; their help pages as the box wraps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/play_controller.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/equation_modules.h"
#include "modules/game_module.h"
#include "platform/device/testing.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace {

using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

class EquationScreensTest : public ::testing::TestWithParam<Variant> {};

// The measured size of a glyph text set on a control of a form.
GlyphTextLayout Measure(harness::ExerciseGame& game, LONG form, LONG control)
{
    GlyphTextLayout layout;
    const ControlWidget* widget = game.Forms().GetTable()->FindWidget(form, control);
    EXPECT_NE(widget, nullptr);
    if (widget != nullptr) {
        EXPECT_TRUE(widget->MeasureGlyphText(&layout));
    }
    return layout;
}

TEST_P(EquationScreensTest, TheLineLiesBelowThePanelAndTheLongestTextsFit)
{
    for (int32_t gameIndex : {0, 13}) {  // the two forms
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        harness::ExerciseGame game(1, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, 0));
        const LONG gameForm = game.Controller().GetGameScreenForm();
        ASSERT_EQ(gameForm, FORM_PLAY_SCREEN + GetParam().variant);
        const LONG form = static_cast<LONG>(game.Module()->GetFormId());
        ControlRect area{};
        ControlRect line{};
        ControlRect panel{};
        ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
        ASSERT_EQ(game.Forms().GetControlRect(form, EQUATION_LINE, &line), 1);
        // The band the panel covers once fully in.
        for (int i = 0; i < 40 && game.Controller().IsPanelShown() == 0; ++i) {
            game.Step();
        }
        ASSERT_EQ(game.Controller().IsPanelShown(), 1);
        ASSERT_EQ(game.Forms().GetControlRect(gameForm, PLAY_PANEL, &panel), 1);
        const LONG bandBottom = panel.y + panel.height;
        EXPECT_GE(line.y, bandBottom);
        EXPECT_GE(line.x, area.x);
        EXPECT_LE(line.x + line.width, area.x + area.width);
        EXPECT_LE(line.y + line.height, area.y + area.height);

        game.Controller().SetModuleControlText(EQUATION_LINE, u"10 o 10 o 10 = 100", 0);
        const GlyphTextLayout longest = Measure(game, form, EQUATION_LINE);
        EXPECT_LE(longest.width, line.width);
        EXPECT_LE(longest.height, line.height);

        game.Controller().SetAnswerTexts(u"1024", u"1033", u"* /", u"9999");
        for (LONG text :
             {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT, PLAY_ANSWER_TEXT_BOTTOM}) {
            ControlRect button{};
            ASSERT_EQ(game.Forms().GetControlRect(gameForm, text, &button), 1);
            const GlyphTextLayout answer = Measure(game, gameForm, text);
            EXPECT_LE(answer.width, button.width) << "answer text " << text;
            EXPECT_LE(answer.height, button.height) << "answer text " << text;
        }
    }
}

TEST_P(EquationScreensTest, EachExerciseAsksOnTheScreen)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const struct {
        int32_t gameIndex;
        int32_t level;
        const char* name;
    } exercises[] = {{0, 9, "calculate"}, {2, 8, "pick-a-number"}, {1, 8, "pick-a-symbol"}, {13, 3, "pick-a-symbol2"}};
    for (const auto& e : exercises) {
        SCOPED_TRACE(e.name);
        harness::ExerciseGame game(9, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, e.level));
        // The panel slides in with the assignment, then out.
        for (int i = 0; i < 12; ++i) {
            game.Step();
        }
        const std::string base = folder + "/" + e.name + "-" + GetParam().profile;
        EXPECT_TRUE(game.SavePng(base + "-panel.png"));
        for (int i = 0; i < 70; ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.IsAsking());
        EXPECT_TRUE(game.Control(EQUATION_LINE).visible);
        EXPECT_FALSE(game.ControlText(EQUATION_LINE).empty());
        EXPECT_EQ(game.Control(EQUATION_LINE).glyphSource, EQUATION_LINE_GLYPHS);
        EXPECT_EQ(game.Control(EQUATION_LINE).glyphOrder, std::u16string(EQUATION_GLYPH_ORDER));
        EXPECT_FALSE(game.Control(EQUATION_ANSWER_GLYPHS).visible);
        EXPECT_FALSE(game.Control(EQUATION_LINE_GLYPHS).visible);
        EXPECT_TRUE(game.SavePng(base + ".png"));
        game.Answer(1);
        EXPECT_TRUE(game.SavePng(base + "-answered.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, EquationScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             return "variant" + std::to_string(param.param.variant);
                         });

}  // namespace
