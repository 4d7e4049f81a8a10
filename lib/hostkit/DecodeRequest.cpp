/*
 * Turns a request's code and two untyped pointers into typed records and lists what is wrong with
 * them. DecodeRequest empties the request, stores the raw arguments and lets the code choose one
 * decoder, which casts those pointers back from the request and checks them through CDecoder. The
 * findings collect in the one CDecodeResult that is returned: some are merely noted, others also
 * make the request unusable. A decoder carries on after a bad member, so one result can list
 * several defects, and the records it set may hold null members when m_usable is false.
 */
#include <cstring>

#include "hostkit/CDecodedRequest.h"

namespace {

// Writes into the caller's result by reference, so that result must outlive it. Nothing here sets
// m_usable back to true, so a later check cannot undo an earlier refusal.
class CDecoder {
public:
    explicit CDecoder(CDecodeResult& result) : m_result(result) {}

    // A defect that leaves the request unanswerable.
    void Unusable(const std::string& what) {
        m_result.m_usable = false;
        m_result.m_defects.push_back(what);
    }
    void Defect(const std::string& what) { m_result.m_defects.push_back(what); }

    // Only notes the defect: the decoders never read through the pointer that should be null, so
    // the request can still be answered.
    void ExpectNull(const void* param, const char* which) {
        if (param != nullptr) Defect(std::string(which) + " is not null");
    }

    // False (and unusable) when the record or one of its members is null.
    template <typename Record>
    bool Present(const Record* record, const char* name) {
        if (record != nullptr) return true;
        Unusable(std::string("no ") + name);
        return false;
    }
    // Gives no answer back, unlike Present, so a decoder that goes on to read through the member
    // has to test it for null itself.
    void Member(const void* member, const char* name) {
        if (member == nullptr) Unusable(std::string(name) + " is null");
    }

    // The byte is promoted to int by std::to_string, so a flag of 7 reads "is 7" and not as a
    // character.
    void Flag(std::uint8_t value, const char* name) {
        if (value > 1) Unusable(std::string(name) + " is " + std::to_string(value) + ", neither 0 nor 1");
    }

private:
    CDecodeResult& m_result;
};

void DecodePlanText(CDecoder& check, CDecodedRequest& request) {
    request.m_planFlag = static_cast<const PlanTextFlagArgs*>(request.m_wparam);
    request.m_planText = static_cast<PlanTextArgs*>(request.m_lparam);
    if (check.Present(request.m_planFlag, "PlanTextFlagArgs")) {
        check.Member(request.m_planFlag->pAcquire, "PlanTextFlagArgs.pAcquire");
        if (request.m_planFlag->pAcquire != nullptr) {
            request.m_flag = *request.m_planFlag->pAcquire;
            check.Flag(request.m_flag, "the acquire flag");
        }
    }
    if (check.Present(request.m_planText, "PlanTextArgs")) {
        check.Member(request.m_planText->ppText, "PlanTextArgs.ppText");
    }
}

void DecodeState(CDecoder& check, CDecodedRequest& request) {
    check.ExpectNull(request.m_wparam, "wparam");
    request.m_state = static_cast<StateArgs*>(request.m_lparam);
    if (check.Present(request.m_state, "StateArgs")) check.Member(request.m_state->pState, "StateArgs.pState");
}

void DecodePlayerIds(CDecoder& check, CDecodedRequest& request) {
    check.ExpectNull(request.m_wparam, "wparam");
    request.m_playerIds = static_cast<PlayerIdsArgs*>(request.m_lparam);
    if (!check.Present(request.m_playerIds, "PlayerIdsArgs")) return;
    const PlayerIdsArgs& args = *request.m_playerIds;
    check.Member(args.pCount1, "PlayerIdsArgs.pCount1");
    check.Member(args.pCount2, "PlayerIdsArgs.pCount2");
    // Two null arrays mark the first call of the exchange, which asks for counts alone. With one
    // null array m_countsOnly is false and the next test refuses the request.
    request.m_countsOnly = args.pIds1 == nullptr && args.pIds2 == nullptr;
    if (!request.m_countsOnly && (args.pIds1 == nullptr || args.pIds2 == nullptr)) {
        check.Unusable("one id array is null and the other is not");
    }
}

void DecodePlayer(CDecoder& check, CDecodedRequest& request) {
    request.m_playerKey = static_cast<const PlayerKeyArgs*>(request.m_wparam);
    request.m_playerData = static_cast<PlayerDataArgs*>(request.m_lparam);
    if (check.Present(request.m_playerKey, "PlayerKeyArgs")) {
        check.Member(request.m_playerKey->pFirstList, "PlayerKeyArgs.pFirstList");
        check.Member(request.m_playerKey->pId, "PlayerKeyArgs.pId");
        if (request.m_playerKey->pFirstList != nullptr) {
            request.m_flag = *request.m_playerKey->pFirstList;
            check.Flag(request.m_flag, "the list flag");
        }
    }
    if (check.Present(request.m_playerData, "PlayerDataArgs")) {
        check.Member(request.m_playerData->pScalar, "PlayerDataArgs.pScalar");
        check.Member(request.m_playerData->pVec1, "PlayerDataArgs.pVec1");
        check.Member(request.m_playerData->pVec2, "PlayerDataArgs.pVec2");
    }
}

void DecodeFlags(CDecoder& check, CDecodedRequest& request) {
    check.ExpectNull(request.m_wparam, "wparam");
    request.m_flagList = static_cast<FlagListArgs*>(request.m_lparam);
    if (!check.Present(request.m_flagList, "FlagListArgs")) return;
    const FlagListArgs& args = *request.m_flagList;
    check.Member(args.pCount, "FlagListArgs.pCount");
    // Each comparison adds 0 or 1. With 0 nulls the call wants the flags, with 3 it wants the
    // count alone, and 1 or 2 fit neither call, so there is no way to answer.
    const int nulls = (args.pIds == nullptr) + (args.ppVec1 == nullptr) + (args.ppVec2 == nullptr);
    request.m_countsOnly = nulls == 3;
    if (nulls != 0 && nulls != 3) check.Unusable("some array members are null and some are not");
}

void DecodeLog(CDecoder& check, CDecodedRequest& request) {
    check.ExpectNull(request.m_lparam, "lparam");
    request.m_log = static_cast<const LogArgs*>(request.m_wparam);
    if (!check.Present(request.m_log, "LogArgs")) return;
    check.Member(request.m_log->pKind, "LogArgs.pKind");
    check.Member(request.m_log->pszText, "LogArgs.pszText");
    // Noted without refusing the request, since the text can still be read. The 2 is spelled out
    // in the message and has to change together with IPC_LOG_KIND.
    if (request.m_log->pKind != nullptr && *request.m_log->pKind != IPC_LOG_KIND) {
        check.Defect("the log kind is " + std::to_string(*request.m_log->pKind) + ", not 2");
    }
    if (request.m_log->pszText != nullptr && std::strlen(request.m_log->pszText) > kMaxLogText) {
        check.Defect("the log text is longer than 1023 characters");
    }
}

void DecodeSubmit(CDecoder& check, CDecodedRequest& request) {
    check.ExpectNull(request.m_lparam, "lparam");
    request.m_submit = static_cast<const SubmitPlanArgs*>(request.m_wparam);
    if (check.Present(request.m_submit, "SubmitPlanArgs")) {
        check.Member(request.m_submit->pszText, "SubmitPlanArgs.pszText");
    }
}

}  // namespace

CDecodeResult DecodeRequest(std::int32_t code, void* wparam, void* lparam, CDecodedRequest& request) {
    CDecodeResult result;
    CDecoder check(result);
    // Must come before the assignments below, and clears what an earlier request left in the same
    // object: pointers of other kinds and m_countsOnly would otherwise survive.
    request = CDecodedRequest();
    request.m_code = code;
    request.m_wparam = wparam;
    request.m_lparam = lparam;
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            request.m_kind = ERequest::kGetActionPlan;
            DecodePlanText(check, request);
            break;
        case IPC_GET_STATE:
            request.m_kind = ERequest::kGetState;
            DecodeState(check, request);
            break;
        case IPC_GET_PLAYER_IDS:
            request.m_kind = ERequest::kGetPlayerIds;
            DecodePlayerIds(check, request);
            break;
        case IPC_GET_PLAYER:
            request.m_kind = ERequest::kGetPlayer;
            DecodePlayer(check, request);
            break;
        case IPC_GET_FLAGS:
            request.m_kind = ERequest::kGetFlags;
            DecodeFlags(check, request);
            break;
        case IPC_LOG:
            request.m_kind = ERequest::kLog;
            DecodeLog(check, request);
            break;
        case IPC_SUBMIT_PLAN:
            request.m_kind = ERequest::kSubmitPlan;
            DecodeSubmit(check, request);
            break;
        default:
            // m_kind keeps its default here, while the raw code and pointers stay in the request
            // for a report.
            check.Unusable("request code " + std::to_string(code) + " is outside the table");
            break;
    }
    return result;
}
