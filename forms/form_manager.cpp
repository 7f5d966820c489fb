// The form manager forwards to the form table, reordering arguments where the table's order differs, and keeps
// the order of set-up and release: pack, bank, table up; bank, table, pack down.
#include "forms/form_manager.h"

#include <new>

#include "forms/form_table.h"
#include "forms/resource_pack.h"
#include "forms/sprite_bank.h"

// Gives the game one handle on three owned parts: Init creates them, Release deletes them, and the
// destructor calls Release. A null table pointer stands for a manager without forms, before Init
// or after Release, so calls that forward to the table test it first and otherwise do nothing or
// return a fixed result such as 0, -1 or null. Forms and controls travel as ids, which the table
// looks up again on each call. A form passes through OpenForm, then Draw once a frame with stylus
// calls in between, then CloseForm.
FormManager::FormManager() = default;

FormManager::~FormManager()
{
    Release();
}

int FormManager::Init(const WCHAR* packPath, GraphicsContext* ctx)
{
    // Takes down the old parts together and in the order Release keeps. Without it, a second Init
    // would replace them one by one through the resets below.
    Release();
    context = ctx;
    table.reset(new (std::nothrow) FormTable());
    pack.reset(new (std::nothrow) ResourcePack());
    bank.reset(new (std::nothrow) SpriteBank());
    if (!table || !pack || !bank) {
        return 0;
    }
    // The parts report success differently: Open and the table's Init return 0, the bank's Init
    // returns 1. Each test has to match its own part, while this method itself returns 1 for
    // success.
    if (pack->Open(packPath) != 0) {
        return 0;
    }
    if (bank->Init(ctx) != 1) {
        return 0;
    }
    if (table->Init(pack.get(), bank.get(), ctx) != 0) {
        return 0;
    }
    return 1;
}

void FormManager::Release()
{
    // The sprites go first; releasing the forms after them touches none of the sprites they pointed to.
    if (bank) {
        bank->Release();
    }
    if (table) {
        table->Release();
    }
    if (pack) {
        pack->CloseAndFreeIndex();
    }
    // The table's destructor runs its own Release again, which finds an empty list and has nothing
    // left to unload. The null pointers make a second call of this method pass all three tests
    // above.
    table.reset();
    pack.reset();
    bank.reset();
}

int FormManager::ResetSprites()
{
    if (!bank) {
        return 0;
    }
    // Controls and widgets hold plain pointers to sprites of the bank, so they must forget them
    // before the bank drops its sprites. The other order would leave the next Draw with dangling
    // pointers.
    if (table) {
        table->DetachSprites();
    }
    return bank->Init(context);
}

int FormManager::OpenForm(LONG form)
{
    // LoadForm also returns 0 for a form that is already loaded, so opening a hidden form shows it
    // again without reading the pack.
    if (!table || table->LoadForm(form) != 0) {
        return 0;
    }
    table->PushForm(form);
    return 1;
}

void FormManager::CloseForm(LONG form)
{
    if (!table) {
        return;
    }
    // PopForm finds the form by its id, so it has to run while the form is still in the list.
    table->PopForm(form);
    table->UnloadForm(form);
}

void FormManager::SetFormVisible(LONG form, DWORD on)
{
    if (!table) {
        return;
    }
    if (on != 0) {
        table->ShowForm(form);
    } else {
        table->HideForm(form);
    }
}

void FormManager::BringFormToFront(LONG form)
{
    if (table) {
        table->BringToFront(form);
    }
}

int FormManager::IsFormInTransition(LONG form)
{
    return table ? static_cast<int>(table->IsInTransition(form)) : 0;
}

void FormManager::FadeInForm(LONG form, DWORD frames)
{
    if (table) {
        table->FadeIn(form, frames);
    }
}

void FormManager::FadeOutForm(LONG form, DWORD frames)
{
    if (table) {
        table->FadeOut(form, frames);
    }
}

void FormManager::SetFormClipFromControl(LONG form, LONG controlForm, LONG control)
{
    ControlRect r;
    // The clip is a copy of the rectangle as it is now; moving the control later does not move the
    // clip.
    if (!table || !table->GetControlRect(&r, controlForm, control)) {
        return;
    }
    // The edges are held to the coordinate range: the rectangle comes from the pack.
    auto edge = [](LONG start, LONG extent) {
        // The sum is made in 64 bits: x 100 and width 50 give 150, while 2147483600 and 100 give
        // 2147483700, which is held to 2147483647.
        const long long e = static_cast<long long>(start) + extent;
        return static_cast<LONG>(e > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : (e < -0x80000000LL ? -0x80000000LL : e));
    };
    RECT clip{r.x, r.y, edge(r.x, r.width), edge(r.y, r.height)};
    table->SetFormClip(form, &clip);
}

void FormManager::SetFormClipToControl(LONG form, LONG control)
{
    SetFormClipFromControl(form, form, control);
}

void FormManager::SetLoadOrigin(LONG x, LONG y)
{
    if (table) {
        table->SetLoadOrigin(x, y);
    }
}

int FormManager::Draw(Surface* target)
{
    return table ? table->Draw(target) : 0;
}

void FormManager::StylusDown(const POINT* point, LONG* formOut, LONG* controlOut)
{
    if (table) {
        table->StylusDown(point, formOut, controlOut);
        return;
    }
    // Without a table both outputs still get -1, so the caller reads "no button" and not an old
    // value.
    if (formOut != nullptr) {
        *formOut = -1;
    }
    if (controlOut != nullptr) {
        *controlOut = -1;
    }
}

void FormManager::StylusUp(const POINT* point, LONG* formOut, LONG* controlOut)
{
    if (table) {
        table->StylusUp(point, formOut, controlOut);
        return;
    }
    if (formOut != nullptr) {
        *formOut = -1;
    }
    if (controlOut != nullptr) {
        *controlOut = -1;
    }
}

void FormManager::StylusMove(const POINT* point)
{
    if (table) {
        table->StylusMove(point);
    }
}

void FormManager::AddButton(LONG form, LONG hit, LONG down, LONG up)
{
    if (table) {
        table->AddButton(form, hit, down, up);
    }
}

Sprite* FormManager::GetControlContent(LONG form, LONG control)
{
    if (!table) {
        return nullptr;
    }
    const ControlContent* c = table->GetControlContent(form, control);
    // The sprite is borrowed from the bank; the pointer must not be kept across ResetSprites or
    // Release.
    return c != nullptr && c->kind == ControlContentKind::Sprite ? c->sprite : nullptr;
}

void FormManager::SetControlPosition(LONG form, LONG control, LONG x, LONG y)
{
    if (table) {
        // The table takes the coordinates before the ids. All four are LONG, so the compiler
        // accepts a swapped order without a word.
        table->SetControlPosition(x, y, form, control);
    }
}

int FormManager::GetControlPosition(LONG form, LONG control, LONG* x, LONG* y)
{
    int out[2];
    if (!table || !table->GetControlPosition(out, form, control)) {
        return 0;
    }
    // Reached only after a successful lookup, which is why a failed one leaves the caller's
    // variables as they were.
    if (x != nullptr) {
        *x = out[0];
    }
    if (y != nullptr) {
        *y = out[1];
    }
    return 1;
}

int FormManager::GetControlRect(LONG form, LONG control, ControlRect* out)
{
    return table ? table->GetControlRect(out, form, control) : 0;
}

void FormManager::SetControlImageIndex(LONG form, LONG control, LONG n)
{
    if (table) {
        // The image index is stored as the control's user value, which the table's DrawControl
        // hands to a still sprite as its frame.
        table->SetControlUserValue(form, control, n);
    }
}

void FormManager::SetControlFrame(LONG form, LONG control, DWORD n)
{
    if (table) {
        table->SetControlFrame(form, control, n);
    }
}

void FormManager::SetControlVisible(LONG form, LONG control, DWORD on)
{
    if (!table) {
        return;
    }
    if (on != 0) {
        // A zero result means the control has no widget, and only then is the control's own
        // visible bit changed.
        if (!table->ShowWidget(form, control)) {
            table->ShowControl(form, control);
        }
    } else {
        if (!table->HideWidget(form, control)) {
            table->HideControl(form, control);
        }
    }
}

void FormManager::SetControlTiled(LONG form, LONG control, LONG source)
{
    if (table) {
        table->SetControlTiled(form, control, source);
    }
}

void FormManager::SetControlTransform(LONG form, LONG control, LONG x, LONG y, LONG degrees, LONG zoom, DWORD flags)
{
    if (table) {
        table->SetControlTransform(form, control, x, y, degrees, zoom, flags);
    }
}

void FormManager::SetControlColour(LONG form, LONG control, DWORD on, COLORREF colour)
{
    if (table) {
        table->SetWidgetTint(form, control, on, colour);
    }
}

int FormManager::SetControlText(LONG form, LONG control, const WCHAR* text, DWORD fit)
{
    if (table) {
        table->SetWidgetText(form, control, text, fit);
    }
    return 0;
}

void FormManager::SetControlDrawCallback(LONG form, LONG control, ControlDrawCallback callback)
{
    if (table) {
        table->AddCallbackWidget(form, control, callback);
    }
}

void FormManager::AddGlyphTextWidget(LONG form, LONG control, LONG strip, DWORD align, const WCHAR* order)
{
    if (table) {
        // The table wants the strip before the control, the reverse of this method; both are LONG,
        // so a mix-up compiles.
        table->AddGlyphTextWidget(form, strip, control, align, order);
    }
}

void FormManager::AddGlyphTextWidgetFrom(LONG form, LONG control, LONG stripForm, LONG strip, DWORD align,
                                         const WCHAR* order)
{
    if (table) {
        // Here the strip's form and control come first as a pair, followed by the pair that
        // receives the text.
        table->AddGlyphTextWidgetFrom(stripForm, strip, form, control, align, order);
    }
}

void FormManager::AddFontTextWidget(LONG form, LONG control, LONG strip, DWORD align, const WCHAR* order)
{
    if (table) {
        table->AddFontTextWidget(form, strip, control, align, order);
    }
}

void FormManager::AddFontTextWidgetFrom(LONG form, LONG control, LONG stripForm, LONG strip, DWORD align,
                                        const WCHAR* order)
{
    if (table) {
        table->AddFontTextWidgetFrom(stripForm, strip, form, control, align, order);
    }
}

void FormManager::AddCounterWidget(LONG form, LONG control, LONG strip, DWORD align, DWORD kind)
{
    if (table) {
        table->AddCounterWidget(form, strip, control, align, kind);
    }
}

void FormManager::AddNeedleWidget(LONG form, LONG control)
{
    if (table) {
        table->AddNeedleWidget(form, control);
    }
}

LONG FormManager::SetNeedle(LONG form, LONG control, LONG angle, LONG length)
{
    return table ? table->SetNeedle(form, control, angle, length) : -1;
}

void FormManager::SetWidgetValue(LONG form, LONG control, LONG value)
{
    if (table) {
        table->SetWidgetValue(form, control, value);
    }
}

void FormManager::AddWidgetValue(LONG form, LONG control, LONG delta)
{
    if (table) {
        table->AddWidgetValue(form, control, delta);
    }
}

void FormManager::SubtractWidgetValue(LONG form, LONG control, LONG delta)
{
    if (table) {
        table->SubtractWidgetValue(form, control, delta);
    }
}

LONG FormManager::GetWidgetValue(LONG form, LONG control)
{
    return table ? table->GetWidgetValue(form, control) : -1;
}

void FormManager::RemoveWidget(LONG form, LONG control)
{
    if (table) {
        table->RemoveWidget(form, control);
    }
}
