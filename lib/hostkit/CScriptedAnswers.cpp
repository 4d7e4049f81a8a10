/*
 * Turns each decoded request into the answer a script prescribes, deciding first and writing
 * afterwards. Decide picks the rule for the request's kind and returns a view of the script's
 * world or plan, which Answer passes to WriteAnswer with the lender of plan texts. List exchanges
 * depend on the order of their calls: the counts-only call stores what it announced, and the
 * filling call is held to that number. The position kept for each player list restarts at every id
 * call and moves on as players are asked for.
 */
#include "hostkit/CScriptedAnswers.h"

#include <algorithm>

#include "hostkit/ApplyChanges.h"
#include "hostkit/BytePosition.h"
#include "hostkit/ChangeText.h"

namespace {

const CHostWorld kNoWorld;
const CPlayerData kUnknownPlayer;

const CHostWorld& WorldOf(const CAnswerScript& script) {
    return script.m_world != nullptr ? *script.m_world : kNoWorld;
}

// A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge size and
// let the whole list through: AtMost(5, 3) is 3, AtMost(5, -1) is 0.
std::size_t AtMost(std::size_t size, std::int32_t count) {
    return std::min(size, static_cast<std::size_t>(std::max(count, std::int32_t{0})));
}

}  // namespace

void CScriptedAnswers::Answer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    WriteAnswer(Decide(request, defects), request, m_lender);
}

CHostAnswer CScriptedAnswers::Decide(const CDecodedRequest& request, std::vector<std::string>& defects) {
    const CAnswerScript& script = m_answerScript;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            // The flag 0 call takes the text back whatever the answer.
            if (request.m_flag == 0) return std::monostate();
            return DecidePlanText(script);
        case ERequest::kGetState:
            return CStateAnswer{script.m_state};
        case ERequest::kGetPlayerIds:
            return DecidePlayerIds(script, request);
        case ERequest::kGetPlayer:
            return DecidePlayer(script, request);
        case ERequest::kGetFlags:
            return DecideFlags(script, request, defects);
        case ERequest::kLog:
            break;
        case ERequest::kSubmitPlan:
            ApplyChangeText(script, request.m_submit->pszText, defects);
            break;
    }
    return std::monostate();
}

CPlanTextAnswer CScriptedAnswers::DecidePlanText(const CAnswerScript& script) {
    CPlanTextAnswer answer;
    switch (script.m_planText) {
        case EPlanText::kPlan:
            // The text is made anew at each first call, so changes submitted since then show in
            // it.
            m_planText = script.m_plan != nullptr ? script.m_plan->ToText() : std::string();
            answer = {EPlanSlot::kText, m_planText};
            break;
        case EPlanText::kGiven:
            answer = {EPlanSlot::kText, script.m_text};
            break;
        case EPlanText::kNull:
            answer.m_slot = EPlanSlot::kNull;
            break;
        case EPlanText::kUnwritten:
            break;
    }
    return answer;
}

CPlayerIdsAnswer CScriptedAnswers::DecidePlayerIds(const CAnswerScript& script, const CDecodedRequest& request) {
    const CHostWorld& world = WorldOf(script);
    CPlayerIdsAnswer answer;
    m_nextPlayer[0] = m_nextPlayer[1] = 0;
    for (int list = 0; list < 2; ++list) {
        const std::vector<CPlayerData>& players = world.Players(list);
        if (request.m_countsOnly) {
            // A scripted count replaces the real one and is remembered: with 5 players, announcing
            // 2 limits the second call to 2 ids, while announcing 9 still gives only 5.
            m_announced[list] = script.m_announced[list].value_or(CountOf(players.size()));
            answer.m_counts[list] = m_announced[list];
            continue;
        }
        answer.m_players[list] = players.data();
        answer.m_given[list] = AtMost(players.size(), m_announced[list]);
        answer.m_counts[list] = script.m_changed[list];
    }
    return answer;
}

CPlayerAnswer CScriptedAnswers::DecidePlayer(const CAnswerScript& script, const CDecodedRequest& request) {
    const CHostWorld& world = WorldOf(script);
    const int list = request.m_flag == 1 ? 0 : 1;
    const std::int32_t id = *request.m_playerKey->pId;
    const std::vector<CPlayerData>& players = world.Players(list);
    std::size_t& next = m_nextPlayer[list];
    CPlayerAnswer answer{nullptr, script.m_wholeVectors};
    // Trying the expected position first gives two players with the same id their own data each,
    // where a look-up would find the first both times. On a mismatch the position stays, so a
    // request out of order does not upset the walk.
    if (next < players.size() && players[next].m_id == id) {
        answer.m_player = &players[next++];
    } else {
        answer.m_player = world.FindPlayer(list, id);
    }
    // An id the host did not give is the rules' to report.
    if (answer.m_player == nullptr) answer.m_player = &kUnknownPlayer;
    return answer;
}

CFlagsAnswer CScriptedAnswers::DecideFlags(const CAnswerScript& script, const CDecodedRequest& request,
                                           std::vector<std::string>& defects) {
    const std::vector<CFlagData>& flags = WorldOf(script).Flags();
    CFlagsAnswer answer;
    if (request.m_countsOnly) {
        m_announced[kFlags] = script.m_announced[kFlags].value_or(CountOf(flags.size()));
        answer.m_count = m_announced[kFlags];
        return answer;
    }
    answer.m_count = script.m_changed[kFlags];
    const FlagListArgs& args = *request.m_flagList;
    // The smallest of three limits wins: with 6 flags, 4 announced and room for 3, 3 are given.
    const std::size_t given = AtMost(AtMost(flags.size(), m_announced[kFlags]), *args.pCount);
    for (std::size_t k = 0; k < given; ++k) {
        // Only the entries about to be filled are checked, and before any flag is handed over, so
        // one null among them means no flags at all; the count set above still stands.
        if (args.ppVec1[k] == nullptr || args.ppVec2[k] == nullptr) {
            defects.push_back("vector pointer " + std::to_string(k) + " is null; no flag written");
            return answer;
        }
    }
    answer.m_flags = flags.data();
    answer.m_given = given;
    answer.m_vectors = script.m_flagVectors;
    answer.m_wholeVectors = script.m_wholeVectors;
    return answer;
}

void CScriptedAnswers::ApplyChangeText(const CAnswerScript& script, const char* text,
                                       std::vector<std::string>& defects) {
    // Parsing comes before the look at the plan, so a malformed text is a defect even when the
    // host has no plan of its own to edit.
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
