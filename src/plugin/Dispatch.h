#ifndef SKILLPLANNER_PLUGIN_DISPATCH_H
#define SKILLPLANNER_PLUGIN_DISPATCH_H

#include <cstdint>

// Routes one host message to its handler. May throw: the handlers' errors
// (the plan reader's C string, std::bad_alloc) pass through; the exported
// entry point stops them.
void ProcessHostMessage(std::int32_t msg, void* wparam, void* lparam);

#endif  // SKILLPLANNER_PLUGIN_DISPATCH_H
