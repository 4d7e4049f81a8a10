// A recording cut at any byte is a cut, never damage, with every whole
// message before the cut; a damaged record followed by more is damage, at
// that record, and never reads as a whole recording.
#include <gtest/gtest.h>

#include "bench/CMovingWorld.h"
#include "bench/MovingWorldTraffic.h"
#include "recording/RecordingFormat.h"
#include "tests/recording/RecordingSamples.h"

namespace {

// File offsets of one record. The 8-byte header starts at m_start, and m_end leaves out the
// padding that follows, so the next record can start up to 7 bytes after m_end.
struct CRecordSpan {
    std::size_t m_start;
    std::size_t m_end;  // after its body
};

// The records after the session's, read from their headers.
std::vector<CRecordSpan> RecordSpans(const std::string& bytes) {
    std::vector<CRecordSpan> spans;
    // The session's record starts after the first 16 bytes of the file.
    std::size_t at = 16;
    while (at + 8 <= bytes.size()) {
        // The body length is the little-endian 16-bit number in header bytes 4 and 5. The casts to
        // unsigned char keep bytes from 0x80 up from being sign-extended into a wrong length.
        const std::size_t length = static_cast<unsigned char>(bytes[at + 4]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 5])) << 8;
        spans.push_back({at, at + 8 + length});
        // Records start on multiples of 8: a record at 16 with a 13-byte body ends at 37, and the
        // next starts at 40.
        at = (at + 8 + length + 7) / 8 * 8;
    }
    // Dropping it makes spans[i] the record of message i, as long as each message fits in one
    // record. The erase needs at least one record in bytes.
    spans.erase(spans.begin());  // the session's
    return spans;
}

// Two messages a cycle from a world with a fixed seed, so 10 cycles give 20 items.
std::vector<CSessionItem> MovingSession(int cycles) {
    CMovingWorld world(3);
    CMovingWorldTraffic traffic;
    std::vector<CSessionItem> session;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        traffic.Build(world);
        for (int i = 0; i < 2; ++i) {
            CSessionItem item;
            item.m_message = traffic.Message(i);
            session.push_back(item);
        }
        world.Step();
    }
    return session;
}

TEST(RecordingCut, EveryByteOfTheLastRecordsIsACutWithTheWholeMessagesBeforeIt) {
    const auto session = MovingSession(10);
    const std::string path = FreshPath("whole");
    ASSERT_TRUE(WriteSession(path, session));
    const std::string bytes = FileBytes(path);
    const auto spans = RecordSpans(bytes);
    ASSERT_EQ(spans.size(), session.size() + 1);  // a record a message, and the end
    const std::string cut = FreshPath("cut");
    // With 20 messages there are 21 spans, so the cuts run from the start of message 17's record
    // through the last three messages and the end record. The full size is left out, since that
    // would be no cut.
    for (std::size_t size = spans[spans.size() - 4].m_start; size < bytes.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        PutFileBytes(cut, bytes.substr(0, size));
        const CReadBack back = ReadSession(cut);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kCut);
        // A message counts as whole once its body is in, even if the padding after it is cut off.
        // The bound on session.size() keeps the end record from being counted as a message.
        std::size_t whole = 0;
        while (whole < session.size() && spans[whole].m_end <= size) ++whole;
        ASSERT_EQ(back.m_items.size(), whole);
        for (std::size_t i = 0; i < whole; ++i)
            ASSERT_EQ(Dump(back.m_items[i]), Dump(session[i])) << "message " << i;
        // Messages are numbered from 1 here: with 17 whole ones the recording ends in message 18.
        EXPECT_EQ(back.m_endMessage, static_cast<std::int64_t>(whole) + 1);
    }
}

// An event too long for one record is written in parts; cut within them,
// the recording is a cut with the messages before the event whole.
TEST(RecordingCut, ACutWithinThePartsOfALongEventIsACut) {
    auto session = MovingSession(3);
    CSessionItem item;
    item.m_message.m_code = 0x201;
    item.m_message.m_requests.resize(1);
    item.m_message.m_requests[0].m_in.m_code = 0x801;
    // A 16-bit length allows at most 65535 body bytes, so 200000 characters need four records.
    item.m_message.m_requests[0].m_in.m_text.assign(200000, 'x');
    // Four ordinary messages stay in front, so the long one is item 4 and its begin is spans[4].
    session.insert(session.begin() + 4, item);
    const std::string path = FreshPath("parts");
    ASSERT_TRUE(WriteSession(path, session));
    const std::string bytes = FileBytes(path);
    const auto spans = RecordSpans(bytes);
    // The long message's begin is the fifth record, its request's four
    // parts the next ones.
    const std::size_t partsStart = spans[5].m_start;
    const std::size_t partsEnd = spans[9].m_start;
    ASSERT_GT(partsEnd - partsStart, 200000u);
    const std::string cut = FreshPath("parts-cut");
    // The stride is no multiple of 8, so the cuts fall at varying offsets within the 8-byte
    // alignment while some 49 sizes stand in for all 200000.
    for (std::size_t size = partsStart; size < partsEnd; size += 4099) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        PutFileBytes(cut, bytes.substr(0, size));
        const CReadBack back = ReadSession(cut);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kCut);
        // Four whole messages and the long one, whose begin record was read. Its request is not
        // handed back from only some of its parts.
        ASSERT_EQ(back.m_items.size(), 5u);
        for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(Dump(back.m_items[i]), Dump(session[i]));
        EXPECT_FALSE(back.m_items[4].m_message.m_returned);
        EXPECT_TRUE(back.m_items[4].m_message.m_requests.empty());
    }
}

TEST(RecordingDamage, AFlippedByteInAMiddleRecordIsDamageAtThatRecord) {
    const auto session = MovingSession(8);
    const std::string path = FreshPath("undamaged");
    ASSERT_TRUE(WriteSession(path, session));
    const std::string bytes = FileBytes(path);
    const auto spans = RecordSpans(bytes);
    // 16 messages and the end make 17 spans, so middle is 8: eight whole messages stand before the
    // damaged record and more records follow it.
    const std::size_t middle = spans.size() / 2;
    const CRecordSpan span = spans[middle];
    const std::size_t next = spans[middle + 1].m_start;
    const std::string damaged = FreshPath("damaged");
    // Running up to the next record's start covers the header, the body and any padding, so a
    // flipped padding byte has to be noticed too.
    for (std::size_t at = span.m_start; at < next; ++at) {
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " xor " + std::to_string(flip));
            // Each flip starts from the undamaged bytes, so exactly one byte differs. No mask is
            // zero, so that byte does change.
            std::string copy = bytes;
            copy[at] = static_cast<char>(copy[at] ^ flip);
            PutFileBytes(damaged, copy);
            const CReadBack back = ReadSession(damaged);
            ASSERT_TRUE(back.m_opened) << back.m_error;
            // This holds for flips in the length bytes as well: a length that then points past the
            // end of the file must not pass for a cut.
            ASSERT_EQ(back.m_end, ERecordingEnd::kDamaged);
            EXPECT_EQ(back.m_endOffset, span.m_start);
            EXPECT_EQ(back.m_endMessage, static_cast<std::int64_t>(middle) + 1);
            ASSERT_EQ(back.m_items.size(), middle);
            for (std::size_t i = 0; i < middle; ++i) ASSERT_EQ(Dump(back.m_items[i]), Dump(session[i]));
        }
    }
}

// A record whose checks hold but whose events do not decode (a writer's
// fault, or a made-up file) is malformed, placed at the event.
TEST(RecordingDamage, ARecordThatHoldsItsChecksButDoesNotDecodeIsMalformed) {
    const auto session = MovingSession(6);
    const std::string path = FreshPath("well-formed");
    ASSERT_TRUE(WriteSession(path, session));
    const std::string bytes = FileBytes(path);
    const auto spans = RecordSpans(bytes);
    const std::size_t middle = spans.size() / 2;
    const CRecordSpan span = spans[middle];
    struct CCase {
        const char* m_name;
        std::size_t m_at;  // in the body
        unsigned char m_byte;
    };
    // Each case overwrites the first body byte of the middle record. The messages before it have
    // all ended, so no message is open when that event is read.
    const CCase cases[] = {
        {"an unknown event", 0, 0x0E},
        {"a message's end with sections", 0, 0x15},
        {"a request outside any message", 0, 0x02},
    };
    const std::string malformed = FreshPath("malformed");
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        std::string copy = bytes;
        copy[span.m_start + 8 + c.m_at] = static_cast<char>(c.m_byte);
        // The checksum covers the body without header or padding. It has to be computed again
        // after the change, or the reader would report damage and never reach the decoding.
        const std::uint32_t crc =
            recording::ExtendCrc32c(0, copy.data() + span.m_start + 8, span.m_end - span.m_start - 8);
        // The checksum is stored low byte first in the first four header bytes.
        for (int i = 0; i < 4; ++i) copy[span.m_start + i] = static_cast<char>(crc >> (8 * i));
        PutFileBytes(malformed, copy);
        const CReadBack back = ReadSession(malformed);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kMalformed);
        // Unlike damage, which is placed at the record's start, this offset is that of the event
        // itself, past the 8-byte header.
        EXPECT_EQ(back.m_endOffset, span.m_start + 8 + c.m_at);
        EXPECT_EQ(back.m_endMessage, static_cast<std::int64_t>(middle) + 1);
        EXPECT_EQ(back.m_items.size(), middle);
    }
}

}  // namespace
