// The host's own action plan: the authoritative list of skills that the
// plug-in receives as text and edits through change commands.
#ifndef SKILLPLANNER_TOOLS_HOSTKIT_CHOSTPLAN_H
#define SKILLPLANNER_TOOLS_HOSTKIT_CHOSTPLAN_H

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

class CHostPlan {
public:
    int GetCount() const { return static_cast<int>(m_skills.size()); }
    const CHostSkill& GetAt(int index) const { return m_skills[static_cast<std::size_t>(index)]; }

    // The same index rules as the plug-in's plan, so that both copies stay
    // equal: negative or past-the-end inserts append, negative deletes the
    // last skill, a delete past the end does nothing.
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

#endif  // SKILLPLANNER_TOOLS_HOSTKIT_CHOSTPLAN_H
