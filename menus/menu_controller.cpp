// The menu controller: life cycle, screen opening and closing, key and stylus routing, the per-frame step with
// key repeat and grid inertia, Main's list slides, its lists and favourites, and the draw callbacks.
#include "menus/menu_controller.h"

#include <new>

#include "app/module_table.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/window.h"

static_assert(MENU_GAME_COUNT == GAME_COUNT, "one favourite flag per game");
static_assert(MENU_FAVOURITES_BLOCK_SIZE == FAVOURITES_BLOCK_SIZE, "the favourites block as the file holds it");

namespace {

constexpr const char* MAIN_SECTION = "NewMenu_Main";
constexpr DWORD ALIGN_LEFT_MIDDLE = WIDGET_ALIGN_LEFT | WIDGET_ALIGN_MIDDLE;
constexpr DWORD ALIGN_CENTRE_MIDDLE = WIDGET_ALIGN_CENTRE | WIDGET_ALIGN_MIDDLE;
constexpr COLORREF FONT_KEY = 0xFF00FF;
constexpr DWORD ICON_TICKS = 500;
constexpr DWORD OPTION_ICONS_TIME = 22000;

// A draw callback has no argument of its own: it reaches the controller that Init set up.
NewMenuController* activeMenus = nullptr;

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

NewMenuController::NewMenuController() = default;

NewMenuController::~NewMenuController()
{
    if (activeMenus == this) {
        activeMenus = nullptr;
    }
}

int NewMenuController::Init(TrainerApp* trainerApp, FormManager* formManager, GraphicsContext* context)
{
    ownServices.reset(new (std::nothrow) TrainerMenuServices(trainerApp));
    return Init(ownServices.get(), formManager, context);
}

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
    dragThreshold = large ? 30 : 15;
    wideDragThreshold = large ? 60 : 30;
    if (app != nullptr) {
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
    CloseScreen();
    if (activeMenus == this) {
        activeMenus = nullptr;
    }
}

void NewMenuController::RequestFirstTimeGuide(int flag)
{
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
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height ? 1 : 0;
}

BitmapFont* NewMenuController::BuildFont(LONG control)
{
    Sprite* sprite = forms->GetControlContent(currentForm, control);
    Surface* strip = sprite != nullptr ? sprite->GetCurrentImage() : nullptr;
    if (strip == nullptr || graphics == nullptr) {
        return nullptr;
    }
    std::unique_ptr<BitmapFont> font(new (std::nothrow) BitmapFont(graphics));
    if (!font || font->CreateCopy(strip) != 0 ||
        font->BuildFromStrip(app->GetGlyphTable(), FONT_KEY, 0, nullptr) != 0 || !font->HasMetrics()) {
        return nullptr;
    }
    return font.release();
}

int NewMenuController::OpenScreen(int reset)
{
    if (screenOpen != 0) {
        CloseScreen();
    }
    leftCaptionShown = 0;
    if (forms == nullptr || app == nullptr || forms->OpenForm(requestedForm) != 1) {
        return 0;
    }
    if (requestedForm == MainForm()) {
        SetUpMain(reset);
    } else {
        currentForm = requestedForm;
        forms->SetFormVisible(currentForm, 1);
    }
    screenOpen = 1;
    return 1;
}

void NewMenuController::CloseScreen()
{
    if (forms != nullptr && currentForm != 0) {
        forms->CloseForm(currentForm);
    }
    if (currentForm == MainForm()) {
        captionFont.reset();
        softKeyFont.reset();
    }
    if (forms != nullptr) {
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
}

void NewMenuController::SetUpMain(int reset)
{
    const LONG f = requestedForm;
    currentForm = f;
    for (LONG c : {9, 4, 3, 2, 6, 7, 12, 23, 24, 25, 26, 27, 15, 8, 34, 35, 37, 36}) {
        forms->SetControlVisible(f, c, 0);
    }
    forms->AddFontTextWidget(f, MAIN_TITLE, MAIN_TITLE_STRIP, ALIGN_LEFT_MIDDLE, app->GetGlyphTable());
    forms->SetControlText(f, MAIN_TITLE, MENU_MAIN_TITLE, 0);

    ControlRect r;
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
    mainState = MENU_IDLE;

    LONG titleX = 0;
    LONG titleY = 0;
    forms->GetControlPosition(f, MAIN_TITLE_BAR, &titleX, &titleY);
    titleRestY = titleY;

    forms->SetControlDrawCallback(f, MAIN_GRID, DrawGameGrid);
    forms->SetControlVisible(f, MAIN_GRID, 1);
    LayoutGrid(reset);

    forms->AddFontTextWidget(f, MAIN_LEFT_CAPTION, MAIN_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, app->GetGlyphTable());
    forms->AddFontTextWidget(f, MAIN_RIGHT_CAPTION, MAIN_SOFT_STRIP, ALIGN_CENTRE_MIDDLE, app->GetGlyphTable());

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
    softButtonRestY = restY;
    // The list's captions: the set-up above names those of the all-exercises list, and a reopening may find the
    // favourites or the options shown.
    UpdateListSoftKeys();
    highlightOn = 1;
    forms->SetFormVisible(f, 1);
}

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
        highlight->SetTime(0);
        highlightImage = highlight->GetCurrentImage();
        highlightMask = highlight->GetCurrentMask();
        highlightWidth = h.width;
        highlightHeight = h.height;
    }
    if (!captionFont) {
        captionFont.reset(BuildFont(MAIN_CAPTION_STRIP));
    }
    if (!softKeyFont) {
        softKeyFont.reset(BuildFont(MAIN_SOFT_STRIP));
    }
    if (reset) {
        grid.items.fill(MenuGridItem{});
        grid.LayoutFresh();
        grid.Select(0);
        gridPageOffset = grid.geometry.cellMargin;
    } else {
        grid.Select(grid.selectedItem);
    }
    if (listMode == MENU_LIST_FAVOURITES && favourites.count > 0) {
        ShowFavourites();
    } else if (listMode == MENU_LIST_OPTIONS) {
        ShowOptions();
    } else {
        ShowAllModules();
    }
}

void NewMenuController::FillItem(int32_t slot, DWORD time, int32_t index, const WCHAR* name)
{
    MenuGridItem& item = grid.items[slot];
    item.icon = nullptr;
    Sprite* icons = forms != nullptr ? forms->GetControlContent(currentForm, MAIN_ICONS) : nullptr;
    if (icons != nullptr && icons->SetTime(time) == 0) {
        item.icon = icons->GetCurrentImage();
        COLORREF key = 0;
        if (item.icon != nullptr && item.icon->ReadPixel(0, 0, &key) == 0) {
            item.icon->SetTransparentColor(key);
        }
    }
    item.index = index;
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
        if (favourites.Is(i)) {
            const ModuleInfo* info = app->GetModuleInfo(i);
            FillItem(n++, static_cast<DWORD>(i) * ICON_TICKS, i, info != nullptr ? info->name.data() : u"");
        }
    }
    grid.count = n;
    grid.ClearFrom(n);
}

void NewMenuController::FillOptionsGrid()
{
    static const char* const keys[MENU_OPTION_COUNT] = {"Option1Text", "Option2Text", "Option3Text"};
    for (int32_t k = 0; k < MENU_OPTION_COUNT; ++k) {
        WCHAR name[MENU_CAPTION1_SIZE];
        WStrCopy(name, MENU_CAPTION1_SIZE, app->GetText(MAIN_SECTION, keys[k]));
        FillItem(k, OPTION_ICONS_TIME + static_cast<DWORD>(k) * ICON_TICKS, k, name);
    }
    grid.count = MENU_OPTION_COUNT;
    grid.ClearFrom(MENU_OPTION_COUNT);
}

void NewMenuController::ShowAllModules()
{
    listMode = MENU_LIST_ALL;
    FillModulesGrid();
    ShowControl(MAIN_BACK, 0);
    UpdateListSoftKeys();
    StartTransition(MENU_LIST_SLIDING_IN);
    grid.LayoutAt(gridPageOffset);
    grid.KeepSelectionInList();
}

void NewMenuController::ShowFavourites()
{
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
    favourites.Add(game);
}

void NewMenuController::RemoveFavourite(int32_t game)
{
    const int32_t before = favourites.count;
    if (favourites.Remove(game) && before == 1) {
        listMode = MENU_LIST_ALL;
    }
    pendingRemoval = -1;
}

void NewMenuController::ActivateGridItem()
{
    if (!grid.SelectionInList()) {
        return;
    }
    // The zoom into the item comes with the screens it opens; until then the item is only chosen.
    grid.Select(grid.selectedItem);
    if (listMode == MENU_LIST_OPTIONS) {
        zoomTarget = MENU_ZOOM_TROPHY + grid.items[grid.selectedItem].index;
    } else {
        zoomTarget = MENU_ZOOM_DETAILS;
    }
}

void NewMenuController::OnLeftSoftKey()
{
    if (!MainOpen() || listMode == MENU_LIST_FAVOURITES || favourites.count <= 0) {
        return;
    }
    gridPageOffset = grid.items[0].x;
    nextListMode = MENU_LIST_FAVOURITES;
    StartTransition(MENU_LIST_SLIDING_OUT);
}

void NewMenuController::OnRightSoftKey()
{
    if (!MainOpen()) {
        return;
    }
    nextListMode = listMode == MENU_LIST_ALL ? MENU_LIST_OPTIONS : MENU_LIST_ALL;
    StartTransition(MENU_LIST_SLIDING_OUT);
}

// Transitions.

void NewMenuController::StartTransition(int32_t type)
{
    if (!MainOpen() && currentForm != MainForm()) {
        return;
    }
    const GridGeometry& g = grid.geometry;
    if (type == MENU_LIST_SLIDING_OUT) {
        mainState = MENU_LIST_SLIDING_OUT;
        slideOffset = 0;
    } else if (type == MENU_LIST_SLIDING_IN) {
        mainState = MENU_LIST_SLIDING_IN;
        slideOffset = -((grid.count / g.columns + 1) * g.cellWidth * g.columns);
        if (grid.items[0].x != g.cellMargin) {
            grid.Scroll(g.cellMargin - grid.items[0].x);
        }
        slowSlide = firstDisplay == 1 ? 1 : 0;
    }
}

void NewMenuController::StepTransitions()
{
    if (mainState == MENU_LIST_SLIDING_OUT) {
        const int32_t k = grid.RightmostOnLastPage();
        if (!grid.geometry.valid || k < 0) {
            FinishTransition(MENU_LIST_SLIDING_OUT);
            return;
        }
        const int32_t r = grid.items[k].x + grid.geometry.cellWidth + slideOffset;
        if (r > 0) {
            int32_t step = r * 30 / 100;
            slideOffset -= step < 1 ? 1 : step;
        } else {
            FinishTransition(MENU_LIST_SLIDING_OUT);
        }
    } else if (mainState == MENU_LIST_SLIDING_IN) {
        if (slideOffset != 0) {
            slideOffset = slideOffset * (slowSlide == 1 ? 87 : 70) / 100;
        } else {
            slowSlide = 0;
            FinishTransition(MENU_LIST_SLIDING_IN);
        }
    }
}

void NewMenuController::FinishTransition(int32_t type)
{
    if (type == MENU_LIST_SLIDING_OUT) {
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

// Input.

void NewMenuController::OnKeyDown(int32_t virtualKey, const KeyList& keys)
{
    const int32_t directions[4][2] = {{keys.right, MENU_HELD_RIGHT},
                                      {keys.left, MENU_HELD_LEFT},
                                      {keys.up, MENU_HELD_UP},
                                      {keys.down, MENU_HELD_DOWN}};
    for (const auto& d : directions) {
        if (virtualKey == d[0]) {
            heldDirection = d[1];
            repeatCounter = 0;
        }
    }
    if (!MainOpen()) {
        return;
    }
    if (virtualKey == VK_F1) {
        leftPressed = 1;
    } else if (virtualKey == VK_F2) {
        rightPressed = 1;
        LONG x = 0;
        LONG y = 0;
        forms->GetControlPosition(currentForm, MAIN_RIGHT_CAPTION, &x, &y);
        forms->SetControlPosition(currentForm, MAIN_RIGHT_CAPTION, x, softButtonRestY + 2);
    }
}

void NewMenuController::OnKeyUp(int32_t virtualKey, const KeyList& keys)
{
    const int32_t heldKey[5] = {0, keys.right, keys.left, keys.up, keys.down};
    if (heldDirection >= MENU_HELD_RIGHT && heldDirection <= MENU_HELD_DOWN && virtualKey == heldKey[heldDirection]) {
        heldDirection = MENU_HELD_NONE;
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

void NewMenuController::ReleasePressedButtons()
{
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
    if (!MainOpen() || mainState != MENU_IDLE) {
        return;
    }
    const LONG f = currentForm;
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

void NewMenuController::ReleaseGrid(int32_t x, int32_t y)
{
    const GridGeometry& g = grid.geometry;
    if (dragging) {
        grid.Scroll(x - lastX);
        const int32_t limit = static_cast<int32_t>(static_cast<uint32_t>(g.gridHeight) / 6u);
        velocity = velocity > limit ? limit : (velocity < -limit ? -limit : velocity);
        highlightOn = 0;
    }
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
    if (item != -1 && item == pressedItem) {
        if (listMode == MENU_LIST_OPTIONS) {
            grid.Select(item);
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
            CloseScreen();
            app->Quit();
        } else {
            ShowControl(MAIN_BACK_PRESSED, 0);
            nextListMode = MENU_LIST_ALL;
            StartTransition(MENU_LIST_SLIDING_OUT);
        }
    } else if (pressInGrid) {
        ReleaseGrid(x, y);
    }
}

void NewMenuController::OnStylusMove(int32_t x, int32_t y)
{
    if (!MainOpen() || mainState != MENU_IDLE) {
        return;
    }
    const LONG f = currentForm;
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
    if (dragging || dx > dragThreshold || dx < -dragThreshold) {
        dragging = 1;
        grid.Scroll(dx);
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
            firstDisplay = 0;
        }
        return opened;
    }
    if (MainOpen()) {
        StepTransitions();
        StepKeyRepeat();
        StepGridInertia();
    }
    return 1;
}

void NewMenuController::StepKeyRepeat()
{
    if (heldDirection == MENU_HELD_NONE) {
        return;
    }
    if (gridMoving != 0 || repeatCounter % 10 != 0) {
        ++repeatCounter;
        return;
    }
    const int32_t sel = grid.selectedItem;
    switch (heldDirection) {
        case MENU_HELD_RIGHT:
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
    if (barRect.right > barRect.left && barRect.bottom > barRect.top) {
        target->FillRectangle(&barRect, MENU_BAR_FILL_COLOUR, 0, nullptr);
    }
    if (leftCaptionShown && softKeyFont && leftCaption[0] != 0) {
        CopyEffects effects;
        uint32_t flags = 0;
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
    const bool sliding = mainState == MENU_LIST_SLIDING_OUT || mainState == MENU_LIST_SLIDING_IN;
    const bool full = mainState == MENU_IDLE;
    const int32_t offset = sliding ? slideOffset : 0;
    const int32_t fontHeight = FontHeight(captionFont.get());
    const int32_t secondLine = (displayVariant == 1 || displayVariant == 2) ? fontHeight / 3 * 2 : fontHeight;
    for (int32_t i = 0; i < grid.count && i < MENU_GAME_COUNT; ++i) {
        const MenuGridItem& item = grid.items[i];
        if (item.icon == nullptr) {
            continue;
        }
        const int32_t x = g.gridX + item.x + offset;
        const int32_t y = g.gridY + item.y;
        const int32_t cellLeft = x - g.cellMargin;
        if (cellLeft >= g.gridX + g.gridWidth || cellLeft + g.cellWidth <= g.gridX) {
            continue;
        }
        target->CopyImage(x, y, item.icon, nullptr, COPY_TRANSPARENT, nullptr);
        if (!full) {
            continue;
        }
        const bool highlighted = highlightOn && item.selected;
        if (highlighted && highlightImage != nullptr && highlightMask != nullptr) {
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
        target->CopyImage((pageWidth - pages * dotWidth) / 2 + i * dotWidth, dotsY,
                          i == shown ? dotShownImage : dotImage, nullptr, COPY_TRANSPARENT, nullptr);
    }
}
