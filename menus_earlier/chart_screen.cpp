// The history chart of the earlier menus.
#include "menus_earlier/chart_screen.h"

#include <new>

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/effects.h"
#include "framework/surface.h"
#include "menus_earlier/earlier_drawing.h"
#include "menus_earlier/earlier_forms.h"

// Shows a score history as a line chart inside a form, with everything the drawing needs held in
// one ChartState shared by the whole program. Open fills that state from the form's controls and
// empties the data, so SetData has to come after Open. The scroll methods then only move the
// visible range first..last, both ends included. DrawChart, registered as the form's draw
// callback, turns that range into pixels on each call and advances the reveal by one segment.
// Close releases the font and label and forgets the borrowed pointers.
void ChartState::Reset()
{
    *this = ChartState();
}

// DrawChart is a static callback without an object, so it reaches its data through this function.
// The state is built on the first call and outlives every ChartScreen.
ChartState& ChartScreen::State()
{
    static ChartState state;
    return state;
}

// The shared state may still hold the font, label and range of an earlier screen; a new one starts
// by dropping them.
ChartScreen::ChartScreen()
{
    ChartState& s = State();
    s.font.reset();
    s.yLabel.reset();
    s.count = 0;
    s.first = 0;
    s.last = 0;
}

// Returns 1 only when the form is open and the state is filled. The state's own formId and forms
// stay at -1 and null until the controls have been read, so a failed open leaves them unset.
int ChartScreen::Open(TrainerApp* application, FormManager* formManager, LONG id, GraphicsContext* graphics)
{
    ChartState& s = State();
    s.formId = -1;
    s.forms = nullptr;
    s.graphics = nullptr;
    SetData(nullptr, 0);
    if (formManager == nullptr) {
        forms = nullptr;
        formId = -1;
        return 0;
    }
    formId = id;
    forms = formManager;
    app = application;
    s.graphics = graphics;
    if (forms->OpenForm(formId) != 1) {
        return 0;
    }
    forms->SetControlDrawCallback(formId, CHART_AREA, &ChartScreen::DrawChart);
    // A callback starts hidden; the chart is what this screen is for.
    forms->SetControlVisible(formId, CHART_AREA, 1);
    // These controls only carry resources: their pictures are read below for the colours, the
    // marker and the font, and are not meant to appear themselves.
    for (LONG hidden : {CHART_BACKGROUND_COLOUR, CHART_LINE_COLOUR, CHART_MARKER, CHART_FONT}) {
        forms->SetControlVisible(formId, hidden, 0);
    }
    forms->AddFontTextWidget(formId, CHART_TITLE, CHART_FONT, EARLIER_TEXT_ALIGN, nullptr);
    forms->SetControlText(formId, CHART_TITLE, app != nullptr ? app->GetText("MENU_CHART", "Title") : u"", 0);
    s.font = MakeControlFont(graphics, forms, formId, CHART_FONT);
    CopyText(s.xText, app != nullptr ? app->GetText("MENU_CHART", "XAxis") : u"");
    CopyText(s.yText, app != nullptr ? app->GetText("MENU_CHART", "YAxis") : u"");
    forms->GetControlRect(formId, CHART_X_LABEL, &s.xArea);
    forms->GetControlRect(formId, CHART_Y_LABEL, &s.yArea);
    // Needs the font, yText and graphics set above; without any of them there is no label.
    BuildAxisLabel();
    s.formId = formId;
    s.forms = forms;
    s.background = ControlColour(forms, formId, CHART_BACKGROUND_COLOUR);
    s.line = ControlColour(forms, formId, CHART_LINE_COLOUR);
    // Borrowed from the control's sprite, not owned, which is why Close sets it back to null.
    s.marker = ControlPicture(forms, formId, CHART_MARKER);
    s.half = s.marker != nullptr ? static_cast<int32_t>(static_cast<uint32_t>(s.marker->GetWidth()) / 2) : 0;
    s.reveal = 1;
    s.revealCount = 0;
    return 1;
}

// Draws the text flat on a w x h surface, then turns it into an h x w one. On an early return
// yLabel stays empty and DrawChart leaves the label out.
void ChartScreen::BuildAxisLabel()
{
    ChartState& s = State();
    s.yLabel.reset();
    s.labelLength = 0;
    const int32_t w = TextWidth(s.font.get(), s.yText.data());
    const int32_t h = FontStripHeight(s.font.get());
    // An empty or unmeasurable text makes no label.
    if (w <= 0 || h <= 0 || s.graphics == nullptr) {
        return;
    }
    std::unique_ptr<Surface> flat(new (std::nothrow) Surface(s.graphics));
    std::unique_ptr<Surface> upright(new (std::nothrow) Surface(s.graphics));
    if (!flat || !upright || FAILED(flat->Create(0, w, h)) || FAILED(upright->Create(0, h, w))) {
        return;
    }
    // Whatever the glyphs leave uncovered keeps the key colour, which the transparent copy in
    // DrawChart then skips.
    flat->FillRectangle(nullptr, SPRITE_KEY_COLOUR, 0, nullptr);
    flat->SetTransparentColor(SPRITE_KEY_COLOUR);
    flat->DrawBitmapText(0, 0, s.yText.data(), s.font.get(), 0, 0, 0, nullptr);
    upright->SetTransparentColor(SPRITE_KEY_COLOUR);
    RotateLeft(upright.get(), flat.get());
    s.yLabel = std::move(upright);
    s.labelLength = w;
}

// Copies 16-bit pixels between two locked surfaces. Both pitches are byte distances, so the
// addresses are computed on byte pointers and cast only for the copy.
HRESULT ChartScreen::RotateLeft(Surface* destination, Surface* source)
{
    if (destination == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    LockedPixels to{};
    LockedPixels from{};
    HRESULT result = destination->LockPixels(&to);
    if (FAILED(result)) {
        return result;
    }
    result = source->LockPixels(&from);
    if (FAILED(result)) {
        // The destination is already locked here and must be released before leaving.
        destination->UnlockPixels();
        return result;
    }
    auto* fromBytes = static_cast<uint8_t*>(from.pixels);
    auto* toBytes = static_cast<uint8_t*>(to.pixels);
    for (int32_t y = 0; y < from.height; ++y) {
        for (int32_t x = 0; x < from.width; ++x) {
            const int32_t tx = y;
            // The text's start ends up at the bottom: with a 40 x 10 source and a 10 x 40
            // destination, (0, 0) goes to (0, 39) and (39, 0) to (0, 0). Pixels falling outside
            // the destination are skipped.
            const int32_t ty = to.height - 1 - x;
            if (tx < 0 || tx >= to.width || ty < 0 || ty >= to.height) {
                continue;
            }
            const auto* p = reinterpret_cast<const uint16_t*>(fromBytes + static_cast<ptrdiff_t>(x) * from.xPitch +
                                                              static_cast<ptrdiff_t>(y) * from.yPitch);
            auto* q = reinterpret_cast<uint16_t*>(toBytes + static_cast<ptrdiff_t>(tx) * to.xPitch +
                                                  static_cast<ptrdiff_t>(ty) * to.yPitch);
            *q = *p;
        }
    }
    source->UnlockPixels();
    destination->UnlockPixels();
    return 0;
}

// Copies the entries, so the caller's array is not needed afterwards, and shows the newest part.
// Null or a count of 0 or less leaves an empty chart.
void ChartScreen::SetData(const uint8_t* history, int32_t count)
{
    ChartState& s = State();
    s.count = 0;
    s.first = 0;
    s.last = 0;
    if (history == nullptr || count <= 0) {
        return;
    }
    // Never more than the record holds.
    if (count > LEGACY_HISTORY_MAX) {
        count = LEGACY_HISTORY_MAX;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Entry 1 of the history becomes index 0 here; entry 0 is not read.
        s.data[static_cast<size_t>(i)] = history[i + 1];
    }
    s.count = count;
    s.last = count - 1;
    // 30 segments need 31 points: a count of 45 gives first 14 and last 44.
    s.first = count > CHART_WINDOW ? count - (CHART_WINDOW + 1) : 0;
}

void ChartScreen::ScrollBack()
{
    ChartState& s = State();
    s.first = s.first < CHART_SCROLL ? 0 : s.first - CHART_SCROLL;
    s.last = s.count <= CHART_WINDOW ? s.count - 1 : s.first + CHART_WINDOW;
}

// The mirror of ScrollBack: last moves and first follows. With 60 entries, 0..30 becomes 10..40,
// and 25..55 stops at 29..59.
void ChartScreen::ScrollForward()
{
    ChartState& s = State();
    s.last = s.last + CHART_SCROLL < s.count ? s.last + CHART_SCROLL : s.count - 1;
    s.first = s.count < CHART_WINDOW + 1 ? 0 : s.last - CHART_WINDOW;
}

void ChartScreen::Close()
{
    ChartState& s = State();
    if (forms != nullptr && formId != -1) {
        forms->CloseForm(formId);
    }
    formId = -1;
    s.font.reset();
    s.yLabel.reset();
    s.labelLength = 0;
    s.count = 0;
    s.forms = nullptr;
    s.formId = -1;
    s.marker = nullptr;
}

// The line goes over the markers. half is taken from the marker's width but shifts it both across
// and down, so only a square marker is centred on its point.
void ChartScreen::DrawSegment(Surface* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    ChartState& s = State();
    if (s.marker != nullptr) {
        target->CopyImage(x1 - s.half, y1 - s.half, s.marker, nullptr, COPY_TRANSPARENT, nullptr);
        target->CopyImage(x2 - s.half, y2 - s.half, s.marker, nullptr, COPY_TRANSPARENT, nullptr);
    }
    target->DrawLine(x1, y1, x2, y2, s.line, DRAW_ANTIALIAS, nullptr);
}

int ChartScreen::DrawChart(Surface* target, LONG, const ControlRect* rect)
{
    ChartState& s = State();
    if (target == nullptr || rect == nullptr) {
        return 0;
    }
    RECT area{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    const int32_t bottom = rect->y + rect->height;
    target->FillRectangle(&area, s.background, 0, nullptr);
    DrawText(target, s.xArea.x + s.xArea.width / 2, s.xArea.y, s.xText.data(), s.font.get(), TEXT_CENTER);
    if (s.yLabel) {
        target->CopyImage(s.yArea.x, s.yArea.y + (s.yArea.height - s.labelLength) / 2, s.yLabel.get(), nullptr,
                          COPY_TRANSPARENT, nullptr);
    }
    // Fixed point with 8 fraction bits and a 5 pixel margin at each end. At a height of 110 the
    // scale is 256, so a value of 50 lies 55 pixels above the bottom and 100 lies 5 below the top.
    const int32_t scale = ((rect->height - 10) * 256) / 100;
    auto yOf = [&](int32_t i) { return bottom - ((s.data[static_cast<size_t>(i)] * scale) >> 8) - 5; };
    // Fewer than two points make no segment, and the division below would be by zero. A single
    // entry is shown as a marker at the left margin.
    if (s.last == s.first || s.first < 0 || s.last < 0) {
        if (s.count > 0 && s.marker != nullptr) {
            target->CopyImage(rect->x + 5 - s.half, yOf(0) - s.half, s.marker, nullptr, COPY_TRANSPARENT, nullptr);
        }
        return 0;
    }
    // A width of 310 with 30 segments gives 2560, or 10 pixels a segment. Multiplying by k before
    // the shift keeps rounding errors from adding up along the line.
    const int32_t step = ((rect->width - 10) * 256) / (s.last - s.first);
    for (int32_t i = s.first; i < s.last; ++i) {
        const int32_t k = i - s.first;
        DrawSegment(target, rect->x + ((k * step) >> 8) + 5, yOf(i), rect->x + (((k + 1) * step) >> 8) + 5, yOf(i + 1));
        // The first frame stops after segment 0, the next after segment 1, and so on. Once
        // revealCount equals the number of segments, no k matches and the whole range is drawn.
        if (s.reveal == 1 && s.revealCount == k) {
            ++s.revealCount;
            if (s.revealCount > s.last - s.first) {
                s.reveal = 0;
            }
            break;
        }
    }
    return 0;
}
