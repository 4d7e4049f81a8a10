#include "RequestRecord.h"

#include <algorithm>

#include "RecordValues.h"

namespace {

void Member(std::string& out, const char* name) {
    out += ",\"";
    out += name;
    out += "\":";
}

void AppendVector(std::string& out, const IPCVector3D* vector) {
    if (vector == nullptr) {
        out += "null";
        return;
    }
    out += '[';
    AppendDouble(out, vector->x);
    out += ',';
    AppendDouble(out, vector->y);
    out += ',';
    AppendDouble(out, vector->z);
    out += ',';
    AppendInt(out, vector->tag);
    out += ']';
}

void AppendInts(std::string& out, const std::int32_t* values, std::int32_t count) {
    out += '[';
    for (std::int32_t i = 0; i < count; ++i) {
        if (i != 0) out += ',';
        AppendInt(out, values[i]);
    }
    out += ']';
}

// How many elements of an array the plug-in made room for and the host may
// have filled: the room presented, lowered by the count the host left.
std::int32_t Filled(std::int32_t presented, std::int32_t now) {
    return std::max(std::min(presented, now), std::int32_t{0});
}

}  // namespace

CPresentedCounts PresentedCounts(const CDecodedRequest& request, bool usable) {
    CPresentedCounts counts;
    if (!usable || request.m_countsOnly) return counts;
    if (request.m_kind == ERequest::GetPlayerIds) {
        counts.m_first = *request.m_playerIds->pCount1;
        counts.m_second = *request.m_playerIds->pCount2;
    } else if (request.m_kind == ERequest::GetFlags) {
        counts.m_first = *request.m_flagList->pCount;
    }
    return counts;
}

void AppendPluginSide(std::string& out, const CDecodedRequest& request, bool usable,
                      const CPresentedCounts& presented, const std::vector<std::string>& breaches) {
    out += "{\"code\":";
    AppendInt(out, request.m_code);
    if (usable) {
        switch (request.m_kind) {
            case ERequest::GetActionPlan:
                Member(out, "acquire");
                AppendInt(out, request.m_flag);
                break;
            case ERequest::GetPlayerIds:
                if (request.m_countsOnly) break;
                Member(out, "count1");
                AppendInt(out, presented.m_first);
                Member(out, "count2");
                AppendInt(out, presented.m_second);
                break;
            case ERequest::GetPlayer:
                Member(out, "list");
                AppendInt(out, request.m_flag);
                Member(out, "id");
                AppendInt(out, *request.m_playerKey->pId);
                break;
            case ERequest::GetFlags:
                if (request.m_countsOnly) break;
                Member(out, "count");
                AppendInt(out, presented.m_first);
                break;
            case ERequest::Log:
                Member(out, "kind");
                AppendInt(out, *request.m_log->pKind);
                Member(out, "text");
                AppendText(out, request.m_log->pszText);
                break;
            case ERequest::SubmitPlan:
                Member(out, "text");
                AppendText(out, request.m_submit->pszText);
                break;
            case ERequest::GetState:
                break;
        }
    }
    if (!breaches.empty()) {
        Member(out, "breaches");
        out += '[';
        for (std::size_t i = 0; i < breaches.size(); ++i) {
            if (i != 0) out += ',';
            AppendText(out, breaches[i].c_str());
        }
        out += ']';
    }
    out += '}';
}

void AppendHostSide(std::string& out, const CDecodedRequest& request, const CPresentedCounts& presented) {
    out += '{';
    switch (request.m_kind) {
        case ERequest::GetActionPlan:
            if (request.m_flag != 1) break;
            out += "\"text\":";
            if (*request.m_planText->ppText == nullptr) {
                out += "null";
            } else {
                AppendText(out, *request.m_planText->ppText);
            }
            break;
        case ERequest::GetState:
            out += "\"state\":";
            AppendInt(out, *request.m_state->pState);
            break;
        case ERequest::GetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            out += "\"count1\":";
            AppendInt(out, *args.pCount1);
            Member(out, "count2");
            AppendInt(out, *args.pCount2);
            if (request.m_countsOnly) break;
            Member(out, "ids1");
            AppendInts(out, args.pIds1, Filled(presented.m_first, *args.pCount1));
            Member(out, "ids2");
            AppendInts(out, args.pIds2, Filled(presented.m_second, *args.pCount2));
            break;
        }
        case ERequest::GetPlayer:
            out += "\"scalar\":";
            AppendDouble(out, *request.m_playerData->pScalar);
            Member(out, "vec1");
            AppendVector(out, request.m_playerData->pVec1);
            Member(out, "vec2");
            AppendVector(out, request.m_playerData->pVec2);
            break;
        case ERequest::GetFlags: {
            const FlagListArgs& args = *request.m_flagList;
            out += "\"count\":";
            AppendInt(out, *args.pCount);
            if (request.m_countsOnly) break;
            const std::int32_t filled = Filled(presented.m_first, *args.pCount);
            Member(out, "ids");
            AppendInts(out, args.pIds, filled);
            IPCVector3D* const* vectors[2] = {args.ppVec1, args.ppVec2};
            for (int side = 0; side < 2; ++side) {
                Member(out, side == 0 ? "vec1" : "vec2");
                out += '[';
                for (std::int32_t k = 0; k < filled; ++k) {
                    if (k != 0) out += ',';
                    AppendVector(out, vectors[side][k]);
                }
                out += ']';
            }
            break;
        }
        case ERequest::Log:
        case ERequest::SubmitPlan:
            break;
    }
    out += '}';
}
