// An exception that left a plug-in's entry in another process, carried over
// as the text ExceptionText made of it there, and thrown again here by the
// entry that stands in for the plug-in, so that the host tells it as it
// tells one thrown in its own process.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CRELAYEDEXCEPTION_H
#define SKILLPLANNER_LIB_HOSTKIT_CRELAYEDEXCEPTION_H

#include <string>

struct CRelayedException {
    std::string m_text;  // ExceptionText's, ": ..." or empty
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CRELAYEDEXCEPTION_H
