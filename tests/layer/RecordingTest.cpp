// The layer's recording read back with CRecordingReader: what each request
// holds, the traffic from a second thread, the record folder's rules, and
// what a host killed at any moment leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "loader/CPluginLibrary.h"
#include "recording/RecordingReader.h"
#include "tests/support/CFakeHost.h"

#if !defined(_WIN32)
#include "bench/CMovingHost.h"
#endif

namespace {

void SetVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
    SetEnvironmentVariableA(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

std::filesystem::path FreshDirectory(const std::string& name) {
    const std::filesystem::path directory = std::filesystem::path(RECORDS_DIRECTORY) / name;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}

// The layer's sessions to come: in front of the real plug-in, recorded into
// folder.
void RecordInto(const std::filesystem::path& folder) {
    SetVariable("SKILLPLANNER_LAYER_PLUGIN", PLUGIN_PATH);
    SetVariable("SKILLPLANNER_LAYER_RECORD", folder.string());
    SetVariable("SKILLPLANNER_LAYER_CHECK_ONLY", "0");
}

std::unique_ptr<CPluginLibrary> LayerRecordingInto(const std::filesystem::path& folder) {
    RecordInto(folder);
    std::string error;
    std::unique_ptr<CPluginLibrary> layer = CPluginLibrary::Open(LAYER_PATH, error);
    EXPECT_TRUE(layer) << error;
    return layer;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A recording read to its end: the top-level messages and the foreign
// items, each in the order recorded, and how it ends.
struct CReadBack {
    bool m_opened = false;
    std::string m_error;
    std::vector<CRecordedMessage> m_messages;
    std::vector<CRecordedForeign> m_foreign;
    // For each foreign item, how many messages came before it.
    std::vector<std::size_t> m_foreignAfter;
    ERecordingEnd m_end = ERecordingEnd::kMalformed;
    std::string m_endText;
};

CReadBack ReadBack(const std::filesystem::path& path) {
    CReadBack back;
    CRecordingReader reader;
    back.m_opened = reader.Open(path.string(), back.m_error);
    if (!back.m_opened) return back;
    CRecordedMessage message;
    CRecordedForeign foreign;
    for (;;) {
        const CRecordingReader::ENext next = reader.Next(message, foreign);
        if (next == CRecordingReader::ENext::kEnd) break;
        if (next == CRecordingReader::ENext::kMessage) {
            back.m_messages.push_back(message);
        } else {
            back.m_foreign.push_back(foreign);
            back.m_foreignAfter.push_back(back.m_messages.size());
        }
    }
    back.m_end = reader.End();
    back.m_endText = reader.EndText();
    return back;
}

std::uint64_t BitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct CCycle {
    std::vector<CPlayerData> m_first;
    std::vector<CPlayerData> m_second;
    const char* m_plan;
    bool m_nestInSecondPlayer = false;
};

// What the host served in the cycle, read back: each player's scalar by its
// list and id, the plan text, and the message sent from inside an answer.
void ExpectServed(const CRecordedMessage& refresh, const CRecordedMessage& step, const CCycle& cycle,
                  std::size_t index) {
    SCOPED_TRACE("cycle " + std::to_string(index + 1));
    ASSERT_EQ(refresh.m_code, IPC_UPDATE_WORLD);
    std::size_t players = 0;
    std::size_t nested = 0;
    for (const CRecordedRequest& request : refresh.m_requests) {
        nested += request.m_nested.size();
        if (request.m_in.m_code != IPC_GET_PLAYER) continue;
        const std::vector<CPlayerData>& list = request.m_in.m_flag == 1 ? cycle.m_first : cycle.m_second;
        const CPlayerData* served = nullptr;
        for (const CPlayerData& player : list) {
            if (request.m_in.m_id == player.m_id) served = &player;
        }
        ASSERT_NE(served, nullptr) << request.m_in.m_id;
        ASSERT_TRUE(request.m_out.m_present);
        EXPECT_EQ(request.m_out.m_scalar, BitsOf(served->m_scalar)) << request.m_in.m_id;
        ++players;
    }
    EXPECT_EQ(players, cycle.m_first.size() + cycle.m_second.size());
    EXPECT_EQ(nested, cycle.m_nestInSecondPlayer ? 1u : 0u);
    ASSERT_EQ(step.m_code, IPC_PLAN_ACTION);
    ASSERT_FALSE(step.m_requests.empty());
    EXPECT_EQ(step.m_requests[0].m_out.m_text, cycle.m_plan);
}

TEST(LayerRecording, EachRequestReadsBackAsServedInItsCycle) {
    const std::vector<CPlayerData> team = {Player(7, 1.0), Player(9, 2.0, {1, 2, 3, 4})};
    const std::vector<CPlayerData> changed = {Player(7, 1.0), Player(9, 2.5, {1, 2, 3, 4})};
    const std::vector<CPlayerData> grown = {Player(7, 1.0), Player(9, 2.5, {1, 2, 3, 4}), Player(11, -1.0)};
    const std::vector<CPlayerData> others = {Player(3, 0.5)};
    const char* const plan = "Kick(\"f\")";
    const std::vector<CCycle> cycles = {
        {team, others, plan},
        {team, others, plan},                        // 2: all repeated
        {changed, others, plan},                     // 3: one answer changed in the middle
        {grown, others, "GoToPoint(\"1\", \"2\")"},  // 4: a player more, a new plan text
        {team, {}, plan},                            // 5: fewer than before
        {team, {}, plan, true},                      // 6: a message from inside a player's answer
        {team, {}, plan},                            // 7: as 6, without it
    };

    const std::filesystem::path records = FreshDirectory("served");
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(records);
    ASSERT_TRUE(layer);
    {
        CFakeHost host(layer->Entry());
        host.Start();
        host.m_script.m_state = 3;
        for (const CCycle& cycle : cycles) {
            host.m_script.m_world = World(cycle.m_first, cycle.m_second, {Flag(100, {5, 6, 7, 8})});
            host.m_script.m_planText = cycle.m_plan;
            int players = 0;
            host.m_duringRequest = [&](std::int32_t code, int) {
                if (cycle.m_nestInSecondPlayer && code == IPC_GET_PLAYER && ++players == 2) host.Plan();
            };
            host.Refresh();
            host.m_duringRequest = nullptr;
            host.Plan();
        }
        host.Destroy();
    }

    const std::vector<std::filesystem::path> files = FilesIn(records);
    ASSERT_EQ(files.size(), 1u);
    const CReadBack back = ReadBack(files[0]);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished) << back.m_endText;
    EXPECT_TRUE(back.m_foreign.empty());
    // IPC_CREATE, IPC_SET_CALLBACK, the cycles, IPC_DESTROY.
    ASSERT_EQ(back.m_messages.size(), 2 + 2 * cycles.size() + 1);
    EXPECT_EQ(back.m_messages[0].m_code, IPC_CREATE);
    EXPECT_TRUE(back.m_messages[0].m_hasReply);
    EXPECT_EQ(back.m_messages[0].m_reply, 3);
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        ExpectServed(back.m_messages[2 + 2 * i], back.m_messages[3 + 2 * i], cycles[i], i);
    }
    EXPECT_EQ(back.m_messages.back().m_code, IPC_DESTROY);
}

// A host message from a second thread while a message runs (here from inside
// a player's answer): the plug-in has it as it came, and the recording holds
// it as foreign, with its thread, outside the running message.
TEST(LayerRecording, AMessageFromASecondThreadIsForeign) {
    const std::filesystem::path records = FreshDirectory("foreign");
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(records);
    ASSERT_TRUE(layer);
    const IPCProcessMsgFn entry = layer->Entry();
    {
        CFakeHost host(entry);
        host.Start();
        host.m_script.m_state = 3;
        host.m_script.m_planText = "Kick(\"f\")";
        host.m_script.m_world = World({Player(7, 1.0), Player(9, 2.0)});
        bool sent = false;
        host.m_duringRequest = [&](std::int32_t code, int) {
            if (code != IPC_GET_PLAYER || sent) return;
            sent = true;
            std::thread other([entry] {
                SetCallbackArgs again{FirstHostCallback};
                entry(IPC_SET_CALLBACK, &again, nullptr);
            });
            other.join();
        };
        host.Refresh();
        host.m_duringRequest = nullptr;
        host.Plan();
        host.Destroy();
    }
    const std::vector<std::filesystem::path> files = FilesIn(records);
    ASSERT_EQ(files.size(), 1u);
    const CReadBack back = ReadBack(files[0]);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished) << back.m_endText;
    ASSERT_EQ(back.m_foreign.size(), 1u);
    EXPECT_TRUE(back.m_foreign[0].m_isMessage);
    EXPECT_EQ(back.m_foreign[0].m_thread, 2u);
    EXPECT_EQ(back.m_foreign[0].m_message.m_code, IPC_SET_CALLBACK);
    EXPECT_EQ(back.m_foreign[0].m_message.m_args, 2);
    // IPC_CREATE, IPC_SET_CALLBACK, then the refresh it came in: its two
    // players and no message of the other thread's.
    ASSERT_EQ(back.m_messages.size(), 5u);
    EXPECT_EQ(back.m_foreignAfter[0], 2u);
    const CRecordedMessage& refresh = back.m_messages[2];
    ASSERT_EQ(refresh.m_code, IPC_UPDATE_WORLD);
    std::size_t players = 0;
    for (const CRecordedRequest& request : refresh.m_requests) {
        players += request.m_in.m_code == IPC_GET_PLAYER;
        EXPECT_TRUE(request.m_nested.empty());
    }
    EXPECT_EQ(players, 2u);
}

// A second host thread sending messages all through a match, while a message
// of the first runs or while none does: every message goes through and is
// recorded once, as the session's own or as foreign, and the recording ends
// whole. Under ThreadSanitizer (the tsan leg) this is where a race in the
// layer's bookkeeping shows. The minimal plug-in ignores the unknown code the
// second thread sends, so that the plug-in's own state is not raced.
TEST(LayerRecording, MessagesFromASecondThreadThroughAMatchAreEachRecordedOnce) {
    const std::filesystem::path records = FreshDirectory("threads");
    RecordInto(records);
    SetVariable("SKILLPLANNER_LAYER_PLUGIN", MINIMAL_PATH);
    std::string error;
    const std::unique_ptr<CPluginLibrary> layer = CPluginLibrary::Open(LAYER_PATH, error);
    ASSERT_TRUE(layer) << error;
    const IPCProcessMsgFn entry = layer->Entry();
    constexpr std::int32_t kUnknown = 0x999;
    // Cycles until the second thread has sent many messages, so that the two
    // overlap whatever the scheduling.
    constexpr int kMinimumCycles = 200;
    constexpr long long kMinimumSent = 2000;
    std::atomic<long long> sent{0};
    long long played = 0;
    {
        CFakeHost host(entry);
        host.m_recordDetails = false;
        host.Start();
        host.m_script.m_planText = "Kick(\"f\")";
        host.m_script.m_world = World({Player(7, 1.0), Player(9, 2.0)}, {Player(3, 0.5)}, {Flag(100)});
        std::atomic<bool> stop{false};
        std::thread other([&] {
            while (!stop.load()) {
                entry(kUnknown, nullptr, nullptr);
                ++sent;
            }
        });
        while (played < kMinimumCycles || sent.load() < kMinimumSent) {
            host.Refresh();
            host.Plan();
            ++played;
        }
        stop.store(true);
        other.join();
        host.m_breaches.clear();  // the first thread's requests, made while the second's message ran
        host.Destroy();
    }
    const std::vector<std::filesystem::path> files = FilesIn(records);
    ASSERT_EQ(files.size(), 1u);
    const CReadBack back = ReadBack(files[0]);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished) << back.m_endText;
    long long unknown = 0;
    long long cycles = 0;
    std::vector<const CRecordedMessage*> all;
    for (const CRecordedMessage& message : back.m_messages) all.push_back(&message);
    for (const CRecordedForeign& foreign : back.m_foreign) {
        if (foreign.m_isMessage) all.push_back(&foreign.m_message);
    }
    for (const CRecordedMessage* message : all) {
        EXPECT_TRUE(message->m_returned);
        unknown += message->m_code == kUnknown;
        cycles += message->m_code == IPC_UPDATE_WORLD || message->m_code == IPC_PLAN_ACTION;
    }
    EXPECT_EQ(unknown, sent.load());
    EXPECT_EQ(cycles, 2 * played);
    EXPECT_FALSE(back.m_foreign.empty());
}

// The record folder: made with its missing parents; the sessions of a
// process numbered 1, 2, 3; nothing else in the folder.
TEST(LayerRecording, AMissingFolderIsMadeAndSessionsAreCounted) {
    const std::filesystem::path folder = FreshDirectory("made") / "not" / "there";
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(folder);
    ASSERT_TRUE(layer);
    for (int session = 0; session < 3; ++session) {
        CFakeHost host(layer->Entry());
        host.Start();
        host.Refresh();
        host.Destroy();
    }
    const std::vector<std::filesystem::path> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 3u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = files[i].filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("skillplanner-layer-", 0), 0u);
        const std::string ending = "-" + std::to_string(i + 1) + ".skrec";
        EXPECT_EQ(name.substr(name.size() - ending.size()), ending);
        const CReadBack back = ReadBack(files[i]);
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kFinished);
        EXPECT_EQ(back.m_messages.size(), 4u);
    }
}

// The layer's log texts the host was given.
std::vector<std::string> Logged(const CFakeHost& host) {
    std::vector<std::string> logged;
    for (const CRequest& request : host.m_requests) {
        if (request.m_code == IPC_LOG && request.m_text.rfind("skillplanner-layer:", 0) == 0) {
            logged.push_back(request.m_text);
        }
    }
    return logged;
}

// A folder that cannot be made (a file stands in its way): one log text
// names it and says why, once over two sessions; the game goes on checked.
TEST(LayerRecording, AFolderThatCannotBeMadeIsToldOnce) {
    const std::filesystem::path parent = FreshDirectory("unmade");
    std::ofstream(parent / "file") << "in the way";
    const std::filesystem::path folder = parent / "file" / "records";
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(folder);
    ASSERT_TRUE(layer);
    std::vector<std::string> logged;
    for (int session = 0; session < 2; ++session) {
        CFakeHost host(layer->Entry());
        host.Start();
        host.m_script.m_planText = "Kick(\"f\")";
        host.Refresh();
        host.Plan();
        for (const std::string& text : Logged(host)) logged.push_back(text);
        host.Destroy();
    }
    ASSERT_EQ(logged.size(), 1u);
    // The folder as the layer made it full (under wine, on its own drive).
    const std::string told = "skillplanner-layer: cannot make the record folder ";
    EXPECT_EQ(logged[0].rfind(told, 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("records: ", told.size()), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("; checking only"), std::string::npos) << logged[0];
    EXPECT_EQ(FilesIn(parent).size(), 1u);
}

// Names an earlier process with the same id could have left, in the seconds
// around now: the session takes the next free name, the files stay as they
// were.
TEST(LayerRecording, ATakenNameIsTriedAgainAndLeftAlone) {
    const std::filesystem::path folder = FreshDirectory("taken");
#if defined(_WIN32)
    const long long pid = GetCurrentProcessId();
#else
    const long long pid = getpid();
#endif
    const std::time_t now = std::time(nullptr);
    std::vector<std::filesystem::path> taken;
    for (std::time_t when = now - 1; when <= now + 3; ++when) {
        std::tm parts{};
#if defined(_WIN32)
        gmtime_s(&parts, &when);
#else
        gmtime_r(&when, &parts);
#endif
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
        taken.push_back(folder / ("skillplanner-layer-" + std::to_string(pid) + "-" + stamp + "-1.skrec"));
        std::ofstream(taken.back()) << "taken";
    }
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(folder);
    ASSERT_TRUE(layer);
    {
        CFakeHost host(layer->Entry());
        host.Start();
        host.Destroy();
    }
    std::vector<std::filesystem::path> made;
    for (const std::filesystem::path& file : FilesIn(folder)) {
        if (std::find(taken.begin(), taken.end(), file) == taken.end()) made.push_back(file);
    }
    ASSERT_EQ(made.size(), 1u);
    const std::string name = made[0].filename().string();
    EXPECT_EQ(name.substr(name.size() - 10), "-1-2.skrec") << name;
    EXPECT_TRUE(ReadBack(made[0]).m_opened);
    for (const std::filesystem::path& file : taken) EXPECT_EQ(std::filesystem::file_size(file), 5u) << file;
}

#if !defined(_WIN32)
// A file the system will not let grow (here by the process's file size limit,
// as a full disk would): the host hears it once, and the game goes on checked.
TEST(LayerRecording, ARecordingThatCannotBeWrittenIsToldAndTheLayerChecksOnly) {
    const std::filesystem::path records = FreshDirectory("refused");
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(records);
    ASSERT_TRUE(layer);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit none = before;
    none.rlim_cur = 0;
    std::signal(SIGXFSZ, SIG_IGN);  // the call that passes the limit fails instead
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    std::vector<std::string> logged;
    {
        CFakeHost host(layer->Entry());
        host.Start();
        host.m_script.m_state = 3;
        host.m_script.m_planText = "Kick(\"f\")";
        host.Refresh();
        host.Plan();
        host.Destroy();
        logged = Logged(host);
    }
    setrlimit(RLIMIT_FSIZE, &before);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(records.string()), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("; checking only"), std::string::npos) << logged[0];
}

// A host that forks while it records, and whose child runs a cycle and ends
// by exit(): the recording is the parent's, whole, and the parent goes on
// writing it.
TEST(LayerRecording, AForkedChildLeavesTheParentsRecordingAlone) {
    const std::filesystem::path records = FreshDirectory("forked");
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(records);
    ASSERT_TRUE(layer);
    constexpr int kCycles = 3;
    {
        CFakeHost host(layer->Entry());
        host.Start();
        host.m_script.m_state = 3;
        host.m_script.m_planText = "Kick(\"f\")";
        host.m_script.m_world = World({Player(7, 1.0)});
        host.Refresh();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            host.Plan();
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (int i = 0; i < kCycles; ++i) {
            host.Plan();
            host.Refresh();
        }
        host.Destroy();
    }
    const std::vector<std::filesystem::path> files = FilesIn(records);
    ASSERT_EQ(files.size(), 1u);
    const CReadBack back = ReadBack(files[0]);
    ASSERT_TRUE(back.m_opened) << back.m_error;
    EXPECT_EQ(back.m_end, ERecordingEnd::kFinished) << back.m_endText;
    // IPC_CREATE, IPC_SET_CALLBACK, the first refresh, the parent's cycles,
    // IPC_DESTROY; nothing of the child's planning step.
    ASSERT_EQ(back.m_messages.size(), 3u + 2 * kCycles + 1);
    EXPECT_EQ(back.m_messages.back().m_code, IPC_DESTROY);
}

// planhost --replay of the recording against the plug-in it names: its exit
// status (-1 when it did not exit), and what it said in said.
int ReplayAgainstThePlugin(const std::filesystem::path& recording, std::string& said) {
    const std::string command = std::string(PLANHOST_PATH) + " --replay '" + recording.string() + "' 2>&1";
    std::FILE* replay = popen(command.c_str(), "r");
    if (replay == nullptr) return -1;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, replay)) > 0;) said.append(buffer, got);
    const int status = pclose(replay);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A moving match recorded through the layer (the plug-in deciding every step,
// the host carrying out its plan) replays against the same plug-in: every
// message and request matches, and the session ended.
TEST(LayerRecording, AMovingMatchReplaysAgainstTheSamePlugin) {
    const std::filesystem::path records = FreshDirectory("moving");
    constexpr int kCycles = 2000;
    RecordInto(records);
    {
        CMovingHost host(LAYER_PATH);
        for (int cycle = 0; cycle < kCycles; ++cycle) host.Cycle();
    }
    const std::vector<std::filesystem::path> files = FilesIn(records);
    ASSERT_EQ(files.size(), 1u);
    std::string said;
    EXPECT_EQ(ReplayAgainstThePlugin(files[0], said), 0) << said;
    const std::string messages = std::to_string(2 + 2 * kCycles + 1) + " messages and ";
    EXPECT_NE(said.find(messages), std::string::npos) << said;
    EXPECT_NE(said.find("match; the session ended with IPC_DESTROY"), std::string::npos) << said;
}

// A moving match through the recording layer, its host killed with SIGKILL
// at 20 random moments: each recording reads to a cut with no damage, every
// message but the last one returned, and replays against the same plug-in up
// to its end, which the replay names: the plug-in goes on past it (exit 0).
TEST(LayerRecording, AHostKilledAtAnyMomentLeavesARecordingThatReadsToACut) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> microseconds(2000, 300000);
    for (int kill = 1; kill <= 20; ++kill) {
        const std::filesystem::path records = FreshDirectory("killed-" + std::to_string(kill));
        const int after = microseconds(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(after) + " us");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordInto(records);
            CMovingHost host(LAYER_PATH);
            for (;;) host.Cycle();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const std::vector<std::filesystem::path> files = FilesIn(records);
        // Killed before its first message, the host made no recording.
        if (files.empty()) continue;
        ASSERT_EQ(files.size(), 1u);
        const CReadBack back = ReadBack(files[0]);
        // A kill between the file's creation and its header leaves it
        // empty: a session that recorded nothing.
        if (!back.m_opened && std::filesystem::file_size(files[0]) == 0) continue;
        ASSERT_TRUE(back.m_opened) << back.m_error;
        EXPECT_EQ(back.m_end, ERecordingEnd::kCut) << back.m_endText;
        for (std::size_t i = 0; i + 1 < back.m_messages.size(); ++i) EXPECT_TRUE(back.m_messages[i].m_returned) << i;
        EXPECT_TRUE(back.m_foreign.empty());
        std::string said;
        EXPECT_EQ(ReplayAgainstThePlugin(files[0], said), 0) << said;
        // Cut between messages or inside one, the last line says so.
        EXPECT_NE(said.find("the host died or still runs"), std::string::npos) << said;
    }
}
#endif

}  // namespace
