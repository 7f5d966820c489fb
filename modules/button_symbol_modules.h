// The button symbol exercises: ButtonErase (erase scattered symbols with the buttons that carry them) and
// ButtonPress (the symbols a level's rule picks out of a small figure).
#pragma once

#include <array>
#include <cstdint>

#include "forms/control_widget.h"
#include "modules/game_module.h"

inline constexpr WCHAR BUTTON_SYMBOL_ORDER[] = u"0123";
inline constexpr WCHAR DECOY_SYMBOL_ORDER[] = u"012345";
constexpr int32_t BUTTON_SYMBOL_KINDS = 4;
constexpr int32_t DECOY_SYMBOL_KINDS = 6;

// ButtonErase's form: the answer strip, the symbol strip and the 30 symbol places.
constexpr LONG ERASE_ANSWER_GLYPHS = 0;
constexpr LONG ERASE_SYMBOL_GLYPHS = 1;
constexpr LONG ERASE_FIRST_SYMBOL = 2;
constexpr int32_t ERASE_MAX_SYMBOLS = 30;
constexpr int32_t ERASE_TABLE = 22;
// Draws per symbol before its last draw stands, overlapping or not.
constexpr int32_t ERASE_SCATTER_TRIES = 2000;

// ButtonPress's form: places 0..3 of the figure, the centre, the strips and three spare rectangles.
constexpr std::array<LONG, 4> PRESS_PLACES = {3, 2, 1, 0};
constexpr LONG PRESS_CENTRE = 4;
constexpr LONG PRESS_SYMBOL_GLYPHS = 5;
constexpr LONG PRESS_ANSWER_GLYPHS = 7;
constexpr LONG PRESS_DECOY_GLYPHS = 9;
constexpr int32_t PRESS_TABLE = 33;
constexpr int32_t PRESS_NO_TARGET = -5;

// One symbol of a kind: the symbol's index (-1 for none) and its step on each axis.
struct EraseEntry {
    int32_t index = -1;
    int32_t dx = 0;
    int32_t dy = 0;
};

class ButtonEraseModule : public GameModule {
public:
    ButtonEraseModule(PlayController* controller, uint32_t formId);
    ~ButtonEraseModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    // Moves the symbols of the moving levels.
    void Update() override;
    int Activate() override;
    int Deactivate() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    // The symbols of the question for its kinds: every kind at least once, all entered in their kind's list.
    void SplitKinds();
    // Places the shown symbols in the play area below the panel, none overlapping another where room allows.
    void ScatterSymbols();
    // 1 when rect overlaps any of the symbols placed before symbol s.
    int OverlapsPlaced(const ControlRect& rect, int32_t s);
    void MoveSymbolBy(int32_t symbol, int32_t dx, int32_t dy);
    void BounceSymbol(EraseEntry& entry);

    int32_t GetSymbolCount() const { return symbolCount; }
    int32_t GetRemaining(int32_t kind) const;
    int32_t IsMoving() const { return moving; }

private:
    int32_t symbolCount = 0;
    std::array<std::array<EraseEntry, ERASE_MAX_SYMBOLS>, BUTTON_SYMBOL_KINDS> lists{};
    bool listsReady = false;  // from Activate until Deactivate
    std::array<int32_t, BUTTON_SYMBOL_KINDS> remaining{};
    int32_t moving = 0;
};

class ButtonPressModule : public GameModule {
public:
    ButtonPressModule(PlayController* controller, uint32_t formId);
    ~ButtonPressModule() override;

    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    // The panel with the level's rule stays in until the answer is given.
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    // Shows symbol on the place, from the button symbols' strip or the decoys'.
    void ShowPlace(LONG place, int32_t symbol, bool decoy);

    int32_t targetA = 0;
    int32_t targetB = PRESS_NO_TARGET;
    bool markedA = false;
    bool markedB = false;
    int32_t pressesLeft = 1;
    std::array<int32_t, 4> hidden{};
    int32_t emptyOnPress = 1;
};
