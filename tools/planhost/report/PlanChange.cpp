#include "planhost/report/PlanChange.h"

#include "hostkit/CHostPlan.h"
#include "hostkit/ChangeText.h"

namespace {

// A skill of the plan being replayed, with where it came from.
struct CReplayedSkill {
    CHostSkill m_skill;
    // Stays fixed while positions shift: when A, B, C loses B, C moves to position 1 but keeps 2
    // here.
    int m_beforeIndex = -1;  // -1: inserted during the cycle
    bool m_set = false;
};

struct CReplay {
    std::vector<CReplayedSkill> m_skills;
    // One mark per skill of the plan before; no command resizes it, so m_beforeIndex stays a valid
    // index.
    std::vector<ESkillMark> m_beforeMarks;

    // Replaces an earlier kSet as well. A skill inserted and deleted within the cycle leaves no
    // mark.
    void Drop(const CReplayedSkill& skill) {
        if (skill.m_beforeIndex >= 0) m_beforeMarks[static_cast<std::size_t>(skill.m_beforeIndex)] = ESkillMark::kDeleted;
    }

    // By the host plan's index rules; a set outside the plan fails the whole
    // text.
    bool Apply(const CChangeCommand& command) {
        const int count = static_cast<int>(m_skills.size());
        switch (command.m_kind) {
            case EChangeKind::kInsert: {
                const int position = InsertPosition(command.m_index, count);
                m_skills.insert(m_skills.begin() + position, CReplayedSkill{command.m_skill, -1, false});
                return true;
            }
            case EChangeKind::kDelete: {
                const int position = DeletePosition(command.m_index, count);
                // Nothing to delete still counts as success, unlike a set outside the plan.
                if (position < 0) return true;
                Drop(m_skills[static_cast<std::size_t>(position)]);
                m_skills.erase(m_skills.begin() + position);
                return true;
            }
            case EChangeKind::kClear:
                for (const CReplayedSkill& skill : m_skills) Drop(skill);
                m_skills.clear();
                return true;
            case EChangeKind::kSet: {
                if (!IsInPlan(command.m_index, count)) return false;
                CReplayedSkill& skill = m_skills[static_cast<std::size_t>(command.m_index)];
                // Only the values are taken over; the rest of the skill stays as it was.
                skill.m_skill.m_values = command.m_skill.m_values;
                skill.m_set = true;
                if (skill.m_beforeIndex >= 0) {
                    ESkillMark& mark = m_beforeMarks[static_cast<std::size_t>(skill.m_beforeIndex)];
                    if (mark == ESkillMark::kKept) mark = ESkillMark::kSet;
                }
                return true;
            }
        }
        return false;
    }
};

std::string JoinSkills(const std::vector<CReplayedSkill>& skills) {
    std::string text;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (i != 0) text += ", ";
        text += FormatSkill(skills[i].m_skill);
    }
    return text;
}

std::vector<CMarkedSkill> Unmarked(const std::string& text) {
    std::vector<CMarkedSkill> skills;
    for (std::string& skill : SplitPlanText(text)) skills.push_back({std::move(skill), ESkillMark::kKept});
    return skills;
}

}  // namespace

std::vector<std::string> SplitPlanText(const std::string& text) {
    std::vector<std::string> skills;
    std::string current;
    bool quoted = false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Splits only outside quotes and parentheses: A(x=1, y=2), B gives two skills. The space
        // after the comma is skipped too.
        if (!quoted && depth == 0 && c == ',' && i + 1 < text.size() && text[i + 1] == ' ') {
            skills.push_back(current);
            current.clear();
            ++i;
            continue;
        }
        // A doubled quote inside a value toggles twice and stays quoted.
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        // The depth test keeps a stray closing parenthesis from making the depth negative, which
        // would stop later splits.
        if (!quoted && c == ')' && depth > 0) --depth;
        current += c;
    }
    // Empty text means an empty plan, not one skill with no text.
    if (!text.empty()) skills.push_back(current);
    return skills;
}

CPlanChange ReplayPlanChange(const std::string& before, const std::vector<std::string>& changeTexts,
                             const std::string& after) {
    CPlanChange change;
    CReplay replay;
    const std::vector<std::string> beforeTexts = SplitPlanText(before);
    for (std::size_t i = 0; i < beforeTexts.size(); ++i) {
        const CSkillParse parsed = ParseSkillText(beforeTexts[i]);
        if (!parsed.m_ok) {
            change.m_marked = false;
            break;
        }
        replay.m_skills.push_back({parsed.m_skill, static_cast<int>(i), false});
    }
    replay.m_beforeMarks.assign(beforeTexts.size(), ESkillMark::kKept);

    for (const std::string& text : changeTexts) {
        const CChangeParse parsed = ParseChangeText(text);
        // Commands ahead of a failing one have already changed the state, so they run on a copy
        // that can be dropped.
        CReplay attempt = replay;
        bool applied = parsed.m_ok;
        for (const CChangeCommand& command : parsed.m_commands) applied = applied && attempt.Apply(command);
        if (applied) replay = std::move(attempt);
        change.m_applied.push_back(applied);
    }
    // Compares the text exactly, so ParseSkillText and FormatSkill have to give back the plan's
    // own spelling for the marks to appear.
    if (change.m_marked && JoinSkills(replay.m_skills) != after) change.m_marked = false;

    if (!change.m_marked) {
        change.m_before = Unmarked(before);
        change.m_after = Unmarked(after);
        return change;
    }
    for (std::size_t i = 0; i < beforeTexts.size(); ++i) change.m_before.push_back({beforeTexts[i], replay.m_beforeMarks[i]});
    for (const CReplayedSkill& skill : replay.m_skills) {
        // Inserted wins over set: a skill inserted and then set in the same cycle is still new.
        const ESkillMark mark =
            skill.m_beforeIndex < 0 ? ESkillMark::kInserted : (skill.m_set ? ESkillMark::kSet : ESkillMark::kKept);
        change.m_after.push_back({FormatSkill(skill.m_skill), mark});
    }
    return change;
}
