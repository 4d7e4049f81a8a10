// planhost --dump: a layer's recording as JSON lines, one per top-level
// message (its nested messages inside it), for jq and scripts. Every value
// is readable: numbers as numbers, a double JSON has no number for (NaN, the
// infinities) as {"bits":"0x..."}, texts in the lossless form. The first line
// is the header, the last says how the recording ends.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_DUMPRECORDING_H
#define SKILLPLANNER_TOOLS_PLANHOST_DUMPRECORDING_H

#include <ostream>
#include <string>

// Returns planhost's exit status: 0 for a recording read to its end
// (whichever way it ends), 2 for one that cannot be opened or holds a
// damaged or malformed record (the lines before it are printed).
int DumpRecording(const std::string& path, std::ostream& out);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_DUMPRECORDING_H
