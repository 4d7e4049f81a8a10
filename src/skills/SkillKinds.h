// The skill kinds: each name a plan text may hold and the class a skill of
// that name is read into. The one list of them: the plan reader creates its
// skills from it, and the host kit's diagnosis, the fuzz target and the
// tests take the names from it. Adding a kind is its class and one line here.
#ifndef SKILLPLANNER_SKILLS_SKILLKINDS_H
#define SKILLPLANNER_SKILLS_SKILLKINDS_H

#include <string_view>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"

struct CSkillKind {
    // Compared exactly, letter case included.
    std::string_view m_name;
    // A new skill of the kind, without parameters; the caller owns it.
    CHighSkill* (*m_create)();
};

template <class TSkill>
CHighSkill* CreateSkill() {
    return new TSkill();
}

inline constexpr CSkillKind kSkillKinds[] = {
    {"GoToPoint", &CreateSkill<CGoToPointHighSkill>},
    {"Kick", &CreateSkill<CKickHighSkill>},
    {"StandUp", &CreateSkill<CKickHighSkill>},
    {"TurnToBall", &CreateSkill<CKickHighSkill>},
    {"WalkBack", &CreateSkill<CKickHighSkill>},
};

// The kind of that name, or null when the table has none.
inline const CSkillKind* FindSkillKind(std::string_view name) {
    for (const CSkillKind& kind : kSkillKinds) {
        if (kind.m_name == name) return &kind;
    }
    return nullptr;
}

#endif  // SKILLPLANNER_SKILLS_SKILLKINDS_H
