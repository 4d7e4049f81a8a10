#include "tests/platform/CRecordLayout.h"

#include "skillplanner/ipc.h"

/* This must stay in a C source file, or both sides would be measured by C++. */
CRecordLayout CRecordLayoutOfC(void) {
    CRecordLayout layout;
    layout.m_createArgs = sizeof(CreateArgs);
    layout.m_setCallbackArgs = sizeof(SetCallbackArgs);
    layout.m_planTextFlagArgs = sizeof(PlanTextFlagArgs);
    layout.m_planTextArgs = sizeof(PlanTextArgs);
    layout.m_stateArgs = sizeof(StateArgs);
    layout.m_logArgs = sizeof(LogArgs);
    layout.m_submitPlanArgs = sizeof(SubmitPlanArgs);
    layout.m_playerIdsArgs = sizeof(PlayerIdsArgs);
    layout.m_playerKeyArgs = sizeof(PlayerKeyArgs);
    layout.m_playerDataArgs = sizeof(PlayerDataArgs);
    layout.m_flagListArgs = sizeof(FlagListArgs);
    return layout;
}
