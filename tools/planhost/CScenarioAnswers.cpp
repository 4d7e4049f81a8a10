#include "planhost/CScenarioAnswers.h"

const CCycle CScenarioAnswers::kNoCycle;

CAnswerScript CScenarioAnswers::Script() {
    CAnswerScript script;
    script.m_state = m_cycle->m_state;
    script.m_world = &m_cycle->m_world;
    script.m_plan = &m_plan;
    return script;
}
