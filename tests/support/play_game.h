// A whole game on the headless device: the application on the built data files (or the test's own), the fake
// clock and the test's exercise table, stepped one frame at a time on the frame schedule. Taps hit game-screen
// controls through the real hit test, keys go down and up, and the form layer's controls, the sounds played and
// stopped and the settings file's bytes can be read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "forms/control_widget.h"
#include "platform/types.h"
#include "tests/support/harness.h"

class PlayController;
class TrainerApp;
class FormManager;

namespace harness {

class PlayGameApp;

struct PlayGameOptions {
    const char* profile = "pocketpc-240x320";
    std::span<const ModuleTableRow> table;  // empty: the game's own
    // Runs on the program folder once the built data files are there, before the game starts: a test writes
    // its own files (a pack, a settings file) here.
    std::function<void(const TempFolder& folder)> prepare;
};

struct SoundCall {
    bool stop = false;  // StopEffects, else PlaySound of slot
    int slot = -1;
    int frame = 0;
};

class PlayGame {
public:
    explicit PlayGame(const PlayGameOptions& options = PlayGameOptions());
    ~PlayGame();
    PlayGame(const PlayGame&) = delete;
    PlayGame& operator=(const PlayGame&) = delete;

    // False when the device or the game did not start.
    bool Ready() const { return ready; }
    TrainerApp& App() const;
    PlayController& Controller() const;
    FormManager& Forms() const;
    LONG GameForm() const;
    LONG CountdownForm() const;

    // Frames: each pumps the queued input, then runs one turn of the frame loop (the frame hook, presenting, and
    // the wait for the next frame on the fake clock). Frame() counts the frame hooks run so far.
    void Step(int frames = 1);
    int Frame() const;
    // Steps until the predicate holds, at most limit frames; true when it held.
    bool StepUntil(const std::function<bool()>& holds, int limit = 2000);

    // Input, delivered at the next step: the centre of a game-screen control, or a key.
    void Tap(LONG control);
    void TapDown(LONG control);
    void TapUp(LONG control);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void Key(int virtualKey);
    // Closes the help box that opens a series as a player does, a key-down a page, stepping a frame after each.
    void CloseHelp();

    // The form layer's view of a control (the game screen unless a form is given).
    std::u16string Text(LONG control, LONG form = -1) const;
    bool Visible(LONG control, LONG form = -1) const;
    ControlRect Rect(LONG control, LONG form = -1) const;
    LONG ImageIndex(LONG control, LONG form = -1) const;
    bool FormVisible(LONG form) const;
    DWORD FormAlpha(LONG form) const;

    // The help box: the page shown, the characters of it typed so far, and its lines (nothing while it is closed).
    int HelpPage() const;
    int HelpRevealed() const;
    std::vector<std::u16string> HelpLines() const;

    const std::vector<SoundCall>& Sounds() const;
    void ClearSounds();
    std::vector<uint8_t> SettingsBytes() const;
    const TempFolder& Folder() const { return device->ProgramFolder(); }

    // Ends the run as closing the window does (the exit hook, then the window goes); the destructor does it too.
    void Exit();
    bool Exited() const { return exited; }

private:
    std::unique_ptr<HeadlessDevice> device;
    std::unique_ptr<PlayGameApp> app;
    bool ready = false;
    bool exited = false;
};

// The built data file of that name (MindSprint.dat, dictionary.ini, sfx.dat).
std::string BuiltDataFile(const char* name);

// A data pack rewritten item by item: keep(id) false drops the item; edit may change a form's controls.
struct PackControl {
    int32_t x, y, width, height, spriteId, controlId;
};
bool RewritePack(const std::string& from, const std::string& to, const std::function<bool(uint32_t id)>& keep,
                 const std::function<void(uint32_t formId, std::vector<PackControl>& controls)>& edit);

}  // namespace harness
