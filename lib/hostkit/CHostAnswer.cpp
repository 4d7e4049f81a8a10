#include "hostkit/CHostAnswer.h"

#include <algorithm>
#include <cstring>

namespace {

// How many elements of an array the plug-in made room for.
std::size_t Room(std::int32_t presented, std::size_t given) {
    return std::min(given, static_cast<std::size_t>(std::max(presented, std::int32_t{0})));
}

void WriteVector(bool whole, IPCVector3D* target, const CVectorData& source) {
    if (target == nullptr) return;
    if (!whole) return ::WriteVector(*target, source);
    IPCVector3D image;
    std::memset(&image, 0xA5, sizeof image);
    ::WriteVector(image, source);
    std::memcpy(target, &image, sizeof image);
}

void WritePlanText(const CPlanTextAnswer* answer, const CDecodedRequest& request, CPlanTextLender& lender) {
    if (request.m_flag == 0) return lender.TakeBack(request);
    const EPlanSlot slot = answer != nullptr ? answer->m_slot : EPlanSlot::kUnwritten;
    switch (slot) {
        case EPlanSlot::kText:
            *request.m_planText->ppText = lender.Lend(request, answer->m_text);
            break;
        case EPlanSlot::kNull:
            lender.Drop(request);
            *request.m_planText->ppText = nullptr;
            break;
        case EPlanSlot::kUnwritten:
            lender.Drop(request);
            break;
    }
}

void WritePlayerIds(const CPlayerIdsAnswer& answer, const PlayerIdsArgs& args, bool countsOnly) {
    std::int32_t* counts[2] = {args.pCount1, args.pCount2};
    std::int32_t* ids[2] = {args.pIds1, args.pIds2};
    for (int list = 0; list < 2; ++list) {
        if (!countsOnly) {
            const std::size_t given = Room(*counts[list], answer.m_given[list]);
            for (std::size_t i = 0; i < given; ++i) ids[list][i] = answer.m_players[list][i].m_id;
        }
        if (answer.m_counts[list]) *counts[list] = *answer.m_counts[list];
    }
}

void WritePlayer(const CPlayerAnswer& answer, const PlayerDataArgs& data) {
    if (answer.m_player == nullptr) return;
    *data.pScalar = answer.m_player->m_scalar;
    WriteVector(answer.m_wholeVectors, data.pVec1, answer.m_player->m_vec1);
    WriteVector(answer.m_wholeVectors, data.pVec2, answer.m_player->m_vec2);
}

void WriteFlags(const CFlagsAnswer& answer, const FlagListArgs& args, bool countsOnly) {
    if (!countsOnly) {
        const std::size_t given = Room(*args.pCount, answer.m_given);
        for (std::size_t k = 0; k < given; ++k) {
            const CFlagData& flag = answer.m_flags[k];
            args.pIds[k] = flag.m_id;
            if (!answer.m_vectors) continue;
            WriteVector(answer.m_wholeVectors, args.ppVec1[k], flag.m_vec1);
            WriteVector(answer.m_wholeVectors, args.ppVec2[k], flag.m_vec2);
        }
    }
    if (answer.m_count) *args.pCount = *answer.m_count;
}

}  // namespace

void WriteAnswer(const CHostAnswer& answer, const CDecodedRequest& request, CPlanTextLender& lender) {
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            WritePlanText(std::get_if<CPlanTextAnswer>(&answer), request, lender);
            break;
        case ERequest::kGetState:
            if (const auto* state = std::get_if<CStateAnswer>(&answer)) *request.m_state->pState = state->m_state;
            break;
        case ERequest::kGetPlayerIds:
            if (const auto* ids = std::get_if<CPlayerIdsAnswer>(&answer))
                WritePlayerIds(*ids, *request.m_playerIds, request.m_countsOnly);
            break;
        case ERequest::kGetPlayer:
            if (const auto* player = std::get_if<CPlayerAnswer>(&answer)) WritePlayer(*player, *request.m_playerData);
            break;
        case ERequest::kGetFlags:
            if (const auto* flags = std::get_if<CFlagsAnswer>(&answer))
                WriteFlags(*flags, *request.m_flagList, request.m_countsOnly);
            break;
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
}
