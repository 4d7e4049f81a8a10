#include "skills/CActionPlan.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

namespace {

// "<word><index>", followed by a blank and skillText when there is one, made
// in one block of its final size and written with plain copies.
std::unique_ptr<std::string> FormatCommand(std::string_view word, int index, std::string_view skillText = {}) {
    char digits[12];  // "-2147483648"
    char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, index).ptr;
    const auto digitCount = static_cast<std::size_t>(digitsEnd - digits);
    const std::size_t textPart = skillText.empty() ? 0 : 1 + skillText.size();

    auto command = std::make_unique<std::string>(word.size() + digitCount + textPart, ' ');
    char* out = command->data();
    out = std::copy(word.begin(), word.end(), out);
    out = std::copy(digits, digitsEnd, out);
    if (!skillText.empty()) std::copy(skillText.begin(), skillText.end(), out + 1);
    return command;
}

}  // namespace

#include "containers/OwnedElements.h"

CActionPlan::~CActionPlan() { DeleteChanges(); }

int CActionPlan::GetCount() const { return m_skills.GetCount(); }

CHighSkill* CActionPlan::GetAt(int index) const { return m_skills.GetAt(index); }

void CActionPlan::Set(CHighSkill* skill, int index) {
    m_skills.GetAt(index)->CopyParams(*skill);
    RecordCommand(FormatCommand("set ", index, skill->ToString()));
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
    RecordCommand(FormatCommand("delete ", index));
}

void CActionPlan::Clear() {
    DeleteSkills();
    RecordCommand(std::make_unique<std::string>("clear"));
}

void CActionPlan::Insert(CHighSkill* skill, int index) {
    std::unique_ptr<CHighSkill> clone(skill->Clone());
    m_skills.InsertAt(index, clone.get());
    clone.release();
    RecordCommand(FormatCommand("insert ", index, skill->ToString()));
}

void CActionPlan::Add(CHighSkill* skill) { Insert(skill, -1); }

std::string CActionPlan::GetChangeText() const {
    const int count = m_changes.GetCount();
    // A planning step records one command at most: then the text is a copy.
    if (count == 1) return *m_changes.GetAt(0);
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

void CActionPlan::RecordCommand(std::unique_ptr<std::string> command) {
    m_changes.Add(command.get());
    command.release();
}

void CActionPlan::DeleteSkills() { DeleteElements(m_skills); }

void CActionPlan::DeleteChanges() { DeleteElements(m_changes); }
