// ThreeNumbers: the value of x op y op z, worked left to right, chosen from four answers.
#pragma once

#include "modules/game_module.h"

// One question's operands: x op1 y op2 z = result, left to right.
struct TripleOperands {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t result = 0;
};

class ThreeNumbersModule : public GameModule {
public:
    ThreeNumbersModule(PlayController* controller, uint32_t formId);
    ~ThreeNumbersModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    // Operands for the operator pair under the limit; each draw as the exercise makes it.
    static TripleOperands MakeTripleOperands(int32_t op1, int32_t op2, int32_t limit);

private:
    int32_t answer = -1;
};
