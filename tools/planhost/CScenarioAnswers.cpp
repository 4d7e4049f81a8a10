/*
 * Points the inherited answer script at a private plan copy and the current cycle's world, which
 * must stay alive.
 */
#include "planhost/CScenarioAnswers.h"

const CCycle CScenarioAnswers::kNoCycle;

CScenarioAnswers::CScenarioAnswers(const CHostPlan& plan) : m_plan(plan) {
    m_answerScript.m_plan = &m_plan;
    SetCycle(kNoCycle);
}

void CScenarioAnswers::SetCycle(const CCycle& cycle) {
    m_answerScript.m_state = cycle.m_state;
    m_answerScript.m_world = &cycle.m_world;
}
