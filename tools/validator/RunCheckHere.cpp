#include <exception>

#include "RunCheck.h"

CCheckOutcome RunCheckHere(const CCheck& check, const std::string& pluginPath) {
    try {
        return check.m_run(pluginPath);
    } catch (const std::exception& e) {
        return {false, std::string("the validator itself failed: ") + e.what()};
    } catch (...) {
        return {false, "the validator itself failed"};
    }
}
