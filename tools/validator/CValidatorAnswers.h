// The validator's host: answers every request a plug-in of the interface may
// make, from a plan text, a state code and a world that each check sets, and
// finds fault with what the plug-in hands back (change texts that do not
// parse or do not fit the plan it was given). It answers through a switch of
// its own: every answer comes from what the running check set.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/CHostSession.h"
#include "hostkit/CHostWorld.h"
#include "remote/CGuardedTexts.h"

// How the host answers the first IPC_GET_ACTION_PLAN call.
enum class EPlanText {
    kPlan,       // its own plan's text (changed by what the plug-in submits)
    kGiven,      // a fixed text (m_text), the plan left alone
    kNull,       // a null address in the slot
    kUnwritten,  // the slot left as the plug-in set it
};

// Counts the host writes over its first answer in the second call of a list
// exchange, as a careless host might.
struct CCountChange {
    bool m_active = false;
    std::int32_t m_players[2] = {0, 0};
    std::int32_t m_flags = 0;
};

class CValidatorAnswers : public CHostAnswers {
public:
    void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) override;

    EPlanText m_planText = EPlanText::kPlan;
    std::string m_text;  // EPlanText::kGiven
    std::int32_t m_state = 0;
    CHostWorld m_world;
    CCountChange m_countChange;
    CHostPlan m_plan;
    // Called after each answer, while the plug-in waits in its request.
    std::function<void(const CDecodedRequest&)> m_afterAnswer;

private:
    void AnswerPlanText(const CDecodedRequest& request);
    void AnswerPlayerIds(const CDecodedRequest& request);
    void AnswerPlayer(const CDecodedRequest& request);
    void AnswerFlags(const CDecodedRequest& request);
    void ReadSubmission(const CDecodedRequest& request, std::vector<std::string>& defects);

    // The texts handed out, found by the exchange's slot record: a step sent
    // from inside an answer has its own. Guarded pages rather than the kit's
    // lent copies, so that a read after the give-back or past the NUL faults.
    CGuardedTexts m_texts;
};

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H
