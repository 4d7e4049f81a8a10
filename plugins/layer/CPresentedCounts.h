// The counts the plug-in presents in the second call of a list exchange,
// read before the host answers: the room it made in its arrays. Zero for
// every other request. CRecordedPluginSide::m_presented as the host rules
// take it.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CPRESENTEDCOUNTS_H
#define SKILLPLANNER_PLUGINS_LAYER_CPRESENTEDCOUNTS_H

#include <cstdint>

struct CPresentedCounts {
    std::int32_t m_first = 0;
    std::int32_t m_second = 0;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CPRESENTEDCOUNTS_H
