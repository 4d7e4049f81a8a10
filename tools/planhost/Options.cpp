#include "Options.h"

#include <cerrno>
#include <cstdlib>

const char* const kUsage =
    "Usage: planhost [options] SCENARIO\n"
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
    "  --report FILE        also write an HTML page of the run to FILE\n"
    "  --repeat N           play the scenario's cycles N times (default 1)\n"
    "  --help               print this help\n"
    "  --version            print planhost's version\n"
    "\n"
    "Exit status: 0 success; 1 the plug-in broke the protocol, or the trace\n"
    "differs from the expected one; 2 bad command line, scenario or library,\n"
    "or a report that cannot be written.\n";

namespace {

bool ParseRepeat(const std::string& text, long long& repeat) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    repeat = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && repeat >= 1;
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
        } else if (arg == "--json") {
            options.m_output = EOutput::Json;
        } else if (arg == "--quiet") {
            options.m_output = EOutput::Quiet;
        } else if ((arg == "--plugin" || arg == "--expect" || arg == "--report" || arg == "--repeat") && !hasValue) {
            error = arg + " needs a value";
            return false;
        } else if (arg == "--plugin") {
            options.m_plugin = argv[++i];
        } else if (arg == "--expect") {
            options.m_output = EOutput::Expect;
            options.m_expectTrace = argv[++i];
        } else if (arg == "--report") {
            options.m_report = argv[++i];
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
    if (options.m_scenario.empty() && !options.m_help && !options.m_version) {
        error = "no scenario given";
        return false;
    }
    return true;
}
