// The guide box in plain code: the word wrap into at most 20 lines, the box's height and place, the result text
// chosen by stars and correct answers, and the shake after each showing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

constexpr int32_t MENU_GUIDE_LINES = 20;
constexpr int32_t MENU_GUIDE_LINE_SIZE = 256;  // characters of one line, terminator included
constexpr int32_t MENU_GUIDE_WORD_SIZE = 128;  // a longer word is cut

// Text width in the guide font.
typedef int32_t (*GuideMeasure)(const void* context, const WCHAR* text);

struct GuideText {
    std::array<std::array<WCHAR, MENU_GUIDE_LINE_SIZE>, MENU_GUIDE_LINES> lines{};
    int32_t lineCount = 0;
    int32_t boxHeight = 0;
    int32_t boxY = 0;

    void Clear();
    // Wraps text into the lines for a box of boxWidth with corners cw x ch, in a font of fontHeight; the box is
    // centred on a page of pageHeight. A box narrower than two corners takes no text.
    void Set(const WCHAR* text, GuideMeasure measure, const void* context, int32_t boxWidth, int32_t cw, int32_t ch,
             int32_t fontHeight, int32_t pageHeight);
};

// The result text's key for stars s and correct answers c ("GuideTextStar{s}Answer{a}"), or null for a pair
// outside the table. out holds at least 32 characters.
const char* ResultGuideKey(int32_t stars, int32_t correct, char* out, size_t size);
// The vertical shake of the frame after a showing: +2, -2, +1, -1, then 0.
int32_t GuideShake(int32_t frame);
