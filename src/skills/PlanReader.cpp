// CActionPlan::Read, the reader of the host's plan text.
#include <istream>
#include <memory>
#include <streambuf>
#include <string_view>

#include "skills/CActionPlan.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillText.h"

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

// A read-only stream buffer over the caller's text, so that reading needs no
// second copy of it.
class CTextBuf : public std::streambuf {
public:
    explicit CTextBuf(const std::string& text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace

void CActionPlan::Read(const std::string& text) {
    DeleteChanges();

    CTextBuf buf(text);
    std::istream in(&buf);
    for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
        std::unique_ptr<CHighSkill> skill(CreateSkillNamed(name));
        skill->Read(in);
        m_skills.Add(skill.get());
        skill.release();
    }
}
