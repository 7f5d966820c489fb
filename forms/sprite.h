// An animated image of the data pack: up to 80 frames, each a surface with an optional mask, stepped in one of six
// play modes at one frame step per so many drawn ticks. A base sprite owns its frames; an instance shares them.
#pragma once

#include <memory>
#include <vector>

#include "forms/sprite_resource.h"
#include "platform/types.h"

class GraphicsContext;
class RotationCache;
class Surface;

enum SpritePlayMode : DWORD {
    SPRITE_PLAY_ONCE = 0,
    SPRITE_PLAY_LOOP = 1,
    SPRITE_PLAY_PINGPONG = 2,
    SPRITE_PLAY_ONCE_BACKWARD = 3,
    SPRITE_PLAY_LOOP_BACKWARD = 4,
    SPRITE_PLAY_PINGPONG_BACKWARD = 5,
};

constexpr COLORREF SPRITE_KEY_COLOUR = 0xFF00FF;

// The decoded frames of a base sprite; a mask entry is null for a frame without a mask.
struct SpriteFrames {
    std::vector<std::unique_ptr<Surface>> images;
    std::vector<std::unique_ptr<Surface>> masks;
    SpriteFrames();
    ~SpriteFrames();
};

class Sprite {
public:
    explicit Sprite(GraphicsContext* context);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Makes this an instance of base: every field copied, blink and finished cleared, the frames shared.
    void CopyShared(const Sprite& base);

    // Loading (base sprites only).
    HRESULT AddFrame(const SpriteFrameData& frame, DWORD rotation);
    HRESULT FinishFrames();
    HRESULT DecodeFrame(DWORD flags, const BYTE* data, DWORD length, Surface* surface);
    void ReleaseFrames();

    // Draws the current frame with its top-left corner at (x, y), then counts a tick unless noAdvance is set.
    // forward = 1 steps as the play mode says; any other value steps mirrored. 1 when a frame step was made.
    int Draw(Surface* target, LONG x, LONG y, DWORD alpha, DWORD noAdvance, DWORD forward);

    void SetPlayMode(DWORD mode);
    DWORD GetPlayMode() const { return playMode; }
    void SetTicksPerFrame(DWORD ticks) { ticksPerFrame = ticks; }
    DWORD GetTicksPerFrame() const { return ticksPerFrame; }
    void SetRotation(DWORD quarterTurns) { rotation = quarterTurns & 3; }
    DWORD GetRotation() const { return rotation; }
    void SwapDrawnSize();
    WORD GetDrawnHeight() const { return drawnHeight; }
    WORD GetDrawnWidth() const { return drawnWidth; }
    DWORD GetFrameCount() const { return frameCount; }
    DWORD GetCurrentFrame() const { return currentFrame; }
    DWORD GetTick() const { return tick; }
    Surface* GetCurrentImage() const;
    Surface* GetCurrentMask() const;
    void SetFrame(DWORD n);
    HRESULT SetTime(DWORD t);
    void SetBlink(DWORD on) { blink = on; }

    // Offered operations without a caller in the game.
    Surface* Rewind();
    Surface* StepForward();
    Surface* StepBackward();
    void AddTime(DWORD dt);
    DWORD TakeFinished();
    HRESULT DrawDodge(Surface* target, LONG x, LONG y);

    // Set by the bank: the process's rotation cache and dodge table that drawing reaches.
    void AttachBankParts(RotationCache* cache, const BYTE* dodgeTable);
    bool IsBase() const { return ownFrames != nullptr; }

private:
    // One frame step by the rules of the play mode; the stop-at-end and wrap rules set finished when reportEnd.
    void Step(bool mirrored, bool reportEnd);

    DWORD blink = 0;
    DWORD playMode = 0;
    LONG direction = 1;
    DWORD rotation = 0;
    WORD drawnHeight = 0;
    WORD drawnWidth = 0;
    std::unique_ptr<SpriteFrames> ownFrames;  // base sprites only
    const SpriteFrames* frames = nullptr;     // own or shared
    GraphicsContext* context = nullptr;
    DWORD currentFrame = 0;
    DWORD tick = 0;
    DWORD ticksPerFrame = 1;
    DWORD frameCount = 0;
    DWORD finished = 0;
    RotationCache* rotationCache = nullptr;
    const BYTE* dodgeTable = nullptr;
};
