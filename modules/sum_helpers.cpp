// Small helpers shared by the equation and sum exercises.
#include "modules/sum_helpers.h"

#include "app/play_controller.h"
#include "platform/crt.h"

// Bounds random draws, widens keys, and fills or empties the answer buttons for the exercise
// modules. The functions keep no state of their own. The two that write answers do nothing without
// a host, and RandBelow draws from Rand only for a positive n.
int32_t RandBelow(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return Rand() % n;
}

void CopyModuleKey(const char* key, WCHAR* out, size_t capacity)
{
    if (out == nullptr || capacity == 0) {
        return;
    }
    size_t i = 0;
    // One unit is kept for the terminator, so capacity 4 takes three characters; a null key gives
    // an empty string.
    for (; key != nullptr && i + 1 < capacity && key[i] != 0; ++i) {
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(key[i]));
    }
    out[i] = 0;
}

void SetNumberAnswers(PlayController* host, const std::array<int32_t, ANSWER_BUTTON_COUNT>& values)
{
    if (host == nullptr) {
        return;
    }
    std::array<std::array<WCHAR, 16>, ANSWER_BUTTON_COUNT> texts{};
    for (size_t i = 0; i < texts.size(); ++i) {
        WSPrintf(texts[i].data(), texts[i].size(), u"%d", values[i]);
    }
    host->SetAnswerTexts(texts[0].data(), texts[1].data(), texts[2].data(), texts[3].data());
}

void ClearAnswers(PlayController* host)
{
    if (host != nullptr) {
        host->SetAnswerTexts(u"", u"", u"", u"");
    }
}

int OffersLevel(int32_t category, int32_t first, int32_t end, int32_t level, int32_t mask)
{
    return (mask & category) == category && level >= first && level < end ? 1 : 0;
}
