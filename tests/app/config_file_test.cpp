// "MindSprint.cfg": the exact byte layout, load and save of profile records, short and odd files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "tests/support/harness.h"

namespace {

// The file's layout written out with plain numbers, apart from the code's own constants.
namespace cfg {
// The 4-byte slot index and three records: 4 + 3 * 14924 = 44776.
constexpr size_t FILE_SIZE = 44776;
// The parts of a record add up to this: 4608 bytes of progress, 8 for the two counters, 4 * 2520
// of history, 48 of category counters and 180 of favourites.
constexpr size_t RECORD_SIZE = 14924;
// Also used with p = 3, which gives the file size and so serves as the end of the last record.
size_t Record(int p)
{
    return 4 + RECORD_SIZE * p;
}
// A game takes 92 bytes: 12 up to the end of the play count, then two rows of ten 4-byte levels,
// at 12 and at 52.
size_t PlayCount(int p, int game)
{
    return Record(p) + 92 * game + 8;
}
size_t BestPercent(int p, int game, int level)
{
    return Record(p) + 92 * game + 12 + 4 * level;
}
size_t AllCorrect(int p, int game, int level)
{
    return Record(p) + 92 * game + 52 + 4 * level;
}
// The first offset after the game entries, 50 * 92 = 4600.
size_t BestResult(int p)
{
    return Record(p) + 4600;
}
size_t PlanLevel(int p)
{
    return Record(p) + 4604;
}
size_t RunCounter(int p)
{
    return Record(p) + 4608;
}
size_t ProfileCounter(int p)
{
    return Record(p) + 4612;
}
// Categories count from 1 and days from 0. A day is a date and 20 scores, 4 + 20 * 4 = 84 bytes,
// and 30 days make one category's 2520.
size_t DayDate(int p, int category, int day)
{
    return Record(p) + 4616 + 2520 * (category - 1) + 84 * day;
}
size_t DayScore(int p, int category, int day, int slot)
{
    return DayDate(p, category, day) + 4 + 4 * slot;
}
// The category counters lie in three runs of four words, by kind first and by category second:
// 14696, 14712 and 14728.
size_t Answers(int p, int category)
{
    return Record(p) + 14696 + 4 * (category - 1);
}
size_t Correct(int p, int category)
{
    return Record(p) + 14712 + 4 * (category - 1);
}
size_t Time(int p, int category)
{
    return Record(p) + 14728 + 4 * (category - 1);
}
size_t Favourite(int p, int game)
{
    return Record(p) + 14744 + 4 * game;
}
// Follows 44 flags of 4 bytes each: 14744 + 176 = 14920.
size_t FavouriteCount(int p)
{
    return Record(p) + 14920;
}
}  // namespace cfg

int32_t Get(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Little-endian whatever the host. The top byte is made unsigned before the shift, because
    // 0x80 or more shifted by 24 does not fit an int.
    return static_cast<int32_t>(bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
                                (static_cast<uint32_t>(bytes[offset + 3]) << 24));
}

void Put(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // The detour through unsigned makes the shift a plain move of bits for negative values
        // too.
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

// A record whose every word differs from its neighbours: any misplaced field shows.
void FillRecord(std::vector<uint8_t>& bytes, int p, int32_t seed)
{
    for (size_t offset = cfg::Record(p); offset < cfg::Record(p + 1); offset += 4) {
        // The word's own offset is part of its value, so neighbours differ by 4 and a field read
        // from the wrong place gives a number that points to where it came from.
        Put(bytes, offset, seed + static_cast<int32_t>(offset));
    }
}

// What a play controller and a menu controller keep of a profile: their blocks in their own form.
class ProgressOwner : public ProfileBlockOwner {
public:
    // The store calls this when a load has nothing to deliver, so the owner drops its old values
    // instead of carrying them into another profile.
    void ClearProfileBlock() override { block = ProgressBlock(); }
    void LoadProfileBlock(const uint8_t* bytes) override { DecodeProgressBlock(bytes, block); }
    void SaveProfileBlock(uint8_t* bytes) override { EncodeProgressBlock(block, bytes); }
    ProgressBlock block = ProgressBlock();
};

// Keeps the decoded block between calls. The store hands over raw bytes on a load and asks for
// them again on a save, so both conversions happen here.
class FavouritesOwner : public ProfileBlockOwner {
public:
    void ClearProfileBlock() override { block = FavouritesBlock(); }
    void LoadProfileBlock(const uint8_t* bytes) override { DecodeFavouritesBlock(bytes, block); }
    void SaveProfileBlock(uint8_t* bytes) override { EncodeFavouritesBlock(block, bytes); }
    FavouritesBlock block = FavouritesBlock();
};

class ConfigFileTest : public harness::DeviceTest {
protected:
    std::string HostPath() const { return device->ProgramFolder().File("MindSprint.cfg"); }
    std::u16string Path() const { return Utf8ToUtf16(HostPath().c_str()); }
    std::vector<uint8_t> FileBytes() const { return harness::ReadBytes(HostPath()); }
    // The ASSERT ends this helper and not the test, so a failed write shows up as a later mismatch
    // as well.
    void WriteFile(const std::vector<uint8_t>& bytes) const { ASSERT_TRUE(harness::WriteBytes(HostPath(), bytes)); }
    void Open() { ASSERT_EQ(file.Open(Path().c_str()), 1); }

    ConfigFile file;
    Statistics stats;
    // Built from the two members above, so it has to stay declared after them.
    ProfileStore store{file, stats};
};

TEST_F(ConfigFileTest, NewFileHoldsThreeEmptyRecords)
{
    Open();
    store.SetSlot(2);
    // Saving with 1 writes a fresh file and needs no load before it, unlike Save(0). The slot
    // chosen in memory becomes the stored index.
    EXPECT_EQ(store.Save(1), 1);
    std::vector<uint8_t> bytes = FileBytes();
    ASSERT_EQ(bytes.size(), cfg::FILE_SIZE);
    EXPECT_EQ(Get(bytes, 0), 2);
    for (size_t i = 4; i < bytes.size(); ++i) {
        // ASSERT stops at the first wrong byte, where EXPECT could report tens of thousands.
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
}

TEST_F(ConfigFileTest, EveryFieldAtItsPlace)
{
    // Anchors the offset functions to literal numbers, so that a slip in them cannot cancel out:
    // 14928 for record 1, 7 * 92 = 644 for the game, 12 for the row and 3 * 4 for the level give
    // 15596.
    EXPECT_EQ(cfg::BestPercent(1, 7, 3), 15596u);
    EXPECT_EQ(cfg::RunCounter(2), 34460u);
    EXPECT_EQ(cfg::DayScore(0, 4, 29, 7), 14648u);
    EXPECT_EQ(cfg::FavouriteCount(0), 14924u);

    std::vector<uint8_t> before(cfg::FILE_SIZE);
    // Records 0 and 2 are filled and record 1 is left zero, so a write that strays out of record 1
    // on either side damages a known pattern.
    FillRecord(before, 0, 1000);
    FillRecord(before, 2, 3000);
    WriteFile(before);
    Open();
    ProgressOwner progress;
    FavouritesOwner favourites;
    // The owners have to be registered before the load, since that is when the store hands them
    // their blocks.
    store.SetProgressOwner(&progress);
    store.SetFavouritesOwner(&favourites);
    store.SetSlot(1);
    // With 0 the stored index, which is 0 here, is ignored and slot 1 from memory is used.
    ASSERT_EQ(store.Load(0), 1);

    progress.block.modules[7].bestPercent[3] = 88;
    progress.block.modules[7].allCorrect[3] = 1;
    progress.block.modules[7].playCount = 5;
    progress.block.bestResult = 91;
    progress.block.planLevel = 4;
    store.runCounter = 12;
    store.profileCounter = 3;
    // Entry 0 is padding, because categories start at 1. The slots differ between categories, so
    // swapped tables would show.
    const int32_t slotOfGame[CATEGORY_COUNT + 1] = {0, 2, 1, 11, 7};
    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        // Category 4 uses its last day, which puts a value close to the end of the history area.
        // The others use their first.
        DayRecord& day = stats.GetTable(category)->days[category == 4 ? 29 : 0];
        day.date = 20090300 + category;
        // Marks the whole day as unplayed before one score goes in. The check of the next slot
        // further down relies on that marker being there.
        day.scores.fill(HISTORY_NOT_PLAYED);
        day.scores[slotOfGame[category]] = 60 + category;
    }
    // Three groups of four in file order: answers 11 to 14, correct 21 to 24, times 31 to 34. The
    // expected values below are therefore 10, 20 and 30 plus the category.
    stats.Counters() = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};
    favourites.block.flags[0] = 1;
    favourites.block.flags[43] = 1;
    favourites.block.count = 2;
    ASSERT_EQ(store.Save(0), 1);

    std::vector<uint8_t> after = FileBytes();
    ASSERT_EQ(after.size(), cfg::FILE_SIZE);
    EXPECT_EQ(Get(after, 0), 1);
    EXPECT_EQ(Get(after, cfg::BestPercent(1, 7, 3)), 88);
    EXPECT_EQ(Get(after, cfg::AllCorrect(1, 7, 3)), 1);
    EXPECT_EQ(Get(after, cfg::PlayCount(1, 7)), 5);
    EXPECT_EQ(Get(after, cfg::BestResult(1)), 91);
    EXPECT_EQ(Get(after, cfg::PlanLevel(1)), 4);
    EXPECT_EQ(Get(after, cfg::RunCounter(1)), 12);
    EXPECT_EQ(Get(after, cfg::ProfileCounter(1)), 3);
    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        int day = category == 4 ? 29 : 0;
        EXPECT_EQ(Get(after, cfg::DayDate(1, category, day)), 20090300 + category);
        EXPECT_EQ(Get(after, cfg::DayScore(1, category, day, slotOfGame[category])), 60 + category);
        EXPECT_EQ(Get(after, cfg::DayScore(1, category, day, slotOfGame[category] + 1)), HISTORY_NOT_PLAYED);
        EXPECT_EQ(Get(after, cfg::Answers(1, category)), 10 + category);
        EXPECT_EQ(Get(after, cfg::Correct(1, category)), 20 + category);
        EXPECT_EQ(Get(after, cfg::Time(1, category)), 30 + category);
    }
    EXPECT_EQ(Get(after, cfg::Favourite(1, 0)), 1);
    EXPECT_EQ(Get(after, cfg::Favourite(1, 43)), 1);
    EXPECT_EQ(Get(after, cfg::Favourite(1, 42)), 0);
    EXPECT_EQ(Get(after, cfg::FavouriteCount(1)), 2);

    // Only the index and the saved record changed.
    for (size_t i = 4; i < cfg::FILE_SIZE; ++i) {
        // Starts past the index, which did change from 0 to 1, and skips record 1.
        if (i < cfg::Record(1) || i >= cfg::Record(2)) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }

    // And it reads back the same into fresh owners.
    ProgressOwner progressAgain;
    FavouritesOwner favouritesAgain;
    Statistics statsAgain;
    // Shares the file but nothing in memory, so whatever it returns has come through the stored
    // bytes.
    ProfileStore again(file, statsAgain);
    again.SetProgressOwner(&progressAgain);
    again.SetFavouritesOwner(&favouritesAgain);
    // With 1 the slot comes from the index that the save above wrote.
    ASSERT_EQ(again.Load(1), 1);
    EXPECT_EQ(again.GetSlot(), 1);
    EXPECT_EQ(progressAgain.block.modules[7].bestPercent[3], 88);
    EXPECT_EQ(progressAgain.block.planLevel, 4u);
    EXPECT_EQ(again.runCounter, 12);
    EXPECT_EQ(statsAgain.GetTable(4)->days[29].scores[7], 64);
    EXPECT_EQ(statsAgain.Counters(), stats.Counters());
    EXPECT_EQ(favouritesAgain.block.flags[43], 1);
    EXPECT_EQ(favouritesAgain.block.count, 2);
}

TEST(ProfileRecordCodecTest, EveryByteOfARecordRoundTrips)
{
    std::vector<uint8_t> bytes(cfg::FILE_SIZE);
    // The negative seed makes the first word -7 + 4 = -3, so the sign has to survive the trip as
    // well.
    FillRecord(bytes, 0, -7);
    std::unique_ptr<ProfileRecord> record(new ProfileRecord());
    DecodeProfileRecord(bytes.data() + cfg::Record(0), *record);
    EXPECT_EQ(record->runCounter, -7 + static_cast<int32_t>(cfg::RunCounter(0)));
    // History tables are indexed from 0 inside the record, so category 4 of the layout is
    // history[3].
    EXPECT_EQ(record->history[3].days[29].scores[7], -7 + static_cast<int32_t>(cfg::DayScore(0, 4, 29, 7)));
    EXPECT_EQ(record->favourites.count, -7 + static_cast<int32_t>(cfg::FavouriteCount(0)));
    std::vector<uint8_t> again(cfg::RECORD_SIZE);
    EncodeProfileRecord(*record, again.data());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin() + cfg::Record(0)));
}

TEST_F(ConfigFileTest, TheStoredIndexChoosesTheRecord)
{
    std::vector<uint8_t> bytes(cfg::FILE_SIZE);
    // The run counter doubles as a label, 100 + p, and tells which record was really read.
    for (int p = 0; p < 3; ++p) {
        Put(bytes, cfg::RunCounter(p), 100 + p);
    }
    struct Case {
        int32_t storedIndex;
        int readIndex;
        int32_t slotInMemory;
        int32_t slotAfter;
        int32_t runCounter;
    };
    // An index outside 0 to 2 falls back to slot 0 and not to the slot in memory: a stored 7 with
    // slot 2 in memory ends at 0. With readIndex 0 the stored number plays no part.
    const std::vector<Case> cases = {
        {2, 1, 0, 2, 102},  {1, 1, 0, 1, 101}, {7, 1, 2, 0, 100},
        {-1, 1, 1, 0, 100}, {2, 0, 1, 1, 101},  // the index in memory is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.storedIndex << " read " << c.readIndex);
        Put(bytes, 0, c.storedIndex);
        // Closed before the file is replaced, so that the next Open starts from the new bytes.
        file.Close();
        WriteFile(bytes);
        Open();
        store.SetSlot(c.slotInMemory);
        EXPECT_EQ(store.Load(c.readIndex), 1);
        EXPECT_EQ(store.GetSlot(), c.slotAfter);
        EXPECT_EQ(store.GetLoadedSlot(), c.slotAfter);
        EXPECT_EQ(store.runCounter, c.runCounter);
    }
}

TEST_F(ConfigFileTest, ProfilesRoundTripApart)
{
    Open();
    // Creates the file with three empty records, which gives the loads below something to read.
    ASSERT_EQ(store.Save(1), 1);
    for (int p = 0; p < 3; ++p) {
        store.SetSlot(p);
        // The load is what makes p the target of the save. SetSlot alone would change the index
        // and leave the data going to the record loaded before.
        ASSERT_EQ(store.Load(0), 1);
        store.runCounter = 40 + p;
        stats.Counters()[0] = 7 * p;
        stats.GetTable(2)->days[0].date = 20100101 + p;
        ASSERT_EQ(store.Save(0), 1);
    }
    // Read in another order than written, so values left in memory by the previous step cannot
    // pass for a correct load.
    for (int p : {2, 0, 1}) {
        store.SetSlot(p);
        ASSERT_EQ(store.Load(0), 1);
        EXPECT_EQ(store.runCounter, 40 + p);
        EXPECT_EQ(stats.Counters()[0], 7 * p);
        EXPECT_EQ(stats.GetTable(2)->days[0].date, 20100101 + p);
    }
    EXPECT_EQ(Get(FileBytes(), 0), 2);  // the slot of the last save
}

TEST_F(ConfigFileTest, ShortFilesLoadWhatTheyHold)
{
    std::vector<uint8_t> full(cfg::FILE_SIZE);
    FillRecord(full, 0, 7);
    Put(full, 0, 0);
    struct Case {
        size_t length;
        int result;
        bool progress;
        int tablesRead;
        bool counters;
        bool favourites;
    };
    // A part counts only when it is complete. Progress and both counters stand or fall together at
    // 4616 bytes, each history table needs its 2520, and the category counters end at 14744. From
    // there on the load succeeds, even with the favourites cut short.
    const std::vector<Case> cases = {
        {0, 0, false, 0, false, false},
        {4, 0, false, 0, false, false},
        {4 + 100, 0, false, 0, false, false},
        {4 + 4612, 0, false, 0, false, false},  // the read ends between the two counters
        {4 + 4615, 0, false, 0, false, false},
        {4 + 4616, 0, true, 0, false, false},
        {4 + 4616 + 2520 + 10, 0, true, 1, false, false},
        {4 + 14744, 1, true, 4, true, false},
        {4 + 14744 + 100, 1, true, 4, true, false},
        {4 + 14924, 1, true, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file of " << c.length << " bytes");
        file.Close();
        WriteFile(std::vector<uint8_t>(full.begin(), full.begin() + c.length));
        Open();
        Statistics fresh;
        ProfileStore loader(file, fresh);
        EXPECT_EQ(loader.Load(1), c.result);
        // No owner is registered here, so the store keeps the raw block. Its first byte is the low
        // byte of 7 + 4 = 11, which differs from the 0 of a block that was not read.
        EXPECT_EQ(loader.KeptProgress()[0], c.progress ? full[4] : 0);
        EXPECT_EQ(loader.runCounter, c.progress ? Get(full, cfg::RunCounter(0)) : 0);
        EXPECT_EQ(loader.profileCounter, c.progress ? Get(full, cfg::ProfileCounter(0)) : 0);
        for (int category = 1; category <= CATEGORY_COUNT; ++category) {
            const HistoryTable* table = fresh.GetTable(category);
            // A category without a table counts as date 0, the same as one that was not read.
            int32_t date = table != nullptr ? table->days[1].date : 0;
            EXPECT_EQ(date, category <= c.tablesRead ? Get(full, cfg::DayDate(0, category, 1)) : 0)
                << "category " << category;
        }
        // The last of the twelve counters, so it is right only when the whole group was read.
        EXPECT_EQ(fresh.Counters()[11], c.counters ? Get(full, cfg::Time(0, 4)) : 0);
        // Byte 176 follows the 44 flags and is the low byte of the favourites count, the last word
        // of the record.
        EXPECT_EQ(loader.KeptFavourites()[176], c.favourites ? full[cfg::FavouriteCount(0)] : 0);
    }
}

TEST_F(ConfigFileTest, BlocksWithoutTheirOwnersAreWrittenBackAsRead)
{
    std::vector<uint8_t> before(cfg::FILE_SIZE);
    for (int p = 0; p < 3; ++p) {
        FillRecord(before, p, 100 * p);
    }
    Put(before, 0, 1);
    WriteFile(before);
    Open();
    ASSERT_EQ(store.Load(1), 1);
    // Without owners the store has to give back the raw blocks it kept from the load. Writing
    // empty ones instead would wipe the progress and favourites of a profile whose screens were
    // never opened.
    ASSERT_EQ(store.Save(0), 1);
    EXPECT_EQ(FileBytes(), before);

    store.runCounter += 1;
    ASSERT_EQ(store.Save(0), 1);
    std::vector<uint8_t> after = FileBytes();
    EXPECT_EQ(Get(after, cfg::RunCounter(1)), Get(before, cfg::RunCounter(1)) + 1);
    // Takes back the one intended change, so that comparing the whole files proves nothing else
    // moved.
    Put(after, cfg::RunCounter(1), Get(before, cfg::RunCounter(1)));
    EXPECT_EQ(after, before);
}

TEST_F(ConfigFileTest, SavesGoToTheRecordThatWasLoaded)
{
    // The Profiles screen picks another slot and the program ends before that profile is loaded.
    std::vector<uint8_t> before(cfg::FILE_SIZE);
    FillRecord(before, 0, 5000);
    FillRecord(before, 1, 9000);
    Put(before, 0, 0);
    WriteFile(before);
    Open();
    ASSERT_EQ(store.Load(1), 1);
    // Moves the current slot to 1 while the loaded one stays 0. The save then writes index 1 but
    // puts the data into record 0, so profile 1 is not overwritten with the values of profile 0.
    store.SetSlot(1);
    store.runCounter += 1;
    ASSERT_EQ(store.Save(0), 1);

    std::vector<uint8_t> after = FileBytes();
    EXPECT_EQ(Get(after, 0), 1);
    EXPECT_EQ(Get(after, cfg::RunCounter(0)), Get(before, cfg::RunCounter(0)) + 1);
    EXPECT_TRUE(std::equal(after.begin() + cfg::Record(1), after.end(), before.begin() + cfg::Record(1)));
}

TEST_F(ConfigFileTest, NothingIsSavedBeforeALoad)
{
    std::vector<uint8_t> before(cfg::FILE_SIZE);
    FillRecord(before, 0, 77);
    WriteFile(before);
    Open();
    EXPECT_FALSE(store.LoadAttempted());
    // Before a load the store holds nothing but defaults, and saving them would erase a real
    // profile. The refusal shows both in the result and in the unchanged bytes.
    EXPECT_EQ(store.Save(0), 0);
    EXPECT_EQ(FileBytes(), before);
}

// A run that ends (killed, or its disk full) at any byte of a save: the file on the disk is the whole old one or
// the whole new one, and the next start reads it as such.
TEST_F(ConfigFileTest, ASaveCutAtAnyByteLeavesTheOldFileOrTheNew)
{
    std::vector<uint8_t> old(cfg::FILE_SIZE);
    FillRecord(old, 0, 11);
    FillRecord(old, 1, 22);
    FillRecord(old, 2, 33);
    Put(old, 0, 1);
    struct Case {
        bool creation;
        bool killed;  // else the writes past the limit fail and the program runs on
        long limit;   // bytes a file may grow to
    };
    std::vector<Case> cases;
    for (bool creation : {true, false}) {
        for (bool killed : {true, false}) {
            // The limits fall inside and just after the index, in the middle of each record (4 +
            // 7462 = 7466), on the border at 14928, one byte short of the full size and exactly on
            // it.
            for (long limit : {0L, 1L, 2L, 4L, 7466L, 14928L, 22390L, 37314L, 44775L, 44776L}) {
                cases.push_back({creation, killed, limit});
            }
        }
    }
    const std::string newFile = HostPath() + ".new";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.creation ? "creation" : "save") << (c.killed ? " killed" : " failed")
                                        << " at " << c.limit << " bytes");
        file.Close();
        // Clears both names, so that neither the result nor the leftover of one case can decide
        // the next.
        unlink(HostPath().c_str());
        unlink(newFile.c_str());
        if (!c.creation) {
            WriteFile(old);
        }
        // The limit is lowered for good, hard limit included, so it has to be set in a child. The
        // test process goes on writing files without one.
        pid_t pid = fork();
        if (pid == 0) {
            // By default this signal ends a process that writes past the limit. Ignored, the write
            // fails with an error instead, which stands in for a full disk.
            signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
            rlimit limit = {rlim_t(c.limit), rlim_t(c.limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            ConfigFile child;
            Statistics childStats;
            ProfileStore childStore(child, childStats);
            int saved = 0;
            if (child.Open(Path().c_str())) {
                if (c.creation) {
                    childStore.SetSlot(2);
                    saved = childStore.Save(1);
                } else if (childStore.Load(1)) {
                    childStore.runCounter = 999;
                    saved = childStore.Save(0);
                }
            }
            // _exit skips the destructors and exit handlers copied from the parent, which would
            // otherwise run twice. Status 3 means that the child survived and reported the failed
            // save.
            _exit(saved ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A file may grow to exactly the limit, so 44776 bytes is enough for a complete save and
        // 44775 is not.
        bool whole = c.limit >= static_cast<long>(cfg::FILE_SIZE);
        if (whole) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else if (c.killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the failure is reported";
        }

        struct stat st;
        // Looked up before the next Open, so it shows what the child left and not what opening may
        // do.
        bool present = stat(HostPath().c_str(), &st) == 0;
        std::vector<uint8_t> expected = old;
        if (c.creation) {
            expected.assign(cfg::FILE_SIZE, 0);
            Put(expected, 0, 2);
        } else {
            // A cut save must leave the old counter in place. Comparing the whole file then rules
            // out any mixture of old and new.
            Put(expected, cfg::RunCounter(1), whole ? 999 : Get(old, cfg::RunCounter(1)));
        }
        if (c.creation && !whole) {
            EXPECT_FALSE(present) << "a first start cut short leaves no file, so the next one is a first start too";
        } else {
            EXPECT_EQ(FileBytes(), expected);
        }

        // The next start: the half-made file is gone, and the file reads as what it is.
        Open();
        // Opening has to remove the leftover under the ".new" name.
        EXPECT_NE(stat(newFile.c_str(), &st), 0);
        if (present) {
            ASSERT_EQ(store.Load(1), 1);
            // The slot tells which file was read: 2 from the creation, 1 from the old file's
            // index.
            EXPECT_EQ(store.GetSlot(), c.creation ? 2 : 1);
            EXPECT_EQ(store.runCounter, c.creation ? 0 : Get(expected, cfg::RunCounter(1)));
        }
    }
}

TEST_F(ConfigFileTest, ExtraBytesAfterTheRecordsStayAsTheyWere)
{
    std::vector<uint8_t> before(cfg::FILE_SIZE + 5000);
    FillRecord(before, 0, 1);
    for (size_t i = cfg::FILE_SIZE; i < before.size(); ++i) {
        // A counting pattern, so a tail that was dropped, zeroed or shifted would not compare
        // equal.
        before[i] = static_cast<uint8_t>(i);
    }
    WriteFile(before);
    Open();
    ASSERT_EQ(store.Load(1), 1);
    store.runCounter = 5;
    ASSERT_EQ(store.Save(0), 1);
    store.runCounter = 6;
    // The second save has to carry the tail over from the file the first one wrote, not just from
    // the original.
    ASSERT_EQ(store.Save(0), 1);
    std::vector<uint8_t> after = FileBytes();
    Put(before, cfg::RunCounter(0), 6);
    EXPECT_EQ(after, before);
}

TEST_F(ConfigFileTest, AFileThatCannotBeOpened)
{
    // A directory cannot be opened for writing by any user, so the failure does not depend on the
    // permissions the test runs with.
    ASSERT_EQ(mkdir(HostPath().c_str(), 0700), 0);  // a folder of that name
    EXPECT_EQ(file.Open(Path().c_str()), 0);
    ProgressOwner progress;
    // Given a value beforehand, so the 0 expected below shows that a failed load clears the owner
    // instead of leaving it alone.
    progress.block.bestResult = 50;
    store.SetProgressOwner(&progress);
    EXPECT_EQ(store.Load(1), 0);
    EXPECT_EQ(progress.block.bestResult, 0);
    EXPECT_EQ(store.Save(0), 0);
    // Even the save that makes a new file reports failure when the file did not open.
    EXPECT_EQ(store.Save(1), 0);
}

}  // namespace
