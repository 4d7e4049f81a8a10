// What a caught exception says, for a breach that names it: called inside a
// catch block, it rethrows and reads the exception in flight.
#ifndef SKILLPLANNER_LIB_HOSTKIT_EXCEPTIONTEXT_H
#define SKILLPLANNER_LIB_HOSTKIT_EXCEPTIONTEXT_H

#include <string>

// ": what()" for a standard exception, ": "text"" for a thrown C text, and
// nothing for any other kind.
std::string ExceptionText();

#endif  // SKILLPLANNER_LIB_HOSTKIT_EXCEPTIONTEXT_H
