// EquationMaker: both operands of o op o = r, one press each, first operand first.
#pragma once

#include <array>

#include "modules/game_module.h"

class EquationMakerModule : public GameModule {
public:
    EquationMakerModule(PlayController* controller, uint32_t formId);
    ~EquationMakerModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    // p0 op p1 as the exercise judges it: "/" truncates, a divisor of 0 gives -1.
    static int32_t Evaluate(int32_t p0, int32_t op, int32_t p1);
    // The operands and two distractors on the four buttons; equal operands are offered once.
    static void MakeOperandChoices(int32_t a, int32_t b, int32_t r, std::array<int32_t, ANSWER_BUTTON_COUNT>& out);

private:
    void ShowLine();

    std::array<int32_t, 2> picked{};
    int32_t op = OPERATOR_ADD;
    int32_t equationResult = -1;
    int32_t pickCount = 0;
};
