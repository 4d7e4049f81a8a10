// The one bridge between a live request and the recording's model: the layer
// judges and reads a request with it to record it, planhost --replay judges
// the replayed plug-in's request with it, compares it with the recorded one
// and serves the recorded answers through it. What one side writes the other
// reads back the same way, so a replay of the plug-in that was recorded sees
// the same values.
//
// Nothing here builds or parses JSON on the way of a request: a replay's cost
// per cycle must stay within a few times the live cycle it replays (a moving
// world's cycle is 2 to 3 microseconds). The texts below are for reports and
// planhost --dump only.
#ifndef SKILLPLANNER_LIB_RECORDING_TRAFFICRECORD_H
#define SKILLPLANNER_LIB_RECORDING_TRAFFICRECORD_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "hostkit/CConversation.h"
#include "hostkit/CDecodedRequest.h"
#include "recording/RecordedSession.h"

// Decodes the request with the kit's decoder, admits it by the conversation
// rules and checks that a change text reads as commands (whether they fit
// the host's plan only the host can tell). side gets the plug-in's members,
// the room presented in the second call of a list exchange, and every breach
// as a text; it keeps its memory from one request to the next. Returns
// whether the rules took the request: then rules.Answered(request) is due
// once the host answered it, when side.m_readable.
bool JudgePluginSide(CConversation& rules, std::int32_t code, void* wparam, void* lparam, CDecodedRequest& request,
                     CRecordedPluginSide& side);

// The plug-in's side of a well-formed IPC_GET_PLAYER that the rules took
// without decoding it (CConversation::AdmitNextPlayer): what JudgePluginSide
// makes of it.
void PlayerPluginSide(std::uint8_t flag, std::int32_t id, CRecordedPluginSide& side);

// The host's answers, read from the plug-in's records after the host's
// callback returned; only for a readable request (side from JudgePluginSide).
// Arrays are read no further than the room presented, lowered by the count
// the host left; doubles by their bits.
void ReadHostSide(const CDecodedRequest& request, const CRecordedPluginSide& side, CRecordedHostSide& out);
// The same for a well-formed player request: its vectors are not null.
void ReadPlayerAnswer(const PlayerDataArgs& data, CRecordedHostSide& out);

// The plan texts a replay hands over, kept alive until the top-level message
// returns (the plug-in may read the text until it releases it). Their memory
// is kept for the next message's texts.
class CServedTexts {
public:
    const char* Keep(const std::string& text);
    // The top-level message returned: the texts may go.
    void Release() { m_used = 0; }

private:
    std::deque<std::string> m_texts;  // a deque: growing it moves no text
    std::size_t m_used = 0;
};

// Writes recorded answers into a live, readable request's records, as the
// host had written them: live is the request's own side (JudgePluginSide's),
// whose presented room bounds the ids and vectors written, whatever the
// recording holds.
void ServeHostSide(const CDecodedRequest& request, const CRecordedPluginSide& live, const CRecordedHostSide& recorded,
                   CServedTexts& texts);

// Exactly equal: the code, readability, breaches and the members of the
// request's kind.
bool SamePluginSide(const CRecordedPluginSide& a, const CRecordedPluginSide& b);

// One line of JSON for a report or --dump: {"code":C, the plug-in's members,
// "breaches":[...] when any}, texts in the kit's lossless form.
void AppendPluginSideText(std::string& out, const CRecordedPluginSide& side);
std::string PluginSideText(const CRecordedPluginSide& side);
// The host's answers to side's request as one JSON object; a double as a
// number where a number says it exactly, else {"bits":"0x..."} (NaNs, the
// infinities).
void AppendHostSideText(std::string& out, const CRecordedPluginSide& side, const CRecordedHostSide& host);
void AppendDoubleText(std::string& out, std::uint64_t bits);

#endif  // SKILLPLANNER_LIB_RECORDING_TRAFFICRECORD_H
