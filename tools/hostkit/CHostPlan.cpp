/*
 * Edits a list of skills by index and renders it as text, each edit having its own rule for an
 * index outside the list.
 */
#include "CHostPlan.h"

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

void CHostPlan::Insert(int index, const CHostSkill& skill) {
    // An index equal to the count is no append here but ends the same: with 3 skills, index 3
    // inserts at end().
    const bool append = index < 0 || index > GetCount();
    if (append) {
        m_skills.push_back(skill);
    } else if (index == 0) {
        m_skills.push_front(skill);
    } else {
        m_skills.insert(m_skills.begin() + index, skill);
    }
}

void CHostPlan::Delete(int index) {
    // Emptiness is tested first because a negative index passes the second test, and end() - 1
    // needs a last skill.
    if (m_skills.empty() || index >= GetCount()) return;
    m_skills.erase(index < 0 ? m_skills.end() - 1 : m_skills.begin() + index);
}

bool CHostPlan::Set(int index, const CHostSkill& skill) {
    if (index < 0 || index >= GetCount()) return false;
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
