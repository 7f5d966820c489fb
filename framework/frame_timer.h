// Frame pacing on the system's millisecond tick: due times from the last resynchronisation, a sleep until the
// due time, and no catch-up after a late frame; plus frame and busy time averages per window of frames.
#pragma once

#include <cstdint>

#include "platform/types.h"

class GraphicsContext;

class FrameTimer {
public:
    explicit FrameTimer(GraphicsContext* context);
    virtual ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    // fps 0 runs free: WaitFrame never sleeps and never reports a late frame.
    HRESULT Start(uint32_t framesPerSecond);
    // Sleeps until the next due time: 0, FW_S_FRAME_LATE (the schedule restarts now), or FW_E_NOT_CREATED.
    HRESULT WaitFrame();
    void Stop();
    // Milliseconds since Start, modulo 2^32.
    uint32_t GetElapsed() const;

    bool IsRunning() const { return (runState & RUNNING) != 0; }
    float GetAverageFrameTime() const { return avgFrameTime; }
    float GetAverageBusyTime() const { return avgBusyTime; }

private:
    static constexpr uint32_t RUNNING = 0x1;

    [[maybe_unused]] GraphicsContext* context;  // kept with the timer, as every framework part keeps it
    float frameTime = 0.0f;                     // milliseconds per frame
    float avgFrameTime = 0.0f;
    float avgBusyTime = 0.0f;
    uint32_t averageWindow = 0;
    uint32_t frameTimeSum = 0;
    uint32_t busyTimeSum = 0;
    uint32_t prevElapsed = 0;
    uint32_t windowCount = 0;
    uint32_t framesSinceResync = 0;
    uint32_t resyncElapsed = 0;
    uint32_t startTick = 0;
    int32_t pacing = 0;
    uint32_t runState = 0;
};
