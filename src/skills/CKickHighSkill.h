#ifndef SKILLPLANNER_SKILLS_CKICKHIGHSKILL_H
#define SKILLPLANNER_SKILLS_CKICKHIGHSKILL_H

#include "skills/CHighSkill.h"

// "Kick"; the plan reader also maps "StandUp", "TurnToBall" and "WalkBack"
// onto this kind.
class CKickHighSkill final : public CHighSkill {
public:
    CKickHighSkill() = default;
    CKickHighSkill(const CKickHighSkill& other) = default;

    std::string GetName() const override;
    CHighSkill* Clone() const override;
};

#endif  // SKILLPLANNER_SKILLS_CKICKHIGHSKILL_H
