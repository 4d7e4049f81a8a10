/*
 * Turns the command line into COptions and builds the usage text from the same rows. ParseOptions
 * first walks the arguments, storing each value through its row's m_store and refusing repeats;
 * only then does it settle the mode and check combinations, since the mode may be named after the
 * options it allows. An option's stored path or list is never empty, so the later checks read an
 * empty member as an option not given.
 */
#include "planhost/Options.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "planhost/PlayScenario.h"
#include "planhost/Suggest.h"
#include "validator/Checks.h"

namespace {

// The modes planhost runs in, as bits: an option names every mode that
// takes it, and is refused in the others.
enum : unsigned {
    kPlayMode = 1u << 0,      // a scenario is played (the default)
    kValidateMode = 1u << 1,  // --validate
    kReplayMode = 1u << 2,    // --replay
    kDumpMode = 1u << 3,      // --dump
    // All bits set, so the mask test passes in whichever mode runs. ModeSynopsis also compares
    // with this exact value to leave such options out of the per-mode lines.
    kEveryMode = ~0u,
};

// m_value steers the parser: when it is set, the next argument is consumed and passed to m_store,
// otherwise m_store gets null. The switches' lambdas return the true they assign, which tells
// ParseOptions to go on.
struct COptionRow {
    const char* m_name;   // "--repeat"
    const char* m_value;  // the value's name in the usage ("N"); null for a switch
    const char* m_help;   // the usage's lines for it, separated by "\n"
    unsigned m_modes;     // the modes that take it
    // Stores the option into options (value is null for a switch); false
    // with the reason in error.
    bool (*m_store)(COptions& options, const char* value, std::string& error);
};

// Accepts plain digits from 1 to most and leaves number untouched on failure. Signs, spaces and
// suffixes such as "5s" are refused; leading zeros pass, "007" giving 7.
bool ParseWholeNumber(const std::string& text, long long most, long long& number) {
    // Ten digits are enough for kMaxRepeat, 1000000000, and the largest value they can spell,
    // 9999999999, fits a long long, so the loop below cannot overflow. Leading zeros count towards
    // the ten.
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

// The empty string is refused because COptions uses it for an option not given: an empty --replay
// would otherwise pass for playing a scenario.
bool StorePath(const char* option, const char* value, std::string& target, std::string& error) {
    if (*value == '\0') {
        error = std::string(option) + " needs a path, got an empty one";
        return false;
    }
    target = value;
    return true;
}

bool StoreRepeat(COptions& options, const char* value, std::string& error) {
    if (ParseWholeNumber(value, kMaxRepeat, options.m_repeat)) return true;
    error = std::string("--repeat needs a whole number from 1 to ") + std::to_string(kMaxRepeat) + ", got \"" +
            value + "\"";
    return false;
}

bool StoreTimeout(COptions& options, const char* value, std::string& error) {
    if (ParseWholeNumber(value, kMaxTimeoutSeconds, options.m_timeoutSeconds)) return true;
    error = std::string("--timeout needs a whole number of seconds from 1 to ") + std::to_string(kMaxTimeoutSeconds) +
            ", got \"" + value + "\"";
    return false;
}

// The check names of --only or --skip: a comma-separated list of known ones.
bool StoreCheckNames(const char* option, const std::string& value, std::vector<std::string>& names,
                     std::string& error) {
    std::vector<std::string> known;
    for (const CCheck& check : ValidatorChecks()) known.push_back(check.m_name);
    std::size_t start = 0;
    for (;;) {
        // Each round takes the piece from start up to the next comma, or to the end: "a,b" gives
        // "a", moves start to 2, then gives "b" and returns. Spaces are not trimmed, so "a, b"
        // looks up " b".
        const std::size_t comma = value.find(',', start);
        const std::string name = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Catches an empty value, a doubled comma and a comma at either end. An accepted list
        // therefore holds at least one name, which is how ParseOptions sees that --only or --skip
        // was given.
        if (name.empty()) {
            error = std::string(option) + " needs check names separated by commas, got \"" + value + "\"";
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
        // After a trailing comma start equals value.size(), where substr gives an empty string
        // instead of throwing, so the next round refuses the list.
        start = comma + 1;
    }
}

// --json and --quiet are each given once; given both, they clash.
bool StoreOutput(COptions& options, EOutput output, std::string& error) {
    if (options.m_output != EOutput::kText) {
        error = "--json and --quiet cannot be combined";
        return false;
    }
    options.m_output = output;
    return true;
}

// Every option, in the order of the usage text.
const std::vector<COptionRow> kOptions = {
    {"--plugin", "PATH",
     "the plug-in library to load (default: the one beside\nplanhost, else the installed one); a bare file name\n"
     "is looked for in the working directory",
     kPlayMode | kValidateMode | kReplayMode,
     [](COptions& o, const char* v, std::string& e) { return StorePath("--plugin", v, o.m_plugin, e); }},
    {"--json", nullptr, "print the events as JSON lines", kPlayMode | kValidateMode,
     [](COptions& o, const char*, std::string& e) { return StoreOutput(o, EOutput::kJson, e); }},
    {"--quiet", nullptr, "print only the host's final plan (and any problem)", kPlayMode,
     [](COptions& o, const char*, std::string& e) { return StoreOutput(o, EOutput::kQuiet, e); }},
    {"--expect", "TRACE",
     "compare the events with a recorded --json trace, byte\nfor byte, whatever is printed; report the first\n"
     "difference and exit 1 if they differ",
     kPlayMode, [](COptions& o, const char* v, std::string& e) { return StorePath("--expect", v, o.m_expectTrace, e); }},
    {"--record", "FILE", "write the --json trace to FILE, whatever is printed;\nFILE is replaced only by a run that ends",
     kPlayMode, [](COptions& o, const char* v, std::string& e) { return StorePath("--record", v, o.m_recordFile, e); }},
    {"--report", "FILE", "also write an HTML page of the run (with --replay: of\nthe recorded session) to FILE",
     kPlayMode | kReplayMode,
     [](COptions& o, const char* v, std::string& e) { return StorePath("--report", v, o.m_report, e); }},
    {"--repeat", "N", "play the scenario's cycles N times (1 to 1000000000,\ndefault 1)", kPlayMode, StoreRepeat},
    {"--in-process", nullptr,
     "run the plug-in in planhost's own process, for a\ndebugger: no child, no timeout; every verdict line\n"
     "says \"in-process: not a verdict\" and the exit status\nis 2",
     kPlayMode, [](COptions& o, const char*, std::string&) { return o.m_inProcess = true; }},
    {"--timeout", "S",
     "end the run as a breach when one message does not\nreturn within S seconds (1 to 86400, default 10);\n"
     "with --validate, that check fails",
     kPlayMode | kValidateMode | kReplayMode, StoreTimeout},
    {"--validate", nullptr,
     "check that the plug-in keeps the protocol: a line per\ncheck, PASS, FAIL, WARN or SKIP, and the counts; no\n"
     "scenario",
     kValidateMode, [](COptions& o, const char*, std::string&) { return o.m_validate = true; }},
    {"--strict", nullptr, "with --validate: a robustness check's WARN is a FAIL", kValidateMode,
     [](COptions& o, const char*, std::string&) { return o.m_strict = true; }},
    {"--only", "NAMES", "with --validate: run only these checks (comma-separated)", kValidateMode,
     [](COptions& o, const char* v, std::string& e) { return StoreCheckNames("--only", v, o.m_onlyChecks, e); }},
    {"--skip", "NAMES", "with --validate: run every check but these", kValidateMode,
     [](COptions& o, const char* v, std::string& e) { return StoreCheckNames("--skip", v, o.m_skipChecks, e); }},
    {"--list", nullptr, "with --validate: list the checks (name, class, what it\ndoes) instead of running them",
     kValidateMode, [](COptions& o, const char*, std::string&) { return o.m_list = true; }},
    {"--replay", "RECORDING",
     "play a recording of skillplanner-layer against the\nplug-in it names (or --plugin) and compare its side\n"
     "byte for byte; no scenario",
     kReplayMode, [](COptions& o, const char* v, std::string& e) { return StorePath("--replay", v, o.m_replay, e); }},
    {"--count-differences", nullptr,
     "with --replay: after the first difference, go on and\nsay how many further messages differ",
     kReplayMode, [](COptions& o, const char*, std::string&) { return o.m_countDifferences = true; }},
    {"--dump", "RECORDING",
     "print a recording of skillplanner-layer as JSON lines,\none per message, every value readable; no plug-in",
     kDumpMode, [](COptions& o, const char* v, std::string& e) { return StorePath("--dump", v, o.m_dump, e); }},
    {"--help", nullptr, "print this help (also -h)", kEveryMode,
     [](COptions& o, const char*, std::string&) { return o.m_help = true; }},
    {"--version", nullptr, "print planhost's version", kEveryMode,
     [](COptions& o, const char*, std::string&) { return o.m_version = true; }},
};

// The whole argument must equal a row's name, so "--repeat=3" is not found. The pointer goes into
// kOptions, which is const and never resized; ParseOptions relies on that to tell repeats by
// comparing pointers.
const COptionRow* FindOption(const std::string& name) {
    for (const COptionRow& row : kOptions) {
        if (name == row.m_name) return &row;
    }
    return nullptr;
}

std::string UnknownOption(const std::string& arg) {
    std::vector<const char*> names;
    for (const COptionRow& row : kOptions) names.push_back(row.m_name);
    const std::string closest = ClosestName(arg, names);
    return "unknown option " + arg + (closest.empty() ? "" : "; did you mean " + closest + "?");
}

std::string ModeName(unsigned mode) {
    return mode == kValidateMode ? "--validate"
           : mode == kReplayMode ? "--replay"
           : mode == kDumpMode   ? "--dump"
                                 : "playing a scenario";
}

std::string Synopsis(const COptionRow& row) {
    return std::string(row.m_name) + (row.m_value != nullptr ? std::string(" ") + row.m_value : "");
}

}  // namespace

// "planhost --validate [--plugin PATH] ...": the options a mode takes, its
// own option first, wrapped to fit 80 columns.
std::string ModeSynopsis(unsigned mode, const char* lead) {
    // Sixteen columns is the width of "planhost " with the seven spaces before it, so wrapped
    // lines start under the lead option.
    const std::string indent(16, ' ');
    std::string text = "       planhost " + Synopsis(*FindOption(lead));
    std::size_t lineStart = 0;
    for (const COptionRow& row : kOptions) {
        if ((row.m_modes & mode) == 0 || row.m_modes == kEveryMode || std::string(row.m_name) == lead) continue;
        const std::string item = "[" + Synopsis(row) + "]";
        // The line so far, a space and the item may fill 79 columns. For --validate the line is 76
        // wide after [--strict]; [--only NAMES] would bring it to 76 + 1 + 14 = 91, so it goes to
        // the next line.
        if (text.size() - lineStart + 1 + item.size() > 79) {
            text += "\n" + indent;
            // Points at the first column of the new line, so that the indent counts towards its
            // width.
            lineStart = text.size() - indent.size();
        } else {
            text += ' ';
        }
        text += item;
    }
    return text + "\n";
}

std::string Usage() {
    std::string usage = "Usage: planhost [options] SCENARIO\n" + ModeSynopsis(kValidateMode, "--validate") +
                        ModeSynopsis(kReplayMode, "--replay") + ModeSynopsis(kDumpMode, "--dump");
    usage +=
        "Plays a scenario (a JSON file) against a skillplanner plug-in library, as\n"
        "the game host would, and prints every message, request and notification.\n"
        "\nOptions:\n";
    const std::string indent(23, ' ');
    for (const COptionRow& row : kOptions) {
        std::string first = "  " + Synopsis(row);
        // Pads the name to the help column at 23: "--dump RECORDING" with its two leading spaces
        // is 18 characters and gets five more. The maximum keeps a longer name whole, which a
        // plain resize to 23 would cut, and leaves one space before its help.
        first.resize(std::max<std::size_t>(first.size() + 1, indent.size()), ' ');
        usage += first;
        for (const char* c = row.m_help; *c != '\0'; ++c) usage += *c == '\n' ? "\n" + indent : std::string(1, *c);
        usage += '\n';
    }
    usage +=
        "\nExit status: 0 success; 1 the plug-in broke the protocol, failed a check,\n"
        "crashed or hung, or the trace or replay differs from the recorded one; 2 bad\n"
        "command line, scenario, trace, recording or library, or a record or report\n"
        "file that cannot be written.\n";
    return usage;
}

bool ParseOptions(int argc, char** argv, COptions& options, std::string& error) {
    std::vector<const COptionRow*> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" is taken as a scenario path. An empty argument also lands there, but leaves
        // m_scenario empty, so playing still ends in "no scenario given".
        if (arg.size() > 1 && arg[0] == '-') {
            // Both spellings share one row, so "-h --help" counts as given twice.
            const COptionRow* row = FindOption(arg == "-h" ? "--help" : arg);
            if (row == nullptr) {
                error = UnknownOption(arg);
                return false;
            }
            if (std::find(given.begin(), given.end(), row) != given.end()) {
                error = std::string(row->m_name) + " given twice";
                return false;
            }
            given.push_back(row);
            // Tested before argv[++i] below steps onto the value. The next argument is taken as
            // the value even when it begins with "-": "--record --json" names a file "--json".
            if (row->m_value != nullptr && i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            if (!row->m_store(options, row->m_value != nullptr ? argv[++i] : nullptr, error)) return false;
        } else if (!options.m_scenario.empty()) {
            error = "more than one scenario: " + options.m_scenario + " and " + arg;
            return false;
        } else {
            options.m_scenario = arg;
        }
    }
    // Help and version skip the checks on combinations, but not the errors of the loop above:
    // "--help --bogus" is still refused.
    if (options.m_help || options.m_version) return true;
    if (options.m_validate + !options.m_replay.empty() + !options.m_dump.empty() > 1) {
        error = "--validate, --replay and --dump cannot be combined";
        return false;
    }
    // At most one of the three is set here, so the order of the tests does not matter.
    const unsigned mode = options.m_validate         ? kValidateMode
                          : !options.m_replay.empty() ? kReplayMode
                          : !options.m_dump.empty()   ? kDumpMode
                                                      : kPlayMode;
    // This waits for the end of the loop because the mode may come last: "--strict --validate" is
    // accepted, while "--strict run.json" is refused here.
    for (const COptionRow* row : given) {
        if ((row->m_modes & mode) == 0) {
            error = std::string(row->m_name) + " does not apply to " + ModeName(mode);
            return false;
        }
    }
    if (mode != kPlayMode && !options.m_scenario.empty()) {
        error = ModeName(mode) + " takes no scenario, got " + options.m_scenario;
        return false;
    }
    // Each list is empty unless its option was given, and the mode test above has already limited
    // both to --validate.
    if (!options.m_onlyChecks.empty() && !options.m_skipChecks.empty()) {
        error = "--only and --skip cannot be combined";
        return false;
    }
    if (options.m_list && (!options.m_onlyChecks.empty() || !options.m_skipChecks.empty() || options.m_strict)) {
        error = "--list goes with --validate, --plugin and --json only";
        return false;
    }
    if (mode == kPlayMode && options.m_scenario.empty()) {
        error = "no scenario given";
        return false;
    }
    return true;
}

std::string PluginFilePath(const std::string& option) {
#if defined(_WIN32)
    // The colon covers a drive prefix: "C:plugin.dll" is not bare and stays as it is.
    const bool bare = option.find_first_of("/\\:") == std::string::npos;
#else
    const bool bare = option.find('/') == std::string::npos;
#endif
    if (!bare) return option;
    // Absolute: Windows' loader searches its path list even for ".\\name".
    std::error_code code;
    const std::filesystem::path here = std::filesystem::current_path(code);
    // With /work as the working directory "plugin.so" becomes "/work/plugin.so"; when that
    // directory cannot be told, the name is returned unchanged.
    return code ? option : (here / option).string();
}
