// The names of the protocol's codes, as traces and breach reports print them.
#ifndef SKILLPLANNER_LIB_HOSTKIT_PROTOCOLNAMES_H
#define SKILLPLANNER_LIB_HOSTKIT_PROTOCOLNAMES_H

#include <cstdint>

// "IPC_CREATE" ... "IPC_UPDATE_WORLD"; null for a code outside the table.
const char* MessageName(std::int32_t msg);

// "IPC_GET_ACTION_PLAN" ... "IPC_SUBMIT_PLAN"; null for a code outside the
// table.
const char* RequestName(std::int32_t code);

#endif  // SKILLPLANNER_LIB_HOSTKIT_PROTOCOLNAMES_H
