// The comparison, sequence and picture exercises on a pack whose module forms have no controls (each builds, draws
// and takes answers to the end of a series, and the pack lint refuses such a pack), on a dictionary whose answer
// texts run long, and steady play without heap allocations frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "framework/display.h"
#include "modules/game_module.h"
#include "modules/picture_count_modules.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

// The sanitizer's allocator takes hooks on every allocation; without a sanitizer the count is skipped.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace {

// Plays the listed exercises in a running game under three conditions: module forms stripped of
// their controls, a dictionary with an overlong answer, and an armed allocation counter. For the
// first two, options.prepare puts changed data files into the game's temporary folder. Each test
// then starts a plan, closes the help and steps until the module is asking, since only then are
// keys, texts or frames worth checking. StartPlan takes a level's place among the available ones,
// which PlaceOfLevel looks up.
struct Exercise {
    int32_t gameIndex;
    int32_t level;  // the highest offered
};

// An entry's level must be one the exercise offers; otherwise PlaceOfLevel returns -1 and there is
// no place to start from.
constexpr Exercise EXERCISES[] = {{29, 9}, {32, 9}, {28, 9}, {27, 9}, {24, 2}, {34, 9}, {25, 8}, {26, 9}};
constexpr int ANSWER_KEYS[4] = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};

// Offsets from MODULE_FORM_BASE. Their last hex digit must be 0, because Emptied masks that digit
// off before the lookup.
const std::set<uint32_t> OFFSETS = {0x0A0, 0x190, 0x1B0, 0x1C0, 0x1E0, 0x200, 0x220};

// Matches a whole block of sixteen ids per offset: base + 0x1B3 is reduced to 0x1B0 and matches,
// while base + 0x1D5 gives 0x1D0 and does not. The lower bound comes first, so the unsigned
// subtraction cannot wrap.
bool Emptied(uint32_t id)
{
    return id >= MODULE_FORM_BASE && id < MODULE_FORM_BASE + 0x500 &&
           OFFSETS.count((id - MODULE_FORM_BASE) & ~0xFu) != 0;
}

// Inverts GetNthAvailableLevel by trying places 0 to 9. If the available levels were 1, 3 and 9,
// level 9 would give place 2. A level not found gives -1.
int32_t PlaceOfLevel(PlayController& host, int32_t gameIndex, int32_t level)
{
    for (int32_t k = 0; k < 10; ++k) {
        if (host.GetNthAvailableLevel(gameIndex, k) == level) {
            return k;
        }
    }
    return -1;
}

TEST(AnalysisBadPackTest, ExercisesOnFormsWithoutControlsPlayASeries)
{
    for (const Exercise& e : EXERCISES) {
        SCOPED_TRACE("game " + std::to_string(e.gameIndex));
        harness::PlayGameOptions options;
        // The ASSERT macros return without a value, so this lambda has to return void; a failure
        // leaves the lambda and not the test around it.
        options.prepare = [&](const harness::TempFolder& folder) {
            const std::string pack = folder.File("MindSprint.dat");
            ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                             [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                                 if (Emptied(id)) {
                                                     // Only the control list is emptied. The form itself
                                                     // stays in the pack, so LoadForm below still
                                                     // succeeds.
                                                     controls.clear();
                                                 }
                                             }));
            // The changed pack is written under a second name and then takes the place of the one
            // the game opens.
            ASSERT_EQ(rename((pack + ".new").c_str(), pack.c_str()), 0);
        };
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        PlayController& host = game.Controller();
        // The lint names controls these forms no longer have.
        FormTable* table = game.Forms().GetTable();
        for (const PackLintForm& form : PACK_LINT_FORMS) {
            // Forms without listed controls are skipped because controls[0] is read below.
            if (!Emptied(form.base) || form.controlCount == 0) {
                continue;
            }
            ASSERT_EQ(table->LoadForm(static_cast<LONG>(form.base + 1)), 0);
            EXPECT_LT(table->FindControl(table->FindForm(static_cast<LONG>(form.base + 1)), form.controls[0].control),
                      0)
                << form.name;
            // Balances the LoadForm above, so the check leaves no form loaded for the play that
            // follows.
            table->UnloadForm(static_cast<LONG>(form.base + 1));
        }
        const int32_t place = PlaceOfLevel(host, e.gameIndex, e.level);
        ASSERT_GE(place, 0);
        game.App().StartPlan(0, e.gameIndex, place);
        game.CloseHelp();
        ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        GameModule* module = host.GetModule(e.gameIndex);
        for (int q = 0; q < 10; ++q) {
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600)) << q;
            // ArrangeInOrder may take up to four presses.
            for (int press = 0; press < 4 && module->GetState() == MODULE_STATE_ASKING; ++press) {
                // The starting key shifts with the question, and further presses go through the
                // other keys. Question 3 tries down, up, left, right, so four presses use each key
                // once.
                game.Key(ANSWER_KEYS[static_cast<size_t>((q + press) % 4)]);
                game.Step();
            }
            ASSERT_EQ(module->GetState(), MODULE_STATE_ANSWERED) << q;
        }
        // After the tenth answer the series is over, and the game has to leave play mode by
        // itself.
        EXPECT_TRUE(game.StepUntil([&] { return game.App().GetMode() != APP_MODE_PLAY; }, 200));
    }
}

// ComparePictures keeps at most 31 characters of an answer text, whatever the dictionary holds.
TEST(AnalysisBadPackTest, LongAnswerTextsAreCut)
{
    harness::PlayGameOptions options;
    options.prepare = [&](const harness::TempFolder& folder) {
        // The dictionary is UTF-16; the first group's text grows to 40 characters.
        std::vector<uint8_t> bytes = harness::ReadBytes(harness::BuiltDataFile("dictionary.ini"));
        std::u16string text(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i) {
            // Joins two bytes into one unit, low byte first: 0x41, 0x00 becomes A. The loop
            // further down writes them back in the same order.
            text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        const std::u16string key = u"Answer_top=";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::u16string::npos);
        const size_t end = text.find(u'\r', at);
        // Replaces only what lies between the equals sign and the carriage return, so the line end
        // and the entries after it stay intact.
        text.replace(at + key.size(), end - at - key.size(), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
        std::vector<uint8_t> out;
        for (char16_t c : text) {
            out.push_back(static_cast<uint8_t>(c & 0xFF));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        ASSERT_TRUE(harness::WriteBytes(folder.File("dictionary.ini"), out));
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    game.Step();
    game.App().StartPlan(0, 26, 0);
    game.CloseHelp();
    GameModule* module = game.Controller().GetModule(26);
    ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600));
    // The kept 31 characters are the 26 letters and the digits 0 to 4. The screen and the module's
    // stored answer must be cut at the same place.
    EXPECT_EQ(game.Text(PLAY_ANSWER_TEXT_TOP), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(std::u16string(static_cast<ComparePicturesModule*>(module)->GetStoredAnswer(0)),
              u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

// Allocations counted while the hook is armed.
volatile bool counting = false;
// Volatile, so that the test reads the value the hook has written and not one kept from before.
volatile long allocations = 0;

// Once installed, this runs inside each allocation of the process, so it must not allocate
// anything itself. The flag limits the count to the stretch under test.
void CountAllocation(const volatile void*, size_t)
{
    if (counting) {
        allocations = allocations + 1;
    }
}

// Hooks are installed as a pair; frees do not matter to the count.
void IgnoreFree(const volatile void*) {}

TEST(AnalysisFramesTest, SteadyPlayAllocatesNothingPerFrame)
{
    // The declaration is weak, so its address is null when no sanitizer runtime is linked, and
    // calling it would crash.
    if (__sanitizer_install_malloc_and_free_hooks == nullptr) {
        GTEST_SKIP() << "allocation hooks come with the sanitizer build";
    }
    // Installed hooks stay for the life of the process. A second installation, as when the test is
    // repeated, would count each allocation twice.
    static bool installed = false;
    if (!installed) {
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
        installed = true;
    }
    for (const Exercise& e : EXERCISES) {
        SCOPED_TRACE("game " + std::to_string(e.gameIndex));
        harness::PlayGameOptions options;
        options.profile = "wvga-480x800";
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        game.Step();
        const int32_t place = PlaceOfLevel(game.Controller(), e.gameIndex, e.level);
        game.App().StartPlan(0, e.gameIndex, place);
        game.CloseHelp();
        GameModule* module = game.Controller().GetModule(e.gameIndex);
        ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600));
        // Past the panel's slide, and every glyph text drawn once.
        game.Step(80);
        Surface* target = game.App().GetDisplay()->GetDrawSurface();
        // The hook sees an allocation made here.
        counting = true;
        // Proves that the hook works, since a dead hook would also report zero below. The vector
        // and its storage are separate allocations, hence at least 1 and no exact number.
        std::vector<int>* probe = new std::vector<int>(3);
        counting = false;
        delete probe;
        ASSERT_GE(allocations, 1);
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 100; ++frame) {
            // Calls the drawing and the frame update directly, without the harness's Step, so that
            // only their allocations are counted.
            game.Forms().Draw(target);
            game.Controller().UpdateFrame(target);
        }
        // Disarmed before the checks, because the test framework may allocate while it reports.
        counting = false;
        EXPECT_EQ(allocations, 0);
        // The question must still be open, or the counted frames would not all have been steady
        // play.
        EXPECT_EQ(module->GetState(), MODULE_STATE_ASKING);
    }
}

}  // namespace
