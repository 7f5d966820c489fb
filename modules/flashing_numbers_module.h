// FlashingNumbers: 3 to 7 numbers flash one after another on the line; the answer is their sum.
#pragma once

#include <array>

#include "modules/game_module.h"

constexpr int32_t FLASHING_MAX_NUMBERS = 7;
// Frames of the empty line after each number.
constexpr int32_t FLASHING_GAP_FRAMES = 10;

class FlashingNumbersModule : public GameModule {
public:
    FlashingNumbersModule(PlayController* controller, uint32_t formId);
    ~FlashingNumbersModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    int32_t GetPeriod() const { return period; }
    int32_t GetCount() const { return count; }

private:
    int32_t frameCount = 0;
    int32_t count = 0;
    std::array<int32_t, FLASHING_MAX_NUMBERS> numbers{};
    int32_t period = 0;
    int32_t sum = 0;
};
