// The menus inside the whole game on the built data: Main on the first frame, the close button ending the run with
// the favourites saved, the favourites block of each profile in the settings file, game start and return, and the
// held key across suspension.
#include <gtest/gtest.h>

#include <vector>

#include "app/config_file.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "menus/menu_controller.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"
#include "tests/support/scripted_exercise.h"

namespace {

// Byte offset of a profile record in the settings file. The file is one leading 4-byte word
// holding the profile index, then three records of 14924 bytes: slot 0 starts at 4, slot 1 at
// 14928 and slot 2 at 29852, which ends the file at 44776.
constexpr size_t RecordAt(int slot)
{
    return 4 + static_cast<size_t>(slot) * 14924;
}
// Offset of the favourites block inside a record. It holds 44 flag words (176 bytes) and then a
// count word, so its 180 bytes end exactly at the record's end: 14744 + 180 = 14924.
constexpr size_t FAVOURITES_AT = 14744;

// Reads a little-endian 32-bit word. There is no bounds check, so the tests that read after exit
// assert the file size first.
int32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, because as a signed int a value of 128
    // or more would move into the sign bit.
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                (static_cast<uint32_t>(b[at + 3]) << 24));
}

// Inverse of Word: stores v low byte first, going through unsigned so that negative values shift
// predictably. The four bytes must already exist in b.
void PutWord(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
}

// Steps the game until the main menu is idle and its grid has stopped moving. Both are needed,
// since the menu is still sliding in after the first frame and the grid moves separately from the
// main state.
void Settle(harness::PlayGame& game, NewMenuController& menus)
{
    game.StepUntil([&] { return menus.GetMainState() == MENU_IDLE && !menus.GetGridMoving(); }, 400);
}

TEST(MenuAppTest, MainOpensOnTheFirstFrameAndCloseEndsTheGameWithTheFavouritesSaved)
{
    harness::PlayGame game;
    ASSERT_TRUE(game.Ready());
    game.Step(1);
    NewMenuController* menus = game.App().GetMenus();
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(game.App().GetMode(), APP_MODE_MENUS);
    EXPECT_EQ(menus->GetCurrentForm(), menus->MainForm());
    EXPECT_EQ(menus->GetMainState(), MENU_LIST_SLIDING_IN);
    EXPECT_EQ(menus->GetSlowSlide(), 1);
    EXPECT_EQ(menus->GetPendingGuide(), 2);  // a new settings file
    EXPECT_TRUE(game.FormVisible(menus->MainForm()));
    Settle(game, *menus);
    menus->AddFavourite(4);
    menus->AddFavourite(9);
    // The button's place comes from the form's own layout, and the press and release both land on
    // its centre so that they count as one click.
    const ControlRect close = game.Rect(MAIN_CLOSE, menus->MainForm());
    menus->OnStylusDown(close.x + close.width / 2, close.y + close.height / 2, -1, -1);
    menus->OnStylusUp(close.x + close.width / 2, close.y + close.height / 2, -1, -1);
    game.Step(2);
    // No explicit save is made in this test, so the favourites can reach the file only through the
    // closing path. That is why the file is read after the exit.
    game.Exit();
    const std::vector<uint8_t> file = game.SettingsBytes();
    ASSERT_EQ(file.size(), 44776u);
    for (int g = 0; g < 44; ++g) {
        EXPECT_EQ(Word(file, RecordAt(0) + FAVOURITES_AT + 4 * g), g == 4 || g == 9 ? 1 : 0) << g;
    }
    // The count word follows the 44 flags, at 44 * 4 = 176.
    EXPECT_EQ(Word(file, RecordAt(0) + FAVOURITES_AT + 176), 2);
}

// Runs the game once per profile index, with a different favourite stored in each record, so
// reading or writing the wrong record shows up at once.
TEST(MenuAppTest, EachProfileKeepsItsFavouritesInItsOwnRecord)
{
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE("profile " + std::to_string(slot));
        std::vector<uint8_t> stored(44776, 0);
        PutWord(stored, 0, slot);
        for (int s = 0; s < 3; ++s) {
            // Record s marks item 10 + s, which gives 10, 11 and 12 for the three profiles.
            PutWord(stored, RecordAt(s) + FAVOURITES_AT + 4 * (10 + s), 1);
            PutWord(stored, RecordAt(s) + FAVOURITES_AT + 176, 1);
        }
        harness::PlayGameOptions options;
        options.prepare = [&stored](const harness::TempFolder& folder) {
            harness::WriteBytes(folder.File("MindSprint.cfg"), stored);
        };
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        game.Step(1);
        NewMenuController& menus = *game.App().GetMenus();
        EXPECT_EQ(menus.GetPendingGuide(), 0);
        EXPECT_EQ(menus.Favourites().count, 1);
        EXPECT_TRUE(menus.Favourites().Is(10 + slot));
        menus.AddFavourite(20);
        // The 0 is not a slot number: the save is expected in the record of the loaded profile,
        // whichever that is.
        game.App().SaveProfile(0);
        const std::vector<uint8_t> file = game.SettingsBytes();
        for (int s = 0; s < 3; ++s) {
            const size_t at = RecordAt(s) + FAVOURITES_AT;
            // Item 20 was in no record beforehand, so it must appear only in the loaded one and
            // raise that count from 1 to 2. The other records keep their single favourite.
            EXPECT_EQ(Word(file, at + 4 * 20), s == slot ? 1 : 0) << s;
            EXPECT_EQ(Word(file, at + 4 * (10 + s)), 1) << s;
            EXPECT_EQ(Word(file, at + 176), s == slot ? 2 : 1) << s;
        }
    }
}

TEST(MenuAppTest, AFileWrittenBeforeTheFavouritesWereKeptLoadsAndSavesBackUnchanged)
{
    std::vector<uint8_t> stored(44776, 0);
    // The pattern gives neighbouring bytes different values, so a field that is lost or shifted on
    // the way through load and save breaks the comparison. It starts at 4 to leave the index word
    // for a valid profile number.
    for (size_t i = 4; i < stored.size(); ++i) {
        stored[i] = static_cast<uint8_t>(i * 7);
    }
    PutWord(stored, 0, 1);
    // Clears the 180-byte favourites block of each record after the pattern is laid down, giving
    // no flags and a zero count.
    for (int s = 0; s < 3; ++s) {
        for (size_t i = 0; i < 180; ++i) {
            stored[RecordAt(s) + FAVOURITES_AT + i] = 0;
        }
    }
    harness::PlayGameOptions options;
    options.prepare = [&stored](const harness::TempFolder& folder) {
        harness::WriteBytes(folder.File("MindSprint.cfg"), stored);
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    game.Step(1);
    // The run counter moves at each start; everything else is written back as it was.
    const int32_t runs = Word(stored, RecordAt(1) + 4608) + 1;
    game.App().SaveProfile(0);
    std::vector<uint8_t> file = game.SettingsBytes();
    ASSERT_EQ(file.size(), stored.size());
    EXPECT_EQ(Word(file, RecordAt(1) + 4608), runs);
    // Puts the old run counter back, so that one comparison can cover the whole file.
    PutWord(file, RecordAt(1) + 4608, Word(stored, RecordAt(1) + 4608));
    EXPECT_TRUE(file == stored);
}

TEST(MenuAppTest, AGameStartedFromMainReturnsToItAsItWasLeft)
{
    // The second exercise is played by a script.
    harness::ExerciseScript script;
    // The script stands in row 1, the same index that the grid selection must reach below.
    script.key = "PickASymbol";
    harness::ScriptedTable table;
    table.Put(1, script);
    harness::PlayGameOptions options;
    options.table = table.Rows();
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    game.Step(1);
    NewMenuController& menus = *game.App().GetMenus();
    Settle(game, menus);
    menus.AddFavourite(2);
    game.App().SaveProfile(0);
    // The key list puts down second and right fourth. One press and release of right moves the
    // selection to item 1.
    menus.OnKeyDown(VK_RIGHT, KeyList{0, 0, 0, VK_RIGHT, VK_RETURN});
    game.Step(1);
    menus.OnKeyUp(VK_RIGHT, KeyList{0, 0, 0, VK_RIGHT, VK_RETURN});
    Settle(game, menus);
    const int32_t selected = menus.Grid().selectedItem;
    ASSERT_EQ(selected, 1);
    // Covers both ways out of a game: leaving it expects no pending guide, finishing it expects
    // guide 1. The selection and favourites must survive either way.
    for (int aborted : {1, 0}) {
        SCOPED_TRACE(aborted ? "left" : "finished");
        menus.StartGame(selected, 0);
        EXPECT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        EXPECT_EQ(menus.IsScreenOpen(), 0);
        EXPECT_FALSE(game.FormVisible(menus.MainForm()));
        EXPECT_EQ(game.Controller().GetCurrentGameIndex(), selected);
        game.Step(3);
        // Suspension during play forgets a held direction.
        menus.OnKeyDown(VK_DOWN, KeyList{0, VK_DOWN, 0, 0, 0});
        game.App().OnSuspend();
        EXPECT_EQ(menus.GetHeldDirection(), MENU_HELD_NONE);
        game.App().OnResume();
        game.App().EndGame(aborted);
        EXPECT_EQ(game.App().GetMode(), APP_MODE_MENUS);
        EXPECT_EQ(menus.GetPendingGuide(), aborted ? 0 : 1);
        // The mode changes inside EndGame itself, while the main form is checked after one more
        // frame.
        game.Step(1);
        EXPECT_EQ(menus.GetCurrentForm(), menus.MainForm());
        EXPECT_EQ(menus.IsScreenOpen(), 1);
        EXPECT_EQ(menus.Grid().selectedItem, selected);
        EXPECT_EQ(menus.GetReopenAfterGame(), 0);
        EXPECT_EQ(menus.Favourites().count, 1);
        EXPECT_TRUE(menus.Favourites().Is(2));
        const std::vector<uint8_t> file = game.SettingsBytes();
        // Item 2's flag lies at 2 * 4 = 8 within the block.
        EXPECT_EQ(Word(file, RecordAt(0) + FAVOURITES_AT + 8), 1);
        EXPECT_EQ(Word(file, RecordAt(0) + FAVOURITES_AT + 176), 1);
        Settle(game, menus);
    }
    // In menu mode suspension keeps the held key.
    menus.OnKeyDown(VK_DOWN, KeyList{0, VK_DOWN, 0, 0, 0});
    game.App().OnSuspend();
    EXPECT_EQ(menus.GetHeldDirection(), MENU_HELD_DOWN);
    game.App().OnResume();
    EXPECT_EQ(menus.GetHeldDirection(), MENU_HELD_DOWN);
}

TEST(MenuAppTest, TheWindowClosedOnProfilesChangesOnlyTheLoadedRecordAndNotTheIndex)
{
    std::vector<uint8_t> stored(44776, 0);
    for (int s = 0; s < 3; ++s) {
        // Each record gets its own counter, 500 to 502, so records written to the wrong place can
        // be told apart.
        PutWord(stored, RecordAt(s) + 4612, 500 + s);  // the profile counter, which the game never raises
        PutWord(stored, RecordAt(s) + FAVOURITES_AT + 4 * (20 + s), 1);
        PutWord(stored, RecordAt(s) + FAVOURITES_AT + 176, 1);
    }
    harness::PlayGameOptions options;
    options.prepare = [&](const harness::TempFolder& folder) {
        harness::WriteBytes(folder.File("MindSprint.cfg"), stored);
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    game.Step(1);
    NewMenuController* menus = game.App().GetMenus();
    Settle(game, *menus);
    menus->SetRequestedForm(menus->ProfilesForm());
    ASSERT_EQ(menus->OpenScreen(0), 1);
    game.Step(2);
    // Picks another profile on the screen without loading it, so the application stays on slot 0
    // and the exit must save there.
    menus->SelectProfile(2);
    EXPECT_EQ(game.App().GetProfileSlot(), 0);
    game.Exit();
    const std::vector<uint8_t> file = game.SettingsBytes();
    ASSERT_EQ(file.size(), 44776u);
    EXPECT_EQ(Word(file, 0), 0);
    // Records 1 and 2 must match byte for byte. Record 0 is checked by field, because its run
    // counter moves at each start.
    for (int s = 1; s < 3; ++s) {
        EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(RecordAt(s)),
                               file.begin() + static_cast<std::ptrdiff_t>(RecordAt(s) + 14924),
                               stored.begin() + static_cast<std::ptrdiff_t>(RecordAt(s))))
            << "record " << s;
    }
    EXPECT_EQ(Word(file, RecordAt(0) + 4612), 500);
    EXPECT_EQ(Word(file, RecordAt(0) + FAVOURITES_AT + 4 * 20), 1);
}

}  // namespace
