// Why a planning step ended without IPC_SUBMIT_PLAN, as far as the host can
// tell. The plug-in gives up on a plan text that names a skill outside its
// table and says nothing; the host can read the text it handed over and name
// that skill.
#ifndef SKILLPLANNER_LIB_HOSTKIT_NOSUBMITDIAGNOSIS_H
#define SKILLPLANNER_LIB_HOSTKIT_NOSUBMITDIAGNOSIS_H

#include <string>
#include <string_view>

// The first skill name in planText outside the plug-in's table
// (skills/SkillKinds.h, letter case included), or
// false when every name is known (or the text reads no further).
bool FindUnknownSkill(std::string_view planText, std::string& name);

// The diagnosis: `the plan text names "Dance", a skill outside the
// plug-in's table`, or `the plug-in returned without IPC_SUBMIT_PLAN` when
// there is none (no plan text was handed over: planText is null).
std::string NoSubmitDiagnosis(const std::string* planText);

#endif  // SKILLPLANNER_LIB_HOSTKIT_NOSUBMITDIAGNOSIS_H
