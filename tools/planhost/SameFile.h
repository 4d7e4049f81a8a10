// Whether two paths name one file, so that an output never overwrites an
// input or another output of the same run.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_SAMEFILE_H
#define SKILLPLANNER_TOOLS_PLANHOST_SAMEFILE_H

#include <string>
#include <utility>
#include <vector>

// True when both exist and are one file (same device and inode, or same
// file id on Windows: links and other spellings included), or when their
// absolute, normalised paths are equal (case aside, on Windows).
bool NameSameFile(const std::string& a, const std::string& b);

// A file planhost is given: what it is for ("--record") and its path.
using CNamedFile = std::pair<const char*, std::string>;

// Refuses, with both names in error, an output (a file that is written)
// that is the same file as any other input or output. Empty paths are
// files not given.
bool RefuseSharedFiles(const std::vector<CNamedFile>& inputs, const std::vector<CNamedFile>& outputs,
                       std::string& error);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_SAMEFILE_H
