#include "CHostWatch.h"

#include <algorithm>
#include <cstring>

void CHostWatch::Judge(const CRuleVerdict& verdict, std::vector<std::string>& breaches) const {
    if (verdict.m_kept) return;
    const CHostRuleInfo& info = HostRuleInfo(verdict.m_rule);
    breaches.push_back(std::string(info.m_class == ERuleClass::kFail ? "FAIL " : "WARN ") + info.m_name + ": " +
                       verdict.m_what);
}

bool CHostWatch::AnyDuplicate(const std::int32_t* ids1, std::size_t n1, const std::int32_t* ids2,
                              std::size_t n2) {
    m_sortedIds.assign(ids1, ids1 + n1);
    m_sortedIds.insert(m_sortedIds.end(), ids2, ids2 + n2);
    std::sort(m_sortedIds.begin(), m_sortedIds.end());
    return std::adjacent_find(m_sortedIds.begin(), m_sortedIds.end()) != m_sortedIds.end();
}

void CHostWatch::OnMessage(std::int32_t msg, const void* wparam, const void* lparam,
                           std::vector<std::string>& breaches) {
    std::vector<CRuleVerdict> verdicts;
    m_messages.OnMessage(msg, wparam, lparam, verdicts);
    for (const CRuleVerdict& verdict : verdicts) Judge(verdict, breaches);
    // A new instance knows no plan yet.
    if (msg == IPC_CREATE && !m_messages.InCallback()) m_changed = m_lent = false;
}

void CHostWatch::BeforeHost(const CDecodedRequest& request, bool readable, std::vector<std::string>& breaches) {
    m_messages.EnterCallback();
    if (!readable || request.m_kind != ERequest::kGetActionPlan || request.m_flag != 0 || !m_lent) return;
    m_lent = false;
    Judge(JudgePlanTextUnchanged(m_lentText, *request.m_planText->ppText, m_lentAddress), breaches);
}

void CHostWatch::JudgePlanText(const char* text, std::vector<std::string>& breaches) {
    m_lent = true;
    m_lentAddress = text;
    m_lentText.assign(text != nullptr ? text : "");
    CHostPlan plan;
    const CRuleVerdict readable = JudgePlanTextReadable(m_lentText, plan);
    Judge(readable, breaches);
    if (m_changed && readable.m_kept) Judge(JudgeChange(m_before, m_change, plan), breaches);
    m_changed = false;
    if (readable.m_kept) m_before = std::move(plan);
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
            m_change = request.m_submit->pszText;
            m_changed = true;
            return;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            const std::int32_t now[2] = {*args.pCount1, *args.pCount2};
            if (request.m_countsOnly) {
                std::copy(now, now + 2, m_idCounts);
                Judge(JudgeNegativeCounts(now, 2), breaches);
                return;
            }
            Judge(JudgeCountsAgree(m_idCounts, now, 2), breaches);
            const auto filled = [](std::int32_t room, std::int32_t count) {
                return static_cast<std::size_t>(std::max(std::min(room, count), std::int32_t{0}));
            };
            const std::size_t n1 = filled(presented.m_first, now[0]);
            const std::size_t n2 = filled(presented.m_second, now[1]);
            if (AnyDuplicate(args.pIds1, n1, args.pIds2, n2)) {
                Judge(JudgeDuplicateIds(args.pIds1, n1, args.pIds2, n2), breaches);
            }
            return;
        }
        case ERequest::kGetFlags: {
            const std::int32_t now = *request.m_flagList->pCount;
            if (request.m_countsOnly) {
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
