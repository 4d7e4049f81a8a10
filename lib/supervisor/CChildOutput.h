// CChildOutput: bytes a supervised child writes to a file descriptor (its
// standard output, or a file of its own), buffered in a channel of its
// shared record. Writing costs a copy; only a full buffer or a flush makes a
// system call. Whatever is left when the child ends abruptly, the parent
// writes out.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CCHILDOUTPUT_H
#define SKILLPLANNER_LIB_SUPERVISOR_CCHILDOUTPUT_H

#include <streambuf>

#include "supervisor/CChildRecord.h"

class CChildOutput : public std::streambuf {
public:
    CChildOutput(CChildChannel& channel, int fd) : m_channel(channel), m_fd(fd) {}

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    CChildChannel& m_channel;
    int m_fd;
};

// Writes out what the channel holds to fd and empties it; false when fd
// refused it.
bool WriteOutChannel(CChildChannel& channel, int fd);

// The parent's side, once the child ended: its standard output written out,
// and its file completed with what the child had not yet written there.
void WriteOutChildOutput(CChildRecord& record);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CCHILDOUTPUT_H
