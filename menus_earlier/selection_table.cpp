// The exercise selection of the earlier menus.
#include "menus_earlier/selection_table.h"

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/bitmap_font.h"
#include "framework/effects.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "menus_earlier/earlier_drawing.h"
#include "menus_earlier/earlier_forms.h"
#include "platform/crt.h"

namespace {

// The category bits the three lists hold; reaction exercises have no list here.
constexpr int32_t SELECTION_CATEGORY_BITS[SELECTION_CATEGORIES] = {1, 2, 4};

// A missing picture measures 0, so Init can subtract edge and separator sizes without testing each
// pointer first.
int32_t Height(Surface* s)
{
    return s != nullptr ? s->GetHeight() : 0;
}

int32_t Width(Surface* s)
{
    return s != nullptr ? s->GetWidth() : 0;
}

void CopyKeyed(Surface* target, int32_t x, int32_t y, Surface* source, const RECT* cut = nullptr)
{
    if (source != nullptr) {
        target->CopyImage(x, y, source, cut, COPY_TRANSPARENT, nullptr);
    }
}

}  // namespace

void SelectionState::Reset()
{
    *this = SelectionState();
}

// DrawTable is a static callback without a screen object, so what it needs lives here. The state
// outlives a closed table, so Init and Layout must set values again rather than rely on the
// defaults.
SelectionState& SelectionTable::State()
{
    static SelectionState state;
    return state;
}

SelectionTable::SelectionTable()
{
    State().highlightFont.reset();
    State().normalFont.reset();
}

// Copies what drawing needs out of the form's controls, then measures and selects. Layout has to
// follow the fonts, pictures, boxes and texts it computes from, and SelectCategory has to follow
// Layout, which fills the list counts. On failure formId is -1, so Close leaves the form manager
// alone.
int SelectionTable::Init(TrainerApp* application, FormManager* formManager, LONG id, GraphicsContext* graphics)
{
    SelectionState& s = State();
    if (formManager == nullptr) {
        formId = -1;
        return 0;
    }
    app = application;
    forms = formManager;
    formId = id;
    if (forms->OpenForm(formId) != 1) {
        formId = -1;
        return 0;
    }
    forms->SetControlDrawCallback(formId, SELECTION_TABLE_BOX, &SelectionTable::DrawTable);
    // A callback starts hidden; the table is what this screen is for.
    forms->SetControlVisible(formId, SELECTION_TABLE_BOX, 1);
    // These controls serve as sources of colours, fonts and pictures; DrawTable places the
    // pictures itself, so the controls must not appear as well.
    for (LONG hidden : {SELECTION_CORNER_TOP_LEFT, SELECTION_CORNER_TOP_RIGHT, SELECTION_CORNER_BOTTOM_LEFT,
                        SELECTION_CORNER_BOTTOM_RIGHT, SELECTION_EDGE_TOP, SELECTION_EDGE_BOTTOM,
                        SELECTION_HIGHLIGHT_FONT, SELECTION_NORMAL_FONT, SELECTION_SEPARATOR, SELECTION_HEADER_RULE,
                        SELECTION_BACKGROUND_COLOUR, SELECTION_HIGHLIGHT_COLOUR}) {
        forms->SetControlVisible(formId, hidden, 0);
    }
    s.highlight = ControlColour(forms, formId, SELECTION_HIGHLIGHT_COLOUR);
    s.background = ControlColour(forms, formId, SELECTION_BACKGROUND_COLOUR);
    s.highlightFont = MakeControlFont(graphics, forms, formId, SELECTION_HIGHLIGHT_FONT);
    s.normalFont = MakeControlFont(graphics, forms, formId, SELECTION_NORMAL_FONT);
    s.topEdge = ControlPicture(forms, formId, SELECTION_EDGE_TOP);
    s.bottomEdge = ControlPicture(forms, formId, SELECTION_EDGE_BOTTOM);
    s.topLeft = ControlPicture(forms, formId, SELECTION_CORNER_TOP_LEFT);
    s.topRight = ControlPicture(forms, formId, SELECTION_CORNER_TOP_RIGHT);
    s.bottomLeft = ControlPicture(forms, formId, SELECTION_CORNER_BOTTOM_LEFT);
    s.bottomRight = ControlPicture(forms, formId, SELECTION_CORNER_BOTTOM_RIGHT);
    s.separator = ControlPicture(forms, formId, SELECTION_SEPARATOR);
    s.headerRule = ControlPicture(forms, formId, SELECTION_HEADER_RULE);
    // A strip too low for its spacing still gives rows one pixel high.
    s.lineHeight = FontStripHeight(s.highlightFont.get()) - 6;
    // OnStylusDown divides by this height, so it must not be 0. A strip of 26 gives rows of 20; a
    // strip of 6 would give 0 and is raised to 1.
    if (s.lineHeight < 1) {
        s.lineHeight = 1;
    }
    s.table = ControlBox(forms, formId, SELECTION_TABLE_BOX);
    s.descriptionBox = ControlBox(forms, formId, SELECTION_DESCRIPTION_BOX);
    s.topEdgeHeight = Height(s.topEdge);
    s.bottomEdgeHeight = Height(s.bottomEdge);
    s.bottomCornerHeight = Height(s.bottomRight);
    s.cornerWidth = Width(s.topRight);
    s.separatorWidth = Width(s.separator);
    const int32_t tableHeight = s.table.bottom - s.table.top;
    const int32_t descriptionHeight = s.descriptionBox.bottom - s.descriptionBox.top;
    // The outer separators run between the top and bottom edges, the inner ones over the full
    // table height. With a table 320 high and edges of 8, cut 0 is 304 high and cut 1 is 320; cut
    // 2 is the outer one of the description box.
    s.separatorCuts[0] = RECT{0, 0, s.separatorWidth, tableHeight - s.topEdgeHeight - s.bottomEdgeHeight};
    s.separatorCuts[1] = RECT{0, 0, s.separatorWidth, tableHeight};
    s.separatorCuts[2] = RECT{0, 0, s.separatorWidth, descriptionHeight - s.topEdgeHeight - s.bottomEdgeHeight};
    for (int32_t k = 0; k < SELECTION_CATEGORIES; ++k) {
        char key[16];
        const char* names[2] = {"Category", "Column"};
        for (int which = 0; which < 2; ++which) {
            // "Category01".."Category03", "Column01".."Column03".
            int n = 0;
            for (const char* p = names[which]; *p != 0; ++p) {
                key[n++] = *p;
            }
            key[n++] = '0';
            key[n++] = static_cast<char>('1' + k);
            key[n] = 0;
            auto& out = which == 0 ? s.categoryTexts[static_cast<size_t>(k)] : s.columnTitles[static_cast<size_t>(k)];
            CopyText(out, app != nullptr ? app->GetText("MENU_SELECT", key) : u"");
        }
    }
    Layout();
    SetFocus(SELECTION_FOCUS_CATEGORY);
    SelectCategory(0);
    return 1;
}

// Sorts the modules into the category lists and places the column lines by the widest text of each
// column. The lists keep the application's pointers, so the module entries must outlive the open
// table.
void SelectionTable::Layout()
{
    SelectionState& s = State();
    // The state is shared across openings, so without this a second Init would append the same
    // modules again.
    for (auto& count : s.listCounts) {
        count = 0;
    }
    const int32_t modules = app != nullptr ? app->GetModuleCount() : 0;
    BitmapFont* font = s.highlightFont.get();
    int32_t namesWidth = TextWidth(font, s.columnTitles[1].data());
    for (int32_t game = 0; game < modules; ++game) {
        const ModuleInfo* info = app->GetModuleInfo(game);
        if (info == nullptr) {
            continue;
        }
        for (int32_t k = 0; k < SELECTION_CATEGORIES; ++k) {
            int32_t& count = s.listCounts[static_cast<size_t>(k)];
            if (app->ModuleHasCategory(game, SELECTION_CATEGORY_BITS[k]) && count < SELECTION_LIST_MAX) {
                s.lists[static_cast<size_t>(k)][static_cast<size_t>(count++)] = info;
                const int32_t w = TextWidth(font, info->name.data());
                namesWidth = w > namesWidth ? w : namesWidth;
            }
        }
    }
    int32_t categoriesWidth = TextWidth(font, s.columnTitles[0].data());
    for (const auto& text : s.categoryTexts) {
        const int32_t w = TextWidth(font, text.data());
        categoriesWidth = w > categoriesWidth ? w : categoriesWidth;
    }
    const int32_t levelWidth = TextWidth(font, s.columnTitles[2].data());
    s.x0 = s.table.left;
    s.x3 = s.table.right - s.separatorWidth;
    // What the texts leave over is shared among three columns. With the table from 20 to 620, a
    // separator of 10 and widths of 120, 200 and 60, x3 is 610 and free is 210, so x1 is 210, x2
    // is 480 and the level column gets 130.
    const int32_t free = s.x3 - levelWidth - namesWidth - categoriesWidth - s.table.left;
    s.x1 = s.x0 + categoriesWidth + free / 3;
    s.x2 = s.x1 + namesWidth + free / 3;
    // Half a share sets the text in from its column line, 35 for a share of 70; a share of 10 or
    // less gives 4.
    s.inset = free / 3 > 10 ? (free / 3) / 2 : 4;
    s.rowGap = s.table.bottom - s.table.top > 300 ? 6 : 1;
    s.descriptionOffset = s.descriptionBox.bottom - s.descriptionBox.top > 50 ? 4 : -1;
}

// The level row is cleared first, so it is set only while the level column has the focus, which
// GetSelection relies on. Going back to the exercises keeps the chosen one; going back to the
// categories drops it.
void SelectionTable::SetFocus(int32_t column)
{
    SelectionState& s = State();
    s.focus = column;
    s.levelRow = -1;
    if (column == SELECTION_FOCUS_CATEGORY) {
        s.exerciseRow = -1;
    } else if (column == SELECTION_FOCUS_EXERCISE) {
        // An empty list has no first exercise to select.
        if (s.exerciseRow < 0 && s.count > 0) {
            SelectModule(0);
        }
    } else if (column == SELECTION_FOCUS_LEVEL) {
        s.levelRow = 0;
    }
}

// A row outside the list is ignored. The exercise and level rows are dropped because they counted
// within the previous category's list.
void SelectionTable::SelectCategory(int32_t row)
{
    SelectionState& s = State();
    if (row < 0 || row >= SELECTION_CATEGORIES) {
        return;
    }
    s.category = row;
    s.count = s.listCounts[static_cast<size_t>(row)];
    s.exerciseRow = -1;
    s.levelRow = -1;
}

// Needs the category chosen first, since count and the list come from it. The description is built
// last because it reads exerciseRow.
void SelectionTable::SelectModule(int32_t row)
{
    SelectionState& s = State();
    if (row < 0 || row >= s.count) {
        return;
    }
    s.exerciseRow = row;
    const ModuleInfo* info = s.lists[static_cast<size_t>(s.category)][static_cast<size_t>(row)];
    s.levelCount = info != nullptr ? info->playableLevels : 0;
    s.levelRow = -1;
    BuildDescription();
}

void SelectionTable::SelectLevel(int32_t row)
{
    State().levelRow = row;
}

void SelectionTable::BuildDescription()
{
    SelectionState& s = State();
    for (auto& line : s.description) {
        line.fill(0);
    }
    const ModuleInfo* info =
        s.exerciseRow >= 0 ? s.lists[static_cast<size_t>(s.category)][static_cast<size_t>(s.exerciseRow)] : nullptr;
    if (info == nullptr || info->description[0] == 0) {
        return;
    }
    std::array<WCHAR, SELECTION_LINE_SIZE> text{};
    CopyText(text, info->description.data());
    const int32_t width = s.descriptionBox.right - 2 * s.cornerWidth - s.descriptionBox.left;
    BitmapFont* font = s.normalFont.get();
    if (TextWidth(font, text.data()) <= width) {
        CopyText(s.description[0], text.data());
        return;
    }
    size_t rest = 0;
    const size_t cut = BreakText(font, text.data(), width, &rest);
    // The size cut + 1 leaves room for the first line's characters and the end zero. The remainder
    // goes into the second line whole, without being measured again.
    CopyText(s.description[0].data(), cut + 1, text.data());
    CopyText(s.description[1], text.data() + rest);
}

void SelectionTable::OnKey(int32_t vk, const KeyList* keys)
{
    SelectionState& s = State();
    if (keys == nullptr) {
        return;
    }
    if (vk == keys->left || vk == keys->right) {
        int32_t focus = s.focus;
        if (vk == keys->left && focus != SELECTION_FOCUS_CATEGORY) {
            --focus;
        } else if (vk == keys->right && focus != SELECTION_FOCUS_LEVEL) {
            ++focus;
        }
        // At the outermost column the focus stays but SetFocus still runs, so right in the level
        // column goes back to the first level.
        SetFocus(focus);
        return;
    }
    const bool up = vk == keys->up;
    if (!up && vk != keys->down) {
        return;
    }
    switch (s.focus) {
        case SELECTION_FOCUS_CATEGORY:
            // The rows wrap: up from 0 gives 2, and down from 2 gives 3 % 3, which is 0.
            SelectCategory(up ? (s.category == 0 ? SELECTION_CATEGORIES - 1 : s.category - 1)
                              : (s.category + 1) % SELECTION_CATEGORIES);
            break;
        case SELECTION_FOCUS_EXERCISE:
            // An empty list has nothing to move through.
            if (s.count > 0) {
                SelectModule(up ? (s.exerciseRow <= 0 ? s.count - 1 : s.exerciseRow - 1)
                                : (s.exerciseRow + 1) % s.count);
            }
            break;
        case SELECTION_FOCUS_LEVEL:
            // Without levels the remainder would divide by 0.
            if (s.levelCount > 0) {
                SelectLevel(up ? (s.levelRow <= 0 ? s.levelCount - 1 : s.levelRow - 1)
                               : (s.levelRow + 1) % s.levelCount);
            }
            break;
        default:
            break;
    }
}

// Tests the columns from right to left, so one boundary decides each. SetFocus must come before
// the selection: it sets the level row to 0 or -1 and would undo the row just hit.
void SelectionTable::OnStylusDown(int32_t x, int32_t y)
{
    SelectionState& s = State();
    // The same start of rows as in DrawTable; change both together. With the table top at 100,
    // lines of 20 and a gap of 6 it is 134, so a touch at y 180 gives 46 / 20, row 2.
    const int32_t y0 = s.table.top + s.lineHeight + s.rowGap + 8;
    if (!(x > s.table.left && x < s.table.right && y > y0 && y < s.table.bottom)) {
        return;
    }
    const int32_t row = (y - y0) / s.lineHeight;
    if (x > s.x2) {
        if (row < s.levelCount) {
            SetFocus(SELECTION_FOCUS_LEVEL);
            SelectLevel(row);
        }
    } else if (x > s.x1) {
        if (row < s.count) {
            SetFocus(SELECTION_FOCUS_EXERCISE);
            SelectModule(row);
        }
    } else if (x > s.x0) {
        if (row < SELECTION_CATEGORIES) {
            SetFocus(SELECTION_FOCUS_CATEGORY);
            SelectCategory(row);
        }
    }
}

int SelectionTable::Tick()
{
    ++State().blink;
    return 1;
}

// Works as a confirmation in steps. From a fresh table the first call moves to the exercises and
// picks the first, the second moves to the levels at row 0, and the third returns 1 with both.
// With an empty list no exercise gets chosen, so the result stays 0 and the outputs are not
// written. The level counts from 0, though the table shows it from 1.
int SelectionTable::GetSelection(int32_t* gameIndex, int32_t* level)
{
    SelectionState& s = State();
    if (s.exerciseRow >= 0 && s.levelRow >= 0 && s.exerciseRow < s.count) {
        const ModuleInfo* info = s.lists[static_cast<size_t>(s.category)][static_cast<size_t>(s.exerciseRow)];
        if (gameIndex != nullptr) {
            *gameIndex = info != nullptr ? info->index : -1;
        }
        if (level != nullptr) {
            *level = s.levelRow;
        }
        return 1;
    }
    if (s.focus == SELECTION_FOCUS_CATEGORY) {
        SetFocus(SELECTION_FOCUS_EXERCISE);
    } else if (s.focus == SELECTION_FOCUS_EXERCISE) {
        SetFocus(SELECTION_FOCUS_LEVEL);
    }
    return 0;
}

// The fonts are owned and freed here, while the pictures are borrowed and left alone. With formId
// at -1 a second Close does not close the form again.
void SelectionTable::Close()
{
    SelectionState& s = State();
    s.highlightFont.reset();
    s.normalFont.reset();
    if (forms != nullptr && formId != -1) {
        forms->CloseForm(formId);
    }
    formId = -1;
}

// Draws from the shared state and ignores the control and rectangle passed in. Later copies lie
// over earlier ones, so the background must come first and the texts after the separators.
int SelectionTable::DrawTable(Surface* target, LONG, const ControlRect*)
{
    SelectionState& s = State();
    if (target == nullptr) {
        return 0;
    }
    // The table box and the description box share the edges, corners and separators.
    for (int box = 0; box < 2; ++box) {
        const RECT r = box == 0 ? s.table : s.descriptionBox;
        target->FillRectangle(&r, s.background, 0, nullptr);
        CopyKeyed(target, r.left + s.cornerWidth, r.top, s.topEdge);
        CopyKeyed(target, r.left + s.cornerWidth, r.bottom - s.bottomEdgeHeight, s.bottomEdge);
        CopyKeyed(target, r.left, r.top, s.topLeft);
        CopyKeyed(target, r.right - s.cornerWidth, r.top, s.topRight);
        CopyKeyed(target, r.left, r.bottom - s.bottomCornerHeight, s.bottomLeft);
        CopyKeyed(target, r.right - s.cornerWidth, r.bottom - s.bottomCornerHeight, s.bottomRight);
        const RECT& outer = s.separatorCuts[box == 0 ? 0 : 2];
        CopyKeyed(target, s.x0, r.top + s.topEdgeHeight, s.separator, &outer);
        CopyKeyed(target, s.x3, r.top + s.topEdgeHeight, s.separator, &outer);
        if (box == 0) {
            CopyKeyed(target, s.x1, r.top, s.separator, &s.separatorCuts[1]);
            CopyKeyed(target, s.x2, r.top, s.separator, &s.separatorCuts[1]);
        }
    }
    BitmapFont* normal = s.normalFont.get();
    BitmapFont* bright = s.highlightFont.get();
    if (s.exerciseRow >= 0) {
        const int32_t x = s.descriptionBox.left + s.cornerWidth;
        const int32_t y = s.descriptionBox.top + s.descriptionOffset;
        DrawText(target, x, y, s.description[0].data(), normal, 0);
        DrawText(target, x, y + s.lineHeight, s.description[1].data(), normal, 0);
    }
    const int32_t columns[4] = {s.x0, s.x1, s.x2, s.x3};
    for (int k = 0; k < SELECTION_CATEGORIES; ++k) {
        DrawText(target, (columns[k] + columns[k + 1]) / 2, s.table.top + 2,
                 s.columnTitles[static_cast<size_t>(k)].data(), bright, TEXT_CENTER);
    }
    CopyKeyed(target, s.table.left, s.table.top + s.lineHeight + 8, s.headerRule);
    const int32_t y0 = s.table.top + s.lineHeight + s.rowGap + 8;
    // Ten ticks dark, ten lit: a count of 0 to 9 gives 0, 10 to 19 gives 1, and 20 gives 2, dark
    // again.
    const bool blinkOn = (s.blink / 10) % 2 == 1;
    auto row = [&](int32_t k, int32_t left, int32_t right, bool lit, const WCHAR* text, int32_t x, uint32_t align) {
        const int32_t y = y0 + k * s.lineHeight;
        if (lit) {
            // The band must be filled before its text. It reaches 4 pixels into the next row,
            // whose text is drawn afterwards and so stays on top.
            RECT band{left, y + 4, right, y + 4 + s.lineHeight};
            target->FillRectangle(&band, s.highlight, 0, nullptr);
        }
        DrawText(target, x, y, text, lit ? bright : normal, align);
    };
    for (int32_t k = 0; k < SELECTION_CATEGORIES; ++k) {
        // The chosen row blinks while its column has the focus and stays lit once the focus is
        // elsewhere.
        const bool lit = k == s.category && (s.focus != SELECTION_FOCUS_CATEGORY || blinkOn);
        row(k, s.x0, s.x1, lit, s.categoryTexts[static_cast<size_t>(k)].data(), s.x0 + s.inset, 0);
    }
    for (int32_t k = 0; k < s.count; ++k) {
        const ModuleInfo* info = s.lists[static_cast<size_t>(s.category)][static_cast<size_t>(k)];
        const bool lit = k == s.exerciseRow && (s.focus != SELECTION_FOCUS_EXERCISE || blinkOn);
        row(k, s.x1, s.x2, lit, info != nullptr ? info->name.data() : u"", s.x1 + s.inset, 0);
    }
    // The levels belong to an exercise, so the column stays empty while the focus is on the
    // categories.
    if (s.focus > SELECTION_FOCUS_CATEGORY) {
        for (int32_t k = 0; k < s.levelCount; ++k) {
            WCHAR number[12];
            WSPrintf(number, 12, u"%d", k + 1);
            const bool lit = k == s.levelRow && (s.focus != SELECTION_FOCUS_LEVEL || blinkOn);
            row(k, s.x2, s.table.right, lit, number, (s.x2 + s.x3) / 2, TEXT_RIGHT);
        }
    }
    return 0;
}
