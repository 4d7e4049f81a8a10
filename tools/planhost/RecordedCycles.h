// The cycles of a recording, as planhost's reports number them: a cycle
// starts with a top-level IPC_UPDATE_WORLD, or with an IPC_PLAN_ACTION that
// no refresh came before since the last planning step. Messages before the
// first cycle are in cycle 0.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_RECORDEDCYCLES_H
#define SKILLPLANNER_TOOLS_PLANHOST_RECORDEDCYCLES_H

#include <cstdint>

#include "skillplanner/ipc.h"

class CRecordedCycles {
public:
    // The cycle of the next top-level message, msg.
    long long Next(std::int32_t msg) {
        if (msg == IPC_UPDATE_WORLD || (msg == IPC_PLAN_ACTION && !m_refreshed)) ++m_cycle;
        if (msg == IPC_UPDATE_WORLD) m_refreshed = true;
        if (msg == IPC_PLAN_ACTION) m_refreshed = false;
        return m_cycle;
    }
    long long Current() const { return m_cycle; }

private:
    long long m_cycle = 0;
    bool m_refreshed = false;  // a refresh began the cycle and no planning step followed yet
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_RECORDEDCYCLES_H
