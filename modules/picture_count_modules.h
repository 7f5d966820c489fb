// The two picture counting exercises: PictureCount (how many of the asked picture a grid of 20 holds; on its two
// highest levels the grid sways while the player counts) and ComparePictures (which of two groups holds more of the
// asked picture, or both the same). Both keep the assignment panel in until the answer.
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"
#include "modules/picture_kinds.h"

constexpr DWORD PICTURE_ALIGN = 36;
inline constexpr WCHAR PICTURE_ORDER[] = u"0123456789";  // one glyph cell per picture kind

// PictureCount: answer digits 0, pictures 1, cells 2..26 (2 gives the cell size), task-line pictures 27.
constexpr LONG PICTURE_COUNT_ANSWER_GLYPHS = 0;
constexpr LONG PICTURE_COUNT_PICTURES = 1;
constexpr LONG PICTURE_COUNT_FIRST_CELL = 2;
constexpr int32_t PICTURE_COUNT_CELLS = 25;
constexpr int32_t PICTURE_COUNT_GRID = 20;  // five columns, four rows
constexpr int32_t PICTURE_COUNT_COLUMNS = 5;
constexpr int32_t PICTURE_COUNT_ROWS = 4;
constexpr LONG PICTURE_COUNT_TASK_PICTURES = 27;
constexpr int32_t PICTURE_COUNT_TABLE = 29;

// ComparePictures: answer font 0, pictures 1, group cells 3..14 and 15..26, task-line pictures 27.
constexpr LONG COMPARE_PICTURES_ANSWER_FONT = 0;
constexpr LONG COMPARE_PICTURES_PICTURES = 1;
constexpr LONG COMPARE_PICTURES_FIRST_A = 3;
constexpr LONG COMPARE_PICTURES_FIRST_B = 15;
constexpr int32_t COMPARE_PICTURES_GROUP = 12;
constexpr LONG COMPARE_PICTURES_TASK_PICTURES = 27;
constexpr int32_t COMPARE_PICTURES_TABLE = 31;
constexpr size_t COMPARE_PICTURES_ANSWER_SIZE = 32;  // 31 characters and the terminator

// The answers of ComparePictures.
constexpr int32_t COMPARE_FIRST_MORE = 0;
constexpr int32_t COMPARE_SECOND_MORE = 1;
constexpr int32_t COMPARE_SAME = 2;

class PictureCountModule : public GameModule {
public:
    PictureCountModule(PlayController* controller, uint32_t formId);
    ~PictureCountModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    // Sways the grid while asking on the levels that sway.
    void Update() override;
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    // Flag i is 1 for the first n of count, then shuffled.
    static void FillCells(int32_t* flags, int32_t count, int32_t n);
    // n pictures of k kinds, each kind at least once; *asked one of the k.
    static void PickPictures(int32_t* pictures, int32_t n, int32_t k, int32_t* asked);
    void LayoutGrid();
    void SwayGrid();

    int32_t GetSway() const { return sway; }
    int32_t GetRowOffset() const { return rowOffset; }
    int32_t GetColumnOffset() const { return columnOffset; }

private:
    // The area below the panel, the cell size and the grid's top-left corner.
    struct GridPlace {
        ControlRect area;
        LONG w;
        LONG h;
        LONG x0;
        LONG y0;
    };
    GridPlace Place();

    int32_t count = -1;
    int32_t sway = 0;  // 0 still, +-1 the columns sway vertically, +-2 the rows horizontally; the sign is the way
    int32_t rowOffset = 0;
    int32_t columnOffset = 0;
};

class ComparePicturesModule : public GameModule {
public:
    ComparePicturesModule(PlayController* controller, uint32_t formId);
    ~ComparePicturesModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override {}
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;

    static void FillGroups(int32_t* flagsA, int32_t* flagsB, int32_t size, int32_t a, int32_t b);
    static void PickPictures(int32_t* picturesA, int32_t* picturesB, int32_t a, int32_t b, int32_t k, int32_t* asked);
    // A 5 x 5 grid of the controls from 3 on, centred in the play area; the groups stay where the form puts them,
    // so nothing calls it.
    void LayoutGrid();

    const WCHAR* GetStoredAnswer(int32_t i) const;

private:
    int32_t answer = -1;
    std::array<std::array<WCHAR, COMPARE_PICTURES_ANSWER_SIZE>, ANSWER_BUTTON_COUNT> answerTexts{};
};
