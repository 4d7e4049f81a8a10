#include "bench/CInProcessHost.h"

#include <stdexcept>

namespace {

CInProcessHost* g_pCurrent = nullptr;

CVectorData Vector(double base, std::int32_t tag) { return {base, base + 1.0, base + 2.0, tag}; }

}  // namespace

CInProcessHost::CInProcessHost(const char* path) {
    std::string error;
    m_library = CPluginLibrary::Open(path, error);
    if (!m_library) throw std::runtime_error(error);
    m_entry = m_library->Entry();
    m_answers.Script().m_planText = EPlanText::kGiven;
    m_answers.Script().m_text = m_planText;
    m_answers.Script().m_world = &m_world;
    m_answers.Script().m_readChanges = false;
    g_pCurrent = this;
    m_entry(IPC_CREATE, nullptr, nullptr);
    SetCallbackArgs callback = {&CInProcessHost::Answer};
    m_entry(IPC_SET_CALLBACK, &callback, nullptr);
}

CInProcessHost::~CInProcessHost() {
    m_entry(IPC_DESTROY, nullptr, nullptr);
    g_pCurrent = nullptr;
}

void CInProcessHost::SetPlanText(std::string text) {
    m_planText = std::move(text);
    m_answers.Script().m_text = m_planText;
}

void CInProcessHost::SetWorld(CWorldSize size) {
    m_size = size;
    MakeWorld();
}

void CInProcessHost::SetValueOffset(double offset) {
    m_offset = offset;
    MakeWorld();
}

void IPC_CDECL CInProcessHost::Answer(std::int32_t code, void* wparam, void* lparam) {
    g_pCurrent->m_answers.Serve(code, wparam, lparam);
}

// Each value follows from the id, the tag from the list.
void CInProcessHost::MakeWorld() {
    m_world = CHostWorld();
    const std::int32_t counts[2] = {m_size.m_players1, m_size.m_players2};
    const std::int32_t firstIds[2] = {1, 100};
    for (int list = 0; list < 2; ++list) {
        const std::int32_t tag = list == 0 ? 1 : 0;
        for (std::int32_t i = 0; i < counts[list]; ++i) {
            const std::int32_t id = firstIds[list] + i;
            const double base = id + m_offset;
            m_world.AddPlayer(list, {id, base * 0.5, Vector(base, tag), Vector(-base, tag)});
        }
    }
    for (std::int32_t k = 0; k < m_size.m_flags; ++k) m_world.AddFlag({500 + k, Vector(k + m_offset, 1), Vector(-k - m_offset, 2)});
}
