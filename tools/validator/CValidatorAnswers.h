// The validator's host: answers every request a plug-in of the interface may
// make, by the kit's scripted answers' rules, from a plan text, a state code
// and a world that each check sets, and finds fault with what the plug-in
// hands back (change texts that do not parse or do not fit the plan it was
// given). Its plan texts are the kit's lent copies: the guarded pages a
// plug-in reads are the player's copies of them (lib/remote's CPlayerTexts).
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CScriptedAnswers.h"

// Counts the host writes over its first answer in the second call of a list
// exchange, as a careless host might.
struct CCountChange {
    bool m_active = false;
    std::int32_t m_players[2] = {0, 0};
    std::int32_t m_flags = 0;
};

class CValidatorAnswers : public CScriptedAnswers {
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
    // The script made from the members above as they stand.
    void MakeScript();
};

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H
