// CActionPlan: the plug-in's working copy of the host's action plan, with a
// change log in which every edit is recorded as one command text for the
// host ("set I SKILL", "delete I", "clear", "insert I SKILL").
#ifndef SKILLPLANNER_SKILLS_CACTIONPLAN_H
#define SKILLPLANNER_SKILLS_CACTIONPLAN_H

#include <memory>
#include <string>

#include "containers/CStack.h"
#include "skills/CHighSkill.h"

class CActionPlan {
public:
    CActionPlan() = default;
    CActionPlan(const CActionPlan&) = delete;
    CActionPlan& operator=(const CActionPlan&) = delete;

    // Deletes the command strings only; an owner deletes the skills first
    // with Reset(true).
    virtual ~CActionPlan();

    // The virtual operations, in their fixed slot order. Each edit changes
    // the skill list first, then records its command with the index as passed.
    virtual int GetCount() const;
    // The stored skill, still the plan's. 0 <= index < count.
    virtual CHighSkill* GetAt(int index) const;
    // Gives the stored skill skill's parameters; its kind stays. 0 <= index < count.
    virtual void Set(CHighSkill* skill, int index);
    // A negative index deletes the last skill; one at or past the count
    // deletes nothing. The command is recorded either way.
    virtual void Delete(int index);
    virtual void Clear();
    // Stores a Clone of skill; a negative index, or one past the count,
    // appends. skill stays the caller's.
    virtual void Insert(CHighSkill* skill, int index);
    virtual void Add(CHighSkill* skill);  // Insert(skill, -1)

    // Reads the host's plan text, appending its skills behind those already
    // held and emptying the change log. Throws the C string
    // "Unknown high skill." for a name outside the name table.
    void Read(const std::string& text);
    // The recorded commands, in order, joined by ", ".
    std::string GetChangeText() const;
    // Empties the change log and, with deleteSkills, the skill list.
    void Reset(bool deleteSkills);

private:
    void RecordCommand(std::unique_ptr<std::string> command);
    void DeleteSkills();
    void DeleteChanges();

    CStack<CHighSkill*> m_skills;
    CStack<std::string*> m_changes;
};

#endif  // SKILLPLANNER_SKILLS_CACTIONPLAN_H
