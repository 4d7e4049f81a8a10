// layer_recording_summary RECORDING: a recording read with CRecordingReader,
// told one line per top-level message and foreign item, for the layer's
// script tests to match:
//
//   message 8 IPC_PLAN_ACTION requests 3 in flight
//     request 1 IPC_GET_ACTION_PLAN answered
//   tally "plug-in: IPC_GET_STATE: ..." 2
//   foreign thread 2 request IPC_GET_STATE
//   end cut at message 8 request 4 offset 776: the recording is cut short: ...
//
// A message's requests are listed only for the one in flight. Exit 0 when
// the recording could be opened, 2 when not.
#include <cstdio>
#include <string>

#include "hostkit/ProtocolNames.h"
#include "recording/RecordingReader.h"

namespace {

// A code without a name is printed as its decimal number, so a null pointer is never passed on to
// printf.
std::string MessageText(std::int32_t code) {
    const char* name = MessageName(code);
    return name != nullptr ? name : std::to_string(code);
}

std::string RequestText(std::int32_t code) {
    const char* name = RequestName(code);
    return name != nullptr ? name : std::to_string(code);
}

const char* EndText(ERecordingEnd end) {
    switch (end) {
        case ERecordingEnd::kFinished:
            return "finished";
        case ERecordingEnd::kCut:
            return "cut";
        case ERecordingEnd::kCapped:
            return "capped";
        case ERecordingEnd::kDamaged:
            return "damaged";
        case ERecordingEnd::kMalformed:
            return "malformed";
    }
    // Reached only by a value outside the cases above; it keeps the end line printable.
    return "?";
}

// Counts the messages directly inside this message's requests. What those messages nest in turn is
// not added.
std::size_t NestedCount(const CRecordedMessage& message) {
    std::size_t count = 0;
    for (const CRecordedRequest& request : message.m_requests) count += request.m_nested.size();
    return count;
}

// The caller supplies the start of the line, so top-level and foreign messages share one format.
void PrintMessage(const char* lead, const CRecordedMessage& message) {
    std::printf("%s %s requests %zu nested %zu %s\n", lead, MessageText(message.m_code).c_str(),
                message.m_requests.size(), NestedCount(message), message.m_returned ? "returned" : "in flight");
    if (!message.m_returned) {
        for (std::size_t i = 0; i < message.m_requests.size(); ++i) {
            const CRecordedRequest& request = message.m_requests[i];
            // Requests are numbered from 1 in the order they are stored.
            std::printf("  request %zu %s %s\n", i + 1, RequestText(request.m_in.m_code).c_str(),
                        request.m_answered ? "answered" : "unanswered");
        }
    }
    // Tally lines carry no message number; they belong to the message line printed before them.
    for (const auto& item : message.m_tally) std::printf("tally \"%s\" %lld\n", item.first.c_str(), item.second);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: layer_recording_summary RECORDING\n", stderr);
        return 2;
    }
    CRecordingReader reader;
    std::string error;
    // The header is read only after a successful open. A failure goes to stderr, which leaves
    // stdout empty for the matching script.
    if (!reader.Open(argv[1], error)) {
        std::fprintf(stderr, "layer_recording_summary: %s\n", error.c_str());
        return 2;
    }
    std::printf("plugin %s\n", reader.Header().m_plugin.c_str());
    // Both objects are reused for every item. The value Next returns tells which of them to read.
    CRecordedMessage message;
    CRecordedForeign foreign;
    long long number = 0;
    for (;;) {
        const CRecordingReader::ENext next = reader.Next(message, foreign);
        if (next == CRecordingReader::ENext::kEnd) break;
        if (next == CRecordingReader::ENext::kMessage) {
            // Only top-level messages advance the number: a foreign item between two of them
            // leaves these as message 1 and message 2.
            const std::string lead = "message " + std::to_string(++number);
            PrintMessage(lead.c_str(), message);
            continue;
        }
        const std::string lead = "foreign thread " + std::to_string(foreign.m_thread);
        // A foreign item is either a whole message or a single request, and this flag decides
        // which member is printed.
        if (foreign.m_isMessage) {
            PrintMessage((lead + " message").c_str(), foreign.m_message);
        } else {
            // Only a missing answer is marked here; an answered request gets no extra word.
            std::printf("%s request %s%s\n", lead.c_str(), RequestText(foreign.m_request.m_in.m_code).c_str(),
                        foreign.m_request.m_answered ? "" : " unanswered");
        }
    }
    // Printed for every kind of end, and the exit status stays 0 even for a damaged recording, so
    // a script has to match this line to tell them apart. The casts make the arguments fit the
    // format on every platform.
    std::printf("end %s at message %lld request %lld offset %llu: %s\n", EndText(reader.End()),
                static_cast<long long>(reader.EndMessageNumber()), static_cast<long long>(reader.EndRequestNumber()),
                static_cast<unsigned long long>(reader.EndOffset()), reader.EndText().c_str());
    return 0;
}
