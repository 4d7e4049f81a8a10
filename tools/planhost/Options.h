// planhost's command line. Every option is one entry of one table (name,
// value, help, the modes that take it, how its value is stored); the table
// drives the usage text, the parser, the "did you mean" suggestions and the
// refusals. A new option is a member of COptions and one entry.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
#define SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H

#include <string>
#include <vector>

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
};

// The modes planhost runs in, as bits: an option names every mode that
// takes it, and is refused in the others.
enum : unsigned {
    kPlayMode = 1u << 0,      // a scenario is played (the default)
    kValidateMode = 1u << 1,  // --validate
    kEveryMode = ~0u,
};

struct COptionSpec {
    const char* m_name;   // "--repeat"
    const char* m_value;  // the value's name in the usage ("N"); null for a switch
    const char* m_help;   // the usage's lines for it, separated by "\n"
    unsigned m_modes;     // the modes that take it
    // Stores the option into options (value is null for a switch); false
    // with the reason in error.
    bool (*m_store)(COptions& options, const char* value, std::string& error);
};

// Every option, in the order of the usage text.
const std::vector<COptionSpec>& OptionTable();

// Returns false with the reason in error for a command line it cannot use.
bool ParseOptions(int argc, char** argv, COptions& options, std::string& error);

// The --help text.
std::string Usage();

// The path to load for --plugin: a name without a directory is a file in the
// working directory, not a name for the loader's library search.
std::string PluginFilePath(const std::string& option);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
