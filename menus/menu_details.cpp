// The Details screen in plain code: stars, unlocks, row geometry and glide, the ring, the carousel's physics.
#include "menus/menu_details.h"

#include <cmath>

// Turns scores into stars and unlocks, and works out where the level rows and carousel pages
// stand. Hit and SelectAtY map a point to a level, while Layout places the rows at once and Glide
// steps them toward the same settled positions from RowY and RowTop. The record's rowY, highlightY
// and selectedLevel are the shared state. The carousel keeps a single offset, which Scroll bounds
// and Fling adjusts so that coasting ends on a page boundary.
int32_t StarsFromScore(int32_t percent)
{
    const int32_t p = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    // Rounds up, so any score above 0 earns a star: 1..20 give 1, 21 gives 2 and 81..100 give 5.
    return p / 20 + (p % 20 != 0 ? 1 : 0);
}

void ComputeUnlocks(GameDetailsRecord* record)
{
    for (int32_t k = 0; k < MENU_MAX_LEVELS; ++k) {
        // Looks only at the stars of the level before, not at whether that level is itself
        // unlocked.
        record->unlocked[k] = k == 0 || record->stars[k - 1] >= 1 ? 1 : 0;
    }
}

int32_t CompletionPercent(const GameDetailsRecord& record)
{
    if (record.levelCount <= 0) {
        return 0;
    }
    int32_t total = 0;
    for (int32_t k = 0; k < record.levelCount && k < MENU_MAX_LEVELS; ++k) {
        total += record.stars[k];
    }
    return static_cast<int32_t>(static_cast<double>(total) / (record.levelCount * 5) * 100.0);
}

POINT RingMarkerCentre(int32_t percent, int32_t cx, int32_t cy, int32_t r)
{
    const double a = percent * 0.062831853;
    const double s = std::fabs(std::sin(a)) * r;
    POINT p;
    // sin is near 0 at 50 percent, so the switch of side there causes no jump; 25 gives cx + r and
    // 75 gives cx - r.
    p.x = percent < 51 ? cx + static_cast<int32_t>(s) : cx - static_cast<int32_t>(s);
    p.y = cy - static_cast<int32_t>(r * std::cos(a));
    return p;
}

int32_t ScaleMagnifierOffset(int32_t a, int32_t b, int32_t c)
{
    if (b == 0) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<double>(a) * c / b);
}

int32_t LevelRows::RowY(int32_t row, int32_t e) const
{
    int32_t y = listTop;
    for (int32_t i = 1; i <= row; ++i) {
        // Step i adds the height of row i - 1, so only rows below e shift by the taller bar. With
        // heights 20 and 50, stars 30 high and e = 1, rows 0 to 2 lie 0, 30 and 70 below listTop.
        y += i == e + 1 ? selectedRowHeight : rowHeight;
    }
    if (row == e) {
        y += (selectedRowHeight - starHeight) / 2;
    }
    return y;
}

int32_t LevelRows::RowTop(int32_t e) const
{
    return e > 0 ? listTop + e * rowHeight : listTop;
}

void LevelRows::Layout(GameDetailsRecord* r) const
{
    for (int32_t k = 0; k < MENU_MAX_LEVELS; ++k) {
        r->rowY[k] = RowY(k, r->selectedLevel);
    }
    r->highlightY = RowTop(r->selectedLevel);
}

int32_t LevelRows::Hit(const GameDetailsRecord& r, int32_t x, int32_t y) const
{
    if (r.levelCount <= 0 || x < barX || x >= barX + barWidth) {
        return -1;
    }
    int32_t top = listTop;
    for (int32_t i = 0; i < r.levelCount && i < MENU_MAX_LEVELS; ++i) {
        // Uses settled heights rather than the stored rowY, so a glide in progress does not change
        // the answer.
        const int32_t h = i == r.selectedLevel ? selectedRowHeight : rowHeight;
        if (y >= top && y < top + h) {
            return i;
        }
        top += h;
    }
    return -1;
}

int32_t LevelRows::SelectAtY(GameDetailsRecord* r, int32_t y) const
{
    const int32_t count = r->levelCount < 0 ? 0 : (r->levelCount > MENU_MAX_LEVELS ? MENU_MAX_LEVELS : r->levelCount);
    if (count == 0 || rowHeight <= 0) {
        return r->selectedLevel;
    }
    // Centres the bar on y. With listTop 100, rowHeight 20, a 50 high bar and y = 171, t is 146,
    // so q is 2 and rest is 6.
    int32_t t = y - selectedRowHeight / 2;
    const int32_t low = listTop;
    const int32_t high = listTop + rowHeight * (count - 1);
    t = t < low ? low : (t > high ? high : t);
    r->highlightY = t;
    const int32_t q = (t - listTop) / rowHeight;
    const int32_t rest = (t - listTop) % rowHeight;
    const int32_t m = ScaleMagnifierOffset(rest, rowHeight, (selectedRowHeight - starHeight) / 2);
    for (int32_t i = 0; i < count; ++i) {
        r->rowY[i] = RowY(i, q) - (i == q || i == q + 1 ? m : 0);
    }
    // The bar belongs to the nearer row. The test for the last row keeps the result inside the
    // list even when rowHeight / 2 is 0.
    const int32_t selected = rest < rowHeight / 2 || q == count - 1 ? q : q + 1;
    r->selectedLevel = selected;
    return selected;
}

namespace {

int StepToward(int32_t* value, int32_t target)
{
    if (*value == target) {
        return 0;
    }
    const int32_t d = target - *value;
    // A remainder under one step is closed at once, so the value cannot swing around its target: 7
    // pixels go as 3, 3, 1.
    if (d > -MENU_GLIDE_STEP && d < MENU_GLIDE_STEP) {
        *value = target;
    } else {
        *value += d > 0 ? MENU_GLIDE_STEP : -MENU_GLIDE_STEP;
    }
    return 1;
}

}  // namespace

int LevelRows::Glide(GameDetailsRecord* r, int32_t target) const
{
    int moved = 0;
    for (int32_t k = 0; k < MENU_MAX_LEVELS; ++k) {
        // The bitwise or has no short circuit, so each row still steps after an earlier one has
        // moved.
        moved |= StepToward(&r->rowY[k], RowY(k, target));
    }
    moved |= StepToward(&r->highlightY, RowTop(target));
    return moved;
}

void CarouselPhysics::Scroll(int32_t dx)
{
    offset += dx;
    const int32_t high = MaxOffset();
    offset = offset < 0 ? 0 : (offset > high ? high : offset);
}

void CarouselPhysics::Fling(int32_t* velocity)
{
    int32_t v = *velocity;
    if (v == 0 || pageWidth <= 0) {
        return;
    }
    // With pages 100 wide, offset 30 and velocity 10, coasting covers 46 and would land at 76. The
    // boundary is 100, so the offset jumps 24 to 54 and the coasting does the rest.
    const int32_t landing = offset + SumDecayingSteps(v);
    if (landing % pageWidth == 0) {
        return;
    }
    // The next boundary beyond the natural landing point, in the fling's direction.
    int32_t boundary = landing / pageWidth * pageWidth;
    if (v > 0 && boundary < landing) {
        boundary += pageWidth;
    } else if (v < 0 && boundary > landing) {
        boundary -= pageWidth;
    }
    const int32_t needed = boundary - offset;
    // The largest velocity (in size) whose coasting does not pass the boundary.
    while (v != 0 && (v > 0 ? SumDecayingSteps(v) > needed : SumDecayingSteps(v) < needed)) {
        v += v > 0 ? -1 : 1;
    }
    offset += needed - SumDecayingSteps(v);
    *velocity = v;
}

int32_t FindPreviousFavourite(const MenuFavourites& f, int32_t g)
{
    for (int32_t i = (g > MENU_GAME_COUNT ? MENU_GAME_COUNT : g) - 1; i >= 0; --i) {
        if (f.Is(i)) {
            return i;
        }
    }
    return -1;
}

int32_t FindNextFavourite(const MenuFavourites& f, int32_t g)
{
    for (int32_t i = (g < -1 ? -1 : g) + 1; i < MENU_GAME_COUNT; ++i) {
        if (f.Is(i)) {
            return i;
        }
    }
    return MENU_GAME_COUNT;
}
