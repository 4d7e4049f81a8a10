#include "layer/CHostWatch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "hostkit/ApplyChanges.h"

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
    // A new instance knows no plan yet, and nothing of its host's moves.
    if (msg == IPC_PLAN_ACTION && !m_messages.InCallback()) m_planThisStep = false;
    if (msg == IPC_CREATE && !m_messages.InCallback()) {
        m_lent = m_judged = m_moves = m_holding = m_planThisStep = false;
        m_change.clear();
        m_mismatch.clear();
    }
}

void CHostWatch::BeforeHost(const CDecodedRequest& request, bool readable, std::vector<std::string>& breaches) {
    m_messages.EnterCallback();
    m_pluginBreaches.clear();
    if (!readable) return;
    if (request.m_kind == ERequest::kSubmitPlan) {
        if (!m_planThisStep) {
            // A change on a plan this step did not lend: the watch no longer
            // knows the host's plan, until the next plan text.
            m_judged = false;
            m_change.clear();
            return;
        }
        // Several texts in one step apply one after the other, as one.
        const char* text = request.m_submit->pszText;
        if (!m_change.empty() && *text != '\0') m_change += ", ";
        m_change += text;
        std::string error;
        if (m_judged && m_readable.m_kept && !m_change.empty() && ReadChange() &&
            !ChangeFitsPlan(m_commands, static_cast<int>(m_spans.size()), error)) {
            m_pluginBreaches.push_back(error);
        }
        return;
    }
    if (request.m_kind != ERequest::kGetActionPlan || request.m_flag != 0 || !m_lent) return;
    m_lent = false;
    Judge(JudgePlanTextUnchanged(m_lentText, *request.m_planText->ppText, m_lentAddress), breaches);
}

bool CHostWatch::ReadChange() {
    if (m_change == m_readText) return m_readOk;
    m_readText = m_change;
    CChangeParse parse = ParseChangeText(m_readText);
    m_readOk = parse.m_ok;
    m_commands = std::move(parse.m_commands);
    m_insertTexts.assign(m_commands.size(), std::string());
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        if (m_commands[i].m_kind == EChangeKind::kInsert) m_insertTexts[i] = FormatSkill(m_commands[i].m_skill);
    }
    return m_readOk;
}

bool CHostWatch::ExpectedPieces() {
    m_expected.clear();
    for (const CTextSpan& span : m_spans) m_expected.emplace_back(m_lentText.data() + span.m_begin, span.m_length);
    if (m_change.empty()) return true;
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const CChangeCommand& command = m_commands[i];
        const int count = static_cast<int>(m_expected.size());
        switch (command.m_kind) {
            case EChangeKind::kSet:
                return false;
            case EChangeKind::kDelete: {
                const int at = DeletePosition(command.m_index, count);
                if (at >= 0) m_expected.erase(m_expected.begin() + at);
                break;
            }
            case EChangeKind::kClear:
                m_expected.clear();
                break;
            case EChangeKind::kInsert:
                m_expected.insert(m_expected.begin() + InsertPosition(command.m_index, count), m_insertTexts[i]);
                break;
        }
    }
    return true;
}

bool CHostWatch::MatchesPieces(std::string_view text) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_expected.size(); ++i) {
        if (i != 0) {
            if (text.compare(at, 2, ", ") != 0) return false;
            at += 2;
        }
        if (text.compare(at, m_expected[i].size(), m_expected[i]) != 0) return false;
        at += m_expected[i].size();
    }
    return at == text.size();
}

void CHostWatch::HoldMismatch(std::string_view text) {
    CHostPlan before;
    CHostPlan after;
    JudgePlanTextReadable(m_lentText, before);
    JudgePlanTextReadable(std::string(text), after);
    const CRuleVerdict verdict = JudgeChange(before, m_change, after);
    if (verdict.m_kept) return;
    m_holding = true;
    m_mismatch = verdict.m_what +
                 "; the host held its plan in the next step without a change, so no move of its own explains it";
}

void CHostWatch::JudgePlanText(const char* text, std::vector<std::string>& breaches) {
    m_lent = true;
    m_planThisStep = true;
    m_lentAddress = text;
    const std::string_view now = text != nullptr ? text : "";
    const bool noChange = m_change.empty();
    // The plan the step before should have left: judged only for a host
    // not known to move its plan on its own, and only for a change that
    // reads; pieces for any change without a set, which keeps the stored
    // skill's name.
    const bool judging = m_judged && m_readable.m_kept && !m_moves && (noChange || ReadChange());
    const bool sameText = m_judged && now == m_lentText;
    const bool pieces = judging && !(sameText && noChange) && ExpectedPieces();
    bool matched = false;
    bool scanned = false;
    if (sameText) {
        // The text judged last time, so the same verdict: the usual host,
        // whose plan stays as it is while the plug-in submits no change,
        // costs no reading.
        matched = noChange || (pieces && MatchesPieces(now));
    } else if (pieces && MatchesPieces(now)) {
        // Exactly the pieces, each a skill text already read: readable.
        matched = true;
        m_readable = CRuleVerdict{EHostRule::kPlanTextReadable, true, std::string()};
    } else {
        CParseError error;
        scanned = true;
        if (ScanPlanText(now, m_scanned, error)) {
            m_readable = CRuleVerdict{EHostRule::kPlanTextReadable, true, std::string()};
        } else {
            CHostPlan unread;
            m_readable = JudgePlanTextReadable(std::string(now), unread);
        }
        if (m_readable.m_kept && pieces) {
            matched = m_scanned.size() == m_expected.size();
            for (std::size_t i = 0; matched && i < m_expected.size(); ++i) {
                matched = now.substr(m_scanned[i].m_begin, m_scanned[i].m_length) == m_expected[i];
            }
        }
    }
    Judge(m_readable, breaches);
    if (judging && m_readable.m_kept) {
        if (noChange && !matched) {
            m_moves = true;
            m_holding = false;
            m_mismatch.clear();
        } else if (noChange && m_holding && !m_spans.empty()) {
            // Held as it was, and with skills to carry out: an empty plan
            // that stays empty shows nothing of a host's moves.
            Judge(CRuleVerdict{EHostRule::kChangeApplied, false, m_mismatch}, breaches);
            m_holding = false;
        } else if (!noChange && !matched && !m_holding) {
            HoldMismatch(now);
        }
    }
    if (!sameText) {
        if (scanned) {
            m_spans.swap(m_scanned);
        } else {
            // The pieces' places in the text they match.
            m_spans.resize(m_expected.size());
            std::size_t at = 0;
            for (std::size_t i = 0; i < m_expected.size(); ++i) {
                m_spans[i] = CTextSpan{at, m_expected[i].size()};
                at += m_expected[i].size() + 2;
            }
        }
        m_lentText.assign(now.data(), now.size());
        m_judged = true;
    }
    if (!m_readable.m_kept) m_spans.clear();
    m_change.clear();
}

void CHostWatch::AfterHost(const CDecodedRequest& request, bool readable, const CPresentedCounts& presented,
                           std::vector<std::string>& breaches) {
    m_messages.LeaveCallback();
    if (!readable) return;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            if (request.m_flag == 1) JudgePlanText(*request.m_planText->ppText, breaches);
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
