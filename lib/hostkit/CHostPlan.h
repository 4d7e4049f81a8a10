// The host's own action plan: the authoritative list of skills that the
// plug-in receives as text and edits through change commands.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CHOSTPLAN_H
#define SKILLPLANNER_LIB_HOSTKIT_CHOSTPLAN_H

#include <deque>
#include <string>
#include <vector>

// One skill as the host keeps it: a name and its values, in order.
struct CHostSkill {
    std::string m_name;
    std::vector<std::string> m_values;

    bool operator==(const CHostSkill& other) const {
        return m_name == other.m_name && m_values == other.m_values;
    }
};

// The skill's text form: Name("value", "va""lue"), quotes doubled.
std::string FormatSkill(const CHostSkill& skill);

// The index rules of a plan of count skills, the same as the plug-in's, for
// every host-side copy of a plan: a negative or past-the-end insert appends,
// a negative delete takes the last skill, a delete past the end takes none
// (-1), a set must name a skill of the plan.
int InsertPosition(int index, int count);
int DeletePosition(int index, int count);
bool IsInPlan(int index, int count);

class CHostPlan {
public:
    int GetCount() const { return static_cast<int>(m_skills.size()); }
    const CHostSkill& GetAt(int index) const { return m_skills[static_cast<std::size_t>(index)]; }

    // By the index rules above, so that the host's and the plug-in's copies
    // stay equal.
    void Insert(int index, const CHostSkill& skill);
    void Delete(int index);
    void Clear() { m_skills.clear(); }
    // Replaces the values and keeps the name, as the plug-in's copy does.
    // Returns false, changing nothing, for an index outside the plan.
    bool Set(int index, const CHostSkill& skill);

    // The text handed to the plug-in: the skill texts joined by ", ".
    std::string ToText() const;

private:
    // A deque, so that inserts at either end cost the same whatever the
    // plan's length: a change text of many front inserts stays linear.
    std::deque<CHostSkill> m_skills;
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CHOSTPLAN_H
