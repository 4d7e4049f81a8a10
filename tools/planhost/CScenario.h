// A scenario: the host's starting plan and the cycles it plays against the
// plug-in, read from a JSON file.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CSCENARIO_H
#define SKILLPLANNER_TOOLS_PLANHOST_CSCENARIO_H

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/CHostWorld.h"

enum class EHostMessage { kUpdateWorld, kPlanAction };

// One game cycle: what the host answers and which work messages it sends.
struct CCycle {
    std::int32_t m_state = 0;
    CHostWorld m_world;
    std::vector<EHostMessage> m_send{EHostMessage::kUpdateWorld, EHostMessage::kPlanAction};
};

// The most cycles a scenario holds (--repeat plays more): with the file-size
// limit this keeps every scenario that is accepted well inside the memory of
// a 32-bit process, about 170 bytes a cycle there, 330 on 64 bits.
constexpr std::size_t kMaxCycles = 1000000;

struct CScenario {
    std::string m_description;  // free text for the reader; empty when not given
    CHostPlan m_plan;
    std::vector<CCycle> m_cycles;
};

// Parses a scenario text; on failure returns false with where (line and
// column, or the JSON path) and what was wrong in error.
bool ParseScenario(const std::string& text, CScenario& scenario, std::string& error);

// Reads and parses the file at path (a regular file of at most
// kMaxScenarioBytes); errors start with the path.
bool LoadScenario(const std::string& path, CScenario& scenario, std::string& error);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CSCENARIO_H
