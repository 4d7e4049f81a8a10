/*
 * Drives a plug-in through its entry point and answers its requests from a moving world. Send
 * brackets a message with the writer and the rules; requests arriving meanwhile come through
 * Callback to OnRequest, which decodes them, has Answer fill the caller's structures and records
 * both sides. Without a writer the same answers are given but the rules and the recording are
 * skipped. m_request, m_in and m_out are reused from request to request, so OnRequest must set
 * them before Answer reads them.
 */
#include "bench/CRecordingHost.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The callback carries no context.
CRecordingHost* g_pHost = nullptr;

// Copies the bytes, so the value's bit pattern reaches the plug-in unchanged.
void Write(double& target, const double& value) { std::memcpy(&target, &value, sizeof value); }

void WriteVector(IPCVector3D& vector, const double* values, std::int32_t tag) {
    Write(vector.x, values[0]);
    Write(vector.y, values[1]);
    Write(vector.z, values[2]);
    vector.tag = tag;
}

}  // namespace

// Registers this host for the static callback, so a second host alive at the same time would take
// over its requests.
CRecordingHost::CRecordingHost(IPCProcessMsgFn entry, CRecordingWriter* writer) : m_entry(entry), m_writer(writer) {
    g_pHost = this;
}

CRecordingHost::~CRecordingHost() { g_pHost = nullptr; }

void CRecordingHost::Send(std::int32_t msg) {
    // The reply and the argument structures are locals, valid just until the entry call returns.
    std::int32_t reply = 0;
    CreateArgs create{&reply};
    SetCallbackArgs callback{&CRecordingHost::Callback};
    void* wparam = msg == IPC_SET_CALLBACK ? &callback : nullptr;
    void* lparam = msg == IPC_CREATE ? &create : nullptr;
    // These two messages carry an argument structure and are recorded with 2; the others pass two
    // nulls and are recorded with -1.
    const bool shaped = msg == IPC_CREATE || msg == IPC_SET_CALLBACK;
    if (m_writer == nullptr) return m_entry(msg, wparam, lparam);
    // Writer and rules are opened before the entry call because the plug-in's requests arrive
    // inside it and are recorded under this message.
    m_writer->BeginMessage(msg, shaped ? 2 : -1);
    m_rules.BeginMessage(msg);
    m_entry(msg, wparam, lparam);
    CRecordedMessage returned;
    returned.m_code = msg;
    returned.m_args = shaped ? 2 : -1;
    m_rules.EndMessage(returned.m_breaches);
    if (msg == IPC_CREATE) {
        returned.m_hasReply = true;
        returned.m_reply = reply;
        // The reply starts at 0, so a plug-in that leaves it untouched is recorded as a breach as
        // well.
        if (reply != 3) returned.m_breaches.push_back("the reply is " + std::to_string(reply) + ", not 3");
    }
    m_writer->EndMessage(returned);
}

// Builds the record by hand, without calling the plug-in or consulting m_rules, which is why the
// breach text is supplied here. Needs a host that was given a writer.
void CRecordingHost::RecordForeign() {
    CRecordedForeign foreign;
    foreign.m_thread = 2;
    foreign.m_request.m_in.m_code = IPC_GET_STATE;
    foreign.m_request.m_in.m_readable = true;
    foreign.m_request.m_in.m_breaches.push_back("IPC_GET_STATE made from another thread");
    foreign.m_request.m_out.m_present = true;
    foreign.m_request.m_out.m_state = CMovingWorld::kState;
    m_writer->Foreign(foreign);
}

void IPC_CDECL CRecordingHost::Callback(std::int32_t code, void* wparam, void* lparam) {
    g_pHost->OnRequest(code, wparam, lparam);
}

void CRecordingHost::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    if (m_writer == nullptr) {
        if (!DecodeRequest(code, wparam, lparam, m_request).m_usable) return;
        // The room the plug-in made, which the answer fills.
        const bool second = !m_request.m_countsOnly;
        // The caller's counts are saved first, because Answer overwrites them with the world's
        // totals and then uses the saved values as the limits for filling the arrays.
        if (second && m_request.m_kind == ERequest::kGetPlayerIds) {
            m_in.m_presented[0] = *m_request.m_playerIds->pCount1;
            m_in.m_presented[1] = *m_request.m_playerIds->pCount2;
        }
        if (second && m_request.m_kind == ERequest::kGetFlags) m_in.m_presented[0] = *m_request.m_flagList->pCount;
        return Answer();
    }
    // Fills m_request and m_in from the raw arguments; the result decides whether the rules hear
    // of the answer.
    const bool admitted = JudgePluginSide(m_rules, code, wparam, lparam, m_request, m_in);
    // Reset so that a request left unanswered does not carry the previous one's values into the
    // recording.
    m_out = CRecordedHostSide();
    if (m_in.m_readable) {
        Answer();
        // Read back from the caller's structures after Answer has written them, so the recording
        // holds what the plug-in will see.
        ReadHostSide(m_request, m_in, m_out);
        if (admitted) m_rules.Answered(m_request);
    }
    // Runs for unreadable requests too, which are recorded with an empty host side.
    m_writer->EndRequest(m_in, m_out);
}

void CRecordingHost::Answer() {
    switch (m_request.m_kind) {
        case ERequest::kGetActionPlan:
            if (m_request.m_flag == 1) *m_request.m_planText->ppText = m_world.PlanText().c_str();
            break;
        case ERequest::kGetState:
            *m_request.m_state->pState = CMovingWorld::kState;
            break;
        case ERequest::kGetPlayerIds: {
            PlayerIdsArgs& args = *m_request.m_playerIds;
            *args.pCount1 = CMovingWorld::kTeamSize;
            *args.pCount2 = CMovingWorld::kTeamSize;
            if (m_request.m_countsOnly) break;
            for (int list = 0; list < 2; ++list) {
                std::int32_t* ids = list == 0 ? args.pIds1 : args.pIds2;
                const std::vector<CMovingBody>& players = m_world.Players(list);
                // With room for 5, five ids are written although the count reports 11; with room
                // for 20, the loop stops at 11.
                for (std::int32_t i = 0; i < m_in.m_presented[list] && i < CMovingWorld::kTeamSize; ++i) {
                    ids[i] = players[static_cast<std::size_t>(i)].m_id;
                }
            }
            break;
        }
        case ERequest::kGetPlayer: {
            const int list = m_request.m_flag == 1 ? 0 : 1;
            for (const CMovingBody& body : m_world.Players(list)) {
                // An id that matches no player in the chosen list leaves the output fields
                // untouched.
                if (body.m_id != *m_request.m_playerKey->pId) continue;
                PlayerDataArgs& data = *m_request.m_playerData;
                Write(*data.pScalar, body.m_scalar);
                WriteVector(*data.pVec1, body.m_vec1, body.m_tag);
                WriteVector(*data.pVec2, body.m_vec2, body.m_tag);
            }
            break;
        }
        case ERequest::kGetFlags: {
            FlagListArgs& args = *m_request.m_flagList;
            *args.pCount = CMovingWorld::kFlagCount;
            if (m_request.m_countsOnly) break;
            const std::vector<CMovingBody>& flags = m_world.Flags();
            // Limited by the saved room, since pCount already holds the full total of 20.
            for (std::int32_t k = 0; k < m_in.m_presented[0] && k < CMovingWorld::kFlagCount; ++k) {
                const CMovingBody& flag = flags[static_cast<std::size_t>(k)];
                args.pIds[k] = flag.m_id;
                WriteVector(*args.ppVec1[k], flag.m_vec1, flag.m_tag);
                WriteVector(*args.ppVec2[k], flag.m_vec2, flag.m_tag);
            }
            break;
        }
        // These carry text from the plug-in and expect nothing written back.
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
}
