// CSessionRecorder: the recording of one session (IPC_CREATE to IPC_DESTROY),
// one JSON line per finished host message. A line holds the message with what
// its records held, every request the plug-in made during it (the plug-in's
// side, a message the host sent from inside its answer, the host's side),
// what the plug-in left when it returned, and each breach with its count:
//
//   {"msg":513,"requests":[{"in":{...},"nested":[{"msg":...}],"out":{...}}],
//    "returned":{...},"tally":[{"breach":"...","count":2}]}
//
// The first line names the recording, the plug-in, the process and the time.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CSESSIONRECORDER_H
#define SKILLPLANNER_PLUGINS_LAYER_CSESSIONRECORDER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CJsonLineWriter.h"
#include "CRecordFile.h"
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
    // For AppendHostSide, once the host answered; left out for a request
    // whose records cannot be read back.
    CJsonLineWriter& Answers();
    void EndRequest();

private:
    struct CFrame {
        bool m_request = false;  // a request, else a message
        bool m_listOpen = false;  // its "requests" or "nested" array has begun
    };

    void OpenChild();
    void WriteLineIfDone();

    void CloseList();
    void WriteTally();

    CRecordFile m_file;
    CJsonLineWriter m_line;
    // The running line's breaches and their counts, written at its end.
    std::vector<std::pair<std::string, long long>> m_tally;
    std::vector<CFrame> m_frames;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CSESSIONRECORDER_H
