// The earlier menus through real play: a test series started from the play menu and from the tutorial, an exercise
// chosen in the selection table at its n-th offered level, an empty training list, back out of a series, and one
// series of Calculate answered to its end.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "menus_earlier/menu_controller.h"
#include "menus_earlier/selection_table.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"
#include "tests/support/exercise_harness.h"

namespace {

// The exercise's index as the play controller counts modules; it also serves as the chosen game
// when the series is started.
constexpr int32_t GAME_CALCULATE = 0;
// This array and ANSWER_HITS run in the same order, top, left, right, bottom, so the position of a
// text found here is the position of the area to tap. Reordering one without the other would tap
// wrong answers.
constexpr LONG ANSWER_TEXTS[4] = {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT,
                                  PLAY_ANSWER_TEXT_BOTTOM};
constexpr LONG ANSWER_HITS[4] = {PLAY_ANSWER_HIT_UP, PLAY_ANSWER_HIT_LEFT, PLAY_ANSWER_HIT_RIGHT, PLAY_ANSWER_HIT_DOWN};

class RealPlayTest : public ::testing::Test {
protected:
    // A named profile with three days of history, past the splash on the main menu.
    void Begin(bool named = true)
    {
        // The options are built here rather than in a constructor because the tests differ in
        // whether the profile has a name. Each test has to call Begin before it uses the host.
        harness::EarlierHostOptions options;
        options.realPlay = true;
        options.block = harness::MakeBlock(named ? std::vector<std::pair<int, std::u16string>>{{0, u"ANNA"}}
                                                 : std::vector<std::pair<int, std::u16string>>{},
                                           {named ? 3 : 0, 0, 0, 0}, 0, 0);
        host = std::make_unique<harness::EarlierHost>(options);
        ASSERT_TRUE(host->Ready());
        host->SkipSplash();
    }
    PlayController& Play() const { return host->Play(); }
    int Mode() const { return host->App()->GetMode(); }
    bool Asking() const
    {
        // The current module is asked only during play; in the menus there is no question to wait
        // for.
        if (Mode() != APP_MODE_PLAY) {
            return false;
        }
        GameModule* module = Play().GetModule(Play().GetCurrentGameIndex());
        // The asking state alone is not enough: a countdown, the feedback on the last answer, a
        // pause or an open help box can still hold back input, so all of them have to be over.
        return module != nullptr && module->GetState() == MODULE_STATE_ASKING && Play().GetCountdown() == 0 &&
               Play().GetFeedbackDelay() == 0 && Play().GetPause() == 0 && !Play().IsHelpOpen();
    }
    // Steps until a question takes answers; an open help box is closed as a player does, a key-down a page.
    bool UntilAsking(int limit = 900)
    {
        bool held = false;
        // The loop also ends when play does, so false means either that the limit ran out or that
        // the series is over. The Calculate test uses the latter to stop answering.
        for (int i = 0; i < limit && Mode() == APP_MODE_PLAY; ++i) {
            if (Asking()) {
                // The key is let go, and a frame run, before the caller goes on, so no test begins
                // its own input with Return still held down.
                if (held) {
                    host->KeyUp(VK_RETURN);
                    host->Step();
                }
                return true;
            }
            if (Play().IsHelpOpen()) {
                // A key that is already down is released first, so that every pass makes a new
                // key-down and the help moves on.
                if (held) {
                    host->KeyUp(VK_RETURN);
                }
                host->KeyDown(VK_RETURN);
                held = true;
            }
            host->Step();
        }
        return Asking();
    }
    std::u16string Text(LONG form, LONG control) const
    {
        const ControlWidget* widget = host->Forms().GetTable()->FindWidget(form, control);
        // A control that is not there and one without text both give an empty string, which the
        // callers then treat as unreadable.
        return widget != nullptr && widget->GetText() != nullptr ? std::u16string(widget->GetText()) : std::u16string();
    }
    // The button whose number is the shown sum's value; 0 when the line or the answers cannot be read.
    int RightCalculateButton() const
    {
        GameModule* module = Play().GetModule(GAME_CALCULATE);
        if (module == nullptr) {
            return 0;
        }
        std::vector<harness::EquationToken> t;
        // A sum has to be three parts, number, operator, number. With 7 + 5 the value is 12, and
        // if the third answer shows 12 the result is 3, one more than its place in the array.
        if (!harness::ReadEquation(Text(static_cast<LONG>(module->GetFormId()), 2), &t) || t.size() != 3) {
            return 0;
        }
        const std::optional<int64_t> value = harness::Evaluate({t[0].number, t[2].number}, {t[1].op});
        // If the sum has no value the loop does not run at all, and the method reports 0 like the
        // other unreadable cases.
        for (int b = 0; b < 4 && value; ++b) {
            if (harness::ReadNumber(Text(FORM_PLAY_SCREEN + host->Variant(), ANSWER_TEXTS[b])) == *value) {
                return b + 1;
            }
        }
        return 0;
    }
    // The host's StartPlan call (real play loads the profile after it).
    harness::HostCall PlanCall() const
    {
        // The search starts at the front and takes the first match, so a test must clear the calls
        // before the key whose StartPlan it wants to see.
        for (const harness::HostCall& call : host->calls) {
            if (call.name == "StartPlan") {
                return call;
            }
        }
        return harness::HostCall{};
    }
    std::unique_ptr<harness::EarlierHost> host;
};

TEST_F(RealPlayTest, ATestSeriesFromThePlayMenuRunsAndBackLeavesItForThePlayMenu)
{
    Begin();
    host->Menu().SetMenuState(MENU_STATE_PLAY, 1);
    host->Key(VK_F2);
    ASSERT_EQ(Mode(), APP_MODE_PLAY);
    EXPECT_EQ(Play().GetPlanKind(), PLAN_TEST_SERIES);
    // Its first module is a calculation exercise at the plan level.
    ASSERT_TRUE(UntilAsking());
    EXPECT_TRUE(Play().ModuleHasCategory(Play().GetCurrentGameIndex(), CATEGORY_CALCULATION));
    EXPECT_EQ(MenuController::Held().pendingReturn, MENU_RETURN_TEST);
    host->Key(VK_ESCAPE);
    // Escape ends the series; the frame after it gives the menus their turn to handle the return,
    // which clears the pending kind.
    host->Step();
    ASSERT_EQ(Mode(), APP_MODE_MENUS);
    EXPECT_EQ(host->App()->GetLastEndGameAborted(), 1);
    EXPECT_EQ(host->Menu().GetState(), MENU_STATE_PLAY);
    EXPECT_EQ(MenuController::Held().pendingReturn, MENU_RETURN_NONE);
    LegacyMenuBlock b;
    std::memcpy(&b, host->block.data(), sizeof b);
    EXPECT_EQ(b.records[0].historyCount, 3) << "a test left early records no day";
}

TEST_F(RealPlayTest, TheTutorialsTestStartsWithItsWarmUpOnTheFirstExercise)
{
    Begin(false);
    ASSERT_EQ(host->Menu().GetTutorialMode(), 1);
    // The keys stop once step 3 is reached or play has begun, so no stray key gets into the test;
    // ten is only a cap against a tutorial that does not move on.
    for (int i = 0; i < 10 && host->Menu().GetTutorialStep() < 3 && Mode() == APP_MODE_MENUS; ++i) {
        host->Key('X');
    }
    ASSERT_EQ(Mode(), APP_MODE_PLAY);
    EXPECT_EQ(Play().GetPlanKind(), PLAN_TEST_SERIES);
    EXPECT_EQ(Play().GetCurrentGameIndex(), 0) << "the first warm-up";
    EXPECT_EQ(host->Menu().IsPreviewShown(), 0) << "the preview was ended first";
    ASSERT_TRUE(UntilAsking());
    // Leaving the test leaves the tutorial.
    host->Key(VK_ESCAPE);
    host->Step();
    ASSERT_EQ(Mode(), APP_MODE_MENUS);
    EXPECT_EQ(host->Menu().GetTutorialMode(), 0);
}

TEST_F(RealPlayTest, AnExerciseChosenInTheTableStartsAtItsNthOfferedLevel)
{
    Begin();
    host->Menu().SetMenuState(MENU_STATE_SELECT, 1);
    // This refers to the live state, so the checks below see what each key has changed.
    const SelectionState& s = SelectionTable::State();
    // Two steps right bring the focus to the level column, and two steps down go from row 0 to row
    // 2.
    host->Key(VK_RIGHT);
    host->Key(VK_RIGHT);
    host->Key(VK_DOWN);
    host->Key(VK_DOWN);
    ASSERT_EQ(s.focus, SELECTION_FOCUS_LEVEL);
    ASSERT_EQ(s.levelRow, 2);
    // The game is read before Return, while the table's lists and row still describe the choice.
    const int32_t game = s.lists[0][static_cast<size_t>(s.exerciseRow)]->index;
    host->ClearCalls();
    host->Key(VK_RETURN);
    ASSERT_EQ(host->CountCalls("StartPlan"), 1);
    EXPECT_EQ(PlanCall().b, game);
    EXPECT_EQ(PlanCall().c, 2);
    ASSERT_EQ(Mode(), APP_MODE_PLAY);
    EXPECT_EQ(Play().GetPlanKind(), PLAN_SINGLE_MODULE);
    EXPECT_EQ(Play().GetCurrentGameIndex(), game);
    // The call carries the row, 2, not the level itself. The play controller turns it into the
    // third level offered for this exercise, counting from 0.
    EXPECT_EQ(Play().GetLevel(), Play().GetNthAvailableLevel(game, 2));
    ASSERT_TRUE(UntilAsking());
    // Back leaves the series for the training menu, as a left series.
    host->Key(VK_ESCAPE);
    host->Step();
    ASSERT_EQ(Mode(), APP_MODE_MENUS);
    EXPECT_EQ(host->App()->GetLastEndGameAborted(), 1);
    EXPECT_EQ(host->Menu().GetState(), MENU_STATE_TRAINING);
}

TEST_F(RealPlayTest, AnEmptyTrainingListReturnsToTheTrainingMenu)
{
    Begin();
    // No exercise has a plan score yet: the list has nothing in it.
    host->Menu().SetMenuState(MENU_STATE_TRAINING, 1);
    host->ClearCalls();
    host->Key(VK_F1);
    ASSERT_EQ(host->CountCalls("StartPlan"), 1);
    EXPECT_EQ(PlanCall().a, 1);
    // One frame is enough: the plan found nothing to play, counts as left, and the menus take the
    // return at once.
    host->Step();
    EXPECT_EQ(Mode(), APP_MODE_MENUS) << "no empty play screen";
    EXPECT_EQ(host->App()->GetLastEndGameAborted(), 1);
    EXPECT_EQ(host->Menu().GetState(), MENU_STATE_TRAINING);
    EXPECT_EQ(MenuController::Held().pendingReturn, MENU_RETURN_NONE);
}

TEST_F(RealPlayTest, OneSeriesOfCalculateAnsweredToItsEndShowsItsResult)
{
    Begin();
    // RestartLastGame repeats the held choice, so the exercise and level are put there as if they
    // had been picked in the table.
    MenuController::Held().chosenGame = GAME_CALCULATE;
    MenuController::Held().chosenLevel = 0;
    host->Menu().SetMenuState(MENU_STATE_GAME_RESULT, 1);
    host->Menu().RestartLastGame();
    ASSERT_EQ(Mode(), APP_MODE_PLAY);
    ASSERT_EQ(Play().GetCurrentGameIndex(), GAME_CALCULATE);
    int answered = 0;
    // The cap of 20 keeps the loop finite if the series does not end; normally UntilAsking returns
    // false after the last answer, and the count is checked below.
    while (answered < 20 && UntilAsking()) {
        const int button = RightCalculateButton();
        ASSERT_NE(button, 0) << "question " << answered;
        // The button counts from 1 and the array from 0. The tap takes the form's base number,
        // whereas reading the answers needs the variant added.
        host->TapControl(FORM_PLAY_SCREEN, ANSWER_HITS[button - 1]);
        ++answered;
    }
    // Play closes some frames after the last answer, so the test waits for the menus and then runs
    // one more frame for them to handle the return.
    ASSERT_TRUE(host->StepUntil([&] { return Mode() == APP_MODE_MENUS; }, 2000));
    EXPECT_EQ(answered, static_cast<int>(PLAY_QUESTION_COUNT));
    EXPECT_EQ(host->App()->GetLastEndGameAborted(), 0);
    host->Step();
    EXPECT_EQ(host->Menu().GetState(), MENU_STATE_GAME_RESULT);
    uint32_t correct = 0;
    int32_t answers = 0;
    uint32_t percent = 0;
    int32_t best = 0;
    host->GetGameResult(&correct, &answers, &percent, &best);
    EXPECT_EQ(correct, PLAY_QUESTION_COUNT);
    EXPECT_EQ(answers, static_cast<int32_t>(PLAY_QUESTION_COUNT));
    // With all answers right the percent is well above 0, so the comparison with the best below
    // does not meet the case where 0 against 0 gets the lower text.
    EXPECT_GE(percent, 20u);
    EXPECT_EQ(host->App()->GetModuleProgress(GAME_CALCULATE)->playCount, 1);
    // The result speaks of the series just played.
    EXPECT_STREQ(host->Menu().ShownKey(), percent >= static_cast<uint32_t>(best) ? "HelpString_31" : "HelpString_30");
}

}  // namespace
