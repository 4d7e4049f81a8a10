#include "Validate.h"

#include <algorithm>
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

enum class EVerdict { kPass, kFail, kWarn, kSkip };

// A check's outcome under its class: a robustness check's fault is a
// warning unless the run is strict.
EVerdict VerdictOf(const CCheck& check, const CCheckOutcome& outcome, bool strict) {
    if (outcome.m_passed) return EVerdict::kPass;
    if (outcome.m_skipped) return EVerdict::kSkip;
    return check.m_class == ECheckClass::kRobustness && !strict ? EVerdict::kWarn : EVerdict::kFail;
}

struct CRun {
    bool m_json = false;
    bool m_strict = false;
    int m_counts[4] = {0, 0, 0, 0};   // by EVerdict
    const CCheck* m_check = nullptr;  // the one running

    int Count(EVerdict verdict) const { return m_counts[static_cast<int>(verdict)]; }

    void Result(const CCheck& check, const CCheckOutcome& outcome) {
        static const char* const kWords[] = {"PASS", "FAIL", "WARN", "SKIP"};
        static const char* const kJsonWords[] = {"pass", "fail", "warn", "skip"};
        const EVerdict verdict = VerdictOf(check, outcome, m_strict);
        const int index = static_cast<int>(verdict);
        ++m_counts[index];
        const std::string what = Printable(outcome.m_what);
        if (m_json) {
            nlohmann::json line = {{"check", check.m_name},
                                   {"class", CheckClassName(check.m_class)},
                                   {"result", kJsonWords[index]}};
            line["what"] = verdict == EVerdict::kPass ? nlohmann::json() : nlohmann::json(what);
            std::cout << line.dump() << '\n';
        } else if (verdict == EVerdict::kPass) {
            std::cout << "PASS " << check.m_name << '\n';
        } else {
            std::cout << kWords[index] << ' ' << check.m_name << ": " << what << '\n';
        }
    }

    void Summary() {
        const int passed = Count(EVerdict::kPass);
        const int failed = Count(EVerdict::kFail);
        const int warnings = Count(EVerdict::kWarn);
        const int skipped = Count(EVerdict::kSkip);
        if (m_json) {
            std::cout << nlohmann::json{{"passed", passed},
                                        {"failed", failed},
                                        {"warnings", warnings},
                                        {"skipped", skipped}}
                             .dump()
                      << '\n';
        } else {
            // The warnings and skips only when there are some; the first two
            // always, for readers that look for them.
            std::cout << passed << " passed, " << failed << " failed";
            if (warnings != 0) std::cout << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
            if (skipped != 0) std::cout << ", " << skipped << " skipped";
            std::cout << '\n';
        }
        std::cout.flush();
    }
};

CRun g_run;

// A crash or a hang where checks share the process: the check it happened
// in fails whatever its class, since the checks after it cannot run, and the
// run ends with the count so far.
void EndOfRun(const std::string& what) {
    g_run.m_strict = true;
    g_run.Result(*g_run.m_check, {false, what + "; the run stops here"});
    g_run.Summary();
}

bool Listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

int Validate(const std::string& pluginPath, const CValidateOptions& options) {
    {
        std::string error;
        if (!CPluginLibrary::Open(pluginPath, error)) {
            std::cerr << "planhost: " << error << '\n';
            return kExitBadInput;
        }
    }
    g_run.m_json = options.m_json;
    g_run.m_strict = options.m_strict;
    for (const CCheck& check : ValidatorChecks()) {
        if (!options.m_only.empty() && !Listed(options.m_only, check.m_name)) continue;
        if (Listed(options.m_skip, check.m_name)) continue;
        g_run.m_check = &check;
        g_run.Result(check, RunCheck(check, pluginPath, EndOfRun));
        std::cout.flush();
    }
    g_run.Summary();
    return g_run.Count(EVerdict::kFail) == 0 ? kExitOk : kExitBroken;
}

void ListChecks(bool json) {
    std::size_t width = 0;
    for (const CCheck& check : ValidatorChecks()) width = std::max(width, std::string(check.m_name).size());
    for (const CCheck& check : ValidatorChecks()) {
        if (json) {
            std::cout << nlohmann::json{{"check", check.m_name},
                                        {"class", CheckClassName(check.m_class)},
                                        {"description", check.m_description}}
                             .dump()
                      << '\n';
            continue;
        }
        const std::string name = check.m_name;
        const std::string className = CheckClassName(check.m_class);
        std::cout << name << std::string(width + 2 - name.size(), ' ') << className
                  << std::string(12 - className.size(), ' ') << check.m_description << '\n';
    }
    std::cout.flush();
}
