// The traffic a layer records for one cycle of CMovingWorld, told to a
// CRecordingWriter as the layer tells it: IPC_UPDATE_WORLD with the player
// ids (2 requests), the 22 players and the flags (2), then IPC_PLAN_ACTION
// with the plan text taken and given back, the state, a log line and the
// plug-in's change. The recording's benchmark and tests record it.
#ifndef SKILLPLANNER_BENCH_MOVINGWORLDTRAFFIC_H
#define SKILLPLANNER_BENCH_MOVINGWORLDTRAFFIC_H

#include <vector>

#include "bench/CMovingWorld.h"
#include "recording/RecordedSession.h"

class CRecordingWriter;

// The values of one cycle, built in place, so that recording a cycle
// allocates nothing once the first one is built.
class CMovingWorldTraffic {
public:
    // The cycle's two messages as the reader gives them back.
    void Build(const CMovingWorld& world);
    void Record(CRecordingWriter& writer) const;
    const CRecordedMessage& Message(int i) const { return m_messages[i]; }

private:
    CRecordedMessage m_messages[2];
};

#endif  // SKILLPLANNER_BENCH_MOVINGWORLDTRAFFIC_H
