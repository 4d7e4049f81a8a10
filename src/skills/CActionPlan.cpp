#include "skills/CActionPlan.h"

#include <memory>
#include <utility>

#include "containers/OwnedElements.h"

CActionPlan::~CActionPlan() { DeleteChanges(); }

int CActionPlan::GetCount() const { return m_skills.GetCount(); }

CHighSkill* CActionPlan::GetAt(int index) const { return m_skills.GetAt(index); }

void CActionPlan::Set(CHighSkill* skill, int index) {
    m_skills.GetAt(index)->CopyParams(*skill);
    RecordCommand("set " + std::to_string(index) + " " + skill->ToString());
}

void CActionPlan::Delete(int index) {
    const int count = m_skills.GetCount();
    if (count > 0 && index < count) {
        const int position = index >= 0 ? index : count - 1;
        CHighSkill* skill = m_skills.GetAt(position);
        // Removing may shrink the block and so fail: delete only once the
        // skill is out, so that a failure leaves no dangling pointer behind.
        m_skills.RemoveAt(position);
        delete skill;
    }
    RecordCommand("delete " + std::to_string(index));
}

void CActionPlan::Clear() {
    DeleteSkills();
    RecordCommand("clear");
}

void CActionPlan::Insert(CHighSkill* skill, int index) {
    std::unique_ptr<CHighSkill> clone(skill->Clone());
    m_skills.InsertAt(index, clone.get());
    clone.release();
    RecordCommand("insert " + std::to_string(index) + " " + skill->ToString());
}

void CActionPlan::Add(CHighSkill* skill) { Insert(skill, -1); }

std::string CActionPlan::GetChangeText() const {
    const int count = m_changes.GetCount();
    std::size_t length = 0;
    for (int i = 0; i < count; ++i) length += m_changes.GetAt(i)->size() + 2;

    std::string text;
    text.reserve(length);
    for (int i = 0; i < count; ++i) {
        text += *m_changes.GetAt(i);
        if (i != count - 1) text += ", ";
    }
    return text;
}

void CActionPlan::Reset(bool deleteSkills) {
    if (deleteSkills) DeleteSkills();
    DeleteChanges();
}

void CActionPlan::RecordCommand(std::string command) {
    auto entry = std::make_unique<std::string>(std::move(command));
    m_changes.Add(entry.get());
    entry.release();
}

void CActionPlan::DeleteSkills() { DeleteElements(m_skills); }

void CActionPlan::DeleteChanges() { DeleteElements(m_changes); }
