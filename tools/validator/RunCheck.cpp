#include "RunCheck.h"

CSupervisedWork CheckWork(const CCheck& check, const std::string& pluginPath) {
    return {std::string("check:") + check.m_name, [&check, pluginPath](CChildRecord& record) {
                const CCheckOutcome outcome = RunCheckHere(check, pluginPath);
                record.SetNote((outcome.m_passed ? "P" : "F") + outcome.m_what);
                return 0;
            }};
}

CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, const CSupervision& supervision) {
    const CChildOutcome outcome = Supervise(CheckWork(check, pluginPath), supervision);
    if (outcome.m_end != EChildEnd::kFinished) return {false, ChildEndText(outcome, supervision.m_timeout)};
    if (outcome.m_status != 0 || outcome.m_note.empty()) {
        return {false, "the check's process ended with status " + std::to_string(outcome.m_status) +
                           " and no result"};
    }
    return {outcome.m_note[0] == 'P', outcome.m_note.substr(1)};
}
