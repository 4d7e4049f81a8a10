// CRecordingHost: a game host playing a moving match (CMovingWorld) against
// a plug-in in its own process, as a game does. Recording, it judges and
// reads back each request as the layer does (TrafficRecord) and writes the
// traffic through CRecordingWriter, so that the replay's tests and benchmark
// have field sessions that depend on the format's library and not on the
// layer; without a writer it only answers, the direct cycle a replay is set
// against. A plug-in that crashes or hangs takes the host with it.
#ifndef SKILLPLANNER_BENCH_CRECORDINGHOST_H
#define SKILLPLANNER_BENCH_CRECORDINGHOST_H

#include <cstdint>

#include "bench/CMovingWorld.h"
#include "hostkit/CConversation.h"
#include "recording/RecordingWriter.h"
#include "recording/TrafficRecord.h"
#include "skillplanner/ipc.h"

class CRecordingHost {
public:
    // writer null: answer only, judge and record nothing.
    CRecordingHost(IPCProcessMsgFn entry, CRecordingWriter* writer);
    ~CRecordingHost();
    CRecordingHost(const CRecordingHost&) = delete;
    CRecordingHost& operator=(const CRecordingHost&) = delete;

    void Send(std::int32_t msg);
    // The world moves on to the next cycle.
    void Step() { m_world.Step(); }
    // A request the protocol has no place for, recorded as a second thread's.
    void RecordForeign();

private:
    static void IPC_CDECL Callback(std::int32_t code, void* wparam, void* lparam);
    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    void Answer();

    IPCProcessMsgFn m_entry;
    CRecordingWriter* m_writer;
    CConversation m_rules;
    CMovingWorld m_world;
    CDecodedRequest m_request;
    CRecordedPluginSide m_in;
    CRecordedHostSide m_out;
};

#endif  // SKILLPLANNER_BENCH_CRECORDINGHOST_H
