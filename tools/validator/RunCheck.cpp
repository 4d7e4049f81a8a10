/*
 * Runs one check and settles which account of it is reported: the check's own outcome, or the end
 * of a player process lost while it ran. A lost player wins over whatever the check returned, even
 * a pass.
 */
#include "validator/RunCheck.h"

#include <exception>

#include "hostkit/CPluginLost.h"
#include "remote/CGuardedTexts.h"
#include "validator/CPluginProbe.h"

namespace {

CCheckOutcome RunCheckHere(const CCheck& check, const std::string& pluginPath) {
    try {
        CCheckOutcome outcome = check.m_run(pluginPath);
        if (outcome.m_passed) {
            // Asked once m_run has returned, and only after a pass, so a failed check keeps its
            // own finding.
            std::string aftermath = TakeProbeAftermath();
            if (!aftermath.empty()) outcome = {false, aftermath};
        }
        return outcome;
    } catch (const CPluginLost&) {
        // Told from the player's outcome.
        return {false, std::string()};
    } catch (const std::exception& e) {
        return {false, std::string("the validator itself failed: ") + e.what()};
    } catch (...) {
        return {false, "the validator itself failed"};
    }
}

}  // namespace

CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, const CSupervision& supervision,
                       CChildOutcome& child) {
    SetProbeSupervision(supervision);
    // Drops a loss left over from an earlier check, which would otherwise be charged to this one.
    TakeLostPlayer(child);
    CCheckOutcome outcome = RunCheckHere(check, pluginPath);
    if (!TakeLostPlayer(child)) {
        child = CChildOutcome();
        child.m_end = EChildEnd::kFinished;
        return outcome;
    }
    // The guard marked its fault and ended the process as it does: told as
    // the plan-text fault it is.
    if (const char* fault = GuardFaultText(child.m_guardFault)) return {false, fault};
    return {false, ChildEndText(child, supervision)};
}
