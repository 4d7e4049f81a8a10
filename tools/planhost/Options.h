// planhost's command line. Every option is one entry of one table in
// Options.cpp (name, value, help, the modes that take it, how its value is
// stored); the table drives the usage text, the parser, the "did you mean"
// suggestions and the refusals. A new option is a member of COptions and
// one entry.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
#define SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H

#include <string>
#include <vector>

// --timeout: the longest one message may take, in seconds.
constexpr long long kDefaultTimeoutSeconds = 10;
constexpr long long kMaxTimeoutSeconds = 86400;

// What is printed; --expect and --record combine with each of them.
enum class EOutput { kText, kJson, kQuiet };

struct COptions {
    std::string m_scenario;
    std::string m_plugin;       // empty: the library beside the executable
    std::string m_expectTrace;  // empty: no comparison
    std::string m_recordFile;   // empty: no recording
    std::string m_report;       // empty: no report page
    EOutput m_output = EOutput::kText;
    long long m_repeat = 1;
    long long m_timeoutSeconds = kDefaultTimeoutSeconds;  // --timeout: the longest one message may take
    bool m_help = false;
    bool m_version = false;
    bool m_validate = false;  // --validate: no scenario, the plug-in's checks
    bool m_list = false;      // --list: with --validate, the checks instead of a run
    bool m_strict = false;    // --strict: with --validate, warnings fail
    std::vector<std::string> m_onlyChecks;  // --only: with --validate, these checks alone
    std::vector<std::string> m_skipChecks;  // --skip: with --validate, all checks but these
    std::string m_replay;  // --replay: a layer's recording instead of a scenario
    bool m_inProcess = false;  // --in-process: the run in this process, for a debugger; no verdict
    bool m_countDifferences = false;  // --count-differences: with --replay, go on past the first
    std::string m_dump;  // --dump: a layer's recording printed as JSON lines
};

// Returns false with the reason in error for a command line it cannot use.
bool ParseOptions(int argc, char** argv, COptions& options, std::string& error);

// The --help text.
std::string Usage();

// The path to load for --plugin: a name without a directory is a file in the
// working directory, not a name for the loader's library search.
std::string PluginFilePath(const std::string& option);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
