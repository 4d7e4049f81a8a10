// CScriptedAnswers: a host's answers to every request, decided from a script
// of its world and plan by one set of rules, and written through WriteAnswer.
// planhost's scenarios, the validator and the tests' fake host answer
// through it; each keeps its script (CAnswerScript) as its world and plan
// stand.
//
// The rules:
//  - The counts announced in the first call of a list exchange are the
//    world's (or the script's); the second call writes no more ids and flags
//    than announced, nor than the room the plug-in presents, and leaves the
//    counts as they are unless the script changes them.
//  - A player is the next of its list in the order the ids were given, else
//    the first of that id; an id the host did not give gets zeros.
//  - A flag call whose vector pointers are not all there writes no flag.
//  - The plan text is lent through a CPlanTextLender (the kit's
//    CLentPlanTexts unless the host gives another): kept until given back or
//    until the message it was lent in ends.
//  - A change text is read; one that does not read, or whose commands do not
//    fit the plan, is a defect and leaves the plan as it was. Only the
//    host's own plan takes changes; a given text is not the plan.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CSCRIPTEDANSWERS_H
#define SKILLPLANNER_LIB_HOSTKIT_CSCRIPTEDANSWERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/CHostAnswer.h"
#include "hostkit/CHostPlan.h"
#include "hostkit/CHostSession.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CLentPlanTexts.h"

// How the host answers the first IPC_GET_ACTION_PLAN call.
enum class EPlanText {
    kPlan,       // its own plan's text (changed by what the plug-in submits)
    kGiven,      // a fixed text, the plan left alone
    kNull,       // a null address in the slot
    kUnwritten,  // the slot left as the plug-in set it
};

// The three counts of a refresh, in the order the plug-in asks for them.
enum ECount { kPlayers1, kPlayers2, kFlags, kCounts };

// What the host answers from. The pointers are the host's and must stay valid
// while a request is answered.
struct CAnswerScript {
    std::int32_t m_state = 0;
    const CHostWorld* m_world = nullptr;  // null: an empty world
    EPlanText m_planText = EPlanText::kPlan;
    CHostPlan* m_plan = nullptr;          // kPlan: handed over as text, edited by the change texts
    std::string_view m_text;              // kGiven
    // Written over the world's counts: in the first call of an exchange (the
    // count announced), and in the second (a careless host's change).
    std::optional<std::int32_t> m_announced[kCounts];
    std::optional<std::int32_t> m_changed[kCounts];
    bool m_flagVectors = true;  // false: only the flags' ids are written
    bool m_wholeVectors = false;
};

class CScriptedAnswers : public CHostAnswers {
public:
    CScriptedAnswers() : m_lender(m_lentTexts) {}
    // Lends the plan texts through lender, which must outlive the answers.
    explicit CScriptedAnswers(CPlanTextLender& lender) : m_lender(lender) {}
    CScriptedAnswers(const CScriptedAnswers&) = delete;
    CScriptedAnswers& operator=(const CScriptedAnswers&) = delete;

    // Decides and writes.
    void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) override;
    // What the host answers request, by the rules above; a change text is
    // applied here. Remembers what an exchange's later calls depend on. The
    // answer views the script's data, and the plan's text made for it until
    // the next Decide.
    CHostAnswer Decide(const CDecodedRequest& request, std::vector<std::string>& defects);

    void MessageBegan() override { m_lender.BeginMessage(); }
    void MessageEnded() override { m_lender.EndMessage(); }

protected:
    // What the answers are decided from, read at every request: the host
    // keeps it as its world and plan stand.
    CAnswerScript m_answerScript;

private:
    CPlanTextAnswer DecidePlanText(const CAnswerScript& script);
    CPlayerIdsAnswer DecidePlayerIds(const CAnswerScript& script, const CDecodedRequest& request);
    CPlayerAnswer DecidePlayer(const CAnswerScript& script, const CDecodedRequest& request);
    CFlagsAnswer DecideFlags(const CAnswerScript& script, const CDecodedRequest& request,
                             std::vector<std::string>& defects);
    static void ApplyChangeText(const CAnswerScript& script, const char* text, std::vector<std::string>& defects);

    CLentPlanTexts m_lentTexts;
    // The plan's text as the last answer handed it over.
    std::string m_planText;
    CPlanTextLender& m_lender;
    // What the last first call of each exchange announced.
    std::int32_t m_announced[kCounts] = {0, 0, 0};
    // Where the plug-in's in-order walk through each list stands: the next
    // player is found without a look-up.
    std::size_t m_nextPlayer[2] = {0, 0};
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CSCRIPTEDANSWERS_H
