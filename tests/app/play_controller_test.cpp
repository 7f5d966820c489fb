// The play screen frame by frame: a whole series of a scripted exercise through the application, the countdown,
// feedback and pause, the counter, input, notices, the panel, scoring and progress, the game screen's pieces, bad
// data and the screens themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/glyph_strip_font.h"
#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/display.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "modules/game_module.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"
#include "tests/support/scripted_exercise.h"

namespace {

using harness::ExerciseScript;
using harness::PlayGame;
using harness::ScriptedExercise;

// Plays a scripted exercise through the real application and states in which frame each question,
// sound, sign and slide must come. The fixture builds a game, starts a series, closes the help box
// and steps frames; taps and keys go in between steps and take effect in the tests through the
// next one. Results are read from control visibility, answer totals, the exercise's recorded calls
// and the settings bytes. Start comes before Begin, and Countdown before an answer. Score
// arithmetic, lamp drawing and the glyph font are tested without a running game.
constexpr int GAME = 0;  // the scripted exercise takes game index 0

// Every series opens with its help box: key-downs turn its pages and the one on the last page closes it, and the
// series goes on from the countdown as it would without help.
void CloseHelp(PlayController& play)
{
    const KeyList keys{};
    // The bound ends the loop even if the box never closes, so a failure shows in the test's
    // expectations and not as a hang.
    for (int i = 0; i < TEXT_BOX_LINES && play.IsHelpOpen(); ++i) {
        play.OnKeyDown(VK_RETURN, keys);
    }
}

// A game whose exercise 0 is scripted, started and one frame in.
class PlayTest : public ::testing::Test {
protected:
    // Builds the game from the script and runs its first frame. The script must be in the table
    // before the rows are handed over, and prepare receives the game's folder so that a test can
    // put its own dictionary or pack there. A failed ASSERT leaves this helper but not the test
    // that called it.
    void Start(const ExerciseScript& script = ExerciseScript(), const char* profile = "pocketpc-240x320",
               std::function<void(const harness::TempFolder&)> prepare = nullptr)
    {
        table.Put(GAME, script);
        harness::PlayGameOptions options;
        options.profile = profile;
        options.table = table.Rows();
        options.prepare = std::move(prepare);
        game = std::make_unique<PlayGame>(options);
        ASSERT_TRUE(game->Ready());
        frame = &frameStore;
        ScriptedExercise::SetFrameSource(&frameStore);
        game->Step();
    }
    void TearDown() override
    {
        // The exercise class holds a static pointer into this fixture. It is cleared here because
        // the fixture is destroyed after each test.
        ScriptedExercise::SetFrameSource(nullptr);
        game.reset();
    }
    // Starts the series at the n-th playable level.
    void Begin(int n = 0)
    {
        game->App().StartPlan(0, GAME, n);
        SkipHelp();
        // The exercise stamps its calls from frameStore, so it is brought level with the game
        // before the next step.
        Sync();
    }
    // Past the help box, with what it caused forgotten.
    void SkipHelp()
    {
        // A series that could not start leaves the application in the menus, with no help box to
        // close. The test then checks the mode itself.
        if (game->App().GetMode() != APP_MODE_PLAY) {
            return;
        }
        CloseHelp(Play());
        Exercise().ClearCalls();
        game->ClearSounds();
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Set ahead of the step, so that calls made inside it carry the number the game has
            // when the step is done. FrameOf and Frame can then be subtracted from each other.
            frameStore = game->Frame() + 1;
            game->Step();
        }
    }
    void Sync() { frameStore = game->Frame(); }
    // The cast holds because Start puts a scripted exercise at GAME. Other places may hold modules
    // of other types.
    ScriptedExercise& Exercise() const { return *static_cast<ScriptedExercise*>(game->Controller().GetModule(GAME)); }
    PlayController& Play() const { return game->Controller(); }
    std::u16string Counter() const { return std::u16string(PlayController::GetDrawing().counterText.data()); }
    // Runs the countdown out: the first question is then asked.
    void Countdown() { Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES)); }
    // Answers with the button's tap and runs feedback and pause out.
    void AnswerAndWait(LONG hit)
    {
        // One step takes the answer and the next question comes 24 frames after that, so 25 steps
        // end on the new question.
        game->Tap(hit);
        Step(25);
    }

    // Tests that start several games replace this with an empty table first, so that no script of
    // an earlier round stays in it.
    harness::ScriptedTable table;
    std::unique_ptr<PlayGame> game;
    // The exercise reads this through the pointer given in Start, so it must outlive the game's
    // last frame.
    int frameStore = 0;
    int* frame = nullptr;
};

TEST_F(PlayTest, TheFactoryBuildsTheTableInOrderWithItsFormsAndTexts)
{
    Start();
    // The built-in table, not the one this game runs with: the game has the scripted exercise at
    // place 0.
    const std::span<const ModuleTableRow> rows = GetModuleTable();
    ASSERT_EQ(rows.size(), 44u);
    EXPECT_STREQ(rows[0].key, "Calculate");
    EXPECT_STREQ(rows[43].key, "MovingTarget");
    // Categories run in blocks: 15 calculation, 9 memory, 12 analysis, 8 reaction.
    for (size_t i = 0; i < rows.size(); ++i) {
        // The blocks end at the running sums 15, 15 + 9 = 24, 24 + 12 = 36 and 36 + 8 = 44.
        const int32_t want = i < 15 ? CATEGORY_CALCULATION
                                    : (i < 24 ? CATEGORY_MEMORY : (i < 36 ? CATEGORY_ANALYSIS : CATEGORY_REACTION));
        EXPECT_EQ(rows[i].category, want) << rows[i].key;
    }
    const int variant = game->App().GetDisplayVariant();
    EXPECT_EQ(Play().GetModuleCount(), 44);
    // Starts at 1 because the scripted exercise stands at place 0 and need not match the built-in
    // row.
    for (int32_t i = 1; i < 44; ++i) {
        GameModule* module = Play().GetModule(i);
        ASSERT_NE(module, nullptr);
        // The forms of one exercise for the different displays have consecutive ids, so the
        // display variant is added to the row's offset.
        EXPECT_EQ(module->GetFormId(), 0x6000000u + variant + rows[static_cast<size_t>(i)].formOffset);
        const ModuleInfo* info = Play().GetModuleInfo(i);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->key.data(), rows[static_cast<size_t>(i)].key);
        EXPECT_GT(std::u16string(info->name.data()).size(), 0u) << info->key.data();
        EXPECT_LE(std::u16string(info->description.data()).size(), 95u);
        // A placeholder offers no level, so no plan can start it; a built exercise offers its own first level.
        EXPECT_EQ(Play().GetNthAvailableLevel(i, 0),
                  rows[static_cast<size_t>(i)].make == MakePlaceholderModule ? 10 : module->GetFirstLevel())
            << info->key.data();
        EXPECT_EQ(module->HasCategory(rows[static_cast<size_t>(i)].category), 1);
    }
    // One below the first index and one past the last: both must give null instead of reading
    // outside the table.
    EXPECT_EQ(Play().GetModuleInfo(-1), nullptr);
    EXPECT_EQ(Play().GetModuleInfo(44), nullptr);
    EXPECT_EQ(Play().GetModuleProgress(44), nullptr);
    EXPECT_EQ(game->App().GetModuleInfo(0)->index, 0);
}

TEST_F(PlayTest, NamesAreCutAt95Characters)
{
    Start(ExerciseScript(), "pocketpc-240x320", [](const harness::TempFolder& folder) {
        std::u16string text = u"[Calculate]\r\nName=" + std::u16string(120, u'n') + u"\r\nDescription=" +
                              std::u16string(100, u'd') + u"\r\n";
        std::vector<uint8_t> bytes;
        // The dictionary is written as little-endian UTF-16, low byte first: u'n' becomes 0x6E,
        // 0x00.
        for (char16_t c : text) {
            bytes.push_back(uint8_t(c & 0xFF));
            bytes.push_back(uint8_t(c >> 8));
        }
        ASSERT_TRUE(harness::WriteBytes(folder.File("dictionary.ini"), bytes));
    });
    // The name of 120 characters and the description of 100 are both over the limit and must end
    // at the same length.
    EXPECT_EQ(std::u16string(Play().GetModuleInfo(0)->name.data()), std::u16string(95, u'n'));
    EXPECT_EQ(std::u16string(Play().GetModuleInfo(0)->description.data()), std::u16string(95, u'd'));
}

TEST_F(PlayTest, TheNthAvailableLevelWalksTheOfferedLevels)
{
    struct Row {
        // A bit mask in which bit i offers level i. 0x0FC sets bits 2 to 7, so n = 0 is level 2
        // and n = 5 is level 7. 0x33F sets eight bits with a gap at 6 and 7, so n = 6 jumps to
        // level 8 and n = 8 runs out, giving 10.
        uint32_t levels;
        int32_t n, level;
    };
    const Row rows[] = {
        {0x0FC, 0, 2},  {0x0FC, 5, 7}, {0x0FC, 6, 10},  // levels 2..7
        {0x33F, 5, 5},  {0x33F, 6, 8}, {0x33F, 8, 10},  // 0..5, 8 and 9
        {0x000, 0, 10},
    };
    for (const Row& row : rows) {
        ExerciseScript script;
        script.levels = row.levels;
        table = harness::ScriptedTable();
        Start(script);
        EXPECT_EQ(Play().GetNthAvailableLevel(GAME, row.n), row.level) << std::hex << row.levels << " n " << row.n;
        // The old game goes before Start builds the next. Assigning the new pointer alone would
        // destroy the old game only after the new one was built, and two would be alive at once.
        game.reset();
    }
}

// The 42 countdown frames: which digit shows, its frame, the sounds, and the first question on the last.
TEST_F(PlayTest, TheCountdownShowsThreeTwoOneWithItsSoundsThenAsks)
{
    Start();
    Begin();
    ASSERT_EQ(game->App().GetMode(), APP_MODE_PLAY);
    ASSERT_EQ(Play().GetCountdown(), PLAY_COUNTDOWN_FRAMES) << "no help box: the series starts with the countdown";
    // Starts the records afresh, so that the counts and the four sounds below belong to the
    // countdown alone.
    Exercise().ClearCalls();
    game->ClearSounds();
    const LONG countdown = game->CountdownForm();
    // c is the count left after the step. It is 41 after the first and 0 after the forty-second.
    for (int c = 41; c >= 0; --c) {
        SCOPED_TRACE("c = " + std::to_string(c));
        Step();
        // Control 2 is the three, control 1 the two and control 0 the one. They own the counts 41
        // to 29, 28 to 15 and 14 to 0.
        const int digit = c >= 29 ? 2 : (c >= 15 ? 1 : 0);
        // Each digit disappears before its stretch is over: nothing shows at 32 to 29, at 18 to 15
        // and at 4 to 1.
        const bool shown = (c >= 33 && c <= 41) || (c >= 19 && c <= 28) || (c >= 5 && c <= 14);
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(game->Visible(d, countdown), c > 0 && shown && d == digit) << "digit " << d;
        }
        if (c > 0) {
            // The image moves on by one per frame, also while the digit is hidden. The three
            // starts at image 42 - 41 = 1, the two at 28 - 28 = 0 and the one at 14 - 14 = 0.
            const int image = digit == 2 ? 42 - c : (digit == 1 ? 28 - c : 14 - c);
            EXPECT_EQ(game->ImageIndex(digit, countdown), image);
        }
        const bool asked = Exercise().Count(harness::EXERCISE_CALL_EVENT, MODULE_EVENT_NEW_QUESTION) == 1;
        EXPECT_EQ(asked, c == 0);
        EXPECT_EQ(Exercise().Count(harness::EXERCISE_CALL_UPDATE), 0) << "no update while counting down";
    }
    const std::vector<harness::SoundCall>& sounds = game->Sounds();
    ASSERT_EQ(sounds.size(), 4u);
    // The frame before the countdown's first step. The count c is reached 42 - c frames later, so
    // the first sound at count 34 comes in frame 8, the second at 19 in frame 23 and the last at 5
    // in frame 37.
    const int start = game->Frame() - 42;
    // The first entry is a stop, sent in the same frame as the first countdown sound and ahead of
    // it.
    EXPECT_TRUE(sounds[0].stop);
    EXPECT_EQ(sounds[0].frame - start, 42 - 34);
    EXPECT_EQ(sounds[1].slot, SOUND_COUNTDOWN);
    EXPECT_EQ(sounds[1].frame, sounds[0].frame);
    EXPECT_EQ(sounds[2].slot, SOUND_COUNTDOWN);
    EXPECT_EQ(sounds[2].frame - start, 42 - 19);
    EXPECT_EQ(sounds[3].slot, SOUND_COUNTDOWN_LAST);
    EXPECT_EQ(sounds[3].frame - start, 42 - 5);
    EXPECT_TRUE(game->FormVisible(Play().GetCurrentFormId())) << "the exercise is visible after the countdown";
    EXPECT_EQ(game->FormAlpha(Play().GetCurrentFormId()), 255u);
}

TEST_F(PlayTest, AWholeSeriesRunsFrameByFrameAndIsRecorded)
{
    ExerciseScript script;
    // Button numbers follow the order of hits below: 1 up, 2 left, 3 right, 4 down. From the fifth
    // question on up is right, which makes the down key on odd q a wrong answer.
    script.rightButtons = {1, 2, 3, 4, 1, 1, 1, 1, 1, 1};
    Start(script);
    Begin();
    Countdown();
    const LONG hits[] = {PLAY_ANSWER_HIT_UP, PLAY_ANSWER_HIT_LEFT, PLAY_ANSWER_HIT_RIGHT, PLAY_ANSWER_HIT_DOWN};
    for (int q = 0; q < 10; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const std::string counter = std::to_string(q + 1) + "/10";
        EXPECT_EQ(Counter(), std::u16string(counter.begin(), counter.end())) << "the counter";
        // Three frames pass before the answer, so the timing below is measured from the answer and
        // not from the question.
        Step(3);
        // Taken before the answer. It serves below as the expected count less one and as the index
        // of the next question's call.
        const int asked = Exercise().Count(harness::EXERCISE_CALL_EVENT, MODULE_EVENT_NEW_QUESTION);
        // A right answer on the first four by tap, the rest by the matching key.
        if (q < 4) {
            game->Tap(hits[q]);
        } else {
            game->Key(q % 2 == 0 ? VK_UP : VK_DOWN);
        }
        Step();
        // The step that takes the answer counts as frame 0 for the distances below.
        const int answered = game->Frame();
        const bool right = q < 4 || q % 2 == 0;
        // The sign is drawn in the answer's frame and the nine after it; the tenth hides it after drawing.
        for (int s = 1; s <= 10; ++s) {
            EXPECT_EQ(game->Visible(right ? PLAY_CORRECT_SIGN : PLAY_WRONG_SIGN), s < 10) << "step " << s;
            if (s < 10) {
                Step();
            }
        }
        EXPECT_EQ(Play().GetFeedbackDelay(), 0u);
        EXPECT_FALSE(game->Visible(PLAY_CORRECT_SIGN));
        EXPECT_FALSE(game->Visible(PLAY_WRONG_SIGN));
        if (q == 9) {
            // Nine frames of feedback have passed and 15 of pause remain: 9 + 14 = 23 is still
            // play, and 24 ends the series.
            Step(14);
            EXPECT_EQ(game->App().GetMode(), APP_MODE_PLAY) << "one frame of pause left";
            Step();
            EXPECT_EQ(game->App().GetMode(), APP_MODE_MENUS) << "the series ends when the last pause runs out";
            EXPECT_EQ(game->Frame() - answered, 24);
            break;
        }
        // The same 15 frames as after the last question, but here they lead to a new question
        // instead of the menus.
        Step(15);
        EXPECT_EQ(Exercise().Count(harness::EXERCISE_CALL_EVENT, MODULE_EVENT_NEW_QUESTION), asked + 1);
        EXPECT_EQ(Exercise().FrameOf(harness::EXERCISE_CALL_EVENT, MODULE_EVENT_NEW_QUESTION, asked) - answered, 24)
            << "the next question comes in step 25";
    }
    // Seven right (four taps, three keys up), three wrong: scored and saved.
    AnswerTotals totals;
    Play().GetAnswerTotals(&totals);
    EXPECT_EQ(totals.answers, 10u);
    EXPECT_EQ(totals.correctAnswers, 7u);
    // The expected value comes from the controller's own function, so this part checks that the
    // score is stored and saved. The arithmetic has a test of its own below.
    const uint32_t percent = PlayController::SeriesScore(totals);
    EXPECT_EQ(Play().GetResultPercent(), percent);
    const ModuleProgress* progress = Play().GetModuleProgress(GAME);
    EXPECT_EQ(progress->bestPercent[0], static_cast<int32_t>(percent));
    EXPECT_EQ(progress->playCount, 1);
    // Three wrong answers keep the all-correct mark off, whatever the percentage.
    EXPECT_EQ(progress->allCorrect[0], 0);
    const std::vector<uint8_t> settings = game->SettingsBytes();
    ASSERT_EQ(settings.size(), CONFIG_FILE_SIZE);
    // Game 0 at level 0 is the first entry of the first record, so no game or level offset is
    // added.
    const size_t best = CFG_FIRST_RECORD_OFFSET + RECORD_PROGRESS_OFFSET + MODULE_PROGRESS_BEST_PERCENT;
    EXPECT_EQ(ReadInt32(settings.data() + best), static_cast<int32_t>(percent));
    EXPECT_EQ(ReadInt32(settings.data() + CFG_FIRST_RECORD_OFFSET + MODULE_PROGRESS_PLAY_COUNT), 1);
    // The summary for the result screen names the exercise.
    WCHAR name[MODULE_TEXT_SIZE];
    WCHAR time[MODULE_SUMMARY_TIME_SIZE];
    uint32_t correct = 0;
    int32_t answers = 0;
    // The last two outputs may be null when the caller does not want them. The percentage is the
    // return value.
    EXPECT_EQ(game->App().GetModuleSummary(name, time, &correct, &answers, nullptr, nullptr),
              static_cast<int>(percent));
    EXPECT_EQ(std::u16string(name), std::u16string(Play().GetModuleInfo(GAME)->name.data()));
    EXPECT_EQ(correct, 7u);
}

TEST_F(PlayTest, AnExerciseThatKeepsItsQuestionPausesThreeFrames)
{
    ExerciseScript script;
    // With 0 the old question stays on the screen until the next one replaces it, which shortens
    // the pause.
    script.clearsBetweenQuestions = 0;
    Start(script);
    Begin();
    Countdown();
    // The number so far is kept because clearing at the start of a series is not what is tested.
    const int clears = Exercise().Count(harness::EXERCISE_CALL_CLEAR_QUESTION);
    game->Tap(PLAY_ANSWER_HIT_UP);
    Step();
    const int answered = game->Frame();
    Step(12);
    // Nine frames of feedback and three of pause make 12, against 9 + 15 = 24 for an exercise that
    // clears its question.
    EXPECT_EQ(Exercise().FrameOf(harness::EXERCISE_CALL_EVENT, MODULE_EVENT_NEW_QUESTION, 1) - answered, 12)
        << "the next question comes in step 13";
    EXPECT_EQ(Exercise().Count(harness::EXERCISE_CALL_CLEAR_QUESTION), clears) << "no clearing between questions";
}

TEST_F(PlayTest, AnAnswerTheExerciseDecidesInItsUpdateIsTaken)
{
    ExerciseScript script;
    // The exercise settles its own answer in its fifth update, so the test sends no tap or key.
    script.decideAfterUpdates = 5;
    script.readyFromActivate = true;  // a second ready notice from inside the selection changes nothing
    Start(script);
    Begin();
    // The count is still full: the notice sent during the selection neither started the countdown
    // early nor ran part of it.
    EXPECT_EQ(Play().GetCountdown(), PLAY_COUNTDOWN_FRAMES);
    Countdown();
    // Updates start in the frame after the countdown, so five steps are five updates.
    Step(5);
    EXPECT_EQ(Play().GetFeedbackDelay(), PLAY_FEEDBACK_FRAMES) << "answered in the fifth update";
    AnswerTotals totals;
    Play().GetAnswerTotals(&totals);
    EXPECT_EQ(totals.correctAnswers, 1u);
    EXPECT_TRUE(game->Visible(PLAY_CORRECT_SIGN));
}

// Input: (event, key or control) -> the effect.
TEST_F(PlayTest, InputActsOnReleaseAndShowsThePressOnTheDown)
{
    // Rows with a key have -1 for the control, and rows with a control have 0 for the key. The
    // loop chooses the input by the key.
    struct Row {
        const char* what;
        int key;  // 0: a control instead
        LONG control;
        bool down;
        int32_t pressed;  // the look after the event
        int answers;      // answers taken
        int mode;
    };
    // A press changes the look and takes no answer; the release takes the answer and clears the
    // look. Keys outside the four arrows, Escape and Back leave both alone, and the help tap stays
    // in play mode.
    const Row rows[] = {
        {"key down left", VK_LEFT, -1, true, PRESSED_LEFT, 0, APP_MODE_PLAY},
        {"key down up", VK_UP, -1, true, PRESSED_UP, 0, APP_MODE_PLAY},
        {"key down other", 'A', -1, true, PRESSED_NONE, 0, APP_MODE_PLAY},
        {"key up right", VK_RIGHT, -1, false, PRESSED_NONE, 1, APP_MODE_PLAY},
        {"key up other", 'A', -1, false, PRESSED_NONE, 0, APP_MODE_PLAY},
        {"tap down on down", 0, PLAY_ANSWER_HIT_DOWN, true, PRESSED_DOWN, 0, APP_MODE_PLAY},
        {"tap down on left", 0, PLAY_ANSWER_HIT_LEFT, true, PRESSED_LEFT, 0, APP_MODE_PLAY},
        {"tap up on up", 0, PLAY_ANSWER_HIT_UP, false, PRESSED_NONE, 1, APP_MODE_PLAY},
        {"key up escape", VK_ESCAPE, -1, false, PRESSED_NONE, 0, APP_MODE_MENUS},
        {"key up back", VK_BACK, -1, false, PRESSED_NONE, 0, APP_MODE_MENUS},
        {"tap on menus", 0, PLAY_MENU_HIT, false, PRESSED_NONE, 0, APP_MODE_MENUS},
        {"tap on help", 0, PLAY_HELP_HIT, false, PRESSED_NONE, 0, APP_MODE_PLAY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        table = harness::ScriptedTable();
        Start();
        Begin();
        Countdown();
        Step(2);
        if (row.key != 0) {
            if (row.down) {
                game->KeyDown(row.key);
            } else {
                // A release row sends its press first without a frame between, so the single step
                // below handles both events.
                game->KeyDown(row.key);
                game->KeyUp(row.key);
            }
        } else if (row.down) {
            game->TapDown(row.control);
        } else {
            game->Tap(row.control);
        }
        Step();
        EXPECT_EQ(PlayController::GetDrawing().pressedAnswer, row.pressed);
        AnswerTotals totals;
        Play().GetAnswerTotals(&totals);
        EXPECT_EQ(static_cast<int>(totals.answers), row.answers);
        EXPECT_EQ(game->App().GetMode(), row.mode);
        if (row.mode == APP_MODE_MENUS) {
            // Leaving halfway must not count as a played series, or an abandoned one would alter
            // the stored progress.
            EXPECT_EQ(Play().GetModuleProgress(GAME)->playCount, 0) << "left without scoring";
        }
        game.reset();
    }
}

// A restart during the feedback must not let the old delay and pause eat the new first question.
TEST_F(PlayTest, RestartDuringFeedbackStartsAFreshSeries)
{
    Start();
    Begin();
    Countdown();
    Step(2);
    game->Tap(PLAY_ANSWER_HIT_UP);
    // The answer's frame and two more, well within the feedback, so both the delay and the sign
    // are still active at the restart.
    Step(3);
    ASSERT_GT(Play().GetFeedbackDelay(), 0u);
    game->Tap(PLAY_RESTART_HIT);
    Step();
    // Delay and pause are both checked. Either one left running would later end in a move to the
    // next question.
    EXPECT_EQ(Play().GetFeedbackDelay(), 0u);
    EXPECT_EQ(Play().GetPause(), 0u);
    EXPECT_FALSE(game->Visible(PLAY_CORRECT_SIGN));
    AnswerTotals totals;
    Play().GetAnswerTotals(&totals);
    EXPECT_EQ(totals.answers, 0u);
    Exercise().ClearCalls();
    Countdown();
    // Longer than the 25 steps that feedback and pause need together. A leftover from the old
    // answer would have moved the series on by now.
    Step(40);
    EXPECT_EQ(Play().GetQuestionIndex(), 0u) << "the first question stays the first";
    EXPECT_EQ(Counter(), u"1/10");
    EXPECT_EQ(Exercise().Count(harness::EXERCISE_CALL_CLEAR_QUESTION), 0) << "nothing wipes the new question";
}

TEST_F(PlayTest, AnswersAreCountedUnderTheCategoryWithTheTimeSinceTheLastNotice)
{
    // The category is the bit constant a module carries, and the index is the place the statistics
    // use for it.
    struct Row {
        int32_t category;
        int index;  // the statistics' category index
    };
    const Row rows[] = {
        {CATEGORY_CALCULATION, 1}, {CATEGORY_MEMORY, 2}, {CATEGORY_ANALYSIS, 3}, {CATEGORY_REACTION, 4}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        ExerciseScript script;
        script.category = row.category;
        table = harness::ScriptedTable();
        Start(script);
        // A module without a category bit plays, but its answers count under no category.
        game->App().SetMode(APP_MODE_PLAY);
        // StartModule is called without a plan, which is why play mode is set by hand: SkipHelp
        // does nothing in another mode. The 10 is the number of questions.
        ASSERT_EQ(Play().StartModule(GAME, 0, 10, 1), 1);
        SkipHelp();
        // Read before the countdown, so that the difference to answered spans its 42 frames and
        // the four after it.
        const DWORD ready = TestGetClock();
        Countdown();
        Step(4);
        // Kept as a base, since only the increase caused by this answer is compared.
        const uint32_t timeBefore = game->App().GetCategoryTime(row.index);
        const DWORD answered = TestGetClock();
        game->Tap(PLAY_ANSWER_HIT_UP);
        Step();
        // Looks at the four categories and not just the expected one, so an answer counted twice
        // or in the wrong place fails.
        for (int index = 1; index <= 4; ++index) {
            EXPECT_EQ(game->App().GetStatistics().GetAnswers(index), index == row.index ? 1 : 0);
            EXPECT_EQ(game->App().GetStatistics().GetCorrectAnswers(index), index == row.index ? 1 : 0);
        }
        // Index 0 asks for the time of the categories together, so it says nothing about a module
        // without a category.
        if (row.index == 0) {
            game.reset();
            continue;
        }
        // The time runs from the ready notice: the countdown and reading time included.
        EXPECT_EQ(game->App().GetCategoryTime(row.index) - timeBefore, answered - ready);
        game.reset();
    }
}

TEST_F(PlayTest, ThePanelSlidesInHalvesAndTheAssignmentShowsOnlyWhileItIsIn)
{
    Start();
    Begin();
    const int32_t height = Play().GetPanelHeight();
    ASSERT_GT(height, 0);
    // The panel's place while it is out. Sliding in adds the panel's height to y.
    const LONG rest = game->Rect(PLAY_PANEL).y;
    Countdown();
    std::vector<int32_t> steps;
    LONG y = rest;
    // The limit of 20 frames stops the loop if the slide never finishes. The expectation on y
    // after it then reports where the panel stood.
    while (Play().GetPanelState() == PANEL_SLIDING_IN && steps.size() < 20) {
        EXPECT_EQ(Play().IsPanelShown(), 0);
        Step();
        steps.push_back(game->Rect(PLAY_PANEL).y - y);
        y = game->Rect(PLAY_PANEL).y;
    }
    EXPECT_EQ(y, rest + height);
    EXPECT_EQ(Play().IsPanelShown(), 1);
    // Each step is half of what is left, cut down but at least 1. From 40 that leaves 20, 10, 5,
    // 3, 2, 1 and 0, and one more frame with a step of 0 ends the slide. Other heights give other
    // steps, so just the end position is checked for them.
    if (height == 40) {
        EXPECT_EQ(steps, (std::vector<int32_t>{20, 10, 5, 2, 1, 1, 1, 0}));
    }
    // The first question read the height taken when the screen opened.
    for (const harness::ExerciseCall& call : Exercise().Calls()) {
        if (call.kind == harness::EXERCISE_CALL_PANEL_HEIGHT) {
            EXPECT_EQ(call.value, height);
        }
    }
    EXPECT_NE(Play().GetAssignmentText()[0], 0) << "the built texts give Calculate a description";
    game->Tap(PLAY_ANSWER_HIT_UP);
    Step();
    EXPECT_EQ(Play().IsPanelShown(), 0) << "an answer slides it out";
}

TEST_F(PlayTest, AnAutoHidingPanelHolds58FramesOnlyAfterTheCountdown)
{
    ExerciseScript script;
    script.autoHidesAssignment = 1;
    Start(script);
    Begin();
    Countdown();
    // The hold is counted from the first frame in which the panel is fully in, not from the
    // question.
    ASSERT_TRUE(game->StepUntil([&] { return Play().IsPanelShown() == 1; }, 30));
    int shown = 0;
    while (Play().IsPanelShown() == 1 && shown < 100) {
        // Counts before stepping, so the frame in which StepUntil stopped is the first of the 58.
        ++shown;
        Step();
    }
    EXPECT_EQ(shown, 58);
    game->Tap(PLAY_ANSWER_HIT_UP);
    // The next question comes in step 25, so this looks five frames into it, when a panel would
    // already be on its way in.
    Step(30);
    EXPECT_EQ(Play().GetPanelState(), PANEL_STILL) << "no panel at later questions";
    EXPECT_EQ(Play().IsPanelShown(), 0);
}

TEST(PlaySeriesScoreTest, MeanLessTenPerWrongAnswer)
{
    // The mean is turned into a sum below, because the totals hold the sum of scores over the
    // answers.
    struct Row {
        uint32_t answers, correct, mean, score;
    };
    // Two wrong answers take 20 off: 60 - 20 = 40. A result below zero becomes 0, as 35 - 40 does.
    // The deduction stops at 50, so seven wrong answers leave 58 - 50 = 8. A series without a
    // mistake gets at least 20 and at most 100, while one mistake already loses that minimum: 19 -
    // 10 = 9.
    const Row rows[] = {
        {10, 10, 73, 73}, {10, 8, 60, 40},  {10, 10, 12, 20}, {10, 6, 35, 0},
        {10, 3, 58, 8},   {10, 10, 19, 20}, {10, 9, 19, 9},   {10, 10, 130, 100},
    };
    for (const Row& row : rows) {
        AnswerTotals totals;
        totals.answers = row.answers;
        totals.correctAnswers = row.correct;
        totals.scoreSum = row.mean * row.answers;
        EXPECT_EQ(PlayController::SeriesScore(totals), row.score) << row.correct << " right, mean " << row.mean;
    }
}

TEST(PlayNextLevelTest, BandEdges)
{
    struct Row {
        uint32_t percent;
        int32_t level, next;
    };
    // Below 14 percent the level falls by two, from 14 by one, from 42 it stays, from 63 it rises
    // by one and from 87 by two. The result is held within 0 to 9: 13 percent at level 1 gives 0
    // and not -1, and 90 percent at level 9 stays at 9.
    const Row rows[] = {{13, 1, 0}, {14, 1, 0}, {14, 5, 4}, {41, 5, 4}, {42, 5, 5}, {62, 5, 5},
                        {63, 5, 6}, {86, 5, 6}, {87, 5, 7}, {90, 9, 9}, {0, 0, 0},  {13, 5, 3}};
    for (const Row& row : rows) {
        EXPECT_EQ(PlayController::NextLevel(row.percent, row.level), row.next) << row.percent << " at " << row.level;
    }
}

TEST_F(PlayTest, RecordScoreKeepsTheBestAndScoresTheDay)
{
    ExerciseScript script;
    script.levels = 0x0FC;  // levels 2..7: six playable
    Start(script);
    // The last argument is the all-correct mark. The second call has a lower score and a cleared
    // mark, so it shows that the two are stored by different rules.
    Play().RecordScore(GAME, 4, 80, 1);
    Play().RecordScore(GAME, 4, 50, 0);
    const ModuleProgress* progress = Play().GetModuleProgress(GAME);
    EXPECT_EQ(progress->bestPercent[4], 80) << "a lower score keeps the best";
    EXPECT_EQ(progress->allCorrect[4], 0) << "and overwrites all-correct";
    EXPECT_EQ(progress->playCount, 2);
    // The day's score uses the module's own level number: 100 % at level 7 of six levels is 133.
    struct Row {
        uint32_t levels;
        int32_t level;
        uint32_t percent;
        int32_t daily;
    };
    // The day's score is the percentage times level + 1 over the number of offered levels, cut
    // down. Level 2 of five gives 100 * 3 / 5 = 60, and level 7 of six gives 100 * 8 / 6 = 133. A
    // module that offers no level gives 0 and must not divide by it.
    const Row rows[] = {{0x01F, 4, 100, 100}, {0x01F, 2, 100, 60}, {0x0FC, 7, 100, 133}, {0x000, 0, 100, 0}};
    for (const Row& row : rows) {
        ExerciseScript s;
        s.levels = row.levels;
        table = harness::ScriptedTable();
        game.reset();
        Start(s);
        // Starts from empty statistics, so the average read below rests on this one score.
        game->App().GetStatistics().ClearStatistics();
        Play().RecordScore(GAME, row.level, row.percent, 1);
        int32_t average = 0;
        // Game 0 belongs to category 1, and 0 days back is the day just recorded.
        game->App().GetHistoryAverage(0, 1, &average);
        // A day with nothing but zeros is reported as 1, so the row that expects 0 has to look for
        // 1.
        EXPECT_EQ(average, row.daily == 0 ? 1 : row.daily) << std::hex << row.levels << " level " << row.level;
    }
    // Clamps: -1 is the last module and level 9.
    Play().RecordScore(-1, -1, 30, 0);
    EXPECT_EQ(Play().GetModuleProgress(43)->bestPercent[9], 30);
}

TEST_F(PlayTest, TrainingListsFromScriptedDraws)
{
    Start();
    struct Row {
        int candidates, length;
    };
    // The length depends on the number of modules with a plan score: 18 give a list of six, 17 a
    // list of three, and two give a list of two.
    for (const Row& row : {Row{18, 6}, Row{17, 3}, Row{2, 2}}) {
        // Only the scripted exercise and the placeholders: give the first n modules plan scores by hand, with
        // levels offered only by the scripted one, so use a table of scripted rows.
        harness::ScriptedTable many;
        for (int i = 0; i < 44; ++i) {
            ExerciseScript s;
            // Each row gets a key of its own, so the 44 modules can be told apart.
            s.key = "Scripted" + std::to_string(i);
            many.Put(i, s);
        }
        harness::PlayGameOptions options;
        options.table = many.Rows();
        game.reset();
        game = std::make_unique<PlayGame>(options);
        ASSERT_TRUE(game->Ready());
        for (int i = 0; i < row.candidates; ++i) {
            // The scores rise with the index, which makes module 0 the lowest. The highest, 10 +
            // 17 = 27, is still far below 50.
            Play().SetPlanScore(i, 10 + i);  // all at or below 50: none replaced
        }
        std::array<int32_t, MODULE_PLACES> list{};
        int32_t count = 0;
        Play().BuildTrainingList(0, list.data(), &count);
        EXPECT_EQ(count, row.length) << row.candidates << " candidates";
        EXPECT_EQ(list[0], 0) << "lowest plan score first";
    }
    // A score above 50 makes room for a fresh module, drawn by the generator.
    Play().SetPlanScore(0, 90);
    // Scripted draws replace the random numbers. The first two hit the modules already in play and
    // must be drawn again.
    TestScriptRand({0, 1, 40});
    std::array<int32_t, MODULE_PLACES> list{};
    int32_t count = 0;
    Play().BuildTrainingList(0, list.data(), &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[1], 40) << "the draws 0 and 1 are taken, 40 is fresh";
}

TEST_F(PlayTest, TestSeriesWarmUpsAreScoredOnTheirOwnModules)
{
    harness::ScriptedTable many;
    for (int i = 0; i < 44; ++i) {
        ExerciseScript s;
        s.key = "Scripted" + std::to_string(i);
        // Places 0, 18 and 27, which the test series visits, fall into three different categories.
        s.category = i < 15 ? CATEGORY_CALCULATION : (i < 24 ? CATEGORY_MEMORY : CATEGORY_ANALYSIS);
        many.Put(i, s);
    }
    harness::PlayGameOptions options;
    options.table = many.Rows();
    game = std::make_unique<PlayGame>(options);
    ASSERT_TRUE(game->Ready());
    game->App().StartTest(0, 1);
    EXPECT_EQ(Play().GetRunningTestModule(), 0);
    // Finishes and moves on by direct calls instead of playing. No question was answered, so the
    // score is 0.
    Play().FinishTestSeriesModule(0, nullptr, nullptr);
    Play().NextTestSeriesModule();
    EXPECT_EQ(Play().GetRunningTestModule(), 18) << "the second warm-up";
    Play().NextTestSeriesModule();
    EXPECT_EQ(Play().GetRunningTestModule(), 27);
    // Module 0 was finished before the series moved on, and the play is counted there and not on a
    // later warm-up.
    EXPECT_EQ(Play().GetModuleProgress(0)->playCount, 1);
    EXPECT_EQ(Play().GetModuleProgress(0)->planScore, 1) << "a score of 0 is kept as 1";
}

TEST_F(PlayTest, TheLampsShowTheScoreStillReachable)
{
    Start();
    Begin();  // level 0 of table 4: 3000 ms
    struct Row {
        int32_t elapsed, wrong, fill, count;
    };
    // The full 1000 is 100 for each of ten questions. An answer within the reference time of 3000
    // ms loses nothing, and twice that time costs half a question: 1000 - 50 = 950. Each wrong
    // answer costs 100, up to five of them, and a negative number counts as none. A lamp stands
    // for 200, with a part counted as a lamp: 500 needs three.
    const Row rows[] = {
        {0, 0, 1000, 5},   {3000, 0, 1000, 5}, {6000, 0, 950, 5},   {3000, 1, 900, 5},
        {3000, 5, 500, 3}, {3000, 6, 500, 3},  {3000, -2, 1000, 5},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Play().ComputeLampFill(row.elapsed, row.wrong), row.fill) << row.elapsed << " " << row.wrong;
        EXPECT_EQ(Play().ComputeLampCount(row.elapsed, row.wrong), row.count) << row.elapsed << " " << row.wrong;
    }
    // Ten wrong answers in, nothing left: a sliver of the first lamp until a wrong answer counts.
    for (int i = 0; i < 10; ++i) {
        // Ten zero results use up the series' questions, so no further points can be reached.
        Play().AddAnswerResult(0, 0, 0, 0);
    }
    // The fill is kept at 2 so that one lamp still counts. With a wrong answer it drops to 0 and
    // the lamp goes too.
    EXPECT_EQ(Play().ComputeLampFill(999999, 0), 2);
    EXPECT_EQ(Play().ComputeLampCount(999999, 0), 1);
    EXPECT_EQ(Play().ComputeLampFill(999999, 1), 0);
    EXPECT_EQ(Play().ComputeLampCount(999999, 1), 0);
}

// Synthetic lamps of distinct colours drawn by the rating panel into a plain surface.
TEST(PlayRatingPanelTest, LitUnlitAndPartLamps)
{
    // Declared first so that it is destroyed last, after the context, the display and the surfaces
    // that are built on it.
    harness::HeadlessDevice device;
    GraphicsContext context;
    ASSERT_TRUE(context.IsValid());
    Display display(&context);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RatingPanel";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"RatingPanel", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(display.Open(0x10, window, 0, 0, 0, 0, 16, 0), 0);
    // Makes a lamp-sized surface of one colour. EXPECT is used because ASSERT returns without a
    // value, which a lambda with a result cannot do.
    auto make = [&](COLORREF colour) {
        auto s = std::make_unique<Surface>(&context);
        EXPECT_EQ(s->Create(0, 20, 10), 0);
        const RECT all{0, 0, 20, 10};
        s->FillRectangle(&all, colour, 0, nullptr);
        return s;
    };
    auto lit = make(0x0000FF);
    auto unlit = make(0x00FF00);
    // White throughout, so the masks hide no part of a lamp and the columns can be counted over
    // its full width.
    auto mask = make(0xFFFFFF);
    auto target = make(0);
    // Created anew at the size of the row: the fifth lamp starts at 4 * 24 = 96 and ends at 116,
    // within 120.
    ASSERT_EQ(target->Create(0, 120, 10), 0);
    PlayScreenDrawing& d = PlayController::GetDrawing();
    // The drawing state is static and shared with the controller, so values from earlier tests are
    // wiped first.
    d = PlayScreenDrawing();
    d.litLamp = lit.get();
    d.litMask = mask.get();
    d.unlitLamp = unlit.get();
    d.unlitMask = mask.get();
    for (int i = 0; i < 5; ++i) {
        // Lamps 20 wide at a distance of 24 leave four columns between them. A lamp drawn too wide
        // would not be counted in its neighbour.
        d.lampPlaces[static_cast<size_t>(i)] = POINT{i * 24, 0};
    }
    d.lampWidth = 20;
    d.lampHeight = 10;
    auto litColumns = [&](int lamp) {
        int n = 0;
        for (int x = 0; x < 20; ++x) {
            COLORREF c = 0;
            target->ReadPixel(lamp * 24 + x, 5, &c);
            // The surface has 16-bit pixels with five bits of red, so 0xFF reads back as 0xF8.
            n += c == 0x0000F8 ? 1 : 0;
        }
        return n;
    };
    struct Row {
        int32_t count, fill;
        std::array<int, 5> lit;
        bool drawn;
    };
    // Each lamp covers 200 of the fill over 20 columns. 810 lights four lamps and 10 * 20 / 200 =
    // 1 column of the fifth, and 500 lights two and a half. A fill of 2 is less than a column, so
    // the lamp is drawn but unlit. A count above five draws nothing.
    const Row rows[] = {
        {5, 1000, {20, 20, 20, 20, 20}, true}, {5, 810, {20, 20, 20, 20, 1}, true}, {0, 0, {0, 0, 0, 0, 0}, true},
        {7, 1000, {0, 0, 0, 0, 0}, false},     {1, 2, {0, 0, 0, 0, 0}, true},       {3, 500, {20, 20, 10, 0, 0}, true},
    };
    for (const Row& row : rows) {
        const RECT all{0, 0, 120, 10};
        // The low bits of 0x80 are zero, so this grey survives the 16-bit pixels unchanged and
        // marks the places nothing was drawn on.
        target->FillRectangle(&all, 0x808080, 0, nullptr);
        d.lampCount = row.count;
        d.lampFill = row.fill;
        PlayController::DrawRatingPanel(target.get(), PLAY_LAMP_FIRST, nullptr);
        for (int lamp = 0; lamp < 5; ++lamp) {
            EXPECT_EQ(litColumns(lamp), row.lit[static_cast<size_t>(lamp)]) << row.count << "/" << row.fill;
        }
        COLORREF c = 0;
        target->ReadPixel(5, 5, &c);
        EXPECT_EQ(c != 0x808080, row.drawn) << "count " << row.count;
    }
    // The state still points at surfaces that die with this test, so the pointers are dropped
    // before anything else can draw with them.
    d = PlayScreenDrawing();
    display.Close();
    DestroyWindow(window);
    UnregisterClassW(u"RatingPanel", nullptr);
}

TEST(GlyphStripFontTest, RunsFromTheBlankAndTextsOfFiveGlyphs)
{
    harness::HeadlessDevice device;
    GraphicsContext context;
    Display display(&context);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"GlyphStrip";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"GlyphStrip", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(display.Open(0x10, window, 0, 0, 0, 0, 16, 0), 0);
    // 26 runs of 3 marked columns with one blank between: codes 32 to 57.
    Surface glyphs(&context);
    Surface alpha(&context);
    ASSERT_EQ(glyphs.Create(0, 26 * 4, 6), 0);
    ASSERT_EQ(alpha.Create(0, 26 * 4, 6), 0);
    const RECT all{0, 0, 26 * 4, 6};
    glyphs.FillRectangle(&all, 0x0000FF, 0, nullptr);
    alpha.FillRectangle(&all, 0, 0, nullptr);
    for (int g = 0; g < 26; ++g) {
        // The right and bottom edges are exclusive, so the run covers columns 0 to 2 of its four
        // and column 3 separates it from the next.
        const RECT run{g * 4, 0, g * 4 + 3, 5};
        alpha.FillRectangle(&run, 0xFFFFFF, 0, nullptr);
    }
    GlyphStripFont font;
    // Without the glyph picture the build reports failure, and the same object can still be built
    // afterwards.
    EXPECT_EQ(font.Build(nullptr, &alpha), 0);
    ASSERT_EQ(font.Build(&glyphs, &alpha), 1);
    EXPECT_EQ(font.GetSpan(32).x, 0);
    // The blank column belongs to the advance, so glyphs drawn one after another stay apart: 3 + 1
    // = 4.
    EXPECT_EQ(font.GetSpan(32).width, 4) << "the advance is the run and one column";
    // Glyphs follow the codes from 32 on: 47 - 32 = 15 runs lie before the slash and 57 - 32 = 25
    // before the nine.
    EXPECT_EQ(font.GetSpan(47).x, 15 * 4) << "the slash";
    EXPECT_EQ(font.GetSpan(57).x, 25 * 4) << "the nine";
    // The 26 runs end with code 57, so the colon at 58 has no glyph and a width of 0.
    EXPECT_EQ(font.GetSpan(58).width, 0) << "no glyph past the runs";

    Surface target(&context);
    ASSERT_EQ(target.Create(0, 40, 8), 0);
    const RECT t{0, 0, 40, 8};
    target.FillRectangle(&t, 0, 0, nullptr);
    // Five advances of four columns from x = 1 end at 21, inside the target. The two last
    // characters test a code above 127 and the first code without a run.
    font.Draw(&target, 1, 2, u"10/10\u00E9:");
    int inkColumns = 0;
    for (int x = 0; x < 40; ++x) {
        COLORREF c = 0;
        // Reads the row in which the text begins, where each glyph has its three columns marked.
        target.ReadPixel(x, 2, &c);
        inkColumns += c != 0 ? 1 : 0;
    }
    EXPECT_EQ(inkColumns, 5 * 3) << "five glyphs of three columns; codes above 127 and unknown codes draw nothing";
    display.Close();
    DestroyWindow(window);
    UnregisterClassW(u"GlyphStrip", nullptr);
}

TEST_F(PlayTest, TheLayoutMakesRoomForTheProfileBadge)
{
    // Profiles 1 and 2 have a badge each and 0 has none. 7 stands for the profiles beyond those
    // and is checked for the badges alone.
    for (int slot : {0, 1, 2, 7}) {
        SCOPED_TRACE("profile " + std::to_string(slot));
        table = harness::ScriptedTable();
        Start();
        game->App().SetProfileSlot(slot);
        Play().StartModule(GAME, 0, 10, 1);
        SkipHelp();
        const LONG width = game->Rect(PLAY_BACKDROP).width + 1;
        const LONG badge = slot == 1 ? PLAY_BADGE_FIRST : PLAY_BADGE_SECOND;
        // Without a badge the room to leave is 0, so the same sums below serve the three profiles.
        const LONG b = slot == 1 || slot == 2 ? game->Rect(badge).width : 0;
        EXPECT_EQ(game->Visible(PLAY_BADGE_FIRST), slot == 1);
        EXPECT_EQ(game->Visible(PLAY_BADGE_SECOND), slot == 2);
        if (slot <= 2) {
            const ControlRect menu = game->Rect(PLAY_MENU_UP);
            const ControlRect help = game->Rect(PLAY_HELP_UP);
            // Packed from the right edge: the badge, then the menu picture, then the help picture.
            // The up and down pictures of the menu share one place, or it would jump when pressed.
            EXPECT_EQ(menu.x, width - b - menu.width);
            EXPECT_EQ(menu.y, 0);
            EXPECT_EQ(game->Rect(PLAY_MENU_DOWN).x, menu.x);
            EXPECT_EQ(help.x, width - b - menu.width - help.width);
            // The signs take the corner next to the badge as well, each placed by its own width.
            EXPECT_EQ(game->Rect(PLAY_CORRECT_SIGN).x, width - b - game->Rect(PLAY_CORRECT_SIGN).width);
            EXPECT_EQ(game->Rect(PLAY_WRONG_SIGN).x, width - b - game->Rect(PLAY_WRONG_SIGN).width);
            if (b != 0) {
                EXPECT_EQ(game->Rect(badge).x, width - b);
            }
            // The hit areas stay, covering most of each picture in both places.
            const ControlRect menuHit = game->Rect(PLAY_MENU_HIT);
            const ControlRect helpHit = game->Rect(PLAY_HELP_HIT);
            EXPECT_LT(menuHit.x, menu.x + menu.width / 2);
            EXPECT_GT(helpHit.x + helpHit.width, help.x + help.width / 2);
        }
        game.reset();
    }
}

TEST_F(PlayTest, AssignmentKeysEmptyOrMissingClearTheText)
{
    Start();
    Begin();
    // Without a text at the start the first clearing below would prove nothing.
    ASSERT_NE(Play().GetAssignmentText()[0], 0);
    Play().SetAssignment("");
    EXPECT_EQ(Play().GetAssignmentText()[0], 0);
    // Puts a text back, so that the missing key has something to clear.
    Play().SetAssignment("Description");
    Play().SetAssignment("NoSuchKey");
    EXPECT_EQ(Play().GetAssignmentText()[0], 0);
    // The text is already empty here, so this shows that null is accepted and leaves it empty.
    Play().SetAssignment(nullptr);
    EXPECT_EQ(Play().GetAssignmentText()[0], 0);
}

TEST_F(PlayTest, ProgressRoundTripsThroughTheSettingsFileAndFollowsTheProfile)
{
    Start();
    Play().RecordScore(GAME, 3, 77, 1);
    Play().SetPlanScore(5, 42);
    Play().InitProgress(0);  // as every plan start does: the records carry their game index
    ASSERT_EQ(game->App().SaveProfile(0), 1);
    std::vector<uint8_t> settings = game->SettingsBytes();
    const size_t record = CFG_FIRST_RECORD_OFFSET;
    // Levels are stored as four-byte numbers, so level 3 lies 3 * 4 = 12 bytes in.
    EXPECT_EQ(ReadInt32(&settings[record + MODULE_PROGRESS_BEST_PERCENT + 12]), 77);
    EXPECT_EQ(ReadInt32(&settings[record + MODULE_PROGRESS_ALL_CORRECT + 12]), 1);
    // Records follow one another by game index, so game 5 begins five record sizes after the
    // first.
    EXPECT_EQ(ReadInt32(&settings[record + 5 * MODULE_PROGRESS_SIZE + MODULE_PROGRESS_GAME_INDEX]), 5);
    EXPECT_EQ(ReadInt32(&settings[record + 5 * MODULE_PROGRESS_SIZE + MODULE_PROGRESS_PLAN_SCORE]), 42);
    // The block has room for 50 records and 44 are in use. The loop runs from the end of the last
    // record to the field after the spare places.
    for (size_t at = record + 44 * MODULE_PROGRESS_SIZE; at < record + PROGRESS_BEST_RESULT_OFFSET; ++at) {
        ASSERT_EQ(settings[at], 0) << "places 44..49 stay zero";
    }
    // With null nothing is written and the call still returns the size.
    EXPECT_EQ(Play().SaveProgressBlock(nullptr), PROGRESS_BLOCK_SIZE);
    // Another profile replaces the progress; the first comes back with its own.
    game->App().SetProfileSlot(1);
    // The 0 is not the profile: the same call loads slot 1 here and slot 0 below, as chosen by
    // SetProfileSlot.
    ASSERT_EQ(game->App().LoadProfile(0), 1);
    // Profile 1 has no scores. A 77 here would mean that the first profile's progress had stayed
    // in memory.
    EXPECT_EQ(Play().GetModuleProgress(GAME)->bestPercent[3], 0);
    game->App().SetProfileSlot(0);
    ASSERT_EQ(game->App().LoadProfile(0), 1);
    // Read back from the settings file, since loading the other profile had replaced these values
    // in memory.
    EXPECT_EQ(Play().GetModuleProgress(GAME)->bestPercent[3], 77);
    EXPECT_EQ(Play().GetModuleProgress(5)->planScore, 42);
}

TEST_F(PlayTest, ExitDuringASeriesAndAfterOne)
{
    Start();
    Begin();
    Countdown();
    Step(3);
    // Exits three frames into a question, while the game screen is still open.
    game->Exit();  // the fonts are owned once: leaving the screen twice deletes nothing twice
    EXPECT_TRUE(game->Exited());
    game.reset();
    table = harness::ScriptedTable();
    Start();
    Begin();
    Countdown();
    for (int q = 0; q < 10; ++q) {
        // Each round ends on the next question, and the tenth ends in the menus, where the last
        // pause runs out.
        AnswerAndWait(PLAY_ANSWER_HIT_UP);
    }
    ASSERT_EQ(game->App().GetMode(), APP_MODE_MENUS);
    WCHAR name[MODULE_TEXT_SIZE];
    Play().GetCurrentModuleName(name);
    EXPECT_NE(name[0], 0) << "the module stays selected after the series";
    game->Exit();
}

TEST_F(PlayTest, APackWithoutTheCountdownGoesBackToTheMenus)
{
    Start(ExerciseScript(), "pocketpc-240x320", [](const harness::TempFolder& folder) {
        // The rule returns true for the ids to keep. Six consecutive ids are left out, 0x06000340
        // to 0x06000345.
        ASSERT_TRUE(harness::RewritePack(
            harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
            [](uint32_t id) { return id < 0x06000340u || id > 0x06000345u; }, nullptr));
    });
    // SkipHelp finds the application out of play mode and returns at once, so nothing here depends
    // on the exercise.
    Begin();
    EXPECT_EQ(game->App().GetMode(), APP_MODE_MENUS);
}

TEST_F(PlayTest, APackWithoutAGameScreenControlStillPlaysASeries)
{
    // Control indexes of the game screen that a series can do without. Index 53 is not among them
    // and has its own case at the end.
    const LONG controls[] = {0,  6,  9,  10, 14, 15, 16, 17, 18, 19, 20, 21, 23, 25, 26, 27, 28, 29, 31, 32,
                             34, 35, 37, 38, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 69, 70, 71};
    for (LONG missing : controls) {
        SCOPED_TRACE("without control " + std::to_string(missing));
        table = harness::ScriptedTable();
        Start(ExerciseScript(), "pocketpc-240x320", [missing](const harness::TempFolder& folder) {
            ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
                                             nullptr, [missing](uint32_t id, std::vector<harness::PackControl>& c) {
                                                 // Changes one form and leaves the others as they
                                                 // are. The size check keeps an index beyond the
                                                 // form's controls from writing outside the vector.
                                                 if (id == 0x06000071u && static_cast<size_t>(missing) < c.size()) {
                                                     // The control is replaced and not erased, so the
                                                     // controls after it keep their indexes.
                                                     c[static_cast<size_t>(missing)] =
                                                         harness::PackControl{0, 0, 0, 0, -1, missing};
                                                 }
                                             }));
        });
        // A short series is enough to reach every step of the frame.
        game->App().SetMode(APP_MODE_PLAY);
        // Two questions, so the series passes one change of question and one ending.
        ASSERT_EQ(Play().StartModule(GAME, 0, 2, 1), 1);
        SkipHelp();
        Countdown();
        for (int q = 0; q < 2; ++q) {
            // Answers by key, which does not rest on the place of a control that may be the
            // emptied one.
            game->Key(VK_UP);
            Step(25);
        }
        EXPECT_EQ(game->App().GetMode(), APP_MODE_MENUS);
        game.reset();
    }
    // Without the assignment font no series starts.
    table = harness::ScriptedTable();
    Start(ExerciseScript(), "pocketpc-240x320", [](const harness::TempFolder& folder) {
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
                                         nullptr, [](uint32_t id, std::vector<harness::PackControl>& c) {
                                             if (id == 0x06000071u) {
                                                 // Emptied in place like the others, but the result
                                                 // differs: the start fails and the application
                                                 // returns to the menus.
                                                 c[53] = harness::PackControl{0, 0, 0, 0, -1, 53};
                                             }
                                         }));
    });
    Begin();
    EXPECT_EQ(game->App().GetMode(), APP_MODE_MENUS);
}

using Screen = harness::DisplayVariant;

// Runs its test once per display variant. The game is local to the test, because its profile comes
// from the parameter.
class PlayScreenTest : public ::testing::TestWithParam<Screen> {
protected:
    void TearDown() override { ScriptedExercise::SetFrameSource(nullptr); }
};

// The countdown, a question (answers, lamps, counter, the panel in with its text) and the right sign, presented
// through the real display and saved.
TEST_P(PlayScreenTest, CountdownQuestionAndSignOnTheScreen)
{
    harness::ScriptedTable table;
    table.Put(GAME, ExerciseScript());
    harness::PlayGameOptions options;
    options.profile = GetParam().profile;
    options.table = table.Rows();
    PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    ASSERT_EQ(game.App().GetDisplayVariant(), GetParam().variant);
    game.Step();
    game.App().StartPlan(0, GAME, 0);
    // Called directly instead of through SkipHelp, as no recorded calls or sounds are checked
    // here.
    CloseHelp(game.Controller());
    // The pictures go to the build folder. The test checks that they could be written and leaves
    // their look to a person.
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/play-screens/";
    std::filesystem::create_directories(folder);
    const std::string name = folder + "variant" + std::to_string(GetParam().variant);
    // Counts the distinct colours on the screen. A screen that stayed blank has a single one.
    auto colours = [] {
        int w = 0, h = 0;
        const std::vector<uint16_t> image = harness::ScreenImage(&w, &h);
        return std::set<uint16_t>(image.begin(), image.end()).size();
    };
    // 42 - 20 = 22 is left on the count, which lies in 28 to 19, where the two is visible.
    game.Step(20);
    EXPECT_TRUE(harness::SaveFrameBufferPng(name + "-countdown.png"));
    EXPECT_GT(colours(), 6u);
    // 22 frames finish the countdown and ten more let the panel slide in, which takes eight steps
    // at a height of 40.
    game.Step(22 + 10);
    ASSERT_EQ(game.Controller().IsPanelShown(), 1);
    EXPECT_TRUE(harness::SaveFrameBufferPng(name + "-question.png"));
    // The assignment text is drawn in black on the panel where it starts.
    int w = 0, h = 0;
    const std::vector<uint16_t> image = harness::ScreenImage(&w, &h);
    const ControlRect place = game.Rect(PLAY_ASSIGNMENT_PLACE);
    int black = 0;
    // Looks at a strip of 120 by 16 pixels from the text's corner, cut off at the screen's edges
    // so that no read leaves the image.
    for (int y = place.y; y < place.y + 16 && y < h; ++y) {
        for (int x = place.x; x < place.x + 120 && x < w; ++x) {
            // A 16-bit pixel of 0 is pure black. More than 20 of them are asked for, so that a few
            // stray dark pixels do not pass as text.
            black += image[size_t(y) * w + x] == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(black, 20) << "the assignment text";
    EXPECT_EQ(game.Text(PLAY_ANSWER_TEXT_TOP), u"11");
    game.Tap(PLAY_ANSWER_HIT_UP);
    // The first step takes the answer and the second is still within the nine further steps of
    // feedback, so the sign is in the picture.
    game.Step(2);
    EXPECT_TRUE(game.Visible(PLAY_CORRECT_SIGN));
    EXPECT_TRUE(harness::SaveFrameBufferPng(name + "-right.png"));
}

INSTANTIATE_TEST_SUITE_P(Variants, PlayScreenTest, ::testing::ValuesIn(harness::DISPLAY_VARIANTS),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the variant's number is used and not the profile
                             // name with its hyphen.
                             return std::string("variant") + std::to_string(screen.param.variant);
                         });

}  // namespace
