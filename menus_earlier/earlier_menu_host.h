// What the earlier menu controller asks of the application that hosts it: the application's own services through
// App(), and the profile and play steps that a hosting application answers for this controller.
#pragma once

#include <cstdint>

#include "platform/types.h"

class TrainerApp;

class EarlierMenuHost {
public:
    virtual ~EarlierMenuHost() = default;
    // Texts, variables, display variant, sounds, preview, the play controller, the profile counter and Quit.
    virtual TrainerApp* App() = 0;
    // 1: read the stored profile index first. Runs the controller's LoadState on the menu block.
    virtual int LoadProfile(int readIndex) = 0;
    // 1: start with empty profiles; 0: store the current one through the controller's SaveState.
    virtual int SaveProfile(int createFile) = 0;
    virtual void StartPlan(int trainingList, int gameIndex, int n) = 0;
    virtual void StartTest(int adaptive, int warmUps) = 0;
    virtual int GetTestResult(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d, uint32_t* levelPlusOne) = 0;
    virtual void GetGameResult(uint32_t* correct, int32_t* answers, uint32_t* percent, int32_t* best) = 0;
    // name (96 characters) and timeText (16 characters) of the last series.
    virtual int GetModuleSummary(WCHAR* name, WCHAR* timeText, uint32_t* correct, int32_t* answers, uint32_t* percent,
                                 uint32_t* best) = 0;
    // The argument of the last end of play: nonzero when the series was left early.
    virtual int LastEndGameAborted() = 0;
};
