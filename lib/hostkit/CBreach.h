// One way the plug-in broke the protocol: the request (or message) it
// happened in and what was wrong.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CBREACH_H
#define SKILLPLANNER_LIB_HOSTKIT_CBREACH_H

#include <cstdint>
#include <string>

struct CBreach {
    // The request's code, or the message's when the breach is the message's
    // own (an exception out of IPCProcessMsg, an exchange left open).
    std::int32_t m_code = 0;
    // Its name ("IPC_GET_STATE"), or "request" for a code outside the table.
    std::string m_request;
    // The host message being handled when it happened, 0 for none.
    std::int32_t m_message = 0;
    std::string m_what;
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CBREACH_H
