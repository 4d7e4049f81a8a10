#include "hostkit/ApplyChanges.h"

namespace {

// The plan's length after command, by the plan's index rules.
int CountAfter(const CChangeCommand& command, int count) {
    switch (command.m_kind) {
        case EChangeKind::kDelete:
            return DeletePosition(command.m_index, count) >= 0 ? count - 1 : count;
        case EChangeKind::kClear:
            return 0;
        case EChangeKind::kInsert:
            return count + 1;
        case EChangeKind::kSet:
            break;
    }
    return count;
}

}  // namespace

bool ChangeFitsPlan(const std::vector<CChangeCommand>& commands, int count, std::string& error) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const CChangeCommand& command = commands[i];
        if (command.m_kind == EChangeKind::kSet && !IsInPlan(command.m_index, count)) {
            error = "command " + std::to_string(i + 1) + ": set " + std::to_string(command.m_index) +
                    " outside a plan of " + std::to_string(count) + " skills";
            return false;
        }
        count = CountAfter(command, count);
    }
    return true;
}

bool ApplyChanges(CHostPlan& plan, const std::vector<CChangeCommand>& commands, std::string& error) {
    // The length followed first, so that the edits need no copy of the plan.
    if (!ChangeFitsPlan(commands, plan.GetCount(), error)) return false;
    for (const CChangeCommand& command : commands) {
        switch (command.m_kind) {
            case EChangeKind::kSet:
                plan.Set(command.m_index, command.m_skill);
                break;
            case EChangeKind::kDelete:
                plan.Delete(command.m_index);
                break;
            case EChangeKind::kClear:
                plan.Clear();
                break;
            case EChangeKind::kInsert:
                plan.Insert(command.m_index, command.m_skill);
                break;
        }
    }
    return true;
}
