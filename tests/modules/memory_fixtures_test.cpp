// The memory exercises on broken and fixture packs: forms without any control, a scatter area too small for its
// numbers and a flashed digit larger than the play area still present, ask and answer without a hang, and the
// pack lint refuses the empty forms; PictureMemory's grid lands where its layout puts it on a fixture form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "modules/game_module.h"
#include "platform/window.h"
#include "tests/modules/memory_solver.h"
#include "tests/support/play_game.h"

namespace {

using namespace memory;

constexpr uint32_t MEMORY_FORMS[] = {0x090, 0x0F0, 0x0A0, 0x120, 0x1D0, 0x1E0, 0x1F0, 0x1A0};

bool IsMemoryForm(uint32_t id)
{
    for (uint32_t offset : MEMORY_FORMS) {
        if (id >= 0x06000000u + offset && id <= 0x06000005u + offset) {
            return true;
        }
    }
    return false;
}

// The game on a pack whose forms the edit changes.
std::unique_ptr<harness::PlayGame> GameOn(
    const std::function<void(uint32_t formId, std::vector<harness::PackControl>& controls)>& edit)
{
    harness::PlayGameOptions options;
    options.prepare = [edit](const harness::TempFolder& folder) {
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), folder.File("MindSprint.dat"),
                                         nullptr, edit));
    };
    auto game = std::make_unique<harness::PlayGame>(options);
    if (game->Ready()) {
        game->Step(1);
    }
    return game;
}

bool Asking(harness::PlayGame& game, int32_t gameIndex)
{
    PlayController& c = game.Controller();
    GameModule* module = c.GetModule(gameIndex);
    return game.App().GetMode() == APP_MODE_PLAY && module != nullptr && module->GetState() == MODULE_STATE_ASKING &&
           c.GetCountdown() == 0 && c.GetFeedbackDelay() == 0 && c.GetPause() == 0 && !c.IsHelpOpen();
}

// Steps until the exercise takes answers, closing a help box as a player does.
bool UntilAsking(harness::PlayGame& game, int32_t gameIndex)
{
    for (int i = 0; i < 1200; ++i) {
        if (Asking(game, gameIndex)) {
            return true;
        }
        if (game.Controller().IsHelpOpen()) {
            game.Key(VK_RETURN);
        }
        game.Step(1);
    }
    return false;
}

// Plays questions of the exercise's first level, answering each with the keys in turn until it is decided.
void PlayQuestions(harness::PlayGame& game, int32_t gameIndex, int questions)
{
    game.App().StartPlan(0, gameIndex, 0);
    ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
    const int keys[] = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};
    for (int q = 0; q < questions; ++q) {
        ASSERT_TRUE(UntilAsking(game, gameIndex)) << "question " << q;
        AnswerTotals before;
        game.Controller().GetAnswerTotals(&before);
        for (int press = 0; press < 40; ++press) {
            AnswerTotals now;
            game.Controller().GetAnswerTotals(&now);
            if (now.answers != before.answers) {
                break;
            }
            game.Key(keys[press % 4]);
            game.Step(1);
        }
        AnswerTotals after;
        game.Controller().GetAnswerTotals(&after);
        ASSERT_EQ(after.answers, before.answers + 1) << "question " << q << " was never decided";
    }
}

// The lint rows of a form refuse the loaded form when one of their controls is missing.
bool LintRefuses(harness::PlayGame& game, uint32_t formId)
{
    FormTable* table = game.Forms().GetTable();
    const LONG index = table->FindForm(static_cast<LONG>(formId));
    for (const PackLintForm& form : PACK_LINT_FORMS) {
        if (formId < form.base || formId > form.base + 5) {
            continue;
        }
        for (int32_t i = 0; i < form.controlCount; ++i) {
            if (table->FindControl(index, form.controls[i].control) != form.controls[i].control) {
                return true;
            }
        }
        return false;
    }
    ADD_FAILURE() << "no lint rows for form " << std::hex << formId;
    return false;
}

TEST(MemoryFixtureTest, FormsWithoutControlsStillPresentAskAndAnswer)
{
    auto game = GameOn([](uint32_t id, std::vector<harness::PackControl>& controls) {
        if (IsMemoryForm(id)) {
            controls.clear();
        }
    });
    ASSERT_TRUE(game->Ready());
    for (const int32_t gameIndex :
         {GAME_NUMBER_CHANGE, GAME_NEW_NUMBER, GAME_COLOURED_NUMBERS, GAME_PICTURE_MEMORY, GAME_FLASH_MEMORY,
          GAME_COLOURED_CIRCLES, GAME_NUMBER_MEMORY, GAME_PICTURE_POSITION, GAME_SHAPE_POSITION}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        ASSERT_NO_FATAL_FAILURE(PlayQuestions(*game, gameIndex, 3));
        EXPECT_TRUE(LintRefuses(*game, game->Controller().GetModule(gameIndex)->GetFormId()));
        game->Key(VK_ESCAPE);
        game->Step(1);
        ASSERT_EQ(game->App().GetMode(), APP_MODE_MENUS);
    }
}

TEST(MemoryFixtureTest, AreasTooSmallForTheirItemsEndEveryPlacement)
{
    auto game = GameOn([](uint32_t id, std::vector<harness::PackControl>& controls) {
        // The scatter area shrinks to a few pixels; the flashed digit outgrows the play area.
        if (id == 0x060000F1u && controls.size() > 2) {
            controls[2] = harness::PackControl{10, 100, 4, 4, -1, 2};
        }
        if (id == 0x060000A1u && controls.size() > 7) {
            controls[7] = harness::PackControl{0, 0, 300, 400, -1, 7};
        }
    });
    ASSERT_TRUE(game->Ready());
    for (const int32_t level : {0, 6}) {
        // NewNumber's top level scatters ten numbers; FlashMemory's odd levels scatter the digit.
        game->App().StartPlan(0, GAME_NEW_NUMBER, level);
        ASSERT_TRUE(UntilAsking(*game, GAME_NEW_NUMBER)) << "level place " << level;
        game->Key(VK_ESCAPE);
        game->Step(1);
    }
    game->App().StartPlan(0, GAME_FLASH_MEMORY, 1);
    ASSERT_TRUE(UntilAsking(*game, GAME_FLASH_MEMORY));
    // A number that cannot fit lands at the area's origin.
    game->App().StartPlan(0, GAME_NEW_NUMBER, 0);
    const LONG form = static_cast<LONG>(game->Controller().GetModule(GAME_NEW_NUMBER)->GetFormId());
    for (int i = 0; i < 200 && game->Controller().GetModule(GAME_NEW_NUMBER)->GetState() != MODULE_STATE_PRESENTING;
         ++i) {
        if (game->Controller().IsHelpOpen()) {
            game->Key(VK_RETURN);
        }
        game->Step(1);
    }
    const ControlRect place = game->Rect(13, form);
    EXPECT_EQ(place.x, 10);
    EXPECT_GE(place.y, 100);
}

TEST(MemoryFixtureTest, ThePictureGridLandsWhereItsLayoutPutsIt)
{
    auto game = GameOn([](uint32_t id, std::vector<harness::PackControl>& controls) {
        if (id == 0x060001E1u && controls.size() > 2) {
            controls[2].width = 30;
            controls[2].height = 20;
        }
    });
    ASSERT_TRUE(game->Ready());
    game->App().StartPlan(0, GAME_PICTURE_MEMORY, 9);
    const LONG form = static_cast<LONG>(game->Controller().GetModule(GAME_PICTURE_MEMORY)->GetFormId());
    for (int i = 0; i < 200 && game->Controller().GetModule(GAME_PICTURE_MEMORY)->GetState() != MODULE_STATE_PRESENTING;
         ++i) {
        if (game->Controller().IsHelpOpen()) {
            game->Key(VK_RETURN);
        }
        game->Step(1);
    }
    // On 240x320 the area below the panel runs from y 74 to 200: five columns of 30 and four rows of 20 with
    // 2-pixel gaps centred there.
    for (int i = 0; i < 20; ++i) {
        const ControlRect cell = game->Rect(2 + i, form);
        EXPECT_EQ(cell.x, 41 + (i % 5) * 32) << "cell " << i;
        EXPECT_EQ(cell.y, 94 + (i / 5) * 22) << "cell " << i;
    }
}

}  // namespace
