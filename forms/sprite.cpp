// Sprite frames, drawing and stepping. Frames are decoded once at load time with the magenta colour key set, so
// drawing is a keyed or masked copy; the frame shown is the one before the step.
#include "forms/sprite.h"

#include <new>

#include "forms/rotation_cache.h"
#include "framework/surface.h"

namespace {

// RGB565 channels of the colour-dodge blend, widened without replicating the low bits.
DWORD Rgb565Red(WORD p)
{
    // Five bits become a multiple of 8, so full red is 31 << 3 = 248 and not 255. The dodge table
    // is indexed with these widened values.
    return static_cast<DWORD>(p >> 11) << 3;
}
DWORD Rgb565Green(WORD p)
{
    // Green has six bits, so its full value is 63 << 2 = 252.
    return static_cast<DWORD>((p >> 5) & 0x3F) << 2;
}
DWORD Rgb565Blue(WORD p)
{
    return static_cast<DWORD>(p & 0x1F) << 3;
}
WORD PackDodgeRgb565(DWORD r, DWORD g, DWORD b)
{
    // Drops the low bits again: 3 for red and blue, 2 for green. A green of 252 gives 63 << 5 =
    // 2016, which stays below the red field.
    return static_cast<WORD>(((r >> 3) << 11) | (((g >> 2) << 5) & 0x7FF) | ((b >> 3) & 0x1F));
}

}  // namespace

SpriteFrames::SpriteFrames() = default;
SpriteFrames::~SpriteFrames() = default;

Sprite::Sprite(GraphicsContext* ctx) : context(ctx) {}

Sprite::~Sprite() = default;

// The frames are shared through a plain pointer, so base must keep its frames for as long as this
// sprite draws. Frames this sprite owned itself are freed first. The current frame and tick come
// along, so the instance starts at the base's point in the animation.
void Sprite::CopyShared(const Sprite& base)
{
    blink = 0;
    playMode = base.playMode;
    direction = base.direction;
    rotation = base.rotation;
    drawnHeight = base.drawnHeight;
    drawnWidth = base.drawnWidth;
    ownFrames.reset();
    frames = base.frames;
    context = base.context;
    currentFrame = base.currentFrame;
    tick = base.tick;
    ticksPerFrame = base.ticksPerFrame;
    frameCount = base.frameCount;
    finished = 0;
    rotationCache = base.rotationCache;
    dodgeTable = base.dodgeTable;
}

// Neither pointer is owned, and both must outlive their use in drawing. CopyShared overwrites them
// with the base's, so parts attached to an instance before that call are lost.
void Sprite::AttachBankParts(RotationCache* cache, const BYTE* table)
{
    rotationCache = cache;
    dodgeTable = table;
}

HRESULT Sprite::DecodeFrame(DWORD flags, const BYTE* data, DWORD length, Surface* surface)
{
    HRESULT hr = surface->CreateFromImage(flags, data, length);
    if (SUCCEEDED(hr)) {
        surface->SetTransparentColor(SPRITE_KEY_COLOUR);
    }
    return hr;
}

// Image and mask stay in local pointers until both have been decoded. A failure on the way
// therefore leaves the frame lists and frameCount as they were.
HRESULT Sprite::AddFrame(const SpriteFrameData& frame, DWORD rot)
{
    if (frameCount >= SPRITE_MAX_FRAMES) {
        return E_FAIL;
    }
    if (!ownFrames) {
        if (frames != nullptr) {
            return E_FAIL;  // an instance never loads frames
        }
        ownFrames.reset(new (std::nothrow) SpriteFrames());
        if (!ownFrames) {
            return E_FAIL;
        }
        frames = ownFrames.get();
    }
    std::unique_ptr<Surface> image(new (std::nothrow) Surface(context));
    if (!image) {
        return E_FAIL;
    }
    if (FAILED(DecodeFrame(SURFACE_SYSTEM_MEMORY, frame.image, frame.imageLength, image.get()))) {
        return E_FAIL;
    }
    std::unique_ptr<Surface> mask;
    if (frame.maskLength != 0) {
        mask.reset(new (std::nothrow) Surface(context));
        if (!mask) {
            return E_FAIL;
        }
        if (FAILED(DecodeFrame(SURFACE_SYSTEM_MEMORY, frame.mask, frame.maskLength, mask.get()))) {
            return E_FAIL;
        }
    }
    image->SetTransparentColor(SPRITE_KEY_COLOUR);
    // The last frame's size stands for the sprite.
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    // The rotation is used only for the drawn size and is not stored; SetRotation does that. A 30
    // x 20 frame with rot 1 is recorded as 20 wide and 30 high.
    if (rot == 1 || rot == 3) {
        drawnHeight = static_cast<WORD>(w);
        drawnWidth = static_cast<WORD>(h);
    } else {
        drawnHeight = static_cast<WORD>(h);
        drawnWidth = static_cast<WORD>(w);
    }
    ownFrames->images.push_back(std::move(image));
    // A null mask is appended too, so that one index serves both lists.
    ownFrames->masks.push_back(std::move(mask));
    currentFrame = 0;
    ++frameCount;
    return 0;
}

HRESULT Sprite::FinishFrames()
{
    // The frames were collected in place; a sprite without frames is valid and draws nothing.
    if (frameCount != 0 && (frames == nullptr || frames->images.size() != frameCount)) {
        return E_FAIL;
    }
    return 0;
}

// currentFrame is not reset, but the count of 0 makes the getters return null, and the next
// AddFrame sets it to 0. Instances that share these frames must not draw after this.
void Sprite::ReleaseFrames()
{
    if (ownFrames) {
        ownFrames.reset();
        frames = nullptr;
        frameCount = 0;
    }
    finished = 0;
}

// The current frame and tick are kept, so a new mode carries on from the frame now shown. Only
// ping-pong steps read direction.
void Sprite::SetPlayMode(DWORD mode)
{
    playMode = mode;
    if (mode == SPRITE_PLAY_PINGPONG) {
        direction = 1;
    }
    if (mode == SPRITE_PLAY_PINGPONG_BACKWARD) {
        direction = -1;
    }
}

void Sprite::SwapDrawnSize()
{
    const WORD h = drawnHeight;
    drawnHeight = drawnWidth;
    drawnWidth = h;
}

Surface* Sprite::GetCurrentImage() const
{
    if (frames == nullptr || frameCount == 0 || currentFrame >= frameCount) {
        return nullptr;
    }
    return frames->images[currentFrame].get();
}

// Null has two meanings here: no frame to show, or a frame without a mask. Draw tells them apart
// by checking the image first.
Surface* Sprite::GetCurrentMask() const
{
    if (frames == nullptr || frameCount == 0 || currentFrame >= frameCount) {
        return nullptr;
    }
    return frames->masks[currentFrame].get();
}

void Sprite::SetFrame(DWORD n)
{
    if (n < frameCount) {
        currentFrame = n;
    }
}

// The frame is counted upwards from 0 whatever the play mode. With 4 ticks per frame and 5 frames,
// t = 26 gives 26 / 4 = 6, and 6 % 5 = frame 1. The tick is stored as well, so the next step falls
// at tick 28.
HRESULT Sprite::SetTime(DWORD t)
{
    if (ticksPerFrame == 0) {
        ticksPerFrame = 1;
    }
    // A sprite without frames keeps frame 0.
    if (frameCount != 0) {
        currentFrame = (t / ticksPerFrame) % frameCount;
    }
    tick = t;
    return 0;
}

void Sprite::Step(bool mirrored, bool reportEnd)
{
    if (frameCount == 0) {
        return;
    }
    const DWORD last = frameCount - 1;
    DWORD mode = playMode;
    // Mirroring swaps the once and loop modes with their backward forms. Ping-pong is left alone,
    // as its course comes from direction.
    if (mirrored) {
        if (mode == SPRITE_PLAY_ONCE) {
            mode = SPRITE_PLAY_ONCE_BACKWARD;
        } else if (mode == SPRITE_PLAY_ONCE_BACKWARD) {
            mode = SPRITE_PLAY_ONCE;
        } else if (mode == SPRITE_PLAY_LOOP) {
            mode = SPRITE_PLAY_LOOP_BACKWARD;
        } else if (mode == SPRITE_PLAY_LOOP_BACKWARD) {
            mode = SPRITE_PLAY_LOOP;
        }
    }
    switch (mode) {
        // The end is reported by the step that finds no further frame, not by the one that reaches
        // the last. With 3 frames from frame 0, two steps reach frame 2 and the third stays there
        // and sets finished.
        case SPRITE_PLAY_ONCE:
            if (currentFrame < last) {
                ++currentFrame;
            } else if (reportEnd) {
                finished = 1;
            }
            break;
        case SPRITE_PLAY_LOOP:
            if (currentFrame < last) {
                ++currentFrame;
            } else {
                // In a loop the wrap itself counts as the end, so finished is set once per round.
                currentFrame = 0;
                if (reportEnd) {
                    finished = 1;
                }
            }
            break;
        case SPRITE_PLAY_ONCE_BACKWARD:
            if (currentFrame > 0) {
                --currentFrame;
            } else if (reportEnd) {
                finished = 1;
            }
            break;
        case SPRITE_PLAY_LOOP_BACKWARD:
            if (currentFrame > 0) {
                --currentFrame;
            } else {
                currentFrame = last;
                if (reportEnd) {
                    finished = 1;
                }
            }
            break;
        case SPRITE_PLAY_PINGPONG:
        case SPRITE_PLAY_PINGPONG_BACKWARD:
            // One frame has nowhere to go: turning would step off the frame list.
            if (frameCount <= 1) {
                break;
            }
            // The direction turns before the move, so an end frame is not shown twice in a row: 3
            // frames run 0, 1, 2, 1, 0, 1. Ping-pong does not set finished.
            if (direction > 0 && currentFrame >= last) {
                direction = -1;
            } else if (direction < 0 && currentFrame == 0) {
                direction = 1;
            }
            currentFrame = static_cast<DWORD>(static_cast<LONG>(currentFrame) + direction);
            if (currentFrame > last) {
                currentFrame = last;
            }
            break;
        default:
            break;
    }
}

int Sprite::Draw(Surface* target, LONG x, LONG y, DWORD alpha, DWORD noAdvance, DWORD forward)
{
    // Cleared on every call, even one that draws nothing, so the flag speaks only of the latest
    // Draw.
    finished = 0;
    Surface* image = GetCurrentImage();
    if (image == nullptr || target == nullptr) {
        return 0;
    }
    Surface* mask = GetCurrentMask();
    if (mask != nullptr) {
        bool draw = true;
        // Blink follows the tick: ticks 0 and 1 are hidden, 2 and 3 shown, 4 and 5 hidden. Hidden
        // draws still count a tick below, or the sprite would not reappear; with noAdvance the
        // phase stands still.
        if (blink != 0) {
            draw = ((tick / 2) & 1) != 0;
        } else if (rotation != 0 && rotationCache != nullptr) {
            Surface* ri = nullptr;
            Surface* rm = nullptr;
            // If the cache cannot supply the turned pair, the frame is drawn unturned rather than
            // dropped.
            if (SUCCEEDED(rotationCache->GetRotated(&ri, &rm, image, mask, rotation))) {
                image = ri;
                mask = rm;
            }
        }
        if (draw) {
            DWORD opacity = alpha;
            target->CopyImageWithAlpha(x, y, image, nullptr, mask, nullptr, DRAW_OPACITY, &opacity);
        }
    } else {
        if (rotation != 0 && rotationCache != nullptr) {
            Surface* ri = nullptr;
            Surface* rm = nullptr;
            // Passing the image as its own mask tells the cache that there is none, so nothing is
            // turned twice and rm can be ignored.
            if (SUCCEEDED(rotationCache->GetRotated(&ri, &rm, image, image, rotation))) {
                image = ri;
            }
        }
        // Without a mask, transparency comes from the surface's colour key, which the cache also
        // sets on turned copies.
        CopyEffects effects{};
        effects.opacity = alpha;
        target->CopyImage(x, y, image, nullptr, COPY_TRANSPARENT | COPY_OPACITY, &effects);
    }
    if (noAdvance != 0) {
        return 0;
    }
    // The tick is counted after drawing, so the frame just drawn is the one before the step. With
    // 4 ticks per frame, steps fall on ticks 4, 8 and 12.
    ++tick;
    const DWORD tpf = ticksPerFrame == 0 ? 1 : ticksPerFrame;
    if (tick % tpf != 0) {
        return 0;
    }
    Step(forward != 1, true);
    // Returned for each step made, even when Step held the frame at the end of its run.
    return 1;
}

// The tick is kept, so the next step may come early: at tick 7 with 4 ticks per frame, the very
// next counted tick leaves frame 0.
Surface* Sprite::Rewind()
{
    currentFrame = 0;
    return GetCurrentImage();
}

Surface* Sprite::StepForward()
{
    Surface* shown = GetCurrentImage();
    ++tick;
    const DWORD tpf = ticksPerFrame == 0 ? 1 : ticksPerFrame;
    if (tick % tpf == 0) {
        Step(false, false);
    }
    return shown;
}

// Only the step is mirrored; the tick still counts upwards, so steps fall on the same ticks as in
// StepForward.
Surface* Sprite::StepBackward()
{
    Surface* shown = GetCurrentImage();
    ++tick;
    const DWORD tpf = ticksPerFrame == 0 ? 1 : ticksPerFrame;
    if (tick % tpf == 0) {
        Step(true, false);
    }
    return shown;
}

void Sprite::AddTime(DWORD dt)
{
    const DWORD tpf = ticksPerFrame == 0 ? 1 : ticksPerFrame;
    const unsigned long long before = tick;
    const unsigned long long after = before + dt;
    // Counts the multiples of tpf passed, as single ticks would. From tick 7 with dt = 6 and tpf =
    // 4, 13 / 4 - 7 / 4 = 2 steps. The 64-bit sum keeps the count right when the 32-bit tick
    // wraps. The finished flag is not touched.
    const unsigned long long steps = after / tpf - before / tpf;
    tick = static_cast<DWORD>(after);
    if (frameCount == 0) {
        return;
    }
    const unsigned long long last = frameCount - 1;
    const unsigned long long count = frameCount;
    switch (playMode) {
        case SPRITE_PLAY_ONCE:
            currentFrame = static_cast<DWORD>(currentFrame + steps > last ? last : currentFrame + steps);
            break;
        case SPRITE_PLAY_LOOP:
            currentFrame = static_cast<DWORD>((currentFrame + steps) % count);
            break;
        case SPRITE_PLAY_ONCE_BACKWARD:
            // The comparison comes first because the unsigned subtraction would wrap below frame
            // 0.
            currentFrame = steps >= currentFrame ? 0 : static_cast<DWORD>(currentFrame - steps);
            break;
        case SPRITE_PLAY_LOOP_BACKWARD:
            // Adding count before subtracting the reduced steps keeps the value from going below
            // zero. From frame 1 of 5, 8 steps back give (1 + 5 - 3) % 5 = 3.
            currentFrame = static_cast<DWORD>((currentFrame + count - steps % count) % count);
            break;
        default:
            break;
    }
}

// Must be read before the next Draw, which clears the flag.
DWORD Sprite::TakeFinished()
{
    const DWORD f = finished;
    finished = 0;
    return f;
}

// Works on frame 0 whatever the current frame, and counts no tick. Both surfaces stay locked for
// the whole blend, and a failed frame lock releases the target.
HRESULT Sprite::DrawDodge(Surface* target, LONG x, LONG y)
{
    if (target == nullptr || dodgeTable == nullptr || frames == nullptr || frameCount == 0) {
        return E_FAIL;
    }
    Surface* first = frames->images[0].get();
    LockedPixels t{};
    HRESULT hr = target->LockPixels(&t);
    if (FAILED(hr)) {
        return hr;
    }
    LockedPixels s{};
    hr = first->LockPixels(&s);
    if (FAILED(hr)) {
        target->UnlockPixels();
        return hr;
    }
    // Clipped to the target and to the frame, which the drawn size may exceed when turned.
    const LONG w = drawnWidth < s.width ? drawnWidth : s.width;
    // A 30 x 20 frame recorded as turned is 20 wide and 30 high, so only its upper left 20 x 20
    // pixels are blended; reading 30 rows would run past the frame.
    const LONG h = drawnHeight < s.height ? drawnHeight : s.height;
    for (LONG j = 0; j < h; ++j) {
        const LONG ty = y + j;
        if (ty < 0 || ty >= t.height) {
            continue;
        }
        for (LONG i = 0; i < w; ++i) {
            const LONG tx = x + i;
            if (tx < 0 || tx >= t.width) {
                continue;
            }
            WORD* tp = reinterpret_cast<WORD*>(static_cast<BYTE*>(t.pixels) + static_cast<ptrdiff_t>(tx) * t.xPitch +
                                               static_cast<ptrdiff_t>(ty) * t.yPitch);
            const WORD* sp = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(s.pixels) +
                                                           static_cast<ptrdiff_t>(i) * s.xPitch +
                                                           static_cast<ptrdiff_t>(j) * s.yPitch);
            const WORD d = *tp;
            const WORD f = *sp;
            // The target's channel picks the row of 256 and the frame's channel the column: target
            // red 248 and frame red 80 read entry 248 * 256 + 80 = 63568. Green reaches furthest,
            // to 252 * 256 + 252 = 64764, so the table must hold at least 64765 bytes.
            const DWORD r = dodgeTable[Rgb565Red(d) * 256 + Rgb565Red(f)];
            const DWORD g = dodgeTable[Rgb565Green(d) * 256 + Rgb565Green(f)];
            const DWORD b = dodgeTable[Rgb565Blue(d) * 256 + Rgb565Blue(f)];
            *tp = PackDodgeRgb565(r, g, b);
        }
    }
    first->UnlockPixels();
    target->UnlockPixels();
    return 0;
}
