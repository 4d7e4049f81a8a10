// Arbitrary bytes into the host kit's readers of change texts and skill
// texts. Both follow the writer's grammar exactly, so whatever they accept
// must be the writer's own output: written back, it is the very same text,
// and it parses again to the same commands. The commands are then applied to
// a small plan, all or nothing, and must leave what applying them one by one
// to a copy leaves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/Require.h"
#include "hostkit/ApplyChanges.h"
#include "hostkit/CHostPlan.h"
#include "hostkit/ChangeText.h"

namespace {

std::string FormatCommand(const CChangeCommand& command) {
    switch (command.m_kind) {
        case EChangeKind::kSet:
            return "set " + std::to_string(command.m_index) + " " + FormatSkill(command.m_skill);
        case EChangeKind::kDelete:
            return "delete " + std::to_string(command.m_index);
        case EChangeKind::kClear:
            return "clear";
        case EChangeKind::kInsert:
            return "insert " + std::to_string(command.m_index) + " " + FormatSkill(command.m_skill);
    }
    __builtin_trap();
}

std::string FormatCommands(const std::vector<CChangeCommand>& commands) {
    std::string text;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i != 0) text += ", ";
        text += FormatCommand(commands[i]);
    }
    return text;
}

bool SameCommands(const std::vector<CChangeCommand>& a, const std::vector<CChangeCommand>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_kind != b[i].m_kind || a[i].m_index != b[i].m_index || !(a[i].m_skill == b[i].m_skill)) {
            return false;
        }
    }
    return true;
}

// The plain way: a copy, each command in turn, the copy kept only if every
// set found its skill.
bool ApplyOneByOne(CHostPlan& plan, const std::vector<CChangeCommand>& commands) {
    CHostPlan copy = plan;
    for (const CChangeCommand& command : commands) {
        switch (command.m_kind) {
            case EChangeKind::kSet:
                if (!copy.Set(command.m_index, command.m_skill)) return false;
                break;
            case EChangeKind::kDelete:
                copy.Delete(command.m_index);
                break;
            case EChangeKind::kClear:
                copy.Clear();
                break;
            case EChangeKind::kInsert:
                copy.Insert(command.m_index, command.m_skill);
                break;
        }
    }
    plan = copy;
    return true;
}

void CheckApplied(const std::vector<CChangeCommand>& commands) {
    CHostPlan plan;
    for (const char* name : {"X", "Y", "Z"}) plan.Insert(-1, CHostSkill{name, {}});
    CHostPlan expected = plan;
    std::string error;
    const bool applied = ApplyChanges(plan, commands, error);
    Require(applied == ApplyOneByOne(expected, commands));
    Require(applied == error.empty());
    Require(plan.ToText() == expected.ToText());
}

void CheckChangeText(const std::string& text) {
    const CChangeParse parsed = ParseChangeText(text);
    if (!parsed.m_ok) {
        Require(parsed.m_commands.empty() && parsed.m_error.m_position <= text.size());
        return;
    }
    const std::string written = FormatCommands(parsed.m_commands);
    Require(written == text);
    const CChangeParse reparsed = ParseChangeText(written);
    Require(reparsed.m_ok && SameCommands(parsed.m_commands, reparsed.m_commands));
    CheckApplied(parsed.m_commands);
}

void CheckSkillText(const std::string& text) {
    const CSkillParse parsed = ParseSkillText(text);
    if (!parsed.m_ok) {
        Require(parsed.m_error.m_position <= text.size());
        return;
    }
    Require(FormatSkill(parsed.m_skill) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckChangeText(text);
    CheckSkillText(text);
    return 0;
}
