#include <exception>

#include "CProbe.h"
#include "RunCheck.h"

CCheckOutcome RunCheckHere(const CCheck& check, const std::string& pluginPath) {
    try {
        std::string what = check.m_run(pluginPath);
        if (what.empty()) what = TakeProbeAftermath();
        return {what.empty(), what};
    } catch (const std::exception& e) {
        return {false, std::string("the validator itself failed: ") + e.what()};
    } catch (...) {
        return {false, "the validator itself failed"};
    }
}
