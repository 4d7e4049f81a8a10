// How a recording ends, in the words planhost's replay, dump and report use,
// from the reader's verdict once it read the last record.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_RECORDINGEND_H
#define SKILLPLANNER_TOOLS_PLANHOST_RECORDINGEND_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "recording/RecordedSession.h"
#include "recording/RecordingReader.h"

struct CRecordingEnd {
    const char* m_kind = "";  // "finished", "cut", "capped", "damaged", "malformed"
    // A damaged or malformed record: the recording cannot be used past it.
    bool m_refused = false;
    std::string m_text;  // where and why, one clause
};

// "message 7 (IPC_PLAN_ACTION) of cycle 3": a top-level message of a
// recording, numbered from 1, and its cycle (RecordedCycles.h).
std::string MessagePlace(long long number, std::int32_t code, long long cycle);

// The last top-level message read: its code (0 for none), its place
// ("message 7 (IPC_PLAN_ACTION) of cycle 3"), whether it returned and, if
// not, how many of its requests the host had answered.
struct CLastMessage {
    std::int32_t m_code = 0;
    std::string m_place;
    bool m_returned = true;
    std::size_t m_answered = 0;
};

// Reads the last message's members from message.
void NoteLastMessage(const CRecordedMessage& message, const std::string& place, CLastMessage& last);

// After the reader's kEnd.
CRecordingEnd ReadEnd(const CRecordingReader& reader, const CLastMessage& last);

// Why a recording ends inside a message, one clause: "cut: the host died or
// still runs", "capped: ...", "the host's process exited during it".
const char* EndReason(ERecordingEnd end);

// "a request from thread 2: {...}", "IPC_PLAN_ACTION sent from thread 2".
std::string ForeignText(const CRecordedForeign& foreign);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_RECORDINGEND_H
