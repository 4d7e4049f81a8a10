// Sessions written and read back equal, value by value.
#include <gtest/gtest.h>

#include <fstream>

#include "bench/CMovingWorld.h"
#include "bench/MovingWorldTraffic.h"
#include "skillplanner/ipc.h"
#include "tests/recording/RecordingSamples.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The sizes are checked first because the loop indexes both lists. A failed ASSERT leaves only
// this helper, so the caller's checks after it still run.
void ExpectSame(const std::vector<CSessionItem>& written, const CReadBack& back) {
    ASSERT_EQ(back.m_items.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(back.m_items[i].m_isForeign, written[i].m_isForeign) << "item " << i;
        ASSERT_EQ(Dump(back.m_items[i]), Dump(written[i])) << "item " << i;
    }
}

// Twelve seeds of 300 items each. The trace adds the seed to any failure, and RandomSession with
// that seed builds the same session again.
TEST(RecordingRoundTrip, RandomSessionsComeBackValueByValue) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto session = RandomSession(seed, 300);
        const std::string path = FreshPath("random-" + std::to_string(seed));
        ASSERT_TRUE(WriteSession(path, session));
        const CReadBack back = ReadSession(path);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_header.m_plugin, SampleHeader().m_plugin);
        EXPECT_EQ(back.m_header.m_pid, SampleHeader().m_pid);
        EXPECT_EQ(back.m_header.m_time, SampleHeader().m_time);
        ExpectSame(session, back);
        EXPECT_EQ(back.m_end, ERecordingEnd::kFinished);
    }
}

// 500 cycles of two messages make 1000 items that change gradually from one cycle to the next,
// unlike the jumps of the random sessions.
TEST(RecordingRoundTrip, MovingWorldComesBackCycleByCycle) {
    CMovingWorld world(7);
    CMovingWorldTraffic traffic;
    std::vector<CSessionItem> session;
    for (int cycle = 0; cycle < 500; ++cycle) {
        traffic.Build(world);
        for (int i = 0; i < 2; ++i) {
            CSessionItem item;
            // Copied out at once, as the next cycle builds its traffic in the same object.
            item.m_message = traffic.Message(i);
            session.push_back(item);
        }
        world.Step();
    }
    const std::string path = FreshPath("moving");
    ASSERT_TRUE(WriteSession(path, session));
    const CReadBack back = ReadSession(path);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    ExpectSame(session, back);
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished);
}

// Foreign traffic while a message runs comes in arrival order: before the
// message, which is whole only at its end.
TEST(RecordingRoundTrip, ForeignTrafficInArrivalOrder) {
    const std::string path = FreshPath("foreign");
    CRecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
    CRecordedForeign outside;
    outside.m_thread = 1;
    outside.m_request.m_in.m_code = IPC_LOG;
    outside.m_request.m_in.m_text = "before any message";
    // Told before any message is open, so it must be the first item read.
    writer.Foreign(outside);
    writer.BeginMessage(IPC_PLAN_ACTION, -1);
    CRecordedPluginSide in;
    in.m_code = IPC_GET_STATE;
    in.m_readable = true;
    CRecordedHostSide out;
    out.m_present = true;
    out.m_state = 3;
    writer.EndRequest(in, out);
    CRecordedForeign during;
    during.m_thread = 2;
    during.m_isMessage = true;
    during.m_message.m_code = IPC_UPDATE_WORLD;
    during.m_message.m_requests.resize(1);
    during.m_message.m_requests[0].m_in = in;
    // Falls between the two requests of the running message. The message began earlier but ends
    // later, so it is read after this one.
    writer.Foreign(during);
    writer.EndRequest(in, out);
    // Ended with a message that holds no requests, yet two are expected back: they come from the
    // EndRequest calls, not from this argument.
    CRecordedMessage returned;
    writer.EndMessage(returned);
    writer.Finish();

    const CReadBack back = ReadSession(path);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    ASSERT_EQ(back.m_items.size(), 3u);
    ASSERT_TRUE(back.m_items[0].m_isForeign);
    EXPECT_EQ(back.m_items[0].m_foreign.m_request.m_in.m_text, "before any message");
    ASSERT_TRUE(back.m_items[1].m_isForeign);
    EXPECT_EQ(back.m_items[1].m_foreign.m_thread, 2u);
    EXPECT_TRUE(back.m_items[1].m_foreign.m_isMessage);
    EXPECT_EQ(back.m_items[1].m_foreign.m_message.m_code, IPC_UPDATE_WORLD);
    ASSERT_FALSE(back.m_items[2].m_isForeign);
    EXPECT_EQ(back.m_items[2].m_message.m_requests.size(), 2u);
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished);
}

// The session ended while a message ran (the process exited inside it):
// the message comes with what it had, marked as not returned.
TEST(RecordingRoundTrip, MessageInFlightAtTheEnd) {
    const std::string path = FreshPath("in-flight");
    CRecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
    writer.BeginMessage(IPC_PLAN_ACTION, -1);
    CRecordedPluginSide in;
    in.m_code = IPC_GET_ACTION_PLAN;
    in.m_flag = 1;
    writer.BeginRequest(in);
    writer.BeginMessage(IPC_DESTROY, -1);
    // Three things are still open here: the outer message, its request and the message nested in
    // that request. Finish must close the file properly all the same, so the end reads as
    // kFinished while each of the three is marked incomplete.
    writer.Finish();

    const CReadBack back = ReadSession(path);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    ASSERT_EQ(back.m_items.size(), 1u);
    const CRecordedMessage& message = back.m_items[0].m_message;
    EXPECT_FALSE(message.m_returned);
    ASSERT_EQ(message.m_requests.size(), 1u);
    EXPECT_FALSE(message.m_requests[0].m_answered);
    // The request never reached EndRequest, so the flag can only have come from BeginRequest.
    EXPECT_EQ(message.m_requests[0].m_in.m_flag, 1);
    ASSERT_EQ(message.m_requests[0].m_nested.size(), 1u);
    EXPECT_FALSE(message.m_requests[0].m_nested[0].m_returned);
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished);
    // Both numbers count from 1: the first message, and the first request in it, were running at
    // the end.
    EXPECT_EQ(back.m_endMessage, 1);
    EXPECT_EQ(back.m_endRequest, 1);
}

// A host with a world far larger than a game's (the probe hands hosts up to
// a million ids) is recorded and read back whole, not refused as made up.
TEST(RecordingRoundTrip, AWorldOf200000PlayersReadsBack) {
    const std::string path = FreshPath("large-world");
    CRecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
    // As plain 32-bit values the ids take 800,000 bytes, far more than the 16-bit length of one
    // record can state, so this also tests a request spread over several records.
    constexpr std::int32_t kPlayers = 200000;
    CRecordedPluginSide in;
    in.m_code = IPC_GET_PLAYER_IDS;
    in.m_readable = true;
    in.m_presented[0] = kPlayers;
    in.m_presented[1] = 1;
    CRecordedHostSide out;
    out.m_present = true;
    out.m_counts[0] = kPlayers;
    out.m_counts[1] = 1;
    // The ids run from 1 to 1399994 in steps of 7, so a lost or shifted one shows. The other list
    // holds a single negative id.
    for (std::int32_t id = 0; id < kPlayers; ++id) out.m_ids[0].push_back(id * 7 + 1);
    out.m_ids[1].push_back(-5);
    writer.BeginMessage(IPC_UPDATE_WORLD, -1);
    writer.EndRequest(in, out);
    CRecordedMessage returned;
    writer.EndMessage(returned);
    writer.Finish();

    const CReadBack back = ReadSession(path);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished) << back.m_error;
    ASSERT_EQ(back.m_items.size(), 1u);
    ASSERT_EQ(back.m_items[0].m_message.m_requests.size(), 1u);
    const CRecordedHostSide& read = back.m_items[0].m_message.m_requests[0].m_out;
    EXPECT_EQ(read.m_ids[0], out.m_ids[0]);
    EXPECT_EQ(read.m_ids[1], out.m_ids[1]);
}

// At the size cap the recording ends, capped, with what came before it and
// the message it cut as in flight; nothing after it is written.
TEST(RecordingRoundTrip, TheSizeCapEndsTheRecording) {
    // 65536 bytes, small enough that the 400 messages offered below don't fit.
    constexpr std::uint64_t kCap = 64 << 10;
    const std::string path = FreshPath("capped");
    CRecordingWriter writer(kCap);
    std::string error;
    ASSERT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
    CMovingWorld world(2);
    CMovingWorldTraffic traffic;
    std::vector<CSessionItem> session;
    for (int cycle = 0; cycle < 200; ++cycle) {
        traffic.Build(world);
        // The writer gets the whole session, with no check for the cap here. It has to accept
        // calls after the cap and drop them.
        traffic.Record(writer);
        for (int i = 0; i < 2; ++i) {
            session.emplace_back();
            session.back().m_message = traffic.Message(i);
        }
        world.Step();
    }
    writer.Finish();
    // Measured after Finish, so whatever marks the end has to fit under the cap too.
    EXPECT_LE(FileBytes(path).size(), kCap);

    const CReadBack back = ReadSession(path);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kCapped);
    // The lower bound keeps the comparison below from passing on almost nothing, and the upper one
    // proves that the cap was reached.
    ASSERT_GT(back.m_items.size(), 10u);
    ASSERT_LT(back.m_items.size(), session.size());
    // Leaves out the last message, which the cap may have cut and which then can't equal its
    // original.
    for (std::size_t i = 0; i + 1 < back.m_items.size(); ++i)
        ASSERT_EQ(Dump(back.m_items[i]), Dump(session[i])) << "message " << i;
    const CRecordedMessage& last = back.m_items.back().m_message;
    // The cap may also fall between two messages, and then the last one is whole. If it was cut,
    // its number, counted from 1, equals the number of items read, and it has fewer requests than
    // the one sent.
    if (!last.m_returned) {
        EXPECT_EQ(back.m_endMessage, static_cast<std::int64_t>(back.m_items.size()));
        EXPECT_LT(last.m_requests.size(), session[back.m_items.size() - 1].m_message.m_requests.size());
    }
}

#if defined(_WIN32)
// A name only UTF-16 holds, written and read by that name.
TEST(RecordingRoundTrip, WindowsPathsAsUtf16) {
    const std::string narrow = FreshPath("x");
    // Drops the final x and puts three characters in its place. The last lies outside the 16-bit
    // range and takes a surrogate pair.
    const std::wstring path = std::wstring(narrow.begin(), narrow.end() - 1) + L"\u00e9\u4e2d\U0001F600";
    // FreshPath removed only the narrow name, and the writer would refuse a file left under this
    // one.
    _wremove(path.c_str());
    const auto session = RandomSession(3, 20);
    {
        // The inner scope destroys the writer before the reader opens the file. Finish isn't
        // called, yet kFinished is expected below, so the destructor has to finish the recording.
        CRecordingWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
        for (const CSessionItem& item : session) WriteItem(writer, item);
    }
    CRecordingReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, error)) << error;
    CSessionItem item;
    std::size_t read = 0;
    while (reader.Next(item.m_message, item.m_foreign) != CRecordingReader::ENext::kEnd) ++read;
    EXPECT_EQ(read, session.size());
    EXPECT_EQ(reader.End(), ERecordingEnd::kFinished);
    _wremove(path.c_str());
}
#endif

// A refresh of more players than a message keeps references for (1,024
// requests): the requests past them are coded without one, in the writer and
// the reader alike, message after message.
TEST(RecordingRoundTrip, MessagesLongerThanTheirReferencesComeBack) {
    const std::string path = FreshPath("long-messages");
    CRecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
    // 476 requests more than the 1,024 that keep references, so each message crosses the limit.
    constexpr int kPlayers = 1500;
    std::vector<CRecordedMessage> written;
    for (int cycle = 0; cycle < 3; ++cycle) {
        CRecordedMessage message;
        message.m_code = IPC_UPDATE_WORLD;
        writer.BeginMessage(message.m_code, message.m_args);
        for (int i = 0; i < kPlayers; ++i) {
            CRecordedRequest request;
            request.m_in.m_code = IPC_GET_PLAYER;
            request.m_in.m_readable = true;
            request.m_in.m_flag = 1;
            request.m_in.m_id = i;
            request.m_out.m_present = true;
            // The value depends on both player and cycle: player 2 adds 14 in the first cycle and
            // 15 in the second. A reference taken from the wrong request or message would
            // therefore give a different value.
            request.m_out.m_scalar = 0x3ff0000000000000ULL + static_cast<std::uint64_t>(i * 7 + cycle);
            request.m_out.m_vectors[0].m_bits[0] = static_cast<std::uint64_t>(cycle * 1000 + i);
            writer.EndRequest(request.m_in, request.m_out);
            message.m_requests.push_back(request);
        }
        writer.EndMessage(message);
        written.push_back(message);
    }
    writer.Finish();

    const CReadBack back = ReadSession(path);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished) << back.m_error;
    ASSERT_EQ(back.m_items.size(), written.size());
    // Three messages are compared because writer and reader must still agree on their references
    // after a long one; a mismatch left by the first would show in the next.
    for (std::size_t m = 0; m < written.size(); ++m) {
        EXPECT_EQ(Dump(back.m_items[m].m_message), Dump(written[m])) << "message " << m + 1;
    }
}

// A recording that cannot start (a header past the longest record) leaves no
// file behind.
TEST(RecordingRoundTrip, AWriterThatCannotStartLeavesNoFile) {
    const std::string path = FreshPath("unstarted");
    CRecordingHeader header = SampleHeader();
    // 70000 bytes are more than the 65535 a record's 16-bit length can state.
    header.m_plugin.assign(70000, 'p');
    CRecordingWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(path, header, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::ifstream(path).good());
}

// The file holds other bytes beforehand, and they must be unchanged afterwards: a refusal that had
// already truncated the file would fail the last check.
TEST(RecordingRoundTrip, WriterNeverOpensAFileThatExists) {
    const std::string path = FreshPath("exists");
    PutFileBytes(path, "keep me");
    CRecordingWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(path, SampleHeader(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileBytes(path), "keep me");
}

// Each case must be refused for its own reason. The error is searched for a fragment, so the
// wording around it may change but the version number or the phrase must stay.
TEST(RecordingRoundTrip, ReaderRefusesWhatIsNoRecording) {
    struct CCase {
        const char* m_name;
        std::string m_bytes;
        const char* m_reason;
    };
    // The last case gives its length of 16 because the zeros in it would otherwise end the string
    // after the version byte.
    const CCase cases[] = {
        {"version3", "{\"version\":3,\"plugin\":\"x\"}\n", "version 3"},
        {"empty", "", "not a recording"},
        {"other", "ELF\x7f and more bytes than a header", "not a recording"},
        {"version5", std::string("SPRECORD\x05\0\0\0\0\0\0\0", 16), "version 5"},
    };
    for (const CCase& c : cases) {
        const std::string path = FreshPath(c.m_name);
        PutFileBytes(path, c.m_bytes);
        CRecordingReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(path, error)) << c.m_name;
        EXPECT_NE(error.find(c.m_reason), std::string::npos) << c.m_name << ": " << error;
    }
}

#if !defined(_WIN32)
// Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader that
// opened it that way would hang the test instead of failing it.
TEST(RecordingRoundTrip, ReaderRefusesAFifoAtOnce) {
    const std::string path = FreshPath("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    CRecordingReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(path, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    unlink(path.c_str());
}
#endif

}  // namespace
