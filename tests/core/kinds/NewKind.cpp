// A new skill kind as a plug-in author writes it. Built as it stands, it is
// the kind the skill interface allows: a name and a cloning. Each of the
// macros adds one thing the interface refuses; the build must then fail.
#include <istream>
#include <string>

#include "skills/CHighSkill.h"
#include "skills/CKickHighSkill.h"

class CDribbleHighSkill final : public CHighSkill {
public:
    std::string GetName() const override { return "Dribble"; }
    CHighSkill* Clone() const override { return new CDribbleHighSkill(*this); }
#if defined(OVERRIDE_READ)
    void Read(std::istream& in) override { in.ignore(); }
#endif
#if defined(OVERRIDE_TO_STRING)
    std::string ToString() const override { return "Dribble()"; }
#endif
};

#if defined(DERIVE_FROM_KICK)
class CLongKickHighSkill : public CKickHighSkill {};
#endif

CHighSkill* MakeDribble() { return new CDribbleHighSkill(); }
