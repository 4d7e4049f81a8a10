/*
 * Runs one check in place and turns exceptions that escape it into failed outcomes, so the caller
 * gets a result either way.
 */
#include <exception>

#include "validator/CPluginProbe.h"
#include "validator/RunCheck.h"

CCheckOutcome RunCheckHere(const CCheck& check, const std::string& pluginPath) {
    try {
        CCheckOutcome outcome = check.m_run(pluginPath);
        if (outcome.m_passed) {
            // A check that already failed keeps its own finding.
            std::string aftermath = TakeProbeAftermath();
            if (!aftermath.empty()) outcome = {false, aftermath};
        }
        return outcome;
    } catch (const std::exception& e) {
        return {false, std::string("the validator itself failed: ") + e.what()};
    } catch (...) {
        return {false, "the validator itself failed"};
    }
}
