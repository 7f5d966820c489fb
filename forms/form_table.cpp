// The form table: loading, the drawing stack, drawing by control kind, transitions, control setters and scroll
// groups. Every form index and control index is checked before use; negative ones fail like those past the count.
#include "forms/form_table.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "forms/resource_pack.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/surface.h"

// Keeps the loaded forms in a list and their drawing order in a separate stack of list indices.
// Callers name forms and controls by id; FindForm and FindControl turn ids into indices, and
// ControlAt checks those before use. Loading goes from pack bytes through ParseFormResource to
// BuildForm, which gets the sprites from the bank. Draw walks the stack; DrawForm advances a
// visible form's transition, then passes its controls to DrawControl. Init has to come before
// loading, and unloading a form shifts the indices behind it, so stored indices must be corrected
// as UnloadFormAt does.
ControlContent ControlContent::OfSprite(Sprite* s)
{
    ControlContent c;
    if (s != nullptr) {
        c.kind = ControlContentKind::Sprite;
        c.sprite = s;
    }
    return c;
}

ControlContent ControlContent::OfWidget(ControlWidget* w)
{
    ControlContent c;
    if (w != nullptr) {
        c.kind = ControlContentKind::Widget;
        c.widget = w;
    }
    return c;
}

ControlContent ControlContent::OfFill(COLORREF colour, DWORD opacity)
{
    ControlContent c;
    c.kind = ControlContentKind::Fill;
    // The values are masked, not clamped: an opacity of 300 becomes 44, not 255.
    c.fillColour = colour & 0xFFFFFF;
    c.fillOpacity = opacity & 0xFF;
    return c;
}

ControlContent ControlContent::OfSurface(Surface* s)
{
    ControlContent c;
    if (s != nullptr) {
        c.kind = ControlContentKind::Surface;
        c.surface = s;
    }
    return c;
}

namespace {

// The right or bottom edge of a pack rectangle, held to the coordinate range instead of wrapping.
LONG EdgeOf(LONG start, LONG extent)
{
    // Start 2147483600 with extent 100 gives 2147483700, which no longer fits 32 bits and is
    // returned as 2147483647.
    const long long edge = static_cast<long long>(start) + extent;
    if (edge > 0x7FFFFFFFLL) {
        return 0x7FFFFFFF;
    }
    if (edge < -0x7FFFFFFFLL - 1) {
        return -0x7FFFFFFF - 1;
    }
    return static_cast<LONG>(edge);
}

}  // namespace

FormTable::FormTable() = default;

FormTable::~FormTable()
{
    Release();
}

// ---- Lifecycle and loading ----

HRESULT FormTable::Init(ResourcePack* p, SpriteBank* b, GraphicsContext* ctx)
{
    pack = p;
    bank = b;
    context = ctx;
    pressedForm = -1;
    pressedButton = -1;
    radioGroup = -1;
    // Release clears listReady, so it has to run before the flag is set below; the other way round
    // FindForm would report every form as missing.
    Release();
    forms.reserve(FORM_TABLE_MAX_FORMS);
    stack.reserve(FORM_TABLE_MAX_FORMS);
    listReady = true;
    modalForm = -1;
    return 0;
}

HRESULT FormTable::Release()
{
    // Goes from the last form to the first, so no remaining form changes its index. Each pass
    // removes one form, which ends the loop.
    while (!forms.empty()) {
        UnloadFormAt(static_cast<LONG>(forms.size()) - 1);
    }
    forms.clear();
    stack.clear();
    listReady = false;
    return 0;
}

void FormTable::SetLoadOrigin(LONG x, LONG y)
{
    originX = x;
    originY = y;
}

LONG FormTable::FindForm(LONG formId) const
{
    if (!listReady || forms.empty() || forms.size() > FORM_TABLE_MAX_FORMS) {
        return -1;
    }
    for (size_t i = 0; i < forms.size(); ++i) {
        if (forms[i]->formId == formId) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

// Negative indices are refused before the cast to size_t, so FindForm's -1 can be passed straight
// in and comes out as null. The pointer is borrowed and ends with the unloading of the form.
Form* FormTable::GetFormAt(LONG formIndex) const
{
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= forms.size()) {
        return nullptr;
    }
    return forms[static_cast<size_t>(formIndex)].get();
}

Form* FormTable::FindFormPtr(LONG formId) const
{
    return GetFormAt(FindForm(formId));
}

HRESULT FormTable::LoadForm(LONG formId)
{
    if (FindForm(formId) >= 0) {
        return 0;
    }
    if (!listReady || forms.size() >= FORM_TABLE_MAX_FORMS || formId == -1 || pack == nullptr || bank == nullptr) {
        return E_FAIL;
    }
    const DWORD id = static_cast<DWORD>(formId);
    const DWORD size = pack->SizeById(id);
    // Size 0 counts as an item that cannot be loaded, so no empty buffer reaches the parser.
    if (size == 0) {
        return E_FAIL;
    }
    // Both are scratch memory, freed on every return path. The parsed resource holds 128 record
    // slots, about 3 KB, and BuildForm copies what it needs from it.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    std::unique_ptr<FormResource> resource(new (std::nothrow) FormResource());
    if (!buffer || !resource) {
        return E_FAIL;
    }
    if (FAILED(pack->ReadById(buffer.get(), id, size))) {
        return E_FAIL;
    }
    if (FAILED(ParseFormResource(buffer.get(), size, resource.get()))) {
        return E_FAIL;
    }
    if (FAILED(BuildForm(formId, resource.get()))) {
        return E_FAIL;
    }
    return 0;
}

HRESULT FormTable::BuildForm(LONG formId, const FormResource* resource)
{
    modalForm = -1;  // every form load ends a modal state
    if (FindForm(formId) >= 0) {
        return 0;
    }
    if (resource == nullptr || !listReady || forms.size() >= FORM_TABLE_MAX_FORMS) {
        return E_FAIL;
    }
    const DWORD n = resource->controlCount;
    if (n > FORM_MAX_CONTROLS) {
        return E_FAIL;
    }

    std::unique_ptr<Form> form(new (std::nothrow) Form());
    if (!form) {
        return E_FAIL;
    }
    form->formId = formId;
    // Control i is record i of the pack item. DrawForm walks the controls in this order, so later
    // records are painted over earlier ones.
    form->controls.resize(n);
    form->buttons.reserve(n);
    form->scrollGroups.reserve(FORM_MAX_SCROLL_GROUPS);
    form->widgets.reserve(FORM_MAX_WIDGETS);
    for (DWORD i = 0; i < n; ++i) {
        const ControlRecord& r = resource->records[i];
        FormControl& c = form->controls[i];
        // The load origin is added once, here: a record at x 10 under an origin of 100 is stored
        // as 110. A later SetLoadOrigin leaves this form alone, while the form's own offset is
        // added at draw time.
        c.x = r.x + originX;
        c.y = r.y + originY;
        c.width = r.width;
        c.height = r.height;
        c.controlId = r.controlId;
        c.scrollGroup = -1;
        c.userValue = 0;
        if (r.spriteId == CONTROL_NO_SPRITE) {
            c.flags = 0;  // a hidden, empty sprite control
            continue;
        }
        Sprite* sprite = nullptr;
        if (bank != nullptr && pack != nullptr &&
            SUCCEEDED(bank->LoadSprite(pack, static_cast<DWORD>(r.spriteId), 0, &sprite, 0))) {
            c.content = ControlContent::OfSprite(sprite);
        }
        // A sprite that fails to load leaves a visible control that draws nothing.
        c.flags = CONTROL_VISIBLE;
    }
    form->alpha = 255;
    // A built form is neither visible nor stacked; PushForm does both.
    form->visible = 0;
    forms.push_back(std::move(form));
    return 0;
}

HRESULT FormTable::UnloadForm(LONG formId)
{
    const LONG index = FindForm(formId);
    if (index < 0) {
        return 0;
    }
    return UnloadFormAt(index);
}

HRESULT FormTable::UnloadFormAt(LONG formIndex)
{
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= forms.size()) {
        return E_FAIL;
    }
    // Destroys the form and moves those behind it down by one index. The stack and pressedForm
    // hold such indices, hence the corrections that follow.
    forms.erase(forms.begin() + formIndex);
    // The form's own stack entry goes too, and the entries above it follow the list down.
    std::vector<LONG> kept;
    kept.reserve(FORM_TABLE_MAX_FORMS);
    for (LONG entry : stack) {
        if (entry == formIndex) {
            continue;
        }
        // Unloading index 1 with the stack 2, 0, 1 leaves 1, 0: the entry 1 is dropped and the old
        // 2 is now 1.
        kept.push_back(entry > formIndex ? entry - 1 : entry);
    }
    stack.swap(kept);
    // A press on the unloaded form is forgotten, or a later release could refer to the form that
    // took over its index. The value -1 matches neither branch.
    if (pressedForm == formIndex) {
        pressedForm = -1;
        pressedButton = -1;
    } else if (pressedForm > formIndex) {
        --pressedForm;
    }
    return 0;
}

// ---- Stack and visibility ----

LONG FormTable::StackPosition(LONG formIndex) const
{
    for (size_t i = 0; i < stack.size(); ++i) {
        if (stack[i] == formIndex) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

LONG FormTable::GetStackEntry(DWORD position) const
{
    return position < stack.size() ? stack[position] : -1;
}

void FormTable::PushForm(LONG formId)
{
    const LONG index = FindForm(formId);
    if (index < 0) {
        return;
    }
    forms[static_cast<size_t>(index)]->visible = 1;
    // A form already on the stack is only made visible. This keeps an index on the stack at most
    // once, which PopForm and BringToFront rely on when they erase a single entry.
    if (StackPosition(index) < 0 && stack.size() < FORM_TABLE_MAX_FORMS) {
        stack.push_back(index);
    }
}

void FormTable::PopForm(LONG formId)
{
    const LONG index = FindForm(formId);
    if (index < 0) {
        return;
    }
    forms[static_cast<size_t>(index)]->visible = 0;
    const LONG pos = StackPosition(index);
    if (pos >= 0) {
        stack.erase(stack.begin() + pos);
    }
}

void FormTable::BringToFront(LONG formId)
{
    const LONG index = FindForm(formId);
    const LONG pos = index >= 0 ? StackPosition(index) : -1;
    if (pos < 0) {
        return;
    }
    // The other forms keep their order: the stack 0, 1, 2 becomes 1, 2, 0 when form 0 is brought
    // forward.
    stack.erase(stack.begin() + pos);
    stack.push_back(index);
}

void FormTable::ShowForm(LONG formId)
{
    if (Form* f = FindFormPtr(formId)) {
        f->visible = 1;
    }
}

void FormTable::HideForm(LONG formId)
{
    if (Form* f = FindFormPtr(formId)) {
        f->visible = 0;
    }
}

DWORD FormTable::IsFormVisible(LONG formId) const
{
    const Form* f = FindFormPtr(formId);
    return f != nullptr ? f->visible : 0;
}

void FormTable::SetFormClip(LONG formId, const RECT* rect)
{
    Form* f = FindFormPtr(formId);
    // A null rectangle is ignored and does not lift an earlier clip. The rectangle is copied
    // below, so the caller's own may go away after the call.
    if (f == nullptr || rect == nullptr) {
        return;
    }
    if (!f->clip) {
        f->clip.reset(new (std::nothrow) RECT());
    }
    if (f->clip) {
        *f->clip = *rect;
    }
}

// ---- Drawing and transitions ----

int FormTable::Draw(Surface* target)
{
    int result = 0;
    // Every stacked form is drawn, bottom first, even after one has reported a transition. The stack is re-read
    // at every step, so a draw callback that closes a form cannot make the walk run past its end.
    for (size_t i = 0; i < stack.size(); ++i) {
        if (DrawForm(stack[i], target) != 0) {
            result = 1;
        }
    }
    return result;
}

// Returns true for the step that ends a transition as well, so the frame that reaches the end
// state still counts as a transition frame in Draw's result.
bool FormTable::StepTransition(Form* f)
{
    switch (f->transition) {
        case FORM_TRANSITION_NONE:
            return false;
        case FORM_TRANSITION_SLIDE_UP: {
            const LONG param = static_cast<LONG>(f->transitionParameter);
            // The slide gets faster the further y is below the parameter: with parameter 200 the
            // step is 5 at y 200 and 15 at y 100. The last step is held to 0.
            f->y = f->y - ((param - f->y) / 10 + 5);
            if (f->y <= 0) {
                f->y = 0;
                f->transition = FORM_TRANSITION_NONE;
            }
            break;
        }
        case FORM_TRANSITION_SLIDE_DOWN: {
            const LONG d = static_cast<LONG>(f->transitionParameter) - f->y;
            // The slide slows down near its target: with target 100, y goes from 0 to 13 and then
            // to 24. The distance d is taken before the move, so the step that finds it at 4 or
            // less is still made and is the last one.
            f->y = f->y + d / 10 + 3;
            if (d <= 4) {
                f->transition = FORM_TRANSITION_NONE;
            }
            break;
        }
        case FORM_TRANSITION_FADE_IN:
            f->alpha += f->transitionParameter;
            // The last step may overshoot: with step 25, alpha goes from 250 to 275 and is held to
            // 255.
            if (f->alpha >= 255) {
                f->alpha = 255;
                f->transition = FORM_TRANSITION_NONE;
            }
            break;
        case FORM_TRANSITION_FADE_OUT:
            // Compared before subtracting because alpha is unsigned: 5 minus 25 would wrap to a
            // huge value. When a subtraction lands exactly on 0, the transition ends one step
            // later.
            if (f->alpha < f->transitionParameter) {
                f->alpha = 0;
                f->transition = FORM_TRANSITION_NONE;
            } else {
                f->alpha -= f->transitionParameter;
            }
            break;
        default:
            break;
    }
    return true;
}

void FormTable::DrawControl(Form* f, FormControl& c, Surface* target)
{
    const LONG x = f->x + c.x;
    const LONG y = f->y + c.y;
    const ControlContent& content = c.content;
    // DrawForm has already tested the visible bit; the remaining bits choose how to draw.
    // SetControlContent can change the content without the flags, so the cases that use the
    // content test its kind again, and a mismatch draws nothing.
    switch (c.flags & ~CONTROL_VISIBLE) {
        case CONTROL_KIND_TILED: {
            if (content.kind != ControlContentKind::Sprite) {
                return;
            }
            Sprite* s = content.sprite;
            const LONG dw = s->GetDrawnWidth();
            const LONG dh = s->GetDrawnHeight();
            // The drawn size is the step of the loops below; a step of 0 would never reach the
            // end.
            if (dw <= 0 || dh <= 0) {
                return;
            }
            // Tiles that would start past the target's edge are not drawn, so a huge rectangle from the pack
            // cannot keep the frame busy.
            const long long right = std::min<long long>(static_cast<long long>(x) + c.width, target->GetWidth());
            const long long bottom = std::min<long long>(static_cast<long long>(y) + c.height, target->GetHeight());
            // Likewise whole tiles left of or above the target are skipped.
            const long long left = x < 0 ? x + (static_cast<long long>(-x) / dw) * dw : x;
            const long long top = y < 0 ? y + (static_cast<long long>(-y) / dh) * dh : y;
            // With x -70 and tiles 32 wide, left is -6, so the partly visible tile is kept. Tiles
            // are not cut to the control: a width of 100 starts four of them, which cover 128.
            for (long long tx = left; tx < right; tx += dw) {
                for (long long ty = top; ty < bottom; ty += dh) {
                    s->Draw(target, static_cast<LONG>(tx), static_cast<LONG>(ty), f->alpha, 0, 1);
                }
            }
            return;
        }
        case CONTROL_KIND_SURFACE: {
            if (content.kind != ControlContentKind::Surface) {
                return;
            }
            CopyEffects fx{};
            fx.opacity = f->alpha;
            target->CopyImage(x, y, content.surface, nullptr, COPY_OPACITY, &fx);
            return;
        }
        case CONTROL_KIND_FILL: {
            if (content.kind != ControlContentKind::Fill) {
                return;
            }
            RECT r{x, y, EdgeOf(x, c.width), EdgeOf(y, c.height)};
            // A fill uses its own opacity and not the form's alpha, so it keeps its strength while
            // the form fades.
            DWORD opacity = content.fillOpacity;
            target->FillRectangle(&r, content.fillColour, DRAW_OPACITY, &opacity);
            return;
        }
        case CONTROL_KIND_WIDGET:
            if (content.kind == ControlContentKind::Widget) {
                // The widget does not get x and y; it draws at the position it keeps itself, which
                // SetControlPosition updates along with the control's.
                content.widget->Draw(target, f->alpha);
            }
            return;
        case CONTROL_KIND_BLANK:
            return;
        default: {
            if (content.kind != ControlContentKind::Sprite) {
                return;
            }
            Sprite* s = content.sprite;
            // A sprite this slow is used as a set of pictures, with the control's user value
            // choosing one. Setting the frame right before drawing lets controls that share a
            // sprite show different pictures.
            if (s->GetTicksPerFrame() > STILL_FRAME_TICKS) {
                s->SetFrame(static_cast<DWORD>(c.userValue));
            }
            if (c.scrollGroup < 0) {
                s->Draw(target, x, y, f->alpha, 0, 1);
            } else {
                // The group chooses which member's sprite to show and where, so x and y from above
                // are not used.
                DrawScrollGroup(f, c.scrollGroup, target, f->alpha);
            }
            return;
        }
    }
}

int FormTable::DrawForm(LONG formIndex, Surface* target)
{
    Form* f = GetFormAt(formIndex);
    if (f == nullptr || target == nullptr || f->visible == 0) {
        return 0;
    }
    // A form without a clip passes null, the same call that ends the drawing below, so one form's
    // rectangle is not left on the target for the next.
    target->SetClipRect(f->clip ? f->clip.get() : nullptr);
    // Runs before the controls are drawn, so the new offset and alpha show in this frame. Each
    // call is one step; drawing a form twice in a frame would move it twice as fast.
    const int result = StepTransition(f) ? 1 : 0;
    for (size_t i = 0; i < f->controls.size(); ++i) {
        FormControl& c = f->controls[i];
        if ((c.flags & CONTROL_VISIBLE) == 0 || c.content.IsEmpty()) {
            continue;
        }
        DrawControl(f, c, target);
    }
    target->SetClipRect(nullptr);
    return result;
}

int FormTable::DrawFormById(LONG formId, Surface* target)
{
    const LONG index = FindForm(formId);
    return index >= 0 ? DrawForm(index, target) : 0;
}

void FormTable::StartFade(LONG formId, DWORD frames, DWORD transition, DWORD fromAlpha, DWORD toAlpha)
{
    Form* f = FindFormPtr(formId);
    if (f == nullptr) {
        return;
    }
    // Also keeps zero out of the division below.
    if (frames == 0) {
        f->transition = FORM_TRANSITION_NONE;
        f->alpha = toAlpha;
        return;
    }
    // At least one step per frame, so every fade ends.
    const DWORD step = 255 / frames;
    // For 10 frames the step is 25, and a fade in needs 11 draws to reach 255. For 300 frames the
    // division gives 0, so the step becomes 1 and the fade in ends after 255 draws.
    f->transitionParameter = step != 0 ? step : 1;
    f->transition = transition;
    f->alpha = fromAlpha;
}

void FormTable::FadeIn(LONG formId, DWORD frames)
{
    StartFade(formId, frames, FORM_TRANSITION_FADE_IN, 0, 255);
}

void FormTable::FadeOut(LONG formId, DWORD frames)
{
    StartFade(formId, frames, FORM_TRANSITION_FADE_OUT, 255, 0);
}

DWORD FormTable::IsInTransition(LONG formId) const
{
    const Form* f = FindFormPtr(formId);
    return f != nullptr && f->transition != FORM_TRANSITION_NONE ? 1 : 0;
}

void FormTable::SlideUp(LONG formId, LONG referenceY)
{
    if (Form* f = FindFormPtr(formId)) {
        f->transition = FORM_TRANSITION_SLIDE_UP;
        // Shares the unsigned field with the fade step; StepTransition casts it back, so negative
        // values survive. A form has one transition at a time: a slide replaces a running fade and
        // leaves alpha where it was.
        f->transitionParameter = static_cast<DWORD>(referenceY);
    }
}

void FormTable::SlideDown(LONG formId, LONG targetY)
{
    if (Form* f = FindFormPtr(formId)) {
        f->transition = FORM_TRANSITION_SLIDE_DOWN;
        f->transitionParameter = static_cast<DWORD>(targetY);
    }
}

void FormTable::SetFormOffset(LONG formId, LONG x, LONG y)
{
    if (Form* f = FindFormPtr(formId)) {
        f->x = x;
        f->y = y;
    }
}

void FormTable::GetFormOffset(LONG formId, int out[2]) const
{
    if (out == nullptr) {
        return;
    }
    const Form* f = FindFormPtr(formId);
    out[0] = f != nullptr ? f->x : 0;
    out[1] = f != nullptr ? f->y : 0;
}

LONG FormTable::GetFormExtent(LONG formId) const
{
    const Form* f = FindFormPtr(formId);
    if (f == nullptr) {
        return 0;
    }
    // Only widths count, not the positions of the controls: widths 320 and 100 with a form offset
    // of 20 give 300. Negative widths lose against the starting 0.
    LONG widest = 0;
    for (const FormControl& c : f->controls) {
        if (c.width > widest) {
            widest = c.width;
        }
    }
    return widest - f->x;
}

DWORD FormTable::GetFormAlpha(LONG formId) const
{
    const Form* f = FindFormPtr(formId);
    return f != nullptr ? f->alpha : 0;
}

// ---- Controls ----

LONG FormTable::FindControl(LONG formIndex, LONG controlId) const
{
    const Form* f = GetFormAt(formIndex);
    // The id -1 finds nothing, even when a record carries it. Among controls with the same id, the
    // first in record order is found.
    if (f == nullptr || controlId == -1) {
        return -1;
    }
    for (size_t i = 0; i < f->controls.size(); ++i) {
        if (f->controls[i].controlId == controlId) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

FormControl* FormTable::ControlAt(LONG formIndex, LONG controlIndex) const
{
    Form* f = GetFormAt(formIndex);
    if (f == nullptr || controlIndex < 0 || static_cast<size_t>(controlIndex) >= f->controls.size()) {
        return nullptr;
    }
    return &f->controls[static_cast<size_t>(controlIndex)];
}

FormControl* FormTable::ControlById(LONG formId, LONG controlId, LONG* formIndexOut, LONG* controlIndexOut) const
{
    // A form that is not found gives -1, which FindControl and ControlAt turn into -1 and null, so
    // no test is needed in between. The index outputs are written on failure too.
    const LONG fi = FindForm(formId);
    const LONG ci = FindControl(fi, controlId);
    if (formIndexOut != nullptr) {
        *formIndexOut = fi;
    }
    if (controlIndexOut != nullptr) {
        *controlIndexOut = ci;
    }
    return ControlAt(fi, ci);
}

void FormTable::ShowControl(LONG formId, LONG controlId)
{
    LONG fi = -1;
    LONG ci = -1;
    ControlById(formId, controlId, &fi, &ci);
    ShowControlAt(fi, ci);
}

void FormTable::HideControl(LONG formId, LONG controlId)
{
    LONG fi = -1;
    LONG ci = -1;
    ControlById(formId, controlId, &fi, &ci);
    HideControlAt(fi, ci);
}

void FormTable::ShowControlAt(LONG formIndex, LONG controlIndex)
{
    if (FormControl* c = ControlAt(formIndex, controlIndex)) {
        c->flags |= CONTROL_VISIBLE;
    }
}

void FormTable::HideControlAt(LONG formIndex, LONG controlIndex)
{
    FormControl* c = ControlAt(formIndex, controlIndex);
    // Kinds under CONTROL_UNHIDEABLE keep their visible bit here; code that must hide a control
    // whatever its kind changes the flags directly, as AddScrollGroupControl does.
    if (c != nullptr && (c->flags & CONTROL_UNHIDEABLE) == 0) {
        c->flags &= ~CONTROL_VISIBLE;
    }
}

void FormTable::SetControlFlagsAt(LONG formIndex, LONG controlIndex, DWORD flags)
{
    if (FormControl* c = ControlAt(formIndex, controlIndex)) {
        // Replaces kind and visible bit together, so a value without CONTROL_VISIBLE also hides
        // the control.
        c->flags = flags;
    }
}

DWORD FormTable::GetControlFlags(LONG formId, LONG controlId) const
{
    const FormControl* c = ControlById(formId, controlId);
    return c != nullptr ? c->flags : 0;
}

void FormTable::SetControlUserValue(LONG formId, LONG controlId, LONG value)
{
    if (FormControl* c = ControlById(formId, controlId)) {
        c->userValue = value;
    }
}

void FormTable::SetControlUserValueIn(LONG formIndex, LONG controlId, LONG value)
{
    if (FormControl* c = ControlAt(formIndex, FindControl(formIndex, controlId))) {
        c->userValue = value;
    }
}

LONG FormTable::GetControlUserValue(LONG formId, LONG controlId) const
{
    const FormControl* c = ControlById(formId, controlId);
    return c != nullptr ? c->userValue : 0;
}

LONG FormTable::GetControlUserValueIn(LONG formIndex, LONG controlId) const
{
    const FormControl* c = ControlAt(formIndex, FindControl(formIndex, controlId));
    return c != nullptr ? c->userValue : 0;
}

void FormTable::SetControlPosition(LONG x, LONG y, LONG formId, LONG controlId)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    if (c == nullptr) {
        return;
    }
    c->x = x;
    c->y = y;
    // The widget holds its own position, so both have to move or GetControlRect and the drawing
    // would keep the old place.
    if (ControlWidget* w = FindWidgetAt(fi, ci)) {
        w->SetPosition(x, y);
    }
}

int FormTable::GetControlPosition(int out[2], LONG formId, LONG controlId) const
{
    const FormControl* c = ControlById(formId, controlId);
    if (c == nullptr || out == nullptr) {
        return 0;
    }
    out[0] = c->x;
    out[1] = c->y;
    return 1;
}

int FormTable::GetControlRect(ControlRect* out, LONG formId, LONG controlId) const
{
    LONG fi = -1;
    LONG ci = -1;
    const FormControl* c = ControlById(formId, controlId, &fi, &ci);
    if (c == nullptr || out == nullptr) {
        return 0;
    }
    if (const ControlWidget* w = FindWidgetAt(fi, ci)) {
        w->GetRect(out);
        return 1;
    }
    out->x = c->x;
    out->y = c->y;
    out->width = c->width;
    out->height = c->height;
    return 1;
}

namespace {

// The far edge in 64 bits, held to the 32-bit range: rectangles come from the pack, and a lying width must neither
// overflow nor wrap the edge to the other side.
LONG FarEdge(LONG start, LONG size)
{
    const long long edge = static_cast<long long>(start) + size;
    if (edge > INT32_MAX) {
        return INT32_MAX;
    }
    if (edge < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<LONG>(edge);
}

}  // namespace

int FormTable::GetControlBounds(RECT* out, LONG formId, LONG controlId) const
{
    ControlRect r;
    if (out == nullptr || !GetControlRect(&r, formId, controlId)) {
        return 0;
    }
    out->left = r.x;
    out->top = r.y;
    out->right = FarEdge(r.x, r.width);
    out->bottom = FarEdge(r.y, r.height);
    return 1;
}

const ControlContent* FormTable::GetControlContent(LONG formId, LONG controlId) const
{
    const FormControl* c = ControlById(formId, controlId);
    if (c == nullptr || c->content.IsEmpty()) {
        // The pointer leads into the form's control: later content changes show through it, and it
        // ends with the form.
        return nullptr;
    }
    return &c->content;
}

void FormTable::SetControlContent(LONG formId, LONG controlId, const ControlContent& content)
{
    // Widgets are owned by the widget list and only the adders make them the content.
    if (content.kind == ControlContentKind::Widget) {
        return;
    }
    if (FormControl* c = ControlById(formId, controlId)) {
        // The flags stay as they are; content of another kind is drawn only once the flags name
        // that kind.
        c->content = content;
    }
}

void FormTable::SetControlFill(LONG formId, LONG controlId, COLORREF colour, DWORD opacity)
{
    FormControl* c = ControlById(formId, controlId);
    if (c == nullptr) {
        return;
    }
    // Content and flags change together because DrawControl wants both to say fill.
    c->content = ControlContent::OfFill(colour, opacity);
    c->flags = CONTROL_KIND_FILL;  // shown by a later ShowControl
}

void FormTable::SetControlTiled(LONG formId, LONG controlId, LONG sourceControlId)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    const LONG si = FindControl(fi, sourceControlId);
    FormControl* source = ControlAt(fi, si);
    // Tiles are drawn with a sprite; a source showing anything else cannot be tiled.
    if (c == nullptr || source == nullptr || source->content.kind != ControlContentKind::Sprite) {
        return;
    }
    // Both controls now point to the same sprite, so a frame set through one shows in the other.
    c->content = source->content;
    c->flags = CONTROL_KIND_TILED;
    // Needed because the assignment above dropped the visible bit along with the old kind.
    ShowControlAt(fi, ci);
    HideControlAt(fi, si);
}

void FormTable::SetControlFrame(LONG formId, LONG controlId, DWORD n)
{
    const FormControl* c = ControlById(formId, controlId);
    if (c == nullptr || c->content.kind != ControlContentKind::Sprite) {
        return;
    }
    Sprite* s = c->content.sprite;
    // Guards the modulo against a sprite without frames. With 4 frames, n 7 sets frame 3.
    if (s->GetFrameCount() != 0) {
        s->SetFrame(n % s->GetFrameCount());
    }
}

void FormTable::DetachSprites()
{
    for (auto& f : forms) {
        for (FormControl& c : f->controls) {
            if (c.content.kind == ControlContentKind::Sprite) {
                // Fill, surface and widget contents stay. An emptied control remains loaded, but
                // DrawForm skips it until it gets new content. Widgets are told separately below,
                // as they can hold a sprite of their own.
                c.content = ControlContent{};
            }
        }
        for (auto& w : f->widgets) {
            w->DetachSprite();
        }
    }
}

// ---- Scroll groups ----

LONG FormTable::AddScrollGroup(LONG formId)
{
    Form* f = FindFormPtr(formId);
    if (f == nullptr || f->scrollGroups.size() >= FORM_MAX_SCROLL_GROUPS) {
        return -1;
    }
    f->scrollGroups.push_back(ScrollGroup{});
    return static_cast<LONG>(f->scrollGroups.size()) - 1;
}

void FormTable::AddScrollGroupControl(LONG formId, LONG controlId, LONG group)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    Form* f = GetFormAt(fi);
    if (c == nullptr || group < 0 || static_cast<size_t>(group) >= f->scrollGroups.size()) {
        return;
    }
    ScrollGroup& g = f->scrollGroups[static_cast<size_t>(group)];
    if (g.controlCount >= SCROLL_GROUP_MAX_CONTROLS) {
        return;
    }
    g.controls[g.controlCount++] = ci;
    g.cleared = 0;
    c->scrollGroup = group;
    // Only the first member stays visible, and drawing it draws the whole group. With more visible
    // members, the group would be drawn and stepped several times a frame.
    if (g.controlCount == 1) {
        c->flags |= CONTROL_VISIBLE;
    } else {
        c->flags &= ~CONTROL_VISIBLE;
    }
    Sprite* s = c->content.kind == ControlContentKind::Sprite ? c->content.sprite : nullptr;
    const DWORD frames = s != nullptr ? s->GetFrameCount() : 0;
    // Taken from the member added last, while totalFrames sums them all. Finding a member by
    // division works only when all members have the same number of frames.
    g.framesPerControl = frames;
    g.totalFrames += frames;
    g.ticksPerStep = s != nullptr ? s->GetTicksPerFrame() : 0;
}

void FormTable::SetScrollGroupSteps(LONG formId, LONG group, LONG value, DWORD pending)
{
    Form* f = FindFormPtr(formId);
    if (f == nullptr || group < 0 || static_cast<size_t>(group) >= f->scrollGroups.size()) {
        return;
    }
    ScrollGroup& g = f->scrollGroups[static_cast<size_t>(group)];
    // With pending set, value is a signed number of steps to run through while drawing; otherwise
    // it is a position to jump to at once, which also cancels steps still waiting.
    if (pending != 0) {
        g.pendingSteps = value;
    } else {
        g.pendingSteps = 0;
        g.position = static_cast<DWORD>(value);
    }
}

DWORD FormTable::IsScrollGroupMoving(LONG formId, LONG group) const
{
    const Form* f = FindFormPtr(formId);
    if (f == nullptr || group < 0 || static_cast<size_t>(group) >= f->scrollGroups.size()) {
        return 0;
    }
    return f->scrollGroups[static_cast<size_t>(group)].pendingSteps != 0 ? 1 : 0;
}

LONG FormTable::GetScrollGroupTarget(LONG formId, LONG group) const
{
    const Form* f = FindFormPtr(formId);
    if (f == nullptr || group < 0 || static_cast<size_t>(group) >= f->scrollGroups.size()) {
        return -1;
    }
    const ScrollGroup& g = f->scrollGroups[static_cast<size_t>(group)];
    if (g.framesPerControl == 0 || g.controlCount == 0) {
        return -1;  // no frames, no position
    }
    // With three members of 10 frames, position 25 and 10 pending steps give 35, past the end, so
    // the answer is member 0. Position 5 with -10 gives -5 and the last member, 2. How far the
    // target lies past an end makes no difference.
    const long long target = static_cast<long long>(g.position) + g.pendingSteps;
    if (target < 0) {
        return static_cast<LONG>(g.controlCount) - 1;
    }
    const long long b = target / g.framesPerControl;
    if (b >= g.controlCount) {
        return 0;
    }
    return static_cast<LONG>(b);
}

void FormTable::DrawScrollGroup(Form* f, LONG group, Surface* target, DWORD alpha)
{
    if (f == nullptr || group < 0 || static_cast<size_t>(group) >= f->scrollGroups.size()) {
        return;
    }
    ScrollGroup& g = f->scrollGroups[static_cast<size_t>(group)];
    const DWORD counter = scrollCounter++;
    const DWORD ticks = g.ticksPerStep != 0 ? g.ticksPerStep : 1;
    // The counter goes up with each group drawn. With a single group on screen and 4 ticks per
    // step, the position changes on every fourth draw.
    if (counter % ticks == 0 && g.pendingSteps != 0 && g.totalFrames != 0) {
        if (g.pendingSteps > 0) {
            --g.pendingSteps;
            ++g.position;
            if (g.position >= g.totalFrames) {
                g.position = 0;
            }
        } else {
            ++g.pendingSteps;
            // The position is unsigned, so the wrap comes before the decrement: with 30 frames in
            // total, a step back from 0 goes to 29.
            if (g.position == 0) {
                g.position = g.totalFrames;
            }
            --g.position;
        }
    }
    if (g.framesPerControl == 0) {
        return;
    }
    // Position 17 with 10 frames per control picks member 1 and, below, its frame 7.
    // SetScrollGroupSteps does not check its value, so a position past the last member has to be
    // caught here and draws nothing.
    const DWORD member = g.position / g.framesPerControl;
    if (member >= g.controlCount) {
        return;
    }
    FormControl* c = ControlAt(FindForm(f->formId), g.controls[member]);
    if (c == nullptr || c->content.kind != ControlContentKind::Sprite) {
        return;
    }
    c->content.sprite->SetFrame(g.position % g.framesPerControl);
    c->content.sprite->Draw(target, f->x + c->x, f->y + c->y, alpha, 0, 1);
}
