/*
 * Follows nested messages and requests as begin and end events, on two paths chosen by the thread
 * number. Session requests wait on a stack of reusable slots, while session messages are only
 * counted by depth and go straight to the writer. Each other thread has a stack of frames, where a
 * finished frame is folded into the one around it and the outermost is written whole. An end
 * applies to the innermost entry, so ends must come in the reverse order of their begins on the
 * same thread.
 */
#include "layer/CLayerRecorder.h"

#include <utility>

namespace {

// As a new one, its lists' memory kept for the next request.
void ClearHostSide(CRecordedHostSide& out) {
    // m_out is shared by the session's requests, so a field left out here would carry one
    // request's answer into the record of the next.
    out.m_present = false;
    out.m_textNull = false;
    out.m_text.clear();
    out.m_state = 0;
    out.m_scalar = 0;
    for (int i = 0; i < 2; ++i) {
        out.m_counts[i] = 0;
        out.m_ids[i].clear();
        out.m_vectors[i] = CRecordedVector();
        out.m_flagVectors[i].clear();
    }
}

}  // namespace

ESessionFile CLayerRecorder::Start(const CNativePath& folder, const std::string& plugin, std::string& error) {
    Finish();
    // Only the count is reset: the slots in m_pending stay, and NewRequest hands them out again.
    // Whatever was under way before is forgotten, so a late end finds no entry and is ignored.
    m_pendingCount = 0;
    m_depth = 0;
    m_returned = CRecordedMessage();
    m_foreign.clear();
    // The number is taken before the file is opened, so a failed start uses one up too.
    return OpenSessionFile(m_writer, folder, ++m_sessions, plugin, error);
}

void CLayerRecorder::Finish() {
    if (m_writer.IsOpen()) m_writer.Finish();
}

void CLayerRecorder::BeginMessage(CTrafficThread thread, std::int32_t code, int args) {
    if (!IsRecording()) return;
    if (thread != kSessionThread) {
        CFrame& frame = ForeignOf(thread).m_frames.emplace_back();
        frame.m_message.m_code = code;
        frame.m_message.m_args = args;
        return;
    }
    // A message from inside the host's answer finds its request written.
    if (m_pendingCount > 0 && !m_pending[m_pendingCount - 1].m_begun) {
        m_writer.BeginRequest(m_pending[m_pendingCount - 1].m_in);
        // A second message inside the same answer must not begin the request again.
        m_pending[m_pendingCount - 1].m_begun = true;
    }
    ++m_depth;
    m_writer.BeginMessage(code, args);
}

// Foreign replies and breaches go into the thread's own frame, session ones into m_returned. With
// a message nested in another, the inner end takes m_depth from 2 to 1 and is written with an
// empty tally; the outer end takes it to 0, writes the tally and clears it.
void CLayerRecorder::EndMessage(CTrafficThread thread, const std::int32_t* reply,
                                const std::vector<std::string>& breaches) {
    if (!IsRecording()) return;
    if (thread != kSessionThread) {
        CForeign* foreign = FindForeign(thread);
        if (foreign == nullptr || foreign->m_frames.back().m_isRequest) return;
        CRecordedMessage& message = foreign->m_frames.back().m_message;
        message.m_hasReply = reply != nullptr;
        message.m_reply = reply != nullptr ? *reply : 0;
        message.m_breaches = breaches;
        return EndForeignFrame(*foreign);
    }
    // The message began before this recording did, so the writer has no begin to match.
    if (m_depth == 0) return;
    --m_depth;
    m_returned.m_hasReply = reply != nullptr;
    m_returned.m_reply = reply != nullptr ? *reply : 0;
    m_returned.m_breaches = breaches;
    if (m_depth > 0) {
        // The tally waits for the top-level message.
        std::vector<std::pair<std::string, long long>> tally = std::move(m_returned.m_tally);
        m_returned.m_tally.clear();
        m_writer.EndMessage(m_returned);
        m_returned.m_tally = std::move(tally);
        return;
    }
    m_writer.EndMessage(m_returned);
    m_returned.m_tally.clear();
}

void CLayerRecorder::Tally(std::string breach, long long count) {
    if (!IsRecording()) return;
    m_returned.m_tally.emplace_back(std::move(breach), count);
}

// The reference lasts only until the next request of the same thread, which may move the vector. A
// reused session slot still holds its earlier contents, which the caller overwrites.
CRecordedPluginSide& CLayerRecorder::NewRequest(CTrafficThread thread) {
    if (thread == kSessionThread) {
        if (m_pendingCount == m_pending.size()) m_pending.emplace_back();
        CPending& pending = m_pending[m_pendingCount++];
        pending.m_begun = false;
        return pending.m_in;
    }
    CFrame& frame = ForeignOf(thread).m_frames.emplace_back();
    frame.m_isRequest = true;
    return frame.m_request.m_in;
}

void CLayerRecorder::BeginRequest(CTrafficThread thread, const CRecordedPluginSide& in) {
    if (IsRecording()) NewRequest(thread) = in;
}

void CLayerRecorder::BeginPlayer(CTrafficThread thread, std::uint8_t flag, std::int32_t id) {
    if (IsRecording()) PlayerPluginSide(flag, id, NewRequest(thread));
}

CRecordedHostSide* CLayerRecorder::Answer(CTrafficThread thread, const CRecordedPluginSide*& in) {
    if (!IsRecording()) return nullptr;
    if (thread == kSessionThread) {
        if (m_pendingCount == 0) return nullptr;
        in = &m_pending[m_pendingCount - 1].m_in;
        // Clearing here, after the host's answer, is what lets one m_out serve nested requests:
        // inner ones have already been written by then.
        ClearHostSide(m_out);
        return &m_out;
    }
    CForeign* foreign = FindForeign(thread);
    if (foreign == nullptr || !foreign->m_frames.back().m_isRequest) return nullptr;
    CRecordedRequest& request = foreign->m_frames.back().m_request;
    in = &request.m_in;
    return &request.m_out;
}

// Call only after Answer returned non-null: with nothing pending the index would wrap below zero,
// and FindForeign would give null.
void CLayerRecorder::EndAnswer(CTrafficThread thread) {
    if (thread == kSessionThread) {
        m_writer.EndRequest(m_pending[m_pendingCount - 1].m_in, m_out);
        --m_pendingCount;
        return;
    }
    EndForeignFrame(*FindForeign(thread));
}

void CLayerRecorder::EndRequest(CTrafficThread thread, const CDecodedRequest& request) {
    const CRecordedPluginSide* in = nullptr;
    CRecordedHostSide* out = Answer(thread, in);
    if (out == nullptr) return;
    // A request whose records cannot be read has no answers to read.
    if (in->m_readable) ReadHostSide(request, *in, *out);
    EndAnswer(thread);
}

void CLayerRecorder::EndPlayer(CTrafficThread thread, const PlayerDataArgs& answer) {
    const CRecordedPluginSide* in = nullptr;
    CRecordedHostSide* out = Answer(thread, in);
    if (out == nullptr) return;
    ReadPlayerAnswer(answer, *out);
    EndAnswer(thread);
}

CLayerRecorder::CForeign* CLayerRecorder::FindForeign(CTrafficThread thread) {
    for (CForeign& foreign : m_foreign) {
        if (foreign.m_thread == thread) return &foreign;
    }
    return nullptr;
}

CLayerRecorder::CForeign& CLayerRecorder::ForeignOf(CTrafficThread thread) {
    if (CForeign* found = FindForeign(thread)) return *found;
    CForeign& added = m_foreign.emplace_back();
    added.m_thread = thread;
    return added;
}

// A foreign request with a message inside has two frames: the message's end moves it into the
// request's m_nested, and the request's end empties the stack and writes one item.
void CLayerRecorder::EndForeignFrame(CForeign& foreign) {
    CFrame done = std::move(foreign.m_frames.back());
    foreign.m_frames.pop_back();
    if (!foreign.m_frames.empty()) {
        CFrame& around = foreign.m_frames.back();
        if (around.m_isRequest) {
            around.m_request.m_nested.push_back(std::move(done.m_message));
        } else {
            around.m_message.m_requests.push_back(std::move(done.m_request));
        }
        return;
    }
    CRecordedForeign item;
    item.m_thread = foreign.m_thread;
    item.m_isMessage = !done.m_isRequest;
    if (done.m_isRequest) {
        item.m_request = std::move(done.m_request);
    } else {
        item.m_message = std::move(done.m_message);
    }
    m_writer.Foreign(item);
    // Removing the emptied entry keeps m_frames non-empty for every entry FindForeign returns,
    // which its callers rely on when they call back(). The foreign reference is invalid from here
    // on.
    m_foreign.erase(m_foreign.begin() + (&foreign - m_foreign.data()));
}
