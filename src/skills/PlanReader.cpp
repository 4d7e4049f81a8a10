// CActionPlan::Read, the reader of the host's plan text.
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>

#include "containers/OwnedElements.h"
#include "skills/CActionPlan.h"
#include "skills/SkillKinds.h"
#include "skills/SkillText.h"

namespace {

// A name outside the table gives the error.
CHighSkill* CreateSkillNamed(const std::string& name) {
    const CSkillKind* kind = FindSkillKind(name);
    if (kind == nullptr) throw "Unknown high skill.";
    return kind->m_create();
}

// The plan text where it lies, as a stream's buffer that is only read: an
// istringstream would copy the text, one allocation a planning step beyond
// the data model's (the benchmarks' floors make exactly the data model's).
class CTextBuffer : public std::streambuf {
public:
    explicit CTextBuffer(const std::string& text) {
        // Nothing writes into the get area: a buffer without a put area
        // refuses every putback that is not the character already there.
        char* const begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace

void CActionPlan::Read(const std::string& text) {
    DeleteChanges();

    CTextBuffer buffer(text);
    std::istream in(&buffer);
    for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
        std::unique_ptr<CHighSkill> skill(CreateSkillNamed(name));
        skill->Read(in);
        AddOwned(m_skills, std::move(skill));
    }
}
