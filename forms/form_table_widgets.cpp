// The form table's widget operations: the adders that turn a control into a widget, the lookups, and the setters
// that reach a control's widget. Every widget is found by its control's index.
#include <new>

#include "forms/form_table.h"
#include "forms/sprite.h"

// The pointer is borrowed: the form's list owns the widget, and RemoveWidget destroys it. Do not
// keep it beyond the operation at hand.
ControlWidget* FormTable::FindWidgetAt(LONG formIndex, LONG controlIndex) const
{
    const Form* f = GetFormAt(formIndex);
    if (f == nullptr || controlIndex < 0) {
        return nullptr;
    }
    for (const auto& w : f->widgets) {
        if (w->GetControlIndex() == controlIndex) {
            return w.get();
        }
    }
    return nullptr;
}

// Neither lookup is checked here; FindWidgetAt turns a missing form or a negative control index
// into null.
ControlWidget* FormTable::FindWidget(LONG formId, LONG controlId) const
{
    const LONG fi = FindForm(formId);
    return FindWidgetAt(fi, FindControl(fi, controlId));
}

DWORD FormTable::GetWidgetCount(LONG formId) const
{
    const Form* f = FindFormPtr(formId);
    return f != nullptr ? static_cast<DWORD>(f->widgets.size()) : 0;
}

// The one place where widgets are created; the adders differ only in the init step they pass. The
// step runs before this returns, so it may capture the adder's locals by reference. The rectangle
// it receives is a local too, so its address must not be kept.
template <typename InitFn>
void FormTable::MakeWidget(LONG formIndex, LONG controlIndex, InitFn init)
{
    Form* f = GetFormAt(formIndex);
    FormControl* c = ControlAt(formIndex, controlIndex);
    if (f == nullptr || c == nullptr) {
        return;
    }
    ControlRect rect;
    // Looked up before the limit is tested, so a form that is already full can still have its
    // widgets set up anew. The rectangle comes from the widget rather than the control, because
    // the two may differ by now.
    if (ControlWidget* existing = FindWidgetAt(formIndex, controlIndex)) {
        existing->GetRect(&rect);
        init(existing, &rect);  // in place: it keeps its list place and its rectangle
        return;
    }
    if (f->widgets.size() >= FORM_MAX_WIDGETS) {
        return;
    }
    std::unique_ptr<ControlWidget> w(new (std::nothrow) ControlWidget());
    if (!w) {
        return;
    }
    // A new widget starts with the control's own rectangle.
    rect = ControlRect{c->x, c->y, c->width, c->height};
    // Replaces the flags as a whole; whatever was set before is gone.
    c->flags = CONTROL_KIND_WIDGET;
    init(w.get(), &rect);
    // The control keeps a plain pointer while the list takes ownership. Moving the unique_ptr does
    // not move the widget, so the pointer stays good until RemoveWidget. The control's former
    // content is overwritten, so an adder that needs its sprite must fetch it before calling
    // MakeWidget.
    c->content = ControlContent::OfWidget(w.get());
    f->widgets.push_back(std::move(w));
    ShowControlAt(formIndex, controlIndex);
}

// Shared path of the counter, glyph text and font text adders. The strip control supplies the
// pictures and the target control becomes the widget; the two may be on different forms. Both must
// exist before anything is touched.
void FormTable::AddStripWidget(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                               const WCHAR* order, DWORD kind, bool fontText)
{
    LONG sfi = -1;
    LONG sci = -1;
    LONG fi = -1;
    LONG ci = -1;
    FormControl* strip = ControlById(stripFormId, stripControlId, &sfi, &sci);
    FormControl* target = ControlById(formId, controlId, &fi, &ci);
    if (strip == nullptr || target == nullptr) {
        return;
    }
    // The strip is only a source of glyphs, so it is hidden. This happens before its content is
    // checked: a strip without a sprite still disappears and the target still appears, though no
    // widget is made.
    HideControlAt(sfi, sci);
    ShowControlAt(fi, ci);
    // Glyphs come only from a strip that shows a sprite; anything else makes nothing.
    if (strip->content.kind != ControlContentKind::Sprite) {
        return;
    }
    Sprite* s = strip->content.sprite;
    GraphicsContext* ctx = context;
    // Font text is built on the sprite's current image, taken once at this moment, while the other
    // kinds are handed the sprite itself. The flag decides before kind is looked at.
    if (fontText) {
        Surface* image = s->GetCurrentImage();
        if (image == nullptr) {
            return;
        }
        MakeWidget(fi, ci,
                   [&](ControlWidget* w, const ControlRect* r) { w->InitFontText(ctx, image, r, align, ci, order); });
    } else if (kind == WIDGET_KIND_GLYPH_TEXT) {
        MakeWidget(fi, ci,
                   [&](ControlWidget* w, const ControlRect* r) { w->InitGlyphText(ctx, s, r, align, ci, order); });
    } else {
        MakeWidget(fi, ci, [&](ControlWidget* w, const ControlRect* r) { w->InitCounter(ctx, s, r, align, kind, ci); });
    }
}

// Any kind except the clock is turned into a plain counter. Passing the value through would let a
// caller reach the glyph text branch with no glyph order.
void FormTable::AddCounterWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, DWORD kind)
{
    AddStripWidget(formId, stripControlId, formId, controlId, align, nullptr,
                   kind == WIDGET_KIND_CLOCK ? WIDGET_KIND_CLOCK : WIDGET_KIND_COUNTER, false);
}

void FormTable::AddGlyphTextWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, const WCHAR* order)
{
    AddStripWidget(formId, stripControlId, formId, controlId, align, order, WIDGET_KIND_GLYPH_TEXT, false);
}

// Lets one form's strip serve text on another form; otherwise the same as AddGlyphTextWidget.
void FormTable::AddGlyphTextWidgetFrom(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                                       const WCHAR* order)
{
    AddStripWidget(stripFormId, stripControlId, formId, controlId, align, order, WIDGET_KIND_GLYPH_TEXT, false);
}

// The true at the end selects font text in AddStripWidget; the kind passed beside it is not
// consulted on that path.
void FormTable::AddFontTextWidget(LONG formId, LONG stripControlId, LONG controlId, DWORD align, const WCHAR* order)
{
    AddStripWidget(formId, stripControlId, formId, controlId, align, order, WIDGET_KIND_FONT_TEXT, true);
}

void FormTable::AddFontTextWidgetFrom(LONG stripFormId, LONG stripControlId, LONG formId, LONG controlId, DWORD align,
                                      const WCHAR* order)
{
    AddStripWidget(stripFormId, stripControlId, formId, controlId, align, order, WIDGET_KIND_FONT_TEXT, true);
}

// Needs no strip or sprite: the drawing is left to the callback, so a null one is refused before
// the control is changed.
void FormTable::AddCallbackWidget(LONG formId, LONG controlId, ControlDrawCallback callback)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    if (c == nullptr || callback == nullptr) {
        return;
    }
    const LONG id = c->controlId;
    GraphicsContext* ctx = context;
    // The widget is found by the control's index; the id is what the callback is told.
    MakeWidget(fi, ci, [&](ControlWidget* w, const ControlRect* r) { w->InitCallback(ctx, ci, id, r, callback); });
}

// The needle's picture is the sprite the control itself shows, not one from a separate strip
// control.
void FormTable::AddNeedleWidget(LONG formId, LONG controlId)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    if (c == nullptr) {
        return;
    }
    Sprite* needle = nullptr;
    // After the first call the control's content is the widget and no longer the sprite, so a
    // repeated call has to get the sprite back from the widget.
    if (ControlWidget* existing = FindWidgetAt(fi, ci)) {
        needle = existing->GetStrip();  // a needle keeps its sprite
    } else if (c->content.kind == ControlContentKind::Sprite) {
        needle = c->content.sprite;
    }
    if (needle == nullptr) {
        return;
    }
    GraphicsContext* ctx = context;
    MakeWidget(fi, ci, [&](ControlWidget* w, const ControlRect* r) { w->InitNeedle(ctx, ci, needle, r); });
}

// Digits from a ready image and mask, both required. No strip control is involved, so none is
// hidden, and kind is passed on as given.
void FormTable::AddImageDigitsWidget(LONG formId, LONG controlId, Surface* image, Surface* mask, DWORD align,
                                     DWORD kind)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    if (c == nullptr || image == nullptr || mask == nullptr) {
        return;
    }
    GraphicsContext* ctx = context;
    MakeWidget(fi, ci, [&](ControlWidget* w, const ControlRect* r) {
        w->InitImageDigits(ctx, image, mask, r, align, kind, ci);
    });
}

void FormTable::RemoveWidget(LONG formId, LONG controlId)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    Form* f = GetFormAt(fi);
    // A control that was found proves its form exists, so f needs no check of its own below.
    if (c == nullptr) {
        return;
    }
    for (size_t i = 0; i < f->widgets.size(); ++i) {
        if (f->widgets[i]->GetControlIndex() != ci) {
            continue;
        }
        // The control's plain pointer must go before the erase destroys the widget, or it would
        // dangle. Content that no longer points to this widget is left alone. A sprite the control
        // showed before it became a widget is not put back.
        if (c->content.kind == ControlContentKind::Widget && c->content.widget == f->widgets[i].get()) {
            c->content = ControlContent{};
        }
        // The erase shifts the later widgets down and keeps their order. The loop index is stale
        // from here on, so the method returns at once.
        f->widgets.erase(f->widgets.begin() + static_cast<long>(i));
        return;
    }
}

// Returns 1 if there was a widget to show and 0 if not. It calls the widget's own Show, not
// ShowControlAt.
int FormTable::ShowWidget(LONG formId, LONG controlId)
{
    ControlWidget* w = FindWidget(formId, controlId);
    if (w == nullptr) {
        return 0;
    }
    w->Show();
    return 1;
}

int FormTable::HideWidget(LONG formId, LONG controlId)
{
    ControlWidget* w = FindWidget(formId, controlId);
    if (w == nullptr) {
        return 0;
    }
    w->Hide();
    return 1;
}

// Like the tint and value setters below, this does nothing when the control has no widget.
void FormTable::SetWidgetText(LONG formId, LONG controlId, const WCHAR* text, DWORD fit)
{
    if (ControlWidget* w = FindWidget(formId, controlId)) {
        w->SetText(text, fit);
    }
}

void FormTable::SetWidgetTint(LONG formId, LONG controlId, DWORD on, COLORREF colour)
{
    if (ControlWidget* w = FindWidget(formId, controlId)) {
        w->SetTint(on, colour);
    }
}

// The widget takes the whole transform, while the control follows only in position.
void FormTable::SetControlTransform(LONG formId, LONG controlId, LONG x, LONG y, LONG degrees, LONG zoom, DWORD flags)
{
    LONG fi = -1;
    LONG ci = -1;
    FormControl* c = ControlById(formId, controlId, &fi, &ci);
    ControlWidget* w = FindWidgetAt(fi, ci);
    if (c == nullptr || w == nullptr) {
        return;  // without a widget nothing changes
    }
    w->SetTransform(x, y, degrees, zoom, flags);
    // The stylus hit test reads the control's rectangle, so a move has to be copied there or taps
    // would land at the old place. Angle and zoom are not copied: the control keeps its width and
    // height.
    if (flags & WIDGET_TRANSFORM_POSITION) {
        c->x = x;
        c->y = y;
    }
}

// Three outcomes: -1 for an unknown control, 0 for a control without a widget, otherwise the
// widget's own answer.
LONG FormTable::SetNeedle(LONG formId, LONG controlId, LONG angle, LONG length)
{
    LONG fi = -1;
    LONG ci = -1;
    if (ControlById(formId, controlId, &fi, &ci) == nullptr) {
        return -1;
    }
    ControlWidget* w = FindWidgetAt(fi, ci);
    return w != nullptr ? w->SetNeedle(angle, length) : 0;
}

void FormTable::SetWidgetValue(LONG formId, LONG controlId, LONG value)
{
    if (ControlWidget* w = FindWidget(formId, controlId)) {
        w->SetValue(value);
    }
}

void FormTable::AddWidgetValue(LONG formId, LONG controlId, LONG delta)
{
    if (ControlWidget* w = FindWidget(formId, controlId)) {
        w->AddValue(delta);
    }
}

void FormTable::SubtractWidgetValue(LONG formId, LONG controlId, LONG delta)
{
    if (ControlWidget* w = FindWidget(formId, controlId)) {
        w->SubtractValue(delta);
    }
}

// Returns -1 when there is no widget, which a widget holding the value -1 would return as well.
LONG FormTable::GetWidgetValue(LONG formId, LONG controlId) const
{
    const ControlWidget* w = FindWidget(formId, controlId);
    return w != nullptr ? w->GetValue() : -1;
}
