// CRecordingReader: reads a recording one top-level message at a time, in
// bounded memory whatever the recording's length, and says how it ends.
// planhost --replay and --dump read through it.
#ifndef SKILLPLANNER_LIB_RECORDING_RECORDINGREADER_H
#define SKILLPLANNER_LIB_RECORDING_RECORDINGREADER_H

#include <cstdint>
#include <memory>
#include <string>

#include "recording/RecordedSession.h"

// How a recording ends, once Next returned kEnd.
enum class ERecordingEnd {
    kFinished,  // the layer closed the session (IPC_DESTROY, or the process exited)
    kCut,       // it stops without an end: the host died or still runs; a torn last record is a cut
    kCapped,    // the size cap was reached; nothing after it was recorded
    kDamaged,   // a record failed its check and more records follow it
    kMalformed, // a record passed its check but does not decode (a writer's fault or a made-up file)
};

class CRecordingReader {
public:
    CRecordingReader();
    ~CRecordingReader();
    CRecordingReader(const CRecordingReader&) = delete;
    CRecordingReader& operator=(const CRecordingReader&) = delete;

    // Opens a regular file (a FIFO, a device or a directory is refused at
    // once) and reads its header. On failure returns false with the reason.
    // path in UTF-8; on Windows also as UTF-16, any name the system allows.
    bool Open(const std::string& path, std::string& error);
#if defined(_WIN32)
    bool Open(const std::wstring& path, std::string& error);
#endif
    const CRecordingHeader& Header() const;

    enum class ENext { kMessage, kForeign, kEnd };
    // The next top-level message (with its nested messages), or the next
    // foreign item, in the order recorded. A message in flight at a cut comes
    // last, with m_returned false.
    ENext Next(CRecordedMessage& message, CRecordedForeign& foreign);

    // After kEnd: how the recording ends and, for kDamaged and kCut, where.
    ERecordingEnd End() const;
    // A reader's message for a refused record or for damage: the message's
    // number (from 1), the request's within it (from 1, 0 for none) and the
    // byte offset from the start of the file (from 0).
    // Where it ends: the top-level message in flight (or, with none in
    // flight, the number the next one would have), the first of its direct
    // requests not recorded as answered (0 with no message in flight), and
    // the offset of the damaged record, of the event that does not decode,
    // or (kCut, kFinished, kCapped) of the end of the last whole record,
    // rounded up to a multiple of 8.
    const std::string& EndText() const;
    std::int64_t EndMessageNumber() const;
    std::int64_t EndRequestNumber() const;
    std::uint64_t EndOffset() const;

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

#endif  // SKILLPLANNER_LIB_RECORDING_RECORDINGREADER_H
