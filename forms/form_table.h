// The form table: loads forms (screen layouts of controls) from the data pack, fills their sprite controls from
// the sprite bank, keeps up to 48 loaded, orders the visible ones on a drawing stack and draws them each frame with
// their fades and slides. It also holds the buttons, the press state and the control widgets of every form.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "forms/control_widget.h"
#include "forms/form_resource.h"
#include "platform/types.h"

class GraphicsContext;
class ResourcePack;
class Sprite;
class SpriteBank;
class Surface;

constexpr DWORD FORM_TABLE_MAX_FORMS = 48;
constexpr DWORD FORM_MAX_WIDGETS = 96;
constexpr DWORD FORM_MAX_SCROLL_GROUPS = 32;
constexpr DWORD SCROLL_GROUP_MAX_CONTROLS = 16;
constexpr DWORD STILL_FRAME_TICKS = 100;  // sprites slower than this show the frame their control names

constexpr DWORD CONTROL_VISIBLE = 0x1;
constexpr DWORD CONTROL_KIND_SPRITE = 0x0;
constexpr DWORD CONTROL_KIND_WIDGET = 0x6;
constexpr DWORD CONTROL_KIND_BLANK = 0xA;
constexpr DWORD CONTROL_KIND_FILL = 0x102;
constexpr DWORD CONTROL_KIND_TILED = 0x202;
constexpr DWORD CONTROL_KIND_SURFACE = 0x1000;
constexpr DWORD CONTROL_UNHIDEABLE = 0x2;  // widget, blank, fill and tiled controls stay visible

constexpr DWORD FORM_TRANSITION_NONE = 0;
constexpr DWORD FORM_TRANSITION_SLIDE_UP = 1;
constexpr DWORD FORM_TRANSITION_SLIDE_DOWN = 2;
constexpr DWORD FORM_TRANSITION_FADE_IN = 4;
constexpr DWORD FORM_TRANSITION_FADE_OUT = 8;

constexpr DWORD BUTTON_PUSH = 1;
constexpr DWORD BUTTON_RADIO = 2;
constexpr DWORD BUTTON_TOGGLE = 3;
constexpr DWORD BUTTON_STATE_NONE = 0;
constexpr DWORD BUTTON_STATE_DOWN = 1;
constexpr DWORD BUTTON_STATE_UP = 2;

// What a control shows. The kind bits of its flags say how it is drawn; the content says with what, and a control
// whose content does not fit its kind draws nothing.
enum class ControlContentKind { None, Sprite, Widget, Fill, Surface };

struct ControlContent {
    ControlContentKind kind = ControlContentKind::None;
    Sprite* sprite = nullptr;         // not owned: the bank's
    ControlWidget* widget = nullptr;  // owned by the form's widget list
    COLORREF fillColour = 0;
    DWORD fillOpacity = 0;
    Surface* surface = nullptr;  // not owned

    static ControlContent OfSprite(Sprite* s);
    static ControlContent OfWidget(ControlWidget* w);
    static ControlContent OfFill(COLORREF colour, DWORD opacity);
    static ControlContent OfSurface(Surface* s);
    bool IsEmpty() const { return kind == ControlContentKind::None; }
};

struct FormControl {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    ControlContent content;
    LONG controlId = 0;
    DWORD flags = 0;
    LONG scrollGroup = -1;
    LONG userValue = 0;
};

struct FormButton {
    DWORD kind = BUTTON_PUSH;
    DWORD state = BUTTON_STATE_NONE;
    DWORD groupSerial = 0;
    LONG downControl = -1;  // control indices within the form
    LONG upControl = -1;
    LONG hitControl = -1;
};

struct ScrollGroup {
    std::array<LONG, SCROLL_GROUP_MAX_CONTROLS> controls{};  // control indices
    DWORD controlCount = 0;
    DWORD cleared = 0;
    LONG pendingSteps = 0;
    DWORD position = 0;
    DWORD framesPerControl = 0;
    DWORD totalFrames = 0;
    DWORD ticksPerStep = 0;
};

struct Form {
    LONG formId = 0;
    std::unique_ptr<RECT> clip;
    DWORD visible = 0;
    LONG x = 0;
    LONG y = 0;
    DWORD alpha = 255;
    DWORD transition = FORM_TRANSITION_NONE;
    DWORD transitionParameter = 0;
    std::vector<FormControl> controls;
    std::vector<FormButton> buttons;  // room for as many as there are controls
    std::vector<ScrollGroup> scrollGroups;
    std::vector<std::unique_ptr<ControlWidget>> widgets;
};

class FormTable {
public:
    // Empty until Init; the destructor unloads every form.
    FormTable();
    virtual ~FormTable();
    FormTable(const FormTable&) = delete;
    FormTable& operator=(const FormTable&) = delete;

    // Forms are named by form id (0x6000000 + screen base + display variant) or, in the ...At operations, by form
    // index (the form's place in the loaded list, which moves down when an earlier form is unloaded). Controls are
    // named by control id, or by control index (the place in the form's records) where the argument says so. A form
    // that is not loaded or a missing control makes an operation do nothing and return 0, -1 or null as noted.

    // Lifecycle and loading.
    // Keeps the pack, bank and context, unloads everything and clears the press and modal state; always 0.
    HRESULT Init(ResourcePack* pack, SpriteBank* bank, GraphicsContext* context);
    // Unloads every form and empties the stack; always 0.
    HRESULT Release();
    // Reads, parses and builds the form from the pack, hidden and unstacked. 0 when loaded or already loaded;
    // E_FAIL when the table is full (48), the id is -1, the item is absent or malformed, or memory runs out.
    HRESULT LoadForm(LONG formId);
    // Builds a form from a parsed resource, loading its controls' sprites; a sprite that fails leaves its control
    // visible and empty. Clears the modal form. 0 when built or already loaded, E_FAIL as for LoadForm.
    HRESULT BuildForm(LONG formId, const FormResource* resource);
    // Unloads the form and drops its stack entry; 0, also when it is not loaded.
    HRESULT UnloadForm(LONG formId);
    // Unloads by form index: later forms and their stack entries move down one; E_FAIL for a bad index.
    HRESULT UnloadFormAt(LONG formIndex);
    // The form's index, -1 when it is not loaded.
    LONG FindForm(LONG formId) const;
    // The offset added to the controls of forms loaded afterwards.
    void SetLoadOrigin(LONG x, LONG y);
    DWORD GetFormCount() const { return static_cast<DWORD>(forms.size()); }
    // The form at a form index, null for a bad index.
    Form* GetFormAt(LONG formIndex) const;

    // Stack and visibility (by form id).
    // Shows the form and puts it on top of the stack unless it is stacked already (it keeps its place then).
    void PushForm(LONG formId);
    // Hides the form and takes it off the stack.
    void PopForm(LONG formId);
    // Moves a stacked form to the top; nothing for a form that is not stacked.
    void BringToFront(LONG formId);
    // The visible flag only; the stack is untouched.
    void ShowForm(LONG formId);
    void HideForm(LONG formId);
    // The visible flag, 0 when the form is not loaded.
    DWORD IsFormVisible(LONG formId) const;
    // Clips the form's drawing to the rectangle (screen coordinates); nothing for a null rectangle.
    void SetFormClip(LONG formId, const RECT* rect);
    DWORD GetStackCount() const { return static_cast<DWORD>(stack.size()); }
    // The form index at a stack position (0 = bottom), -1 past the top.
    LONG GetStackEntry(DWORD position) const;

    // Drawing and transitions.
    // Draws every stacked form bottom first; 1 when some form ran a transition step, else 0.
    int Draw(Surface* target);
    // Draws one form by form index, running one step of its transition; 1 when it ran a step, 0 otherwise and for
    // a bad index, a null target or a hidden form.
    int DrawForm(LONG formIndex, Surface* target);
    // The same by form id; 0 when the form is not loaded.
    int DrawFormById(LONG formId, Surface* target);
    // A fade from alpha 0 up (255 down) over the frames; 0 frames sets the end alpha at once.
    void FadeIn(LONG formId, DWORD frames);
    void FadeOut(LONG formId, DWORD frames);
    // 1 while the form has a transition, 0 otherwise and when it is not loaded.
    DWORD IsInTransition(LONG formId) const;
    // A slide that accelerates up to y = 0 away from referenceY, or decelerates down towards targetY.
    void SlideUp(LONG formId, LONG referenceY);
    void SlideDown(LONG formId, LONG targetY);
    // The form's offset, added to its controls when drawn and hit-tested; the getter gives (0, 0) for a form that
    // is not loaded.
    void SetFormOffset(LONG formId, LONG x, LONG y);
    void GetFormOffset(LONG formId, int out[2]) const;
    // The widest control's width less the form's x offset; 0 when the form is not loaded.
    LONG GetFormExtent(LONG formId) const;
    // The form's opacity (0 to 255); 0 when it is not loaded.
    DWORD GetFormAlpha(LONG formId) const;

    // Controls.
    // The index of the first control with the id in the form at formIndex; -1 when none, for id -1 or a bad index.
    LONG FindControl(LONG formIndex, LONG controlId) const;
    // Set or clear CONTROL_VISIBLE; hiding leaves widget, blank, fill and tiled controls visible.
    void ShowControl(LONG formId, LONG controlId);
    void HideControl(LONG formId, LONG controlId);
    // The same by form index and control index; nothing for a bad index.
    void ShowControlAt(LONG formIndex, LONG controlIndex);
    void HideControlAt(LONG formIndex, LONG controlIndex);
    // Replaces the whole flags word (form index, control index).
    void SetControlFlagsAt(LONG formIndex, LONG controlIndex, DWORD flags);
    // The control's flags, 0 when not found.
    DWORD GetControlFlags(LONG formId, LONG controlId) const;
    // The user value (the still frame of a slow sprite): by form id, or by form index (In); getters give 0 when
    // the control is not found.
    void SetControlUserValue(LONG formId, LONG controlId, LONG value);
    void SetControlUserValueIn(LONG formIndex, LONG controlId, LONG value);
    LONG GetControlUserValue(LONG formId, LONG controlId) const;
    LONG GetControlUserValueIn(LONG formIndex, LONG controlId) const;
    // Moves the control, and its widget when it has one. Note the position comes first.
    void SetControlPosition(LONG x, LONG y, LONG formId, LONG controlId);
    // 1 with the control's own x and y, 0 when not found or out is null (out untouched).
    int GetControlPosition(int out[2], LONG formId, LONG controlId) const;
    // 1 with the widget's rectangle when the control has a widget, else the control's own; 0 when not found.
    int GetControlRect(ControlRect* out, LONG formId, LONG controlId) const;
    // GetControlRect as left, top, right, bottom; 0 when not found.
    int GetControlBounds(RECT* out, LONG formId, LONG controlId) const;
    // The control's content, null when not found or empty.
    const ControlContent* GetControlContent(LONG formId, LONG controlId) const;
    // Replaces the content; widget content is refused (only the widget adders set it).
    void SetControlContent(LONG formId, LONG controlId, const ControlContent& content);
    // Makes the control a fill of the colour and opacity, hidden until a later ShowControl.
    void SetControlFill(LONG formId, LONG controlId, COLORREF colour, DWORD opacity);
    // Tiles the control with the sprite of sourceControlId (same form), shows it and hides the source; nothing
    // unless both are found and the source shows a sprite.
    void SetControlTiled(LONG formId, LONG controlId, LONG sourceControlId);
    // Sets frame n modulo the frame count of a sprite control; nothing for other content.
    void SetControlFrame(LONG formId, LONG controlId, DWORD n);

    // Scroll groups: strips of sprite controls shown one at a time, scrolled frame by frame; groups by group index.
    // Appends a group to the form; its index, or -1 when the form is not loaded or has 32 groups.
    LONG AddScrollGroup(LONG formId);
    // Appends the control (at most 16 per group); only the group's first control stays visible.
    void AddScrollGroupControl(LONG formId, LONG controlId, LONG group);
    // pending != 0: value steps to scroll (negative backward); else jumps to frame position value.
    void SetScrollGroupSteps(LONG formId, LONG group, LONG value, DWORD pending);
    // 1 while steps are pending, else 0 (also for a missing form or group).
    DWORD IsScrollGroupMoving(LONG formId, LONG group) const;
    // The place within the group (not a control index) of the control it comes to rest on; -1 for a missing form
    // or group or a group without frames.
    LONG GetScrollGroupTarget(LONG formId, LONG group) const;
    // Steps and draws the group's current control; called by DrawForm.
    void DrawScrollGroup(Form* form, LONG group, Surface* target, DWORD alpha);

    // Widgets: each is found by its control's index. The adders make a widget the control's content (or
    // re-initialise the one already there) and do nothing when the form or a named control is missing; the strip
    // adders hide the strip control and show the target, then make nothing unless the strip shows a sprite.
    // Digits from strip frames 0 to 9: a clock for WIDGET_KIND_CLOCK, a counter for any other kind.
    void AddCounterWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, DWORD kind);
    // A text from the strip's frames in glyphOrder; the strip in the same form, or in stripFormId.
    void AddGlyphTextWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, const WCHAR* glyphOrder);
    void AddGlyphTextWidgetFrom(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                                const WCHAR* glyphOrder);
    // A text in a bitmap font cut from the strip's current image; nothing when the strip has none.
    void AddFontTextWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, const WCHAR* glyphOrder);
    void AddFontTextWidgetFrom(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                               const WCHAR* glyphOrder);
    // A callback told the control id; nothing for a null callback. A new one is hidden until ShowWidget.
    void AddCallbackWidget(LONG formId, LONG controlId, ControlDrawCallback callback);
    // The control's own sprite (or an existing widget's) as a needle; nothing without one. Hidden until ShowWidget.
    void AddNeedleWidget(LONG formId, LONG controlId);
    // Digits cut from image and mask (not owned), a clock for WIDGET_KIND_CLOCK; nothing when either is null.
    void AddImageDigitsWidget(LONG formId, LONG controlId, Surface* image, Surface* mask, DWORD align, DWORD kind);
    // The control's widget, null when none.
    ControlWidget* FindWidget(LONG formId, LONG controlId) const;
    // Deletes the control's widget; the control then draws nothing until it gets new content.
    void RemoveWidget(LONG formId, LONG controlId);
    // Switch the widget's own visible flag: 1 when the control has a widget, else 0 (nothing changed).
    int ShowWidget(LONG formId, LONG controlId);
    int HideWidget(LONG formId, LONG controlId);
    // The widget setters do nothing without a widget.
    // A text widget's text; fit != 0 resizes its rectangle to the text.
    void SetWidgetText(LONG formId, LONG controlId, const WCHAR* text, DWORD fit);
    void SetWidgetTint(LONG formId, LONG controlId, DWORD on, COLORREF colour);
    // Position (flag 1, the control's too), angle in degrees (2), zoom in percent (4).
    void SetControlTransform(LONG formId, LONG controlId, LONG x, LONG y, LONG degrees, LONG zoom, DWORD flags);
    // The new needle pivot y; -1 when the control is not found, 0 without a widget.
    LONG SetNeedle(LONG formId, LONG controlId, LONG angle, LONG length);
    void SetWidgetValue(LONG formId, LONG controlId, LONG value);
    void AddWidgetValue(LONG formId, LONG controlId, LONG delta);
    void SubtractWidgetValue(LONG formId, LONG controlId, LONG delta);
    // The widget's value, -1 without a widget.
    LONG GetWidgetValue(LONG formId, LONG controlId) const;
    // The number of widgets of the form, 0 when it is not loaded.
    DWORD GetWidgetCount(LONG formId) const;

    // Buttons and the stylus. Buttons are added by form id and control ids (hit, down look, up look; a missing id
    // gives no look, or a button that is never hit) and are found by their hit control id. Nothing is added when
    // the form is not loaded or has as many buttons as controls.
    // A push button, shown up.
    void AddButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId);
    // A push button whose down and up controls get frame as their still frame (user value).
    void AddFrameButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId, LONG frame);
    // A radio button of the current group (a new one when newGroup != 0); the newest shows down with state none.
    void AddRadioButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId, DWORD newGroup);
    // A toggle button with state none; its looks are left as they are.
    void AddToggleButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId);
    // Applies a state by the button's kind (form index, button index); a selected radio button ignores it.
    void SetButtonStateAt(LONG formIndex, LONG buttonIndex, DWORD state);
    // Reports give a form id and a hit control id, or -1 and -1. Presses the first button, top-most visible form
    // first (the modal form alone while one is set), whose hit rectangle holds the point.
    void StylusDown(const POINT* point, LONG* formOut, LONG* controlOut);
    // Releases and forgets the press, reporting the pressed button wherever the point is; -1, -1 with no press or
    // its form hidden.
    void StylusUp(const POINT* point, LONG* formOut, LONG* controlOut);
    // A pressed push button shows down while the point is on it, up when it leaves.
    void StylusMove(const POINT* point);
    // Only the form's buttons take the stylus while it is set; nothing when the form is not loaded. Any form load
    // clears it.
    void SetModalForm(LONG formId);
    void ClearModalForm() { modalForm = -1; }
    // The serial counter's value, which then grows by one.
    DWORD NextSerial() { return serial++; }
    // A new button of the kind on the form at formIndex, with control ids; its index, or -1 when the form is full
    // or absent.
    LONG AppendButton(LONG formIndex, LONG hit, LONG down, LONG up, DWORD kind);
    // A fade from one alpha to the other over the frames; at once (no transition) for 0 frames.
    void StartFade(LONG formId, DWORD frames, DWORD transition, DWORD fromAlpha, DWORD toAlpha);
    // Selects (state down) the button hit on hitControlId.
    void SelectButton(LONG formId, LONG hitControlId);
    // Selects the button after the first selected one (before the last, going back), else the first (last) button.
    void SelectNextButton(LONG formId);
    void SelectPreviousButton(LONG formId);
    // The hit control id of the first selected button (of the form, or of that button's group); -1 when none.
    LONG GetSelectedButton(LONG formId) const;
    LONG GetSelectedInGroup(LONG formId, LONG hitControlId) const;
    // Sets the state and the looks (down for BUTTON_STATE_DOWN, else up) whatever the kind.
    void SetButtonState(LONG formId, LONG hitControlId, DWORD state);
    // The button's state, 0 (none) when there is no such button.
    DWORD GetButtonState(LONG formId, LONG hitControlId) const;
    // Every button of that button's group goes up.
    void ReleaseButtonGroup(LONG formId, LONG hitControlId);
    // The form index and button index of the press under way, -1 for none.
    LONG GetPressedForm() const { return pressedForm; }
    LONG GetPressedButton() const { return pressedButton; }

    // Forgets every sprite that loaded forms and widgets point to, before the bank drops them.
    void DetachSprites();

private:
    Form* FindFormPtr(LONG formId) const;
    FormControl* ControlAt(LONG formIndex, LONG controlIndex) const;
    FormControl* ControlById(LONG formId, LONG controlId, LONG* formIndexOut = nullptr,
                             LONG* controlIndexOut = nullptr) const;
    ControlWidget* FindWidgetAt(LONG formIndex, LONG controlIndex) const;
    LONG FindButtonByHit(LONG formIndex, LONG hitControlId) const;
    LONG StackPosition(LONG formIndex) const;
    bool StepTransition(Form* form);
    void DrawControl(Form* form, FormControl& control, Surface* target);
    // The shared part of the adders: makes or re-initialises the widget on the target control.
    template <typename InitFn>
    void MakeWidget(LONG formIndex, LONG controlIndex, InitFn init);
    void AddStripWidget(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                        const WCHAR* glyphOrder, DWORD kind, bool fontText);

    std::vector<std::unique_ptr<Form>> forms;
    bool listReady = false;
    ResourcePack* pack = nullptr;
    SpriteBank* bank = nullptr;
    std::vector<LONG> stack;  // form indices, bottom first
    LONG pressedForm = -1;
    LONG pressedButton = -1;
    DWORD serial = 0;
    LONG radioGroup = -1;
    LONG modalForm = -1;
    LONG originX = 0;
    LONG originY = 0;
    GraphicsContext* context = nullptr;
    DWORD scrollCounter = 0;
};
