// The play controller's bookkeeping: the levels each module offers, the progress the profile stores, the series
// score, and the three plan kinds that decide which module runs next.
#include "app/play_controller.h"

#include <algorithm>

#include "app/trainer_app.h"
#include "modules/game_module.h"
#include "platform/crt.h"
#include "platform/window.h"

// All MODULE_PLACES records are reset, not just those below moduleCount, so places with no module
// are emptied too. The records' gameIndex goes back to its default until InitProgress stamps it
// again.
void PlayController::ClearProgressBlock()
{
    for (ModuleProgress& record : progress) {
        record = ModuleProgress{};
    }
    bestResult = 0;
    planLevel = 0;
}

// A null block leaves the current progress as it is. The decoded records replace their gameIndex
// as well; BeginPlan later restamps it through InitProgress(0), which keeps the scores.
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

// The same size comes back whether or not a block is given, so a call with null can measure the
// buffer before a second call fills it.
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

namespace {

constexpr int32_t LAST_LEVEL = static_cast<int32_t>(PROGRESS_LEVELS) - 1;

// A level as an unsigned index: anything above 9 (a negative level among them) counts as 9.
size_t ClampLevel(int32_t level)
{
    return static_cast<uint32_t>(level) > static_cast<uint32_t>(LAST_LEVEL) ? static_cast<size_t>(LAST_LEVEL)
                                                                            : static_cast<size_t>(level);
}

// A candidate for the training list. The score is a copy of the module's plan score, or 0 for a
// fresh module drawn in its place.
struct TrainingEntry {
    int32_t gameIndex;
    uint32_t score;
};

}  // namespace

// With no modules this yields -1, which is no valid array index, so callers test moduleCount
// before using the result. With 30 modules, both -1 and 30 give 29. The menu queries use the
// strict ModuleIndexOk instead and answer null.
int32_t PlayController::ClampGameIndex(int32_t gameIndex) const
{
    // Taken unsigned, so -1 counts as beyond the end: the last module.
    if (static_cast<uint32_t>(gameIndex) >= static_cast<uint32_t>(moduleCount)) {
        return moduleCount - 1;
    }
    return gameIndex;
}

const ModuleInfo* PlayController::GetModuleInfo(int32_t gameIndex) const
{
    return ModuleIndexOk(gameIndex) ? moduleInfo[static_cast<size_t>(gameIndex)].get() : nullptr;
}

int PlayController::ModuleHasCategory(int32_t gameIndex, int32_t mask) const
{
    GameModule* module = GetModule(gameIndex);
    return module != nullptr ? module->HasCategory(mask) : 0;
}

// The pointer leads to the live record, so its contents change as scores are recorded or a profile
// is loaded.
const ModuleProgress* PlayController::GetModuleProgress(int32_t gameIndex) const
{
    return ModuleIndexOk(gameIndex) ? &progress[static_cast<size_t>(gameIndex)] : nullptr;
}

const ModuleLevelFlags* PlayController::GetModuleLevelFlags(int32_t gameIndex) const
{
    return ModuleIndexOk(gameIndex) ? &levelFlags[static_cast<size_t>(gameIndex)] : nullptr;
}

void PlayController::GetAnswerTotals(AnswerTotals* out) const
{
    if (out != nullptr) {
        *out = totals;
    }
}

// Caches what the modules report, so that level and category checks need not ask them again. It
// has to run after the modules are created and before a plan picks one; until then the flags show
// no level as available.
void PlayController::BuildModuleFlags()
{
    for (int32_t i = 0; i < moduleCount; ++i) {
        ModuleLevelFlags& flags = levelFlags[static_cast<size_t>(i)];
        flags = ModuleLevelFlags{};
        GameModule* module = modules[static_cast<size_t>(i)].get();
        // The flags were cleared just above, so a place without a module offers no level and is
        // never picked.
        if (module == nullptr) {
            continue;
        }
        for (int32_t bit : {CATEGORY_CALCULATION, CATEGORY_ANALYSIS, CATEGORY_MEMORY, CATEGORY_REACTION}) {
            if (module->HasCategory(bit)) {
                flags.categoryMask |= bit;
            }
        }
        for (int32_t l = 0; l < static_cast<int32_t>(PROGRESS_LEVELS); ++l) {
            flags.available[static_cast<size_t>(l)] = module->SupportsLevel(l, CATEGORY_ALL) != 0 ? 1 : 0;
        }
    }
}

// Both arguments are clamped rather than refused: level 12 is answered as level 9, and game index
// -1 as the last module.
int PlayController::IsLevelAvailable(int32_t gameIndex, int32_t levelNumber) const
{
    if (moduleCount <= 0) {
        return 0;
    }
    return levelFlags[static_cast<size_t>(ClampGameIndex(gameIndex))].available[ClampLevel(levelNumber)];
}

// Counts from 0 over the levels the module offers. With levels 2, 3 and 5 available, n = 1 gives
// 3, while n = 3 runs out and gives 10 (PROGRESS_LEVELS), the value for no such level. A negative
// n also ends at 10.
int32_t PlayController::GetNthAvailableLevel(int32_t gameIndex, int32_t n) const
{
    if (!ModuleIndexOk(gameIndex)) {
        return static_cast<int32_t>(PROGRESS_LEVELS);
    }
    int32_t seen = 0;
    for (int32_t l = 0; l < static_cast<int32_t>(PROGRESS_LEVELS); ++l) {
        if (levelFlags[static_cast<size_t>(gameIndex)].available[static_cast<size_t>(l)]) {
            if (seen == n) {
                return l;
            }
            ++seen;
        }
    }
    return static_cast<int32_t>(PROGRESS_LEVELS);
}

void PlayController::PickRandomModule(int32_t levelNumber, int32_t mask, int32_t* out)
{
    if (out == nullptr) {
        return;
    }
    // Every bit of the mask must be present, so a mask of two categories needs a module with both,
    // and a mask of 0 accepts any module that has the level.
    auto fits = [&](int32_t i) {
        return IsLevelAvailable(i, levelNumber) && (levelFlags[static_cast<size_t>(i)].categoryMask & mask) == mask;
    };
    // The draw below ends only when some module fits.
    bool any = false;
    for (int32_t i = 0; i < moduleCount && !any; ++i) {
        any = fits(i);
    }
    // Leaving here also covers a moduleCount of 0, which would otherwise be the divisor in the
    // draw.
    if (!any) {
        *out = -1;
        return;
    }
    do {
        *out = Rand() % moduleCount;
    } while (!fits(*out));
}

// Stamps each record with its own place. Without reset the scores stay, which is how BeginPlan
// calls it.
void PlayController::InitProgress(int32_t reset)
{
    for (int32_t i = 0; i < moduleCount; ++i) {
        ModuleProgress& record = progress[static_cast<size_t>(i)];
        if (reset) {
            record = ModuleProgress{};
        }
        record.gameIndex = i;
    }
}

// A plan score of 0 marks a module as fresh for BuildTrainingList. A 0 over a stored 70 therefore
// becomes 1, the lowest score that still counts as played, while a 0 on a fresh module leaves it
// fresh.
void PlayController::SetPlanScore(int32_t gameIndex, int32_t score)
{
    if (moduleCount <= 0) {
        return;
    }
    ModuleProgress& record = progress[static_cast<size_t>(ClampGameIndex(gameIndex))];
    // A 0 never erases a stored score.
    record.planScore = score == 0 && record.planScore != 0 ? 1 : score;
}

void PlayController::ResetAnswerTotals()
{
    totals = AnswerTotals{};
    resultPercent = 0;
}

// Feeds the series totals that SeriesScore reads. The weight is ignored, and the plans' own module
// sums are not touched here.
void PlayController::AddAnswerResult(uint32_t score, int32_t, int32_t elapsedMs, int32_t correct)
{
    if (correct) {
        ++totals.correctAnswers;
    }
    ++totals.answers;
    totals.answerTimeMs += static_cast<uint32_t>(elapsedMs);
    totals.scoreSum += score;
}

// Example: 10 answers, 8 of them right, with a score sum of 850 give a mean of 85, less 20 for two
// wrong answers, so 65. Totals without any answer count as having none wrong and give the floor of
// 20.
uint32_t PlayController::SeriesScore(const AnswerTotals& sums)
{
    uint32_t mean = sums.answers != 0 ? sums.scoreSum / sums.answers : 0;
    mean = std::min(mean, 100u);
    const uint32_t wrong = std::min(sums.answers - sums.correctAnswers, 5u);
    // The comparison comes before the subtraction because the values are unsigned: a mean of 30
    // with five wrong answers would wrap round instead of ending at 0.
    mean = mean > 10 * wrong ? mean - 10 * wrong : 0;
    if (mean < 20 && wrong == 0) {
        mean = 20;
    }
    return mean;
}

// The best percent only rises, but allCorrect is overwritten by each run and so describes the
// latest one. The play count goes up whatever the score.
void PlayController::RecordScore(int32_t gameIndex, int32_t levelNumber, uint32_t percent, int32_t allCorrect)
{
    if (moduleCount <= 0) {
        return;
    }
    const int32_t index = ClampGameIndex(gameIndex);
    const size_t l = ClampLevel(levelNumber);
    ModuleProgress& record = progress[static_cast<size_t>(index)];
    if (percent > static_cast<uint32_t>(record.bestPercent[l])) {
        record.bestPercent[l] = static_cast<int32_t>(percent);
    }
    record.allCorrect[l] = allCorrect;
    // The module's own level number: a module whose levels start above 0 can score above 100.
    const ModuleInfo* info = moduleInfo[static_cast<size_t>(index)].get();
    const uint32_t playable = info != nullptr ? static_cast<uint32_t>(info->playableLevels) : 0;
    // Weights the percent by how high the level lies among the module's playable ones. With 8
    // playable levels, 80 percent on level 4 gives 80 * 5 * 10 / 80 = 50. Unknown or zero playable
    // levels give 0 rather than a division by zero.
    const uint32_t daily = playable != 0 ? percent * (static_cast<uint32_t>(l) + 1) * 10 / (playable * 10) : 0;
    if (app != nullptr) {
        app->RecordDailyScore(index, static_cast<int32_t>(daily));
    }
    ++record.playCount;
}

// A list plan plays the stored plan level and ignores gameIndex and n; a single-module plan takes
// its level from them. The counters are cleared first because starting a module already belongs to
// the new plan.
void PlayController::BeginPlan(int32_t listPlan, int32_t gameIndex, int32_t n)
{
    trainingPosition = 0;
    trainingLength = 0;
    trainingListSum = 0;
    trainingModuleSum = 0;
    ResetAnswerTotals();
    InitProgress(0);
    if (listPlan) {
        planKind = PLAN_TRAINING_LIST;
        BuildTrainingList(static_cast<int32_t>(planLevel), trainingList.data(), &trainingLength);
        // An empty list has no first module to start, and NextPlanModule would return without
        // doing anything, so the plan is ended here.
        if (trainingLength <= 0) {
            AbandonPlan();
            return;
        }
        NextPlanModule();
        return;
    }
    planKind = PLAN_SINGLE_MODULE;
    if (StartModule(gameIndex, GetNthAvailableLevel(gameIndex, n), PLAY_QUESTION_COUNT, 1) == 0) {
        AbandonPlan();
    }
}

// Starts the entry at trainingPosition without moving on. FinishPlanModule advances the position,
// so the two must alternate: finish one module, then start the next.
void PlayController::NextPlanModule()
{
    if (trainingPosition >= static_cast<uint32_t>(trainingLength)) {
        return;
    }
    trainingModuleSum = 0;
    if (StartModule(trainingList[trainingPosition], static_cast<int32_t>(planLevel), PLAY_QUESTION_COUNT, 1) == 0) {
        AbandonPlan();
    }
}

// Returns 1 when the plan is over and 0 when another module is to follow. A single-module plan has
// a list length of 0 and therefore ends at the first test, with nothing scored here.
int PlayController::FinishPlanModule()
{
    if (questionCount == 0 || trainingPosition >= static_cast<uint32_t>(trainingLength)) {
        return 1;
    }
    const uint32_t score = trainingModuleSum / questionCount;
    trainingListSum += score;
    const int32_t gameIndex = trainingList[trainingPosition];
    // The plan score is raised from 0 to 1 so that the module counts as played, while RecordScore
    // below still gets the true 0.
    SetPlanScore(gameIndex, score != 0 ? static_cast<int32_t>(score) : 1);
    RecordScore(gameIndex, level, score, 0);
    ++trainingPosition;
    if (trainingPosition < static_cast<uint32_t>(trainingLength)) {
        return 0;
    }
    // The plain mean of the module scores: 73, 60 and 41 sum to 174 and give 58.
    resultPercent = std::min(trainingListSum / static_cast<uint32_t>(trainingLength), 100u);
    return 1;
}

// All series state must be set before the last call, which already chooses and starts the first
// module from it. Any nonzero warmUps means three warm-up modules.
void PlayController::BeginTestSeries(int32_t adaptive, uint32_t seriesLength, int32_t warmUps)
{
    adaptiveTestLevel = adaptive;
    planKind = PLAN_TEST_SERIES;
    testModulesDone = 0;
    testRunningModule = 0;
    testSeriesLength = seriesLength;
    testModuleSum = 0;
    testSeriesSum = 0;
    testWarmUpsLeft = warmUps ? 3 : 0;
    SRand(GetTickCount());
    testCounters.fill(0);
    ResetAnswerTotals();
    NextTestSeriesModule();
}

void PlayController::NextTestSeriesModule()
{
    int32_t module = -1;
    if (testWarmUpsLeft > 0) {
        testModuleSum = 0;
        // The counter runs from 3 down to 1, which gives the fixed order 0, 18, 27.
        module = testWarmUpsLeft == 3 ? 0 : (testWarmUpsLeft == 2 ? 18 : 27);
        // The warm-ups are scored on their own module, like the drawn ones.
        testRunningModule = module;
        --testWarmUpsLeft;
        if (StartModule(module, static_cast<int32_t>(planLevel), PLAY_QUESTION_COUNT, 1) == 0) {
            AbandonPlan();
        }
        return;
    }
    if (testModulesDone >= testSeriesLength) {
        return;
    }
    // The thirds are rounded down and the last one takes the remainder. A series of 10 has
    // calculation for modules 0 to 2, memory for 3 to 5 and analysis for 6 to 9. A series shorter
    // than 3 is all analysis.
    const uint32_t third = testSeriesLength / 3;
    const int32_t mask = testModulesDone < third ? CATEGORY_CALCULATION
                                                 : (testModulesDone < 2 * third ? CATEGORY_MEMORY : CATEGORY_ANALYSIS);
    PickRandomModule(static_cast<int32_t>(planLevel), mask, &module);
    if (module < 0) {
        AbandonPlan();
        return;
    }
    testRunningModule = module;
    testModuleSum = 0;
    if (StartModule(module, static_cast<int32_t>(planLevel), PLAY_QUESTION_COUNT, 1) == 0) {
        AbandonPlan();
    }
}

// Returns 1 when the series is over and 0 while modules remain. counterOut receives the score of
// the module just finished; meanOut is written only at the end of the series. With a questionCount
// of 0 neither is written and nothing is recorded.
int PlayController::FinishTestSeriesModule(int32_t adaptive, uint32_t* meanOut, uint32_t* counterOut)
{
    if (questionCount == 0) {
        return 1;
    }
    const uint32_t score = std::min(testModuleSum / questionCount, 100u);
    if (counterOut != nullptr) {
        *counterOut = score;
    }
    testSeriesSum += score;
    SetPlanScore(testRunningModule, score != 0 ? static_cast<int32_t>(score) : 1);
    RecordScore(testRunningModule, level, score, 0);
    ++testModulesDone;
    if (testModulesDone < testSeriesLength) {
        return 0;
    }
    const uint32_t mean = testSeriesLength != 0 ? testSeriesSum / testSeriesLength : 0;
    if (meanOut != nullptr) {
        *meanOut = mean;
    }
    // The level moves once, after the whole series, so every module of a series is started at the
    // same plan level.
    if (adaptive) {
        planLevel = static_cast<uint32_t>(NextLevel(mean, static_cast<int32_t>(planLevel)));
    }
    return 1;
}

// Picks the next test level from the series mean. At level 4, a mean of 13 leads to 2, 41 to 3, 62
// to 4, 86 to 5 and 87 to 6. The result is held to 0..9, so 87 at level 8 gives 9.
int32_t PlayController::NextLevel(uint32_t percent, int32_t levelNumber)
{
    int32_t step = 2;
    if (percent <= 13) {
        step = -2;
    } else if (percent <= 41) {
        step = -1;
    } else if (percent <= 62) {
        step = 0;
    } else if (percent <= 86) {
        step = 1;
    }
    return std::clamp(levelNumber + step, 0, LAST_LEVEL);
}

// Chooses modules for a list plan: those with a plan score at this level, weakest first, with good
// ones exchanged for fresh ones. The list starts from scored modules alone, so its count is 0
// while none has a score. At most six entries are written.
void PlayController::BuildTrainingList(int32_t levelNumber, int32_t* list, int32_t* count)
{
    if (count != nullptr) {
        *count = 0;
    }
    if (list == nullptr || count == nullptr || moduleCount <= 0) {
        return;
    }
    std::array<TrainingEntry, MODULE_PLACES> candidates{};
    int32_t candidateCount = 0;
    int32_t fresh = 0;
    for (int32_t i = 0; i < moduleCount; ++i) {
        if (!IsLevelAvailable(i, levelNumber)) {
            continue;
        }
        const int32_t score = progress[static_cast<size_t>(i)].planScore;
        if (score != 0) {
            candidates[static_cast<size_t>(candidateCount++)] = TrainingEntry{i, static_cast<uint32_t>(score)};
        } else {
            ++fresh;
        }
    }
    // Lowest plan score first: the first smallest of the rest is swapped into each place.
    for (int32_t p = 0; p < candidateCount; ++p) {
        uint32_t smallest = 1000;
        // Stays -1 when no remaining score is below 1000; the place then keeps its entry.
        int32_t at = -1;
        for (int32_t j = p; j < candidateCount; ++j) {
            if (candidates[static_cast<size_t>(j)].score < smallest) {
                smallest = candidates[static_cast<size_t>(j)].score;
                at = j;
            }
        }
        if (at >= 0) {
            std::swap(candidates[static_cast<size_t>(p)], candidates[static_cast<size_t>(at)]);
        }
    }
    // Modules already played well make room for fresh ones while any are left.
    auto listed = [&](int32_t gameIndex) {
        for (int32_t j = 0; j < candidateCount; ++j) {
            if (candidates[static_cast<size_t>(j)].gameIndex == gameIndex) {
                return true;
            }
        }
        return false;
    };
    // Works upward from the weakest, so the places that survive the cut below are exchanged first.
    // With scores 30, 45, 70 and 90 and one fresh module, 70 is replaced and the list becomes 30,
    // 45 and the fresh one. A score of exactly 50 stays.
    for (int32_t p = 0; p < candidateCount && fresh > 0; ++p) {
        if (candidates[static_cast<size_t>(p)].score <= 50) {
            continue;
        }
        int32_t drawn = 0;
        // The draw ends because fresh counts the available, unscored modules not yet listed, and
        // each exchange lists one and lowers the count by one. The listed test keeps a module from
        // appearing twice.
        do {
            drawn = Rand() % moduleCount;
        } while (progress[static_cast<size_t>(drawn)].planScore != 0 || !IsLevelAvailable(drawn, levelNumber) ||
                 listed(drawn));
        candidates[static_cast<size_t>(p)] = TrainingEntry{drawn, 0};
        --fresh;
    }
    // Up to 3 candidates are all played, 4 to 17 are cut to 3, and 18 or more are cut to 6.
    int32_t length = candidateCount;
    if (candidateCount > 17) {
        length = 6;
    } else if (candidateCount >= 4) {
        length = 3;
    }
    for (int32_t j = 0; j < length; ++j) {
        list[j] = candidates[static_cast<size_t>(j)].gameIndex;
    }
    *count = length;
}

void PlayController::KeepBestResult()
{
    bestResult = std::max(bestResult, static_cast<int32_t>(resultPercent));
}

// The stored best of the selected module at the level being played, or 0 when none is selected.
int32_t PlayController::GetCurrentBest() const
{
    if (!ModuleIndexOk(currentGameIndex)) {
        return 0;
    }
    return progress[static_cast<size_t>(currentGameIndex)].bestPercent[ClampLevel(level)];
}

void PlayController::GetCurrentModuleName(WCHAR* out) const
{
    if (out == nullptr) {
        return;
    }
    // Clears the full MODULE_TEXT_SIZE characters, so the caller's buffer must be that long
    // however short the name is.
    std::fill(out, out + MODULE_TEXT_SIZE, WCHAR{0});
    const ModuleInfo* info = GetModuleInfo(currentGameIndex);
    if (info != nullptr) {
        WStrCopy(out, MODULE_TEXT_SIZE, info->name.data());
    }
}

// Each output is optional; a null one is skipped and the others are still filled.
void PlayController::GetTestCounters(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) const
{
    uint32_t* outs[4] = {a, b, c, d};
    for (size_t i = 0; i < 4; ++i) {
        if (outs[i] != nullptr) {
            *outs[i] = testCounters[i];
        }
    }
}

// Negative when a has the lower score: {4, 30} against {9, 55} gives -25. Equal scores give 0, and
// so does a null entry.
int CompareTrainingEntries(const int32_t* a, const int32_t* b)
{
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    return a[1] - b[1];
}
