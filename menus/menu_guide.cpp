// The guide box in plain code: wrap, box size and place, the result key and the shake.
#include "menus/menu_guide.h"

#include "platform/crt.h"

namespace {

// Breaks a text into the lines of a box, sizes and centres that box, and builds the text key for a
// result. Set clears the old state, gathers one word at a time and hands it to Append, which adds
// it to the current line. The box height follows from the final line count, so it is worked out
// after the wrap.
size_t Length(const WCHAR* s)
{
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

void Append(std::array<WCHAR, MENU_GUIDE_LINE_SIZE>& line, const WCHAR* word, bool blank)
{
    size_t n = Length(line.data());
    // Keeps one place free for the terminator; characters that do not fit are dropped.
    for (size_t i = 0; word[i] != 0 && n + 1 < line.size(); ++i) {
        line[n++] = word[i];
    }
    if (blank && n + 1 < line.size()) {
        line[n++] = u' ';
    }
    line[n] = 0;
}

}  // namespace

void GuideText::Clear()
{
    for (auto& line : lines) {
        line[0] = 0;
    }
    lineCount = 0;
    boxHeight = 0;
    boxY = 0;
}

void GuideText::Set(const WCHAR* text, GuideMeasure measure, const void* context, int32_t boxWidth, int32_t cw,
                    int32_t ch, int32_t fontHeight, int32_t pageHeight)
{
    Clear();
    if (text == nullptr) {
        text = u"";
    }
    const int32_t room = boxWidth - 2 * cw;
    int32_t line = 0;
    WCHAR word[MENU_GUIDE_WORD_SIZE] = {};
    int32_t wordLength = 0;
    // The loop has no end test because the terminator must pass through the body as a separator,
    // or the last word would be lost.
    for (size_t i = 0;; ++i) {
        const WCHAR c = text[i];
        if (c != 0 && c != u' ' && c != u'\n') {
            if (wordLength + 1 < MENU_GUIDE_WORD_SIZE) {
                word[wordLength++] = c;
                word[wordLength] = 0;
            }
            continue;
        }
        if (room > 0 && line < MENU_GUIDE_LINES) {
            if (c == u'\n') {
                Append(lines[line], word, false);
                ++line;
            } else {
                // The line's width includes the blank after its last word. Without a measure both
                // widths are 0, so lines break at newlines only.
                const int32_t w1 = lines[line][0] != 0 && measure != nullptr ? measure(context, lines[line].data()) : 0;
                const int32_t w2 = measure != nullptr ? measure(context, word) : 0;
                if (room < w1 + w2) {
                    ++line;
                }
                // Checked again because the wrap may just have used up the last line; later words
                // are then read but not stored.
                if (line < MENU_GUIDE_LINES) {
                    Append(lines[line], word, true);
                }
            }
        }
        wordLength = 0;
        word[0] = 0;
        if (c == 0) {
            break;
        }
    }
    // Leaves the zeros from Clear, so a box with no room for text has no lines and no height.
    if (room <= 0) {
        return;
    }
    lineCount = line + 1 > MENU_GUIDE_LINES ? MENU_GUIDE_LINES : line + 1;
    // With a font height of 20, 3 lines and ch = 16 this is 54 + 4 + 16 + 2 = 76, which puts the
    // box at y = 202 on a page of 480.
    boxHeight = (fontHeight - 2) * lineCount + ch / 4 + ch + 2;
    boxY = (pageHeight - boxHeight) / 2;
}

const char* ResultGuideKey(int32_t stars, int32_t correct, char* out, size_t size)
{
    int32_t answer = -1;
    if (stars == 5) {
        answer = 5;
    } else if (stars >= 1 && stars <= 4 && correct >= 5 + stars && correct <= 10) {
        answer = correct - 5;
    } else if (stars == 0 && correct >= 0 && correct <= 5) {
        answer = 0;
    } else if (stars == 0 && correct >= 6 && correct <= 10) {
        answer = correct - 5;
    }
    // The key takes 22 characters with its terminator, so 32 is enough. Combinations outside the
    // table return null and leave out untouched.
    if (answer < 0 || out == nullptr || size < 32) {
        return nullptr;
    }
    const char digits[] = "0123456789";
    const char* head = "GuideTextStar";
    size_t n = 0;
    for (; head[n] != 0; ++n) {
        out[n] = head[n];
    }
    out[n++] = digits[stars];
    for (const char* p = "Answer"; *p != 0; ++p) {
        out[n++] = *p;
    }
    out[n++] = digits[answer];
    out[n] = 0;
    return out;
}

int32_t GuideShake(int32_t frame)
{
    static const int32_t shake[4] = {2, -2, 1, -1};
    // Other frames give 0, so a frame counter may run past the end of the shake.
    return frame >= 0 && frame < 4 ? shake[frame] : 0;
}
