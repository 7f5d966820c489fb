// The reaction exercises: a display that changes frame by frame and a press that must come while it is right
// (ChangingEquation, ChangingColors, ChangingFruitCross, TwoFruits, OneBall, ManyBalls), the button that shows the
// sought fruit (FruitCross), and a shot that must hit a moving target (MovingTarget).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "forms/control_widget.h"
#include "modules/game_module.h"

// Level tables.
constexpr int32_t REACTION_TABLE_CHANGING_EQUATION = 39;
constexpr int32_t REACTION_TABLE_CHANGING_COLORS = 40;
constexpr int32_t REACTION_TABLE_FRUIT_CROSS = 41;
constexpr int32_t REACTION_TABLE_CHANGING_FRUIT_CROSS = 42;
constexpr int32_t REACTION_TABLE_TWO_FRUITS = 43;
constexpr int32_t REACTION_TABLE_ONE_BALL = 44;
constexpr int32_t REACTION_TABLE_MANY_BALLS = 45;
constexpr int32_t REACTION_TABLE_MOVING_TARGET = 46;

// Glyph orders and alignment of the glyph texts.
inline constexpr WCHAR REACTION_EQUATION_ORDER[] = u"0123456789+-*/=?o._";
inline constexpr WCHAR REACTION_COLOUR_ORDER[] = u"0123";
inline constexpr WCHAR REACTION_FRUIT_ORDER[] = u"0123456789";
constexpr DWORD REACTION_ALIGN = 36;  // centred both ways

// The answer label: at most this many characters, the rest cut.
constexpr size_t REACTION_LABEL_CHARS = 31;

// ChangingEquation's controls (the equation form).
constexpr LONG CHANGING_EQUATION_ANSWER_GLYPHS = 0;
constexpr LONG CHANGING_EQUATION_LINE_GLYPHS = 1;
constexpr LONG CHANGING_EQUATION_LINE = 2;

// ChangingColors' controls: the colour cells, the 20 items in five groups and the answer font.
constexpr LONG CHANGING_COLORS_CELLS = 0;
constexpr LONG CHANGING_COLORS_FIRST_ITEM = 1;
constexpr LONG CHANGING_COLORS_ITEMS = 20;
constexpr LONG CHANGING_COLORS_FONT = 21;
constexpr int32_t CHANGING_COLORS_MAX_ITEMS = 6;

// The fruit cross form, shared by FruitCross and ChangingFruitCross.
constexpr LONG FRUIT_CROSS_FRUITS = 0;
constexpr LONG FRUIT_CROSS_TASK_FRUITS = 1;
constexpr LONG FRUIT_CROSS_FIRST_PLACE = 2;  // places 2..5 of the four changing fruits
constexpr LONG FRUIT_CROSS_TARGET = 6;
constexpr LONG FRUIT_CROSS_ANSWER_FRUITS = 7;
constexpr LONG FRUIT_CROSS_FONT = 8;

// TwoFruits: the fruit strip, four reel windows, 12 cells (reel r, row k at 5 + 3r + k) and the answer font.
constexpr LONG TWO_FRUITS_FRUITS = 0;
constexpr LONG TWO_FRUITS_FIRST_WINDOW = 1;
constexpr LONG TWO_FRUITS_FIRST_CELL = 5;
constexpr LONG TWO_FRUITS_FONT = 17;
constexpr int32_t TWO_FRUITS_REELS = 4;
constexpr int32_t TWO_FRUITS_ROWS = 3;

// OneBall: the field, the two balls, the answer font and the speed divisor.
constexpr LONG ONE_BALL_FIELD = 0;
constexpr LONG ONE_BALL_FIRST = 1;
constexpr LONG ONE_BALL_SECOND = 2;
constexpr LONG ONE_BALL_FONT = 3;
constexpr LONG ONE_BALL_DIVISOR = 4;

// ManyBalls: four balls, a fifth kept hidden, the answer font.
constexpr LONG MANY_BALLS_FIRST = 0;
constexpr LONG MANY_BALLS_FIFTH = 4;
constexpr LONG MANY_BALLS_FONT = 5;
constexpr int32_t MANY_BALLS_COUNT = 4;

// MovingTarget: the target, the hit marker, the gun, the shot and the answer font.
constexpr LONG MOVING_TARGET_TARGET = 0;
constexpr LONG MOVING_TARGET_MARKER = 1;
constexpr LONG MOVING_TARGET_GUN = 2;
constexpr LONG MOVING_TARGET_SHOT = 3;
constexpr LONG MOVING_TARGET_FONT = 4;
constexpr LONG MOVING_TARGET_SHOT_SPEED = 6;

// What the eight share: key, level range, the level count, the answer label and the timer rule.
class ReactionModule : public GameModule {
public:
    ReactionModule(PlayController* controller, uint32_t formId, const char* key, int32_t endLevel);
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;

protected:
    // Seeds the generator, selects the level table and keeps its level count; false without the table.
    bool SelectTable(int32_t table);
    // The section's "Answer" text, cut to its length, on all four buttons.
    void ShowAnswerLabel();
    // The question's watch: running when the first display is right, paused otherwise.
    void StartTimer(bool right);
    // After a change: the watch runs exactly while the display is right.
    void ApplyTimer(bool right);
    bool LevelInRange(int32_t value) const { return value >= firstLevel && value < endLevel; }
    // The rectangle of a module control, or of the play area; empty at the origin when it is missing.
    ControlRect Rect(LONG control) const;
    ControlRect PlayArea() const;
    void Position(LONG control, LONG* x, LONG* y) const;
    void Move(LONG control, LONG x, LONG y);
    void Show(LONG control, bool visible);
    void Text(LONG control, const WCHAR* text);
    int32_t PanelHeight() const;

    int32_t levelCount = 0;  // of the selected table; nothing reads it

private:
    const char* key;
};

class ChangingEquationModule : public ReactionModule {
public:
    ChangingEquationModule(PlayController* controller, uint32_t formId);
    ~ChangingEquationModule() override;
    void Update() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    void WriteLine();
    int32_t first = -1;
    int32_t second = -1;
    int32_t op = -1;
    int32_t resultValue = -1;
    int32_t shownResult = -1;
    int32_t frameCount = 0;
    int32_t period = 0;
    int32_t chance = 5;
};

class ChangingColorsModule : public ReactionModule {
public:
    ChangingColorsModule(PlayController* controller, uint32_t formId);
    ~ChangingColorsModule() override;
    void Update() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual int AllSameColour();
    virtual void RecolourItems();
    virtual void DrawItems();

private:
    int32_t itemCount = 0;
    std::array<int32_t, CHANGING_COLORS_MAX_ITEMS> colours{};
    int32_t frameCount = 0;
    int32_t period = 0;
    int32_t chance = 0;
};

class FruitCrossModule : public ReactionModule {
public:
    FruitCrossModule(PlayController* controller, uint32_t formId);
    ~FruitCrossModule() override;
    void Update() override;
    int AutoHidesAssignment() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual void ShuffleFruits();
    virtual void DrawFruits();

private:
    std::array<int32_t, ANSWER_BUTTON_COUNT> buttonFruits{};
    int32_t target = 0;
    int32_t frameCount = 0;
    int32_t period = 0;
};

class ChangingFruitCrossModule : public ReactionModule {
public:
    ChangingFruitCrossModule(PlayController* controller, uint32_t formId);
    ~ChangingFruitCrossModule() override;
    void Update() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual void ChangeFruits();
    virtual void DrawFruits();

private:
    bool AllSame() const;
    std::array<int32_t, 4> fruits{};
    int32_t frameCount = 0;
    int32_t period = 0;
    int32_t chance = 5;
};

class TwoFruitsModule : public ReactionModule {
public:
    TwoFruitsModule(PlayController* controller, uint32_t formId);
    ~TwoFruitsModule() override;
    void Update() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual int IsMatch();
    // Places the windows and cells; with halfStep 1 the cells stand half a row further along their run.
    virtual void LayoutReels(int32_t halfStep);
    virtual void RollReels();
    virtual void DrawReels();

    // The left edges of the shown windows for a reel count over the area, by the window widths.
    static void WindowLefts(int32_t reels, const ControlRect& area, const std::array<LONG, TWO_FRUITS_REELS>& widths,
                            std::array<LONG, TWO_FRUITS_REELS>* lefts);

private:
    int32_t ReelCount() const { return level / 2 + 2; }
    std::array<std::array<int32_t, TWO_FRUITS_ROWS>, TWO_FRUITS_REELS> cells{};
    std::array<int32_t, TWO_FRUITS_REELS> runsDown{};
    int32_t frameCount = 0;
    int32_t period = 0;
};

class OneBallModule : public ReactionModule {
public:
    OneBallModule(PlayController* controller, uint32_t formId);
    ~OneBallModule() override;
    void Update() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual int BallsOverlap();
    virtual void MoveBall1();
    virtual void MoveBall2();
    virtual void BounceBalls();

private:
    void Bounce(LONG ball, const ControlRect& field, const ControlRect& rect, int32_t* dx, int32_t* dy);
    int32_t dx1 = 0;
    int32_t dy1 = 0;
    int32_t dx2 = 0;
    int32_t dy2 = 0;
};

class ManyBallsModule : public ReactionModule {
public:
    ManyBallsModule(PlayController* controller, uint32_t formId);
    ~ManyBallsModule() override;
    void Update() override;
    int AutoHidesAssignment() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual int IsAligned();
    virtual void MoveBall(int32_t ball, int32_t dx, int32_t dy);
    virtual void BounceBall(int32_t ball, int32_t* dx, int32_t* dy);
    virtual void LaunchBalls();

private:
    int32_t BallCount() const { return level / 2 + 2; }
    std::array<int32_t, MANY_BALLS_COUNT> dx{};
    std::array<int32_t, MANY_BALLS_COUNT> dy{};
};

class MovingTargetModule : public ReactionModule {
public:
    MovingTargetModule(PlayController* controller, uint32_t formId);
    ~MovingTargetModule() override;
    void Update() override;
    int HandleEvent(ModuleEvent event, int32_t a, int32_t b) override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    virtual void MoveControlBy(LONG control, int32_t dx, int32_t dy);
    virtual void BounceControl(LONG control, int32_t* dx, int32_t* dy);
    virtual int IsHit();
    virtual int HasMissed();

private:
    LONG TopBound();
    int32_t shotDx = 0;
    int32_t shotDy = 0;
    int32_t targetDx = 0;
    int32_t targetDy = 0;
    int32_t fired = 0;
};
