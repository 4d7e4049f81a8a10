/*
 * Runs change commands in order on a copy of the plan and moves the copy back only once all have
 * succeeded, so a failure leaves the caller's plan untouched.
 */
#include "ApplyChanges.h"

bool ApplyChanges(CHostPlan& plan, const std::vector<CChangeCommand>& commands, std::string& error) {
    CHostPlan edited = plan;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const CChangeCommand& command = commands[i];
        switch (command.m_kind) {
            case EChangeKind::Set:
                if (!edited.Set(command.m_index, command.m_skill)) {
                    // Commands are counted from 1, and the plan size told is that of the copy,
                    // after the commands before this one.
                    error = "command " + std::to_string(i + 1) + ": set " + std::to_string(command.m_index) +
                            " outside a plan of " + std::to_string(edited.GetCount()) + " skills";
                    return false;
                }
                break;
            case EChangeKind::Delete:
                edited.Delete(command.m_index);
                break;
            case EChangeKind::Clear:
                edited.Clear();
                break;
            case EChangeKind::Insert:
                edited.Insert(command.m_index, command.m_skill);
                break;
        }
    }
    plan = std::move(edited);
    return true;
}
