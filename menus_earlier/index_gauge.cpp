// The index gauge of the earlier menus.
#include "menus_earlier/index_gauge.h"

#include <cmath>

#include "forms/form_manager.h"
#include "menus_earlier/earlier_forms.h"
#include "platform/crt.h"

// Drives a dial form that shows one number as a needle angle and a three-digit text. Attach has to
// succeed first, since drawing is skipped while no form id is held. SetValue stores the target,
// and either draws it at once or leaves Update to approach it by one step per call. Show(1)
// restarts the swing, so a value meant to stand still is set after it. Both ways of drawing end in
// ShowValue, which turns the shown number into text and angle.
int IndexGauge::Attach(FormManager* formManager, LONG id)
{
    if (formManager == nullptr) {
        formId = static_cast<uint32_t>(-1);
        return 0;
    }
    forms = formManager;
    formId = static_cast<uint32_t>(id);
    if (forms->OpenForm(id) != 1) {
        return 0;
    }
    target = 0;
    shown = 0.0;
    SetValue(0, GAUGE_AT_ONCE);
    forms->AddNeedleWidget(id, GAUGE_NEEDLE);
    // A needle starts hidden; it is the gauge.
    forms->SetControlVisible(id, GAUGE_NEEDLE, 1);
    forms->AddGlyphTextWidget(id, GAUGE_VALUE, GAUGE_DIGITS, EARLIER_TEXT_ALIGN, u"0123456789");
    ShowValue();
    Show(0);
    return 1;
}

void IndexGauge::Close()
{
    if (forms != nullptr && formId != static_cast<uint32_t>(-1)) {
        forms->CloseForm(static_cast<LONG>(formId));
    }
    formId = static_cast<uint32_t>(-1);
}

void IndexGauge::SetValue(int32_t value, int32_t mode)
{
    target = value;
    swinging = mode;
    if (mode != GAUGE_SWINGING) {
        shown = value;
        ShowValue();
    }
}

void IndexGauge::Show(int32_t on)
{
    visible = on;
    if (forms != nullptr && formId != static_cast<uint32_t>(-1)) {
        forms->SetFormVisible(static_cast<LONG>(formId), static_cast<DWORD>(on));
    }
    if (on) {
        // The value is off the dial, so the counter reads 999 until the first Update or SetValue
        // at once.
        shown = GAUGE_START_SHOWN;
        phase = GAUGE_START_PHASE;
        damping = GAUGE_START_DAMPING;
        swinging = 1;
        ShowValue();
    }
}

int IndexGauge::Update()
{
    if (!swinging) {
        return 1;
    }
    // At the starting phase and damping, cosine times exponential is about 1, so the swing begins
    // near 0.
    shown = target - target * std::cos(phase) * std::exp(damping);
    ShowValue();
    if (phase > GAUGE_PHASE_TURN) {
        damping -= 0.01;
        phase += 0.05;
    } else {
        damping -= 0.05;
        phase += 0.03;
    }
    // With these steps the end is passed on the 173rd call, and the target replaces the
    // approximation.
    if (phase > GAUGE_PHASE_END) {
        shown = target;
        ShowValue();
        swinging = 0;
    }
    return 1;
}

void IndexGauge::FormatValue(double value, WCHAR* out, size_t n)
{
    if (std::isnan(value) || value < 0.0 || value > 100.0) {
        WStrCopy(out, n, u"999");
        return;
    }
    WSPrintf(out, n, u"%03.0f", value);
}

LONG IndexGauge::NeedleAngle(double value)
{
    // 0 gives -4500, 50 gives -1 and 100 gives 4498.
    const double turn = (50.0 - value) * 45.0 * 1.99998;
    // A value that is no number, or one far off the dial, keeps the needle's angle within what a LONG holds.
    if (std::isnan(turn)) {
        return -1;
    }
    const double limit = 2.0e9;
    const double held = turn > limit ? limit : (turn < -limit ? -limit : turn);
    return static_cast<LONG>(-1 - static_cast<int64_t>(std::trunc(held)));
}

void IndexGauge::ShowValue()
{
    if (forms == nullptr || formId == static_cast<uint32_t>(-1)) {
        return;
    }
    const LONG id = static_cast<LONG>(formId);
    WCHAR text[16];
    FormatValue(shown, text, 16);
    forms->SetControlText(id, GAUGE_VALUE, text, 0);
    ControlRect needle{};
    forms->GetControlRect(id, GAUGE_NEEDLE, &needle);
    forms->SetNeedle(id, GAUGE_NEEDLE, NeedleAngle(shown), needle.height / 2);
}
