// CActionPlan::Read, the reader of the host's plan text.
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "containers/OwnedElements.h"
#include "skills/CActionPlan.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillTextScanner.h"

namespace {

// Five names, two kinds; the names compare exactly, letter case included.
// The name is first followed by rest. Each length has at most one name, so
// one comparison decides.
CHighSkill* CreateSkillNamed(char first, std::string_view rest) {
    const auto is = [&](std::string_view known) {
        return first == known[0] && std::memcmp(rest.data(), known.data() + 1, known.size() - 1) == 0;
    };
    switch (rest.size() + 1) {
        case 9:
            if (is("GoToPoint")) return new CGoToPointHighSkill();
            break;
        case 4:
            if (is("Kick")) return new CKickHighSkill();
            break;
        case 7:
            if (is("StandUp")) return new CKickHighSkill();
            break;
        case 10:
            if (is("TurnToBall")) return new CKickHighSkill();
            break;
        case 8:
            if (is("WalkBack")) return new CKickHighSkill();
            break;
        default:
            break;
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
