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
    // An empty sprite: no frames, play mode 0, one tick per frame.
    explicit Sprite(GraphicsContext* context);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Makes this an instance of base: every field copied, blink and finished cleared, the frames shared.
    void CopyShared(const Sprite& base);

    // Loading (base sprites only).
    // Decodes a frame and its optional mask and appends it; the drawn size becomes this frame's, turned by the
    // rotation. 0, or E_FAIL at 80 frames, on an instance, or when a decode fails.
    HRESULT AddFrame(const SpriteFrameData& frame, DWORD rotation);
    // 0 when every added frame is in place (also for no frames), else E_FAIL.
    HRESULT FinishFrames();
    // Decodes an image into surface with the magenta key set; the decoder's result.
    HRESULT DecodeFrame(DWORD flags, const BYTE* data, DWORD length, Surface* surface);
    // Frees a base sprite's frames (frame count 0); an instance only clears its finished flag.
    void ReleaseFrames();

    // Draws the current frame with its top-left corner at (x, y), then counts a tick unless noAdvance is set.
    // forward = 1 steps as the play mode says; any other value steps mirrored. 1 when a frame step was made, else
    // 0; without frames or target nothing is drawn or counted.
    int Draw(Surface* target, LONG x, LONG y, DWORD alpha, DWORD noAdvance, DWORD forward);

    // A SpritePlayMode; the ping-pong modes also restart their direction (forward, or backward for mode 5).
    void SetPlayMode(DWORD mode);
    DWORD GetPlayMode() const { return playMode; }
    // Drawn ticks per frame step; 0 counts as 1.
    void SetTicksPerFrame(DWORD ticks) { ticksPerFrame = ticks; }
    DWORD GetTicksPerFrame() const { return ticksPerFrame; }
    // Quarter turns clockwise, 0 to 3; the drawn size is not changed (see SwapDrawnSize).
    void SetRotation(DWORD quarterTurns) { rotation = quarterTurns & 3; }
    DWORD GetRotation() const { return rotation; }
    // Exchanges the drawn width and height, for an instance turned by an odd number of quarters from its base.
    void SwapDrawnSize();
    // The size of a frame as drawn (turned), the frame count, the frame shown and the ticks counted so far.
    WORD GetDrawnHeight() const { return drawnHeight; }
    WORD GetDrawnWidth() const { return drawnWidth; }
    DWORD GetFrameCount() const { return frameCount; }
    DWORD GetCurrentFrame() const { return currentFrame; }
    DWORD GetTick() const { return tick; }
    // The current frame's image, and its mask (null when that frame has none); null when there are no frames.
    Surface* GetCurrentImage() const;
    Surface* GetCurrentMask() const;
    // Shows frame n; a frame number at or above the frame count changes nothing.
    void SetFrame(DWORD n);
    // Shows the frame that belongs to time t in ticks (t / ticks per frame, modulo the frame count); always 0.
    HRESULT SetTime(DWORD t);
    // Masked frames then show only while (tick / 2) is odd, unrotated; frames without a mask are not affected.
    void SetBlink(DWORD on) { blink = on; }

    // Offered operations without a caller in the game.
    // Back to frame 0; its image, null without frames.
    Surface* Rewind();
    // The current image (null without frames), then a tick and, on a multiple of the ticks per frame, a step
    // forward (mirrored for StepBackward); these steps never set finished.
    Surface* StepForward();
    Surface* StepBackward();
    // Advances the tick by dt and the frame by the steps passed; ping-pong modes do not move.
    void AddTime(DWORD dt);
    // The finished flag of the last drawing call (its step reached the end), cleared as it is read.
    DWORD TakeFinished();
    // Colour-dodges the first frame onto the target at (x, y), clipped; no mask or rotation. 0, E_FAIL without a
    // target, dodge table or frames, or the lock error.
    HRESULT DrawDodge(Surface* target, LONG x, LONG y);

    // Set by the bank: the process's rotation cache and dodge table that drawing reaches.
    void AttachBankParts(RotationCache* cache, const BYTE* dodgeTable);
    // True for a sprite that owns its frames (loaded from the pack), false for an instance or a released base.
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
