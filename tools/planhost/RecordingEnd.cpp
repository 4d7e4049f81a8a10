/*
 * Puts into words where a recording stops and why. NoteLastMessage keeps the facts of the latest
 * message in a CLastMessage, and ReadEnd joins them with the reader's end state into a kind, a
 * sentence and a refusal flag. EndReason and ForeignText give the shorter phrases for an end and
 * for traffic from another thread.
 */
#include "planhost/RecordingEnd.h"

#include "hostkit/ProtocolNames.h"
#include "recording/TrafficRecord.h"

namespace {

// The reader's text, which names the byte, with the message and request.
std::string RefusedText(const CRecordingReader& reader) {
    std::string text = reader.EndText() + " (message " + std::to_string(reader.EndMessageNumber());
    // A request number of 0 leaves the request out, and the text names the message alone.
    if (reader.EndRequestNumber() > 0) text += ", request " + std::to_string(reader.EndRequestNumber());
    return text + "; bytes counted from 0)";
}

}  // namespace

std::string MessagePlace(long long number, std::int32_t code, long long cycle) {
    // The name is null for a code it does not know; the number then stands in, as in "message 5
    // (code 99) of cycle 2".
    const char* name = MessageName(code);
    return "message " + std::to_string(number) + " (" + (name != nullptr ? name : "code " + std::to_string(code)) +
           ") of cycle " + std::to_string(cycle);
}

void NoteLastMessage(const CRecordedMessage& message, const std::string& place, CLastMessage& last) {
    last.m_code = message.m_code;
    last.m_place = place;
    last.m_returned = message.m_returned;
    last.m_answered = 0;
    // Counts the answered requests from the front and stops at the first unanswered one: answered,
    // answered, unanswered gives 2. ReadEnd prints this count as the last request reached.
    while (last.m_answered < message.m_requests.size() && message.m_requests[last.m_answered].m_answered) {
        ++last.m_answered;
    }
}

CRecordingEnd ReadEnd(const CRecordingReader& reader, const CLastMessage& last) {
    CRecordingEnd end;
    const std::int32_t lastCode = last.m_code;
    // Code 0 means that no message was noted yet. A message that returned gives "after message 7
    // ..."; one that did not, with 2 answered requests, gives "in message 7 ..., after request 2
    // of it".
    const std::string after = lastCode == 0 ? std::string("before its first message")
                              : last.m_returned
                                  ? "after " + last.m_place
                                  : "in " + last.m_place + ", after request " + std::to_string(last.m_answered) +
                                        " of it";
    switch (reader.End()) {
        case ERecordingEnd::kFinished:
            end.m_kind = "finished";
            // A finished recording need not end with IPC_DESTROY, so the last code decides between
            // the two texts.
            end.m_text = lastCode == IPC_DESTROY
                             ? "the session ended with IPC_DESTROY"
                             : "the recording ends " + after + " without IPC_DESTROY: the host's process exited";
            break;
        case ERecordingEnd::kCut:
            end.m_kind = "cut";
            end.m_text = std::string(last.m_returned ? "the recording is cut " : "the recording ends ") + after +
                         ": the host died or still runs";
            break;
        case ERecordingEnd::kCapped:
            end.m_kind = "capped";
            end.m_text = "the recording stops at its size cap " + after + ": nothing later was recorded";
            break;
        // Damaged and malformed ends set m_refused, and their place comes from the reader instead
        // of from last.
        case ERecordingEnd::kDamaged:
            end.m_kind = "damaged";
            end.m_refused = true;
            end.m_text = RefusedText(reader);
            break;
        case ERecordingEnd::kMalformed:
            end.m_kind = "malformed";
            end.m_refused = true;
            end.m_text = "a malformed record: " + RefusedText(reader);
            break;
    }
    return end;
}

const char* EndReason(ERecordingEnd end) {
    switch (end) {
        case ERecordingEnd::kFinished:
            return "the host's process exited during it";
        case ERecordingEnd::kCapped:
            return "capped: the size cap was reached, nothing later was recorded";
        case ERecordingEnd::kCut:
        case ERecordingEnd::kDamaged:
        case ERecordingEnd::kMalformed:
            break;
    }
    // The three cases that break out of the switch share this text.
    return "cut: the host died or still runs";
}

std::string ForeignText(const CRecordedForeign& foreign) {
    const std::string thread = " from thread " + std::to_string(foreign.m_thread);
    // m_isMessage tells which member to read: m_request here, m_message below.
    if (!foreign.m_isMessage) return "a request" + thread + ", " + PluginSideText(foreign.m_request.m_in);
    const char* name = MessageName(foreign.m_message.m_code);
    return std::string(name != nullptr ? name : "message " + std::to_string(foreign.m_message.m_code)) + " sent" +
           thread + " while another message ran";
}
