/*
 * Rebuilds the answer script from the public members before each request, so a check may change
 * them between requests and the next answer follows.
 */
#include "validator/CValidatorAnswers.h"

void CValidatorAnswers::Answer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    MakeScript();
    CScriptedAnswers::Answer(request, defects);
    if (m_afterAnswer) m_afterAnswer(request);
}

void CValidatorAnswers::MakeScript() {
    CAnswerScript& script = m_answerScript;
    // Starting from a blank script drops changed counts left by an earlier request once
    // m_countChange is inactive.
    script = CAnswerScript();
    script.m_state = m_state;
    script.m_world = &m_world;
    script.m_planText = m_planText;
    script.m_plan = &m_plan;
    script.m_text = m_text;
    if (m_countChange.m_active) {
        script.m_changed[kPlayers1] = m_countChange.m_players[0];
        script.m_changed[kPlayers2] = m_countChange.m_players[1];
        script.m_changed[kFlags] = m_countChange.m_flags;
    }
}
