// The whole game on the headless device, stepped frame by frame, with its input, form state, sounds and files.
#include "tests/support/play_game.h"

#include <filesystem>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/stepped_app.h"
#include "tools/pack_writer.h"

namespace harness {

// The stepped application, recording the sounds it plays and stops.
class PlayGameApp : public SteppedApp {
public:
    // Runs the complete application on a simulated device one turn at a time, so that a test can
    // queue input, step, and read back the result. PlayGame builds the device, fills its program
    // folder, lets the test alter the files and only then begins the application; the end goes in
    // reverse. Queries read the live form table, controller and text box, and a negative form
    // number stands for the play screen of the current display variant. This subclass counts
    // frames and logs sound calls before passing them on. RewritePack works apart from a running
    // game: it copies a data pack, dropping items or editing form controls.
    explicit PlayGameApp(const AppConfig* appConfig) : SteppedApp(appConfig) {}

    HRESULT Frame(Surface* drawSurface, uint32_t flags) override
    {
        // Counted before the frame runs, so sounds played during the first frame carry 1 and
        // sounds from before it carry 0.
        ++frames;
        return TrainerApp::Frame(drawSurface, flags);
    }
    void PlaySound(int slot) override
    {
        // Logs the request itself, before the real call and whatever comes of it.
        sounds.push_back(SoundCall{false, slot, frames});
        TrainerApp::PlaySound(slot);
    }
    void StopEffects() override
    {
        sounds.push_back(SoundCall{true, -1, frames});
        TrainerApp::StopEffects();
    }

    int frames = 0;
    std::vector<SoundCall> sounds;
};

namespace {

AppConfig PlayConfig()
{
    // Only the address is used, as a non-null instance handle; being static, it stays valid after
    // the return.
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

}  // namespace

std::string BuiltDataFile(const char* name)
{
    return std::string(MINDSPRINT_BINARY_DIR) + "/bin/" + name;
}

PlayGame::PlayGame(const PlayGameOptions& options)
{
    device = std::make_unique<HeadlessDevice>(options.profile, 0);
    if (!device->Ready()) {
        // Returning early leaves app null, so a test must check readiness before calling anything
        // that reaches the application.
        return;
    }
    // The game works on copies, so a test can change or delete them without touching the built
    // files. One failed copy ends the set-up.
    for (const char* name : {"MindSprint.dat", "dictionary.ini", "sfx.dat"}) {
        std::error_code error;
        std::filesystem::copy_file(BuiltDataFile(name), device->ProgramFolder().File(name),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return;
        }
    }
    // Runs after the copying, which would overwrite its changes, and before Begin, so the
    // application starts on the altered files.
    if (options.prepare) {
        options.prepare(device->ProgramFolder());
    }
    // Static because the application is given a pointer to it; the one configuration outlives
    // every PlayGame.
    static AppConfig config = PlayConfig();
    app = std::make_unique<PlayGameApp>(&config);
    // An empty table leaves the application's own one in place. A test's table is set before
    // Begin.
    if (!options.table.empty()) {
        app->SetModuleTable(options.table);
    }
    ready = app->Begin();
}

PlayGame::~PlayGame()
{
    // The application ends and is destroyed while the device still exists, since the device's
    // destructor resets the platform under it.
    Exit();
    app.reset();
    device.reset();
}

void PlayGame::Exit()
{
    if (app && !exited) {
        // Lets a test call Exit itself: the destructor's second call then does nothing, and Step
        // runs no more turns.
        exited = true;
        app->End();
    }
}

TrainerApp& PlayGame::App() const
{
    return *app;
}

PlayController& PlayGame::Controller() const
{
    return *app->GetPlayController();
}

FormManager& PlayGame::Forms() const
{
    return *app->GetFormManager();
}

LONG PlayGame::GameForm() const
{
    // The screen's variants have consecutive form ids, so variant 1 is the base id plus 1.
    return FORM_PLAY_SCREEN + app->GetDisplayVariant();
}

LONG PlayGame::CountdownForm() const
{
    return FORM_PLAY_COUNTDOWN + app->GetDisplayVariant();
}

void PlayGame::Step(int frames)
{
    for (int i = 0; i < frames && !exited; ++i) {
        // A false result ends the stepping early, with frames left over.
        if (!app->Turn()) {
            break;
        }
    }
}

int PlayGame::Frame() const
{
    return app->frames;
}

bool PlayGame::StepUntil(const std::function<bool()>& holds, int limit)
{
    // The condition is tested before each step and once more at the end, so a limit of 3 allows
    // three steps and four tests. If it already holds, no frame runs.
    for (int i = 0; i < limit; ++i) {
        if (holds()) {
            return true;
        }
        Step();
    }
    return holds();
}

void PlayGame::TapDown(LONG control)
{
    // The middle is rounded down: x 10 with width 41 gives 30. TapUp reads the rectangle again, so
    // if the control moves between the two calls, the release lands at its new place.
    const ControlRect r = Rect(control);
    TestInjectStylus(WM_LBUTTONDOWN, r.x + r.width / 2, r.y + r.height / 2);
}

void PlayGame::TapUp(LONG control)
{
    const ControlRect r = Rect(control);
    TestInjectStylus(WM_LBUTTONUP, r.x + r.width / 2, r.y + r.height / 2);
}

void PlayGame::Tap(LONG control)
{
    // No turn runs between the two, so press and release wait in the queue together until the next
    // step.
    TapDown(control);
    TapUp(control);
}

void PlayGame::KeyDown(int virtualKey)
{
    TestInjectKey(virtualKey, true);
}

void PlayGame::KeyUp(int virtualKey)
{
    TestInjectKey(virtualKey, false);
}

void PlayGame::Key(int virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void PlayGame::CloseHelp()
{
    // The page limit keeps a box that never closes from hanging the test; it can therefore still
    // be open afterwards. Each key needs a frame to take effect before the state is read again.
    for (int page = 0; page < 64 && Controller().IsHelpOpen(); ++page) {
        Key(VK_RETURN);
        Step(1);
    }
}

std::u16string PlayGame::Text(LONG control, LONG form) const
{
    FormTable* table = Forms().GetTable();
    const ControlWidget* widget = table != nullptr ? table->FindWidget(form < 0 ? GameForm() : form, control) : nullptr;
    // A missing table, widget or text gives an empty string, so an empty result does not prove
    // that the control exists.
    return widget != nullptr && widget->GetText() != nullptr ? std::u16string(widget->GetText()) : std::u16string();
}

bool PlayGame::Visible(LONG control, LONG form) const
{
    FormTable* table = Forms().GetTable();
    const LONG id = form < 0 ? GameForm() : form;
    const LONG index = table != nullptr ? table->FindForm(id) : -1;
    if (index < 0) {
        return false;
    }
    const LONG at = table->FindControl(index, control);
    const Form* f = table->GetFormAt(index);
    // The index is tested before it is used on the controls.
    if (at < 0 || f == nullptr || (f->controls[static_cast<size_t>(at)].flags & CONTROL_VISIBLE) == 0) {
        return false;
    }
    const ControlWidget* widget = table->FindWidget(id, control);
    // A control without a widget is judged by its flag alone. The form's own visibility and alpha
    // are not considered here; FormVisible and FormAlpha give those.
    return widget == nullptr || widget->IsVisible();
}

ControlRect PlayGame::Rect(LONG control, LONG form) const
{
    ControlRect r{};
    Forms().GetControlRect(form < 0 ? GameForm() : form, control, &r);
    return r;
}

LONG PlayGame::ImageIndex(LONG control, LONG form) const
{
    FormTable* table = Forms().GetTable();
    const LONG index = table != nullptr ? table->FindForm(form < 0 ? GameForm() : form) : -1;
    // Each lookup depends on the one before it, and a failure at any stage ends in -1.
    const Form* f = index >= 0 ? table->GetFormAt(index) : nullptr;
    const LONG at = f != nullptr ? table->FindControl(index, control) : -1;
    return at >= 0 ? f->controls[static_cast<size_t>(at)].userValue : -1;
}

bool PlayGame::FormVisible(LONG form) const
{
    FormTable* table = Forms().GetTable();
    return table != nullptr && table->IsFormVisible(form) != 0;
}

DWORD PlayGame::FormAlpha(LONG form) const
{
    FormTable* table = Forms().GetTable();
    const LONG index = table != nullptr ? table->FindForm(form) : -1;
    const Form* f = index >= 0 ? table->GetFormAt(index) : nullptr;
    // A form that is not loaded gives 0, the same as a loaded form with alpha 0.
    return f != nullptr ? f->alpha : 0;
}

int PlayGame::HelpPage() const
{
    return TextBox::GetLayout().page;
}

int PlayGame::HelpRevealed() const
{
    return TextBox::GetLayout().revealed;
}

std::vector<std::u16string> PlayGame::HelpLines() const
{
    const TextBoxLayout& layout = TextBox::GetLayout();
    std::vector<std::u16string> lines;
    // The layout is reached through the class and not through an open box, so the open state and
    // the page range are checked before it is indexed.
    if (!Controller().IsHelpOpen() || layout.pageCount <= 0 || layout.page < 0 || layout.page >= layout.pageCount) {
        return lines;
    }
    const size_t page = static_cast<size_t>(layout.page);
    for (int j = layout.firstLine[page]; j < layout.firstLine[page + 1] && j < layout.lineCount; ++j) {
        const WCHAR* line = layout.lines[static_cast<size_t>(j)].get();
        lines.emplace_back(line != nullptr ? line : u"");
    }
    return lines;
}

const std::vector<SoundCall>& PlayGame::Sounds() const
{
    return app->sounds;
}

void PlayGame::ClearSounds()
{
    app->sounds.clear();
}

std::vector<uint8_t> PlayGame::SettingsBytes() const
{
    // Empty when the settings file does not exist.
    return ReadBytes(device->ProgramFolder().File("MindSprint.cfg"));
}

namespace {

// Reads four bytes, lowest first, so 1C 01 00 00 gives 284. A word that would run past the end
// reads as 0 instead of failing.
uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size()
               ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
               : 0;
}

}  // namespace

// Rebuilds the pack item by item in a PackWriter and writes the target only at the end, so a
// source rejected on the way leaves no output. Both callbacks are optional: without keep every
// item stays, and without edit forms are copied as they are.
bool RewritePack(const std::string& from, const std::string& to, const std::function<bool(uint32_t id)>& keep,
                 const std::function<void(uint32_t formId, std::vector<PackControl>& controls)>& edit)
{
    const std::vector<uint8_t> bytes = ReadBytes(from);
    // Also guarantees that the fixed header fields read below lie inside the data.
    if (bytes.size() < 284) {
        return false;
    }
    const uint32_t count = Word(bytes, 16);
    const uint32_t indexOffset = Word(bytes, 20);
    packw::PackWriter writer;
    // Carries the five characters at bytes 3 to 7 over to the copy.
    writer.SetVersion(std::string(bytes.begin() + 3, bytes.begin() + 8));
    for (uint32_t i = 0; i < count; ++i) {
        // Index entries take 12 bytes: id, value and offset. With the index at 284, entry 2 starts
        // at 308.
        const size_t entry = indexOffset + size_t(i) * 12;
        const uint32_t id = Word(bytes, entry);
        const uint32_t value = Word(bytes, entry + 4);
        const uint32_t offset = Word(bytes, entry + 8);
        // The offset leads to a length word, and the item's body follows directly after it.
        const uint32_t length = Word(bytes, offset);
        if (offset + 4 + size_t(length) > bytes.size()) {
            return false;
        }
        packw::Bytes body(bytes.begin() + offset + 4, bytes.begin() + offset + 4 + length);
        if (keep && !keep(id)) {
            continue;
        }
        const bool isForm = id >= 0x06000000u && id <= 0x060004FFu;
        if (isForm && edit && body.size() >= 20) {
            // A form body has four header words, the control count at byte 16, then 24 bytes per
            // control from byte 20; control 2 starts at 68. The loop also stops at the last whole
            // record.
            std::vector<PackControl> controls(Word(body, 16));
            for (size_t c = 0; c < controls.size() && 20 + c * 24 + 24 <= body.size(); ++c) {
                const size_t at = 20 + c * 24;
                controls[c] = PackControl{int32_t(Word(body, at)),      int32_t(Word(body, at + 4)),
                                          int32_t(Word(body, at + 8)),  int32_t(Word(body, at + 12)),
                                          int32_t(Word(body, at + 16)), int32_t(Word(body, at + 20))};
            }
            // The callback may add, remove or change controls; the form is encoded again from
            // whatever it leaves.
            edit(id, controls);
            packw::Form form;
            form.id = id;
            // The header words pass through unchanged, so an edit affects only the controls.
            for (size_t h = 0; h < 4; ++h) {
                form.header[h] = Word(body, h * 4);
            }
            for (const PackControl& c : controls) {
                form.controls.push_back(packw::Control{c.x, c.y, c.width, c.height, c.spriteId, c.controlId});
            }
            body = packw::EncodeForm(form);
        }
        // The item keeps its id and index value, whether or not its body was rebuilt.
        writer.AddItem(id, body, value);
    }
    std::string error;
    // Only success or failure is returned; the writer's error text is dropped.
    return writer.WriteFile(to, &error);
}

}  // namespace harness
