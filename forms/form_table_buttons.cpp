// The form table's buttons: push, radio and toggle buttons tied to a hit control and two looks, the stylus hit
// test (top-most visible form first, first button whose rectangle holds the point) and the press state.
#include "forms/form_table.h"

namespace {

// In 64 bits: rectangles come from the pack, and a lying width must not wrap the right edge.
bool HoldsPoint(const Form& f, const FormControl& c, const POINT& p)
{
    // Subtracting the form's origin puts the stylus in form coordinates, which is how control
    // rectangles are kept. A form at x 10 turns a tap at 34 into 24.
    const long long px = static_cast<long long>(p.x) - f.x;
    const long long py = static_cast<long long>(p.y) - f.y;
    // Left and top edges belong to the rectangle, right and bottom edges do not, so touching
    // neighbours never share a point. A control at x 5 with width 20 holds 5 to 24. With zero or
    // negative width or height it holds nothing.
    return c.x <= px && px < static_cast<long long>(c.x) + c.width && c.y <= py &&
           py < static_cast<long long>(c.y) + c.height;
}

}  // namespace

// Buttons remember their hit control by index, so the id is resolved first and the scan compares
// indexes. If two buttons share a hit control, the earlier one wins.
LONG FormTable::FindButtonByHit(LONG formIndex, LONG hitControlId) const
{
    const Form* f = GetFormAt(formIndex);
    const LONG hit = FindControl(formIndex, hitControlId);
    // A button can be stored with a negative hit index when its control was not found. Refusing a
    // negative here keeps an unknown id from matching such a button.
    if (f == nullptr || hit < 0) {
        return -1;
    }
    for (size_t i = 0; i < f->buttons.size(); ++i) {
        if (f->buttons[i].hitControl == hit) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

// Returns the new button's index, or -1 if nothing was added. Group and starting state are left to
// the calling adder. Control ids that do not resolve do not stop the button from being added;
// StylusDown passes over one without a hit control.
LONG FormTable::AppendButton(LONG formIndex, LONG hit, LONG down, LONG up, DWORD kind)
{
    Form* f = GetFormAt(formIndex);
    // A form takes no more buttons than it has controls: with three controls the fourth button is
    // refused.
    if (f == nullptr || f->buttons.size() >= f->controls.size()) {
        return -1;
    }
    FormButton b;
    b.hitControl = FindControl(formIndex, hit);
    b.downControl = FindControl(formIndex, down);
    b.upControl = FindControl(formIndex, up);
    b.kind = kind;
    f->buttons.push_back(b);
    return static_cast<LONG>(f->buttons.size()) - 1;
}

// A push button gets a group serial of its own, so the group queries and ReleaseButtonGroup see it
// alone. Setting it up at once also puts the two looks in step, with up shown and down hidden.
void FormTable::AddButton(LONG formId, LONG hit, LONG down, LONG up)
{
    const LONG fi = FindForm(formId);
    const LONG b = AppendButton(fi, hit, down, up, BUTTON_PUSH);
    if (b < 0) {
        return;
    }
    GetFormAt(fi)->buttons[size_t(b)].groupSerial = NextSerial();
    SetButtonStateAt(fi, b, BUTTON_STATE_UP);
}

// A push button whose two look controls both carry the frame number as their user value, so the
// number is the same whichever look is showing.
void FormTable::AddFrameButton(LONG formId, LONG hit, LONG down, LONG up, LONG frame)
{
    AddButton(formId, hit, down, up);
    if (FindForm(formId) < 0) {
        return;
    }
    SetControlUserValue(formId, down, frame);
    SetControlUserValue(formId, up, frame);
}

// Radio buttons are grouped by call order. The current group lives in the table, not in the form,
// and goes on until a call passes a non-zero newGroup. Calls with 1, 0, 0, 1 give one group of
// three and then a new group.
void FormTable::AddRadioButton(LONG formId, LONG hit, LONG down, LONG up, DWORD newGroup)
{
    const LONG fi = FindForm(formId);
    Form* f = GetFormAt(fi);
    // Repeats AppendButton's own limits, for two reasons: a refused button must not start a new
    // group, and the index used below is then known to be valid.
    if (f == nullptr || f->buttons.size() >= f->controls.size()) {
        return;
    }
    // A negative radioGroup means no group has been started, so the first radio button opens one
    // even when newGroup is 0.
    if (radioGroup < 0 || newGroup != 0) {
        radioGroup = static_cast<LONG>(NextSerial());
    }
    const LONG b = AppendButton(fi, hit, down, up, BUTTON_RADIO);
    f->buttons[size_t(b)].groupSerial = static_cast<DWORD>(radioGroup);
    SetButtonStateAt(fi, b, BUTTON_STATE_NONE);
}

// Unlike a push button, a toggle gets no starting look here: neither of its look controls is shown
// or hidden until the first change of state.
void FormTable::AddToggleButton(LONG formId, LONG hit, LONG down, LONG up)
{
    const LONG fi = FindForm(formId);
    const LONG b = AppendButton(fi, hit, down, up, BUTTON_TOGGLE);
    if (b >= 0) {
        GetFormAt(fi)->buttons[size_t(b)].groupSerial = NextSerial();
    }
}

// The button's kind decides what a requested state means. A push button follows it, a radio button
// takes the selection from its group, and a toggle treats down as "flip". Callers that need an
// exact state use SetButtonState instead.
void FormTable::SetButtonStateAt(LONG formIndex, LONG buttonIndex, DWORD state)
{
    Form* f = GetFormAt(formIndex);
    // Callers hand over the result of a failed search unchanged, so -1 has to end here quietly.
    if (f == nullptr || buttonIndex < 0 || static_cast<size_t>(buttonIndex) >= f->buttons.size()) {
        return;
    }
    FormButton& b = f->buttons[static_cast<size_t>(buttonIndex)];
    switch (b.kind) {
        case BUTTON_PUSH:
            if (state == BUTTON_STATE_UP) {
                HideControlAt(formIndex, b.downControl);
                ShowControlAt(formIndex, b.upControl);
            } else {
                HideControlAt(formIndex, b.upControl);
                ShowControlAt(formIndex, b.downControl);
            }
            b.state = state;
            break;
        case BUTTON_RADIO:
            // This is also what keeps a radio button selected after a tap: StylusDown selects it,
            // and the up request from StylusUp stops here.
            if (b.state == BUTTON_STATE_DOWN) {
                return;  // a selected radio button ignores every call
            }
            // The loop also resets the chosen button itself, so its down look must be shown after
            // the loop. Swapping the two steps would leave the whole group looking up.
            for (FormButton& other : f->buttons) {
                if (other.kind != BUTTON_RADIO || other.groupSerial != b.groupSerial) {
                    continue;
                }
                other.state = BUTTON_STATE_UP;
                HideControlAt(formIndex, other.downControl);
                ShowControlAt(formIndex, other.upControl);
            }
            HideControlAt(formIndex, b.upControl);
            ShowControlAt(formIndex, b.downControl);
            b.state = state;
            break;
        case BUTTON_TOGGLE:
            // Only down requests flip a toggle. A tap sends down and then up; were the up not
            // ignored, the release would count as a second request.
            if (state != BUTTON_STATE_DOWN) {
                return;
            }
            if (b.state == BUTTON_STATE_DOWN) {
                b.state = BUTTON_STATE_UP;
                HideControlAt(formIndex, b.downControl);
                ShowControlAt(formIndex, b.upControl);
            } else {
                b.state = BUTTON_STATE_DOWN;
                ShowControlAt(formIndex, b.downControl);
                HideControlAt(formIndex, b.upControl);
            }
            break;
        default:
            break;
    }
}

// Both outputs are optional and start at -1, which is what a tap that hits nothing reports.
void FormTable::StylusDown(const POINT* point, LONG* formOut, LONG* controlOut)
{
    if (formOut != nullptr) {
        *formOut = -1;
    }
    if (controlOut != nullptr) {
        *controlOut = -1;
    }
    if (point == nullptr) {
        return;
    }
    // The stack's last entry is the top-most form. The test-then-decrement form keeps the unsigned
    // counter from wrapping: three entries visit 2, 1, 0, and an empty stack visits none.
    for (size_t s = stack.size(); s-- > 0;) {
        const LONG fi = stack[s];
        Form* f = GetFormAt(fi);
        if (f == nullptr || f->visible == 0) {
            continue;
        }
        // While a modal form is set, other forms are passed over even when they lie above it.
        // modalForm holds a form id, while the stack holds form indexes, hence the comparison with
        // formId.
        if (modalForm != -1 && f->formId != modalForm) {
            continue;
        }
        for (size_t b = 0; b < f->buttons.size(); ++b) {
            const FormControl* hit = ControlAt(fi, f->buttons[b].hitControl);
            if (hit == nullptr || !HoldsPoint(*f, *hit, *point)) {
                continue;
            }
            // The press is kept as indexes, which StylusMove and StylusUp look up again later, so
            // no pointer into the button list has to outlive this call.
            pressedForm = fi;
            pressedButton = static_cast<LONG>(b);
            SetButtonStateAt(fi, static_cast<LONG>(b), BUTTON_STATE_DOWN);
            if (formOut != nullptr) {
                *formOut = f->formId;
            }
            if (controlOut != nullptr) {
                *controlOut = hit->controlId;
            }
            return;
        }
    }
}

// The release point plays no part. The button reported is the one that was pressed, even if the
// stylus has slid off it since.
void FormTable::StylusUp(const POINT* /*point*/, LONG* formOut, LONG* controlOut)
{
    if (formOut != nullptr) {
        *formOut = -1;
    }
    if (controlOut != nullptr) {
        *controlOut = -1;
    }
    if (pressedForm < 0 || pressedButton < 0) {
        return;
    }
    // Copied first, because the members are cleared before the button is released and reported.
    const LONG fi = pressedForm;
    const LONG bi = pressedButton;
    // Every release forgets the press, so a later tap elsewhere never reports this button.
    pressedForm = -1;
    pressedButton = -1;
    SetButtonStateAt(fi, bi, BUTTON_STATE_UP);
    Form* f = GetFormAt(fi);
    // A form hidden during the press still has its button released above, but the caller is told
    // -1 for both outputs.
    if (f == nullptr || f->visible == 0 || f->buttons.empty() || static_cast<size_t>(bi) >= f->buttons.size()) {
        return;
    }
    const FormControl* hit = ControlAt(fi, f->buttons[static_cast<size_t>(bi)].hitControl);
    if (formOut != nullptr) {
        *formOut = f->formId;
    }
    if (controlOut != nullptr) {
        *controlOut = hit != nullptr ? hit->controlId : -1;
    }
}

void FormTable::StylusMove(const POINT* point)
{
    Form* f = GetFormAt(pressedForm);
    if (point == nullptr || f == nullptr || f->visible == 0 || pressedButton < 0 ||
        static_cast<size_t>(pressedButton) >= f->buttons.size()) {
        return;
    }
    const FormButton& b = f->buttons[static_cast<size_t>(pressedButton)];
    // Only push buttons follow the stylus. A toggle would flip again with each move inside its
    // rectangle.
    if (b.kind != BUTTON_PUSH) {
        return;
    }
    const FormControl* hit = ControlAt(pressedForm, b.hitControl);
    if (hit == nullptr) {
        return;
    }
    // Sliding off raises the button but keeps the press, so sliding back pushes it down again.
    SetButtonStateAt(pressedForm, pressedButton, HoldsPoint(*f, *hit, *point) ? BUTTON_STATE_DOWN : BUTTON_STATE_UP);
}

// An id that is not found leaves the current modal form in force.
void FormTable::SetModalForm(LONG formId)
{
    if (FindForm(formId) >= 0) {
        modalForm = formId;
    }
}

// Takes the same path as a tap, so the kind's rules hold: selecting a toggle flips it, and
// selecting a chosen radio button does nothing.
void FormTable::SelectButton(LONG formId, LONG hit)
{
    const LONG fi = FindForm(formId);
    SetButtonStateAt(fi, FindButtonByHit(fi, hit), BUTTON_STATE_DOWN);
}

void FormTable::SelectNextButton(LONG formId)
{
    const LONG fi = FindForm(formId);
    Form* f = GetFormAt(fi);
    if (f == nullptr || f->buttons.empty()) {
        return;
    }
    // The last button is left out because it has no successor; it falls through to index 0, as
    // does a form with nothing selected. In a radio group of three, 0 goes to 1, 1 to 2 and 2 to
    // 0.
    for (size_t i = 0; i + 1 < f->buttons.size(); ++i) {
        if (f->buttons[i].state == BUTTON_STATE_DOWN) {
            SetButtonStateAt(fi, static_cast<LONG>(i + 1), BUTTON_STATE_DOWN);
            return;
        }
    }
    SetButtonStateAt(fi, 0, BUTTON_STATE_DOWN);
}

void FormTable::SelectPreviousButton(LONG formId)
{
    const LONG fi = FindForm(formId);
    Form* f = GetFormAt(fi);
    if (f == nullptr || f->buttons.empty()) {
        return;
    }
    // Stopping at 1 keeps i - 1 valid and the unsigned counter from wrapping. In a radio group of
    // three, 2 goes to 1, 1 to 0, and 0 falls through to the last button.
    for (size_t i = f->buttons.size() - 1; i >= 1; --i) {
        if (f->buttons[i].state == BUTTON_STATE_DOWN) {
            SetButtonStateAt(fi, static_cast<LONG>(i - 1), BUTTON_STATE_DOWN);
            return;
        }
    }
    SetButtonStateAt(fi, static_cast<LONG>(f->buttons.size()) - 1, BUTTON_STATE_DOWN);
}

// Answers with the hit control's id, not a button index. The first button that is down in list
// order decides, whatever its kind or group.
LONG FormTable::GetSelectedButton(LONG formId) const
{
    const LONG fi = FindForm(formId);
    const Form* f = GetFormAt(fi);
    if (f == nullptr) {
        return -1;
    }
    for (const FormButton& b : f->buttons) {
        if (b.state != BUTTON_STATE_DOWN) {
            continue;
        }
        const FormControl* hit = ControlAt(fi, b.hitControl);
        return hit != nullptr ? hit->controlId : -1;
    }
    return -1;
}

// The hit control may belong to any button of the group; it only names the group and need not be
// the selected one.
LONG FormTable::GetSelectedInGroup(LONG formId, LONG hitControlId) const
{
    const LONG fi = FindForm(formId);
    const LONG bi = FindButtonByHit(fi, hitControlId);
    if (bi < 0) {
        return -1;
    }
    const Form* f = GetFormAt(fi);
    const DWORD group = f->buttons[static_cast<size_t>(bi)].groupSerial;
    for (const FormButton& b : f->buttons) {
        if (b.groupSerial != group || b.state != BUTTON_STATE_DOWN) {
            continue;
        }
        const FormControl* hit = ControlAt(fi, b.hitControl);
        return hit != nullptr ? hit->controlId : -1;
    }
    return -1;
}

// Writes the state directly, past the rules of SetButtonStateAt. It can therefore clear a selected
// radio button, and it leaves the rest of the group as it was. Any state other than down shows the
// up look.
void FormTable::SetButtonState(LONG formId, LONG hitControlId, DWORD state)
{
    const LONG fi = FindForm(formId);
    const LONG bi = FindButtonByHit(fi, hitControlId);
    if (bi < 0) {
        return;
    }
    FormButton& b = GetFormAt(fi)->buttons[static_cast<size_t>(bi)];
    b.state = state;
    if (state == BUTTON_STATE_DOWN) {
        ShowControlAt(fi, b.downControl);
        HideControlAt(fi, b.upControl);
    } else {
        HideControlAt(fi, b.downControl);
        ShowControlAt(fi, b.upControl);
    }
}

DWORD FormTable::GetButtonState(LONG formId, LONG hitControlId) const
{
    const LONG fi = FindForm(formId);
    const LONG bi = FindButtonByHit(fi, hitControlId);
    return bi >= 0 ? GetFormAt(fi)->buttons[static_cast<size_t>(bi)].state : 0;
}

// Leaves a radio group with nothing selected. The states are written directly because
// SetButtonStateAt would ignore the selected radio button. For a push or toggle button this
// releases just that button.
void FormTable::ReleaseButtonGroup(LONG formId, LONG hitControlId)
{
    const LONG fi = FindForm(formId);
    const LONG bi = FindButtonByHit(fi, hitControlId);
    if (bi < 0) {
        return;
    }
    Form* f = GetFormAt(fi);
    const DWORD group = f->buttons[static_cast<size_t>(bi)].groupSerial;
    for (FormButton& b : f->buttons) {
        if (b.groupSerial != group) {
            continue;
        }
        b.state = BUTTON_STATE_UP;
        HideControlAt(fi, b.downControl);
        ShowControlAt(fi, b.upControl);
    }
}
