/*
 * Decodes a recording file record by record and gives out whole top-level messages and foreign
 * items. Open checks the file header and reads the session record; Next then decodes events from
 * the current record body and has ReadRecord fetch another body when that one is used up. Begin,
 * request and end events grow one message in flight with its nested messages, which is given out
 * when the depth returns to zero. Whatever stops the reading goes through End, which sets the
 * state the accessors report. Open has to succeed before the header or any message means anything.
 */
#include "recording/RecordingReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "recording/CByteCursor.h"
#include "recording/CMappedFile.h"
#include "recording/CReferences.h"
#include "recording/EventCodec.h"
#include "recording/RecordingFormat.h"
#include "recording/RequestCodec.h"

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace recording;

namespace {

// Rounds up to a multiple of the alignment and leaves a multiple as it is: with an alignment of 8,
// 13 gives 20 / 8 * 8 = 16, and 16 gives 23 / 8 * 8 = 16.
std::uint64_t AlignRecord(std::uint64_t offset) {
    return (offset + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
}

// An empty range counts as zero, so a record that ends on an alignment boundary passes the padding
// check.
bool AllZero(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// Little-endian, put together byte by byte so that the result does not depend on the reading
// machine: bytes 04 00 00 00 give 4.
std::uint32_t Word32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// unique_ptr does not call its deleter for a null pointer, so fclose is given only files that were
// opened.
struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

class CRecordingReader::CImpl {
public:
    bool Open(std::FILE* file, std::uint64_t size, std::string& error);
    const CRecordingHeader& Header() const { return m_header; }
    ENext Next(CRecordedMessage& message, CRecordedForeign& foreign);

    // The end state, written by End and meaningful only once reading has stopped; kCut here is
    // just a starting value.
    ERecordingEnd m_end = ERecordingEnd::kCut;
    std::string m_endText;
    std::int64_t m_endMessage = 0;
    std::int64_t m_endRequest = 0;
    std::uint64_t m_endOffset = 0;

private:
    enum class ERead { kRecord, kEnd };
    ERead ReadRecord();
    void End(ERecordingEnd end, std::uint64_t offset, const std::string& text);
    bool Read(std::uint8_t* bytes, std::size_t size);
    // One event of m_body; kMessage or kForeign when it completes one.
    enum class EEvent { kNone, kMessage, kForeign, kBad };
    EEvent DecodeEvent(CByteSource& source, CRecordedForeign& foreign);
    CRecordedMessage& Innermost();
    CRecordedRequest& LastRequest(CRecordedMessage& message);
    void TrimTopRequests() { m_message.m_requests.resize(m_topUsed); }
    // The running request's reference and place (see CReferences): only a
    // top-level message's requests have them.
    const CFlatRequest* Reference() const;
    CFlatRequest& Slot();

    std::unique_ptr<std::FILE, CFileCloser> m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_offset = 0;  // the next record's, or the file's end
    CRecordingHeader m_header;
    bool m_lastOpen = false;  // the last record read is open
    bool m_ended = false;
    // Set by End when the unfinished message may still be given out; Next clears it on doing so,
    // which makes that happen at most once.
    bool m_deliverInFlight = false;

    std::vector<std::uint8_t> m_body;  // the events of the last record (or parts) read
    // Where the next undecoded event starts in m_body; once it equals the body's size, Next needs
    // another record.
    std::size_t m_bodyAt = 0;
    std::uint64_t m_bodyOffset = 0;  // its record's offset
    bool m_bodyIsParts = false;      // m_body is the parts of one event
    std::vector<std::uint8_t> m_parts;
    std::uint64_t m_partsOffset = 0;
    // True from a first part until its last part is read; while it is, only middle and last parts
    // are accepted.
    bool m_inParts = false;

    CRecordedMessage m_message;  // the top-level message in flight
    std::size_t m_depth = 0;     // messages in flight, m_message the outermost
    std::vector<bool> m_begun;   // per depth: its last request is begun, unanswered
    // Top-level messages begun, counting one in flight, whose number from 1 this then is.
    std::int64_t m_messages = 0;
    // m_message's requests in use: the others are kept for their room, so
    // that reading a steady session allocates little.
    std::size_t m_topUsed = 0;
    CReferences m_references;  // m_message's, its direct requests answered counted there
    CFlatRequest m_flat;
    CDecodeBudget m_budget{kMaxMessageBytes};  // of the top-level message in flight
};

bool CRecordingReader::CImpl::Read(std::uint8_t* bytes, std::size_t size) {
    // A size of zero succeeds without touching the file, as for a record with an empty body or no
    // padding.
    return size == 0 || std::fread(bytes, 1, size, m_file.get()) == size;
}

bool CRecordingReader::CImpl::Open(std::FILE* file, std::uint64_t size, std::string& error) {
    // Ownership is taken before any check, so the file is closed with this object whichever way
    // Open fails.
    m_file.reset(file);
    m_size = size;
    std::uint8_t fileHeader[kFileHeaderBytes];
    if (size < kFileHeaderBytes || !Read(fileHeader, kFileHeaderBytes) ||
        std::memcmp(fileHeader, kMagic, sizeof kMagic) != 0) {
        error = size > 0 && fileHeader[0] == '{'
                    ? "a recording of version 3 (JSON lines), which is no longer read"
                    : "not a recording (no recording's file header)";
        return false;
    }
    const std::uint32_t version = Word32(fileHeader + 8);
    // Checked before any record is read, as the record layout is known for kVersion only.
    if (version != kVersion) {
        error = "a recording of version " + std::to_string(version) + "; this reader reads version " +
                std::to_string(kVersion);
        return false;
    }
    m_offset = kFileHeaderBytes;
    // ReadRecord accepts a session record at this offset and no other kind, and leaves a one-byte
    // body for it, so the conditions together mean that a session header was decoded.
    if (ReadRecord() != ERead::kRecord || m_inParts || m_body.empty() || m_bodyOffset != kFileHeaderBytes) {
        error = "the recording has no session header";
        return false;
    }
    return true;
}

void CRecordingReader::CImpl::End(ERecordingEnd end, std::uint64_t offset, const std::string& text) {
    m_ended = true;
    m_end = end;
    m_endOffset = offset;
    m_endText = text;
    // m_messages already counts a message in flight. With the third message unfinished the number
    // is 3; with three finished and none in flight it is 4, the next one's.
    m_endMessage = m_depth != 0 ? m_messages : m_messages + 1;
    // The count covers answered direct requests only, so after two answered ones the end lies at
    // request 3.
    m_endRequest = m_depth != 0 ? static_cast<std::int64_t>(m_references.Count()) + 1 : 0;
    // An unfinished message is given out only when the records before the end passed their checks
    // and decoded; after damage or a malformed event it is withheld.
    m_deliverInFlight = m_depth != 0 && (end == ERecordingEnd::kCut || end == ERecordingEnd::kCapped ||
                                         end == ERecordingEnd::kFinished);
}

// The next record into m_body (an events record, or the parts of one event
// once the last is read), or the recording's end.
CRecordingReader::CImpl::ERead CRecordingReader::CImpl::ReadRecord() {
    // Only a first or middle part goes round again; every other record returns.
    for (;;) {
        const std::uint64_t at = m_offset;
        // Parts without their last part form no event, so a cut among them is reported at the
        // first part.
        const std::uint64_t end = m_inParts ? m_partsOffset : at;
        // After an open record the bytes that follow may be an event the host was still writing,
        // so a failed check there is a cut. After a closed record it is damage.
        const auto damaged = [&](const char* what) {
            if (m_lastOpen) {
                End(ERecordingEnd::kCut, end, "the recording is cut short: the host stopped within an event");
            } else {
                End(ERecordingEnd::kDamaged, at,
                    std::string("a damaged record (") + what + ") at byte " + std::to_string(at));
            }
            return ERead::kEnd;
        };
        std::uint8_t header[kRecordHeaderBytes];
        // m_offset never passes m_size, so the subtraction cannot wrap; exactly at the file's end
        // left is 0 and the next test reports a cut.
        const std::size_t left =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_size - at, kRecordHeaderBytes));
        if (!Read(header, left)) {
            End(ERecordingEnd::kDamaged, at, "the recording cannot be read at byte " + std::to_string(at));
            return ERead::kEnd;
        }
        // A header of zeros is space that no record was written to, so it ends the recording like
        // the end of the file does.
        if (left < kRecordHeaderBytes || AllZero(header, kRecordHeaderBytes)) {
            End(ERecordingEnd::kCut, end, "the recording is cut short: it ends without the session's end");
            return ERead::kEnd;
        }
        const std::uint32_t crc = Word32(header);
        // The header's bytes are the checksum in 0 to 3, the length in 4 and 5, the type with its
        // open flag in 6 and the header's own check in 7.
        const std::uint16_t length = static_cast<std::uint16_t>(header[4] | header[5] << 8);
        const std::uint8_t typeByte = header[6];
        const std::uint8_t type = typeByte & static_cast<std::uint8_t>(~kRecordOpen);
        const bool open = (typeByte & kRecordOpen) != 0;
        // The length is checked here, before it is used to size a buffer and to find the next
        // record. Only events records may be open.
        if (header[7] != HeaderCheck(length, typeByte) || type < kRecordSession || type > kRecordCapped ||
            (open && type != kRecordEvents))
            return damaged("its header fails its check");
        if (m_size - at - kRecordHeaderBytes < length) {
            End(ERecordingEnd::kCut, end, "the recording is cut short: its last record is torn");
            return ERead::kEnd;
        }
        // Parts gather in m_parts, where a middle or last part goes after what is there; any other
        // record overwrites its buffer from the start.
        std::vector<std::uint8_t>& body = m_inParts || type == kRecordPartFirst ? m_parts : m_body;
        const std::size_t from = type == kRecordPartMiddle || type == kRecordPartLast ? body.size() : 0;
        body.resize(from + length);
        // The file may stop before the last record's padding does, so both the padding read and
        // the next offset are limited to m_size.
        const std::uint64_t next = AlignRecord(at + kRecordHeaderBytes + length);
        std::uint8_t padding[kRecordAlignment];
        if (!Read(body.data() + from, length) ||
            !Read(padding,
                  static_cast<std::size_t>(std::min(next, m_size) - (at + kRecordHeaderBytes + length)))) {
            End(ERecordingEnd::kDamaged, at, "the recording cannot be read at byte " + std::to_string(at));
            return ERead::kEnd;
        }
        // A closed record's padding is zeros; an open one's may hold the
        // event being written when the host died.
        const std::size_t paddingBytes =
            static_cast<std::size_t>(std::min(next, m_size) - (at + kRecordHeaderBytes + length));
        if (!open && !AllZero(padding, paddingBytes)) return damaged("its padding is not zero");
        // The checksum covers this record's own bytes; for a part that is not the event gathered
        // so far.
        if (ExtendCrc32c(0, body.data() + from, length) != crc) {
            if (open) {  // torn by the system's crash, not the process's
                End(ERecordingEnd::kCut, end, "the recording is cut short: its last record is torn");
                return ERead::kEnd;
            }
            return damaged("its checksum does not match");
        }
        m_lastOpen = open;
        m_offset = std::min(next, m_size);
        const bool partsExpected = m_inParts;
        const bool isPart = type == kRecordPartFirst || type == kRecordPartMiddle || type == kRecordPartLast;
        // Two rules of order: middle and last parts come only while parts are expected, and
        // nothing else may come then; the session record stands right after the file header and
        // nowhere else.
        if (partsExpected != (type == kRecordPartMiddle || type == kRecordPartLast) ||
            (type == kRecordSession) != (at == kFileHeaderBytes)) {
            End(ERecordingEnd::kMalformed, at, "a record out of place at byte " + std::to_string(at));
            return ERead::kEnd;
        }
        switch (type) {
            case kRecordSession: {
                CByteSource source(body.data(), body.size());
                if (!DecodeSession(source, m_header)) {
                    End(ERecordingEnd::kMalformed, at, "the session header does not decode");
                    return ERead::kEnd;
                }
                m_bodyOffset = at;
                m_body.clear();
                // One byte that already counts as read: Open sees a body that is not empty, while
                // Next finds no event left in it and goes on to the next record.
                m_body.push_back(0);  // seen
                m_bodyAt = 1;
                return ERead::kRecord;
            }
            case kRecordEnd:
                End(ERecordingEnd::kFinished, at, "the session ended");
                return ERead::kEnd;
            case kRecordCapped: {
                CByteSource source(body.data(), body.size());
                const std::uint64_t cap = source.Varint();
                // The body is the cap as one varint; bytes left over are refused as well.
                if (!source.Ok() || !source.AtEnd()) {
                    End(ERecordingEnd::kMalformed, at, "the capped record does not decode");
                    return ERead::kEnd;
                }
                End(ERecordingEnd::kCapped, at,
                    "the recording reached its size cap of " + std::to_string(cap) +
                        " bytes; nothing after it was recorded");
                return ERead::kEnd;
            }
            default:
                break;
        }
        if (isPart) {
            if (type == kRecordPartFirst) {
                m_inParts = true;
                m_partsOffset = at;
            }
            if (type != kRecordPartLast) continue;
            m_inParts = false;
            // Swapping keeps the memory of both buffers for later records; the next first part
            // overwrites what m_parts now holds.
            std::swap(m_body, m_parts);
            m_bodyOffset = m_partsOffset;
            m_bodyIsParts = true;
        } else {
            m_bodyOffset = at;
            m_bodyIsParts = false;
        }
        m_bodyAt = 0;
        return ERead::kRecord;
    }
}

// The top-level message may hold leftover requests beyond m_topUsed, so back() would be wrong for
// it. At least one request must be in use.
CRecordedRequest& CRecordingReader::CImpl::LastRequest(CRecordedMessage& message) {
    return &message == &m_message ? m_message.m_requests[m_topUsed - 1] : message.m_requests.back();
}

// Each nested message in flight is the last one of its parent's last request, so a depth of 3
// takes two steps down from m_message.
CRecordedMessage& CRecordingReader::CImpl::Innermost() {
    CRecordedMessage* message = &m_message;
    for (std::size_t d = 1; d < m_depth; ++d) message = &LastRequest(*message).m_nested.back();
    return *message;
}

// Has to choose as the writer does, since a request is decoded against the same reference it was
// encoded against.
const CFlatRequest* CRecordingReader::CImpl::Reference() const {
    return m_depth == 1 ? m_references.Reference() : nullptr;
}

// As the writer's: the request's place among the top-level message's.
CFlatRequest& CRecordingReader::CImpl::Slot() { return m_depth == 1 ? m_references.Slot(m_flat) : m_flat; }

CRecordingReader::CImpl::EEvent CRecordingReader::CImpl::DecodeEvent(CByteSource& source,
                                                                     CRecordedForeign& foreign) {
    const std::uint8_t first = source.Byte();
    const std::uint8_t tag = first & 0x0F;
    // The high bits: a request's sections, nothing for the other events.
    if (tag != kEventRequest && tag != kEventBeginRequest && tag != kEventEndRequest && (first >> 4) != 0)
        return EEvent::kBad;
    switch (tag) {
        case kEventBegin: {
            std::int32_t code;
            int args;
            const std::int64_t code64 = UnZigZag(source.Varint());
            const std::int64_t args64 = UnZigZag(source.Varint());
            // The values travel as 64-bit varints, so one that does not survive the cast to its
            // narrower type is refused, not truncated.
            if (!source.Ok() || code64 != static_cast<std::int32_t>(code64) ||
                args64 != static_cast<int>(args64))
                return EEvent::kBad;
            code = static_cast<std::int32_t>(code64);
            args = static_cast<int>(args64);
            CRecordedMessage* message;
            // m_message may be the caller's earlier message, swapped in by Next, so its old
            // contents are reset here. Its requests stay as storage and only m_topUsed goes back
            // to 0.
            if (m_depth == 0) {
                m_message.m_hasReply = false;
                m_message.m_reply = 0;
                m_message.m_breaches.clear();
                m_message.m_tally.clear();
                m_topUsed = 0;
                m_budget.m_left = kMaxMessageBytes;
                message = &m_message;
                ++m_messages;
                m_references.BeginTopLevel(code);
            } else {
                // A nested message needs a begun, unanswered request to belong to, and m_begun
                // also ensures that LastRequest finds one.
                if (!m_begun[m_depth - 1] || m_depth == kMaxDepth) return EEvent::kBad;
                CRecordedRequest& request = LastRequest(Innermost());
                request.m_nested.emplace_back();
                message = &request.m_nested.back();
            }
            message->m_code = code;
            message->m_args = args;
            message->m_returned = false;
            if (m_begun.size() <= m_depth) m_begun.resize(m_depth + 1);
            m_begun[m_depth] = false;
            ++m_depth;
            return EEvent::kNone;
        }
        case kEventRequest:
        case kEventBeginRequest:
        case kEventEndRequest: {
            if (m_depth == 0) return EEvent::kBad;
            const bool ends = tag == kEventEndRequest;
            // An end event needs a begun request; a begin event or a whole request needs that
            // there is none.
            if (m_begun[m_depth - 1] != ends) return EEvent::kBad;
            CFlatRequest& flat = Slot();
            if (!DecodeRequest(source, first, Reference(), m_budget, flat)) return EEvent::kBad;
            CRecordedMessage& message = Innermost();
            if (!ends) {
                if (&message != &m_message) {
                    message.m_requests.emplace_back();
                } else if (m_topUsed++ < m_message.m_requests.size()) {
                    m_message.m_requests[m_topUsed - 1].m_nested.clear();
                } else {
                    m_message.m_requests.emplace_back();
                }
            }
            // For an end event this is the request its begin event added, along with the messages
            // nested in it since.
            CRecordedRequest& request = LastRequest(message);
            if (!Unflatten(flat, request)) return EEvent::kBad;
            if (request.m_answered != (tag != kEventBeginRequest)) return EEvent::kBad;
            m_begun[m_depth - 1] = tag == kEventBeginRequest;
            // Moves on only once the request is answered, so the begin and end events of one
            // request share a place and a reference.
            if (m_depth == 1 && tag != kEventBeginRequest) m_references.Advance();
            return EEvent::kNone;
        }
        case kEventEnd: {
            if (m_depth == 0 || !DecodeMessageEnd(source, Innermost())) return EEvent::kBad;
            --m_depth;
            if (m_depth != 0) return EEvent::kNone;
            // Drops the leftover requests before the caller can see them.
            TrimTopRequests();
            m_references.EndTopLevel();
            return EEvent::kMessage;
        }
        case kEventForeign: {
            // A foreign item may come between the events of a message in flight, so it has a
            // budget of its own and leaves that message's alone.
            CDecodeBudget budget{kMaxMessageBytes};
            return DecodeForeign(source, budget, foreign) ? EEvent::kForeign : EEvent::kBad;
        }
        default:
            return EEvent::kBad;
    }
}

CRecordingReader::ENext CRecordingReader::CImpl::Next(CRecordedMessage& message, CRecordedForeign& foreign) {
    for (;;) {
        if (m_ended) {
            // The unfinished message comes first and kEnd on the next call; every later call gives
            // kEnd again.
            if (m_deliverInFlight) {
                m_deliverInFlight = false;
                TrimTopRequests();
                message = std::move(m_message);
                m_message = CRecordedMessage();
                return ENext::kMessage;
            }
            return ENext::kEnd;
        }
        if (m_bodyAt < m_body.size()) {
            CByteSource source(m_body.data() + m_bodyAt, m_body.size() - m_bodyAt);
            const EEvent event = DecodeEvent(source, foreign);
            if (event == EEvent::kBad || !source.Ok()) {
                // The event's own offset; for an event in parts, its first part's record's.
                const std::uint64_t at =
                    m_bodyIsParts ? m_bodyOffset : m_bodyOffset + kRecordHeaderBytes + m_bodyAt;
                End(ERecordingEnd::kMalformed, at,
                    "an event that does not decode at byte " + std::to_string(at) + " (the record at byte " +
                        std::to_string(m_bodyOffset) + ")");
                continue;
            }
            // The source reports what it left unread: of a 100-byte body with 30 bytes left, the
            // next event starts at 70.
            m_bodyAt = m_body.size() - source.Left();
            if (event == EEvent::kMessage) {
                // Takes the caller's old message in exchange, so a caller that passes the same
                // object again lends its memory to the next message.
                std::swap(message, m_message);
                return ENext::kMessage;
            }
            if (event == EEvent::kForeign) return ENext::kForeign;
            continue;
        }
        // The result is not needed: a new body or m_ended is seen at the top of the loop.
        ReadRecord();
    }
}

CRecordingReader::CRecordingReader() : m_impl(new CImpl) {}
// Defined here because unique_ptr needs the complete CImpl to destroy it, and the header only
// declares it.
CRecordingReader::~CRecordingReader() = default;

namespace {

#if defined(_WIN32)
std::FILE* OpenRegular(const std::wstring& path, std::uint64_t& size, std::string& error) {
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        error = std::string("cannot open the recording: ") + std::strerror(errno);
        return nullptr;
    }
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        error = "the recording is not a regular file";
        return nullptr;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return file;
}
#else
// On success the caller owns the file; on failure nothing stays open and error has the reason.
std::FILE* OpenRegular(const std::string& path, std::uint64_t& size, std::string& error) {
    // Not blocking: a FIFO is refused, not waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::string("cannot open the recording: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        error = "the recording is not a regular file";
        return nullptr;
    }
    // The stream owns the descriptor only if fdopen succeeds, so a failure still has to close it.
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        error = std::string("cannot open the recording: ") + std::strerror(errno);
        return nullptr;
    }
    // The size is taken once, so records added by a host that is still writing are not read.
    size = static_cast<std::uint64_t>(status.st_size);
    return file;
}
#endif

}  // namespace

// On Windows the path is converted and passed to the wide overload, which does the opening.
bool CRecordingReader::Open(const std::string& path, std::string& error) {
#if defined(_WIN32)
    CRecordingPath wide;
    return RecordingPathFromUtf8(path, wide, error) && Open(wide, error);
#else
    // A fresh CImpl closes any earlier file and forgets its state; references from an earlier
    // Header or EndText call are invalid from here on.
    m_impl.reset(new CImpl);
    std::uint64_t size = 0;
    std::FILE* file = OpenRegular(path, size, error);
    return file != nullptr && m_impl->Open(file, size, error);
#endif
}

#if defined(_WIN32)
bool CRecordingReader::Open(const std::wstring& path, std::string& error) {
    m_impl.reset(new CImpl);
    std::uint64_t size = 0;
    std::FILE* file = OpenRegular(path, size, error);
    return file != nullptr && m_impl->Open(file, size, error);
}
#endif

const CRecordingHeader& CRecordingReader::Header() const { return m_impl->Header(); }
CRecordingReader::ENext CRecordingReader::Next(CRecordedMessage& message, CRecordedForeign& foreign) {
    return m_impl->Next(message, foreign);
}
// This and the accessors below hold starting values until reading has stopped.
ERecordingEnd CRecordingReader::End() const { return m_impl->m_end; }
const std::string& CRecordingReader::EndText() const { return m_impl->m_endText; }
std::int64_t CRecordingReader::EndMessageNumber() const { return m_impl->m_endMessage; }
std::int64_t CRecordingReader::EndRequestNumber() const { return m_impl->m_endRequest; }
std::uint64_t CRecordingReader::EndOffset() const { return m_impl->m_endOffset; }
