#include "Options.h"

#include <cerrno>
#include <cstdlib>

const char* const kUsage =
    "Usage: planhost [options] SCENARIO\n"
    "       planhost --validate [--plugin PATH] [--json]\n"
    "Plays a scenario (a JSON file) against a skillplanner plug-in library, as\n"
    "the game host would, and prints every message, request and notification.\n"
    "\n"
    "Options:\n"
    "  --plugin PATH        the plug-in library to load (default: the one beside\n"
    "                       planhost)\n"
    "  --json               print the events as JSON lines\n"
    "  --quiet              print only the host's final plan\n"
    "  --expect TRACE       compare the events with a recorded --json trace; print\n"
    "                       the first difference and exit 1 if they differ\n"
    "  --repeat N           play the scenario's cycles N times (default 1)\n"
    "  --validate           check that the plug-in keeps the protocol: a line per\n"
    "                       check, PASS or FAIL, and the counts; no scenario\n"
    "  --help               print this help\n"
    "  --version            print planhost's version\n"
    "\n"
    "Exit status: 0 success; 1 the plug-in broke the protocol, failed a check,\n"
    "or the trace differs from the expected one; 2 bad command line, scenario or\n"
    "library.\n";

namespace {

bool ParseRepeat(const std::string& text, long long& repeat) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    repeat = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && repeat >= 1;
}

// --validate plays no scenario and prints its own results.
bool ValidateOptions(const COptions& options, std::string& error) {
    if (!options.m_scenario.empty()) {
        error = "--validate takes no scenario, got " + options.m_scenario;
    } else if (options.m_output == EOutput::Quiet || options.m_output == EOutput::Expect || options.m_repeat != 1) {
        error = "--validate goes with --plugin and --json only";
    }
    return error.empty();
}

}  // namespace

bool ParseOptions(int argc, char** argv, COptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.m_help = true;
        } else if (arg == "--version") {
            options.m_version = true;
        } else if (arg == "--validate") {
            options.m_validate = true;
        } else if (arg == "--json") {
            options.m_output = EOutput::Json;
        } else if (arg == "--quiet") {
            options.m_output = EOutput::Quiet;
        } else if ((arg == "--plugin" || arg == "--expect" || arg == "--repeat") && !hasValue) {
            error = arg + " needs a value";
            return false;
        } else if (arg == "--plugin") {
            options.m_plugin = argv[++i];
        } else if (arg == "--expect") {
            options.m_output = EOutput::Expect;
            options.m_expectTrace = argv[++i];
        } else if (arg == "--repeat") {
            if (!ParseRepeat(argv[++i], options.m_repeat)) {
                error = std::string("--repeat needs a whole number of at least 1, got \"") + argv[i] + "\"";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (!options.m_scenario.empty()) {
            error = "more than one scenario: " + options.m_scenario + " and " + arg;
            return false;
        } else {
            options.m_scenario = arg;
        }
    }
    if (options.m_validate) return ValidateOptions(options, error);
    if (options.m_scenario.empty() && !options.m_help && !options.m_version) {
        error = "no scenario given";
        return false;
    }
    return true;
}
