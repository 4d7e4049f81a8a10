/*
 * Prints a traffic recording as JSON, one object to a line: a header, then one line for each
 * message or foreign entry in the order read, then an end line. The lines are assembled in a
 * string by the Append helpers, which add to what is there and rely on their caller for the
 * surrounding braces or commas. While reading, the loop numbers the messages and notes the last
 * one, which ReadEnd needs afterwards to describe how the recording ended.
 */
#include "planhost/DumpRecording.h"

#include <iostream>

#include "common/ExitStatus.h"
#include "hostkit/CJsonLineWriter.h"
#include "hostkit/LosslessText.h"
#include "hostkit/ProtocolNames.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/RecordedCycles.h"
#include "planhost/RecordingEnd.h"
#include "recording/RecordingReader.h"
#include "recording/TrafficRecord.h"

namespace {

// Starts with a comma, so it can only follow an earlier member; the first member of each object is
// written out by hand. The name is not escaped and has to be plain text.
void Key(std::string& out, const char* name) {
    out += ",\"";
    out += name;
    out += "\":";
}

void AppendTexts(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out += ',';
        AppendLosslessText(out, texts[i]);
    }
    out += ']';
}

// Declared ahead because the two call each other: a message holds requests, and a request may hold
// nested messages.
void AppendMessage(std::string& out, const CRecordedMessage& message);

void AppendRequest(std::string& out, const CRecordedRequest& request) {
    out += "{\"in\":";
    AppendPluginSideText(out, request.m_in);
    Key(out, "out");
    // The host's side is written with the plug-in's side at hand, so both are passed.
    AppendHostSideText(out, request.m_in, request.m_out);
    // Written only when false, so a request without this member was answered.
    if (!request.m_answered) {
        Key(out, "answered");
        out += "false";
    }
    if (!request.m_nested.empty()) {
        Key(out, "nested");
        out += '[';
        for (std::size_t i = 0; i < request.m_nested.size(); ++i) {
            if (i != 0) out += ',';
            out += '{';
            AppendMessage(out, request.m_nested[i]);
            out += '}';
        }
        out += ']';
    }
    out += '}';
}

// The members of a message, without its braces.
void AppendMessage(std::string& out, const CRecordedMessage& message) {
    out += "\"code\":";
    AppendJsonInt(out, message.m_code);
    if (const char* name = MessageName(message.m_code)) {
        Key(out, "name");
        AppendLosslessText(out, name);
    }
    // A negative value stands for no argument count, and the member is left out.
    if (message.m_args >= 0) {
        Key(out, "args");
        AppendJsonInt(out, message.m_args);
    }
    Key(out, "requests");
    out += '[';
    for (std::size_t i = 0; i < message.m_requests.size(); ++i) {
        if (i != 0) out += ',';
        AppendRequest(out, message.m_requests[i]);
    }
    out += ']';
    if (message.m_hasReply) {
        Key(out, "reply");
        AppendJsonInt(out, message.m_reply);
    }
    if (!message.m_breaches.empty()) {
        Key(out, "breaches");
        AppendTexts(out, message.m_breaches);
    }
    // Each entry becomes a pair such as ["name",3]. Arrays keep the order and allow a name to
    // occur twice, which members of an object would not.
    if (!message.m_tally.empty()) {
        Key(out, "tally");
        out += '[';
        for (std::size_t i = 0; i < message.m_tally.size(); ++i) {
            if (i != 0) out += ',';
            out += '[';
            AppendLosslessText(out, message.m_tally[i].first);
            out += ',';
            AppendJsonInt(out, message.m_tally[i].second);
            out += ']';
        }
        out += ']';
    }
    // Like "answered", this appears only in the exceptional case.
    if (!message.m_returned) {
        Key(out, "returned");
        out += "false";
    }
}

}  // namespace

int DumpRecording(const std::string& path, std::ostream& out) {
    CRecordingReader reader;
    std::string error;
    // On this failure nothing has been written to out yet.
    if (!reader.Open(path, error)) {
        std::cerr << "planhost: " << EscapeForTerminal(path) << ": " << EscapeForTerminal(error) << '\n';
        return kExitBadInput;
    }
    const CRecordingHeader& header = reader.Header();
    std::string line = "{\"recording\":";
    AppendLosslessText(line, path);
    Key(line, "plugin");
    AppendLosslessText(line, header.m_plugin);
    Key(line, "pid");
    AppendJsonInt(line, header.m_pid);
    Key(line, "time");
    AppendLosslessText(line, header.m_time);
    line += "}\n";
    out << line;

    CRecordedMessage message;
    CRecordedForeign foreign;
    CRecordedCycles cycles;
    long long number = 0;
    CLastMessage last;
    for (;;) {
        const CRecordingReader::ENext next = reader.Next(message, foreign);
        // Reached at a proper end and at a refused one alike; ReadEnd below tells them apart.
        if (next == CRecordingReader::ENext::kEnd) break;
        line.clear();
        if (next == CRecordingReader::ENext::kMessage) {
            line += "{\"message\":";
            // Numbers start at 1, and foreign entries do not advance them.
            AppendJsonInt(line, ++number);
            const long long cycle = cycles.Next(message.m_code);
            Key(line, "cycle");
            AppendJsonInt(line, cycle);
            // AppendMessage writes its first member without a comma, so the separator comes from
            // here.
            line += ',';
            AppendMessage(line, message);
            NoteLastMessage(message, MessagePlace(number, message.m_code, cycle), last);
        } else {
            line += "{\"foreign\":{\"thread\":";
            AppendJsonInt(line, static_cast<std::int64_t>(foreign.m_thread));
            if (foreign.m_isMessage) {
                line += ',';
                AppendMessage(line, foreign.m_message);
            } else {
                Key(line, "request");
                AppendRequest(line, foreign.m_request);
            }
            line += '}';
            Key(line, "after");
            // Places the foreign entry among the numbered messages: 2 means it was read after the
            // second, 0 before the first.
            AppendJsonInt(line, number);
        }
        line += "}\n";
        out << line;
    }
    const CRecordingEnd end = ReadEnd(reader, last);
    line = "{\"end\":";
    AppendLosslessText(line, end.m_kind);
    Key(line, "messages");
    AppendJsonInt(line, number);
    // The place in the recording is given only when reading stopped at something refused.
    if (end.m_refused) {
        Key(line, "offset");
        AppendJsonInt(line, static_cast<std::int64_t>(reader.EndOffset()));
        Key(line, "message");
        AppendJsonInt(line, reader.EndMessageNumber());
        Key(line, "request");
        AppendJsonInt(line, reader.EndRequestNumber());
    }
    Key(line, "text");
    AppendLosslessText(line, end.m_text);
    line += "}\n";
    out << line;
    // Flushed before the check, as a failed write may show only once the buffer is emptied.
    out.flush();
    if (!out) {
        std::cerr << "planhost: cannot write to the standard output\n";
        return kExitBadInput;
    }
    // The lines before the refused spot have been printed, yet the exit status still reports bad
    // input.
    if (end.m_refused) {
        std::cerr << "planhost: " << EscapeForTerminal(path) << ": " << EscapeForTerminal(end.m_text) << '\n';
        return kExitBadInput;
    }
    return kExitOk;
}
