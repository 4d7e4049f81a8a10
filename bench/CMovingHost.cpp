#include "bench/CMovingHost.h"

#include <stdexcept>

namespace {

CMovingHost* g_pCurrent = nullptr;

CVectorData Vector(const double* values, std::int32_t tag) { return {values[0], values[1], values[2], tag}; }

}  // namespace

CMovingHost::CMovingHost(const std::string& path) {
    std::string error;
    m_library = CPluginLibrary::Open(path, error);
    if (!m_library) throw std::runtime_error(error);
    m_entry = m_library->Entry();
    for (int list = 0; list < 2; ++list) {
        for (const CMovingBody& body : m_world.Players(list)) m_shown.AddPlayer(list, {body.m_id, 0, {}, {}});
    }
    for (const CMovingBody& body : m_world.Flags()) m_shown.AddFlag({body.m_id, {}, {}});
    CAnswerScript& script = m_answers.Script();
    script.m_state = CMovingWorld::kState;
    script.m_world = &m_shown;
    script.m_planText = EPlanText::kGiven;
    script.m_readChanges = false;
    g_pCurrent = this;
    std::int32_t reply = 0;
    CreateArgs create = {&reply};
    m_entry(IPC_CREATE, nullptr, &create);
    SetCallbackArgs callback = {&CMovingHost::Answer};
    m_entry(IPC_SET_CALLBACK, &callback, nullptr);
}

CMovingHost::~CMovingHost() {
    m_entry(IPC_DESTROY, nullptr, nullptr);
    g_pCurrent = nullptr;
}

void CMovingHost::Cycle() {
    m_world.Step();
    Show();
    m_entry(IPC_UPDATE_WORLD, nullptr, nullptr);
    m_entry(IPC_PLAN_ACTION, nullptr, nullptr);
}

void IPC_CDECL CMovingHost::Answer(std::int32_t code, void* wparam, void* lparam) {
    g_pCurrent->m_answers.Serve(code, wparam, lparam);
}

void CMovingHost::Show() {
    for (int list = 0; list < 2; ++list) {
        const std::vector<CMovingBody>& players = m_world.Players(list);
        for (std::size_t i = 0; i < players.size(); ++i) {
            const CMovingBody& body = players[i];
            m_shown.MovePlayer(list, i, body.m_scalar, Vector(body.m_vec1, body.m_tag), Vector(body.m_vec2, body.m_tag));
        }
    }
    const std::vector<CMovingBody>& flags = m_world.Flags();
    for (std::size_t k = 0; k < flags.size(); ++k) {
        m_shown.MoveFlag(k, Vector(flags[k].m_vec1, flags[k].m_tag), Vector(flags[k].m_vec2, flags[k].m_tag));
    }
    // The text is rebuilt by each step, perhaps elsewhere.
    m_answers.Script().m_text = m_world.PlanText();
}
