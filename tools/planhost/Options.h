// planhost's command line.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
#define SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H

#include <string>

// What is printed; --expect and --record combine with each of them.
enum class EOutput { Text, Json, Quiet };

struct COptions {
    std::string m_scenario;
    std::string m_plugin;       // empty: the library beside the executable
    std::string m_expectTrace;  // empty: no comparison
    std::string m_recordFile;   // empty: no recording
    std::string m_report;       // empty: no report page
    EOutput m_output = EOutput::Text;
    long long m_repeat = 1;
    bool m_help = false;
    bool m_version = false;
    bool m_validate = false;  // --validate: no scenario, the plug-in's checks
    std::string m_replay;     // --replay: a layer's recording instead of a scenario
};

// Returns false with the reason in error for a command line it cannot use.
bool ParseOptions(int argc, char** argv, COptions& options, std::string& error);

// The path to load for --plugin: a name without a directory is a file in the
// working directory, not a name for the loader's library search.
std::string PluginFilePath(const std::string& option);

extern const char* const kUsage;

#endif  // SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
