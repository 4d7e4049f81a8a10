#include "CInProcessHost.h"

#include <cstring>
#include <stdexcept>

CInProcessHost* CInProcessHost::s_current = nullptr;

CInProcessHost::CInProcessHost() {
    std::string error;
    m_library = CPluginLibrary::Open(SKILLPLANNER_PLUGIN_PATH, error);
    if (!m_library) throw std::runtime_error(error);
    m_entry = m_library->Entry();
    s_current = this;
    m_entry(IPC_CREATE, nullptr, nullptr);
    SetCallbackArgs callback = {&CInProcessHost::Answer};
    m_entry(IPC_SET_CALLBACK, &callback, nullptr);
}

CInProcessHost::~CInProcessHost() {
    m_entry(IPC_DESTROY, nullptr, nullptr);
    s_current = nullptr;
}

void IPC_CDECL CInProcessHost::Answer(std::int32_t code, void* wparam, void* lparam) {
    CInProcessHost& host = *s_current;
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            host.AnswerPlanText(*static_cast<PlanTextFlagArgs*>(wparam), *static_cast<PlanTextArgs*>(lparam));
            break;
        case IPC_GET_STATE:
            *static_cast<StateArgs*>(lparam)->pState = host.m_state;
            break;
        case IPC_LOG:
            host.m_submitted += static_cast<LogArgs*>(wparam)->pszText[0] != '\0';
            break;
        case IPC_SUBMIT_PLAN:
            host.m_submitted += std::strlen(static_cast<SubmitPlanArgs*>(wparam)->pszText);
            break;
        case IPC_GET_PLAYER_IDS:
            host.AnswerPlayerIds(*static_cast<PlayerIdsArgs*>(lparam));
            break;
        case IPC_GET_PLAYER:
            host.AnswerPlayer(*static_cast<PlayerKeyArgs*>(wparam), *static_cast<PlayerDataArgs*>(lparam));
            break;
        case IPC_GET_FLAGS:
            host.AnswerFlags(*static_cast<FlagListArgs*>(lparam));
            break;
        default:
            break;
    }
}

void CInProcessHost::AnswerPlanText(const PlanTextFlagArgs& flag, const PlanTextArgs& slot) const {
    if (*flag.pAcquire == 1) *slot.ppText = m_planText.c_str();
}

void CInProcessHost::AnswerPlayerIds(PlayerIdsArgs& args) const {
    if (args.pIds1 == nullptr) {
        *args.pCount1 = m_world.players1;
        *args.pCount2 = m_world.players2;
        return;
    }
    for (std::int32_t i = 0; i < m_world.players1; ++i) args.pIds1[i] = i + 1;
    for (std::int32_t i = 0; i < m_world.players2; ++i) args.pIds2[i] = 100 + i;
}

namespace {

void WriteVector(IPCVector3D& vector, double base, std::int32_t tag) {
    vector.x = base;
    vector.y = base + 1.0;
    vector.z = base + 2.0;
    vector.tag = tag;
}

}  // namespace

void CInProcessHost::AnswerPlayer(const PlayerKeyArgs& key, PlayerDataArgs& data) const {
    const double base = *key.pId;
    *data.pScalar = base * 0.5;
    WriteVector(*data.pVec1, base, *key.pFirstList);
    WriteVector(*data.pVec2, -base, *key.pFirstList);
}

void CInProcessHost::AnswerFlags(FlagListArgs& args) const {
    if (args.pIds == nullptr) {
        *args.pCount = m_world.flags;
        return;
    }
    for (std::int32_t k = 0; k < m_world.flags; ++k) {
        args.pIds[k] = 500 + k;
        WriteVector(*args.ppVec1[k], k, 1);
        WriteVector(*args.ppVec2[k], -k, 2);
    }
}
