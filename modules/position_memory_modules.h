// The position memory exercises: PicturePosition (which picture stood at the marked place of a grid) and
// ShapePosition (which coloured shape stood in the marked cell). After the answer the marked place shows its
// picture or shape again.
#pragma once

#include <array>
#include <cstdint>

#include "modules/game_module.h"

// PicturePosition's form: the place strip, twelve places and the answer pictures.
constexpr LONG PLACE_GLYPHS = 0;
constexpr LONG PLACE_FIRST = 1;
constexpr int32_t PLACE_COUNT = 12;
constexpr LONG PLACE_ANSWER_GLYPHS = 13;
// Ten pictures, then the asked place and a covered one.
inline constexpr WCHAR PLACE_ORDER[] = u"0123456789?o";
constexpr int32_t PLACE_SHOW_FRAMES = 60;

// ShapePosition's form: the frame strip, the answer shapes, the shapes, six cell frames and six shapes.
constexpr LONG CELL_FRAME_GLYPHS = 0;
constexpr LONG SHAPE_ANSWER_GLYPHS = 1;
constexpr LONG SHAPE_GLYPHS = 2;
constexpr LONG CELL_FRAME_FIRST = 3;
constexpr LONG SHAPE_FIRST = 9;
constexpr int32_t SHAPE_CELLS = 6;
// A shape is the glyph of colour x 4 + form.
inline constexpr WCHAR SHAPE_POSITION_ORDER[] = u"abcdefghijklmnop";
inline constexpr WCHAR CELL_FRAME_ORDER[] = u"01";
// The shapes fade out on the 60th call, the question is built on the 81st and taken from the 91st.
constexpr int32_t SHAPE_FADE_AT = 60;
constexpr int32_t SHAPE_HIDDEN_UNTIL = 70;
constexpr int32_t SHAPE_BUILD_AT = 80;
constexpr int32_t SHAPE_ASK_AT = 90;
constexpr DWORD SHAPE_FADE_FRAMES = 10;

// Level tables.
constexpr int32_t PICTURE_POSITION_TABLE = 32;
constexpr int32_t SHAPE_POSITION_TABLE = 24;

class PicturePositionModule : public GameModule {
public:
    PicturePositionModule(PlayController* controller, uint32_t formId);
    ~PicturePositionModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    void FillPictures();
    // The used places in rows without gaps, centred in the play area.
    void LayoutPictures();

private:
    void ShowPicture(int32_t place);

    int32_t frameCounter = 0;
    std::array<int32_t, PLACE_COUNT> pictures{};
    int32_t count = 0;
    int32_t askedPlace = 0;
};

class ShapePositionModule : public GameModule {
public:
    ShapePositionModule(PlayController* controller, uint32_t formId);
    ~ShapePositionModule() override;
    int SupportsLevel(int32_t level, int32_t mask) override;
    void GetKey(WCHAR* out, size_t capacity) override;
    void Update() override;
    int AutoHidesAssignment() override { return 0; }
    int CheckAnswer(int32_t button, int32_t* verdict) override;
    int ClearQuestion() override;
    HRESULT Init(int32_t a, int32_t b) override;
    int NewQuestion(int32_t newLevel, int32_t questionCount) override;
    void MakeShapes(int32_t forms, int32_t colours);
    // The cells in one or two rows centred in the play area, each shape centred in its frame.
    void LayoutShapes();

private:
    void BuildQuestion();
    void ShowShape(int32_t cell);

    int32_t frameCounter = 0;
    std::array<int32_t, SHAPE_CELLS> forms{};
    std::array<int32_t, SHAPE_CELLS> colours{};
    int32_t count = 0;
    int32_t formCount = 1;
    int32_t colourCount = 1;
    int32_t askedCell = 0;
    std::array<int32_t, ANSWER_BUTTON_COUNT> choiceForms{};  // choice 0 is the asked shape
    std::array<int32_t, ANSWER_BUTTON_COUNT> choiceColours{};
};
