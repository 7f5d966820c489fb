// The help pages of a running exercise as the box wraps them: every page the text marks fits the box and opens a
// page of its own, and a line that the same paragraph goes on from holds more than one word, so no word stands
// alone where a fixed line break met the box's own wrap.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/play_controller.h"
#include "app/text_box.h"
#include "forms/form_manager.h"
#include "tests/support/exercise_harness.h"

// Opens the help with the help button, as a player asks for the rules during a series, and checks its pages.
inline void CheckHelpPages(harness::ExerciseGame& game)
{
    ControlRect helpButton{};
    ASSERT_EQ(game.Forms().GetControlRect(game.Controller().GetGameScreenForm(), PLAY_HELP_HIT, &helpButton), 1);
    game.TapAt(helpButton.x + helpButton.width / 2, helpButton.y + helpButton.height / 2);
    ASSERT_TRUE(game.Controller().IsHelpOpen());
    const TextBoxLayout& layout = TextBox::GetLayout();
    ASSERT_GT(layout.lineCount, 0);
    const auto lineText = [&layout](int32_t j) {
        const WCHAR* line = layout.lines[static_cast<size_t>(j)].get();
        std::u16string text = line != nullptr ? line : u"";
        const size_t first = text.find_first_not_of(u' ');
        const size_t last = text.find_last_not_of(u' ');
        return first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
    };
    // Each marked page opens with its own first words.
    std::vector<std::u16string> pageStarts;
    for (int32_t page = 0; page < layout.pageCount; ++page) {
        const int32_t first = layout.firstLine[static_cast<size_t>(page)];
        pageStarts.push_back(first < layout.lineCount ? lineText(first) : std::u16string());
    }
    const std::u16string help = game.SectionText("Help_a");
    EXPECT_EQ(layout.pageCount, 1 + std::count(help.begin(), help.end(), u'#')) << "a marked page overflows the box";
    for (size_t mark = help.find(u'#'); mark != std::u16string::npos; mark = help.find(u'#', mark + 1)) {
        const size_t from = help.find_first_not_of(u" ^\n", mark + 1);
        if (from == std::u16string::npos) {
            continue;
        }
        const std::u16string opening = help.substr(from, std::min<size_t>(12, help.find_first_of(u"#^", from) - from));
        const bool opens = std::any_of(pageStarts.begin(), pageStarts.end(), [&opening](const std::u16string& start) {
            return start.compare(0, opening.size(), opening) == 0;
        });
        EXPECT_TRUE(opens) << "no page opens with \"" << harness::Narrow(opening) << "\"";
    }
    for (int32_t page = 0; page < layout.pageCount; ++page) {
        const int32_t end = std::min(layout.firstLine[static_cast<size_t>(page) + 1], layout.lineCount);
        for (int32_t j = layout.firstLine[static_cast<size_t>(page)]; j + 1 < end; ++j) {
            const std::u16string line = lineText(j);
            if (!line.empty() && !lineText(j + 1).empty()) {
                EXPECT_TRUE(line.find(u' ') != std::u16string::npos)
                    << "page " << page + 1 << ": \"" << harness::Narrow(line) << "\" alone before \""
                    << harness::Narrow(lineText(j + 1)) << "\"";
            }
        }
    }
}
