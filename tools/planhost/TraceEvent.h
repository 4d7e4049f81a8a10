// One event of a host run: a message, a request or notification, a cycle's
// start, the plan after a cycle, or a problem with the plug-in. Members keep
// their insertion order so that the JSON and text forms read alike.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_TRACEEVENT_H
#define SKILLPLANNER_TOOLS_PLANHOST_TRACEEVENT_H

#include <nlohmann/json.hpp>
#include <string>

using CTraceEvent = nlohmann::ordered_json;

// {"event": name}; callers add the members.
CTraceEvent MakeEvent(const char* name);

// One JSON line, ASCII only, so that it is the same byte for byte on every
// platform; doubles print as the shortest text that reads back exactly.
std::string EventToJson(const CTraceEvent& event);

// One readable line.
std::string EventToText(const CTraceEvent& event);

// Where the trace observer sends its events: a stream, a recording, the
// comparison with an expected trace.
class CTraceSink {
public:
    virtual ~CTraceSink() = default;
    virtual void Emit(const CTraceEvent& event) = 0;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_TRACEEVENT_H
