// The application object and the start-up routine: display variants, the device quirk, program paths, modes,
// the start with its failures, the profile kept across starts, and the single copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/backlight.h"
#include "app/trainer_app.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tools/archive_writer.h"

namespace {

// Starts the application under test conditions and checks what it leaves behind: mode, resources,
// notes on stderr and the bytes of the settings file. Some tests call a TrainerApp's methods
// directly; others use RunOnce, which runs a ScriptedApp whose first frame executes the test's
// script and then quits. Game files are written to the program folder beforehand, and a test
// leaves some out to make a start fail. The settings file outlives a run, so two RunOnce calls in
// one test act as a start and a restart.
AppConfig GameConfig()
{
    // Static, so that its address is a non-null handle that stays the same across calls.
    static int instanceToken;
    AppConfig config;
    config.instance = reinterpret_cast<HINSTANCE>(&instanceToken);
    config.title = APP_TITLE;
    config.framesPerSecond = APP_FRAMES_PER_SECOND;
    config.displayFlags = APP_DISPLAY_FLAGS;
    config.displayMode = 1;
    config.iconId = APP_ICON_ID;
    return config;
}

// The application with a script run on its first frame, after which it quits.
class ScriptedApp : public TrainerApp {
public:
    explicit ScriptedApp(const AppConfig* appConfig) : TrainerApp(appConfig) {}
    HRESULT Frame(Surface* drawSurface, uint32_t flags) override
    {
        // The base frame runs first, so the script sees an application that is fully started. Quit
        // follows in the same call, which keeps a run to one frame.
        TrainerApp::Frame(drawSurface, flags);
        ++frames;
        if (script) {
            script(*this);
        }
        Quit();
        return 0;
    }
    HRESULT OnExit() override
    {
        exited = true;
        return TrainerApp::OnExit();
    }
    std::function<void(ScriptedApp&)> script;
    int frames = 0;
    bool exited = false;
};

std::string TinyWav(int frames)
{
    // Two bytes a frame, so each sample is 0x1010. 441 frames give 882 bytes, a RIFF size of 918
    // and 20 ms at 22050 Hz.
    std::string data(static_cast<size_t>(frames) * 2, '\x10');
    std::string wav = "RIFF";
    archive::PutU32(wav, static_cast<uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    archive::PutU32(wav, 16);
    archive::PutU16(wav, 1);
    archive::PutU16(wav, 1);
    archive::PutU32(wav, 22050);
    archive::PutU32(wav, 44100);
    archive::PutU16(wav, 2);
    archive::PutU16(wav, 16);
    wav += "data";
    archive::PutU32(wav, static_cast<uint32_t>(data.size()));
    return wav + data;
}

// Writes each UTF-16 unit low byte first, without a byte order mark: U+00DF becomes DF 00.
std::vector<uint8_t> DictionaryBytes(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// Reads a little-endian number; offset + 3 must lie inside bytes. The top byte is made unsigned
// before the shift, because 0x80 or more shifted by 24 does not fit an int.
int32_t Get(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<int32_t>(bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
                                (static_cast<uint32_t>(bytes[offset + 3]) << 24));
}

void WriteDictionary(const harness::TempFolder& folder)
{
    ASSERT_TRUE(harness::WriteBytes(folder.File("dictionary.ini"),
                                    DictionaryBytes(u"[NewMenu_Main]\r\nTitle = Stra\u00DFe\r\n")));
}

// An empty data pack: the forms layer opens it, and these tests load no screen from it.
void WriteEmptyPack(const harness::TempFolder& folder)
{
    std::vector<uint8_t> pack(284, 0);
    pack[0] = 'E';
    pack[1] = 'D';
    pack[2] = 'F';
    ASSERT_TRUE(harness::WriteBytes(folder.File("MindSprint.dat"), pack));
}

void WriteSounds(const harness::TempFolder& folder, const char* leaveOut = nullptr)
{
    archive::ArchiveWriter writer;
    for (const char* path : {"/sfx1.wav", "/sfx2.wav", "/counter1.wav", "/counter2.wav", "/typing.wav"}) {
        // Compares the text, not the pointers; null keeps all five entries.
        if (leaveOut == nullptr || std::string(path) != leaveOut) {
            ASSERT_TRUE(writer.Add(path, TinyWav(441), false));
        }
    }
    std::string error;
    ASSERT_TRUE(writer.WriteFile(folder.File("sfx.dat"), error)) << error;
}

class TrainerAppTest : public harness::DeviceTest {
protected:
    // The backlight guard's state lies outside the application object, so it is reset both before
    // and after a test.
    void SetUp() override
    {
        harness::DeviceTest::SetUp();
        ResetBacklightGuardState();
        WriteEmptyPack(device->ProgramFolder());
    }
    void TearDown() override
    {
        ResetBacklightGuardState();
        harness::DeviceTest::TearDown();
    }
    std::string File(const char* name) const { return device->ProgramFolder().File(name); }
    // The leading :: reaches the function outside the class, which this member would otherwise
    // hide.
    void WriteDictionary() const { ::WriteDictionary(device->ProgramFolder()); }
    void WriteSounds(const char* leaveOut = nullptr) const { ::WriteSounds(device->ProgramFolder(), leaveOut); }
    void WriteGameData() const
    {
        WriteDictionary();
        WriteSounds();
    }
    // Runs the application once; the script runs on its first frame.
    HRESULT RunOnce(std::function<void(ScriptedApp&)> script = nullptr, int* frames = nullptr)
    {
        AppConfig config = GameConfig();
        ScriptedApp app(&config);
        app.script = std::move(script);
        HRESULT result = app.Run();
        // OnExit is expected after a failed start as well: the failed-start test comes through
        // here without a single frame.
        EXPECT_TRUE(app.exited);
        // One run per process on the handheld; the tests run many, so the window class and the quit message
        // that the closed window left go with each.
        UnregisterClassW(app.GetWindowClassName(), config.instance);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}
        if (frames != nullptr) {
            *frames = app.frames;
        }
        return result;
    }
    std::vector<uint8_t> Settings() const { return harness::ReadBytes(File("MindSprint.cfg")); }
};

TEST(DisplayVariantTest, FromTheScreenSize)
{
    struct Case {
        int32_t width;
        int32_t height;
        int quirk;
        int variant;
    };
    // Turning matters for some sizes: 240 x 320 is 1 and 320 x 240 is 2, while both VGA forms are
    // 0. The tall 480 x 800 and 240 x 400 have their own variants, but their wide forms give 1.
    // Quirk 2 makes a 240 x 320 screen count as the turned one.
    const std::vector<Case> cases = {
        {640, 480, 0, 0}, {480, 640, 0, 0}, {240, 320, 0, 1}, {320, 240, 0, 2}, {320, 320, 0, 3},
        {480, 800, 0, 4}, {240, 400, 0, 5}, {800, 480, 0, 1}, {400, 240, 0, 1}, {240, 320, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayVariantForSize(c.width, c.height, c.quirk), c.variant)
            << c.width << "x" << c.height << " quirk " << c.quirk;
    }
}

TEST(DisplayVariantTest, OfTheRunningDisplay)
{
    struct Case {
        const char* profile;
        int variant;
    };
    const std::vector<Case> cases = {
        {"pocketpc-240x320", 1}, {"pocketpc-320x240", 2}, {"pocketpc-320x320", 3}, {"vga-480x640", 0},
        {"vga-640x480", 0},      {"wvga-480x800", 4},     {"wqvga-240x400", 5},    {"sgh-i320", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        harness::HeadlessDevice device(c.profile);
        ASSERT_TRUE(device.Ready());
        WriteEmptyPack(device.ProgramFolder());
        WriteDictionary(device.ProgramFolder());
        WriteSounds(device.ProgramFolder());
        AppConfig config = GameConfig();
        ScriptedApp app(&config);
        EXPECT_EQ(app.GetDisplayVariant(), 1);  // no display open yet
        int variant = -1;
        // The variant is read inside a frame, while the display is open. The -1 set before matches
        // no case, so a script that did not run is noticed.
        app.script = [&variant](ScriptedApp& running) { variant = running.GetDisplayVariant(); };
        app.Run();
        EXPECT_EQ(variant, c.variant);
    }
}

TEST(DeviceQuirkTest, OnlyTheOneModelInUpperCase)
{
    struct Case {
        const char16_t* oem;
        int quirk;
    };
    // The name is matched as a prefix with its fourth character left open, so SGHxI320 and longer
    // names pass. Case counts, and a short, empty or null string gives 0.
    const std::vector<Case> cases = {
        {u"SGH-I320", 2}, {u"SGHxI320", 2}, {u"SGH-I320 Smartphone", 2},
        {u"sgh-i320", 0}, {u"SGH-I32", 0},  {u"SGH", 0},
        {u"", 0},         {nullptr, 0},     {u"SGH-i320", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceQuirkFromOemInfo(c.oem), c.quirk) << (c.oem ? Utf16ToUtf8(c.oem) : "null");
    }

    KeyList keys;
    keys.up = 1;
    keys.down = 2;
    keys.left = 3;
    keys.right = 4;
    keys.start = 5;
    keys.actionA = 6;
    keys.actionB = 7;
    keys.actionC = 8;
    // The four directions turn by a quarter: up takes the code of left (3), down that of right
    // (4), left that of down (2) and right that of up (1). The other keys stay.
    KeyList turned = TurnKeyList(keys, DEVICE_QUIRK_TURNED_KEYS);
    EXPECT_EQ(turned.up, 3);  // the physical left key is up
    EXPECT_EQ(turned.down, 4);
    EXPECT_EQ(turned.left, 2);
    EXPECT_EQ(turned.right, 1);
    EXPECT_EQ(turned.start, 5);
    EXPECT_EQ(turned.actionA, 6);
    EXPECT_EQ(turned.actionB, 7);
    EXPECT_EQ(turned.actionC, 8);
    KeyList plain = TurnKeyList(keys, 0);
    EXPECT_EQ(plain.up, 1);
    EXPECT_EQ(plain.right, 4);
}

TEST_F(TrainerAppTest, InitialisationReadsTheDeviceString)
{
    struct Case {
        const char* oem;
        int quirk;
    };
    for (const Case& c : std::vector<Case>{{"SGH-I320", 2}, {"sgh-i320", 0}, {"Linux Handheld", 0}}) {
        SCOPED_TRACE(c.oem);
        // Must come before OnInit, which reads the name.
        TestSetOemInfo(c.oem);
        AppConfig config = GameConfig();
        TrainerApp app(&config);
        EXPECT_EQ(app.OnInit(), 0);
        EXPECT_EQ(app.GetDeviceQuirk(), c.quirk);
        app.OnExit();
    }
    TestSetOemInfo(nullptr);
}

TEST_F(TrainerAppTest, ProgramPathsAreBoundedAndInTheProgramFolder)
{
    AppConfig config = GameConfig();
    TrainerApp app(&config);
    WCHAR out[MAX_PATH];
    ASSERT_EQ(app.MakeProgramPath(out, u"MindSprint.cfg"), 1);
    std::string path = Utf16ToUtf8(out);
    std::string folder = device->ProgramFolder().Path();
    std::replace(folder.begin(), folder.end(), '/', '\\');  // the handheld's own separators
    EXPECT_EQ(path, folder + "\\MindSprint.cfg");

    // The longest name that still fits, and one character more.
    size_t room = MAX_PATH - 1 - (folder.size() + 1);
    // Folder, separator, name and terminator must fit. With a MAX_PATH of 260 and a folder of 40
    // characters the name may have 260 - 1 - 41 = 218. folder.size() counts bytes, so this needs a
    // path of one byte per character.
    std::u16string fits(room, u'n');
    EXPECT_EQ(app.MakeProgramPath(out, fits.c_str()), 1);
    EXPECT_EQ(WStrLen(out), static_cast<size_t>(MAX_PATH - 1));
    std::u16string tooLong(room + 1, u'n');
    // A name that does not fit is refused, not cut: the buffer then holds an empty string.
    EXPECT_EQ(app.MakeProgramPath(out, tooLong.c_str()), 0);
    EXPECT_EQ(out[0], 0);
}

TEST_F(TrainerAppTest, TextsGoThroughTheSharedBuffer)
{
    WriteGameData();
    AppConfig config = GameConfig();
    TrainerApp app(&config);
    EXPECT_EQ(std::u16string(app.GetText("NewMenu_Main", "Title")), u"");  // before the dictionary is loaded
    ASSERT_EQ(app.CreateResources(nullptr, nullptr), 0);
    const WCHAR* title = app.GetText("NewMenu_Main", "Title");
    std::u16string expected = u"Stra";
    // Appended on its own, because in one literal a hex escape for 127 would take the following e
    // as a further digit.
    expected += char16_t(127);
    expected += u"e";
    EXPECT_EQ(std::u16string(title), expected);
    // A missing text empties the shared buffer, so the title found before is gone too; a caller
    // that needs both must copy the first.
    EXPECT_EQ(app.GetText("NewMenu_Main", "Missing"), title);  // one buffer for every lookup
    EXPECT_EQ(title[0], 0);
    EXPECT_EQ(WStrLen(app.GetGlyphTable()), static_cast<size_t>(GLYPH_COUNT));
    app.OnExit();
}

TEST_F(TrainerAppTest, ResourcesAreMadeOnce)
{
    AppConfig config = GameConfig();
    {
        TrainerApp app(&config);
        EXPECT_EQ(app.CreateResources(nullptr, nullptr), E_FAIL);  // nothing to load yet
        WriteGameData();
        // Zero here says only that the attempt was already made. The files now exist, yet there is
        // no mixer and the mode stays APP_MODE_NONE; another try takes a new application object.
        EXPECT_EQ(app.CreateResources(nullptr, nullptr), 0);  // not tried again
        EXPECT_EQ(app.GetSound().GetMixer(), nullptr);
        EXPECT_EQ(app.GetMode(), APP_MODE_NONE);
        app.OnExit();
    }
    TrainerApp app(&config);
    ASSERT_EQ(app.CreateResources(nullptr, nullptr), 0);
    Dictionary* dictionary = app.GetDictionary();
    SoundMixer* mixer = app.GetSound().GetMixer();
    EXPECT_EQ(app.CreateResources(nullptr, nullptr), 0);
    EXPECT_EQ(app.GetDictionary(), dictionary);
    EXPECT_EQ(app.GetSound().GetMixer(), mixer);
    EXPECT_EQ(app.GetMode(), APP_MODE_MENUS);
    app.OnExit();
}

TEST_F(TrainerAppTest, ModesStopTheEffectsOnTheWayBackToTheMenus)
{
    WriteGameData();
    AppConfig config = GameConfig();
    TrainerApp app(&config);
    EXPECT_EQ(app.GetMode(), APP_MODE_NONE);
    ASSERT_EQ(app.CreateResources(nullptr, nullptr), 0);
    SoundMixer* mixer = app.GetSound().GetMixer();
    EXPECT_EQ(app.Frame(nullptr, 0), 0);  // no back buffer: nothing drawn, nothing broken

    // Exercise 5 is not part of the game yet, so its plan cannot start and play goes straight back to the menus.
    app.StartPlan(0, 5, 1);
    EXPECT_EQ(app.GetMode(), APP_MODE_MENUS);
    app.SetMode(APP_MODE_PLAY);
    EXPECT_EQ(app.GetMode(), APP_MODE_PLAY);
    // A channel must be busy here, or the count of zero after EndGame would prove nothing.
    app.PlaySound(SOUND_TYPING);
    app.SetMode(APP_MODE_NONE);  // no mode is no change
    EXPECT_EQ(app.GetMode(), APP_MODE_PLAY);
    EXPECT_EQ(mixer->ActiveSampleChannels(), 1);

    // Focus lost and back in play: the sound pauses and resumes.
    app.OnSuspend();
    EXPECT_TRUE(mixer->IsPaused());
    app.OnResume();
    EXPECT_FALSE(mixer->IsPaused());

    app.EndGame(0);
    EXPECT_EQ(app.GetMode(), APP_MODE_MENUS);
    EXPECT_EQ(mixer->ActiveSampleChannels(), 0);
    app.OnExit();
}

TEST_F(TrainerAppTest, FailedStartsKeepTheStoredProfiles)
{
    struct Case {
        const char* what;
        bool dictionary;
        bool sounds;
        const char* leaveOutSound;
        const char* fileNamed;
    };
    const std::vector<Case> cases = {
        {"no dictionary", false, true, nullptr, "dictionary.ini"},
        {"no sound archive", true, false, nullptr, "sfx.dat"},
        {"a sound missing from the archive", true, true, "/counter2.wav", "sfx.dat"},
    };
    // A pattern instead of zeros, so that a changed byte shows. Values wrap at 256: byte 37 is 37
    // x 7 + 3 = 262, stored as 6.
    std::vector<uint8_t> stored(44776);
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // The first four bytes form the little-endian number 1, the chosen profile slot.
    stored[0] = 1;
    stored[1] = stored[2] = stored[3] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left these files in the same folder.
        std::remove(File("dictionary.ini").c_str());
        std::remove(File("sfx.dat").c_str());
        if (c.dictionary) {
            WriteDictionary();
        }
        if (c.sounds) {
            WriteSounds(c.leaveOutSound);
        }
        ASSERT_TRUE(harness::WriteBytes(File("MindSprint.cfg"), stored));

        testing::internal::CaptureStderr();
        int frames = 0;
        // Run returns 0 for a failed start too. The failure shows in the frame count and in the
        // note that names the file; for a missing sound that is the archive, not the entry.
        EXPECT_EQ(RunOnce(nullptr, &frames), 0);
        std::string notes = testing::internal::GetCapturedStderr();
        EXPECT_EQ(frames, 0);
        EXPECT_NE(notes.find(c.fileNamed), std::string::npos) << notes;
        // Saving on exit after a failed start would put data that was not loaded over the stored
        // profiles.
        EXPECT_EQ(Settings(), stored);
    }
}

TEST_F(TrainerAppTest, FirstStartThenRestart)
{
    WriteGameData();
    bool firstWasNew = false;
    EXPECT_EQ(RunOnce([&](ScriptedApp& app) { firstWasNew = app.IsSettingsFileNew(); }), 0);
    EXPECT_TRUE(firstWasNew);
    std::vector<uint8_t> settings = Settings();
    // The slot number takes the first 4 bytes and the profile records follow. The run counter lies
    // 4608 bytes into the first record, at offset 4612.
    ASSERT_EQ(settings.size(), 44776u);
    EXPECT_EQ(Get(settings, 0), 0);
    EXPECT_EQ(Get(settings, 4 + 4608), 1);  // the first start counted

    bool secondWasNew = true;
    int32_t counterWhileRunning = 0;
    EXPECT_EQ(RunOnce([&](ScriptedApp& app) {
                  // The counter rises at the start, not at exit: it is already 2 during the second
                  // run, and the file holds the same 2 afterwards.
                  secondWasNew = app.IsSettingsFileNew();
                  counterWhileRunning = app.GetRunCounter();
              }),
              0);
    EXPECT_FALSE(secondWasNew);
    EXPECT_EQ(counterWhileRunning, 2);
    EXPECT_EQ(Get(Settings(), 4 + 4608), 2);
}

TEST_F(TrainerAppTest, ExitWhileAnotherProfileIsChosenKeepsThatProfile)
{
    WriteGameData();
    std::vector<uint8_t> stored(44776);
    // Bytes 0 to 3 stay zero, so slot 0 is loaded. The pattern gives the counter at 4612 the bytes
    // 35 42 4F 5C, or 0x5C4F4235, which leaves room for the one added.
    for (size_t i = 4; i < stored.size(); ++i) {
        stored[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    ASSERT_TRUE(harness::WriteBytes(File("MindSprint.cfg"), stored));

    // Slot 0 is already loaded when the choice changes. On exit the file names slot 1, but the
    // loaded data must go back to the first record, which ends before 14928; written to slot 1 it
    // would replace another profile.
    EXPECT_EQ(RunOnce([](ScriptedApp& app) { app.SetProfileSlot(1); }), 0);
    std::vector<uint8_t> after = Settings();
    ASSERT_EQ(after.size(), stored.size());
    EXPECT_EQ(Get(after, 0), 1);
    EXPECT_EQ(Get(after, 4 + 4608), Get(stored, 4 + 4608) + 1);  // the loaded profile's own record
    EXPECT_TRUE(std::equal(after.begin() + 14928, after.end(), stored.begin() + 14928));
}

TEST_F(TrainerAppTest, TheWindowsKeyLeavesAtOnce)
{
    WriteGameData();
    // Both start at the opposite of the expected value, so a script that did not run fails the
    // test.
    bool activeAfter = true;
    bool soundPaused = false;
    RunOnce([&](ScriptedApp& app) {
        KeyList keys;
        app.OnKeyDown(VK_LWIN, keys);
        activeAfter = app.IsActive();
        soundPaused = app.GetSound().GetMixer()->IsPaused();
    });
    EXPECT_FALSE(activeAfter);
    EXPECT_TRUE(soundPaused);
}

TEST_F(TrainerAppTest, OneCopyAtATime)
{
    WriteGameData();
    static int instanceToken;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(&instanceToken);
    WCHAR commandLine[1] = {0};

    // A second start while the first runs: no memory asked, no window made, the first brought forward.
    TestSetCloseAppsResult(FALSE);
    int second = -99;
    size_t foregroundBefore = 0;
    size_t foregroundAfter = 0;
    EXPECT_EQ(RunOnce([&](ScriptedApp&) {
                  foregroundBefore = TestForegroundCalls().size();
                  // Runs inside the first application's frame, while that one is still alive. The
                  // memory request is set to fail, so a 0 without a message box shows that this
                  // start ended before asking.
                  second = WinMain(instance, nullptr, commandLine, SW_SHOW);
                  foregroundAfter = TestForegroundCalls().size();
              }),
              0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(foregroundAfter, foregroundBefore + 1);
    EXPECT_TRUE(TestMessageBoxes().empty());

    // A first start that the shell cannot give the memory ends at once, with the notice.
    EXPECT_EQ(WinMain(instance, nullptr, commandLine, SW_SHOW), E_FAIL);
    // With the first application gone, the same call gets as far as the memory request, and the
    // refusal brings up one message box.
    EXPECT_EQ(TestMessageBoxes().size(), 1u);
    // The setting is not tied to an object of this test, so it is put back for the tests that
    // follow.
    TestSetCloseAppsResult(TRUE);
}

}  // namespace
