// planhost's answers: the scenario's state and world for the cycle being
// played, and the host's own plan, which the plug-in's change texts edit, by
// the kit's scripted answers' rules. Nothing here traces; the session's
// observer sees the answers.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CSCENARIOANSWERS_H
#define SKILLPLANNER_TOOLS_PLANHOST_CSCENARIOANSWERS_H

#include "hostkit/CHostPlan.h"
#include "hostkit/CScriptedAnswers.h"
#include "planhost/CScenario.h"

class CScenarioAnswers : public CScriptedAnswers {
public:
    explicit CScenarioAnswers(const CHostPlan& plan);

    void SetCycle(const CCycle& cycle);
    const CHostPlan& Plan() const { return m_plan; }

private:
    CHostPlan m_plan;

    static const CCycle kNoCycle;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CSCENARIOANSWERS_H
