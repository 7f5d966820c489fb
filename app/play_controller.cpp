// The play controller: module factory, start and selection, the frame step with countdown, feedback and pause,
// module notices, and keys and taps on the game screen.
#include "app/play_controller.h"

#include <algorithm>
#include <new>

#include "app/glyph_strip_font.h"
#include "app/sound_service.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/effects.h"
#include "framework/surface.h"
#include "modules/game_module.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

// The assignment text is drawn from its position onward, filled black.
constexpr uint32_t ASSIGNMENT_TEXT_ALIGN = 1;
constexpr COLORREF ASSIGNMENT_TEXT_COLOUR = 0x000000;

// The three countdown digits: control 0 shows one, 1 two, 2 three.
constexpr LONG COUNTDOWN_ONE = 0;
constexpr LONG COUNTDOWN_TWO = 1;
constexpr LONG COUNTDOWN_THREE = 2;

// Gives StepPanel the direction of a one-pixel move once halving the remaining distance has
// rounded to zero.
int32_t Sign(int32_t value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

}  // namespace

PlayController::PlayController() = default;

PlayController::~PlayController() = default;

// Form ids are a base plus the display variant, so variant 2 opens FORM_PLAY_COUNTDOWN + 2. The
// result is meaningful once Init has read the variant from the application.
LONG PlayController::CountdownForm() const
{
    return FORM_PLAY_COUNTDOWN + displayVariant;
}

LONG PlayController::HelpForm() const
{
    return FORM_PLAY_HELP + displayVariant;
}

// Yields null while nothing is selected: UnselectModule leaves currentGameIndex at -1, and
// ModuleIndexOk has to turn that away before it becomes an array index. Callers test the result
// for this reason.
GameModule* PlayController::CurrentModule() const
{
    return ModuleIndexOk(currentGameIndex) ? modules[static_cast<size_t>(currentGameIndex)].get() : nullptr;
}

GameModule* PlayController::GetModule(int32_t gameIndex) const
{
    return ModuleIndexOk(gameIndex) ? modules[static_cast<size_t>(gameIndex)].get() : nullptr;
}

// Returns 1 when every table row gave a module, 0 otherwise. The display variant must be read
// before CreateModules runs, because it is part of each module's form id, and moduleCount must be
// zero because CreateModules stores at that index.
int PlayController::Init(TrainerApp* application, FormManager* formManager, GraphicsContext* graphics,
                         std::span<const ModuleTableRow> table)
{
    app = application;
    forms = formManager;
    context = graphics;
    displayVariant = app != nullptr ? app->GetDisplayVariant() : 0;
    gameScreenForm = FORM_PLAY_SCREEN + displayVariant;
    moduleCount = 0;
    adaptiveTestLevel = 1;
    return CreateModules(table);
}

// Works in two passes: the first makes the modules, the second describes them. Rows beyond
// MODULE_PLACES are ignored. A failure returns 0 and leaves the modules made so far in place, for
// DestroyModules to release.
int PlayController::CreateModules(std::span<const ModuleTableRow> table)
{
    const size_t rows = std::min(table.size(), static_cast<size_t>(MODULE_PLACES));
    for (size_t i = 0; i < rows; ++i) {
        const ModuleTableRow& row = table[i];
        const uint32_t formId = MODULE_FORM_BASE + static_cast<uint32_t>(displayVariant) + row.formOffset;
        // A row without a factory, or one whose factory yields null, still takes its place, so a
        // module's index stays equal to its table row. The second pass then finds the null and
        // fails the whole creation.
        modules[static_cast<size_t>(moduleCount)].reset(row.make != nullptr ? row.make(this, formId, row) : nullptr);
        ++moduleCount;
    }
    for (int32_t i = 0; i < moduleCount; ++i) {
        GameModule* module = modules[static_cast<size_t>(i)].get();
        if (module == nullptr) {
            return 0;
        }
        std::unique_ptr<ModuleInfo> info(new (std::nothrow) ModuleInfo());
        if (!info) {
            return 0;
        }
        info->index = i;
        info->playableLevels = module->GetPlayableLevelCount();
        std::array<WCHAR, MODULE_TEXT_SIZE> key{};
        module->GetKey(key.data(), key.size());
        // Forces an end to the key whatever the module wrote, so the narrowing loop below meets a
        // terminator at the latest in the last place.
        key.back() = 0;
        for (size_t c = 0; c < key.size(); ++c) {
            // Only the low byte of each wide character survives, so keys must be plain single-byte
            // text to find their entries through GetText.
            info->key[c] = static_cast<char>(key[c] & 0xFF);
            if (key[c] == 0) {
                break;
            }
        }
        info->key.back() = 0;
        // Both texts keep at most 95 characters.
        WStrCopy(info->name.data(), info->name.size(), GetText(info->key.data(), "Name"));
        WStrCopy(info->description.data(), info->description.size(), GetText(info->key.data(), "Description"));
        moduleInfo[static_cast<size_t>(i)] = std::move(info);
    }
    BuildModuleFlags();
    InitProgress(1);
    ResetAnswerTotals();
    bestResult = 0;
    return 1;
}

// Each module is unselected before it is freed, because UnselectModule still calls Deactivate and
// GetFormId on it. Afterwards moduleCount is zero and no module is current.
void PlayController::DestroyModules()
{
    for (int32_t i = 0; i < moduleCount; ++i) {
        if (modules[static_cast<size_t>(i)]) {
            UnselectModule(i);
            modules[static_cast<size_t>(i)].reset();
        }
        moduleInfo[static_cast<size_t>(i)].reset();
    }
    moduleCount = 0;
}

// Ends the game first and frees the modules last, since closing the play screen and unselecting a
// module both still need the objects. Without an application the screen is left directly.
void PlayController::Shutdown()
{
    // Each font is owned once; leaving the play screen below finds them gone.
    counterFont.reset();
    GetDrawing().counterFont = nullptr;
    if (app != nullptr) {
        app->EndGame(1);
    } else {
        LeavePlayScreen();
    }
    DestroyModules();
}

// Frees both fonts and resets the shared drawing record to its defaults, which drops the lamp and
// pressed-look pointers borrowed from sprites.
void PlayController::ReleasePlayScreen()
{
    PlayScreenDrawing& drawing = GetDrawing();
    counterFont.reset();
    assignmentFont.reset();
    // The sprites go with the forms: nothing may point into them afterwards.
    drawing = PlayScreenDrawing();
}

// Closes the play forms and drops everything drawn on them, and may run when no screen is open, as
// StartModule does first. Fonts and raw pointers are cleared along with the forms because the
// drawing record borrows from both. currentGameIndex is left alone here.
int PlayController::LeavePlayScreen()
{
    counterFont.reset();
    // The drawing record holds a raw pointer to the font just freed, so it is cleared at once,
    // before the forms are closed.
    GetDrawing().counterFont = nullptr;
    if (forms != nullptr) {
        forms->CloseForm(GameForm());
        forms->CloseForm(CountdownForm());
    }
    CloseHelpBox();
    moreHelpPages = 0;
    assignmentFont.reset();
    if (forms != nullptr) {
        // The module form is closed, not only hidden, before its sprites are dropped; the module stays selected.
        if (currentFormId != -1) {
            forms->SetFormVisible(currentFormId, 0);
            forms->CloseForm(currentFormId);
        }
        forms->ResetSprites();
    }
    ReleasePlayScreen();
    return 1;
}

// Returns 1 once the screen is complete and the module is selected, 0 on failure. The run state is
// reset before the arguments are checked, so a refused start leaves no old countdown, pause or
// help behind. A failure after the game form has opened leaves it open until the next
// LeavePlayScreen.
int PlayController::StartModule(int32_t gameIndex, int32_t startLevel, uint32_t count, int32_t helpFirst)
{
    LeavePlayScreen();
    feedbackDelay = 0;
    pause = 0;
    countdown = 0;
    answerTimeSum = 0;
    showHelpFirst = helpFirst;
    helpOpen = 0;
    helpSliding = 0;
    fadeCounter = 0;
    level = startLevel;
    questionCount = count;
    questionIndex = 0;
    // A series left while the panel moved must not start with it moving.
    panelState = PANEL_STILL;
    panelShown = 0;
    // The order of these tests matters: the module index and the level range are proven before
    // they are used to index levelFlags.
    if (forms == nullptr || !ModuleIndexOk(gameIndex) || startLevel < 0 ||
        startLevel >= static_cast<int32_t>(PROGRESS_LEVELS) ||
        !levelFlags[static_cast<size_t>(gameIndex)].available[static_cast<size_t>(startLevel)]) {
        return 0;
    }
    const LONG game = GameForm();
    if (forms->OpenForm(game) != 1) {
        return 0;
    }
    PlayScreenDrawing& drawing = GetDrawing();

    // Rating lamps: control 56 draws all five; its sprite holds the lit lamp at time 500 and the unlit at 0.
    for (LONG c = PLAY_LAMP_FIRST; c <= PLAY_LAMP_LAST; ++c) {
        forms->SetControlVisible(game, c, 0);
    }
    if (Sprite* lamps = forms->GetControlContent(game, PLAY_LAMP_FIRST)) {
        // The sprite is moved to each time just to fetch its image and mask, then left at 0. The
        // pointers belong to the sprite and hold only as long as the form's sprites do.
        lamps->SetTime(500);
        drawing.litLamp = lamps->GetCurrentImage();
        drawing.litMask = lamps->GetCurrentMask();
        lamps->SetTime(0);
        drawing.unlitLamp = lamps->GetCurrentImage();
        drawing.unlitMask = lamps->GetCurrentMask();
    }
    for (int i = 0; i < PLAY_LAMP_COUNT; ++i) {
        LONG x = 0;
        LONG y = 0;
        forms->GetControlPosition(game, PLAY_LAMP_FIRST + i, &x, &y);
        drawing.lampPlaces[static_cast<size_t>(i)] = POINT{x, y};
    }
    ControlRect lampRect{};
    // One lamp's size serves for all of them, so the lamps are expected to be equally large.
    forms->GetControlRect(game, PLAY_LAMP_LAST, &lampRect);
    drawing.lampWidth = lampRect.width;
    drawing.lampHeight = lampRect.height;
    forms->SetControlDrawCallback(game, PLAY_LAMP_FIRST, DrawRatingPanel);
    forms->SetControlVisible(game, PLAY_LAMP_FIRST, 1);
    drawing.lampCount = PLAY_LAMP_COUNT;
    drawing.lampFill = PLAY_LAMP_POINTS;

    // Buttons: restart, help and menus with their looks; the four answers without.
    forms->AddButton(game, PLAY_RESTART_HIT, PLAY_RESTART_DOWN, PLAY_RESTART_UP);
    forms->AddButton(game, PLAY_HELP_HIT, PLAY_HELP_DOWN, PLAY_HELP_UP);
    forms->AddButton(game, PLAY_MENU_HIT, PLAY_MENU_DOWN, PLAY_MENU_UP);
    forms->SetControlVisible(game, 11, 0);
    forms->SetControlVisible(game, 8, 0);
    for (LONG hit : {PLAY_ANSWER_HIT_UP, PLAY_ANSWER_HIT_LEFT, PLAY_ANSWER_HIT_RIGHT, PLAY_ANSWER_HIT_DOWN}) {
        // The -1 pair registers a hit area without up and down pictures. The pressed look is drawn
        // instead by DrawPressedAnswer from drawing.pressedAnswer, which lets keys and taps share
        // it.
        forms->AddButton(game, hit, -1, -1);
    }
    for (LONG hidden : {PLAY_ASSIGNMENT_FONT, LONG{54}, PLAY_COUNTER_FONT, LONG{68}}) {
        forms->SetControlVisible(game, hidden, 0);
    }

    LayoutPlayScreen();

    // The assignment font is a copy of control 53's strip; without it no assignment can be drawn.
    Sprite* strip = forms->GetControlContent(game, PLAY_ASSIGNMENT_FONT);
    Surface* stripImage = strip != nullptr ? strip->GetCurrentImage() : nullptr;
    assignmentFont.reset(new (std::nothrow) BitmapFont(context));
    // CreateCopy gives the font its own image, so building glyphs does not touch the sprite's
    // strip. A missing strip or a failed build ends the start.
    if (!assignmentFont || stripImage == nullptr || FAILED(assignmentFont->CreateCopy(stripImage)) ||
        FAILED(assignmentFont->BuildFromStrip(GetGlyphTable(), SPRITE_KEY_COLOUR, 0, nullptr))) {
        assignmentFont.reset();
        return 0;
    }
    LONG ax = 0;
    LONG ay = 0;
    forms->GetControlPosition(game, PLAY_ASSIGNMENT_PLACE, &ax, &ay);
    assignmentPlace = POINT{ax, ay};

    ShowCorrectSign(0);
    ShowWrongSign(0);
    if (showHelpFirst) {
        ShowHelpBox(1);
    }

    // The panel's geometry is taken before the module builds its first question, which keeps clear of it.
    ControlRect panel{};
    forms->GetControlRect(game, PLAY_PANEL, &panel);
    // This is the panel's withdrawn position; slid in, it stands one panelHeight lower. With a
    // rest position of -40 and a height of 40, StepPanel moves it between -40 and 0.
    panelRestY = panel.y;
    panelHeight = panel.height;
    panelShown = 0;
    LONG tx = 0;
    LONG ty = 0;
    if (forms->GetControlPosition(game, PLAY_TASK_LINE, &tx, &ty)) {
        // The task line begins one panel height higher because StepPanel adds the same steps to it
        // as to the panel. After a full slide in, it stands where the form placed it.
        forms->SetControlPosition(game, PLAY_TASK_LINE, tx, ty - panelHeight);
    }

    if (SelectModule(gameIndex, 1) != 1) {
        return 0;
    }

    // Kept apart from currentGameIndex, which UnselectModule sets to -1. The help box's fade uses
    // it to find the module whose form has to come back.
    startedGameIndex = gameIndex;
    GameModule* module = modules[static_cast<size_t>(gameIndex)].get();
    // Only the help box's arrival fades the form in, so it is made transparent only while a box is open.
    if (helpOpen && module->KeepsFormVisible() == 0) {
        forms->FadeOutForm(currentFormId, 0);
    }

    if (showHelpFirst) {
        if (helpOpen) {
            // The module's form came up over the box: the box goes back to the front.
            if (helpBox) {
                helpBox->Show(1, 1);
            }
            moreHelpPages = ShowHelpText(GetText(moduleInfo[static_cast<size_t>(gameIndex)]->key.data(), "Help_a"));
        }
        // Opened even when the help box could not be made, because NOTICE_MODULE_READY then goes
        // straight to the countdown. The digits start hidden and StepCountdown turns each one on.
        if (forms->OpenForm(CountdownForm()) != 1) {
            return 0;
        }
        forms->SetControlVisible(CountdownForm(), COUNTDOWN_ONE, 0);
        forms->SetControlVisible(CountdownForm(), COUNTDOWN_TWO, 0);
        forms->SetControlVisible(CountdownForm(), COUNTDOWN_THREE, 0);
    }

    // Pressed looks of the answer buttons: left, right, up, down.
    for (size_t i = 0; i < 4; ++i) {
        // The four pressed looks must be consecutive controls beginning with PLAY_PRESSED_LEFT, in
        // the order left, right, up, down. Their own controls are hidden and one callback draws
        // the chosen look.
        const LONG control = PLAY_PRESSED_LEFT + static_cast<LONG>(i);
        Sprite* look = forms->GetControlContent(game, control);
        drawing.pressedImages[i] = look != nullptr ? look->GetCurrentImage() : nullptr;
        LONG px = 0;
        LONG py = 0;
        forms->GetControlPosition(game, control, &px, &py);
        drawing.pressedPlaces[i] = POINT{px, py};
        forms->SetControlVisible(game, control, 0);
    }
    drawing.pressedAnswer = PRESSED_NONE;
    forms->SetControlDrawCallback(game, PLAY_PRESSED_LOOK, DrawPressedAnswer);
    forms->SetControlVisible(game, PLAY_PRESSED_LOOK, 1);

    // The backdrop fills the screen (the record is one pixel smaller) in the colour of control 26's first pixel.
    ControlRect back{};
    forms->GetControlRect(game, PLAY_BACKDROP, &back);
    // The right and bottom edges of a RECT are exclusive. A record with x 0 and width 239 gives
    // right 240, which covers columns 0 to 239.
    drawing.backdrop = RECT{back.x, back.y, back.x + back.width + 1, back.y + back.height + 1};
    // Black stays in use if the source control has no image or its pixel cannot be read.
    drawing.backdropColour = 0;
    if (Sprite* source = forms->GetControlContent(game, PLAY_BACKDROP_SOURCE)) {
        if (Surface* image = source->GetCurrentImage()) {
            COLORREF colour = 0;
            if (SUCCEEDED(image->ReadPixel(0, 0, &colour))) {
                drawing.backdropColour = colour;
            }
        }
    }
    forms->SetControlDrawCallback(game, PLAY_BACKDROP, DrawBackdrop);
    forms->SetControlVisible(game, PLAY_BACKDROP, 1);

    // The question counter; without its strip the counter is not drawn.
    counterFont.reset(new (std::nothrow) GlyphStripFont());
    Sprite* counterStrip = forms->GetControlContent(game, PLAY_COUNTER_FONT);
    if (counterFont && (counterStrip == nullptr ||
                        counterFont->Build(counterStrip->GetCurrentImage(), counterStrip->GetCurrentMask()) != 1)) {
        counterFont.reset();
    }
    // A borrowed pointer: counterFont keeps ownership, so each place that resets the font must
    // clear this as well. It is null when the strip could not be built.
    drawing.counterFont = counterFont.get();
    LONG cx = 0;
    LONG cy = 0;
    forms->GetControlPosition(game, PLAY_COUNTER_PLACE, &cx, &cy);
    drawing.counterPlace = POINT{cx, cy};
    return 1;
}

// questionIndex counts from zero, so index 4 of 10 reads "5/10". After the last answer the index
// equals the count and would read "11/10", so the frame step calls this only while questions
// remain.
void PlayController::SetCounterText()
{
    PlayScreenDrawing& drawing = GetDrawing();
    WSPrintf(drawing.counterText.data(), drawing.counterText.size(), u"%u/%u", questionIndex + 1, questionCount);
}

// Also serves to restart the current module, by deactivating it and activating it again. With
// resetQuestions zero, the question index, totals and lamps survive, which is how a series goes on
// after help. Returns 1 on success; if the form cannot be opened, no module remains selected.
int PlayController::SelectModule(int32_t gameIndex, int32_t resetQuestions)
{
    if (resetQuestions) {
        questionIndex = 0;
        answerTimeSum = 0;
    }
    SetCounterText();
    if (!ModuleIndexOk(gameIndex) || forms == nullptr) {
        return 0;
    }
    // Sets currentGameIndex to -1. Callers pass that very field as gameIndex, which works because
    // the parameter is a copy.
    UnselectModule(currentGameIndex);
    if (resetQuestions) {
        // A restart ends the last answer's feedback and pause; left running they would eat the new first question.
        feedbackDelay = 0;
        pause = 0;
        ShowCorrectSign(0);
        ShowWrongSign(0);
    }
    GameModule* module = modules[static_cast<size_t>(gameIndex)].get();
    const LONG form = static_cast<LONG>(module->GetFormId());
    if (forms->OpenForm(form) != 1) {
        return 0;
    }
    forms->SetFormClipFromControl(form, GameForm(), PLAY_AREA);
    SetAnswerTexts(u"", u"", u"", u"");
    SetTaskText(u"");
    SetAssignment("");
    // Set before Activate, so that a notice raised while the module activates already finds it
    // through CurrentModule and its form through currentFormId.
    currentGameIndex = gameIndex;
    currentFormId = form;
    if (resetQuestions) {
        ResetAnswerTotals();
        GetDrawing().lampCount = PLAY_LAMP_COUNT;
        GetDrawing().lampFill = PLAY_LAMP_POINTS;
    }
    // Activate reports success as zero, the reverse of this method's own result.
    if (module->Activate() == 0) {
        return 1;
    }
    forms->FadeInForm(form, 0);
    return 0;
}

// Deactivates the module while its form is still open, then hides and closes the form.
// currentFormId is cleared even for an invalid index, so SelectModule may call this with nothing
// selected.
int PlayController::UnselectModule(int32_t gameIndex)
{
    currentFormId = -1;
    if (!ModuleIndexOk(gameIndex)) {
        return 0;
    }
    GameModule* module = modules[static_cast<size_t>(gameIndex)].get();
    if (module == nullptr) {
        return 0;
    }
    module->Deactivate();
    if (forms != nullptr) {
        const LONG form = static_cast<LONG>(module->GetFormId());
        forms->SetFormVisible(form, 0);
        forms->CloseForm(form);
    }
    currentGameIndex = -1;
    if (forms != nullptr) {
        // The answer texts are widgets on the game form, not on the module's form, so closing the
        // latter would leave them on screen.
        for (LONG text :
             {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT, PLAY_ANSWER_TEXT_BOTTOM}) {
            forms->RemoveWidget(GameForm(), text);
        }
    }
    return 1;
}

// Moves the panel and the task line one step per frame toward the end that panelState names. The
// assignment text shows from arrival until the panel starts to leave.
void PlayController::StepPanel()
{
    if (forms == nullptr || (panelState != PANEL_SLIDING_IN && panelState != PANEL_SLIDING_OUT)) {
        return;
    }
    const LONG game = GameForm();
    LONG x = 0;
    LONG y = 0;
    forms->GetControlPosition(game, PLAY_PANEL, &x, &y);
    const int32_t target = panelState == PANEL_SLIDING_IN ? panelRestY + panelHeight : panelRestY;
    if (panelState == PANEL_SLIDING_OUT) {
        panelShown = 0;
    }
    if (y == target) {
        if (panelState == PANEL_SLIDING_IN) {
            GameModule* module = CurrentModule();
            // A module that hides its assignment itself enters the hold, which UpdateFrame counts
            // up until it slides the panel out. For other modules the panel rests until
            // SlidePanelOut is called, for example by OnAnswered.
            panelState = module != nullptr && module->AutoHidesAssignment() == 1 ? PANEL_HOLDING : PANEL_STILL;
            panelShown = 1;
        } else {
            panelState = PANEL_STILL;
        }
        return;
    }
    // Half the way each frame, at least a pixel, always toward the target.
    int32_t step = (target - y) / 2;
    if (step == 0) {
        step = Sign(target - y);
    }
    forms->SetControlPosition(game, PLAY_PANEL, x, y + step);
    LONG tx = 0;
    LONG ty = 0;
    if (forms->GetControlPosition(game, PLAY_TASK_LINE, &tx, &ty)) {
        forms->SetControlPosition(game, PLAY_TASK_LINE, tx, ty + step);
    }
}

// Runs once per frame while the countdown is above zero and no help is open. UpdateFrame has
// already checked forms. At zero it shows the module's form again, asks the first question and
// brings in the panel.
void PlayController::StepCountdown()
{
    const uint32_t c = --countdown;
    const LONG form = CountdownForm();
    auto show = [&](LONG digit, DWORD on) { forms->SetControlVisible(form, digit, on); };
    if (c == 0) {
        show(COUNTDOWN_ONE, 0);
        show(COUNTDOWN_TWO, 0);
        show(COUNTDOWN_THREE, 0);
        if (currentFormId != -1) {
            forms->SetFormVisible(currentFormId, 1);
        }
        if (GameModule* module = CurrentModule()) {
            module->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, static_cast<int32_t>(questionCount));
        }
        SlidePanelIn();
        return;
    }
    // Which digit runs, and the frame of its animation.
    LONG digit = COUNTDOWN_ONE;
    LONG image = static_cast<LONG>(14 - c);
    // Image numbers rise as the count falls: three runs from 1 at c = 41 to 13 at c = 29, two from
    // 0 at 28 to 13 at 15, and one from 0 at 14 to 13 at 1.
    if (c >= 29) {
        digit = COUNTDOWN_THREE;
        image = static_cast<LONG>(42 - c);
    } else if (c >= 15) {
        digit = COUNTDOWN_TWO;
        image = static_cast<LONG>(28 - c);
    }
    // Each digit is shown for its first frames, then a blank gap before the next.
    const bool visible = (c >= 33 && c <= 41) || (c >= 19 && c <= 28) || (c >= 5 && c <= 14);
    for (LONG d : {COUNTDOWN_ONE, COUNTDOWN_TWO, COUNTDOWN_THREE}) {
        if (d != digit || !visible) {
            show(d, 0);
        }
    }
    // Each digit is switched on at a single exact count. The countdown must therefore start at 42
    // or more, or the three would not appear.
    if (c == 41 || c == 28 || c == 14) {
        show(digit, 1);
    }
    if (app != nullptr) {
        // Sounds fall near the end of each digit's visible run: 34 is the second last frame of the
        // three, 19 the last of the two and 5 the last of the one. Earlier effects are stopped
        // before the first.
        if (c == 34) {
            app->StopEffects();
            app->PlaySound(SOUND_COUNTDOWN);
        } else if (c == 19) {
            app->PlaySound(SOUND_COUNTDOWN);
        } else if (c == 5) {
            app->PlaySound(SOUND_COUNTDOWN_LAST);
        }
    }
    forms->SetControlImageIndex(form, digit, image);
}

// The phases exclude one another in the order countdown, feedback, pause, play, so a pause set
// together with feedback waits until the feedback is over. The panel, the help box and the fade
// run beside them. Returns 1 on every path.
int PlayController::UpdateFrame(Surface* backBuffer)
{
    if (forms == nullptr) {
        return 1;
    }
    StepPanel();
    GameModule* module = CurrentModule();
    // The frame in which StepPanel enters the hold already counts as its first. Each frame adds
    // one until PANEL_HOLD_END.
    if (module != nullptr && module->AutoHidesAssignment() == 1 && panelState >= PANEL_HOLDING) {
        ++panelState;
        if (panelState >= PANEL_HOLD_END) {
            SlidePanelOut();
        }
    }

    if (!helpOpen && countdown > 0) {
        StepCountdown();
    } else if (feedbackDelay > 0) {
        --feedbackDelay;
        if (feedbackDelay == 0) {
            ShowCorrectSign(0);
            ShowWrongSign(0);
            // The question is counted when its feedback ends, not when it is answered.
            // TurnHelpPage repeats this step when it cuts the feedback short.
            ++questionIndex;
            if (questionIndex < questionCount && module != nullptr && module->ClearsBetweenQuestions() == 0) {
                // Replaces the longer pause set by OnAnswered. After the last question, or for a
                // module that clears between questions, the longer pause stands and the old
                // question is removed.
                pause = PLAY_SHORT_PAUSE_FRAMES;
            } else if (module != nullptr) {
                module->ClearQuestion();
            }
        }
    } else if (pause > 0) {
        --pause;
        if (pause == 0) {
            if (questionIndex < questionCount) {
                if (module != nullptr) {
                    module->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, static_cast<int32_t>(questionCount));
                    if (module->AutoHidesAssignment() == 0) {
                        SlidePanelIn();
                    }
                }
                SetCounterText();
            } else if (FinishSeries()) {
                return 1;
            }
        }
    } else if (module != nullptr && module->GetState() != MODULE_STATE_CREATED) {
        // Time counts as zero while help is open, so reading it costs no lamps; wrong answers
        // still count.
        const int32_t elapsed = helpOpen ? 0 : module->GetElapsedMs();
        const int32_t wrong = static_cast<int32_t>(totals.answers - totals.correctAnswers);
        GetDrawing().lampCount = ComputeLampCount(elapsed, wrong);
        GetDrawing().lampFill = ComputeLampFill(elapsed, wrong);
        module->Update();
    }

    // The help box rises to its place, keeping 70 percent of the way each frame.
    if (helpSliding) {
        if (helpY == helpTargetY) {
            helpSliding = 0;
            fadeCounter = 1;
        } else {
            // From 200 toward 100 the box goes to 170, 149 and then 134. The sums are 64-bit so
            // that large coordinates cannot overflow. With target -10 and position -9 the result
            // is -9.3, cut to -9, which is the stall handled below.
            int32_t next = static_cast<int32_t>((30LL * helpTargetY + 70LL * helpY) / 100);
            // Truncation can stall a pixel short of a negative target; it then arrives.
            if (next == helpY) {
                next = helpTargetY;
            }
            helpY = next;
            LONG hx = 0;
            LONG hy = 0;
            forms->GetControlPosition(HelpForm(), 0, &hx, &hy);
            forms->SetControlPosition(HelpForm(), 0, hx, helpY);
        }
    }
    // The counter starts at 1 when the box arrives and stops one past PLAY_FADE_START_FRAME, so
    // the fade is started once. Zero means no fade is pending.
    if (fadeCounter >= 1 && fadeCounter <= PLAY_FADE_START_FRAME) {
        if (fadeCounter == PLAY_FADE_START_FRAME) {
            GameModule* started = GetModule(startedGameIndex);
            if (started != nullptr && started->KeepsFormVisible() == 0) {
                forms->FadeInForm(static_cast<LONG>(started->GetFormId()), PLAY_FADE_FRAMES);
            }
        }
        ++fadeCounter;
    }

    if (panelShown) {
        DrawAssignment(backBuffer);
    }
    return 1;
}

void PlayController::DrawAssignment(Surface* backBuffer)
{
    if (backBuffer == nullptr || !assignmentFont || assignmentText[0] == 0) {
        return;
    }
    CopyEffects effects;
    effects.fillColour = ASSIGNMENT_TEXT_COLOUR;
    backBuffer->DrawBitmapText(assignmentPlace.x, assignmentPlace.y, assignmentText.data(), assignmentFont.get(),
                               ASSIGNMENT_TEXT_ALIGN, 0, COPY_FILL, &effects);
}

// Closes the series according to planKind: it records a score, or moves on to the plan's next
// module, or ends the game. The result tells the frame step to do nothing more.
bool PlayController::FinishSeries()
{
    if (app == nullptr) {
        return true;
    }
    switch (planKind) {
        case PLAN_SINGLE_MODULE: {
            resultPercent = SeriesScore(totals);
            RecordScore(currentGameIndex, level, resultPercent, totals.correctAnswers == totals.answers ? 1 : 0);
            app->EndGame(0);
            return true;
        }
        case PLAN_TRAINING_LIST:
            if (FinishPlanModule()) {
                app->EndGame(0);
            } else {
                NextPlanModule();
            }
            return true;
        case PLAN_TEST_SERIES: {
            // The first three counters go by position within a group of three modules, and
            // testCounters[3] is passed along each time. With 4 modules done, the position is 1.
            const size_t position = testModulesDone % 3;
            if (FinishTestSeriesModule(adaptiveTestLevel, &testCounters[3], &testCounters[position])) {
                app->EndGame(0);
            } else {
                NextTestSeriesModule();
            }
            return true;
        }
        default:
            app->EndGame(0);
            return true;
    }
}

void PlayController::OnModuleNotice(int32_t notice)
{
    GameModule* module = CurrentModule();
    switch (notice) {
        case NOTICE_MODULE_READY:
            // Without help first, or with the box open, the question is asked at once and a pause
            // event follows. Otherwise the countdown runs with the form hidden, and StepCountdown
            // shows it and asks the question. Closing the box selects the module again, so this
            // notice then takes the second way.
            if (!showHelpFirst || helpOpen) {
                if (module != nullptr) {
                    module->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, static_cast<int32_t>(questionCount));
                    module->HandleEvent(MODULE_EVENT_PAUSE, level, static_cast<int32_t>(questionCount));
                }
                SlidePanelIn();
            } else {
                countdown = PLAY_COUNTDOWN_FRAMES;
                if (forms != nullptr && currentFormId != -1) {
                    forms->SetFormVisible(currentFormId, 0);
                }
                SlidePanelOut();
            }
            // Starts the clock for the first answer's statistics, so a countdown before the first
            // question is part of that time.
            lastTick = GetTickCount();
            break;
        case NOTICE_ANSWERED:
            OnAnswered();
            break;
        case NOTICE_PANEL_IN:
            SlidePanelIn();
            break;
        case NOTICE_PANEL_OUT:
            SlidePanelOut();
            break;
        default:
            break;
    }
}

// Books one answer in the totals, the application's statistics and the running plan's sum, then
// arms the feedback and the pause. The next question is not asked here; UpdateFrame does that when
// both have run out.
void PlayController::OnAnswered()
{
    GameModule* module = CurrentModule();
    if (module == nullptr) {
        return;
    }
    if (module->AutoHidesAssignment() == 0) {
        SlidePanelOut();
    }
    ModuleResult result;
    module->GetResult(&result);
    int category = 0;
    // A module with several categories is counted under the first match: reaction, analysis,
    // memory, then calculation. One with both memory and calculation counts as 2, and one with
    // none as 0.
    if (module->HasCategory(CATEGORY_REACTION)) {
        category = 4;
    } else if (module->HasCategory(CATEGORY_ANALYSIS)) {
        category = 3;
    } else if (module->HasCategory(CATEGORY_MEMORY)) {
        category = 2;
    } else if (module->HasCategory(CATEGORY_CALCULATION)) {
        category = 1;
    }
    if (result.correct) {
        if (app != nullptr) {
            app->PlaySound(SOUND_CORRECT);
        }
        ShowCorrectSign(1);
        if (app != nullptr) {
            app->CountCorrectAnswer(category);
        }
    } else {
        if (app != nullptr) {
            app->PlaySound(SOUND_WRONG);
        }
        ShowWrongSign(1);
    }
    if (app != nullptr) {
        app->CountAnswer(category);
    }
    AddAnswerResult(result.score, result.weight, result.elapsedMs, result.correct);
    if (planKind == PLAN_TEST_SERIES) {
        testModuleSum += result.score;
    } else if (planKind == PLAN_TRAINING_LIST) {
        trainingModuleSum += result.score;
    }
    feedbackDelay = PLAY_FEEDBACK_FRAMES;
    answerTimeSum += static_cast<uint32_t>(module->GetElapsedMs());
    // The statistics count the time since the last notice, reading and feedback included.
    const uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // milliseconds.
    const uint32_t answerTime = now - lastTick;
    lastTick = now;
    if (app != nullptr) {
        app->AddAnswerTime(answerTime, category);
    }
    pause = PLAY_PAUSE_FRAMES;
}

// While pages remain, a key or tap shows the next one. The turn after the last page closes the box
// and resumes the series through SelectModule, or finishes it if the last question was already
// answered.
void PlayController::TurnHelpPage()
{
    if (moreHelpPages) {
        moreHelpPages = NextHelpPage();
        return;
    }
    CloseHelpBox();
    // The last answer's feedback and pause may still run: left so they would wipe the question the countdown asks
    // and move the counter on. The feedback ends now as the frame step ends it; after the last answer the series
    // ends instead of asking once more.
    if (feedbackDelay > 0) {
        feedbackDelay = 0;
        ShowCorrectSign(0);
        ShowWrongSign(0);
        ++questionIndex;
    }
    // With 10 questions and the last one answered, the index is 10 here, whether the feedback
    // ended just above or earlier in UpdateFrame. A question count of zero does not finish the
    // series.
    if (questionIndex >= questionCount && questionCount > 0) {
        pause = 0;
        helpSliding = 0;
        FinishSeries();
        return;
    }
    feedbackDelay = 0;
    pause = 0;
    // Passing zero keeps the question index and the totals while the module is activated afresh.
    SelectModule(currentGameIndex, 0);
    helpSliding = 0;
}

// Lights the pressed look only; the answer is given when the key is released. While help is open,
// any key turns the page instead.
void PlayController::OnKeyDown(int32_t virtualKey, const KeyList& keys)
{
    if (helpOpen) {
        TurnHelpPage();
        return;
    }
    int32_t pressed = PRESSED_NONE;
    if (virtualKey == keys.left) {
        pressed = PRESSED_LEFT;
    } else if (virtualKey == keys.right) {
        pressed = PRESSED_RIGHT;
    } else if (virtualKey == keys.up) {
        pressed = PRESSED_UP;
    } else if (virtualKey == keys.down) {
        pressed = PRESSED_DOWN;
    }
    GetDrawing().pressedAnswer = pressed;
}

// Escape and backspace leave the game. The four configured keys send the answer to the module, and
// any other key just clears the pressed look.
void PlayController::OnKeyUp(int32_t virtualKey, const KeyList& keys)
{
    if (helpOpen) {
        return;
    }
    if (virtualKey == VK_ESCAPE || virtualKey == VK_BACK) {
        UnselectModule(currentGameIndex);
        if (app != nullptr) {
            app->EndGame(1);
        }
        return;
    }
    GetDrawing().pressedAnswer = PRESSED_NONE;
    int32_t button = 0;
    if (virtualKey == keys.up) {
        button = ANSWER_BUTTON_UP;
    } else if (virtualKey == keys.left) {
        button = ANSWER_BUTTON_LEFT;
    } else if (virtualKey == keys.right) {
        button = ANSWER_BUTTON_RIGHT;
    } else if (virtualKey == keys.down) {
        button = ANSWER_BUTTON_DOWN;
    }
    GameModule* module = CurrentModule();
    if (button != 0 && module != nullptr) {
        module->HandleEvent(MODULE_EVENT_ANSWER, button, 0);
    }
}

void PlayController::OnStylusDown(int32_t, int32_t, LONG, LONG control)
{
    PlayScreenDrawing& drawing = GetDrawing();
    // Cleared before the help test, so a tap elsewhere or on an open help box removes a look left
    // by an earlier press.
    drawing.pressedAnswer = PRESSED_NONE;
    if (helpOpen) {
        return;
    }
    switch (control) {
        case PLAY_ANSWER_HIT_UP:
            drawing.pressedAnswer = PRESSED_UP;
            break;
        case PLAY_ANSWER_HIT_LEFT:
            drawing.pressedAnswer = PRESSED_LEFT;
            break;
        case PLAY_ANSWER_HIT_RIGHT:
            drawing.pressedAnswer = PRESSED_RIGHT;
            break;
        case PLAY_ANSWER_HIT_DOWN:
            drawing.pressedAnswer = PRESSED_DOWN;
            break;
        default:
            break;
    }
}

// Acts on the control given for the release, whatever was pressed. Quit, menu and help are handled
// before the help test and so work with the box open, while restart is ignored then. Any other tap
// during help turns the page.
void PlayController::OnStylusUp(int32_t, int32_t, LONG, LONG control)
{
    GetDrawing().pressedAnswer = PRESSED_NONE;
    switch (control) {
        case PLAY_QUIT:
            if (app != nullptr) {
                app->Quit();
            }
            return;
        case PLAY_MENU_HIT:
            UnselectModule(currentGameIndex);
            if (app != nullptr) {
                app->EndGame(1);
            }
            return;
        case PLAY_HELP_HIT: {
            // Pressing help while a box is open therefore starts it again from its first page.
            CloseHelpBox();
            // The series keeps its question index and totals; without a box nothing else changes.
            if (ShowHelpBox(1) && ModuleIndexOk(currentGameIndex)) {
                moreHelpPages =
                    ShowHelpText(GetText(moduleInfo[static_cast<size_t>(currentGameIndex)]->key.data(), "Help_a"));
                GameModule* started = GetModule(startedGameIndex);
                if (started != nullptr && started->KeepsFormVisible() == 0 && forms != nullptr) {
                    forms->FadeOutForm(static_cast<LONG>(started->GetFormId()), 0);
                }
            }
            return;
        }
        case PLAY_RESTART_HIT:
            if (!helpOpen) {
                SelectModule(currentGameIndex, 1);
            }
            return;
        default:
            break;
    }
    if (helpOpen) {
        TurnHelpPage();
        return;
    }
    int32_t button = 0;
    switch (control) {
        case PLAY_ANSWER_HIT_UP:
            button = ANSWER_BUTTON_UP;
            break;
        case PLAY_ANSWER_HIT_LEFT:
            button = ANSWER_BUTTON_LEFT;
            break;
        case PLAY_ANSWER_HIT_RIGHT:
            button = ANSWER_BUTTON_RIGHT;
            break;
        case PLAY_ANSWER_HIT_DOWN:
            button = ANSWER_BUTTON_DOWN;
            break;
        default:
            return;
    }
    if (GameModule* module = CurrentModule()) {
        module->HandleEvent(MODULE_EVENT_ANSWER, button, 0);
    }
}

// Opens the box and, with slideIn, sets it below its place for UpdateFrame to raise. Returns 0
// without a box; the caller then supplies no text and starts no fade.
int PlayController::ShowHelpBox(int32_t slideIn)
{
    if (forms == nullptr) {
        return 0;
    }
    // A box that cannot be made or opened is dropped: help stays closed and the series runs from the countdown.
    helpBox.reset(new (std::nothrow) TextBox());
    if (!helpBox) {
        return 0;
    }
    const LONG help = HelpForm();
    const TextBoxIds ids = {help, 2, slideIn ? 0 : 1, slideIn ? 1 : 0, -1, -1, slideIn ? 3 : 4, 7, 6, 5, 8, 9};
    if (helpBox->Open(app, forms, ids, context) != 1) {
        helpBox.reset();
        return 0;
    }
    helpBox->Show(1, 1);
    if (slideIn) {
        // The box rises from one height below its place; only the fade-in waits for it.
        ControlRect place{};
        forms->GetControlRect(help, 0, &place);
        helpTargetY = place.y;
        // A box at y 20 with height 200 starts at 220. The sum is formed in 64 bits and clamped,
        // because the form's values could exceed the 32-bit range.
        helpY = static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(place.y) + place.height, INT32_MIN, INT32_MAX));
        forms->SetControlPosition(help, 0, place.x, helpY);
        helpSliding = 1;
        // Cancels a fade still pending from an earlier box, which would otherwise bring the
        // module's form back before this one arrives.
        fadeCounter = 0;
    }
    helpOpen = 1;
    SetAnswerTexts(u"", u"", u"", u"");
    forms->SetControlVisible(GameForm(), PLAY_BACKDROP_SOURCE, 0);
    return 1;
}

// May be called with no box open. It leaves moreHelpPages and helpSliding as they are, so callers
// that end the help must settle those themselves.
void PlayController::CloseHelpBox()
{
    if (forms != nullptr) {
        forms->SetControlVisible(GameForm(), PLAY_BACKDROP_SOURCE, 1);
    }
    if (helpBox) {
        helpBox->Close();
        helpBox.reset();
    }
    helpOpen = 0;
}

int PlayController::ShowHelpText(const WCHAR* text)
{
    return helpBox ? helpBox->ShowText(text, 1) : 0;
}

// Returns the same flag for further pages as ShowHelpText, and 0 without a box, so that the next
// turn closes the help.
int PlayController::NextHelpPage()
{
    return helpBox ? helpBox->ShowText(u"", 1) : 0;
}

// Sets the direction only; StepPanel does the moving. If the panel is already in, the next step
// finds it at its target and, for a module that hides its assignment itself, begins the hold
// again.
void PlayController::SlidePanelIn()
{
    panelState = PANEL_SLIDING_IN;
}

// The assignment text is switched off by the next StepPanel. When a hold ends in UpdateFrame, the
// text is thus still drawn in that frame.
void PlayController::SlidePanelOut()
{
    panelState = PANEL_SLIDING_OUT;
}

// Controls 1, 2 and 3 are hidden whichever way the sign is switched.
void PlayController::ShowCorrectSign(int32_t show)
{
    if (forms == nullptr) {
        return;
    }
    const LONG game = GameForm();
    forms->SetControlVisible(game, PLAY_CORRECT_SIGN, show ? 1 : 0);
    for (LONG c : {LONG{1}, LONG{2}, LONG{3}}) {
        forms->SetControlVisible(game, c, 0);
    }
}

void PlayController::ShowWrongSign(int32_t show)
{
    if (forms == nullptr) {
        return;
    }
    const LONG game = GameForm();
    forms->SetControlVisible(game, PLAY_WRONG_SIGN, show ? 1 : 0);
    for (LONG c : {LONG{5}, LONG{7}, LONG{4}}) {
        forms->SetControlVisible(game, c, 0);
    }
}

// Leaves by the same two ways as Shutdown, but keeps the modules, so another series can be
// started.
void PlayController::AbandonPlan()
{
    if (app != nullptr) {
        app->EndGame(1);
    } else {
        LeavePlayScreen();
    }
}
