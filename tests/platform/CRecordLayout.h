// The record sizes as the compiler of a host written in C sees them.
#ifndef SKILLPLANNER_TESTS_PLATFORM_CRECORDLAYOUT_H
#define SKILLPLANNER_TESTS_PLATFORM_CRECORDLAYOUT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CRecordLayout {
    size_t m_createArgs, m_setCallbackArgs, m_planTextFlagArgs, m_planTextArgs, m_stateArgs, m_logArgs, m_submitPlanArgs,
        m_playerIdsArgs, m_playerKeyArgs, m_playerDataArgs, m_flagListArgs;
} CRecordLayout;

CRecordLayout CRecordLayoutOfC(void);

#ifdef __cplusplus
}
#endif

#endif  // SKILLPLANNER_TESTS_PLATFORM_CRECORDLAYOUT_H
