// The requests the plug-in makes while it handles one work message, as the
// fake host expects them: the host kit has decoded each request and judged it
// by the conversation rules; an exchange answers from the fuzz input and
// traps on what this plug-in's fixed order does not allow.
#ifndef SKILLPLANNER_FUZZ_CHOSTEXCHANGE_H
#define SKILLPLANNER_FUZZ_CHOSTEXCHANGE_H

#include "hostkit/CDecodedRequest.h"

class CHostExchange {
public:
    CHostExchange() = default;
    CHostExchange(const CHostExchange&) = delete;
    CHostExchange& operator=(const CHostExchange&) = delete;
    virtual ~CHostExchange() = default;

    // One request of the plug-in's; answers it or traps.
    virtual void Answer(const CDecodedRequest& request) = 0;
    // Called once the message has returned: every expected request came, and
    // the plug-in's state agrees with the answers given, as far as the
    // instance that received them was kept.
    virtual void CheckOutcome(bool instanceKept) const = 0;
};

#endif  // SKILLPLANNER_FUZZ_CHOSTEXCHANGE_H
