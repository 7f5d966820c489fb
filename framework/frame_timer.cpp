// Frame pacing: due times n * frameTime after the last resynchronisation, never more than one frame's sleep.
#include "framework/frame_timer.h"

#include "framework/result.h"
#include "platform/window.h"

FrameTimer::FrameTimer(GraphicsContext* graphicsContext) : context(graphicsContext) {}

FrameTimer::~FrameTimer()
{
    Stop();
}

uint32_t FrameTimer::GetElapsed() const
{
    // Unsigned subtraction stays right across a wrap of the tick counter.
    return GetTickCount() - startTick;
}

void FrameTimer::Stop()
{
    runState &= ~RUNNING;
}

HRESULT FrameTimer::Start(uint32_t framesPerSecond)
{
    Stop();
    frameTime = 0.0f;
    avgFrameTime = 0.0f;
    avgBusyTime = 0.0f;
    frameTimeSum = 0;
    busyTimeSum = 0;
    prevElapsed = 0;
    windowCount = 0;
    framesSinceResync = 0;
    resyncElapsed = 0;
    if (framesPerSecond > 0) {
        averageWindow = framesPerSecond;
        pacing = 1;
        frameTime = static_cast<float>(1000.0 / static_cast<double>(framesPerSecond));
    } else {
        averageWindow = 30;
        pacing = 0;
    }
    startTick = GetTickCount();
    runState |= RUNNING;
    resyncElapsed = GetElapsed();
    return S_OK;
}

HRESULT FrameTimer::WaitFrame()
{
    if (!IsRunning()) {
        return FW_E_NOT_CREATED;
    }
    const uint32_t now = GetElapsed();
    framesSinceResync += 1;
    // The product in double precision: in single precision the third frame at 30 per second would fall on 100.
    const uint32_t due =
        resyncElapsed + static_cast<uint32_t>(static_cast<double>(framesSinceResync) * static_cast<double>(frameTime));

    windowCount += 1;
    if (windowCount >= averageWindow) {
        avgFrameTime = static_cast<float>(frameTimeSum) / static_cast<float>(averageWindow);
        avgBusyTime = static_cast<float>(busyTimeSum) / static_cast<float>(averageWindow);
        frameTimeSum = 0;
        busyTimeSum = 0;
        windowCount = 0;
    }

    // A sleep never exceeds one frame period, even if the elapsed time has run past 2^32 ms.
    uint32_t period = static_cast<uint32_t>(frameTime);
    if (static_cast<float>(period) < frameTime) {
        ++period;
    }
    const bool onTime = now <= due;
    uint32_t sleep = onTime ? due - now : 0;
    if (sleep > period) {
        sleep = period;
    }

    if (prevElapsed != 0) {
        const uint32_t d = now - prevElapsed;
        frameTimeSum += d;
        busyTimeSum += d;
        if (pacing && onTime) {
            busyTimeSum -= sleep;
        }
    }
    prevElapsed = now;

    if (!pacing) {
        return S_OK;
    }
    if (onTime) {
        Sleep(sleep);
        return S_OK;
    }
    framesSinceResync = 0;
    resyncElapsed = GetElapsed();
    return FW_S_FRAME_LATE;
}
