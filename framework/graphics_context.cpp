// The graphics context: creation and release of the display state, the blitter set and the system fonts.
#include "framework/graphics_context.h"

#include <new>

#include "framework/bitmap_font.h"
#include "framework/blitter_set.h"

// The deleters are defined here because both classes are complete in this file, which a proper
// delete needs.
void BlitterSetDeleter::operator()(BlitterSet* set) const
{
    DestroyBlitterSet(set);
}

void BitmapFontDeleter::operator()(BitmapFont* font) const
{
    delete font;
}

DisplayState::DisplayState()
{
    InitSystemFontGlyphs(this);
}

DisplayState::~DisplayState() = default;

GraphicsContext::GraphicsContext()
{
    state.reset(new (std::nothrow) DisplayState());
    if (!state) {
        return;
    }
    state->blitters.reset(CreateBlitterSet());
    if (state->blitters) {
        // The fonts receive this context, whose state is already set by now.
        state->smallSystemFont.reset(new (std::nothrow) BitmapFont(this));
    }
    if (state->smallSystemFont) {
        state->bigSystemFont.reset(new (std::nothrow) BitmapFont(this));
    }
    // One test covers the whole chain: without blitters there is no small font, and without that
    // no big one. Release then leaves state null, so IsValid returns 0.
    if (!state->bigSystemFont) {
        Release();
    }
}

GraphicsContext::~GraphicsContext()
{
    Release();
}

void GraphicsContext::Release()
{
    if (!state) {
        return;
    }
    // The parts go first, while GetState still returns the state.
    state->blitters.reset();
    state->smallSystemFont.reset();
    state->bigSystemFont.reset();
    state.reset();
}
