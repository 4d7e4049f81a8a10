// Small helpers shared by the core tests: building skills with given
// parameters and looking at skills and plans as plain texts.
#ifndef SKILLPLANNER_TESTS_CORE_SKILLTESTHELPERS_H
#define SKILLPLANNER_TESTS_CORE_SKILLTESTHELPERS_H

#include <initializer_list>
#include <string>
#include <vector>

#include "skills/CActionPlan.h"
#include "skills/CHighSkill.h"

template <typename TSkill>
TSkill SkillWith(std::initializer_list<std::string> params) {
    TSkill skill;
    for (const std::string& param : params) skill.AddParam(param);
    return skill;
}

inline std::vector<std::string> ParamsOf(const CHighSkill& skill) {
    std::vector<std::string> params;
    for (int i = 0; i < skill.GetParamCount(); ++i) params.push_back(*skill.GetParam(i));
    return params;
}

// The plan's skills in plan order, each as its text form.
inline std::vector<std::string> SkillTextsOf(const CActionPlan& plan) {
    std::vector<std::string> texts;
    for (int i = 0; i < plan.GetCount(); ++i) texts.push_back(plan.GetAt(i)->ToString());
    return texts;
}

#endif  // SKILLPLANNER_TESTS_CORE_SKILLTESTHELPERS_H
