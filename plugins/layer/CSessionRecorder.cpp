/*
 * Builds one JSON line for an outermost message, or for a request made outside any message, and
 * writes it out once the last open frame closes. m_frames is the stack of open messages and
 * requests, and m_line holds their text so far. A request made directly in the top-level message
 * is compared through m_repeats, and a repeated one lengthens a run instead of keeping its text. A
 * player request stays in m_deferred until its answer is known or something inside it needs it
 * written. Begin and end calls must nest.
 */
#include "CSessionRecorder.h"

#include <ctime>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

long long ProcessId() {
#if defined(_WIN32)
    return _getpid();
#else
    return getpid();
#endif
}

// UTC, compact for a file name ("20240131T235959Z") or readable.
std::string TimeText(std::time_t now, bool compact) {
    std::tm parts{};
#if defined(_WIN32)
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    // The longer form, as in 2024-01-31T23:59:59Z, takes 20 characters and the terminator.
    char text[32];
    std::strftime(text, sizeof text, compact ? "%Y%m%dT%H%M%SZ" : "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Widens character by character, which is right for ASCII alone; the stem built in Start holds
// nothing else.
CNativePath Native(const std::string& ascii) { return CNativePath(ascii.begin(), ascii.end()); }

}  // namespace

bool CSessionRecorder::Start(const CNativePath& prefix, const std::string& plugin, std::string& error) {
    // Sessions of one process within one second differ by their number.
    static long long s_session = 0;
    const std::time_t now = std::time(nullptr);
    const std::string stem = "-" + std::to_string(ProcessId()) + "-" + TimeText(now, true) + "-";
    CNativePath path;
    // A failed attempt uses up its number, and the next one tries a new name.
    for (int attempt = 0; attempt < 100 && !m_file.IsOpen(); ++attempt) {
        path = prefix + Native(stem + std::to_string(++s_session) + ".jsonl");
        m_file.Create(path, error);
    }
    if (!m_file.IsOpen()) return false;
    m_frames.clear();
    m_tally.clear();
    // Keys kept from an earlier session would let {"same":N} refer to a line that is not in this
    // file.
    m_repeats = CRepeatedRequests();
    EndRun();
    m_line.Clear();
    m_line.BeginObject();
    m_line.Key("recording");
    m_line.Text("skillplanner-layer");
    m_line.Key("version");
    m_line.Int(3);
    m_line.Key("plugin");
    m_line.Text(plugin);
    m_line.Key("pid");
    m_line.Int(ProcessId());
    m_line.Key("time");
    m_line.Text(TimeText(now, false));
    m_line.EndObject();
    m_line.EndLine();
    const bool written = m_file.WriteLine(m_line.Buffer());
    m_line.Clear();
    if (written) return true;
    // A file system that cannot map its files, or a full disk.
    error = "cannot write the recording " + PathText(path);
    m_file.Close();
    return false;
}

// Readies the innermost frame for a value inside it. The array is opened at the first such value,
// so a frame without any has no list. There must be an open frame.
void CSessionRecorder::OpenChild() {
    if (m_frames.back().m_deferred) WriteDeferred();
    // Taken after WriteDeferred, which pops and pushes frames: a reference from before would no
    // longer be sure to hold.
    CFrame& parent = m_frames.back();
    if (parent.m_listOpen) return;
    m_line.Key(parent.m_request ? "nested" : "requests");
    m_line.BeginArray();
    parent.m_listOpen = true;
}

void CSessionRecorder::WriteDeferred() {
    // The innermost frame, a request of the top-level message: its place in
    // the message's list comes first.
    m_frames.pop_back();
    // With the deferred frame popped, the message is innermost again. Its frame is never deferred,
    // so this call does not come back here.
    OpenChild();
    WriteRun();
    // The new frame is no longer deferred, which tells EndPlayer that the key is in the line. It
    // stays compared, so that EndPlayer still uses up its place in m_repeats.
    CFrame frame;
    frame.m_request = true;
    frame.m_compared = true;
    frame.m_start = m_line.Mark();
    m_frames.push_back(frame);
    m_line.BeginObject();
    m_line.Key("in");
    AppendPlayerKey(m_line, m_deferred.m_list, m_deferred.m_id);
}

void CSessionRecorder::CloseList() {
    if (m_frames.back().m_listOpen) m_line.EndArray();
    m_frames.back().m_listOpen = false;
}

void CSessionRecorder::ExtendRun() {
    if (m_run == 0) {
        m_runStart = m_line.Mark();
    } else if (m_runWritten) {
        // BeginRequest writes the pending run before it is known whether the new request repeats
        // too. If it does, a written count of 2 is cut off here and 3 is left to be written later.
        m_line.Rewind(m_runStart);
    }
    ++m_run;
    m_runWritten = false;
}

void CSessionRecorder::WriteRun() {
    if (m_run == 0 || m_runWritten) return;
    m_line.BeginObject();
    m_line.Key("same");
    m_line.Int(m_run);
    m_line.EndObject();
    m_runWritten = true;
}

void CSessionRecorder::BeginMessage(std::int32_t msg, int args) {
    if (m_frames.empty()) {
        m_repeats.BeginMessage(msg);
    } else {
        OpenChild();
    }
    m_line.BeginObject();
    m_line.Key("msg");
    m_line.Int(msg);
    if (args >= 0) {
        m_line.Key("args");
        m_line.Int(args);
    }
    m_frames.push_back(CFrame{});
}

void CSessionRecorder::EndMessage(const std::int32_t* reply, const std::vector<std::string>& breaches) {
    if (m_frames.empty()) return;
    if (m_frames.size() == 1) {
        WriteRun();
        EndRun();
        m_repeats.EndMessage();
    }
    CloseList();
    m_line.Key("returned");
    m_line.BeginObject();
    if (reply != nullptr) {
        m_line.Key("reply");
        m_line.Int(*reply);
    }
    if (!breaches.empty()) {
        m_line.Key("breaches");
        m_line.BeginArray();
        for (const std::string& what : breaches) m_line.Text(what);
        m_line.EndArray();
    }
    m_line.EndObject();
    m_frames.pop_back();
    // Waits for the outermost message, so breaches tallied during nested messages gather in the
    // one line. It comes before EndObject because the tally is a member of the message.
    if (m_frames.empty()) WriteTally();
    m_line.EndObject();
    WriteLineIfDone();
}

void CSessionRecorder::Tally(const std::string& breach, long long count) { m_tally.emplace_back(breach, count); }

void CSessionRecorder::WriteTally() {
    if (m_tally.empty()) return;
    m_line.Key("tally");
    m_line.BeginArray();
    for (const auto& item : m_tally) {
        m_line.BeginObject();
        m_line.Key("breach");
        m_line.Text(item.first);
        m_line.Key("count");
        m_line.Int(item.second);
        m_line.EndObject();
    }
    m_line.EndArray();
    m_tally.clear();
}

CJsonLineWriter& CSessionRecorder::BeginRequest() {
    CFrame frame;
    frame.m_request = true;
    // Asked before the push below, as it looks for a stack of just one message.
    frame.m_compared = NextIsCompared();
    if (m_frames.empty()) {
        m_line.BeginObject();
        m_line.Key("outside");
    } else {
        OpenChild();
        if (frame.m_compared) WriteRun();
    }
    // Marked after the run is written, so that going back to this place drops the request and
    // leaves the run.
    frame.m_start = m_line.Mark();
    m_line.BeginObject();
    m_line.Key("in");
    m_frames.push_back(frame);
    return m_line;
}

CJsonLineWriter& CSessionRecorder::Answers() {
    // Closes "nested" first, so that "out" becomes a member of the request and not an element of
    // the array.
    CloseList();
    m_line.Key("out");
    return m_line;
}

void CSessionRecorder::EndRequest(const CDecodedRequest& request, const CPresentedCounts& presented, bool readable) {
    if (m_frames.empty()) return;
    const CFrame frame = m_frames.back();
    if (frame.m_compared && !frame.m_listOpen) {
        // The plug-in's side as written, then the host's answer by its
        // values, so that an answer is written only when it differs.
        std::string_view in = m_line.Buffer().substr(frame.m_start.m_size);
        // The comma separates list elements and is no part of the request, so it must not count in
        // the comparison.
        if (!in.empty() && in.front() == ',') in.remove_prefix(1);
        m_key.assign(in.data(), in.size());
        m_key.push_back(readable ? '\1' : '\0');
        if (readable) AppendHostSideKey(m_key, request, presented);
        if (m_repeats.NextText(m_key)) {
            m_line.Rewind(frame.m_start);
            m_frames.pop_back();
            return ExtendRun();
        }
        EndRun();
    } else if (frame.m_compared) {
        // The place is used up all the same; otherwise the requests after it would be compared
        // with the wrong ones.
        m_repeats.NextUnmatched();  // the host answered with messages of its own
        EndRun();
    }
    if (readable) AppendHostSide(Answers(), request, presented);
    CloseRequest();
}

void CSessionRecorder::CloseRequest() {
    CloseList();
    m_line.EndObject();
    m_frames.pop_back();
    // No frame left means the request ran outside a message: the object that BeginRequest opened
    // around "outside" is still open and takes the tally before it closes.
    if (m_frames.empty()) {
        WriteTally();
        m_line.EndObject();
    }
    WriteLineIfDone();
}

void CSessionRecorder::BeginPlayer(std::int32_t list, std::int32_t id) {
    // A request inside another request's message, or outside any message, is never compared, so
    // there is nothing to wait for and its key is written at once.
    if (!NextIsCompared()) {
        AppendPlayerKey(BeginRequest(), list, id);
        return;
    }
    // Made in place: a frame built aside and copied in would be read back
    // wider than it was written.
    CFrame& frame = m_frames.emplace_back();
    frame.m_request = true;
    frame.m_compared = true;
    frame.m_deferred = true;
    m_deferred.m_list = list;
    m_deferred.m_id = id;
}

void CSessionRecorder::EndPlayer(const PlayerDataArgs& answer) {
    if (m_frames.empty()) return;
    // For a request already written this is mere scratch space. An outer player request was
    // written before anything began inside it, so its key is no longer needed here.
    CPlayerImage& image = m_deferred;
    ReadPlayerAnswer(answer, image);
    const CFrame frame = m_frames.back();
    if (!frame.m_deferred) {
        // Written already: not compared, or answered with messages of the
        // host's own.
        if (frame.m_compared) {
            m_repeats.NextUnmatched();
            EndRun();
        }
        AppendPlayerAnswer(Answers(), image);
        return CloseRequest();
    }
    m_frames.pop_back();
    if (m_repeats.NextPlayer(image)) return ExtendRun();
    OpenChild();
    WriteRun();
    AppendPlayerRequest(m_line, image);
    EndRun();
}

void CSessionRecorder::WriteLineIfDone() {
    // Frames still open mean the line is unfinished: ending a nested message or request leaves its
    // text in m_line.
    if (!m_frames.empty()) return;
    m_line.EndLine();
    m_file.WriteLine(m_line.Buffer());
    m_line.Clear();
}
