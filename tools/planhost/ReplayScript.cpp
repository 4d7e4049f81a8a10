/*
 * Carries one recorded message over a wire as a flat run of fields and plays it on arrival. Each
 * Put function has a Get twin that reads the same fields in the same order; the run holds no field
 * names, so a field added, dropped or moved on one side must change on the other in step.
 * EncodeScript writes the ending first, then the message tree. Play decodes both, hands a
 * non-empty ending to its replayer and plays the message; replayer, message and context pointer
 * persist between calls.
 */
#include "planhost/ReplayScript.h"

#include "remote/CChannel.h"
#include "remote/Wire.h"

namespace {

// Deeper nesting than any recording the reader accepts is not a script.
constexpr int kMaxDepth = 64;

// The bits and the tag are written even when m_null is set, so the layout is the same either way
// and GetVector needs no branch.
void PutVector(CWireWriter& out, const CRecordedVector& vector) {
    out.Bool(vector.m_null);
    for (const std::uint64_t bits : vector.m_bits) out.U64(bits);
    out.I32(vector.m_tag);
}

void GetVector(CWireReader& in, CRecordedVector& vector) {
    vector.m_null = in.Bool();
    for (std::uint64_t& bits : vector.m_bits) bits = in.U64();
    vector.m_tag = in.I32();
}

void PutTexts(CWireWriter& out, const std::vector<std::string>& texts) {
    out.U32(static_cast<std::uint32_t>(texts.size()));
    for (const std::string& text : texts) out.Text(text);
}

void GetTexts(CWireReader& in, std::vector<std::string>& texts) {
    const std::uint32_t count = in.Count(4);
    texts.resize(count);
    for (std::string& text : texts) text = in.Text(kMaxFrameBytes);
}

void PutPluginSide(CWireWriter& out, const CRecordedPluginSide& side) {
    out.I32(side.m_code);
    out.Bool(side.m_readable);
    out.U8(side.m_flag);
    out.I32(side.m_id);
    out.I32(side.m_kind);
    out.Text(side.m_text);
    out.Bool(side.m_countsOnly);
    out.I32(side.m_presented[0]);
    out.I32(side.m_presented[1]);
    PutTexts(out, side.m_breaches);
}

void GetPluginSide(CWireReader& in, CRecordedPluginSide& side) {
    side.m_code = in.I32();
    side.m_readable = in.Bool();
    side.m_flag = in.U8();
    side.m_id = in.I32();
    side.m_kind = in.I32();
    side.m_text = in.Text(kMaxFrameBytes);
    side.m_countsOnly = in.Bool();
    side.m_presented[0] = in.I32();
    side.m_presented[1] = in.I32();
    GetTexts(in, side.m_breaches);
}

void PutHostSide(CWireWriter& out, const CRecordedHostSide& side) {
    out.Bool(side.m_present);
    out.Bool(side.m_textNull);
    out.Text(side.m_text);
    out.I32(side.m_state);
    for (int i = 0; i < 2; ++i) {
        // The recorded count travels beside the number of ids that follow, so a count that differs
        // from the length of the stored list survives the trip.
        out.I32(side.m_counts[i]);
        out.U32(static_cast<std::uint32_t>(side.m_ids[i].size()));
        for (const std::int32_t id : side.m_ids[i]) out.I32(id);
    }
    out.U64(side.m_scalar);
    PutVector(out, side.m_vectors[0]);
    PutVector(out, side.m_vectors[1]);
    for (const std::vector<CRecordedVector>& vectors : side.m_flagVectors) {
        out.U32(static_cast<std::uint32_t>(vectors.size()));
        for (const CRecordedVector& vector : vectors) PutVector(out, vector);
    }
}

void GetHostSide(CWireReader& in, CRecordedHostSide& side) {
    side.m_present = in.Bool();
    side.m_textNull = in.Bool();
    side.m_text = in.Text(kMaxFrameBytes);
    side.m_state = in.I32();
    for (int i = 0; i < 2; ++i) {
        side.m_counts[i] = in.I32();
        side.m_ids[i].resize(in.Count(4));
        for (std::int32_t& id : side.m_ids[i]) id = in.I32();
    }
    side.m_scalar = in.U64();
    GetVector(in, side.m_vectors[0]);
    GetVector(in, side.m_vectors[1]);
    for (std::vector<CRecordedVector>& vectors : side.m_flagVectors) {
        vectors.resize(in.Count(29));
        for (CRecordedVector& vector : vectors) GetVector(in, vector);
    }
}

// Recurses through the requests into their nested messages. One request with one nested message
// gives: outer code and args, 1, the plug-in's side, 1, the whole nested message, the host's side,
// the answered flag, then the outer reply, breaches and returned flag.
void PutMessage(CWireWriter& out, const CRecordedMessage& message) {
    out.I32(message.m_code);
    out.I32(message.m_args);
    out.U32(static_cast<std::uint32_t>(message.m_requests.size()));
    for (const CRecordedRequest& request : message.m_requests) {
        PutPluginSide(out, request.m_in);
        out.U32(static_cast<std::uint32_t>(request.m_nested.size()));
        for (const CRecordedMessage& nested : request.m_nested) PutMessage(out, nested);
        PutHostSide(out, request.m_out);
        out.Bool(request.m_answered);
    }
    out.Bool(message.m_hasReply);
    out.I32(message.m_reply);
    PutTexts(out, message.m_breaches);
    out.Bool(message.m_returned);
}

void GetMessage(CWireReader& in, CRecordedMessage& message, int depth) {
    // The top-level message is depth 0 and one nested in its request depth 1, so depth 64 is still
    // read and 65 fails the reader. This bounds the recursion whatever the input holds.
    if (depth > kMaxDepth) return in.Fail();
    message.m_code = in.I32();
    message.m_args = in.I32();
    // Elements left from the previous message stay in place and lend their memory, so the reads
    // below have to assign over old values, never append to them.
    message.m_requests.resize(in.Count(16));
    for (CRecordedRequest& request : message.m_requests) {
        GetPluginSide(in, request.m_in);
        request.m_nested.resize(in.Count(16));
        for (CRecordedMessage& nested : request.m_nested) GetMessage(in, nested, depth + 1);
        GetHostSide(in, request.m_out);
        request.m_answered = in.Bool();
        // Once the reader has failed, the remaining requests are not walked. The message is then
        // half filled.
        if (!in.Ok()) return;
    }
    message.m_hasReply = in.Bool();
    message.m_reply = in.I32();
    GetTexts(in, message.m_breaches);
    message.m_returned = in.Bool();
}

}  // namespace

void EncodeScript(CWireWriter& out, const CRecordedMessage& message, const std::string& endReason, bool reproducible) {
    out.Text(endReason);
    out.Bool(reproducible);
    PutMessage(out, message);
}

// Failures are not reported field by field: the one verdict is Complete() after the last read. The
// outputs are overwritten either way, so use them only on true.
bool DecodeScript(CWireReader& in, CRecordedMessage& message, std::string& endReason, bool& reproducible) {
    endReason = in.Text(kMaxFrameBytes);
    reproducible = in.Bool();
    GetMessage(in, message, 0);
    return in.Complete();
}

bool CReplayScriptHost::Play(CWireReader& script, CScriptContext& context) {
    std::string endReason;
    bool reproducible = true;
    if (!DecodeScript(script, m_message, endReason, reproducible)) return false;
    // The callbacks below live as long as the replayer, so they reach the context through this
    // member; capturing the parameter would tie them to the first call's context.
    m_context = &context;
    if (!m_replayer) {
        CReplaySettings settings;
        settings.m_quiet = true;
        // Whether the judge's copy ends at a difference or counts on, the
        // player's serves nothing more of the message and goes on: the
        // judge's needs no more of the log then, or all of it.
        settings.m_countDifferences = true;
        settings.m_over = [this](int) { m_context->Stop(); };
        settings.m_reached = [this] { m_context->Flush(); };
        // Built once, on the first script that decodes, so that call's Entry() serves the later
        // scripts too.
        m_replayer = std::make_unique<CReplayer>(context.Entry(), settings);
    }
    if (!endReason.empty()) m_replayer->SetEnd(endReason, reproducible);
    m_replayer->PlayTopLevel(m_message);
    return true;
}
