// The memory forms on every display variant, in the running game: what the forms place lies in the play area below
// the assignment panel's band, the grids the exercises centre stay clear of it, the strips fit the answer buttons
// and the task line, picture strips leave their last column clear, and each exercise's presentation and question
// are drawn through the real display and saved as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/play_controller.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "framework/surface.h"
#include "modules/game_module.h"
#include "tests/modules/memory_solver.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace {

using harness::ExerciseGame;
using namespace memory;

using Variant = harness::DisplayVariant;
// Bound by reference, so the harness's table keeps its own type and ValuesIn below can run through
// it without a second copy to maintain.
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

// Each test body runs once per display variant and builds its own games from GetParam().profile,
// so the fixture holds no state that could pass from one variant to the next.
class MemoryScreensTest : public ::testing::TestWithParam<Variant> {};

// The frame size of a strip control's sprite.
ControlRect StripSize(ExerciseGame& game, LONG control)
{
    const LONG form = static_cast<LONG>(game.Module()->GetFormId());
    const ControlContent* content = game.Forms().GetTable()->GetControlContent(form, control);
    // The size stays 0 by 0 when the control has no content, no sprite or no current image; a
    // caller that needs the strip to exist has to check that itself.
    ControlRect size{};
    if (content != nullptr && content->sprite != nullptr && content->sprite->GetCurrentImage() != nullptr) {
        size.width = content->sprite->GetCurrentImage()->GetWidth();
        size.height = content->sprite->GetCurrentImage()->GetHeight();
    }
    return size;
}

// Every frame of a picture strip keeps its last column transparent: neighbouring glyphs overlap by one column.
void ExpectLastColumnClear(ExerciseGame& game, LONG control)
{
    const LONG form = static_cast<LONG>(game.Module()->GetFormId());
    const ControlContent* content = game.Forms().GetTable()->GetControlContent(form, control);
    // A failed ASSERT leaves only this helper, which is why it returns void; the calling test goes
    // on with its next check.
    ASSERT_TRUE(content != nullptr && content->sprite != nullptr) << "strip " << control;
    Sprite* sprite = content->sprite;
    for (DWORD f = 0; f < sprite->GetFrameCount(); ++f) {
        // GetCurrentImage returns the image of the selected frame, so the frame has to be set
        // before the image is fetched.
        sprite->SetFrame(f);
        Surface* image = sprite->GetCurrentImage();
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < image->GetHeight(); ++y) {
            COLORREF c = 0;
            ASSERT_EQ(image->ReadPixel(image->GetWidth() - 1, y, &c), 0);
            ASSERT_EQ(c, 0xF800F8u) << "strip " << control << " frame " << f << " row " << y;
        }
    }
    // The sprite belongs to the running game's form table, so the walk through its frames has to
    // be undone for whatever draws or measures the strip next.
    sprite->SetFrame(0);
}

// The shape that returns to the marked cell after the answer covers nothing of the mark but a flat fill: what
// marks the cell lies outside the shape's square, or it would peek out around a triangle or a diamond.
void ExpectMarkHiddenByShape(ExerciseGame& game)
{
    const LONG form = static_cast<LONG>(game.Module()->GetFormId());
    const ControlContent* frames = game.Forms().GetTable()->GetControlContent(form, 0);
    ASSERT_TRUE(frames != nullptr && frames->sprite != nullptr);
    // Only the size of the shape's frame counts here, not its outline: the whole square must lie
    // over flat fill, whichever shape is drawn in it.
    const ControlRect shape = StripSize(game, 2);
    Sprite* sprite = frames->sprite;
    sprite->SetFrame(1);
    Surface* marked = sprite->GetCurrentImage();
    ASSERT_NE(marked, nullptr);
    // Centres the shape's square in the frame. With a frame 60 wide and a shape 40 wide, x0 is 10
    // and columns 10 to 49 are compared.
    const int x0 = (marked->GetWidth() - shape.width) / 2;
    const int y0 = (marked->GetHeight() - shape.height) / 2;
    COLORREF fill = 0;
    // The middle pixel serves as the reference colour, so the check holds for any fill and needs
    // no colour constant.
    ASSERT_EQ(marked->ReadPixel(marked->GetWidth() / 2, marked->GetHeight() / 2, &fill), 0);
    // Differing pixels are counted instead of stopping at the first, so a failure tells how much
    // of the mark reaches under the shape.
    int differing = 0;
    for (int y = y0; y < y0 + shape.height; ++y) {
        for (int x = x0; x < x0 + shape.width; ++x) {
            COLORREF c = 0;
            ASSERT_EQ(marked->ReadPixel(x, y, &c), 0);
            differing += c != fill ? 1 : 0;
        }
    }
    sprite->SetFrame(0);
    EXPECT_EQ(differing, 0) << "pixels of the marked frame under the shape's square";
}

// Measurements taken once the assignment panel is in place, against which the layout checks
// compare the exercise's controls.
struct Bands {
    ControlRect area{};
    LONG bandBottom = 0;  // the panel's lower edge once fully in
    LONG panelHeight = 0;
};

// Needs a started game. It steps at most 40 frames while the panel comes in, and reads the
// rectangles only afterwards, because the panel's lower edge is wanted at its resting place.
Bands ReadBands(ExerciseGame& game)
{
    Bands b;
    for (int i = 0; i < 40 && game.Controller().IsPanelShown() == 0; ++i) {
        game.Step(1, false);
    }
    // A non-fatal check, since the fatal ones cannot be used in a function that returns a value.
    EXPECT_EQ(game.Controller().IsPanelShown(), 1);
    ControlRect panel{};
    game.Controller().GetPlayAreaRect(&b.area);
    game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_PANEL, &panel);
    b.bandBottom = panel.y + panel.height;
    b.panelHeight = game.Controller().GetPanelHeight();
    return b;
}

// Looks the control up in the current exercise's own form, so the same number means a different
// control in each exercise. The answer boxes, the task line and the panel belong to the game
// screen's form and are read through that instead.
ControlRect Rect(ExerciseGame& game, LONG control)
{
    ControlRect r{};
    game.Forms().GetControlRect(static_cast<LONG>(game.Module()->GetFormId()), control, &r);
    return r;
}

// Touching an edge is allowed: a control that starts exactly at bandBottom passes. The four checks
// are separate and non-fatal, so each side that sticks out is reported.
void ExpectBelowBand(const Bands& b, const ControlRect& r, const std::string& what)
{
    EXPECT_GE(r.y, b.bandBottom) << what;
    EXPECT_GE(r.x, b.area.x) << what;
    EXPECT_LE(r.x + r.width, b.area.x + b.area.width) << what;
    EXPECT_LE(r.y + r.height, b.area.y + b.area.height) << what;
}

// The top answer's text box stands for all the answer buttons in the size checks.
ControlRect AnswerBox(ExerciseGame& game)
{
    ControlRect r{};
    game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_ANSWER_TEXT_TOP, &r);
    return r;
}

TEST_P(MemoryScreensTest, TheFormsKeepClearOfThePanelAndTheStripsFit)
{
    // An exercise added here also needs a case in the switch below, because the default branch
    // checks nothing.
    const std::pair<int32_t, int32_t> games[] = {
        {GAME_NUMBER_CHANGE, 0},    {GAME_NEW_NUMBER, 2},       {GAME_PICTURE_MEMORY, 0},   {GAME_FLASH_MEMORY, 0},
        {GAME_COLOURED_NUMBERS, 2}, {GAME_COLOURED_CIRCLES, 0}, {GAME_PICTURE_POSITION, 0}, {GAME_SHAPE_POSITION, 1}};
    for (const auto& [gameIndex, startLevel] : games) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ExerciseGame game(3, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, startLevel));
        const Bands b = ReadBands(game);
        // A centred grid has equal margins above and below, so keeping the panel's height clear at
        // the top costs the same at the bottom. With an area 700 high and a panel of 80, a centred
        // grid may be 540 high.
        const LONG freeHeight = b.area.height - 2 * b.panelHeight;
        const ControlRect answer = AnswerBox(game);
        switch (gameIndex) {
            // Glyphs overlap by one column, so n of them take n * (width - 1) + 1 pixels: ten
            // digits 30 wide need 291, not 300. The same sum returns for the other strips below.
            case GAME_NUMBER_CHANGE:
                // The row form is shared: ten digits of the row strip fit its line.
                EXPECT_LE(10 * (StripSize(game, 1).width - 1) + 1, Rect(game, 2).width);
                break;
            case GAME_NEW_NUMBER: {
                ControlRect area = Rect(game, 2);
                ExpectBelowBand(b, area, "scatter area");
                area.y += b.panelHeight;
                area.height -= b.panelHeight;
                // Room for ten two-digit numbers twice over.
                const ControlRect glyph = StripSize(game, 1);
                // The width of one two-digit number, 59 for glyphs 30 wide.
                const LONG w = 2 * (glyph.width - 1) + 1;
                // Integer division counts only whole columns and whole rows. An area of 440 by 300
                // with glyphs 30 by 40 gives 7 columns and 7 rows, so 49 places against the 20
                // required.
                EXPECT_GE((area.width / w) * (area.height / glyph.height), 20);
                EXPECT_LE(StripSize(game, 0).height, answer.height);
                break;
            }
            case GAME_PICTURE_MEMORY: {
                const ControlRect cell = Rect(game, 2);
                EXPECT_LE(5 * cell.width + 8, b.area.width);
                // The height runs from the band's lower edge to the bottom of the area, so this
                // grid may use the bottom margin that freeHeight gives up.
                EXPECT_LE(4 * cell.height + 6, b.area.y + b.area.height - b.bandBottom);
                EXPECT_LE(StripSize(game, 1).width, cell.width);
                EXPECT_LE(StripSize(game, 1).height, cell.height);
                ControlRect task{};
                game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_TASK_LINE, &task);
                EXPECT_LE(StripSize(game, 27).height, task.height);
                ExpectLastColumnClear(game, 1);
                ExpectLastColumnClear(game, 27);
                break;
            }
            case GAME_FLASH_MEMORY:
                EXPECT_LE(Rect(game, 7).height, freeHeight);
                EXPECT_LE(StripSize(game, 2).height, Rect(game, 7).height);
                for (LONG number = 3; number <= 6; ++number) {
                    ExpectBelowBand(b, Rect(game, number), "number text " + std::to_string(number));
                }
                // Six answer digits fit a button.
                EXPECT_LE(6 * (StripSize(game, 1).width - 1) + 1, answer.width);
                EXPECT_LE(StripSize(game, 1).height, answer.height);
                ExpectLastColumnClear(game, 0);
                break;
            case GAME_COLOURED_NUMBERS:
                ExpectBelowBand(b, Rect(game, 8), "shown digit");
                // Each of these strips is held against the one box of control 8, so the tallest of
                // them decides whether it is high enough.
                for (LONG strip : {7, 4, 6, 5}) {
                    EXPECT_LE(StripSize(game, strip).height, Rect(game, 8).height);
                }
                for (LONG strip : {3, 0, 2, 1}) {
                    EXPECT_LE(StripSize(game, strip).height, answer.height);
                }
                break;
            case GAME_COLOURED_CIRCLES:
                for (LONG circle = 4; circle <= 7; ++circle) {
                    ExpectBelowBand(b, Rect(game, circle), "circle " + std::to_string(circle));
                    EXPECT_LE(StripSize(game, 1).height, Rect(game, circle).height);
                }
                EXPECT_LE(StripSize(game, 2).height, answer.height);
                for (LONG strip = 0; strip <= 3; ++strip) {
                    ExpectLastColumnClear(game, strip);
                }
                break;
            case GAME_PICTURE_POSITION: {
                // One place stands for the whole grid of three rows and four columns.
                const ControlRect place = Rect(game, 1);
                EXPECT_LE(3 * place.height, freeHeight);
                EXPECT_LE(4 * place.width, b.area.width);
                EXPECT_LE(StripSize(game, 0).height, place.height);
                EXPECT_LE(StripSize(game, 13).height, answer.height);
                ExpectLastColumnClear(game, 0);
                ExpectLastColumnClear(game, 13);
                break;
            }
            case GAME_SHAPE_POSITION: {
                const ControlRect cell = Rect(game, 3);
                EXPECT_LE(2 * cell.height, freeHeight);
                EXPECT_LE(3 * cell.width, b.area.width);
                // Control 9 is the shape over the cell of control 3; the reveal test uses the same
                // distance of six between a cell and its shape.
                EXPECT_LE(Rect(game, 9).width, cell.width);
                EXPECT_LE(Rect(game, 9).height, cell.height);
                EXPECT_LE(StripSize(game, 1).height, answer.height);
                for (LONG strip = 0; strip <= 2; ++strip) {
                    ExpectLastColumnClear(game, strip);
                }
                ExpectMarkHiddenByShape(game);
                break;
            }
            default:
                break;
        }
    }
}

TEST_P(MemoryScreensTest, EachExercisePresentsAndAsksOnTheScreen)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const struct {
        int32_t gameIndex;
        int32_t level;
        int presentFrames;  // a frame of the presentation worth seeing
        const char* name;
    } exercises[] = {
        {GAME_NUMBER_CHANGE, 6, 30, "number-change"},       {GAME_NEW_NUMBER, 8, 30, "new-number"},
        {GAME_NUMBER_MEMORY, 9, 30, "number-memory"},       {GAME_FLASH_MEMORY, 7, 44, "flash-memory"},
        {GAME_COLOURED_NUMBERS, 9, 34, "coloured-numbers"}, {GAME_COLOURED_CIRCLES, 9, 12, "coloured-circles"},
        {GAME_PICTURE_MEMORY, 9, 30, "picture-memory"},     {GAME_PICTURE_POSITION, 6, 30, "picture-position"},
        {GAME_SHAPE_POSITION, 9, 30, "shape-position"}};
    for (const auto& e : exercises) {
        SCOPED_TRACE(e.name);
        ExerciseGame game(9, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, e.level));
        game.Restart();
        // The limit turns a presentation that never starts into a failed assertion below instead
        // of an endless loop.
        for (int i = 0; i < 120 && game.Module()->GetState() != MODULE_STATE_PRESENTING; ++i) {
            game.Step();
        }
        ASSERT_EQ(game.Module()->GetState(), MODULE_STATE_PRESENTING);
        game.Step(e.presentFrames);
        // The profile is part of the name, so the variants write side by side into one folder
        // without overwriting each other's pictures.
        const std::string base = folder + "/" + e.name + "-" + GetParam().profile;
        EXPECT_TRUE(game.SavePng(base + "-presenting.png"));
        ASSERT_NO_FATAL_FAILURE(game.UntilAsking(1200, true));
        // The forms draw what an event set on the frame after it, so one more step is needed
        // before the question is on the saved picture.
        game.Step();
        EXPECT_TRUE(game.SavePng(base + "-question.png"));
        for (int b = 1; b <= 4; ++b) {
            // Checked after the picture is saved, so an empty button can still be looked at.
            EXPECT_FALSE(game.AnswerText(b).empty()) << "button " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MemoryScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and a profile such as wvga-480x800 has a hyphen, so the
                             // variant's number is used. The numbers must differ, since duplicate
                             // names are refused.
                             return "variant" + std::to_string(param.param.variant);
                         });

}  // namespace
