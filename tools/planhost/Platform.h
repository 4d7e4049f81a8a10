// The few things planhost asks of the operating system, kept in one place.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_PLATFORM_H
#define SKILLPLANNER_TOOLS_PLANHOST_PLATFORM_H

#include <cstdio>
#include <string>

bool IsTerminal(std::FILE* stream);

// Windows: a C++ exception that leaves a DLL built with its own runtime
// cannot reach the host's handlers; that runtime aborts the process instead.
// From here on such an abort ends the run as a breach (exit 1, with a line on
// stderr) rather than as a crash. Elsewhere the session catches the
// exception itself, and this does nothing.
void EndRunAsBreachOnAbort();

// Makes stdout write "\n" as it is: Windows' text mode would make it "\r\n".
void UseBinaryStdout();

// The directory of the running executable, with a trailing separator; falls
// back to argv0's directory, or the empty string (the working directory).
std::string ExecutableDirectory(const char* argv0);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_PLATFORM_H
