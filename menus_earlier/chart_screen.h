// The history chart of the earlier menus: a profile's daily overall scores as a line of up to 31 points, revealed
// one segment a frame, with a title, an X-axis text and an upright Y-axis label.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "forms/control_widget.h"
#include "menus_earlier/legacy_profile.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;

constexpr int32_t CHART_WINDOW = 30;  // segments shown at once
constexpr int32_t CHART_SCROLL = 10;
constexpr size_t CHART_AXIS_TEXT_SIZE = 32;

// What the draw callback draws; one chart is open at a time, so it is held once for the program.
struct ChartState {
    std::array<uint8_t, LEGACY_HISTORY_BYTES> data{};
    int32_t count = 0;
    int32_t first = 0;
    int32_t last = 0;
    std::unique_ptr<BitmapFont> font;
    std::unique_ptr<Surface> yLabel;
    int32_t labelLength = 0;
    std::array<WCHAR, CHART_AXIS_TEXT_SIZE> xText{};
    std::array<WCHAR, CHART_AXIS_TEXT_SIZE> yText{};
    ControlRect xArea{};
    ControlRect yArea{};
    COLORREF background = 0;
    COLORREF line = 0;
    Surface* marker = nullptr;
    int32_t half = 0;
    int32_t reveal = 0;
    int32_t revealCount = 0;
    GraphicsContext* graphics = nullptr;
    FormManager* forms = nullptr;
    LONG formId = -1;

    void Reset();
};

class ChartScreen {
public:
    ChartScreen();
    virtual ~ChartScreen() = default;
    ChartScreen(const ChartScreen&) = delete;
    ChartScreen& operator=(const ChartScreen&) = delete;

    int Open(TrainerApp* app, FormManager* forms, LONG formId, GraphicsContext* graphics);
    // The history of a profile (entries at positions 1..count) and its count.
    void SetData(const uint8_t* history, int32_t count);
    void ScrollBack();
    void ScrollForward();
    void Close();
    static int DrawChart(Surface* target, LONG control, const ControlRect* rect);
    // Pixel (x, y) of the source goes to (y, destination height - 1 - x): a text turned upright.
    static HRESULT RotateLeft(Surface* destination, Surface* source);

    static ChartState& State();
    LONG GetFormId() const { return formId; }

private:
    static void BuildAxisLabel();
    static void DrawSegment(Surface* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    FormManager* forms = nullptr;
    LONG formId = -1;
    TrainerApp* app = nullptr;
};
