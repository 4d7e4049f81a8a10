// Reading the files planhost is given (scenario, expected trace): regular
// files only, and no larger than a limit, so that a directory, a device or a
// runaway file is a clear error rather than an empty read or endless growth.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_INPUTFILE_H
#define SKILLPLANNER_TOOLS_PLANHOST_INPUTFILE_H

#include <cstddef>
#include <string>

// The largest scenario planhost reads: 64 MiB.
constexpr std::size_t kMaxScenarioBytes = std::size_t{64} << 20;
// The largest expected trace: 512 MiB.
constexpr std::size_t kMaxTraceBytes = std::size_t{512} << 20;

// Checks that path is a regular file of at most limit bytes. what names the
// file in errors ("scenario file"); errors start with path.
bool CheckInputFile(const std::string& path, std::size_t limit, const char* what, std::string& error);

// The error for a file that grew past limit while it was read.
std::string TooLarge(const std::string& path, std::size_t limit, const char* what);

// Checks the file and reads it whole.
bool ReadInputFile(const std::string& path, std::size_t limit, const char* what, std::string& text,
                   std::string& error);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_INPUTFILE_H
