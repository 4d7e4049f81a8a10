#include "Validate.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "CPluginLibrary.h"
#include "Checks.h"
#include "RunCheck.h"

namespace {

// Reports hold bytes of the plug-in's texts: shown as \xNN, so that every
// line is plain ASCII.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
    }
    return out;
}

struct CRun {
    bool m_json = false;
    int m_passed = 0;
    int m_failed = 0;

    void Result(const char* name, const CCheckOutcome& outcome) {
        ++(outcome.m_passed ? m_passed : m_failed);
        const std::string what = Printable(outcome.m_what);
        if (m_json) {
            nlohmann::json line = {{"check", name}, {"result", outcome.m_passed ? "pass" : "fail"}};
            line["what"] = outcome.m_passed ? nlohmann::json() : nlohmann::json(what);
            std::cout << line.dump() << '\n';
        } else if (outcome.m_passed) {
            std::cout << "PASS " << name << '\n';
        } else {
            std::cout << "FAIL " << name << ": " << what << '\n';
        }
    }

    void Summary() {
        if (m_json) {
            std::cout << nlohmann::json{{"passed", m_passed}, {"failed", m_failed}}.dump() << '\n';
        } else {
            std::cout << m_passed << " passed, " << m_failed << " failed\n";
        }
        std::cout.flush();
    }
};

// Only whether the library loads: a crash while it does is left to the
// checks, each of which then fails with it.
CSupervisedWork LoadWork(const std::string& pluginPath) {
    return {"load", [pluginPath](CChildRecord& record) {
                std::string error;
                record.m_progress.SetPhase(ESessionPhase::kLoading);
                std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(pluginPath, error);
                record.m_progress.SetPhase(ESessionPhase::kRunning);
                if (!library) {
                    record.SetNote(error);
                    return kValidationBadInput;
                }
                record.m_progress.SetPhase(ESessionPhase::kUnloading);
                library.reset();
                record.m_progress.SetPhase(ESessionPhase::kRunning);
                return kValidationPassed;
            }};
}

}  // namespace

CSupervisedWork ValidatorWork(const std::string& task, const std::string& pluginPath) {
    for (const CCheck& check : ValidatorChecks()) {
        if (task == std::string("check:") + check.m_name) return CheckWork(check, pluginPath);
    }
    if (task != "load") return {task, [](CChildRecord&) { return kValidationBadInput; }};
    return LoadWork(pluginPath);
}

int Validate(const std::string& pluginPath, bool json, const CSupervision& supervision) {
    const CChildOutcome load = Supervise(LoadWork(pluginPath), supervision);
    if (load.m_end == EChildEnd::kNotStarted ||
        (load.m_end == EChildEnd::kFinished && load.m_status == kValidationBadInput)) {
        std::cerr << "planhost: " << (load.m_note.empty() ? ChildEndText(load, supervision.m_timeout) : load.m_note)
                  << '\n';
        return kValidationBadInput;
    }
    CRun run;
    run.m_json = json;
    for (const CCheck& check : ValidatorChecks()) {
        run.Result(check.m_name, RunCheck(check, pluginPath, supervision));
        std::cout.flush();
    }
    run.Summary();
    return run.m_failed == 0 ? kValidationPassed : kValidationFailed;
}
