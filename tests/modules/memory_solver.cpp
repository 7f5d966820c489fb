// The memory exercises' solver: the presentation watched frame by frame through the harness, each exercise's rules
// applied to what was shown, and the right answer played back through the real input.
#include "tests/modules/memory_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/play_controller.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"

namespace memory {

namespace {

// Indexed by button number minus one, so button 1 is the top text and button 4 the bottom one.
// AnswerStrip relies on this order.
constexpr LONG ANSWER_CONTROLS[4] = {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT,
                                     PLAY_ANSWER_TEXT_BOTTOM};
// Look copies controls 0 to this number, so a control's id is also its index in the view. It has
// to cover the highest id a judge reads, which is 26 in the picture grid; an id above it would
// quietly come back from At as an empty default.
constexpr LONG MAX_CONTROL = 27;

std::string N(const std::u16string& text)
{
    return harness::Narrow(text);
}

std::string N(int value)
{
    return std::to_string(value);
}

// Returns a reference into the view, so it must not outlive v. An id outside the copied range
// gives a static default-constructed control instead of an out-of-range read.
const harness::ShownControl& At(const CallView& v, LONG control)
{
    static const harness::ShownControl none;
    return control >= 0 && static_cast<size_t>(control) < v.controls.size() ? v.controls[static_cast<size_t>(control)]
                                                                            : none;
}

// The text a control shows to the player: empty when it or its form is not seen.
std::u16string Seen(const CallView& v, LONG control)
{
    return At(v, control).visible ? At(v, control).text : std::u16string();
}

// The last two bounds are edge coordinates, not sizes, and touching an edge counts as inside: x 10
// with width 20 fits a right edge of 30 but not 29.
bool Inside(const ControlRect& r, LONG left, LONG top, LONG right, LONG bottom)
{
    return r.x >= left && r.y >= top && r.x + r.width <= right && r.y + r.height <= bottom;
}

// The view of the call that put the question: the first one in the asking state.
const CallView* AskingView(const Judged& q)
{
    // The pointer leads into q.calls, so it is valid only while that vector is not changed. The
    // judges use it without a null check because WatchQuestion returns before judging if no asking
    // view was recorded.
    for (const CallView& v : q.calls) {
        if (v.state == MODULE_STATE_ASKING) {
            return &v;
        }
    }
    return nullptr;
}

// Accepts exactly one character from 0 to 9; an empty text, a letter or "12" gives nullopt.
std::optional<int> Digit(const std::u16string& text)
{
    if (text.size() != 1 || text[0] < u'0' || text[0] > u'9') {
        return std::nullopt;
    }
    return text[0] - u'0';
}

// Every answer a number, four distinct ones.
std::array<int, 4> Numbers(const CallView& v, Judged* q)
{
    std::array<int, 4> values{};
    std::set<int> seen;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int64_t> value = harness::ReadNumber(v.answers[i]);
        if (!value) {
            q->Break("answer \"" + N(v.answers[i]) + "\" is not a number");
            // A text that is no number becomes -1 and stays out of the seen set, so two such texts
            // are reported as unreadable, not as duplicates.
            values[i] = -1;
            continue;
        }
        values[i] = static_cast<int>(*value);
        if (!seen.insert(values[i]).second) {
            q->Break("answer " + N(values[i]) + " shown twice");
        }
    }
    return values;
}

// Writes the right flag of all four buttons, then demands exactly one match. Two equal answers
// leave both flags set and a broken rule, which stops PlayJudged from playing them.
void MarkEqual(const std::array<int, 4>& values, int answer, Judged* q)
{
    int count = 0;
    for (size_t i = 0; i < 4; ++i) {
        q->right[i] = values[i] == answer;
        count += q->right[i] ? 1 : 0;
    }
    if (count != 1) {
        q->Break("the answer " + N(answer) + " is on " + N(count) + " buttons");
    }
}

// NumberChange: a row of level + 3 distinct digits, then one position replaced by a digit the row lacked.
void JudgeNumberChange(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    // calls[0] is the view taken before the first presenting step, so calls[1] is the first frame
    // in which the exercise has drawn. WatchQuestion guarantees two entries before any judge runs.
    const std::u16string shown = Seen(q->calls.at(1), 2);
    const std::u16string changed = Seen(*asked, 2);
    const size_t length = static_cast<size_t>(level + 3);
    std::set<char16_t> row(shown.begin(), shown.end());
    // Both sizes are needed: the string length catches a missing or extra digit, the set size a
    // repeated one. Level 0 expects 3 digits.
    if (shown.size() != length || row.size() != length) {
        q->Break("row \"" + N(shown) + "\" is not " + N(static_cast<int>(length)) + " distinct digits");
        return;
    }
    if (changed.size() != length) {
        q->Break("changed row \"" + N(changed) + "\" has another length");
        return;
    }
    // Counts changed positions and keeps the last new character. "123" to "153" gives one
    // difference and fresh 5, which the old row lacks; "123" to "132" differs in two places and is
    // refused.
    int differ = 0;
    char16_t fresh = 0;
    for (size_t i = 0; i < length; ++i) {
        if (shown[i] != changed[i]) {
            ++differ;
            fresh = changed[i];
        }
    }
    if (differ != 1 || row.count(fresh) != 0) {
        q->Break("\"" + N(shown) + "\" -> \"" + N(changed) + "\" is not one position replaced by a new digit");
        return;
    }
    const std::array<int, 4> values = Numbers(*asked, q);
    MarkEqual(values, fresh - u'0', q);
    // Counts wrong answers that the changed row does not hold. At level 0 that row has only 3
    // digits, so one of four distinct answers must come from outside it; from level 1 on it has at
    // least 4 and no outsider is accepted. An outsider may also not be the digit that was
    // replaced, since the player did see that one.
    int neverShown = 0;
    for (size_t i = 0; i < 4; ++i) {
        const char16_t c = static_cast<char16_t>(u'0' + values[i]);
        if (values[i] < 0 || values[i] > 9) {
            q->Break("answer " + N(values[i]) + " is not a digit");
        } else if (c != fresh && changed.find(c) == std::u16string::npos) {
            ++neverShown;
            if (row.count(c) != 0) {
                q->Break("answer " + N(values[i]) + " is the replaced digit");
            }
        }
    }
    if (neverShown != (level == 0 ? 1 : 0)) {
        q->Break(N(neverShown) + " wrong answers are not digits of the changed row");
    }
}

// The number places of NewNumber: controls 13 down to 4.
std::map<int, ControlRect> ShownNumbers(const CallView& v, Judged* q)
{
    // Maps each number to the rectangle of its place. A repeated number keeps the first rectangle
    // and does not enlarge the map, so the caller's size check sees distinct numbers, not filled
    // places.
    std::map<int, ControlRect> numbers;
    for (LONG control = 4; control <= 13; ++control) {
        const std::u16string text = Seen(v, control);
        if (text.empty()) {
            continue;
        }
        const std::optional<int64_t> value = harness::ReadNumber(text);
        if (!value) {
            q->Break("place " + N(static_cast<int>(control)) + " shows \"" + N(text) + "\"");
            continue;
        }
        if (!numbers.emplace(static_cast<int>(*value), At(v, control).rect).second) {
            q->Break("number " + N(static_cast<int>(*value)) + " shown twice");
        }
    }
    return numbers;
}

void JudgeNewNumber(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    // Level 2 shows 3 numbers from 0..9 and then 4 at the question; from level 6 on the numbers
    // may go up to 19.
    const int count = level + 1;
    const int pool = level <= 5 ? 10 : 20;
    const std::map<int, ControlRect> before = ShownNumbers(q->calls.at(1), q);
    const std::map<int, ControlRect> after = ShownNumbers(*asked, q);
    if (static_cast<int>(before.size()) != count || static_cast<int>(after.size()) != count + 1) {
        q->Break(N(static_cast<int>(before.size())) + " numbers shown, then " + N(static_cast<int>(after.size())));
        return;
    }
    // The second view holds exactly one number more than the first, so if nothing disappeared just
    // one number is new. The loop over before checks the other half of that condition; without it
    // a number swapped for another could go unnoticed.
    int fresh = -1;
    for (const auto& [number, rect] : after) {
        if (number >= pool) {
            q->Break("number " + N(number) + " outside 0.." + N(pool - 1));
        }
        if (before.count(number) == 0) {
            fresh = number;
        }
        // Every number lies inside the play area below the panel.
        const LONG bandBottom = asked->panel.y + asked->panel.height;
        if (!Inside(rect, asked->area.x, bandBottom, asked->area.x + asked->area.width,
                    asked->area.y + asked->area.height)) {
            q->Break("number " + N(number) + " lies outside the area below the panel");
        }
    }
    for (const auto& [number, rect] : before) {
        if (after.count(number) == 0) {
            q->Break("number " + N(number) + " went away");
        }
    }
    const std::array<int, 4> values = Numbers(*asked, q);
    MarkEqual(values, fresh, q);
    // The three wrong choices must come from the first view, so the player has to tell new from
    // old and cannot discard a choice as unseen.
    for (int v : values) {
        if (v != fresh && before.count(v) == 0) {
            q->Break("wrong answer " + N(v) + " was never shown");
        }
    }
}

void JudgeNumberMemory(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    const std::u16string row = Seen(q->calls.at(1), 2);
    // Level 2, the first one, shows 3 digits.
    const size_t length = static_cast<size_t>(level + 1);
    if (row.size() != length) {
        q->Break("row \"" + N(row) + "\" is not " + N(static_cast<int>(length)) + " digits");
        return;
    }
    // At the question the row keeps its length but shows one "o" per digit, so a digit left
    // readable is reported here.
    if (Seen(*asked, 2) != std::u16string(length, u'o')) {
        q->Break("the hidden row shows \"" + N(Seen(*asked, 2)) + "\"");
    }
    std::array<int, 4> values{};
    std::set<int> seen;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> d = Digit(asked->answers[i]);
        // An unreadable answer becomes -1, keeping the index of the other buttons intact for the
        // key search below.
        values[i] = d.value_or(-1);
        if (!d || !seen.insert(*d).second) {
            q->Break("answer \"" + N(asked->answers[i]) + "\" is not a digit of its own");
        }
    }
    // Turns the row into button presses numbered from 1. With answers 3, 7, 1, 9 the row "171"
    // becomes keys 3, 2, 3. The row may repeat a digit, but each of its digits has to be on some
    // button.
    for (char16_t c : row) {
        const auto at = std::find(values.begin(), values.end(), c - u'0');
        if (at == values.end()) {
            q->Break(std::string("digit ") + static_cast<char>(c) + " of the row is on no button");
            return;
        }
        q->keys.push_back(static_cast<int>(at - values.begin()) + 1);
    }
}

void JudgeFlashMemory(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    // Two levels share a length: 3 digits at levels 0 and 1, up to 6 at levels 6 and 7.
    const int length = 3 + level / 2;
    std::u16string flashed;
    for (const CallView& v : q->calls) {
        // Call 0 was taken before the first step and the asking views belong to the question, so
        // neither is part of the flashing rhythm.
        if (v.call < 1 || v.state == MODULE_STATE_ASKING) {
            continue;
        }
        const std::u16string text = Seen(v, 7);
        // Each digit owns 20 calls: shown in phases 0 to 10, dark in 11 to 19. For three digits
        // that is calls 1 to 11, 21 to 31 and 41 to 51, with nothing shown after that until the
        // question.
        const int phase = (v.call - 1) % 20;
        const bool shouldShow = v.call <= 20 * length && phase <= 10;
        // One comparison covers both mistakes: empty while it should show, or filled while it
        // should be dark.
        if (text.empty() == shouldShow) {
            q->Break("the digit is " + std::string(shouldShow ? "missing" : "shown") + " on call " + N(v.call));
            return;
        }
        // Past this point a digit is collected once, on the first call of its flash; the other ten
        // visible calls would repeat it.
        if (phase != 0 || !shouldShow) {
            continue;
        }
        flashed += text;
        const ControlRect& r = At(v, 7).rect;
        // Even levels flash the digit in the centre, odd ones anywhere in the play area under the
        // panel. The centres are compared in doubled coordinates, so no half is lost to integer
        // division, and a difference of 1 means half a pixel.
        if (level % 2 == 0) {
            const LONG dx = 2 * r.x + r.width - (2 * v.area.x + v.area.width);
            const LONG dy = 2 * r.y + r.height - (2 * v.area.y + v.area.height);
            if (dx < -1 || dx > 1 || dy < -1 || dy > 1) {
                q->Break("digit not centred in the play area on call " + N(v.call));
            }
        } else if (!Inside(r, v.area.x, v.panel.y + v.panel.height, v.area.x + v.area.width,
                           v.area.y + v.area.height)) {
            q->Break("digit outside the play area below the panel on call " + N(v.call));
        }
    }
    std::set<char16_t> digits(flashed.begin(), flashed.end());
    if (static_cast<int>(flashed.size()) != length || static_cast<int>(digits.size()) != length) {
        q->Break("flashed \"" + N(flashed) + "\" is not " + N(length) + " distinct digits");
        return;
    }
    std::set<std::u16string> rows;
    int matches = 0;
    // The middle index for the rule on long rows. With length 5 it is 2, so positions 0 and 4 must
    // match the flashed row and 1 to 3 may differ; with length 6 it is 3, and positions 2 to 4 are
    // free.
    const size_t m = static_cast<size_t>(length / 2);
    for (size_t i = 0; i < 4; ++i) {
        const std::u16string& a = asked->answers[i];
        q->right[i] = a == flashed;
        matches += q->right[i] ? 1 : 0;
        rows.insert(a);
        // Sorting copies of both strings shows whether the choice holds the same digits in some
        // order; the originals stay untouched for the position check below.
        std::u16string sortedA = a;
        std::u16string sortedF = flashed;
        std::sort(sortedA.begin(), sortedA.end());
        std::sort(sortedF.begin(), sortedF.end());
        if (a.size() != flashed.size() || sortedA != sortedF) {
            q->Break("row \"" + N(a) + "\" is not an order of the flashed digits");
            continue;
        }
        // Rows of 3 or 4 digits may be reordered freely; the rule on the middle three applies from
        // length 5.
        if (length >= 5) {
            for (size_t k = 0; k < a.size(); ++k) {
                if ((k + 1 < m || k > m + 1) && a[k] != flashed[k]) {
                    q->Break("row \"" + N(a) + "\" moves a digit outside the middle three");
                }
            }
        }
    }
    // A set of four rules out equal choices, and the match count makes sure the flashed row is
    // really among them.
    if (rows.size() != 4 || matches != 1) {
        q->Break("the rows are not four different ones with the flashed one once");
    }
}

// Colour of the digit strips of the coloured digits form: shown 7, 4, 6, 5 and answer 3, 0, 2, 1 for colours 0..3.
int ShownColour(LONG strip)
{
    switch (strip) {
        case 7:
            return 0;
        case 4:
            return 1;
        case 6:
            return 2;
        case 5:
            return 3;
        default:
            return -1;
    }
}

int AnswerColour(LONG strip)
{
    switch (strip) {
        case 3:
            return 0;
        case 0:
            return 1;
        case 2:
            return 2;
        case 1:
            return 3;
        default:
            return -1;
    }
}

struct ColouredRow {
    // Digits presented one after another, 30 calls each.
    int count;
    // An upper limit: fewer colours in the presentation are accepted, more are not.
    int colours;
    bool digits;  // the choices differ in digit
    bool colour;  // the choices differ in colour
};
// Levels 2 to 9, indexed by level - 2. A level below 2 or above 9 would read outside the table.
constexpr ColouredRow COLOURED_ROWS[8] = {{2, 1, true, false}, {3, 2, true, false}, {4, 3, true, false},
                                          {4, 4, false, true}, {5, 3, false, true}, {5, 4, true, true},
                                          {6, 3, true, true},  {6, 4, true, true}};

// Needs the game itself, unlike the other judges, to look up the exercise's assignment texts and
// match them with the one shown.
void JudgeColouredNumbers(harness::ExerciseGame& game, int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    const ColouredRow& row = COLOURED_ROWS[level - 2];
    std::vector<std::pair<int, int>> items;
    std::set<int> colours;
    for (const CallView& v : q->calls) {
        if (v.call < 1 || v.state == MODULE_STATE_ASKING) {
            continue;
        }
        if (!v.assignment.empty()) {
            q->Break("an assignment shows while presenting");
        }
        const std::u16string text = Seen(v, 8);
        // Each digit is visible for 25 calls and dark for 5, so a two-digit level shows calls 1 to
        // 25 and 31 to 55.
        const int phase = (v.call - 1) % 30;
        const bool shouldShow = v.call <= 30 * row.count && phase < 25;
        if (text.empty() == shouldShow) {
            q->Break("the digit is " + std::string(shouldShow ? "missing" : "shown") + " on call " + N(v.call));
            return;
        }
        if (phase == 0 && shouldShow) {
            // The text gives only the digit; the colour is told by which strip the control is
            // drawn with.
            const int colour = ShownColour(At(v, 8).glyphSource);
            const std::optional<int> d = Digit(text);
            if (colour < 0 || !d) {
                q->Break("shown \"" + N(text) + "\" on strip " + N(static_cast<int>(At(v, 8).glyphSource)));
                return;
            }
            items.emplace_back(*d, colour);
            colours.insert(colour);
        }
    }
    if (static_cast<int>(items.size()) != row.count || static_cast<int>(colours.size()) > row.colours) {
        q->Break(N(static_cast<int>(items.size())) + " digits in " + N(static_cast<int>(colours.size())) + " colours");
        return;
    }
    // The assignment names the asked position.
    int position = -1;
    const char* keys[6] = {"Assignment_a", "Assignment_b", "Assignment_c",
                           "Assignment_d", "Assignment_e", "Assignment_f"};
    // Compares the shown assignment with the exercise's own six texts, so the check does not
    // depend on their wording: a match with "Assignment_c" means the third digit. The position
    // must also be below the number of digits this level presents.
    for (int k = 0; k < 6; ++k) {
        if (!asked->assignment.empty() && asked->assignment == game.SectionText(keys[k])) {
            position = k;
        }
    }
    if (position < 0 || position >= row.count) {
        q->Break("the assignment \"" + N(asked->assignment) + "\" names no shown position");
        return;
    }
    const std::pair<int, int> want = items[static_cast<size_t>(position)];
    std::set<int> digitsSeen;
    std::set<int> coloursSeen;
    int rights = 0;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> d = Digit(asked->answers[i]);
        // Answers use other strip numbers than the presentation, so both are first mapped to
        // colours 0..3 and only those are compared.
        const int colour = AnswerColour(asked->answerStrips[i]);
        if (!d || colour < 0) {
            q->Break("answer \"" + N(asked->answers[i]) + "\" on strip " + N(static_cast<int>(asked->answerStrips[i])));
            return;
        }
        digitsSeen.insert(*d);
        coloursSeen.insert(colour);
        q->right[i] = *d == want.first && colour == want.second;
        rights += q->right[i] ? 1 : 0;
    }
    // The choices either all differ in a property or all share it. For the row {4, 4, false, true}
    // the four buttons must show one digit in four colours; where both flags are true, four digits
    // in four colours. Exactly one button may match both the digit and the colour asked for.
    if (digitsSeen.size() != (row.digits ? 4u : 1u) || coloursSeen.size() != (row.colour ? 4u : 1u) || rights != 1) {
        q->Break("the choices show " + N(static_cast<int>(digitsSeen.size())) + " digits in " +
                 N(static_cast<int>(coloursSeen.size())) + " colours, " + N(rights) + " right");
    }
}

// Control id of the circle for colours 0 to 3, so colour 0 is control 7.
constexpr LONG CIRCLES[4] = {7, 6, 5, 4};

void JudgeColouredCircles(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    // Levels 0 to 8 light 2 to 10 steps; level 9 jumps to 12.
    const int length = level == 9 ? 12 : level + 2;
    std::vector<int> sequence;
    int lastLitCall = -100;
    // No colour has the number -1, so the first step cannot count as a repeat and skips the check
    // of the dark gap.
    int lastLitColour = -1;
    for (const CallView& v : q->calls) {
        if (v.call < 1 || v.state == MODULE_STATE_ASKING) {
            continue;
        }
        int lit = -1;
        int litCount = 0;
        for (int c = 0; c < 4; ++c) {
            // The digit on a circle is its colour number and has to stay the same, lit or not.
            // Lighting changes the strip, with strip 1 being the lit one.
            if (Seen(v, CIRCLES[c]) != std::u16string(1, static_cast<char16_t>(u'0' + c))) {
                q->Break("circle " + N(c) + " shows \"" + N(Seen(v, CIRCLES[c])) + "\" on call " + N(v.call));
                return;
            }
            if (At(v, CIRCLES[c]).glyphSource == 1) {
                lit = c;
                ++litCount;
            }
        }
        // A step takes 30 calls and is lit in phases 8 to 21. The first one is lit on calls 9 to
        // 22 and the second on 39 to 52, which leaves the 16 dark calls 23 to 38 between them.
        // Without that gap a repeated colour would look like a single long light.
        const int phase = (v.call - 1) % 30;
        const bool shouldLight = v.call <= 30 * length && phase >= 8 && phase <= 21;
        if (litCount != (shouldLight ? 1 : 0)) {
            q->Break(N(litCount) + " circles lit on call " + N(v.call));
            return;
        }
        if (shouldLight && phase == 8) {
            sequence.push_back(lit);
            // A colour lit twice in a row is dark for 16 frames between.
            if (lit == lastLitColour && v.call - lastLitCall - 1 != 16) {
                q->Break("a repeated colour is dark for " + N(v.call - lastLitCall - 1) + " frames");
            }
        }
        if (shouldLight) {
            lastLitCall = v.call;
            lastLitColour = lit;
        }
    }
    if (static_cast<int>(sequence.size()) != length) {
        q->Break(N(static_cast<int>(sequence.size())) + " steps lit, not " + N(length));
        return;
    }
    // The buttons are not shuffled here: button 1 is colour 0 and button 4 is colour 3, all on
    // strip 2. The key list below depends on this.
    for (size_t i = 0; i < 4; ++i) {
        if (asked->answers[i] != std::u16string(1, static_cast<char16_t>(u'0' + i)) || asked->answerStrips[i] != 2) {
            q->Break("button " + N(static_cast<int>(i) + 1) + " is not the swatch of colour " + N(static_cast<int>(i)));
        }
    }
    for (int colour : sequence) {
        q->keys.push_back(colour + 1);
    }
}

struct PictureRow {
    // Number of cells holding a picture, counting repeats.
    int filled;
    // Number of different pictures among them; the presentation must match it exactly.
    int kinds;
};
// Indexed directly by level, 0 to 9.
constexpr PictureRow PICTURE_ROWS[10] = {{4, 2},  {6, 2},  {10, 2}, {6, 3},  {10, 3},
                                         {12, 3}, {10, 4}, {14, 4}, {16, 5}, {20, 5}};

void JudgePictureMemory(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    const CallView& shown = q->calls.at(1);
    std::map<int, int> counts;
    int filled = 0;
    // Cells 22 to 26 are read as well but must stay hidden, which leaves cells 2 to 21, exactly
    // the 20 that the last level fills.
    for (LONG cell = 2; cell <= 26; ++cell) {
        const std::u16string text = Seen(shown, cell);
        if (cell >= 22 && At(shown, cell).visible) {
            q->Break("cell " + N(static_cast<int>(cell)) + " is visible");
        }
        if (text.empty()) {
            continue;
        }
        const std::optional<int> d = Digit(text);
        if (!d) {
            q->Break("cell shows \"" + N(text) + "\"");
            return;
        }
        ++counts[*d];
        ++filled;
    }
    const PictureRow& row = PICTURE_ROWS[level];
    // A wrong count is noted without returning, so the question is still checked against the grid
    // as it was shown.
    if (filled != row.filled || static_cast<int>(counts.size()) != row.kinds) {
        q->Break(N(filled) + " cells of " + N(static_cast<int>(counts.size())) + " kinds");
    }
    for (LONG cell = 2; cell <= 26; ++cell) {
        if (At(*asked, cell).visible && !At(*asked, cell).text.empty()) {
            q->Break("the grid still shows at the question");
            // One report is enough; every remaining cell would repeat the same message.
            break;
        }
    }
    const std::optional<int> picture = Digit(asked->task);
    // The lookup uses count before indexing, since counts[] would insert a missing picture with a
    // count of 0 and make that look like a valid answer.
    if (!picture || counts.count(*picture) == 0) {
        q->Break("the task shows \"" + N(asked->task) + "\", which the grid did not hold");
        return;
    }
    const int answer = counts[*picture];
    const std::array<int, 4> values = Numbers(*asked, q);
    MarkEqual(values, answer, q);
    // Range for the wrong answers. A count of 7 allows 1..10, and a count of 12 allows 2..21.
    const int low = answer <= 10 ? 1 : answer - 10;
    const int high = answer <= 10 ? 10 : answer + 9;
    for (int v : values) {
        if (v != answer && (v < low || v > high)) {
            q->Break("wrong answer " + N(v) + " outside " + N(low) + ".." + N(high));
        }
    }
}

// Indexed by level, 0 to 6. The last entry exceeds the ten digits that can stand for pictures, so
// a repeat is unavoidable there and the distinctness rule applies only up to 10 places.
constexpr int PLACE_COUNTS[7] = {2, 3, 4, 6, 8, 9, 12};

void JudgePicturePosition(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    const CallView& shown = q->calls.at(1);
    const int count = PLACE_COUNTS[level];
    std::vector<int> pictures;
    for (LONG place = 1; place <= 12; ++place) {
        const std::u16string text = Seen(shown, place);
        if (text.empty()) {
            continue;
        }
        const std::optional<int> d = Digit(text);
        if (!d) {
            q->Break("place shows \"" + N(text) + "\"");
            return;
        }
        // Stored in place order without the empty places. The marked place is later used as an
        // index here, which fits as long as the shown places are controls 1 to count without a
        // gap.
        pictures.push_back(*d);
    }
    std::set<int> distinct(pictures.begin(), pictures.end());
    if (static_cast<int>(pictures.size()) != count || (count <= 10 && static_cast<int>(distinct.size()) != count)) {
        q->Break(N(static_cast<int>(pictures.size())) + " places with " + N(static_cast<int>(distinct.size())) +
                 " pictures");
        return;
    }
    int marked = -1;
    for (LONG place = 1; place <= count; ++place) {
        const std::u16string text = Seen(*asked, place);
        if (text == u"?") {
            marked = marked < 0 ? static_cast<int>(place) - 1 : -2;
        } else if (text != u"o") {
            q->Break("place " + N(static_cast<int>(place)) + " shows \"" + N(text) + "\" at the question");
        }
    }
    if (marked < 0) {
        q->Break("not one place is marked");
        return;
    }
    const int want = pictures[static_cast<size_t>(marked)];
    std::set<int> offered;
    int rights = 0;
    int neverShown = 0;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> d = Digit(asked->answers[i]);
        if (!d) {
            q->Break("answer \"" + N(asked->answers[i]) + "\"");
            return;
        }
        offered.insert(*d);
        q->right[i] = *d == want;
        rights += q->right[i] ? 1 : 0;
        // Counts choices that the presentation did not contain. Level 0 shows two pictures, so
        // four distinct choices can include at most those two, and exactly two strangers means
        // both shown pictures are on offer.
        neverShown += distinct.count(*d) == 0 ? 1 : 0;
    }
    if (offered.size() != 4 || rights != 1) {
        q->Break("the four choices are not distinct with the asked picture once");
    }
    if (level == 0 && neverShown != 2) {
        q->Break(N(neverShown) + " choices were never shown on the first level");
    }
}

struct ShapeRow {
    int cells;
    // Forms and colours are upper limits for the presentation. A limit of 1 also fixes the
    // choices: they must then share that property and take all four values of the other.
    int forms;
    int colours;
};
// Levels 1 to 9, indexed by level - 1; level 0 has no row.
constexpr ShapeRow SHAPE_ROWS[9] = {{2, 1, 2}, {3, 1, 3}, {4, 4, 1}, {4, 4, 4}, {5, 1, 4},
                                    {5, 4, 4}, {6, 1, 4}, {6, 4, 1}, {6, 4, 4}};

void JudgeShapePosition(int32_t level, Judged* q)
{
    const CallView* asked = AskingView(*q);
    const CallView& shown = q->calls.at(1);
    const ShapeRow& row = SHAPE_ROWS[level - 1];
    std::vector<int> shapes;
    std::set<int> forms;
    std::set<int> colours;
    for (int cell = 0; cell < 6; ++cell) {
        // Each cell consists of two controls: its frame at 3 + cell and the shape at 9 + cell. An
        // unused cell has neither, and one without the other is an error.
        const std::u16string shape = Seen(shown, 9 + cell);
        const std::u16string frame = Seen(shown, 3 + cell);
        if (shape.empty() && frame.empty()) {
            continue;
        }
        if (shape.size() != 1 || shape[0] < u'a' || shape[0] > u'p' || frame != u"0") {
            q->Break("cell " + N(cell) + " shows \"" + N(shape) + "\" in \"" + N(frame) + "\"");
            return;
        }
        // The 16 letters a to p combine four forms with four colours: the remainder by 4 is the
        // form, the quotient the colour. For "g" the glyph is 6, so form 2 in colour 1.
        const int glyph = shape[0] - u'a';
        shapes.push_back(glyph);
        forms.insert(glyph % 4);
        colours.insert(glyph / 4);
        // The shape sits inside its frame.
        const ControlRect& s = At(shown, 9 + cell).rect;
        const ControlRect& f = At(shown, 3 + cell).rect;
        if (!Inside(s, f.x, f.y, f.x + f.width, f.y + f.height)) {
            q->Break("shape " + N(cell) + " lies outside its frame");
        }
    }
    if (static_cast<int>(shapes.size()) != row.cells || static_cast<int>(forms.size()) > row.forms ||
        static_cast<int>(colours.size()) > row.colours) {
        q->Break(N(static_cast<int>(shapes.size())) + " cells in " + N(static_cast<int>(forms.size())) + " forms and " +
                 N(static_cast<int>(colours.size())) + " colours");
        return;
    }
    int marked = -1;
    for (int cell = 0; cell < row.cells; ++cell) {
        const std::u16string frame = Seen(*asked, 3 + cell);
        if (frame == u"1") {
            marked = marked < 0 ? cell : -2;
        } else if (frame != u"0") {
            q->Break("frame " + N(cell) + " shows \"" + N(frame) + "\" at the question");
        }
        // The mark is on the frame; a shape still visible in any used cell would give the answer
        // away.
        if (!Seen(*asked, 9 + cell).empty()) {
            q->Break("shape " + N(cell) + " still shows at the question");
        }
    }
    if (marked < 0) {
        q->Break("not one cell is marked");
        return;
    }
    const int want = shapes[static_cast<size_t>(marked)];
    std::set<int> choiceForms;
    std::set<int> choiceColours;
    int rights = 0;
    for (size_t i = 0; i < 4; ++i) {
        const std::u16string& a = asked->answers[i];
        if (a.size() != 1 || a[0] < u'a' || a[0] > u'p') {
            q->Break("answer \"" + N(a) + "\"");
            return;
        }
        const int glyph = a[0] - u'a';
        choiceForms.insert(glyph % 4);
        choiceColours.insert(glyph / 4);
        q->right[i] = glyph == want;
        rights += q->right[i] ? 1 : 0;
    }
    if (rights != 1) {
        q->Break("the asked shape is on " + N(rights) + " buttons");
    }
    // Holds for levels whose shapes share one form: the choices then have to differ by colour
    // alone. Levels with four forms and four colours meet neither this condition nor the next, so
    // their choices need only contain the asked shape once.
    if (row.forms == 1 && (choiceForms.size() != 1 || choiceColours.size() != 4)) {
        q->Break("one-form choices are not the form in four colours");
    }
    if (row.colours == 1 && (choiceColours.size() != 1 || choiceForms.size() != 4)) {
        q->Break("one-colour choices are not four forms in the colour");
    }
}

}  // namespace

std::string Judged::Describe() const
{
    // Works for an unfinished question too: without an asking view the answers are left out and
    // just the broken rules are listed, one to a line.
    std::ostringstream out;
    const CallView* asked = AskingView(*this);
    if (asked != nullptr) {
        out << "answers";
        for (const std::u16string& a : asked->answers) {
            out << " \"" << N(a) << "\"";
        }
    }
    for (const std::string& b : broken) {
        out << "\n  " << b;
    }
    return out.str();
}

// Finds out which strip a button is drawn with. The answer's widget on the game screen holds a
// strip pointer; the sprite control on the exercise's form that holds the same pointer supplies
// the id. Returns -1 if anything on the way is missing or no control matches, and the judges treat
// that as no known colour.
LONG AnswerStrip(harness::ExerciseGame& game, int button)
{
    FormTable* table = game.Forms().GetTable();
    GameModule* module = game.Module();
    if (table == nullptr || module == nullptr || button < 1 || button > 4) {
        return -1;
    }
    const ControlWidget* widget = table->FindWidget(game.Controller().GetGameScreenForm(), ANSWER_CONTROLS[button - 1]);
    const LONG formIndex = table->FindForm(static_cast<LONG>(module->GetFormId()));
    const Form* form = table->GetFormAt(formIndex);
    if (widget == nullptr || form == nullptr || widget->GetStrip() == nullptr) {
        return -1;
    }
    for (const auto& control : form->controls) {
        if (control.content.kind == ControlContentKind::Sprite && control.content.sprite == widget->GetStrip()) {
            return control.controlId;
        }
    }
    return -1;
}

// Takes a snapshot of one frame, so the judges can compare frames after the game has moved on. A
// missing module or form table gives -1 or false values instead of a failure.
CallView Look(harness::ExerciseGame& game, int call)
{
    CallView v;
    v.call = call;
    GameModule* module = game.Module();
    v.state = module != nullptr ? module->GetState() : -1;
    FormTable* table = game.Forms().GetTable();
    const LONG form = module != nullptr ? static_cast<LONG>(module->GetFormId()) : -1;
    const LONG index = table != nullptr ? table->FindForm(form) : -1;
    const Form* f = index >= 0 ? table->GetFormAt(index) : nullptr;
    v.fading = game.Forms().IsFormInTransition(form) != 0;
    // Counts as shown only once the form is visible, fully opaque and no longer in transition.
    v.formShown = f != nullptr && table->IsFormVisible(form) != 0 && f->alpha == 255 && !v.fading;
    // Pushed in id order from 0, which is what lets At use the control id as an index.
    for (LONG c = 0; c <= MAX_CONTROL; ++c) {
        v.controls.push_back(game.Control(c));
    }
    v.answers = game.AnswerTexts();
    for (int b = 1; b <= 4; ++b) {
        v.answerStrips[static_cast<size_t>(b - 1)] = AnswerStrip(game, b);
    }
    v.task = game.TaskText();
    v.assignment = game.AssignmentText();
    game.Controller().GetPlayAreaRect(&v.area);
    game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_PANEL, &v.panel);
    return v;
}

// Steps the game frame by frame from the start of a presentation until its question is put, keeps
// a view of each frame, then lets the judge for the running exercise fill in the right answer.
// With pressAt set to 5, the step that leads to call 5 is made by pressing pressButton instead; a
// value below 1 presses nothing.
Judged WatchQuestion(harness::ExerciseGame& game, int pressAt, int pressButton, bool* pressed, int limit)
{
    Judged q;
    GameModule* module = game.Module();
    if (module == nullptr) {
        ADD_FAILURE() << "no exercise runs";
        return q;
    }
    // -1 means that no presentation has begun yet. Steps made in that state are not recorded, so a
    // question already open on entry is passed over and call numbers start at 0 with the next
    // presentation. They still count towards limit.
    int call = module->GetState() == MODULE_STATE_PRESENTING ? 0 : -1;
    if (call == 0) {
        q.calls.push_back(Look(game, 0));
    }
    for (int i = 0; i < limit; ++i) {
        // Both the module and the harness have to report asking; the module's state alone does not
        // end the loop.
        if (call >= 0 && module->GetState() == MODULE_STATE_ASKING && game.IsAsking()) {
            break;
        }
        if (call + 1 == pressAt && call >= 0) {
            game.Answer(pressButton, false, false);
            if (pressed != nullptr) {
                *pressed = game.Last().decided;
            }
        } else {
            game.Step(1, false);
        }
        if (call >= 0) {
            ++call;
            CallView v = Look(game, call);
            // This and the two checks below keep the first call at which something happened: the
            // fade began, any answer text was set, the question was put. Later calls do not
            // overwrite them.
            if (q.fadeFrom < 0 && v.fading && v.state == MODULE_STATE_PRESENTING) {
                q.fadeFrom = call;
            }
            bool answersSet = false;
            for (const std::u16string& a : v.answers) {
                answersSet = answersSet || !a.empty();
            }
            if (q.builtAt < 0 && answersSet) {
                q.builtAt = call;
            }
            if (q.askedAt < 0 && v.state == MODULE_STATE_ASKING) {
                q.askedAt = call;
            }
            q.calls.push_back(std::move(v));
        } else if (module->GetState() == MODULE_STATE_PRESENTING) {
            call = 0;
            q.calls.push_back(Look(game, 0));
        }
    }
    // ADD_FAILURE does not stop the test, so the caller still gets a Judged, but one that no judge
    // has filled in.
    if (q.askedAt < 0 || !game.IsAsking()) {
        ADD_FAILURE() << "seed " << game.Seed() << ": no question was put within " << limit << " frames";
        return q;
    }
    // Sets the harness's question time.
    game.UntilAsking();
    // The judges read calls.at(1) as the presentation, so a record with fewer than two views must
    // not reach them.
    if (q.calls.size() < 2) {
        q.Break("the question came without a presentation");
        return q;
    }
    const int32_t level = game.Level();
    switch (game.GameIndex()) {
        case GAME_NUMBER_CHANGE:
            JudgeNumberChange(level, &q);
            break;
        case GAME_NEW_NUMBER:
            JudgeNewNumber(level, &q);
            break;
        case GAME_NUMBER_MEMORY:
            JudgeNumberMemory(level, &q);
            break;
        case GAME_FLASH_MEMORY:
            JudgeFlashMemory(level, &q);
            break;
        case GAME_COLOURED_NUMBERS:
            JudgeColouredNumbers(game, level, &q);
            break;
        case GAME_COLOURED_CIRCLES:
            JudgeColouredCircles(level, &q);
            break;
        case GAME_PICTURE_MEMORY:
            JudgePictureMemory(level, &q);
            break;
        case GAME_PICTURE_POSITION:
            JudgePicturePosition(level, &q);
            break;
        case GAME_SHAPE_POSITION:
            JudgeShapePosition(level, &q);
            break;
        default:
            q.Break("not a memory exercise");
            break;
    }
    return q;
}

// Answers ms after the question was put, rightly or wrongly. It uses fatal gtest assertions, which
// need a void function and return only from this one, so a caller that must stop as well has to
// check for the failure itself.
void PlayJudged(harness::ExerciseGame& game, const Judged& q, bool rightAnswer, uint32_t ms, bool byKey,
                uint32_t choice)
{
    ASSERT_TRUE(q.broken.empty()) << q.Describe();
    if (!IsKeyed(game.GameIndex())) {
        int button = 0;
        // Takes the lowest button whose flag equals rightAnswer: the right one, or the first wrong
        // one. choice has no influence here, only on keyed exercises.
        for (int b = 1; b <= 4 && button == 0; ++b) {
            button = q.right[static_cast<size_t>(b - 1)] == rightAnswer ? b : 0;
        }
        ASSERT_NE(button, 0);
        // ms counts from the moment the question was shown, so the time already spent is
        // subtracted. The assertion keeps that difference from going below zero.
        ASSERT_LE(game.ShownFor(), ms);
        game.Wait(ms - game.ShownFor());
        game.Answer(button, byKey);
        return;
    }
    // Also protects the modulo below from dividing by zero.
    ASSERT_FALSE(q.keys.empty());
    // A wrong answer keys the right digits up to a place, then a wrong one.
    const size_t wrongAt = rightAnswer ? q.keys.size() : choice % q.keys.size();
    for (size_t i = 0; i < q.keys.size(); ++i) {
        // The right answer sets wrongAt past the end, so its last key is simply the final one.
        // With keys 3, 2, 3 and choice 4, wrongAt is 1: button 3 is pressed, then button 3 instead
        // of 2, and the sequence ends there.
        const bool last = i + 1 == q.keys.size() || i == wrongAt;
        int button = q.keys[i];
        if (i == wrongAt) {
            // Moves on to the next button, with 4 wrapping to 1, so the result differs from the
            // right key for any button.
            button = button % 4 + 1;
        }
        // Waiting just before the deciding key puts the decision at ms, whatever time the earlier
        // keys took.
        if (last) {
            ASSERT_LE(game.ShownFor(), ms);
            game.Wait(ms - game.ShownFor());
        }
        game.Answer(button, byKey);
        if (last) {
            return;
        }
        // A right key before the end must leave the question open; if it were decided early, the
        // remaining keys would go to something else.
        ASSERT_FALSE(game.Last().decided) << "key " << i + 1 << " of " << q.keys.size() << " decided the question";
    }
}

// Gives -1 for an exercise that is not one of the nine judged here.
int32_t LevelTableOf(int32_t gameIndex)
{
    switch (gameIndex) {
        case GAME_NUMBER_CHANGE:
            return 6;
        case GAME_NEW_NUMBER:
            return 14;
        case GAME_COLOURED_NUMBERS:
            return 16;
        case GAME_PICTURE_MEMORY:
            return 30;
        case GAME_FLASH_MEMORY:
            return 10;
        case GAME_COLOURED_CIRCLES:
            return 27;
        case GAME_NUMBER_MEMORY:
            return 4;
        case GAME_PICTURE_POSITION:
            return 32;
        case GAME_SHAPE_POSITION:
            return 24;
        default:
            return -1;
    }
}

// The lowest playable level. The tables depend on it: the coloured digits start at level 2 and the
// shapes at level 1, which is why their judges subtract 2 and 1 before indexing. An unknown
// exercise also gets 0.
int32_t FirstLevelOf(int32_t gameIndex)
{
    switch (gameIndex) {
        case GAME_NEW_NUMBER:
        case GAME_COLOURED_NUMBERS:
        case GAME_NUMBER_MEMORY:
            return 2;
        case GAME_SHAPE_POSITION:
            return 1;
        default:
            return 0;
    }
}

// One past the last level, so loops run while level is less than this. For the picture places 7
// matches the seven entries of PLACE_COUNTS. In NumberChange the last level, 6, shows 9 distinct
// digits; a level 7 would use up all ten and leave none to replace one with.
int32_t EndLevelOf(int32_t gameIndex)
{
    switch (gameIndex) {
        case GAME_NUMBER_CHANGE:
        case GAME_PICTURE_POSITION:
            return 7;
        case GAME_NEW_NUMBER:
        case GAME_FLASH_MEMORY:
            // The last level of NewNumber is 8, which shows 9 numbers and then 10, filling all the
            // places from control 4 to 13.
            return gameIndex == GAME_NEW_NUMBER ? 9 : 8;
        default:
            return 10;
    }
}

// True for exercises answered by a sequence of presses. It must name exactly those whose judge
// fills keys rather than right, because PlayJudged chooses between the two by this result.
bool IsKeyed(int32_t gameIndex)
{
    return gameIndex == GAME_NUMBER_MEMORY || gameIndex == GAME_COLOURED_CIRCLES;
}

}  // namespace memory
