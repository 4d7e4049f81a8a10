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
    const char* m_check = nullptr;  // the one running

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

CRun g_run;

// A crash or a hang where checks share the process: the check it happened
// in fails, the run ends with the count so far.
void EndOfRun(const std::string& what) {
    g_run.Result(g_run.m_check, {false, what + "; the run stops here"});
    g_run.Summary();
}

}  // namespace

int Validate(const std::string& pluginPath, bool json) {
    {
        std::string error;
        if (!CPluginLibrary::Open(pluginPath, error)) {
            std::cerr << "planhost: " << error << '\n';
            return kExitBadInput;
        }
    }
    g_run.m_json = json;
    for (const CCheck& check : ValidatorChecks()) {
        g_run.m_check = check.m_name;
        g_run.Result(check.m_name, RunCheck(check, pluginPath, EndOfRun));
        std::cout.flush();
    }
    g_run.Summary();
    return g_run.m_failed == 0 ? kExitOk : kExitBroken;
}
