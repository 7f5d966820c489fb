// ColouredNumbersCalculation: numbers in two to four colours scattered over the play area; the answer is the sum of
// those in the colour the assignment names.
#pragma once

#include <array>

#include "forms/control_widget.h"
#include "modules/game_module.h"

constexpr int32_t COLOURED_MAX_ITEMS = 12;
constexpr int32_t COLOURED_COLOURS = 4;
// Tries per item before placing starts again, and restarts before items keep their last try.
constexpr int32_t COLOURED_TRIES = 100;
constexpr int32_t COLOURED_RESTARTS = 20;

struct ColouredItem {
    int32_t value = 0;
    int32_t colour = 0;
};

// One level's numbers: count, colours in play, fewest of the target colour, value bound, cap on the sum.
struct ColouredLevel {
    int32_t count;
    int32_t colours;
    int32_t least;
    int32_t bound;
    int32_t cap;
};

class ColouredNumbersCalculationModule : public GameModule {
public:
    ColouredNumbersCalculationModule(PlayController* controller, uint32_t formId);
    ~ColouredNumbersCalculationModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    int GetTaskWord(WCHAR* out, int32_t b) override;

    // The level's row; false for a level the exercise does not offer.
    static bool GetLevel(int32_t level, ColouredLevel* out);
    // Fills the items, the target colour and its sum for the level's row.
    void MakeNumbers(const ColouredLevel& p);
    // Places the first count number controls in the scatter area, none overlapping another's margin.
    void ScatterNumbers(int32_t count);
    // 1 when rect overlaps any of the first i placed rectangles grown by the margin.
    int OverlapsPlaced(const ControlRect& rect, int32_t i) const;

    const std::array<ColouredItem, COLOURED_MAX_ITEMS>& GetItems() const { return items; }
    int32_t GetTargetColour() const { return targetColour; }
    // How many times the last scatter started again.
    int32_t GetRestarts() const { return restarts; }

private:
    std::array<ColouredItem, COLOURED_MAX_ITEMS> items{};
    std::array<ControlRect, COLOURED_MAX_ITEMS> placed{};
    int32_t sum = -1;
    int32_t targetColour = 0;
    int32_t restarts = 0;
};
