/*
 * Declares a skill kind without data of its own: the parameters live in the base, whose copy
 * constructor gives each clone separate strings.
 */
#ifndef SKILLPLANNER_SKILLS_CGOTOPOINTHIGHSKILL_H
#define SKILLPLANNER_SKILLS_CGOTOPOINTHIGHSKILL_H

#include "skills/CHighSkill.h"

// "GoToPoint".
class CGoToPointHighSkill final : public CHighSkill {
public:
    CGoToPointHighSkill() = default;
    CGoToPointHighSkill(const CGoToPointHighSkill& other) = default;

    std::string GetName() const override;
    CHighSkill* Clone() const override;
};

#endif  // SKILLPLANNER_SKILLS_CGOTOPOINTHIGHSKILL_H
