// Every exercise's help as the help box lays it out on every display. The box wraps the text itself, so each page
// the text marks must fit the box and open a page of its own, and a line may end early only where a sentence or a
// paragraph ends: a fixed line break inside a sentence leaves a stub wherever the box wraps sooner.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "app/trainer_app.h"
#include "framework/bitmap_font.h"
#include "platform/window.h"
#include "tests/support/exercise_harness.h"
#include "tests/support/play_game.h"

namespace {

constexpr int32_t EXERCISES = 44;
constexpr std::array<const char*, 6> PROFILES = {"pocketpc-240x320", "pocketpc-320x240", "pocketpc-320x320",
                                                 "vga-480x640",      "wqvga-240x400",    "wvga-480x800"};

std::u16string Trim(const std::u16string& text)
{
    const size_t first = text.find_first_not_of(u' ');
    const size_t last = text.find_last_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
}

int32_t Width(const std::u16string& text)
{
    int32_t width = 0;
    const TextBoxLayout& layout = TextBox::GetLayout();
    if (!layout.font || FAILED(layout.font->MeasureText(text.c_str(), &width))) {
        return -1;
    }
    return width;
}

bool EndsSentence(const std::u16string& line)
{
    if (line.empty()) {
        return true;
    }
    const char16_t c = line.back();
    return c == u'.' || c == u'?' || c == u'!' || c == u':';
}

std::u16string FirstWord(const std::u16string& line)
{
    return line.substr(0, line.find(u' '));
}

// The box's lines, page by page.
std::vector<std::vector<std::u16string>> Pages()
{
    const TextBoxLayout& layout = TextBox::GetLayout();
    std::vector<std::vector<std::u16string>> pages;
    for (int32_t page = 0; page < layout.pageCount; ++page) {
        std::vector<std::u16string> lines;
        const int32_t end = std::min(layout.firstLine[static_cast<size_t>(page) + 1], layout.lineCount);
        for (int32_t j = layout.firstLine[static_cast<size_t>(page)]; j < end; ++j) {
            const WCHAR* line = layout.lines[static_cast<size_t>(j)].get();
            lines.push_back(Trim(line != nullptr ? line : u""));
        }
        pages.push_back(lines);
    }
    return pages;
}

TEST(HelpLayoutTest, EveryPageFitsAndLinesEndEarlyOnlyWhereASentenceEnds)
{
    for (const char* profile : PROFILES) {
        harness::PlayGameOptions options;
        options.profile = profile;
        harness::PlayGame game(options);
        ASSERT_TRUE(game.Ready());
        game.Step();
        for (int32_t gameIndex = 0; gameIndex < EXERCISES; ++gameIndex) {
            SCOPED_TRACE(std::string(profile) + ", game " + std::to_string(gameIndex));
            game.App().StartPlan(0, gameIndex, 0);
            ASSERT_TRUE(game.StepUntil([&] { return game.Controller().IsHelpOpen() != 0; }, 200));
            const ModuleInfo* info = game.Controller().GetModuleInfo(gameIndex);
            ASSERT_NE(info, nullptr);
            const WCHAR* text = game.App().GetText(info->key.data(), "Help_a");
            ASSERT_NE(text, nullptr);
            const std::u16string help(text);
            const TextBoxLayout& layout = TextBox::GetLayout();
            const int32_t limit = layout.innerWidth + 2 * layout.cornerMargin;
            ASSERT_GT(limit, 0);
            const std::vector<std::vector<std::u16string>> pages = Pages();

            EXPECT_EQ(static_cast<long>(pages.size()), 1 + std::count(help.begin(), help.end(), u'#'))
                << "a marked page overflows the box";
            for (size_t mark = help.find(u'#'); mark != std::u16string::npos; mark = help.find(u'#', mark + 1)) {
                const size_t from = help.find_first_not_of(u" ^\n", mark + 1);
                if (from == std::u16string::npos) {
                    continue;
                }
                const std::u16string opening = FirstWord(help.substr(from, help.find_first_of(u"#^", from) - from));
                const bool opens = std::any_of(pages.begin(), pages.end(), [&opening](const auto& lines) {
                    return !lines.empty() && FirstWord(lines.front()) == opening;
                });
                EXPECT_TRUE(opens) << "no page opens with \"" << harness::Narrow(opening) << "\"";
            }
            for (size_t page = 0; page < pages.size(); ++page) {
                const std::vector<std::u16string>& lines = pages[page];
                for (size_t i = 0; i + 1 < lines.size(); ++i) {
                    const std::u16string next = FirstWord(lines[i + 1]);
                    if (EndsSentence(lines[i]) || next.empty()) {
                        continue;
                    }
                    // The box broke here on its own only when the next word did not fit: a line it keeps is
                    // narrower than the box.
                    EXPECT_GE(Width(lines[i] + u" " + next), limit)
                        << "page " << page + 1 << ": \"" << harness::Narrow(lines[i]) << "\" ends before \""
                        << harness::Narrow(next) << "\"";
                }
            }
            game.App().EndGame(1);
            ASSERT_TRUE(game.StepUntil([&] { return game.App().GetMode() == APP_MODE_MENUS; }, 200));
        }
    }
}

}  // namespace
