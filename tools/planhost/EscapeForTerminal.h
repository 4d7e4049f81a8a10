// Input echoed in a message (a member name, an option, a trace line) is
// shown with its control bytes and every byte outside valid UTF-8 escaped,
// so that it cannot move the cursor, clear the screen or hide a difference.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_ESCAPEFORTERMINAL_H
#define SKILLPLANNER_TOOLS_PLANHOST_ESCAPEFORTERMINAL_H

#include <string>
#include <string_view>

// "\r", "\t" and "\n" as such, other control bytes and stray bytes as
// "\xHH"; everything else, a backslash included, as it is.
std::string EscapeForTerminal(std::string_view text);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_ESCAPEFORTERMINAL_H
