// The scripted exercise of the play tests: real host services, every call recorded with its frame.
#include "tests/support/scripted_exercise.h"

#include <bit>
#include <memory>

#include "app/play_controller.h"
#include "platform/crt.h"

namespace harness {

namespace {

// The scripts by key, for the maker; they live as long as the test program.
std::map<std::string, ExerciseScript>& Scripts()
{
    // Built on first use, so a table made during static initialisation finds it ready. Map nodes
    // stay put when others are added, so pointers to a stored key or script hold while new scripts
    // come in.
    static std::map<std::string, ExerciseScript> scripts;
    return scripts;
}

GameModule* MakeScriptedExercise(PlayController* controller, uint32_t formId, const ModuleTableRow& row)
{
    // The row's key is the only link back to its script. The exercise copies the script, so a
    // later Put under the same key changes only exercises made after it.
    const ExerciseScript* script = FindExerciseScript(row.key);
    return script != nullptr ? new ScriptedExercise(controller, formId, *script) : nullptr;
}

}  // namespace

const int* ScriptedExercise::frameSource = nullptr;

const ExerciseScript* FindExerciseScript(const char* key)
{
    // A null key is looked up as the empty string, since a std::string must not be built from
    // null.
    auto found = Scripts().find(key != nullptr ? key : "");
    return found != Scripts().end() ? &found->second : nullptr;
}

ScriptedTable::ScriptedTable()
{
    const std::span<const ModuleTableRow> game = GetModuleTable();
    rows.assign(game.begin(), game.end());
}

ScriptedTable& ScriptedTable::Put(int gameIndex, const ExerciseScript& script)
{
    if (gameIndex < 0) {
        return *this;
    }
    // An index past the end grows the table, and the gap gets rows with an empty key and no maker:
    // with 44 rows, index 46 makes 47 and leaves 44 and 45 blank. Growth can move the storage, so
    // take Rows() after the last Put.
    if (static_cast<size_t>(gameIndex) >= rows.size()) {
        rows.resize(static_cast<size_t>(gameIndex) + 1, ModuleTableRow{"", 0, 0, nullptr});
    }
    // The row points at the map's own key string, because the caller's script may be a temporary.
    // A second Put with the same key replaces the script for both rows, while the earlier row
    // keeps its old category and form offset.
    auto placed = Scripts().insert_or_assign(script.key, script).first;
    rows[static_cast<size_t>(gameIndex)] =
        ModuleTableRow{placed->first.c_str(), script.category, script.formOffset, MakeScriptedExercise};
    return *this;
}

ScriptedExercise::ScriptedExercise(PlayController* host, uint32_t form, const ExerciseScript& exerciseScript)
    : GameModule(host, form), script(exerciseScript)
{
    category = script.category;
    // Bits above level 9 are dropped. endLevel is one past the last level: 0x0C gives first 2, end
    // 4, count 2. Gaps lower only the count: 0x09 gives first 0, end 4, count 2. With no bits set
    // the scans would give 32 and 0, so zero is handled apart.
    const uint32_t levels = script.levels & 0x3FF;
    firstLevel = levels != 0 ? std::countr_zero(levels) : 0;
    endLevel = levels != 0 ? 32 - std::countl_zero(levels) : 0;
    playableLevelCount = std::popcount(levels);
}

void ScriptedExercise::SetFrameSource(const int* frame)
{
    frameSource = frame;
}

void ScriptedExercise::Record(ExerciseCall call)
{
    // The frame is read through the pointer at the moment of the call, so the counter behind it
    // must stay alive as long as exercises record.
    call.frame = frameSource != nullptr ? *frameSource : 0;
    calls.push_back(call);
}

int ScriptedExercise::Count(ExerciseCallKind kind, int32_t event) const
{
    int n = 0;
    for (const ExerciseCall& call : calls) {
        // A negative event matches every call of the kind. Other kinds keep event at -1, so asking
        // for them with an event from 0 up finds nothing.
        if (call.kind == kind && (event < 0 || call.event == event)) {
            ++n;
        }
    }
    return n;
}

int ScriptedExercise::FrameOf(ExerciseCallKind kind, int32_t event, int n) const
{
    for (const ExerciseCall& call : calls) {
        // The countdown stands last in the condition, so only matching calls use it up: n = 1
        // passes over the first match and returns the frame of the second.
        if (call.kind == kind && (event < 0 || call.event == event) && n-- == 0) {
            return call.frame;
        }
    }
    return -1;
}

int ScriptedExercise::HasCategory(int32_t mask)
{
    return (mask & category) != 0 ? 1 : 0;
}

int ScriptedExercise::SupportsLevel(int32_t levelNumber, int32_t mask)
{
    // Every bit of the category must be in the mask, where HasCategory is content with one:
    // category 6 and mask 2 give 1 there and 0 here. The range check also keeps the shift below
    // valid.
    if ((mask & category) != category || levelNumber < 0 || levelNumber > 9) {
        return 0;
    }
    return (script.levels >> levelNumber) & 1u;
}

void ScriptedExercise::GetKey(WCHAR* out, size_t capacity)
{
    if (out == nullptr || capacity == 0) {
        return;
    }
    size_t i = 0;
    // Copies at most capacity - 1 characters, leaving room for the terminator: capacity 4 turns
    // "Calculate" into "Cal". The step through unsigned char keeps a byte such as 0xE9 at 0x00E9
    // where char is signed.
    for (; i + 1 < capacity && i < script.key.size(); ++i) {
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(script.key[i]));
    }
    out[i] = 0;
}

int ScriptedExercise::HandleEvent(ModuleEvent event, int32_t a, int32_t b)
{
    ExerciseCall call{EXERCISE_CALL_EVENT};
    call.event = event;
    call.a = a;
    call.b = b;
    // Recorded before the base class acts, so any call it makes in turn is listed after the event.
    Record(call);
    return GameModule::HandleEvent(event, a, b);
}

int ScriptedExercise::Activate()
{
    const int activated = GameModule::Activate();
    if (script.readyFromActivate && controller != nullptr) {
        controller->OnModuleNotice(NOTICE_MODULE_READY);
    }
    return activated;
}

int ScriptedExercise::Deactivate()
{
    Record(ExerciseCall{EXERCISE_CALL_DEACTIVATE});
    return 0;
}

HRESULT ScriptedExercise::Init(int32_t, int32_t)
{
    questionsAsked = 0;
    // The answers in the data-check form's text font, the task line in its glyph strip.
    controller->SetAnswerFont(1, controller->GetGlyphTable());
    controller->SetTaskGlyphs(10, u"0123456789+-_.?");
    controller->SetAssignment(script.assignmentKey.c_str());
    // The data-check form's own backdrop and marks would cover the game screen's panel.
    controller->ShowModuleControl(0, 0);
    controller->ShowModuleControl(5, 0);
    // This records a clear call as well, so a test counting clears sees one from Init.
    ClearQuestion();
    if (controller->SelectLevelTable(script.levelTable) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    // A scripted failure is returned only after the host has been set up; a level table that
    // cannot be selected returns E_FAIL earlier, whatever the script says.
    return script.initResult;
}

int ScriptedExercise::NewQuestion(int32_t newLevel, int32_t)
{
    // While a question is presented or open, a further call returns 0 and changes nothing, not
    // even the question count.
    if (state == MODULE_STATE_ASKING || state == MODULE_STATE_PRESENTING) {
        return 0;
    }
    ExerciseCall height{EXERCISE_CALL_PANEL_HEIGHT};
    height.value = controller->GetPanelHeight();
    Record(height);
    level = newLevel;
    ++questionsAsked;
    updatesThisQuestion = 0;
    // Answer texts "11".."14" for the first question, "21".."24" for the second, and so on.
    WCHAR texts[4][8];
    for (int i = 0; i < 4; ++i) {
        answerValues[static_cast<size_t>(i)] = questionsAsked * 10 + i + 1;
        WSPrintf(texts[i], 8, u"%d", answerValues[static_cast<size_t>(i)]);
    }
    controller->SetAnswerTexts(texts[0], texts[1], texts[2], texts[3]);
    controller->SetTaskText(u"12+30");
    controller->SetAssignment(script.assignmentKey.c_str());
    stopwatch.Start();
    // With presentingFrames 0 the answers are live at once; with 3 the third Update opens them.
    SetState(script.presentingFrames > 0 ? MODULE_STATE_PRESENTING : MODULE_STATE_ASKING);
    return 0;
}

void ScriptedExercise::Update()
{
    Record(ExerciseCall{EXERCISE_CALL_UPDATE});
    ++updatesThisQuestion;
    if (state == MODULE_STATE_PRESENTING && updatesThisQuestion >= script.presentingFrames) {
        SetState(MODULE_STATE_ASKING);
    }
    // The state may have turned to ASKING just above, so presentingFrames 3 and decideAfterUpdates
    // 3 decide in the same update. A smaller decideAfterUpdates passes while still presenting and
    // never fires, nor does 0, as the count is already 1 here.
    if (state == MODULE_STATE_ASKING && script.decideAfterUpdates >= 0 &&
        updatesThisQuestion == script.decideAfterUpdates) {
        // Decided by the exercise itself, as the reaction exercises do.
        if (script.decideCorrect) {
            OnCorrect(0);
        } else {
            OnWrong(0);
        }
        // The state changes before the notice, so the host finds the question already answered
        // when it handles it.
        SetState(MODULE_STATE_ANSWERED);
        controller->OnModuleNotice(NOTICE_ANSWERED);
    }
}

int ScriptedExercise::CheckAnswer(int32_t button, int32_t* verdict)
{
    // The first question has count 1 and reads entry 0. Partial is tested before right, so a
    // button listed as both counts as partial.
    const size_t question = static_cast<size_t>(questionsAsked > 0 ? questionsAsked - 1 : 0);
    const int32_t right = question < script.rightButtons.size() ? script.rightButtons[question] : 1;
    const int32_t partial = question < script.partialButtons.size() ? script.partialButtons[question] : 0;
    if (button == partial) {
        *verdict = VERDICT_PARTIAL;
    } else {
        *verdict = button == right ? VERDICT_CORRECT : VERDICT_WRONG;
    }
    return 0;
}

int ScriptedExercise::ClearQuestion()
{
    Record(ExerciseCall{EXERCISE_CALL_CLEAR_QUESTION});
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->SetTaskText(u"");
    return 0;
}

}  // namespace harness
