// The help of ButtonErase and ButtonPress as the help box lays it out on every display: the box wraps the text
// itself, so a line may end early only where a sentence or a paragraph ends.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "framework/bitmap_font.h"
#include "platform/window.h"
#include "tests/support/play_game.h"

namespace {

// Opens the help of both games on six display profiles and checks that the box filled each line
// before it broke it. For every pair of neighbouring lines on a page, either the upper one ends a
// sentence or a paragraph, or the first word of the lower one must be too wide to have fitted
// behind it. Widths come from the font in the text box's shared layout, the same layout that gives
// the limit.
constexpr std::array<int32_t, 2> GAMES = {30, 31};
constexpr std::array<const char*, 6> PROFILES = {"pocketpc-240x320", "pocketpc-320x240", "pocketpc-320x320",
                                                 "vga-480x640",      "wqvga-240x400",    "wvga-480x800"};

// Gives -1 when there is no font or measuring fails. The limit is asserted to be above 0, so a
// failed measurement fails the comparison instead of passing unnoticed.
int32_t Width(const std::u16string& text)
{
    int32_t width = 0;
    const TextBoxLayout& layout = TextBox::GetLayout();
    if (!layout.font || FAILED(layout.font->MeasureText(text.c_str(), &width))) {
        return -1;
    }
    return width;
}

// Trailing spaces are ignored, and an empty or blank line counts as an end because it separates
// paragraphs.
bool EndsSentence(const std::u16string& line)
{
    const size_t last = line.find_last_not_of(u' ');
    if (last == std::u16string::npos) {
        return true;
    }
    const char16_t c = line[last];
    return c == u'.' || c == u'?' || c == u'!' || c == u':';
}

// Empty for a blank line, which the caller takes as a paragraph break and skips.
std::u16string FirstWord(const std::u16string& line)
{
    const size_t start = line.find_first_not_of(u' ');
    if (start == std::u16string::npos) {
        return std::u16string();
    }
    const size_t end = line.find(u' ', start);
    return line.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

TEST(ButtonSymbolHelpTest, LinesEndEarlyOnlyWhereASentenceEnds)
{
    for (const char* profile : PROFILES) {
        for (int32_t gameIndex : GAMES) {
            SCOPED_TRACE(std::string(profile) + ", game " + std::to_string(gameIndex));
            harness::PlayGameOptions options;
            options.profile = profile;
            harness::PlayGame game(options);
            ASSERT_TRUE(game.Ready());
            game.Step();
            game.App().StartPlan(0, gameIndex, 0);
            ASSERT_TRUE(game.StepUntil([&] { return game.Controller().IsHelpOpen() != 0; }, 200));
            const TextBoxLayout& layout = TextBox::GetLayout();
            const int32_t limit = layout.innerWidth + 2 * layout.cornerMargin;
            ASSERT_GT(limit, 0);
            int pages = 0;
            // The bound of 16 turns keeps a help that never closes from hanging the test; the
            // check after the loop then fails.
            for (int turn = 0; turn < 16 && game.Controller().IsHelpOpen(); ++turn) {
                const std::vector<std::u16string> lines = game.HelpLines();
                ASSERT_FALSE(lines.empty());
                ++pages;
                // Stops one line short, so the last line of a page is never compared with the next
                // page.
                for (size_t i = 0; i + 1 < lines.size(); ++i) {
                    const std::u16string next = FirstWord(lines[i + 1]);
                    if (EndsSentence(lines[i]) || next.empty()) {
                        continue;
                    }
                    // The box broke here on its own only when the next word did not fit.
                    EXPECT_GT(Width(lines[i] + u" " + next), limit)
                        << "page " << pages << ", line " << i + 1 << " ends early before \""
                        << std::string(next.begin(), next.end()) << "\"";
                }
                game.Key(VK_RETURN);
                game.Step(2);
            }
            EXPECT_GE(pages, 2);
            EXPECT_FALSE(game.Controller().IsHelpOpen());
        }
    }
}

}  // namespace
