// planhost --replay's script: one recorded top-level message, with everything
// the host answered and sent during it, and how the recording ends in it, as
// the judge sends it to the player in one frame. The player's copy of the
// replayer (CReplayScriptHost) plays it on the plug-in alone; the judge plays
// the same message on the log that comes back (CRemotePlugin's scripts).
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPLAYSCRIPT_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPLAYSCRIPT_H

#include <memory>
#include <string>

#include "planhost/CReplayer.h"
#include "recording/RecordedSession.h"
#include "remote/CScriptHost.h"

// endReason empty: the recording goes on after the message.
void EncodeScript(CWireWriter& out, const CRecordedMessage& message, const std::string& endReason, bool reproducible);
bool DecodeScript(CWireReader& script, CRecordedMessage& message, std::string& endReason, bool& reproducible);

// The player's side: a replayer of its own, kept from one message to the
// next as the judge's is, which serves the recorded answers and says
// nothing; where the judge's would end the replay inside a message, it hands
// its log over instead.
class CReplayScriptHost : public CScriptHost {
public:
    bool Play(CWireReader& script, CScriptContext& context) override;

private:
    std::unique_ptr<CReplayer> m_replayer;
    CScriptContext* m_context = nullptr;
    // Read into the same memory message after message: a replay's cycle
    // costs a few times a live one, not a few dozen allocations more.
    CRecordedMessage m_message;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPLAYSCRIPT_H
