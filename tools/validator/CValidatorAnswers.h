// The validator's host: answers every request a plug-in of the interface may
// make, by the kit's scripted answers' rules, from a plan text, a state code
// and a world that each check sets, and finds fault with what the plug-in
// hands back (change texts that do not parse or do not fit the plan it was
// given).
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CPlanTextLender.h"
#include "hostkit/CScriptedAnswers.h"
#include "validator/CGuardedTexts.h"

// Counts the host writes over its first answer in the second call of a list
// exchange, as a careless host might.
struct CCountChange {
    bool m_active = false;
    std::int32_t m_players[2] = {0, 0};
    std::int32_t m_flags = 0;
};

// The plan texts lent in guarded pages rather than the kit's heap copies, so
// that a read after the give-back or past the NUL faults.
class CGuardedLender : public CPlanTextLender {
public:
    const char* Lend(const CDecodedRequest& request, std::string_view text) override {
        return m_texts.Hand(request.m_lparam, std::string(text));
    }
    void TakeBack(const CDecodedRequest& request) override { m_texts.GiveBack(request.m_lparam); }
    void Drop(const CDecodedRequest& request) override { m_texts.Drop(request.m_lparam); }

private:
    CGuardedTexts m_texts;
};

class CValidatorAnswers : public CScriptedAnswers {
public:
    CValidatorAnswers() : CScriptedAnswers(m_guarded) {}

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

    // The base only keeps a reference to it until it answers.
    CGuardedLender m_guarded;
};

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CVALIDATORANSWERS_H
