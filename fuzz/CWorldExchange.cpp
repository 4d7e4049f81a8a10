/*
 * Answers the requests of one world refresh from the fuzz input and records what the plug-in
 * should have kept. Answer steps through a fixed order: player counts, ids, one request per player
 * of list 1 and then list 2, the flag count, and the flags if there are any. Every answer is
 * written both to the plug-in's records and to a model here, and the two must stay equal.
 * CheckOutcome then compares that model with the plug-in's lists once the message has returned.
 */
#include "fuzz/CWorldExchange.h"

#include <algorithm>
#include <cstring>

#include "fuzz/Require.h"
#include "plugin/CPlugin.h"

namespace {

// Small enough that a refresh stays quick, negative ones included.
constexpr std::int32_t kMinCount = -4;
constexpr std::int32_t kMaxCount = 40;
constexpr std::size_t kImageOffset = 8;

// The image is the part of a vector record that is filled and compared; it starts 8 bytes in, and
// the bytes before it are left untouched and unchecked.
unsigned char* HostBytes(IPCVector3D* vector) {
    return reinterpret_cast<unsigned char*>(vector) + kImageOffset;
}

const unsigned char* HostBytes(const Vector3D& vector) {
    return reinterpret_cast<const unsigned char*>(&vector) + kImageOffset;
}

// Compares bytes rather than numbers, so a NaN pattern matches itself and 0.0 differs from -0.0.
template <typename Image>
bool Holds(const unsigned char* bytes, const Image& image) {
    return std::memcmp(bytes, image.data(), image.size()) == 0;
}

// The entries that count after the second call: with 5 allocated, a count of 9 gives 5 and -2
// gives 0. The allocated size must not be negative, or the clamp's bounds would cross.
std::int32_t Usable(std::int32_t count, std::int32_t allocated) {
    return std::clamp(count, std::int32_t{0}, allocated);
}

}  // namespace

// The kit has checked the records, the shapes of the two calls of each
// exchange and the ids asked for; what is left is this plug-in's order and
// what it keeps.
void CWorldExchange::Answer(const CDecodedRequest& request) {
    switch (m_step) {
        case EStep::kCounts:
            Require(request.m_kind == ERequest::kGetPlayerIds && request.m_countsOnly);
            AnswerCounts(*request.m_playerIds);
            break;
        case EStep::kIds:
            Require(request.m_kind == ERequest::kGetPlayerIds && !request.m_countsOnly);
            AnswerIds(*request.m_playerIds);
            break;
        case EStep::kPlayers:
            Require(request.m_kind == ERequest::kGetPlayer);
            AnswerPlayer(request);
            break;
        case EStep::kFlagCount:
            Require(request.m_kind == ERequest::kGetFlags && request.m_countsOnly);
            AnswerFlagCount(*request.m_flagList);
            break;
        case EStep::kFlags:
            Require(request.m_kind == ERequest::kGetFlags && !request.m_countsOnly);
            AnswerFlags(*request.m_flagList);
            break;
        case EStep::kEnded:
            Require(false);
    }
}

void CWorldExchange::AnswerCounts(PlayerIdsArgs& args) {
    *args.pCount1 = FuzzedCount();
    *args.pCount2 = FuzzedCount();
    // A negative count stands for an empty array. The ids call is still expected when both counts
    // are zero or less, unlike the flags call.
    m_allocated1 = std::max(*args.pCount1, std::int32_t{0});
    m_allocated2 = std::max(*args.pCount2, std::int32_t{0});
    m_step = EStep::kIds;
}

void CWorldExchange::AnswerIds(PlayerIdsArgs& args) {
    // As many ids as the first call's counts: an array allocated shorter
    // shows up as a buffer overflow.
    for (std::int32_t i = 0; i < m_allocated1; ++i) {
        m_ids1.push_back(args.pIds1[i] = m_input.ConsumeIntegral<std::int32_t>());
    }
    for (std::int32_t i = 0; i < m_allocated2; ++i) {
        m_ids2.push_back(args.pIds2[i] = m_input.ConsumeIntegral<std::int32_t>());
    }
    *args.pCount1 = MaybeChangedCount(*args.pCount1);
    *args.pCount2 = MaybeChangedCount(*args.pCount2);
    // The final counts decide how many players are asked for. With 3 ids written, a changed count
    // of 1 keeps only the first, and 10 still keeps 3; the resize therefore never adds an id that
    // was not sent.
    m_ids1.resize(static_cast<std::size_t>(Usable(*args.pCount1, m_allocated1)));
    m_ids2.resize(static_cast<std::size_t>(Usable(*args.pCount2, m_allocated2)));
    m_list = 1;
    m_index = 0;
    AfterPlayers();
}

void CWorldExchange::AnswerPlayer(const CDecodedRequest& request) {
    const PlayerKeyArgs& key = *request.m_playerKey;
    const PlayerDataArgs& data = *request.m_playerData;
    const std::vector<std::int32_t>& ids = m_list == 1 ? m_ids1 : m_ids2;
    // Players must be asked for in id order, list 1 with flag 1 and list 2 with flag 0. Ids {7, 9}
    // and {4} give 7 and 9 with flag 1, then 4 with flag 0.
    Require(request.m_flag == (m_list == 1 ? 1 : 0) && *key.pId == ids[m_index]);
    // The two vectors start at zero once per refresh and keep the last answer.
    Require(Holds(HostBytes(data.pVec1), m_vec1) && Holds(HostBytes(data.pVec2), m_vec2));

    // The scalar may be left unwritten. Until the first write its value is unknown and not
    // compared; from then on a player without a fresh scalar is expected to hold the last one
    // written, also across the two lists.
    if (m_input.ConsumeBool()) {
        const auto bits = m_input.ConsumeIntegral<std::uint64_t>();
        std::memcpy(data.pScalar, &bits, sizeof bits);
        std::memcpy(&m_scalar, &bits, sizeof bits);
        m_scalarKnown = true;
    }
    MaybeWriteImage(data.pVec1, m_vec1);
    MaybeWriteImage(data.pVec2, m_vec2);
    (m_list == 1 ? m_players1 : m_players2)
        .push_back({ids[m_index], m_scalarKnown, m_scalar, m_vec1, m_vec2});
    ++m_index;
    AfterPlayers();
}

// Picks the next step after the ids or a player. An empty list 1 passes straight on to list 2, and
// with both empty the flag count comes next, so kPlayers always has a valid index.
void CWorldExchange::AfterPlayers() {
    if (m_list == 1 && m_index == m_ids1.size()) {
        m_list = 2;
        m_index = 0;
    }
    m_step = m_list == 2 && m_index == m_ids2.size() ? EStep::kFlagCount : EStep::kPlayers;
}

void CWorldExchange::AnswerFlagCount(FlagListArgs& args) {
    *args.pCount = FuzzedCount();
    m_allocatedFlags = std::max(*args.pCount, std::int32_t{0});
    // With no flags to fetch, a second call would be a breach, so the exchange ends here.
    m_step = m_allocatedFlags == 0 ? EStep::kEnded : EStep::kFlags;
}

void CWorldExchange::AnswerFlags(FlagListArgs& args) {
    const CImage zero{};
    for (std::int32_t k = 0; k < m_allocatedFlags; ++k) {
        Require(args.ppVec1[k] != nullptr && args.ppVec2[k] != nullptr);
        // Each flag has vectors of its own that must arrive zeroed; unlike the players' vectors,
        // nothing carries over from the previous flag.
        Require(Holds(HostBytes(args.ppVec1[k]), zero) && Holds(HostBytes(args.ppVec2[k]), zero));
        CFlagAnswer flag{args.pIds[k] = m_input.ConsumeIntegral<std::int32_t>(), zero, zero};
        MaybeWriteImage(args.ppVec1[k], flag.m_vec1);
        MaybeWriteImage(args.ppVec2[k], flag.m_vec2);
        m_flags.push_back(flag);
    }
    *args.pCount = MaybeChangedCount(*args.pCount);
    // All allocated entries were filled above, but only those within the final count are expected
    // to be kept.
    m_flags.resize(static_cast<std::size_t>(Usable(*args.pCount, m_allocatedFlags)));
    m_step = EStep::kEnded;
}

void CWorldExchange::CheckOutcome(bool instanceKept) const {
    Require(m_step == EStep::kEnded);
    // This must come before g_pPlugin is read: when the instance was not kept, the pointer may be
    // null or lead to an instance that never received these answers.
    if (!instanceKept) return;
    const CPlugin& plugin = *g_pPlugin;
    // Order matters as well as content: entry i of the list must match the i-th player answered.
    const auto samePlayers = [](const CStack<CPlayer*>& list, const std::vector<CPlayerAnswer>& expected) {
        if (list.GetCount() != static_cast<int>(expected.size())) return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const CPlayer& player = *list.GetAt(static_cast<int>(i));
            const CPlayerAnswer& answer = expected[i];
            if (player.m_id != answer.m_id) return false;
            if (answer.m_scalarKnown &&
                std::memcmp(&player.m_scalar, &answer.m_scalar, sizeof(double)) != 0) {
                return false;
            }
            if (!Holds(HostBytes(player.m_vec1), answer.m_vec1) ||
                !Holds(HostBytes(player.m_vec2), answer.m_vec2)) {
                return false;
            }
        }
        return true;
    };
    Require(samePlayers(plugin.m_playerList1, m_players1));
    Require(samePlayers(plugin.m_playerList2, m_players2));

    Require(plugin.m_flagList.GetCount() == static_cast<int>(m_flags.size()));
    for (std::size_t k = 0; k < m_flags.size(); ++k) {
        const CFlag& flag = *plugin.m_flagList.GetAt(static_cast<int>(k));
        Require(flag.m_id == m_flags[k].m_id);
        Require(Holds(HostBytes(flag.m_vec1), m_flags[k].m_vec1) &&
                Holds(HostBytes(flag.m_vec2), m_flags[k].m_vec2));
    }
}

std::int32_t CWorldExchange::FuzzedCount() { return m_input.ConsumeIntegralInRange(kMinCount, kMaxCount); }

// A host may lower or raise a count in the second call of its exchange.
std::int32_t CWorldExchange::MaybeChangedCount(std::int32_t count) {
    return m_input.ConsumeBool() ? FuzzedCount() : count;
}

// Writes the record and the model together, or neither, so an unwritten vector keeps its earlier
// value in both.
void CWorldExchange::MaybeWriteImage(IPCVector3D* vector, CImage& image) {
    if (!m_input.ConsumeBool()) return;
    const std::vector<unsigned char> bytes = m_input.ConsumeBytes<unsigned char>(image.size());
    // ConsumeBytes returns fewer bytes when the input runs out; zeroing first gives the rest of
    // the image a defined value.
    image.fill(0);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    std::memcpy(HostBytes(vector), image.data(), image.size());
}
