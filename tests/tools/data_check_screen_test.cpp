// The built data on the screen: the example form of the default pack opened through the form manager, given texts
// in its own fonts, drawn into the real display's back buffer and presented, on each display variant's device.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forms/form_manager.h"
#include "framework/display.h"
#include "framework/graphics_context.h"
#include "framework/surface.h"
#include "platform/crt.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace {

// Draws a form from the built pack through the whole display path and inspects the pixels that
// reach the screen. For each display variant the fixture sets up a headless device, graphics
// context, display, window and form manager, in that order, as the later ones are built on the
// earlier. The test then opens the variant's form, gives two controls their fonts and texts, draws
// into the back buffer and presents it. Only after ShowFrame is the screen image read and searched
// for ink.
constexpr LONG DATA_CHECK_FORM = 0x060004F0;

using Screen = harness::DisplayVariant;

class DataCheckScreenTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override
    {
        device = std::make_unique<harness::HeadlessDevice>(GetParam().profile);
        ASSERT_TRUE(device->Ready());
        context = std::make_unique<GraphicsContext>();
        ASSERT_TRUE(context->IsValid());
        display = std::make_unique<Display>(context.get());
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"DataCheckScreen";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"DataCheckScreen", u"data check", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(display->Open(0x10, window, 0, 0, 0, 0, 16, 0), 0);
        const std::u16string pack = Utf8ToUtf16(MINDSPRINT_BINARY_DIR "/bin/MindSprint.dat");
        ASSERT_EQ(forms.Init(pack.c_str(), context.get()), 1) << "the data target builds bin/MindSprint.dat";
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so the display and window may
    // not exist yet and are checked first. The forms go before the display and the context they
    // were initialised with.
    void TearDown() override
    {
        forms.Release();
        if (display) {
            display->Close();
        }
        if (window) {
            DestroyWindow(window);
        }
        UnregisterClassW(u"DataCheckScreen", nullptr);
    }

    // Members are destroyed in reverse order of declaration, so the device, declared first,
    // outlives everything created on it.
    std::unique_ptr<harness::HeadlessDevice> device;
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Display> display;
    HWND window = nullptr;
    FormManager forms;
};

TEST_P(DataCheckScreenTest, DrawsItsBackdropTextsAndGlyphsOnTheScreen)
{
    // Each variant has its own form, numbered upwards from the base: variant 2 opens 0x060004F2.
    const LONG form = DATA_CHECK_FORM + GetParam().variant;
    ASSERT_EQ(forms.OpenForm(form), 1);
    // The game's fonts hold its 190 glyphs, codes 32 to 221.
    WCHAR glyphOrder[191];
    for (int i = 0; i < 190; ++i) {
        // Runs from 32 to 32 + 189 = 221; the extra element of the array holds the terminator.
        glyphOrder[i] = WCHAR(32 + i);
    }
    glyphOrder[190] = 0;
    forms.AddFontTextWidget(form, 7, 2, WIDGET_ALIGN_CENTRE | WIDGET_ALIGN_MIDDLE, glyphOrder);
    forms.SetControlText(form, 7, u"Data check", 0);
    // The strip's characters are listed here, and the text set next uses only characters from that
    // list.
    forms.AddGlyphTextWidget(form, 9, 10, WIDGET_ALIGN_LEFT, u"0123456789+-_.?");
    forms.SetControlText(form, 9, u"12+30-4", 0);

    Surface* target = display->GetDrawSurface();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->SetClipRect(nullptr), 0);
    forms.Draw(target);
    ASSERT_EQ(display->ShowFrame(), 0);

    int width = 0, height = 0;
    const std::vector<uint16_t> screen = harness::ScreenImage(&width, &height);
    ASSERT_EQ(screen.size(), size_t(width) * height);
    harness::SaveFrameOnFailure();

    // The backdrop covers the screen: no black hole is left where the back buffer started out.
    std::set<uint16_t> colours(screen.begin(), screen.end());
    EXPECT_GT(colours.size(), 3u);
    // Each text lands inside its control in the font's ink.
    auto inkInside = [&](LONG control) {
        ControlRect r{};
        if (forms.GetControlRect(form, control, &r) != 1) {
            // A control without a rectangle counts as no ink, so the expectations below fail
            // instead of reading stray pixels.
            return 0;
        }
        int ink = 0;
        const uint16_t white = 0xFFFF;
        // The loops stop at the screen edge and the test inside drops negative coordinates, so a
        // control partly off the screen can't index outside the image.
        for (int y = r.y; y < r.y + r.height && y < height; ++y) {
            for (int x = r.x; x < r.x + r.width && x < width; ++x) {
                if (x >= 0 && y >= 0 && screen[size_t(y) * width + x] == white) {
                    ++ink;
                }
            }
        }
        return ink;
    };
    EXPECT_GT(inkInside(7), 20) << "the title text";
    EXPECT_GT(inkInside(9), 20) << "the glyph-strip text";
}

INSTANTIATE_TEST_SUITE_P(Variants, DataCheckScreenTest, ::testing::ValuesIn(harness::DISPLAY_VARIANTS),
                         [](const ::testing::TestParamInfo<Screen>& paramInfo) {
                             // GoogleTest needs unique test names made of letters, digits and
                             // underscores, so the variant number is spelled into the name.
                             return std::string("variant") + std::to_string(paramInfo.param.variant);
                         });

}  // namespace
