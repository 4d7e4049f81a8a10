#include "planhost/CScenarioAnswers.h"

#include "hostkit/ApplyChanges.h"
#include "hostkit/BytePosition.h"
#include "hostkit/ChangeText.h"

const CCycle CScenarioAnswers::kNoCycle;

void CScenarioAnswers::Answer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            AnswerPlanText(request);
            break;
        case ERequest::kGetState:
            *request.m_state->pState = m_cycle->m_state;
            break;
        case ERequest::kGetPlayerIds:
            AnswerPlayerIds(*request.m_playerIds, request.m_countsOnly);
            break;
        case ERequest::kGetPlayer:
            AnswerPlayer(request);
            break;
        case ERequest::kGetFlags:
            AnswerFlags(*request.m_flagList, request.m_countsOnly, defects);
            break;
        case ERequest::kLog:
            break;
        case ERequest::kSubmitPlan:
            ApplyChangeText(request.m_submit->pszText, defects);
            break;
    }
}

void CScenarioAnswers::AnswerPlanText(const CDecodedRequest& request) {
    if (request.m_flag == 0) {
        m_planTexts.TakeBack(request);
        return;
    }
    m_planTexts.HandOver(request, m_plan.ToText());
}

void CScenarioAnswers::AnswerPlayerIds(const PlayerIdsArgs& args, bool countsOnly) {
    const CHostWorld& world = m_cycle->m_world;
    const std::int32_t count1 = CountOf(world.Players(0).size());
    const std::int32_t count2 = CountOf(world.Players(1).size());
    *args.pCount1 = count1;
    *args.pCount2 = count2;
    m_nextPlayer[0] = m_nextPlayer[1] = 0;
    if (countsOnly) return;
    for (std::int32_t i = 0; i < count1; ++i) args.pIds1[i] = world.Players(0)[static_cast<std::size_t>(i)].m_id;
    for (std::int32_t i = 0; i < count2; ++i) args.pIds2[i] = world.Players(1)[static_cast<std::size_t>(i)].m_id;
}

void CScenarioAnswers::AnswerPlayer(const CDecodedRequest& request) {
    static const CPlayerData kUnknown;
    const int list = request.m_flag == 1 ? 0 : 1;
    const std::int32_t id = *request.m_playerKey->pId;
    const std::vector<CPlayerData>& players = m_cycle->m_world.Players(list);
    std::size_t& next = m_nextPlayer[list];
    const CPlayerData* player = nullptr;
    if (next < players.size() && players[next].m_id == id) {
        player = &players[next++];
    } else {
        player = m_cycle->m_world.FindPlayer(list, id);
    }
    // An id the host did not give is the rules' to report; it gets zeros.
    if (player == nullptr) player = &kUnknown;
    const PlayerDataArgs& data = *request.m_playerData;
    *data.pScalar = player->m_scalar;
    WriteVector(*data.pVec1, player->m_vec1);
    WriteVector(*data.pVec2, player->m_vec2);
}

void CScenarioAnswers::AnswerFlags(const FlagListArgs& args, bool countsOnly,
                                   std::vector<std::string>& defects) const {
    const std::vector<CFlagData>& flags = m_cycle->m_world.Flags();
    const std::int32_t count = CountOf(flags.size());
    *args.pCount = count;
    if (countsOnly) return;
    for (std::int32_t k = 0; k < count; ++k) {
        if (args.ppVec1[k] == nullptr || args.ppVec2[k] == nullptr) {
            defects.push_back("vector pointer " + std::to_string(k) + " is null; no flag written");
            return;
        }
    }
    for (std::int32_t k = 0; k < count; ++k) {
        const CFlagData& flag = flags[static_cast<std::size_t>(k)];
        args.pIds[k] = flag.m_id;
        WriteVector(*args.ppVec1[k], flag.m_vec1);
        WriteVector(*args.ppVec2[k], flag.m_vec2);
    }
}

void CScenarioAnswers::ApplyChangeText(const char* text, std::vector<std::string>& defects) {
    const CChangeParse parsed = ParseChangeText(text);
    if (!parsed.m_ok) {
        defects.push_back("the change text does not parse at " + BytePosition(parsed.m_error.m_position) +
                          ": expected " + parsed.m_error.m_expected + "; plan left as it was");
        return;
    }
    std::string error;
    if (!ApplyChanges(m_plan, parsed.m_commands, error)) defects.push_back(error + "; plan left as it was");
}
