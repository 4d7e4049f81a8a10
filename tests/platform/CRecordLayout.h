// The record sizes as the compiler of a host written in C sees them.
#ifndef SKILLPLANNER_TESTS_PLATFORM_CRECORDLAYOUT_H
#define SKILLPLANNER_TESTS_PLATFORM_CRECORDLAYOUT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CRecordLayout {
    size_t createArgs, setCallbackArgs, planTextFlagArgs, planTextArgs, stateArgs, logArgs, submitPlanArgs,
        playerIdsArgs, playerKeyArgs, playerDataArgs, flagListArgs;
} CRecordLayout;

CRecordLayout CRecordLayoutOfC(void);

#ifdef __cplusplus
}
#endif

#endif  // SKILLPLANNER_TESTS_PLATFORM_CRECORDLAYOUT_H
