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
    Sprite* sprite = nullptr;           // not owned: the bank's
    ControlWidget* widget = nullptr;    // owned by the form's widget list
    COLORREF fillColour = 0;
    DWORD fillOpacity = 0;
    Surface* surface = nullptr;         // not owned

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
    FormTable();
    virtual ~FormTable();
    FormTable(const FormTable&) = delete;
    FormTable& operator=(const FormTable&) = delete;

    // Lifecycle and loading.
    HRESULT Init(ResourcePack* pack, SpriteBank* bank, GraphicsContext* context);
    HRESULT Release();
    HRESULT LoadForm(LONG formId);
    HRESULT BuildForm(LONG formId, const FormResource* resource);
    HRESULT UnloadForm(LONG formId);
    HRESULT UnloadFormAt(LONG formIndex);
    LONG FindForm(LONG formId) const;
    void SetLoadOrigin(LONG x, LONG y);
    DWORD GetFormCount() const { return static_cast<DWORD>(forms.size()); }
    Form* GetFormAt(LONG formIndex) const;

    // Stack and visibility.
    void PushForm(LONG formId);
    void PopForm(LONG formId);
    void BringToFront(LONG formId);
    void ShowForm(LONG formId);
    void HideForm(LONG formId);
    DWORD IsFormVisible(LONG formId) const;
    void SetFormClip(LONG formId, const RECT* rect);
    DWORD GetStackCount() const { return static_cast<DWORD>(stack.size()); }
    LONG GetStackEntry(DWORD position) const;

    // Drawing and transitions.
    int Draw(Surface* target);
    int DrawForm(LONG formIndex, Surface* target);
    int DrawFormById(LONG formId, Surface* target);
    void FadeIn(LONG formId, DWORD frames);
    void FadeOut(LONG formId, DWORD frames);
    DWORD IsInTransition(LONG formId) const;
    void SlideUp(LONG formId, LONG referenceY);
    void SlideDown(LONG formId, LONG targetY);
    void SetFormOffset(LONG formId, LONG x, LONG y);
    void GetFormOffset(LONG formId, int out[2]) const;
    LONG GetFormExtent(LONG formId) const;
    DWORD GetFormAlpha(LONG formId) const;

    // Controls.
    LONG FindControl(LONG formIndex, LONG controlId) const;
    void ShowControl(LONG formId, LONG controlId);
    void HideControl(LONG formId, LONG controlId);
    void ShowControlAt(LONG formIndex, LONG controlIndex);
    void HideControlAt(LONG formIndex, LONG controlIndex);
    void SetControlFlagsAt(LONG formIndex, LONG controlIndex, DWORD flags);
    DWORD GetControlFlags(LONG formId, LONG controlId) const;
    void SetControlUserValue(LONG formId, LONG controlId, LONG value);
    void SetControlUserValueIn(LONG formIndex, LONG controlId, LONG value);
    LONG GetControlUserValue(LONG formId, LONG controlId) const;
    LONG GetControlUserValueIn(LONG formIndex, LONG controlId) const;
    void SetControlPosition(LONG x, LONG y, LONG formId, LONG controlId);
    int GetControlPosition(int out[2], LONG formId, LONG controlId) const;
    int GetControlRect(ControlRect* out, LONG formId, LONG controlId) const;
    int GetControlBounds(RECT* out, LONG formId, LONG controlId) const;
    const ControlContent* GetControlContent(LONG formId, LONG controlId) const;
    void SetControlContent(LONG formId, LONG controlId, const ControlContent& content);
    void SetControlFill(LONG formId, LONG controlId, COLORREF colour, DWORD opacity);
    void SetControlTiled(LONG formId, LONG controlId, LONG sourceControlId);
    void SetControlFrame(LONG formId, LONG controlId, DWORD n);

    // Scroll groups.
    LONG AddScrollGroup(LONG formId);
    void AddScrollGroupControl(LONG formId, LONG controlId, LONG group);
    void SetScrollGroupSteps(LONG formId, LONG group, LONG value, DWORD pending);
    DWORD IsScrollGroupMoving(LONG formId, LONG group) const;
    LONG GetScrollGroupTarget(LONG formId, LONG group) const;
    void DrawScrollGroup(Form* form, LONG group, Surface* target, DWORD alpha);

    // Widgets.
    void AddCounterWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, DWORD kind);
    void AddGlyphTextWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, const WCHAR* glyphOrder);
    void AddGlyphTextWidgetFrom(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                                const WCHAR* glyphOrder);
    void AddFontTextWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, const WCHAR* glyphOrder);
    void AddFontTextWidgetFrom(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                               const WCHAR* glyphOrder);
    void AddCallbackWidget(LONG formId, LONG controlId, ControlDrawCallback callback);
    void AddNeedleWidget(LONG formId, LONG controlId);
    void AddImageDigitsWidget(LONG formId, LONG controlId, Surface* image, Surface* mask, DWORD align, DWORD kind);
    ControlWidget* FindWidget(LONG formId, LONG controlId) const;
    void RemoveWidget(LONG formId, LONG controlId);
    int ShowWidget(LONG formId, LONG controlId);
    int HideWidget(LONG formId, LONG controlId);
    void SetWidgetText(LONG formId, LONG controlId, const WCHAR* text, DWORD fit);
    void SetWidgetTint(LONG formId, LONG controlId, DWORD on, COLORREF colour);
    void SetControlTransform(LONG formId, LONG controlId, LONG x, LONG y, LONG degrees, LONG zoom, DWORD flags);
    LONG SetNeedle(LONG formId, LONG controlId, LONG angle, LONG length);
    void SetWidgetValue(LONG formId, LONG controlId, LONG value);
    void AddWidgetValue(LONG formId, LONG controlId, LONG delta);
    void SubtractWidgetValue(LONG formId, LONG controlId, LONG delta);
    LONG GetWidgetValue(LONG formId, LONG controlId) const;
    DWORD GetWidgetCount(LONG formId) const;

    // Buttons and the stylus.
    void AddButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId);
    void AddFrameButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId, LONG frame);
    void AddRadioButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId, DWORD newGroup);
    void AddToggleButton(LONG formId, LONG hitControlId, LONG downControlId, LONG upControlId);
    void SetButtonStateAt(LONG formIndex, LONG buttonIndex, DWORD state);
    void StylusDown(const POINT* point, LONG* formOut, LONG* controlOut);
    void StylusUp(const POINT* point, LONG* formOut, LONG* controlOut);
    void StylusMove(const POINT* point);
    void SetModalForm(LONG formId);
    void ClearModalForm() { modalForm = -1; }
    DWORD NextSerial() { return serial++; }
    // A new button of the kind on the form at formIndex; its index, or -1 when the form is full or absent.
    LONG AppendButton(LONG formIndex, LONG hit, LONG down, LONG up, DWORD kind);
    // A fade from one alpha to the other over the frames; at once (no transition) for 0 frames.
    void StartFade(LONG formId, DWORD frames, DWORD transition, DWORD fromAlpha, DWORD toAlpha);
    void SelectButton(LONG formId, LONG hitControlId);
    void SelectNextButton(LONG formId);
    void SelectPreviousButton(LONG formId);
    LONG GetSelectedButton(LONG formId) const;
    LONG GetSelectedInGroup(LONG formId, LONG hitControlId) const;
    void SetButtonState(LONG formId, LONG hitControlId, DWORD state);
    DWORD GetButtonState(LONG formId, LONG hitControlId) const;
    void ReleaseButtonGroup(LONG formId, LONG hitControlId);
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
