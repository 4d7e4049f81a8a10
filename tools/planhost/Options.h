// planhost's command line.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
#define SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H

#include <string>

enum class EOutput { Text, Json, Quiet, Expect };

struct COptions {
    std::string m_scenario;
    std::string m_plugin;  // empty: the library beside the executable
    std::string m_expectTrace;
    std::string m_report;  // empty: no report page
    EOutput m_output = EOutput::Text;
    long long m_repeat = 1;
    bool m_help = false;
    bool m_version = false;
};

// Returns false with the reason in error for a command line it cannot use.
bool ParseOptions(int argc, char** argv, COptions& options, std::string& error);

extern const char* const kUsage;

#endif  // SKILLPLANNER_TOOLS_PLANHOST_OPTIONS_H
