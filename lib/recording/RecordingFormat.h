// The recording's on-disk format, shared by CRecordingWriter and
// CRecordingReader; docs/recording.md defines it in words.
//
// A file: a 16-byte file header, then records, each at an offset that is a
// multiple of 8. A record: an 8-byte record header, then its body.
//   record header  u32 crc32c of the body, u16 body length, u8 type
//                  (kRecord* | kRecordOpen), u8 the header check (CRC-8 of
//                  the length and type bytes). Little-endian.
// The bodies of the kRecordEvents and kRecordPart* records, in order, are one
// stream of events (kEvent*); every value of a request is coded against the
// request at the same place of the last top-level message of the same code.
#ifndef SKILLPLANNER_LIB_RECORDING_RECORDINGFORMAT_H
#define SKILLPLANNER_LIB_RECORDING_RECORDINGFORMAT_H

#include <cstddef>
#include <cstdint>

namespace recording {

// "SPRECORD": no JSON line (version 3) starts so.
constexpr char kMagic[8] = {'S', 'P', 'R', 'E', 'C', 'O', 'R', 'D'};
constexpr std::uint32_t kVersion = 4;
constexpr std::size_t kFileHeaderBytes = 16;  // magic, u32 version, u32 zero

constexpr std::size_t kRecordAlignment = 8;
constexpr std::size_t kRecordHeaderBytes = 8;
constexpr std::size_t kMaxRecordBody = 0xFFFF;

// Record types (the header's type byte without kRecordOpen).
enum : std::uint8_t {
    kRecordSession = 1,    // the session's header: plug-in path, pid, time
    kRecordEvents = 2,     // whole events
    kRecordPartFirst = 3,  // an event too long for one record, in parts
    kRecordPartMiddle = 4,
    kRecordPartLast = 5,
    kRecordEnd = 6,     // the session ended; nothing follows
    kRecordCapped = 7,  // the size cap (varint, bytes) was reached; nothing follows
};
// Set on the kRecordEvents record the writer still appends to. Whatever
// follows an open record that is not a record is the event being written
// when the host died: the recording is cut there, not damaged.
constexpr std::uint8_t kRecordOpen = 0x80;

// The most a recording grows to, its kRecordCapped record included. A
// 90-minute match at 100 Hz (540,000 cycles) at under 1,000 bytes a cycle
// takes about half of it.
constexpr std::uint64_t kMaxRecordingBytes = std::uint64_t{1} << 30;
// Room kept below the cap for the kRecordCapped record and its padding.
constexpr std::uint64_t kCappedRecordBytes = kRecordHeaderBytes + 16;

// Event tags, the low 4 bits of each event's first byte; its high 4 bits
// are a request's sections (kChanged*), 0 for the other events.
enum : std::uint8_t {
    kEventBegin = 1,         // a message begins: zigzag code, zigzag args
    kEventRequest = 2,       // an answered request: its values
    kEventBeginRequest = 3,  // a request whose answer holds messages: its values, unanswered
    kEventEndRequest = 4,    // that request answered: its values
    kEventEnd = 5,           // the innermost message returned
    kEventForeign = 6,       // traffic from another thread or outside any message
};

// A request's values, in the order they are coded (docs/recording.md):
// the fixed integers, then the arrays' integers, the doubles and the texts.
enum : std::size_t {
    kIntCode,
    kIntBits,  // kBit* below
    kIntFlag,
    kIntId,
    kIntKind,
    kIntPresented0,
    kIntPresented1,
    kIntState,
    kIntCount0,
    kIntCount1,
    kIntTag0,
    kIntTag1,
    kIntIds0,  // lengths of the arrays
    kIntIds1,
    kIntFlagVectors0,
    kIntFlagVectors1,
    kIntBreaches,
    kFixedInts,
};
enum : std::uint32_t {
    kBitReadable = 1,
    kBitCountsOnly = 2,
    kBitPresent = 4,
    kBitTextNull = 8,
    kBitAnswered = 16,
    kBitNull0 = 32,
    kBitNull1 = 64,
    kKnownBits = 127,
};
constexpr std::size_t kFixedDoubles = 7;  // scalar, vec1 x y z, vec2 x y z
constexpr std::size_t kFixedTexts = 2;    // the plug-in's text, the host's plan text

// A request's sections that hold changes, the high 4 bits of its first byte.
enum : std::uint8_t {
    kChangedFixedInts = 1,
    kChangedArrayInts = 2,
    kChangedDoubles = 4,
    kChangedTexts = 8,
};

// What a reader accepts, so that a made-up file cannot make it allocate
// without bound: longer arrays are refused as malformed.
constexpr std::uint64_t kMaxArray = 1 << 12;
// And a top-level message (or foreign item) whose values and texts would
// take more than this to hold, counted as kValueBytes a value and
// kTextByteBytes a text's byte: a few bytes of a made-up file could
// otherwise stand for gigabytes of unchanged values. A game's message holds
// a few thousand values.
constexpr std::uint64_t kMaxMessageBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kValueBytes = 32;
constexpr std::uint64_t kTextByteBytes = 2;
constexpr std::uint64_t kMaxText = std::uint64_t{1} << 30;
// References: the messages of this many codes, this many requests each.
constexpr std::size_t kReferenceCodes = 8;
constexpr std::size_t kReferenceRequests = 1024;
// Nested messages deeper than this are refused as malformed.
constexpr std::size_t kMaxDepth = 64;

// CRC-32C (Castagnoli), as leveldb's log uses, extended over more bytes.
std::uint32_t ExtendCrc32c(std::uint32_t crc, const void* data, std::size_t size);
// The header check: CRC-8 (polynomial 0x07) of the length and type bytes.
std::uint8_t HeaderCheck(std::uint16_t length, std::uint8_t type);

inline std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace recording

#endif  // SKILLPLANNER_LIB_RECORDING_RECORDINGFORMAT_H
