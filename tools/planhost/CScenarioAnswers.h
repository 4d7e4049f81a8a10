// planhost's answers: the scenario's state and world for the cycle being
// played, and the host's own plan, which the plug-in's change texts edit.
// Nothing here traces; the session's observer sees the answers. It answers
// through a switch of its own: every answer comes from the scenario's cycle.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CSCENARIOANSWERS_H
#define SKILLPLANNER_TOOLS_PLANHOST_CSCENARIOANSWERS_H

#include "hostkit/CHostPlan.h"
#include "hostkit/CHostSession.h"
#include "hostkit/CLentPlanTexts.h"
#include "planhost/CScenario.h"

class CScenarioAnswers : public CHostAnswers {
public:
    explicit CScenarioAnswers(const CHostPlan& plan) : m_plan(plan) {}

    void SetCycle(const CCycle& cycle) { m_cycle = &cycle; }
    void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) override;
    // A plan text the plug-in never gave back is freed when the message it
    // was handed over in ends.
    void MessageBegan() override { m_planTexts.BeginMessage(); }
    void MessageEnded() override { m_planTexts.EndMessage(); }

    const CHostPlan& Plan() const { return m_plan; }

private:
    void AnswerPlanText(const CDecodedRequest& request);
    void AnswerPlayerIds(const PlayerIdsArgs& args, bool countsOnly);
    void AnswerPlayer(const CDecodedRequest& request);
    void AnswerFlags(const FlagListArgs& args, bool countsOnly, std::vector<std::string>& defects) const;
    void ApplyChangeText(const char* text, std::vector<std::string>& defects);

    CHostPlan m_plan;
    const CCycle* m_cycle = &kNoCycle;
    // The plan text handed out by the first IPC_GET_ACTION_PLAN call, kept
    // until the second.
    CLentPlanTexts m_planTexts;

    // Where the plug-in's in-order walk through each list stands: the next
    // player is found without a look-up.
    std::size_t m_nextPlayer[2] = {0, 0};

    static const CCycle kNoCycle;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CSCENARIOANSWERS_H
