// A host killed at any moment while it records leaves a recording cut
// there, with every message it had finished and every request of the
// message in flight that it had answered.
#include <gtest/gtest.h>

#include "CMovingWorld.h"
#include "MovingWorldTraffic.h"
#include "RecordingSamples.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#endif

namespace {

#if defined(_WIN32)
TEST(RecordingKilledWriter, KeepsWhatWasWrittenBeforeTheKill) {
    GTEST_SKIP() << "fork and SIGKILL are POSIX; the layer's killed-host test covers Windows";
}
#else

// What the child had written when it was killed, as it told it after each call.
struct CProgress {
    std::atomic<long long> m_messages;
    std::atomic<long long> m_requests;  // of the message in flight
};

constexpr std::uint32_t kWorldSeed = 11;

[[noreturn]] void RecordUntilKilled(const std::string& path, CProgress& progress) {
    CRecordingWriter writer;
    std::string error;
    if (!writer.Open(path, SampleHeader(), error)) _exit(2);
    CMovingWorld world(kWorldSeed);
    CMovingWorldTraffic traffic;
    for (;;) {
        traffic.Build(world);
        for (int i = 0; i < 2; ++i) {
            const CRecordedMessage& message = traffic.Message(i);
            writer.BeginMessage(message.m_code, message.m_args);
            for (const CRecordedRequest& request : message.m_requests) {
                writer.EndRequest(request.m_in, request.m_out);
                progress.m_requests.fetch_add(1);
            }
            writer.EndMessage(message);
            progress.m_requests.store(0);
            progress.m_messages.fetch_add(1);
        }
        world.Step();
    }
}

TEST(RecordingKilledWriter, KeepsWhatWasWrittenBeforeTheKill) {
    void* shared = mmap(nullptr, sizeof(CProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) CProgress{};
    std::mt19937 random(5);
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        progress->m_messages.store(0);
        progress->m_requests.store(0);
        const std::string path = FreshPath("killed-" + std::to_string(run));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) RecordUntilKilled(path, *progress);
        usleep(2000 + random() % 60000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const long long messages = progress->m_messages.load();
        const long long requests = progress->m_requests.load();

        const CReadBack back = ReadSession(path);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kCut);
        CMovingWorld world(kWorldSeed);
        CMovingWorldTraffic traffic;
        long long whole = 0;
        for (std::size_t i = 0; i < back.m_items.size(); ++i) {
            if (i % 2 == 0) {
                traffic.Build(world);
                world.Step();
            }
            const CRecordedMessage& expected = traffic.Message(static_cast<int>(i % 2));
            const CRecordedMessage& read = back.m_items[i].m_message;
            if (read.m_returned) {
                ASSERT_EQ(Dump(read), Dump(expected)) << "message " << i;
                ++whole;
                continue;
            }
            ASSERT_EQ(i + 1, back.m_items.size()) << "only the last message is in flight";
            ASSERT_LE(read.m_requests.size(), expected.m_requests.size());
            CRecordedMessage prefix = expected;
            prefix.m_requests.resize(read.m_requests.size());
            prefix.m_returned = false;
            prefix.m_hasReply = false;
            ASSERT_EQ(Dump(read), Dump(prefix));
            if (whole == messages) {
                EXPECT_GE(static_cast<long long>(read.m_requests.size()), requests);
            }
        }
        EXPECT_GE(whole, messages);
        EXPECT_LE(whole, messages + 1);
        EXPECT_GT(whole, 0);
    }
    munmap(shared, sizeof(CProgress));
}
#endif

}  // namespace
