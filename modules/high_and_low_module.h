// HighAndLow: four numbers around the operator; the answer is the highest op the lowest.
#pragma once

#include <array>

#include "modules/game_module.h"

// The four numbers of a question before they are shuffled, and the answer they give.
struct HighLowNumbers {
    int32_t high = 0;
    int32_t low = 0;
    int32_t answer = 0;
};

class HighAndLowModule : public GameModule {
public:
    HighAndLowModule(PlayController* controller, uint32_t formId);
    ~HighAndLowModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    static HighLowNumbers MakeAddSubOperands(int32_t op, int32_t limit);
    static HighLowNumbers MakeMulDivOperands(int32_t op);

private:
    int32_t answer = -1;
};
