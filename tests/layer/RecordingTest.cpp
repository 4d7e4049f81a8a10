// The layer's recording read back. A session whose cycles repeat, change in
// one place, grow, shrink and nest is recorded through the layer: every
// request read back holds what the host answered in its own cycle, while a
// repeated cycle takes one short line. And the reader's own cases: runs that
// reach past what came before, and what a killed host leaves at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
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

#include "CFakeHost.h"
#include "CJsonLineWriter.h"
#include "CPluginLibrary.h"
#include "CRecording.h"

namespace {

using json = nlohmann::ordered_json;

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

// The layer, recording the sessions to come into records, in front of the
// real plug-in.
std::unique_ptr<CPluginLibrary> LayerRecordingInto(const std::filesystem::path& records) {
    SetVariable("SKILLPLANNER_LAYER_PLUGIN", PLUGIN_PATH);
    SetVariable("SKILLPLANNER_LAYER_RECORD", records.string() + "/");
    SetVariable("SKILLPLANNER_LAYER_CHECK_ONLY", "0");
    std::string error;
    std::unique_ptr<CPluginLibrary> layer = CPluginLibrary::Open(LAYER_PATH, error);
    EXPECT_TRUE(layer) << error;
    return layer;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at)) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

double Scalar(const json& out) {
    double value = 0.0;
    EXPECT_TRUE(out.is_array() && out[0].is_string() && DoubleFromBits(out[0].get<std::string>(), value)) << out;
    return value;
}

struct CCycle {
    std::vector<CPlayerData> m_first;
    std::vector<CPlayerData> m_second;
    const char* m_plan;
    double m_flagX = 5.0;
    bool m_nestInSecondPlayer = false;
};

// What the host served in the cycle, read back from the message: each
// player's scalar by its list and id, and the plan text.
void ExpectServed(const json& refresh, const json& step, const CCycle& cycle, std::size_t index) {
    SCOPED_TRACE("cycle " + std::to_string(index + 1));
    ASSERT_EQ(refresh["msg"], IPC_UPDATE_WORLD);
    std::size_t players = 0;
    for (const json& request : refresh["requests"]) {
        ASSERT_TRUE(request.contains("in")) << request;
        if (request["in"]["code"] != IPC_GET_PLAYER) continue;
        const std::vector<CPlayerData>& list = request["in"]["list"] == 1 ? cycle.m_first : cycle.m_second;
        const CPlayerData* served = nullptr;
        for (const CPlayerData& player : list) {
            if (request["in"]["id"] == player.m_id) served = &player;
        }
        ASSERT_NE(served, nullptr) << request;
        EXPECT_EQ(Scalar(request["out"]), served->m_scalar) << request;
        ++players;
    }
    EXPECT_EQ(players, cycle.m_first.size() + cycle.m_second.size());
    const json& flags = refresh["requests"].back();
    ASSERT_EQ(flags["in"], json::parse("{\"code\":1032,\"count\":1}"));
    double x = 0.0;
    EXPECT_TRUE(DoubleFromBits(flags["out"]["vec1"][0][0].get<std::string>(), x));
    EXPECT_EQ(x, cycle.m_flagX);
    ASSERT_EQ(step["msg"], IPC_PLAN_ACTION);
    ASSERT_FALSE(step["requests"].empty());
    EXPECT_EQ(step["requests"][0]["out"]["text"], cycle.m_plan);
}

TEST(LayerRecording, EachRequestReadsBackAsServedInItsCycleAndRepeatsCostOneShortLine) {
    const std::vector<CPlayerData> team = {Player(7, 1.0), Player(9, 2.0, {1, 2, 3, 4})};
    const std::vector<CPlayerData> changed = {Player(7, 1.0), Player(9, 2.5, {1, 2, 3, 4})};
    const std::vector<CPlayerData> grown = {Player(7, 1.0), Player(9, 2.5, {1, 2, 3, 4}), Player(11, -1.0)};
    const std::vector<CPlayerData> others = {Player(3, 0.5)};
    const char* const plan = "Kick(\"f\")";
    const std::vector<CCycle> cycles = {
        {team, others, plan},
        {team, others, plan},            // 2: all repeated
        {changed, others, plan},         // 3: one answer changed in the middle
        {changed, others, plan, 5.5},    // 4: the flag moved
        {grown, others, "GoToPoint(\"1\", \"2\")"},  // 5: a player more, a new plan text
        {team, {}, plan},                // 6: fewer than before
        {team, {}, plan, 5.0, true},     // 7: a message from inside a player's answer
        {team, {}, plan},                // 8: as 7, without it
    };

    const std::filesystem::path records = FreshDirectory("repeats");
    const std::unique_ptr<CPluginLibrary> layer = LayerRecordingInto(records);
    ASSERT_TRUE(layer);
    std::string error;
    {
        CFakeHost host(layer->Entry());
        host.Start();
        host.m_script.m_state = 3;
        for (const CCycle& cycle : cycles) {
            host.m_script.m_world = World(cycle.m_first, cycle.m_second, {Flag(100, {cycle.m_flagX, 6, 7, 8})});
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

    const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(records), {});
    ASSERT_EQ(files.size(), 1u);
    CRecording recording;
    ASSERT_TRUE(ReadRecording(files[0].string(), recording, error)) << error;
    EXPECT_FALSE(recording.m_cut);
    // IPC_CREATE, IPC_SET_CALLBACK, the cycles, IPC_DESTROY.
    ASSERT_EQ(recording.m_messages.size(), 2 + 2 * cycles.size() + 1);
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        ExpectServed(recording.m_messages[2 + 2 * i], recording.m_messages[3 + 2 * i], cycles[i], i);
    }

    // The lines as written: the refreshes from cycle 1 on.
    std::vector<std::string> refreshes;
    for (const std::string& line : LinesOf(Contents(files[0]))) {
        if (line.rfind("{\"msg\":514,", 0) == 0) refreshes.push_back(line);
    }
    ASSERT_EQ(refreshes.size(), cycles.size());
    const std::size_t requests = recording.m_messages[2]["requests"].size();
    EXPECT_EQ(refreshes[1], "{\"msg\":514,\"requests\":[{\"same\":" + std::to_string(requests) + "}],\"returned\":{}}");
    EXPECT_EQ(Occurrences(refreshes[2], "\"code\":1031"), 1u) << refreshes[2];  // player 9 alone
    EXPECT_EQ(Occurrences(refreshes[3], "\"code\":103"), 1u) << refreshes[3];  // the flags alone
    EXPECT_EQ(Occurrences(refreshes[6], "\"nested\""), 1u) << refreshes[6];
    // After a nested answer the request is written whole again, once.
    EXPECT_EQ(Occurrences(refreshes[7], "\"code\":1031"), 1u) << refreshes[7];
    EXPECT_EQ(Occurrences(refreshes[7], "\"nested\""), 0u) << refreshes[7];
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
    std::vector<CRequest> requests;
    {
        CFakeHost host(layer->Entry());
        host.Start();
        host.m_script.m_state = 3;
        host.m_script.m_planText = "Kick(\"f\")";
        host.Refresh();
        host.Plan();
        host.Destroy();
        requests = host.m_requests;
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::vector<std::string> logged;
    for (const CRequest& request : requests) {
        if (request.m_code == IPC_LOG) logged.push_back(request.m_text);
    }
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0].rfind("skillplanner-layer: cannot write the recording " + records.string() + "/", 0), 0u)
        << logged[0];
    EXPECT_NE(logged[0].find("; checking only"), std::string::npos) << logged[0];
    EXPECT_EQ(std::count(logged.begin(), logged.end(), logged[0]), 1);
}

// A host that forks while it records, and whose child runs a cycle and ends
// by exit(): the recording is the parent's, whole, and the parent goes on
// writing it (a child that cut the file back would end the parent).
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
    const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(records), {});
    ASSERT_EQ(files.size(), 1u);
    CRecording recording;
    std::string error;
    ASSERT_TRUE(ReadRecording(files[0].string(), recording, error)) << error;
    EXPECT_FALSE(recording.m_cut);
    // IPC_CREATE, IPC_SET_CALLBACK, the first refresh, the parent's cycles,
    // IPC_DESTROY; nothing of the child's planning step.
    ASSERT_EQ(recording.m_messages.size(), 3u + 2 * kCycles + 1);
    EXPECT_EQ(recording.m_messages.back()["msg"], IPC_DESTROY);
}
#endif

// The reader on lines a recording may end in, and on runs it must refuse.
TEST(LayerRecording, ReaderPutsRunsBackAndDropsWhatAKilledHostLeft) {
    const std::string header =
        "{\"recording\":\"skillplanner-layer\",\"version\":3,\"plugin\":\"p\",\"pid\":1,\"time\":\"t\"}\n";
    const std::string two = "{\"msg\":514,\"requests\":[{\"in\":{\"code\":1030},\"out\":{\"count1\":0,\"count2\":0}},"
                            "{\"in\":{\"code\":1032},\"out\":{\"count\":0}}],\"returned\":{}}\n";
    const std::string zeros(300, '\0');
    struct CCase {
        const char* m_name;
        std::string m_text;
        bool m_read;
        std::size_t m_messages;
        bool m_cut;
        const char* m_error = "line 3 repeats requests its message did not have before";
    };
    const std::vector<CCase> cases = {
        {"a run of both", header + two + "{\"msg\":514,\"requests\":[{\"same\":2}],\"returned\":{}}\n", true, 2, false},
        {"a run of one, then one of its own",
         header + two + "{\"msg\":514,\"requests\":[{\"same\":1},{\"in\":{\"code\":1026},\"out\":{\"state\":3}}]}\n",
         true, 2, false},
        {"zeros after the last line", header + two + zeros, true, 1, false},
        {"a line cut short, then zeros", header + two + "{\"msg\":514,\"requ" + zeros, true, 1, true},
        {"a run in the first message of its code", header + "{\"msg\":514,\"requests\":[{\"same\":1}]}\n", false, 0,
         false, "line 2 repeats requests its message did not have before"},
        {"a run past the message before",
         header + two + "{\"msg\":514,\"requests\":[{\"same\":1},{\"same\":2}]}\n", false, 0, false},
        {"a run of none", header + two + "{\"msg\":514,\"requests\":[{\"same\":0}]}\n", false, 0, false},
        {"a run of another code's requests", header + two + "{\"msg\":513,\"requests\":[{\"same\":1}]}\n", false, 0,
         false},
        // Nothing the replay reads may be missing: what is not there is a
        // recording that is not one, not a plug-in that differs.
        {"a request without the plug-in's side", header + "{\"msg\":513,\"requests\":[{\"out\":{}}]}\n", false, 0,
         false, "line 2 is not a recording line"},
        {"a run inside a nested message",
         header + two + "{\"msg\":514,\"requests\":[{\"in\":{\"code\":1030},\"nested\":[{\"msg\":513,"
                        "\"requests\":[{\"same\":1}]}]}]}\n",
         false, 0, false, "line 3 is not a recording line"},
        {"a nested message without its code",
         header + "{\"msg\":514,\"requests\":[{\"in\":{\"code\":1030},\"nested\":[{}]}]}\n", false, 0, false,
         "line 2 is not a recording line"},
    };
    const std::filesystem::path directory = FreshDirectory("reader");
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::filesystem::path path = directory / "recording.jsonl";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.m_text;
        CRecording recording;
        std::string error;
        ASSERT_EQ(ReadRecording(path.string(), recording, error), c.m_read) << error;
        if (!c.m_read) {
            EXPECT_NE(error.find(c.m_error), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(recording.m_messages.size(), c.m_messages);
        EXPECT_EQ(recording.m_cut, c.m_cut);
        if (c.m_messages == 2) {
            EXPECT_EQ(recording.m_messages[1]["requests"][0], recording.m_messages[0]["requests"][0]);
        }
    }
}

}  // namespace
