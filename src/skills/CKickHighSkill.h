#ifndef SKILLPLANNER_SKILLS_CKICKHIGHSKILL_H
#define SKILLPLANNER_SKILLS_CKICKHIGHSKILL_H

#include "skills/CHighSkill.h"

// "Kick"; the plan reader reads further names into this class too
// (skills/SkillKinds.h).
class CKickHighSkill final : public CHighSkill {
public:
    CKickHighSkill() = default;
    CKickHighSkill(const CKickHighSkill& other) = default;

    std::string GetName() const override;
    CHighSkill* Clone() const override;
};

#endif  // SKILLPLANNER_SKILLS_CKICKHIGHSKILL_H
