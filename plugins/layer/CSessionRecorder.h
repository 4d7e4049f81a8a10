// CSessionRecorder: the recording of one session (IPC_CREATE to IPC_DESTROY),
// one JSON line per finished host message. A line holds the message with what
// its records held, every request the plug-in made during it (the plug-in's
// side, a message the host sent from inside its answer, the host's side),
// what the plug-in left when it returned, and each breach with its count:
//
//   {"msg":513,"requests":[{"in":{...},"nested":[{"msg":...}],"out":{...}}],
//    "returned":{...},"tally":[{"breach":"...","count":2}]}
//
// In a top-level message, {"same":N} stands for N requests that repeat those
// at the same places of the last top-level message of the same code (see
// CRepeatedRequests). The first line names the recording, the plug-in, the
// process and the time.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CSESSIONRECORDER_H
#define SKILLPLANNER_PLUGINS_LAYER_CSESSIONRECORDER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CJsonLineWriter.h"
#include "CRecordFile.h"
#include "CRepeatedRequests.h"
#include "LayerSettings.h"

class CSessionRecorder {
public:
    // Creates the session's file: prefix-PID-TIME-N.jsonl.
    bool Start(const CNativePath& prefix, const std::string& plugin, std::string& error);
    void Finish() { m_file.Close(); }
    bool IsRecording() const { return m_file.IsOpen(); }

    // args: 0 no record, 1 a record whose member is null, 2 a full record;
    // -1 for a message whose records are ignored.
    void BeginMessage(std::int32_t msg, int args);
    // reply: what IPC_CREATE left in the host's integer, when there was one.
    void EndMessage(const std::int32_t* reply, const std::vector<std::string>& breaches);
    // A breach and its count, into the line of the running message.
    void Tally(const std::string& breach, long long count);

    // For AppendPluginSide; the request goes into the running message, or
    // into a line of its own when none runs.
    CJsonLineWriter& BeginRequest();
    // Once the host answered: its answers (readable: the records can be
    // read back) and the request's end.
    void EndRequest(const CDecodedRequest& request, const CPresentedCounts& presented, bool readable);

    // A well-formed player request, the plug-in's key read before the host
    // answers and the answer after: nothing is written for it until it is
    // known to differ from the last cycle's.
    void BeginPlayer(std::int32_t list, std::int32_t id);
    void EndPlayer(const PlayerDataArgs& answer);

private:
    struct CFrame {
        bool m_request = false;   // a request, else a message
        bool m_listOpen = false;  // its "requests" or "nested" array has begun
        // A request of the top-level message, compared with the last one's.
        bool m_compared = false;
        // A player request not yet written: its key is in m_deferred.
        bool m_deferred = false;
        CJsonLineWriter::CMark m_start{};  // where the request's text begins
    };

    bool NextIsCompared() const { return m_frames.size() == 1 && !m_frames[0].m_request; }
    CJsonLineWriter& Answers();
    void CloseRequest();
    void OpenChild();
    // Writes the innermost, deferred request, which a message or request
    // inside it needs written first.
    void WriteDeferred();
    void WriteLineIfDone();

    // The run of repeated requests: {"same":N} is in the line, or still to
    // be written, from m_runStart on.
    void ExtendRun();
    void WriteRun();
    void EndRun() {
        m_run = 0;
        m_runWritten = false;
    }

    void CloseList();
    void WriteTally();

    CRecordFile m_file;
    CJsonLineWriter m_line;
    // The running line's breaches and their counts, written at its end.
    std::vector<std::pair<std::string, long long>> m_tally;
    std::vector<CFrame> m_frames;
    CRepeatedRequests m_repeats;
    // The player request begun and not yet written; at most one, since
    // anything inside it has it written first.
    CPlayerImage m_deferred;
    std::string m_key;  // kept, so that comparing allocates nothing
    long long m_run = 0;
    bool m_runWritten = false;
    CJsonLineWriter::CMark m_runStart{};
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CSESSIONRECORDER_H
