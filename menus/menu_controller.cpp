// The menu controller: life cycle, screen opening and closing, key and stylus routing, the per-frame step with
// key repeat and grid inertia, Main's list slides, its lists and favourites, and the draw callbacks.
#include "menus/menu_controller.h"

#include <iterator>
#include <new>

#include "app/module_table.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/form_resource.h"
#include "forms/resource_pack.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/window.h"

// Runs the menu screens as forms of a FormManager, one open at a time: requestedForm names the
// form to open next, currentForm the one last set up, and screenOpen tells whether it is still
// open. UpdateFrame opens the first screen and then steps transitions, key repeat, grid motion and
// the flying icon. Input handlers route by the open form and mostly act while its state is
// MENU_IDLE. Choosing a grid item flies its icon, then opens another form; leaving that form
// reopens Main. Images are borrowed from the form's sprites and dropped in CloseScreen. Init must
// come before the rest.
static_assert(MENU_GAME_COUNT == GAME_COUNT, "one favourite flag per game");
static_assert(MENU_FAVOURITES_BLOCK_SIZE == FAVOURITES_BLOCK_SIZE, "the favourites block as the file holds it");

namespace {

constexpr const char* MAIN_SECTION = "NewMenu_Main";
constexpr DWORD ALIGN_LEFT_MIDDLE = WIDGET_ALIGN_LEFT | WIDGET_ALIGN_MIDDLE;
constexpr DWORD ALIGN_CENTRE_MIDDLE = WIDGET_ALIGN_CENTRE | WIDGET_ALIGN_MIDDLE;
// The key colour BuildFont passes on for the font strips taken from the forms.
constexpr COLORREF FONT_KEY = 0xFF00FF;
// Spacing of the pictures in the icon sprite: game 3 is found at time 1500.
constexpr DWORD ICON_TICKS = 500;
// Start of the option icons in the same sprite; 22000 / 500 puts the first one at picture position
// 44, counted from 0.
constexpr DWORD OPTION_ICONS_TIME = 22000;

// A draw callback has no argument of its own: it reaches the controller that Init set up.
NewMenuController* activeMenus = nullptr;

// Adapter for SplitCaption, which passes the font as an untyped pointer. A null font or a failed
// measurement counts as width 0.
int32_t MeasureCaption(const void* font, const WCHAR* text)
{
    int32_t width = 0;
    if (font == nullptr || static_cast<const BitmapFont*>(font)->MeasureText(text, &width) != 0) {
        return 0;
    }
    return width;
}

int32_t FontHeight(const BitmapFont* font)
{
    return font != nullptr ? font->GetMetrics().glyphHeight : 0;
}

}  // namespace

const WCHAR* TrainerMenuServices::GetText(const char* section, const char* key)
{
    // A missing text becomes an empty string, so callers can copy or show the result without a
    // null test.
    const WCHAR* text = app->GetText(section, key);
    return text != nullptr ? text : u"";
}

void TrainerMenuServices::RegisterIntVariable(const WCHAR* name, const WCHAR* format, const int32_t* value)
{
    app->RegisterIntVariable(name, format, value);
}

const WCHAR* TrainerMenuServices::GetGlyphTable()
{
    return app->GetGlyphTable();
}

int TrainerMenuServices::GetDisplayVariant()
{
    return app->GetDisplayVariant();
}

int TrainerMenuServices::GetProfileSlot()
{
    return app->GetProfileSlot();
}

const ModuleInfo* TrainerMenuServices::GetModuleInfo(int32_t gameIndex)
{
    return app->GetModuleInfo(gameIndex);
}

void TrainerMenuServices::StartPlan(int trainingList, int gameIndex, int n)
{
    app->StartPlan(trainingList, gameIndex, n);
}

int TrainerMenuServices::SaveProfile(int createFile)
{
    return app->SaveProfile(createFile);
}

void TrainerMenuServices::Quit()
{
    app->Quit();
}

void TrainerMenuServices::SetProfileSlot(int slot)
{
    app->SetProfileSlot(slot);
}

int TrainerMenuServices::LoadProfile(int readIndex)
{
    return app->LoadProfile(readIndex);
}

const ModuleProgress* TrainerMenuServices::GetModuleProgress(int32_t gameIndex)
{
    return app->GetModuleProgress(gameIndex);
}

int32_t TrainerMenuServices::GetNthAvailableLevel(int32_t gameIndex, int32_t n)
{
    return app->GetNthAvailableLevel(gameIndex, n);
}

int TrainerMenuServices::ModuleHasCategory(int32_t gameIndex, int32_t mask)
{
    return app->ModuleHasCategory(gameIndex, mask);
}

void TrainerMenuServices::GetSeriesSummary(MenuSeriesSummary* out)
{
    // The name and the time text come along; the guide reads only the counts.
    WCHAR name[MODULE_TEXT_SIZE] = {};
    WCHAR timeText[32] = {};
    uint32_t best = 0;
    *out = MenuSeriesSummary{};
    // The result was reset just above, so a count the call does not write keeps its default.
    app->GetModuleSummary(name, timeText, &out->correct, &out->answers, &out->percent, &best);
}

int32_t TrainerMenuServices::GetHistoryAverage(int n, int category, int32_t* out)
{
    return app->GetHistoryAverage(n, category, out);
}

int32_t TrainerMenuServices::GetCategoryPercent(int category)
{
    return app->GetCategoryPercent(category);
}

uint32_t TrainerMenuServices::GetCategoryTime(int category)
{
    return app->GetCategoryTime(category);
}

NewMenuController::NewMenuController() = default;

NewMenuController::~NewMenuController()
{
    // Another controller may have been initialised since; its registration must survive this one's
    // end.
    if (activeMenus == this) {
        activeMenus = nullptr;
    }
}

int NewMenuController::Init(TrainerApp* trainerApp, FormManager* formManager, GraphicsContext* context)
{
    // The controller owns this adapter, and a second Init replaces it. If the allocation fails,
    // the null pointer goes on to the other Init, which accepts it and falls back to display
    // variant 1.
    ownServices.reset(new (std::nothrow) TrainerMenuServices(trainerApp));
    return Init(ownServices.get(), formManager, context);
}

// Opens nothing itself: it names Main as the requested form, and the first UpdateFrame does the
// opening. The services, forms and context are kept as plain pointers, so they must outlive the
// controller's use of them.
int NewMenuController::Init(MenuServices* services, FormManager* formManager, GraphicsContext* context)
{
    app = services;
    forms = formManager;
    graphics = context;
    displayVariant = app != nullptr ? app->GetDisplayVariant() : 1;
    requestedForm = MainForm();
    captionFont.reset();
    softKeyFont.reset();
    pendingGuide = 0;
    reopenAfterGame = 0;
    firstDisplay = 0;
    gridMoving = 0;
    const bool large = displayVariant == 0 || displayVariant == 4;
    // Variants 0 and 4 use doubled drag distances, 30 and 60 pixels instead of 15 and 30.
    dragThreshold = large ? 30 : 15;
    wideDragThreshold = large ? 60 : 30;
    if (app != nullptr) {
        // The addresses of the two counters are handed over, not their present values.
        app->RegisterIntVariable(u"DQuestions", u"%d", &questionsShown);
        app->RegisterIntVariable(u"DCorrAnswers", u"%d", &correctAnswersShown);
    }
    favourites.Clear();
    listMode = MENU_LIST_ALL;
    activeMenus = this;
    return 1;
}

void NewMenuController::Shutdown()
{
    captionFont.reset();
    softKeyFont.reset();
    ClearGuideLines();
    CloseScreen();
    graphFont.reset();
    smallFont.reset();
    titleFont.reset();
    statFont.reset();
    // Cleared after the screen is closed; the draw callbacks test for null and then draw nothing.
    if (activeMenus == this) {
        activeMenus = nullptr;
    }
}

void NewMenuController::RequestFirstTimeGuide(int flag)
{
    // A zero flag leaves an earlier request standing.
    if (flag != 0) {
        pendingGuide = 2;
    }
}

void NewMenuController::ShowControl(LONG control, DWORD on)
{
    if (forms != nullptr) {
        forms->SetControlVisible(currentForm, control, on);
    }
}

int NewMenuController::HitControl(int32_t x, int32_t y, LONG form, LONG control)
{
    ControlRect r;
    if (forms == nullptr || forms->GetControlRect(form, control, &r) != 1) {
        return 0;
    }
    // Both edges count as inside: a control at x = 10 with width 20 takes hits from 10 to 30.
    // Controls that touch can therefore both claim a pixel, and the order of the callers' tests
    // decides.
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height ? 1 : 0;
}

// Returns a font the caller owns, or null when the strip, the context, the memory or a build step
// is missing. The callers here put it straight into an owning pointer. The forms pointer must be
// set and the current form open.
BitmapFont* NewMenuController::BuildFont(LONG control, const WCHAR* order, uint32_t flags)
{
    Sprite* sprite = forms->GetControlContent(currentForm, control);
    Surface* strip = sprite != nullptr ? sprite->GetCurrentImage() : nullptr;
    if (strip == nullptr || graphics == nullptr) {
        return nullptr;
    }
    std::unique_ptr<BitmapFont> font(new (std::nothrow) BitmapFont(graphics));
    const int32_t noSpacing = 0;
    // The tests stop at the first failure and keep the needed order: the strip is copied into the
    // font before glyphs are cut from it. A null order means the services' own glyph table.
    if (!font || font->CreateCopy(strip) != 0 ||
        font->BuildFromStrip(order != nullptr ? order : app->GetGlyphTable(), FONT_KEY, flags, &noSpacing) != 0 ||
        !font->HasMetrics()) {
        return nullptr;
    }
    return font.release();
}

// Closes what is open, then opens requestedForm and runs its set-up. A non-zero reset starts
// Main's grid from its first item; 0 keeps the list and selection. On failure 0 is returned with
// no screen open, so a caller that needs one must request another form.
int NewMenuController::OpenScreen(int reset)
{
    if (screenOpen != 0) {
        CloseScreen();
    }
    leftCaptionShown = 0;
    if (forms == nullptr || app == nullptr || forms->OpenForm(requestedForm) != 1) {
        return 0;
    }
    screenOpen = 1;
    if (requestedForm == MainForm()) {
        SetUpMain(reset);
    } else if (requestedForm == DetailsForm()) {
        SetUpDetails(reset);
    } else if (requestedForm == TrophyForm()) {
        SetUpTrophy();
    } else if (requestedForm == AboutForm()) {
        SetUpAbout();
    } else if (requestedForm == ProfilesForm()) {
        SetUpProfiles();
    } else {
        // A form without a set-up of its own is just made current and shown.
        currentForm = requestedForm;
        forms->SetFormVisible(currentForm, 1);
    }
    return 1;
}

// Leaves currentForm as it was, so later code has to test screenOpen too before taking the form as
// open.
void NewMenuController::CloseScreen()
{
    if (forms != nullptr && currentForm != 0) {
        forms->CloseForm(currentForm);
    }
    // Fonts go with the form whose strips they came from. LayoutGrid builds its two again because
    // it finds them null.
    if (currentForm == MainForm()) {
        captionFont.reset();
        softKeyFont.reset();
    }
    if (currentForm == DetailsForm()) {
        numberFont.reset();
        detailsFont.reset();
        percentFont.reset();
        guideFont.reset();
    }
    if (forms != nullptr) {
        // Drops the decoded sprites, after which the image pointers cleared below must not be
        // used.
        forms->ResetSprites();
    }
    screenOpen = 0;
    // The images below belonged to the sprites just dropped; every opening takes them again.
    for (MenuGridItem& item : grid.items) {
        item.icon = nullptr;
    }
    barImage = nullptr;
    dotImage = nullptr;
    dotShownImage = nullptr;
    highlightImage = nullptr;
    highlightMask = nullptr;
    flyingIcon = nullptr;
    for (GameDetailsRecord& r : records) {
        r.picture = nullptr;
    }
    highlightImages.fill(nullptr);
    selectionBar = nullptr;
    starImages.fill(nullptr);
    starMask = nullptr;
    detailsButtons = {};
    ringMarker = nullptr;
    ringMarkerMask = nullptr;
    cornerImages.fill(nullptr);
    cornerMasks.fill(nullptr);
    edgeImages.fill(nullptr);
    edgeMasks.fill(nullptr);
    pageImages[0] = pageImages[1] = nullptr;
    overlayImages[0] = overlayImages[1] = nullptr;
    bar7Images.fill(nullptr);
    bar30Images.fill(nullptr);
    trophyDot = nullptr;
    trophyDotShown = nullptr;
}

void NewMenuController::SetUpMain(int reset)
{
    const LONG f = requestedForm;
    currentForm = f;
    // Start from a hidden state; the steps below and the list functions show what the present list
    // and profile need.
    for (LONG c : {9, 4, 3, 2, 6, 7, 12, 23, 24, 25, 26, 27, 15, 8, 34, 35, 37, 36}) {
        forms->SetControlVisible(f, c, 0);
    }
    forms->AddFontTextWidget(f, MAIN_TITLE, MAIN_TITLE_STRIP, ALIGN_LEFT_MIDDLE, app->GetGlyphTable());
    forms->SetControlText(f, MAIN_TITLE, MENU_MAIN_TITLE, 0);

    ControlRect r;
    // The page is one pixel larger than the backdrop's stated size each way, so a width of 239
    // gives a page of 240. Badge placing, the bar fill and the page dots below use these sizes, so
    // they are read first.
    if (forms->GetControlRect(f, MAIN_BACKDROP, &r) == 1) {
        pageWidth = r.width + 1;
        pageHeight = r.height + 1;
        backdropOrigin = {r.x, r.y};
    }
    backdropColour = MENU_BACKDROP_COLOUR;
    forms->SetControlDrawCallback(f, MAIN_BACKDROP, DrawMenuBackdrop);
    forms->SetControlVisible(f, MAIN_BACKDROP, 1);

    const int slot = app->GetProfileSlot();
    PlaceProfileBadge(slot, f, MAIN_CLOSE, MAIN_CLOSE_PRESSED, MAIN_BADGE_1, MAIN_BADGE_2);
    PlaceProfileBadge(slot, f, MAIN_BACK, MAIN_BACK_PRESSED, MAIN_BADGE_1, MAIN_BADGE_2);

    barImage = nullptr;
    barRect = {};
    if (forms->GetControlRect(f, MAIN_SOFT_BAR, &r) == 1) {
        Sprite* bar = forms->GetControlContent(f, MAIN_SOFT_BAR);
        barImage = bar != nullptr ? bar->GetCurrentImage() : nullptr;
        barY = r.y;
        // The strip from under the bar image down to the page's end. It is empty when the image
        // already reaches the bottom, and DrawBar then skips it.
        barRect = {0, r.y + r.height, r.width, pageHeight};
    }
    forms->SetControlDrawCallback(f, MAIN_SOFT_BAR, DrawSoftKeyBar);
    forms->SetControlVisible(f, MAIN_SOFT_BAR, 1);

    Sprite* dot = forms->GetControlContent(f, MAIN_DOT_SHOWN);
    dotShownImage = dot != nullptr ? dot->GetCurrentImage() : nullptr;
    dot = forms->GetControlContent(f, MAIN_DOT);
    dotImage = dot != nullptr ? dot->GetCurrentImage() : nullptr;
    LONG dotX = 0;
    LONG dotY = 0;
    forms->GetControlPosition(f, MAIN_DOT_SHOWN, &dotX, &dotY);
    dotsY = dotY;

    gridMoving = 0;
    heldDirection = MENU_HELD_NONE;
    velocity = 0;
    if (reset) {
        grid.selectedItem = 0;
    }
    pressedItem = 0;
    dragged = 0;
    pressInGrid = 0;
    leftPressed = 0;
    rightPressed = 0;
    // Set before LayoutGrid, which ends by starting a slide-in and so changes this state again.
    mainState = MENU_IDLE;

    LONG titleX = 0;
    LONG titleY = 0;
    forms->GetControlPosition(f, MAIN_TITLE_BAR, &titleX, &titleY);
    // Read while the freshly opened form still has its title in place; the zoom moves the title
    // set and uses this value to find the way back.
    titleRestY = titleY;

    forms->SetControlDrawCallback(f, MAIN_GRID, DrawGameGrid);
    forms->SetControlVisible(f, MAIN_GRID, 1);
    // Has to precede the caption placing below: it builds softKeyFont, whose height centres the
    // left caption.
    LayoutGrid(reset);

    forms->AddFontTextWidget(f, MAIN_LEFT_CAPTION, MAIN_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, app->GetGlyphTable());
    forms->AddFontTextWidget(f, MAIN_RIGHT_CAPTION, MAIN_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, app->GetGlyphTable());

    // The left caption is painted by DrawBar so that it can be dimmed. Its text is kept here, and
    // the control itself is given an empty string further down.
    WStrCopy(leftCaption.data(), leftCaption.size(), app->GetText(MAIN_SECTION, "ButtonLeft"));
    leftCaptionShown = 1;
    if (forms->GetControlRect(f, MAIN_LEFT_CAPTION, &r) == 1) {
        leftCaptionPlace = {r.x + r.width / 2, r.y + r.height / 2 - FontHeight(softKeyFont.get()) / 2};
    }
    forms->SetControlText(f, MAIN_LEFT_CAPTION, u"", 0);
    forms->SetControlText(f, MAIN_RIGHT_CAPTION, app->GetText(MAIN_SECTION, "ButtonRight"), 0);
    LONG restX = 0;
    LONG restY = 0;
    forms->GetControlPosition(f, MAIN_RIGHT_CAPTION, &restX, &restY);
    // The reference for pressed captions: they are placed at this height plus 2 and return to
    // exactly this height.
    softButtonRestY = restY;
    // The list's captions: the set-up above names those of the all-exercises list, and a reopening may find the
    // favourites or the options shown.
    UpdateListSoftKeys();
    highlightOn = 1;
    forms->SetFormVisible(f, 1);
}

// Puts the close button at the right edge, or left of the badge for profiles 1 and 2. On a page
// 240 wide with a button of 30 and a badge of 20, the button goes to x = 210 without a badge, or
// to 190 with the badge at 220. It needs pageWidth, so the backdrop must have been measured.
void NewMenuController::PlaceProfileBadge(int profile, LONG form, LONG button, LONG buttonPressed, LONG badge1,
                                          LONG badge2)
{
    if (forms == nullptr) {
        return;
    }
    forms->SetControlVisible(form, badge1, 0);
    forms->SetControlVisible(form, badge2, 0);
    ControlRect b;
    if (forms->GetControlRect(form, button, &b) != 1) {
        return;
    }
    if (profile == 0) {
        forms->SetControlPosition(form, button, pageWidth - b.width, 0);
        forms->SetControlPosition(form, buttonPressed, pageWidth - b.width, 0);
        return;
    }
    const LONG badge = profile == 1 ? badge1 : (profile == 2 ? badge2 : -1);
    ControlRect g;
    // A profile without a badge, or a badge missing from the form, leaves the button where it was.
    if (badge == -1 || forms->GetControlRect(form, badge, &g) != 1) {
        return;
    }
    forms->SetControlVisible(form, badge, 1);
    forms->SetControlPosition(form, button, pageWidth - g.width - b.width, 0);
    forms->SetControlPosition(form, buttonPressed, pageWidth - g.width - b.width, 0);
    forms->SetControlPosition(form, badge, pageWidth - g.width, 0);
}

void NewMenuController::StartGame(int32_t gameIndex, int32_t levelPosition)
{
    // The menus let go of their form before the plan starts. requestedForm is untouched, and with
    // reopenAfterGame set UpdateFrame opens it again, without a reset, the next time it finds
    // started at 0.
    CloseScreen();
    if (app != nullptr) {
        app->StartPlan(0, gameIndex, levelPosition);
    }
    reopenAfterGame = 1;
}

// The grid and its lists.

void NewMenuController::LayoutGrid(int reset)
{
    const LONG f = currentForm;
    ControlRect view;
    ControlRect icon;
    Sprite* icons = forms->GetControlContent(f, MAIN_ICONS);
    if (icons != nullptr && forms->GetControlRect(f, MAIN_GRID, &view) == 1 &&
        forms->GetControlRect(f, MAIN_ICONS, &icon) == 1) {
        // Cell sizes come from the icon control and the grid control together. If either is
        // missing, the default geometry is stored instead.
        grid.geometry =
            ComputeGridGeometry(view.x, view.y, view.width, view.height, icon.width, icon.height, displayVariant);
    } else {
        grid.geometry = GridGeometry{};
    }
    highlightImage = nullptr;
    highlightMask = nullptr;
    ControlRect h;
    Sprite* highlight = forms->GetControlContent(f, MAIN_HIGHLIGHT);
    if (highlight != nullptr && forms->GetControlRect(f, MAIN_HIGHLIGHT, &h) == 1) {
        // Rewound first so that image and mask are both those of time 0.
        highlight->SetTime(0);
        highlightImage = highlight->GetCurrentImage();
        highlightMask = highlight->GetCurrentMask();
        highlightWidth = h.width;
        highlightHeight = h.height;
    }
    // Built before the lists are filled, because FillItem measures names with captionFont to split
    // them into two lines.
    if (!captionFont) {
        captionFont.reset(BuildFont(MAIN_CAPTION_STRIP));
    }
    if (!softKeyFont) {
        softKeyFont.reset(BuildFont(MAIN_SOFT_STRIP));
    }
    if (reset) {
        // Old icons, captions and positions go before the fresh layout; the stored page offset
        // returns to the first page.
        grid.items.fill(MenuGridItem{});
        grid.LayoutFresh();
        grid.Select(0);
        gridPageOffset = grid.geometry.cellMargin;
    } else {
        grid.Select(grid.selectedItem);
    }
    // An empty favourites list falls through to the full list, since ShowFavourites would return
    // without filling anything.
    if (listMode == MENU_LIST_FAVOURITES && favourites.count > 0) {
        ShowFavourites();
    } else if (listMode == MENU_LIST_OPTIONS) {
        ShowOptions();
    } else {
        ShowAllModules();
    }
}

// Fills one grid slot and leaves its position alone. The slot is the place in the list, while
// index is the game or option it stands for; the two differ in the favourites list. If no picture
// is found, the icon stays null and DrawGrid passes over the item.
void NewMenuController::FillItem(int32_t slot, DWORD time, int32_t index, const WCHAR* name)
{
    MenuGridItem& item = grid.items[slot];
    item.icon = nullptr;
    Sprite* icons = forms != nullptr ? forms->GetControlContent(currentForm, MAIN_ICONS) : nullptr;
    if (icons != nullptr && icons->SetTime(time) == 0) {
        item.icon = icons->GetCurrentImage();
        COLORREF key = 0;
        // The picture's top-left pixel supplies its transparent colour, so that corner must be
        // background.
        if (item.icon != nullptr && item.icon->ReadPixel(0, 0, &key) == 0) {
            item.icon->SetTransparentColor(key);
        }
    }
    item.index = index;
    // Without a font there is no measuring function to pass, and SplitCaption gets null for it.
    SplitCaption(name, captionFont ? MeasureCaption : nullptr, captionFont.get(), grid.geometry.iconWidth,
                 item.caption1.data(), item.caption2.data());
}

void NewMenuController::FillModulesGrid()
{
    for (int32_t i = 0; i < MENU_GAME_COUNT; ++i) {
        const ModuleInfo* info = app->GetModuleInfo(i);
        FillItem(i, static_cast<DWORD>(i) * ICON_TICKS, i, info != nullptr ? info->name.data() : u"");
    }
    grid.count = MENU_GAME_COUNT;
}

void NewMenuController::FillFavouritesGrid()
{
    int32_t n = 0;
    for (int32_t i = 0; i < MENU_GAME_COUNT; ++i) {
        // Favourites are packed in game order: with games 2 and 5 marked, slots 0 and 1 hold
        // indices 2 and 5 and take their icons from times 1000 and 2500.
        if (favourites.Is(i)) {
            const ModuleInfo* info = app->GetModuleInfo(i);
            FillItem(n++, static_cast<DWORD>(i) * ICON_TICKS, i, info != nullptr ? info->name.data() : u"");
        }
    }
    grid.count = n;
    // Slots left over from a longer list are emptied from the new end on.
    grid.ClearFrom(n);
}

void NewMenuController::FillOptionsGrid()
{
    static const char* const keys[MENU_OPTION_COUNT] = {"Option1Text", "Option2Text", "Option3Text"};
    for (int32_t k = 0; k < MENU_OPTION_COUNT; ++k) {
        WCHAR name[MENU_CAPTION1_SIZE];
        WStrCopy(name, MENU_CAPTION1_SIZE, app->GetText(MAIN_SECTION, keys[k]));
        // The icon times are 22000, 22500 and 23000, and the index 0 to 2 later selects the screen
        // to open.
        FillItem(k, OPTION_ICONS_TIME + static_cast<DWORD>(k) * ICON_TICKS, k, name);
    }
    grid.count = MENU_OPTION_COUNT;
    grid.ClearFrom(MENU_OPTION_COUNT);
}

void NewMenuController::ShowAllModules()
{
    listMode = MENU_LIST_ALL;
    // Filled before the transition starts, which works out its starting offset from grid.count.
    FillModulesGrid();
    ShowControl(MAIN_BACK, 0);
    UpdateListSoftKeys();
    StartTransition(MENU_LIST_SLIDING_IN);
    // Comes after StartTransition, which scrolls the items to the first page; this puts the list
    // back on the page recorded by OnLeftSoftKey.
    grid.LayoutAt(gridPageOffset);
    grid.KeepSelectionInList();
}

void NewMenuController::ShowFavourites()
{
    // Returns before listMode changes, so the list on view stays consistent when there are no
    // favourites.
    if (favourites.count <= 0) {
        return;
    }
    listMode = MENU_LIST_FAVOURITES;
    FillFavouritesGrid();
    ShowControl(MAIN_BACK, 1);
    UpdateListSoftKeys();
    StartTransition(MENU_LIST_SLIDING_IN);
    grid.Select(0);
}

void NewMenuController::ShowOptions()
{
    listMode = MENU_LIST_OPTIONS;
    FillOptionsGrid();
    ShowControl(MAIN_BACK, 1);
    UpdateListSoftKeys();
    StartTransition(MENU_LIST_SLIDING_IN);
    grid.KeepSelectionInList();
}

// Matches the captions and the favourites marks to listMode. On the full list one of two marks
// shows, depending on whether there is a favourite; the favourites list has a mark of its own, and
// the options list has none of the three.
void NewMenuController::UpdateListSoftKeys()
{
    if (forms == nullptr || app == nullptr) {
        return;
    }
    const LONG f = currentForm;
    if (listMode == MENU_LIST_ALL) {
        leftCaptionShown = 1;
        forms->SetControlText(f, MAIN_RIGHT_CAPTION, app->GetText(MAIN_SECTION, "ButtonRight"), 0);
        ShowControl(MAIN_FAVOURITES_SHOWN, 0);
        ShowControl(MAIN_SOME_FAVOURITES, favourites.count > 0 ? 1 : 0);
        ShowControl(MAIN_NO_FAVOURITE, favourites.count > 0 ? 0 : 1);
        return;
    }
    leftCaptionShown = 0;
    forms->SetControlText(f, MAIN_LEFT_CAPTION, u"", 0);
    const bool favouritesShown = listMode == MENU_LIST_FAVOURITES;
    forms->SetControlText(f, MAIN_RIGHT_CAPTION,
                          app->GetText(MAIN_SECTION, favouritesShown ? "FavoritesRight" : "OptionsRight"), 0);
    ShowControl(MAIN_FAVOURITES_SHOWN, favouritesShown ? 1 : 0);
    ShowControl(MAIN_SOME_FAVOURITES, 0);
    ShowControl(MAIN_NO_FAVOURITE, 0);
}

void NewMenuController::AddFavourite(int32_t game)
{
    // The carousel is realigned when the call changed the list and Details is open to show it.
    if (favourites.Add(game) && ScreenOpen(DetailsForm())) {
        SyncCarouselToGame();
    }
}

void NewMenuController::RemoveFavourite(int32_t game)
{
    const int32_t before = favourites.count;
    const int removed = favourites.Remove(game);
    // With the last favourite gone, the list mode goes back to the full list, so leaving Details
    // does not lead to an empty grid.
    if (removed && before == 1) {
        listMode = MENU_LIST_ALL;
    }
    pendingRemoval = -1;
    if (removed && ScreenOpen(DetailsForm())) {
        SyncCarouselToGame();
    }
}

void NewMenuController::ActivateGridItem()
{
    if (!grid.SelectionInList()) {
        return;
    }
    grid.Select(grid.selectedItem);
    if (listMode == MENU_LIST_OPTIONS) {
        // Adds the option's index to the trophy constant, so the zoom constants must follow the
        // options in order: trophies, profiles, about.
        zoomTarget = MENU_ZOOM_TROPHY + grid.items[grid.selectedItem].index;
    } else {
        zoomTarget = MENU_ZOOM_DETAILS;
    }
    StartTransition(MENU_ENTERING);
}

// On the trophy page it steps to the previous category and stops at 0. On Main it leads to the
// favourites, and does nothing when they are already shown or there are none.
void NewMenuController::OnLeftSoftKey()
{
    if (ScreenOpen(TrophyForm())) {
        if (trophy.category > 0) {
            ComputeTrophyPage(trophy.category - 1);
            StartTransition(MENU_GRAPH_RESTART);
        }
        return;
    }
    if (!MainOpen() || listMode == MENU_LIST_FAVOURITES || favourites.count <= 0) {
        return;
    }
    // Remembered before the slide moves anything, so that ShowAllModules can restore the page
    // later.
    gridPageOffset = grid.items[0].x;
    nextListMode = MENU_LIST_FAVOURITES;
    StartTransition(MENU_LIST_SLIDING_OUT);
}

void NewMenuController::OnRightSoftKey()
{
    if (ScreenOpen(DetailsForm())) {
        const GameDetailsRecord& r = Record(currentGame);
        const int32_t s = r.selectedLevel;
        // selectedLevel counts from 1 and stars from 0: level 3 reads stars[2]. The locked-level
        // guide stays up while the chosen level has no stars; in other cases the basic guide
        // replaces it.
        if (!(lockedGuideShown && s > 0 && s - 1 < MENU_MAX_LEVELS && r.stars[s - 1] == 0)) {
            lockedGuideShown = 0;
            ShowBasicGuide();
        }
        if (guideRestCount == 0) {
            ShowGuide(1);
        }
        return;
    }
    if (ScreenOpen(TrophyForm())) {
        if (trophy.category < MENU_TROPHY_CATEGORIES - 1) {
            ComputeTrophyPage(trophy.category + 1);
            StartTransition(MENU_GRAPH_RESTART);
        }
        return;
    }
    if (ScreenOpen(AboutForm())) {
        StartTransition(MENU_LEAVING);
        return;
    }
    if (ScreenOpen(ProfilesForm())) {
        LeaveProfiles();
        return;
    }
    if (!MainOpen()) {
        return;
    }
    // From the full list the key leads to the options; from the favourites or the options it leads
    // back to the full list.
    nextListMode = listMode == MENU_LIST_ALL ? MENU_LIST_OPTIONS : MENU_LIST_ALL;
    StartTransition(MENU_LIST_SLIDING_OUT);
}

// Transitions.

namespace {

// The title-bar sets, reference first.
constexpr LONG MAIN_TITLE_SET[] = {MAIN_TITLE_BAR,        MAIN_CLOSE,   MAIN_BACK,   MAIN_TITLE,
                                   MAIN_TITLE_DECORATION, MAIN_BADGE_1, MAIN_BADGE_2};

// A halving step over d: half of it, or one toward the target when that is 0; no step over 0.
int32_t HalvingStep(int32_t d)
{
    // A distance of 10 is covered as 5, 2, 1, 1, 1. Division alone would give 0 at distance 1, and
    // the move would stop one pixel short.
    const int32_t step = d / 2;
    return step != 0 ? step : (d > 0 ? 1 : (d < 0 ? -1 : 0));
}

}  // namespace

// Shifts each control by the same amount and keeps its x. A control whose position cannot be read
// is passed over.
void NewMenuController::MoveTitleSetBy(const LONG* set, int count, int32_t dy)
{
    for (int i = 0; i < count; ++i) {
        LONG x = 0;
        LONG y = 0;
        if (forms->GetControlPosition(currentForm, set[i], &x, &y) == 1) {
            forms->SetControlPosition(currentForm, set[i], x, y + dy);
        }
    }
}

// Takes one step toward targetY and returns 1, or 0 once it is there. The step is worked out from
// the first control and applied to the whole set, so the spacing between them holds.
int NewMenuController::MoveTitleSet(const LONG* set, int count, int32_t targetY)
{
    LONG x = 0;
    LONG y = 0;
    if (forms->GetControlPosition(currentForm, set[0], &x, &y) != 1) {
        return 0;
    }
    const int32_t step = HalvingStep(targetY - y);
    if (step == 0) {
        return 0;
    }
    MoveTitleSetBy(set, count, step);
    return 1;
}

// Gives the place where the zoom ends on the way in and starts on the way out. The first
// successful read is kept. A failed read returns {0, 0} without setting the flag, so the next call
// tries again.
POINT NewMenuController::DetailsPicturePlace()
{
    if (picturePlaceRead) {
        return picturePlace;
    }
    // Read from the pack's form item alone: building the Details form would decode all its sprites.
    picturePlace = {0, 0};
    ResourcePack* pack = forms != nullptr ? forms->GetPack() : nullptr;
    const DWORD id = static_cast<DWORD>(DetailsForm());
    const DWORD size = pack != nullptr ? pack->SizeById(id) : 0;
    if (size == 0) {
        return picturePlace;
    }
    std::unique_ptr<BYTE[]> body(new (std::nothrow) BYTE[size]);
    std::unique_ptr<FormResource> resource(new (std::nothrow) FormResource());
    if (!body || !resource || FAILED(pack->ReadById(body.get(), id, size)) ||
        FAILED(ParseFormResource(body.get(), size, resource.get()))) {
        return picturePlace;
    }
    // Bounded by the stated count and by the array size, whichever is smaller.
    for (DWORD i = 0; i < resource->controlCount && i < FORM_MAX_CONTROLS; ++i) {
        if (resource->records[i].controlId == DETAILS_PICTURES) {
            picturePlace = {resource->records[i].x, resource->records[i].y};
            break;
        }
    }
    picturePlaceRead = 1;
    return picturePlace;
}

// Finds the state variable of a screen, or null for a form that has none. Each screen keeps its
// own, so Main's state does not disturb another's.
int32_t* NewMenuController::StateOf(LONG form)
{
    if (form == MainForm()) {
        return &mainState;
    }
    if (form == DetailsForm()) {
        return &detailsState;
    }
    if (form == TrophyForm()) {
        return &trophyState;
    }
    if (form == AboutForm()) {
        return &aboutState;
    }
    if (form == ProfilesForm()) {
        return &profilesState;
    }
    return nullptr;
}

int32_t NewMenuController::ScreenState(LONG form) const
{
    // The casts let a const method reuse the lookup; the state is read here, not changed.
    return const_cast<NewMenuController*>(this)->StateOf(form) != nullptr
               ? *const_cast<NewMenuController*>(this)->StateOf(form)
               : MENU_IDLE;
}

// Sets up the first moment of a transition; StepTransitions and StepFlyingIcon carry it on frame
// by frame. Without an open screen it does nothing, and screens other than Main have their own
// version.
void NewMenuController::StartTransition(int32_t type)
{
    if (screenOpen == 0) {
        return;
    }
    if (currentForm != MainForm()) {
        StartScreenTransition(type);
        return;
    }
    const GridGeometry& g = grid.geometry;
    if (type == MENU_ENTERING) {
        mainState = MENU_ENTERING;
        // The zoom starts from the selected icon's place on the page. Without a valid selection
        // there is no picture, but the invisible flight still runs, and its arrival opens the
        // target.
        const MenuGridItem* item = grid.SelectionInList() ? &grid.items[grid.selectedItem] : nullptr;
        flyingIcon = item != nullptr ? item->icon : nullptr;
        flyPosition = item != nullptr ? POINT{g.gridX + item->x, g.gridY + item->y} : POINT{0, 0};
        zoomArrived = 0;
        flyTarget = DetailsPicturePlace();
    } else if (type == MENU_LEAVING) {
        ZoomBackToMain(currentGame);
    } else if (type == MENU_LIST_SLIDING_OUT) {
        mainState = MENU_LIST_SLIDING_OUT;
        slideOffset = 0;
    } else if (type == MENU_LIST_SLIDING_IN) {
        mainState = MENU_LIST_SLIDING_IN;
        // Starts the list to the left by more than its own width. With 9 items, 3 columns and
        // cells of 80, that is (9 / 3 + 1) * 80 * 3 = 960 pixels.
        slideOffset = -((grid.count / g.columns + 1) * g.cellWidth * g.columns);
        if (grid.items[0].x != g.cellMargin) {
            grid.Scroll(g.cellMargin - grid.items[0].x);
        }
        // The first display uses the slower rate in StepTransitions.
        slowSlide = firstDisplay == 1 ? 1 : 0;
    }
}

// Sets Main up for the return zoom: the icon starts at the Details picture and flies to the grid
// slot given here, while the title set comes down from above. The argument is a slot in the
// present list, which for the favourites is not the game number.
void NewMenuController::ZoomBackToMain(int32_t item)
{
    const GridGeometry& g = grid.geometry;
    // Overrides the slide-in that opening Main has just begun.
    mainState = MENU_LEAVING;
    zoomArrived = 0;
    // A game no longer in the favourites list comes back to the place of the favourites below it.
    if (grid.count > 0 && item >= grid.count) {
        item = grid.count - 1;
    }
    if (item < 0 || item >= grid.count || !g.valid) {
        flyingIcon = nullptr;
    } else {
        grid.Select(item);
        const int32_t w = g.PageWidth();
        // Turns whole pages until the item can be seen. The limit on the turns and the width test
        // end the loop even if the item never becomes visible.
        for (int32_t n = 0; n < grid.PageCount() + 1 && w > 0 && !grid.IsVisible(item); ++n) {
            grid.Scroll(grid.items[item].x < 0 ? w : -w);
        }
        flyingIcon = grid.items[item].icon;
        flyTarget = {g.gridX + grid.items[item].x, g.gridY + grid.items[item].y};
    }
    LONG x = 0;
    LONG y = 0;
    forms->GetControlPosition(currentForm, MAIN_TITLE_BAR, &x, &y);
    ControlRect bar;
    const int32_t h = forms->GetControlRect(currentForm, MAIN_TITLE_BAR, &bar) == 1 ? bar.height : 0;
    // Moves the set to one bar height above its rest place, wherever it stands: with rest 0,
    // height 24 and y = 0 the shift is -24.
    MoveTitleSetBy(MAIN_TITLE_SET, static_cast<int>(std::size(MAIN_TITLE_SET)), titleRestY - h - y);
    flyPosition = DetailsPicturePlace();
    UpdateListSoftKeys();
    if (flyingIcon == nullptr) {
        // Nothing to fly: Main is at rest at once, its title bar back in place.
        forms->GetControlPosition(currentForm, MAIN_TITLE_BAR, &x, &y);
        MoveTitleSetBy(MAIN_TITLE_SET, static_cast<int>(std::size(MAIN_TITLE_SET)), titleRestY - y);
        mainState = MENU_IDLE;
    }
}

// Advances the open screen by one frame. During a zoom it moves just the title set; the flying
// icon decides when the zoom is over.
void NewMenuController::StepTransitions()
{
    if (screenOpen == 0) {
        return;
    }
    if (currentForm != MainForm()) {
        StepScreenTransition();
        return;
    }
    if (mainState == MENU_ENTERING || mainState == MENU_LEAVING) {
        ControlRect bar;
        const int32_t h = forms->GetControlRect(currentForm, MAIN_TITLE_BAR, &bar) == 1 ? bar.height : 0;
        MoveTitleSet(MAIN_TITLE_SET, static_cast<int>(std::size(MAIN_TITLE_SET)),
                     mainState == MENU_ENTERING ? titleRestY - h : titleRestY);
    } else if (mainState == MENU_LIST_SLIDING_OUT) {
        const int32_t k = grid.RightmostOnLastPage();
        // With nothing to slide out, the change of list happens at once.
        if (!grid.geometry.valid || k < 0) {
            FinishTransition(MENU_LIST_SLIDING_OUT);
            return;
        }
        // The right edge of the last page's rightmost cell. When it has passed the grid's left
        // side, the list is gone from view.
        const int32_t r = grid.items[k].x + grid.geometry.cellWidth + slideOffset;
        if (r > 0) {
            // Covers 30 percent of what is left, at least one pixel: from 240 it takes 72, then 50
            // of the remaining 168. The minimum keeps small distances from stalling.
            int32_t step = r * 30 / 100;
            slideOffset -= step < 1 ? 1 : step;
        } else {
            FinishTransition(MENU_LIST_SLIDING_OUT);
        }
    } else if (mainState == MENU_LIST_SLIDING_IN) {
        if (slideOffset != 0) {
            // Integer division rounds toward 0, so -960 becomes -672, then -470, and at last -1
            // becomes exactly 0. The next frame sees the 0 and ends the slide.
            slideOffset = slideOffset * (slowSlide == 1 ? 87 : 70) / 100;
        } else {
            slowSlide = 0;
            FinishTransition(MENU_LIST_SLIDING_IN);
        }
    }
}

void NewMenuController::StepFlyingIcon()
{
    if (!MainOpen() || (mainState != MENU_ENTERING && mainState != MENU_LEAVING) || zoomArrived) {
        return;
    }
    // The axes move independently, so one may arrive before the other; zoomArrived waits for both
    // and then stops the motion until UpdateFrame handles it.
    flyPosition.x += HalvingStep(flyTarget.x - flyPosition.x);
    flyPosition.y += HalvingStep(flyTarget.y - flyPosition.y);
    if (flyPosition.x == flyTarget.x && flyPosition.y == flyTarget.y) {
        zoomArrived = 1;
    }
}

// Ends a transition. For Main it swaps in the next list or goes to rest; for another screen it
// shows what waited for the entry to end, or goes back to Main.
void NewMenuController::FinishTransition(int32_t type)
{
    if (screenOpen != 0 && currentForm != MainForm()) {
        int32_t* state = StateOf(currentForm);
        if (state == nullptr) {
            return;
        }
        *state = MENU_IDLE;
        // Kept in a local because OpenScreen below changes currentForm, and the later tests still
        // need the form being left.
        const LONG form = currentForm;
        if (type == MENU_ENTERING) {
            if (form == DetailsForm()) {
                // These stay back until the entry is over.
                ShowControl(DETAILS_NAME, 1);
                ShowControl(DETAILS_DESCRIPTION, 1);
                ShowControl(DETAILS_DESCRIPTION_REST, 1);
                ShowControl(DETAILS_PICTURE, 1);
            } else if (form == TrophyForm()) {
                StartTransition(MENU_GRAPH_RESTART);
            }
            return;
        }
        if (type != MENU_LEAVING) {
            return;
        }
        // The grid slot the return zoom lands on. A game's slot is its number in the full list and
        // its position in the favourites; the trophy, profile and about screens use option slots
        // 0, 1 and 2.
        int32_t back = 0;
        if (form == DetailsForm()) {
            back = currentGame;
            if (listMode == MENU_LIST_FAVOURITES) {
                back = DetailsPosition(currentGame);
            }
        } else if (form == TrophyForm()) {
            back = 0;
        } else if (form == ProfilesForm()) {
            back = 1;
        } else {
            back = 2;
        }
        requestedForm = MainForm();
        // No reset, so Main comes back with the list it was left on. If it cannot be opened there
        // is nothing to zoom to.
        if (OpenScreen(0) != 1) {
            return;
        }
        if (form == ProfilesForm()) {
            app->SaveProfile(0);
        }
        if (form != DetailsForm() || listMode == MENU_LIST_FAVOURITES) {
            currentGame = back;
        }
        ZoomBackToMain(back);
        return;
    }
    if (type == MENU_LIST_SLIDING_OUT) {
        // Contents change here, while the old list is out of view. Favourites that have become
        // empty give way to the full list.
        if (nextListMode == MENU_LIST_FAVOURITES && favourites.count > 0) {
            ShowFavourites();
        } else if (nextListMode == MENU_LIST_OPTIONS) {
            ShowOptions();
        } else {
            ShowAllModules();
        }
    } else if (type == MENU_LIST_SLIDING_IN) {
        mainState = MENU_IDLE;
    }
}

void NewMenuController::OpenZoomTarget()
{
    if (zoomTarget == MENU_ZOOM_DETAILS) {
        // The item's index rather than its slot, since in the favourites the two differ.
        currentGame = grid.SelectionInList() ? grid.items[grid.selectedItem].index : 0;
        requestedForm = DetailsForm();
    } else if (zoomTarget == MENU_ZOOM_TROPHY) {
        requestedForm = TrophyForm();
    } else if (zoomTarget == MENU_ZOOM_PROFILES) {
        requestedForm = ProfilesForm();
    } else {
        requestedForm = AboutForm();
    }
    // Opening the target also closes Main, so the entering transition that follows belongs to the
    // new screen.
    if (OpenScreen(0) == 1) {
        StartTransition(MENU_ENTERING);
    } else {
        // The screen's form is missing: stay on Main rather than on a closed screen.
        requestedForm = MainForm();
        OpenScreen(0);
    }
}

// Input.

void NewMenuController::OnKeyDown(int32_t virtualKey, const KeyList& keys)
{
    // Pairs each configured key with its held-direction value, so the key layout can change
    // without touching the routing.
    const int32_t directions[4][2] = {{keys.right, MENU_HELD_RIGHT},
                                      {keys.left, MENU_HELD_LEFT},
                                      {keys.up, MENU_HELD_UP},
                                      {keys.down, MENU_HELD_DOWN}};
    for (const auto& d : directions) {
        if (virtualKey == d[0]) {
            heldDirection = d[1];
            // At 0 the next StepKeyRepeat moves the cursor at once, unless the grid is moving.
            repeatCounter = 0;
        }
    }
    if (ScreenOpen(DetailsForm())) {
        ShowGuide(0);
        return;
    }
    if (ScreenOpen(TrophyForm())) {
        if (virtualKey == VK_F1) {
            PressCaption(TROPHY_LEFT_CAPTION, 1);
        } else if (virtualKey == VK_F2) {
            PressCaption(TROPHY_RIGHT_CAPTION, 1);
        }
        return;
    }
    if (!MainOpen()) {
        return;
    }
    if (virtualKey == VK_F1) {
        // A flag is enough here because DrawBar paints the left caption; the right caption is a
        // control and has to be moved.
        leftPressed = 1;
    } else if (virtualKey == VK_F2) {
        rightPressed = 1;
        LONG x = 0;
        LONG y = 0;
        forms->GetControlPosition(currentForm, MAIN_RIGHT_CAPTION, &x, &y);
        // Measured from the rest height, not the present one, so a repeated key-down does not push
        // the caption further.
        forms->SetControlPosition(currentForm, MAIN_RIGHT_CAPTION, x, softButtonRestY + 2);
    }
}

void NewMenuController::OnKeyUp(int32_t virtualKey, const KeyList& keys)
{
    // Indexed by the held-direction value, which therefore has to run right, left, up, down from
    // 1. Letting go of some other key leaves the held direction in force.
    const int32_t heldKey[5] = {0, keys.right, keys.left, keys.up, keys.down};
    if (heldDirection >= MENU_HELD_RIGHT && heldDirection <= MENU_HELD_DOWN && virtualKey == heldKey[heldDirection]) {
        heldDirection = MENU_HELD_NONE;
    }
    if (screenOpen != 0 && !MainOpen()) {
        if (ScreenOpen(DetailsForm()) && virtualKey == keys.start) {
            // On Details the start key plays on release.
            PlaySelectedLevel();
        } else if (ScreenOpen(TrophyForm())) {
            ReleasePressedButtons();
        }
        if (virtualKey == VK_F1) {
            OnLeftSoftKey();
        } else if (virtualKey == VK_F2) {
            OnRightSoftKey();
        }
        return;
    }
    if (!MainOpen()) {
        return;
    }
    if (mainState != MENU_IDLE) {
        // A pressed soft-key caption still goes back up; nothing else acts during a slide.
        ReleasePressedButtons();
        return;
    }
    if (virtualKey == keys.start) {
        ActivateGridItem();
    }
    ReleasePressedButtons();
    if (virtualKey == VK_F1) {
        OnLeftSoftKey();
    } else if (virtualKey == VK_F2) {
        OnRightSoftKey();
    }
}

void NewMenuController::HideClosePressedLooks()
{
    ShowControl(MAIN_CLOSE_PRESSED, 0);
    ShowControl(MAIN_BACK_PRESSED, 0);
}

void NewMenuController::PressCaption(LONG caption, int pressed)
{
    LONG x = 0;
    LONG y = 0;
    if (forms != nullptr && forms->GetControlPosition(currentForm, caption, &x, &y) == 1) {
        // An absolute height, so pressing or releasing twice has the same effect as once.
        forms->SetControlPosition(currentForm, caption, x, softButtonRestY + (pressed ? 2 : 0));
    }
}

// Puts the captions of the open screen back at rest without tracking which one was pressed. Stylus
// release calls it first, even during a transition, so a caption does not stay down.
void NewMenuController::ReleasePressedButtons()
{
    if (screenOpen == 0) {
        return;
    }
    if (currentForm == DetailsForm()) {
        ShowControl(DETAILS_CLOSE_PRESSED, 0);
        PressCaption(DETAILS_LEFT_CAPTION, 0);
        PressCaption(DETAILS_RIGHT_CAPTION, 0);
        return;
    }
    if (currentForm == TrophyForm()) {
        ShowControl(TROPHY_CLOSE_PRESSED, 0);
        PressCaption(TROPHY_LEFT_CAPTION, 0);
        PressCaption(TROPHY_RIGHT_CAPTION, 0);
        return;
    }
    if (currentForm == AboutForm()) {
        PressCaption(ABOUT_LEFT_CAPTION, 0);
        PressCaption(ABOUT_RIGHT_CAPTION, 0);
        return;
    }
    if (currentForm == ProfilesForm()) {
        ShowControl(PROFILES_CLOSE_PRESSED, 0);
        PressCaption(PROFILES_LEFT_CAPTION, 0);
        PressCaption(PROFILES_RIGHT_CAPTION, 0);
        return;
    }
    if (!MainOpen()) {
        return;
    }
    HideClosePressedLooks();
    leftPressed = 0;
    rightPressed = 0;
    LONG x = 0;
    LONG y = 0;
    if (forms->GetControlPosition(currentForm, MAIN_RIGHT_CAPTION, &x, &y) == 1) {
        forms->SetControlPosition(currentForm, MAIN_RIGHT_CAPTION, x, softButtonRestY);
    }
}

// Begins a press on the grid and stops motion still under way. A hit selects the item and notes
// the time for the tap test in ReleaseGrid; a miss hides the highlight. OnStylusMove also calls it
// when the stylus enters the grid from elsewhere.
void NewMenuController::StartGridPress(int32_t x, int32_t y)
{
    pressX = x;
    lastX = x;
    pressY = y;
    gridMoving = 0;
    velocity = 0;
    const int32_t item = grid.HitItem(x, y);
    if (item == -1) {
        highlightOn = 0;
        pressedItem = -1;
    } else {
        grid.Select(item);
        pressedItem = item;
        pressTick = GetTickCount();
        highlightOn = 1;
    }
    dragging = 0;
    dragged = 0;
    pressInGrid = 1;
}

void NewMenuController::OnStylusDown(int32_t x, int32_t y, LONG, LONG)
{
    if (screenOpen == 0) {
        return;
    }
    const LONG s = currentForm;
    if (s == DetailsForm()) {
        OnDetailsStylusDown(x, y);
        return;
    }
    if (s == TrophyForm()) {
        // Presses during a transition are dropped, as the controls may still be moving.
        if (trophyState != MENU_IDLE) {
            return;
        }
        trophyPressInPanel = 0;
        if (HitControl(x, y, s, TROPHY_CLOSE)) {
            ShowControl(TROPHY_CLOSE_PRESSED, 1);
        } else if (HitControl(x, y, s, TROPHY_LEFT_AREA)) {
            PressCaption(TROPHY_LEFT_CAPTION, 1);
        } else if (HitControl(x, y, s, TROPHY_RIGHT_AREA)) {
            PressCaption(TROPHY_RIGHT_CAPTION, 1);
        } else if (HitControl(x, y, s, TROPHY_PANEL)) {
            lastX = x;
            pressX = x;
            // Lets later moves shift the panel; without it a drag that began on a button would
            // move the pages.
            trophyPressInPanel = 1;
        }
        return;
    }
    if (s == AboutForm()) {
        if (HitControl(x, y, s, ABOUT_CLOSE)) {
            ShowControl(ABOUT_CLOSE_PRESSED, 1);
        } else if (HitControl(x, y, s, ABOUT_LEFT_AREA)) {
            PressCaption(ABOUT_LEFT_CAPTION, 1);
        } else if (HitControl(x, y, s, ABOUT_RIGHT_AREA)) {
            PressCaption(ABOUT_RIGHT_CAPTION, 1);
        }
        return;
    }
    if (s == ProfilesForm()) {
        if (profilesState != MENU_IDLE) {
            return;
        }
        if (HitControl(x, y, s, PROFILES_CLOSE)) {
            ShowControl(PROFILES_CLOSE_PRESSED, 1);
        } else if (HitControl(x, y, s, PROFILES_ROW_0)) {
            SelectProfile(0);
        } else if (HitControl(x, y, s, PROFILES_ROW_0 + 2)) {
            // Rows lie two control numbers apart, so profile n is tested at PROFILES_ROW_0 + 2 *
            // n.
            SelectProfile(1);
        } else if (HitControl(x, y, s, PROFILES_ROW_0 + 4)) {
            SelectProfile(2);
        } else if (HitControl(x, y, s, PROFILES_LEFT_AREA)) {
            PressCaption(PROFILES_LEFT_CAPTION, 1);
        } else if (HitControl(x, y, s, PROFILES_RIGHT_AREA)) {
            PressCaption(PROFILES_RIGHT_CAPTION, 1);
        }
        return;
    }
    if (!MainOpen() || mainState != MENU_IDLE) {
        return;
    }
    const LONG f = currentForm;
    // A fresh press starts without a claim on the close button; the release acts on it if the
    // press began there.
    closePressed = 0;
    if (HitControl(x, y, f, MAIN_LEFT_AREA)) {
        leftPressed = 1;
    } else if (HitControl(x, y, f, MAIN_RIGHT_AREA)) {
        rightPressed = 1;
        LONG cx = 0;
        LONG cy = 0;
        forms->GetControlPosition(f, MAIN_RIGHT_CAPTION, &cx, &cy);
        forms->SetControlPosition(f, MAIN_RIGHT_CAPTION, cx, softButtonRestY + 2);
    }
    if (HitControl(x, y, f, MAIN_CLOSE)) {
        ShowControl(ClosePressedLook(), 1);
        closePressed = 1;
    }
    if (HitControl(x, y, f, MAIN_GRID)) {
        StartGridPress(x, y);
    }
}

// Ends a press: a drag hands its speed to StepGridInertia, and a press that stayed on one item may
// open it.
void NewMenuController::ReleaseGrid(int32_t x, int32_t y)
{
    const GridGeometry& g = grid.geometry;
    if (dragging) {
        grid.Scroll(x - lastX);
        // The speed limit is a sixth of the grid's height: for 240 it is 40 pixels a frame either
        // way.
        const int32_t limit = static_cast<int32_t>(static_cast<uint32_t>(g.gridHeight) / 6u);
        velocity = velocity > limit ? limit : (velocity < -limit ? -limit : velocity);
        highlightOn = 0;
    }
    // Set even when the speed is 0, since the inertia step also snaps the grid to a page.
    gridMoving = 1;
    grid.Fling(&velocity);
    // Past the first or the last page the fling is damped, and the snap brings the grid back.
    if (grid.items[0].x >= g.cellMargin && velocity > 0) {
        velocity /= 4;
    }
    if (grid.items[grid.FirstOnLastPage()].x <= g.cellMargin && velocity < 0) {
        velocity /= 4;
    }
    const int32_t item = grid.HitItem(x, y);
    // Press and release must meet on the same item. OnStylusMove sets pressedItem to -1 once a
    // drag begins, so a drag does not count as a tap.
    if (item != -1 && item == pressedItem) {
        if (listMode == MENU_LIST_OPTIONS) {
            grid.Select(item);
            // Options open at once. Other items also need the press to last MENU_TAP_MIN_MS; a
            // shorter one just selects. The unsigned tick difference stays right when the counter
            // wraps.
            ActivateGridItem();
        } else if (!dragged && GetTickCount() - pressTick >= MENU_TAP_MIN_MS) {
            ActivateGridItem();
            highlightOn = 1;
        }
    }
    pressInGrid = 0;
    pressedItem = -1;
}

void NewMenuController::OnStylusUp(int32_t x, int32_t y, LONG, LONG)
{
    ReleasePressedButtons();
    if (screenOpen == 0) {
        return;
    }
    const LONG s = currentForm;
    if (s == DetailsForm()) {
        OnDetailsStylusUp(x, y);
        return;
    }
    if (s == TrophyForm()) {
        if (trophyState != MENU_IDLE) {
            return;
        }
        if (HitControl(x, y, s, TROPHY_CLOSE)) {
            StartTransition(MENU_LEAVING);
        } else if (HitControl(x, y, s, TROPHY_LEFT_AREA)) {
            OnLeftSoftKey();
        } else if (HitControl(x, y, s, TROPHY_RIGHT_AREA)) {
            OnRightSoftKey();
        }
        // Tested again because the handlers above may have changed the screen.
        if (ScreenOpen(TrophyForm())) {
            TrophyRelease(trophyPressInPanel != 0);
        }
        trophyPressInPanel = 0;
        return;
    }
    if (s == AboutForm()) {
        if (HitControl(x, y, s, ABOUT_CLOSE)) {
            StartTransition(MENU_LEAVING);
        } else if (HitControl(x, y, s, ABOUT_LEFT_AREA)) {
            OnLeftSoftKey();
        } else if (HitControl(x, y, s, ABOUT_RIGHT_AREA)) {
            OnRightSoftKey();
        }
        return;
    }
    if (s == ProfilesForm()) {
        if (profilesState != MENU_IDLE) {
            return;
        }
        if (HitControl(x, y, s, PROFILES_CLOSE)) {
            LeaveProfiles();
        } else if (HitControl(x, y, s, PROFILES_ROW_0)) {
            SelectProfile(0);
        } else if (HitControl(x, y, s, PROFILES_ROW_0 + 2)) {
            SelectProfile(1);
        } else if (HitControl(x, y, s, PROFILES_ROW_0 + 4)) {
            SelectProfile(2);
        } else if (HitControl(x, y, s, PROFILES_LEFT_AREA)) {
            OnLeftSoftKey();
        } else if (HitControl(x, y, s, PROFILES_RIGHT_AREA)) {
            OnRightSoftKey();
        }
        return;
    }
    if (!MainOpen() || mainState != MENU_IDLE) {
        return;
    }
    const LONG f = currentForm;
    if (HitControl(x, y, f, MAIN_LEFT_AREA)) {
        OnLeftSoftKey();
    } else if (HitControl(x, y, f, MAIN_RIGHT_AREA)) {
        OnRightSoftKey();
    } else if (HitControl(x, y, f, MAIN_CLOSE) && closePressed) {
        if (listMode == MENU_LIST_ALL) {
            closePressed = 0;
            // The form is closed before the program is told to quit.
            CloseScreen();
            app->Quit();
        } else {
            ShowControl(MAIN_BACK_PRESSED, 0);
            // On the other two lists the same button goes back to the full list instead of
            // quitting.
            nextListMode = MENU_LIST_ALL;
            StartTransition(MENU_LIST_SLIDING_OUT);
        }
    } else if (pressInGrid) {
        ReleaseGrid(x, y);
    }
}

void NewMenuController::OnStylusMove(int32_t x, int32_t y)
{
    if (screenOpen == 0) {
        return;
    }
    const LONG s = currentForm;
    if (s == DetailsForm()) {
        OnDetailsStylusMove(x, y);
        return;
    }
    if (s == TrophyForm()) {
        if (trophyState == MENU_IDLE && trophyPressInPanel && HitControl(x, y, s, TROPHY_PANEL)) {
            // The panel stops with either page at its rest place.
            int32_t dx = x - lastX;
            lastX = x;
            // With the rest place at 10, page 2 at 14 and a move of -9, the shift is cut to -4 so
            // that the page stops at 10.
            if (page2X + dx < panelRestX) {
                dx = panelRestX - page2X;
            }
            if (page1X + dx > panelRestX) {
                dx = panelRestX - page1X;
            }
            ShiftTrophyPanel(dx);
        }
        return;
    }
    if (s == ProfilesForm()) {
        if (profilesState != MENU_IDLE) {
            return;
        }
        for (int n = 0; n < MENU_PROFILE_COUNT; ++n) {
            if (HitControl(x, y, s, PROFILES_ROW_0 + 2 * n)) {
                // Dragging across the rows changes the choice as it goes.
                SelectProfile(n);
                break;
            }
        }
        return;
    }
    if (!MainOpen() || mainState != MENU_IDLE) {
        return;
    }
    const LONG f = currentForm;
    // The pressed look follows the stylus on and off the button; it does not by itself make the
    // release count.
    ShowControl(ClosePressedLook(), HitControl(x, y, f, MAIN_CLOSE) ? 1 : 0);
    if (!HitControl(x, y, f, MAIN_GRID)) {
        return;
    }
    if (!pressInGrid) {
        StartGridPress(x, y);
        return;
    }
    const int32_t dx = x - lastX;
    lastX = x;
    // Compares the distance since the last move event, not since the press, as lastX was just
    // updated. Once dragging is set, smaller moves scroll too.
    if (dragging || dx > dragThreshold || dx < -dragThreshold) {
        dragging = 1;
        grid.Scroll(dx);
        // A running mix that favours the latest move: two moves of 18 give 18, then 18 + 18 / 3 =
        // 24.
        velocity = dx + velocity / 3;
        dragged = 1;
        pressedItem = -1;
        highlightOn = 0;
    }
}

// The frame.

int NewMenuController::UpdateFrame()
{
    if (started == 0) {
        started = 1;
        if (reopenAfterGame) {
            reopenAfterGame = 0;
            return OpenScreen(0);
        }
        const int opened = OpenScreen(1);
        if (firstDisplay == 1) {
            StartListSlideIn();
            // Cleared after the slide has started, because StartTransition reads it to choose the
            // slow rate.
            firstDisplay = 0;
        }
        return opened;
    }
    StepTransitions();
    // StepFlyingIcon sets this at the end of a frame, so the icon can be drawn at its target
    // before the next frame opens the screen or brings Main to rest.
    if (zoomArrived && MainOpen()) {
        zoomArrived = 0;
        if (mainState == MENU_ENTERING) {
            OpenZoomTarget();
        } else {
            mainState = MENU_IDLE;
            grid.Select(grid.selectedItem);
        }
    }
    if (MainOpen()) {
        StepKeyRepeat();
        StepGridInertia();
    } else if (ScreenOpen(DetailsForm())) {
        DetailsKeyRepeat();
    }
    if (ScreenOpen(TrophyForm()) && trophySettling) {
        StepTrophySettle();
    }
    if (ScreenOpen(DetailsForm())) {
        if (carouselMoving) {
            UpdateCarousel();
        }
        // After a change of level, a tap may start play again once the delay has passed.
        if (!tapMayPlay && GetTickCount() - levelChangeTick > MENU_TAP_PLAY_DELAY_MS) {
            tapMayPlay = 1;
        }
    }
    // The icon flies in the frame step, so that the zoom also ends in frames that are not drawn.
    StepFlyingIcon();
    return 1;
}

void NewMenuController::StepKeyRepeat()
{
    if (heldDirection == MENU_HELD_NONE) {
        return;
    }
    // The counter starts at 0 on a press, so the cursor moves at once and then on each tenth
    // frame. While the grid moves, frames are counted but the cursor waits.
    if (gridMoving != 0 || repeatCounter % 10 != 0) {
        ++repeatCounter;
        return;
    }
    const int32_t sel = grid.selectedItem;
    switch (heldDirection) {
        case MENU_HELD_RIGHT:
            // At the page's last column a one-pixel scroll and a small speed to the left start the
            // grid toward the next page, while the cursor moves on as usual.
            if (grid.IsInLastColumn(sel)) {
                gridMoving = 1;
                velocity = -1;
                grid.Scroll(-1);
                grid.Fling(&velocity);
            } else {
                ++repeatCounter;
            }
            grid.MoveRight();
            break;
        case MENU_HELD_LEFT:
            if (grid.IsInFirstColumn(sel)) {
                gridMoving = 1;
                velocity = 1;
                grid.Scroll(1);
                grid.Fling(&velocity);
            } else {
                ++repeatCounter;
            }
            grid.MoveLeft();
            break;
        case MENU_HELD_UP:
            ++repeatCounter;
            grid.MoveUp();
            break;
        default:
            ++repeatCounter;
            grid.MoveDown();
            break;
    }
    highlightOn = 1;
}

// Works in three phases: scroll by the decaying speed, snap until Snap returns 0, then bring a
// selection left behind onto the visible page.
void NewMenuController::StepGridInertia()
{
    if (!gridMoving) {
        return;
    }
    if (velocity != 0) {
        grid.Scroll(velocity);
        velocity = DecayVelocity(velocity);
        return;
    }
    gridMoving = grid.Snap();
    if (gridMoving) {
        return;
    }
    // The cursor follows the page it was left on, a bounded walk.
    for (int32_t steps = 0; steps < grid.count && !grid.IsVisible(grid.selectedItem); ++steps) {
        if (grid.SelectionInList() && grid.items[grid.selectedItem].x < 0) {
            grid.MoveRight();
        } else {
            grid.MoveLeft();
        }
    }
}

// Drawing.

int NewMenuController::DrawMenuBackdrop(Surface* target, LONG, const ControlRect*)
{
    NewMenuController* m = activeMenus;
    if (m == nullptr || target == nullptr) {
        return 0;
    }
    const RECT r = {m->backdropOrigin.x, m->backdropOrigin.y, m->backdropOrigin.x + m->pageWidth,
                    m->backdropOrigin.y + m->pageHeight};
    target->FillRectangle(&r, m->backdropColour, 0, nullptr);
    return 0;
}

int NewMenuController::DrawSoftKeyBar(Surface* target, LONG, const ControlRect*)
{
    if (activeMenus != nullptr && target != nullptr) {
        activeMenus->DrawBar(target);
    }
    return 0;
}

void NewMenuController::DrawBar(Surface* target)
{
    if (barImage != nullptr) {
        target->CopyImage(0, barY, barImage, nullptr, COPY_TRANSPARENT, nullptr);
    }
    // An empty rectangle is skipped, which also covers a form without a bar control.
    if (barRect.right > barRect.left && barRect.bottom > barRect.top) {
        target->FillRectangle(&barRect, MENU_BAR_FILL_COLOUR, 0, nullptr);
    }
    if (leftCaptionShown && softKeyFont && leftCaption[0] != 0) {
        CopyEffects effects;
        uint32_t flags = 0;
        // Dimmed while there are no favourites, which is when OnLeftSoftKey does nothing on Main.
        if (favourites.count <= 0) {
            effects.opacity = MENU_DIMMED_OPACITY;
            flags = COPY_OPACITY;
        }
        target->DrawBitmapText(leftCaptionPlace.x, leftCaptionPlace.y + (leftPressed ? 2 : 0), leftCaption.data(),
                               softKeyFont.get(), TEXT_CENTER, 0, flags, &effects);
    }
}

int NewMenuController::DrawGameGrid(Surface* target, LONG, const ControlRect*)
{
    if (activeMenus != nullptr && target != nullptr) {
        activeMenus->DrawGrid(target);
    }
    return 0;
}

void NewMenuController::DrawGrid(Surface* target)
{
    const GridGeometry& g = grid.geometry;
    if (!g.valid) {
        return;
    }
    // During a zoom the flying icon replaces the whole list.
    if (mainState == MENU_ENTERING || mainState == MENU_LEAVING) {
        if (flyingIcon != nullptr) {
            target->CopyImage(flyPosition.x, flyPosition.y, flyingIcon, nullptr, COPY_TRANSPARENT, nullptr);
        }
        return;
    }
    const bool sliding = mainState == MENU_LIST_SLIDING_OUT || mainState == MENU_LIST_SLIDING_IN;
    // Captions, highlight and page dots wait until the list is at rest; a sliding list shows its
    // icons alone.
    const bool full = mainState == MENU_IDLE;
    const int32_t offset = sliding ? slideOffset : 0;
    const int32_t fontHeight = FontHeight(captionFont.get());
    // Variants 1 and 2 set the lines closer. Division comes first: a height of 14 gives 14 / 3 * 2
    // = 8, not 9.
    const int32_t secondLine = (displayVariant == 1 || displayVariant == 2) ? fontHeight / 3 * 2 : fontHeight;
    for (int32_t i = 0; i < grid.count && i < MENU_GAME_COUNT; ++i) {
        const MenuGridItem& item = grid.items[i];
        if (item.icon == nullptr) {
            continue;
        }
        const int32_t x = g.gridX + item.x + offset;
        const int32_t y = g.gridY + item.y;
        const int32_t cellLeft = x - g.cellMargin;
        // Skips cells wholly outside the grid. With gridX at 0 and cells of 80, a left edge of -80
        // is skipped and -79 is still drawn.
        if (cellLeft >= g.gridX + g.gridWidth || cellLeft + g.cellWidth <= g.gridX) {
            continue;
        }
        target->CopyImage(x, y, item.icon, nullptr, COPY_TRANSPARENT, nullptr);
        if (!full) {
            continue;
        }
        const bool highlighted = highlightOn && item.selected;
        if (highlighted && highlightImage != nullptr && highlightMask != nullptr) {
            // Centred over the icon: a highlight of 60 on an icon of 48 starts 6 pixels to its
            // left.
            target->CopyImageWithAlpha(x + (g.iconWidth - highlightWidth) / 2, y + (g.iconHeight - highlightHeight) / 2,
                                       highlightImage, nullptr, highlightMask, nullptr, 0, nullptr);
        }
        if (captionFont && item.caption1[0] != 0) {
            CopyEffects effects;
            effects.effectColour = highlighted ? MENU_CAPTION_HIGHLIGHTED : MENU_CAPTION_PLAIN;
            const int32_t cx = x + g.iconWidth / 2;
            target->DrawBitmapText(cx, y + g.iconHeight, item.caption1.data(), captionFont.get(), TEXT_CENTER, 0,
                                   COPY_MULTIPLY, &effects);
            if (item.caption2[0] != 0) {
                target->DrawBitmapText(cx, y + g.iconHeight + secondLine, item.caption2.data(), captionFont.get(),
                                       TEXT_CENTER, 0, COPY_MULTIPLY, &effects);
            }
        }
    }
    if (!full || dotImage == nullptr || dotShownImage == nullptr) {
        return;
    }
    const int32_t pages = grid.PageCount();
    const int32_t shown = grid.ShownPage();
    const int32_t dotWidth = dotShownImage->GetWidth();
    for (int32_t i = 0; i < pages; ++i) {
        // The row of dots is centred on the page: 3 dots of 10 on a width of 240 start at 105, 115
        // and 125. Both dot images are spaced by the width of the shown one.
        target->CopyImage((pageWidth - pages * dotWidth) / 2 + i * dotWidth, dotsY,
                          i == shown ? dotShownImage : dotImage, nullptr, COPY_TRANSPARENT, nullptr);
    }
}
