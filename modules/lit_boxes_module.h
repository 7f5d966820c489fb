// LitBoxes: a 3 x 3 keypad of numbered boxes, some lit; the answer is the sum of the lit boxes' numbers.
#pragma once

#include <array>

#include "modules/game_module.h"

constexpr int32_t LIT_BOX_COUNT = 9;

// Boxes 1..9 as a calculator keypad: 7, 8, 9 on top, 1, 2, 3 at the bottom.
inline constexpr std::array<LONG, LIT_BOX_COUNT> LIT_BOX_CONTROLS = {10, 11, 12, 7, 8, 9, 4, 5, 6};
inline constexpr std::array<LONG, LIT_BOX_COUNT> LIT_LABEL_CONTROLS = {19, 20, 21, 16, 17, 18, 13, 14, 15};

class LitBoxesModule : public GameModule {
public:
    LitBoxesModule(PlayController* controller, uint32_t formId);
    ~LitBoxesModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int KeepsFormVisible() override { return 1; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    void LightBoxes(int32_t lit);

    int32_t answer = -1;
};
