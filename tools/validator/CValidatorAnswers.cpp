#include "validator/CValidatorAnswers.h"

#include <algorithm>

#include "hostkit/ApplyChanges.h"
#include "hostkit/BytePosition.h"
#include "hostkit/ChangeText.h"

namespace {

// A change text in a breach: enough to recognise it, never megabytes.
std::string Excerpt(const std::string& text) {
    constexpr std::size_t kShown = 80;
    return "\"" + (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "\"";
}

}  // namespace

void CValidatorAnswers::Answer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            AnswerPlanText(request);
            break;
        case ERequest::kGetState:
            *request.m_state->pState = m_state;
            break;
        case ERequest::kGetPlayerIds:
            AnswerPlayerIds(request);
            break;
        case ERequest::kGetPlayer:
            AnswerPlayer(request);
            break;
        case ERequest::kGetFlags:
            AnswerFlags(request);
            break;
        case ERequest::kLog:
            break;
        case ERequest::kSubmitPlan:
            ReadSubmission(request, defects);
            break;
    }
    if (m_afterAnswer) m_afterAnswer(request);
}

void CValidatorAnswers::AnswerPlanText(const CDecodedRequest& request) {
    const void* exchange = request.m_lparam;
    if (request.m_flag == 0) {
        m_texts.GiveBack(exchange);
        return;
    }
    switch (m_planText) {
        case EPlanText::kPlan:
            *request.m_planText->ppText = m_texts.Hand(exchange, m_plan.ToText());
            break;
        case EPlanText::kGiven:
            *request.m_planText->ppText = m_texts.Hand(exchange, m_text);
            break;
        case EPlanText::kNull:
            m_texts.Drop(exchange);
            *request.m_planText->ppText = nullptr;
            break;
        case EPlanText::kUnwritten:
            m_texts.Drop(exchange);
            break;
    }
}

void CValidatorAnswers::AnswerPlayerIds(const CDecodedRequest& request) {
    PlayerIdsArgs& args = *request.m_playerIds;
    std::int32_t* counts[2] = {args.pCount1, args.pCount2};
    std::int32_t* ids[2] = {args.pIds1, args.pIds2};
    for (int list = 0; list < 2; ++list) {
        const std::vector<CPlayerData>& players = m_world.Players(list);
        if (request.m_countsOnly) {
            *counts[list] = CountOf(players.size());
            continue;
        }
        // Never more ids than the first call announced.
        const std::size_t given =
            std::min(players.size(), static_cast<std::size_t>(std::max(*counts[list], 0)));
        for (std::size_t i = 0; i < given; ++i) ids[list][i] = players[i].m_id;
        if (m_countChange.m_active) *counts[list] = m_countChange.m_players[list];
    }
}

void CValidatorAnswers::AnswerPlayer(const CDecodedRequest& request) {
    const int list = request.m_flag == 1 ? 0 : 1;
    const CPlayerData* player = m_world.FindPlayer(list, *request.m_playerKey->pId);
    const CPlayerData none;
    if (player == nullptr) player = &none;
    PlayerDataArgs& data = *request.m_playerData;
    *data.pScalar = player->m_scalar;
    WriteVector(*data.pVec1, player->m_vec1);
    WriteVector(*data.pVec2, player->m_vec2);
}

void CValidatorAnswers::AnswerFlags(const CDecodedRequest& request) {
    FlagListArgs& args = *request.m_flagList;
    const std::vector<CFlagData>& flags = m_world.Flags();
    if (request.m_countsOnly) {
        *args.pCount = CountOf(flags.size());
        return;
    }
    const std::size_t given = std::min(flags.size(), static_cast<std::size_t>(std::max(*args.pCount, 0)));
    for (std::size_t i = 0; i < given; ++i) {
        args.pIds[i] = flags[i].m_id;
        if (args.ppVec1[i] != nullptr) WriteVector(*args.ppVec1[i], flags[i].m_vec1);
        if (args.ppVec2[i] != nullptr) WriteVector(*args.ppVec2[i], flags[i].m_vec2);
    }
    if (m_countChange.m_active) *args.pCount = m_countChange.m_flags;
}

void CValidatorAnswers::ReadSubmission(const CDecodedRequest& request, std::vector<std::string>& defects) {
    const std::string text = request.m_submit->pszText;
    const CChangeParse parse = ParseChangeText(text);
    if (!parse.m_ok) {
        defects.push_back("the change text " + Excerpt(text) + " does not parse: at " + BytePosition(parse.m_error.m_position) +
                          ", expected " +
                          parse.m_error.m_expected);
        return;
    }
    // Held against the plan the plug-in was given; a fixed text is not the
    // host's plan, so only its own plan can take the changes.
    if (m_planText != EPlanText::kPlan) return;
    std::string error;
    if (!ApplyChanges(m_plan, parse.m_commands, error)) {
        defects.push_back("the change text " + Excerpt(text) +
                          " does not fit the plan it was given: " + error);
    }
}
