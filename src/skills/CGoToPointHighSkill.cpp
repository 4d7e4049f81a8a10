/*
 * Supplies the kind's name for the text form and its clone.
 */
#include "skills/CGoToPointHighSkill.h"

std::string CGoToPointHighSkill::GetName() const { return "GoToPoint"; }

CHighSkill* CGoToPointHighSkill::Clone() const { return new CGoToPointHighSkill(*this); }
