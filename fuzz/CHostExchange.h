// The requests the plug-in makes while it handles one work message, as the
// fake host expects them: each exchange answers from the fuzz input and traps
// on any request out of its fixed order or with records it does not allow.
#ifndef SKILLPLANNER_FUZZ_CHOSTEXCHANGE_H
#define SKILLPLANNER_FUZZ_CHOSTEXCHANGE_H

#include <cstdint>

class CHostExchange {
public:
    CHostExchange() = default;
    CHostExchange(const CHostExchange&) = delete;
    CHostExchange& operator=(const CHostExchange&) = delete;
    virtual ~CHostExchange() = default;

    // One request of the plug-in's; answers it or traps.
    virtual void Answer(std::int32_t code, void* wparam, void* lparam) = 0;
    // Called once the message has returned: every expected request came, and
    // the plug-in's state agrees with the answers given, as far as the
    // instance that received them was kept.
    virtual void CheckOutcome(bool instanceKept) const = 0;
};

#endif  // SKILLPLANNER_FUZZ_CHOSTEXCHANGE_H
