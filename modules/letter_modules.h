// The letter and colour-word exercises: AlphabeticOrder (four letters pressed in alphabetical order), ColouredLetter
// (the colour word printed in its own colour) and ColouredLetter2 (the letter printed in its own colour).
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"

// AlphabeticOrder's form: the letter strip, the answer arrows and the letter places of positions top, left, right
// and bottom.
constexpr LONG ALPHABETIC_LETTER_GLYPHS = 0;
constexpr LONG ALPHABETIC_ANSWER_GLYPHS = 1;
constexpr std::array<LONG, ANSWER_BUTTON_COUNT> ALPHABETIC_PLACES = {2, 5, 4, 3};
inline constexpr WCHAR ALPHABETIC_ORDER[] = u"abcdefghijklmnopqrstuvwxyz";
inline constexpr WCHAR ARROW_ORDER[] = u"ULRD";
constexpr int32_t ALPHABETIC_TABLE = 35;

// ColouredLetter's form: the word places of positions top, left, right and bottom, the spare rectangle and the two
// font strips.
constexpr std::array<LONG, ANSWER_BUTTON_COUNT> COLOURED_WORD_PLACES = {3, 2, 1, 0};
constexpr LONG COLOURED_WORD_SPARE = 4;
constexpr LONG COLOURED_WORD_FONT = 5;
constexpr LONG COLOURED_ANSWER_FONT = 6;
constexpr int32_t COLOURED_LETTER_TABLE = 20;
// Room for one word, terminator included.
constexpr size_t COLOURED_WORD_SIZE = 32;

// The own colour of each position (top green, left yellow, right red, bottom blue), as 0x00BBGGRR.
constexpr std::array<COLORREF, ANSWER_BUTTON_COUNT> POSITION_COLOURS = {0x00FF00, 0x00FFFF, 0x0000FF, 0xFF0000};

// ColouredLetter2's form: the letter places, the strips of each colour and the answer arrows.
constexpr std::array<LONG, ANSWER_BUTTON_COUNT> COLOURED2_PLACES = {3, 2, 1, 0};
constexpr std::array<LONG, ANSWER_BUTTON_COUNT> COLOURED2_STRIPS = {6, 4, 7, 5};  // colour 0..3
constexpr LONG COLOURED2_ANSWER_GLYPHS = 13;
inline constexpr WCHAR COLOURED2_ORDER[] = u"RGBY";
constexpr int32_t COLOURED2_TABLE = 21;

// The part the three share: the analysis category, the level range and the key; nothing moves between answers.
class LetterModule : public GameModule {
public:
    LetterModule(PlayController* controller, uint32_t formId, const WCHAR* key, int32_t firstLevel, int32_t endLevel);
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}

protected:
    bool LevelInRange(int32_t value) const { return value >= firstLevel && value < endLevel; }
    // The answer timer runs and answers are taken.
    void StartAsking();

private:
    const WCHAR* key;
};

class AlphabeticOrderModule : public LetterModule {
public:
    AlphabeticOrderModule(PlayController* controller, uint32_t formId);
    ~AlphabeticOrderModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    // 1 when value is one of the first count entries of list.
    static int ContainsValue(int32_t value, const int32_t* list, int32_t count);
    // The order of the sort: the difference of the two values.
    static int CompareInts(const void* a, const void* b);

private:
    // The letters of levels 0 and 3: four items taken round the positions top, left, bottom, right in one direction.
    void AroundThePositions(std::array<int32_t, ANSWER_BUTTON_COUNT>& items);

    int32_t pressed = 0;
    std::array<int32_t, ANSWER_BUTTON_COUNT> letters{};
    std::array<int32_t, ANSWER_BUTTON_COUNT> sorted{};
};

class ColouredLetterModule : public LetterModule {
public:
    ColouredLetterModule(PlayController* controller, uint32_t formId);
    ~ColouredLetterModule() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

private:
    std::array<std::array<WCHAR, COLOURED_WORD_SIZE>, ANSWER_BUTTON_COUNT> words{};
};

// Defined beside the others; the game itself never creates it.
class ColouredLetter2Module : public LetterModule {
public:
    ColouredLetter2Module(PlayController* controller, uint32_t formId);
    ~ColouredLetter2Module() override;
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    int32_t GetAnswer() const { return answer; }

private:
    // Colours for the positions with colourCount colours in play, exactly one position in its own colour.
    void MakeColours(int32_t colourCount);

    int32_t answer = -1;
};
