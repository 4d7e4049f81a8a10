// The few things planhost asks of the operating system, kept in one place.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_PLATFORM_H
#define SKILLPLANNER_TOOLS_PLANHOST_PLATFORM_H

#include <cstdio>
#include <string>

bool IsTerminal(std::FILE* stream);

// Makes stdout write "\n" as it is: Windows' text mode would make it "\r\n".
void UseBinaryStdout();

// The directory of the running executable, with a trailing separator; falls
// back to argv0's directory, or the empty string (the working directory).
std::string ExecutableDirectory(const char* argv0);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_PLATFORM_H
