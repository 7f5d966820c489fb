// Sprites as the form layer draws them: the stepping of every play mode, time-chosen frames, loading from the
// pack (limits, broken items, shared frames), keyed and masked drawing, the rotation cache and the dodge table.
#include <vector>

#include <gtest/gtest.h>

#include "forms/rotation_cache.h"
#include "forms/sprite.h"
#include "forms/sprite_bank.h"
#include "framework/surface.h"
#include "tests/forms/forms_fixture.h"

namespace formstest {
namespace {

// Takes sprites from packed bytes to pixels read back from a surface. Load writes a pack, opens it
// through the fixture and has the bank build the sprite; the tests then draw it and compare the
// frame, tick, finished flag or pixels with expected values. The bank is shared by all steps of a
// test and is initialised with the fixture's context, so it starts after the context exists and is
// released before it goes. RotationTest does without the bank and runs the turning functions
// directly under several frame buffer layouts.
class SpriteTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        ASSERT_EQ(bank.Init(Context()), 1);
    }
    void TearDown() override
    {
        // Must come before the base TearDown, which deletes the context the bank was initialised
        // with.
        bank.Release();
        FormsTest::TearDown();
    }
    Sprite* Load(const packw::PackWriter& writer, uint32_t id)
    {
        ResourcePack* pack = OpenPack(writer);
        Sprite* s = nullptr;
        // Null stands for a pack that did not open as well as for a refused sprite, so callers
        // assert on the pointer before using it. They never delete it.
        return pack != nullptr && bank.LoadSprite(pack, id, 0, &s, 0) == 0 ? s : nullptr;
    }
    Sprite* LoadSolid(int frames, uint32_t mode, uint32_t ticks)
    {
        packw::PackWriter w;
        w.AddSprite(SolidSprite(1, frames, mode, ticks));
        return Load(w, 1);
    }
    SpriteBank bank;
};

TEST_F(SpriteTest, StepsEveryPlayModeShowingBeforeStepping)
{
    struct Case {
        const char* what;
        uint32_t mode;
        // 1 plays the mode in its own direction; the cases use 0 and 2 to mirror it.
        DWORD forward;
        int frames;
        uint32_t ticks;
        DWORD startFrame;
        std::vector<DWORD> shown;     // the frame current before each draw
        std::vector<int> stepped;     // Draw's result
        std::vector<DWORD> finished;  // the finished flag after each draw
    };
    // In "loop, two ticks" each frame is shown for two draws, so Draw returns 1 on every second
    // one, and the flag is set on the fourth, when frame 1 goes back to 0. "once" keeps returning
    // 1 and reporting finished while it rests on its last frame. Running backward from frame 0, a
    // loop wraps at once and is finished after the first draw, whereas the ping-pong modes never
    // finish.
    const std::vector<Case> cases = {
        {"loop", 1, 1, 3, 1, 0, {0, 1, 2, 0, 1, 2}, {1, 1, 1, 1, 1, 1}, {0, 0, 1, 0, 0, 1}},
        {"loop, two ticks", 1, 1, 2, 2, 0, {0, 0, 1, 1, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 1, 0}},
        {"ticks 0 act as 1", 1, 1, 2, 0, 0, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}},
        {"once", 0, 1, 3, 1, 0, {0, 1, 2, 2}, {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"once mirrored runs down", 0, 0, 3, 1, 2, {2, 1, 0, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"once backward", 3, 1, 3, 1, 2, {2, 1, 0}, {1, 1, 1}, {0, 0, 1}},
        {"loop backward", 4, 1, 3, 1, 0, {0, 2, 1, 0}, {1, 1, 1, 1}, {1, 0, 0, 1}},
        {"loop mirrored", 1, 0, 3, 1, 0, {0, 2, 1, 0}, {1, 1, 1, 1}, {1, 0, 0, 1}},
        {"loop backward mirrored", 4, 2, 3, 1, 0, {0, 1, 2, 0}, {1, 1, 1, 1}, {0, 0, 1, 0}},
        {"ping-pong", 2, 1, 3, 1, 0, {0, 1, 2, 1, 0, 1, 2}, {1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}},
        {"ping-pong backward turns at once", 5, 1, 3, 1, 0, {0, 1, 2, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"ping-pong of one frame", 2, 1, 1, 1, 0, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"ping-pong backward of one frame", 5, 1, 1, 1, 0, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"unknown mode stands still", 6, 1, 3, 1, 1, {1, 1}, {1, 1}, {0, 0}},
    };
    auto target = MakeSurface(8, 8, BLACK);
    for (const Case& c : cases) {
        Sprite* s = LoadSolid(c.frames, c.mode, c.ticks);
        ASSERT_NE(s, nullptr) << c.what;
        s->SetFrame(c.startFrame);
        // The frame is read before Draw because Draw shows the current frame first and steps
        // afterwards. The finished flag is taken after every draw, so each expected value belongs
        // to that draw alone.
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(s->GetCurrentFrame(), c.shown[i]) << c.what << ", draw " << i + 1;
            EXPECT_EQ(s->Draw(target.get(), 0, 0, 255, 0, c.forward), c.stepped[i]) << c.what << ", draw " << i + 1;
            EXPECT_EQ(s->TakeFinished(), c.finished[i]) << c.what << ", draw " << i + 1;
        }
        // Every case loads its sprite under id 1, and repeated ids share frames. Starting the bank
        // afresh keeps the next case from getting this one's frames.
        bank.Init(Context());
    }
}

TEST_F(SpriteTest, DrawingWithoutAdvanceKeepsTickAndFrame)
{
    Sprite* s = LoadSolid(3, 1, 1);
    ASSERT_NE(s, nullptr);
    auto target = MakeSurface(4, 4, BLACK);
    // The fifth argument, 1 here, holds the sprite still: the frame is drawn, but no tick is
    // counted and the result is 0.
    EXPECT_EQ(s->Draw(target.get(), 0, 0, 255, 1, 1), 0);
    EXPECT_EQ(s->GetTick(), 0u);
    EXPECT_EQ(s->GetCurrentFrame(), 0u);
    EXPECT_EQ(Pixel(target.get(), 0, 0), IndexColour(0)) << "it still draws";
}

TEST_F(SpriteTest, SetTimeChoosesTheFrameOfATime)
{
    struct Case {
        int frames;
        uint32_t ticks;
        DWORD time;
        DWORD frame;
    };
    // The frame is time / ticks modulo the frame count: 7 / 2 is 3, and 3 modulo 3 is 0. Ticks of
    // 0 count as 1, so time 4 gives 4 modulo 3 = 1. A sprite without frames stays at 0 instead of
    // dividing by its count.
    const std::vector<Case> cases = {
        {3, 2, 7, 0}, {47, 500, 22000, 44}, {47, 500, 500, 1}, {0, 500, 1500, 0}, {3, 0, 4, 1}};
    for (const Case& c : cases) {
        Sprite* s = LoadSolid(c.frames, 1, c.ticks);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SetTime(c.time), 0);
        EXPECT_EQ(s->GetCurrentFrame(), c.frame) << c.frames << " frames at " << c.time;
        bank.Init(Context());
    }
    // The next advancing draw counts on from the time.
    Sprite* s = LoadSolid(3, 1, 2);
    auto target = MakeSurface(4, 4, BLACK);
    s->SetTime(7);
    // SetTime(7) leaves tick 7 and frame 0. This draw makes the tick 8, a multiple of 2, so the
    // frame steps to 1.
    EXPECT_EQ(s->Draw(target.get(), 0, 0, 255, 0, 1), 1);
    EXPECT_EQ(s->GetTick(), 8u);
    EXPECT_EQ(s->GetCurrentFrame(), 1u);
}

TEST_F(SpriteTest, LoadsUpTo80FramesAndRefusesBrokenItemsLeavingTheBankAsItWas)
{
    packw::PackWriter w;
    w.AddSprite(SolidSprite(80, 80, 0, 1, 1, 1));
    w.AddSprite(SolidSprite(81, 81, 0, 1, 1, 1));
    packw::Sprite truncated = SolidSprite(3, 3, 0, 1);
    packw::Bytes cut = packw::EncodeSprite(truncated);
    // Removes the last frame's empty mask length word and one byte of its image. AddItem then
    // stores the shortened body with a matching length, so the pack can read the item and the
    // refusal has to come from parsing the sprite.
    cut.resize(cut.size() - 5);
    w.AddItem(3, cut);
    packw::Sprite undecodable = SolidSprite(4, 3, 0, 1);
    // The broken image is the last of three, so two good frames come before it and must leave
    // nothing behind in the bank.
    undecodable.frames[2].image = packw::Bytes(20, 0x42);
    w.AddSprite(undecodable);
    packw::Sprite badMask = SolidSprite(5, 2, 0, 1);
    badMask.frames[1].mask = packw::Bytes{1, 2, 3};
    w.AddSprite(badMask);
    ResourcePack* pack = OpenPack(w);
    ASSERT_NE(pack, nullptr);

    Sprite* s = nullptr;
    ASSERT_EQ(bank.LoadSprite(pack, 80, 0, &s, 0), 0);
    EXPECT_EQ(s->GetFrameCount(), 80u);
    // Counted after the successful load, so any base left over from a refused sprite would show as
    // a difference.
    const DWORD before = bank.GetBaseCount();
    // 81 has one frame too many, 3 is cut short, 4 has a bad image, 5 has a bad mask, and 99 is
    // not in the pack.
    for (uint32_t id : {81u, 3u, 4u, 5u, 99u}) {
        Sprite* none = nullptr;
        EXPECT_EQ(bank.LoadSprite(pack, id, 0, &none, 0), E_FAIL) << id;
        EXPECT_EQ(none, nullptr) << id;
    }
    EXPECT_EQ(bank.GetBaseCount(), before);
    EXPECT_EQ(bank.GetInstanceCount(), 0u);
}

TEST_F(SpriteTest, RepeatedIdsShareFramesAndStepApart)
{
    packw::PackWriter w;
    packw::Sprite sprite = SolidSprite(7, 2, 1, 1);
    sprite.frames[1].image = SolidImage(3, 1, IndexColour(1));  // the last frame's size stands
    w.AddSprite(sprite);
    ResourcePack* pack = OpenPack(w);
    Sprite* a = nullptr;
    Sprite* b = nullptr;
    ASSERT_EQ(bank.LoadSprite(pack, 7, 0, &a, 0), 0);
    ASSERT_EQ(bank.LoadSprite(pack, 7, 0, &b, 0), 0);
    ASSERT_NE(a, b);
    // Equal pointers show that the frames are shared, while the sprites themselves are separate
    // objects with their own current frame.
    EXPECT_EQ(a->GetCurrentImage(), b->GetCurrentImage());
    EXPECT_EQ(a->GetDrawnWidth(), 3);
    EXPECT_EQ(a->GetDrawnHeight(), 1);
    auto target = MakeSurface(4, 4, BLACK);
    a->Draw(target.get(), 0, 0, 255, 0, 1);
    EXPECT_EQ(a->GetCurrentFrame(), 1u);
    EXPECT_EQ(b->GetCurrentFrame(), 0u);
    // No fixed cap: a screen reloaded many times in one series keeps getting its sprites.
    for (int i = 0; i < 1100; ++i) {
        Sprite* again = nullptr;
        ASSERT_EQ(bank.LoadSprite(pack, 7, 0, &again, 0), 0) << i;
    }
    // More than 1100 loads of one id still count as a single base.
    EXPECT_EQ(bank.GetBaseCount(), 1u);
}

TEST_F(SpriteTest, DrawsKeyedFramesAndMaskedFrames)
{
    packw::PackWriter w;
    packw::Sprite keyed;
    keyed.id = 1;
    keyed.frames.push_back({Image(3, 1, {RED, MAGENTA, GREEN}), {}});
    w.AddSprite(keyed);
    packw::Sprite masked;
    masked.id = 2;
    // Both sprites have the same image, so any difference in drawing comes from the mask. Its
    // black, white and grey pixels cover keep, replace and blend.
    masked.frames.push_back({Image(3, 1, {RED, MAGENTA, GREEN}), Image(3, 1, {BLACK, WHITE, 0x808080})});
    w.AddSprite(masked);
    ResourcePack* pack = OpenPack(w);
    Sprite* k = nullptr;
    Sprite* m = nullptr;
    ASSERT_EQ(bank.LoadSprite(pack, 1, 0, &k, 0), 0);
    ASSERT_EQ(bank.LoadSprite(pack, 2, 0, &m, 0), 0);
    ASSERT_NE(m->GetCurrentMask(), nullptr);
    EXPECT_EQ(k->GetCurrentMask(), nullptr);

    auto target = MakeSurface(3, 1, BLUE);
    k->Draw(target.get(), 0, 0, 255, 1, 1);
    EXPECT_EQ(Pixel(target.get(), 0, 0), RED);
    EXPECT_EQ(Pixel(target.get(), 1, 0), BLUE) << "the key colour is skipped";
    EXPECT_EQ(Pixel(target.get(), 2, 0), GREEN);

    // Each draw needs a fresh background, because the one before has left its pixels on the
    // target.
    Fill(target.get(), BLUE);
    k->Draw(target.get(), 0, 0, 128, 1, 1);
    // Full red and full blue are each 31 in five bits. Half of that, rounded down, is 15, which
    // reads back as 15 * 8 = 0x78 in both channels.
    EXPECT_EQ(Pixel(target.get(), 0, 0), 0x780078u) << "an exact half blend of red and blue";

    Fill(target.get(), BLUE);
    k->Draw(target.get(), 0, 0, 0, 1, 1);
    EXPECT_EQ(Pixel(target.get(), 0, 0), BLUE) << "opacity 0 draws nothing";

    Fill(target.get(), BLUE);
    m->Draw(target.get(), 0, 0, 255, 1, 1);
    EXPECT_EQ(Pixel(target.get(), 0, 0), BLUE) << "a black mask pixel keeps the target";
    EXPECT_EQ(Pixel(target.get(), 1, 0), MAGENTA_READ) << "a white mask pixel draws even the key colour";
    // Grey must give a blend, so the test only requires a colour different from both the sprite's
    // and the target's.
    const COLORREF mid = Pixel(target.get(), 2, 0);
    EXPECT_NE(mid, GREEN);
    EXPECT_NE(mid, BLUE);
}

// 2 x 3 source with distinct pixels; (x, y) -> IndexColour(y * 2 + x).
class RotationTest : public FormsTest, public ::testing::WithParamInterface<std::pair<LONG, LONG>> {
protected:
    // FormsTest::SetUp calls this through the virtual function, so the parameter is in the display
    // state before the test makes its surfaces.
    void Pitches(LONG* cbx, LONG* cby) const override
    {
        *cbx = GetParam().first;
        *cby = GetParam().second;
    }
};

TEST_P(RotationTest, QuarterTurnsMovePixelsAsOnTheScreen)
{
    std::vector<COLORREF> pixels;
    for (int i = 0; i < 6; ++i) {
        pixels.push_back(IndexColour(i));
    }
    Surface source(Context());
    packw::Bytes bmp = Image(2, 3, pixels);
    ASSERT_EQ(source.CreateFromImage(SURFACE_SYSTEM_MEMORY, bmp.data(), uint32_t(bmp.size())), 0);
    struct Case {
        DWORD turns;
        int width, height;
        // target (tx, ty) of source (x, y)
        int (*tx)(int x, int y);
        int (*ty)(int x, int y);
    };
    // Turns are clockwise, and odd ones swap width and height. With one turn, the source's top
    // left (0, 0) goes to (2, 0), the top right of the 3 x 2 target; with two turns it goes to (1,
    // 2), and with three to (0, 1).
    const Case cases[] = {
        {1, 3, 2, [](int, int y) { return 2 - y; }, [](int x, int) { return x; }},
        {2, 2, 3, [](int x, int) { return 1 - x; }, [](int, int y) { return 2 - y; }},
        {3, 3, 2, [](int, int y) { return y; }, [](int x, int) { return 1 - x; }},
    };
    for (const Case& c : cases) {
        Surface target(Context());
        ASSERT_EQ(target.Create(SURFACE_SYSTEM_MEMORY, c.width, c.height), 0);
        HRESULT hr = c.turns == 1   ? RotateSurface90(&target, &source)
                     : c.turns == 2 ? RotateSurface180(&target, &source)
                                    : RotateSurface270(&target, &source);
        ASSERT_EQ(hr, 0);
        // The loops run over the source. Its six pixels map to six different target positions, so
        // the whole target is checked.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(Pixel(&target, c.tx(x, y), c.ty(x, y)), IndexColour(y * 2 + x))
                    << c.turns << " turns, source " << x << "," << y;
            }
        }
    }
}

// Rows of the frame buffer, and columns running the other way, so physical and logical indexing differ.
INSTANTIATE_TEST_SUITE_P(Layouts, RotationTest,
                         ::testing::Values(std::make_pair(2, 480), std::make_pair(-640, 2), std::make_pair(-2, -480)));

TEST_F(SpriteTest, RotationCacheKeepsTurnedFramesUntilTheirSlotComesRoundAgain)
{
    RotationCache* cache = bank.GetRotationCache();
    ASSERT_NE(cache, nullptr);
    std::vector<std::unique_ptr<Surface>> sources;
    for (int i = 0; i < 49; ++i) {
        // All sources stay alive to the end of the test, so no two of them can have the same
        // address.
        sources.push_back(MakeSurface(2, 3, IndexColour(i % 8)));
    }
    Surface* mask = nullptr;
    Surface* first = nullptr;
    ASSERT_EQ(cache->GetRotated(&first, &mask, sources[0].get(), nullptr, 1), 0);
    EXPECT_EQ(first->GetWidth(), 3);
    EXPECT_EQ(mask, first) << "no mask: the image stands for it";
    Surface* again = nullptr;
    ASSERT_EQ(cache->GetRotated(&again, &mask, sources[0].get(), nullptr, 1), 0);
    EXPECT_EQ(again, first);
    // Source 0 already has a slot. Sources 1 to 47 fill the others, and source 48 comes round to
    // slot 0 and displaces it.
    for (int i = 1; i < 49; ++i) {
        Surface* out = nullptr;
        ASSERT_EQ(cache->GetRotated(&out, &mask, sources[size_t(i)].get(), nullptr, 1), 0);
    }
    // Slot 0 now holds the 49th source: the first one is turned again, into the next slot.
    Surface* turnedAgain = nullptr;
    ASSERT_EQ(cache->GetRotated(&turnedAgain, &mask, sources[0].get(), nullptr, 1), 0);
    EXPECT_NE(turnedAgain, first);
    // A mask of its own size is turned into a surface of that size.
    auto bigMask = MakeSurface(4, 5, WHITE);
    Surface* image = nullptr;
    ASSERT_EQ(cache->GetRotated(&image, &mask, sources[1].get(), bigMask.get(), 2), 0);
    // A half turn keeps width and height, so the mask stays 4 x 5 even though its image is 2 x 3.
    EXPECT_EQ(mask->GetWidth(), 4);
    EXPECT_EQ(mask->GetHeight(), 5);
}

TEST_F(SpriteTest, DodgeTableSpotValues)
{
    const BYTE* t = bank.GetDodgeTable();
    ASSERT_NE(t, nullptr);
    struct Case {
        int background, sprite, result;
    };
    // The values agree with background * 256 / (255 - sprite), rounded down and capped at 255. For
    // 100 and 127 that is 25600 / 128 = 200; for 200 and 128 it is 51200 / 127 = 403, capped to
    // 255. A sprite value of 255 would make the divisor 0, and the expected entry for background
    // 17 is 255.
    for (const Case& c :
         {Case{17, 255, 255}, Case{0, 200, 0}, Case{100, 0, 100}, Case{200, 128, 255}, Case{100, 127, 200}}) {
        // The background selects a row of 256 entries and the sprite value the entry within it;
        // swapping them would read a different result.
        EXPECT_EQ(t[c.background * 256 + c.sprite], c.result) << c.background << "," << c.sprite;
    }
}

}  // namespace
}  // namespace formstest
