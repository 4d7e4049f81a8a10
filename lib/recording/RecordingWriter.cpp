/*
 * Appends a session's messages, requests and foreign items to a mapped file as checksummed records
 * that stay readable if the process dies. Each call encodes one event into a shared buffer, and
 * AppendEvent adds it to the open events record, starts a new record or splits it into parts. A
 * stack of frames follows the nesting, and requests directly in a top-level message are encoded
 * against references that must advance exactly as the reader's do. Open comes first, and Finish,
 * which the destructor also calls, closes the file. Once the size cap is reached or room runs out,
 * further events are dropped.
 */
#include "recording/RecordingWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "recording/CByteCursor.h"
#include "recording/CMappedFile.h"
#include "recording/CReferences.h"
#include "recording/EventCodec.h"
#include "recording/RecordingFormat.h"
#include "recording/RequestCodec.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the recording is written by little-endian targets only"
#endif

using namespace recording;

namespace {

// A file this writer created and could not start, taken away again: the
// record folder holds no recording without its header.
void RemoveFile(const CRecordingPath& path) {
#if defined(_WIN32)
    DeleteFileW(path.c_str());
#else
    ::unlink(path.c_str());
#endif
}

std::uint64_t AlignRecord(std::uint64_t offset) {
    return (offset + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
}

// One message in flight. The flag is set between BeginRequest and EndRequest, the only time a
// message may nest in it.
struct CFrame {
    bool m_requestBegun = false;
};

}  // namespace

class CRecordingWriter::CImpl {
public:
    // A cap above kMaxRecordingBytes is lowered to it.
    explicit CImpl(std::uint64_t sizeCap) : m_sizeCap(std::min(sizeCap, kMaxRecordingBytes)) {}
    bool Open(const CRecordingPath& path, const CRecordingHeader& header, std::string& error);
    bool IsOpen() const { return m_file.IsOpen(); }
    void BeginMessage(std::int32_t code, int args);
    void BeginRequest(const CRecordedPluginSide& in);
    void EndRequest(const CRecordedPluginSide& in, const CRecordedHostSide& out);
    void EndMessage(const CRecordedMessage& returned);
    void Foreign(const CRecordedForeign& foreign);
    void Finish();

private:
    void AppendEvent(bool newRecord = false);
    bool WriteRecord(std::uint8_t type, const std::uint8_t* body, std::size_t size);
    void CloseOpenRecord();
    void StoreHeader(std::uint64_t offset, std::uint32_t crc, std::size_t length, std::uint8_t type);
    // Ends the writing but leaves the file open, so IsOpen stays true and Finish still has to
    // close it.
    void Stop() { m_stopped = true; }
    // The running request's reference and place (see CReferences): only a
    // top-level message's requests have them.
    const CFlatRequest* Reference() const;
    CFlatRequest& Slot();

    const std::uint64_t m_sizeCap;
    CMappedFile m_file;
    // True until Open has created a file.
    bool m_stopped = true;
    // Not aligned: the next record starts at AlignRecord(m_end), while an append to the open
    // record goes on right here.
    std::uint64_t m_end = 0;  // after the last record's body
    // The kRecordEvents record still appended to.
    bool m_recordOpen = false;
    // Start, length and running checksum of the open record, kept so that its header can be
    // rewritten without reading the body again.
    std::uint64_t m_recordStart = 0;
    std::size_t m_recordLength = 0;
    std::uint32_t m_recordCrc = 0;

    // Holds one event at a time; each call clears it before encoding.
    CByteSink m_event;
    CFlatRequest m_flat;
    std::vector<CFrame> m_stack;
    std::size_t m_ignored = 0;  // depth of messages dropped (see BeginMessage)
    CReferences m_references;
};

bool CRecordingWriter::CImpl::Open(const CRecordingPath& path, const CRecordingHeader& header,
                                   std::string& error) {
    if (IsOpen()) {
        error = "the recording is open already";
        return false;
    }
    if (!m_file.Create(path, error)) {
        error = "cannot create the recording: " + error;
        return false;
    }
    m_stopped = false;
    m_end = 0;
    m_recordOpen = false;
    m_stack.clear();
    m_ignored = 0;
    m_references.Clear();
    if (!m_file.Room(0, kFileHeaderBytes)) {
        error = "no room for the recording's header";
        // Closed before it is removed, because Windows does not delete a file that is still
        // mapped.
        m_file.Close(0, true);
        RemoveFile(path);
        return false;
    }
    std::uint8_t fileHeader[kFileHeaderBytes] = {};
    std::memcpy(fileHeader, kMagic, sizeof kMagic);
    const std::uint32_t version = kVersion;
    // Copied in the machine's byte order, which the check at the top makes little-endian, as the
    // reader expects.
    std::memcpy(fileHeader + sizeof kMagic, &version, sizeof version);
    std::memcpy(m_file.At(0), fileHeader, sizeof fileHeader);
    // WriteRecord aligns this, while the reader looks for the session exactly at kFileHeaderBytes,
    // so that size has to be a multiple of the alignment.
    m_end = kFileHeaderBytes;
    m_event.Clear();
    EncodeSession(header, m_event);
    // The session has to fit one record, as the reader does not accept it in parts.
    if (m_event.Size() > kMaxRecordBody || !WriteRecord(kRecordSession, m_event.Data(), m_event.Size())) {
        error = m_event.Size() > kMaxRecordBody ? "the recording's header is too long"
                                                : "no room for the recording's header";
        m_file.Close(0, true);
        RemoveFile(path);
        m_stopped = true;
        return false;
    }
    return true;
}

void CRecordingWriter::CImpl::StoreHeader(std::uint64_t offset, std::uint32_t crc, std::size_t length,
                                          std::uint8_t type) {
    // The length field has 16 bits, so callers keep a body within kMaxRecordBody. In the word the
    // checksum takes the low 32 bits, then come the length, the type and the header's check.
    const auto length16 = static_cast<std::uint16_t>(length);
    const std::uint64_t word = crc | std::uint64_t{length16} << 32 | std::uint64_t{type} << 48 |
                               std::uint64_t{HeaderCheck(length16, type)} << 56;
    // One store, after the body's: a record is seen whole or not at all,
    // whenever the process dies.
    __atomic_store_n(reinterpret_cast<std::uint64_t*>(m_file.At(offset)), word, __ATOMIC_RELEASE);
}

// A closed record of its own after the last one.
bool CRecordingWriter::CImpl::WriteRecord(std::uint8_t type, const std::uint8_t* body, std::size_t size) {
    // Does not touch the open record, so callers run CloseOpenRecord first. If there is no room,
    // m_end stays as it was and writing stops.
    const std::uint64_t start = AlignRecord(m_end);
    const std::uint64_t end = start + kRecordHeaderBytes + size;
    if (!m_file.Room(start, end)) {
        Stop();
        return false;
    }
    // The end record has a null body, which memcpy must not be given.
    if (size != 0) std::memcpy(m_file.At(start + kRecordHeaderBytes), body, size);
    StoreHeader(start, ExtendCrc32c(0, body, size), size, type);
    m_end = end;
    return true;
}

void CRecordingWriter::CImpl::CloseOpenRecord() {
    if (!m_recordOpen) return;
    // Same length and checksum, only without the open flag. Without room the record stays marked
    // open in the file, which the reader accepts too.
    if (m_file.Room(m_recordStart, m_recordStart + kRecordHeaderBytes))
        StoreHeader(m_recordStart, m_recordCrc, m_recordLength, kRecordEvents);
    m_recordOpen = false;
}

// m_event, whole, to the stream of events.
// newRecord: a top-level message starts a record, so that a file cut short
// (a copy, a full disk) loses no whole message before the cut.
void CRecordingWriter::CImpl::AppendEvent(bool newRecord) {
    if (m_stopped) return;
    const std::size_t size = m_event.Size();
    const std::uint8_t* data = m_event.Data();
    const bool appends = m_recordOpen && !newRecord && m_recordLength + size <= kMaxRecordBody;
    // Rounds up: with a limit of 100 bytes, an event of 250 takes 349 / 100 = 3 parts.
    const std::uint64_t parts = (size + kMaxRecordBody - 1) / kMaxRecordBody;
    // An upper bound, as a full alignment is counted for each part. With header and alignment of
    // 8, 20 bytes after an end at 100 give 104 + 16 + 20 = 140, though the record ends at 132.
    const std::uint64_t end =
        appends ? m_end + size : AlignRecord(m_end) + parts * (kRecordHeaderBytes + kRecordAlignment) + size;
    // Keeps kCappedRecordBytes free below the cap, so that the record saying the cap was reached
    // still fits.
    if (end + kCappedRecordBytes > m_sizeCap) {
        // The event is dropped; its buffer takes the capped record's body.
        CloseOpenRecord();
        m_event.Clear();
        m_event.Varint(m_sizeCap);
        WriteRecord(kRecordCapped, m_event.Data(), m_event.Size());
        Stop();
        return;
    }
    if (appends) {
        if (!m_file.Room(m_recordStart, m_end + size)) return Stop();
        // The bytes go in before the header counts them. If the process dies in between, the old
        // header still matches the old length, and the reader allows nonzero bytes after an open
        // record.
        std::memcpy(m_file.At(m_end), data, size);
        // Carries on from the body so far and gives the same checksum the reader computes over the
        // whole body.
        m_recordCrc = ExtendCrc32c(m_recordCrc, data, size);
        m_recordLength += size;
        m_end += size;
        StoreHeader(m_recordStart, m_recordCrc, m_recordLength, kRecordEvents | kRecordOpen);
        return;
    }
    if (size <= kMaxRecordBody) {
        const std::uint64_t start = AlignRecord(m_end);
        // The range begins at the open record, if there is one, as both headers are written below.
        if (!m_file.Room(m_recordOpen ? m_recordStart : start, start + kRecordHeaderBytes + size))
            return Stop();
        std::memcpy(m_file.At(start + kRecordHeaderBytes), data, size);
        const std::uint32_t crc = ExtendCrc32c(0, data, size);
        // The new record open before the last one closes: whenever the
        // process dies, what follows the last record is its event in the
        // making, if anything.
        StoreHeader(start, crc, size, kRecordEvents | kRecordOpen);
        CloseOpenRecord();
        // Set only after CloseOpenRecord, which still needs the old record's start, length and
        // checksum.
        m_recordOpen = true;
        m_recordStart = start;
        m_recordLength = size;
        m_recordCrc = crc;
        m_end = start + kRecordHeaderBytes + size;
        return;
    }
    // Too long for one record (a text of more than 64 KiB): in parts, seen
    // only once the last part is written.
    CloseOpenRecord();
    for (std::size_t at = 0; at < size; at += kMaxRecordBody) {
        const std::size_t part = std::min(kMaxRecordBody, size - at);
        // The size is over the limit here, so the first part is never also the last. With a limit
        // of 100, 250 bytes go as first, middle and last, and 150 as first and last.
        const std::uint8_t type = at == 0             ? kRecordPartFirst
                                  : at + part == size ? kRecordPartLast
                                                      : kRecordPartMiddle;
        if (!WriteRecord(type, data + at, part)) return;
    }
}

// The stack's size stands for the reader's m_depth; both sides have to choose the same reference
// and place for a request.
const CFlatRequest* CRecordingWriter::CImpl::Reference() const {
    return m_stack.size() == 1 ? m_references.Reference() : nullptr;
}

CFlatRequest& CRecordingWriter::CImpl::Slot() { return m_stack.size() == 1 ? m_references.Slot(m_flat) : m_flat; }

void CRecordingWriter::CImpl::BeginMessage(std::int32_t code, int args) {
    if (!IsOpen()) return;
    // A message is nested only inside a request the host answers; any other
    // comes to Foreign. Dropped, with what it holds, so the stream stays whole.
    if (m_ignored != 0 || (!m_stack.empty() && !m_stack.back().m_requestBegun) ||
        m_stack.size() == kMaxDepth) {
        // Counts the depth of what is dropped: a dropped message with another inside it makes 2,
        // and two calls to EndMessage bring it back to 0.
        ++m_ignored;
        return;
    }
    if (m_stack.empty()) m_references.BeginTopLevel(code);
    // Noted before the push, after which the stack is no longer empty.
    const bool topLevel = m_stack.empty();
    m_stack.emplace_back();
    m_event.Clear();
    m_event.Byte(kEventBegin);
    m_event.Varint(ZigZag(code));
    m_event.Varint(ZigZag(args));
    AppendEvent(topLevel);
}

void CRecordingWriter::CImpl::BeginRequest(const CRecordedPluginSide& in) {
    // A second begin before the answer is ignored, as the reader refuses two in a row.
    if (m_ignored != 0 || m_stack.empty() || m_stack.back().m_requestBegun) return;
    m_stack.back().m_requestBegun = true;
    CFlatRequest& flat = Slot();
    // The host has not answered yet, so its side is empty and the request is marked unanswered,
    // which the reader checks against the event's tag.
    Flatten(in, CRecordedHostSide(), false, flat);
    m_event.Clear();
    EncodeRequest(flat, Reference(), kEventBeginRequest, m_event);
    AppendEvent();
}

void CRecordingWriter::CImpl::EndRequest(const CRecordedPluginSide& in, const CRecordedHostSide& out) {
    if (m_ignored != 0 || m_stack.empty()) return;
    CFrame& frame = m_stack.back();
    CFlatRequest& flat = Slot();
    Flatten(in, out, true, flat);
    m_event.Clear();
    // A request that was begun gets an end event; one never begun, and so without nested messages,
    // is written whole as a single event.
    EncodeRequest(flat, Reference(), frame.m_requestBegun ? kEventEndRequest : kEventRequest,
                  m_event);
    frame.m_requestBegun = false;
    AppendEvent();
    // Comes after the encoding, which still needs this request's reference, and at the same point
    // as in the reader.
    if (m_stack.size() == 1) m_references.Advance();
}

void CRecordingWriter::CImpl::EndMessage(const CRecordedMessage& returned) {
    // Dropped messages are always the innermost ones, so they are unwound before the stack.
    if (m_ignored != 0) {
        --m_ignored;
        return;
    }
    if (m_stack.empty()) return;
    m_event.Clear();
    m_event.Byte(kEventEnd);
    EncodeMessageEnd(returned, m_event);
    AppendEvent();
    m_stack.pop_back();
    if (m_stack.empty()) m_references.EndTopLevel();
}

// Does not depend on the stack or the references, so it may fall between the events of a message
// in flight.
void CRecordingWriter::CImpl::Foreign(const CRecordedForeign& foreign) {
    if (!IsOpen()) return;
    m_event.Clear();
    m_event.Byte(kEventForeign);
    EncodeForeign(foreign, m_event);
    AppendEvent();
}

void CRecordingWriter::CImpl::Finish() {
    if (!IsOpen()) return;
    // A stopped recording gets no end record: it ends with the capped record, or reads as cut when
    // room ran out.
    if (!m_stopped) {
        CloseOpenRecord();
        WriteRecord(kRecordEnd, nullptr, 0);
    }
    m_file.Close(m_end, true);
    m_stopped = true;
    // Messages still in flight get no end event; the reader gives such a message out with
    // m_returned false.
    m_stack.clear();
    m_ignored = 0;
}

CRecordingWriter::CRecordingWriter() : m_impl(new CImpl(kMaxRecordingBytes)) {}
CRecordingWriter::CRecordingWriter(std::uint64_t sizeCap) : m_impl(new CImpl(sizeCap)) {}
// A recording whose owner never called Finish is still closed here, with its end record unless
// writing had stopped.
CRecordingWriter::~CRecordingWriter() { Finish(); }

bool CRecordingWriter::Open(const std::string& path, const CRecordingHeader& header, std::string& error) {
#if defined(_WIN32)
    CRecordingPath wide;
    return RecordingPathFromUtf8(path, wide, error) && Open(wide, header, error);
#else
    return m_impl->Open(path, header, error);
#endif
}

#if defined(_WIN32)
bool CRecordingWriter::Open(const std::wstring& path, const CRecordingHeader& header, std::string& error) {
    return m_impl->Open(path, header, error);
}
#endif

bool CRecordingWriter::IsOpen() const { return m_impl->IsOpen(); }
void CRecordingWriter::BeginMessage(std::int32_t code, int args) { m_impl->BeginMessage(code, args); }
void CRecordingWriter::BeginRequest(const CRecordedPluginSide& in) { m_impl->BeginRequest(in); }
void CRecordingWriter::EndRequest(const CRecordedPluginSide& in, const CRecordedHostSide& out) {
    m_impl->EndRequest(in, out);
}
void CRecordingWriter::EndMessage(const CRecordedMessage& returned) { m_impl->EndMessage(returned); }
void CRecordingWriter::Foreign(const CRecordedForeign& foreign) { m_impl->Foreign(foreign); }
void CRecordingWriter::Finish() { m_impl->Finish(); }
