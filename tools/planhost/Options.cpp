#include "Options.h"

#include <filesystem>
#include <system_error>

#include "PlayScenario.h"
#include "Suggest.h"

const char* const kUsage =
    "Usage: planhost [options] SCENARIO\n"
    "       planhost --validate [--plugin PATH] [--json]\n"
    "       planhost --replay RECORDING [--plugin PATH]\n"
    "Plays a scenario (a JSON file) against a skillplanner plug-in library, as\n"
    "the game host would, and prints every message, request and notification.\n"
    "\n"
    "Options:\n"
    "  --plugin PATH        the plug-in library to load (default: the one beside\n"
    "                       planhost, else the installed one); a bare file name\n"
    "                       is looked for in the working directory\n"
    "  --json               print the events as JSON lines\n"
    "  --quiet              print only the host's final plan (and any problem)\n"
    "  --expect TRACE       compare the events with a recorded --json trace, byte\n"
    "                       for byte, whatever is printed; report the first\n"
    "                       difference and exit 1 if they differ\n"
    "  --record FILE        write the --json trace to FILE, whatever is printed\n"
    "  --report FILE        also write an HTML page of the run to FILE\n"
    "  --repeat N           play the scenario's cycles N times (1 to 1000000000,\n"
    "                       default 1)\n"
    "  --validate           check that the plug-in keeps the protocol: a line per\n"
    "                       check, PASS or FAIL, and the counts; no scenario\n"
    "  --replay RECORDING   play a recording of skillplanner-layer against the\n"
    "                       plug-in (default: the one it was recorded with) and\n"
    "                       compare the plug-in's side with it; exit 1 at the\n"
    "                       first difference\n"
    "  --help               print this help\n"
    "  --version            print planhost's version\n"
    "\n"
    "Exit status: 0 success; 1 the plug-in broke the protocol, failed a check,\n"
    "or the trace differs from the expected one; 2 bad command line, scenario,\n"
    "trace or library, or a record or report file that cannot be written.\n";

namespace {

bool ParseRepeat(const std::string& text, long long& repeat) {
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxRepeat) return false;
    repeat = value;
    return true;
}

// Stores the value of an option that takes a path; refuses an empty one and
// a second one.
bool TakePath(const std::string& option, const char* value, std::string& target, bool& given, std::string& error) {
    if (given) {
        error = option + " given twice";
        return false;
    }
    if (*value == '\0') {
        error = option + " needs a path, got an empty one";
        return false;
    }
    target = value;
    given = true;
    return true;
}

// --validate plays no scenario and prints its own results.
bool ValidateOptions(const COptions& options, std::string& error) {
    if (!options.m_scenario.empty()) {
        error = "--validate takes no scenario, got " + options.m_scenario;
    } else if (options.m_output == EOutput::Quiet || !options.m_expectTrace.empty() ||
               !options.m_recordFile.empty() || !options.m_report.empty() || options.m_repeat != 1) {
        error = "--validate goes with --plugin and --json only";
    }
    return error.empty();
}

// --replay plays the recording, not a scenario, and prints only the result.
bool ReplayOptions(const COptions& options, std::string& error) {
    if (!options.m_scenario.empty()) {
        error = "--replay takes no scenario, got " + options.m_scenario;
    } else if (options.m_validate || options.m_output != EOutput::Text || !options.m_expectTrace.empty() ||
               !options.m_recordFile.empty() || !options.m_report.empty() || options.m_repeat != 1) {
        error = "--replay goes with --plugin only";
    }
    return error.empty();
}

}  // namespace

bool ParseOptions(int argc, char** argv, COptions& options, std::string& error) {
    bool pluginGiven = false;
    bool expectGiven = false;
    bool recordGiven = false;
    bool reportGiven = false;
    bool replayGiven = false;
    const char* outputOption = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.m_help = true;
        } else if (arg == "--version") {
            options.m_version = true;
        } else if (arg == "--validate") {
            options.m_validate = true;
        } else if (arg == "--json" || arg == "--quiet") {
            if (outputOption != nullptr && arg != outputOption) {
                error = std::string(outputOption) + " and " + arg + " cannot be combined";
                return false;
            }
            outputOption = argv[i];
            options.m_output = arg == "--json" ? EOutput::Json : EOutput::Quiet;
        } else if ((arg == "--plugin" || arg == "--expect" || arg == "--record" || arg == "--report" ||
                    arg == "--repeat" || arg == "--replay") &&
                   !hasValue) {
            error = arg + " needs a value";
            return false;
        } else if (arg == "--plugin") {
            if (!TakePath(arg, argv[++i], options.m_plugin, pluginGiven, error)) return false;
        } else if (arg == "--expect") {
            if (!TakePath(arg, argv[++i], options.m_expectTrace, expectGiven, error)) return false;
        } else if (arg == "--record") {
            if (!TakePath(arg, argv[++i], options.m_recordFile, recordGiven, error)) return false;
        } else if (arg == "--report") {
            if (!TakePath(arg, argv[++i], options.m_report, reportGiven, error)) return false;
        } else if (arg == "--replay") {
            if (!TakePath(arg, argv[++i], options.m_replay, replayGiven, error)) return false;
        } else if (arg == "--repeat") {
            if (!ParseRepeat(argv[++i], options.m_repeat)) {
                error = std::string("--repeat needs a whole number from 1 to ") + std::to_string(kMaxRepeat) +
                        ", got \"" + argv[i] + "\"";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            const std::string closest =
                ClosestName(arg, {"--plugin", "--json", "--quiet", "--expect", "--record", "--report", "--repeat",
                                  "--replay", "--validate", "--help", "--version"});
            error = "unknown option " + arg + (closest.empty() ? "" : "; did you mean " + closest + "?");
            return false;
        } else if (!options.m_scenario.empty()) {
            error = "more than one scenario: " + options.m_scenario + " and " + arg;
            return false;
        } else {
            options.m_scenario = arg;
        }
    }
    if (replayGiven) return ReplayOptions(options, error);
    if (options.m_validate) return ValidateOptions(options, error);
    if (options.m_scenario.empty() && !options.m_help && !options.m_version) {
        error = "no scenario given";
        return false;
    }
    return true;
}

std::string PluginFilePath(const std::string& option) {
#if defined(_WIN32)
    const bool bare = option.find_first_of("/\\:") == std::string::npos;
#else
    const bool bare = option.find('/') == std::string::npos;
#endif
    if (!bare) return option;
    // Absolute: Windows' loader searches its path list even for ".\\name".
    std::error_code code;
    const std::filesystem::path here = std::filesystem::current_path(code);
    return code ? option : (here / option).string();
}
