/*
 * Gives "Kick" as the name, even for a skill read as "WalkBack".
 */
#include "skills/CKickHighSkill.h"

std::string CKickHighSkill::GetName() const { return "Kick"; }

CHighSkill* CKickHighSkill::Clone() const { return new CKickHighSkill(*this); }
