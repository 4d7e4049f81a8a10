// A recording cut at any byte is a cut, never damage, with every whole
// message before the cut; a damaged record followed by more is damage, at
// that record, and never reads as a whole recording.
#include <gtest/gtest.h>

#include "CMovingWorld.h"
#include "MovingWorldTraffic.h"
#include "RecordingSamples.h"

namespace {

struct CRecordSpan {
    std::size_t m_start;
    std::size_t m_end;  // after its body
};

// The records after the session's, read from their headers.
std::vector<CRecordSpan> RecordSpans(const std::string& bytes) {
    std::vector<CRecordSpan> spans;
    std::size_t at = 16;
    while (at + 8 <= bytes.size()) {
        const std::size_t length = static_cast<unsigned char>(bytes[at + 4]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 5])) << 8;
        spans.push_back({at, at + 8 + length});
        at = (at + 8 + length + 7) / 8 * 8;
    }
    spans.erase(spans.begin());  // the session's
    return spans;
}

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
    for (std::size_t size = spans[spans.size() - 4].m_start; size < bytes.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        PutFileBytes(cut, bytes.substr(0, size));
        const CReadBack back = ReadSession(cut);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kCut);
        std::size_t whole = 0;
        while (whole < session.size() && spans[whole].m_end <= size) ++whole;
        ASSERT_EQ(back.m_items.size(), whole);
        for (std::size_t i = 0; i < whole; ++i) ASSERT_EQ(Dump(back.m_items[i]), Dump(session[i])) << "message " << i;
        EXPECT_EQ(back.m_endMessage, static_cast<std::int64_t>(whole) + 1);
    }
}

TEST(RecordingDamage, AFlippedByteInAMiddleRecordIsDamageAtThatRecord) {
    const auto session = MovingSession(8);
    const std::string path = FreshPath("undamaged");
    ASSERT_TRUE(WriteSession(path, session));
    const std::string bytes = FileBytes(path);
    const auto spans = RecordSpans(bytes);
    const std::size_t middle = spans.size() / 2;
    const CRecordSpan span = spans[middle];
    const std::size_t next = spans[middle + 1].m_start;
    const std::string damaged = FreshPath("damaged");
    for (std::size_t at = span.m_start; at < next; ++at) {
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " xor " + std::to_string(flip));
            std::string copy = bytes;
            copy[at] = static_cast<char>(copy[at] ^ flip);
            PutFileBytes(damaged, copy);
            const CReadBack back = ReadSession(damaged);
            ASSERT_TRUE(back.m_opened) << back.m_error;
            ASSERT_EQ(back.m_end, ERecordingEnd::kDamaged);
            EXPECT_EQ(back.m_endOffset, span.m_start);
            EXPECT_EQ(back.m_endMessage, static_cast<std::int64_t>(middle) + 1);
            ASSERT_EQ(back.m_items.size(), middle);
            for (std::size_t i = 0; i < middle; ++i) ASSERT_EQ(Dump(back.m_items[i]), Dump(session[i]));
        }
    }
}

}  // namespace
