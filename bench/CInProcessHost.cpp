/*
 * Loads the plug-in, sends it messages through its entry point and answers the requests it makes
 * in return. A request arrives at the static Answer, which finds the host through g_pCurrent and
 * passes it to the shared dispatch, and that calls back into the Answer... methods here. Ids and
 * coordinates are computed from indices and m_offset on the spot, so no world data is stored.
 */
#include "bench/CInProcessHost.h"

#include <stdexcept>

#include "bench/AnswerBenchRequest.h"

namespace {

CInProcessHost* g_pCurrent = nullptr;

}  // namespace

CInProcessHost::CInProcessHost(const char* path) {
    std::string error;
    m_library = CPluginLibrary::Open(path, error);
    if (!m_library) throw std::runtime_error(error);
    m_entry = m_library->Entry();
    // Must be set before the plug-in receives the callback, because Answer dereferences it
    // unchecked.
    g_pCurrent = this;
    m_entry(IPC_CREATE, nullptr, nullptr);
    SetCallbackArgs callback = {&CInProcessHost::Answer};
    m_entry(IPC_SET_CALLBACK, &callback, nullptr);
}

CInProcessHost::~CInProcessHost() {
    // Sent while the pointer is still set, so that a request made during shutdown finds its host.
    // The library member is released after this body, once the message has returned.
    m_entry(IPC_DESTROY, nullptr, nullptr);
    g_pCurrent = nullptr;
}

void IPC_CDECL CInProcessHost::Answer(std::int32_t code, void* wparam, void* lparam) {
    AnswerBenchRequest(*g_pCurrent, "CInProcessHost", code, wparam, lparam);
}

void CInProcessHost::AnswerPlanText(const PlanTextFlagArgs& flag, const PlanTextArgs& slot) const {
    // Lends the member's own buffer, so the text must not be replaced while the plug-in may still
    // read it.
    if (*flag.pAcquire == 1) *slot.ppText = m_planText.c_str();
}

void CInProcessHost::AnswerPlayerIds(PlayerIdsArgs& args) const {
    // A null first array marks the counting call; the next call brings arrays to fill.
    if (args.pIds1 == nullptr) {
        *args.pCount1 = m_world.m_players1;
        *args.pCount2 = m_world.m_players2;
        return;
    }
    for (std::int32_t i = 0; i < m_world.m_players1; ++i) args.pIds1[i] = i + 1;
    for (std::int32_t i = 0; i < m_world.m_players2; ++i) args.pIds2[i] = 100 + i;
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
    // With offset 0, id 7 gives scalar 3.5, vec1 (7, 8, 9) and vec2 (-7, -6, -5).
    const double base = *key.pId + m_offset;
    *data.pScalar = base * 0.5;
    WriteVector(*data.pVec1, base, *key.pFirstList);
    WriteVector(*data.pVec2, -base, *key.pFirstList);
}

void CInProcessHost::AnswerFlags(FlagListArgs& args) const {
    if (args.pIds == nullptr) {
        *args.pCount = m_world.m_flags;
        return;
    }
    for (std::int32_t k = 0; k < m_world.m_flags; ++k) {
        args.pIds[k] = 500 + k;
        WriteVector(*args.ppVec1[k], k + m_offset, 1);
        WriteVector(*args.ppVec2[k], -k - m_offset, 2);
    }
}
