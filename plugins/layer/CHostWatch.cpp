/*
 * Checks the host's behaviour from the messages it sends and the requests it answers, and adds a
 * text to breaches for each rule not kept. BeforeHost and AfterHost enclose one request and must
 * come in pairs, as they enter and leave the callback state of m_messages. State is carried
 * between requests: the plan text lent out, the last readable plan, the change submitted since,
 * and the counts from a counts-only call, against which the filling call is checked.
 */
#include "CHostWatch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// A rule that was kept adds nothing; a broken one gives "FAIL " or "WARN ", by its class, then its
// name and what was wrong.
void CHostWatch::Judge(const CRuleVerdict& verdict, std::vector<std::string>& breaches) const {
    if (verdict.m_kept) return;
    const CHostRuleInfo& info = HostRuleInfo(verdict.m_rule);
    breaches.push_back(std::string(info.m_class == ERuleClass::kFail ? "FAIL " : "WARN ") + info.m_name + ": " +
                       verdict.m_what);
}

namespace {

// Strictly rising, so a list that passes has no duplicate in itself: 3, 5, 9 passes, 3, 3 does
// not. Lists of none or one pass.
bool Rising(const std::int32_t* ids, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) {
        if (ids[i] <= ids[i - 1]) return false;
    }
    return true;
}

}  // namespace

bool CHostWatch::AnyDuplicate(const std::int32_t* ids1, std::size_t n1, const std::int32_t* ids2,
                              std::size_t n2) {
    // The usual case needs no copy or sort: two rising lists whose ranges do not meet, such as 1,
    // 2 and 5, 8, share no id. With 1, 5 and 3, 7 the ranges overlap, so the sort below decides,
    // and finds none either.
    if (Rising(ids1, n1) && Rising(ids2, n2) &&
        (n1 == 0 || n2 == 0 || ids1[n1 - 1] < ids2[0] || ids2[n2 - 1] < ids1[0])) {
        return false;
    }
    m_sortedIds.assign(ids1, ids1 + n1);
    m_sortedIds.insert(m_sortedIds.end(), ids2, ids2 + n2);
    std::sort(m_sortedIds.begin(), m_sortedIds.end());
    return std::adjacent_find(m_sortedIds.begin(), m_sortedIds.end()) != m_sortedIds.end();
}

void CHostWatch::OnMessage(std::int32_t msg, const void* wparam, const void* lparam,
                           std::vector<std::string>& breaches) {
    m_verdicts.clear();
    m_messages.OnMessage(msg, wparam, lparam, m_verdicts);
    for (const CRuleVerdict& verdict : m_verdicts) Judge(verdict, breaches);
    // A new instance knows no plan yet.
    if (msg == IPC_CREATE && !m_messages.InCallback()) m_changed = m_lent = m_judged = false;
}

void CHostWatch::BeforeHost(const CDecodedRequest& request, bool readable, std::vector<std::string>& breaches) {
    // Comes before the early return, so that AfterHost's LeaveCallback has its counterpart for
    // unreadable requests as well.
    m_messages.EnterCallback();
    if (!readable || request.m_kind != ERequest::kGetActionPlan || request.m_flag != 0 || !m_lent) return;
    // The plug-in hands the text back with flag 0, the last moment to compare it with the copy
    // before the host gets it; clearing m_lent keeps a second hand-back from being judged.
    m_lent = false;
    Judge(JudgePlanTextUnchanged(m_lentText, *request.m_planText->ppText, m_lentAddress), breaches);
}

void CHostWatch::JudgePlanText(const char* text, std::vector<std::string>& breaches) {
    m_lent = true;
    m_lentAddress = text;
    // A null text is treated as an empty one.
    const std::string_view now = text != nullptr ? text : "";
    if (m_judged && now == m_lentText) {
        // The text judged last time, so the same verdict, and when it was
        // readable, the plan in m_before: the usual host, whose plan stays
        // as it is while the plug-in submits no change, costs no parse.
        Judge(m_readable, breaches);
        // The text is the same although a change was submitted, so the plan before also serves as
        // the plan after.
        if (m_changed && m_readable.m_kept && !m_change.empty()) {
            Judge(JudgeChange(m_before, m_change, m_before), breaches);
        }
        m_changed = false;
        return;
    }
    m_lentText.assign(now.data(), now.size());
    CHostPlan plan;
    m_readable = JudgePlanTextReadable(m_lentText, plan);
    m_judged = true;
    Judge(m_readable, breaches);
    // Must run before m_before is replaced below, since it needs the plans from both sides of the
    // change.
    if (m_changed && m_readable.m_kept) Judge(JudgeChange(m_before, m_change, plan), breaches);
    m_changed = false;
    if (m_readable.m_kept) m_before = std::move(plan);
}

void CHostWatch::AfterHost(const CDecodedRequest& request, bool readable, const CPresentedCounts& presented,
                           std::vector<std::string>& breaches) {
    m_messages.LeaveCallback();
    if (!readable) return;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            if (request.m_flag == 1) JudgePlanText(*request.m_planText->ppText, breaches);
            return;
        case ERequest::kSubmitPlan:
            // Only remembered here; it is judged when the host next lends a plan, and a later
            // submission before that replaces it.
            m_change = request.m_submit->pszText;
            m_changed = true;
            return;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            const std::int32_t now[2] = {*args.pCount1, *args.pCount2};
            if (request.m_countsOnly) {
                // Kept for the filling call, whose counts must agree with these.
                std::copy(now, now + 2, m_idCounts);
                Judge(JudgeNegativeCounts(now, 2), breaches);
                return;
            }
            Judge(JudgeCountsAgree(m_idCounts, now, 2), breaches);
            // Only entries that both fit the room presented and were counted are read: room 4 and
            // count 6 give 4, and a count of -1 gives 0.
            const auto filled = [](std::int32_t room, std::int32_t count) {
                return static_cast<std::size_t>(std::max(std::min(room, count), std::int32_t{0}));
            };
            const std::size_t n1 = filled(presented.m_first, now[0]);
            const std::size_t n2 = filled(presented.m_second, now[1]);
            // The cheaper test goes first; the rule's verdict is worked out only once a duplicate
            // is known.
            if (AnyDuplicate(args.pIds1, n1, args.pIds2, n2)) {
                Judge(JudgeDuplicateIds(args.pIds1, n1, args.pIds2, n2), breaches);
            }
            return;
        }
        case ERequest::kGetFlags: {
            const std::int32_t now = *request.m_flagList->pCount;
            if (request.m_countsOnly) {
                // As with the player ids, the counts-only call sets what the filling call is
                // compared with.
                m_flagCount = now;
                Judge(JudgeNegativeCounts(&now, 1), breaches);
            } else {
                Judge(JudgeCountsAgree(&m_flagCount, &now, 1), breaches);
            }
            return;
        }
        default:
            return;
    }
}
