// The help box in play, frame by frame through the application: a series that opens with the exercise's help over
// the question built behind it, the slide and the exercise's fade-in, pages turned and the box closed by keys and
// taps, the help button during a series and during feedback, a pack without the help form, and the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"
#include "tests/support/scripted_exercise.h"

namespace {

using harness::ExerciseScript;
using harness::PlayGame;
using harness::ScriptedExercise;

constexpr int GAME = 0;

// Three pages; the first is longer than the typing sound's lead.
constexpr const char16_t* THREE_PAGES = u"Add the two numbers up.#Tap the answer.#Ten make a series.";

// The dictionary of these tests: the exercise's name, assignment and help.
void WriteTexts(const harness::TempFolder& folder, const std::u16string& help)
{
    const std::u16string text = u"[Calculate]\r\nName=Calculate\r\nDescription=Add them up\r\nHelp_a=" + help + u"\r\n";
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    ASSERT_TRUE(harness::WriteBytes(folder.File("dictionary.ini"), bytes));
}

class PlayHelpTest : public ::testing::Test {
protected:
    // A game on the built pack (or the prepared one) with the test's help text; the series not yet begun.
    void Start(const ExerciseScript& script = ExerciseScript(), const std::u16string& help = THREE_PAGES,
               std::function<void(const harness::TempFolder&)> prepare = nullptr,
               const char* profile = "pocketpc-240x320")
    {
        table = harness::ScriptedTable();
        table.Put(GAME, script);
        harness::PlayGameOptions options;
        options.profile = profile;
        options.table = table.Rows();
        options.prepare = [help, prepare](const harness::TempFolder& folder) {
            WriteTexts(folder, help);
            if (prepare) {
                prepare(folder);
            }
        };
        game = std::make_unique<PlayGame>(options);
        ASSERT_TRUE(game->Ready());
        ScriptedExercise::SetFrameSource(&frameStore);
        Step();
    }
    void TearDown() override
    {
        ScriptedExercise::SetFrameSource(nullptr);
        game.reset();
    }
    void Begin()
    {
        Sync();
        game->App().StartPlan(0, GAME, 0);
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            frameStore = game->Frame() + 1;
            game->Step();
        }
    }
    void Sync() { frameStore = game->Frame(); }
    // Key-downs until the box has closed.
    void CloseHelpByKeys()
    {
        for (int i = 0; i < 8 && Play().IsHelpOpen(); ++i) {
            game->KeyDown(VK_RETURN);
            Step();
        }
        ASSERT_FALSE(Play().IsHelpOpen());
    }
    void AnswerAndWait(LONG hit)
    {
        game->Tap(hit);
        Step(25);
    }
    ScriptedExercise& Exercise() const { return *static_cast<ScriptedExercise*>(game->Controller().GetModule(GAME)); }
    PlayController& Play() const { return game->Controller(); }
    LONG HelpForm() const { return FORM_PLAY_HELP + game->App().GetDisplayVariant(); }
    LONG ExerciseForm() const { return static_cast<LONG>(Exercise().GetFormId()); }
    AnswerTotals Totals() const
    {
        AnswerTotals totals;
        Play().GetAnswerTotals(&totals);
        return totals;
    }
    std::u16string Counter() const { return std::u16string(PlayController::GetDrawing().counterText.data()); }
    int Count(int32_t event) const { return Exercise().Count(harness::EXERCISE_CALL_EVENT, event); }

    harness::ScriptedTable table;
    std::unique_ptr<PlayGame> game;
    int frameStore = 0;
};

TEST_F(PlayHelpTest, TheSeriesOpensWithHelpOverTheQuestionBuiltAndPaused)
{
    Start();
    Begin();
    const int started = game->Frame();
    ASSERT_TRUE(Play().IsHelpOpen());
    EXPECT_EQ(Play().GetCountdown(), 0u);
    // Init, then the first question and its pause, all inside the start.
    const std::vector<harness::ExerciseCall>& calls = Exercise().Calls();
    std::vector<int32_t> events;
    for (const harness::ExerciseCall& call : calls) {
        if (call.kind == harness::EXERCISE_CALL_EVENT) {
            events.push_back(call.event);
            EXPECT_EQ(call.frame, started);
        }
    }
    EXPECT_EQ(events, (std::vector<int32_t>{MODULE_EVENT_INIT, MODULE_EVENT_NEW_QUESTION, MODULE_EVENT_PAUSE}));
    EXPECT_EQ(game->Text(PLAY_ANSWER_TEXT_TOP), u"") << "no answer shows through the box";
    EXPECT_EQ(game->Text(PLAY_ANSWER_TEXT_BOTTOM), u"");
    EXPECT_FALSE(game->Visible(PLAY_BACKDROP_SOURCE));
    EXPECT_EQ(game->HelpLines(), (std::vector<std::u16string>{u"Add the two numbers up."}));

    // The exercise updates behind the box with all five lamps lit, and nothing counts down.
    Step(60);
    EXPECT_EQ(Exercise().Count(harness::EXERCISE_CALL_UPDATE), 60);
    EXPECT_EQ(PlayController::GetDrawing().lampCount, 5);
    EXPECT_EQ(PlayController::GetDrawing().lampFill, 1000);
    EXPECT_EQ(Play().GetCountdown(), 0u);
    EXPECT_TRUE(Play().IsHelpOpen());
    EXPECT_EQ(Count(MODULE_EVENT_NEW_QUESTION), 1);
}

TEST_F(PlayHelpTest, ThePageTypesAfterTwentyFramesWithItsSound)
{
    Start();
    Begin();
    const int started = game->Frame();
    game->ClearSounds();
    for (int k = 1; k <= 40; ++k) {
        Step();
        ASSERT_EQ(game->HelpRevealed(), k <= 20 ? 0 : std::min(2 * (k - 20), 24)) << "frame " << k;
    }
    // 23 characters: the sound starts on the first typed frame and stops 12 characters before the end.
    std::vector<std::pair<int, int>> typing;  // frame, slot (-1: stop)
    for (const harness::SoundCall& call : game->Sounds()) {
        typing.emplace_back(call.frame - started, call.stop ? -1 : call.slot);
    }
    EXPECT_EQ(typing, (std::vector<std::pair<int, int>>{{21, SOUND_TYPING}, {27, -1}}));
}

TEST_F(PlayHelpTest, TheBoxSlidesInAndTheExerciseFadesInOnTheTwentiethFrameAfter)
{
    for (int keeps : {0, 1}) {
        SCOPED_TRACE("keeps its form visible: " + std::to_string(keeps));
        ExerciseScript script;
        script.keepsFormVisible = keeps;
        Start(script);
        Begin();
        const LONG form = ExerciseForm();
        EXPECT_EQ(game->FormAlpha(form), keeps ? 255u : 0u) << "transparent behind the box";
        // The model: from one height below, 70 percent of the way kept each frame, truncated.
        const ControlRect start = game->Rect(0, HelpForm());
        const LONG targetY = Play().GetHelpTargetY();
        LONG modelY = start.y;
        EXPECT_EQ(modelY, targetY + start.height);
        int moves = 0;
        while (modelY != targetY && moves < 100) {
            modelY = (30 * targetY + 70 * modelY) / 100;
            Step();
            ++moves;
            ASSERT_EQ(game->Rect(0, HelpForm()).y, modelY) << "move " << moves;
        }
        ASSERT_EQ(modelY, targetY);
        EXPECT_GT(moves, 3);
        // The frame after the last move is the first of the twenty; the fade begins at the end of the twentieth.
        for (int f = 1; f <= 20; ++f) {
            EXPECT_EQ(game->Forms().IsFormInTransition(form), 0) << "frame " << f;
            Step();
        }
        EXPECT_EQ(game->Forms().IsFormInTransition(form), keeps ? 0 : 1);
        Step(45);
        EXPECT_EQ(game->FormAlpha(form), 255u);
        EXPECT_EQ(game->Rect(0, HelpForm()).y, targetY);
        game.reset();
    }
}

TEST_F(PlayHelpTest, ASlideToATargetAboveTheScreenLandsExactly)
{
    Start(ExerciseScript(), THREE_PAGES, [](const harness::TempFolder& folder) {
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
                                         nullptr, [](uint32_t id, std::vector<harness::PackControl>& c) {
                                             if (id == uint32_t(FORM_PLAY_HELP + 1) && !c.empty()) {
                                                 c[0].y = -10;
                                                 c[0].height = 1;
                                             }
                                         }));
    });
    Begin();
    // From -9, (30 x -10 + 70 x -9) / 100 truncates back to -9: the step that gets nowhere arrives.
    EXPECT_EQ(Play().GetHelpY(), -9);
    Step();
    EXPECT_EQ(game->Rect(0, HelpForm()).y, -10);
    Step(21);
    EXPECT_EQ(game->Forms().IsFormInTransition(ExerciseForm()), 1) << "the exercise fades in";
}

TEST_F(PlayHelpTest, KeyDownsTurnThePagesAndTheLastStartsTheCountdown)
{
    Start();
    Begin();
    Step(30);
    EXPECT_EQ(game->HelpPage(), 0);
    game->KeyDown(VK_RETURN);
    Step();
    EXPECT_EQ(game->HelpPage(), 1);
    EXPECT_EQ(game->HelpLines(), (std::vector<std::u16string>{u"Tap the answer."}));
    EXPECT_EQ(game->HelpRevealed(), 2) << "the new page types from its start";
    // Key-ups do nothing while the box is open: no answer, no leaving.
    game->KeyUp(VK_UP);
    game->KeyUp(VK_ESCAPE);
    Step();
    EXPECT_EQ(Count(MODULE_EVENT_ANSWER), 0);
    EXPECT_EQ(game->App().GetMode(), APP_MODE_PLAY);
    EXPECT_EQ(game->HelpPage(), 1);
    game->KeyDown(VK_UP);
    Step();
    EXPECT_EQ(game->HelpPage(), 2);
    EXPECT_EQ(PlayController::GetDrawing().pressedAnswer, PRESSED_NONE);
    Exercise().ClearCalls();

    // The last page's key-down closes the box: Init runs again and the countdown starts in that frame.
    game->KeyDown(VK_RETURN);
    Step();
    EXPECT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(Count(MODULE_EVENT_INIT), 1);
    EXPECT_EQ(Play().GetCountdown(), PLAY_COUNTDOWN_FRAMES - 1);
    EXPECT_TRUE(game->Visible(PLAY_BACKDROP_SOURCE));
    EXPECT_EQ(Play().GetQuestionIndex(), 0u);
    EXPECT_EQ(Totals().answers, 0u);
    EXPECT_TRUE(game->HelpLines().empty());
    Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES) - 1);
    EXPECT_EQ(Count(MODULE_EVENT_NEW_QUESTION), 1);
    EXPECT_EQ(game->Text(PLAY_ANSWER_TEXT_TOP), u"11") << "the answers show once the box is gone";
    EXPECT_EQ(Counter(), u"1/10");
    AnswerAndWait(PLAY_ANSWER_HIT_UP);
    EXPECT_EQ(Totals().answers, 1u);
}

TEST_F(PlayHelpTest, BackOnTheLastPageClosesOnTheDownAndLeavesOnTheUp)
{
    Start();
    Begin();
    game->KeyDown(VK_BACK);
    Step();
    EXPECT_EQ(game->HelpPage(), 1) << "on an earlier page it only turns";
    game->KeyUp(VK_BACK);
    Step();
    EXPECT_EQ(game->App().GetMode(), APP_MODE_PLAY);
    game->KeyDown(VK_BACK);
    Step();
    EXPECT_EQ(game->HelpPage(), 2);
    game->KeyDown(VK_BACK);
    Step();
    EXPECT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(game->App().GetMode(), APP_MODE_PLAY);
    game->KeyUp(VK_BACK);
    Step();
    EXPECT_EQ(game->App().GetMode(), APP_MODE_MENUS);
    EXPECT_EQ(Play().GetModuleProgress(GAME)->playCount, 0) << "left without scoring";
}

TEST_F(PlayHelpTest, TapsWhileTheBoxIsOpen)
{
    enum Effect { TURNS, QUITS, LEAVES, REOPENS, NOTHING };
    struct Row {
        const char* what;
        LONG control;
        Effect effect;
    };
    const Row rows[] = {
        {"quit", PLAY_QUIT, QUITS},
        {"menus", PLAY_MENU_HIT, LEAVES},
        {"help", PLAY_HELP_HIT, REOPENS},
        {"restart", PLAY_RESTART_HIT, NOTHING},
        {"an answer", PLAY_ANSWER_HIT_UP, TURNS},
        {"empty screen", -1, TURNS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Start();
        Begin();
        Step(30);
        Exercise().ClearCalls();
        PlayController::GetDrawing().pressedAnswer = PRESSED_LEFT;
        // A stylus-down only clears the pressed look.
        Play().OnStylusDown(0, 0, game->GameForm(), row.control);
        EXPECT_EQ(PlayController::GetDrawing().pressedAnswer, PRESSED_NONE);
        EXPECT_EQ(game->HelpPage(), 0);
        Play().OnStylusUp(0, 0, game->GameForm(), row.control);
        EXPECT_EQ(game->App().IsQuitRequested(), row.effect == QUITS);
        EXPECT_EQ(game->App().GetMode(), row.effect == LEAVES ? APP_MODE_MENUS : APP_MODE_PLAY);
        EXPECT_EQ(Count(MODULE_EVENT_ANSWER), 0);
        EXPECT_EQ(Count(MODULE_EVENT_INIT), 0) << "the exercise is not selected again";
        if (row.effect != LEAVES) {
            EXPECT_TRUE(Play().IsHelpOpen());
            EXPECT_EQ(game->HelpPage(), row.effect == TURNS ? 1 : 0);
        }
        if (row.effect == REOPENS) {
            // A new box: its opening delay runs again before the first page types.
            Step(20);
            EXPECT_EQ(game->HelpRevealed(), 0);
            Step();
            EXPECT_EQ(game->HelpRevealed(), 2);
        }
        if (row.effect == NOTHING) {
            EXPECT_EQ(Play().GetQuestionIndex(), 0u);
            EXPECT_EQ(Play().GetCountdown(), 0u);
        }
        game.reset();
    }

    // On the last page a tap anywhere else closes the box into the countdown; a real tap on the play area.
    Start(ExerciseScript(), u"One page only.");
    Begin();
    Step(5);
    Exercise().ClearCalls();
    game->Tap(PLAY_AREA);
    Step();
    EXPECT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(Count(MODULE_EVENT_INIT), 1);
    EXPECT_EQ(Play().GetCountdown(), PLAY_COUNTDOWN_FRAMES - 1);
}

TEST_F(PlayHelpTest, TheHelpButtonDuringASeriesKeepsTheIndexAndTotals)
{
    Start(ExerciseScript(), u"One page only.");
    Begin();
    CloseHelpByKeys();
    Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES));
    for (int q = 0; q < 3; ++q) {
        Step(2);
        AnswerAndWait(PLAY_ANSWER_HIT_UP);
    }
    Step(2);
    ASSERT_EQ(Play().GetQuestionIndex(), 3u);
    ASSERT_EQ(Totals().answers, 3u);
    Exercise().ClearCalls();
    game->Tap(PLAY_HELP_HIT);
    Step();
    ASSERT_TRUE(Play().IsHelpOpen());
    EXPECT_EQ(game->FormAlpha(ExerciseForm()), 0u) << "the exercise goes transparent behind the box";
    EXPECT_EQ(game->Text(PLAY_ANSWER_TEXT_TOP), u"");
    EXPECT_EQ(game->HelpPage(), 0);
    EXPECT_EQ(game->HelpLines(), (std::vector<std::u16string>{u"One page only."}));
    Step(10);
    // An answer key does not reach the exercise: the key-down closes the box, the key-up finds it closed and
    // the countdown running.
    game->Key(VK_UP);
    Step();
    EXPECT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(Count(MODULE_EVENT_INIT), 1);
    EXPECT_EQ(Play().GetQuestionIndex(), 3u);
    EXPECT_EQ(Totals().answers, 3u) << "the question that was asked is dropped uncounted";
    EXPECT_EQ(Counter(), u"4/10");
    Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES) - 1);
    EXPECT_EQ(Count(MODULE_EVENT_NEW_QUESTION), 1);
    EXPECT_EQ(Counter(), u"4/10");
    AnswerAndWait(PLAY_ANSWER_HIT_UP);
    EXPECT_EQ(Totals().answers, 4u);
    EXPECT_EQ(Play().GetQuestionIndex(), 4u);
}

TEST_F(PlayHelpTest, HelpClosedDuringFeedbackFinishesItFirst)
{
    Start(ExerciseScript(), u"One page only.");
    Begin();
    CloseHelpByKeys();
    Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES) + 2);
    game->Tap(PLAY_ANSWER_HIT_UP);
    Step(3);
    ASSERT_GT(Play().GetFeedbackDelay(), 0u);
    game->Tap(PLAY_HELP_HIT);
    Step();
    ASSERT_TRUE(Play().IsHelpOpen());
    game->KeyDown(VK_RETURN);
    Step();
    ASSERT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(Play().GetFeedbackDelay(), 0u);
    EXPECT_EQ(Play().GetPause(), 0u);
    EXPECT_FALSE(game->Visible(PLAY_CORRECT_SIGN));
    EXPECT_EQ(Play().GetQuestionIndex(), 1u) << "the answered question is done";
    Exercise().ClearCalls();
    Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES) + 40);
    EXPECT_EQ(Play().GetQuestionIndex(), 1u) << "nothing moves the counter on behind the new question";
    EXPECT_EQ(Counter(), u"2/10");
    EXPECT_EQ(Count(MODULE_EVENT_NEW_QUESTION), 1);
    EXPECT_EQ(Exercise().Count(harness::EXERCISE_CALL_CLEAR_QUESTION), 0) << "nothing wipes the new question";
}

TEST_F(PlayHelpTest, HelpClosedAfterTheTenthAnswerEndsTheSeries)
{
    // Closed during the last feedback, and during the last pause.
    for (int wait : {3, 14}) {
        SCOPED_TRACE("closed " + std::to_string(wait) + " frames after the answer");
        Start(ExerciseScript(), u"One page only.");
        Begin();
        CloseHelpByKeys();
        Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES));
        for (int q = 0; q < 9; ++q) {
            Step(2);
            AnswerAndWait(PLAY_ANSWER_HIT_UP);
        }
        Step(2);
        game->Tap(PLAY_ANSWER_HIT_UP);
        Step(wait);
        ASSERT_EQ(Totals().answers, 10u);
        game->Tap(PLAY_HELP_HIT);
        Step();
        ASSERT_TRUE(Play().IsHelpOpen());
        Exercise().ClearCalls();
        game->KeyDown(VK_RETURN);
        Step();
        EXPECT_EQ(game->App().GetMode(), APP_MODE_MENUS) << "ten answers, never eleven";
        EXPECT_EQ(Count(MODULE_EVENT_INIT), 0);
        EXPECT_EQ(Totals().answers, 10u);
        EXPECT_EQ(Play().GetModuleProgress(GAME)->playCount, 1) << "scored as a finished series";
        game.reset();
    }
}

TEST_F(PlayHelpTest, APackWithoutTheHelpFormRunsFromTheCountdown)
{
    Start(ExerciseScript(), THREE_PAGES, [](const harness::TempFolder& folder) {
        ASSERT_TRUE(harness::RewritePack(
            harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
            [](uint32_t id) { return id < uint32_t(FORM_PLAY_HELP) || id > uint32_t(FORM_PLAY_HELP + 5); }, nullptr));
    });
    Begin();
    EXPECT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(Play().GetCountdown(), PLAY_COUNTDOWN_FRAMES);
    EXPECT_EQ(game->FormAlpha(ExerciseForm()), 255u) << "the exercise is never made transparent";
    Step(static_cast<int>(PLAY_COUNTDOWN_FRAMES));
    EXPECT_EQ(Count(MODULE_EVENT_NEW_QUESTION), 1);
    EXPECT_EQ(game->Text(PLAY_ANSWER_TEXT_TOP), u"11");
    // The help button has no box to open: the question goes on.
    game->Tap(PLAY_HELP_HIT);
    Step();
    EXPECT_FALSE(Play().IsHelpOpen());
    EXPECT_EQ(game->FormAlpha(ExerciseForm()), 255u);
    EXPECT_EQ(Count(MODULE_EVENT_INIT), 1);
    AnswerAndWait(PLAY_ANSWER_HIT_UP);
    EXPECT_EQ(Totals().answers, 1u);
}

using Screen = harness::DisplayVariant;

class PlayHelpScreenTest : public PlayHelpTest, public ::testing::WithParamInterface<Screen> {};

// The box over the game screen with a two-page text, its first page typed and the dots showing, presented through
// the real display and saved.
TEST_P(PlayHelpScreenTest, TheBoxOverTheGameScreen)
{
    Start(ExerciseScript(),
          u"Two numbers stand in the middle. Add them up and pick the sum among the four answers: tap it, or press "
          u"the key that points to it.^Be quick: the lamps show how much of the series' score is left.#Ten "
          u"questions make a series.",
          nullptr, GetParam().profile);
    ASSERT_EQ(game->App().GetDisplayVariant(), GetParam().variant);
    Begin();
    // The opening delay and the typing; a frame drawn with the page whole, in which the blinking dots are on.
    const TextBoxLayout& layout = TextBox::GetLayout();
    ASSERT_TRUE(game->StepUntil([&] { return game->HelpRevealed() >= layout.pageChars[0]; }, 200));
    Step();
    ASSERT_TRUE(game->StepUntil([&] { return (layout.blinkCounter / TEXT_BOX_BLINK_FRAMES) % 2 == 1; }, 30));
    ASSERT_TRUE(Play().IsHelpOpen());
    ASSERT_EQ(layout.pageCount, 2);
    ASSERT_EQ(game->HelpPage(), 0);
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/help-screens/";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(harness::SaveFrameBufferPng(folder + "variant" + std::to_string(GetParam().variant) + ".png"));

    // Every line of the page is drawn inside the box in the font's light ink.
    int w = 0, h = 0;
    const std::vector<uint16_t> image = harness::ScreenImage(&w, &h);
    const ControlRect area = game->Rect(3, HelpForm());
    int light = 0;
    std::set<int> rows;
    for (int y = std::max<LONG>(area.y, 0); y < area.y + area.height && y < h; ++y) {
        for (int x = std::max<LONG>(area.x, 0); x < area.x + area.width && x < w; ++x) {
            if (image[size_t(y) * w + x] == 0xFFFF) {
                ++light;
                rows.insert((y - area.y) / std::max(1, layout.lineHeight));
            }
        }
    }
    EXPECT_GT(light, 200);
    EXPECT_GE(rows.size(), size_t(layout.firstLine[1] - layout.firstLine[0]));
}

INSTANTIATE_TEST_SUITE_P(Variants, PlayHelpScreenTest, ::testing::ValuesIn(harness::DISPLAY_VARIANTS),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                             return std::string("variant") + std::to_string(screen.param.variant);
                         });

}  // namespace
