/*
 * Keeps an ordered list of skills in step with edits by index and renders it as text. Insert and
 * Delete first turn the index into a real position, while Set takes only an index already in the
 * plan; ToText joins what FormatSkill makes of each skill.
 */
#include "hostkit/CHostPlan.h"

std::string FormatSkill(const CHostSkill& skill) {
    std::string text = skill.m_name;
    text += '(';
    for (std::size_t i = 0; i < skill.m_values.size(); ++i) {
        if (i != 0) text += ", ";
        text += '"';
        for (const char c : skill.m_values[i]) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    text += ')';
    return text;
}

// With 3 skills, -1 and 7 both become 3, the append position.
int InsertPosition(int index, int count) { return index < 0 || index > count ? count : index; }

int DeletePosition(int index, int count) {
    // With 3 skills, -1 gives 2 and 3 gives -1, which Delete takes as nothing to erase.
    if (count == 0 || index >= count) return -1;
    return index < 0 ? count - 1 : index;
}

bool IsInPlan(int index, int count) { return index >= 0 && index < count; }

void CHostPlan::Insert(int index, const CHostSkill& skill) {
    const int position = InsertPosition(index, GetCount());
    if (position == GetCount()) {
        m_skills.push_back(skill);
    } else if (position == 0) {
        m_skills.push_front(skill);
    } else {
        m_skills.insert(m_skills.begin() + position, skill);
    }
}

void CHostPlan::Delete(int index) {
    const int position = DeletePosition(index, GetCount());
    if (position >= 0) m_skills.erase(m_skills.begin() + position);
}

bool CHostPlan::Set(int index, const CHostSkill& skill) {
    if (!IsInPlan(index, GetCount())) return false;
    m_skills[static_cast<std::size_t>(index)].m_values = skill.m_values;
    return true;
}

std::string CHostPlan::ToText() const {
    std::string text;
    for (std::size_t i = 0; i < m_skills.size(); ++i) {
        if (i != 0) text += ", ";
        text += FormatSkill(m_skills[i]);
    }
    return text;
}
