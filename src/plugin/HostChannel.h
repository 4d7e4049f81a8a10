// The requests and notifications the plug-in sends to the host: the only way
// out to it. Each is one synchronous call of the current instance's callback
// with records of the plug-in's that live only for that call.
//
// The callback is looked up afresh for every call and never kept across one.
// A message the host sends from inside a call does not change the instance
// or its callback before the outermost message returns (the dispatch defers
// it), so both calls of an exchange reach the same callback and the instance
// a handler works on outlives the handler.
//
// Every function here needs a current instance with a callback; the dispatch
// runs a work message only then.
#ifndef SKILLPLANNER_PLUGIN_HOSTCHANNEL_H
#define SKILLPLANNER_PLUGIN_HOSTCHANNEL_H

#include <cstdint>
#include <string>

#include "skillplanner/ipc.h"

// Bytes of the buffer a log text is built in: 1023 characters and a NUL.
constexpr int kLogBufferSize = 1024;

#if defined(__GNUC__)
#define SKILLPLANNER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define SKILLPLANNER_PRINTF(fmt, args)
#endif

class CPlugin;

// Formats a log text printf-style, cut after its 1023rd character, and sends
// it with IPC_LOG through the instance's callback. The instance is the
// current one: nested messages cannot replace it while a message runs.
void LogMessage(CPlugin* plugin, const char* format, ...) SKILLPLANNER_PRINTF(2, 3);

// The IPC_GET_ACTION_PLAN exchange: a copy of the host's plan text. A null
// address in the host's answer reads as the empty text. Once the first call
// is made, the second (the plug-in is done with the text) is made too, even
// when the copy fails.
std::string GetActionPlanText();

// IPC_GET_STATE: the host's state code.
std::int32_t GetState();

// IPC_SUBMIT_PLAN: hands the change text to the host.
void SubmitPlan(const std::string& changeText);

// The world requests, each one call with the caller's records: IPC_GET_PLAYER_IDS,
// IPC_GET_PLAYER and IPC_GET_FLAGS.
void GetPlayerIds(PlayerIdsArgs& args);
void GetPlayer(PlayerKeyArgs& key, PlayerDataArgs& data);
void GetFlags(FlagListArgs& args);

#endif  // SKILLPLANNER_PLUGIN_HOSTCHANNEL_H
