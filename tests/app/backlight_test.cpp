// The backlight guard: the device's timeouts overridden while the game runs and restored exactly afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/backlight.h"
#include "app/registry_key.h"
#include "platform/device/testing.h"
#include "platform/registry.h"
#include "tests/support/harness.h"

namespace {

// The address of one registry value. The root is a field of its own so that a test can move the
// same path and name between the user's and the machine's half.
struct Value {
    HKEY root;
    std::u16string path;
    std::u16string name;
};

// These four values lie in three keys, but their backups share a single key and are told apart by
// name alone, so the names have to stay distinct.
const Value BATTERY{HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"BatteryTimeout"};
const Value AC{HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"ACTimeout"};
const Value DISPLAY{HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display"};
const Value MODE{HKEY_CURRENT_USER, u"ControlPanel\\ScreenSaver", u"Mode"};
const std::u16string BACKUP = u"SOFTWARE\\Quibo\\Tessra\\SystemBackup";

Value Under(HKEY root, const Value& value)
{
    return {root, value.path, value.name};
}

// Opening with 1 creates the key when it does not exist, which a freshly cleared registry needs. A
// failed ASSERT leaves just this helper, and the calling test runs on.
void Set(const Value& value, DWORD data)
{
    RegistryKey key(value.path.c_str(), value.root);
    ASSERT_EQ(key.Open(nullptr, 1), 1);
    ASSERT_EQ(key.SetDword(value.name.c_str(), data), 1);
}

// The value, or -1 when it does not exist.
int64_t Get(const Value& value)
{
    RegistryKey key(value.path.c_str(), value.root);
    DWORD data = 0;
    // Opening with 0 does not create the key, so looking for a value leaves no trace behind.
    if (!key.Open(nullptr, 0) || !key.QueryDword(value.name.c_str(), &data)) {
        return -1;
    }
    // Widened from unsigned: a stored 0xFFFFFFFF comes out as 4294967295 and cannot be mistaken
    // for the -1 of an absent value.
    return data;
}

int64_t Backup(const Value& value)
{
    return Get({HKEY_LOCAL_MACHINE, BACKUP, value.name});
}

int Signals()
{
    return TestEventSignalCount(u"BackLightChangeEvent");
}

// The guard remembers its state in the process, beyond the life of a single test. It is therefore
// reset on both sides, in each case while the headless device is up.
class BacklightGuardTest : public harness::DeviceTest {
protected:
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        TestClearRegistry();
        TestResetEvents();
        ResetBacklightGuardState();
    }
    void TearDown() override
    {
        ResetBacklightGuardState();
        harness::DeviceTest::TearDown();
    }
};

TEST_F(BacklightGuardTest, OnAndOffRestoreTheDeviceValues)
{
    struct Case {
        const char* what;
        HKEY root;         // where the device keeps its values
        bool screenSaver;  // whether it has a screen-saver mode at all
    };
    const std::vector<Case> cases = {
        {"values for the current user", HKEY_CURRENT_USER, true},
        {"values for the machine only", HKEY_LOCAL_MACHINE, true},
        {"no screen-saver mode", HKEY_CURRENT_USER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so each has to clear what the one before it left: values,
        // signal counts and the guard's memory.
        TestClearRegistry();
        TestResetEvents();
        ResetBacklightGuardState();
        Set(Under(c.root, BATTERY), 30);
        Set(Under(c.root, AC), 60);
        Set(Under(c.root, DISPLAY), 45);
        if (c.screenSaver) {
            Set(Under(c.root, MODE), 0);
        }
        if (c.root == HKEY_LOCAL_MACHINE) {
            Set(DISPLAY, 5);  // the user's own Power key is not the one in use
        }

        SetBacklightAlwaysOn(1);
        EXPECT_EQ(Get(Under(c.root, BATTERY)), 0x7FFFFFFF);
        EXPECT_EQ(Get(Under(c.root, AC)), 0x7FFFFFFF);
        EXPECT_EQ(Get(Under(c.root, DISPLAY)), 0xFFFFFFFF);
        // A device without the mode must not gain one, so -1 is expected both here and in the
        // backup. With a mode, the backup holds 0, which is a real value and not absence.
        EXPECT_EQ(Get(Under(c.root, MODE)), c.screenSaver ? 1 : -1);
        EXPECT_EQ(Backup(BATTERY), 30);
        EXPECT_EQ(Backup(AC), 60);
        EXPECT_EQ(Backup(DISPLAY), 45);
        EXPECT_EQ(Backup(MODE), c.screenSaver ? 0 : -1);
        EXPECT_EQ(Signals(), 1);

        SetBacklightAlwaysOn(0);
        EXPECT_EQ(Get(Under(c.root, BATTERY)), 30);
        EXPECT_EQ(Get(Under(c.root, AC)), 60);
        EXPECT_EQ(Get(Under(c.root, DISPLAY)), 45);
        EXPECT_EQ(Get(Under(c.root, MODE)), c.screenSaver ? 0 : -1);
        // The backups go once they are restored. One left behind would be taken for the originals
        // at the next start.
        for (const Value* value : {&BATTERY, &AC, &DISPLAY, &MODE}) {
            EXPECT_EQ(Backup(*value), -1);
        }
        if (c.root == HKEY_LOCAL_MACHINE) {
            EXPECT_EQ(Get(DISPLAY), 5);
        }
        // The count runs on within a case: one signal for switching on and one for switching off.
        EXPECT_EQ(Signals(), 2);
    }
}

TEST_F(BacklightGuardTest, RepeatedStatesDoNothing)
{
    Set(BATTERY, 30);
    SetBacklightAlwaysOn(0);
    // The single write is the one made by Set above. Switching off a guard that was never on
    // touches nothing.
    EXPECT_EQ(TestRegistryWriteCount(), 1);
    EXPECT_EQ(Signals(), 0);

    SetBacklightAlwaysOn(1);
    int writes = TestRegistryWriteCount();
    SetBacklightAlwaysOn(1);
    EXPECT_EQ(TestRegistryWriteCount(), writes);
    EXPECT_EQ(Signals(), 1);
}

TEST_F(BacklightGuardTest, ARunThatNeverRestoredLeavesTheOriginalsForTheNext)
{
    Set(BATTERY, 30);
    Set(DISPLAY, 45);
    SetBacklightAlwaysOn(1);  // and the program ends without its exit hook

    // Forgets the state in memory while the registry keeps the overridden values. The second
    // switch-on now reads 0x7FFFFFFF as the battery timeout and must not store it over the saved
    // 30.
    ResetBacklightGuardState();  // the next start
    SetBacklightAlwaysOn(1);
    EXPECT_EQ(Backup(BATTERY), 30);
    EXPECT_EQ(Backup(DISPLAY), 45);
    SetBacklightAlwaysOn(0);
    EXPECT_EQ(Get(BATTERY), 30);
    EXPECT_EQ(Get(DISPLAY), 45);
    EXPECT_EQ(Backup(BATTERY), -1);
}

TEST(RegistryKeyPathsTest, TrailingBackslashesAndSubkeys)
{
    harness::HeadlessDevice device;
    TestClearRegistry();
    // The literal ends in two backslashes. Reading back through the plain path below shows that
    // they do not become part of the key's name.
    RegistryKey parent(u"Software\\Test\\\\", HKEY_CURRENT_USER);
    ASSERT_EQ(parent.Open(u"Child", 1), 1);
    ASSERT_EQ(parent.SetString(u"Name", u"value"), 1);
    EXPECT_EQ(parent.SetString(u"Empty", u""), 0);
    WCHAR text[16];
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Test\\Child", u"Name", text, 16), 1);
    EXPECT_EQ(std::u16string(text), u"value");
    // A text that just fits with its terminator is read whole; one character less of room and the buffer stays empty.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Test\\Child", u"Name", text, 6), 1);
    EXPECT_EQ(std::u16string(text), u"value");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Test\\Child", u"Name", text, 5), 0);
    // The buffer still held "value" from the read before, so a zero here proves that the failed
    // read cleared it.
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(parent.Close(), 1);
    // Called after Close, so the subkey has to be found from the parent's own path and not through
    // the handle that was open on Child.
    EXPECT_EQ(parent.DeleteSubkey(u"Child"), 1);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Test\\Child", u"Name", text, 16), 0);
}

}  // namespace
