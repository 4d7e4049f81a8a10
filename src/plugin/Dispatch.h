#ifndef SKILLPLANNER_PLUGIN_DISPATCH_H
#define SKILLPLANNER_PLUGIN_DISPATCH_H

#include <cstdint>

// Routes one host message to its handler. May throw: the handlers' errors
// (the plan reader's C string, std::bad_alloc) pass through; the exported
// entry point stops them.
//
// A message that arrives while another is being handled (the host sent it
// from inside a callback) never disturbs the running one:
//  - IPC_CREATE writes its 3 at once, IPC_SET_CALLBACK reads its callback at
//    once, and their effect, like that of IPC_DESTROY, is deferred: applied
//    in the order they came when the outermost message returns, however it
//    ends.
//  - IPC_PLAN_ACTION and IPC_UPDATE_WORLD are ignored, as are unknown codes.
void ProcessHostMessage(std::int32_t msg, void* wparam, void* lparam);

#endif  // SKILLPLANNER_PLUGIN_DISPATCH_H
