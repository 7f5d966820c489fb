// The letter and colour-word exercises: how each draws its four letters or coloured words, and how each judges a
// press.
#include "modules/letter_modules.h"

#include <algorithm>

#include "app/play_controller.h"
#include "platform/crt.h"
#include "platform/window.h"

namespace {

constexpr DWORD LETTER_ALIGN = 36;  // centred both ways

// rand() % n; an empty range draws nothing.
int32_t Draw(int32_t n)
{
    // Returns before the remainder is taken, as dividing by zero would be undefined; Rand is not
    // called either.
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

// The quarters of the alphabet: first letter and size.
constexpr std::array<int32_t, 4> QUARTER_START = {'a', 'g', 'n', 'u'};
// The sizes add up to 26: a to f, g to m, n to t and u to z. The quarters do not overlap, so
// letters from different quarters always differ and sort in quarter order.
constexpr std::array<int32_t, 4> QUARTER_SIZE = {6, 7, 7, 6};

constexpr int32_t ALPHABET_SIZE = 26;
constexpr int32_t ALPHABETIC_LEVELS = 6;
constexpr int32_t COLOURED_FIRST_LEVEL = 2;
constexpr int32_t COLOURED_END_LEVEL = 7;
constexpr int32_t COLOURED2_LEVELS = 4;

}  // namespace

// The end level is exclusive: ColouredLetter passes 2 and 7, so it plays levels 2 to 6 and counts
// five.
LetterModule::LetterModule(PlayController* host, uint32_t form, const WCHAR* moduleKey, int32_t first, int32_t end)
    : GameModule(host, form), key(moduleKey)
{
    firstLevel = first;
    endLevel = end;
    category = CATEGORY_ANALYSIS;
    playableLevelCount = end - first;
}

// The mask must hold the whole category and the level must be in range; either one alone gives 0.
int LetterModule::SupportsLevel(int32_t value, int32_t mask)
{
    return (mask & category) == category && LevelInRange(value) ? 1 : 0;
}

void LetterModule::GetKey(WCHAR* out, size_t capacity)
{
    // With no buffer or no room nothing is written, not even a terminator.
    if (out != nullptr && capacity > 0) {
        WStrCopy(out, capacity, key);
    }
}

// The last step of each NewQuestion, after the texts are up, so the watch does not count the
// setting up. Once the state is ASKING, another NewQuestion returns without touching the question.
void LetterModule::StartAsking()
{
    stopwatch.Start();
    SetState(MODULE_STATE_ASKING);
}

// AlphabeticOrder.

AlphabeticOrderModule::AlphabeticOrderModule(PlayController* host, uint32_t form)
    : LetterModule(host, form, u"AlphabeticOrder", 0, ALPHABETIC_LEVELS)
{}

AlphabeticOrderModule::~AlphabeticOrderModule() = default;

// Looks only at the first count entries. CheckAnswer passes pressed as the count and so searches
// just the letters already taken; a count of 0 finds nothing.
int AlphabeticOrderModule::ContainsValue(int32_t value, const int32_t* list, int32_t count)
{
    if (list == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == value) {
            return 1;
        }
    }
    return 0;
}

// The difference gives the sign. It cannot overflow here because the values are letter codes from
// 'a' to 'z'; it would not suit integers of any size.
int AlphabeticOrderModule::CompareInts(const void* a, const void* b)
{
    return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
}

// Fails without a controller, or when the level table is not selected; in the second case the
// controls have already been set up and cleared.
HRESULT AlphabeticOrderModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    pressed = 0;
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (LONG place : ALPHABETIC_PLACES) {
        controller->SetModuleControlGlyphs(place, ALPHABETIC_LETTER_GLYPHS, LETTER_ALIGN, ALPHABETIC_ORDER);
    }
    controller->SetAnswerGlyphs(ALPHABETIC_ANSWER_GLYPHS, ARROW_ORDER);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(ALPHABETIC_TABLE) != 1) {
        return E_FAIL;
    }
    // The watch starts from a reset, as in every other exercise.
    stopwatch.Reset();
    return 0;
}

int AlphabeticOrderModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG place : ALPHABETIC_PLACES) {
        controller->SetModuleControlText(place, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(ALPHABETIC_LETTER_GLYPHS, 0);
    controller->ShowModuleControl(ALPHABETIC_ANSWER_GLYPHS, 0);
    return 0;
}

// Fills the four positions with the ranks 0 to 3 in order round the figure. Draw(8) picks one of
// four starts and one of two directions. For b = 6 the step is -1: top gets 14 % 4 = 2, left 13 %
// 4 = 1, bottom 12 % 4 = 0 and right 11 % 4 = 3.
void AlphabeticOrderModule::AroundThePositions(std::array<int32_t, ANSWER_BUTTON_COUNT>& items)
{
    const int32_t b = Draw(8);
    const int32_t c = b < 4 ? 1 : -1;
    // Positions 0, 1, 3, 2 are top, left, bottom, right: one turn round the figure. The +8 keeps the sum positive.
    items[0] = (b + 8) % 4;
    items[1] = (b + c + 8) % 4;
    items[3] = (b + 2 * c + 8) % 4;
    items[2] = (b + 3 * c + 8) % 4;
}

// Each level draws four different letters, which CheckAnswer relies on when it tells taken letters
// from open ones. Levels 0 and 3 keep the alphabet running round the figure; the others scatter
// it. An unknown level returns 1 with the old letters kept, though level and pressed have already
// changed.
int AlphabeticOrderModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    pressed = 0;
    std::array<int32_t, ANSWER_BUTTON_COUNT> items{};
    switch (newLevel) {
        case 0:
            AroundThePositions(items);
            for (int32_t& item : items) {
                item += 'a';
            }
            break;
        case 1:
            items = {'a', 'b', 'c', 'd'};
            Shuffle(items.data(), ANSWER_BUTTON_COUNT);
            break;
        case 2: {
            // The start is 'a' to 'w', so the fourth letter goes no further than 'z'.
            const int32_t start = 'a' + Draw(ALPHABET_SIZE - 3);
            items = {start, start + 1, start + 2, start + 3};
            Shuffle(items.data(), ANSWER_BUTTON_COUNT);
            break;
        }
        case 3: {
            AroundThePositions(items);
            for (size_t p : {size_t{0}, size_t{1}, size_t{3}, size_t{2}}) {
                // The rank is read before its slot is overwritten with a letter. Rank 2 becomes a
                // letter from n to t, so the order round the figure survives.
                const size_t quarter = static_cast<size_t>(items[p]);
                items[p] = QUARTER_START[quarter] + Draw(QUARTER_SIZE[quarter]);
            }
            break;
        }
        case 4:
            for (size_t q = 0; q < items.size(); ++q) {
                items[q] = QUARTER_START[q] + Draw(QUARTER_SIZE[q]);
            }
            Shuffle(items.data(), ANSWER_BUTTON_COUNT);
            break;
        case 5: {
            std::array<int32_t, ALPHABET_SIZE> all{};
            for (int32_t i = 0; i < ALPHABET_SIZE; ++i) {
                all[static_cast<size_t>(i)] = 'a' + i;
            }
            Shuffle(all.data(), ALPHABET_SIZE);
            // The start is at most 22, so the four entries copied end at index 25, the last one.
            const size_t from = static_cast<size_t>(Draw(ALPHABET_SIZE - 3));
            std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(from), ANSWER_BUTTON_COUNT, items.begin());
            break;
        }
        default:
            return 1;
    }
    // letters keeps the place of each letter on screen, while sorted holds the order in which they
    // must be pressed.
    letters = items;
    sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](int32_t a, int32_t b) { return CompareInts(&a, &b) < 0; });
    if (controller != nullptr) {
        for (size_t i = 0; i < letters.size(); ++i) {
            const WCHAR text[2] = {static_cast<WCHAR>(letters[i]), 0};
            // CheckAnswer hides each letter that is taken, so the places have to be shown again
            // for the next question.
            controller->ShowModuleControl(ALPHABETIC_PLACES[i], 1);
            controller->SetModuleControlText(ALPHABETIC_PLACES[i], text, 0);
        }
        controller->SetAnswerTexts(u"U", u"L", u"R", u"D");
    }
    StartAsking();
    return 0;
}

// One question takes four right presses, and pressed remembers how many are done. With c, a, d, b
// on screen, index 1 takes the a and gives PARTIAL. Index 0 then gives WRONG, because b is due and
// not c; pressed stays at 1.
int AlphabeticOrderModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    // Once all four are taken pressed is 4, and a further press gives VERDICT_NONE instead of
    // reading past the end of sorted.
    if (i < 0 || i >= ANSWER_BUTTON_COUNT || pressed < 0 || pressed >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    const int32_t letter = letters[static_cast<size_t>(i)];
    if (ContainsValue(letter, sorted.data(), pressed) != 0) {
        // A letter already taken away: the press changes nothing.
        *verdict = VERDICT_PARTIAL;
        return 0;
    }
    if (letter != sorted[static_cast<size_t>(pressed)]) {
        *verdict = VERDICT_WRONG;
        return 0;
    }
    if (controller != nullptr) {
        controller->ShowModuleControl(ALPHABETIC_PLACES[static_cast<size_t>(i)], 0);
    }
    // Counted before the test, so the fourth right letter gives CORRECT and the first three
    // PARTIAL.
    ++pressed;
    *verdict = pressed == ANSWER_BUTTON_COUNT ? VERDICT_CORRECT : VERDICT_PARTIAL;
    return 0;
}

// ColouredLetter.

ColouredLetterModule::ColouredLetterModule(PlayController* host, uint32_t form)
    : LetterModule(host, form, u"ColouredLetter", COLOURED_FIRST_LEVEL, COLOURED_END_LEVEL)
{}

ColouredLetterModule::~ColouredLetterModule() = default;

// The words are loaded once here and stay the same for every question; NewQuestion changes only
// their colours. They are read after the level table is selected, so a failed Init leaves them
// unread.
HRESULT ColouredLetterModule::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    if (controller == nullptr) {
        return E_FAIL;
    }
    const WCHAR* table = controller->GetGlyphTable();
    for (LONG place : COLOURED_WORD_PLACES) {
        controller->SetModuleControlFont(place, COLOURED_WORD_FONT, LETTER_ALIGN, table);
    }
    controller->SetAnswerFont(COLOURED_ANSWER_FONT, table);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(COLOURED_LETTER_TABLE) != 1) {
        return E_FAIL;
    }
    // The lookup hands back a shared buffer: each word is copied before the next lookup.
    const char* const keys[ANSWER_BUTTON_COUNT] = {"Answer_top", "Answer_left", "Answer_right", "Answer_bottom"};
    for (size_t k = 0; k < words.size(); ++k) {
        const WCHAR* text = controller->GetText("ColouredLetter", keys[k]);
        // A text that is not found becomes an empty word, so the copy never gets a null pointer.
        WStrCopy(words[k].data(), words[k].size(), text != nullptr ? text : u"");
    }
    stopwatch.Reset();
    return 0;
}

int ColouredLetterModule::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG place : COLOURED_WORD_PLACES) {
        controller->SetModuleControlText(place, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    controller->ShowModuleControl(COLOURED_WORD_SPARE, 0);
    controller->ShowModuleControl(COLOURED_ANSWER_FONT, 0);
    controller->ShowModuleControl(COLOURED_WORD_FONT, 0);
    return 0;
}

// answerValues[k] is the colour shown at position k, and colour k belongs to position k. The right
// word is therefore one whose value equals its own index, and t is the position chosen for it.
int ColouredLetterModule::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    std::array<int32_t, ANSWER_BUTTON_COUNT> p = {0, 1, 2, 3};
    // The shuffle comes before the level test, so a refused level still uses up draws.
    Shuffle(p.data(), ANSWER_BUTTON_COUNT);
    const int32_t t = p[0];
    // A refused level returns 1 after level is stored, but the colours, the watch and the state
    // are left alone.
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    if (newLevel == 2) {
        // Two colours: the word at t in its own colour, the word at p[1] in t's colour, the rest in p[1]'s.
        for (int32_t k = 0; k < ANSWER_BUTTON_COUNT; ++k) {
            // With t = 2 and p[1] = 0 the colours become 2, 0, 2, 0. Only position 2 has its own.
            answerValues[static_cast<size_t>(k)] = k == t || k == p[1] ? t : p[1];
        }
    } else {
        if (newLevel == 3 || newLevel == 5) {
            // The last slot repeats the colour of one of the first three, so three colours appear.
            // From 2, 0, 3, 1 a draw of 1 gives 2, 0, 3, 0. p[0], which holds t, is not touched.
            p[3] = p[static_cast<size_t>(Draw(3))];
        }
        // p[0] holds t, so these two lines swap colour t into position t. From 2, 0, 1, 3 with t =
        // 2 they make 1, 0, 2, 3.
        p[0] = p[static_cast<size_t>(t)];
        p[static_cast<size_t>(t)] = t;
        for (int32_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
            if (i == t || p[static_cast<size_t>(i)] != i) {
                continue;
            }
            int32_t j = 0;
            // Two of the four positions are ruled out, which leaves two to draw from, so the loop
            // ends.
            do {
                j = Draw(4);
            } while (j == i || j == t);
            std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
        }
        answerValues = p;
    }
    if (controller != nullptr) {
        // The top levels give the answer buttons no colour cue.
        for (int32_t k = 0; k < ANSWER_BUTTON_COUNT; ++k) {
            controller->SetAnswerColour(k, newLevel <= 4 ? POSITION_COLOURS[static_cast<size_t>(k)] : 0);
        }
        for (size_t k = 0; k < words.size(); ++k) {
            // The colour is an index into the four position colours; the mask below keeps it from
            // 0 to 3.
            const int32_t colour = answerValues[k];
            controller->SetModuleControlText(COLOURED_WORD_PLACES[k], words[k].data(), 0);
            controller->SetModuleControlColour(COLOURED_WORD_PLACES[k], 1,
                                               POSITION_COLOURS[static_cast<size_t>(colour & 3)]);
        }
        controller->SetAnswerTexts(words[0].data(), words[1].data(), words[2].data(), words[3].data());
    }
    StartAsking();
    return 0;
}

// Needs no stored answer: the colours alone decide. For the colours 2, 0, 2, 0 index 2 is CORRECT
// and the other three are WRONG. Buttons outside the four give VERDICT_NONE.
int ColouredLetterModule::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t k = 0;
    ButtonToIndex(button, &k);
    if (k < 0 || k >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    *verdict = answerValues[static_cast<size_t>(k)] == k ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}

// ColouredLetter2.

ColouredLetter2Module::ColouredLetter2Module(PlayController* host, uint32_t form)
    : LetterModule(host, form, u"ColouredLetter2", 0, COLOURED2_LEVELS)
{}

ColouredLetter2Module::~ColouredLetter2Module() = default;

HRESULT ColouredLetter2Module::Init(int32_t, int32_t)
{
    SRand(GetTickCount());
    // No position is -1, so until a question has been made no press can be CORRECT.
    answer = -1;
    if (controller == nullptr) {
        return E_FAIL;
    }
    for (LONG place : COLOURED2_PLACES) {
        // One strip serves for all places at first; NewQuestion gives each place the strip of its
        // colour.
        controller->SetModuleControlGlyphs(place, COLOURED2_STRIPS[1], LETTER_ALIGN, COLOURED2_ORDER);
    }
    controller->SetAnswerGlyphs(COLOURED2_ANSWER_GLYPHS, ARROW_ORDER);
    controller->SetAssignment("Assignment");
    ClearQuestion();
    if (controller->SelectLevelTable(COLOURED2_TABLE) != 1) {
        return E_FAIL;
    }
    stopwatch.Reset();
    return 0;
}

int ColouredLetter2Module::ClearQuestion()
{
    if (controller == nullptr) {
        return 0;
    }
    for (LONG place : COLOURED2_PLACES) {
        controller->SetModuleControlText(place, u"", 0);
    }
    controller->SetAnswerTexts(u"", u"", u"", u"");
    for (LONG hidden : {8, 12, 11, 10, 9, 13, 7, 6, 5, 4}) {
        controller->ShowModuleControl(hidden, 0);
    }
    return 0;
}

// Shares out colourCount colours and puts one letter in its own colour. colourCount must be 1 to
// 4, as 0 would divide by zero. With a count of 2 and r = 3 the values are 3, 0, 3, 0. If the
// shuffle leaves them so, answer is 3 and the swap gives 0, 0, 3, 3. Position 0 now matches by
// chance and trades with position 2: 3, 0, 0, 3.
void ColouredLetter2Module::MakeColours(int32_t colourCount)
{
    const int32_t r = Draw(4);
    for (int32_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        answerValues[static_cast<size_t>(i)] = (r + i % colourCount) % 4;
    }
    Shuffle(answerValues.data(), ANSWER_BUTTON_COUNT);
    // The same number serves as colour and as position, so swapping it into its own slot makes
    // that slot the right one.
    answer = answerValues[0];
    std::swap(answerValues[0], answerValues[static_cast<size_t>(answer)]);
    for (int32_t i = 0; i < ANSWER_BUTTON_COUNT; ++i) {
        if (i == answer || answerValues[static_cast<size_t>(i)] != i) {
            continue;
        }
        // With one colour every other position holds it too; no partner differs, so the position keeps it.
        bool partner = false;
        for (int32_t j = 0; j < ANSWER_BUTTON_COUNT; ++j) {
            partner = partner || (j != i && j != answer && answerValues[static_cast<size_t>(j)] != i);
        }
        if (!partner) {
            continue;
        }
        int32_t j = 0;
        do {
            // Colours can repeat, so a partner must also hold a different colour; trading two
            // equal ones would change nothing. The partner test above ensures that such a position
            // exists, so the loop ends.
            j = Draw(4);
        } while (j == i || j == answer || answerValues[static_cast<size_t>(j)] == i);
        std::swap(answerValues[static_cast<size_t>(i)], answerValues[static_cast<size_t>(j)]);
    }
}

int ColouredLetter2Module::NewQuestion(int32_t newLevel, int32_t)
{
    if (state == MODULE_STATE_ASKING) {
        return 0;
    }
    level = newLevel;
    if (!LevelInRange(newLevel)) {
        return 1;
    }
    // Levels 0 to 3 use one to four colours, which is why the range test has to come first.
    MakeColours(newLevel + 1);
    if (controller != nullptr) {
        const WCHAR* const texts[ANSWER_BUTTON_COUNT] = {u"G", u"Y", u"R", u"B"};
        for (size_t i = 0; i < COLOURED2_PLACES.size(); ++i) {
            // Each place keeps its letter from question to question; the colour comes from the
            // strip its glyphs are taken from.
            const LONG strip = COLOURED2_STRIPS[static_cast<size_t>(answerValues[i] & 3)];
            controller->SetModuleControlGlyphs(COLOURED2_PLACES[i], strip, LETTER_ALIGN, COLOURED2_ORDER);
            controller->SetModuleControlText(COLOURED2_PLACES[i], texts[i], 0);
        }
        controller->SetAnswerTexts(u"U", u"L", u"R", u"D");
    }
    StartAsking();
    return 0;
}

// With one colour, say 2, all four positions hold 2, yet only index 2 is CORRECT. Comparing the
// colour alone would accept every button.
int ColouredLetter2Module::CheckAnswer(int32_t button, int32_t* verdict)
{
    if (verdict == nullptr) {
        return 0;
    }
    *verdict = VERDICT_NONE;
    int32_t i = 0;
    ButtonToIndex(button, &i);
    if (i < 0 || i >= ANSWER_BUTTON_COUNT) {
        return 0;
    }
    // Only the position in its own colour: with fewer than four colours other letters share that colour too.
    *verdict = i == answer && answerValues[static_cast<size_t>(i)] == answer ? VERDICT_CORRECT : VERDICT_WRONG;
    return 0;
}
