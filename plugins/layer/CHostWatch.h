// CHostWatch: the host's side of the traffic judged by the kit's host rules,
// as far as the records passing through show it without the layer touching
// them: the message rules, counts that agree and are not negative, ids given
// once, a plan text left unchanged while lent, readable, and with the last
// change applied. Rules that need marked records (an answer left unwritten)
// are the probe's.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CHOSTWATCH_H
#define SKILLPLANNER_PLUGINS_LAYER_CHOSTWATCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "CDecodedRequest.h"
#include "CHostPlan.h"
#include "HostRules.h"
#include "CPresentedCounts.h"

class CHostWatch {
public:
    // Each appends what the host broke: "FAIL rule-name: what".
    void OnMessage(std::int32_t msg, const void* wparam, const void* lparam, std::vector<std::string>& breaches);
    // The request goes to the host now.
    void BeforeHost(const CDecodedRequest& request, bool readable, std::vector<std::string>& breaches);
    // The host's callback returned.
    void AfterHost(const CDecodedRequest& request, bool readable, const CPresentedCounts& presented,
                   std::vector<std::string>& breaches);
    // The same for a usable IPC_GET_PLAYER, whose answer no host rule
    // judges: only the callback's depth is followed.
    void BeforeHostPlayer() { m_messages.EnterCallback(); }
    void AfterHostPlayer() { m_messages.LeaveCallback(); }

private:
    void Judge(const CRuleVerdict& verdict, std::vector<std::string>& breaches) const;
    void JudgePlanText(const char* text, std::vector<std::string>& breaches);

    // Whether any id stands twice in the lists, without the kit's set per
    // refresh; only then is the kit asked for its verdict. Lists in rising
    // order that do not overlap, as hosts usually give them, are seen at a
    // glance; any others are sorted.
    bool AnyDuplicate(const std::int32_t* ids1, std::size_t n1, const std::int32_t* ids2, std::size_t n2);

    CMessageRules m_messages;
    std::vector<CRuleVerdict> m_verdicts;  // kept, so that a message allocates nothing
    std::vector<std::int32_t> m_sortedIds;  // kept, so that a refresh allocates nothing
    std::int32_t m_idCounts[2] = {0, 0};
    std::int32_t m_flagCount = 0;
    // The plan text lent at the flag-1 call, until the flag-0 call.
    bool m_lent = false;
    std::string m_lentText;  // also the last text judged readable or not
    bool m_judged = false;   // m_lentText and m_readable hold a judged text
    CRuleVerdict m_readable;
    const char* m_lentAddress = nullptr;
    // The plan the host handed over and the change submitted on it, to see
    // the change applied in the next plan text.
    bool m_changed = false;
    CHostPlan m_before;
    std::string m_change;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CHOSTWATCH_H
