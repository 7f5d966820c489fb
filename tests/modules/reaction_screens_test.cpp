// The reaction exercises on every display variant, in the running game: each question watched against the rules
// for a while, the pieces that must stay clear of the assignment panel below it, the answer glyphs and labels
// fitting the buttons, and each exercise's question drawn through the real display and saved as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"
#include "modules/reaction_modules.h"
#include "tests/modules/reaction_fixture.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace {

using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

class ReactionScreensTest : public ::testing::TestWithParam<Variant> {};

struct Exercise {
    int32_t gameIndex;
    int32_t level;
    const char* name;
};

constexpr Exercise EXERCISES[] = {
    {harness::GAME_CHANGING_EQUATION, 6, "changing-equation"},
    {harness::GAME_CHANGING_COLORS, 4, "changing-colors"},
    {harness::GAME_FRUIT_CROSS, 2, "fruit-cross"},
    {harness::GAME_CHANGING_FRUIT_CROSS, 1, "changing-cross"},
    {harness::GAME_TWO_FRUITS, 5, "two-fruits"},
    {harness::GAME_ONE_BALL, 2, "one-ball"},
    {harness::GAME_MANY_BALLS, 4, "many-balls"},
    {harness::GAME_MOVING_TARGET, 3, "moving-target"},
};

// The panel's band once fully in.
LONG PanelBottom(harness::ExerciseGame& game)
{
    for (int i = 0; i < 40 && game.Controller().IsPanelShown() == 0; ++i) {
        game.Step();
    }
    ControlRect panel{};
    EXPECT_EQ(game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_PANEL, &panel), 1);
    return panel.y + panel.height;
}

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

// Every exercise plays by its rules on this screen: its pieces move, change and bounce as they must, and speeds
// follow the form's divisor.
TEST_P(ReactionScreensTest, EachExerciseKeepsItsRulesOnThisScreen)
{
    for (const Exercise& e : EXERCISES) {
        // The crossing balls also at level 0, where the divisor leaves the slowest speed.
        std::vector<int32_t> levels = {e.level};
        if (e.gameIndex == harness::GAME_ONE_BALL) {
            levels.push_back(0);
        }
        for (int32_t level : levels) {
            SCOPED_TRACE(std::string(e.name) + " level " + std::to_string(level));
            harness::ExerciseGame game(17, GetParam().profile);
            ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, level));
            std::unique_ptr<harness::ReactionWatcher> watcher = harness::MakeReactionWatcher(e.gameIndex, level);
            harness::ReactionFrame f = watcher->Begin(game);
            ASSERT_TRUE(f.broken.empty()) << f.broken.front() << " " << f.shown;
            for (int i = 0; i < 80; ++i) {
                game.Step(1, false);
                f = watcher->Next(game);
                ASSERT_TRUE(f.broken.empty()) << "frame " << i + 1 << ": " << f.broken.front() << " " << f.shown;
            }
        }
    }
}

TEST_P(ReactionScreensTest, PiecesStayClearOfThePanelAndTheAnswersFit)
{
    const LONG gameFormBase = FORM_PLAY_SCREEN;
    {
        // FruitCross keeps the panel in: the sought fruit lies below it.
        harness::ExerciseGame game(1, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_FRUIT_CROSS, 0));
        const LONG form = static_cast<LONG>(game.Module()->GetFormId());
        ControlRect target{};
        ASSERT_EQ(game.Forms().GetControlRect(form, FRUIT_CROSS_TARGET, &target), 1);
        EXPECT_GE(target.y, PanelBottom(game));
        // The panel's words must send the eye down to the fruit, not up past the panel's own edge.
        const WCHAR* assignment = game.Controller().GetText("FruitCross", "Assignment");
        ASSERT_NE(assignment, nullptr);
        const std::u16string words(assignment);
        EXPECT_EQ(words.find(u"above"), std::u16string::npos) << harness::Narrow(assignment);
        EXPECT_NE(words.find(u"below"), std::u16string::npos) << harness::Narrow(assignment);
        const LONG gameForm = game.Controller().GetGameScreenForm();
        ASSERT_EQ(gameForm, gameFormBase + GetParam().variant);
        game.Controller().SetAnswerTexts(u"0", u"9", u"5", u"8");
        for (LONG text :
             {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT, PLAY_ANSWER_TEXT_BOTTOM}) {
            ControlRect button{};
            ASSERT_EQ(game.Forms().GetControlRect(gameForm, text, &button), 1);
            const GlyphTextLayout answer = Measure(game, gameForm, text);
            EXPECT_LE(answer.width, button.width) << "answer text " << text;
            EXPECT_LE(answer.height, button.height) << "answer text " << text;
        }
    }
    {
        // ManyBalls keeps the panel in: its rows start below it, four of them taller than a ball.
        harness::ExerciseGame game(1, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_MANY_BALLS, 4));
        ControlRect area{};
        ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
        const LONG bottom = PanelBottom(game);
        EXPECT_LE(bottom, area.y + game.Controller().GetPanelHeight());
        const ControlRect ball = game.Control(MANY_BALLS_FIRST).rect;
        EXPECT_GT((area.height - game.Controller().GetPanelHeight()) / 4, ball.height);
        EXPECT_GT(area.width / 4, ball.width);
        for (LONG b = 0; b < 4; ++b) {
            EXPECT_GE(game.Control(b).rect.y, bottom) << "ball " << b;
        }
    }
    {
        // The changing equation's longest lines fit its line.
        harness::ExerciseGame game(1, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_CHANGING_EQUATION, 0));
        const LONG form = static_cast<LONG>(game.Module()->GetFormId());
        ControlRect line{};
        ASSERT_EQ(game.Forms().GetControlRect(form, CHANGING_EQUATION_LINE, &line), 1);
        for (const char16_t* text : {u"100 - 95 = -1", u"10 * 10 = 105"}) {
            game.Controller().SetModuleControlText(CHANGING_EQUATION_LINE, text, 0);
            const GlyphTextLayout layout = Measure(game, form, CHANGING_EQUATION_LINE);
            EXPECT_LE(layout.width, line.width) << harness::Narrow(text);
            EXPECT_LE(layout.height, line.height) << harness::Narrow(text);
        }
    }
    {
        // The crossing balls' divisor: 1 x 1 on the 480-pixel-wide screens, 2 x 2 elsewhere.
        harness::ExerciseGame game(1, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(harness::GAME_ONE_BALL, 0));
        const LONG size = GetParam().variant == 0 || GetParam().variant == 4 ? 1 : 2;
        EXPECT_EQ(game.Control(ONE_BALL_DIVISOR).rect.width, size);
        EXPECT_EQ(game.Control(ONE_BALL_DIVISOR).rect.height, size);
        EXPECT_FALSE(game.Control(ONE_BALL_DIVISOR).visible);
    }
}

TEST_P(ReactionScreensTest, EachExerciseAsksOnTheScreen)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    for (const Exercise& e : EXERCISES) {
        SCOPED_TRACE(e.name);
        harness::ExerciseGame game(9, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, e.level));
        const std::string base = folder + "/" + e.name + "-" + GetParam().profile;
        for (int i = 0; i < 12; ++i) {
            game.Step();
        }
        EXPECT_TRUE(game.SavePng(base + "-panel.png"));
        for (int i = 0; i < 40; ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.IsAsking());
        EXPECT_TRUE(game.SavePng(base + ".png"));
        if (e.gameIndex != harness::GAME_MOVING_TARGET) {
            continue;
        }
        // The shot fired when it will hit, and the frame of the hit.
        std::unique_ptr<harness::ReactionWatcher> watcher = harness::MakeReactionWatcher(e.gameIndex, e.level);
        harness::ReactionFrame f = watcher->Begin(game);
        for (int i = 0; i < 600 && !f.AnyRight(); ++i) {
            game.Step();
            f = watcher->Next(game);
        }
        ASSERT_TRUE(f.AnyRight());
        game.Answer(2);
        for (int i = 1; i < f.flightFrames; ++i) {
            game.Step();
        }
        EXPECT_TRUE(game.RightSignShown());
        EXPECT_TRUE(game.Control(MOVING_TARGET_MARKER).visible);
        EXPECT_FALSE(game.Control(MOVING_TARGET_TARGET).visible);
        // The frame drawn next shows the marker.
        game.Step();
        EXPECT_TRUE(game.SavePng(base + "-hit.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ReactionScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             return "variant" + std::to_string(param.param.variant);
                         });

}  // namespace
