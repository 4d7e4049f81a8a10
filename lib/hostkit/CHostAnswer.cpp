#include "hostkit/CHostAnswer.h"

#include <algorithm>
#include <cstring>

namespace {

// How many elements of an array the plug-in made room for.
std::size_t Room(std::int32_t presented, std::size_t given) {
    return std::min(given, static_cast<std::size_t>(std::max(presented, std::int32_t{0})));
}

void WriteVectorAs(const CHostAnswer& answer, IPCVector3D* target, const CVectorData& source) {
    if (target == nullptr) return;
    if (!answer.m_wholeVectors) return WriteVector(*target, source);
    IPCVector3D image;
    std::memset(&image, 0xA5, sizeof image);
    WriteVector(image, source);
    std::memcpy(target, &image, sizeof image);
}

void WritePlanText(const CHostAnswer& answer, const CDecodedRequest& request, CPlanTextLender& lender) {
    if (request.m_flag == 0) return lender.TakeBack(request);
    switch (answer.m_slot) {
        case EPlanSlot::kText:
            *request.m_planText->ppText = lender.Lend(request, answer.Text());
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

void WritePlayerIds(const CHostAnswer& answer, const PlayerIdsArgs& args, bool countsOnly) {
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

void WriteFlags(const CHostAnswer& answer, const FlagListArgs& args, bool countsOnly) {
    if (!countsOnly) {
        const std::size_t given = Room(*args.pCount, answer.m_given[0]);
        for (std::size_t k = 0; k < given; ++k) {
            const CFlagData& flag = answer.m_flags[k];
            args.pIds[k] = flag.m_id;
            if (!answer.m_flagVectors) continue;
            WriteVectorAs(answer, args.ppVec1[k], flag.m_vec1);
            WriteVectorAs(answer, args.ppVec2[k], flag.m_vec2);
        }
    }
    if (answer.m_counts[0]) *args.pCount = *answer.m_counts[0];
}

}  // namespace

void WriteAnswer(const CHostAnswer& answer, const CDecodedRequest& request, CPlanTextLender& lender) {
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            WritePlanText(answer, request, lender);
            break;
        case ERequest::kGetState:
            *request.m_state->pState = answer.m_state;
            break;
        case ERequest::kGetPlayerIds:
            WritePlayerIds(answer, *request.m_playerIds, request.m_countsOnly);
            break;
        case ERequest::kGetPlayer:
            if (answer.m_player == nullptr) break;
            *request.m_playerData->pScalar = answer.m_player->m_scalar;
            WriteVectorAs(answer, request.m_playerData->pVec1, answer.m_player->m_vec1);
            WriteVectorAs(answer, request.m_playerData->pVec2, answer.m_player->m_vec2);
            break;
        case ERequest::kGetFlags:
            WriteFlags(answer, *request.m_flagList, request.m_countsOnly);
            break;
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
}
