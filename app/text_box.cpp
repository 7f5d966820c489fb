// The help text box: opening on its form, word wrap into lines and pages, the typewriter with its sound and the
// blinking "...", and the framed box drawn by the text area's callback.
#include "app/text_box.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "app/sound_service.h"
#include "app/trainer_app.h"
#include "forms/form_manager.h"
#include "forms/sprite.h"
#include "framework/bitmap_font.h"
#include "framework/effects.h"
#include "framework/surface.h"
#include "platform/crt.h"

namespace {

constexpr WCHAR TEXT_BOX_PAGE_MARK = u'#';
constexpr WCHAR TEXT_BOX_LINE_FEED = u'\n';
constexpr WCHAR TEXT_BOX_BLANK = u' ';
constexpr WCHAR TEXT_BOX_ICON_MARK = u'@';
constexpr const WCHAR* TEXT_BOX_MORE = u"...";
// Lines start at their position; the "..." ends at its own.
constexpr uint32_t TEXT_BOX_LINE_ALIGN = 1;
constexpr uint32_t TEXT_BOX_MORE_ALIGN = TEXT_RIGHT;

int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool Fits32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// The width of the first n characters, as the font lays them out; an empty run is 0 wide.
int32_t MeasureChars(const TextBoxLayout& record, const WCHAR* chars, int32_t n)
{
    if (n <= 0 || !record.font) {
        return 0;
    }
    std::array<WCHAR, TEXT_BOX_LINE_CHARS + 1> scratch{};
    const int32_t count = std::min(n, TEXT_BOX_LINE_CHARS);
    std::memcpy(scratch.data(), chars, static_cast<size_t>(count) * sizeof(WCHAR));
    scratch[static_cast<size_t>(count)] = 0;
    int32_t width = 0;
    if (FAILED(record.font->MeasureText(scratch.data(), &width))) {
        return 0;
    }
    return width;
}

void FreeLines(TextBoxLayout& record)
{
    for (auto& line : record.lines) {
        line.reset();
    }
    record.lineLengths.fill(0);
    record.lineCount = 0;
}

// Stores the next line; false when it cannot be allocated.
bool StoreLine(TextBoxLayout& record, const WCHAR* chars, int32_t n)
{
    if (record.lineCount >= TEXT_BOX_LINES) {
        return false;
    }
    const size_t index = static_cast<size_t>(record.lineCount);
    std::unique_ptr<WCHAR[]> line(new (std::nothrow) WCHAR[static_cast<size_t>(n) + 1]);
    if (!line) {
        return false;
    }
    if (n > 0) {
        std::memcpy(line.get(), chars, static_cast<size_t>(n) * sizeof(WCHAR));
    }
    line[static_cast<size_t>(n)] = 0;
    record.lines[index] = std::move(line);
    record.lineLengths[index] = n;
    ++record.lineCount;
    return true;
}

// Closes the page table on every way out of the wrap: a page left without lines at the end goes, the last page
// keeps its character count, and firstLine[page count] is the line count.
void FinishPages(TextBoxLayout& record, int32_t pageCharCount)
{
    if (record.pageCount > 1 && record.firstLine[static_cast<size_t>(record.pageCount - 1)] >= record.lineCount) {
        --record.pageCount;
    } else {
        record.pageCount = std::clamp(record.pageCount, 1, TEXT_BOX_LINES);
        record.pageChars[static_cast<size_t>(record.pageCount - 1)] = pageCharCount;
    }
    record.firstLine[static_cast<size_t>(record.pageCount)] = record.lineCount;
}

// The page shown, held inside the table.
int32_t CurrentPage(const TextBoxLayout& record)
{
    if (record.pageCount <= 0) {
        return 0;
    }
    return std::clamp(record.page, 0, std::min(record.pageCount, TEXT_BOX_LINES) - 1);
}

void PageLines(const TextBoxLayout& record, int32_t page, int32_t* first, int32_t* end)
{
    const size_t p = static_cast<size_t>(std::clamp(page, 0, TEXT_BOX_LINES - 1));
    *first = std::clamp(record.firstLine[p], 0, record.lineCount);
    *end = std::clamp(record.firstLine[p + 1], *first, record.lineCount);
}

int32_t PageCharacters(const TextBoxLayout& record)
{
    return record.pageCount > 0 ? record.pageChars[static_cast<size_t>(CurrentPage(record))] : 0;
}

// A piece of the frame copied with its mask; nothing when a coordinate leaves the drawing range.
void CopyPiece(Surface* target, int64_t x, int64_t y, Surface* image, Surface* mask, int64_t left, int64_t top,
               int64_t right, int64_t bottom)
{
    if (image == nullptr || mask == nullptr || right <= left || bottom <= top) {
        return;
    }
    if (!Fits32(x) || !Fits32(y) || !Fits32(left) || !Fits32(top) || !Fits32(right) || !Fits32(bottom)) {
        return;
    }
    const RECT source{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                      static_cast<LONG>(bottom)};
    target->CopyImageWithAlpha(static_cast<int32_t>(x), static_cast<int32_t>(y), image, &source, mask, &source, 0,
                               nullptr);
}

int32_t WidthOf(const Surface* surface)
{
    return surface != nullptr ? surface->GetWidth() : 0;
}

int32_t HeightOf(const Surface* surface)
{
    return surface != nullptr ? surface->GetHeight() : 0;
}

}  // namespace

void SqueezeBlanks(WCHAR* text)
{
    if (text == nullptr) {
        return;
    }
    size_t out = 0;
    for (size_t in = 0; text[in] != 0; ++in) {
        if (text[in] == TEXT_BOX_BLANK && text[in + 1] == TEXT_BOX_BLANK) {
            continue;
        }
        text[out++] = text[in];
    }
    text[out] = 0;
}

TextBoxLayout& TextBox::GetLayout()
{
    static TextBoxLayout layout;
    return layout;
}

TextBox::TextBox()
{
    ids.fill(-1);
}

TextBox::~TextBox()
{
    TextBoxLayout& record = GetLayout();
    if (record.owner == this) {
        record.font.reset();
        FreeLines(record);
        record = TextBoxLayout();
    }
}

int TextBox::Open(TrainerApp* application, FormManager* formManager, const TextBoxIds& idRecord,
                  GraphicsContext* context)
{
    TextBoxLayout& record = GetLayout();
    // A fresh record: nothing of an earlier box may be read, the page table least of all.
    record.font.reset();
    FreeLines(record);
    record = TextBoxLayout();
    record.openDelay = 0;
    ids = idRecord;
    record.app = application;
    forms = formManager;
    shown = 0;
    if (forms == nullptr) {
        return 0;
    }
    const LONG form = ids[TEXT_BOX_ID_FORM];
    if (forms->OpenForm(form) != 1) {
        return 0;
    }
    record.forms = forms;
    record.form = form;
    record.owner = this;

    // The frame pieces and the font are drawn by the callback, never by the form.
    for (int place : {TEXT_BOX_ID_TOP, TEXT_BOX_ID_BOTTOM, TEXT_BOX_ID_LEFT, TEXT_BOX_ID_RIGHT, TEXT_BOX_ID_CORNERS,
                      TEXT_BOX_ID_FONT, TEXT_BOX_ID_HIDE_AT_OPEN}) {
        forms->SetControlVisible(form, ids[static_cast<size_t>(place)], 0);
    }
    forms->SetControlDrawCallback(form, ids[TEXT_BOX_ID_TEXT_AREA], Draw);
    Show(0, 1);
    ShowText(u"", 1);
    SetIcon(1);

    // Edges and corners as the sprites hold them now; the corner strip is left at its last frame.
    const int edgePlaces[4] = {TEXT_BOX_ID_TOP, TEXT_BOX_ID_LEFT, TEXT_BOX_ID_BOTTOM, TEXT_BOX_ID_RIGHT};
    for (size_t e = 0; e < 4; ++e) {
        if (Sprite* edge = forms->GetControlContent(form, ids[static_cast<size_t>(edgePlaces[e])])) {
            record.edgeImages[e] = edge->GetCurrentImage();
            record.edgeMasks[e] = edge->GetCurrentMask();
        }
    }
    if (Sprite* corners = forms->GetControlContent(form, ids[TEXT_BOX_ID_CORNERS])) {
        for (DWORD c = 0; c < 4; ++c) {
            corners->SetFrame(c);
            record.cornerImages[c] = corners->GetCurrentImage();
            record.cornerMasks[c] = corners->GetCurrentMask();
        }
    }
    COLORREF fill = 0;
    if (Surface* right = record.edgeImages[TEXT_BOX_EDGE_RIGHT];
        right != nullptr && SUCCEEDED(right->ReadPixel(0, 0, &fill))) {
        record.fillColour = fill;
    }

    // The font is a copy of the strip's image; without one the box wraps no lines and draws nothing.
    FreeLines(record);
    Sprite* strip = forms->GetControlContent(form, ids[TEXT_BOX_ID_FONT]);
    Surface* stripImage = strip != nullptr ? strip->GetCurrentImage() : nullptr;
    record.font.reset(new (std::nothrow) BitmapFont(context));
    const WCHAR* order = application != nullptr ? application->GetGlyphTable() : nullptr;
    if (!record.font || stripImage == nullptr || FAILED(record.font->CreateCopy(stripImage)) ||
        FAILED(record.font->BuildFromStrip(order, SPRITE_KEY_COLOUR, 0, nullptr))) {
        record.font.reset();
    }
    record.lineHeight = record.font ? record.font->GetHeight() : 0;

    // The box's geometry from the text area and the pieces around it.
    ControlRect area{};
    forms->GetControlRect(form, ids[TEXT_BOX_ID_TEXT_AREA], &area);
    record.innerWidth = Clamp32(static_cast<int64_t>(area.width) - WidthOf(record.edgeImages[TEXT_BOX_EDGE_LEFT]) -
                                WidthOf(record.edgeImages[TEXT_BOX_EDGE_RIGHT]));
    record.fullInnerHeight =
        Clamp32(static_cast<int64_t>(area.height) - HeightOf(record.edgeImages[TEXT_BOX_EDGE_TOP]) -
                HeightOf(record.edgeImages[TEXT_BOX_EDGE_BOTTOM]));
    record.boxHeight = record.fullInnerHeight;
    record.boxWidth = record.innerWidth;
    record.widestLine = 0;
    const Surface* topLeft = record.cornerImages[TEXT_BOX_CORNER_TOP_LEFT];
    record.cornerMargin = WidthOf(topLeft) / 2;
    record.textOffset = HeightOf(topLeft) - 2;
    record.shrink = 2 * HeightOf(topLeft) - 8;
    // At least one line a page: the page breaks count lines modulo this.
    record.linesPerPage = record.lineHeight > 0 ? std::max(1, record.fullInnerHeight / record.lineHeight) : 1;
    record.pageCount = 0;
    record.page = 0;
    return 1;
}

void TextBox::Close()
{
    TextBoxLayout& record = GetLayout();
    if (forms != nullptr && ids[TEXT_BOX_ID_FORM] != -1) {
        forms->CloseForm(ids[TEXT_BOX_ID_FORM]);
    }
    record.font.reset();
    FreeLines(record);
    if (record.owner == this) {
        // The pieces belonged to the form's sprites.
        record.edgeImages.fill(nullptr);
        record.edgeMasks.fill(nullptr);
        record.cornerImages.fill(nullptr);
        record.cornerMasks.fill(nullptr);
        record.forms = nullptr;
        record.form = -1;
        record.owner = nullptr;
    }
    shown = 0;
}

void TextBox::Show(int32_t visible, int32_t reveal)
{
    if (forms == nullptr) {
        return;
    }
    const LONG form = ids[TEXT_BOX_ID_FORM];
    if (!visible) {
        shown = 0;
        forms->SetControlVisible(form, ids[TEXT_BOX_ID_TEXT_AREA], 0);
        forms->SetControlVisible(form, ids[TEXT_BOX_ID_HIDE_ON_SHOW], 0);
        return;
    }
    shown = 1;
    forms->SetControlVisible(form, ids[TEXT_BOX_ID_TEXT_AREA], 1);
    forms->SetControlVisible(form, ids[TEXT_BOX_ID_HIDE_ON_SHOW], 0);
    forms->BringFormToFront(form);
    TextBoxLayout& record = GetLayout();
    if (reveal) {
        record.restartReveal = 1;
    } else {
        record.restartReveal = 0;
        record.revealed = PageCharacters(record);
    }
}

int TextBox::ShowText(const WCHAR* text, int32_t fit)
{
    TextBoxLayout& record = GetLayout();
    // The typing sound of the page before ends here.
    if (record.app != nullptr) {
        record.app->StopEffects();
    }
    record.typingSound = TEXT_BOX_SOUND_IDLE;
    if (text == nullptr) {
        return 0;
    }
    if (text[0] == TEXT_BOX_ICON_MARK && text[1] >= u'1' && text[1] <= u'4') {
        SetIcon(text[1] - u'1');
        text += 2;
    } else {
        SetIcon(1);
    }
    if (record.pageCount == 0) {
        WrapText(text);
        record.page = 0;
    } else if (record.page < record.pageCount - 1) {
        // After the last page the box stays on it.
        ++record.page;
    }
    int32_t first = 0;
    int32_t end = 0;
    PageLines(record, CurrentPage(record), &first, &end);
    const int64_t n = end - first;
    const int64_t lh = record.lineHeight;
    if (n * lh < static_cast<int64_t>(record.shrink) + record.fullInnerHeight) {
        record.boxHeight = Clamp32(n < 3 ? 2 * lh : n * lh - record.shrink);
    }
    const int64_t fitted = static_cast<int64_t>(record.widestLine) - 2LL * record.cornerMargin;
    if (fit && fitted < record.innerWidth) {
        record.boxWidth = Clamp32(fitted);
    }
    record.restartReveal = 1;
    return record.page < record.pageCount - 1 ? 1 : 0;
}

int TextBox::HasMore() const
{
    const TextBoxLayout& record = GetLayout();
    return shown && record.revealed < PageCharacters(record) ? 1 : 0;
}

void TextBox::SetIcon(int32_t) {}

int TextBox::WrapText(const WCHAR* text)
{
    TextBoxLayout& record = GetLayout();
    FreeLines(record);
    record.firstLine.fill(0);
    record.pageChars.fill(0);
    record.pageCount = 1;
    record.widestLine = 0;
    // Without a font nothing can be measured: the box keeps no lines.
    if (text == nullptr || text[0] == 0 || !record.font || record.lineHeight <= 0) {
        FinishPages(record, 0);
        return 0;
    }
    const size_t length = WStrLen(text);
    std::unique_ptr<WCHAR[]> copy(new (std::nothrow) WCHAR[length + 1]);
    if (!copy) {
        FinishPages(record, 0);
        return 0;
    }
    std::memcpy(copy.get(), text, (length + 1) * sizeof(WCHAR));
    SqueezeBlanks(copy.get());
    WCHAR* chars = copy.get();

    const int64_t limit = static_cast<int64_t>(record.innerWidth) + 2LL * record.cornerMargin;
    const int32_t moreWidth = MeasureChars(record, TEXT_BOX_MORE, 3);
    const int32_t perPage = std::max(1, record.linesPerPage);
    // The line is chars[lineStart .. lineStart + lineLength - 1]: only blanks and line feeds at a line's start
    // are skipped, so a line is always one run of the copy.
    int32_t lineStart = 0;
    int32_t lineLength = 0;
    int32_t pageCharCount = 0;
    for (int32_t d = 0; chars[d] != 0; ++d) {
        const int32_t w = MeasureChars(record, chars + lineStart, lineLength);
        const WCHAR c = chars[d];
        if (c == TEXT_BOX_PAGE_MARK || c == TEXT_BOX_LINE_FEED || w > limit || lineLength >= TEXT_BOX_LINE_CHARS) {
            const int32_t pageLines =
                record.lineCount - record.firstLine[static_cast<size_t>(record.pageCount - 1)] + 1;
            const bool pageBreak = c == TEXT_BOX_PAGE_MARK || pageLines % perPage == 0;
            int32_t reserve = 0;
            if (pageBreak) {
                reserve = moreWidth;
                // Seen again after a step back, the mark must not break a second page.
                if (c == TEXT_BOX_PAGE_MARK) {
                    chars[d] = TEXT_BOX_BLANK;
                }
            }
            if (static_cast<int64_t>(w) + reserve > limit && lineLength > 0) {
                // Back to the last blank at which the line fits; a word wider than a line is broken after the
                // last character that fits, so that the wrap always moves on.
                int32_t keep = -1;
                for (int32_t n = lineLength - 1; n >= 1; --n) {
                    if (chars[lineStart + n] == TEXT_BOX_BLANK &&
                        static_cast<int64_t>(MeasureChars(record, chars + lineStart, n)) + reserve < limit) {
                        keep = n;
                        break;
                    }
                }
                if (keep < 0) {
                    keep = 1;
                    for (int32_t n = lineLength - 1; n >= 1; --n) {
                        if (static_cast<int64_t>(MeasureChars(record, chars + lineStart, n)) + reserve <= limit) {
                            keep = n;
                            break;
                        }
                    }
                }
                // The dropped characters are counted again on the next line.
                pageCharCount -= lineLength - keep;
                lineLength = keep;
                d = lineStart + keep;
            }
            if (pageBreak) {
                record.pageChars[static_cast<size_t>(record.pageCount - 1)] = pageCharCount;
                pageCharCount = 0;
                record.firstLine[static_cast<size_t>(record.pageCount)] = record.lineCount + 1;
                ++record.pageCount;
            }
            record.widestLine =
                std::max(record.widestLine, MeasureChars(record, chars + lineStart, lineLength) + reserve);
            if (!StoreLine(record, chars + lineStart, lineLength)) {
                FinishPages(record, pageCharCount);
                return 0;
            }
            lineLength = 0;
            if (record.lineCount >= TEXT_BOX_LINES) {
                // The rest of the text is dropped.
                FinishPages(record, pageCharCount);
                return 1;
            }
        }
        const WCHAR next = chars[d];
        if (lineLength == 0) {
            if (next == TEXT_BOX_BLANK || next == TEXT_BOX_LINE_FEED) {
                continue;
            }
            lineStart = d;
        }
        ++lineLength;
        ++pageCharCount;
    }
    record.widestLine = std::max(record.widestLine, MeasureChars(record, chars + lineStart, lineLength));
    if (!StoreLine(record, chars + lineStart, lineLength)) {
        FinishPages(record, pageCharCount);
        return 0;
    }
    FinishPages(record, pageCharCount);
    return 1;
}

int TextBox::Draw(Surface* target, LONG, const ControlRect* rect)
{
    TextBoxLayout& record = GetLayout();
    if (record.openDelay < TEXT_BOX_OPEN_DELAY) {
        ++record.openDelay;
        return 0;
    }
    if (target == nullptr || rect == nullptr || record.lineCount == 0 || !record.font || record.lineHeight <= 0 ||
        record.pageCount <= 0) {
        return 0;
    }

    // The interior is B x H, centred vertically in the text area; the fill reaches d past it on every side.
    const Surface* top = record.edgeImages[TEXT_BOX_EDGE_TOP];
    const Surface* left = record.edgeImages[TEXT_BOX_EDGE_LEFT];
    const Surface* bottom = record.edgeImages[TEXT_BOX_EDGE_BOTTOM];
    const Surface* right = record.edgeImages[TEXT_BOX_EDGE_RIGHT];
    const int64_t d = HeightOf(top) / 2;
    const int64_t h = record.boxHeight;
    const int64_t x0 = static_cast<int64_t>(rect->x) + WidthOf(left);
    const int64_t y0 = static_cast<int64_t>(rect->y) + rect->height / 2 - h / 2;
    const int64_t x1 = x0 + record.boxWidth;
    const int64_t across = record.boxWidth + 2 * d;
    const int64_t down = h + 2 * d;

    CopyPiece(target, x0 - WidthOf(left) - d, y0 - d, record.edgeImages[TEXT_BOX_EDGE_LEFT],
              record.edgeMasks[TEXT_BOX_EDGE_LEFT], 0, HeightOf(left) - down, WidthOf(left), HeightOf(left));
    CopyPiece(target, x1 + d, y0 - d, record.edgeImages[TEXT_BOX_EDGE_RIGHT], record.edgeMasks[TEXT_BOX_EDGE_RIGHT], 0,
              HeightOf(right) - down, WidthOf(right), HeightOf(right));
    CopyPiece(target, x0 - d, y0 - HeightOf(top) - d, record.edgeImages[TEXT_BOX_EDGE_TOP],
              record.edgeMasks[TEXT_BOX_EDGE_TOP], 0, 0, across, HeightOf(top));
    CopyPiece(target, x0 - d, y0 + h + d, record.edgeImages[TEXT_BOX_EDGE_BOTTOM],
              record.edgeMasks[TEXT_BOX_EDGE_BOTTOM], 0, 0, across, HeightOf(bottom));
    const int64_t cornerX[4] = {0, 1, 0, 1};  // 0: left of the box, 1: right of it
    const int64_t cornerY[4] = {0, 0, 1, 1};  // 0: above it, 1: below it
    for (size_t c = 0; c < 4; ++c) {
        Surface* image = record.cornerImages[c];
        const int64_t x = cornerX[c] == 0 ? x0 - WidthOf(image) - d : x1 + d;
        const int64_t y = cornerY[c] == 0 ? y0 - HeightOf(image) - d : y0 + h + d;
        CopyPiece(target, x, y, image, record.cornerMasks[c], 0, 0, WidthOf(image), HeightOf(image));
    }
    const int64_t fillLeft = x0 - d;
    const int64_t fillTop = y0 - d;
    const int64_t fillRight = x1 + d;
    const int64_t fillBottom = y0 + h + d;
    if (Fits32(fillLeft) && Fits32(fillTop) && Fits32(fillRight) && Fits32(fillBottom) && fillLeft < fillRight &&
        fillTop < fillBottom) {
        const RECT fill{static_cast<LONG>(fillLeft), static_cast<LONG>(fillTop), static_cast<LONG>(fillRight),
                        static_cast<LONG>(fillBottom)};
        target->FillRectangle(&fill, record.fillColour, 0, nullptr);
    }

    if (record.restartReveal) {
        record.revealed = 0;
        record.restartReveal = 0;
        // A sound still looping goes on; one that ended may start again for the page typed anew.
        if (record.typingSound != TEXT_BOX_SOUND_PLAYING) {
            record.typingSound = TEXT_BOX_SOUND_IDLE;
        }
    }

    // The page's lines up to the revealed character; the line being typed comes from the fixed buffer.
    const int32_t page = CurrentPage(record);
    int32_t first = 0;
    int32_t end = 0;
    PageLines(record, page, &first, &end);
    const int64_t lh = record.lineHeight;
    const int64_t lineX = x0 - record.cornerMargin;
    int32_t remaining = record.revealed;
    for (int32_t j = first; j < end; ++j) {
        const int64_t y = y0 + (j - first) * lh - record.textOffset;
        const int32_t length = record.lineLengths[static_cast<size_t>(j)];
        const WCHAR* line = record.lines[static_cast<size_t>(j)].get();
        if (!Fits32(lineX) || !Fits32(y) || line == nullptr) {
            break;
        }
        if (remaining >= length) {
            if (length > 0) {
                target->DrawBitmapText(static_cast<int32_t>(lineX), static_cast<int32_t>(y), line, record.font.get(),
                                       TEXT_BOX_LINE_ALIGN, 0, 0, nullptr);
            }
            remaining -= length;
            continue;
        }
        if (remaining > 0) {
            const size_t shownChars = static_cast<size_t>(std::min(remaining, TEXT_BOX_LINE_CHARS));
            std::memcpy(record.partLine.data(), line, shownChars * sizeof(WCHAR));
            record.partLine[shownChars] = 0;
            target->DrawBitmapText(static_cast<int32_t>(lineX), static_cast<int32_t>(y), record.partLine.data(),
                                   record.font.get(), TEXT_BOX_LINE_ALIGN, 0, 0, nullptr);
        }
        break;
    }

    // The typing sound: once a page, for pages that type longer than its lead; it ends that lead before the page.
    const int32_t count = record.pageChars[static_cast<size_t>(page)];
    if (record.app != nullptr) {
        if (record.typingSound == TEXT_BOX_SOUND_IDLE && record.revealed == 0 &&
            static_cast<int64_t>(record.revealed) + TEXT_BOX_SOUND_LEAD < count) {
            record.app->PlaySound(SOUND_TYPING);
            record.typingSound = TEXT_BOX_SOUND_PLAYING;
        }
        if (record.typingSound == TEXT_BOX_SOUND_PLAYING &&
            static_cast<int64_t>(record.revealed) + TEXT_BOX_SOUND_LEAD >= count) {
            record.app->StopEffects();
            record.typingSound = TEXT_BOX_SOUND_DONE;
        }
    }

    // "..." blinks ten frames on, ten off, on a typed page that has a successor.
    ++record.blinkCounter;
    const bool blinkOn = (record.blinkCounter / TEXT_BOX_BLINK_FRAMES) % 2 == 1;
    if (record.blinkCounter >= 2 * TEXT_BOX_BLINK_FRAMES) {
        record.blinkCounter = 0;
    }
    if (blinkOn && page < record.pageCount - 1 && record.revealed >= count) {
        const int64_t lines = end - first;
        const int64_t row = lines >= 3 ? lines - 1 : 2;
        const int64_t x = x1 + record.cornerMargin;
        const int64_t y = y0 + row * lh - record.textOffset;
        if (Fits32(x) && Fits32(y)) {
            target->DrawBitmapText(static_cast<int32_t>(x), static_cast<int32_t>(y), TEXT_BOX_MORE, record.font.get(),
                                   TEXT_BOX_MORE_ALIGN, 0, 0, nullptr);
        }
    }
    if (record.revealed < count) {
        record.revealed += TEXT_BOX_REVEAL_STEP;
    }
    return 0;
}
