/*
 * Carries an answer already decided into the plug-in's own records. WriteAnswer first settles the
 * one case that ignores the answer, a text being given back, then drops an answer whose kind does
 * not fit the request, and otherwise lets std::visit pick the CWriter overload for the alternative
 * held. The overloads write straight through the request's pointers and check only the vector
 * pointers for null, so the request must have been decoded as usable before it comes here.
 */
#include "hostkit/CHostAnswer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// How many elements of an array the plug-in made room for.
std::size_t Room(std::int32_t presented, std::size_t given) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size and let everything given be written. With 22 given, a presented 10 yields 10 and a
    // presented -1 yields 0.
    return std::min(given, static_cast<std::size_t>(std::max(presented, std::int32_t{0})));
}

void WriteVector(bool whole, IPCVector3D* target, const CVectorData& source) {
    if (target == nullptr) return;
    if (!whole) return ::WriteVector(*target, source);
    IPCVector3D image;
    // The leading bytes that ::WriteVector skips keep this pattern, so the whole copy below puts a
    // fixed value over the plug-in's own bytes rather than stack leftovers.
    std::memset(&image, 0xA5, sizeof image);
    ::WriteVector(image, source);
    std::memcpy(target, &image, sizeof image);
}

// Writes each kind of answer into the records of its kind of request.
class CWriter {
public:
    CWriter(const CDecodedRequest& request, CPlanTextLender& lender) : m_request(request), m_lender(lender) {}

    void operator()(const std::monostate& /*nothing*/) const {}

    void operator()(const CPlanTextAnswer& answer) const {
        switch (answer.m_slot) {
            case EPlanSlot::kText:
                *m_request.m_planText->ppText = m_lender.Lend(m_request, answer.m_text);
                break;
            case EPlanSlot::kNull:
                m_lender.Drop(m_request);
                *m_request.m_planText->ppText = nullptr;
                break;
            case EPlanSlot::kUnwritten:
                m_lender.Drop(m_request);
                break;
        }
    }

    void operator()(const CStateAnswer& answer) const { *m_request.m_state->pState = answer.m_state; }

    void operator()(const CPlayerIdsAnswer& answer) const {
        const PlayerIdsArgs& args = *m_request.m_playerIds;
        std::int32_t* counts[2] = {args.pCount1, args.pCount2};
        std::int32_t* ids[2] = {args.pIds1, args.pIds2};
        for (int list = 0; list < 2; ++list) {
            if (!m_request.m_countsOnly) {
                // The count still holds the room the plug-in presented; it must be read here,
                // before the host's count overwrites it below.
                const std::size_t given = Room(*counts[list], answer.m_given[list]);
                for (std::size_t i = 0; i < given; ++i) ids[list][i] = answer.m_players[list][i].m_id;
            }
            if (answer.m_counts[list]) *counts[list] = *answer.m_counts[list];
        }
    }

    void operator()(const CPlayerAnswer& answer) const {
        if (answer.m_player == nullptr) return;
        const PlayerDataArgs& data = *m_request.m_playerData;
        *data.pScalar = answer.m_player->m_scalar;
        WriteVector(answer.m_wholeVectors, data.pVec1, answer.m_player->m_vec1);
        WriteVector(answer.m_wholeVectors, data.pVec2, answer.m_player->m_vec2);
    }

    void operator()(const CFlagsAnswer& answer) const {
        const FlagListArgs& args = *m_request.m_flagList;
        if (!m_request.m_countsOnly) {
            // As with the player ids, the room is read before the count is replaced.
            const std::size_t given = Room(*args.pCount, answer.m_given);
            for (std::size_t k = 0; k < given; ++k) {
                const CFlagData& flag = answer.m_flags[k];
                args.pIds[k] = flag.m_id;
                // Without vectors the two pointer arrays are not even indexed.
                if (!answer.m_vectors) continue;
                WriteVector(answer.m_wholeVectors, args.ppVec1[k], flag.m_vec1);
                WriteVector(answer.m_wholeVectors, args.ppVec2[k], flag.m_vec2);
            }
        }
        if (answer.m_count) *args.pCount = *answer.m_count;
    }

private:
    const CDecodedRequest& m_request;
    CPlanTextLender& m_lender;
};

// The request kind each alternative of CHostAnswer answers, in their order;
// nothing, the first, fits every request (its entry is not read).
bool Fits(const CHostAnswer& answer, ERequest kind) {
    // Indexed by the variant's index, so a new alternative needs its entry at the same place:
    // CPlayerAnswer is alternative 4 and finds kGetPlayer. The assertion below compares only the
    // lengths, not the order.
    constexpr ERequest kKinds[] = {ERequest::kLog, ERequest::kGetActionPlan, ERequest::kGetState,
                                   ERequest::kGetPlayerIds, ERequest::kGetPlayer, ERequest::kGetFlags};
    static_assert(std::size(kKinds) == std::variant_size_v<CHostAnswer>);
    return answer.index() == 0 || kKinds[answer.index()] == kind;
}

}  // namespace

void WriteAnswer(const CHostAnswer& answer, const CDecodedRequest& request, CPlanTextLender& lender) {
    // The flag 0 call gives the text back, whatever the answer.
    if (request.m_kind == ERequest::kGetActionPlan && request.m_flag == 0) return lender.TakeBack(request);
    if (Fits(answer, request.m_kind)) std::visit(CWriter(request, lender), answer);
}
