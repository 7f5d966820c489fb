// The letter, colour-word and button symbol exercises on the screen and on broken data: their questions on every
// display variant (saved as PNG), the places against the panel and the play area, forms without controls, steady
// frames without heap allocations, ButtonErase's activations, ColouredLetter2 on a form of its own, and the help
// pages as the box wraps them.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/module_table.h"
#include "app/pack_lint_table.h"
#include "app/play_controller.h"
#include "app/trainer_app.h"
#include "forms/control_widget.h"
#include "forms/form_manager.h"
#include "forms/form_table.h"
#include "framework/display.h"
#include "modules/button_symbol_modules.h"
#include "modules/game_module.h"
#include "modules/letter_modules.h"
#include "platform/device/testing.h"
#include "platform/window.h"
#include "tests/modules/press_play_helpers.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/harness.h"
#include "tests/support/play_game.h"

// The address sanitizer's allocator calls hooks on every allocation, operator new included.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#define LETTER_TESTS_COUNT_ALLOCATIONS 1
#endif

namespace {

using press_play::Variant;

constexpr int32_t GAME_ERASE = 30;
constexpr int32_t GAME_PRESS = 31;
constexpr int32_t GAME_COLOURED = 33;
constexpr int32_t GAME_ALPHABETIC = 35;

struct Shown {
    int32_t gameIndex;
    int32_t level;
    const char* name;
    std::vector<LONG> places;  // the controls that show the question
};

const std::vector<Shown>& Questions()
{
    static const std::vector<Shown> shown = {
        {GAME_ALPHABETIC, 4, "alphabetic-order", {2, 3, 4, 5}}, {GAME_COLOURED, 2, "coloured-letter-2", {0, 1, 2, 3}},
        {GAME_COLOURED, 5, "coloured-letter-5", {0, 1, 2, 3}},  {GAME_ERASE, 5, "button-erase-5", {}},
        {GAME_PRESS, 3, "button-press-3", {0, 1, 2, 3}},        {GAME_PRESS, 0, "button-press-0", {4}},
    };
    return shown;
}

class LetterScreensTest : public ::testing::TestWithParam<Variant> {};

// Each question through the real display: the panel's slide, the question, the answered frame. The places lie in
// the play area; ButtonPress's figure, which the panel stays over, lies below the panel's fully-in place.
TEST_P(LetterScreensTest, EachExerciseAsksOnTheScreen)
{
    const std::string folder = std::string(MINDSPRINT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    for (const Shown& e : Questions()) {
        SCOPED_TRACE(e.name);
        harness::ExerciseGame game(9, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(e.gameIndex, e.level));
        const LONG gameForm = game.Controller().GetGameScreenForm();
        ControlRect area{};
        ASSERT_EQ(game.Controller().GetPlayAreaRect(&area), 1);
        for (int i = 0; i < 40 && game.Controller().IsPanelShown() == 0; ++i) {
            game.Step();
        }
        ASSERT_EQ(game.Controller().IsPanelShown(), 1);
        ControlRect panel{};
        ASSERT_EQ(game.Forms().GetControlRect(gameForm, PLAY_PANEL, &panel), 1);
        const std::string base = folder + "/" + e.name + "-" + GetParam().profile;
        EXPECT_TRUE(game.SavePng(base + "-panel.png"));
        for (LONG place : e.places) {
            const harness::ShownControl c = game.Control(place);
            EXPECT_TRUE(c.visible || e.gameIndex == GAME_PRESS) << "control " << place;
            EXPECT_GE(c.rect.x, area.x) << "control " << place;
            EXPECT_LE(c.rect.x + c.rect.width, area.x + area.width) << "control " << place;
            EXPECT_LE(c.rect.y + c.rect.height, area.y + area.height) << "control " << place;
            EXPECT_GE(c.rect.y, panel.y + panel.height) << "control " << place << " lies under the panel";
        }
        game.Step(69, false);
        game.Step();
        ASSERT_TRUE(game.IsAsking());
        EXPECT_TRUE(game.SavePng(base + ".png"));
        game.Answer(1);
        EXPECT_TRUE(game.SavePng(base + "-answered.png"));
    }
}

// The answer symbols, arrows and the longest colour word fit the answer buttons.
TEST_P(LetterScreensTest, TheAnswerTextsFitTheirButtons)
{
    for (int32_t gameIndex : {GAME_ALPHABETIC, GAME_COLOURED, GAME_ERASE, GAME_PRESS}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex));
        harness::ExerciseGame game(3, GetParam().profile);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, gameIndex == GAME_COLOURED ? 2 : 0));
        const LONG gameForm = game.Controller().GetGameScreenForm();
        for (LONG text :
             {PLAY_ANSWER_TEXT_TOP, PLAY_ANSWER_TEXT_LEFT, PLAY_ANSWER_TEXT_RIGHT, PLAY_ANSWER_TEXT_BOTTOM}) {
            ControlRect button{};
            ASSERT_EQ(game.Forms().GetControlRect(gameForm, text, &button), 1);
            const ControlWidget* widget = game.Forms().GetTable()->FindWidget(gameForm, text);
            ASSERT_NE(widget, nullptr);
            if (widget->GetKind() == WIDGET_KIND_GLYPH_TEXT) {
                GlyphTextLayout layout;
                ASSERT_TRUE(widget->MeasureGlyphText(&layout));
                EXPECT_LE(layout.width, button.width);
                EXPECT_LE(layout.height, button.height);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, LetterScreensTest, ::testing::ValuesIn(press_play::VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             return "variant" + std::to_string(param.param.variant);
                         });

// The help box that opens a series is closed as a player does, a key a page.
void CloseHelpBox(harness::PlayGame& game)
{
    for (int i = 0; i < 64 && game.Controller().IsHelpOpen(); ++i) {
        game.Key(VK_RETURN);
        game.Step(1);
    }
}

int32_t PlaceOfLevel(PlayController& host, int32_t gameIndex, int32_t level)
{
    int32_t place = 0;
    for (int32_t l = 0; l < level; ++l) {
        place += host.IsLevelAvailable(gameIndex, l) ? 1 : 0;
    }
    return place;
}

// The module forms with no controls at all: every exercise still asks, draws and takes answers to the end of a
// series, and the pack lint refuses such a pack.
TEST(LetterBadPackTest, ExercisesOnFormsWithoutControlsPlayASeries)
{
    const std::set<uint32_t> offsets = {0x160, 0x180, 0x230, 0x240};
    auto emptied = [&](uint32_t id) {
        return id >= MODULE_FORM_BASE && offsets.count((id - MODULE_FORM_BASE) & ~0xFu) != 0;
    };
    harness::PlayGameOptions options;
    options.prepare = [&](const harness::TempFolder& folder) {
        const std::string pack = folder.File("MindSprint.dat");
        ASSERT_TRUE(harness::RewritePack(harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
                                         [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                                             if (emptied(id)) {
                                                 controls.clear();
                                             }
                                         }));
        ASSERT_EQ(rename((pack + ".new").c_str(), pack.c_str()), 0);
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    PlayController& host = game.Controller();
    FormTable* table = game.Forms().GetTable();
    int refused = 0;
    for (const PackLintForm& form : PACK_LINT_FORMS) {
        if (!emptied(form.base)) {
            continue;
        }
        ASSERT_EQ(table->LoadForm(static_cast<LONG>(form.base + 1)), 0);
        EXPECT_LT(table->FindControl(table->FindForm(static_cast<LONG>(form.base + 1)), form.controls[0].control), 0)
            << form.name;
        table->UnloadForm(static_cast<LONG>(form.base + 1));
        ++refused;
    }
    EXPECT_EQ(refused, 4);
    const std::array<std::pair<int32_t, int32_t>, 6> plays = {
        {{GAME_ALPHABETIC, 5}, {GAME_COLOURED, 6}, {GAME_ERASE, 5}, {GAME_ERASE, 9}, {GAME_PRESS, 3}, {GAME_PRESS, 0}}};
    constexpr std::array<int, 4> KEYS = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN};
    for (const auto& [gameIndex, level] : plays) {
        SCOPED_TRACE("game " + std::to_string(gameIndex) + " level " + std::to_string(level));
        game.App().StartPlan(0, gameIndex, PlaceOfLevel(host, gameIndex, level));
        CloseHelpBox(game);
        ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
        GameModule* module = host.GetModule(gameIndex);
        ASSERT_NE(module, nullptr);
        for (int q = 0; q < 10; ++q) {
            ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600)) << q;
            // Keys in turn until the question is decided: at most one press per symbol and four more.
            for (int press = 0; press < 40 && module->GetState() == MODULE_STATE_ASKING; ++press) {
                game.Key(KEYS[static_cast<size_t>((q + press) % 4)]);
                game.Step();
            }
            ASSERT_EQ(module->GetState(), MODULE_STATE_ANSWERED) << q;
        }
        EXPECT_TRUE(game.StepUntil([&] { return game.App().GetMode() != APP_MODE_PLAY; }, 200));
    }
}

// ButtonErase's lists are its own: Deactivate before any Activate, two Activates in a row, a moving question and
// every symbol erased, then Deactivate twice.
TEST(ButtonEraseLifecycleTest, ActivationsInAnyOrderKeepTheListsSound)
{
    ButtonEraseModule module(nullptr, MODULE_FORM_BASE + 0x181);
    EXPECT_EQ(module.Deactivate(), 0);
    module.Update();
    module.Activate();
    module.Activate();
    module.Update();
    // Without a host the question still counts its symbols.
    EXPECT_EQ(module.NewQuestion(9, 10), 0);
    EXPECT_EQ(module.GetSymbolCount(), 25);
    EXPECT_EQ(module.IsMoving(), 1);
    int total = 0;
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_GE(module.GetRemaining(k), 1);
        total += module.GetRemaining(k);
    }
    EXPECT_EQ(total, 25);
    module.Update();
    int presses = 0;
    for (int32_t kind = 0; kind < 4; ++kind) {
        while (module.GetRemaining(kind) > 0) {
            int32_t verdict = VERDICT_NONE;
            module.CheckAnswer(kind + 1, &verdict);
            ++presses;
            EXPECT_EQ(verdict, presses == 25 ? VERDICT_CORRECT : VERDICT_PARTIAL);
        }
    }
    EXPECT_EQ(presses, 25);
    EXPECT_EQ(module.Deactivate(), 0);
    EXPECT_EQ(module.Deactivate(), 0);
    module.Update();
}

// ButtonErase's series run one after another (each selection activates it, each leaving deactivates it): nothing
// of an earlier series moves in a later one.
TEST(ButtonEraseLifecycleTest, ASecondSeriesStartsFromNothing)
{
    harness::ExerciseGame game(19);
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ERASE, 9));
    game.Step(5);
    game.Back();
    ASSERT_TRUE(game.InMenus());
    ASSERT_NO_FATAL_FAILURE(game.Start(GAME_ERASE, 2));
    std::vector<ControlRect> before;
    for (LONG c = 2; c <= 31; ++c) {
        before.push_back(game.Control(c).rect);
    }
    game.Step(30);
    for (LONG c = 2; c <= 31; ++c) {
        const ControlRect r = game.Control(c).rect;
        EXPECT_EQ(r.x, before[static_cast<size_t>(c - 2)].x) << "symbol " << c;
        EXPECT_EQ(r.y, before[static_cast<size_t>(c - 2)].y) << "symbol " << c;
    }
}

#ifdef LETTER_TESTS_COUNT_ALLOCATIONS
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};

void OnMalloc(const volatile void*, size_t)
{
    if (countingAllocations.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    }
}

void OnFree(const volatile void*) {}
#endif

// A hundred steady frames of each exercise's question (drawn, then the play controller's frame) allocate nothing.
TEST(LetterFramesTest, SteadyFramesAllocateNothing)
{
#ifndef LETTER_TESTS_COUNT_ALLOCATIONS
    GTEST_SKIP() << "no allocator hooks in this build";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    // The hooks see an allocation made while counting.
    countingAllocations = true;
    const auto probe = std::make_unique<int>(1);
    countingAllocations = false;
    ASSERT_GE(allocationCount.load(), 1);
    for (const auto& [gameIndex, level] : std::vector<std::pair<int32_t, int32_t>>{
             {GAME_ALPHABETIC, 5}, {GAME_COLOURED, 6}, {GAME_ERASE, 5}, {GAME_ERASE, 9}, {GAME_PRESS, 4}}) {
        SCOPED_TRACE("game " + std::to_string(gameIndex) + " level " + std::to_string(level));
        harness::ExerciseGame game(29);
        ASSERT_NO_FATAL_FAILURE(game.Start(gameIndex, level));
        // Past the panel's slides.
        game.Step(80);
        ASSERT_TRUE(game.IsAsking());
        Surface* target = game.App().GetDisplay()->GetDrawSurface();
        allocationCount = 0;
        countingAllocations = true;
        for (int frame = 0; frame < 100; ++frame) {
            game.Forms().Draw(target);
            game.Controller().UpdateFrame(target);
        }
        countingAllocations = false;
        EXPECT_EQ(allocationCount.load(), 0);
        EXPECT_TRUE(game.IsAsking());
    }
#endif
}

// ColouredLetter2 on a fixture form in place of AlphabeticOrder's: for each level's questions exactly the position
// whose letter is drawn in its own colour is accepted, with the level's number of colours.
TEST(ColouredLetter2Test, OnlyTheLetterInItsOwnColourIsAccepted)
{
    std::vector<ModuleTableRow> rows(GetModuleTable().begin(), GetModuleTable().end());
    rows[GAME_ALPHABETIC] = {"ColouredLetter2", CATEGORY_ANALYSIS, 0x240, MakeModule<ColouredLetter2Module>};
    harness::PlayGameOptions options;
    options.table = rows;
    options.prepare = [&](const harness::TempFolder& folder) {
        const std::string pack = folder.File("MindSprint.dat");
        ASSERT_TRUE(harness::RewritePack(
            harness::BuiltDataFile("MindSprint.dat"), pack + ".new", nullptr,
            [&](uint32_t id, std::vector<harness::PackControl>& controls) {
                if (id != MODULE_FORM_BASE + 0x241) {
                    return;
                }
                // Four letter places, four strips of four cells (one per colour), spare rectangles, the arrows.
                controls.clear();
                const std::array<std::array<int32_t, 2>, 4> at = {{{90, 160}, {164, 120}, {16, 120}, {90, 82}}};
                for (int32_t i = 0; i < 4; ++i) {
                    controls.push_back({at[static_cast<size_t>(i)][0], at[static_cast<size_t>(i)][1], 60, 40, -1, i});
                }
                // Four distinct strips of at least four cells, so that the one a letter is drawn from shows.
                const std::array<int32_t, 4> strips = {0x01180011, 0x01180021, 0x01230011, 0x010A0011};
                for (int32_t i = 4; i < 8; ++i) {
                    controls.push_back({240, 0, 1, 1, strips[static_cast<size_t>(i - 4)], i});
                }
                for (int32_t i = 8; i < 13; ++i) {
                    controls.push_back({0, 30, 4, 4, -1, i});
                }
                controls.push_back({240, 0, 1, 1, 0x01230021, 13});
            }));
        ASSERT_EQ(rename((pack + ".new").c_str(), pack.c_str()), 0);
    };
    harness::PlayGame game(options);
    ASSERT_TRUE(game.Ready());
    PlayController& host = game.Controller();
    game.App().StartPlan(0, GAME_ALPHABETIC, 0);
    CloseHelpBox(game);
    ASSERT_EQ(game.App().GetMode(), APP_MODE_PLAY);
    GameModule* module = host.GetModule(GAME_ALPHABETIC);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return module->GetState() == MODULE_STATE_ASKING; }, 600));
    FormTable* table = game.Forms().GetTable();
    const LONG form = static_cast<LONG>(module->GetFormId());
    const Form* f = table->GetFormAt(table->FindForm(form));
    ASSERT_NE(f, nullptr);
    // The colour a letter place shows, by the strip it is drawn from: colours 0..3 are strips 6, 4, 7, 5.
    auto colourOf = [&](LONG place) {
        const ControlWidget* widget = table->FindWidget(form, place);
        constexpr std::array<LONG, 4> STRIPS = {6, 4, 7, 5};
        for (size_t i = 0; widget != nullptr && i < f->controls.size(); ++i) {
            const ControlContent& content = f->controls[i].content;
            if (content.kind == ControlContentKind::Sprite && content.sprite == widget->GetStrip()) {
                const auto at = std::find(STRIPS.begin(), STRIPS.end(), f->controls[i].controlId);
                return at != STRIPS.end() ? static_cast<int32_t>(at - STRIPS.begin()) : -1;
            }
        }
        return -1;
    };
    const std::array<const char16_t*, 4> letters = {u"G", u"Y", u"R", u"B"};
    for (int32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        for (int q = 0; q < 200; ++q) {
            module->SetState(MODULE_STATE_ANSWERED);
            ASSERT_EQ(module->HandleEvent(MODULE_EVENT_NEW_QUESTION, level, 10), 0);
            ASSERT_EQ(module->GetState(), MODULE_STATE_ASKING);
            std::set<int32_t> colours;
            int own = 0;
            for (int32_t i = 0; i < 4; ++i) {
                const ControlWidget* widget = table->FindWidget(form, COLOURED2_PLACES[static_cast<size_t>(i)]);
                ASSERT_NE(widget, nullptr);
                ASSERT_NE(widget->GetText(), nullptr);
                EXPECT_EQ(std::u16string(widget->GetText()), letters[static_cast<size_t>(i)]);
                const int32_t colour = colourOf(COLOURED2_PLACES[static_cast<size_t>(i)]);
                ASSERT_GE(colour, 0);
                colours.insert(colour);
                int32_t verdict = VERDICT_NONE;
                module->CheckAnswer(i + 1, &verdict);
                EXPECT_EQ(verdict, colour == i ? VERDICT_CORRECT : VERDICT_WRONG) << "position " << i;
                own += colour == i ? 1 : 0;
            }
            EXPECT_EQ(own, 1);
            EXPECT_EQ(static_cast<int32_t>(colours.size()), level + 1);
        }
    }
    module->SetState(MODULE_STATE_ANSWERED);
    EXPECT_EQ(module->HandleEvent(MODULE_EVENT_NEW_QUESTION, 4, 10), 1);
}

}  // namespace
