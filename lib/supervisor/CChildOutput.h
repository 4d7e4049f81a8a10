// CChildOutput: a supervised child's standard output, buffered in its shared
// record. Writing costs a copy; only a full buffer or a flush makes a system
// call. Whatever is left when the child ends abruptly, the parent writes out.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CCHILDOUTPUT_H
#define SKILLPLANNER_LIB_SUPERVISOR_CCHILDOUTPUT_H

#include <streambuf>

#include "CChildRecord.h"

class CChildOutput : public std::streambuf {
public:
    explicit CChildOutput(CChildRecord& record) : m_record(record) {}

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    CChildRecord& m_record;
};

// Writes out what the record's output buffer holds and empties it; false when
// the standard output refused it.
bool WriteOutChildOutput(CChildRecord& record);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CCHILDOUTPUT_H
