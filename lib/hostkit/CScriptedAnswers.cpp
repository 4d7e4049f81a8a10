#include "hostkit/CScriptedAnswers.h"

#include <algorithm>

#include "hostkit/ApplyChanges.h"
#include "hostkit/BytePosition.h"
#include "hostkit/ChangeText.h"

namespace {

const CHostWorld kNoWorld;
const CPlayerData kUnknownPlayer;

std::size_t AtMost(std::size_t size, std::int32_t announced) {
    return std::min(size, static_cast<std::size_t>(std::max(announced, std::int32_t{0})));
}

}  // namespace

void CScriptedAnswers::Answer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    WriteAnswer(Decide(request, defects), request, m_lender);
}

CHostAnswer CScriptedAnswers::Decide(const CDecodedRequest& request, std::vector<std::string>& defects) {
    const CAnswerScript& script = Script();
    const CHostWorld& world = script.m_world != nullptr ? *script.m_world : kNoWorld;
    CHostAnswer answer;
    answer.m_wholeVectors = script.m_wholeVectors;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            DecidePlanText(script, request, answer);
            break;
        case ERequest::kGetState:
            answer.m_state = script.m_state;
            break;
        case ERequest::kGetPlayerIds:
            DecidePlayerIds(script, request, answer);
            break;
        case ERequest::kGetPlayer:
            DecidePlayer(world, request, answer);
            break;
        case ERequest::kGetFlags:
            DecideFlags(script, request, answer, defects);
            break;
        case ERequest::kLog:
            break;
        case ERequest::kSubmitPlan:
            ApplyChangeText(script, request.m_submit->pszText, defects);
            break;
    }
    return answer;
}

void CScriptedAnswers::DecidePlanText(const CAnswerScript& script, const CDecodedRequest& request,
                                      CHostAnswer& answer) const {
    if (request.m_flag == 0) return;
    switch (script.m_planText) {
        case EPlanText::kPlan:
            answer.m_slot = EPlanSlot::kText;
            answer.m_textMade = true;
            if (script.m_plan != nullptr) answer.m_madeText = script.m_plan->ToText();
            break;
        case EPlanText::kGiven:
            answer.m_slot = EPlanSlot::kText;
            answer.m_givenText = script.m_text;
            break;
        case EPlanText::kNull:
            answer.m_slot = EPlanSlot::kNull;
            break;
        case EPlanText::kUnwritten:
            answer.m_slot = EPlanSlot::kUnwritten;
            break;
    }
}

void CScriptedAnswers::DecidePlayerIds(const CAnswerScript& script, const CDecodedRequest& request,
                                       CHostAnswer& answer) {
    const CHostWorld& world = script.m_world != nullptr ? *script.m_world : kNoWorld;
    m_nextPlayer[0] = m_nextPlayer[1] = 0;
    for (int list = 0; list < 2; ++list) {
        const std::vector<CPlayerData>& players = world.Players(list);
        if (request.m_countsOnly) {
            m_announced[list] = script.m_announced[list].value_or(CountOf(players.size()));
            answer.m_counts[list] = m_announced[list];
            continue;
        }
        answer.m_players[list] = players.data();
        answer.m_given[list] = AtMost(players.size(), m_announced[list]);
        answer.m_counts[list] = script.m_changed[list];
    }
}

void CScriptedAnswers::DecidePlayer(const CHostWorld& world, const CDecodedRequest& request, CHostAnswer& answer) {
    const int list = request.m_flag == 1 ? 0 : 1;
    const std::int32_t id = *request.m_playerKey->pId;
    const std::vector<CPlayerData>& players = world.Players(list);
    std::size_t& next = m_nextPlayer[list];
    if (next < players.size() && players[next].m_id == id) {
        answer.m_player = &players[next++];
    } else {
        answer.m_player = world.FindPlayer(list, id);
    }
    // An id the host did not give is the rules' to report.
    if (answer.m_player == nullptr) answer.m_player = &kUnknownPlayer;
}

void CScriptedAnswers::DecideFlags(const CAnswerScript& script, const CDecodedRequest& request,
                                   CHostAnswer& answer, std::vector<std::string>& defects) {
    const CHostWorld& world = script.m_world != nullptr ? *script.m_world : kNoWorld;
    const std::vector<CFlagData>& flags = world.Flags();
    if (request.m_countsOnly) {
        m_announced[kFlags] = script.m_announced[kFlags].value_or(CountOf(flags.size()));
        answer.m_counts[0] = m_announced[kFlags];
        return;
    }
    answer.m_counts[0] = script.m_changed[kFlags];
    const FlagListArgs& args = *request.m_flagList;
    const std::size_t given =
        AtMost(AtMost(flags.size(), m_announced[kFlags]), *args.pCount);
    for (std::size_t k = 0; k < given; ++k) {
        if (args.ppVec1[k] == nullptr || args.ppVec2[k] == nullptr) {
            defects.push_back("vector pointer " + std::to_string(k) + " is null; no flag written");
            return;
        }
    }
    answer.m_flags = flags.data();
    answer.m_given[0] = given;
    answer.m_flagVectors = script.m_flagVectors;
}

void CScriptedAnswers::ApplyChangeText(const CAnswerScript& script, const char* text,
                                       std::vector<std::string>& defects) {
    const CChangeParse parsed = ParseChangeText(text);
    if (!parsed.m_ok) {
        defects.push_back("the change text does not parse at " + BytePosition(parsed.m_error.m_position) +
                          ": expected " + parsed.m_error.m_expected + "; plan left as it was");
        return;
    }
    if (script.m_planText != EPlanText::kPlan || script.m_plan == nullptr) return;
    std::string error;
    if (!ApplyChanges(*script.m_plan, parsed.m_commands, error)) defects.push_back(error + "; plan left as it was");
}
