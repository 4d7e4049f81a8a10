#include "CRecordLayout.h"

#include "skillplanner/ipc.h"

CRecordLayout CRecordLayoutOfC(void) {
    CRecordLayout layout;
    layout.createArgs = sizeof(CreateArgs);
    layout.setCallbackArgs = sizeof(SetCallbackArgs);
    layout.planTextFlagArgs = sizeof(PlanTextFlagArgs);
    layout.planTextArgs = sizeof(PlanTextArgs);
    layout.stateArgs = sizeof(StateArgs);
    layout.logArgs = sizeof(LogArgs);
    layout.submitPlanArgs = sizeof(SubmitPlanArgs);
    layout.playerIdsArgs = sizeof(PlayerIdsArgs);
    layout.playerKeyArgs = sizeof(PlayerKeyArgs);
    layout.playerDataArgs = sizeof(PlayerDataArgs);
    layout.flagListArgs = sizeof(FlagListArgs);
    return layout;
}
