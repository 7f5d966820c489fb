// The exercise harness: the game stepped with or without drawing, what the player sees read from the form layer,
// input through the real path, the scoring rules, the equation reader and the many-seed sweep.
#include "tests/support/exercise_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/history.h"
#include "app/level_table.h"
#include "app/play_controller.h"
#include "app/sound_service.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "forms/sprite.h"
#include "modules/game_module.h"
#include "platform/crt.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

namespace harness {

namespace {

// Neighbouring seeds give neighbouring ticks, and the generator's first draw changes little between them.
constexpr uint32_t SEED_SPREAD = 2654435761u;
// Clock rate of the undrawn steps: StepOnce spreads one second of the fake clock over this many
// frames.
constexpr int FRAMES_PER_SECOND = 30;

// This table and the two after it share one order, indexed by button - 1: button 1 is up, 2 left,
// 3 right, 4 down. Reordering one alone would make a test read one answer and press another.
constexpr LONG ANSWER_TEXTS[EXERCISE_BUTTONS] = {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT,
                                                 PLAY_ANSWER_TEXT_BOTTOM};
constexpr LONG ANSWER_HITS[EXERCISE_BUTTONS] = {PLAY_ANSWER_HIT_UP, PLAY_ANSWER_HIT_LEFT, PLAY_ANSWER_HIT_RIGHT,
                                                PLAY_ANSWER_HIT_DOWN};
constexpr int ANSWER_KEYS[EXERCISE_BUTTONS] = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};

// Buttons count from one, which leaves 0 free to mean "none found" in SweepLevel. Check this
// before indexing the tables above with button - 1.
bool ValidButton(int button)
{
    return button >= 1 && button <= EXERCISE_BUTTONS;
}

}  // namespace

// Makes text printable for failure messages: each UTF-16 unit outside printable ASCII becomes one
// question mark, so the length stays the same.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Scoring rules.

uint32_t AnswerScore(int32_t referenceMs, uint32_t elapsedMs)
{
    // An answer within the same millisecond counts as 1 ms, which keeps the division defined.
    const double elapsed = elapsedMs == 0 ? 1.0 : static_cast<double>(elapsedMs);
    const double value = static_cast<double>(static_cast<uint32_t>(referenceMs)) / elapsed * 100.0;
    // The cap comes before the cast, so the double fits. A reference of 3000 ms answered in 4000
    // ms gives 75, in 3000 ms or less 100; fractions are cut off.
    return value >= 100.0 ? 100u : static_cast<uint32_t>(value);
}

// The whole-number mean of the scores, less ten points per wrong answer. Scores 90, 80 and 0 with
// one wrong answer give 170 / 3 = 56, then 46.
uint32_t SeriesScore(const std::vector<uint32_t>& scores, const std::vector<bool>& correct)
{
    if (scores.empty()) {
        return 0;
    }
    uint64_t sum = 0;
    for (uint32_t s : scores) {
        sum += s;
    }
    uint64_t mean = std::min<uint64_t>(sum / scores.size(), 100);
    // Wrong answers past the fifth cost nothing more, so the deduction stops at 50 points.
    const uint64_t wrong =
        std::min<uint64_t>(static_cast<uint64_t>(std::count(correct.begin(), correct.end(), false)), 5);
    // The values are unsigned: comparing before subtracting keeps a low mean from wrapping to a
    // huge one.
    mean = mean > 10 * wrong ? mean - 10 * wrong : 0;
    // The floor of 20 holds only for a series without a wrong answer: a mean of 12 becomes 20,
    // while 25 with one wrong answer stays at 15.
    if (mean < 20 && wrong == 0) {
        mean = 20;
    }
    return static_cast<uint32_t>(mean);
}

// One star for each started fifth: 1 to 20 percent give one star, 21 gives two, 81 to 100 give
// five. The cap also holds for input above 100.
int Stars(uint32_t percent)
{
    if (percent == 0) {
        return 0;
    }
    return static_cast<int>(std::min<uint32_t>((percent + 19) / 20, 5));
}

// Scales the percent by how high the level stands. Levels count from zero, so 80 percent on level
// 2 of 4 playable ones gives 80 * 3 * 10 / 40 = 60; the division cuts off any fraction.
uint32_t DayScore(uint32_t percent, int32_t levelNumber, int32_t playableLevels)
{
    if (playableLevels <= 0) {
        return 0;
    }
    return percent * static_cast<uint32_t>(levelNumber + 1) * 10 / (static_cast<uint32_t>(playableLevels) * 10);
}

// Reads a level table of its own, so no running game is needed. A level without parameters gives
// -1.
int32_t LevelReferenceTime(int32_t tableType, int32_t levelNumber)
{
    LevelTable tables;
    const LevelParams* params = tables.GetLevelParams(tableType, levelNumber);
    return params != nullptr ? params->referenceTime : -1;
}

// Equations.

bool ReadEquation(const std::u16string& text, std::vector<EquationToken>* out)
{
    if (out == nullptr) {
        return false;
    }
    // Pieces read before a failure stay in the vector, so a caller must go by the return value and
    // not by the contents.
    out->clear();
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u' ') {
            ++i;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            int64_t value = 0;
            size_t digits = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
                // Twelve digits at most keep the value far inside 64 bits; the thirteenth refuses
                // the whole text.
                if (++digits > 12) {
                    return false;
                }
                value = value * 10 + (text[i] - u'0');
                ++i;
            }
            // A number runs into the next piece only through a blank.
            out->push_back({EquationPiece::Number, value, 0});
            // The index already stands past the last digit, so the step and the blank check at the
            // end of the loop are left out for numbers.
            continue;
        }
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
            out->push_back({EquationPiece::Operator, 0, static_cast<char>(c)});
        } else if (c == u'=') {
            out->push_back({EquationPiece::Equals, 0, 0});
        } else if (c == u'o') {
            out->push_back({EquationPiece::Missing, 0, 0});
        } else {
            return false;
        }
        ++i;
        // Every piece but a number stands alone between blanks.
        if (i < text.size() && text[i] != u' ') {
            return false;
        }
    }
    // Neighbouring numbers without a piece between them read as one broken text.
    for (size_t k = 1; k < out->size(); ++k) {
        if ((*out)[k].piece == EquationPiece::Number && (*out)[k - 1].piece == EquationPiece::Number) {
            return false;
        }
    }
    // Text that is empty or only blanks is no equation. The order of the pieces is not judged
    // here: "+ =" is read successfully, so the caller checks the form.
    return !out->empty();
}

// Works strictly from left to right, without precedence: 2 + 3 * 4 gives 20, not 14. There must be
// exactly one operator fewer than numbers, otherwise there is no value.
std::optional<int64_t> Evaluate(const std::vector<int64_t>& numbers, const std::vector<char>& ops)
{
    if (numbers.empty() || ops.size() + 1 != numbers.size()) {
        return std::nullopt;
    }
    int64_t value = numbers[0];
    for (size_t i = 0; i < ops.size(); ++i) {
        const int64_t b = numbers[i + 1];
        switch (ops[i]) {
            case '+':
                value += b;
                break;
            case '-':
                value -= b;
                break;
            case '*':
                value *= b;
                break;
            case '/':
                // The zero test must come first, since a remainder by zero is undefined. A
                // division that leaves a remainder has no value either: 6 / 3 gives 2, 7 / 2 gives
                // nothing.
                if (b == 0 || value % b != 0) {
                    return std::nullopt;
                }
                value /= b;
                break;
            default:
                return std::nullopt;
        }
    }
    return value;
}

// The whole text must be digits: a sign, a blank or a thirteenth digit gives no value, the same
// length limit as in ReadEquation.
std::optional<int64_t> ReadNumber(const std::u16string& text)
{
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The game.

ExerciseGame::ExerciseGame(uint32_t gameSeed, const char* profile, std::span<const ModuleTableRow> table)
    : seed(gameSeed)
{
    PlayGameOptions options;
    options.profile = profile;
    options.table = table;
    game = std::make_unique<PlayGame>(options);
    // A constructor cannot use the fatal asserts, so a failed start only shows in Ready. Start
    // checks it before anything else.
    if (game->Ready()) {
        // The clock starts from the seed; every Init reseeds from it, so the run follows from seed and inputs.
        TestAdvanceClock(seed * SEED_SPREAD);
        game->Step(1);
    }
}

// Defaulted here, where PlayGame is a complete type, as deleting it requires.
ExerciseGame::~ExerciseGame() = default;

bool ExerciseGame::Ready() const
{
    return game && game->Ready();
}

PlayController& ExerciseGame::Controller() const
{
    return game->Controller();
}

FormManager& ExerciseGame::Forms() const
{
    return game->Forms();
}

TrainerApp& ExerciseGame::App() const
{
    return game->App();
}

// Null while no game has been chosen; Start sets the index this depends on.
GameModule* ExerciseGame::Module() const
{
    return gameIndex >= 0 ? Controller().GetModule(gameIndex) : nullptr;
}

int ExerciseGame::FramesStepped() const
{
    return framesStepped;
}

// Brings the game to its first open question. The fatal asserts leave only this function, so a
// caller has to check for a fatal failure before going on, as SweepLevel does.
void ExerciseGame::Start(int32_t startGameIndex, int32_t startLevel)
{
    ASSERT_TRUE(Ready()) << "the game did not start";
    ASSERT_TRUE(Controller().IsLevelAvailable(startGameIndex, startLevel))
        << "game " << startGameIndex << " offers no level " << startLevel;
    // The menus name a level by its place among the offered ones.
    int32_t place = 0;
    // Counts the offered levels below the wanted one: if levels 0, 2 and 3 are offered, level 3
    // has place 2.
    for (int32_t l = 0; l < startLevel; ++l) {
        place += Controller().IsLevelAvailable(startGameIndex, l) ? 1 : 0;
    }
    // Set before the series starts because Module, IsAsking and the failure messages all go by
    // these two.
    gameIndex = startGameIndex;
    level = startLevel;
    App().StartPlan(0, startGameIndex, place);
    // With a help box the question built behind it took the scripted draws; the box's close builds the question
    // again, and that one is asked: it takes them once more.
    if (Controller().IsHelpOpen() && !scriptedDraws.empty()) {
        TestScriptRand(scriptedDraws);
    }
    // The script serves one start only; a later Start must be given its own.
    scriptedDraws.clear();
    ASSERT_EQ(App().GetMode(), APP_MODE_PLAY) << "the series did not start";
    ASSERT_EQ(Controller().GetCurrentGameIndex(), startGameIndex);
    // Two separate positions in the same sound log: this one belongs to TakeSounds, the other to
    // NoteAnswer, so taking sounds in a test does not disturb the judging of an answer. Sounds
    // heard on the way to the first question remain for TakeSounds.
    soundsSeen = game->Sounds().size();
    answerSounds = soundsSeen;
    ASSERT_NO_FATAL_FAILURE(UntilAsking());
}

// Runs one frame in one of two ways: the whole application frame, or only the input and the
// controller's update with no surface. Skipping the drawing is what the long sweeps use.
void ExerciseGame::StepOnce(bool draw)
{
    ++framesStepped;
    FormManager& forms = Forms();
    // While one of these forms is in transition the whole frame runs even when no drawing was
    // asked for, so draw = false is a wish and not a promise.
    const bool fading = forms.IsFormInTransition(game->GameForm()) != 0 ||
                        forms.IsFormInTransition(game->CountdownForm()) != 0 ||
                        (Module() != nullptr && forms.IsFormInTransition(static_cast<LONG>(Module()->GetFormId())));
    if (draw || fading) {
        game->Step(1);
        return;
    }
    // The play controller's frame step alone, on the same schedule and after the same input.
    DispatchPending();
    // The mode is read after the input was dispatched, since that input may have ended play.
    if (App().GetMode() == APP_MODE_PLAY) {
        Controller().UpdateFrame(nullptr);
    }
    // Differences of rounded times instead of a fixed 33 ms: the steps run 33, 33, 34 and so on,
    // and thirty of them add up to exactly 1000 ms.
    const uint32_t n = static_cast<uint32_t>(fastFrames++ % FRAMES_PER_SECOND);
    TestAdvanceClock((n + 1) * 1000 / FRAMES_PER_SECOND - n * 1000 / FRAMES_PER_SECOND);
}

void ExerciseGame::Step(int frames, bool draw)
{
    for (int i = 0; i < frames; ++i) {
        StepOnce(draw);
    }
}

// True only when an answer would be taken now. The module's asking state alone is not enough: a
// countdown, the feedback delay, a pause or an open help box each hold answers back. Ready comes
// first because App goes through the game.
bool ExerciseGame::IsAsking() const
{
    if (!Ready() || App().GetMode() != APP_MODE_PLAY) {
        return false;
    }
    PlayController& c = Controller();
    GameModule* module = Module();
    return module != nullptr && c.GetCurrentGameIndex() == gameIndex && module->GetState() == MODULE_STATE_ASKING &&
           c.GetCountdown() == 0 && c.GetFeedbackDelay() == 0 && c.GetPause() == 0 && !c.IsHelpOpen();
}

// Looks before it steps, so a question already open costs no frame. Running out of frames is a
// fatal failure that names the seed, game and level.
void ExerciseGame::UntilAsking(int limit, bool draw)
{
    ASSERT_TRUE(Ready());
    bool keyHeld = false;
    for (int i = 0; i < limit; ++i) {
        if (IsAsking()) {
            if (keyHeld) {
                game->KeyUp(VK_RETURN);
            }
            // The module may have been asking for a while already, so its elapsed time is taken
            // off: clock 5000 with 40 ms elapsed gives 4960. ShownFor counts from here.
            askedTick = TestGetClock() - static_cast<uint32_t>(Module()->GetElapsedMs());
            return;
        }
        // A help box is closed as a player does, a key-down per page.
        if (Controller().IsHelpOpen()) {
            // The key is released before it is pressed again, so every page gets a fresh key-down.
            // The releases at both exits keep it from staying held in later steps.
            if (keyHeld) {
                game->KeyUp(VK_RETURN);
            }
            game->KeyDown(VK_RETURN);
            keyHeld = true;
        }
        StepOnce(draw);
    }
    if (keyHeld) {
        game->KeyUp(VK_RETURN);
    }
    FAIL() << "seed " << seed << ": game " << gameIndex << " level " << level << " took no answers within " << limit
           << " frames";
}

// Counts from the question last reached by UntilAsking. The unsigned difference stays right when
// the clock wraps.
uint32_t ExerciseGame::ShownFor() const
{
    return TestGetClock() - askedTick;
}

// A hidden control reads as empty text, so a test sees only what the player could see.
std::u16string ExerciseGame::GameText(LONG control) const
{
    return GameControlShown(control) ? game->Text(control) : std::u16string();
}

// All three must hold: the form visible, not fully faded out, and the control itself visible.
bool ExerciseGame::GameControlShown(LONG control) const
{
    const LONG form = game->GameForm();
    return game->FormVisible(form) && game->FormAlpha(form) > 0 && game->Visible(control);
}

std::u16string ExerciseGame::AnswerText(int button) const
{
    return ValidButton(button) ? GameText(ANSWER_TEXTS[button - 1]) : std::u16string();
}

std::array<std::u16string, EXERCISE_BUTTONS> ExerciseGame::AnswerTexts() const
{
    std::array<std::u16string, EXERCISE_BUTTONS> texts;
    for (int b = 1; b <= EXERCISE_BUTTONS; ++b) {
        texts[static_cast<size_t>(b - 1)] = AnswerText(b);
    }
    return texts;
}

std::u16string ExerciseGame::TaskText() const
{
    return GameText(PLAY_TASK_LINE);
}

bool ExerciseGame::PanelFullyIn() const
{
    return Controller().IsPanelShown() != 0;
}

// Empty until the panel is fully in. The null check is needed because a string cannot be built
// from a null pointer.
std::u16string ExerciseGame::AssignmentText() const
{
    if (!PanelFullyIn()) {
        return std::u16string();
    }
    const WCHAR* text = Controller().GetAssignmentText();
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Taken from the controller's drawing state and not from a control, so it does not tell whether
// the counter is visible.
std::u16string ExerciseGame::CounterText() const
{
    return std::u16string(PlayController::GetDrawing().counterText.data());
}

bool ExerciseGame::RightSignShown() const
{
    return GameControlShown(PLAY_CORRECT_SIGN);
}

bool ExerciseGame::WrongSignShown() const
{
    return GameControlShown(PLAY_WRONG_SIGN);
}

// A snapshot of one control of the module's form. Without a module, a table or such a control the
// default comes back with exists unset, so check that before the other fields.
ShownControl ExerciseGame::Control(LONG control) const
{
    ShownControl shown;
    GameModule* module = Module();
    FormTable* table = Forms().GetTable();
    if (module == nullptr || table == nullptr) {
        return shown;
    }
    const LONG form = static_cast<LONG>(module->GetFormId());
    const LONG formIndex = table->FindForm(form);
    const LONG at = formIndex >= 0 ? table->FindControl(formIndex, control) : -1;
    if (at < 0) {
        return shown;
    }
    shown.exists = true;
    shown.rect = game->Rect(control, form);
    shown.visible = game->FormVisible(form) && game->FormAlpha(form) > 0 && game->Visible(control, form);
    const Form* f = table->GetFormAt(formIndex);
    const ControlContent& content = f->controls[static_cast<size_t>(at)].content;
    if (content.kind == ControlContentKind::Sprite && content.sprite != nullptr) {
        shown.frame = static_cast<LONG>(content.sprite->GetCurrentFrame());
    }
    const ControlWidget* widget = table->FindWidget(form, control);
    if (widget != nullptr) {
        // Only the text depends on visibility; position, tint, angle and zoom are filled in for a
        // hidden widget too.
        if (shown.visible && widget->GetText() != nullptr) {
            shown.text = widget->GetText();
        }
        // Where a widget exists, its own rectangle replaces the one read from the form above.
        shown.rect = ControlRect{};
        widget->GetRect(&shown.rect);
        shown.tinted = widget->IsTinted();
        shown.tint = widget->GetTint();
        shown.angle = widget->GetAngle();
        shown.zoom = widget->GetZoom();
        if (widget->GetKind() == WIDGET_KIND_GLYPH_TEXT && widget->GetGlyphOrder() != nullptr) {
            shown.glyphOrder = widget->GetGlyphOrder();
            // The strip control is the one of the form whose sprite the widget draws with.
            for (size_t i = 0; i < f->controls.size(); ++i) {
                const ControlContent& other = f->controls[i].content;
                if (other.kind == ControlContentKind::Sprite && other.sprite == widget->GetStrip()) {
                    shown.glyphSource = f->controls[i].controlId;
                    break;
                }
            }
        }
    }
    return shown;
}

// Returns the calls logged since the last take and moves the mark, so each is reported once. A
// stop carries slot -1 whatever slot was logged.
std::vector<HeardSound> ExerciseGame::TakeSounds()
{
    std::vector<HeardSound> heard;
    const std::vector<SoundCall>& calls = game->Sounds();
    for (size_t i = soundsSeen; i < calls.size(); ++i) {
        heard.push_back(HeardSound{calls[i].stop, calls[i].stop ? -1 : calls[i].slot});
    }
    soundsSeen = calls.size();
    return heard;
}

// The module's key chooses the section and the argument the text within it. A missing module or
// text gives an empty string.
std::u16string ExerciseGame::SectionText(const char* key) const
{
    const ModuleInfo* info = Controller().GetModuleInfo(gameIndex);
    if (info == nullptr) {
        return std::u16string();
    }
    const WCHAR* text = App().GetText(info->key.data(), key);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Judges the last input by what the player sees and hears, against the totals that Answer read
// before it.
void ExerciseGame::NoteAnswer(uint32_t scoreSumBefore, uint32_t answersBefore)
{
    last = AnswerSeen();
    AnswerTotals totals;
    Controller().GetAnswerTotals(&totals);
    bool rightSound = false;
    bool wrongSound = false;
    const std::vector<SoundCall>& calls = game->Sounds();
    for (size_t i = answerSounds; i < calls.size(); ++i) {
        rightSound = rightSound || (!calls[i].stop && calls[i].slot == SOUND_CORRECT);
        wrongSound = wrongSound || (!calls[i].stop && calls[i].slot == SOUND_WRONG);
    }
    answerSounds = calls.size();
    const bool rightSign = RightSignShown();
    const bool wrongSign = WrongSignShown();
    // Decided takes all three signals: the answer count changed, a sign is up and a verdict sound
    // was played.
    last.decided = totals.answers != answersBefore && (rightSign || wrongSign) && (rightSound || wrongSound);
    // Mixed signals do not count as correct. The answer count is not part of this, so read decided
    // first.
    last.correct = rightSign && rightSound && !wrongSign && !wrongSound;
    last.score = totals.scoreSum - scoreSumBefore;
}

void ExerciseGame::Answer(int button, bool byKey, bool draw)
{
    ASSERT_TRUE(ValidButton(button)) << "button " << button;
    AnswerTotals before;
    Controller().GetAnswerTotals(&before);
    // Marks the log before the input, so earlier verdict sounds are not credited to this answer.
    answerSounds = game->Sounds().size();
    if (byKey) {
        game->Key(ANSWER_KEYS[button - 1]);
    } else {
        game->Tap(ANSWER_HITS[button - 1]);
    }
    // The answer has one frame to take effect: NoteAnswer reads the signs and totals right after
    // it.
    StepOnce(draw);
    NoteAnswer(before.scoreSum, before.answers);
}

void ExerciseGame::TapModule(LONG control)
{
    GameModule* module = Module();
    ASSERT_NE(module, nullptr);
    const ControlRect r = game->Rect(control, static_cast<LONG>(module->GetFormId()));
    TapAt(r.x + r.width / 2, r.y + r.height / 2);
}

// Press and release both go in before a single frame, which is always a drawn one.
void ExerciseGame::TapAt(int x, int y)
{
    TestInjectStylus(WM_LBUTTONDOWN, x, y);
    TestInjectStylus(WM_LBUTTONUP, x, y);
    StepOnce(true);
}

void ExerciseGame::Key(int virtualKey)
{
    game->Key(virtualKey);
    StepOnce(true);
}

// Moves the clock without running a frame: ShownFor grows at once, but the game notices only on
// the next step.
void ExerciseGame::Wait(uint32_t ms)
{
    TestAdvanceClock(ms);
}

// Returns after one frame, before the new series takes answers; follow it with UntilAsking.
void ExerciseGame::Restart(bool draw)
{
    game->Tap(PLAY_RESTART_HIT);
    StepOnce(draw);
}

void ExerciseGame::Back()
{
    Key(VK_ESCAPE);
}

// Call it before Start. The copy is kept because Start may have to hand the same draws out a
// second time behind a help box.
void ExerciseGame::ScriptDraws(const std::vector<int>& values)
{
    scriptedDraws = values;
    TestScriptRand(values);
}

int ExerciseGame::DrawsLeft() const
{
    return TestScriptedRandLeft();
}

SeriesTotals ExerciseGame::Totals() const
{
    AnswerTotals totals;
    Controller().GetAnswerTotals(&totals);
    return SeriesTotals{totals.correctAnswers, totals.answers, Controller().GetResultPercent()};
}

// A level outside the table gives the default record; the range is tested before the casts to an
// unsigned index.
LevelProgressSeen ExerciseGame::Progress(int32_t ofLevel) const
{
    const ModuleProgress* p = Controller().GetModuleProgress(gameIndex);
    if (p == nullptr || ofLevel < 0 || ofLevel >= static_cast<int32_t>(PROGRESS_LEVELS)) {
        return LevelProgressSeen{};
    }
    return LevelProgressSeen{p->bestPercent[static_cast<size_t>(ofLevel)], p->allCorrect[static_cast<size_t>(ofLevel)],
                             p->playCount};
}

// Finds today's record in the history of the game's category. A game without a category, a missing
// table or day, and a slot out of range all read as not played.
int32_t ExerciseGame::DayScore() const
{
    const int category = CategoryOfGame(gameIndex);
    const HistoryTable* table = category > 0 ? App().GetStatistics().GetTable(category) : nullptr;
    if (table == nullptr) {
        return HISTORY_NOT_PLAYED;
    }
    const int32_t today = GetDateCode();
    // The slot is the game's place within its category: the third game of a category has slot 2.
    const int slot = gameIndex - FirstGameOfCategory(category);
    for (const DayRecord& day : table->days) {
        if (day.date == today && slot >= 0 && slot < HISTORY_SLOTS) {
            return day.scores[static_cast<size_t>(slot)];
        }
    }
    return HISTORY_NOT_PLAYED;
}

bool ExerciseGame::InMenus() const
{
    return App().GetMode() == APP_MODE_MENUS;
}

// Take a drawn step first, since the undrawn path hands the controller no surface.
bool ExerciseGame::SavePng(const std::string& path) const
{
    return SaveFrameBufferPng(path);
}

// The sweep.

namespace {

// Names the seed and question because a run follows from its seed and inputs, which makes a
// failure repeatable.
std::string Describe(uint32_t seed, int question, const ShownQuestion& q)
{
    std::ostringstream out;
    out << "seed " << seed << ", question " << question << ", level " << q.level << ": \"" << Narrow(q.line)
        << "\" answers";
    for (const std::u16string& a : q.answers) {
        out << " \"" << Narrow(a) << "\"";
    }
    return out.str();
}

}  // namespace

// Plays one level and compares three judgements of every question: the given rules, the module's
// own check and what a real answer shows. The first disagreement ends the sweep, so after a
// failure the counts cover only the questions before it.
SweepCounts SweepLevel(int32_t gameIndex, int32_t level, int questions, uint32_t seed, const ExerciseRules& rules,
                       std::span<const ModuleTableRow> table)
{
    constexpr int ANSWERS_PER_SERIES = 9;  // the restart comes before the series could end
    SweepCounts counts;
    ExerciseGame game(seed, "pocketpc-240x320", table);
    game.Start(gameIndex, level);
    if (::testing::Test::HasFatalFailure()) {
        return counts;
    }
    counts.series = 1;
    int inSeries = 0;
    for (int question = 0; question < questions; ++question) {
        // Start has already waited for the first question.
        if (question > 0) {
            game.UntilAsking(EXERCISE_WAIT_LIMIT, false);
            if (::testing::Test::HasFatalFailure()) {
                return counts;
            }
        }
        ShownQuestion shown;
        shown.level = level;
        shown.line = game.ControlText(2);
        shown.answers = game.AnswerTexts();
        shown.game = &game;
        const QuestionRules verdicts = rules(shown);
        const std::string where = Describe(seed, question, shown);
        std::array<bool, EXERCISE_BUTTONS> accepted{};
        GameModule* module = game.Module();
        for (int b = 1; b <= EXERCISE_BUTTONS; ++b) {
            int32_t verdict = VERDICT_NONE;
            // Asks the module directly, without input. The verdict is preset to none, so a check
            // that leaves it untouched is caught below.
            module->CheckAnswer(b, &verdict);
            accepted[static_cast<size_t>(b - 1)] = verdict == VERDICT_CORRECT;
            if (verdict != VERDICT_CORRECT && verdict != VERDICT_WRONG) {
                ADD_FAILURE() << where << ": button " << b << " has no verdict";
                return counts;
            }
        }
        if (!verdicts.broken.empty()) {
            std::string why;
            for (const std::string& b : verdicts.broken) {
                why += "\n  " + b;
            }
            ADD_FAILURE() << where << ": breaks the rules:" << why;
            return counts;
        }
        if (accepted != verdicts.right) {
            std::ostringstream out;
            for (int b = 0; b < EXERCISE_BUTTONS; ++b) {
                out << " " << (b + 1) << ":" << (verdicts.right[static_cast<size_t>(b)] ? "right" : "wrong") << "/"
                    << (accepted[static_cast<size_t>(b)] ? "accepted" : "refused");
            }
            ADD_FAILURE() << where << ": verdicts differ from the rules:" << out.str();
            return counts;
        }
        // Right and wrong answers in turn, by tap and by key in turn.
        const bool wantRight =
            question % 2 == 0 || std::all_of(verdicts.right.begin(), verdicts.right.end(), [](bool r) { return r; });
        int button = 0;
        for (int b = 1; b <= EXERCISE_BUTTONS && button == 0; ++b) {
            if (verdicts.right[static_cast<size_t>(b - 1)] == wantRight) {
                button = b;
            }
        }
        // Reached only when a right answer was wanted: a wrong one is wanted only if at least one
        // button is wrong.
        if (button == 0) {
            ADD_FAILURE() << where << ": no button is right";
            return counts;
        }
        // Taps and keys change every two questions, right and wrong every one, so four questions
        // cover all pairs: right by tap, wrong by tap, right by key, wrong by key. A question with
        // only right buttons breaks the pattern.
        game.Answer(button, (question / 2) % 2 == 1, false);
        if (!game.Last().decided || game.Last().correct != wantRight) {
            ADD_FAILURE() << where << ": button " << button << " answered "
                          << (game.Last().decided ? (game.Last().correct ? "right" : "wrong") : "nothing")
                          << ", the rules say " << (wantRight ? "right" : "wrong");
            return counts;
        }
        ++counts.questions;
        (wantRight ? counts.rightAnswers : counts.wrongAnswers) += 1;
        // No restart after the last question, so no empty series is counted: 18 questions make two
        // series, 19 make three.
        if (++inSeries == ANSWERS_PER_SERIES && question + 1 < questions) {
            // A new series through the restart control; its Init reseeds from the clock.
            game.Restart(false);
            inSeries = 0;
            ++counts.series;
        }
    }
    return counts;
}

}  // namespace harness
