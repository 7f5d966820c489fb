// The menu controller: runs the menu screens while the application is in menu mode. It opens the requested screen,
// routes keys and stylus events to it, steps its transitions each frame, and keeps the favourites that every
// profile stores. Main, the grid of the 44 exercises with the favourites and options lists, is its first screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/config_file.h"
#include "forms/control_widget.h"
#include "framework/input.h"
#include "menus/menu_grid.h"
#include "menus/menu_services.h"
#include "platform/types.h"

class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;

// Form id bases; each adds the display variant.
constexpr LONG FORM_MENU_MAIN = 0x6000350;
constexpr LONG FORM_MENU_DETAILS = 0x60003A0;
constexpr LONG FORM_MENU_TROPHY = 0x60003B0;
constexpr LONG FORM_MENU_ABOUT = 0x60003E0;
constexpr LONG FORM_MENU_PROFILES = 0x6000440;

// Main's controls.
constexpr LONG MAIN_BACKDROP = 0;
constexpr LONG MAIN_ICONS = 2;
constexpr LONG MAIN_LEFT_AREA = 3;
constexpr LONG MAIN_RIGHT_AREA = 4;
constexpr LONG MAIN_GRID = 5;
constexpr LONG MAIN_HIGHLIGHT = 6;
constexpr LONG MAIN_CAPTION_STRIP = 12;
constexpr LONG MAIN_TITLE_BAR = 13;
constexpr LONG MAIN_CLOSE = 14;
constexpr LONG MAIN_CLOSE_PRESSED = 15;
constexpr LONG MAIN_TITLE = 16;
constexpr LONG MAIN_SOFT_STRIP = 17;
constexpr LONG MAIN_TITLE_STRIP = 18;
constexpr LONG MAIN_SOFT_BAR = 19;
constexpr LONG MAIN_LEFT_CAPTION = 21;
constexpr LONG MAIN_RIGHT_CAPTION = 22;
constexpr LONG MAIN_DOT = 26;
constexpr LONG MAIN_DOT_SHOWN = 27;
constexpr LONG MAIN_TITLE_DECORATION = 28;
constexpr LONG MAIN_NO_FAVOURITE = 29;
constexpr LONG MAIN_SOME_FAVOURITES = 30;
constexpr LONG MAIN_FAVOURITES_SHOWN = 31;
constexpr LONG MAIN_BADGE_1 = 32;
constexpr LONG MAIN_BADGE_2 = 33;
constexpr LONG MAIN_BACK = 34;
constexpr LONG MAIN_BACK_PRESSED = 35;

// Transition states of a screen; Main also slides its list out (7) and in (8).
constexpr int32_t MENU_IDLE = 1;
constexpr int32_t MENU_ENTERING = 2;
constexpr int32_t MENU_LEAVING = 3;
constexpr int32_t MENU_LIST_SLIDING_OUT = 7;
constexpr int32_t MENU_LIST_SLIDING_IN = 8;

// Held direction keys.
constexpr int32_t MENU_HELD_NONE = -1;
constexpr int32_t MENU_HELD_RIGHT = 1;
constexpr int32_t MENU_HELD_LEFT = 2;
constexpr int32_t MENU_HELD_UP = 3;
constexpr int32_t MENU_HELD_DOWN = 4;

// What the zoom into a grid item opens.
constexpr int32_t MENU_ZOOM_DETAILS = 1;
constexpr int32_t MENU_ZOOM_TROPHY = 2;
constexpr int32_t MENU_ZOOM_PROFILES = 3;
constexpr int32_t MENU_ZOOM_ABOUT = 4;

constexpr COLORREF MENU_BACKDROP_COLOUR = 0x666666;
constexpr COLORREF MENU_BAR_FILL_COLOUR = 0x333333;
constexpr COLORREF MENU_CAPTION_HIGHLIGHTED = 0xFFFFFF;
constexpr COLORREF MENU_CAPTION_PLAIN = 0xB4B4B4;
constexpr uint32_t MENU_DIMMED_OPACITY = 128;
constexpr DWORD MENU_TAP_MIN_MS = 30;
constexpr size_t MENU_LABEL_SIZE = 64;
#define MENU_MAIN_TITLE u"Quibo Mind Sprint 2009"

class NewMenuController : public ProfileBlockOwner {
public:
    NewMenuController();
    ~NewMenuController() override;
    NewMenuController(const NewMenuController&) = delete;
    NewMenuController& operator=(const NewMenuController&) = delete;

    // Life cycle. Init always returns 1; the application's form uses TrainerMenuServices.
    int Init(TrainerApp* app, FormManager* forms, GraphicsContext* graphics);
    int Init(MenuServices* services, FormManager* forms, GraphicsContext* graphics);
    void Shutdown();
    void SetFirstDisplay() { firstDisplay = 1; }
    void RequestFirstTimeGuide(int flag);
    void SetPendingGuide(int kind) { pendingGuide = kind; }
    void ClearHeldKey() { heldDirection = MENU_HELD_NONE; }
    void RequestReopen() { started = 0; }

    // The favourites block of every profile record.
    void ClearFavourites() { favourites.Clear(); }
    int SaveState(uint8_t* block, uint32_t* size) const { return favourites.Save(block, size); }
    int LoadState(const uint8_t* block, uint32_t size) { return favourites.Load(block, size); }
    void ClearProfileBlock() override { ClearFavourites(); }
    void LoadProfileBlock(const uint8_t* block) override { LoadState(block, MENU_FAVOURITES_BLOCK_SIZE); }
    void SaveProfileBlock(uint8_t* block) override
    {
        uint32_t size = 0;
        SaveState(block, &size);
    }

    // The frame and the input of menu mode. UpdateFrame: 1 when the forms are to be drawn this frame.
    int UpdateFrame();
    void OnKeyDown(int32_t virtualKey, const KeyList& keys);
    void OnKeyUp(int32_t virtualKey, const KeyList& keys);
    void OnStylusDown(int32_t x, int32_t y, LONG form, LONG control);
    void OnStylusUp(int32_t x, int32_t y, LONG form, LONG control);
    void OnStylusMove(int32_t x, int32_t y);

    // Screens.
    int OpenScreen(int reset);
    void CloseScreen();
    // Starts a series of the game at its n-th playable level; the menus reopen the requested screen afterwards.
    void StartGame(int32_t gameIndex, int32_t levelPosition);
    void PlaceProfileBadge(int profile, LONG form, LONG button, LONG buttonPressed, LONG badge1, LONG badge2);
    int HitControl(int32_t x, int32_t y, LONG form, LONG control);
    void ReleasePressedButtons();
    void OnLeftSoftKey();
    void OnRightSoftKey();

    // The grid and its lists.
    void LayoutGrid(int reset);
    void ShowAllModules();
    void ShowFavourites();
    void ShowOptions();
    void FillModulesGrid();
    void FillFavouritesGrid();
    void FillOptionsGrid();
    void UpdateListSoftKeys();
    void AddFavourite(int32_t game);
    void RemoveFavourite(int32_t game);
    void ActivateGridItem();
    void FlingGrid(int32_t* v) { grid.Fling(v); }

    // Transitions of Main's list.
    void StartTransition(int32_t type);
    void StepTransitions();
    void FinishTransition(int32_t type);
    void StartListSlideIn() { StartTransition(MENU_LIST_SLIDING_IN); }

    // Draw callbacks: they reach the one controller that Init set up.
    static int DrawMenuBackdrop(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawSoftKeyBar(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawGameGrid(Surface* target, LONG controlId, const ControlRect* rect);

    // State, for the application and the tests.
    LONG MainForm() const { return FORM_MENU_MAIN + displayVariant; }
    LONG GetCurrentForm() const { return currentForm; }
    LONG GetRequestedForm() const { return requestedForm; }
    void SetRequestedForm(LONG form) { requestedForm = form; }
    int IsScreenOpen() const { return screenOpen; }
    int32_t GetListMode() const { return listMode; }
    int32_t GetNextListMode() const { return nextListMode; }
    int32_t GetMainState() const { return mainState; }
    int32_t GetSlideOffset() const { return slideOffset; }
    int GetSlowSlide() const { return slowSlide; }
    int GetFirstDisplay() const { return firstDisplay; }
    int32_t GetZoomTarget() const { return zoomTarget; }
    void SetZoomTarget(int32_t target) { zoomTarget = target; }
    int32_t GetPendingGuide() const { return pendingGuide; }
    int32_t GetHeldDirection() const { return heldDirection; }
    int32_t GetRepeatCounter() const { return repeatCounter; }
    int GetGridMoving() const { return gridMoving; }
    int32_t GetVelocity() const { return velocity; }
    int GetHighlightOn() const { return highlightOn; }
    int GetDragging() const { return dragging; }
    int32_t GetDragThreshold() const { return dragThreshold; }
    int32_t GetSoftButtonRestY() const { return softButtonRestY; }
    int GetLeftCaptionShown() const { return leftCaptionShown; }
    int GetLeftPressed() const { return leftPressed; }
    int GetRightPressed() const { return rightPressed; }
    int GetClosePressed() const { return closePressed; }
    int GetReopenAfterGame() const { return reopenAfterGame; }
    int32_t GetTitleRestY() const { return titleRestY; }
    int32_t GetCurrentGame() const { return currentGame; }
    void SetCurrentGame(int32_t game) { currentGame = game; }
    int32_t GetGridPageOffset() const { return gridPageOffset; }
    BitmapFont* GetCaptionFont() const { return captionFont.get(); }
    BitmapFont* GetSoftKeyFont() const { return softKeyFont.get(); }
    const WCHAR* GetLeftCaption() const { return leftCaption.data(); }
    MenuGrid& Grid() { return grid; }
    const MenuFavourites& Favourites() const { return favourites; }
    int32_t GetPageWidth() const { return pageWidth; }
    int32_t GetPageHeight() const { return pageHeight; }

private:
    void SetUpMain(int reset);
    BitmapFont* BuildFont(LONG control);
    void StartGridPress(int32_t x, int32_t y);
    void ReleaseGrid(int32_t x, int32_t y);
    void StepKeyRepeat();
    void StepGridInertia();
    void FillItem(int32_t slot, DWORD time, int32_t index, const WCHAR* name);
    void ShowControl(LONG control, DWORD on);
    void HideClosePressedLooks();
    LONG ClosePressedLook() const { return listMode == MENU_LIST_ALL ? MAIN_CLOSE_PRESSED : MAIN_BACK_PRESSED; }
    bool MainOpen() const { return screenOpen != 0 && currentForm == MainForm(); }
    void DrawGrid(Surface* target);
    void DrawBar(Surface* target);

    std::unique_ptr<TrainerMenuServices> ownServices;
    MenuServices* app = nullptr;
    FormManager* forms = nullptr;
    GraphicsContext* graphics = nullptr;
    int screenOpen = 0;
    LONG currentForm = 0;
    int displayVariant = 0;
    int started = 0;
    LONG requestedForm = 0;
    int32_t lastX = 0;
    int32_t pressY = 0;
    int gridMoving = 0;
    int32_t velocity = 0;
    int32_t pressedItem = -1;
    int32_t pressX = 0;
    int dragging = 0;
    int dragged = 0;
    DWORD pressTick = 0;
    int pressInGrid = 0;
    int32_t softButtonRestY = 0;
    int closePressed = 0;
    int leftPressed = 0;
    int rightPressed = 0;
    int32_t heldDirection = MENU_HELD_NONE;
    int32_t repeatCounter = 0;
    int32_t pendingGuide = 0;
    int reopenAfterGame = 0;
    int firstDisplay = 0;
    int slowSlide = 0;

    // Menu-wide state: it outlives every screen and game.
    int32_t listMode = MENU_LIST_ALL;
    MenuFavourites favourites;
    int32_t currentGame = 0;
    int32_t zoomTarget = 0;
    int32_t mainState = MENU_IDLE;
    int32_t nextListMode = MENU_LIST_ALL;
    int32_t gridPageOffset = 0;
    int highlightOn = 0;
    int32_t pendingRemoval = -1;
    int32_t dragThreshold = 15;
    int32_t wideDragThreshold = 30;
    int32_t questionsShown = 0;
    int32_t correctAnswersShown = 0;
    MenuGrid grid;
    int32_t titleRestY = 0;
    int32_t slideOffset = 0;

    // What the draw callbacks draw, cached at opening.
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    POINT backdropOrigin{};
    COLORREF backdropColour = MENU_BACKDROP_COLOUR;
    int32_t barY = 0;
    Surface* barImage = nullptr;
    RECT barRect{};
    int leftCaptionShown = 0;
    std::array<WCHAR, MENU_LABEL_SIZE> leftCaption{};
    POINT leftCaptionPlace{};
    Surface* dotImage = nullptr;
    Surface* dotShownImage = nullptr;
    int32_t dotsY = 0;
    Surface* highlightImage = nullptr;
    Surface* highlightMask = nullptr;
    int32_t highlightWidth = 0;
    int32_t highlightHeight = 0;
    std::unique_ptr<BitmapFont> captionFont;
    std::unique_ptr<BitmapFont> softKeyFont;
};
