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
#include "menus/menu_details.h"
#include "menus/menu_grid.h"
#include "menus/menu_guide.h"
#include "menus/menu_services.h"
#include "menus/menu_trophy.h"
#include "platform/types.h"

// The four fonts this class builds sit in unique_ptr members, and this forward declaration is
// enough to declare them. Code that destroys or replaces a font needs the full BitmapFont type.
class BitmapFont;
class FormManager;
class GraphicsContext;
class Surface;
class TrainerApp;

// Form id bases; each adds the display variant.
constexpr LONG FORM_MENU_MAIN = 0x6000350;
// Details and Trophy are just 0x10 apart, so the display variant must stay between 0 and 15 to
// keep form ids distinct. With variant 2, Details is 0x60003A2; with variant 16 it would equal
// Trophy's base, 0x60003B0.
constexpr LONG FORM_MENU_DETAILS = 0x60003A0;
constexpr LONG FORM_MENU_TROPHY = 0x60003B0;
constexpr LONG FORM_MENU_ABOUT = 0x60003E0;
constexpr LONG FORM_MENU_PROFILES = 0x6000440;

// Main's controls.
constexpr LONG MAIN_BACKDROP = 0;
// A control id has a meaning only together with its form, because the numbers recur from block to
// block: 14 is Main's close button here, but the star in Details and the 7-bar area in Trophy.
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
// Main has a second pair of button ids beside MAIN_CLOSE: ClosePressedLook picks the back pair's
// pressed look whenever the list shown is not the full one.
constexpr LONG MAIN_BACK = 34;
constexpr LONG MAIN_BACK_PRESSED = 35;

// Details' controls.
constexpr LONG DETAILS_NUMBER_STRIP = 1;
constexpr LONG DETAILS_TEXT_STRIP = 3;
constexpr LONG DETAILS_PAGE_AREA = 4;
constexpr LONG DETAILS_GUIDE_BOTTOM = 5;
constexpr LONG DETAILS_GUIDE_TOP = 6;
constexpr LONG DETAILS_GUIDE_LEFT = 7;
constexpr LONG DETAILS_GUIDE_RIGHT = 8;
constexpr LONG DETAILS_GUIDE_CORNERS = 9;
constexpr LONG DETAILS_PAGES = 10;
constexpr LONG DETAILS_TITLE_BAR = 11;
constexpr LONG DETAILS_STAR = 14;
constexpr LONG DETAILS_STAR_EMPTY = 15;
constexpr LONG DETAILS_STAR_AWARD = 16;
constexpr LONG DETAILS_BAR = 17;
constexpr LONG DETAILS_LIST_TOP = 18;
constexpr LONG DETAILS_ROW = 23;
constexpr LONG DETAILS_CLOSE = 24;
constexpr LONG DETAILS_PICTURES = 25;
constexpr LONG DETAILS_CLOSE_PRESSED = 26;
constexpr LONG DETAILS_SOFT_BAR = 27;
constexpr LONG DETAILS_STAR_MASK = 28;
constexpr LONG DETAILS_HIGHLIGHT = 29;
// In both highlight pairs the pressed look has the id after the plain one: 29 and 30, then 34 and
// 35.
constexpr LONG DETAILS_HIGHLIGHT_PRESSED = 30;
constexpr LONG DETAILS_LOCK = 31;
constexpr LONG DETAILS_GUIDE_BOX = 33;
constexpr LONG DETAILS_HIGHLIGHT_LOCKED = 34;
constexpr LONG DETAILS_HIGHLIGHT_LOCKED_PRESSED = 35;
// From here to DETAILS_HELP the order turns round: the pressed look comes first and the plain look
// is one higher, as 36 and 37 show. An offset that works for the highlights gives the wrong image
// for these buttons.
constexpr LONG DETAILS_STATUS_PRESSED = 36;
constexpr LONG DETAILS_STATUS = 37;
constexpr LONG DETAILS_FAVOURITE_OFF_PRESSED = 38;
constexpr LONG DETAILS_FAVOURITE_OFF = 39;
constexpr LONG DETAILS_FAVOURITE_ON_PRESSED = 40;
constexpr LONG DETAILS_FAVOURITE_ON = 41;
constexpr LONG DETAILS_HELP_PRESSED = 42;
constexpr LONG DETAILS_HELP = 43;
constexpr LONG DETAILS_RING_MARKER = 44;
constexpr LONG DETAILS_PICTURE = 45;
constexpr LONG DETAILS_TITLE_MEMBER = 46;
constexpr LONG DETAILS_DESCRIPTION = 47;
constexpr LONG DETAILS_NAME = 48;
constexpr LONG DETAILS_BADGE_1 = 49;
constexpr LONG DETAILS_BADGE_2 = 50;
constexpr LONG DETAILS_PERCENT_STRIP = 51;
constexpr LONG DETAILS_DESCRIPTION_REST = 52;
constexpr LONG DETAILS_LEFT_AREA = 54;
constexpr LONG DETAILS_RIGHT_AREA = 55;
constexpr LONG DETAILS_LEFT_CAPTION = 56;
constexpr LONG DETAILS_RIGHT_CAPTION = 57;
constexpr LONG DETAILS_SOFT_STRIP = 58;
constexpr LONG DETAILS_GUIDE_STRIP = 59;

// Trophy's controls.
constexpr LONG TROPHY_TITLE_BAR = 1;
constexpr LONG TROPHY_DESCRIPTION_STRIP = 2;
constexpr LONG TROPHY_SMALL_STRIP = 3;
constexpr LONG TROPHY_CLOSE = 4;
constexpr LONG TROPHY_CLOSE_PRESSED = 5;
constexpr LONG TROPHY_SOFT_BAR = 6;
constexpr LONG TROPHY_PAGE_1 = 9;
constexpr LONG TROPHY_PAGE_2 = 10;
constexpr LONG TROPHY_BAR7 = 11;
constexpr LONG TROPHY_BAR7_AREA = 14;
constexpr LONG TROPHY_DESCRIPTION = 15;
constexpr LONG TROPHY_MAX_LABEL = 16;
constexpr LONG TROPHY_ZERO_LABEL = 17;
constexpr LONG TROPHY_BAR30 = 19;
constexpr LONG TROPHY_BAR30_AREA = 22;
constexpr LONG TROPHY_STAT_LINE = 23;
constexpr LONG TROPHY_VALUE_EDGE = 27;
constexpr LONG TROPHY_TITLE = 31;
constexpr LONG TROPHY_TITLE_STRIP = 32;
constexpr LONG TROPHY_ICON = 37;
constexpr LONG TROPHY_LEFT_AREA = 39;
constexpr LONG TROPHY_RIGHT_AREA = 40;
constexpr LONG TROPHY_LEFT_CAPTION = 41;
constexpr LONG TROPHY_RIGHT_CAPTION = 42;
constexpr LONG TROPHY_CATEGORY = 43;
// The overlays run backwards, 2 at 44 and 1 at 45, whereas the pages run forwards from 9 to 10.
// Adding the page index to a base id works for the pages but not here.
constexpr LONG TROPHY_OVERLAY_2 = 44;
constexpr LONG TROPHY_OVERLAY_1 = 45;
constexpr LONG TROPHY_DOT = 46;
constexpr LONG TROPHY_DOT_SHOWN = 47;
constexpr LONG TROPHY_PANEL = 48;
constexpr LONG TROPHY_BADGE_1 = 49;
constexpr LONG TROPHY_BADGE_2 = 50;
constexpr LONG TROPHY_STAT_STRIP = 51;

// About's controls.
constexpr LONG ABOUT_TITLE_BAR = 1;
constexpr LONG ABOUT_CLOSE = 3;
constexpr LONG ABOUT_CLOSE_PRESSED = 4;
constexpr LONG ABOUT_VERSION = 6;
constexpr LONG ABOUT_NAME = 10;
constexpr LONG ABOUT_SOFT_STRIP = 11;
constexpr LONG ABOUT_NAME_STRIP = 12;
constexpr LONG ABOUT_ICON = 15;
constexpr LONG ABOUT_SOFT_BAR = 18;
constexpr LONG ABOUT_LEFT_AREA = 19;
constexpr LONG ABOUT_RIGHT_AREA = 20;
constexpr LONG ABOUT_LEFT_CAPTION = 21;
constexpr LONG ABOUT_RIGHT_CAPTION = 22;
constexpr LONG ABOUT_BADGE_1 = 23;
constexpr LONG ABOUT_BADGE_2 = 24;
constexpr LONG ABOUT_TEXT_STRIP = 25;

// Profiles' controls.
constexpr LONG PROFILES_ROW_0 = 1;
// This directly follows PROFILES_ROW_0, so a row's id cannot be PROFILES_ROW_0 plus the profile
// number: adding 1 lands on this mark.
constexpr LONG PROFILES_MARK_0 = 2;
constexpr LONG PROFILES_TITLE_BAR = 9;
constexpr LONG PROFILES_ICON = 11;
constexpr LONG PROFILES_SOFT_BAR = 13;
constexpr LONG PROFILES_LEFT_AREA = 15;
constexpr LONG PROFILES_RIGHT_AREA = 16;
constexpr LONG PROFILES_LEFT_CAPTION = 17;
constexpr LONG PROFILES_RIGHT_CAPTION = 18;
constexpr LONG PROFILES_NAME_STRIP = 19;
constexpr LONG PROFILES_SOFT_STRIP = 20;
constexpr LONG PROFILES_CLOSE = 21;
constexpr LONG PROFILES_CLOSE_PRESSED = 22;
constexpr LONG PROFILES_CAPTION_0 = 26;
constexpr LONG PROFILES_BADGE_1 = 29;
constexpr LONG PROFILES_BADGE_2 = 30;
constexpr LONG PROFILES_NAME = 31;
constexpr LONG PROFILES_ATTENTION = 32;
constexpr LONG PROFILES_TEXT_STRIP = 36;

// Frames of Main's icon list that the option screens show still.
constexpr LONG MENU_ICON_STATISTICS = 44;
constexpr LONG MENU_ICON_PROFILES = 45;
constexpr LONG MENU_ICON_ABOUT = 46;

// Transition states of a screen; Main also slides its list out (7) and in (8).
constexpr int32_t MENU_IDLE = 1;
// The states start at 1, so a zeroed state variable would match none of them. That is why the five
// state members are initialised to MENU_IDLE.
constexpr int32_t MENU_ENTERING = 2;
constexpr int32_t MENU_LEAVING = 3;
constexpr int32_t MENU_LIST_SLIDING_OUT = 7;
constexpr int32_t MENU_LIST_SLIDING_IN = 8;
// A single high bit, well above the small state numbers 1 to 8, so it cannot be mistaken for one
// of them.
constexpr int32_t MENU_GRAPH_RESTART = 0x2000000;

// Held direction keys.
constexpr int32_t MENU_HELD_NONE = -1;
// Directions start at 1 and "none" is -1, so 0 is neither. Test against MENU_HELD_NONE, not for
// zero.
constexpr int32_t MENU_HELD_RIGHT = 1;
constexpr int32_t MENU_HELD_LEFT = 2;
constexpr int32_t MENU_HELD_UP = 3;
constexpr int32_t MENU_HELD_DOWN = 4;

// What the zoom into a grid item opens.
constexpr int32_t MENU_ZOOM_DETAILS = 1;
// The zoom values also start at 1, which lets the initial 0 of zoomTarget stand for no target from
// this set.
constexpr int32_t MENU_ZOOM_TROPHY = 2;
constexpr int32_t MENU_ZOOM_PROFILES = 3;
constexpr int32_t MENU_ZOOM_ABOUT = 4;

// A COLORREF holds its bytes as 0x00BBGGRR. These four are greys with equal components, so the
// order does not show, but a tinted value would have to be written blue first.
constexpr COLORREF MENU_BACKDROP_COLOUR = 0x666666;
constexpr COLORREF MENU_BAR_FILL_COLOUR = 0x333333;
constexpr COLORREF MENU_CAPTION_HIGHLIGHTED = 0xFFFFFF;
constexpr COLORREF MENU_CAPTION_PLAIN = 0xB4B4B4;
constexpr uint32_t MENU_DIMMED_OPACITY = 128;
// Tick values are unsigned 32-bit milliseconds, so subtracting the earlier from the later stays
// right when the counter wraps: a press at 0xFFFFFFF0 and a release at 0x14 are 36 ms apart, above
// this minimum.
constexpr DWORD MENU_TAP_MIN_MS = 30;
constexpr DWORD MENU_PRESS_DEBOUNCE_MS = 100;
constexpr DWORD MENU_TAP_PLAY_DELAY_MS = 349;
constexpr int32_t MENU_DETAILS_REPEAT = 7;
// Sizes are in WCHARs and include the terminator, so a description buffer holds at most 255
// characters and a label buffer 63.
constexpr size_t MENU_DESCRIPTION_SIZE = 256;
constexpr int32_t MENU_PROFILE_COUNT = 3;
constexpr size_t MENU_LABEL_SIZE = 64;
// The u prefix gives 16-bit characters whatever the width of wchar_t on the platform. As a macro
// it stays a literal, which can also be joined to neighbouring literals.
#define MENU_MAIN_TITLE u"Quibo Mind Sprint 2009"

// At most one screen is open at a time: screenOpen and currentForm together name it, while
// requestedForm holds the one asked for. Input and frame steps are dispatched to per-screen
// handlers, each screen keeps its own transition state, and favourites, list mode and current game
// outlive the screens. Through ProfileBlockOwner it also supplies the menu's part of a profile
// record. Init must come before use, since the services, forms and graphics pointers are null
// until then.
class NewMenuController : public ProfileBlockOwner {
public:
    NewMenuController();
    // Defined out of line because destroying the unique_ptr fonts needs the complete BitmapFont
    // type, which this header only forward-declares.
    ~NewMenuController() override;
    // Copying is ruled out: the draw callbacks reach one controller, and the fonts and services
    // have a single owner.
    NewMenuController(const NewMenuController&) = delete;
    NewMenuController& operator=(const NewMenuController&) = delete;

    // Life cycle. Init always returns 1; the application's form uses TrainerMenuServices.
    int Init(TrainerApp* app, FormManager* forms, GraphicsContext* graphics);
    // Takes any implementation of the services interface, which is how tests can run the menus
    // without a TrainerApp. The caller keeps ownership, as the member that holds it is a plain
    // pointer, so the services must outlive their use here.
    int Init(MenuServices* services, FormManager* forms, GraphicsContext* graphics);
    void Shutdown();
    void SetFirstDisplay() { firstDisplay = 1; }
    void RequestFirstTimeGuide(int flag);
    void SetPendingGuide(int kind) { pendingGuide = kind; }
    // Resets the direction alone; repeatCounter keeps its count.
    void ClearHeldKey() { heldDirection = MENU_HELD_NONE; }
    // Just clears the started flag. The open screen, currentForm and requestedForm stay as they
    // are until later code acts on the flag.
    void RequestReopen() { started = 0; }

    // The favourites block of every profile record.
    void ClearFavourites() { favourites.Clear(); }
    int SaveState(uint8_t* block, uint32_t* size) const { return favourites.Save(block, size); }
    int LoadState(const uint8_t* block, uint32_t size) { return favourites.Load(block, size); }
    // The profile block consists of the favourites alone, so clearing it leaves listMode and
    // currentGame untouched; these are not kept per profile.
    void ClearProfileBlock() override { ClearFavourites(); }
    // The interface passes no length, so the block must have MENU_FAVOURITES_BLOCK_SIZE readable
    // bytes.
    void LoadProfileBlock(const uint8_t* block) override { LoadState(block, MENU_FAVOURITES_BLOCK_SIZE); }
    void SaveProfileBlock(uint8_t* block) override
    {
        // SaveState reports a size through a pointer, but the interface has no way to return it,
        // so it goes into a local and is dropped.
        uint32_t size = 0;
        SaveState(block, &size);
    }

    // The frame and the input of menu mode. UpdateFrame: 1 when the forms are to be drawn this frame.
    int UpdateFrame();
    void OnKeyDown(int32_t virtualKey, const KeyList& keys);
    void OnKeyUp(int32_t virtualKey, const KeyList& keys);
    void OnStylusDown(int32_t x, int32_t y, LONG form, LONG control);
    void OnStylusUp(int32_t x, int32_t y, LONG form, LONG control);
    // Unlike the down and up events, a move brings no form or control. What a move means has to
    // come from the open screen and from what the press recorded, such as pressInGrid or
    // carouselPress.
    void OnStylusMove(int32_t x, int32_t y);

    // Screens.
    int OpenScreen(int reset);
    void CloseScreen();
    // Starts a series of the game at its n-th playable level; the menus reopen the requested screen afterwards.
    void StartGame(int32_t gameIndex, int32_t levelPosition);
    // The ids are parameters because each form numbers its own badges and close button: the badges
    // are 32 and 33 on Main but 49 and 50 on Trophy.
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
    // The velocity goes in by pointer, so the grid can change the caller's value; do not assume it
    // is the same afterwards.
    void FlingGrid(int32_t* v) { grid.Fling(v); }

    // Transitions of Main's list.
    void StartTransition(int32_t type);
    void StepTransitions();
    void FinishTransition(int32_t type);
    // Transition types and states share one set of numbers, so the value passed here is the same 8
    // that mainState can hold.
    void StartListSlideIn() { StartTransition(MENU_LIST_SLIDING_IN); }

    // The zoom and the title-bar slides of the other screens.
    int32_t ScreenState(LONG form) const;
    int32_t GetDetailsState() const { return detailsState; }
    int32_t GetTrophyState() const { return trophyState; }
    int32_t GetAboutState() const { return aboutState; }
    int32_t GetProfilesState() const { return profilesState; }
    POINT GetFlyPosition() const { return flyPosition; }
    POINT GetFlyTarget() const { return flyTarget; }
    Surface* GetFlyingIcon() const { return flyingIcon; }
    int GetZoomArrived() const { return zoomArrived; }
    // Where the flying icon lands: the Details picture's place on this display variant (from the pack's form).
    POINT DetailsPicturePlace();
    // Computed on each call from displayVariant, which is 0 until it is set, so an earlier call
    // yields the bare base id. Variant 1 gives 0x60003A1.
    LONG DetailsForm() const { return FORM_MENU_DETAILS + displayVariant; }
    LONG TrophyForm() const { return FORM_MENU_TROPHY + displayVariant; }
    LONG AboutForm() const { return FORM_MENU_ABOUT + displayVariant; }
    LONG ProfilesForm() const { return FORM_MENU_PROFILES + displayVariant; }

    // Details.
    void BuildDetailsPages(int reset);
    int32_t DetailsCount() const;
    int32_t DetailsPosition(int32_t game) const;
    void ScrollCarousel(int32_t dx);
    int SettleCarousel();
    void FlingCarousel(int32_t* v);
    void UpdateCarousel();
    void SetDescriptionText(const WCHAR* text);
    void UpdateDetailsArrows();
    void PlaySelectedLevel();
    void CommitPendingRemoval();
    void StartRowGlide(int32_t target);
    // An out-of-range game yields the first or last record instead of reading outside the array.
    // The reference is writable, so a wrong number would alter another game's record.
    GameDetailsRecord& Record(int32_t game) { return records[ClampGame(game)]; }
    const LevelRows& Rows() const { return rows; }
    const CarouselPhysics& Carousel() const { return carousel; }
    int32_t GetPendingRemoval() const { return pendingRemoval; }
    int GetCarouselMoving() const { return carouselMoving; }
    int GetTapMayPlay() const { return tapMayPlay; }
    int GetRowsGliding() const { return rowsGliding; }
    int GetPressOnHighlight() const { return pressOnHighlight; }
    int32_t GetGuideRestCount() const { return guideRestCount; }
    int GetLockedGuideShown() const { return lockedGuideShown; }
    // Points into the controller's own buffer: the address stays the same, but the text changes
    // with the next description. Copy it to keep it.
    const WCHAR* GetDescriptionLine1() const { return descriptionLine1.data(); }
    const WCHAR* GetDescriptionRest() const { return descriptionRest.data(); }
    // Every record's award stars dropped, when another profile's progress comes in.
    void ResetAwards();

    // The guide box.
    void ClearGuideLines();
    void SetGuideText(const WCHAR* text);
    void ShowGuide(int on);
    void ShowResultGuide();
    void ShowBasicGuide();
    void ShowLockedGuide();
    void ShowStatusGuide();
    void ShowFirstTimeGuide();
    int GetGuideShown() const { return guideShown; }
    const GuideText& Guide() const { return guide; }
    RECT GuideBoxRect() const;
    int32_t GetQuestionsShown() const { return questionsShown; }
    int32_t GetCorrectAnswersShown() const { return correctAnswersShown; }

    // Trophy, About and Profiles.
    void ComputeTrophyPage(int32_t category);
    void ShiftTrophyPanel(int32_t dx);
    const TrophyPage& Trophy() const { return trophy; }
    int32_t GetPage1X() const { return page1X; }
    int32_t GetPage2X() const { return page2X; }
    int32_t GetPanelRestX() const { return panelRestX; }
    int GetTrophySettling() const { return trophySettling; }
    void SelectProfile(int n);
    int GetChosenProfile() const { return chosenProfile; }

    // Draw callbacks: they reach the one controller that Init set up.
    static int DrawMenuBackdrop(Surface* target, LONG controlId, const ControlRect* rect);
    // The callbacks are static because their signature carries only the target, control id and
    // rectangle, with no slot for an object. They therefore depend on Init having run.
    static int DrawSoftKeyBar(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawGameGrid(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawDetailsPages(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawGamePicture(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawGuideBox(Surface* target, LONG controlId, const ControlRect* rect);
    static int DrawStatistics(Surface* target, LONG controlId, const ControlRect* rect);

    // State, for the application and the tests.
    LONG MainForm() const { return FORM_MENU_MAIN + displayVariant; }
    LONG GetCurrentForm() const { return currentForm; }
    LONG GetRequestedForm() const { return requestedForm; }
    // Records the wish and nothing more; currentForm still names the screen in use until the
    // request is carried out. Pass an id with the variant added, such as DetailsForm().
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
    // Stores the number without clamping, so callers should pass 0 to MENU_GAME_COUNT - 1.
    void SetCurrentGame(int32_t game) { currentGame = game; }
    int32_t GetGridPageOffset() const { return gridPageOffset; }
    // The controller keeps ownership. The result is null until the font is built and dangles once
    // it is rebuilt or released, so fetch it when needed.
    BitmapFont* GetCaptionFont() const { return captionFont.get(); }
    BitmapFont* GetSoftKeyFont() const { return softKeyFont.get(); }
    const WCHAR* GetLeftCaption() const { return leftCaption.data(); }
    MenuGrid& Grid() { return grid; }
    const MenuFavourites& Favourites() const { return favourites; }
    int32_t GetPageWidth() const { return pageWidth; }
    int32_t GetPageHeight() const { return pageHeight; }

private:
    // Keeps an index within the records: -1 becomes 0, MENU_GAME_COUNT becomes MENU_GAME_COUNT -
    // 1, and values between pass unchanged.
    static int32_t ClampGame(int32_t g) { return g < 0 ? 0 : (g >= MENU_GAME_COUNT ? MENU_GAME_COUNT - 1 : g); }
    void SetUpMain(int reset);
    void SetUpDetails(int reset);
    void SetUpTrophy();
    void SetUpAbout();
    void SetUpProfiles();
    void SetUpBar(LONG control);
    void SetUpBackdrop();
    BitmapFont* BuildFont(LONG control, const WCHAR* order = nullptr, uint32_t flags = 0);
    // The mask is optional: the null default is for callers that want the image alone.
    Surface* ImageOf(LONG control, Surface** mask = nullptr);
    void PressCaption(LONG caption, int pressed);
    // Both tests are needed, because currentForm alone does not say that a screen is open. The
    // form must include the display variant; with variant 1, the bare FORM_MENU_DETAILS does not
    // match.
    bool ScreenOpen(LONG form) const { return screenOpen != 0 && currentForm == form; }
    // Aims at an absolute y, while MoveTitleSetBy shifts by a distance. The set arrives as a bare
    // pointer, so count must match the number of ids in it.
    int MoveTitleSet(const LONG* set, int count, int32_t targetY);
    void MoveTitleSetBy(const LONG* set, int count, int32_t dy);
    void StartScreenTransition(int32_t type);
    void StepScreenTransition();
    void StepFlyingIcon();
    void ZoomBackToMain(int32_t item);
    void OpenZoomTarget();
    // Returns the address of a screen's state, so one set of transition steps can read and change
    // whichever screen the form id names.
    int32_t* StateOf(LONG form);
    void DetailsKeyRepeat();
    void OnDetailsStylusDown(int32_t x, int32_t y);
    void OnDetailsStylusUp(int32_t x, int32_t y);
    void OnDetailsStylusMove(int32_t x, int32_t y);
    int DetailsButtonAt(int32_t x, int32_t y);
    bool InLevelList(int32_t x, int32_t y) const;
    void ShowGameTexts();
    void SyncCarouselToGame();
    void LeaveProfiles();
    void TrophyRelease(bool pressInPanel);
    void StepTrophySettle();
    void DrawPages(Surface* target);
    // Game and x are parameters, not taken from currentGame, so that the same code can draw a page
    // beside the current one while the carousel moves.
    void DrawLevelRows(Surface* target, int32_t game, int32_t x, bool current);
    void DrawCompletionStatus(Surface* target, int32_t x, int32_t game);
    void DrawGuide(Surface* target);
    void DrawTrophy(Surface* target);
    void DrawTrophyGraph(Surface* target, int page, int32_t offsetX);
    // Takes a narrow key for a text, whereas SetGuideText takes the wide text itself.
    void ShowGuideText(const char* key);
    void StartGridPress(int32_t x, int32_t y);
    void ReleaseGrid(int32_t x, int32_t y);
    void StepKeyRepeat();
    void StepGridInertia();
    void FillItem(int32_t slot, DWORD time, int32_t index, const WCHAR* name);
    void ShowControl(LONG control, DWORD on);
    void HideClosePressedLooks();
    // With the full list this gives MAIN_CLOSE_PRESSED (15), with any other list MAIN_BACK_PRESSED
    // (35). The answer follows listMode at the time of the call, so it can differ before and after
    // a change of list.
    LONG ClosePressedLook() const { return listMode == MENU_LIST_ALL ? MAIN_CLOSE_PRESSED : MAIN_BACK_PRESSED; }
    bool MainOpen() const { return screenOpen != 0 && currentForm == MainForm(); }
    void DrawGrid(Surface* target);
    void DrawBar(Surface* target);

    // Filled only when the controller makes its own services. As the first member it is destroyed
    // last, after the fonts and the other members.
    std::unique_ptr<TrainerMenuServices> ownServices;
    // Despite its name this is the services interface, not the TrainerApp. It is not owned through
    // this pointer.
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
    // -1 means no item, since 0 is a valid index.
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
    // The list to come, kept apart from listMode, which names the list in use. A single grid
    // serves all three lists, so the old contents have to slide out before the grid is refilled
    // and slides in.
    int32_t nextListMode = MENU_LIST_ALL;
    int32_t gridPageOffset = 0;
    int highlightOn = 0;
    // The game waiting for CommitPendingRemoval, or -1 for none, because 0 is a real game.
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
    // Null until the opening of a screen fills it, as with the other cached images, so opening has
    // to come before drawing.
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
    // Fonts are owned here and freed with the controller, unlike the plain Surface pointers around
    // them.
    std::unique_ptr<BitmapFont> captionFont;
    std::unique_ptr<BitmapFont> softKeyFont;

    // The zoom and the screens' transition states.
    int32_t detailsState = MENU_IDLE;
    int32_t trophyState = MENU_IDLE;
    int32_t aboutState = MENU_IDLE;
    int32_t profilesState = MENU_IDLE;
    POINT flyPosition{};
    POINT flyTarget{};
    Surface* flyingIcon = nullptr;
    int zoomArrived = 0;
    // A separate flag marks picturePlace as read, since its initial (0, 0) could also be a real
    // position. Keeping the result is why DetailsPicturePlace is not const.
    int picturePlaceRead = 0;
    POINT picturePlace{};

    // Details: records, layout, carousel and input.
    std::array<GameDetailsRecord, MENU_GAME_COUNT> records{};
    LevelRows rows;
    CarouselPhysics carousel;
    std::array<int32_t, 5> starX{};
    int32_t numberCentreX = 0;
    int32_t visibleListHeight = 0;
    POINT picturePosition{};
    RECT highlightRect{};
    // The matching ids are 29, 30, 34 and 35; because of the gap, an index cannot simply be added
    // to DETAILS_HIGHLIGHT.
    std::array<Surface*, 4> highlightImages{};  // playable, pressed, locked, locked pressed
    Surface* selectionBar = nullptr;
    std::array<Surface*, 4> starImages{};  // filled, empty, award, lock
    Surface* starMask = nullptr;
    // The "On" images are for a button with two conditions. Only the favourite button has separate
    // on and off ids; status and help have one plain and pressed pair each.
    struct DetailsButton {
        POINT place{};
        Surface* up = nullptr;
        Surface* pressed = nullptr;
        Surface* upOn = nullptr;
        Surface* pressedOn = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        std::array<WCHAR, MENU_LABEL_SIZE> label{};
    };
    std::array<DetailsButton, 3> detailsButtons{};  // status, favourite, help
    Surface* ringMarker = nullptr;
    Surface* ringMarkerMask = nullptr;
    std::unique_ptr<BitmapFont> numberFont;
    std::unique_ptr<BitmapFont> detailsFont;
    std::unique_ptr<BitmapFont> percentFont;
    std::unique_ptr<BitmapFont> guideFont;
    int carouselMoving = 0;
    int carouselDragged = 0;
    int32_t savedVelocity = 0;
    int levelPress = 0;
    int carouselPress = 0;
    int levelPressDecided = 0;
    int carouselDragStarted = 0;
    int tapMayPlay = 1;
    DWORD lastDetailsPressTick = 0;
    // Tells a real earlier press from the initial 0 in lastDetailsPressTick, which is also a value
    // the tick counter can take. Without it the first press could look like a repeat.
    int detailsPressSeen = 0;
    DWORD levelChangeTick = 0;
    int lockedGuideShown = 0;
    int32_t guideRestCount = 0;
    int rowsGliding = 0;
    int32_t glideTarget = 0;
    int32_t pressLevelRow = -1;
    int pressOnHighlight = 0;
    int detailsButtonPressed = 0;
    std::array<WCHAR, MENU_DESCRIPTION_SIZE> descriptionLine1{};
    std::array<WCHAR, MENU_DESCRIPTION_SIZE> descriptionRest{};
    int32_t descriptionLineWidth = 0;
    // -1 matches no game, so at the start no game counts as already shown.
    int32_t textsShownFor = -1;

    // The guide box.
    GuideText guide;
    int guideShown = 0;
    int32_t shakeCounter = 0;
    int32_t guideX = 0;
    int32_t guideWidth = 0;
    int32_t cornerWidth = 0;
    int32_t cornerHeight = 0;
    std::array<Surface*, 4> cornerImages{};
    std::array<Surface*, 4> cornerMasks{};
    // This order differs from that of the ids, which run bottom, top, left, right from 5 to 8.
    // Left is index 0 here but id 7, so each edge needs its own mapping.
    std::array<Surface*, 4> edgeImages{};  // left, right, top, bottom
    std::array<Surface*, 4> edgeMasks{};
    COLORREF guideFill = 0;

    // Trophy.
    TrophyPage trophy;
    std::unique_ptr<BitmapFont> graphFont;
    std::unique_ptr<BitmapFont> smallFont;
    std::unique_ptr<BitmapFont> titleFont;
    std::unique_ptr<BitmapFont> statFont;
    Surface* pageImages[2] = {};
    Surface* overlayImages[2] = {};
    std::array<Surface*, 3> bar7Images{};
    // Three images per graph: the ids leave room for 19 to 21 before TROPHY_BAR30_AREA, just as 11
    // to 13 lie before TROPHY_BAR7_AREA.
    std::array<Surface*, 3> bar30Images{};
    int32_t page1X = 0;
    int32_t page2X = 0;
    int32_t panelRestX = 0;
    int32_t panelY = 0;
    POINT overlayOffset{};
    POINT bar7Area{};
    int32_t bar7Step = 0;
    POINT bar30Area{};
    int32_t bar30Step = 0;
    POINT descriptionPlace{};
    POINT maxLabelPlace{};
    POINT zeroLabelPlace{};
    POINT categoryPlace{};
    int32_t trophyDotsY = 0;
    Surface* trophyDot = nullptr;
    Surface* trophyDotShown = nullptr;
    int32_t statX = 0;
    std::array<int32_t, 4> statY{};
    int32_t valueRight = 0;
    std::array<std::array<WCHAR, MENU_LABEL_SIZE>, 2> graphDescriptions{};
    std::array<std::array<WCHAR, MENU_LABEL_SIZE>, MENU_TROPHY_CATEGORIES> categoryNames{};
    std::array<std::array<WCHAR, MENU_LABEL_SIZE>, 4> statLabels{};
    std::array<WCHAR, MENU_LABEL_SIZE> trophyTitle{};
    // One label for each of the two graph pages, each with its own terminated buffer, like
    // graphDescriptions.
    std::array<WCHAR, MENU_LABEL_SIZE> maxLabels[2] = {};
    int trophySettling = 0;
    int32_t trophySettleDirection = 0;
    int trophyPressInPanel = 0;

    // Profiles.
    std::array<std::array<WCHAR, MENU_LABEL_SIZE>, MENU_PROFILE_COUNT> profileName{};
    // Runs parallel to profileName: the same index, 0 to 2, must be used in both arrays for one
    // profile.
    std::array<std::array<WCHAR, MENU_LABEL_SIZE>, MENU_PROFILE_COUNT> profileNameActive{};
    int chosenProfile = 0;
};
