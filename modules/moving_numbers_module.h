// MovingNumbers: a op b laid out in a row, then its three parts drift and bounce inside the play area.
#pragma once

#include <array>

#include "forms/control_widget.h"
#include "modules/game_module.h"

// One part's step per frame in pixels.
struct PartVelocity {
    int32_t dx = 0;
    int32_t dy = 0;
    bool operator==(const PartVelocity&) const = default;
};

// Where the three parts start.
struct MovingLayout {
    POINT first{};
    POINT op{};
    POINT second{};
};

class MovingNumbersModule : public GameModule {
public:
    MovingNumbersModule(PlayController* controller, uint32_t formId);
    ~MovingNumbersModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    // The row inside the layout rectangle from the parts' fitted sizes; the gap is a whole number of steps.
    static MovingLayout LayOut(const ControlRect& area, const ControlRect& op, const ControlRect& first,
                               const ControlRect& second, int32_t speed);
    // A direction that never stands still and, without diagonal, keeps to one axis.
    static PartVelocity PickDirection(int32_t diagonal, int32_t speed);
    // The flip and the extra step of a part found outside the area; returns the part's new position.
    static POINT Bounce(const ControlRect& part, const ControlRect& area, PartVelocity* velocity);

    const PartVelocity& GetFirstVelocity() const { return firstVelocity; }
    const PartVelocity& GetSecondVelocity() const { return secondVelocity; }
    const PartVelocity& GetOperatorVelocity() const { return operatorVelocity; }

private:
    void MovePart(LONG control, PartVelocity* velocity);

    int32_t answer = -1;
    PartVelocity firstVelocity;
    PartVelocity secondVelocity;
    PartVelocity operatorVelocity;
};
