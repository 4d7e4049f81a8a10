#include "validator/Validate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "hostkit/CPluginLost.h"
#include "supervisor/CPlayerProcess.h"
#include "validator/Checks.h"
#include "validator/RunCheck.h"

namespace {

// Reports hold bytes of the plug-in's texts: shown as \xNN, so that every
// line is plain ASCII.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Through unsigned char, since a negative char would print as FFFFFFE9 and not E9. A line
        // feed becomes \x0A, so a result stays on one line; a backslash in the text passes
        // unchanged.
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

// The values index m_counts, kWords and kJsonWords, so the order here and in those tables must
// stay the same.
enum class EVerdict { kPass, kFail, kWarn, kSkip };

// A check's outcome under its class: a robustness check's fault is a
// warning unless the run is strict.
EVerdict VerdictOf(const CCheck& check, const CCheckOutcome& outcome, bool strict) {
    if (outcome.m_passed) return EVerdict::kPass;
    // A skip stays a skip in a strict run too, and does not touch the exit status.
    if (outcome.m_skipped) return EVerdict::kSkip;
    return check.m_class == ECheckClass::kRobustness && !strict ? EVerdict::kWarn : EVerdict::kFail;
}

struct CRun {
    bool m_json = false;
    bool m_strict = false;
    int m_counts[4] = {0, 0, 0, 0};  // by EVerdict

    int Count(EVerdict verdict) const { return m_counts[static_cast<int>(verdict)]; }

    void Result(const CCheck& check, const CCheckOutcome& outcome) {
        static const char* const kWords[] = {"PASS", "FAIL", "WARN", "SKIP"};
        static const char* const kJsonWords[] = {"pass", "fail", "warn", "skip"};
        const EVerdict verdict = VerdictOf(check, outcome, m_strict);
        const int index = static_cast<int>(verdict);
        ++m_counts[index];
        // Escaped before the JSON is built as well: dump() throws on text that is not valid UTF-8,
        // which a plug-in's bytes may be.
        const std::string what = Printable(outcome.m_what);
        if (m_json) {
            nlohmann::json line = {{"check", check.m_name},
                                   {"class", CheckClassName(check.m_class)},
                                   {"result", kJsonWords[index]}};
            // A pass carries null, so the key is there in every line.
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

// Only whether the library loads: a crash while it does is left to the
// checks, each of which then fails with it. False, with why, for a library
// that does not load.
bool Loads(const std::string& pluginPath, const CSupervision& supervision, std::string& why) {
    CPlayerProcess player(supervision, false);
    try {
        if (!player.Start(pluginPath, why)) return false;
        player.Finish();
    } catch (const CPluginLost&) {
    }
    return true;
}

// How long a later check waits in a message the plug-in hung in before:
// enough for a step that merely runs long (a step a game times takes well
// under it), short enough that a plug-in that hangs in every check is found
// in seconds, not in a full timeout per check.
constexpr std::chrono::milliseconds kHungAgainTimeout{250};

// The first hang of the run, so that later checks do not each wait the full
// timeout in the same message. A hang that only warned (a robustness check)
// shortens only the checks it could only warn in as well: the first
// protocol check that hangs there still waits the full timeout, and fails.
class CHangSeen {
public:
    CSupervision For(const CCheck& check, bool strict, const CSupervision& supervision) const {
        CSupervision shortened = supervision;
        const bool onlyWarns = check.m_class == ECheckClass::kRobustness && !strict;
        if (m_message != 0 && (m_failed || onlyWarns)) {
            shortened.m_hungMessage = m_message;
            shortened.m_hungTimeout = std::min(kHungAgainTimeout, supervision.m_timeout);
        }
        return shortened;
    }
    void Saw(const CCheck& check, const CChildOutcome& child, bool failed) {
        if (child.m_end != EChildEnd::kHung || child.m_phase != ESessionPhase::kRunning) return;
        if (m_message == 0) {
            m_message = child.m_message;
            m_check = check.m_name;
        }
        m_failed = m_failed || failed;
    }
    // A check cut short in the message that hung before: not judged.
    CCheckOutcome Skipped(const std::string& what) const {
        return CheckSkipped("not judged: " + what + " (in " + m_check + ")");
    }

private:
    std::int32_t m_message = 0;
    std::string m_check;
    bool m_failed = false;
};

bool Listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

int Validate(const std::string& pluginPath, const CValidateOptions& options, const CSupervision& supervision) {
    std::string why;
    if (!Loads(pluginPath, supervision, why)) {
        std::cerr << "planhost: " << why << '\n';
        return kExitBadInput;
    }
    CRun run;
    run.m_json = options.m_json;
    run.m_strict = options.m_strict;
    CHangSeen hangs;
    for (const CCheck& check : ValidatorChecks()) {
        if (!options.m_only.empty() && !Listed(options.m_only, check.m_name)) continue;
        if (Listed(options.m_skip, check.m_name)) continue;
        const CSupervision forCheck = hangs.For(check, options.m_strict, supervision);
        CChildOutcome child;
        CCheckOutcome outcome = RunCheck(check, pluginPath, forCheck, child);
        if (child.m_end == EChildEnd::kHungAgain) outcome = hangs.Skipped(outcome.m_what);
        hangs.Saw(check, child, VerdictOf(check, outcome, options.m_strict) == EVerdict::kFail);
        run.Result(check, outcome);
        std::cout.flush();
    }
    run.Summary();
    return run.Count(EVerdict::kFail) == 0 ? kExitOk : kExitBroken;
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
        // Pads to columns: with a longest name of 20, a name of 14 gets 8 spaces. The sizes are
        // unsigned, so a class name must not be longer than 12 characters, or the subtraction
        // wraps round to a huge count.
        std::cout << name << std::string(width + 2 - name.size(), ' ') << className
                  << std::string(12 - className.size(), ' ') << check.m_description << '\n';
    }
    std::cout.flush();
}
