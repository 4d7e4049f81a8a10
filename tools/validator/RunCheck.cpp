#include "validator/RunCheck.h"

#include "remote/CGuardedTexts.h"

// The child's result in its note: 'P', 'F' or 'S', then the text.
CSupervisedWork CheckWork(const CCheck& check, const std::string& pluginPath) {
    return {std::string("check:") + check.m_name, [&check, pluginPath](CChildRecord& record) {
                MarkGuardFaultsIn(&record.m_workFault);
                const CCheckOutcome outcome = RunCheckHere(check, pluginPath);
                record.SetNote((outcome.m_passed ? "P" : outcome.m_skipped ? "S" : "F") + outcome.m_what);
                return 0;
            }};
}

CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, const CSupervision& supervision,
                       CChildOutcome& child) {
    child = Supervise(CheckWork(check, pluginPath), supervision);
    const CChildOutcome& outcome = child;
    // The guard marks its fault before it ends the child: told as the
    // plan-text fault it is. The exit status alone proves nothing.
    if (const char* fault = GuardFaultText(outcome.m_workFault)) return {false, fault};
    if (outcome.m_end != EChildEnd::kFinished) return {false, ChildEndText(outcome, supervision)};
    if (outcome.m_status != 0 || outcome.m_note.empty()) {
        return {false, "the check's process ended with status " + std::to_string(outcome.m_status) +
                           " and no result"};
    }
    return {outcome.m_note[0] == 'P', outcome.m_note.substr(1), outcome.m_note[0] == 'S'};
}
