/*
 * Builds a cycle's two messages as finished request records, then replays them into a writer.
 * Build has to run before Record or Message has a cycle to give. It takes slots in the order of
 * the exchange, starts each with Plain and then adds the fields that kind of request carries.
 * Record walks the same slots in the same order. Both messages are members and are overwritten in
 * place, so their vectors keep their capacity from one cycle to the next.
 */
#include "bench/MovingWorldTraffic.h"

#include <cstring>

#include "recording/RecordingWriter.h"
#include "skillplanner/ipc.h"

namespace {

// Copies the bytes, so that negative zero and NaN payloads survive exactly; 1.0 gives
// 0x3FF0000000000000. Reading the double through an integer pointer would break the aliasing
// rules.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetVector(const double (&values)[3], std::int32_t tag, CRecordedVector& vector) {
    for (int i = 0; i < 3; ++i) vector.m_bits[i] = Bits(values[i]);
    vector.m_tag = tag;
}

// Sets only the fields below; the others keep what the slot held. The reference is good until
// m_requests is resized.
CRecordedRequest& Plain(CRecordedMessage& message, std::size_t i, std::int32_t code) {
    CRecordedRequest& request = message.m_requests[i];
    request.m_in.m_code = code;
    request.m_in.m_readable = true;
    request.m_out.m_present = true;
    return request;
}

}  // namespace

void CMovingWorldTraffic::Build(const CMovingWorld& world) {
    CRecordedMessage& update = m_messages[0];
    update.m_code = IPC_UPDATE_WORLD;
    // n is the next free slot. With two lists of 11 players the resize below makes 2 + 11 + 11 + 2
    // = 26 slots: ids in 0 and 1, players in 2 to 23, flags in 24 and 25.
    std::size_t n = 0;
    const auto& first = world.Players(0);
    const auto& second = world.Players(1);
    // Sized first: the requests are filled through references.
    update.m_requests.resize(2 + first.size() + second.size() + 2);
    {
        CRecordedRequest& counts = Plain(update, n++, IPC_GET_PLAYER_IDS);
        counts.m_in.m_countsOnly = true;
        counts.m_out.m_counts[0] = static_cast<std::int32_t>(first.size());
        counts.m_out.m_counts[1] = static_cast<std::int32_t>(second.size());
        CRecordedRequest& ids = Plain(update, n++, IPC_GET_PLAYER_IDS);
        // The second request presents the counts that the first one answered, and is answered with
        // the same counts.
        ids.m_in.m_presented[0] = ids.m_out.m_counts[0] = counts.m_out.m_counts[0];
        ids.m_in.m_presented[1] = ids.m_out.m_counts[1] = counts.m_out.m_counts[1];
        for (int list = 0; list < 2; ++list) {
            // Without this the ids would be appended to those of the previous Build; clearing
            // keeps the capacity.
            ids.m_out.m_ids[list].clear();
            for (const CMovingBody& player : world.Players(list))
                ids.m_out.m_ids[list].push_back(player.m_id);
        }
    }
    for (int list = 0; list < 2; ++list) {
        for (const CMovingBody& player : world.Players(list)) {
            CRecordedRequest& request = Plain(update, n++, IPC_GET_PLAYER);
            // The flag is 1 for the first list and 0 for the second.
            request.m_in.m_flag = list == 0 ? 1 : 0;
            request.m_in.m_id = player.m_id;
            request.m_out.m_scalar = Bits(player.m_scalar);
            SetVector(player.m_vec1, player.m_tag, request.m_out.m_vectors[0]);
            SetVector(player.m_vec2, player.m_tag, request.m_out.m_vectors[1]);
        }
    }
    const auto& flags = world.Flags();
    {
        CRecordedRequest& count = Plain(update, n++, IPC_GET_FLAGS);
        count.m_in.m_countsOnly = true;
        count.m_out.m_counts[0] = static_cast<std::int32_t>(flags.size());
        CRecordedRequest& list = Plain(update, n++, IPC_GET_FLAGS);
        list.m_in.m_presented[0] = list.m_out.m_counts[0] = count.m_out.m_counts[0];
        // Ids and both vector lists share one index, so all three are sized before the loop fills
        // them.
        list.m_out.m_ids[0].resize(flags.size());
        list.m_out.m_flagVectors[0].resize(flags.size());
        list.m_out.m_flagVectors[1].resize(flags.size());
        for (std::size_t i = 0; i < flags.size(); ++i) {
            list.m_out.m_ids[0][i] = flags[i].m_id;
            SetVector(flags[i].m_vec1, flags[i].m_tag, list.m_out.m_flagVectors[0][i]);
            SetVector(flags[i].m_vec2, flags[i].m_tag, list.m_out.m_flagVectors[1][i]);
        }
    }

    CRecordedMessage& plan = m_messages[1];
    plan.m_code = IPC_PLAN_ACTION;
    // One slot for each of the five Plain calls below.
    plan.m_requests.resize(5);
    n = 0;
    CRecordedRequest& acquire = Plain(plan, n++, IPC_GET_ACTION_PLAN);
    acquire.m_in.m_flag = 1;
    acquire.m_out.m_text = world.PlanText();
    // Flag 0 gives the text back, so this request carries none.
    Plain(plan, n++, IPC_GET_ACTION_PLAN).m_in.m_flag = 0;
    Plain(plan, n++, IPC_GET_STATE).m_out.m_state = CMovingWorld::kState;
    CRecordedRequest& log = Plain(plan, n++, IPC_LOG);
    log.m_in.m_kind = IPC_LOG_KIND;
    log.m_in.m_text = "Planning action ~!";
    Plain(plan, n++, IPC_SUBMIT_PLAN).m_in.m_text = CMovingWorld::Change();
}

void CMovingWorldTraffic::Record(CRecordingWriter& writer) const {
    for (const CRecordedMessage& message : m_messages) {
        writer.BeginMessage(message.m_code, message.m_args);
        for (const CRecordedRequest& request : message.m_requests)
            writer.EndRequest(request.m_in, request.m_out);
        writer.EndMessage(message);
    }
}
