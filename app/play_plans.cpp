// The play controller's bookkeeping: the levels each module offers, the progress the profile stores, the series
// score, and the three plan kinds that decide which module runs next.
#include "app/play_controller.h"

void PlayController::ClearProgressBlock()
{
    for (ModuleProgress& record : progress) {
        record = ModuleProgress{};
    }
    bestResult = 0;
    planLevel = 0;
}

void PlayController::LoadProgressBlock(const uint8_t* block)
{
    if (block == nullptr) {
        return;
    }
    ProgressBlock decoded{};
    DecodeProgressBlock(block, decoded);
    for (size_t i = 0; i < progress.size(); ++i) {
        progress[i] = decoded.modules[i];
    }
    bestResult = decoded.bestResult;
    planLevel = decoded.planLevel;
}

uint32_t PlayController::SaveProgressBlock(uint8_t* block)
{
    if (block != nullptr) {
        ProgressBlock encoded{};
        for (size_t i = 0; i < progress.size(); ++i) {
            encoded.modules[i] = progress[i];
        }
        encoded.bestResult = bestResult;
        encoded.planLevel = planLevel;
        EncodeProgressBlock(encoded, block);
    }
    return PROGRESS_BLOCK_SIZE;
}
