// An exercise set up by the test: its key, category, levels, Init result, presentation answers, presenting
// frames, the right or partial button of each question and an answer it decides itself. It uses the host's real
// services and records every call it gets with the frame it came in.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "modules/game_module.h"

namespace harness {

// The data-check form of the built pack serves as the exercise's form.
constexpr uint32_t SCRIPTED_FORM_OFFSET = 0x4F0;

struct ExerciseScript {
    std::string key = "Calculate";  // its dictionary section: the built texts give it a name
    int32_t category = CATEGORY_CALCULATION;
    uint32_t levels = 0x3FF;  // bit l: the exercise offers level l
    HRESULT initResult = 0;
    int32_t levelTable = 4;  // level 0: 3000 ms
    int keepsFormVisible = 0;
    int autoHidesAssignment = 0;
    int clearsBetweenQuestions = 1;
    int presentingFrames = 0;             // updates in PRESENTING before the answers go live
    std::vector<int32_t> rightButtons;    // per question, from the first; missing entries: button 1
    std::vector<int32_t> partialButtons;  // per question: a button that only counts as a partial press
    int decideAfterUpdates = -1;          // the exercise decides its own answer after so many updates
    int decideCorrect = 1;
    uint32_t formOffset = SCRIPTED_FORM_OFFSET;
    std::string assignmentKey = "Description";
    bool readyFromActivate = false;  // Activate tells the host it is ready once more, after Init
};

enum ExerciseCallKind {
    EXERCISE_CALL_EVENT,
    EXERCISE_CALL_UPDATE,
    EXERCISE_CALL_CLEAR_QUESTION,
    EXERCISE_CALL_DEACTIVATE,
    EXERCISE_CALL_PANEL_HEIGHT,
};

struct ExerciseCall {
    ExerciseCallKind kind;
    int32_t event = -1;  // EXERCISE_CALL_EVENT: the event and its arguments
    int32_t a = 0;
    int32_t b = 0;
    int32_t value = 0;  // EXERCISE_CALL_PANEL_HEIGHT: the height read
    int frame = 0;
};

class ScriptedExercise : public GameModule {
public:
    ScriptedExercise(PlayController* controller, uint32_t formId, const ExerciseScript& script);

    // The frame number every call is recorded with (null: 0).
    static void SetFrameSource(const int* frame);

    int HasCategory(int32_t mask) override;
    int SupportsLevel(int32_t levelNumber, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int HandleEvent(ModuleEvent event, int32_t a, int32_t b) override;
    int Activate() override;
    int Deactivate() override;
    int KeepsFormVisible() override { return script.keepsFormVisible; }
    int AutoHidesAssignment() override { return script.autoHidesAssignment; }
    int ClearsBetweenQuestions() override { return script.clearsBetweenQuestions; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    const std::vector<ExerciseCall>& Calls() const { return calls; }
    void ClearCalls() { calls.clear(); }
    // Calls of a kind (and, for events, of one event).
    int Count(ExerciseCallKind kind, int32_t event = -1) const;
    // The frame of the n-th call of a kind and event (from 0); -1 when there is none.
    int FrameOf(ExerciseCallKind kind, int32_t event, int n) const;
    int QuestionsAsked() const { return questionsAsked; }
    const ExerciseScript& Script() const { return script; }

private:
    void Record(ExerciseCall call);

    ExerciseScript script;
    std::vector<ExerciseCall> calls;
    int questionsAsked = 0;
    int updatesThisQuestion = 0;
    static const int* frameSource;
};

// The game's 44 rows with some played by scripted exercises. Rows keep their key, category and form offset
// unless the script gives its own.
class ScriptedTable {
public:
    ScriptedTable();
    ScriptedTable& Put(int gameIndex, const ExerciseScript& script);
    std::span<const ModuleTableRow> Rows() const { return rows; }

private:
    std::vector<ModuleTableRow> rows;
};

// The script of a scripted row's key (the maker reads it).
const ExerciseScript* FindExerciseScript(const char* key);

}  // namespace harness
