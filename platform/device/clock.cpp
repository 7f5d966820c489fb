// The tick clock (real, monotonic, or fake for tests), Sleep and the local date.
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/device/core_state.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/window.h"

namespace {

// Serves the tick count, sleeping and the local date from the host's clocks, or from values a test
// injects. While fakeClock is set, GetTickCount returns fakeTick and Sleep moves that tick forward
// instead of waiting. The date has its own switch, dateSet, so a fake tick does not change what
// GetLocalTime returns, nor does an injected date change the tick. The Test functions mark the
// process as under test before they act, and PlatformResetClock drops both substitutions.
const auto clockStart = std::chrono::steady_clock::now();
std::atomic<bool> fakeClock{false};
std::atomic<DWORD> fakeTick{0};

// While this is false the three values below are ignored; TestClearLocalDate clears only the flag
// and leaves them in place.
bool dateSet = false;
int dateYear = 0;
int dateMonth = 0;
int dateDay = 0;

// Day of week (0 Sunday) of a Gregorian date.
int DayOfWeek(int y, int m, int d)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 1 || m > 12) {
        return 0;
    }
    // January and February count with the year before, so a leap day shifts only the dates after
    // it. For 29 February 2024, y is 2023: (2023 + 505 - 20 + 5 + 3 + 29) % 7 is 4, a Thursday.
    if (m < 3) {
        y -= 1;
    }
    int r = (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
    return r < 0 ? r + 7 : r;
}

}  // namespace

DWORD GetTickCount(void)
{
    if (fakeClock.load()) {
        return fakeTick.load();
    }
    auto elapsed = std::chrono::steady_clock::now() - clockStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return DWORD(uint64_t(ms));  // wraps at 2^32 like the handheld's counter
}

void Sleep(DWORD milliseconds)
{
    if (fakeClock.load()) {
        PlatformAdvanceClock(milliseconds);
        if (milliseconds == 0) {
            std::this_thread::yield();
        }
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool PlatformClockIsFake(void)
{
    return fakeClock.load();
}

void PlatformAdvanceClock(DWORD milliseconds)
{
    if (fakeClock.load()) {
        fakeTick.fetch_add(milliseconds);
    }
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time) {
        return;
    }
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local = {};
    localtime_r(&seconds, &local);
    *time = SYSTEMTIME{};
    time->wYear = WORD(local.tm_year + 1900);
    time->wMonth = WORD(local.tm_mon + 1);
    time->wDayOfWeek = WORD(local.tm_wday);
    time->wDay = WORD(local.tm_mday);
    time->wHour = WORD(local.tm_hour);
    time->wMinute = WORD(local.tm_min);
    time->wSecond = WORD(local.tm_sec);
    time->wMilliseconds = WORD(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    if (dateSet) {
        // A test's date keeps the time of day: only the calendar day is injected.
        time->wYear = WORD(dateYear);
        time->wMonth = WORD(dateMonth);
        time->wDay = WORD(dateDay);
        time->wDayOfWeek = WORD(DayOfWeek(dateYear, dateMonth, dateDay));
    }
}

void TestUseFakeClock(DWORD startTick)
{
    PlatformMarkUnderTest();
    // The tick is stored before the switch, so a thread that sees the fake clock on cannot read a
    // tick older than startTick.
    fakeTick.store(startTick);
    fakeClock.store(true);
}

void TestUseRealClock(void)
{
    PlatformMarkUnderTest();
    fakeClock.store(false);
}

void TestAdvanceClock(DWORD milliseconds)
{
    PlatformMarkUnderTest();
    PlatformAdvanceClock(milliseconds);
}

DWORD TestGetClock(void)
{
    PlatformMarkUnderTest();
    return GetTickCount();
}

void TestSetLocalDate(int year, int month, int day)
{
    PlatformMarkUnderTest();
    dateSet = true;
    dateYear = year;
    dateMonth = month;
    dateDay = day;
}

void TestClearLocalDate(void)
{
    PlatformMarkUnderTest();
    dateSet = false;
}

void PlatformResetClock(void)
{
    fakeClock.store(false);
    fakeTick.store(0);
    dateSet = false;
}
