// The game screen's services for the exercises (answer texts, task line, assignment, the module form's controls),
// the rating lamps, the profile badge layout and the three draw callbacks of the game screen.
#include <algorithm>

#include "app/glyph_strip_font.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/effects.h"
#include "framework/surface.h"
#include "modules/game_module.h"
#include "platform/crt.h"

namespace {

// Answer texts and glyph sources are centred in their controls.
constexpr DWORD ANSWER_ALIGN = WIDGET_ALIGN_MIDDLE | WIDGET_ALIGN_CENTRE;

// The order is the button number: 0 top, 1 left, 2 right, 3 bottom. SetAnswerTexts fills its own
// array in the same order, so both must be changed together.
constexpr std::array<LONG, 4> ANSWER_TEXTS = {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT,
                                              PLAY_ANSWER_TEXT_BOTTOM};

// A number outside 0..3 falls back to the top text, so a caller always gets a real control: 2
// gives the right text, while -1 and 4 give the top one.
LONG AnswerTextOf(int32_t button)
{
    return button >= 0 && button < 4 ? ANSWER_TEXTS[static_cast<size_t>(button)] : PLAY_ANSWER_TEXT_TOP;
}

const WCHAR* OrEmpty(const WCHAR* text)
{
    return text != nullptr ? text : u"";
}

}  // namespace

// One instance serves the whole program and is built at the first call. The draw callbacks take
// all their input from it, so whatever they should show has to be stored here before they run.
PlayScreenDrawing& PlayController::GetDrawing()
{
    static PlayScreenDrawing drawing;
    return drawing;
}

// Like the other services for the module form, this does nothing while there is no form manager or
// no module form, so an exercise may call it at any moment.
void PlayController::ShowModuleControl(LONG control, DWORD visible)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->SetControlVisible(currentFormId, control, visible);
    }
}

void PlayController::SetModuleControlGlyphs(LONG control, LONG glyphSourceControl, DWORD align, const WCHAR* glyphOrder)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->AddGlyphTextWidget(currentFormId, control, glyphSourceControl, align, glyphOrder);
    }
}

// A null text is passed on as an empty one. The result is 0 without a module form, otherwise
// whatever the form manager reports.
int PlayController::SetModuleControlText(LONG control, const WCHAR* text, DWORD fit)
{
    if (forms == nullptr || !HasModuleForm()) {
        return 0;
    }
    return forms->SetControlText(currentFormId, control, OrEmpty(text), fit);
}

void PlayController::MoveModuleControl(LONG control, LONG x, LONG y)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->SetControlPosition(currentFormId, control, x, y);
    }
}

// The rectangle is zeroed before the form is checked, so a caller that ignores the 0 result reads
// an empty rectangle and not stale numbers.
int PlayController::GetModuleControlRect(LONG control, ControlRect* out)
{
    if (out == nullptr) {
        return 0;
    }
    *out = ControlRect{};
    if (forms == nullptr || !HasModuleForm()) {
        return 0;
    }
    return forms->GetControlRect(currentFormId, control, out);
}

void PlayController::SetModuleControlTransform(LONG control, LONG x, LONG y, LONG angle, LONG scalePercent, DWORD flags)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->SetControlTransform(currentFormId, control, x, y, angle, scalePercent, flags);
    }
}

// Either pointer may be null as far as the zeroing goes; both values are cleared first, so without
// a module form the caller gets 0, 0 and the result 0.
int PlayController::GetModuleControlPosition(LONG control, LONG* x, LONG* y)
{
    if (x != nullptr) {
        *x = 0;
    }
    if (y != nullptr) {
        *y = 0;
    }
    if (forms == nullptr || !HasModuleForm()) {
        return 0;
    }
    return forms->GetControlPosition(currentFormId, control, x, y);
}

void PlayController::SetModuleControlFont(LONG control, LONG fontSourceControl, DWORD align, const WCHAR* glyphOrder)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->AddFontTextWidget(currentFormId, control, fontSourceControl, align, glyphOrder);
    }
}

void PlayController::SetModuleControlColour(LONG control, DWORD enable, COLORREF colour)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->SetControlColour(currentFormId, control, enable, colour);
    }
}

void PlayController::SetModuleControlFrame(LONG control, DWORD frame)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->SetControlFrame(currentFormId, control, frame);
    }
}

void PlayController::FadeInModuleForm(DWORD frames)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->FadeInForm(currentFormId, frames);
    }
}

void PlayController::FadeOutModuleForm(DWORD frames)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->FadeOutForm(currentFormId, frames);
    }
}

// The play area belongs to the game form, so this works without a module form and needs only the
// form manager.
int PlayController::GetPlayAreaRect(ControlRect* out)
{
    if (out == nullptr) {
        return 0;
    }
    *out = ControlRect{};
    if (forms == nullptr) {
        return 0;
    }
    return forms->GetControlRect(GameForm(), PLAY_AREA, out);
}

void PlayController::SetAnswerTexts(const WCHAR* top, const WCHAR* left, const WCHAR* right, const WCHAR* bottom)
{
    if (forms == nullptr) {
        return;
    }
    // Nothing of the answers shows through the help box.
    const std::array<const WCHAR*, 4> texts = {top, left, right, bottom};
    for (size_t i = 0; i < ANSWER_TEXTS.size(); ++i) {
        // While the help box is open all four texts are written empty. The texts passed in are not
        // kept here, so they have to be set again once the box is closed.
        forms->SetControlText(GameForm(), ANSWER_TEXTS[i], helpOpen ? u"" : OrEmpty(texts[i]), 0);
    }
}

// The text controls lie on the game form but the glyph pictures come from the module's form, which
// is why both forms must be there.
void PlayController::SetAnswerGlyphs(LONG glyphSourceControl, const WCHAR* glyphOrder)
{
    if (forms == nullptr || !HasModuleForm()) {
        return;
    }
    for (LONG text : ANSWER_TEXTS) {
        forms->AddGlyphTextWidgetFrom(GameForm(), text, currentFormId, glyphSourceControl, ANSWER_ALIGN, glyphOrder);
    }
}

void PlayController::SetAnswerFont(LONG fontSourceControl, const WCHAR* glyphOrder)
{
    if (forms == nullptr || !HasModuleForm()) {
        return;
    }
    for (LONG text : ANSWER_TEXTS) {
        forms->AddFontTextWidgetFrom(GameForm(), text, currentFormId, fontSourceControl, ANSWER_ALIGN, glyphOrder);
    }
}

// Gives a single answer its own glyph source; a button number outside 0..3 changes the top answer.
void PlayController::SetOneAnswerGlyphs(int32_t button, LONG glyphSourceControl, const WCHAR* glyphOrder)
{
    if (forms == nullptr || !HasModuleForm()) {
        return;
    }
    forms->AddGlyphTextWidgetFrom(GameForm(), AnswerTextOf(button), currentFormId, glyphSourceControl, ANSWER_ALIGN,
                                  glyphOrder);
}

// Nothing is taken from the module form here, so unlike the glyph and font setters this also works
// when no module form is open.
void PlayController::SetAnswerColour(int32_t button, COLORREF colour)
{
    if (forms != nullptr) {
        forms->SetControlColour(GameForm(), AnswerTextOf(button), 1, colour);
    }
}

// The task line is on the game form and is drawn with glyphs from the module's form, in the same
// way as the answers.
void PlayController::SetTaskGlyphs(LONG glyphSourceControl, const WCHAR* glyphOrder)
{
    if (forms != nullptr && HasModuleForm()) {
        forms->AddGlyphTextWidgetFrom(GameForm(), PLAY_TASK_LINE, currentFormId, glyphSourceControl, ANSWER_ALIGN,
                                      glyphOrder);
    }
}

void PlayController::SetTaskText(const WCHAR* text)
{
    if (forms != nullptr) {
        forms->SetControlText(GameForm(), PLAY_TASK_LINE, OrEmpty(text), 0);
    }
}

void PlayController::SetAssignment(const char* key)
{
    // The old text is cleared first, so every early return below leaves the assignment empty and
    // not that of an earlier exercise.
    assignmentText[0] = 0;
    // The index is checked before it is used as a subscript into moduleInfo below.
    if (key == nullptr || key[0] == 0 || !ModuleIndexOk(currentGameIndex)) {
        return;
    }
    const ModuleInfo* info = moduleInfo[static_cast<size_t>(currentGameIndex)].get();
    if (info == nullptr) {
        return;
    }
    // The module's own key names the text section, so two modules can use the same text key for
    // different assignments. The copy is limited to the size of assignmentText.
    WStrCopy(assignmentText.data(), assignmentText.size(), OrEmpty(GetText(info->key.data(), key)));
}

const WCHAR* PlayController::GetGlyphTable() const
{
    if (app != nullptr) {
        return app->GetGlyphTable();
    }
    // Without the application the order is the same one: codes 32..221.
    static const std::array<WCHAR, GLYPH_COUNT + 1> table = [] {
        // The array has one element more than there are glyphs and starts zeroed, so the table
        // ends with a terminator. Position 0 holds code 32, position 1 code 33 and so on.
        std::array<WCHAR, GLYPH_COUNT + 1> t{};
        for (int i = 0; i < GLYPH_COUNT; ++i) {
            t[static_cast<size_t>(i)] = static_cast<WCHAR>(GLYPH_FIRST_CODE + i);
        }
        return t;
    }();
    return table.data();
}

// The result is never null: without the application, or when the lookup gives null, it is an empty
// text that callers can use directly.
const WCHAR* PlayController::GetText(const char* section, const char* key)
{
    if (app == nullptr) {
        return u"";
    }
    return OrEmpty(app->GetText(section, key));
}

namespace {

// The whole lamp points the running question could still earn, with everything after it counted full.
int32_t LampTotal(const LevelParams* params, const AnswerTotals& totals, int32_t elapsedMs, int32_t wrongCount,
                  int32_t* heldWrong)
{
    // Without level parameters the reference time is 0, so the running question adds no points.
    const double reference = params != nullptr ? static_cast<double>(static_cast<uint32_t>(params->referenceTime)) : 0;
    // An elapsed time of 0 counts as 1 ms to keep the division below from dividing by zero.
    const uint32_t elapsed = elapsedMs == 0 ? 1u : static_cast<uint32_t>(elapsedMs);
    const double quotient = reference / static_cast<double>(elapsed) * 100.0;
    // The running question is worth its reference time as a percentage of the elapsed time, at
    // most 100. With a reference of 3000 ms, 4000 ms elapsed gives 75, and 2000 ms gives 100
    // instead of 150. Capping before the cast also keeps the number within the integer's range.
    const int64_t now = quotient >= 100.0 ? 100 : static_cast<int64_t>(quotient);
    // Nine less the questions already answered is what follows the running one, each counted as
    // 100. With a score sum of 270 after 3 answers and 75 for the running question, this is 270 +
    // 75 + 600 = 945.
    int64_t total = static_cast<int64_t>(totals.scoreSum) + now + 100 * (9 - static_cast<int64_t>(totals.answers));
    // Each wrong answer takes off 100 points, but no more than five are counted. With 945 points,
    // one wrong answer leaves 845, and seven cost the same 500 as five. The held count goes back
    // to the caller, which treats a total of 0 differently when it is 0.
    const int32_t wrong = std::clamp(wrongCount, 0, 5);
    total -= 100 * wrong;
    *heldWrong = wrong;
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, PLAY_LAMP_FULL));
}

}  // namespace

// Gives the lamp points that DrawRatingPanel uses to find how far the last lit lamp is filled. It
// must be computed from the same time and wrong count as ComputeLampCount, or the lamp count and
// the partial fill will not match.
int32_t PlayController::ComputeLampFill(int32_t elapsedMs, int32_t wrongCount) const
{
    int32_t wrong = 0;
    const int32_t total = LampTotal(GetLevelParams(level), totals, elapsedMs, wrongCount, &wrong);
    // A sliver of the first lamp stays lit until the first wrong answer.
    if (total == 0 && wrong == 0) {
        return 2;
    }
    return total;
}

int32_t PlayController::ComputeLampCount(int32_t elapsedMs, int32_t wrongCount) const
{
    int32_t wrong = 0;
    const int32_t total = LampTotal(GetLevelParams(level), totals, elapsedMs, wrongCount, &wrong);
    // Rounds up, so a lamp that is only partly filled counts as lit: 1 point gives one lamp,
    // exactly PLAY_LAMP_POINTS still gives one, and one point more gives two.
    const int32_t count = (total + PLAY_LAMP_POINTS - 1) / PLAY_LAMP_POINTS;
    // This goes with the minimum fill of 2 in ComputeLampFill: the sliver is only drawn if at
    // least one lamp is counted.
    if (count == 0 && wrong == 0) {
        return 1;
    }
    return count;
}

void PlayController::LayoutPlayScreen()
{
    if (forms == nullptr) {
        return;
    }
    const LONG game = GameForm();
    // Both badges are hidden first, so the badge of a previously chosen profile does not stay on
    // the screen.
    forms->SetControlVisible(game, PLAY_BADGE_SECOND, 0);
    forms->SetControlVisible(game, PLAY_BADGE_FIRST, 0);
    ControlRect screen{};
    ControlRect menu{};
    ControlRect help{};
    ControlRect correct{};
    ControlRect wrong{};
    forms->GetControlRect(game, PLAY_BACKDROP, &screen);
    forms->GetControlRect(game, PLAY_MENU_UP, &menu);
    forms->GetControlRect(game, PLAY_HELP_UP, &help);
    forms->GetControlRect(game, PLAY_CORRECT_SIGN, &correct);
    forms->GetControlRect(game, PLAY_WRONG_SIGN, &wrong);
    // Everything below is placed leftwards from this edge. With a backdrop width of 799 the edge
    // is 800; a badge 60 wide goes to 740, a menu button 50 wide to 690 and a help button 50 wide
    // to 640.
    const LONG width = screen.width + 1;
    // Without the application the profile counts as 0: no badge is shown and the controls reach
    // the right edge.
    const int32_t profile = app != nullptr ? app->GetProfileSlot() : 0;
    LONG badgeWidth = 0;
    if (profile == 1 || profile == 2) {
        const LONG badge = profile == 1 ? PLAY_BADGE_FIRST : PLAY_BADGE_SECOND;
        ControlRect badgeRect{};
        forms->GetControlRect(game, badge, &badgeRect);
        forms->SetControlVisible(game, badge, 1);
        forms->SetControlPosition(game, badge, width - badgeRect.width, 0);
        badgeWidth = badgeRect.width;
    } else if (profile != 0) {
        // For any other profile number both badges stay hidden and the buttons and signs keep the
        // positions they had.
        return;
    }
    const LONG right = width - badgeWidth;
    // The raised and pressed pictures of a button get the same place, worked out from the raised
    // one's width, so the button does not jump when it is pressed.
    forms->SetControlPosition(game, PLAY_MENU_UP, right - menu.width, 0);
    forms->SetControlPosition(game, PLAY_MENU_DOWN, right - menu.width, 0);
    forms->SetControlPosition(game, PLAY_HELP_UP, right - menu.width - help.width, 0);
    forms->SetControlPosition(game, PLAY_HELP_DOWN, right - menu.width - help.width, 0);
    // The two signs end at the same right edge as the menu button, each placed by its own width,
    // so they cover the button's place and not the space beside it.
    forms->SetControlPosition(game, PLAY_CORRECT_SIGN, right - correct.width, 0);
    forms->SetControlPosition(game, PLAY_WRONG_SIGN, right - wrong.width, 0);
}

int PlayController::DrawRatingPanel(Surface* target, LONG, const ControlRect*)
{
    const PlayScreenDrawing& drawing = GetDrawing();
    if (target == nullptr) {
        return 0;
    }
    const int32_t count = drawing.lampCount;
    const int32_t width = drawing.lampWidth;
    const int32_t height = drawing.lampHeight;
    // The count is checked here because it decides which lamps are lit. With unusable values the
    // lamps are left out, but the counter below is still drawn.
    if (count >= 0 && count <= PLAY_LAMP_COUNT && width > 0 && height > 0) {
        const int32_t rest = drawing.lampFill % PLAY_LAMP_POINTS;
        // A remainder of 0 means that the last counted lamp is exactly full, so it gets the whole
        // width and not none. Otherwise the width is shared out in proportion: a quarter of a
        // lamp's points lights a quarter of its columns.
        const int32_t part = rest == 0 ? width : rest * width / PLAY_LAMP_POINTS;
        // Copies the columns from..to of one lamp. Image and mask use the same source rectangle,
        // and the target is moved by the same offset, so the lit and unlit parts of a lamp join
        // without a shift.
        auto copy = [&](int lamp, bool lit, int32_t from, int32_t to) {
            Surface* image = lit ? drawing.litLamp : drawing.unlitLamp;
            Surface* mask = lit ? drawing.litMask : drawing.unlitMask;
            // An empty span is normal here: a full last lamp has no unlit rest, and a very small
            // fill can round down to no lit column.
            if (image == nullptr || mask == nullptr || from >= to) {
                return;
            }
            const RECT source{from, 0, to, height};
            const POINT place = drawing.lampPlaces[static_cast<size_t>(lamp)];
            target->CopyImageWithAlpha(place.x + from, place.y, image, &source, mask, &source, 0, nullptr);
        };
        for (int lamp = 0; lamp < PLAY_LAMP_COUNT; ++lamp) {
            if (count == 0 || lamp >= count) {
                copy(lamp, false, 0, width);
            } else if (lamp < count - 1) {
                copy(lamp, true, 0, width);
            } else {
                // Only the last counted lamp can be split: lit up to part, unlit from there on.
                // Lamps before it are wholly lit and those after it wholly unlit.
                copy(lamp, true, 0, part);
                copy(lamp, false, part, width);
            }
        }
    }
    if (drawing.counterFont != nullptr) {
        drawing.counterFont->Draw(target, drawing.counterPlace.x, drawing.counterPlace.y, drawing.counterText.data());
    }
    return 0;
}

int PlayController::DrawPressedAnswer(Surface* target, LONG, const ControlRect*)
{
    const PlayScreenDrawing& drawing = GetDrawing();
    const int32_t pressed = drawing.pressedAnswer;
    // Any value outside 0..3 means that no answer is shown as pressed, and nothing is drawn.
    if (target == nullptr || pressed < 0 || pressed > 3) {
        return 0;
    }
    Surface* image = drawing.pressedImages[static_cast<size_t>(pressed)];
    if (image != nullptr) {
        const POINT place = drawing.pressedPlaces[static_cast<size_t>(pressed)];
        target->CopyImage(place.x, place.y, image, nullptr, COPY_TRANSPARENT, nullptr);
    }
    return 0;
}

int PlayController::DrawBackdrop(Surface* target, LONG, const ControlRect*)
{
    const PlayScreenDrawing& drawing = GetDrawing();
    if (target != nullptr) {
        target->FillRectangle(&drawing.backdrop, drawing.backdropColour, 0, nullptr);
    }
    return 0;
}

int PlayController::SelectLevelTable(int32_t type)
{
    // The table in use is reset before the new type is checked, even when the same type is chosen
    // again. A refused type therefore leaves no table selected, and GetLevelCount then gives 0 and
    // GetLevelParams null.
    if (selectedLevelTable != LEVEL_TABLE_TYPE_NONE) {
        levelTable.Reset();
    }
    if (levelTable.IsValidType(type)) {
        selectedLevelTable = type;
        return 1;
    }
    selectedLevelTable = LEVEL_TABLE_TYPE_NONE;
    return 0;
}

int PlayController::GetLevelCount() const
{
    if (selectedLevelTable == LEVEL_TABLE_TYPE_NONE) {
        return 0;
    }
    return levelTable.GetLevelCount(selectedLevelTable);
}

// Callers must expect null when no table is selected; the lamp computation then takes a reference
// time of 0.
const LevelParams* PlayController::GetLevelParams(int32_t levelNumber) const
{
    if (selectedLevelTable == LEVEL_TABLE_TYPE_NONE) {
        return nullptr;
    }
    return levelTable.GetLevelParams(selectedLevelTable, levelNumber);
}
