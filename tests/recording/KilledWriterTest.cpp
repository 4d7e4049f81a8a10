// A host killed at any moment while it records leaves a recording cut
// there, with every message it had finished and every request of the
// message in flight that it had answered. On POSIX the writer is a forked
// child killed with SIGKILL; on Windows this test program started again,
// ended with TerminateProcess.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "bench/CMovingWorld.h"
#include "bench/MovingWorldTraffic.h"
#include "tests/recording/RecordingSamples.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uint32_t kWorldSeed = 11;

// What the writer had done when it was killed, as it told it after each call.
struct CProgress {
    std::atomic<long long> m_messages;
    std::atomic<long long> m_requests;  // of the message in flight
};

[[noreturn]] void RecordUntilKilled(const std::string& path, CProgress* progress) {
    CRecordingWriter writer;
    std::string error;
    if (!writer.Open(path, SampleHeader(), error)) std::_Exit(2);
    CMovingWorld world(kWorldSeed);
    CMovingWorldTraffic traffic;
    for (;;) {
        traffic.Build(world);
        for (int i = 0; i < 2; ++i) {
            const CRecordedMessage& message = traffic.Message(i);
            writer.BeginMessage(message.m_code, message.m_args);
            for (const CRecordedRequest& request : message.m_requests) {
                writer.EndRequest(request.m_in, request.m_out);
                if (progress != nullptr) progress->m_requests.fetch_add(1);
            }
            writer.EndMessage(message);
            if (progress != nullptr) {
                progress->m_requests.store(0);
                progress->m_messages.fetch_add(1);
            }
        }
        world.Step();
    }
}

// The recording the killed writer left: a cut, its whole messages those the
// writer made, the last one at most in flight with a prefix of its requests;
// with progress, at least what the writer had told.
void ExpectKeptUpToTheKill(const std::string& path, const CProgress* progress) {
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
        if (progress != nullptr && whole == progress->m_messages.load()) {
            EXPECT_GE(static_cast<long long>(read.m_requests.size()), progress->m_requests.load());
        }
    }
    EXPECT_GT(whole, 0);
    if (progress != nullptr) {
        EXPECT_GE(whole, progress->m_messages.load());
        EXPECT_LE(whole, progress->m_messages.load() + 1);
    }
}

#if defined(_WIN32)

constexpr char kChildVariable[] = "SKILLPLANNER_RECORDING_TEST_CHILD";

// Started again by the test with the variable naming a recording, this
// program records there until it is ended, before any test runs.
const bool g_recordingChild = [] {
    const char* path = std::getenv(kChildVariable);
    if (path != nullptr) RecordUntilKilled(path, nullptr);
    return false;
}();

std::uint64_t SizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

TEST(RecordingKilledWriter, KeepsWhatWasWrittenBeforeTheKill) {
    (void)g_recordingChild;
    std::mt19937 random(5);
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string path = FreshPath("killed-" + std::to_string(run));
        ASSERT_TRUE(SetEnvironmentVariableA(kChildVariable, path.c_str()));
        std::wstring command = L"\"" + std::wstring(self) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            nullptr, &startup, &child);
        SetEnvironmentVariableA(kChildVariable, nullptr);
        ASSERT_TRUE(started);
        // Killed once it has written some cycles, at a moment of its writing.
        for (int wait = 0; wait < 1000 && SizeOf(path) < 8192; ++wait) Sleep(10);
        Sleep(static_cast<DWORD>(random() % 200));
        TerminateProcess(child.hProcess, 9);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        ExpectKeptUpToTheKill(path, nullptr);
    }
}

#else

TEST(RecordingKilledWriter, KeepsWhatWasWrittenBeforeTheKill) {
    void* shared =
        mmap(nullptr, sizeof(CProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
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
        if (child == 0) RecordUntilKilled(path, progress);
        usleep(2000 + random() % 60000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ExpectKeptUpToTheKill(path, progress);
    }
    munmap(shared, sizeof(CProgress));
}

#endif

}  // namespace
