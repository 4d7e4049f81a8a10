#include "RequestRecord.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "ChangeText.h"
#include "ProtocolNames.h"

namespace {

// [x,y,z,tag], or {} for a vector the plug-in handed over as null.
constexpr std::size_t kMaxVectorLength = 3 * (kMaxDoubleBitsLength + 1) + kMaxJsonIntLength + 2;

char* WriteVector(char* out, const IPCVector3D* vector) {
    if (vector == nullptr) {
        *out++ = '{';
        *out++ = '}';
        return out;
    }
    *out++ = '[';
    out = WriteDoubleBits(out, vector->x);
    *out++ = ',';
    out = WriteDoubleBits(out, vector->y);
    *out++ = ',';
    out = WriteDoubleBits(out, vector->z);
    *out++ = ',';
    out = WriteJsonInt(out, vector->tag);
    *out++ = ']';
    return out;
}

// Each piece written in one place, so that the most frequent records cost
// no call per value.
void AppendVector(CJsonLineWriter& out, const IPCVector3D* vector) {
    out.EndValue(WriteVector(out.BeginValue(kMaxVectorLength), vector));
}

char* WriteText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

void AppendInts(CJsonLineWriter& out, const std::int32_t* values, std::int32_t count) {
    out.BeginArray();
    for (std::int32_t i = 0; i < count; ++i) out.Int(values[i]);
    out.EndArray();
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
    if (request.m_kind == ERequest::kGetPlayerIds) {
        counts.m_first = *request.m_playerIds->pCount1;
        counts.m_second = *request.m_playerIds->pCount2;
    } else if (request.m_kind == ERequest::kGetFlags) {
        counts.m_first = *request.m_flagList->pCount;
    }
    return counts;
}

void AppendPluginSide(CJsonLineWriter& out, const CDecodedRequest& request, bool usable,
                      const CPresentedCounts& presented, const std::vector<std::string>& breaches) {
    if (usable && request.m_kind == ERequest::kGetPlayer && breaches.empty()) {
        // {"code":C,"list":L,"id":I}, the most frequent request, in one piece.
        char* at = out.BeginValue(3 * kMaxJsonIntLength + 24);
        at = WriteText(at, "{\"code\":");
        at = WriteJsonInt(at, request.m_code);
        at = WriteText(at, ",\"list\":");
        at = WriteJsonInt(at, request.m_flag);
        at = WriteText(at, ",\"id\":");
        at = WriteJsonInt(at, *request.m_playerKey->pId);
        *at++ = '}';
        out.EndValue(at);
        return;
    }
    out.BeginObject();
    out.Key("code");
    out.Int(request.m_code);
    if (usable) {
        switch (request.m_kind) {
            case ERequest::kGetActionPlan:
                out.Key("acquire");
                out.Int(request.m_flag);
                break;
            case ERequest::kGetPlayerIds:
                if (request.m_countsOnly) break;
                out.Key("count1");
                out.Int(presented.m_first);
                out.Key("count2");
                out.Int(presented.m_second);
                break;
            case ERequest::kGetPlayer:
                out.Key("list");
                out.Int(request.m_flag);
                out.Key("id");
                out.Int(*request.m_playerKey->pId);
                break;
            case ERequest::kGetFlags:
                if (request.m_countsOnly) break;
                out.Key("count");
                out.Int(presented.m_first);
                break;
            case ERequest::kLog:
                out.Key("kind");
                out.Int(*request.m_log->pKind);
                out.Key("text");
                out.Text(request.m_log->pszText);
                break;
            case ERequest::kSubmitPlan:
                out.Key("text");
                out.Text(request.m_submit->pszText);
                break;
            case ERequest::kGetState:
                break;
        }
    }
    if (!breaches.empty()) {
        out.Key("breaches");
        out.BeginArray();
        for (const std::string& what : breaches) out.Text(what);
        out.EndArray();
    }
    out.EndObject();
}

void AppendHostSide(CJsonLineWriter& out, const CDecodedRequest& request, const CPresentedCounts& presented) {
    if (request.m_kind == ERequest::kGetPlayer) {
        // The most frequent answer, so without member names, in one piece.
        char* at = out.BeginValue(kMaxDoubleBitsLength + 2 * kMaxVectorLength + 4);
        *at++ = '[';
        at = WriteDoubleBits(at, *request.m_playerData->pScalar);
        *at++ = ',';
        at = WriteVector(at, request.m_playerData->pVec1);
        *at++ = ',';
        at = WriteVector(at, request.m_playerData->pVec2);
        *at++ = ']';
        out.EndValue(at);
        return;
    }
    out.BeginObject();
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            if (request.m_flag != 1) break;
            out.Key("text");
            if (*request.m_planText->ppText == nullptr) {
                out.BeginObject();  // {} for a slot the host left null
                out.EndObject();
            } else {
                out.Text(*request.m_planText->ppText);
            }
            break;
        case ERequest::kGetState:
            out.Key("state");
            out.Int(*request.m_state->pState);
            break;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            out.Key("count1");
            out.Int(*args.pCount1);
            out.Key("count2");
            out.Int(*args.pCount2);
            if (request.m_countsOnly) break;
            out.Key("ids1");
            AppendInts(out, args.pIds1, Filled(presented.m_first, *args.pCount1));
            out.Key("ids2");
            AppendInts(out, args.pIds2, Filled(presented.m_second, *args.pCount2));
            break;
        }
        case ERequest::kGetFlags: {
            const FlagListArgs& args = *request.m_flagList;
            out.Key("count");
            out.Int(*args.pCount);
            if (request.m_countsOnly) break;
            const std::int32_t filled = Filled(presented.m_first, *args.pCount);
            out.Key("ids");
            AppendInts(out, args.pIds, filled);
            IPCVector3D* const* vectors[2] = {args.ppVec1, args.ppVec2};
            for (int side = 0; side < 2; ++side) {
                out.Key(side == 0 ? "vec1" : "vec2");
                out.BeginArray();
                for (std::int32_t k = 0; k < filled; ++k) AppendVector(out, vectors[side][k]);
                out.EndArray();
            }
            break;
        }
        case ERequest::kGetPlayer:
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
    out.EndObject();
}

void CheckChangeText(const CDecodedRequest& request, std::vector<std::string>& defects) {
    const CChangeParse parsed = ParseChangeText(request.m_submit->pszText);
    if (parsed.m_ok) return;
    defects.push_back("the change text does not parse at character " + std::to_string(parsed.m_error.m_position) +
                      ": expected " + parsed.m_error.m_expected);
}

CJudgedRequest JudgePluginSide(CConversation& rules, std::int32_t code, void* wparam, void* lparam,
                               CDecodedRequest& request) {
    CJudgedRequest judged;
    CDecodeResult decoded = DecodeRequest(code, wparam, lparam, request);
    judged.m_defects = std::move(decoded.m_defects);
    judged.m_name = RequestName(code);
    judged.m_admitted = judged.m_name != nullptr && rules.Admit(request, decoded.m_usable, judged.m_defects);
    judged.m_readable = judged.m_name != nullptr && decoded.m_usable;
    if (judged.m_admitted && judged.m_readable && request.m_kind == ERequest::kSubmitPlan) {
        CheckChangeText(request, judged.m_defects);
    }
    judged.m_presented = PresentedCounts(request, judged.m_readable);
    return judged;
}
