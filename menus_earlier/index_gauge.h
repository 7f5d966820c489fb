// The index gauge of the earlier menus: a needle dial from 0 to 100 with a three-digit counter, set at once or
// swinging past its value and back with a shrinking amplitude.
#pragma once

#include <cstdint>

#include "platform/types.h"

class FormManager;

constexpr double GAUGE_START_SHOWN = 1000.0;
constexpr double GAUGE_START_PHASE = 0.785398;
constexpr double GAUGE_START_DAMPING = 0.346574;
constexpr double GAUGE_PHASE_TURN = 3.141593;
constexpr double GAUGE_PHASE_END = 7.853982;

// Value modes of SetValue.
constexpr int32_t GAUGE_AT_ONCE = 0;
constexpr int32_t GAUGE_SWINGING = 1;

class IndexGauge {
public:
    IndexGauge() = default;
    virtual ~IndexGauge() = default;
    IndexGauge(const IndexGauge&) = delete;
    IndexGauge& operator=(const IndexGauge&) = delete;

    int Attach(FormManager* forms, LONG formId);
    void Close();
    void SetValue(int32_t value, int32_t mode);
    void Show(int32_t visible);
    int Update();
    void ShowValue();

    // The counter's text and the needle's angle of the shown value: "999" outside 0..100.
    static void FormatValue(double shown, WCHAR* out, size_t n);
    static LONG NeedleAngle(double shown);

    double GetShown() const { return shown; }
    int32_t GetTarget() const { return target; }
    int32_t IsSwinging() const { return swinging; }
    LONG GetFormId() const { return static_cast<LONG>(formId); }

private:
    FormManager* forms = nullptr;
    uint32_t formId = static_cast<uint32_t>(-1);
    int32_t visible = 0;
    int32_t target = 0;
    double shown = GAUGE_START_SHOWN;
    double phase = GAUGE_START_PHASE;
    double damping = GAUGE_START_DAMPING;
    int32_t swinging = 0;
};
