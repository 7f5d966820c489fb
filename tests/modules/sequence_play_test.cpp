// NumberSequence, ShapeSequence, OpenDice and NumberedArea played through the whole game: each answer worked out
// from what the screen shows (the row's differences, the periods of forms and colours, the folded net, the board),
// every offered level swept, rare questions scripted, and scored series.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/sound_service.h"
#include "modules/game_module.h"
#include "modules/sequence_modules.h"
#include "tests/support/exercise_harness.h"

namespace {

using harness::ExerciseGame;
using harness::QuestionRules;
using harness::ShownQuestion;

// The four game indexes pick the exercise in Start and also feed the sweep seeds, so changing one
// changes which questions are swept.
constexpr int32_t GAME_OPEN_DICE = 24;
constexpr int32_t GAME_SHAPE_SEQUENCE = 27;
constexpr int32_t GAME_NUMBER_SEQUENCE = 28;
constexpr int32_t GAME_NUMBERED_AREA = 34;

// A number with an optional leading minus.
std::optional<int64_t> Signed(const std::u16string& text)
{
    // The minus is cut off before ReadNumber sees the text, and the value is negated afterwards,
    // so "-1" is read as 1 and returned as -1. A text ReadNumber can't read stays empty, which
    // callers must check before using the value.
    if (!text.empty() && text[0] == u'-') {
        const auto v = harness::ReadNumber(text.substr(1));
        return v ? std::optional<int64_t>(-*v) : std::nullopt;
    }
    return harness::ReadNumber(text);
}

// NumberSequence.

// The level's first step (its size range) and the start ranges of rising and falling rows.
struct StepRange {
    // Both bounds apply to the size of the first difference, without its sign, so one range serves
    // rising and falling rows.
    int64_t least;
    int64_t most;
    // When set, the difference gets one larger in size with each term: +1 per step in a rising
    // row, -1 in a falling one.
    bool grows;
    int64_t riseLeast, riseMost, fallLeast, fallMost;  // fallLeast > fallMost: no falling rows
};
// Keyed by level. Level 2 has the range 1 to 0 for falling starts, which no number satisfies, so a
// falling row there is reported as a bad start. Levels 0 and 1 have no entry, and the lookup with
// at() would throw for them.
const std::map<int32_t, StepRange> STEPS = {
    {2, {4, 6, false, 5, 44, 1, 0}},        {3, {9, 11, false, 5, 84, 120, 199}},
    {4, {23, 27, false, 5, 204, 300, 499}}, {5, {47, 53, false, 5, 404, 600, 999}},
    {6, {10, 10, true, 5, 134, 170, 299}},  {7, {19, 21, true, 5, 204, 300, 499}},
    {8, {23, 27, true, 5, 244, 360, 599}},  {9, {47, 53, true, 5, 354, 650, 999}},
};

QuestionRules NumberSequenceRules(const ShownQuestion& q)
{
    // Works only from the twelve displayed terms and four answers: it solves the gap from its
    // neighbours, puts the solution into the row, then checks the completed row against the
    // level's limits. The level enters only after the answer is known, so a wrong row can't bend
    // the solution.
    QuestionRules rules;
    std::array<std::optional<int64_t>, 12> terms;
    int gap = -1;
    for (int i = 0; i < 12; ++i) {
        const harness::ShownControl c = q.game->Control(NUMBER_SEQUENCE_FIRST_TERM + i);
        if (c.text == u"?") {
            if (gap >= 0 || c.glyphSource != NUMBER_SEQUENCE_GAP_GLYPH) {
                rules.Break("a second \"?\" or one off its strip");
            }
            gap = i;
            continue;
        }
        terms[static_cast<size_t>(i)] = Signed(c.text);
        // An unreadable term ends the check here, because the code below dereferences the terms
        // without testing them.
        if (!terms[static_cast<size_t>(i)] || c.glyphSource != NUMBER_SEQUENCE_TERM_GLYPHS ||
            c.glyphOrder != NUMBER_SEQUENCE_ORDER) {
            rules.Break("term " + std::to_string(i) + " reads \"" + harness::Narrow(c.text) + "\" off its strip");
            return rules;
        }
    }
    if (gap < 0) {
        rules.Break("no \"?\"");
        return rules;
    }
    // Dereferences without a check, so it must not be called for the gap until the solved answer
    // has been stored there.
    auto t = [&](int i) { return *terms[static_cast<size_t>(i)]; };
    // Three known terms in a row give the change of the differences; two next to the gap give the missing term.
    int run = -1;
    // With one gap in twelve terms such a run always exists: a gap at 0, 1 or 2 gives a run
    // starting right after it, and a later gap gives the run at 0.
    for (int i = 0; i + 2 < 12 && run < 0; ++i) {
        if (i != gap && i + 1 != gap && i + 2 != gap) {
            run = i;
        }
    }
    // The second difference. For 5, 15, 26 it is 26 - 30 + 5 = 1, and for a row with a constant
    // step it is 0.
    const int64_t change = t(run + 2) - 2 * t(run + 1) + t(run);
    // Extends the row from the two terms before the gap, or backwards from the two after it when
    // the gap is at 0 or 1. In the row 5, 15, 26, 38 and so on, a gap at the end has 131 and 150
    // before it: 300 - 131 + 1 = 170. The same formula works backwards because the second
    // difference reads the same from either end.
    const int64_t answer = gap >= 2 ? 2 * t(gap - 1) - t(gap - 2) + change : 2 * t(gap + 1) - t(gap + 2) + change;
    terms[static_cast<size_t>(gap)] = answer;
    // The run and the gap's neighbours fixed the answer from a few terms only; this pass holds
    // every triple of the completed row to the same change.
    for (int i = 0; i + 2 < 12; ++i) {
        if (t(i + 2) - 2 * t(i + 1) + t(i) != change) {
            rules.Break("the differences do not change by a constant");
        }
    }
    const StepRange& range = STEPS.at(q.level);
    // Read after the gap is filled, since either of the first two terms may be the missing one. A
    // step of 0 counts as falling and then fails the size check.
    const int64_t step = t(1) - t(0);
    const bool rising = step > 0;
    if (std::llabs(step) < range.least || std::llabs(step) > range.most) {
        rules.Break("first step " + std::to_string(step));
    }
    // A falling row that grows has steps such as -10, -11, -12, hence a change of -1 and not 1.
    if (change != (range.grows ? (rising ? 1 : -1) : 0)) {
        rules.Break("the step changes by " + std::to_string(change));
    }
    const bool startOk =
        rising ? t(0) >= range.riseLeast && t(0) <= range.riseMost : t(0) >= range.fallLeast && t(0) <= range.fallMost;
    if (!startOk) {
        rules.Break("start " + std::to_string(t(0)));
    }
    // Four consecutive choices holding the answer; below zero only where a row falls under it (level 3).
    std::vector<int64_t> choices;
    for (size_t i = 0; i < 4; ++i) {
        const auto v = Signed(q.answers[i]);
        if (!v) {
            rules.Break("answer \"" + harness::Narrow(q.answers[i]) + "\"");
            return rules;
        }
        choices.push_back(*v);
        rules.right[i] = *v == answer;
    }
    std::vector<int64_t> sorted = choices;
    std::sort(sorted.begin(), sorted.end());
    // Four different whole numbers whose ends are 3 apart must be consecutive. The duplicate check
    // is needed because a set like 5, 5, 6, 8 also spans 3.
    if (sorted[3] - sorted[0] != 3 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
        std::find(sorted.begin(), sorted.end(), answer) == sorted.end()) {
        rules.Break("the choices are not four consecutive numbers around the answer");
    }
    // Takes in the wrong choices as well as the terms. Level 4 shows how near this gets: 300 - 11
    // * 27 = 3 is its lowest last term, and choices reaching three below that stop at 0.
    int64_t lowest = sorted[0];
    for (int i = 0; i < 12; ++i) {
        lowest = std::min(lowest, t(i));
    }
    if (lowest < 0 && q.level != 3) {
        rules.Break("a number below zero off level 3");
    }
    return rules;
}

// ShapeSequence.

constexpr int32_t FORM_PERIOD[10] = {2, 4, 2, 4, 3, 2, 3, 3, 4, 3};
// Indexed by level like the form periods. A period of 1 means the whole row has one colour, so
// only the form changes.
constexpr int32_t COLOUR_PERIOD[10] = {1, 1, 2, 4, 1, 3, 3, 2, 3, 4};

QuestionRules ShapeSequenceRules(const ShownQuestion& q)
{
    QuestionRules rules;
    const int p = FORM_PERIOD[q.level];
    const int qc = COLOUR_PERIOD[q.level];
    std::array<int, 15> form{};
    std::array<int, 15> colour{};
    int gap = -1;
    for (int i = 0; i < 15; ++i) {
        const harness::ShownControl c = q.game->Control(SHAPE_SEQUENCE_FIRST_PLACE + i);
        if (c.text == u"?" && c.glyphSource == SHAPE_SEQUENCE_GAP_GLYPH) {
            gap = i;
            continue;
        }
        // The sixteen letters combine four forms and four colours: the remainder by 4 is the form,
        // the quotient the colour. For example "g" is 6, so form 2 and colour 1.
        if (c.text.size() != 1 || c.text[0] < u'a' || c.text[0] > u'p' ||
            c.glyphSource != SHAPE_SEQUENCE_SHAPE_GLYPHS) {
            rules.Break("place " + std::to_string(i) + " shows \"" + harness::Narrow(c.text) + "\"");
            return rules;
        }
        form[static_cast<size_t>(i)] = (c.text[0] - u'a') % 4;
        colour[static_cast<size_t>(i)] = (c.text[0] - u'a') / 4;
    }
    if (gap < 0) {
        rules.Break("no \"?\"");
        return rules;
    }
    // Forms repeat with period p and colours with q, each period of distinct ones.
    for (int i = 0; i < 15; ++i) {
        // Comparing each pair both ways demands equal forms at equal remainders and different
        // forms at different ones, so a row that repeats too early fails too. Places 0 and 3 under
        // period 3 must match, 0 and 1 must differ.
        for (int j = 0; j < 15; ++j) {
            if (i == gap || j == gap) {
                continue;
            }
            if ((i % p == j % p) != (form[static_cast<size_t>(i)] == form[static_cast<size_t>(j)])) {
                rules.Break("the forms do not repeat with period " + std::to_string(p));
                return rules;
            }
            if ((i % qc == j % qc) != (colour[static_cast<size_t>(i)] == colour[static_cast<size_t>(j)])) {
                rules.Break("the colours do not repeat with period " + std::to_string(qc));
                return rules;
            }
        }
    }
    // Looks one period ahead, or one back when that would leave the row: gap 13 with period 3
    // reads place 10. Periods are at most 4, so stepping back never goes below 0. Form and colour
    // may come from two different places, as their periods are independent.
    const int formPlace = gap + p < 15 ? gap + p : gap - p;
    const int colourPlace = gap + qc < 15 ? gap + qc : gap - qc;
    const char16_t missing = static_cast<char16_t>(u'a' + colour[static_cast<size_t>(colourPlace)] * 4 +
                                                   form[static_cast<size_t>(formPlace)]);
    // A set of four proves the choices differ, and the count proves that exactly one button is
    // right.
    std::set<std::u16string> shown;
    int rightCount = 0;
    for (size_t i = 0; i < 4; ++i) {
        shown.insert(q.answers[i]);
        rules.right[i] = q.answers[i] == std::u16string(1, missing);
        rightCount += rules.right[i] ? 1 : 0;
    }
    if (shown.size() != 4 || rightCount != 1) {
        rules.Break("the choices are not four shapes with the missing one once");
    }
    return rules;
}

// OpenDice: the net folded into a cube by rolling it over the faces' grid cells.

struct Vec {
    // Whole-number directions along the axes, so equality is exact and two faces are opposite when
    // one normal is the negative of the other.
    int x, y, z;
    bool operator==(const Vec&) const = default;
    Vec operator-() const { return {-x, -y, -z}; }
};

// Each cell's outward direction once folded, from the cells' grid places; empty when the cells are no net.
std::optional<std::map<std::pair<int, int>, Vec>> Fold(const std::set<std::pair<int, int>>& cells)
{
    // A cell's orientation in space: normal points out of the cube, right and down point where the
    // next column and next row lie on that face.
    struct Pose {
        Vec normal, right, down;
    };
    std::map<std::pair<int, int>, Pose> poses;
    if (cells.empty()) {
        return std::nullopt;
    }
    // Starts at the first cell in row-then-column order. The starting pose is arbitrary, since
    // only the relation between normals matters to the callers.
    std::vector<std::pair<int, int>> queue = {*cells.begin()};
    poses[*cells.begin()] = Pose{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
    // Walks by index because the loop body appends to the vector. The cell and its pose are copied
    // out first, as an append may move the vector's storage.
    for (size_t k = 0; k < queue.size(); ++k) {
        const auto [row, column] = queue[k];
        const Pose here = poses[queue[k]];
        // Crossing an edge turns the pose a quarter: the direction walked becomes the new normal,
        // and the old normal, negated or not, takes that direction's place. Walking right from
        // normal (0, 0, -1) gives (1, 0, 0), then (0, 0, 1), then (-1, 0, 0), so cells two apart
        // in a straight row end up opposite.
        const std::pair<std::pair<int, int>, Pose> steps[] = {
            {{row, column + 1}, {here.right, -here.normal, here.down}},
            {{row, column - 1}, {-here.right, here.normal, here.down}},
            {{row + 1, column}, {here.down, here.right, -here.normal}},
            {{row - 1, column}, {-here.down, here.right, here.normal}},
        };
        for (const auto& [cell, pose] : steps) {
            // Each cell is posed once, by the first neighbour to reach it, so the walk ends even
            // where cells form a block.
            if (cells.count(cell) != 0 && poses.count(cell) == 0) {
                poses[cell] = pose;
                queue.push_back(cell);
            }
        }
    }
    std::map<std::pair<int, int>, Vec> normals;
    std::vector<Vec> seen;
    for (const auto& [cell, pose] : poses) {
        // Two cells with the same normal would overlap on one face of the cube.
        if (std::find(seen.begin(), seen.end(), pose.normal) != seen.end()) {
            return std::nullopt;
        }
        seen.push_back(pose.normal);
        normals[cell] = pose.normal;
    }
    // Cells without a shared edge to the rest are never reached, which leaves fewer normals than
    // cells.
    if (normals.size() != cells.size() || cells.size() != 6) {
        return std::nullopt;
    }
    return normals;
}

// The nets the exercise can lay out on its 3 x 4 grid, with each cell's pair code.
std::vector<std::map<std::pair<int, int>, int>> GeneratorNets()
{
    // The codes 0, 1 and 2 mark the three pairs of opposite faces. The checks of a shown question
    // use only the cells; the codes are for the test below.
    std::vector<std::map<std::pair<int, int>, int>> nets;
    // A row of four across the middle, with one cell above and one below at any column: 4 * 4 = 16
    // nets.
    for (int top = 0; top < 4; ++top) {
        for (int bottom = 0; bottom < 4; ++bottom) {
            nets.push_back({{{1, 0}, 1}, {{1, 1}, 2}, {{1, 2}, 1}, {{1, 3}, 2}, {{0, top}, 0}, {{2, bottom}, 0}});
        }
    }
    // A middle row of three with a bent pair above its left end and a single cell below any of the
    // three.
    for (int c = 1; c <= 3; ++c) {
        nets.push_back({{{0, 0}, 0}, {{0, 1}, 1}, {{1, 1}, 2}, {{1, 2}, 0}, {{1, 3}, 2}, {{2, c}, 1}});
    }
    // The previous group turned by half a turn, so the single cell is now above and the pair below
    // right.
    for (int c = 0; c <= 2; ++c) {
        nets.push_back({{{0, c}, 0}, {{1, 0}, 1}, {{1, 1}, 2}, {{1, 2}, 1}, {{2, 2}, 0}, {{2, 3}, 2}});
    }
    // The staircase of three pairs, which brings the total to 16 + 3 + 3 + 1 = 23.
    nets.push_back({{{0, 0}, 0}, {{0, 1}, 1}, {{1, 1}, 2}, {{1, 2}, 0}, {{2, 2}, 1}, {{2, 3}, 2}});
    return nets;
}

TEST(OpenDiceNetsTest, EveryNetFoldsItsPairCodesOntoOppositeFaces)
{
    const auto nets = GeneratorNets();
    ASSERT_EQ(nets.size(), 23u);
    for (size_t n = 0; n < nets.size(); ++n) {
        SCOPED_TRACE("net " + std::to_string(n));
        std::set<std::pair<int, int>> cells;
        for (const auto& [cell, code] : nets[n]) {
            cells.insert(cell);
        }
        const auto normals = Fold(cells);
        ASSERT_TRUE(normals.has_value());
        for (const auto& [a, codeA] : nets[n]) {
            for (const auto& [b, codeB] : nets[n]) {
                if (a != b) {
                    // Holds in both directions: cells with one code must be opposite, and opposite
                    // cells must have one code.
                    EXPECT_EQ(codeA == codeB, normals->at(a) == -normals->at(b));
                }
            }
        }
    }
    // Four cells in a column cannot fold: the walk meets a face twice.
    EXPECT_FALSE(Fold({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 4}}).has_value());
}

QuestionRules OpenDiceRules(const ShownQuestion& q)
{
    // Rebuilds the grid cells from the faces' screen positions, folds them, and derives the asked
    // face from the one opposite. The pips come from the glyphs alone, never from the module's own
    // state.
    QuestionRules rules;
    ControlRect area{};
    q.game->Controller().GetPlayAreaRect(&area);
    struct Face {
        std::pair<int, int> cell;
        char what;  // 'p' pips, '?' asked, '_' blank
        int pips;
    };
    std::vector<Face> faces;
    // The first face gives the grid's cell size for all six, and a zero size has to be refused
    // before the divisions below.
    const ControlRect size = q.game->Control(OPEN_DICE_FIRST_FACE).rect;
    if (size.width <= 0 || size.height <= 0) {
        rules.Break("no face size");
        return rules;
    }
    // The exercise's grid of 4 by 3 cells is centred in the play area, and this is its top left
    // corner.
    const LONG x0 = area.x + (area.width - 4 * size.width) / 2;
    const LONG y0 = area.y + (area.height - 3 * size.height) / 2;
    std::set<std::pair<int, int>> cells;
    for (LONG c = OPEN_DICE_FIRST_FACE; c < OPEN_DICE_FIRST_FACE + OPEN_DICE_FACES; ++c) {
        const harness::ShownControl s = q.game->Control(c);
        Face f{};
        // Only the alignment is tested here. A face a whole cell outside the grid passes with an
        // index out of range and is caught by the net lookup, as are two faces on one cell, since
        // the set then has fewer than six.
        if ((s.rect.x - x0) % size.width != 0 || (s.rect.y - y0) % size.height != 0) {
            rules.Break("a face off the grid");
            return rules;
        }
        f.cell = {(s.rect.y - y0) / size.height, (s.rect.x - x0) / size.width};
        if (s.text == u"?" && s.glyphSource == OPEN_DICE_ASKED_GLYPH) {
            f.what = '?';
        } else if (s.text == u"_" && s.glyphSource == OPEN_DICE_BLANK_GLYPH) {
            f.what = '_';
        } else if (s.text.size() == 1 && s.text[0] >= u'0' && s.text[0] <= u'5' &&
                   s.glyphSource == OPEN_DICE_PIP_GLYPHS) {
            f.what = 'p';
            // Glyph "0" is the face with one pip and "5" the one with six.
            f.pips = s.text[0] - u'0' + 1;
        } else {
            rules.Break("a face shows \"" + harness::Narrow(s.text) + "\"");
            return rules;
        }
        faces.push_back(f);
        cells.insert(f.cell);
    }
    // Both tests are needed: the lookup limits the layout to the exercise's own nets, while Fold
    // supplies the normals used to find opposite faces.
    bool known = false;
    for (const auto& net : GeneratorNets()) {
        std::set<std::pair<int, int>> netCells;
        for (const auto& [cell, code] : net) {
            netCells.insert(cell);
        }
        known = known || netCells == cells;
    }
    const auto normals = Fold(cells);
    if (!known || !normals) {
        rules.Break("the faces lie on no net of the exercise");
        return rules;
    }
    // Returns a reference into faces, so the vector must not grow from here on. Six distinct axis
    // normals always include the opposite one, so the final return is not reached for a folded
    // net.
    auto opposite = [&](const Face& f) -> const Face& {
        for (const Face& g : faces) {
            if (normals->at(g.cell) == -normals->at(f.cell)) {
                return g;
            }
        }
        return f;
    };
    int asked = 0;
    int blanks = 0;
    int answer = -1;
    for (const Face& f : faces) {
        const Face& o = opposite(f);
        if (f.what == '?') {
            ++asked;
            if (o.what != 'p') {
                rules.Break("the face opposite \"?\" shows no pips");
                return rules;
            }
            // Opposite faces add up to 7, and one more is taken off to get the glyph's digit:
            // opposite 2 pips the answer is 5 pips, shown as "4".
            answer = 7 - o.pips - 1;
        } else if (f.what == '_') {
            ++blanks;
            // A blank facing pips can still be worked out from the sum of 7, so it hides nothing
            // for good.
            if (o.what != 'p') {
                rules.Break("a blank opposite the asked face or another blank");
            }
        } else if (o.what == 'p' && f.pips + o.pips != 7) {
            rules.Break("opposite faces " + std::to_string(f.pips) + " and " + std::to_string(o.pips));
        }
    }
    // The level is itself the number of blanks, from none at level 0 to two at level 2.
    if (asked != 1 || blanks != q.level) {
        rules.Break(std::to_string(asked) + " asked faces and " + std::to_string(blanks) + " blanks");
    }
    std::set<std::u16string> choices;
    for (size_t i = 0; i < 4; ++i) {
        const std::u16string& a = q.answers[i];
        if (a.size() != 1 || a[0] < u'0' || a[0] > u'5') {
            rules.Break("answer \"" + harness::Narrow(a) + "\"");
        }
        choices.insert(a);
        // Without an asked face the answer is still -1, which makes the character before "0" and
        // so matches no valid choice.
        rules.right[i] = a == std::u16string(1, static_cast<char16_t>(u'0' + answer));
    }
    if (choices.size() != 4 || std::count(rules.right.begin(), rules.right.end(), true) != 1) {
        rules.Break("the choices are not four faces with the answer once");
    }
    return rules;
}

// Sweeps.

using harness::SweepCase;

std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    // Starts at 2 because the table of step ranges has no lower level.
    for (int32_t l = 2; l < 10; ++l) {
        cases.push_back({"NumberSequence", GAME_NUMBER_SEQUENCE, l, NumberSequenceRules});
    }
    for (int32_t l = 0; l < 10; ++l) {
        cases.push_back({"ShapeSequence", GAME_SHAPE_SEQUENCE, l, ShapeSequenceRules});
    }
    for (int32_t l = 0; l < 3; ++l) {
        cases.push_back({"OpenDice", GAME_OPEN_DICE, l, OpenDiceRules});
    }
    return cases;
}

class SequenceSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SequenceSweepTest, EveryQuestionFollowsTheRules)
{
    const SweepCase& c = GetParam();
    // The seed joins game index and level, for example 5000 + 28 * 10 + 6 = 5286. Levels stay
    // below 10, so no two cases share a seed.
    const harness::SweepCounts counts = harness::SweepLevel(
        c.gameIndex, c.level, 500, 5000u + static_cast<uint32_t>(c.gameIndex * 10 + c.level), c.rules);
    EXPECT_EQ(counts.questions, 500);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, SequenceSweepTest, ::testing::ValuesIn(SweepCases()), harness::SweepCaseName());

// Scripted: level 6 rising from 5 reads 5, 15, 26, 38; level 3 falling from 120 by 11 ends below zero, with the
// minus shown.
TEST(SequenceScriptedTest, RowsFollowTheirDraws)
{
    {
        ExerciseGame game(8);
        // Rising (odd), start 5, the gap at the end, the choices around it.
        game.ScriptDraws({1, 0, 11, 3});
        // The draws are scripted before Start, which already puts up the first question. Level 6
        // has a single first step, 10, so its script has no draw for the step, unlike level 3
        // below.
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_NUMBER_SEQUENCE, 6));
        EXPECT_EQ(game.ControlText(3), u"5");
        EXPECT_EQ(game.ControlText(4), u"15");
        EXPECT_EQ(game.ControlText(5), u"26");
        EXPECT_EQ(game.ControlText(6), u"38");
        // The terms are controls 3 to 14, so gap 11 is control 3 + 11.
        EXPECT_EQ(game.ControlText(14), u"?");
    }
    {
        ExerciseGame game(8);
        // Step 11 (least 9 + 2), falling (odd), start 120, the gap first, the lowest choices.
        game.ScriptDraws({2, 1, 0, 0, 0});
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_NUMBER_SEQUENCE, 3));
        EXPECT_EQ(game.ControlText(3), u"?");
        EXPECT_EQ(game.ControlText(4), u"109");
        // Eleven steps of 11 down from 120: 120 - 121 = -1.
        EXPECT_EQ(game.ControlText(14), u"-1");
        // The minus comes after the ten digits in the strip's order, so a negative term is drawn
        // from the same strip.
        EXPECT_EQ(game.Control(14).glyphOrder, u"0123456789-");
        std::set<std::u16string> answers;
        for (const auto& a : game.AnswerTexts()) {
            answers.insert(a);
        }
        // The missing 120 is the highest of its four choices. They are compared as a set because
        // their order on the buttons is not part of this check.
        EXPECT_EQ(answers, (std::set<std::u16string>{u"117", u"118", u"119", u"120"}));
    }
}

// NumberedArea: the board stays, the asked number is the smallest, and a wrong answer still takes it away.

struct Board {
    // Empty has to be -1, as 0 is a real number here and the first one asked.
    std::array<int64_t, 24> numbers{};  // -1 empty
    int count = 0;
};

Board ReadBoard(ExerciseGame& game)
{
    Board b;
    for (int i = 0; i < 24; ++i) {
        const harness::ShownControl cell = game.Control(NUMBERED_AREA_FIRST_CELL + i);
        const harness::ShownControl number = game.Control(NUMBERED_AREA_FIRST_NUMBER + i);
        const auto v = harness::ReadNumber(number.text);
        // Each cell has two controls, the square and the number on it, and they must agree: "0"
        // for a square with a number, "1" for an empty one.
        EXPECT_EQ(cell.text, v ? u"0" : u"1") << "cell " << i;
        b.numbers[static_cast<size_t>(i)] = v ? *v : -1;
        b.count += v ? 1 : 0;
    }
    return b;
}

TEST(NumberedAreaSeriesTest, TheBoardStaysAndGivesUpTheSmallestNumber)
{
    for (int32_t level : {0, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ExerciseGame game(70 + static_cast<uint32_t>(level));
        ASSERT_NO_FATAL_FAILURE(game.Start(GAME_NUMBERED_AREA, level));
        // Level 0 keeps 4 numbers on the board and level 9 keeps 22 of the 24 cells filled.
        const int count = 4 + 2 * level;
        const int32_t reference = harness::LevelReferenceTime(NUMBERED_AREA_TABLE, level);
        std::vector<uint32_t> scores;
        std::vector<bool> correct;
        Board before = ReadBoard(game);
        ASSERT_EQ(before.count, count);
        for (int q = 0; q < 10; ++q) {
            SCOPED_TRACE("question " + std::to_string(q + 1));
            Board board = ReadBoard(game);
            ASSERT_EQ(board.count, count);
            // The numbers on the board run from the asked one up, without a gap.
            std::vector<int64_t> values;
            for (int64_t v : board.numbers) {
                if (v >= 0) {
                    values.push_back(v);
                }
            }
            std::sort(values.begin(), values.end());
            EXPECT_EQ(values.front(), q);
            // With 4 numbers the first question shows 0 to 3 and the second 1 to 4.
            EXPECT_EQ(values.back(), q + count - 1);
            if (q > 0) {
                // One new number, count + the last asked, in a cell that was empty; the rest stayed.
                int changed = 0;
                for (size_t i = 0; i < 24; ++i) {
                    if (board.numbers[i] != before.numbers[i]) {
                        ++changed;
                        // The comparison is with the board after the last answer, so the cell just
                        // freed counts as empty and may be used again.
                        EXPECT_EQ(before.numbers[i], -1);
                        EXPECT_EQ(board.numbers[i], count + q - 1);
                    }
                }
                EXPECT_EQ(changed, 1);
            }
            const size_t at = static_cast<size_t>(
                std::find(board.numbers.begin(), board.numbers.end(), values.front()) - board.numbers.begin());
            // Cells are numbered area by area, six to each: index 13 gives 13 / 6 = 2, so area 3.
            const int area = static_cast<int>(at / 6) + 1;
            const bool right = q % 3 != 1;
            const uint32_t ms =
                q % 2 == 0 ? static_cast<uint32_t>(reference) : static_cast<uint32_t>(reference * 3 / 2);
            // The subtraction on the next line is unsigned and would wrap to a huge wait if the
            // question had already been up longer than ms.
            ASSERT_LE(game.ShownFor(), ms);
            game.Wait(ms - game.ShownFor());
            // A wrong answer is the next area round, with 4 going to 1.
            game.Answer(right ? area : area % 4 + 1, q % 2 == 1);
            EXPECT_TRUE(game.Last().decided);
            EXPECT_EQ(game.Last().correct, right);
            const uint32_t expected = right ? harness::AnswerScore(reference, ms) : 0;
            EXPECT_EQ(game.Last().score, expected);
            scores.push_back(expected);
            correct.push_back(right);
            // Right or wrong, the number has left the board, and the board is not cleared.
            Board after = ReadBoard(game);
            EXPECT_EQ(after.numbers[at], -1);
            EXPECT_EQ(after.count, count - 1);
            before = after;
            if (q < 9) {
                // Runs just to the end of the feedback, so the pause is read at its full length,
                // and the board is seen still one number short before the next question fills it.
                for (int i = 0; i < 30 && game.Controller().GetFeedbackDelay() > 0; ++i) {
                    game.Step();
                }
                EXPECT_EQ(game.Controller().GetPause(), PLAY_SHORT_PAUSE_FRAMES);
                EXPECT_EQ(ReadBoard(game).count, count - 1);
                ASSERT_NO_FATAL_FAILURE(game.UntilAsking());
            }
        }
        // The limit on steps turns a series that never ends into a failed assertion instead of a
        // hang.
        for (int i = 0; i < 60 && !game.InMenus(); ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.InMenus());
        EXPECT_EQ(game.Totals().resultPercent, harness::SeriesScore(scores, correct));
        // Questions 1 and 3 were answered right at exactly the reference time, which still earns
        // the full score; question 4 took half as long again.
        EXPECT_EQ(scores[0], 100u);
        EXPECT_EQ(scores[2], 100u);
        EXPECT_EQ(scores[3], harness::AnswerScore(reference, static_cast<uint32_t>(reference * 3 / 2)));
    }
}

// Whole series of the other three.

TEST(SequenceSeriesTest, TenAnswersScoreTheSeriesAndGoBackToTheMenus)
{
    const struct {
        int32_t gameIndex;
        int32_t level;
        int32_t table;
        harness::ExerciseRules rules;
    } cases[] = {{GAME_NUMBER_SEQUENCE, 7, NUMBER_SEQUENCE_TABLE, NumberSequenceRules},
                 {GAME_SHAPE_SEQUENCE, 8, SHAPE_SEQUENCE_TABLE, ShapeSequenceRules},
                 {GAME_OPEN_DICE, 2, OPEN_DICE_TABLE, OpenDiceRules}};
    for (const auto& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex));
        ExerciseGame game(90 + static_cast<uint32_t>(c.level));
        ASSERT_NO_FATAL_FAILURE(game.Start(c.gameIndex, c.level));
        const int32_t reference = harness::LevelReferenceTime(c.table, c.level);
        std::vector<uint32_t> scores;
        std::vector<bool> correct;
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("answer " + std::to_string(i + 1));
            ShownQuestion q;
            q.level = c.level;
            q.answers = game.AnswerTexts();
            q.game = &game;
            const QuestionRules rules = c.rules(q);
            ASSERT_TRUE(rules.broken.empty()) << rules.broken[0];
            // Two wrong answers out of ten, which is where the 8 correct answers checked at the
            // end come from.
            const bool right = i != 4 && i != 7;
            const uint32_t ms =
                i == 1 ? static_cast<uint32_t>(reference * 3 / 2) : static_cast<uint32_t>(reference / (i % 3 + 1));
            // Takes the first button whose verdict is the wanted one. The rules have already shown
            // one right and three wrong choices, so a button is always found.
            int button = 0;
            for (int b = 1; b <= 4 && button == 0; ++b) {
                button = rules.right[static_cast<size_t>(b - 1)] == right ? b : 0;
            }
            // Clears what was heard so far, so that the list taken after the answer can't hold the
            // sound of an earlier one.
            game.TakeSounds();
            ASSERT_LE(game.ShownFor(), ms);
            game.Wait(ms - game.ShownFor());
            game.Answer(button, i % 2 == 0);
            EXPECT_TRUE(game.Last().decided);
            EXPECT_EQ(game.Last().correct, right);
            EXPECT_EQ(game.RightSignShown(), right);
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
        EXPECT_EQ(scores[0], 100u);
        // The second answer took one and a half times the reference: two thirds of 100, with the
        // fraction dropped.
        EXPECT_EQ(scores[1], 66u);
        for (int i = 0; i < 60 && !game.InMenus(); ++i) {
            game.Step();
        }
        ASSERT_TRUE(game.InMenus());
        const uint32_t percent = harness::SeriesScore(scores, correct);
        EXPECT_EQ(game.Totals().resultPercent, percent);
        EXPECT_EQ(game.Progress(c.level).best, static_cast<int32_t>(percent));
        EXPECT_EQ(game.Totals().correctAnswers, 8u);
    }
}

}  // namespace
