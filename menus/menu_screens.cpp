// The menu screens beyond Main: the set-ups of Details, Trophy, About and Profiles, their title-bar slides, the
// Details carousel, level list and input, the guide box, the Trophy panel, the profile choice, and their drawing.
#include <iterator>
#include <new>

#include "app/config_file.h"
#include "app/module_table.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/surface.h"
#include "menus/menu_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

constexpr const char* DETAILS_SECTION = "NewMenu_Details";
constexpr const char* TROPHY_SECTION = "NewMenu_Trophy";
constexpr const char* ABOUT_SECTION = "NewMenu_About";
constexpr const char* PROFILES_SECTION = "NewMenu_Profiles";
constexpr DWORD ALIGN_LEFT_MIDDLE = WIDGET_ALIGN_LEFT | WIDGET_ALIGN_MIDDLE;
constexpr DWORD ALIGN_CENTRE_MIDDLE = WIDGET_ALIGN_CENTRE | WIDGET_ALIGN_MIDDLE;
// Left, and a bit without effect: top-aligned.
constexpr DWORD ALIGN_LEFT_TOP = WIDGET_ALIGN_LEFT | 0x8;
// Each game's picture is one stretch of the same sprite, 500 ticks long, so BuildDetailsPages
// reaches the picture of game 3 with SetTime(1500).
constexpr DWORD PICTURE_TICKS = 500;
// Magenta reads the same in RGB and BGR order, so the key needs no byte swap as a COLORREF.
constexpr COLORREF OVERLAY_KEY = 0xFF00FF;
constexpr uint32_t LABEL_OPACITY = 160;
// The percent strip holds just these glyphs in this order, which is enough for the "%d%%" text
// that DrawCompletionStatus draws with it.
constexpr const WCHAR* PERCENT_ORDER = u"0123456789%";

// Title-bar sets, reference first.
constexpr LONG DETAILS_TITLE_SET[] = {DETAILS_TITLE_BAR, 12, DETAILS_CLOSE, DETAILS_TITLE_MEMBER, 13, DETAILS_BADGE_1,
                                      DETAILS_BADGE_2};
// The controls of a set move together in the title-bar slide; a bar control left out of its set
// would stay in place while the rest moves.
constexpr LONG TROPHY_TITLE_SET[] = {TROPHY_TITLE_BAR, TROPHY_TITLE,  TROPHY_CLOSE, 35, 36, 38,
                                     TROPHY_BADGE_1,   TROPHY_BADGE_2};
constexpr LONG ABOUT_TITLE_SET[] = {ABOUT_TITLE_BAR, ABOUT_NAME, ABOUT_CLOSE, 13, 14, 16, ABOUT_BADGE_1, ABOUT_BADGE_2};
constexpr LONG PROFILES_TITLE_SET[] = {PROFILES_TITLE_BAR, PROFILES_NAME,   PROFILES_CLOSE, 8, 10, 12,
                                       PROFILES_BADGE_1,   PROFILES_BADGE_2};

// The draw callbacks are static and receive no controller, so they reach it through this pointer.
// Each set-up stores itself here before it registers callbacks, and the callbacks draw nothing
// while it is null.
NewMenuController* screensOwner = nullptr;

// Has the GuideMeasure signature, so the same function serves the guide's word wrap and the
// description's. The context is the BitmapFont itself; a missing font or a failed measurement
// counts as width 0, which makes any text seem to fit.
int32_t MeasureWith(const void* font, const WCHAR* text)
{
    int32_t width = 0;
    if (font == nullptr || static_cast<const BitmapFont*>(font)->MeasureText(text, &width) != 0) {
        return 0;
    }
    return width;
}

// A missing font has height 0, so the vertical centring sums in the draw methods work without a
// check of their own.
int32_t HeightOf(const BitmapFont* font)
{
    return font != nullptr ? font->GetMetrics().glyphHeight : 0;
}

void CopyText(std::array<WCHAR, MENU_LABEL_SIZE>& out, const WCHAR* text)
{
    WStrCopy(out.data(), out.size(), text != nullptr ? text : u"");
}

// Appends as much of text as fits and keeps one place for the terminator. With size 8, "abcde"
// plus "xyz" becomes "abcdexy": the third letter fails n + 1 < size at n = 7, where the terminator
// goes. If out has no terminator within size, nothing is written.
void AppendText(WCHAR* out, size_t size, const WCHAR* text)
{
    size_t n = 0;
    while (n < size && out[n] != 0) {
        ++n;
    }
    for (size_t i = 0; text[i] != 0 && n + 1 < size; ++i) {
        out[n++] = text[i];
    }
    if (n < size) {
        out[n] = 0;
    }
}

}  // namespace

// Common pieces of the set-ups.

Surface* NewMenuController::ImageOf(LONG control, Surface** mask)
{
    // Works on currentForm, so a set-up must have stored its form there first. The image and mask
    // belong to the sprite's current frame; a control without content gives null for both.
    Sprite* sprite = forms->GetControlContent(currentForm, control);
    if (mask != nullptr) {
        *mask = sprite != nullptr ? sprite->GetCurrentMask() : nullptr;
    }
    return sprite != nullptr ? sprite->GetCurrentImage() : nullptr;
}

// Measures the page from the backdrop control. It must run before SetUpBar, which uses pageHeight,
// and before the code that places pages by pageWidth. If the rectangle can't be read, the earlier
// measures stay.
void NewMenuController::SetUpBackdrop()
{
    ControlRect r;
    if (forms->GetControlRect(currentForm, MAIN_BACKDROP, &r) == 1) {
        // The page is one pixel larger than the control's stated size: a width of 239 gives a page
        // 240 wide.
        pageWidth = r.width + 1;
        pageHeight = r.height + 1;
        backdropOrigin = {r.x, r.y};
    }
    backdropColour = MENU_BACKDROP_COLOUR;
    forms->SetControlDrawCallback(currentForm, MAIN_BACKDROP, DrawMenuBackdrop);
    forms->SetControlVisible(currentForm, MAIN_BACKDROP, 1);
}

// Without a rectangle, barImage stays null and barRect empty, so nothing of an earlier screen's
// bar is carried over.
void NewMenuController::SetUpBar(LONG control)
{
    barImage = nullptr;
    barRect = {};
    ControlRect r;
    if (forms->GetControlRect(currentForm, control, &r) == 1) {
        barImage = ImageOf(control);
        barY = r.y;
        // The strip from the bar's lower edge down to the end of the page, with pageHeight as
        // measured by SetUpBackdrop.
        barRect = {0, r.y + r.height, r.width, pageHeight};
    }
    leftCaptionShown = 0;
    forms->SetControlDrawCallback(currentForm, control, DrawSoftKeyBar);
    forms->SetControlVisible(currentForm, control, 1);
}

// Details.

void NewMenuController::SetUpDetails(int reset)
{
    const LONG f = requestedForm;
    // Set before anything else, because ImageOf, SetUpBackdrop, SetUpBar and BuildDetailsPages all
    // look up their controls on currentForm.
    currentForm = f;
    screensOwner = this;
    const WCHAR* order = app->GetGlyphTable();
    forms->AddFontTextWidget(f, DETAILS_NAME, DETAILS_NUMBER_STRIP, ALIGN_LEFT_MIDDLE, order);
    forms->AddFontTextWidget(f, DETAILS_DESCRIPTION, DETAILS_TEXT_STRIP, ALIGN_LEFT_TOP, order);
    forms->AddFontTextWidget(f, DETAILS_DESCRIPTION_REST, DETAILS_TEXT_STRIP, ALIGN_LEFT_TOP, order);
    for (LONG c : {1, 3, 51, 58, 59, 26, 25, 17, 14, 15, 16, 28, 31, 5,  6,  7,
                   8, 9, 2,  29, 30, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}) {
        forms->SetControlVisible(f, c, 0);
    }
    forms->SetControlDrawCallback(f, DETAILS_PICTURE, DrawGamePicture);
    forms->SetControlDrawCallback(f, DETAILS_PAGES, DrawDetailsPages);
    forms->SetControlVisible(f, DETAILS_PAGES, 1);
    SetUpBackdrop();
    // Needs the page width from SetUpBackdrop, and has to come before the texts and guides below,
    // since it builds the fonts they are measured with.
    BuildDetailsPages(reset);
    forms->SetFormVisible(f, 1);
    PlaceProfileBadge(app->GetProfileSlot(), f, DETAILS_CLOSE, DETAILS_CLOSE_PRESSED, DETAILS_BADGE_1, DETAILS_BADGE_2);

    // The guide box: four corners, four edges and the fill colour.
    Sprite* corners = forms->GetControlContent(f, DETAILS_GUIDE_CORNERS);
    // The corners are four frames of one sprite at ticks 0, 500, 1000 and 1500, in the order top
    // left, top right, bottom left, bottom right that DrawGuide places them in. Clearing first
    // leaves null for a frame that can't be set, and DrawGuide skips that corner.
    for (int i = 0; i < 4; ++i) {
        cornerImages[i] = nullptr;
        cornerMasks[i] = nullptr;
        if (corners != nullptr && corners->SetTime(static_cast<DWORD>(i) * 500) == 0) {
            cornerImages[i] = corners->GetCurrentImage();
            cornerMasks[i] = corners->GetCurrentMask();
        }
    }
    // DrawGuide relies on this order: entries 0 and 1 are the upright edges, 2 and 3 the level
    // ones.
    const LONG edges[4] = {DETAILS_GUIDE_LEFT, DETAILS_GUIDE_RIGHT, DETAILS_GUIDE_TOP, DETAILS_GUIDE_BOTTOM};
    for (int i = 0; i < 4; ++i) {
        edgeImages[i] = ImageOf(edges[i], &edgeMasks[i]);
    }
    // The inside of the box takes the colour of the right edge image's top-left pixel, so the fill
    // follows the artwork; without that image it is 0.
    guideFill = 0;
    if (edgeImages[1] != nullptr) {
        edgeImages[1]->ReadPixel(0, 0, &guideFill);
    }
    ControlRect r;
    cornerWidth = cornerHeight = 0;
    if (forms->GetControlRect(f, DETAILS_GUIDE_CORNERS, &r) == 1) {
        cornerWidth = r.width;
        cornerHeight = r.height;
    }
    guideX = guideWidth = 0;
    if (forms->GetControlRect(f, DETAILS_GUIDE_BOX, &r) == 1) {
        guideX = r.x;
        guideWidth = r.width;
    }
    guideShown = 1;
    ClearGuideLines();
    forms->SetControlDrawCallback(f, DETAILS_GUIDE_BOX, DrawGuideBox);
    forms->SetControlVisible(f, DETAILS_GUIDE_BOX, 1);

    descriptionLineWidth = forms->GetControlRect(f, DETAILS_DESCRIPTION, &r) == 1 ? r.width : 0;
    // No game has index -1, so ShowGameTexts writes the texts even if this game was the last one
    // shown; the text widgets were added anew above. The line width and the fonts must be ready by
    // now.
    textsShownFor = -1;
    ShowGameTexts();

    // Press, drag and speed start from rest, so a gesture cut short on an earlier visit can't go
    // on here.
    velocity = 0;
    carouselMoving = 0;
    carouselDragged = 0;
    savedVelocity = 0;
    levelPress = 0;
    carouselPress = 0;
    levelPressDecided = 0;
    carouselDragStarted = 0;
    lastDetailsPressTick = 0;
    detailsPressSeen = 0;
    tapMayPlay = 1;
    pressOnHighlight = 0;
    pressLevelRow = -1;
    detailsButtonPressed = 0;
    // BuildDetailsPages has left the offset at 0, so the carousel is put on the current game
    // afterwards. The offset is in pixels: position 2 on a page 240 wide gives 480.
    carousel.count = DetailsCount();
    carousel.offset = DetailsPosition(currentGame) * pageWidth;

    highlightRect = {};
    if (forms->GetControlRect(f, DETAILS_HIGHLIGHT, &r) == 1) {
        // Top is 0 and bottom is the height, because the vertical place changes: the hit tests and
        // the drawing add the record's highlightY.
        highlightRect = {r.x, 0, r.x + r.width, r.height};
    }
    // DrawLevelRows computes the index as 2 for locked plus 1 for pressed, so the order of the
    // four looks is fixed.
    const LONG looks[4] = {DETAILS_HIGHLIGHT, DETAILS_HIGHLIGHT_PRESSED, DETAILS_HIGHLIGHT_LOCKED,
                           DETAILS_HIGHLIGHT_LOCKED_PRESSED};
    for (int i = 0; i < 4; ++i) {
        highlightImages[i] = ImageOf(looks[i]);
    }
    UpdateDetailsArrows();
    // Value 1 shows the result of a finished game and is cleared at once. Value 2 shows the
    // first-time text and stays set until ShowGuide(0), which then swaps in the basic text.
    // Otherwise the basic text is loaded but hidden, ready for the help button.
    if (pendingGuide == 1) {
        guideShown = 1;
        guideRestCount = 0;
        ShowResultGuide();
        pendingGuide = 0;
    } else if (pendingGuide == 2) {
        guideShown = 1;
        guideRestCount = 0;
        ShowFirstTimeGuide();
    } else {
        guideShown = 0;
        guideRestCount = 1;
        ShowBasicGuide();
    }
    detailsState = MENU_IDLE;
    rowsGliding = 0;

    // Columns are up, pressed, up when on, pressed when on. Status and help have no on state and
    // repeat their pair, so the drawing can treat the three buttons alike.
    const LONG buttons[3][4] = {
        {DETAILS_STATUS, DETAILS_STATUS_PRESSED, DETAILS_STATUS, DETAILS_STATUS_PRESSED},
        {DETAILS_FAVOURITE_OFF, DETAILS_FAVOURITE_OFF_PRESSED, DETAILS_FAVOURITE_ON, DETAILS_FAVOURITE_ON_PRESSED},
        {DETAILS_HELP, DETAILS_HELP_PRESSED, DETAILS_HELP, DETAILS_HELP_PRESSED}};
    // The favourite button takes its place from the "on" control, which is also the one the stylus
    // code tests for hits.
    const LONG placeOf[3] = {DETAILS_STATUS, DETAILS_FAVOURITE_ON, DETAILS_HELP};
    const char* labels[3] = {"RightMenuGameStatus", "RightMenuFavorites", "RightMenuHelp"};
    for (int i = 0; i < 3; ++i) {
        DetailsButton& b = detailsButtons[i];
        b = DetailsButton{};
        if (forms->GetControlRect(f, placeOf[i], &r) == 1) {
            b.place = {r.x, r.y};
            b.width = r.width;
            b.height = r.height;
        }
        b.up = ImageOf(buttons[i][0]);
        b.pressed = ImageOf(buttons[i][1]);
        b.upOn = ImageOf(buttons[i][2]);
        b.pressedOn = ImageOf(buttons[i][3]);
        CopyText(b.label, app->GetText(DETAILS_SECTION, labels[i]));
    }
    ringMarker = ImageOf(DETAILS_RING_MARKER, &ringMarkerMask);

    SetUpBar(DETAILS_SOFT_BAR);
    forms->AddFontTextWidget(f, DETAILS_LEFT_CAPTION, DETAILS_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->AddFontTextWidget(f, DETAILS_RIGHT_CAPTION, DETAILS_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->SetControlText(f, DETAILS_LEFT_CAPTION, app->GetText(DETAILS_SECTION, "BottomLeft"), 0);
    forms->SetControlText(f, DETAILS_RIGHT_CAPTION, app->GetText(DETAILS_SECTION, "BottomRight"), 0);
    LONG x = 0;
    LONG y = 0;
    forms->GetControlPosition(f, DETAILS_LEFT_CAPTION, &x, &y);
    softButtonRestY = y;
    // Repeated because SetUpBar has reset leftCaptionShown and the caption widgets were added
    // after the first call.
    UpdateDetailsArrows();
    // -1 means that no favourite is waiting to be removed.
    pendingRemoval = -1;
    // The picture, name and description show once the title bar is in place.
    forms->SetControlVisible(f, DETAILS_PICTURE, 1);
}

// Refreshes every game's record from the app, then reads the list's measures from the form's
// controls and lays out the rows. A nonzero reset puts each game back on its first level;
// otherwise a selection that is still valid is kept.
void NewMenuController::BuildDetailsPages(int reset)
{
    const LONG f = currentForm;
    Sprite* pictures = forms->GetControlContent(f, DETAILS_PICTURES);
    for (int32_t g = 0; g < MENU_GAME_COUNT; ++g) {
        GameDetailsRecord& r = records[g];
        const ModuleInfo* info = app->GetModuleInfo(g);
        const int32_t n = info != nullptr ? info->playableLevels : 0;
        // The records have room for MENU_MAX_LEVELS levels, so the count is limited before it
        // serves as a loop bound or an index limit. A missing module counts as having no levels.
        r.levelCount = n < 0 ? 0 : (n > MENU_MAX_LEVELS ? MENU_MAX_LEVELS : n);
        // A game without levels is checked as if it had one, so its selection settles at 0 instead
        // of having no valid value.
        if (reset || r.selectedLevel < 0 || r.selectedLevel >= (r.levelCount > 0 ? r.levelCount : 1)) {
            r.selectedLevel = 0;
        }
        // Runs over the whole array and not just levelCount, so no star count from an earlier
        // state remains behind the last level.
        for (int32_t k = 0; k < MENU_MAX_LEVELS; ++k) {
            r.stars[k] = k < r.levelCount ? LevelStars(app, g, k) : 0;
        }
        ComputeUnlocks(&r);
        r.picture = nullptr;
        if (pictures != nullptr && pictures->SetTime(static_cast<DWORD>(g) * PICTURE_TICKS) == 0) {
            r.picture = pictures->GetCurrentImage();
            // The picture's top-left pixel gives its transparent colour, so DrawGamePicture lets
            // the background show wherever that colour occurs.
            COLORREF key = 0;
            if (r.picture != nullptr && r.picture->ReadPixel(0, 0, &key) == 0) {
                r.picture->SetTransparentColor(key);
            }
        }
    }
    rowsGliding = 0;
    ControlRect rc;
    selectionBar = ImageOf(DETAILS_BAR);
    rows = LevelRows{};
    if (forms->GetControlRect(f, DETAILS_BAR, &rc) == 1) {
        rows.barX = rc.x;
        rows.barWidth = rc.width;
        rows.selectedRowHeight = rc.height;
    }
    if (forms->GetControlRect(f, DETAILS_ROW, &rc) == 1) {
        rows.rowHeight = rc.height;
        numberCentreX = rc.x + rc.width / 2;
    }
    // The five star columns come from five consecutive control numbers. The first one also gives
    // the top of the list and the height of a star.
    for (int i = 0; i < 5; ++i) {
        starX[i] = forms->GetControlRect(f, DETAILS_LIST_TOP + i, &rc) == 1 ? rc.x : 0;
        if (i == 0) {
            rows.listTop = rc.y;
            rows.starHeight = rc.height;
        }
    }
    visibleListHeight = forms->GetControlRect(f, DETAILS_PAGES, &rc) == 1 ? rc.height : 0;
    LONG px = 0;
    LONG py = 0;
    forms->GetControlPosition(f, DETAILS_PICTURES, &px, &py);
    picturePosition = {px, py};
    // The index has a meaning in DrawLevelRows: 0 earned, 1 not earned, 2 just won, 3 locked.
    const LONG stars[4] = {DETAILS_STAR, DETAILS_STAR_EMPTY, DETAILS_STAR_AWARD, DETAILS_LOCK};
    for (int i = 0; i < 4; ++i) {
        starImages[i] = ImageOf(stars[i]);
    }
    starMask = ImageOf(DETAILS_STAR_MASK);
    carousel.pageWidth = pageWidth;
    carousel.offset = 0;
    // The layout uses the row heights and list top read above, so it can't be moved ahead of them.
    for (GameDetailsRecord& r : records) {
        rows.Layout(&r);
    }
    // The fonts are built on the first visit and kept, so later visits skip the work.
    if (!numberFont) {
        numberFont.reset(BuildFont(DETAILS_NUMBER_STRIP));
    }
    if (!detailsFont) {
        detailsFont.reset(BuildFont(DETAILS_TEXT_STRIP));
    }
    if (!percentFont) {
        percentFont.reset(BuildFont(DETAILS_PERCENT_STRIP, PERCENT_ORDER));
    }
    if (!guideFont) {
        guideFont.reset(BuildFont(DETAILS_GUIDE_STRIP));
    }
}

int32_t NewMenuController::DetailsCount() const
{
    return listMode == MENU_LIST_FAVOURITES ? favourites.count : MENU_GAME_COUNT;
}

// With favourites 1, 4 and 7, game 4 has one favourite below it and stands at position 1. Game 8,
// not a favourite, would come out at 3 and is brought back to 2. With an empty list the limit is
// -1 and the result is 0.
int32_t NewMenuController::DetailsPosition(int32_t game) const
{
    if (listMode != MENU_LIST_FAVOURITES) {
        return game;
    }
    // A game no longer a favourite takes the place of the favourites below it, within the list.
    int32_t p = favourites.CountBefore(game);
    if (p > favourites.count - 1) {
        p = favourites.count - 1;
    }
    return p < 0 ? 0 : p;
}

// Puts the carousel straight on the current game's page without a slide; an offset between pages
// is lost.
void NewMenuController::SyncCarouselToGame()
{
    carousel.count = DetailsCount();
    carousel.offset = DetailsPosition(currentGame) * pageWidth;
    UpdateDetailsArrows();
}

void NewMenuController::ShowGameTexts()
{
    const int32_t g = ClampGame(currentGame);
    // ScrollCarousel calls this at each step, so an unchanged game returns early and its
    // description is not measured again.
    if (textsShownFor == g) {
        return;
    }
    textsShownFor = g;
    const ModuleInfo* info = app->GetModuleInfo(g);
    forms->SetControlText(currentForm, DETAILS_NAME, info != nullptr ? info->name.data() : u"", 0);
    SetDescriptionText(info != nullptr ? info->description.data() : u"");
}

// Splits the text into a first line limited by descriptionLineWidth and a remainder for the second
// widget. Words collect in a buffer and are placed when a space or the end is met.
void NewMenuController::SetDescriptionText(const WCHAR* text)
{
    descriptionLine1[0] = 0;
    descriptionRest[0] = 0;
    WCHAR word[MENU_DESCRIPTION_SIZE] = {};
    size_t length = 0;
    bool fits = true;
    // The loop has no end condition because the terminator is handled like a space: it places the
    // last word and then breaks. Null text acts as a terminator at once.
    for (size_t i = 0;; ++i) {
        const WCHAR c = text != nullptr ? text[i] : 0;
        if (c == u' ' || c == 0) {
            if (length > 0 || c == u' ') {
                // Once a word doesn't fit, this stays false, so a shorter word later can't jump
                // back to the first line. With a width of 100, a line measuring 70 and a word of
                // 40 make 110, and that word and those after it go to the remainder.
                if (fits) {
                    fits = descriptionLineWidth >= MeasureWith(detailsFont.get(), descriptionLine1.data()) +
                                                       MeasureWith(detailsFont.get(), word);
                }
                if (length > 0) {
                    AppendText(fits ? descriptionLine1.data() : descriptionRest.data(), MENU_DESCRIPTION_SIZE, word);
                    AppendText(fits ? descriptionLine1.data() : descriptionRest.data(), MENU_DESCRIPTION_SIZE, u" ");
                }
            }
            length = 0;
            word[0] = 0;
            if (c == 0) {
                break;
            }
        } else if (c == u'\n') {
            AppendText(descriptionRest.data(), MENU_DESCRIPTION_SIZE, word);
            fits = false;
            length = 0;
            word[0] = 0;
        } else if (length + 1 < MENU_DESCRIPTION_SIZE) {
            word[length++] = c;
            word[length] = 0;
        }
    }
    // Without a form manager the split still happens and just the two strings are updated.
    if (forms != nullptr) {
        forms->SetControlText(currentForm, DETAILS_DESCRIPTION, descriptionLine1.data(), 0);
        forms->SetControlText(currentForm, DETAILS_DESCRIPTION_REST, descriptionRest.data(), 0);
    }
}

// May be called while another screen is open, so it does nothing unless Details is the open one.
void NewMenuController::UpdateDetailsArrows()
{
    if (!ScreenOpen(DetailsForm())) {
        return;
    }
    const int32_t n = DetailsCount();
    const int32_t p = DetailsPosition(currentGame);
    // Each caption hides at its end of the list. With 3 pages, position 2 gives n == p + 1 and
    // hides the right one, and position 0 hides the left one. An empty list hides both.
    ShowControl(DETAILS_RIGHT_CAPTION, n != p + 1 && n > 0 ? 1 : 0);
    ShowControl(DETAILS_LEFT_CAPTION, p != 0 ? 1 : 0);
}

// Moves the offset and then derives the current game from the page it lands on, so the game, its
// texts and the page shown stay in step. Drag, fling and settling all pass through here.
void NewMenuController::ScrollCarousel(int32_t dx)
{
    carousel.count = DetailsCount();
    carousel.Scroll(dx);
    const int32_t m = carousel.Page();
    if (listMode == MENU_LIST_FAVOURITES) {
        const int32_t h = favourites.CountBefore(currentGame);
        if (h < m) {
            // The page number counts favourites, not games, so the game moves one favourite
            // towards the page. With favourites 1, 4, 7 and game 4, page 2 leads to game 7. When
            // there is none further on, the last favourite is taken; ClampGame below covers an
            // empty list.
            const int32_t next = FindNextFavourite(favourites, currentGame);
            currentGame = next < MENU_GAME_COUNT ? next : FindPreviousFavourite(favourites, MENU_GAME_COUNT);
        } else if (m < h) {
            const int32_t previous = FindPreviousFavourite(favourites, currentGame);
            currentGame = previous >= 0 ? previous : FindNextFavourite(favourites, -1);
        }
        currentGame = ClampGame(currentGame);
    } else if (m != currentGame) {
        currentGame = ClampGame(m);
        ShowBasicGuide();
    }
    ShowGameTexts();
}

// Returns 1 while it still moves the carousel; UpdateCarousel keeps the result as carouselMoving
// and calls again on its next step.
int NewMenuController::SettleCarousel()
{
    // Resting just off the first page of the list shown.
    if (DetailsPosition(currentGame) == 0 && carousel.offset > 0 && carousel.offset < pageWidth) {
        // Goes half the remaining way and at least one pixel, as half of 1 is 0 and the page would
        // never arrive: 10, 5, 3, 2, 1, 0.
        const int32_t step = carousel.offset / 2;
        ScrollCarousel(-(step < 1 ? 1 : step));
        return 1;
    }
    return 0;
}

// The count is refreshed first because adding or removing a favourite changes the number of pages.
// The speed goes by pointer, so Fling can adjust it.
void NewMenuController::FlingCarousel(int32_t* v)
{
    carousel.count = DetailsCount();
    carousel.Fling(v);
}

// One animation step: with speed left it scrolls and slows down, without speed it settles. At full
// rest the rows are laid out again and guideRestCount counts up.
void NewMenuController::UpdateCarousel()
{
    if (velocity != 0) {
        ScrollCarousel(velocity);
        velocity = DecayVelocity(velocity);
    } else {
        carouselMoving = SettleCarousel();
        if (carouselMoving == 0) {
            for (GameDetailsRecord& r : records) {
                rows.Layout(&r);
            }
            ++guideRestCount;
        }
    }
    // A removal changes the page count and the positions behind the game, so it waits until the
    // carousel has no speed left.
    if (velocity == 0 && pendingRemoval != -1) {
        RemoveFavourite(pendingRemoval);
    }
    UpdateDetailsArrows();
}

// For leaving Details or starting a game, when no further UpdateCarousel step may come to carry
// out the removal.
void NewMenuController::CommitPendingRemoval()
{
    if (pendingRemoval != -1) {
        RemoveFavourite(pendingRemoval);
    }
}

// Just records the wish. DrawLevelRows moves the highlight while drawing, and selectedLevel takes
// the target when the glide ends.
void NewMenuController::StartRowGlide(int32_t target)
{
    rowsGliding = 1;
    glideTarget = target;
}

void NewMenuController::ResetAwards()
{
    for (GameDetailsRecord& r : records) {
        // No level has index -1, so DrawLevelRows finds no row to draw with the just-won stars.
        r.lastPlayedLevel = -1;
        r.starsWon = 0;
    }
}

// Settles a waiting favourite removal before saving the profile, then either explains that the
// level is locked or closes the screen and starts the game.
void NewMenuController::PlaySelectedLevel()
{
    CommitPendingRemoval();
    app->SaveProfile(0);
    const int32_t game = ClampGame(currentGame);
    const GameDetailsRecord& r = records[game];
    const int32_t s = r.selectedLevel;
    // Any level but the first needs at least one star in the level before it. The stars are read
    // from the app and not from the record. A locked level leaves the screen open with the guide
    // shown.
    if (s > 0 && LevelStars(app, game, s - 1) == 0) {
        ShowLockedGuide();
        ShowGuide(1);
        return;
    }
    CloseScreen();
    app->StartPlan(0, game, s);
    // Details is requested again here, so that it is the screen that reopens after the game.
    requestedForm = DetailsForm();
    reopenAfterGame = 1;
}

// Called repeatedly while a direction is held. Left and right throw the carousel by a page, up and
// down move the selection by a row.
void NewMenuController::DetailsKeyRepeat()
{
    if (heldDirection == MENU_HELD_NONE) {
        return;
    }
    if (heldDirection == MENU_HELD_RIGHT || heldDirection == MENU_HELD_LEFT) {
        if (!carouselMoving && velocity == 0 && !carousel.BetweenPages()) {
            carouselMoving = 1;
            // A tenth of the page, 24 or -24 on a page 240 wide. Requiring rest first keeps a held
            // key from adding speed to a running slide.
            velocity = heldDirection == MENU_HELD_RIGHT ? pageWidth / 10 : pageWidth / -10;
            FlingCarousel(&velocity);
            ShowGuide(0);
            guideRestCount = 0;
        }
        return;
    }
    // A row step comes at every MENU_DETAILS_REPEAT-th count. The counter stands still while the
    // carousel or the rows move, so time spent gliding doesn't use up the pause.
    if (carouselMoving || rowsGliding || repeatCounter % MENU_DETAILS_REPEAT != 0) {
        if (!carouselMoving && !rowsGliding) {
            ++repeatCounter;
        }
        return;
    }
    GameDetailsRecord& r = Record(currentGame);
    if (heldDirection == MENU_HELD_UP && r.selectedLevel > 0) {
        StartRowGlide(r.selectedLevel - 1);
    } else if (heldDirection == MENU_HELD_DOWN && r.selectedLevel < r.levelCount - 1) {
        StartRowGlide(r.selectedLevel + 1);
    }
    ++repeatCounter;
}

// Returns the button's index in detailsButtons plus one, or 0 for none, which is what
// DrawCompletionStatus compares with. Between pages no button counts, as they are drawn shifted
// with the page. While the guide shows, help alone still answers.
int NewMenuController::DetailsButtonAt(int32_t x, int32_t y)
{
    const LONG f = currentForm;
    if (carousel.BetweenPages()) {
        return 0;
    }
    if (HitControl(x, y, f, DETAILS_STATUS) && !guideShown) {
        return 1;
    }
    if (HitControl(x, y, f, DETAILS_FAVOURITE_ON) && !guideShown) {
        return 2;
    }
    if (HitControl(x, y, f, DETAILS_HELP)) {
        return 3;
    }
    return 0;
}

// Tests the list's outline only, with the right and bottom borders left out; rows.Hit then finds
// the row and may still answer -1.
bool NewMenuController::InLevelList(int32_t x, int32_t y) const
{
    const GameDetailsRecord& r = records[ClampGame(currentGame)];
    return x >= rows.barX && x < rows.barX + rows.barWidth && y >= rows.listTop &&
           y < rows.listTop + rows.selectedRowHeight + r.levelCount * rows.rowHeight;
}

// Decides what a press can become. While the guide shows, anything but the close button is
// swallowed. Close and the soft keys come next, and a press on the page becomes a level press or a
// carousel press, which the move and release handlers follow up.
void NewMenuController::OnDetailsStylusDown(int32_t x, int32_t y)
{
    const LONG f = currentForm;
    detailsButtonPressed = DetailsButtonAt(x, y);
    if (guideShown && !HitControl(x, y, f, DETAILS_CLOSE)) {
        return;
    }
    if (HitControl(x, y, f, DETAILS_CLOSE)) {
        ShowControl(DETAILS_CLOSE_PRESSED, 1);
        return;
    }
    if (HitControl(x, y, f, DETAILS_LEFT_AREA)) {
        PressCaption(DETAILS_LEFT_CAPTION, 1);
        return;
    }
    if (HitControl(x, y, f, DETAILS_RIGHT_AREA)) {
        PressCaption(DETAILS_RIGHT_CAPTION, 1);
        return;
    }
    // The unsigned difference stays right when GetTickCount wraps round to 0. detailsPressSeen
    // lets the first press through, when there is no earlier tick to compare with.
    const DWORD now = GetTickCount();
    if (!HitControl(x, y, f, DETAILS_PAGE_AREA) ||
        (detailsPressSeen && now - lastDetailsPressTick < MENU_PRESS_DEBOUNCE_MS)) {
        return;
    }
    GameDetailsRecord& r = Record(currentGame);
    if (carousel.BetweenPages() || carouselMoving || velocity != 0) {
        // Catching a moving carousel stops it below, so its speed is kept for a release that
        // leaves it between two pages.
        savedVelocity = velocity;
        carouselPress = 1;
    } else if (InLevelList(x, y) && rows.Usable()) {
        const int32_t row = rows.Hit(r, x, y);
        if (row != -1) {
            pressLevelRow = row;
            // A press on the highlight leaves the selection alone, because releasing there may
            // start the level. A press elsewhere in the list moves the selection at once.
            pressOnHighlight = x >= highlightRect.left && x <= highlightRect.right && y >= r.highlightY &&
                               y <= r.highlightY + highlightRect.bottom;
            if (row != r.selectedLevel) {
                levelChangeTick = now;
            }
            if (!pressOnHighlight) {
                rows.SelectAtY(&r, y);
            }
        }
        levelPressDecided = 0;
        levelPress = 1;
    } else {
        carouselDragStarted = 0;
        carouselPress = 1;
    }
    lastX = x;
    pressX = x;
    pressY = y;
    // The carousel halts under the pen; this must follow the saving of the old speed above.
    velocity = 0;
    carouselMoving = 0;
    carouselDragged = 0;
    tapMayPlay = 1;
    lastDetailsPressTick = now;
    detailsPressSeen = 1;
}

// Works out whether a press has become a drag through the levels or a drag of the carousel, then
// moves whichever it is. The guide blocks both.
void NewMenuController::OnDetailsStylusMove(int32_t x, int32_t y)
{
    detailsButtonPressed = DetailsButtonAt(x, y);
    if (guideShown) {
        return;
    }
    const int32_t dx = x - lastX;
    const int32_t ady = y - pressY < 0 ? pressY - y : y - pressY;
    const int32_t adx = dx < 0 ? -dx : dx;
    if (levelPress && !levelPressDecided) {
        // Too small a movement leaves the press undecided. lastX isn't updated on this path, so dx
        // keeps measuring from the press point and slow movements add up.
        if (adx < wideDragThreshold && ady < dragThreshold) {
            return;
        }
        // Once the pen has moved this far the release is no longer a tap, so it can't start a
        // level.
        tapMayPlay = 0;
        // Mostly sideways movement turns the level press into a carousel drag: 20 across and 6
        // down switches, 5 across and 12 down stays with the levels.
        if (adx >= ady && adx != 0) {
            carouselDragStarted = 1;
            levelPress = 0;
            carouselPress = 1;
        } else {
            levelPressDecided = 1;
        }
    } else if (carouselPress && !carouselDragStarted) {
        if (adx < dragThreshold) {
            return;
        }
        carouselDragStarted = 1;
    }
    GameDetailsRecord& r = Record(currentGame);
    if (levelPress) {
        const int32_t row = rows.Hit(r, x, y);
        if (row == -1) {
            return;
        }
        const bool onHighlight = x >= highlightRect.left && x <= highlightRect.right && y >= r.highlightY &&
                                 y <= r.highlightY + highlightRect.bottom;
        if (onHighlight && row == pressLevelRow) {
            pressOnHighlight = 1;
        } else {
            // Leaving the highlight also forgets the row. No hit row equals -1 here, so returning
            // to the highlight doesn't make the press count as a tap on it again.
            pressOnHighlight = 0;
            pressLevelRow = -1;
        }
        if (row != r.selectedLevel) {
            levelChangeTick = GetTickCount();
        }
        if (!pressOnHighlight) {
            rows.SelectAtY(&r, y);
        }
    } else if (carouselPress) {
        // Moving the pen left gives a positive distance and so a larger offset, towards the next
        // page.
        const int32_t d = lastX - x;
        ScrollCarousel(d);
        lastX = x;
        pressY = y;
        // The speed is the latest movement plus a third of the old speed, so the end of the drag
        // counts most: 12 and then 6 gives 6 + 4 = 10.
        velocity = d + velocity / 3;
        carouselDragged = 1;
        if (d != 0) {
            ShowGuide(0);
            guideRestCount = 0;
        }
    } else {
        pressOnHighlight = 0;
    }
}

// Finishes what the press became. With the guide open, a release anywhere but on the close button
// just hides the guide and drops the press.
void NewMenuController::OnDetailsStylusUp(int32_t x, int32_t y)
{
    const LONG f = currentForm;
    detailsButtonPressed = 0;
    if (guideShown && !HitControl(x, y, f, DETAILS_CLOSE)) {
        ShowGuide(0);
        levelPress = 0;
        carouselPress = 0;
        pressOnHighlight = 0;
        return;
    }
    if (!carousel.BetweenPages()) {
        if (HitControl(x, y, f, DETAILS_STATUS) && !guideShown) {
            ShowStatusGuide();
            ShowGuide(1);
        } else if (HitControl(x, y, f, DETAILS_FAVOURITE_ON) && !guideShown) {
            const int32_t g = ClampGame(currentGame);
            if (!favourites.Is(g)) {
                AddFavourite(g);
            } else if (favourites.count == 1) {
                RemoveFavourite(g);
                UpdateDetailsArrows();
            } else {
                // The list stays as it is for now: UpdateCarousel or CommitPendingRemoval removes
                // the game later, while DrawCompletionStatus already shows it as no favourite.
                pendingRemoval = g;
            }
        } else if (HitControl(x, y, f, DETAILS_HELP)) {
            ShowGuide(1);
        }
    }
    if (HitControl(x, y, f, DETAILS_CLOSE)) {
        CommitPendingRemoval();
        StartTransition(MENU_LEAVING);
        pressOnHighlight = 0;
        return;
    }
    GameDetailsRecord& r = Record(currentGame);
    if (carouselPress) {
        const int32_t d = lastX - x;
        if (velocity != 0 || carousel.BetweenPages() || d >= dragThreshold) {
            ScrollCarousel(d);
            carouselMoving = 1;
            velocity = d + velocity / 3;
            carouselDragged = 1;
            // With no speed the page would stay stuck between two places. It takes up the speed it
            // was caught with, or one pixel per step in the direction of the drag: a pen that
            // ended left of the press point goes on to the next page.
            if (velocity == 0 && carousel.BetweenPages()) {
                velocity = savedVelocity != 0 ? savedVelocity : (pressX > x ? 1 : -1);
            }
            const int32_t av = velocity < 0 ? -velocity : velocity;
            // When the offset is 0, a speed below dragThreshold starts no fling.
            if (velocity != 0 && (carousel.offset != 0 || av >= dragThreshold)) {
                FlingCarousel(&velocity);
                savedVelocity = velocity;
                ShowGuide(0);
                guideRestCount = 0;
            }
        }
        carouselPress = 0;
        carouselDragStarted = 0;
    } else if (levelPress) {
        const int32_t row = rows.Hit(r, x, y);
        if (row != -1) {
            const bool inHighlight = x >= highlightRect.left && x <= highlightRect.right && y >= r.highlightY &&
                                     y <= r.highlightY + highlightRect.bottom;
            // Press and release must both lie on the highlight and on the same row. Otherwise the
            // release selects the row under the pen and glides there.
            const bool onHighlight = inHighlight && pressOnHighlight && row == pressLevelRow;
            if (!onHighlight) {
                StartRowGlide(rows.SelectAtY(&r, y));
            }
            if (!carouselDragged && tapMayPlay && row == r.selectedLevel && onHighlight) {
                // The press is cleared first, because PlaySelectedLevel may close this screen.
                levelPress = 0;
                levelPressDecided = 0;
                pressOnHighlight = 0;
                PlaySelectedLevel();
                return;
            }
        }
        levelPress = 0;
        levelPressDecided = 0;
    } else if (HitControl(x, y, f, DETAILS_LEFT_AREA) && !carouselMoving) {
        velocity = -1;
        carouselMoving = 1;
        FlingCarousel(&velocity);
        ShowGuide(0);
        guideRestCount = 0;
    } else if (HitControl(x, y, f, DETAILS_RIGHT_AREA) && !carouselMoving) {
        velocity = 1;
        carouselMoving = 1;
        FlingCarousel(&velocity);
        ShowGuide(0);
        guideRestCount = 0;
    }
    pressOnHighlight = 0;
}

// The guide box.

void NewMenuController::ClearGuideLines()
{
    guide.Clear();
    lockedGuideShown = 0;
}

void NewMenuController::SetGuideText(const WCHAR* text)
{
    // The font is also the context that MeasureWith turns back into a BitmapFont. Without a font a
    // null measure is passed.
    guide.Set(text, guideFont ? MeasureWith : nullptr, guideFont.get(), guideWidth, cornerWidth, cornerHeight,
              HeightOf(guideFont.get()), pageHeight);
}

void NewMenuController::ShowGuideText(const char* key)
{
    ClearGuideLines();
    // ResultGuideKey gives null for a pair it has no text for; the old text is then gone and no
    // new one is set.
    if (key != nullptr) {
        SetGuideText(app->GetText(DETAILS_SECTION, key));
    }
}

// Showing starts the shake from its first frame. The text must be set separately, before or after.
void NewMenuController::ShowGuide(int on)
{
    guideShown = on;
    if (on == 1) {
        shakeCounter = 0;
    } else if (on == 0 && pendingGuide == 2) {
        // The first-time text appears once: closing it ends the pending state and puts the basic
        // text in its place for the help button.
        pendingGuide = 0;
        ShowBasicGuide();
    }
}

// Picks the text for the finished series and notes the stars won, so that DrawLevelRows can mark
// them on the level just played.
void NewMenuController::ShowResultGuide()
{
    MenuSeriesSummary summary;
    app->GetSeriesSummary(&summary);
    correctAnswersShown = static_cast<int32_t>(summary.correct);
    questionsShown = summary.answers;
    const int32_t s = StarsFromScore(static_cast<int32_t>(summary.percent > 100 ? 100 : summary.percent));
    char key[32];
    ShowGuideText(ResultGuideKey(s, correctAnswersShown, key, sizeof(key)));
    // Without a star the record keeps its earlier award marks.
    if (s > 0) {
        GameDetailsRecord& r = Record(currentGame);
        r.lastPlayedLevel = r.selectedLevel;
        r.starsWon = s;
    }
}

void NewMenuController::ShowBasicGuide()
{
    ShowGuideText("GuideTextBasic");
}

void NewMenuController::ShowLockedGuide()
{
    ShowGuideText("GuideTextLocked");
    // Has to follow ShowGuideText, which clears this flag through ClearGuideLines.
    lockedGuideShown = 1;
}

void NewMenuController::ShowStatusGuide()
{
    ShowGuideText("GuideTextGameStatus");
}

void NewMenuController::ShowFirstTimeGuide()
{
    ShowGuideText("GuideTextFirstTime");
}

// The box at rest; the shake that DrawGuide adds is left out.
RECT NewMenuController::GuideBoxRect() const
{
    return {guideX, guide.boxY, guideX + guideWidth, guide.boxY + guide.boxHeight};
}

// Trophy.

void NewMenuController::SetUpTrophy()
{
    const LONG f = requestedForm;
    // ImageOf and the shared set-up helpers work on currentForm, so it is set before they run.
    currentForm = f;
    screensOwner = this;
    for (LONG c : {5, 2, 3, 9, 10, 32, 45, 44, 11, 12, 13, 19, 20, 21, 47, 46}) {
        forms->SetControlVisible(f, c, 0);
    }
    SetUpBackdrop();
    PlaceProfileBadge(app->GetProfileSlot(), f, TROPHY_CLOSE, TROPHY_CLOSE_PRESSED, TROPHY_BADGE_1, TROPHY_BADGE_2);
    pageImages[0] = ImageOf(TROPHY_PAGE_1);
    pageImages[1] = ImageOf(TROPHY_PAGE_2);
    overlayImages[0] = ImageOf(TROPHY_OVERLAY_1);
    overlayImages[1] = ImageOf(TROPHY_OVERLAY_2);
    for (Surface* s : overlayImages) {
        if (s != nullptr) {
            s->SetTransparentColor(OVERLAY_KEY);
        }
    }
    // Three consecutive controls per graph. DrawTrophyGraph uses index 0 for an ordinary bar, 1
    // for the lowest and 2 for the highest.
    for (int i = 0; i < 3; ++i) {
        bar7Images[i] = ImageOf(TROPHY_BAR7 + i);
        bar30Images[i] = ImageOf(TROPHY_BAR30 + i);
    }
    ControlRect r;
    LONG x = 0;
    LONG y = 0;
    forms->GetControlPosition(f, TROPHY_PAGE_1, &x, &y);
    page1X = panelRestX = x;
    panelY = y;
    forms->GetControlPosition(f, TROPHY_PAGE_2, &x, &y);
    // The second panel lies one page width to the right of its control's place, so just one panel
    // is in view at rest.
    page2X = pageWidth + x;
    forms->GetControlPosition(f, TROPHY_OVERLAY_1, &x, &y);
    // Kept relative to the panel, so the overlays travel with it when it is dragged.
    overlayOffset = {x - page1X, y - panelY};
    bar7Area = {};
    bar7Step = 0;
    if (forms->GetControlRect(f, TROPHY_BAR7_AREA, &r) == 1) {
        bar7Area = {r.x, r.y};
        // Bars of the 7-bar graph stand 3 pixels apart: a width of 12 gives a step of 15. The
        // 30-bar graph below has no gap.
        bar7Step = r.width + 3;
    }
    bar30Area = {};
    bar30Step = 0;
    if (forms->GetControlRect(f, TROPHY_BAR30_AREA, &r) == 1) {
        bar30Area = {r.x, r.y};
        bar30Step = r.width;
    }
    // The anchor is the middle of the control because this text is drawn centred; the two axis
    // labels below use the right edge for right-aligned text.
    descriptionPlace =
        forms->GetControlRect(f, TROPHY_DESCRIPTION, &r) == 1 ? POINT{r.x + r.width / 2, r.y} : POINT{0, 0};
    maxLabelPlace = forms->GetControlRect(f, TROPHY_MAX_LABEL, &r) == 1 ? POINT{r.x + r.width, r.y} : POINT{0, 0};
    zeroLabelPlace = forms->GetControlRect(f, TROPHY_ZERO_LABEL, &r) == 1 ? POINT{r.x + r.width, r.y} : POINT{0, 0};
    CopyText(graphDescriptions[0], app->GetText(TROPHY_SECTION, "TrophyGraph1Desc1"));
    CopyText(graphDescriptions[1], app->GetText(TROPHY_SECTION, "TrophyGraph2Desc1"));
    if (!graphFont) {
        graphFont.reset(BuildFont(TROPHY_DESCRIPTION_STRIP));
    }
    if (!smallFont) {
        smallFont.reset(BuildFont(TROPHY_SMALL_STRIP));
    }
    if (!titleFont) {
        titleFont.reset(BuildFont(TROPHY_TITLE_STRIP, nullptr, FONT_SPACING));
    }
    if (!statFont) {
        statFont.reset(BuildFont(TROPHY_STAT_STRIP));
    }
    forms->SetControlDrawCallback(f, TROPHY_PAGE_1, DrawStatistics);
    forms->SetControlVisible(f, TROPHY_PAGE_1, 1);
    SetUpBar(TROPHY_SOFT_BAR);
    const WCHAR* order = app->GetGlyphTable();
    forms->AddFontTextWidget(f, TROPHY_LEFT_CAPTION, TROPHY_STAT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->AddFontTextWidget(f, TROPHY_RIGHT_CAPTION, TROPHY_STAT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->SetControlText(f, TROPHY_LEFT_CAPTION, app->GetText(TROPHY_SECTION, "TrophyLeftButton"), 0);
    forms->SetControlText(f, TROPHY_RIGHT_CAPTION, app->GetText(TROPHY_SECTION, "TrophyRightButton"), 0);
    forms->GetControlPosition(f, TROPHY_LEFT_CAPTION, &x, &y);
    softButtonRestY = y;
    static const char* const cats[MENU_TROPHY_CATEGORIES] = {"TrophyCat1", "TrophyCat2", "TrophyCat3", "TrophyCat4",
                                                             "TrophyCat5"};
    for (int i = 0; i < MENU_TROPHY_CATEGORIES; ++i) {
        CopyText(categoryNames[i], app->GetText(TROPHY_SECTION, cats[i]));
    }
    categoryPlace = forms->GetControlRect(f, TROPHY_CATEGORY, &r) == 1 ? POINT{r.x + r.width / 2, r.y} : POINT{0, 0};
    trophyDotShown = ImageOf(TROPHY_DOT_SHOWN);
    trophyDot = ImageOf(TROPHY_DOT);
    forms->GetControlPosition(f, TROPHY_DOT_SHOWN, &x, &y);
    trophyDotsY = y;
    trophySettling = 0;
    forms->SetControlImageIndex(f, TROPHY_ICON, MENU_ICON_STATISTICS);
    forms->GetControlPosition(f, TROPHY_STAT_LINE, &x, &y);
    statX = x;
    // The four lines are consecutive controls. They share the x of the first, and only their
    // heights differ.
    for (int i = 0; i < 4; ++i) {
        forms->GetControlPosition(f, TROPHY_STAT_LINE + i, &x, &y);
        statY[i] = y;
    }
    valueRight = forms->GetControlRect(f, TROPHY_VALUE_EDGE, &r) == 1 ? r.x + r.width : 0;
    static const char* const stats[4] = {"TrophyStatText1", "TrophyStatText2", "TrophyStatText3", "TrophyStatText4"};
    for (int i = 0; i < 4; ++i) {
        CopyText(statLabels[i], app->GetText(TROPHY_SECTION, stats[i]));
    }
    trophyTitle[0] = 0;
    ComputeTrophyPage(0);
    forms->SetControlVisible(f, 33, 0);
    trophyState = MENU_IDLE;
    forms->SetFormVisible(f, 1);
}

void NewMenuController::ComputeTrophyPage(int32_t category)
{
    // The category is brought into range before Compute, and trophy.category then picks the two
    // graph descriptions. The axis labels are formatted last because they need the computed
    // maxima.
    trophy.Compute(app,
                   category < 0 ? 0 : (category >= MENU_TROPHY_CATEGORIES ? MENU_TROPHY_CATEGORIES - 1 : category));
    const char* first[MENU_TROPHY_CATEGORIES] = {"TrophyGraph1Desc1", "TrophyGraph1Desc2", "TrophyGraph1Desc3",
                                                 "TrophyGraph1Desc4", "TrophyGraph1Desc5"};
    const char* second[MENU_TROPHY_CATEGORIES] = {"TrophyGraph2Desc1", "TrophyGraph2Desc2", "TrophyGraph2Desc3",
                                                  "TrophyGraph2Desc4", "TrophyGraph2Desc5"};
    CopyText(graphDescriptions[0], app->GetText(TROPHY_SECTION, first[trophy.category]));
    CopyText(graphDescriptions[1], app->GetText(TROPHY_SECTION, second[trophy.category]));
    CopyText(trophyTitle, app->GetText(TROPHY_SECTION, "TrophyName"));
    WSPrintf(maxLabels[0].data(), maxLabels[0].size(), u"%d%%", trophy.graph7.max);
    WSPrintf(maxLabels[1].data(), maxLabels[1].size(), u"%d%%", trophy.graph30.max);
}

// Both panels move by the same amount, which keeps them one fixed distance apart.
void NewMenuController::ShiftTrophyPanel(int32_t dx)
{
    page1X += dx;
    page2X += dx;
}

// Direction -1 brings the first panel to rest, 1 the second. After a drag the pen decides: a move
// to the right uncovers the first panel.
void NewMenuController::TrophyRelease(bool pressInPanel)
{
    trophySettling = 1;
    if (pressInPanel) {
        trophySettleDirection = pressX < lastX ? -1 : 1;
    } else {
        // No drag of the panel: it settles to the nearer page.
        const int32_t d1 = page1X - panelRestX;
        const int32_t d2 = page2X - panelRestX;
        // At equal distances the first panel wins, the same rule by which DrawTrophy picks the
        // dot.
        trophySettleDirection = (d1 < 0 ? -d1 : d1) <= (d2 < 0 ? -d2 : d2) ? -1 : 1;
    }
}

void NewMenuController::StepTrophySettle()
{
    const int32_t at = trophySettleDirection == -1 ? page1X : page2X;
    const int32_t d = panelRestX - at;
    if (d == 0) {
        trophySettling = 0;
        return;
    }
    // Halves the distance each time and takes the last pixel whole, since 1 / 2 is 0. A panel 10
    // pixels to the right goes through 5, 3, 2, 1, 0, and the next call ends the settling.
    const int32_t step = d / 2;
    ShiftTrophyPanel(step != 0 ? step : d);
}

// About.

void NewMenuController::SetUpAbout()
{
    const LONG f = requestedForm;
    currentForm = f;
    screensOwner = this;
    aboutState = MENU_IDLE;
    const WCHAR* order = app->GetGlyphTable();
    forms->AddFontTextWidget(f, ABOUT_VERSION, ABOUT_TEXT_STRIP, ALIGN_LEFT_MIDDLE, order);
    forms->SetControlText(f, ABOUT_VERSION, app->GetText(ABOUT_SECTION, "AboutVersion"), 0);
    const char* texts[3] = {"AboutText1", "AboutText2", "AboutText3Reg"};
    for (int i = 0; i < 3; ++i) {
        // The three text lines are the control numbers right after ABOUT_VERSION.
        forms->AddFontTextWidget(f, ABOUT_VERSION + 1 + i, ABOUT_TEXT_STRIP, ALIGN_CENTRE_MIDDLE, order);
        forms->SetControlText(f, ABOUT_VERSION + 1 + i, app->GetText(ABOUT_SECTION, texts[i]), 0);
    }
    forms->AddFontTextWidget(f, ABOUT_NAME, ABOUT_NAME_STRIP, ALIGN_LEFT_MIDDLE, nullptr);
    forms->SetControlText(f, ABOUT_NAME, app->GetText(ABOUT_SECTION, "AboutName"), 0);
    SetUpBackdrop();
    PlaceProfileBadge(app->GetProfileSlot(), f, ABOUT_CLOSE, ABOUT_CLOSE_PRESSED, ABOUT_BADGE_1, ABOUT_BADGE_2);
    SetUpBar(ABOUT_SOFT_BAR);
    forms->AddFontTextWidget(f, ABOUT_LEFT_CAPTION, ABOUT_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->AddFontTextWidget(f, ABOUT_RIGHT_CAPTION, ABOUT_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->SetControlText(f, ABOUT_LEFT_CAPTION, u"", 0);
    forms->SetControlText(f, ABOUT_RIGHT_CAPTION, app->GetText(ABOUT_SECTION, "AboutButRight"), 0);
    LONG x = 0;
    LONG y = 0;
    forms->GetControlPosition(f, ABOUT_LEFT_CAPTION, &x, &y);
    softButtonRestY = y;
    for (LONG c : {4, 2, 12}) {
        forms->SetControlVisible(f, c, 0);
    }
    forms->SetControlImageIndex(f, ABOUT_ICON, MENU_ICON_ABOUT);
    forms->SetFormVisible(f, 1);
}

// Profiles.

void NewMenuController::SetUpProfiles()
{
    const LONG f = requestedForm;
    currentForm = f;
    screensOwner = this;
    SetUpBackdrop();
    for (LONG c : {19, 20, 36, 22}) {
        forms->SetControlVisible(f, c, 0);
    }
    // Stores the current profile before the user can pick another, because LeaveProfiles loads a
    // profile over the data in use.
    app->SaveProfile(0);
    SetUpBar(PROFILES_SOFT_BAR);
    const WCHAR* order = app->GetGlyphTable();
    forms->AddFontTextWidget(f, PROFILES_RIGHT_CAPTION, PROFILES_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, order);
    forms->SetControlText(f, PROFILES_RIGHT_CAPTION, app->GetText(PROFILES_SECTION, "ProfilesRightButton"), 0);
    static const char* const names[MENU_PROFILE_COUNT][2] = {{"ProfilesProfile1", "ProfilesProfile1Act"},
                                                             {"ProfilesProfile2", "ProfilesProfile2Act"},
                                                             {"ProfilesProfile3", "ProfilesProfile3Act"}};
    for (int i = 0; i < MENU_PROFILE_COUNT; ++i) {
        CopyText(profileName[i], app->GetText(PROFILES_SECTION, names[i][0]));
        CopyText(profileNameActive[i], app->GetText(PROFILES_SECTION, names[i][1]));
        // The captions get their text in SelectProfile, which chooses between the plain and the
        // active name.
        forms->AddFontTextWidget(f, PROFILES_CAPTION_0 + i, PROFILES_TEXT_STRIP, ALIGN_LEFT_MIDDLE, order);
    }
    static const char* const attention[4] = {"ProfilesAttentionText1", "ProfilesAttentionText2",
                                             "ProfilesAttentionText3", "ProfilesAttentionText4"};
    for (int i = 0; i < 4; ++i) {
        forms->AddFontTextWidget(f, PROFILES_ATTENTION + i, PROFILES_TEXT_STRIP, ALIGN_LEFT_MIDDLE, order);
        forms->SetControlText(f, PROFILES_ATTENTION + i, app->GetText(PROFILES_SECTION, attention[i]), 0);
    }
    forms->AddFontTextWidget(f, PROFILES_NAME, PROFILES_NAME_STRIP, ALIGN_LEFT_MIDDLE, order);
    forms->SetControlText(f, PROFILES_NAME, app->GetText(PROFILES_SECTION, "ProfilesName"), 0);
    LONG x = 0;
    LONG y = 0;
    forms->GetControlPosition(f, PROFILES_LEFT_CAPTION, &x, &y);
    softButtonRestY = y;
    profilesState = MENU_IDLE;
    forms->SetControlImageIndex(f, PROFILES_ICON, MENU_ICON_PROFILES);
    const int slot = app->GetProfileSlot();
    // A slot outside the range falls back to the first profile, as SelectProfile would ignore it
    // and leave the captions without text. The names and widgets must exist by now.
    SelectProfile(slot >= 0 && slot < MENU_PROFILE_COUNT ? slot : 0);
    forms->SetFormVisible(f, 1);
}

void NewMenuController::SelectProfile(int n)
{
    if (n < 0 || n >= MENU_PROFILE_COUNT || !ScreenOpen(ProfilesForm())) {
        return;
    }
    for (int i = 0; i < MENU_PROFILE_COUNT; ++i) {
        // The marks are every second control, so profile 2 has PROFILES_MARK_0 + 4.
        ShowControl(PROFILES_MARK_0 + 2 * i, i == n ? 1 : 0);
        forms->SetControlText(currentForm, PROFILES_CAPTION_0 + i,
                              i == n ? profileNameActive[i].data() : profileName[i].data(), 0);
    }
    PlaceProfileBadge(n, currentForm, PROFILES_CLOSE, PROFILES_CLOSE_PRESSED, PROFILES_BADGE_1, PROFILES_BADGE_2);
    // The slot changes only when the screen is left, together with the profile it loads.
    chosenProfile = n;
}

void NewMenuController::LeaveProfiles()
{
    // The slot must be set before LoadProfile, and the award marks are dropped because they belong
    // to games of the profile being left.
    app->SetProfileSlot(chosenProfile);
    app->LoadProfile(0);
    ResetAwards();
    ShowControl(PROFILES_CLOSE_PRESSED, 0);
    StartTransition(MENU_LEAVING);
}

// Title-bar slides of the screens other than Main.

void NewMenuController::StartScreenTransition(int32_t type)
{
    const LONG f = currentForm;
    // A graph restart is no slide: it replays the growth of the bars and leaves the screen's state
    // untouched.
    if (f == TrophyForm() && type == MENU_GRAPH_RESTART) {
        trophy.graph7.Restart();
        trophy.graph30.Restart();
        return;
    }
    int32_t* state = StateOf(f);
    if (state == nullptr || (type != MENU_ENTERING && type != MENU_LEAVING)) {
        return;
    }
    *state = type;
    // The texts are hidden for either direction, the picture on entering alone, so it stays
    // visible while the bar leaves.
    if (f == DetailsForm()) {
        ShowControl(DETAILS_NAME, 0);
        ShowControl(DETAILS_DESCRIPTION, 0);
        ShowControl(DETAILS_DESCRIPTION_REST, 0);
        if (type == MENU_ENTERING) {
            ShowControl(DETAILS_PICTURE, 0);
        }
    }
    if (type != MENU_ENTERING) {
        return;
    }
    const LONG* set = nullptr;
    int count = 0;
    LONG reference = 0;
    if (f == DetailsForm()) {
        set = DETAILS_TITLE_SET;
        count = static_cast<int>(std::size(DETAILS_TITLE_SET));
        reference = DETAILS_TITLE_MEMBER;
    } else if (f == TrophyForm()) {
        set = TROPHY_TITLE_SET;
        count = static_cast<int>(std::size(TROPHY_TITLE_SET));
        reference = TROPHY_TITLE_BAR;
    } else if (f == AboutForm()) {
        set = ABOUT_TITLE_SET;
        count = static_cast<int>(std::size(ABOUT_TITLE_SET));
        reference = ABOUT_TITLE_BAR;
    } else {
        set = PROFILES_TITLE_SET;
        count = static_cast<int>(std::size(PROFILES_TITLE_SET));
        reference = PROFILES_TITLE_BAR;
    }
    ControlRect r;
    const int32_t h = forms->GetControlRect(f, reference, &r) == 1 ? r.height : 0;
    // Lifts the whole set by the bar's height, so that entering starts above the resting place: a
    // bar 40 high begins 40 pixels up. Leaving starts from rest and needs no such jump.
    MoveTitleSetBy(set, count, -h);
}

// One step of the slide for the current screen; in any state other than entering or leaving it
// does nothing.
void NewMenuController::StepScreenTransition()
{
    const LONG f = currentForm;
    int32_t* state = StateOf(f);
    if (state == nullptr || (*state != MENU_ENTERING && *state != MENU_LEAVING)) {
        return;
    }
    const LONG* set = PROFILES_TITLE_SET;
    int count = static_cast<int>(std::size(PROFILES_TITLE_SET));
    LONG reference = PROFILES_TITLE_BAR;
    if (f == DetailsForm()) {
        set = DETAILS_TITLE_SET;
        count = static_cast<int>(std::size(DETAILS_TITLE_SET));
        reference = DETAILS_TITLE_MEMBER;
    } else if (f == TrophyForm()) {
        set = TROPHY_TITLE_SET;
        count = static_cast<int>(std::size(TROPHY_TITLE_SET));
        reference = TROPHY_TITLE_BAR;
    } else if (f == AboutForm()) {
        set = ABOUT_TITLE_SET;
        count = static_cast<int>(std::size(ABOUT_TITLE_SET));
        reference = ABOUT_TITLE_BAR;
    }
    ControlRect r;
    const int32_t h = forms->GetControlRect(f, reference, &r) == 1 ? r.height : 0;
    // Entering ends at the resting height, leaving one bar height above it. When MoveTitleSet
    // reports 0, the slide is over and FinishTransition takes the state from there.
    const int32_t target = *state == MENU_ENTERING ? titleRestY : titleRestY - h;
    if (MoveTitleSet(set, count, target) == 0) {
        FinishTransition(*state);
    }
}

// Drawing.

int NewMenuController::DrawDetailsPages(Surface* target, LONG, const ControlRect*)
{
    if (screensOwner != nullptr && target != nullptr) {
        screensOwner->DrawPages(target);
    }
    return 0;
}

void NewMenuController::DrawPages(Surface* target)
{
    // Guards the division by pageWidth below and the use of row measures that were not found.
    if (pageWidth <= 0 || !rows.Usable()) {
        return;
    }
    // How far the current page is pushed to the left: offset 500 on a page 240 wide gives -20, so
    // the next page starts at 220.
    const int32_t x0 = -(carousel.offset % pageWidth);
    const int32_t game = ClampGame(currentGame);
    DrawLevelRows(target, game, x0, true);
    DrawCompletionStatus(target, x0, game);
    if (x0 == 0) {
        return;  // the neighbours lie off the screen
    }
    const bool favouritesList = listMode == MENU_LIST_FAVOURITES;
    // The searches answer below 0 or at least MENU_GAME_COUNT when there is no neighbour, the same
    // values that game - 1 and game + 1 take at the ends, so one check serves both lists.
    const int32_t previous = favouritesList ? FindPreviousFavourite(favourites, game) : game - 1;
    const int32_t next = favouritesList ? FindNextFavourite(favourites, game) : game + 1;
    if (previous >= 0) {
        DrawLevelRows(target, previous, x0 - pageWidth, false);
        DrawCompletionStatus(target, x0 - pageWidth, previous);
    }
    if (next <= MENU_GAME_COUNT - 1) {
        DrawLevelRows(target, next, x0 + pageWidth, false);
        DrawCompletionStatus(target, x0 + pageWidth, next);
    }
}

void NewMenuController::DrawLevelRows(Surface* target, int32_t game, int32_t x, bool current)
{
    GameDetailsRecord& r = records[ClampGame(game)];
    // The glide advances once per drawing, and for the current game alone, so drawing a neighbour
    // can't move it on a second time.
    if (current && rowsGliding) {
        if (!rows.Glide(&r, glideTarget)) {
            rowsGliding = 0;
            r.selectedLevel = glideTarget;
        }
    }
    // Scrolls a list taller than its window in proportion to the highlight. With a selected row of
    // 30, others of 20, 10 levels and a window of 150, the total is 210; a highlight 100 below the
    // top shifts the list by -100 * 60 / 150 = -40.
    int32_t s = 0;
    const int32_t visible = visibleListHeight;
    if (rows.selectedRowHeight + r.levelCount * rows.rowHeight > visible && visible > 0) {
        const int32_t total = rows.selectedRowHeight + rows.rowHeight * (r.levelCount - 1);
        if (total - visible >= 0) {
            s = static_cast<int32_t>(-static_cast<double>(r.highlightY - rows.listTop) * (total - visible) / visible);
        }
    }
    if (r.levelCount <= 0) {
        return;
    }
    if (selectionBar != nullptr) {
        target->CopyImage(x + rows.barX, r.highlightY + s, selectionBar, nullptr, COPY_TRANSPARENT, nullptr);
    }
    // The range check keeps a selection outside the array from being used as an index.
    const bool locked = r.selectedLevel >= 0 && r.selectedLevel < MENU_MAX_LEVELS && !r.unlocked[r.selectedLevel];
    Surface* look = highlightImages[(locked ? 2 : 0) + (current && pressOnHighlight ? 1 : 0)];
    if (look != nullptr) {
        target->CopyImage(x + highlightRect.left, r.highlightY + s, look, nullptr, COPY_TRANSPARENT, nullptr);
    }
    const int32_t numberHeight = HeightOf(numberFont.get());
    for (int32_t k = 0; k < r.levelCount && k < MENU_MAX_LEVELS; ++k) {
        const int32_t y = r.rowY[k] + s;
        if (starMask != nullptr) {
            for (int i = 0; i < 5; ++i) {
                // A locked level shows the lock in all five places. An open level with 3 stars
                // shows three earned and two empty ones.
                Surface* star = !r.unlocked[k] ? starImages[3] : (i < r.stars[k] ? starImages[0] : starImages[1]);
                // The stars of the last game are laid over the first starsWon places, on the level
                // last played.
                if (k == r.lastPlayedLevel && i < r.starsWon && r.unlocked[k]) {
                    star = starImages[2];
                }
                if (star != nullptr) {
                    target->CopyImageWithAlpha(x + starX[i], y, star, nullptr, starMask, nullptr, 0, nullptr);
                }
            }
        }
        if (numberFont) {
            WCHAR number[8];
            WSPrintf(number, 8, u"%d", k + 1);
            // Centres the number on the middle of the star row: half the star's height down and
            // half the glyph's height back up.
            target->DrawBitmapText(x + numberCentreX, y + rows.starHeight / 2 - numberHeight / 2, number,
                                   numberFont.get(), TEXT_CENTER, 0, 0, nullptr);
        }
    }
}

void NewMenuController::DrawCompletionStatus(Surface* target, int32_t x, int32_t game)
{
    const GameDetailsRecord& r = records[ClampGame(game)];
    const int32_t percent = CompletionPercent(r);
    // A game waiting for removal already looks like no favourite, though the list still holds it.
    const bool favourite = favourites.Is(game) && pendingRemoval != game;
    for (int i = 0; i < 3; ++i) {
        const DetailsButton& b = detailsButtons[i];
        // A pressed look belongs to the current page alone; a neighbour has another x and is drawn
        // unpressed.
        const bool pressed = detailsButtonPressed == i + 1 && x == -(carousel.offset % (pageWidth > 0 ? pageWidth : 1));
        Surface* look = pressed ? b.pressed : b.up;
        if (i == 1) {
            look = pressed ? (favourites.Is(game) ? b.pressedOn : b.pressed) : (favourite ? b.upOn : b.up);
        }
        if (look != nullptr) {
            target->CopyImage(x + b.place.x, b.place.y, look, nullptr, COPY_TRANSPARENT, nullptr);
        }
        if (detailsFont && b.label[0] != 0) {
            target->DrawBitmapText(x + b.place.x + b.width / 2, b.place.y + b.height, b.label.data(), detailsFont.get(),
                                   TEXT_CENTER, 0, 0, nullptr);
        }
    }
    const DetailsButton& status = detailsButtons[0];
    // The ring and the percentage are centred on the status image, so without it there is no place
    // for them.
    if (status.up == nullptr) {
        return;
    }
    const int32_t w = status.up->GetWidth();
    const int32_t cx = x + status.place.x + w / 2;
    const int32_t cy = status.place.y + status.up->GetHeight() / 2;
    if (ringMarker != nullptr && ringMarkerMask != nullptr) {
        // The marker's centre lies on a circle one pixel inside the image: a width of 60 gives a
        // radius of 29. Half the marker's size is then taken off to get its corner.
        const POINT m = RingMarkerCentre(percent, cx, cy, w / 2 - 1);
        target->CopyImageWithAlpha(m.x - ringMarker->GetWidth() / 2, m.y - ringMarker->GetHeight() / 2, ringMarker,
                                   nullptr, ringMarkerMask, nullptr, 0, nullptr);
    }
    if (percentFont) {
        WCHAR text[8];
        WSPrintf(text, 8, u"%d%%", percent);
        target->DrawBitmapText(cx, cy - HeightOf(percentFont.get()) / 2 - 2, text, percentFont.get(), TEXT_CENTER, 0, 0,
                               nullptr);
    }
}

int NewMenuController::DrawGamePicture(Surface* target, LONG, const ControlRect*)
{
    NewMenuController* m = screensOwner;
    if (m == nullptr || target == nullptr) {
        return 0;
    }
    // The picture keeps a fixed place and doesn't slide with the pages; it changes when
    // ScrollCarousel changes the current game.
    Surface* picture = m->records[ClampGame(m->currentGame)].picture;
    if (picture != nullptr) {
        target->CopyImage(m->picturePosition.x, m->picturePosition.y, picture, nullptr, COPY_TRANSPARENT, nullptr);
    }
    return 0;
}

int NewMenuController::DrawGuideBox(Surface* target, LONG, const ControlRect*)
{
    if (screensOwner != nullptr && target != nullptr) {
        screensOwner->DrawGuide(target);
    }
    return 0;
}

void NewMenuController::DrawGuide(Surface* target)
{
    if (!guideShown || guide.boxHeight == 0) {
        return;
    }
    // The counter stops at 4, where the shake is over, until ShowGuide(1) sets it back to 0. The
    // offset moves the frame, the fill and the text together.
    const int32_t dy = GuideShake(shakeCounter);
    if (shakeCounter < 4) {
        ++shakeCounter;
    }
    const int32_t X = guideX;
    const int32_t W = guideWidth;
    const int32_t Y = guide.boxY + dy;
    const int32_t H = guide.boxHeight;
    const int32_t cw = cornerWidth;
    const int32_t ch = cornerHeight;
    const POINT corners[4] = {{X, Y}, {X + W - cw, Y}, {X, Y + H - ch}, {X + W - cw, Y + H - ch}};
    for (int i = 0; i < 4; ++i) {
        if (cornerImages[i] != nullptr && cornerMasks[i] != nullptr) {
            target->CopyImageWithAlpha(corners[i].x, corners[i].y, cornerImages[i], nullptr, cornerMasks[i], nullptr, 0,
                                       nullptr);
        }
    }
    const RECT fill = {X + cw, Y + ch, X + W - cw, Y + H - ch};
    if (fill.right > fill.left && fill.bottom > fill.top) {
        target->FillRectangle(&fill, guideFill, 0, nullptr);
    }
    const int32_t sideRows = H - 2 * ch;
    for (int i = 0; i < 2; ++i) {
        Surface* edge = edgeImages[i];
        if (edge == nullptr || edgeMasks[i] == nullptr || sideRows <= 0) {
            continue;
        }
        const int32_t ih = edge->GetHeight();
        // The upright edges are cropped from their lower end. An image 200 high for 80 rows uses
        // rows 120 to 199; a shorter image is drawn whole and not stretched.
        const RECT src = {0, ih - sideRows > 0 ? ih - sideRows : 0, edge->GetWidth(), ih};
        target->CopyImageWithAlpha(i == 0 ? X : X + W - cw, Y + ch, edge, &src, edgeMasks[i], &src, 0, nullptr);
    }
    const int32_t columns = W - 2 * cw;
    for (int i = 2; i < 4; ++i) {
        Surface* edge = edgeImages[i];
        if (edge == nullptr || edgeMasks[i] == nullptr || columns <= 0) {
            continue;
        }
        const int32_t iw = edge->GetWidth();
        // The level edges are cropped from the right and leave out the image's last column: 200
        // wide for 120 columns uses columns 79 to 198.
        const RECT src = {iw - columns - 1 > 0 ? iw - columns - 1 : 0, 0, iw - 1, edge->GetHeight()};
        target->CopyImageWithAlpha(X + cw, i == 2 ? Y : Y + H - ch, edge, &src, edgeMasks[i], &src, 0, nullptr);
    }
    if (!guideFont) {
        return;
    }
    // Lines stand two pixels closer than the glyph height, so 16 gives 14. An empty line isn't
    // drawn but keeps its space.
    const int32_t step = HeightOf(guideFont.get()) - 2;
    for (int32_t i = 0; i < guide.lineCount; ++i) {
        if (guide.lines[i][0] != 0) {
            target->DrawBitmapText(X + cw, guide.boxY + ch / 2 + dy + i * step, guide.lines[i].data(), guideFont.get(),
                                   0, 0, 0, nullptr);
        }
    }
}

int NewMenuController::DrawStatistics(Surface* target, LONG, const ControlRect*)
{
    if (screensOwner != nullptr && target != nullptr) {
        screensOwner->DrawTrophy(target);
    }
    return 0;
}

void NewMenuController::DrawTrophyGraph(Surface* target, int page, int32_t offsetX)
{
    const bool week = page == 0;
    const int32_t count = week ? 7 : 30;
    const int32_t* shown = week ? trophy.graph7.shown.data() : trophy.graph30.shown.data();
    const int32_t maxIndex = week ? trophy.graph7.maxIndex : trophy.graph30.maxIndex;
    const int32_t minIndex = week ? trophy.graph7.minIndex : trophy.graph30.minIndex;
    const std::array<Surface*, 3>& images = week ? bar7Images : bar30Images;
    const POINT area = week ? bar7Area : bar30Area;
    const int32_t step = week ? bar7Step : bar30Step;
    for (int32_t i = 0; i < count; ++i) {
        // When one bar is both highest and lowest, the highest look wins.
        Surface* bar = i == maxIndex ? images[2] : (i == minIndex ? images[1] : images[0]);
        if (bar == nullptr) {
            continue;
        }
        const int32_t ih = bar->GetHeight();
        // The shown value is a percentage of the bar image's height. An image 80 high at 50 gives
        // 40, so the bar starts 40 pixels down and the lower ends of the bars line up. A height of
        // 1 or less would leave no rows to copy.
        const int32_t h = ih * shown[i] / 100;
        if (h <= 1) {
            continue;
        }
        const RECT src = {0, 0, bar->GetWidth(), h - 1};
        target->CopyImage(area.x + offsetX + i * step, area.y + ih - h, bar, &src, COPY_TRANSPARENT, nullptr);
    }
}

void NewMenuController::DrawTrophy(Surface* target)
{
    for (int p = 0; p < 2; ++p) {
        const int32_t px = p == 0 ? page1X : page2X;
        if (pageImages[p] != nullptr) {
            target->CopyImage(px, panelY, pageImages[p], nullptr, COPY_TRANSPARENT, nullptr);
        }
        if (overlayImages[p] != nullptr) {
            target->CopyImage(px + overlayOffset.x, panelY + overlayOffset.y, overlayImages[p], nullptr,
                              COPY_TRANSPARENT, nullptr);
        }
    }
    // During the entering slide just the panels are drawn, so the bars also don't begin to grow
    // before the title bar is in place.
    if (trophyState == MENU_ENTERING) {
        return;
    }
    // The text places were measured for the first panel at rest. The shift carries them along with
    // a drag, and the second panel adds one page width.
    const int32_t shift = page1X - panelRestX;
    for (int p = 0; p < 2; ++p) {
        const int32_t dx = shift + p * pageWidth;
        if (graphFont) {
            target->DrawBitmapText(descriptionPlace.x + dx, descriptionPlace.y, graphDescriptions[p].data(),
                                   graphFont.get(), TEXT_CENTER, 0, 0, nullptr);
        }
        if (smallFont) {
            target->DrawBitmapText(zeroLabelPlace.x + dx, zeroLabelPlace.y, u"0%", smallFont.get(), TEXT_RIGHT, 0, 0,
                                   nullptr);
            target->DrawBitmapText(maxLabelPlace.x + dx, maxLabelPlace.y, maxLabels[p].data(), smallFont.get(),
                                   TEXT_RIGHT, 0, 0, nullptr);
        }
    }
    if (titleFont) {
        const WCHAR* name = categoryNames[trophy.category].data();
        target->DrawBitmapText(categoryPlace.x, categoryPlace.y, name, titleFont.get(), TEXT_CENTER, 0, 0, nullptr);
    }
    // A graph whose maximum is 1 gets no bars, and its animation is ended here because Grow isn't
    // called for it. Otherwise each drawing grows the bars by one step.
    if (trophy.graph7.max == 1) {
        trophy.graph7.animating = 0;
    } else {
        trophy.graph7.Grow();
        DrawTrophyGraph(target, 0, shift);
    }
    if (trophy.graph30.max == 1) {
        trophy.graph30.animating = 0;
    } else {
        trophy.graph30.Grow();
        DrawTrophyGraph(target, 1, shift + pageWidth);
    }
    if (trophyDot != nullptr && trophyDotShown != nullptr) {
        const int32_t w = trophyDotShown->GetWidth();
        // The dot follows the panel nearer to rest, so it changes over in the middle of a drag.
        // The category name above and the figures below don't move with the panels.
        const int32_t d1 = page1X - panelRestX;
        const int32_t d2 = page2X - panelRestX;
        const bool first = (d1 < 0 ? -d1 : d1) <= (d2 < 0 ? -d2 : d2);
        target->CopyImage(pageWidth / 2 - w, trophyDotsY, first ? trophyDotShown : trophyDot, nullptr, COPY_TRANSPARENT,
                          nullptr);
        target->CopyImage(pageWidth / 2, trophyDotsY, first ? trophyDot : trophyDotShown, nullptr, COPY_TRANSPARENT,
                          nullptr);
    }
    if (statFont) {
        const WCHAR* values[4] = {trophy.unlockedText.data(), trophy.masteredText.data(), trophy.timeText.data(),
                                  trophy.percentText.data()};
        CopyEffects faint;
        faint.opacity = LABEL_OPACITY;
        for (int i = 0; i < 4; ++i) {
            target->DrawBitmapText(statX, statY[i], statLabels[i].data(), statFont.get(), 0, 0, COPY_OPACITY, &faint);
            target->DrawBitmapText(valueRight, statY[i], values[i], statFont.get(), TEXT_RIGHT, 0, 0, nullptr);
        }
    }
    if (titleFont) {
        LONG tx = 0;
        LONG ty = 0;
        // Read at every drawing, because the title control belongs to the sliding set and its
        // place changes while the screen leaves.
        forms->GetControlPosition(currentForm, TROPHY_TITLE, &tx, &ty);
        target->DrawBitmapText(tx, ty, trophyTitle.data(), titleFont.get(), 0, 0, 0, nullptr);
    }
}
