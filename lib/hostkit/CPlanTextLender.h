// Where a host keeps the plan texts it lends the plug-in in the first
// IPC_GET_ACTION_PLAN call of an exchange: each copy stays readable and
// unchanged until the exchange's second call takes it back, and no longer
// than the message it was lent in (a lender may keep it inaccessible for a
// while longer, so that a late read is seen). An exchange is known by its
// slot record, so a step sent from inside an answer has copies of its own.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CPLANTEXTLENDER_H
#define SKILLPLANNER_LIB_HOSTKIT_CPLANTEXTLENDER_H

#include <string_view>

#include "hostkit/CDecodedRequest.h"

class CPlanTextLender {
public:
    virtual ~CPlanTextLender() = default;
    // A copy of text with its NUL, lent to the request's exchange; a copy the
    // exchange still held goes. The address is the one to write into the slot.
    virtual const char* Lend(const CDecodedRequest& request, std::string_view text) = 0;
    // The second call: the exchange's copy, if any, is given back.
    virtual void TakeBack(const CDecodedRequest& request) = 0;
    // A first call answered without a text: a copy the exchange still held
    // goes.
    virtual void Drop(const CDecodedRequest& request) { TakeBack(request); }
    // Bracket each message, nested ones included.
    virtual void BeginMessage() {}
    virtual void EndMessage() {}
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CPLANTEXTLENDER_H
