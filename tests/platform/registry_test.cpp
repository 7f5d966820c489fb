// The registry as the backlight guard uses it: the device's values, open versus create, the size check, writes
// through read handles, persistence across processes, atomic rewrites, broken files; and named events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/device/testing.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/harness.h"

namespace {

// Drives a registry that lives in one file through the Win32-style calls, mostly by way of two
// helpers that read and write a DWORD with a handle opened and closed per call. Tests that care
// about the file name it with TestUseRegistryFile, which loads it into the process, and name it
// again to see what reached the disk; some fork a child so that writer and reader share only the
// file. Damaged files are made by changing bytes of a good one or built from records with
// RegistryFile. A refused file shows as the new device's values coming back, an accepted one as
// its own values being readable.
const WCHAR BACKUP_KEY[] = u"SOFTWARE\\Quibo\\Tessra\\SystemBackup";

// The DWORD a key holds, or -1 when it cannot be read as one.
long long ReadDword(HKEY root, const WCHAR* path, const WCHAR* name)
{
    // The result is wider than a DWORD so that a stored 0xFFFFFFFF comes back as 4294967295 and
    // stays distinct from the -1 that means failure.
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return -1;
    }
    DWORD value = 0;
    // The size goes in as the room available and comes back as the size of the value, so a value
    // longer than four bytes fails in the query and a shorter one is caught by the check below.
    DWORD size = sizeof(value);
    DWORD type = REG_NONE;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || size != 4 || type != REG_DWORD) {
        return -1;
    }
    return value;
}

bool WriteDword(HKEY root, const WCHAR* path, const WCHAR* name, DWORD value)
{
    // Creating rather than opening lets a test write to a path that does not exist yet; an
    // existing key is simply opened. When the key is made but the value is refused, the result is
    // false and the key stays.
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    LONG result = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Adds nothing of its own: the device whose program folder holds the test files comes from the
// base fixture.
class RegistryTest : public harness::DeviceTest {};

TEST_F(RegistryTest, ANewDeviceHasItsBacklightPowerAndScreenSaverValues)
{
    struct Case {
        const WCHAR* path;
        const WCHAR* name;
        long long value;
    };
    const Case cases[] = {
        {u"ControlPanel\\Backlight", u"BatteryTimeout", 30},
        {u"ControlPanel\\Backlight", u"ACTimeout", 60},
        {u"ControlPanel\\Power", u"Display", 60},
        {u"ControlPanel\\ScreenSaver", u"Mode", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, c.path, c.name), c.value);
    }
    // Names compare without case, as on the handheld.
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"controlpanel\\BACKLIGHT", u"batterytimeout"), 30);
    // The same path under the other root finds nothing, so the two roots are separate trees.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, u"ControlPanel\\Backlight", u"BatteryTimeout"), -1);
}

TEST_F(RegistryTest, OpeningNeverCreatesAndCreatingMakesEveryLevel)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, BACKUP_KEY, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The second try would succeed if the failed open before it had left a key behind.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, BACKUP_KEY, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, BACKUP_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    HKEY middle = nullptr;
    // Only the full path was created, so finding this shorter one shows that the levels above the
    // last became keys too.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quibo", 0, KEY_READ, &middle), ERROR_SUCCESS);
    // A key below an open handle is found relative to it.
    HKEY below = nullptr;
    EXPECT_EQ(RegOpenKeyExW(middle, u"Tessra\\SystemBackup", 0, KEY_READ, &below), ERROR_SUCCESS);
    RegCloseKey(below);
    RegCloseKey(middle);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, BACKUP_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);

    // A tree deeper than any registry allows is refused rather than built.
    std::u16string deep;
    // Gives 30,000 levels in 60,000 units, each level a one-letter name and its separator.
    for (int i = 0; i < 30000; ++i) {
        deep += u"a\\";
    }
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, deep.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The variable still held the handle closed above, so a null here means that the failed call
    // itself cleared it.
    EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryTest, QueriesCheckTheCallersSize)
{
    // Ten units with the terminator, so the stored value and the size expected back are 20 bytes.
    const char16_t text[] = u"backlight";
    // This also makes the key that the next call opens, since opening alone would fail.
    ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, u"Test", u"Number", 0x12345678));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Test", 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)),
              ERROR_SUCCESS);

    struct Case {
        const WCHAR* name;
        bool withData;
        DWORD size;
        LONG result;
        DWORD sizeAfter;
    };
    // On success and on a too small buffer the size becomes what the value needs: asking for Text
    // with 4 bytes gives ERROR_MORE_DATA and 20. For a missing name it keeps the caller's 64.
    const Case cases[] = {
        {u"Number", false, 0, ERROR_SUCCESS, 4},  // size query
        {u"Number", true, 4, ERROR_SUCCESS, 4},           {u"Number", true, 3, ERROR_MORE_DATA, 4},
        {u"Text", true, 64, ERROR_SUCCESS, sizeof(text)}, {u"Text", true, 4, ERROR_MORE_DATA, sizeof(text)},
        {u"Missing", true, 64, ERROR_FILE_NOT_FOUND, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        BYTE data[64] = {};
        DWORD size = c.size;
        EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, c.withData ? data : nullptr, &size), c.result);
        EXPECT_EQ(size, c.sizeAfter);
        if (c.result == ERROR_MORE_DATA) {
            // Both values start with a byte other than zero (0x78 for the number, the letter b for
            // the text), so even a partial copy would show here.
            EXPECT_EQ(data[0], 0) << "a too small buffer is left alone";
        }
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, AKeyOpenedForReadingMayStillWriteAndDelete)
{
    ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Display", 60));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, BACKUP_KEY, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD value = 0xFFFFFFFFu;
    EXPECT_EQ(RegSetValueExW(key, u"Display", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    // All bits set is a valid value and must not be mistaken for the helper's -1.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Display"), 0xFFFFFFFFll);
    EXPECT_EQ(RegDeleteValueW(key, u"Display"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"Display"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Display"), -1);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // Three calls changed a value: the set inside WriteDword, the set through the open handle and
    // the first delete. Making the key and the delete that found nothing must not add to the
    // count.
    EXPECT_EQ(TestRegistryWriteCount(), 3);
}

TEST_F(RegistryTest, ABackupWrittenByOneProcessIsReadByTheNext)
{
    std::string path = device->ProgramFolder().File("registry");
    // The child inherits the path, but what it writes in memory stays its own, so the parent can
    // learn of the values only from the file.
    pid_t pid = fork();
    if (pid == 0) {
        TestUseRegistryFile(path);
        bool ok = WriteDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"BatteryTimeout", 30) &&
                  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"BatteryTimeout", 0x7FFFFFFF);
        // _exit leaves without running the test framework's or the fixture's cleanup in the child,
        // which would otherwise work on things the parent still uses.
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Loading has to wait until the child has ended, or the file might not hold both values yet.
    TestUseRegistryFile(path);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"BatteryTimeout"), 30);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"BatteryTimeout"), 0x7FFFFFFF);
    // The child did not touch this value, so the new device's 60 must survive next to the changed
    // one.
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"ACTimeout"), 60);
}

TEST_F(RegistryTest, AChangeReplacesTheFileInsteadOfRewritingIt)
{
    std::string path = device->ProgramFolder().File("registry");
    std::string earlier = device->ProgramFolder().File("earlier");
    TestUseRegistryFile(path);
    ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Mode", 1));
    // A reader that holds the old file keeps a whole old file while the new one is written.
    ASSERT_EQ(link(path.c_str(), earlier.c_str()), 0);
    ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Mode", 2));
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Mode"), 2);
    TestUseRegistryFile(earlier);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Mode"), 1);
    // Naming the path again loads it afresh, so this 2 comes from the disk and not from the
    // earlier write in memory.
    TestUseRegistryFile(path);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Mode"), 2);
}

TEST_F(RegistryTest, ABrokenFileIsIgnoredAndTheDeviceValuesComeBack)
{
    std::string path = device->ProgramFolder().File("registry");
    TestUseRegistryFile(path);
    ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Display", 60));
    // The 5 differs from a new device's 60, so the loop below can tell a refused file from one
    // that was partly loaded.
    ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display", 5));
    const std::vector<uint8_t> good = harness::ReadBytes(path);
    // The cases below cut after 6 bytes and patch offsets up to 11, so the good file must be at
    // least that long.
    ASSERT_GT(good.size(), 40u);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 6)});
    cases.push_back({"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))});
    cases.push_back({"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> extra = good;
    extra.push_back(0);
    cases.push_back({"a byte too many", extra});
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic});
    std::vector<uint8_t> version = good;
    // The header is four bytes of magic, then the version and the record count, each a
    // little-endian 32-bit number; hence offset 4 here and 8 to 11 for the count.
    version[4] = 9;
    cases.push_back({"unknown version", version});
    std::vector<uint8_t> count = good;
    count[8] = count[9] = count[10] = count[11] = 0xFF;
    cases.push_back({"key count far too large", count});
    // One key nested as deep as a path's length allows: far deeper than any registry tree.
    std::vector<uint8_t> deep = {'M', 'S', 'R', 'G', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFD, 0xFF};
    for (int i = 0; i < 0xFFFD; ++i) {
        deep.push_back(i % 2 ? '\\' : 'a');
        deep.push_back(0);
    }
    deep.insert(deep.end(), {0, 0, 0, 0});
    cases.push_back({"a key nested too deep", deep});
    // More sibling keys than any device holds: each is found by a scan, so loading them all would take hours.
    std::vector<uint8_t> wide = {'M', 'S', 'R', 'G', 1, 0, 0, 0, 0x01, 0x10, 0, 0};  // 4097 keys
    for (int i = 0; i < 4097; ++i) {
        const std::string name = "k" + std::to_string(i);
        // Each record is root 1, a 16-bit name length, the name and a value count of zero. The
        // longest name, k4096, has five units, so the high byte of the length is 0.
        wide.insert(wide.end(), {1, 0, 0, 0, uint8_t(name.size()), 0});
        for (char ch : name) {
            wide.insert(wide.end(), {uint8_t(ch), 0});
        }
        wide.insert(wide.end(), {0, 0, 0, 0});
    }
    cases.push_back({"far more keys than a device holds", wide});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(harness::WriteBytes(path, c.bytes));
        TestUseRegistryFile(path);
        // Both checks are needed: 60 shows that the device's own value is back, and -1 that
        // nothing of the file's other key was kept.
        EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display"), 60);
        EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, BACKUP_KEY, u"Display"), -1);
    }
    // Any single byte spoilt: the file is read or refused, never read past, and the registry keeps working.
    for (size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> bad = good;
        bad[i] = 0xFF;
        ASSERT_TRUE(harness::WriteBytes(path, bad));
        TestUseRegistryFile(path);
        // The value changes with each round, so a number left from the round before cannot pass
        // for this one.
        ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, u"Test", u"After", DWORD(i)));
        EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"Test", u"After"), (long long)i);
    }
    ASSERT_TRUE(harness::WriteBytes(path, good));
    TestUseRegistryFile(path);
    // The undamaged bytes give 5 again, which shows that the values above came back because of the
    // damage and not because the file was ignored in general.
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display"), 5);
}

// A registry file written record by record, as a damaged or hostile one may be.
class RegistryFile {
public:
    // The count is written as given and not checked against the records added later, so the caller
    // has to pass the right number or patch the bytes afterwards.
    explicit RegistryFile(uint32_t records) : bytes{'M', 'S', 'R', 'G', 1, 0, 0, 0} { U32(records); }
    // Starts a key's record; exactly as many Dword calls as the value count says must follow
    // before the next record. Returning the object allows them to be chained.
    RegistryFile& Record(uint32_t root, const std::u16string& path, uint32_t values)
    {
        U32(root);
        Text(path);
        U32(values);
        return *this;
    }
    RegistryFile& Dword(const std::u16string& name, uint32_t value)
    {
        // A value is its name, its type, the size of its data and the data, in that order.
        Text(name);
        U32(REG_DWORD);
        U32(4);
        U32(value);
        return *this;
    }
    // Open to the tests so that they can patch the record count and write the bytes to disk.
    std::vector<uint8_t> bytes;

private:
    void U16(uint32_t v)
    {
        // Low byte first, whatever the byte order of the machine; U32 builds on this and writes
        // the low half first.
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const std::u16string& text)
    {
        // The length counts UTF-16 units, not bytes, and no terminator follows. It has 16 bits, so
        // a text may have at most 65,535 units.
        U16(uint32_t(text.size()));
        for (char16_t c : text) {
            U16(c);
        }
    }
};

// A path of that many levels, each a name of that many units.
std::u16string DeepPath(int levels, int units)
{
    std::u16string path;
    for (int i = 0; i < levels; ++i) {
        if (i) {
            path += u'\\';
        }
        // The last letter runs from a to z and starts again, so DeepPath(3, 2) gives the levels
        // ka, kb and kc. The unit count must be at least 1, since one less than it is used as a
        // length.
        path += std::u16string(size_t(units - 1), u'k') + char16_t(u'a' + i % 26);
    }
    return path;
}

std::u16string Wide(const std::string& s)
{
    // Each char becomes one unit, which is right for the ASCII names used here but does not decode
    // UTF-8.
    return std::u16string(s.begin(), s.end());
}

// The limits count keys in the tree and values under one key, however a file spreads them over records; a file
// is taken exactly when the file the writer would make of it is taken too.
TEST_F(RegistryTest, TheLimitsCountKeysAndValuesNotRecords)
{
    std::string path = device->ProgramFolder().File("registry");
    struct Case {
        const char* what;
        RegistryFile file;
        bool taken;
    };
    std::vector<Case> cases;
    {
        // 6,000 records of one key, 4,096 values between them, the first written again at the end.
        RegistryFile f(6001);
        // Records 0 to 4095 bring 4,096 different names; records 4096 to 5999 set v0 to v1903
        // again and add none.
        for (uint32_t i = 0; i < 6000; ++i) {
            f.Record(2, u"Spread", 1).Dword(Wide("v" + std::to_string(i % 4096)), i);
        }
        // Differs from the earlier records only in case, so it must meet the same key and value
        // and leave both counts alone.
        f.Record(2, u"SPREAD", 1).Dword(u"V0", 7);
        cases.push_back({"one key over many records, its values at the limit", f, true});
    }
    {
        RegistryFile f(4097);
        // Without the remainder used above, these are 4,097 different names under one key.
        for (uint32_t i = 0; i < 4097; ++i) {
            f.Record(2, u"Spread", 1).Dword(Wide("v" + std::to_string(i)), i);
        }
        cases.push_back({"one value past the limit, spread over records", f, false});
    }
    {
        // 100,000 records setting one value: loaded as one value, in linear time.
        RegistryFile f(100000);
        for (uint32_t i = 0; i < 100000; ++i) {
            f.Record(2, u"Spread", 1).Dword(u"V0", i == 99999 ? 7 : i);
        }
        cases.push_back({"one value set again and again", f, true});
    }
    {
        RegistryFile f(8);
        for (int i = 0; i < 8; ++i) {
            // The Chain name is one level and DeepPath adds 511, so each path makes 512 keys:
            // eight give 4,096, and the nine of the next case 4,608. Root 2 is read back below as
            // HKEY_LOCAL_MACHINE.
            f.Record(2, Wide("Chain" + std::to_string(i)) + u"\\" + DeepPath(511, 1), 0);
        }
        cases.push_back({"eight paths at the depth limit: 4,096 keys", f, true});
    }
    {
        RegistryFile f(9);
        for (int i = 0; i < 9; ++i) {
            f.Record(2, Wide("Chain" + std::to_string(i)) + u"\\" + DeepPath(511, 1), 0);
        }
        cases.push_back({"nine paths at the depth limit: 4,608 keys", f, false});
    }
    {
        RegistryFile f(1);
        f.Record(2, DeepPath(513, 1), 0);
        cases.push_back({"a path one level past the depth limit", f, false});
    }
    {
        // 132 KB of file whose keys, each written with its full path, would make a file of 34 MB.
        RegistryFile f(1);
        // 256 levels of 255 units with 255 separators are 65,535 units, the most a 16-bit length
        // can state. The depth is half of the allowed 512, so depth is not what rules this file
        // out.
        f.Record(2, DeepPath(256, 255), 0);
        cases.push_back({"a long deep path the writer could not write back", f, false});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark comes last, so reading it shows that loading got to the end of the file. It
        // uses Chain0 because that key already exists in the case that is exactly at the key
        // limit, where a new key would be one too many.
        c.file.Record(2, u"Chain0", 1).Dword(u"Mark", 1);
        // The record count is written first; fix it for the mark record added last.
        uint32_t records = uint32_t(c.file.bytes[8] | (c.file.bytes[9] << 8) | (c.file.bytes[10] << 16) |
                                    (uint32_t(c.file.bytes[11]) << 24)) +
                           1;
        for (int i = 0; i < 4; ++i) {
            c.file.bytes[size_t(8 + i)] = uint8_t(records >> (8 * i));
        }
        ASSERT_TRUE(harness::WriteBytes(path, c.file.bytes));
        // Captures the messages of the load alone, which must be exactly one line for a refused
        // file and none for an accepted one.
        testing::internal::CaptureStderr();
        TestUseRegistryFile(path);
        std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(ReadDword(HKEY_LOCAL_MACHINE, u"Chain0", u"Mark"), c.taken ? 1 : -1);
        if (!c.taken) {
            EXPECT_EQ(said,
                      "mindsprint: the registry file " + path + " is damaged; starting from a new device's registry\n");
            continue;
        }
        EXPECT_EQ(said, "");
        // A change writes a file that a new process reads back whole.
        ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, u"Chain0", u"Display", 60));
        // Cases without a Spread key give -1 here, and the child must then find the same -1.
        long long v0 = ReadDword(HKEY_LOCAL_MACHINE, u"Spread", u"V0");
        pid_t pid = fork();
        if (pid == 0) {
            // The child starts with a copy of the parent's registry in memory; loading the file
            // again makes its answers come from the disk.
            TestUseRegistryFile(path);
            bool same = ReadDword(HKEY_LOCAL_MACHINE, u"Chain0", u"Display") == 60 &&
                        ReadDword(HKEY_LOCAL_MACHINE, u"Chain0", u"Mark") == 1 &&
                        ReadDword(HKEY_LOCAL_MACHINE, u"Spread", u"V0") == v0;
            _exit(same ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// A change past a limit fails as the call's failure and the file stays as it was.
TEST_F(RegistryTest, AChangePastALimitFailsAndLeavesTheFile)
{
    std::string path = device->ProgramFolder().File("registry");
    // The tree at its limits: 4,096 keys (the four of a new device among them) and 4,096 values under one key.
    RegistryFile f(12);
    // Seven chains of 512 keys make 3,584, Chain7 with 507 levels below it adds 508, and
    // ControlPanel with its three subkeys adds 4: 4,096 in all. The 12 records are 7, 1, 3 and 1.
    for (int i = 0; i < 7; ++i) {
        f.Record(2, Wide("Chain" + std::to_string(i)) + u"\\" + DeepPath(511, 1), 0);
    }
    f.Record(2, u"Chain7\\" + DeepPath(507, 1), 0);
    f.Record(1, u"ControlPanel\\Backlight", 0).Record(1, u"ControlPanel\\Power", 0);
    f.Record(1, u"ControlPanel\\ScreenSaver", 0);
    f.Record(1, u"ControlPanel", 4096);
    for (uint32_t i = 0; i < 4096; ++i) {
        f.Dword(Wide("v" + std::to_string(i)), i);
    }
    ASSERT_TRUE(harness::WriteBytes(path, f.bytes));
    TestUseRegistryFile(path);
    // The last value being readable shows that the file was accepted, without which the refusals
    // below would prove nothing.
    ASSERT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel", u"v4095"), 4095);
    const std::vector<uint8_t> before = harness::ReadBytes(path);

    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"One\\More", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The refused path needed two new keys, and not even its first level may remain.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"One", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // ControlPanel exists, so the helper gets its handle and it is the 4,097th value that is
    // refused.
    EXPECT_FALSE(WriteDword(HKEY_CURRENT_USER, u"ControlPanel", u"OneMore", 1));
    EXPECT_EQ(harness::ReadBytes(path), before);
    // Within the limits the keys and values there still change.
    EXPECT_TRUE(WriteDword(HKEY_CURRENT_USER, u"ControlPanel", u"V17", 99));
    // The value limit applies to each key by itself, and Backlight had no values in this file.
    EXPECT_TRUE(WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"v1", 5));
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"v0"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The same write that failed above succeeds now, because deleting v0 made room for one value.
    EXPECT_TRUE(WriteDword(HKEY_CURRENT_USER, u"ControlPanel", u"OneMore", 1));

    // A path whose full name the file could not hold.
    std::u16string longPath = DeepPath(300, 255);
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, longPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // DeepPath(1, 255) is the first level of that long path, so a half-built path would be found
    // here.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, DeepPath(1, 255).c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // Loading again checks that the accepted changes are in the file as well as in memory.
    TestUseRegistryFile(path);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel", u"v17"), 99);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel", u"OneMore"), 1);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"v1"), 5);
}

TEST_F(RegistryTest, NewFilesLeftByEndedRunsAreRemovedAtTheNextStart)
{
    std::string path = device->ProgramFolder().File("registry");
    pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    // Waiting also reaps the child; until then its process id would still be in use, and the file
    // named after it would seem to have a living owner.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string ended = path + ".new." + std::to_string(gone);
    const std::string running = path + ".new." + std::to_string(getpid());
    const std::string other = path + ".new.notes";
    // Three endings: the id of an ended process, the id of this running one, and a word that is no
    // process id. Only the first file may go.
    for (const std::string& name : {ended, running, other}) {
        ASSERT_TRUE(harness::WriteBytes(name, std::vector<uint8_t>(10, 1)));
    }
    TestUseRegistryFile(path);
    EXPECT_NE(access(ended.c_str(), F_OK), 0);
    EXPECT_EQ(access(running.c_str(), F_OK), 0) << "a running process may still be writing it";
    EXPECT_EQ(access(other.c_str(), F_OK), 0);
}

TEST_F(RegistryTest, NamedEventsCountTheirSignals)
{
    HANDLE first = CreateEventW(nullptr, FALSE, FALSE, u"BackLightChangeEvent");
    // The same name gives a second handle to one event, so signals through either handle add to
    // one count.
    HANDLE second = CreateEventW(nullptr, FALSE, FALSE, u"BackLightChangeEvent");
    HANDLE unnamed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(EventModify(first, EVENT_SET));
    EXPECT_TRUE(SetEvent(second));
    EXPECT_TRUE(EventModify(unnamed, EVENT_SET));
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(unnamed));
    // The handle is closed, so the call must fail, and the count below must stay at 2: one signal
    // through each named handle, none from the unnamed event.
    EXPECT_FALSE(EventModify(first, EVENT_SET));
    // The count outlives the handles: the game closes its handle right after signalling.
    EXPECT_EQ(TestEventSignalCount(u"BackLightChangeEvent"), 2);
    EXPECT_EQ(TestEventSignalCount(u"OtherEvent"), 0);
}

}  // namespace
