// The four number memory exercises: NumberChange (which digit of a row was replaced), NewNumber (which scattered
// number is new), NumberMemory (key a hidden row digit by digit) and FlashMemory (which row is the flashed digits).
// Each presents its material for a fixed number of frames before the question is put and the timer starts.
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"

// NumberChange and NumberMemory: the shared row form.
constexpr LONG NUMBER_ROW_ANSWER_GLYPHS = 0;
constexpr LONG NUMBER_ROW_GLYPHS = 1;
constexpr LONG NUMBER_ROW = 2;
// NumberMemory's row order: "o" is the cell of a digit not keyed yet.
inline constexpr WCHAR NUMBER_MEMORY_ORDER[] = u"0123456789+-*/=?o";

// NewNumber's scatter form.
constexpr LONG NEW_NUMBER_ANSWER_GLYPHS = 0;
constexpr LONG NEW_NUMBER_GLYPHS = 1;
constexpr LONG NEW_NUMBER_AREA = 2;
constexpr LONG NEW_NUMBER_SPARE = 3;  // another exercise's text; kept hidden
constexpr int32_t NEW_NUMBER_PLACES = 10;
// Number place i is control 13 - i.
constexpr LONG NEW_NUMBER_FIRST_PLACE = 13;
// Draws of one place before its last draw stands even when it overlaps.
constexpr int32_t NEW_NUMBER_PLACE_DRAWS = 2000;

// FlashMemory's form.
constexpr LONG FLASH_ANSWER_GLYPHS = 1;
constexpr LONG FLASH_DIGIT_GLYPHS = 2;
constexpr LONG FLASH_DIGIT = 7;
constexpr int32_t FLASH_MAX_LENGTH = 6;
// Frames of one flashed digit: shown for the first eleven, then blank.
constexpr int32_t FLASH_PERIOD = 20;

// Level tables.
constexpr int32_t NUMBER_CHANGE_TABLE = 6;
constexpr int32_t NEW_NUMBER_TABLE = 14;
constexpr int32_t NUMBER_MEMORY_TABLE = 4;
constexpr int32_t FLASH_MEMORY_TABLE = 10;

// The presenting phase of NumberChange and NewNumber: the fade-out starts on the 61st call, the question comes on
// the 101st.
constexpr int32_t NUMBER_FADE_AT = 60;
constexpr int32_t NUMBER_ASK_AT = 100;
// NumberMemory: fade on the 100th call, the question on the 131st.
constexpr int32_t NUMBER_MEMORY_FADE_AT = 100;
constexpr int32_t NUMBER_MEMORY_ASK_AFTER = 130;
constexpr DWORD NUMBER_FADE_FRAMES = 10;

class NumberChangeModule : public GameModule {
public:
    NumberChangeModule(PlayController* controller, uint32_t formId);
    ~NumberChangeModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    void WriteRow();

    int32_t frameCounter = 0;
    std::array<int32_t, 10> digits{};  // a permutation of 0..9; the first `length` form the row
    int32_t length = 0;
    int32_t newDigit = -1;
};

class NewNumberModule : public GameModule {
public:
    NewNumberModule(PlayController* controller, uint32_t formId);
    ~NewNumberModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // Scatters number places 0..n-1 over the area below the panel without overlap, then nudges close pairs apart.
    void PlaceNumbers(int32_t n);
    // 1 when the rectangle overlaps one of number places 0..k-1.
    int OverlapsPlaced(const ControlRect& rect, int32_t k);

private:
    void ShowNumber(int32_t place);

    std::array<int32_t, 20> numbers{};  // a permutation of the pool; entry `count` is the new number
    int32_t count = -1;
    int32_t frameCounter = 0;
};

class NumberMemoryModule : public GameModule {
public:
    NumberMemoryModule(PlayController* controller, uint32_t formId);
    ~NumberMemoryModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // The row: keyed digits (all of them when `all` is 1), then an "o" for each digit still to key.
    void ShowDigits(int32_t all);

private:
    int32_t position = 0;
    int32_t length = 0;
    std::array<int32_t, 10> row{};
    int32_t frameCounter = 0;
};

class FlashMemoryModule : public GameModule {
public:
    FlashMemoryModule(PlayController* controller, uint32_t formId);
    ~FlashMemoryModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int KeepsFormVisible() override { return 1; }
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    // The four rows offered: row 0 the flashed digits, rows 1..3 other orders of them.
    void MakeCandidates();
    // 1 when one of candidate rows 0..k-1 equals the row in its first `rowLength` entries.
    int SequenceTaken(const std::array<int32_t, 10>& candidate, int32_t rowLength, int32_t k) const;
    // Centres the flashed digit in the play area, or scatters it below the panel on odd levels.
    void PlaceDigitControl();
    // The digits of a row one after the other.
    void AppendDigits(WCHAR* out, size_t capacity, const std::array<int32_t, 10>& candidate) const;

private:
    int32_t frameCounter = 0;
    int32_t length = 0;
    std::array<int32_t, 10> digits{};
    std::array<std::array<int32_t, 10>, ANSWER_BUTTON_COUNT> candidates{};
    int32_t scatter = 0;
};
