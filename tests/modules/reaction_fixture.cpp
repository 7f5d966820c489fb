// The reaction exercises' rules as a player reads them off the screen: one watcher per exercise, checking each
// frame of a question and naming the buttons a press would be right on.
#include "tests/modules/reaction_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

#include "app/play_controller.h"

namespace harness {

namespace {

// Accepts exactly one ASCII digit: "7" gives 7, while "", "12" and "x" give nullopt. The size test
// comes first so that text[0] is only read when there is a character.
std::optional<int> Digit(const std::u16string& text)
{
    if (text.size() != 1 || text[0] < u'0' || text[0] > u'9') {
        return std::nullopt;
    }
    return text[0] - u'0';
}

// A whole number with an optional minus sign.
std::optional<int64_t> Signed(const std::u16string& text)
{
    // The sign is cut off and the rest goes through ReadNumber, so "-7" is read as "7" and
    // negated. An unreadable rest stays nullopt instead of being dereferenced.
    if (!text.empty() && text[0] == u'-') {
        const std::optional<int64_t> v = ReadNumber(text.substr(1));
        return v ? std::optional<int64_t>(-*v) : std::nullopt;
    }
    return ReadNumber(text);
}

// Splits on spaces, so "3 + 4 = 7" gives five words. A run of spaces adds no empty word, which
// keeps the word positions stable for the caller that indexes them.
std::vector<std::u16string> Words(const std::u16string& text)
{
    std::vector<std::u16string> out;
    std::u16string word;
    for (char16_t c : text) {
        if (c == u' ') {
            if (!word.empty()) {
                out.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it to trigger the push in the loop.
    if (!word.empty()) {
        out.push_back(word);
    }
    return out;
}

ControlRect PlayArea(ExerciseGame& game)
{
    ControlRect a{};
    game.Controller().GetPlayAreaRect(&a);
    return a;
}

bool Overlap(const ControlRect& a, const ControlRect& b)
{
    // Both comparisons are strict, so rectangles that merely touch do not overlap: spans 0..10 and
    // 10..15 fail at 10 < 10. The size tests before it keep an empty rectangle from overlapping
    // anything, even when it lies inside the other.
    const auto spans = [](LONG p, LONG pl, LONG q, LONG ql) { return p < q + ql && q < p + pl; };
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && spans(a.x, a.width, b.x, b.width) &&
           spans(a.y, a.height, b.y, b.height);
}

std::string RectText(const ControlRect& r)
{
    std::ostringstream out;
    out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
    return out.str();
}

void SetAll(ReactionFrame* f, bool right)
{
    f->right = {right, right, right, right};
}

// All four buttons carry the section's label.
void CheckLabel(ExerciseGame& game, ReactionFrame* f)
{
    const std::u16string label = game.SectionText("Answer");
    for (int b = 1; b <= EXERCISE_BUTTONS; ++b) {
        if (game.AnswerText(b) != label) {
            f->broken.push_back("answer " + std::to_string(b) + " shows \"" + Narrow(game.AnswerText(b)) +
                                "\", not the label");
        }
    }
}

// ChangingEquation: "a op b = r", the level's operator and operands, r changing every period frames.
class ChangingEquationWatcher : public ReactionWatcher {
public:
    // The level indexes seven-entry tables in Next and CheckOperands, so it has to lie in 0..6.
    explicit ChangingEquationWatcher(int32_t ofLevel) : level(ofLevel) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        // Begin may be called again for a further question, so the frame count restarts here. The
        // operands and operator read now are kept in first, second and op, the reference that Next
        // holds each later frame against.
        frame = 0;
        ReactionFrame f = Read(game);
        // A truth of 10 lets the first result be 4 to 15. The window is one wider on each side
        // than the one Next applies to later results.
        if (f.broken.empty() && (shown < truth - 6 || shown > truth + 5)) {
            f.broken.push_back("first result " + std::to_string(shown) + " not within -6..+5 of the truth");
        }
        first = a;
        second = b;
        op = o;
        return f;
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        ++frame;
        // Read overwrites shown, so the old result has to be saved before the call.
        const int64_t before = shown;
        ReactionFrame f = Read(game);
        if (!f.broken.empty()) {
            return f;
        }
        if (a != first || b != second || o != op) {
            f.broken.push_back("the equation itself changed");
        }
        // Frames between two changes, by level. At level 4 the result has to change on frames 15,
        // 30, 45 and so on, and must stand still on the frames between.
        constexpr int PERIODS[7] = {30, 30, 20, 20, 15, 15, 20};
        if (frame % PERIODS[level] == 0) {
            // On a period frame the same result again is an error, even if it is still in range.
            // With a truth of 10, the new result may be 5 to 14.
            if (shown == before) {
                f.broken.push_back("no change on frame " + std::to_string(frame));
            } else if (shown != truth && (shown < truth - 5 || shown > truth + 4)) {
                f.broken.push_back("changed to " + std::to_string(shown) + ", not within -5..+4 of the truth");
            }
        } else if (shown != before) {
            f.broken.push_back("changed on frame " + std::to_string(frame) + ", between periods");
        }
        return f;
    }

private:
    // Parses control 2 into the members and judges it. On a parse error it returns before touching
    // a, b, o and shown, so these still hold the previous frame's values; that is why Next leaves
    // early when broken is not empty.
    ReactionFrame Read(ExerciseGame& game)
    {
        ReactionFrame f;
        f.shown = Narrow(game.ControlText(2));
        CheckLabel(game, &f);
        const std::vector<std::u16string> w = Words(game.ControlText(2));
        std::optional<int64_t> x;
        std::optional<int64_t> y;
        std::optional<int64_t> r;
        // The word count is tested first, so the indexing after it stays in range. Only the result
        // is read with a sign: a truth of 0 may be shown as -6, while the operands are never
        // negative.
        if (w.size() == 5 && w[1].size() == 1 && w[3] == u"=") {
            x = ReadNumber(w[0]);
            y = ReadNumber(w[2]);
            r = Signed(w[4]);
        }
        if (!x || !y || !r) {
            f.broken.push_back("not an equation");
            return f;
        }
        a = *x;
        b = *y;
        o = static_cast<char>(w[1][0]);
        shown = *r;
        // The truth is worked out from the operands on the screen, not asked from the game, so a
        // wrong equation cannot confirm itself.
        const std::optional<int64_t> value = Evaluate({a, b}, {o});
        if (!value) {
            f.broken.push_back("no whole result");
            return f;
        }
        truth = *value;
        CheckOperands(&f);
        // The buttons all carry the same label, so they are right or wrong together: right exactly
        // while the shown result is the true one.
        SetAll(&f, shown == truth);
        return f;
    }

    void CheckOperands(ReactionFrame* f) const
    {
        // The operators and bounds of each level: sums and differences by their result, products and quotients
        // by their factors.
        constexpr const char* OPERATORS[7] = {"+", "+-", "+", "*/", "+-", "+-", "+-*/"};
        // LOW and HIGH bound the true result of sums and differences only. Level 3 asks just
        // products and quotients, which are checked against 1..10 further down, so its entries
        // here are not consulted.
        constexpr int64_t LOW[7] = {0, 0, 0, 1, 0, 0, 1};
        constexpr int64_t HIGH[7] = {19, 19, 99, 10, 49, 99, 100};
        if (std::string(OPERATORS[level]).find(o) == std::string::npos) {
            f->broken.push_back(std::string("operator ") + o + " not asked at this level");
            return;
        }
        if (o == '+' || o == '-') {
            if (truth < LOW[level] || truth > HIGH[level]) {
                f->broken.push_back("result " + std::to_string(truth) + " outside the level");
            }
            // 5 - 0 = 5 is rejected, but 0 - 0 = 0 passes, since a zero result leaves room for a
            // zero subtrahend.
            if (o == '-' && truth > 0 && b < 1) {
                f->broken.push_back("a difference without a subtrahend");
            }
            return;
        }
        // For a quotient the two factors are the result and the divisor: 42 / 7 = 6 checks 6 and
        // 7, not 42. For a product they are the two operands.
        const int64_t fx = o == '*' ? a : truth;
        if (fx < 1 || fx > 10 || b < 1 || b > 10) {
            f->broken.push_back("factors outside 1..10");
        }
    }

    int32_t level;
    int frame = 0;
    int64_t a = 0;
    int64_t b = 0;
    char o = 0;
    int64_t shown = 0;
    int64_t truth = 0;
    int64_t first = 0;
    int64_t second = 0;
    char op = 0;
};

// The displays that change every period frames and are right when some pieces agree: ChangingColors (the items of
// the level's group) and ChangingFruitCross (the four fruits).
class MatchWatcher : public ReactionWatcher {
public:
    // ofColours selects both the set of controls that Read looks at and the period that Next
    // expects; the rest of the watcher is shared by the two exercises.
    MatchWatcher(int32_t ofLevel, bool ofColours) : level(ofLevel), colours(ofColours) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        frame = 0;
        return Read(game);
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        ++frame;
        // Read clears and refills values, so the previous frame's pieces are copied first.
        const std::vector<int> before = values;
        ReactionFrame f = Read(game);
        // At level 4 the colours may change every 16 frames and the fruits every 18. A change is
        // allowed on a period frame but not demanded, because a new draw can equal the old one.
        const int period = colours ? 20 - level : 34 - 4 * level;
        if (f.broken.empty() && frame % period != 0 && values != before) {
            f.broken.push_back("changed on frame " + std::to_string(frame) + ", between periods");
        }
        return f;
    }

private:
    ReactionFrame Read(ExerciseGame& game)
    {
        ReactionFrame f;
        CheckLabel(game, &f);
        values.clear();
        // These defaults describe the four fruits on controls 2 to 5, with digits 0 to 9; the
        // colours branch replaces them.
        LONG firstShown = 2;
        LONG lastShown = 5;
        LONG lastControl = 5;
        int kinds = 10;
        if (colours) {
            // The groups of the levels lie one after another, each one item longer than the last:
            // level 0 has n = 2 and controls 1 to 2, level 1 has 3 to 5, and level 4 has n = 6 and
            // controls 15 to 20. The start is the sum of the smaller groups plus one, which is n *
            // (n - 1) / 2.
            const int n = level + 2;
            firstShown = n * (n - 1) / 2;
            lastShown = firstShown + n - 1;
            lastControl = 20;
            kinds = 4;
        }
        for (LONG c = colours ? 1 : 2; c <= lastControl; ++c) {
            const ShownControl shown = game.Control(c);
            const bool inGroup = c >= firstShown && c <= lastShown;
            if (!inGroup) {
                // A control outside the group may be hidden or may be visible with no text; only
                // visible text there is an error.
                if (shown.visible && !shown.text.empty()) {
                    f.broken.push_back("control " + std::to_string(c) + " shows outside the group");
                }
                continue;
            }
            const std::optional<int> d = Digit(shown.text);
            // With four kinds of colour, a digit of 4 or more is as wrong as no digit. The test
            // for d comes before *d, so an empty optional is not read.
            if (!shown.visible || !d || *d >= kinds) {
                f.broken.push_back("control " + std::to_string(c) + " shows \"" + Narrow(shown.text) + "\"");
                continue;
            }
            values.push_back(*d);
            f.shown += std::to_string(*d);
        }
        // The emptiness test is needed because all_of is true for an empty range, which would make
        // a display without pieces count as a match.
        const bool alike =
            !values.empty() && std::all_of(values.begin(), values.end(), [&](int v) { return v == values.front(); });
        // A piece that could not be read is missing from values, so the remaining ones might agree
        // by accident; a broken frame is therefore not marked right.
        SetAll(&f, f.broken.empty() && alike);
        return f;
    }

    int32_t level;
    bool colours;
    int frame = 0;
    std::vector<int> values;
};

// FruitCross: the sought fruit on control 6, fruits on the buttons, exactly one of them the sought one.
class FruitCrossWatcher : public ReactionWatcher {
public:
    explicit FruitCrossWatcher(int32_t ofLevel) : level(ofLevel) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        frame = 0;
        return Read(game);
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        ++frame;
        const std::string before = shown;
        ReactionFrame f = Read(game);
        // At level 0 the fruits may reshuffle every 40 frames, at level 4 every 24. The compared
        // text holds the sought fruit and the four buttons in order, so a swap of two buttons is
        // noticed as well.
        if (f.broken.empty() && frame % (40 - 4 * level) != 0 && f.shown != before) {
            f.broken.push_back("reshuffled on frame " + std::to_string(frame) + ", between periods");
        }
        return f;
    }

private:
    ReactionFrame Read(ExerciseGame& game)
    {
        ReactionFrame f;
        // CheckLabel is not used in this watcher, because here the buttons show fruits instead of
        // the section's label.
        const std::optional<int> target = Digit(game.ControlText(6));
        if (!target) {
            f.broken.push_back("no sought fruit on its place: \"" + Narrow(game.ControlText(6)) + "\"");
            return f;
        }
        int count = 0;
        // The text reads as sought fruit, colon, buttons: "3:1735" means 3 is sought and stands on
        // button 3.
        f.shown = std::to_string(*target) + ":";
        for (int b = 1; b <= EXERCISE_BUTTONS; ++b) {
            const std::optional<int> d = Digit(game.AnswerText(b));
            if (!d) {
                f.broken.push_back("answer " + std::to_string(b) + " shows no fruit");
                continue;
            }
            f.shown += std::to_string(*d);
            // The buttons differ here, so each gets its own verdict. Buttons are numbered from 1
            // and the array from 0.
            f.right[static_cast<size_t>(b - 1)] = *d == *target;
            count += *d == *target ? 1 : 0;
        }
        if (count != 1) {
            f.broken.push_back("the sought fruit is on " + std::to_string(count) + " buttons");
        }
        // Controls 2 to 5 are the places MatchWatcher reads for ChangingFruitCross, and they have
        // to stay empty in this exercise.
        for (LONG c = 2; c <= 5; ++c) {
            if (!game.ControlText(c).empty()) {
                f.broken.push_back("a place of the other exercise shows a fruit");
            }
        }
        // Stored only after a full read, for Next to compare with. When the sought fruit is
        // missing, the early return keeps the previous text.
        shown = f.shown;
        return f;
    }

    int32_t level;
    int frame = 0;
    std::string shown;
};

// TwoFruits: 2-4 reels of three cells rolling one step every period frames, all the same way.
class TwoFruitsWatcher : public ReactionWatcher {
public:
    // Levels 0 and 1 have two reels, 2 and 3 have three, 4 and 5 have four.
    explicit TwoFruitsWatcher(int32_t ofLevel) : level(ofLevel), reels(ofLevel / 2 + 2) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        frame = 0;
        // Both directions are open at the start of a question. Each step in Next may rule one out,
        // and it then stays ruled out until the next Begin.
        mayRunDown = true;
        mayRunUp = true;
        return Read(game);
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        ++frame;
        const std::vector<std::array<int, 3>> before = cells;
        ReactionFrame f = Read(game);
        if (!f.broken.empty()) {
            return f;
        }
        // At level 5 a step is due every 19 frames; on the other frames each cell has to keep its
        // fruit.
        if (frame % (24 - level) != 0) {
            if (cells != before) {
                f.broken.push_back("the reels moved on frame " + std::to_string(frame) + ", between steps");
            }
            return f;
        }
        bool down = true;
        bool up = true;
        for (int r = 0; r < reels; ++r) {
            const std::array<int, 3>& o = before[static_cast<size_t>(r)];
            const std::array<int, 3>& n = cells[static_cast<size_t>(r)];
            // A reel 1, 2, 3 that rolls down becomes x, 1, 2, and one that rolls up becomes 2, 3,
            // x. The fruit x that enters is not checked. Every reel has to fit, so reels rolling
            // against each other clear both flags.
            down = down && n[1] == o[0] && n[2] == o[1];
            up = up && n[0] == o[1] && n[1] == o[2];
        }
        // A single step can fit both ways, for instance when the fruits are alike, so the verdict
        // is carried over the steps. A reel set that rolls down once and up later fails when the
        // second flag falls.
        mayRunDown = mayRunDown && down;
        mayRunUp = mayRunUp && up;
        if (!mayRunDown && !mayRunUp) {
            f.broken.push_back("the reels do not all roll one way on frame " + std::to_string(frame));
        }
        return f;
    }

    // The layout the reels must stand in, for the layout check.
    int Reels() const { return reels; }

private:
    ReactionFrame Read(ExerciseGame& game)
    {
        ReactionFrame f;
        CheckLabel(game, &f);
        // Sized for the reels in play and zeroed, so a cell that cannot be read holds 0 rather
        // than a fruit of the last frame.
        cells.assign(static_cast<size_t>(reels), {});
        for (int r = 0; r < 4; ++r) {
            if (game.Control(1 + r).visible != (r < reels)) {
                f.broken.push_back("window " + std::to_string(r) + (r < reels ? " hidden" : " shown"));
            }
            for (int k = 0; k < 3; ++k) {
                // Windows are controls 1 to 4 and the cells follow in threes: reel 0 has 5 to 7,
                // reel 3 has 14 to 16.
                const ShownControl cell = game.Control(5 + 3 * r + k);
                if (r >= reels) {
                    if (cell.visible && !cell.text.empty()) {
                        f.broken.push_back("an unseen reel shows a fruit");
                    }
                    continue;
                }
                const std::optional<int> d = Digit(cell.text);
                if (!cell.visible || !d) {
                    f.broken.push_back("reel " + std::to_string(r) + " row " + std::to_string(k) + " shows \"" +
                                       Narrow(cell.text) + "\"");
                    continue;
                }
                cells[static_cast<size_t>(r)][static_cast<size_t>(k)] = *d;
            }
        }
        bool match = true;
        for (int r = 0; r < reels; ++r) {
            // Only the middle row counts for the answer. It is compared with reel 0, and the
            // answer is right when the middle fruits are all the same.
            f.shown += std::to_string(cells[static_cast<size_t>(r)][1]);
            match = match && cells[static_cast<size_t>(r)][1] == cells[0][1];
        }
        SetAll(&f, f.broken.empty() && match);
        return f;
    }

    int32_t level;
    int reels;
    int frame = 0;
    bool mayRunDown = true;
    bool mayRunUp = true;
    std::vector<std::array<int, 3>> cells;
};

// How one moving piece has gone so far on one axis: its speed, its way, and whether it turned.
struct Motion {
    LONG speed = 0;       // 0 until seen
    int way = 0;          // +1, -1; 0 until seen
    bool turned = false;  // the last frame stood still: it turned there
    int startWay = 0;     // the way it set out
};

// One frame of a piece that moves by +-speed or stands still for one frame as it turns; a turn reverses it.
void Follow(Motion* m, LONG delta, LONG expectedSpeed, const std::string& who, ReactionFrame* f)
{
    // Standing still is the turn itself. The way is flipped at once, so in +4, 0, -4 the last move
    // already agrees with it. A second still frame in a row is an error. If the way is not known
    // yet it stays 0, and the first real move settles it.
    if (delta == 0) {
        if (m->turned) {
            f->broken.push_back(who + " stood still two frames");
        }
        m->turned = true;
        if (m->way != 0) {
            m->way = -m->way;
        }
        return;
    }
    const int way = delta > 0 ? 1 : -1;
    const LONG speed = std::labs(delta);
    // The first move seen sets the speed, and later moves have to match it.
    if (m->speed == 0) {
        m->speed = speed;
    } else if (speed != m->speed) {
        f->broken.push_back(who + " changed speed from " + std::to_string(m->speed) + " to " + std::to_string(speed));
    }
    // An expectedSpeed of 0 means the caller knows no fixed speed, and only constancy is checked.
    if (expectedSpeed > 0 && speed != expectedSpeed) {
        f->broken.push_back(who + " moves " + std::to_string(speed) + " px a frame, not " +
                            std::to_string(expectedSpeed));
    }
    // Without a still frame between, +4 followed by -4 lands here, because the way was not
    // flipped.
    if (m->way != 0 && way != m->way) {
        f->broken.push_back(who + " reversed without turning");
    }
    if (m->startWay == 0) {
        // A piece that turned on its first frame set out the other way.
        m->startWay = m->turned && m->way == 0 ? -way : way;
    }
    m->way = way;
    m->turned = false;
}

// OneBall: two balls on the centre lines of the field, crossing.
class OneBallWatcher : public ReactionWatcher {
public:
    explicit OneBallWatcher(int32_t ofLevel) : level(ofLevel) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        frame = 0;
        motions = {};
        ReactionFrame f = Read(game);
        const ShownControl divisor = game.Control(4);
        // The divisor control's width or height, by the parity of the level, slows ball 1: at
        // level 5 with a height of 2 it is (2 + 4) / 2 = 3 px a frame. The inner max avoids a
        // division by zero, the outer one keeps the ball moving.
        const LONG size = level % 2 == 0 ? divisor.rect.width : divisor.rect.height;
        speed1 = std::max<LONG>(1, (2 + 2 * (level / 2)) / std::max<LONG>(1, size));
        // The starting places are kept because the first frame is judged by whether a ball began
        // at the far edge.
        first = balls;
        return f;
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        ++frame;
        const std::array<ControlRect, 2> before = balls;
        ReactionFrame f = Read(game);
        const bool horizontal1 = level % 2 == 0;
        for (size_t i = 0; i < 2; ++i) {
            // On even levels ball 1 runs across and ball 2 down; on odd levels they swap.
            const bool horizontal = (i == 0) == horizontal1;
            const LONG along = horizontal ? balls[i].x - before[i].x : balls[i].y - before[i].y;
            const LONG across = horizontal ? balls[i].y - before[i].y : balls[i].x - before[i].x;
            const std::string who = "ball " + std::to_string(i + 1);
            if (across != 0) {
                f.broken.push_back(who + " left its line");
            }
            // Only ball 1 has a speed known beforehand; for ball 2 the 0 asks for a constant
            // speed, and its ratio to ball 1 is tested below.
            Follow(&motions[i], along, i == 0 ? speed1 : 0, who, &f);
            if (frame == 1) {
                // Both set out right or down; one at the far edge turns on the first frame.
                const bool atFarEdge = horizontal ? first[i].x + first[i].width == field.x + field.width
                                                  : first[i].y + first[i].height == field.y + field.height;
                if ((atFarEdge && along != 0) || (!atFarEdge && along <= 0)) {
                    f.broken.push_back(who + " did not set out right or down, turning at the far edge");
                }
            }
        }
        // Speeds are 0 until a ball has moved, so this waits for both and also avoids dividing by
        // zero. Speeds 2 and 6 pass with a ratio of 3; 2 and 5 fail on the remainder.
        if (motions[0].speed > 0 && motions[1].speed > 0) {
            const LONG m = motions[1].speed / motions[0].speed;
            if (motions[1].speed % motions[0].speed != 0 || m < 1 || m > 4) {
                f.broken.push_back("ball 2 is not one to four times as fast as ball 1");
            }
        }
        return f;
    }

private:
    ReactionFrame Read(ExerciseGame& game)
    {
        ReactionFrame f;
        CheckLabel(game, &f);
        field = game.Control(0).rect;
        for (size_t i = 0; i < 2; ++i) {
            const ShownControl ball = game.Control(static_cast<LONG>(1 + i));
            balls[i] = ball.rect;
            if (!ball.visible) {
                f.broken.push_back("ball " + std::to_string(i + 1) + " hidden");
            }
            const ControlRect& r = ball.rect;
            if (r.x < field.x || r.y < field.y || r.x + r.width > field.x + field.width ||
                r.y + r.height > field.y + field.height) {
                f.broken.push_back("ball " + std::to_string(i + 1) + " " + RectText(r) + " outside the field " +
                                   RectText(field));
            }
        }
        f.shown = RectText(balls[0]) + " " + RectText(balls[1]);
        // Balls count as crossing only when their inner parts meet: a width of 60 loses 10 on each
        // side and keeps 40. The division rounds down, so 20 loses 3 a side and keeps 14.
        const auto shrink = [](const ControlRect& r) {
            return ControlRect{r.x + r.width / 6, r.y + r.height / 6, r.width - 2 * (r.width / 6),
                               r.height - 2 * (r.height / 6)};
        };
        SetAll(&f, Overlap(shrink(balls[0]), shrink(balls[1])));
        return f;
    }

    int32_t level;
    int frame = 0;
    LONG speed1 = 0;
    ControlRect field{};
    std::array<ControlRect, 2> balls{};
    std::array<ControlRect, 2> first{};
    std::array<Motion, 2> motions{};
};

// ManyBalls: 2-4 balls in rows (even levels) or columns (odd ones) below the panel.
class ManyBallsWatcher : public ReactionWatcher {
public:
    // Levels 0 to 5 give 2, 2, 3, 3, 4 and 4 balls, which is what the four-entry arrays are sized
    // for.
    explicit ManyBallsWatcher(int32_t ofLevel) : level(ofLevel), count(ofLevel / 2 + 2), horizontal(ofLevel % 2 == 0) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        frame = 0;
        motions = {};
        standing = {};
        ReactionFrame f = Read(game);
        const ControlRect a = PlayArea(game);
        const LONG top = a.y + game.Controller().GetPanelHeight();
        std::set<LONG> lanes;
        for (int k = 0; k < count; ++k) {
            // A ball may set out beyond an edge. This is remembered because its starting way
            // cannot be told later, and CheckSpeeds leaves it out of the comparison.
            startedOut[static_cast<size_t>(k)] = Outside(a, top, balls[static_cast<size_t>(k)]) > 0;
            // The lane is the coordinate that does not change, y for rows and x for columns. The
            // set drops duplicates, so fewer lanes than balls means two share one.
            lanes.insert(horizontal ? balls[static_cast<size_t>(k)].y : balls[static_cast<size_t>(k)].x);
        }
        if (static_cast<int>(lanes.size()) != count) {
            f.broken.push_back("two balls share a lane");
        }
        return f;
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        ++frame;
        const std::array<ControlRect, 4> before = balls;
        ReactionFrame f = Read(game);
        const ControlRect a = PlayArea(game);
        const LONG top = a.y + game.Controller().GetPanelHeight();
        for (int k = 0; k < count; ++k) {
            const ControlRect& now = balls[static_cast<size_t>(k)];
            const ControlRect& was = before[static_cast<size_t>(k)];
            const std::string who = "ball " + std::to_string(k);
            const LONG along = horizontal ? now.x - was.x : now.y - was.y;
            const LONG across = horizontal ? now.y - was.y : now.x - was.x;
            if (across != 0) {
                f.broken.push_back(who + " left its lane");
            }
            // A ball inside turns in the frame it reaches an edge, and one that set out beyond it only comes nearer.
            const LONG outside = Outside(a, top, now);
            // The distance beyond an edge may shrink or stay the same but not grow. A ball coming
            // from inside has a previous distance of 0, so being outside at all is reported.
            if (outside > Outside(a, top, was)) {
                f.broken.push_back(who + " " + RectText(now) + " went beyond an edge");
            }
            // It may turn there once, then it comes in.
            standing[static_cast<size_t>(k)] =
                outside > 0 && outside == Outside(a, top, was) ? standing[static_cast<size_t>(k)] + 1 : 0;
            if (standing[static_cast<size_t>(k)] >= 2) {
                f.broken.push_back(who + " " + RectText(now) + " stays beyond an edge");
            }
            // Motion is followed only from frames that began inside. For a ball still coming in,
            // the turned flag is cleared, so a still frame out there is not counted together with
            // one inside.
            if (Outside(a, top, was) == 0) {
                Follow(&motions[static_cast<size_t>(k)], along, 0, who, &f);
            } else {
                motions[static_cast<size_t>(k)].turned = false;
            }
        }
        CheckSpeeds(&f);
        return f;
    }

private:
    // How far a ball stands beyond an edge of its axis: a ball whose far side reaches the far edge counts as out.
    LONG Outside(const ControlRect& a, LONG top, const ControlRect& r) const
    {
        // The near edge belongs to the field and the far edge does not. With an area of 0 to 240
        // and a ball 20 wide, x = 0 and x = 219 give 0, x = 220 gives 1 and x = -3 gives 3. In
        // columns the near edge is the bottom of the panel.
        const LONG low = horizontal ? a.x - r.x : top - r.y;
        const LONG high = horizontal ? r.x + r.width - (a.x + a.width) : r.y + r.height - (a.y + a.height);
        return std::max<LONG>({0, low, high + 1});
    }

    void CheckSpeeds(ReactionFrame* f) const
    {
        std::vector<LONG> starts;
        for (int k = 0; k < count; ++k) {
            const Motion& m = motions[static_cast<size_t>(k)];
            // Nothing is judged until each ball has shown a speed and a starting way; until then a
            // call ends here without a complaint.
            if (m.speed == 0 || m.startWay == 0) {
                return;
            }
            // A ball that set out beyond an edge came back in before its way could be seen.
            if (!startedOut[static_cast<size_t>(k)]) {
                // Velocity with its sign: two balls may both run at 4 px when they set out in
                // opposite ways.
                starts.push_back(m.speed * m.startWay);
            }
        }
        for (size_t i = 0; i < starts.size(); ++i) {
            for (size_t j = i + 1; j < starts.size(); ++j) {
                if (starts[i] == starts[j]) {
                    f->broken.push_back("two balls set out with the same velocity " + std::to_string(starts[i]) + " " +
                                        std::to_string(starts[j]));
                }
            }
        }
        bool fits = false;
        // One d has to suit the balls together: 4 and 6 fit d = 2, 3 and 9 fit d = 3, while 3 and
        // 4 fit neither.
        for (LONG d : {2, 3}) {
            fits = fits || std::all_of(starts.begin(), starts.end(), [d](LONG v) {
                       const LONG s = std::labs(v);
                       return s == d || s == 2 * d || s == 3 * d;
                   });
        }
        if (!fits) {
            f->broken.push_back("the speeds are not d, 2d and 3d of one d in 2, 3");
        }
    }

    ReactionFrame Read(ExerciseGame& game)
    {
        ReactionFrame f;
        CheckLabel(game, &f);
        const ControlRect a = PlayArea(game);
        const LONG top = a.y + game.Controller().GetPanelHeight();
        LONG low = 0;
        LONG high = 0;
        // Goes one control past the largest ball count, so a surplus ball that is showing gets
        // noticed too.
        for (int k = 0; k < 5; ++k) {
            const ShownControl ball = game.Control(k);
            if (ball.visible != (k < count)) {
                f.broken.push_back("ball " + std::to_string(k) + (k < count ? " hidden" : " shown"));
            }
            if (k >= count) {
                continue;
            }
            balls[static_cast<size_t>(k)] = ball.rect;
            if (horizontal && ball.rect.y < top) {
                f.broken.push_back("ball " + std::to_string(k) + " runs in the panel's band");
            }
            const LONG v = horizontal ? ball.rect.x : ball.rect.y;
            // Ball 0 seeds both bounds, because starting from 0 would pull the lower bound away
            // from the balls.
            low = k == 0 ? v : std::min(low, v);
            high = k == 0 ? v : std::max(high, v);
            f.shown += std::to_string(v) + " ";
        }
        // The balls count as lined up when their spread is at most one ball's size: with a width
        // of 20, positions 10, 25 and 30 are right, and 10, 25 and 31 are not.
        const LONG tolerance = horizontal ? balls[0].width : balls[0].height;
        SetAll(&f, high - low <= tolerance);
        return f;
    }

    int32_t level;
    int count;
    bool horizontal;
    int frame = 0;
    std::array<ControlRect, 4> balls{};
    std::array<Motion, 4> motions{};
    std::array<bool, 4> startedOut{};
    std::array<int, 4> standing{};
};

// MovingTarget: the target running along the top, the gun and the shot centred at the bottom.
class MovingTargetWatcher : public ReactionWatcher {
public:
    explicit MovingTargetWatcher(int32_t ofLevel) : level(ofLevel) {}

    ReactionFrame Begin(ExerciseGame& game) override
    {
        motion = {};
        // The target is expected to set out to the right. Presetting the way makes Follow report a
        // first move to the left, unless a turning frame came before it.
        motion.way = 1;
        return Read(game, nullptr);
    }

    ReactionFrame Next(ExerciseGame& game) override
    {
        // Read overwrites target, so the old place is copied first. Begin passes null instead, as
        // there is no earlier frame to measure a move from.
        const ControlRect before = target;
        return Read(game, &before);
    }

    // Once the target has stood still for its turn, this already gives the new direction.
    int Way() const { return motion.way; }

private:
    ReactionFrame Read(ExerciseGame& game, const ControlRect* before)
    {
        ReactionFrame f;
        CheckLabel(game, &f);
        const ControlRect a = PlayArea(game);
        const ShownControl t = game.Control(0);
        const ShownControl gun = game.Control(2);
        const ShownControl shot = game.Control(3);
        target = t.rect;
        f.shown = "target " + RectText(t.rect) + " shot " + RectText(shot.rect);
        if (!t.visible || !gun.visible || !shot.visible) {
            f.broken.push_back("target, gun or shot hidden");
        }
        if (game.Control(1).visible) {
            f.broken.push_back("the hit marker shows before a hit");
        }
        if (t.rect.y != a.y + game.Controller().GetPanelHeight()) {
            f.broken.push_back("the target is not just below the panel");
        }
        // The gap below the gun is a sixth of its height, so a gun 60 high stands 10 px above the
        // bottom.
        const LONG q = gun.rect.height / 6;
        // The two halves are rounded separately, which matters for odd widths: an area of 240 and
        // a gun of 21 give 120 - 10 = 110, whereas halving the difference would give 109.
        if (gun.rect.x != a.x + a.width / 2 - gun.rect.width / 2 ||
            gun.rect.y != a.y + a.height - gun.rect.height - q) {
            f.broken.push_back("the gun " + RectText(gun.rect) + " is not centred above the bottom");
        }
        if (shot.rect.x != a.x + a.width / 2 - shot.rect.width / 2 || shot.rect.y != gun.rect.y) {
            f.broken.push_back("the shot " + RectText(shot.rect) + " is not at the gun's top");
        }
        if (before != nullptr) {
            if (t.rect.x < a.x || t.rect.x + t.rect.width > a.x + a.width) {
                f.broken.push_back("the target left the play area");
            }
            // At level 5 the target has to move 12 px a frame. Follow also updates the way, so it
            // has to run before ShotWouldHit uses that way just below.
            Follow(&motion, t.rect.x - before->x, 2 + 2 * level, "the target", &f);
        }
        SetAll(&f, ShotWouldHit(game, motion.way, &f.flightFrames));
        return f;
    }

    int32_t level;
    ControlRect target{};
    Motion motion;
};

}  // namespace

// Plays the flight forward on copies of the two rectangles, without stepping the game: each round
// moves the target, then the shot, then looks for a hit. The number of rounds goes to flightFrames
// for a hit and for a miss alike.
bool ShotWouldHit(ExerciseGame& game, int targetWay, int* flightFrames)
{
    const ControlRect a = PlayArea(game);
    PlayController& c = game.Controller();
    // The shot's upper limit is the bottom of the panel only while IsPanelMoving gives 1;
    // otherwise it may fly to the top of the play area.
    const LONG top = c.IsPanelMoving() == 1 ? a.y + c.GetPanelHeight() : a.y;
    ControlRect t = game.Control(0).rect;
    ControlRect s = game.Control(3).rect;
    const LONG speed = std::labs(static_cast<LONG>(game.Level()) * 2 + 2);
    LONG dx = targetWay >= 0 ? speed : -speed;
    for (int k = 1; k < 10000; ++k) {
        t.x += dx;
        // At an edge the step is taken back, so the target stands still for that frame and moves
        // away on the next, as Follow expects. In an area of 0 to 240, a target 20 wide at x = 216
        // with speed 4 reaches 220, touches the edge and returns to 216.
        if (t.x < a.x || t.x + t.width >= a.x + a.width) {
            dx = t.x < a.x ? speed : -speed;
            t.x += dx;
        }
        s.y -= 6;
        // The hit is tested before the limits, so a shot that meets the target in the same frame
        // in which it leaves the field still counts.
        if (Overlap(t, s)) {
            *flightFrames = k;
            return true;
        }
        if (!(s.y >= top + 1 && s.y + s.height < a.y + a.height)) {
            *flightFrames = k;
            return false;
        }
    }
    *flightFrames = 0;
    // Reached only if the flight outlasts the round limit; the 0 frames tell this apart from an
    // ordinary miss.
    return false;
}

// Levels count from 0, so the highest is one less than the value given here. The watchers' tables
// and layouts are sized to these counts: seven entries for the equation, a last colour group
// ending at control 20, and at most four reels or balls.
int32_t ReactionLevels(int32_t gameIndex)
{
    switch (gameIndex) {
        case GAME_CHANGING_EQUATION:
            return 7;
        case GAME_CHANGING_COLORS:
        case GAME_FRUIT_CROSS:
        case GAME_CHANGING_FRUIT_CROSS:
            return 5;
        default:
            return 6;
    }
}

int32_t ReactionTable(int32_t gameIndex)
{
    return gameIndex + 3;
}

// The watcher carries state from frame to frame, so Begin has to come first for each question and
// Next once per frame after it. An index outside the reaction exercises gives null, which the
// caller has to expect. The level is passed on unchecked and should be below ReactionLevels for
// that game.
std::unique_ptr<ReactionWatcher> MakeReactionWatcher(int32_t gameIndex, int32_t level)
{
    switch (gameIndex) {
        case GAME_CHANGING_EQUATION:
            return std::make_unique<ChangingEquationWatcher>(level);
        case GAME_CHANGING_COLORS:
            return std::make_unique<MatchWatcher>(level, true);
        case GAME_FRUIT_CROSS:
            return std::make_unique<FruitCrossWatcher>(level);
        case GAME_CHANGING_FRUIT_CROSS:
            return std::make_unique<MatchWatcher>(level, false);
        case GAME_TWO_FRUITS:
            return std::make_unique<TwoFruitsWatcher>(level);
        case GAME_ONE_BALL:
            return std::make_unique<OneBallWatcher>(level);
        case GAME_MANY_BALLS:
            return std::make_unique<ManyBallsWatcher>(level);
        case GAME_MOVING_TARGET:
            return std::make_unique<MovingTargetWatcher>(level);
        default:
            return nullptr;
    }
}

}  // namespace harness
