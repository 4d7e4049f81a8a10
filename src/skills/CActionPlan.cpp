/*
 * Keeps the owned skill list and the log of edit commands in step. Each edit changes the list
 * first and then formats and logs its command, so an edit that throws leaves no command behind.
 * GetChangeText joins the log without emptying it; Reset does that, and Reset(false) keeps the
 * skills for further edits.
 */
#include "skills/CActionPlan.h"

#include <memory>
#include <utility>

#include "containers/OwnedElements.h"
#include "skills/CommandText.h"

CActionPlan::~CActionPlan() { DeleteChanges(); }

int CActionPlan::GetCount() const { return m_skills.GetCount(); }

CHighSkill* CActionPlan::GetAt(int index) const { return m_skills.GetAt(index); }

void CActionPlan::Set(CHighSkill* skill, int index) {
    m_skills.GetAt(index)->CopyParams(*skill);
    RecordCommand(FormatCommand("set ", index, skill->ToString()));
}

void CActionPlan::Delete(int index) {
    RemoveOwned(m_skills, index);
    RecordCommand(FormatCommand("delete ", index));
}

void CActionPlan::Clear() {
    DeleteSkills();
    RecordCommand(std::make_unique<std::string>("clear"));
}

void CActionPlan::Insert(CHighSkill* skill, int index) {
    // The clone is complete before the list changes, so skill may be one the plan already holds.
    InsertOwned(m_skills, index, std::unique_ptr<CHighSkill>(skill->Clone()));
    RecordCommand(FormatCommand("insert ", index, skill->ToString()));
}

void CActionPlan::Add(CHighSkill* skill) { Insert(skill, -1); }

std::string CActionPlan::GetChangeText() const {
    const int count = m_changes.GetCount();
    // A planning step records one command at most: then the text is a copy.
    if (count == 1) return *m_changes.GetAt(0);
    // Two extra characters per command cover the separators: "clear" and "delete 3" reserve 17 for
    // the 15 of "clear, delete 3". An empty log gives an empty text.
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

void CActionPlan::RecordCommand(std::unique_ptr<std::string> command) { AddOwned(m_changes, std::move(command)); }

void CActionPlan::DeleteSkills() { DeleteElements(m_skills); }

void CActionPlan::DeleteChanges() { DeleteElements(m_changes); }
