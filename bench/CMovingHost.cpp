/*
 * Plays a moving world through a loaded library: Cycle advances the world, then sends the refresh
 * and planning messages, during which the library's requests come back through the static Answer.
 * The shared dispatch routes them to the methods here, which copy values out of m_world. The world
 * changes just between messages, so the answers within one cycle agree with each other.
 */
#include "bench/CMovingHost.h"

#include <stdexcept>

#include "bench/AnswerBenchRequest.h"

namespace {

CMovingHost* g_pCurrent = nullptr;

void WriteVector(IPCVector3D& vector, const double* values, std::int32_t tag) {
    vector.x = values[0];
    vector.y = values[1];
    vector.z = values[2];
    vector.tag = tag;
}

// The body of that id in bodies, whose ids run from first up; null for
// another id.
const CMovingBody* BodyOf(const std::vector<CMovingBody>& bodies, std::int32_t first, std::int32_t id) {
    // Ids are consecutive, so the offset from the first is the index: in a list starting at 12, id
    // 14 is at index 2. The range check covers ids on either side.
    const std::int32_t index = id - first;
    return index >= 0 && index < static_cast<std::int32_t>(bodies.size()) ? &bodies[index] : nullptr;
}

}  // namespace

CMovingHost::CMovingHost(const std::string& path) {
    std::string error;
    m_library = CPluginLibrary::Open(path, error);
    if (!m_library) throw std::runtime_error(error);
    m_entry = m_library->Entry();
    // Set before the callback is handed over, since Answer uses the pointer without a check.
    g_pCurrent = this;
    // Gives the library a place to write its reply to IPC_CREATE; the value is not examined here.
    std::int32_t reply = 0;
    CreateArgs create = {&reply};
    m_entry(IPC_CREATE, nullptr, &create);
    SetCallbackArgs callback = {&CMovingHost::Answer};
    m_entry(IPC_SET_CALLBACK, &callback, nullptr);
}

CMovingHost::~CMovingHost() {
    // The pointer is cleared after the message returns, so requests made during it can still be
    // answered.
    m_entry(IPC_DESTROY, nullptr, nullptr);
    g_pCurrent = nullptr;
}

void CMovingHost::Cycle() {
    // The world moves first, so that the refresh and the planning step both see the new positions
    // and plan.
    m_world.Step();
    m_entry(IPC_UPDATE_WORLD, nullptr, nullptr);
    m_entry(IPC_PLAN_ACTION, nullptr, nullptr);
}

void IPC_CDECL CMovingHost::Answer(std::int32_t code, void* wparam, void* lparam) {
    AnswerBenchRequest(*g_pCurrent, "CMovingHost", code, wparam, lparam);
}

void CMovingHost::AnswerPlanText(const PlanTextFlagArgs& flag, const PlanTextArgs& slot) const {
    // The text is lent from the world's own string, which the next Step rewrites; the pointer
    // holds for the current cycle.
    if (*flag.pAcquire == 1) *slot.ppText = m_world.PlanText().c_str();
}

void CMovingHost::AnswerPlayerIds(PlayerIdsArgs& args) const {
    std::int32_t* ids[2] = {args.pIds1, args.pIds2};
    std::int32_t* counts[2] = {args.pCount1, args.pCount2};
    for (int list = 0; list < 2; ++list) {
        const std::vector<CMovingBody>& players = m_world.Players(list);
        const auto count = static_cast<std::int32_t>(players.size());
        // Each list is handled by itself: a null id array asks for that list's count, while the
        // other may be filled in the same call.
        if (ids[list] == nullptr) {
            *counts[list] = count;
            continue;
        }
        // Stops at the smaller of the room the caller states and the number of players, so a short
        // array is not overrun.
        for (std::int32_t i = 0; i < count && i < *counts[list]; ++i) ids[list][i] = players[i].m_id;
    }
}

void CMovingHost::AnswerPlayer(const PlayerKeyArgs& key, PlayerDataArgs& data) const {
    const int list = *key.pFirstList == 1 ? 0 : 1;
    const std::vector<CMovingBody>& players = m_world.Players(list);
    const CMovingBody* body = BodyOf(players, players.front().m_id, *key.pId);
    // An id outside the list leaves the caller's fields as they were.
    if (body == nullptr) return;
    *data.pScalar = body->m_scalar;
    WriteVector(*data.pVec1, body->m_vec1, body->m_tag);
    WriteVector(*data.pVec2, body->m_vec2, body->m_tag);
}

void CMovingHost::AnswerFlags(FlagListArgs& args) const {
    const std::vector<CMovingBody>& flags = m_world.Flags();
    const auto count = static_cast<std::int32_t>(flags.size());
    if (args.pIds == nullptr) {
        *args.pCount = count;
        return;
    }
    // Bounded by the caller's stated room as well as by the flags that exist.
    for (std::int32_t k = 0; k < count && k < *args.pCount; ++k) {
        args.pIds[k] = flags[k].m_id;
        WriteVector(*args.ppVec1[k], flags[k].m_vec1, flags[k].m_tag);
        WriteVector(*args.ppVec2[k], flags[k].m_vec2, flags[k].m_tag);
    }
}
