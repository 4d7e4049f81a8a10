#include "tests/support/CFakeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Which of the two callbacks the request being served came through.
thread_local int g_via = 0;

void ServeVia(int via, std::int32_t code, void* wparam, void* lparam) {
    const int outer = std::exchange(g_via, via);
    CHostSession::Callback(code, wparam, lparam);
    g_via = outer;
}

// How many array elements a host may fill: never more than it announced.
std::size_t Fillable(std::int32_t announced, std::size_t available) {
    return std::min(static_cast<std::size_t>(std::max(announced, std::int32_t{0})), available);
}

}  // namespace

extern "C" {
void IPC_CDECL FirstHostCallback(std::int32_t code, void* wparam, void* lparam) {
    ServeVia(1, code, wparam, lparam);
}
void IPC_CDECL SecondHostCallback(std::int32_t code, void* wparam, void* lparam) {
    ServeVia(2, code, wparam, lparam);
}
}

CHostWorld World(const std::vector<CPlayerData>& players1, const std::vector<CPlayerData>& players2,
                 const std::vector<CFlagData>& flags) {
    CHostWorld world;
    for (const CPlayerData& player : players1) world.AddPlayer(0, player);
    for (const CPlayerData& player : players2) world.AddPlayer(1, player);
    for (const CFlagData& flag : flags) world.AddFlag(flag);
    return world;
}

CFakeHost::CFakeHost(IPCProcessMsgFn entry) : m_session(entry, *this, this) {
    // Room enough that recording needs no allocation.
    m_requests.reserve(256);
}

CFakeHost::~CFakeHost() {
    for (const std::string& breach : m_breaches)
        ADD_FAILURE() << "the plug-in broke the protocol: " << breach;
}

void CFakeHost::Send(std::int32_t msg, void* wparam, void* lparam) { m_session.Send(msg, wparam, lparam); }

std::int32_t CFakeHost::Create() {
    std::int32_t reply = 0;
    CreateArgs args = {&reply};
    Send(IPC_CREATE, nullptr, &args);
    return reply;
}

void CFakeHost::Register(int via) {
    SetCallbackArgs args = {via == 1 ? FirstHostCallback : SecondHostCallback};
    Send(IPC_SET_CALLBACK, &args, nullptr);
}

void CFakeHost::Start() {
    Create();
    Register();
}

std::vector<std::int32_t> CFakeHost::Codes() const {
    std::vector<std::int32_t> codes;
    for (const CRequest& request : m_requests) codes.push_back(request.m_code);
    return codes;
}

void CFakeHost::Answer(const CDecodedRequest& request, std::vector<std::string>& /*defects*/) {
    CRequest record;
    record.m_via = g_via;
    record.m_code = request.m_code;
    record.m_wparam = request.m_wparam;
    record.m_lparam = request.m_lparam;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            AnswerPlanText(record, request);
            break;
        case ERequest::kGetState:
            *request.m_state->pState = m_script.m_state;
            break;
        case ERequest::kLog:
            record.m_kind = *request.m_log->pKind;
            if (m_recordDetails) record.m_text = request.m_log->pszText;
            break;
        case ERequest::kSubmitPlan:
            if (m_recordDetails) record.m_text = request.m_submit->pszText;
            break;
        case ERequest::kGetPlayerIds:
            AnswerPlayerIds(record, *request.m_playerIds);
            break;
        case ERequest::kGetPlayer:
            AnswerPlayer(record, *request.m_playerKey, *request.m_playerData);
            break;
        case ERequest::kGetFlags:
            AnswerFlags(record, *request.m_flagList);
            break;
    }
    m_requests.push_back(std::move(record));
}

// The session has judged the answer: a message sent from here is a
// conversation of its own, and the interrupted one goes on after it.
void CFakeHost::OnRequest(const CDecodedRequest& request) {
    if (m_duringRequest) m_duringRequest(request.m_code, m_requests.back().m_flag);
}

void CFakeHost::OnBreach(const CBreach& breach) {
    if (m_recordDetails) m_breaches.push_back(breach.m_request + ": " + breach.m_what);
}

void CFakeHost::AnswerPlanText(CRequest& record, const CDecodedRequest& request) {
    const char** slot = request.m_planText->ppText;
    record.m_flag = request.m_flag;
    record.m_slot = slot;
    record.m_slotContent = *slot;
    if (request.m_flag == 0) {
        m_planTexts.TakeBack(request);
        return;
    }
    if (!m_script.m_writePlanTextAddress) return;
    if (m_script.m_planText == nullptr) {
        *slot = nullptr;
        return;
    }
    m_planTexts.HandOver(request, m_script.m_planText);
    record.m_answered = *slot;
}

void CFakeHost::AnswerPlayerIds(CRequest& record, PlayerIdsArgs& args) {
    const std::vector<CPlayerData>& players1 = m_script.m_world.Players(0);
    const std::vector<CPlayerData>& players2 = m_script.m_world.Players(1);
    record.m_count = args.pCount1;
    record.m_arraysNull = args.pIds1 == nullptr && args.pIds2 == nullptr;
    record.m_arraysSet = args.pIds1 != nullptr && args.pIds2 != nullptr;
    if (args.pIds1 == nullptr) {
        m_firstCounts[0] = m_script.m_playerCount1.m_first.value_or(CountOf(players1.size()));
        m_firstCounts[1] = m_script.m_playerCount2.m_first.value_or(CountOf(players2.size()));
        *args.pCount1 = m_firstCounts[0];
        *args.pCount2 = m_firstCounts[1];
        m_playersAnswered[0] = m_playersAnswered[1] = 0;
        return;
    }
    const std::size_t fill1 = Fillable(m_firstCounts[0], players1.size());
    for (std::size_t i = 0; i < fill1; ++i) args.pIds1[i] = players1[i].m_id;
    const std::size_t fill2 = Fillable(m_firstCounts[1], players2.size());
    for (std::size_t i = 0; i < fill2; ++i) args.pIds2[i] = players2[i].m_id;
    if (m_script.m_playerCount1.m_second) *args.pCount1 = *m_script.m_playerCount1.m_second;
    if (m_script.m_playerCount2.m_second) *args.pCount2 = *m_script.m_playerCount2.m_second;
}

void CFakeHost::AnswerPlayer(CRequest& record, const PlayerKeyArgs& key, PlayerDataArgs& data) {
    record.m_flag = *key.pFirstList;
    record.m_id = *key.pId;
    const int list = *key.pFirstList != 0 ? 0 : 1;
    const std::vector<CPlayerData>& players = m_script.m_world.Players(list);
    const std::size_t index = m_playersAnswered[list]++;
    if (index >= players.size()) return;
    *data.pScalar = players[index].m_scalar;
    WriteVector(*data.pVec1, players[index].m_vec1);
    WriteVector(*data.pVec2, players[index].m_vec2);
}

void CFakeHost::AnswerFlags(CRequest& record, FlagListArgs& args) {
    const std::vector<CFlagData>& flags = m_script.m_world.Flags();
    record.m_count = args.pCount;
    record.m_arraysNull = args.pIds == nullptr && args.ppVec1 == nullptr && args.ppVec2 == nullptr;
    record.m_arraysSet = args.pIds != nullptr && args.ppVec1 != nullptr && args.ppVec2 != nullptr;
    if (args.pIds == nullptr) {
        m_firstCounts[2] = m_script.m_flagCount.m_first.value_or(CountOf(flags.size()));
        *args.pCount = m_firstCounts[2];
        return;
    }
    const std::size_t fill = Fillable(m_firstCounts[2], flags.size());
    for (std::size_t k = 0; k < fill; ++k) {
        args.pIds[k] = flags[k].m_id;
        if (!m_script.m_writeFlagVectors) continue;
        WriteVector(*args.ppVec1[k], flags[k].m_vec1);
        WriteVector(*args.ppVec2[k], flags[k].m_vec2);
    }
    if (m_script.m_flagCount.m_second) *args.pCount = *m_script.m_flagCount.m_second;
}

void CFakeHost::WriteVector(IPCVector3D& target, const CVectorData& source) const {
    if (!m_script.m_writeWholeVectors) return ::WriteVector(target, source);
    IPCVector3D image;
    std::memset(&image, 0xA5, sizeof image);
    ::WriteVector(image, source);
    std::memcpy(&target, &image, sizeof image);
}
