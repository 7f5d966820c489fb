// PictureCount and ComparePictures played through the whole game: the pictures counted off the screen, every
// offered level swept against the level's counts and kinds, the swaying grid frame by frame, the answer texts of
// ComparePictures from the dictionary, and scored series.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/sound_service.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "modules/game_module.h"
#include "modules/picture_count_modules.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace {

using harness::ExerciseGame;
using harness::QuestionRules;
using harness::ShownQuestion;

constexpr int32_t GAME_PICTURE_COUNT = 25;
constexpr int32_t GAME_COMPARE_PICTURES = 26;

// The shown picture of a cell: its kind 0..9, or -1 for a hidden cell.
int Picture(ExerciseGame& game, LONG control, QuestionRules* rules)
{
    const harness::ShownControl c = game.Control(control);
    if (!c.visible) {
        return -1;
    }
    // A visible cell must hold exactly one digit drawn in the PICTURE_ORDER glyphs. Anything else
    // is recorded as broken and then treated like a hidden cell, so the caller can go on counting.
    if (c.text.size() != 1 || c.text[0] < u'0' || c.text[0] > u'9' || c.glyphOrder != PICTURE_ORDER) {
        rules->Break("cell " + std::to_string(control) + " shows \"" + harness::Narrow(c.text) + "\"");
        return -1;
    }
    return c.text[0] - u'0';
}

// The asked picture on the task line; -1 when it is empty.
int AskedPicture(ExerciseGame& game, QuestionRules* rules)
{
    const std::u16string task = game.TaskText();
    if (task.empty()) {
        return -1;
    }
    // The digit on the task line uses the same 0..9 numbering as Picture, so the two results
    // compare directly. A malformed line also gives -1, but unlike an empty one it is reported
    // first.
    if (task.size() != 1 || task[0] < u'0' || task[0] > u'9') {
        rules->Break("the task line shows \"" + harness::Narrow(task) + "\"");
        return -1;
    }
    return task[0] - u'0';
}

// PictureCount: filled cells and kinds by level.
constexpr int COUNT_LEAST[9] = {5, 10, 5, 10, 5, 10, 10, 6, 10};
// Both bounds are inclusive, and on each level the most is twice the least: level 7 shows 6 to 12
// pictures.
constexpr int COUNT_MOST[9] = {10, 20, 10, 20, 10, 20, 20, 12, 20};
// The exact number of different kinds in the grid, not an upper limit as in ComparePictures.
constexpr int COUNT_KINDS[9] = {1, 1, 2, 2, 3, 3, 4, 3, 4};

// Works out the right answer from the screen alone by recounting the asked picture. The cells are
// read live from q.game and the answers from q, so the game must still be showing the question
// that q was filled from.
QuestionRules PictureCountRules(const ShownQuestion& q)
{
    QuestionRules rules;
    ExerciseGame& game = *q.game;
    const int asked = AskedPicture(game, &rules);
    int filled = 0;
    int count = 0;
    std::set<int> kinds;
    // The walk covers every picture cell, including those behind the 20 of the grid, so that a
    // stray visible one is noticed.
    for (LONG c = PICTURE_COUNT_FIRST_CELL; c < PICTURE_COUNT_FIRST_CELL + PICTURE_COUNT_CELLS; ++c) {
        const int p = Picture(game, c, &rules);
        if (p < 0) {
            continue;
        }
        if (c >= PICTURE_COUNT_FIRST_CELL + PICTURE_COUNT_GRID) {
            rules.Break("a cell past the grid of 20 is shown");
        }
        ++filled;
        // Hidden cells were skipped above, so p is at least 0 here and a missing asked picture
        // (-1) matches nothing: the count then stays 0.
        count += p == asked ? 1 : 0;
        kinds.insert(p);
    }
    if (asked < 0 || kinds.count(asked) == 0) {
        rules.Break("the asked picture is not in the grid");
    }
    if (filled < COUNT_LEAST[q.level] || filled > COUNT_MOST[q.level]) {
        rules.Break(std::to_string(filled) + " pictures");
    }
    if (static_cast<int>(kinds.size()) != COUNT_KINDS[q.level]) {
        rules.Break(std::to_string(kinds.size()) + " kinds shown");
    }
    // The count once, and three others near it as every number question offers them.
    int shownCount = 0;
    // Collects the texts themselves, so two equal wrong answers are caught as well as a repeated
    // count.
    std::set<std::u16string> distinct;
    for (size_t i = 0; i < 4; ++i) {
        const auto v = harness::ReadNumber(q.answers[i]);
        rules.right[i] = v && *v == count;
        shownCount += rules.right[i] ? 1 : 0;
        distinct.insert(q.answers[i]);
        // The range for the wrong answers is 1 to 10 for counts up to 10, and from 10 below to 9
        // above for larger ones. A count of 7 allows 1..10, a count of 14 allows 4..23.
        const int64_t low = count <= 10 ? 1 : count - 10;
        const int64_t high = count <= 10 ? 10 : count + 9;
        if (!v || (*v != count && (*v < low || *v > high))) {
            rules.Break("answer \"" + harness::Narrow(q.answers[i]) + "\"");
        }
    }
    if (shownCount != 1 || distinct.size() != 4) {
        rules.Break("the count is not offered once among four answers");
    }
    return rules;
}

// ComparePictures: the two groups' fillings and kinds by level.
struct CompareLevel {
    // Inclusive bounds of the first group. With a fixed total they bound the second group too:
    // 1..5 out of 6 leaves it 5..1.
    int aLeast, aMost;
    int total;  // a + b, or 0 when b is drawn
    int bLeast, bMost;
    bool capped;
    int kinds;
};
// Indexed by level, one row each. Level 2, for example, draws both groups from 1..12, holds their
// sum to 20 and shows one kind; level 9 has no cap, so its groups of 4..12 may reach 24 together.
constexpr CompareLevel COMPARE_LEVELS[10] = {
    {1, 5, 6, 0, 0, false, 1},  {1, 9, 10, 0, 0, false, 1},  {1, 12, 0, 1, 12, true, 1}, {2, 4, 6, 0, 0, false, 2},
    {2, 8, 10, 0, 0, false, 2}, {2, 12, 0, 2, 12, true, 2},  {3, 7, 10, 0, 0, false, 3}, {4, 12, 16, 0, 0, false, 4},
    {4, 12, 0, 4, 12, true, 4}, {4, 12, 0, 4, 12, false, 4},
};

// Recounts both groups from the screen and derives the right buttons from the comparison. It needs
// the game still at the question q describes, and q.level must be an index of COMPARE_LEVELS.
QuestionRules ComparePicturesRules(const ShownQuestion& q)
{
    QuestionRules rules;
    ExerciseGame& game = *q.game;
    const CompareLevel& level = COMPARE_LEVELS[q.level];
    const int asked = AskedPicture(game, &rules);
    // Checked both ways: a one-kind level must not name a picture, and a level with more kinds
    // must name one.
    if ((asked < 0) != (level.kinds == 1)) {
        rules.Break("the task line is empty exactly on the one-kind levels");
    }
    int a = 0;
    int b = 0;
    int countA = 0;
    int countB = 0;
    std::set<int> kinds;
    for (int i = 0; i < COMPARE_PICTURES_GROUP; ++i) {
        const int pa = Picture(game, COMPARE_PICTURES_FIRST_A + i, &rules);
        const int pb = Picture(game, COMPARE_PICTURES_FIRST_B + i, &rules);
        for (int p : {pa, pb}) {
            if (p >= 0) {
                kinds.insert(p);
            }
        }
        a += pa >= 0 ? 1 : 0;
        b += pb >= 0 ? 1 : 0;
        // With one kind every picture counts.
        countA += pa >= 0 && (asked < 0 || pa == asked) ? 1 : 0;
        countB += pb >= 0 && (asked < 0 || pb == asked) ? 1 : 0;
    }
    // Only an upper limit: a question that happens to show fewer kinds than its level allows is
    // accepted.
    if (static_cast<int>(kinds.size()) > level.kinds) {
        rules.Break(std::to_string(kinds.size()) + " kinds shown");
    }
    if (level.total != 0) {
        // The second group needs no range of its own here, because the total and the first group
        // fix it.
        if (a + b != level.total || a < level.aLeast || a > level.aMost) {
            rules.Break("groups of " + std::to_string(a) + " and " + std::to_string(b));
        }
    } else {
        const bool inRange = a >= level.aLeast && a <= level.aMost && b >= level.bLeast && b <= level.bMost;
        // The cap takes one group down to 20 less the other, so that one may fall below its own range.
        const bool capOk = level.capped && a + b == 20 && (a >= level.aLeast || b >= level.bLeast);
        // The cap applies even when each group is within its range: 12 and 12 on level 2 make 24
        // and break the rule.
        if ((level.capped && a + b > 20) || (!inRange && !capOk)) {
            rules.Break("groups of " + std::to_string(a) + " and " + std::to_string(b));
        }
    }
    // Up: the first group has more; down: the second; left and right: the same.
    rules.right = {countA > countB, countA == countB, countA == countB, countB > countA};
    // In the order of buttons 1 to 4, the same order as rules.right above. Equal groups therefore
    // make both button 2 and button 3 right.
    const char* keys[4] = {"Answer_top", "Answer_left", "Answer_right", "Answer_bottom"};
    for (size_t i = 0; i < 4; ++i) {
        // The module stores at most 31 characters of an answer, so the section text is cut to that
        // length before comparing.
        if (q.answers[i] != game.SectionText(keys[i]).substr(0, 31)) {
            rules.Break("answer " + std::to_string(i + 1) + " is not its text");
        }
    }
    return rules;
}

using harness::SweepCase;

// One case for each level, 19 in all. The loop limits must match the lengths of the level tables,
// since the rules index them by level without a check.
std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (int32_t l = 0; l < 9; ++l) {
        cases.push_back({"PictureCount", GAME_PICTURE_COUNT, l, PictureCountRules});
    }
    for (int32_t l = 0; l < 10; ++l) {
        cases.push_back({"ComparePictures", GAME_COMPARE_PICTURES, l, ComparePicturesRules});
    }
    return cases;
}

class PictureSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PictureSweepTest, EveryQuestionFollowsTheRules)
{
    const SweepCase& c = GetParam();
    // The seed differs for every case because levels stay below 10: PictureCount uses 7250 to 7258
    // and ComparePictures 7260 to 7269. A failing case can so be repeated on its own.
    const harness::SweepCounts counts = harness::SweepLevel(
        c.gameIndex, c.level, 500, 7000u + static_cast<uint32_t>(c.gameIndex * 10 + c.level), c.rules);
    EXPECT_EQ(counts.questions, 500);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, PictureSweepTest, ::testing::ValuesIn(SweepCases()), harness::SweepCaseName());

// The sway, read off the cells' places: even and odd rows (or columns) slide against each other by twice the
// offset. The first frame is plain; then 2 pixels a frame, turning once past the margin.
TEST(PictureCountSwayTest, TheGridSwaysOnlyOnTheTopLevelsWithinItsMargins)
{
    for (int32_t level : {6, 7, 8}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            ExerciseGame game(seed);
            ASSERT_NO_FATAL_FAILURE(game.Start(GAME_PICTURE_COUNT, level));
            ControlRect area{};
            game.Controller().GetPlayAreaRect(&area);
            const int32_t panel = game.Controller().GetPanelHeight();
            const ControlRect cell = game.Control(PICTURE_COUNT_FIRST_CELL).rect;
            // The resting place of a centred grid of 5 columns and 4 rows with one pixel between
            // cells, hence the 4 and the 3. With an area 480 wide and cells of 60 the grid starts
            // (480 - 300 - 4) / 2 = 88 pixels in.
            const int32_t x0 = area.x + (area.width - 5 * cell.width - 4) / 2;
            const int32_t y0 = area.y + panel + (area.height - panel - 4 * cell.height - 3) / 2;
            // The sway may take a quarter of a cell, or less where the free space beside the grid
            // is smaller.
            const int32_t mx = std::min(cell.width / 4, x0 - area.x);
            const int32_t my = std::min(cell.height / 4, y0 - (area.y + panel));
            // Recovers the signed offsets from neighbouring cells. They move in opposite
            // directions, so their distance is twice the offset: with columns swaying by 6, cell 0
            // is at y0 - 6 and cell 1 at y0 + 6, and half of 12 gives 6.
            auto offsets = [&](int32_t* rows, int32_t* columns) {
                // Cell 0 (row 0, column 0), cell 5 (row 1, column 0) and cell 1 (row 0, column 1).
                const ControlRect c0 = game.Control(PICTURE_COUNT_FIRST_CELL).rect;
                const ControlRect c5 = game.Control(PICTURE_COUNT_FIRST_CELL + 5).rect;
                const ControlRect c1 = game.Control(PICTURE_COUNT_FIRST_CELL + 1).rect;
                *rows = (c5.x - c0.x) / 2;
                *columns = (c1.y - c0.y) / 2;
                // An odd distance would be lost in the halving, so it is ruled out separately.
                EXPECT_EQ((c5.x - c0.x) % 2, 0);
                EXPECT_EQ(c0.y + *columns, y0);
            };
            int32_t rows = 0;
            int32_t columns = 0;
            offsets(&rows, &columns);
            EXPECT_EQ(rows, 0);
            EXPECT_EQ(columns, 0);
            int turns = 0;
            int moved = 0;
            int32_t previous = 0;
            int32_t direction = 0;
            for (int frame = 0; frame < 200; ++frame) {
                game.Step(1, false);
                ASSERT_TRUE(game.IsAsking());
                offsets(&rows, &columns);
                // Level 6 is the control case: its grid must stand still for all the frames.
                if (level < 7) {
                    ASSERT_EQ(rows, 0);
                    ASSERT_EQ(columns, 0);
                    continue;
                }
                ASSERT_TRUE(rows == 0 || columns == 0) << "one way at a time";
                // Folds the swaying axis into one signed number. When the grid passes through its
                // resting place both values are 0, and so is the offset, whichever axis is moving.
                const int32_t offset = rows != 0 ? rows : columns;
                const int32_t margin = rows != 0 ? mx : my;
                // The extra pixel is the turning frame, which still moves outward by one.
                ASSERT_LE(std::abs(offset), margin + 1) << "frame " << frame;
                const int32_t step = offset - previous;
                if (frame == 0) {
                    ASSERT_EQ(std::abs(step), 2) << "the sway starts on the first frame";
                    // The sway may start either way, so the first step sets the direction that
                    // later steps are held to.
                    direction = step > 0 ? 1 : -1;
                } else if (step == 2 * direction) {
                    // Going on.
                } else {
                    // A turn: one pixel on, and the way back from the next frame.
                    ASSERT_EQ(step, direction) << "frame " << frame;
                    // A one-pixel step is accepted only at the end of the way. With a margin of
                    // 10, going from 10 to 11 is a turn, and the next frame must come back by 2 to
                    // 9.
                    ASSERT_GE(std::abs(offset), margin) << "frame " << frame;
                    direction = -direction;
                    ++turns;
                }
                moved += step != 0 ? 1 : 0;
                previous = offset;
            }
            if (level >= 7) {
                EXPECT_EQ(moved, 200);
                // Turns alternate in direction, so two of them mean the grid reached both ends of
                // its sway.
                EXPECT_GE(turns, 2);
            }
        }
    }
}

// ComparePictures' answer texts come from its section and stay while other texts are looked up.
TEST(ComparePicturesTextsTest, TheAnswersStayThroughLaterLookups)
{
    ExerciseGame game(12);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_COMPARE_PICTURES, 4));
    const auto before = game.AnswerTexts();
    EXPECT_EQ(before[0], game.SectionText("Answer_top"));
    EXPECT_EQ(before[3], game.SectionText("Answer_bottom"));
    // Lookups fill the shared buffer with other texts; the next question's answers are unchanged.
    game.SectionText("Help_a");
    game.SectionText("Assignment_b");
    // Whether this answer is right does not matter; it only moves the game on to another question,
    // whose texts must be the same.
    game.Answer(2);
    ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
    EXPECT_EQ(game.AnswerTexts(), before);
    // The cast holds only because the game was started with ComparePictures above.
    const auto* module = static_cast<ComparePicturesModule*>(game.Module());
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::u16string(module->GetStoredAnswer(i)).size(), 31u);
    }
    // The one-kind levels ask "which group has more pictures", the others of the picture shown.
    EXPECT_FALSE(game.SectionText("Assignment_a").empty());
    EXPECT_FALSE(game.SectionText("Assignment_b").empty());
}

// ComparePictures' answer words, drawn with the font of its form, stay clear of their buttons' borders on every
// display variant.
using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

class ComparePicturesScreensTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ComparePicturesScreensTest, TheAnswerWordsFitTheirButtons)
{
    ExerciseGame game(5, GetParam().profile);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_COMPARE_PICTURES, 0));
    PlayController& play = game.Controller();
    Sprite* strip = game.Forms().GetControlContent(play.GetCurrentFormId(), COMPARE_PICTURES_ANSWER_FONT);
    ASSERT_NE(strip, nullptr);
    // The words are measured with a font built here from the strip of the current form, so the
    // widths follow the variant under test.
    BitmapFont font(game.App().GetGraphicsContext());
    ASSERT_EQ(font.CreateCopy(strip->GetCurrentImage()), 0);
    ASSERT_EQ(font.BuildFromStrip(game.App().GetGlyphTable(), 0xFF00FF, 0, nullptr), 0);
    // Control ids of the four answer buttons, paired by index with the answer texts.
    constexpr std::array<LONG, 4> BUTTONS = {29, 32, 35, 38};
    const auto texts = game.AnswerTexts();
    for (size_t i = 0; i < BUTTONS.size(); ++i) {
        ASSERT_FALSE(texts[i].empty());
        ControlRect button{};
        ASSERT_EQ(game.Forms().GetControlRect(FORM_PLAY_SCREEN + GetParam().variant, BUTTONS[i], &button), 1);
        int32_t width = 0;
        ASSERT_EQ(font.MeasureText(texts[i].c_str(), &width), 0);
        // The border and a pixel of air on each side, in proportion to the button.
        const int32_t margin = (button.height * 4 + 33) / 34;
        // The margin is 4/34 of the button's height, rounded up by the + 33: a height of 34 gives
        // 4 and 35 gives 5. It is taken off both sides.
        EXPECT_LE(width, button.width - 2 * margin) << harness::Narrow(texts[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ComparePicturesScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             // Test names must be unique within the suite, so each variant number
                             // may occur only once in VARIANTS.
                             return "variant" + std::to_string(param.param.variant);
                         });

// Whole series.
TEST(PictureSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    const struct {
        int32_t gameIndex;
        int32_t level;
        int32_t table;
        harness::ExerciseRules rules;
    } cases[] = {{GAME_PICTURE_COUNT, 8, PICTURE_COUNT_TABLE, PictureCountRules},
                 {GAME_COMPARE_PICTURES, 1, COMPARE_PICTURES_TABLE, ComparePicturesRules}};
    for (const auto& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex));
        ExerciseGame game(33);
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        const int32_t reference = harness::LevelReferenceTime(c.table, c.level);
        std::vector<uint32_t> scores;
        std::vector<bool> correct;
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("answer " + std::to_string(i + 1));
            ShownQuestion q;
            // Filled by hand with what the rules functions read: level, answers and the game
            // itself.
            q.level = c.level;
            q.answers = game.AnswerTexts();
            q.game = &game;
            const QuestionRules rules = c.rules(q);
            // The message is evaluated only when the assertion fails, so broken[0] is not read
            // from an empty list.
            ASSERT_TRUE(rules.broken.empty()) << rules.broken[0];
            // The fourth and the seventh answers are given wrong on purpose.
            const bool right = i != 3 && i != 6;
            // The second answer takes one and a half times the reference, the other odd-indexed
            // ones 100 ms less than it, and the rest exactly the reference. A reference of 4000
            // gives 4000, 6000, 4000, 3900 and so on.
            const uint32_t ms =
                i == 1 ? static_cast<uint32_t>(reference * 3 / 2) : static_cast<uint32_t>(reference - 100 * (i % 2));
            int button = 0;
            for (int b = 1; b <= 4 && button == 0; ++b) {
                // Takes the first button whose verdict is the wanted one; the loop stops as soon
                // as one is found.
                button = rules.right[static_cast<size_t>(b - 1)] == right ? b : 0;
            }
            ASSERT_NE(button, 0);
            // Drops the sounds heard so far, so that the check below sees only those of this
            // answer.
            game.TakeSounds();
            // Both times are unsigned, so without this check the subtraction below could wrap into
            // a huge wait.
            ASSERT_LE(game.ShownFor(), ms);
            game.Wait(ms - game.ShownFor());
            game.Answer(button, i % 2 == 1);
            EXPECT_TRUE(game.Last().decided);
            EXPECT_EQ(game.Last().correct, right);
            EXPECT_EQ(game.WrongSignShown(), !right);
            const auto sounds = game.TakeSounds();
            EXPECT_NE(std::find(sounds.begin(), sounds.end(),
                                harness::HeardSound{false, right ? SOUND_CORRECT : SOUND_WRONG}),
                      sounds.end());
            const uint32_t expected = right ? harness::AnswerScore(reference, ms) : 0;
            EXPECT_EQ(game.Last().score, expected);
            scores.push_back(expected);
            correct.push_back(right);
            if (i < 9) {
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
            }
        }
        // The expected scores come from a harness helper, so these two fixed numbers check the
        // helper too: full marks at the reference time, and 100 / 1.5 cut to 66 for the slower
        // answer.
        EXPECT_EQ(scores[0], 100u);
        EXPECT_EQ(scores[1], 66u);
        // The return to the menus gets at most 60 steps, so a game that stays put fails the
        // assertion below instead of hanging.
        for (int i = 0; i < 60 && !game.InMenus(); ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.InMenus());
        const uint32_t percent = harness::SeriesScore(scores, correct);
        EXPECT_EQ(game.Totals().resultPercent, percent);
        EXPECT_EQ(game.Progress(c.level).best, static_cast<int32_t>(percent));
        // The last argument is the number of levels of the exercise, 9 or 10, as in SweepCases.
        EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, c.level,
                                                                          c.gameIndex == GAME_PICTURE_COUNT ? 9 : 10)));
    }
}

}  // namespace
