#include "Options.h"

#include <filesystem>
#include <system_error>

#include "Checks.h"
#include "PlayScenario.h"
#include "Suggest.h"

const char* const kUsage =
    "Usage: planhost [options] SCENARIO\n"
    "       planhost --validate [--plugin PATH] [--json] [--timeout S] [--strict]\n"
    "                [--only NAME[,NAME...] | --skip NAME[,NAME...]]\n"
    "       planhost --validate --list [--json]\n"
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
    "  --timeout S          end the run as a breach when one message does not\n"
    "                       return within S seconds (1 to 86400, default 10);\n"
    "                       with --validate, that check fails\n"
    "  --validate           check that the plug-in keeps the protocol: a line per\n"
    "                       check, PASS, FAIL, WARN or SKIP, and the counts; no\n"
    "                       scenario\n"
    "  --strict             with --validate: a robustness check's WARN is a FAIL\n"
    "  --only NAMES         with --validate: run only these checks (comma-separated)\n"
    "  --skip NAMES         with --validate: run every check but these\n"
    "  --list               with --validate: list the checks (name, class, what it\n"
    "                       does) instead of running them\n"
    "  --help               print this help\n"
    "  --version            print planhost's version\n"
    "\n"
    "Exit status: 0 success; 1 the plug-in broke the protocol, failed a check,\n"
    "or the trace differs from the expected one; 2 bad command line, scenario,\n"
    "trace or library, or a record or report file that cannot be written.\n";

namespace {

bool ParseWholeNumber(const std::string& text, long long most, long long& number) {
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > most) return false;
    number = value;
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

// The check names of --only or --skip: a comma-separated list of known ones.
bool TakeCheckNames(const std::string& option, const std::string& value, std::vector<std::string>& names,
                    std::string& error) {
    if (!names.empty()) {
        error = option + " given twice";
        return false;
    }
    std::vector<std::string> known;
    for (const CCheck& check : ValidatorChecks()) known.push_back(check.m_name);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        const std::string name =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (name.empty()) {
            error = option + " needs check names separated by commas, got \"" + value + "\"";
            return false;
        }
        if (FindCheck(name) == nullptr) {
            const std::string closest = ClosestName(name, known);
            error = "unknown check " + name + " for " + option +
                    (closest.empty() ? "" : "; did you mean " + closest + "?") +
                    " (planhost --validate --list names them)";
            return false;
        }
        names.push_back(name);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// --validate plays no scenario and prints its own results.
bool ValidateOptions(const COptions& options, std::string& error) {
    const bool selected = !options.m_onlyChecks.empty() || !options.m_skipChecks.empty();
    if (!options.m_scenario.empty()) {
        error = "--validate takes no scenario, got " + options.m_scenario;
    } else if (options.m_output == EOutput::Quiet || !options.m_expectTrace.empty() ||
               !options.m_recordFile.empty() || !options.m_report.empty() || options.m_repeat != 1) {
        error = "--validate goes with --plugin, --json, --timeout, --strict, --only, --skip and --list only";
    } else if (!options.m_onlyChecks.empty() && !options.m_skipChecks.empty()) {
        error = "--only and --skip cannot be combined";
    } else if (options.m_list && (selected || options.m_strict)) {
        error = "--list goes with --validate, --plugin and --json only";
    }
    return error.empty();
}

// The validator's options without --validate.
bool RefuseValidatorOptions(const COptions& options, std::string& error) {
    const char* option = options.m_list                  ? "--list"
                         : options.m_strict              ? "--strict"
                         : !options.m_onlyChecks.empty() ? "--only"
                         : !options.m_skipChecks.empty() ? "--skip"
                                                         : nullptr;
    if (option != nullptr) error = std::string(option) + " goes with --validate only";
    return option == nullptr;
}

}  // namespace

bool ParseOptions(int argc, char** argv, COptions& options, std::string& error) {
    bool pluginGiven = false;
    bool expectGiven = false;
    bool recordGiven = false;
    bool reportGiven = false;
    bool timeoutGiven = false;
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
        } else if (arg == "--list") {
            options.m_list = true;
        } else if (arg == "--strict") {
            options.m_strict = true;
        } else if (arg == "--json" || arg == "--quiet") {
            if (outputOption != nullptr && arg != outputOption) {
                error = std::string(outputOption) + " and " + arg + " cannot be combined";
                return false;
            }
            outputOption = argv[i];
            options.m_output = arg == "--json" ? EOutput::Json : EOutput::Quiet;
        } else if ((arg == "--plugin" || arg == "--expect" || arg == "--record" || arg == "--report" ||
                    arg == "--repeat" || arg == "--timeout" || arg == "--only" || arg == "--skip") &&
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
        } else if (arg == "--only") {
            if (!TakeCheckNames(arg, argv[++i], options.m_onlyChecks, error)) return false;
        } else if (arg == "--skip") {
            if (!TakeCheckNames(arg, argv[++i], options.m_skipChecks, error)) return false;
        } else if (arg == "--repeat") {
            if (!ParseWholeNumber(argv[++i], kMaxRepeat, options.m_repeat)) {
                error = std::string("--repeat needs a whole number from 1 to ") + std::to_string(kMaxRepeat) +
                        ", got \"" + argv[i] + "\"";
                return false;
            }
        } else if (arg == "--timeout") {
            if (timeoutGiven) {
                error = arg + " given twice";
                return false;
            }
            timeoutGiven = true;
            if (!ParseWholeNumber(argv[++i], kMaxTimeoutSeconds, options.m_timeoutSeconds)) {
                error = std::string("--timeout needs a whole number of seconds from 1 to ") +
                        std::to_string(kMaxTimeoutSeconds) + ", got \"" + argv[i] + "\"";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            const std::string closest =
                ClosestName(arg, {"--plugin", "--json", "--quiet", "--expect", "--record", "--report", "--repeat",
                                  "--timeout", "--validate", "--strict", "--only", "--skip", "--list", "--help",
                                  "--version"});
            error = "unknown option " + arg + (closest.empty() ? "" : "; did you mean " + closest + "?");
            return false;
        } else if (!options.m_scenario.empty()) {
            error = "more than one scenario: " + options.m_scenario + " and " + arg;
            return false;
        } else {
            options.m_scenario = arg;
        }
    }
    if (options.m_validate) return ValidateOptions(options, error);
    if (!RefuseValidatorOptions(options, error)) return false;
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
