// What a cycle's change texts did to the host's plan, skill by skill: which
// skills of the plan before were set or deleted, and which skills of the
// plan after are new or were set.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_PLANCHANGE_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_PLANCHANGE_H

#include <string>
#include <vector>

enum class ESkillMark { kKept, kInserted, kSet, kDeleted };

struct CMarkedSkill {
    std::string m_text;
    ESkillMark m_mark = ESkillMark::kKept;
};

struct CPlanChange {
    std::vector<CMarkedSkill> m_before;  // Kept, Set or Deleted
    std::vector<CMarkedSkill> m_after;   // Kept, Set or Inserted
    // Per change text: whether the host would apply it (it parses, and no
    // set falls outside the plan).
    std::vector<bool> m_applied;
    // False when replaying the change texts does not give the plan that the
    // trace reports afterwards; the marks are then left off (all Kept).
    bool m_marked = true;
};

// The skill texts of a plan text, which joins them with ", " (a ", " inside
// a quoted value or between values belongs to its skill).
std::vector<std::string> SplitPlanText(const std::string& text);

// Replays the change texts, in order, on the plan before, each all or
// nothing as the host applies them (a text that does not parse, or a set
// outside the plan, changes nothing), and checks the outcome against the
// plan after as the trace has it.
CPlanChange ReplayPlanChange(const std::string& before, const std::vector<std::string>& changeTexts,
                             const std::string& after);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_PLANCHANGE_H
