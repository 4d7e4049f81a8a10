// CActionPlan::Read, the reader of the host's plan text.
#include <memory>
#include <string_view>

#include "skills/CActionPlan.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillText.h"
#include "skills/SkillTextScanner.h"

namespace {

// Five names, two kinds; the names compare exactly, letter case included.
// string_view compares the lengths first and needs no strlen.
CHighSkill* CreateSkillNamed(std::string_view name) {
    if (name == "GoToPoint") return new CGoToPointHighSkill();
    if (name == "Kick" || name == "StandUp" || name == "TurnToBall" || name == "WalkBack") {
        return new CKickHighSkill();
    }
    throw "Unknown high skill.";
}

}  // namespace

void CActionPlan::Read(const std::string& text) {
    DeleteChanges();

    skill_text::CTextScanner scanner(text.data(), text.data() + text.size());
    for (std::string name = ReadSkillName(scanner); !name.empty(); name = ReadSkillName(scanner)) {
        std::unique_ptr<CHighSkill> skill(CreateSkillNamed(name));
        skill->ReadParams(scanner);
        m_skills.Add(skill.get());
        skill.release();
    }
}
