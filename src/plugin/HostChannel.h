// The requests and notifications the plug-in sends to the host. Each is one
// synchronous call of the instance's callback with records of the plug-in's
// that live only for that call.
#ifndef SKILLPLANNER_PLUGIN_HOSTCHANNEL_H
#define SKILLPLANNER_PLUGIN_HOSTCHANNEL_H

#include <cstdint>
#include <string>

#include "plugin/CPlugin.h"

// Bytes of the buffer a log text is built in: 1023 characters and a NUL.
constexpr int LOG_BUFFER_SIZE = 1024;

#if defined(__GNUC__)
#define SKILLPLANNER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define SKILLPLANNER_PRINTF(fmt, args)
#endif

// Formats a log text printf-style, cut after its 1023rd character, and sends
// it with IPC_LOG.
void LogMessage(CPlugin* plugin, const char* format, ...) SKILLPLANNER_PRINTF(2, 3);

// The IPC_GET_ACTION_PLAN exchange: a copy of the host's plan text. A null
// address in the host's answer reads as the empty text. Once the first call
// is made, the second (the plug-in is done with the text) is made too, even
// when the copy fails.
std::string GetActionPlanText(CPlugin* plugin);

// IPC_GET_STATE: the host's state code.
std::int32_t GetState(CPlugin* plugin);

// IPC_SUBMIT_PLAN: hands the change text to the host.
void SubmitPlan(CPlugin* plugin, const std::string& changeText);

#endif  // SKILLPLANNER_PLUGIN_HOSTCHANNEL_H
