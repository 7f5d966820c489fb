// The earlier menus' block of the profile data: its byte layout through LoadState and SaveState, the sizes it
// refuses, values out of range, the progress kept in the record it came from, and the result of a test series.
#include <gtest/gtest.h>

#include <cstring>

#include "app/config_file.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "menus_earlier/menu_controller.h"
#include "platform/window.h"
#include "tests/support/earlier_host.h"

namespace {

using Block = std::array<uint8_t, LEGACY_BLOCK_SIZE>;

int32_t Word(const Block& b, size_t at)
{
    // The bytes are copied rather than read through a cast pointer, so the offset needs no
    // alignment. The caller must keep at + 4 within the block.
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void PutWord(Block& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

size_t RecordAt(int k)
{
    // The records lie back to back from byte 0, so with a size of 5468 record 2 starts at byte
    // 10936.
    return static_cast<size_t>(k) * LEGACY_RECORD_SIZE;
}

// A progress part that names its record: the first module's plan score.
constexpr size_t TAG_OFFSET = MODULE_PROGRESS_PLAN_SCORE;

void Tag(Block& b, int k)
{
    // Each record gets a different tag, 1002 for record 2, so a test can tell whose progress ended
    // up where.
    PutWord(b, RecordAt(k) + TAG_OFFSET, 1000 + k);
}

int32_t TagOf(const Block& b, int k)
{
    return Word(b, RecordAt(k) + TAG_OFFSET);
}

Block Fixture()
{
    // Records 0 and 2 are named, record 2 is current with three history entries, and the sound is
    // muted. Record 3 has a full history of 511 but no name.
    Block b = harness::MakeBlock({{0, u"ANNA"}, {2, u"CARL"}}, {0, 0, 3, 511}, 2, 1);
    for (int k = 0; k < 4; ++k) {
        Tag(b, k);
        // Each record gets its own date, so the last day the menu reports also shows which record
        // it was read from.
        PutWord(b, RecordAt(k) + LEGACY_DATE_OFFSET, 20240301 + k);
    }
    return b;
}

harness::EarlierHostOptions WithBlock(const Block& b)
{
    harness::EarlierHostOptions options;
    options.block = b;
    return options;
}

TEST(LegacyBlockTest, TheLayoutIsFixed)
{
    // The sizes and offsets are written as plain numbers because the block is exchanged as raw
    // bytes: a reordered, added or resized field would shift everything behind it.
    EXPECT_EQ(sizeof(LegacyProfileRecord), 5468u);
    EXPECT_EQ(sizeof(LegacyMenuBlock), 22012u);
    EXPECT_EQ(offsetof(LegacyProfileRecord, name), 4736u);
    EXPECT_EQ(offsetof(LegacyMenuBlock, currentIndex), 21876u);
}

TEST(LegacyBlockTest, ABlockComesBackAsItWasLoaded)
{
    const Block fixture = Fixture();
    harness::EarlierHost host(WithBlock(fixture));
    ASSERT_TRUE(host.Ready());
    EXPECT_EQ(host.Menu().GetSoundMuted(), 1);
    EXPECT_EQ(host.Menu().GetTutorialMode(), 0);
    EXPECT_EQ(host.Menu().GetLastDay(), 20240303);
    // The host's copy is overwritten first, so the comparison below can pass only on bytes the
    // save wrote.
    host.block.fill(0xEE);
    ASSERT_EQ(host.SaveProfile(0), 1);
    // The loaded record's progress went through the play controller and came back with its tag.
    EXPECT_EQ(TagOf(host.block, 2), 1002);
    EXPECT_TRUE(host.block == fixture);
    EXPECT_EQ(Word(host.block, LEGACY_INDEX_OFFSET), 2);
    EXPECT_EQ(Word(host.block, LEGACY_MUTED_OFFSET), 1);
}

TEST(LegacyBlockTest, OtherSizesAreRefusedAndChangeNothing)
{
    const Block fixture = Fixture();
    harness::EarlierHost host(WithBlock(fixture));
    ASSERT_TRUE(host.Ready());
    Block other = harness::MakeBlock({{1, u"ZED"}}, {0, 0, 0, 0}, 1, 0);
    // 22011 and 22013 lie one byte to either side of the accepted 22012, so the size must match
    // exactly; a longer block is not cut to fit.
    for (int32_t size : {180, 22011, 22013, 0}) {
        EXPECT_EQ(host.Menu().LoadState(other.data(), size), 0) << size;
    }
    // The size is right here, so it is the null pointer alone that gets refused.
    EXPECT_EQ(host.Menu().LoadState(nullptr, 22012), 0);
    // Saving shows what the menus still hold: had one of the refused calls taken over part of the
    // other block, ZED or its index 1 would appear here.
    ASSERT_EQ(host.SaveProfile(0), 1);
    EXPECT_TRUE(host.block == fixture);
}

TEST(LegacyBlockTest, ValuesOutsideTheirRangesLoadAsTheNearestSoundOnes)
{
    Block b = Fixture();
    // There are four records, so index 7 names none and falls back to 0. The muted value 5 becomes
    // 1, while the counts go to the nearer end of 0 to 511: 600 to 511 and -3 to 0.
    PutWord(b, LEGACY_INDEX_OFFSET, 7);
    PutWord(b, LEGACY_MUTED_OFFSET, 5);
    PutWord(b, RecordAt(0) + LEGACY_COUNT_OFFSET, 600);
    PutWord(b, RecordAt(1) + LEGACY_COUNT_OFFSET, -3);
    // All 32 bytes of the name are filled, leaving no terminator. Loading has to zero the last
    // 16-bit character, bytes 30 and 31, or reading the name would run on past its field.
    for (size_t i = 0; i < 32; ++i) {
        b[RecordAt(3) + LEGACY_NAME_OFFSET + i] = 'Q';
    }
    harness::EarlierHost host(WithBlock(b));
    ASSERT_TRUE(host.Ready());
    ASSERT_EQ(host.SaveProfile(0), 1);
    EXPECT_EQ(Word(host.block, LEGACY_INDEX_OFFSET), 0);
    EXPECT_EQ(Word(host.block, LEGACY_MUTED_OFFSET), 1);
    EXPECT_EQ(Word(host.block, RecordAt(0) + LEGACY_COUNT_OFFSET), 511);
    EXPECT_EQ(Word(host.block, RecordAt(1) + LEGACY_COUNT_OFFSET), 0);
    EXPECT_EQ(host.block[RecordAt(3) + LEGACY_NAME_OFFSET + 30], 0);
    EXPECT_EQ(host.block[RecordAt(3) + LEGACY_NAME_OFFSET + 31], 0);
    // The toggle then unmutes.
    host.Menu().SetMenuState(MENU_STATE_MAIN_NO_NAME, 1);
    host.TapControl(0x60002E0, 11);
    EXPECT_EQ(host.Menu().GetSoundMuted(), 0);
}

TEST(LegacyBlockTest, TheFlagsOfTheNextSave)
{
    const Block fixture = Fixture();
    {
        // Skip progress save: the record's progress part stays as it was, once.
        harness::EarlierHost host(WithBlock(fixture));
        ASSERT_TRUE(host.Ready());
        // The new score exists only in the play controller until a save writes it into the record.
        // The save made by F2 passes it over, so the record still shows 1002; the next save brings
        // 77.
        host.Play().SetPlanScore(0, 77);
        host.Menu().SetMenuState(MENU_STATE_KEYBOARD_EDIT, 1);
        host.Key(VK_F2);
        EXPECT_EQ(TagOf(host.block, 2), 1002);
        host.SaveProfile(0);
        EXPECT_EQ(TagOf(host.block, 2), 77);
    }
    {
        // A recorded result stamps today's date into the current record.
        harness::EarlierHost host(WithBlock(fixture));
        ASSERT_TRUE(host.Ready());
        host.testResult = harness::ScriptedTestResult{10, 20, 30, 40, 1};
        host.Menu().RecordSeriesResult();
        // Record 2 is the current one, and its stored date differs from the host's date
        // beforehand, so a match here can come only from the recording.
        EXPECT_EQ(Word(host.block, RecordAt(2) + LEGACY_DATE_OFFSET), host.DateCode());
        EXPECT_EQ(host.Menu().GetLastDay(), host.DateCode());
    }
    {
        // Keep index on load: back from the profile table keeps the table's row, whatever the block says.
        harness::EarlierHost host(WithBlock(fixture));
        ASSERT_TRUE(host.Ready());
        host.Menu().SetMenuState(MENU_STATE_PROFILE, 1);
        // The cursor starts on the current row 2, so two steps up reach row 0. Return makes that
        // row current and Escape goes back to the main menu.
        host.Key(VK_UP);
        host.Key(VK_UP);
        host.Key(VK_RETURN);
        host.Key(VK_ESCAPE);
        EXPECT_EQ(Word(host.block, LEGACY_INDEX_OFFSET), 0);
        // Record 0 has a history count of 0, which selects the main menu's state without history.
        EXPECT_EQ(host.Menu().GetState(), MENU_STATE_MAIN_NO_HISTORY);
    }
}

TEST(LegacyBlockTest, ProgressGoesOnlyIntoTheRecordItWasLoadedFrom)
{
    Block b = Fixture();
    // Making ANNA current before the host loads the block ties the play controller's progress to
    // record 0.
    PutWord(b, LEGACY_INDEX_OFFSET, 0);
    harness::EarlierHost host(WithBlock(b));
    ASSERT_TRUE(host.Ready());
    // 55 replaces the loaded tag 1000 in the play controller only, so finding 55 in a record
    // proves that a save put it there.
    host.Play().SetPlanScore(0, 55);
    // The cursor rests on CARL while the sound is toggled: ANNA's progress stays ANNA's.
    host.Menu().SetMenuState(MENU_STATE_PROFILE, 1);
    host.Key(VK_DOWN);
    host.Key(VK_DOWN);
    host.TapControl(0x60002E0, 11);
    EXPECT_EQ(TagOf(host.block, 0), 55);
    EXPECT_EQ(TagOf(host.block, 2), 1002);
    // ANNA deleted while CARL is named: CARL becomes current, and gets no progress of ANNA's.
    host.Key(VK_UP);
    // The cursor returns to row 0 and Return picks ANNA. F2 then opens her name for editing, F1
    // asks about deletion and the last F2 confirms it.
    host.Key(VK_UP);
    host.Key(VK_RETURN);
    host.Key(VK_F2);
    ASSERT_EQ(host.Menu().GetState(), MENU_STATE_KEYBOARD_EDIT);
    host.Key(VK_F1);
    ASSERT_EQ(host.Menu().GetState(), MENU_STATE_DELETE_PROFILE);
    host.Key(VK_F2);
    EXPECT_EQ(Word(host.block, LEGACY_INDEX_OFFSET), 2);
    EXPECT_EQ(TagOf(host.block, 2), 1002);
    // Deletion clears the progress as well as the name, and the save that follows must not write
    // the 55 still held by the play controller back into the emptied record.
    EXPECT_EQ(TagOf(host.block, 0), 0);
    EXPECT_EQ(host.block[RecordAt(0) + LEGACY_NAME_OFFSET], 0);
    // Until the next load, no save writes progress.
    host.TapControl(0x60002E0, 11);
    EXPECT_EQ(TagOf(host.block, 2), 1002);
    EXPECT_EQ(TagOf(host.block, 0), 0);
}

struct SeriesRow {
    // True when the record's stored date is the day before the host's date, false when both are
    // the same day.
    bool newDay;
    // The history count before the result is recorded; wantCount is the count expected afterwards.
    int32_t count;
    int32_t wantCount;
};

class RecordSeriesResultTest : public ::testing::TestWithParam<SeriesRow> {};

TEST_P(RecordSeriesResultTest, TheHistoryGrowsOncePerDay)
{
    const SeriesRow row = GetParam();
    harness::EarlierHostOptions options;
    Block b = harness::MakeBlock({{0, u"ANNA"}}, {row.count, 0, 0, 0}, 0, 0);
    // The stored date decides whether the result counts as a new day, so it has to be in the block
    // before the host loads it.
    PutWord(b, RecordAt(0) + LEGACY_DATE_OFFSET, row.newDay ? 20240313 : 20240314);
    options.block = b;
    harness::EarlierHost host(options);
    ASSERT_TRUE(host.Ready());
    // The counter is compared by difference, because loading the profile may already have given it
    // a value.
    const int32_t counterBefore = host.App()->GetProfiles().profileCounter;
    host.testResult = harness::ScriptedTestResult{50, 60, 70, 73, 4};
    host.Menu().RecordSeriesResult();
    const Block& out = host.block;
    EXPECT_EQ(Word(out, RecordAt(0) + LEGACY_COUNT_OFFSET), row.wantCount);
    EXPECT_EQ(host.App()->GetProfiles().profileCounter, counterBefore + (row.newDay ? 1 : 0));
    if (row.newDay) {
        // The stored scores fit two fifths of the scripted results: 50 gives 20, and 73 gives
        // 29.2, kept as 29. Twelve bytes on is the fourth 32-bit score.
        EXPECT_EQ(Word(out, RecordAt(0) + LEGACY_SCORES_OFFSET), 20);
        EXPECT_EQ(Word(out, RecordAt(0) + LEGACY_SCORES_OFFSET + 12), 29);
        // The new entry goes to the position equal to the new count: the first result lands at 1,
        // not 0, and a full history writes to 511, the last of its 512 bytes.
        EXPECT_EQ(out[RecordAt(0) + LEGACY_HISTORY_OFFSET + static_cast<size_t>(row.wantCount)], 29);
        if (row.count == 511) {
            // The oldest entry left: entry 2 moved to 1.
            EXPECT_EQ(out[RecordAt(0) + LEGACY_HISTORY_OFFSET + 1], b[RecordAt(0) + LEGACY_HISTORY_OFFSET + 2]);
        }
        // The help text has to quote the stored 29, not the scripted 73.
        EXPECT_EQ(std::u16string(host.App()->GetText("MENU_MAIN", "HelpString_30")).find(u"29") != std::u16string::npos,
                  true);
    } else {
        // A second result on the same day must leave all 512 history bytes alone, even when the
        // history is full and a shift would be possible.
        EXPECT_TRUE(std::memcmp(out.data() + RecordAt(0) + LEGACY_HISTORY_OFFSET,
                                b.data() + RecordAt(0) + LEGACY_HISTORY_OFFSET, 512) == 0);
    }
}

// Each count is run for a new day and for the same day: an empty history, one with a single place
// left, and a full one, where the count stays at 511 while the entries move down.
INSTANTIATE_TEST_SUITE_P(Rows, RecordSeriesResultTest,
                         ::testing::Values(SeriesRow{true, 0, 1}, SeriesRow{true, 510, 511}, SeriesRow{true, 511, 511},
                                           SeriesRow{false, 0, 0}, SeriesRow{false, 510, 510},
                                           SeriesRow{false, 511, 511}));

}  // namespace
