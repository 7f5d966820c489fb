// InDaHouse played through the whole game as a player watches it: the figures counted while the house is up, every
// walk classified from where its figures set off, the frames of the showing, the fall, the walks, the rise and the
// reveal, whole series with their scores, many seeds of every level, and the screens of every display variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/sound_service.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "modules/game_module.h"
#include "modules/in_da_house_module.h"
#include "platform/window.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"

namespace {

using harness::ExerciseGame;

constexpr int32_t GAME_HOUSE = 14;
constexpr int FIGURES = 18;
constexpr int32_t HOUSE_REFERENCE_MS = 850;

// The results that keep the four answers' shuffle in its order.
const std::vector<int> KEEP_ORDER = {0, 1, 0, 3, 2};

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One frame as the screen shows it.
struct HouseFrame {
    std::array<ControlRect, FIGURES> figures{};
    std::array<std::u16string, FIGURES> texts;
    ControlRect house{};
    std::u16string count;
};

HouseFrame Look(ExerciseGame& game)
{
    HouseFrame f;
    for (int i = 0; i < FIGURES; ++i) {
        const harness::ShownControl c = game.Control(1 + i);
        f.figures[static_cast<size_t>(i)] = c.rect;
        f.texts[static_cast<size_t>(i)] = c.text;
    }
    f.house = game.Control(19).rect;
    f.count = game.ControlText(22);
    return f;
}

bool SameRect(const ControlRect& a, const ControlRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

int Shown(const HouseFrame& f)
{
    return static_cast<int>(std::count_if(f.texts.begin(), f.texts.end(), [](const auto& t) { return !t.empty(); }));
}

struct WalkSeen {
    int in = 0;
    int out = 0;
    int start = 0;      // the call that lined the walkers up
    int firstStep = 0;  // the call of the first step
};

// A question's presentation as watched, with the rules it breaks.
struct Presentation {
    int shown = 0;
    int count = 0;
    std::vector<WalkSeen> walks;
    int showCalls = 0;   // calls with the house up and still
    int fallCalls = 0;   // calls the house moved down
    int askedAfter = 0;  // calls from the last motion to the question
    std::vector<std::string> broken;
};

// Steps from the end of the last question until the exercise asks, watching as a player does. The exercise's
// frame step runs once per stepped frame while it presents.
Presentation Watch(ExerciseGame& game, int level, int limit = 4000)
{
    Presentation p;
    const int period = level == 3 || level == 5 || level == 7 ? 2 : 1;
    // The last question is cleared, then the new one shows its figures under the raised house.
    bool cleared = false;
    int guard = 0;
    for (; guard < limit; ++guard) {
        const HouseFrame f = Look(game);
        if (cleared && Shown(f) > 0) {
            break;
        }
        cleared = cleared || Shown(f) == 0;
        game.Step(1, false);
    }
    std::vector<HouseFrame> frames = {Look(game)};
    for (; guard < limit && !game.IsAsking(); ++guard) {
        game.Step(1, false);
        if (!game.IsAsking()) {
            frames.push_back(Look(game));
        }
    }
    if (!game.IsAsking()) {
        p.broken.push_back("no question within " + std::to_string(limit) + " frames");
        return p;
    }
    const HouseFrame asked = Look(game);
    const HouseFrame& first = frames.front();
    const ControlRect raised = first.house;
    const ControlRect rest = asked.house;
    const LONG figureHeight = first.figures[0].height;
    const LONG line = rest.y + rest.height - figureHeight;
    ControlRect area{};
    game.Controller().GetPlayAreaRect(&area);
    p.shown = Shown(first);
    if (raised.y != rest.y - rest.height) {
        p.broken.push_back("the house is not raised by its height while the figures show");
    }
    // The house: still while the figures show, then down by 1, 2, 3 ... until it rests.
    size_t at = 1;
    while (at < frames.size() && frames[at].house.y == raised.y) {
        ++at;
    }
    p.showCalls = static_cast<int>(at) - 1;
    LONG speed = 1;
    LONG y = raised.y;
    while (at < frames.size() && frames[at].house.y != rest.y) {
        if (frames[at].house.y != y + speed) {
            p.broken.push_back("the house falls unevenly");
        }
        y = frames[at].house.y;
        ++speed;
        ++at;
    }
    const size_t landed = at;
    p.fallCalls = static_cast<int>(landed) - p.showCalls;
    // Walks: the first sets off the call the house lands; each later one with a motion followed by a still gap.
    auto moved = [&](size_t f, int i) {
        return f > 0 && f < frames.size() &&
               !SameRect(frames[f].figures[static_cast<size_t>(i)], frames[f - 1].figures[static_cast<size_t>(i)]);
    };
    auto anyMoved = [&](size_t f) {
        for (int i = 0; i < FIGURES; ++i) {
            if (moved(f, i)) {
                return true;
            }
        }
        return false;
    };
    std::vector<size_t> starts;
    if (landed < frames.size()) {
        starts.push_back(landed);
    }
    size_t lastMotion = landed;
    for (size_t f = landed + 1; f < frames.size(); ++f) {
        if (!anyMoved(f)) {
            continue;
        }
        lastMotion = f;
        // A walk lines up, waits 20 calls, then steps every period. The line-up moves no one when the walkers
        // already stand where they set off, and an arrival moves no one when the figure's home is where it
        // arrives; so the line-up is found back from the first step after a long stillness.
        size_t next = f + 1;
        while (next < frames.size() && !anyMoved(next)) {
            ++next;
        }
        const size_t wait = static_cast<size_t>(HOUSE_WALK_GAP_FRAMES - 1 + period);
        if (next < frames.size() && next - f >= wait) {
            starts.push_back(next - wait);
        }
    }
    p.askedAfter = static_cast<int>(frames.size() - lastMotion);
    int count = p.shown;
    for (size_t w = 0; w < starts.size(); ++w) {
        const size_t s = starts[w];
        const size_t end = w + 1 < starts.size() ? starts[w + 1] : frames.size();
        WalkSeen walk;
        walk.start = static_cast<int>(s);
        for (int i = 0; i < FIGURES; ++i) {
            bool walker = false;
            for (size_t f = s; f < end && !walker; ++f) {
                walker = moved(f, i);
            }
            if (!walker) {
                continue;
            }
            const ControlRect from = frames[s].figures[static_cast<size_t>(i)];
            if (from.y != line) {
                p.broken.push_back("a walker sets off off the walking line");
            }
            if (from.x + from.width <= area.x || from.x >= area.x + area.width) {
                ++walk.in;
            } else if (from.x >= rest.x && from.x + from.width <= rest.x + rest.width) {
                ++walk.out;
            } else {
                p.broken.push_back("a walker sets off neither outside nor at the house");
            }
            // Every step keeps to the line; the only other move is the one home at the end of a walk in.
            for (size_t f = s + 1; f < end; ++f) {
                if (!moved(f, i)) {
                    continue;
                }
                const ControlRect r = frames[f].figures[static_cast<size_t>(i)];
                const ControlRect home = first.figures[static_cast<size_t>(i)];
                if (r.y != line && !(r.x == home.x && r.y == home.y)) {
                    p.broken.push_back("a walker leaves the walking line");
                }
                if (walk.firstStep == 0) {
                    walk.firstStep = static_cast<int>(f);
                }
            }
        }
        if (walk.in + walk.out == 0) {
            p.broken.push_back("a walk without walkers");
        }
        if (count == 0 && walk.out > 0) {
            p.broken.push_back("a walk out of an empty house");
        }
        if (level <= 4 && walk.out > 0) {
            p.broken.push_back("a walk out on a level without them");
        }
        count += walk.in - walk.out;
        if (count < 0 || count > FIGURES) {
            p.broken.push_back("the house holds " + std::to_string(count));
        }
        p.walks.push_back(walk);
    }
    p.count = count;
    // The answer time runs from here: the harness takes its start from the exercise's timer.
    game.UntilAsking(1, false);
    // At the question every figure inside stands at home under the lowered house.
    if (Shown(asked) != count) {
        std::string w = " shown " + std::to_string(p.shown);
        for (const WalkSeen& k : p.walks) {
            w += " +" + std::to_string(k.in) + "-" + std::to_string(k.out) + "@" + std::to_string(k.start);
        }
        p.broken.push_back("the question shows " + std::to_string(Shown(asked)) + " figures at home" + w);
    }
    return p;
}

// The four answers: distinct, 1..18 but the count, which is among them once.
std::array<bool, 4> RightButtons(ExerciseGame& game, int count, std::vector<std::string>* broken)
{
    std::array<bool, 4> right{};
    std::set<int64_t> seen;
    int rightCount = 0;
    for (int b = 1; b <= 4; ++b) {
        const std::optional<int64_t> v = harness::ReadNumber(game.AnswerText(b));
        if (!v) {
            broken->push_back("answer \"" + harness::Narrow(game.AnswerText(b)) + "\" is not a number");
            continue;
        }
        right[static_cast<size_t>(b - 1)] = *v == count;
        rightCount += *v == count ? 1 : 0;
        if (*v != count && (*v < 1 || *v > FIGURES)) {
            broken->push_back("wrong answer " + std::to_string(*v) + " outside 1..18");
        }
        if (!seen.insert(*v).second) {
            broken->push_back("answer " + std::to_string(*v) + " shown twice");
        }
    }
    if (rightCount != 1) {
        broken->push_back("the count is shown " + std::to_string(rightCount) + " times");
    }
    return right;
}

// After the answer: presses change nothing, the house rises by 1, 2, 3 ..., the count shows for 20 frames, then
// the answer is decided once. Returns the frames the rise took.
struct Reveal {
    int riseCalls = 0;
    int countCalls = 0;
    bool right = false;
    bool wrong = false;
    uint32_t score = 0;
    std::vector<harness::HeardSound> sounds;
};

Reveal AnswerAndReveal(ExerciseGame& game, int button, bool byKey, int count)
{
    Reveal r;
    AnswerTotals before;
    game.Controller().GetAnswerTotals(&before);
    game.TakeSounds();
    const ControlRect rest = game.Control(19).rect;
    game.Answer(button, byKey, false);
    EXPECT_FALSE(game.Last().decided) << "decided before the reveal";
    LONG y = rest.y;
    LONG speed = 1;
    for (int i = 0; i < 200 && !game.RightSignShown() && !game.WrongSignShown(); ++i) {
        const ControlRect house = game.Control(19).rect;
        if (house.y != y) {
            EXPECT_EQ(house.y, std::max<LONG>(y - speed, rest.y - rest.height)) << "the house rises unevenly";
            y = house.y;
            ++speed;
            ++r.riseCalls;
        }
        if (!game.ControlText(22).empty()) {
            EXPECT_EQ(harness::ReadNumber(game.ControlText(22)), count);
            ++r.countCalls;
        }
        // A press while the house rises or the count shows is ignored.
        game.Answer(1 + i % 4, i % 2 == 0, false);
        AnswerTotals now;
        game.Controller().GetAnswerTotals(&now);
        if (!game.RightSignShown() && !game.WrongSignShown()) {
            EXPECT_EQ(now.answers, before.answers) << "an answer counted before the reveal ended";
        }
    }
    r.right = game.RightSignShown();
    r.wrong = game.WrongSignShown();
    AnswerTotals after;
    game.Controller().GetAnswerTotals(&after);
    EXPECT_EQ(after.answers, before.answers + 1);
    r.score = after.scoreSum - before.scoreSum;
    r.sounds = game.TakeSounds();
    return r;
}

bool Heard(const std::vector<harness::HeardSound>& sounds, int slot)
{
    return std::any_of(sounds.begin(), sounds.end(), [&](const auto& s) { return !s.stop && s.slot == slot; });
}

// The first n with n(n + 1) / 2 above h: the calls a fall or a rise of h pixels takes.
int MoveCalls(LONG h)
{
    int n = 1;
    while (n * (n + 1) / 2 <= h) {
        ++n;
    }
    return n;
}

// Starts a series whose first question the test watches from its start: the start's own question (short, as the
// start waits only so long, and built behind the help box) is left by the restart button, and the restarted
// series' first question takes the draws given.
void StartWatched(ExerciseGame& game, int level, const std::vector<int>& draws)
{
    game.ScriptDraws({0, 0});
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_HOUSE, level));
    if (!draws.empty()) {
        game.ScriptDraws(draws);
    }
    game.Restart(false);
}

// Level 4, scripted: three inside, three walks in of 1, 2 and 3 figures; the answers 9, 1, 2, 3 in that order.
const std::vector<int> NINE_INSIDE = Join({2, 0, 0, 0, 1, 1, 0, 2, 0, 1, 2}, KEEP_ORDER);

TEST(HouseSeriesTest, TenAnswersScoreOnlyTheAskingTime)
{
    ExerciseGame game(61);
    ASSERT_NO_FATAL_FAILURE(StartWatched(game, 4, NINE_INSIDE));
    EXPECT_FALSE(game.SectionText("Assignment").empty());
    EXPECT_FALSE(game.SectionText("Help_a").empty());
    const std::array<uint32_t, 10> times = {850, 1275, 700, 400, 2500, 425, 300, 851, 5000, 1200};
    const std::array<bool, 10> rights = {true, true, false, true, true, true, false, true, true, true};
    std::vector<uint32_t> scores;
    std::vector<bool> correct;
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        const Presentation p = Watch(game, 4);
        ASSERT_TRUE(p.broken.empty()) << p.broken.front();
        const int count = p.count;
        if (i == 0) {
            EXPECT_EQ(count, 9);
            EXPECT_EQ(game.DrawsLeft(), 0);
        }
        // The panel stays in with the assignment while the question is asked.
        EXPECT_EQ(game.AssignmentText(), game.SectionText("Assignment"));
        EXPECT_EQ(harness::Narrow(game.CounterText()), std::to_string(i + 1) + "/10");
        std::vector<std::string> broken;
        const std::array<bool, 4> right = RightButtons(game, count, &broken);
        ASSERT_TRUE(broken.empty()) << broken.front();
        int button = 0;
        for (int b = 1; b <= 4 && button == 0; ++b) {
            button = right[static_cast<size_t>(b - 1)] == rights[i] ? b : 0;
        }
        ASSERT_NE(button, 0);
        ASSERT_LE(game.ShownFor(), times[i]);
        game.Wait(times[i] - game.ShownFor());
        const Reveal r = AnswerAndReveal(game, button, i % 2 == 1, count);
        const uint32_t expected = rights[i] ? harness::AnswerScore(HOUSE_REFERENCE_MS, times[i]) : 0;
        EXPECT_EQ(r.right, rights[i]);
        EXPECT_EQ(r.wrong, !rights[i]);
        EXPECT_TRUE(Heard(r.sounds, rights[i] ? SOUND_CORRECT : SOUND_WRONG));
        EXPECT_EQ(r.score, expected);
        EXPECT_EQ(r.countCalls, 20);
        EXPECT_EQ(r.riseCalls, MoveCalls(game.Control(19).rect.height));
        scores.push_back(expected);
        correct.push_back(rights[i]);
    }
    EXPECT_EQ(scores[0], 100u);
    EXPECT_EQ(scores[1], 66u);
    for (int i = 0; i < 60 && !game.InMenus(); ++i) {
        game.Step();
    }
    ASSERT_TRUE(game.InMenus());
    const uint32_t percent = harness::SeriesScore(scores, correct);
    EXPECT_EQ(game.Totals().correctAnswers, 8u);
    EXPECT_EQ(game.Totals().resultPercent, percent);
    EXPECT_EQ(game.Progress(4).best, static_cast<int32_t>(percent));
    EXPECT_GE(harness::Stars(percent), 1);
    EXPECT_EQ(game.DayScore(), static_cast<int32_t>(harness::DayScore(percent, 4, 6)));
}

// Frame by frame on a scripted question: 60 calls with the house up, the fall by 1, 2, 3 ... pixels ending on the
// first call past its rest, the first walk at once, later ones 20 calls after they line up, steps every period.
TEST(HouseFramesTest, TheShowingTheFallAndTheWalksTakeTheirCalls)
{
    struct Case {
        const char* what;
        int level;
        std::vector<int> draws;
        int period;
        std::vector<std::pair<int, int>> walks;  // in, out
        int count;
    };
    const std::vector<Case> cases = {
        {"level 4, three walks in", 4, NINE_INSIDE, 1, {{1, 0}, {2, 0}, {3, 0}}, 9},
        // Level 3: one inside, three walks in of three: period 2.
        {"level 3, period 2", 3, Join({0, 0, 1, 2, 0, 2, 1, 2, 0, 1, 2}, KEEP_ORDER), 2, {{3, 0}, {3, 0}, {3, 0}}, 10},
        // Level 6: ten inside; out 4 to the right, in 2 from the right, out 5 to the left, in 1, out 3.
        {"level 6, in and out",
         6,
         Join({9, 0, 1, 0, 3, 0, 1, 1, 1, 1, 4, 0, 0, 0, 1, 0, 2, 1, 2, 3}, KEEP_ORDER),
         1,
         {{0, 4}, {2, 0}, {0, 5}, {1, 0}, {0, 3}},
         1},
        // Level 7: ten inside; out 2 and in 3 in one walk, then four walks in of one.
        {"level 7, both ways",
         7,
         Join({9, 0, 1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, KEEP_ORDER),
         2,
         {{3, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 0}},
         15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExerciseGame game(71);
        ASSERT_NO_FATAL_FAILURE(StartWatched(game, c.level, c.draws));
        const Presentation p = Watch(game, c.level);
        ASSERT_TRUE(p.broken.empty()) << p.broken.front();
        EXPECT_EQ(game.DrawsLeft(), 0);
        const LONG houseHeight = game.Control(19).rect.height;
        EXPECT_EQ(p.showCalls, HOUSE_SHOW_FRAMES);
        EXPECT_EQ(p.fallCalls, MoveCalls(houseHeight));
        ASSERT_EQ(p.walks.size(), c.walks.size());
        for (size_t w = 0; w < c.walks.size(); ++w) {
            SCOPED_TRACE("walk " + std::to_string(w + 1));
            EXPECT_EQ(p.walks[w].in, c.walks[w].first);
            EXPECT_EQ(p.walks[w].out, c.walks[w].second);
            // The first walk steps at once; a later one waits out the gap, counted from the call it lines up.
            const int wait = w == 0 ? 0 : HOUSE_WALK_GAP_FRAMES - 1;
            EXPECT_EQ(p.walks[w].firstStep - p.walks[w].start, wait + c.period);
        }
        EXPECT_EQ(p.count, c.count);
        // The last walk's last arrival is followed by the question on the next call.
        EXPECT_EQ(p.askedAfter, 1);
        std::vector<std::string> broken;
        const std::array<bool, 4> right = RightButtons(game, c.count, &broken);
        EXPECT_TRUE(broken.empty());
        EXPECT_TRUE(right[0]);
    }
}

// Eighteen inside on a level without walks out: the walk that finds no way ends the walks, and the question comes
// 20 calls after it.
TEST(HouseFramesTest, AFullHouseWithoutWalksOutEndsTheWalks)
{
    ExerciseGame game(72);
    // Three inside, five walks: in 5, in 5, in 5, then a full house.
    ASSERT_NO_FATAL_FAILURE(StartWatched(game, 4, Join({2, 2, 0, 4, 1, 4, 0, 4, 0, 1, 2}, KEEP_ORDER)));
    const Presentation p = Watch(game, 4);
    ASSERT_TRUE(p.broken.empty()) << p.broken.front();
    EXPECT_EQ(game.DrawsLeft(), 0);
    ASSERT_EQ(p.walks.size(), 3u);
    EXPECT_EQ(p.count, 18);
    EXPECT_EQ(p.askedAfter, 1 + HOUSE_WALK_GAP_FRAMES);
    std::vector<std::string> broken;
    EXPECT_TRUE(RightButtons(game, 18, &broken)[0]);
    EXPECT_TRUE(broken.empty());
}

class HouseSweepTest : public ::testing::TestWithParam<int> {};

// Many questions of every level: the count as watched is the only right answer, and every walk keeps the rules.
TEST_P(HouseSweepTest, EveryQuestionFollowsTheRules)
{
    const int level = GetParam();
    for (uint32_t seed : {101u, 202u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExerciseGame game(seed + static_cast<uint32_t>(level));
        ASSERT_NO_FATAL_FAILURE(StartWatched(game, level, {}));
        for (int q = 0; q < 8; ++q) {
            SCOPED_TRACE("question " + std::to_string(q + 1));
            const Presentation p = Watch(game, level);
            ASSERT_TRUE(p.broken.empty()) << p.broken.front();
            std::vector<std::string> broken;
            const std::array<bool, 4> right = RightButtons(game, p.count, &broken);
            ASSERT_TRUE(broken.empty()) << broken.front();
            for (int b = 1; b <= 4; ++b) {
                int32_t verdict = VERDICT_NONE;
                game.Module()->CheckAnswer(b, &verdict);
                EXPECT_EQ(verdict == VERDICT_CORRECT, right[static_cast<size_t>(b - 1)]) << "button " << b;
            }
            // Right and wrong in turn.
            int button = 0;
            for (int b = 1; b <= 4 && button == 0; ++b) {
                button = right[static_cast<size_t>(b - 1)] == (q % 2 == 0) ? b : 0;
            }
            game.Answer(button, q % 3 == 0, false);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, HouseSweepTest, ::testing::Range(3, 9),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

// The form on every display variant: house and figures below the panel's band, homes inside the house and on or
// above the walking line, the count clear of the raised house; frames saved while the house is up, during a walk,
// at the question and at the reveal.
using Variant = harness::DisplayVariant;
constexpr const auto& VARIANTS = harness::DISPLAY_VARIANTS;

class HouseScreensTest : public ::testing::TestWithParam<Variant> {};

TEST_P(HouseScreensTest, TheHouseAndItsFiguresLieBelowThePanel)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string base = folder + "/in-da-house-" + GetParam().profile;
    ExerciseGame game(81, GetParam().profile);
    game.ScriptDraws({0, 0});
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_HOUSE, 7));
    ControlRect area{};
    ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
    ControlRect panel{};
    ASSERT_EQ(game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_PANEL, &panel), 1);
    ASSERT_EQ(game.AssignmentText(), game.SectionText("Assignment"));
    const LONG band = panel.y + panel.height;
    const ControlRect house = game.Control(19).rect;
    const ControlRect figure = game.Control(1).rect;
    const LONG line = house.y + house.height - figure.height;
    EXPECT_GE(house.y - house.height, band);
    EXPECT_LE(house.y + house.height, area.y + area.height);
    EXPECT_GE(house.x, area.x);
    EXPECT_LE(house.x + house.width, area.x + area.width);
    for (LONG c = 1; c <= 18; ++c) {
        const ControlRect r = game.Control(c).rect;
        EXPECT_EQ(r.width, figure.width) << c;
        EXPECT_EQ(r.height, figure.height) << c;
        EXPECT_GE(r.x, house.x) << c;
        EXPECT_LE(r.x + r.width, house.x + house.width) << c;
        EXPECT_GE(r.y, house.y) << c;
        EXPECT_LE(r.y, line) << c;
    }
    const ControlRect count = game.Control(22).rect;
    const ControlRect raised{house.x, house.y - house.height, house.width, house.height};
    EXPECT_GE(count.y, band);
    EXPECT_TRUE(count.x >= area.x && count.x + count.width <= area.x + area.width);
    EXPECT_EQ(RectsOverlap(count, raised), 0);
    // The answers show from the next drawn frame.
    game.Step(2);
    EXPECT_TRUE(game.SavePng(base + "-question.png"));

    // The reveal, then the next question's showing and a walk.
    game.Answer(1, false, false);
    for (int i = 0; i < 200 && game.ControlText(22).empty(); ++i) {
        game.Step(1, false);
    }
    ASSERT_FALSE(game.ControlText(22).empty());
    game.Step(2);
    EXPECT_TRUE(game.SavePng(base + "-reveal.png"));
    for (int i = 0; i < 200 && Shown(Look(game)) > 0; ++i) {
        game.Step(1, false);
    }
    for (int i = 0; i < 200 && Shown(Look(game)) == 0; ++i) {
        game.Step(1, false);
    }
    game.Step(19, false);
    game.Step();
    EXPECT_TRUE(game.SavePng(base + "-showing.png"));
    game.Step(40 + 11 + 11, false);
    game.Step();
    EXPECT_TRUE(game.SavePng(base + "-walk.png"));
}

INSTANTIATE_TEST_SUITE_P(Variants, HouseScreensTest, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             return "variant" + std::to_string(param.param.variant);
                         });

}  // namespace
