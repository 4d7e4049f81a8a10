// CActionPlan::Read, the reader of the host's plan text.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "containers/OwnedElements.h"
#include "skills/CActionPlan.h"
#include "skills/SkillKinds.h"
#include "skills/SkillTextScanner.h"

namespace {

// The name is first followed by rest, compared where it stands: a name
// outside the table gives the error and no allocation failure in its place.
CHighSkill* CreateSkillNamed(char first, std::string_view rest) {
    for (const CSkillKind& kind : kSkillKinds) {
        if (kind.m_name.size() == rest.size() + 1 && kind.m_name[0] == first && kind.m_name.substr(1) == rest) {
            return kind.m_create();
        }
    }
    throw "Unknown high skill.";
}

}  // namespace

void CActionPlan::Read(const std::string& text) {
    DeleteChanges();

    skill_text::CTextScanner scanner(text.data(), text.data() + text.size());
    char first = 0;
    std::string_view rest;
    std::string scratch;  // for a name broken up by white space
    while (skill_text::ReadSkillName(scanner, first, rest, scratch)) {
        std::unique_ptr<CHighSkill> skill(CreateSkillNamed(first, rest));
        skill->ReadParams(scanner);
        AddOwned(m_skills, std::move(skill));
    }
}
