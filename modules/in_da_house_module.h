// InDaHouse: figures shown in a house, the house lowered over them, groups walking in and out, then the count of
// those inside chosen from four answers; the house rises again to reveal them before the answer is decided.
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"

constexpr int32_t HOUSE_FIGURES = 18;
constexpr LONG HOUSE_FIGURE_STRIP = 0;
constexpr LONG HOUSE_FIRST_FIGURE = 1;
constexpr LONG HOUSE_CONTROL = 19;
constexpr LONG HOUSE_ANSWER_STRIP = 20;
constexpr LONG HOUSE_COUNT_STRIP = 21;
constexpr LONG HOUSE_COUNT = 22;
constexpr int32_t HOUSE_LEVEL_TABLE = 37;
inline constexpr const WCHAR* HOUSE_POSE_GLYPHS = u"01234";

constexpr int32_t HOUSE_PHASE_IDLE = 0;
constexpr int32_t HOUSE_PHASE_SHOWING = 1;
constexpr int32_t HOUSE_PHASE_FALLING = 2;
constexpr int32_t HOUSE_PHASE_RISING = 3;
constexpr int32_t HOUSE_PHASE_WALKING = 4;
constexpr int32_t HOUSE_PHASE_REVEALED = 5;

constexpr int32_t HOUSE_SHOW_FRAMES = 60;
constexpr int32_t HOUSE_WALK_GAP_FRAMES = 20;
constexpr int32_t HOUSE_REVEAL_FRAMES = 20;

constexpr int32_t FIGURE_OUTSIDE = 0;
constexpr int32_t FIGURE_INSIDE = 1;
constexpr int32_t FIGURE_WALKING_IN = 2;
constexpr int32_t FIGURE_WALKING_OUT = 3;

// Poses: 0 and 1 walking right, 2 and 3 walking left, 4 standing.
constexpr int32_t FIGURE_POSE_STANDING = 4;

class InDaHouseModule : public GameModule {
public:
    InDaHouseModule(PlayController* controller, uint32_t formId);
    ~InDaHouseModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int HandleEvent(ModuleEvent event, int32_t a, int32_t b) override;
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    int32_t GetPhase() const { return phase; }

private:
    struct Figure {
        int32_t pose = FIGURE_POSE_STANDING;
        LONG homeX = 0;
        LONG homeY = 0;
        // Where the module last put the figure: walks step from here, so that they end even when a data pack
        // lacks the figure's control and its rectangle reads as empty.
        LONG x = 0;
        LONG y = 0;
        int32_t period = 1;
        int32_t speed = 0;
        int32_t mode = FIGURE_OUTSIDE;
        int32_t countdown = 0;
    };

    void StepFigures();
    void AdvanceFigures();
    void PutQuestion();
    void MakeHouseChoices();
    void ShowFiguresAtHome();
    void MoveHouse(LONG y);
    void SetPoseText(int32_t figure);
    void MoveFigure(int32_t figure, LONG x, LONG y);

    std::array<Figure, HOUSE_FIGURES> figures{};
    LONG houseRestY = 0;
    LONG houseY = 0;
    int32_t movesLeft = 0;
    int32_t inside = 0;
    int32_t walkingIn = 0;
    int32_t walkingOut = 0;
    int32_t phase = HOUSE_PHASE_IDLE;
    int32_t houseSpeed = 1;
    int32_t maxPerWalk = 1;
    int32_t stepPeriod = 1;
    int32_t stepSpeed = 0;
    int32_t allowOut = 0;
    int32_t allowBoth = 0;
    int32_t direction = 0;
    int32_t timer = 0;
};
