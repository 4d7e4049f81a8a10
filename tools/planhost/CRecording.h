// CRecording: a layer's recording read back, one parsed JSON value per
// finished message, each run of repeated requests ({"same":N}) put back. A
// last line cut short (a host killed while the line was being written) is
// left out, and so are the zero bytes after the lines of a recording whose
// host was killed; any other line that does not parse is an error.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CRECORDING_H
#define SKILLPLANNER_TOOLS_PLANHOST_CRECORDING_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct CRecording {
    std::string m_plugin;  // the plug-in it was recorded with
    std::vector<nlohmann::ordered_json> m_messages;
    bool m_cut = false;     // its last line was cut short
    bool m_capped = false;  // it stops at its size cap
};

// On failure returns false with the reason in error.
bool ReadRecording(const std::string& path, CRecording& recording, std::string& error);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CRECORDING_H
