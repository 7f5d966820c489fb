// Random play of the whole game: a seeded player taps, drags, holds keys and idles through the menus and the
// series, and at times ends the game and starts it again on the same settings. After each action the transitions
// end, now and then the way out reaches the all-exercises list, and the settings file keeps its shape and the
// records of the profiles never loaded. MINDSPRINT_RANDOM_SEED and MINDSPRINT_RANDOM_ACTIONS run one seed longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "menus/menu_controller.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace {

// Plays the whole game with a seeded random player and checks that it stays in order. Run starts a
// PlayGame on prepared settings and loops: Act makes one weighted action, CheckTransitionsEnd
// waits for the menus to rest, and after every 250 actions WayOut steers back to the list. Stop
// takes the settings bytes from the ended game and CheckSettings compares them with the original
// records. The settings pass from one game to the next, so one Run can span several starts, while
// loadedSlots gathers the profiles that were free to change.
constexpr int32_t MARKER_BASE = 7000;

// Reads four bytes, lowest first, with no bounds check, so the caller keeps at + 3 inside the
// buffer. The top byte is widened to unsigned before its shift, as a byte of 128 or more would not
// fit a signed int. The bytes 58 1B 00 00 (hex) give 7000.
int32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                (static_cast<uint32_t>(b[at + 3]) << 24));
}

// The reverse of Word. The value goes through uint32_t so that a negative number is split by its
// bits alone.
void PutWord(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
}

// The records lie back to back after the header: slot 0 begins at the first record offset, slot 2
// two record sizes further on.
size_t RecordAt(int slot)
{
    return CFG_FIRST_RECORD_OFFSET + static_cast<size_t>(slot) * PROFILE_RECORD_SIZE;
}

// Three records, each with its marker in the profile counter (the game never raises it).
std::vector<uint8_t> SeededSettings()
{
    std::vector<uint8_t> b(CONFIG_FILE_SIZE, 0);
    for (int s = 0; s < 3; ++s) {
        // The markers differ by slot, 7000, 7001 and 7002, so a record written into the wrong slot
        // is noticed as well as a damaged one.
        PutWord(b, RecordAt(s) + RECORD_PROFILE_COUNTER_OFFSET, MARKER_BASE + s);
        // Gives the progress entries differing values, entry 5 holding 5, so a record that gets
        // cleared or shifted no longer matches the original.
        for (int g = 0; g < 44; ++g) {
            PutWord(b, RecordAt(s) + MODULE_PROGRESS_SIZE * g, g);
        }
    }
    return b;
}

class RandomPlayer {
public:
    RandomPlayer(uint32_t playerSeed, int actionCount) : seed(playerSeed), actions(actionCount), random(playerSeed) {}

    void Run()
    {
        settings = SeededSettings();
        original = settings;
        Start();
        // An ASSERT inside a helper returns from that helper alone, so the loop has to ask for
        // fatal failures itself. Non-fatal ones let the play go on and are reported at the end.
        for (int a = 0; a < actions && !::testing::Test::HasFatalFailure(); ++a) {
            Act();
            if (::testing::Test::HasFatalFailure()) {
                break;
            }
            CheckTransitionsEnd();
            // With 700 actions this holds at a = 249 and a = 499; the last way out comes after the
            // loop.
            if (a % 250 == 249) {
                WayOut();
            }
        }
        if (!::testing::Test::HasFatalFailure()) {
            WayOut();
        }
        // Stop has to come before the check, because it is what fills settings with the bytes of
        // the game just ended.
        Stop();
        CheckSettings();
        // The player gets around: Main, some other screen and a series at least.
        if (actions >= 500) {
            EXPECT_GE(formsSeen.size(), 3u);
        }
        // Counts non-fatal failures too, so a failed EXPECT anywhere in the play also brings the
        // seed and the last actions into the report.
        if (::testing::Test::HasFailure()) {
            const std::string frame = harness::SaveFrameOnFailure("seed" + std::to_string(seed));
            std::ostringstream last;
            for (const std::string& s : recent) {
                last << "  " << s << "\n";
            }
            ADD_FAILURE() << "seed " << seed << " (MINDSPRINT_RANDOM_SEED=" << seed << " repeats it); last frame "
                          << frame << "; last actions:\n"
                          << last.str();
        }
    }

private:
    // Gives 0 to n - 1, so n must be above zero. The numbers of mt19937 are fixed by the C++
    // standard while those of its distributions are not, so a plain remainder gives a seed the
    // same picks with any standard library.
    int Pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }
    // Keeps the latest 24 notes by dropping the oldest one; Run prints them when the test has
    // failed.
    void Note(const std::string& what)
    {
        recent.push_back(what);
        if (recent.size() > 24) {
            recent.pop_front();
        }
    }
    NewMenuController& Menus() { return *game->App().GetMenus(); }
    bool InMenus() { return game->App().GetMode() == APP_MODE_MENUS; }

    // Returns void because ASSERT_TRUE leaves with a plain return.
    void Start()
    {
        harness::PlayGameOptions options;
        // The lambda holds its own copy of the bytes, so what it writes does not hang on later
        // changes to the settings member.
        const std::vector<uint8_t> bytes = settings;
        options.prepare = [bytes](const harness::TempFolder& folder) {
            harness::WriteBytes(folder.File("MindSprint.cfg"), bytes);
        };
        game = std::make_unique<harness::PlayGame>(options);
        ASSERT_TRUE(game->Ready());
        // The profile loaded at the start counts at once, before any action, since the game may
        // write its record from here on.
        loadedSlots.insert(game->App().GetProfileSlot());
        game->Step(1);
    }
    // Does nothing without a game. Otherwise the order matters: the game exits, its settings are
    // read through the game object, and then that object is destroyed.
    void Stop()
    {
        if (!game) {
            return;
        }
        game->Exit();
        settings = game->SettingsBytes();
        game.reset();
    }
    // Checks the settings between two games, so damage shows up at the game that caused it and
    // before the next one starts on the same bytes.
    void Restart()
    {
        Stop();
        CheckSettings();
        Start();
    }

    // The top form and one of its visible controls.
    bool VisibleControl(POINT* p)
    {
        FormManager& forms = game->Forms();
        // During a series the form on show comes from the game, not from the menu controller.
        const LONG form = InMenus() ? Menus().GetCurrentForm() : game->GameForm();
        const LONG index = forms.GetTable()->FindForm(form);
        // On either false return *p stays untouched, so the caller keeps the random point it drew
        // beforehand.
        if (index < 0) {
            return false;
        }
        std::vector<ControlRect> shown;
        for (LONG c = 0; c < 80; ++c) {
            if (game->Visible(c, form)) {
                const ControlRect r = game->Rect(c, form);
                // An empty rectangle is left out because Pick needs a range above zero for the
                // point inside it.
                if (r.width > 0 && r.height > 0) {
                    shown.push_back(r);
                }
            }
        }
        if (shown.empty()) {
            return false;
        }
        const ControlRect& r = shown[static_cast<size_t>(Pick(static_cast<int>(shown.size())))];
        *p = {r.x + Pick(r.width), r.y + Pick(r.height)};
        return true;
    }
    // Braces are evaluated from left to right, so x is drawn before y and a seed keeps its points
    // with any compiler.
    POINT Anywhere() { return {Pick(width), Pick(height)}; }

    // One draw from 0 to 99 picks the action: 35 in 100 are taps, 15 drags, 20 held arrow keys, 15
    // other keys, 12 idle spells and 3 restarts. A new draw or a changed limit here alters what
    // each known seed plays.
    void Act()
    {
        static const int KEYS[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        game->App().GetDisplayVariant();
        const int kind = Pick(100);
        std::ostringstream what;
        if (kind < 35) {
            POINT p = Anywhere();
            if (Pick(2) == 0) {
                VisibleControl(&p);
            }
            // From 0 to 3 frames; at 0 the release follows the press with no frame between them.
            const int hold = Pick(4);
            what << "tap " << p.x << "," << p.y << " held " << hold;
            TestInjectStylus(WM_LBUTTONDOWN, p.x, p.y);
            game->Step(hold);
            TestInjectStylus(WM_LBUTTONUP, p.x, p.y);
            game->Step(1);
        } else if (kind < 50) {
            POINT from = Anywhere();
            if (Pick(2) == 0) {
                VisibleControl(&from);
            }
            const POINT to = Anywhere();
            // Half the drags are quick, 1 to 3 moves, and the others take 8 to 27 moves.
            const int steps = Pick(2) == 0 ? 1 + Pick(3) : 8 + Pick(20);
            what << "drag " << from.x << "," << from.y << " to " << to.x << "," << to.y << " in " << steps;
            TestInjectStylus(WM_LBUTTONDOWN, from.x, from.y);
            for (int i = 1; i <= steps; ++i) {
                // Multiplying before dividing keeps the integer path exact at its end: from 10 to
                // 110 in 4 steps gives 35, 60, 85 and 110.
                TestInjectStylus(WM_MOUSEMOVE, from.x + (to.x - from.x) * i / steps,
                                 from.y + (to.y - from.y) * i / steps);
                game->Step(1);
            }
            TestInjectStylus(WM_LBUTTONUP, to.x, to.y);
            game->Step(1);
        } else if (kind < 70) {
            const int key = KEYS[Pick(4)];
            const int frames = 1 + Pick(40);
            what << "key " << key << " held " << frames;
            TestInjectKey(key, true);
            game->Step(frames);
            TestInjectKey(key, false);
            game->Step(1);
        } else if (kind < 85) {
            static const int OTHERS[] = {VK_RETURN, VK_F1, VK_F2, VK_ESCAPE, VK_BACK};
            const int key = OTHERS[Pick(5)];
            what << "key " << key;
            game->Key(key);
            game->Step(1);
        } else if (kind < 97) {
            const int frames = 1 + Pick(60);
            what << "idle " << frames;
            game->Step(frames);
        } else {
            what << "end and start again";
            // Noted before the restart so that a failure in its checks already has this action in
            // the list. The return skips the common ending, as Start records the profile slot
            // itself.
            Note(what.str());
            Restart();
            return;
        }
        Note(what.str());
        // Asked again after the action because it may have switched the profile. A slot missing
        // from this set has its record held to the original bytes.
        loadedSlots.insert(game->App().GetProfileSlot());
        formsSeen.insert(InMenus() ? Menus().GetCurrentForm() : game->GameForm());
        // The close button of the all-exercises list ends the game: start it again on the same settings.
        if (InMenus() && !Menus().IsScreenOpen()) {
            Note("the game ended");
            Restart();
        }
    }

    // An idle screen is not enough: the grid, the carousel, the trophies and the rows each report
    // their own motion, and all must have stopped.
    bool MenusAtRest()
    {
        NewMenuController& m = Menus();
        return m.IsScreenOpen() && m.ScreenState(m.GetCurrentForm()) == MENU_IDLE && !m.GetGridMoving() &&
               !m.GetCarouselMoving() && !m.GetTrophySettling() && !m.GetRowsGliding();
    }

    void CheckTransitionsEnd()
    {
        if (!InMenus()) {
            return;
        }
        // Leaving the menus also ends the wait, since an action may have started a series whose
        // beginning falls within these frames.
        const bool rests = game->StepUntil([&] { return !InMenus() || MenusAtRest(); }, 90);
        EXPECT_TRUE(rests) << "a transition of form " << Menus().GetCurrentForm() << " still runs after 90 frames";
    }

    // In play: the help box closed, then back; in the menus: the screen's close control or Main's back button.
    void WayOut()
    {
        Note("the way out");
        // A round handles one screen or one exit from play, then looks again at where the game is.
        // Twelve rounds bound the walk, so a screen that will not close ends in a failure and not
        // in an endless loop.
        for (int round = 0; round < 12; ++round) {
            if (!InMenus()) {
                if (game->Controller().IsHelpOpen()) {
                    game->Key(VK_RETURN);
                    game->Step(2);
                }
                game->Key(VK_ESCAPE);
                game->StepUntil([&] { return InMenus(); }, 300);
                continue;
            }
            NewMenuController& m = Menus();
            game->StepUntil([&] { return MenusAtRest(); }, 300);
            const LONG form = m.GetCurrentForm();
            if (form == m.MainForm() && m.GetListMode() == MENU_LIST_ALL) {
                return;
            }
            // Main's control is the default; the screens below replace it with their own.
            LONG close = MAIN_CLOSE;
            if (form == m.DetailsForm()) {
                close = DETAILS_CLOSE;
            } else if (form == m.TrophyForm()) {
                close = TROPHY_CLOSE;
            } else if (form == m.AboutForm()) {
                close = ABOUT_CLOSE;
            } else if (form == m.ProfilesForm()) {
                close = PROFILES_CLOSE;
            }
            // An open guide is put away through the controller first, so the tap that follows is
            // meant for the details screen's close control.
            if (m.ScreenState(form) == MENU_IDLE && form == m.DetailsForm() && m.GetGuideShown()) {
                m.ShowGuide(0);
            }
            const ControlRect r = game->Rect(close, form);
            TestInjectStylus(WM_LBUTTONDOWN, r.x + r.width / 2, r.y + r.height / 2);
            game->Step(2);
            TestInjectStylus(WM_LBUTTONUP, r.x + r.width / 2, r.y + r.height / 2);
            // Going back from a shorter list leaves Main the current form, so this wait may run to
            // its limit of 300 frames; the next round then finds the list mode changed.
            game->StepUntil([&] { return !InMenus() || (MenusAtRest() && m.GetCurrentForm() != form); }, 300);
        }
        ADD_FAILURE() << "the way out did not reach the all-exercises list";
    }

    void CheckSettings()
    {
        // Must be fatal: the reads below use fixed offsets and Word does not check them.
        ASSERT_EQ(settings.size(), CONFIG_FILE_SIZE);
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE("profile " + std::to_string(s));
            const size_t at = RecordAt(s);
            EXPECT_EQ(Word(settings, at + RECORD_PROFILE_COUNTER_OFFSET), MARKER_BASE + s);
            ProfileRecord record;
            DecodeProfileRecord(settings.data() + at, record);
            int32_t flags = 0;
            for (int g = 0; g < 44; ++g) {
                // Each favourite flag is 0 or 1 and the stored count must agree with them: three
                // flags at 1 need a count of 3.
                const int32_t f = Word(settings, at + RECORD_FAVOURITES_OFFSET + 4 * g);
                EXPECT_TRUE(f == 0 || f == 1) << g;
                flags += f == 1 ? 1 : 0;
            }
            EXPECT_EQ(Word(settings, at + RECORD_FAVOURITES_OFFSET + FAVOURITES_COUNT_OFFSET), flags);
            // A loaded profile may change in play. The others must match, byte for byte, the
            // settings of the very first start, however many games came between.
            if (loadedSlots.count(s) == 0) {
                EXPECT_TRUE(std::equal(settings.begin() + static_cast<std::ptrdiff_t>(at),
                                       settings.begin() + static_cast<std::ptrdiff_t>(at + PROFILE_RECORD_SIZE),
                                       original.begin() + static_cast<std::ptrdiff_t>(at)))
                    << "a record never loaded changed";
            }
        }
        const int32_t index = Word(settings, CFG_INDEX_OFFSET);
        EXPECT_TRUE(index >= 0 && index < 3);
        // The stored index must name a profile that some game of this run had loaded, not just a
        // slot in range.
        EXPECT_EQ(loadedSlots.count(index), 1u);
    }

    uint32_t seed;
    int actions;
    std::mt19937 random;
    std::unique_ptr<harness::PlayGame> game;
    // The bytes the next game starts on, replaced by Stop with those the last game left.
    std::vector<uint8_t> settings;
    std::vector<uint8_t> original;
    std::set<int> loadedSlots;
    std::set<LONG> formsSeen;
    std::deque<std::string> recent;
    // The range of the random points: x from 0 to 239 and y from 0 to 319.
    int width = 240;
    int height = 320;
};

TEST(RandomPlayTest, SeededPlayersKeepTheGameSound)
{
    const char* seedText = std::getenv("MINDSPRINT_RANDOM_SEED");
    const char* actionsText = std::getenv("MINDSPRINT_RANDOM_ACTIONS");
    // Text that is not a number gives 0 here; the player then makes no actions and goes straight
    // to the way out and the settings check.
    const int actions = actionsText != nullptr ? std::atoi(actionsText) : 700;
    std::vector<uint32_t> seeds = {1, 2, 3};
    if (seedText != nullptr) {
        seeds = {static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10))};
    }
    for (uint32_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomPlayer player(seed, actions);
        player.Run();
        // HasFailure speaks for the whole test, so after one failed seed the next would be
        // reported as failed too.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

}  // namespace
