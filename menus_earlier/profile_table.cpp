// The profile table of the earlier menus.
#include "menus_earlier/profile_table.h"

#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "framework/bitmap_font.h"
#include "framework/effects.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "menus_earlier/earlier_forms.h"
#include "platform/crt.h"

namespace {

// The column header controls, columns 1 to 5.
constexpr LONG PROFILE_HEADERS[PROFILE_COLUMNS] = {PROFILE_HEADER_COLUMN_1, PROFILE_HEADER_COLUMN_2,
                                                   PROFILE_HEADER_COLUMN_3, PROFILE_HEADER_COLUMN_4,
                                                   PROFILE_HEADER_COLUMN_5};
// The scores shown in columns 2 to 5.
constexpr int32_t PROFILE_SCORE_COLUMNS[4] = {LEGACY_SCORE_ANALYSIS, LEGACY_SCORE_MEMORY, LEGACY_SCORE_CALCULATION,
                                              LEGACY_SCORE_OVERALL};

// A picture that is missing is skipped, so the table still draws without it. Pictures copied
// without a cut pass null.
void CopyKeyed(Surface* target, int32_t x, int32_t y, Surface* source, const RECT* cut = nullptr)
{
    if (source != nullptr) {
        target->CopyImage(x, y, source, cut, COPY_TRANSPARENT, nullptr);
    }
}

}  // namespace

// Replacing the whole state also releases both fonts it owns.
void ProfileTableState::Reset()
{
    *this = ProfileTableState();
}

// A single static state, because DrawTable is a static callback; all table objects share its rows,
// fonts and blink count.
ProfileTableState& ProfileTableScreen::State()
{
    static ProfileTableState state;
    return state;
}

// Only the fonts are released here. The selected row and the rest of the shared state carry over
// from an earlier table until Init sets them.
ProfileTableScreen::ProfileTableScreen()
{
    State().highlightFont.reset();
    State().normalFont.reset();
}

// Opens the form and turns its controls into the layout DrawTable uses; returns 0 without a form
// manager or when the form does not open. The records are kept as a pointer, not copied, so they
// must outlive the drawing, and changes to them show on the next draw.
int ProfileTableScreen::Init(TrainerApp* application, FormManager* formManager, LONG id, GraphicsContext* graphics,
                             const std::array<LegacyProfileRecord, LEGACY_PROFILE_COUNT>* records, int32_t current)
{
    ProfileTableState& s = State();
    if (formManager == nullptr) {
        formId = -1;
        return 0;
    }
    app = application;
    forms = formManager;
    formId = id;
    s.records = records;
    if (forms->OpenForm(formId) != 1) {
        formId = -1;
        return 0;
    }
    forms->SetControlDrawCallback(formId, PROFILE_ROWS, &ProfileTableScreen::DrawTable);
    // A callback starts hidden; the rows are what this screen is for.
    forms->SetControlVisible(formId, PROFILE_ROWS, 1);
    // Hidden because they only supply colours, fonts, pictures and positions, which the code below
    // reads and DrawTable paints itself.
    for (LONG hidden : {PROFILE_BACKGROUND_COLOUR, PROFILE_HIGHLIGHT_COLOUR, PROFILE_ROWS_LEFT_EDGE,
                        PROFILE_ROWS_RIGHT_EDGE, PROFILE_ROWS_BOTTOM, PROFILE_HIGHLIGHT_FONT, PROFILE_NORMAL_FONT,
                        PROFILE_HELP_TOP_LEFT, PROFILE_HELP_TOP_RIGHT, PROFILE_HELP_BOTTOM_LEFT,
                        PROFILE_HELP_BOTTOM_RIGHT, PROFILE_HELP_EDGE_HORIZONTAL, PROFILE_HELP_EDGE_VERTICAL}) {
        forms->SetControlVisible(formId, hidden, 0);
    }
    BoxFrame& f = s.helpFrame;
    f = BoxFrame();
    f.box = ControlBox(forms, formId, PROFILE_HELP_BOX);
    ControlRect corner{};
    forms->GetControlRect(formId, PROFILE_HELP_TOP_LEFT, &corner);
    f.cornerWidth = corner.width;
    f.cornerHeight = corner.height;
    ControlRect horizontal{};
    forms->GetControlRect(formId, PROFILE_HELP_EDGE_HORIZONTAL, &horizontal);
    ControlRect vertical{};
    forms->GetControlRect(formId, PROFILE_HELP_EDGE_VERTICAL, &vertical);
    const int32_t boxWidth = f.box.right - f.box.left;
    const int32_t boxHeight = f.box.bottom - f.box.top;
    // The edges run the full length of the box, under the corners, and not just between them;
    // DrawTable therefore has to draw the corners last.
    f.top = FramePiece{ControlPicture(forms, formId, PROFILE_HELP_EDGE_HORIZONTAL),
                       RECT{0, 0, boxWidth, horizontal.height}};
    f.bottom = f.top;
    f.left =
        FramePiece{ControlPicture(forms, formId, PROFILE_HELP_EDGE_VERTICAL), RECT{0, 0, vertical.width, boxHeight}};
    f.right = f.left;
    f.topLeft = ControlPicture(forms, formId, PROFILE_HELP_TOP_LEFT);
    f.topRight = ControlPicture(forms, formId, PROFILE_HELP_TOP_RIGHT);
    f.bottomLeft = ControlPicture(forms, formId, PROFILE_HELP_BOTTOM_LEFT);
    f.bottomRight = ControlPicture(forms, formId, PROFILE_HELP_BOTTOM_RIGHT);
    s.background = ControlColour(forms, formId, PROFILE_BACKGROUND_COLOUR);
    s.highlight = ControlColour(forms, formId, PROFILE_HIGHLIGHT_COLOUR);
    f.fill = s.background;
    ControlRect rowsRect{};
    forms->GetControlRect(formId, PROFILE_ROWS, &rowsRect);
    s.rowHeight = rowsRect.height;
    // Wider layouts shorten the highlight band by 10 pixels: a rows control 480 wide gets the
    // inset, one of 320 does not.
    s.inset = rowsRect.width > 320 ? 10 : 0;
    const RECT band = ControlBox(forms, formId, PROFILE_HEADER_BAND);
    // The rows start right under the header band: a band ending at 60 with rows 30 high gives 60
    // to 180. The fours here and below, and the 3 in OnKey, must agree with LEGACY_PROFILE_COUNT.
    s.rows = RECT{band.left, band.bottom, band.right, band.bottom + 4 * s.rowHeight};
    LONG x = 0;
    LONG y = 0;
    // Only x is used from these three controls; y is replaced by the top or bottom of the rows, so
    // the edges follow the row height.
    forms->GetControlPosition(formId, PROFILE_ROWS_LEFT_EDGE, &x, &y);
    s.leftPlace = POINT{x, s.rows.top};
    forms->GetControlPosition(formId, PROFILE_ROWS_RIGHT_EDGE, &x, &y);
    s.rightPlace = POINT{x, s.rows.top};
    forms->GetControlPosition(formId, PROFILE_ROWS_BOTTOM, &x, &y);
    s.bottomPlace = POINT{x, s.rows.bottom};
    s.leftEdge = ControlPicture(forms, formId, PROFILE_ROWS_LEFT_EDGE);
    s.rightEdge = ControlPicture(forms, formId, PROFILE_ROWS_RIGHT_EDGE);
    s.bottomPicture = ControlPicture(forms, formId, PROFILE_ROWS_BOTTOM);
    // One cut serves both sides, so the right edge is copied at the left edge's width. Without a
    // left picture the width is 0.
    s.sideCut = RECT{0, 0, s.leftEdge != nullptr ? s.leftEdge->GetWidth() : 0, 4 * s.rowHeight};
    for (int32_t c = 0; c < PROFILE_COLUMNS; ++c) {
        forms->GetControlRect(formId, PROFILE_HEADERS[c], &s.headers[static_cast<size_t>(c)]);
    }
    s.firstHeaderY = s.headers[0].y;
    s.highlightFont = MakeControlFont(graphics, forms, formId, PROFILE_HIGHLIGHT_FONT);
    s.normalFont = MakeControlFont(graphics, forms, formId, PROFILE_NORMAL_FONT);
    // A current profile outside the table falls back to the first row; cursor and selection start
    // together.
    const int32_t row = current >= 0 && current < LEGACY_PROFILE_COUNT ? current : 0;
    s.selectedRow = row;
    s.cursorRow = row;
    for (int32_t c = 0; c < PROFILE_COLUMNS; ++c) {
        // Builds the text keys "TableCol1" to "TableCol5", so c = 2 gives "TableCol3". The single
        // digit limits this to nine columns.
        const char key[] = {'T', 'a', 'b', 'l', 'e', 'C', 'o', 'l', static_cast<char>('1' + c), 0};
        CopyText(s.titles[static_cast<size_t>(c)], app != nullptr ? app->GetText("MENU_PROFILE", key) : u"");
    }
    CopyText(s.defaultName, app != nullptr ? app->GetText("MENU_PROFILE", "DefaultName") : u"");
    // Has to follow the creation of the normal font and the help frame, which it measures with.
    BuildHelp();
    return 1;
}

// Splits the help text over two lines at most. The remainder goes to the second line without being
// measured, so a long text can run past the box. An empty text leaves the lines blank.
void ProfileTableScreen::BuildHelp()
{
    ProfileTableState& s = State();
    for (auto& line : s.help) {
        line.fill(0);
    }
    std::array<WCHAR, PROFILE_HELP_SIZE> text{};
    CopyText(text, app != nullptr ? app->GetText("MENU_PROFILE", "HelpString") : u"");
    if (text[0] == 0) {
        return;
    }
    const BoxFrame& f = s.helpFrame;
    // Keeps a corner's width free on both sides: a box 300 wide with corners of 10 leaves 280.
    const int32_t width = f.box.right - 2 * f.cornerWidth - f.box.left;
    BitmapFont* font = s.normalFont.get();
    if (TextWidth(font, text.data()) <= width) {
        CopyText(s.help[0], text.data());
        return;
    }
    size_t rest = 0;
    const size_t cut = BreakText(font, text.data(), width, &rest);
    CopyText(s.help[0].data(), cut + 1, text.data());
    CopyText(s.help[1], text.data() + rest);
}

// The direction keys move just the cursor, with wrapping; the selection changes only when Enter
// (13) copies the cursor's row.
void ProfileTableScreen::OnKey(int32_t vk, const KeyList* keys)
{
    ProfileTableState& s = State();
    if (keys != nullptr && vk == keys->down) {
        s.cursorRow = (s.cursorRow + 1) % LEGACY_PROFILE_COUNT;
    } else if (keys != nullptr && vk == keys->up) {
        // Adding 3 modulo 4 steps back one row without going negative: row 0 becomes 3, and row 2
        // becomes 1.
        s.cursorRow = (s.cursorRow + 3) % LEGACY_PROFILE_COUNT;
    } else if (vk == 13) {
        s.selectedRow = s.cursorRow;
    }
}

// A tap inside the rows moves the cursor and selects in one step, with no Enter needed, and
// returns 1. Taps on the border or outside return 0 and change nothing.
int ProfileTableScreen::OnStylusDown(int32_t x, int32_t y)
{
    ProfileTableState& s = State();
    if (!(x > s.rows.left && x < s.rows.right && y > s.rows.top && y < s.rows.bottom)) {
        return 0;
    }
    const int32_t pitch = (s.rows.bottom - s.rows.top) / 4;
    // Rows without height would otherwise cause a division by zero below.
    if (pitch < 1) {
        return 0;
    }
    // The quarter row matches the offset at which DrawTable puts the row text. With the top at 60
    // and rows 40 high, y = 105 gives 35 / 40 = row 0 and y = 112 gives 42 / 40 = row 1.
    int32_t row = (y - s.rowHeight / 4 - s.rows.top) / pitch;
    row = row < 0 ? 0 : (row > LEGACY_PROFILE_COUNT - 1 ? LEGACY_PROFILE_COUNT - 1 : row);
    s.cursorRow = row;
    s.selectedRow = row;
    return 1;
}

// Advances the blink count DrawTable reads, so the blink speed follows the calls to Tick and not
// the number of draws.
int ProfileTableScreen::Tick()
{
    ++State().blink;
    return 1;
}

int32_t ProfileTableScreen::SetSelectedRow(int32_t row)
{
    // The second modulo brings negative rows into range: with four profiles, -1 becomes 3. The
    // cursor row is not moved along.
    const int32_t r = ((row % LEGACY_PROFILE_COUNT) + LEGACY_PROFILE_COUNT) % LEGACY_PROFILE_COUNT;
    State().selectedRow = r;
    return r;
}

// Frees the fonts and closes the form once; the selected row stays in the shared state.
void ProfileTableScreen::Close()
{
    ProfileTableState& s = State();
    s.highlightFont.reset();
    s.normalFont.reset();
    if (forms != nullptr && formId != -1) {
        forms->CloseForm(formId);
    }
    formId = -1;
}

// Paints from the shared state alone and ignores the control and rectangle passed in. The
// background goes first, since it would cover the edges and texts.
int ProfileTableScreen::DrawTable(Surface* target, LONG, const ControlRect*)
{
    ProfileTableState& s = State();
    if (target == nullptr) {
        return 0;
    }
    target->FillRectangle(&s.rows, s.background, 0, nullptr);
    CopyKeyed(target, s.leftPlace.x, s.leftPlace.y, s.leftEdge, &s.sideCut);
    CopyKeyed(target, s.rightPlace.x, s.rightPlace.y, s.rightEdge, &s.sideCut);
    CopyKeyed(target, s.bottomPlace.x, s.bottomPlace.y, s.bottomPicture);
    BitmapFont* normal = s.normalFont.get();
    BitmapFont* bright = s.highlightFont.get();
    for (int32_t c = 0; c < PROFILE_COLUMNS; ++c) {
        const ControlRect& h = s.headers[static_cast<size_t>(c)];
        DrawText(target, h.x + h.width / 2, h.y, s.titles[static_cast<size_t>(c)].data(), normal, TEXT_CENTER);
    }
    for (int32_t k = 0; k < LEGACY_PROFILE_COUNT; ++k) {
        // Rows are placed from the first header's y: with a header at 20 and rows 40 high, row 1
        // is at 20 + 80 + 10 = 110.
        const int32_t y = s.firstHeaderY + (k + 1) * s.rowHeight + s.rowHeight / 4;
        BitmapFont* font = normal;
        if (k == s.selectedRow) {
            // On the selected row the cursor shows by switching the band off and on, ten ticks
            // each, beginning without it. A selected row without the cursor keeps its band, and a
            // cursor on another row swaps only the font, every six ticks.
            if (k == s.cursorRow && (s.blink / 10) % 2 == 0) {
                font = normal;
            } else {
                // The band begins at the text's y, not at the row's top, and stays 2 pixels clear
                // of both sides.
                RECT band{s.rows.left + 2, y, s.rows.right - 2, y + s.rowHeight - s.inset};
                target->FillRectangle(&band, s.highlight, 0, nullptr);
                font = bright;
            }
        } else if (k == s.cursorRow && (s.blink / 6) % 2 == 0) {
            font = bright;
        }
        const LegacyProfileRecord* record = s.records != nullptr ? &(*s.records)[static_cast<size_t>(k)] : nullptr;
        // With no records, or a record without a name, the row shows the default name and no
        // scores.
        if (record != nullptr && LegacyHasName(*record)) {
            // The zeroed buffer ends a name that fills all LEGACY_NAME_MAX units, which requires
            // LEGACY_NAME_UNITS to be larger.
            std::array<WCHAR, LEGACY_NAME_UNITS> name{};
            for (int32_t i = 0; i < LEGACY_NAME_MAX; ++i) {
                name[static_cast<size_t>(i)] = record->name[static_cast<size_t>(i)];
            }
            DrawText(target, s.headers[0].x, y, name.data(), font, 0);
            for (int32_t c = 1; c < PROFILE_COLUMNS; ++c) {
                // Twelve units hold the longest 32-bit value, -2147483648, with its terminator.
                WCHAR number[12];
                // Column 0 is the name, so column c takes entry c - 1 of the score list.
                WSPrintf(number, 12, u"%d", record->scores[static_cast<size_t>(PROFILE_SCORE_COLUMNS[c - 1])]);
                const ControlRect& h = s.headers[static_cast<size_t>(c)];
                // Numbers start a third into the column while titles are centred: a header at 100,
                // 60 wide, puts the number at 120 and the title's middle at 130.
                DrawText(target, h.x + h.width / 3, y, number, font, 0);
            }
        } else {
            DrawText(target, s.headers[0].x, y, s.defaultName.data(), font, 0);
        }
    }
    const BoxFrame& f = s.helpFrame;
    target->FillRectangle(&f.box, f.fill, 0, nullptr);
    // The cuts start at 0, so their bottom and right values are the thickness of the edges, needed
    // to set the lower and right edges flush with the box.
    const int32_t edgeHeight = f.top.cut.bottom;
    const int32_t edgeWidth = f.left.cut.right;
    CopyKeyed(target, f.box.left, f.box.top, f.top.image, &f.top.cut);
    CopyKeyed(target, f.box.left, f.box.bottom - edgeHeight, f.bottom.image, &f.bottom.cut);
    CopyKeyed(target, f.box.left, f.box.top, f.left.image, &f.left.cut);
    CopyKeyed(target, f.box.right - edgeWidth, f.box.top, f.right.image, &f.right.cut);
    // Drawn after the edges to cover their ends.
    CopyKeyed(target, f.box.left, f.box.top, f.topLeft);
    CopyKeyed(target, f.box.right - f.cornerWidth, f.box.top, f.topRight);
    CopyKeyed(target, f.box.left, f.box.bottom - f.cornerHeight, f.bottomLeft);
    CopyKeyed(target, f.box.right - f.cornerWidth, f.box.bottom - f.cornerHeight, f.bottomRight);
    DrawText(target, f.box.left + f.cornerWidth, f.box.top + f.cornerHeight, s.help[0].data(), normal, 0);
    // The second help line sits one table row lower, whatever the font's height.
    DrawText(target, f.box.left + f.cornerWidth, f.box.top + f.cornerHeight + s.rowHeight, s.help[1].data(), normal, 0);
    return 0;
}
