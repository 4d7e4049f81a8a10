// CHighSkill: one step of an action plan, a skill of a fixed kind with an
// ordered list of text parameters.
//
// A kind adds its name (GetName) and its cloning (Clone), nothing else: every
// kind has the same text form and reader, so ToString and Read are final.
// docs/plugin-authors.md says how a kind is added.
#ifndef SKILLPLANNER_SKILLS_CHIGHSKILL_H
#define SKILLPLANNER_SKILLS_CHIGHSKILL_H

#include <iosfwd>
#include <string>

#include "containers/CStack.h"

class CHighSkill {
public:
    CHighSkill() = default;
    // Starts empty, then takes copies of other's parameters (CopyParams).
    CHighSkill(const CHighSkill& other);
    CHighSkill& operator=(const CHighSkill&) = delete;

    // The virtual operations, in their fixed slot order.
    virtual ~CHighSkill();
    virtual void ClearParams();
    virtual std::string GetName() const = 0;
    virtual std::string ToString() const final;  // the skill's text form
    virtual void Read(std::istream& in) final;   // replaces the parameters from text
    virtual int GetParamCount() const;
    // The stored string itself, still the skill's. 0 <= index < count.
    virtual std::string* GetParam(int index) const;
    // Assigns to the stored string, which stays the same object. 0 <= index < count.
    virtual void SetParam(const std::string& value, int index);
    // A negative index removes the last parameter; one at or past the count
    // removes nothing.
    virtual void RemoveParam(int index);
    virtual void AddParam(const std::string& value);
    virtual CHighSkill* Clone() const = 0;  // a new skill, owned by the caller

    // Replaces the parameters by copies of source's; the kind stays. Copying
    // from the skill itself keeps its parameters.
    CHighSkill& CopyParams(const CHighSkill& source);

private:
    CStack<std::string*> m_params;
};

#endif  // SKILLPLANNER_SKILLS_CHIGHSKILL_H
