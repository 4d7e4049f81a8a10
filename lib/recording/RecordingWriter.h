// CRecordingWriter: writes one session's recording as the traffic happens, so
// that a host that dies at any moment leaves every finished message and every
// request of the message in flight that the host had answered. The layer is
// its one user; the round-trip test and the benchmarks drive it too.
//
// Events come in the traffic's order on the session's thread. A request is
// told whole once the host answered it (EndRequest), unless the host sent
// messages from inside its answer: then BeginRequest comes first, so that the
// nested messages find their request written. A message begun while another
// runs with no begun request, or a request while no message runs, is not the
// session's traffic: it goes to Foreign; told here, it is dropped.
// Not thread-safe: the caller serializes the calls.
#ifndef SKILLPLANNER_LIB_RECORDING_RECORDINGWRITER_H
#define SKILLPLANNER_LIB_RECORDING_RECORDINGWRITER_H

#include <cstdint>
#include <memory>
#include <string>

#include "recording/RecordedSession.h"

class CRecordingWriter {
public:
    CRecordingWriter();  // the format's size cap, 1 GiB
    // A smaller cap (at most the format's), where a test shows the capped end.
    explicit CRecordingWriter(std::uint64_t sizeCap);
    ~CRecordingWriter();  // ends the session as Finish does
    CRecordingWriter(const CRecordingWriter&) = delete;
    CRecordingWriter& operator=(const CRecordingWriter&) = delete;

    // Creates path, which must not exist, and writes the header. On failure
    // returns false with the reason in error; nothing is recorded then.
    // path in UTF-8; on Windows also as UTF-16, any name the system allows.
    bool Open(const std::string& path, const CRecordingHeader& header, std::string& error);
#if defined(_WIN32)
    bool Open(const std::wstring& path, const CRecordingHeader& header, std::string& error);
#endif
    bool IsOpen() const;

    // A message begins (top-level or nested inside the running request).
    void BeginMessage(std::int32_t code, int args);
    // A request's plug-in side, before the host answers: only when the host
    // sends messages from inside its answer (see above).
    void BeginRequest(const CRecordedPluginSide& in);
    // The request answered: its plug-in side (again, or for the first time)
    // and the host's side.
    void EndRequest(const CRecordedPluginSide& in, const CRecordedHostSide& out);
    // The message returned: reply, the message's own breaches and the tally.
    void EndMessage(const CRecordedMessage& returned);
    // Traffic from another thread, or outside any message.
    void Foreign(const CRecordedForeign& foreign);

    // The session ended at IPC_DESTROY or as the process exits: the file is
    // closed with an end record and cut back to its records.
    void Finish();

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

#endif  // SKILLPLANNER_LIB_RECORDING_RECORDINGWRITER_H
