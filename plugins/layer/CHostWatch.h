// CHostWatch: the host's side of the traffic judged by the kit's host rules,
// as far as the records passing through show it without the layer touching
// them: the message rules, counts that agree and are not negative, ids given
// once, a plan text left unchanged while lent, readable, and with the last
// change applied. Rules that need marked records (an answer left unwritten)
// are the probe's. It also judges the one thing of the plug-in's side that
// needs the host's plan: a change text whose commands lie outside the plan
// of its step.
//
// change-applied holds a host to applying each submitted command by the
// plan's index rules, and to nothing else. A game also drops the skills it
// carried out from the front of its plan and adds skills of its own, which
// can turn any plan into any other: the traffic tells a wrongly applied
// change from a host's own moves only for a host that holds its plan. So
// the watch learns from the steps in which the plug-in submitted no change
// (nothing, or only empty texts): a plan text that differs from the one
// before marks a host that moves its plan, and nothing of its changes is
// judged for the rest of the session. A next plan that is not the change
// applied is told only when the host held its plan, one with skills, in the
// next step without a change, and never moved it in one before.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CHOSTWATCH_H
#define SKILLPLANNER_PLUGINS_LAYER_CHOSTWATCH_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/CDecodedRequest.h"
#include "hostkit/CHostPlan.h"
#include "hostkit/ChangeText.h"
#include "hostkit/HostRules.h"
#include "layer/CPresentedCounts.h"

class CHostWatch {
public:
    // Each appends what the host broke: "FAIL rule-name: what".
    void OnMessage(std::int32_t msg, const void* wparam, const void* lparam, std::vector<std::string>& breaches);
    // The request goes to the host now.
    void BeforeHost(const CDecodedRequest& request, bool readable, std::vector<std::string>& breaches);
    // What the last BeforeHost found on the plug-in's side: a change text
    // with a command outside the plan of its step.
    const std::vector<std::string>& PluginBreaches() const { return m_pluginBreaches; }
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
    // The commands of m_change, read once for every distinct text: a plug-in
    // submits much the same change step after step. False when it does not
    // read, which the conversation rules report.
    bool ReadChange();
    // The pieces of the plan m_change gives when applied to the plan last
    // read, into m_expected; false for a change the pieces cannot follow (a
    // set, which keeps the stored skill's name) or one that does not apply.
    bool ExpectedPieces();
    bool MatchesPieces(std::string_view text) const;
    // The plan that came against the one the change should have given, in
    // the kit's words; only for a host not known to move, once.
    void HoldMismatch(std::string_view text);

    // Whether any id stands twice in the lists, without the kit's set per
    // refresh; only then is the kit asked for its verdict. Lists in rising
    // order that do not overlap, as hosts usually give them, are seen at a
    // glance; any others are sorted.
    bool AnyDuplicate(const std::int32_t* ids1, std::size_t n1, const std::int32_t* ids2, std::size_t n2);

    CMessageRules m_messages;
    std::vector<CRuleVerdict> m_verdicts;  // kept, so that a message allocates nothing
    std::vector<std::int32_t> m_sortedIds;  // kept, so that a refresh allocates nothing
    std::vector<std::string> m_pluginBreaches;
    std::int32_t m_idCounts[2] = {0, 0};
    std::int32_t m_flagCount = 0;
    // The plan text lent at the flag-1 call, until the flag-0 call, and
    // after it the last text judged, with its verdict and, when readable,
    // where its skills stand.
    bool m_lent = false;
    std::string m_lentText;
    bool m_judged = false;
    CRuleVerdict m_readable;
    std::vector<CTextSpan> m_spans;
    const char* m_lentAddress = nullptr;
    bool m_planThisStep = false;  // a plan text was lent in the current planning step
    // The change texts submitted since that plan text, joined as the host
    // applies them; empty for a step without a change.
    std::string m_change;
    // m_change's last reading, and each insert's skill text.
    std::string m_readText;
    bool m_readOk = false;
    std::vector<CChangeCommand> m_commands;
    std::vector<std::string> m_insertTexts;
    // The skill texts of the plan the change should give, in order, each in
    // m_lentText or m_insertTexts.
    std::vector<std::string_view> m_expected;
    std::vector<CTextSpan> m_scanned;  // kept, so that reading a plan allocates nothing
    // What the steps without a change showed, and a mismatch waiting for one.
    bool m_moves = false;
    bool m_holding = false;
    std::string m_mismatch;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CHOSTWATCH_H
