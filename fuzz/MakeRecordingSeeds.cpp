// Writes the reader's fuzz target its seed corpus, from the writer itself so
// that the seeds are always of the format as written: a few cycles of the
// moving world, finished; the same cut short at a few places, as a killed
// host leaves it; and a session with a nested message, a request in flight
// and foreign traffic.
//   make_recording_seeds DIRECTORY
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/CMovingWorld.h"
#include "bench/MovingWorldTraffic.h"
#include "recording/RecordingWriter.h"
#include "skillplanner/ipc.h"

namespace {

// The process id and time are constants, so the header fields set here are the same on every run.
CRecordingHeader Header() {
    CRecordingHeader header;
    header.m_plugin = "/opt/game/skillplanner-real.so";
    header.m_pid = 4242;
    header.m_time = "2027-01-02T18:00:00Z";
    return header;
}

// Removes whatever an earlier run left at the path before the writer opens it. The result of the
// removal is ignored, since on a first run there is nothing to remove.
bool Open(CRecordingWriter& writer, const std::string& path) {
    std::remove(path.c_str());
    std::string error;
    if (writer.Open(path, Header(), error)) return true;
    std::fprintf(stderr, "make_recording_seeds: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool Moving(const std::string& path, int cycles) {
    CRecordingWriter writer;
    if (!Open(writer, path)) return false;
    CMovingWorld world;
    CMovingWorldTraffic traffic;
    // One world and one traffic object serve all cycles. The step comes after recording, so the
    // first cycle shows the starting world, and with 4 cycles the last one shows it after 3 steps.
    for (int cycle = 0; cycle < cycles; ++cycle) {
        traffic.Build(world);
        traffic.Record(writer);
        world.Step();
    }
    writer.Finish();
    return true;
}

bool Nested(const std::string& path) {
    CRecordingWriter writer;
    if (!Open(writer, path)) return false;
    CRecordedForeign foreign;
    foreign.m_thread = 2;
    foreign.m_request.m_in.m_code = IPC_LOG;
    foreign.m_request.m_in.m_text = "from another thread";
    writer.Foreign(foreign);
    writer.BeginMessage(IPC_PLAN_ACTION, -1);
    CRecordedPluginSide in;
    in.m_code = IPC_GET_ACTION_PLAN;
    in.m_readable = true;
    in.m_flag = 1;
    writer.BeginRequest(in);
    // Begun while the plan request is still unanswered, which is what makes this message a nested
    // one.
    writer.BeginMessage(IPC_UPDATE_WORLD, -1);
    CRecordedPluginSide state;
    state.m_code = IPC_GET_STATE;
    state.m_readable = true;
    CRecordedHostSide answer;
    answer.m_present = true;
    answer.m_state = 1;
    writer.EndRequest(state, answer);
    CRecordedMessage returned;
    returned.m_breaches.push_back("an exchange left open");
    returned.m_tally.emplace_back("an exchange left open", 1);
    writer.EndMessage(returned);
    CRecordedHostSide plan;
    plan.m_present = true;
    plan.m_text = "Kick(\"f\"), GoToPoint(\"1.5\", \"-2\")";
    // Closes the request begun before the nested message, so the nested message has to be ended
    // first.
    writer.EndRequest(in, plan);
    // Neither this request nor the outer message is ended before the finish, so the recording
    // closes with both open.
    writer.BeginRequest(in);
    writer.Finish();
    return true;
}

// The length kept is rounded down to whole bytes: 1001 bytes at a share of 0.5 leave 500.
bool Cut(const std::string& from, const std::string& to, double share) {
    std::ifstream in(from, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(static_cast<double>(bytes.size()) * share));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_recording_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // The order matters: the cuts read files made earlier in the chain, and the first failure
    // skips the rest.
    const bool made = Moving(dir + "moving-1", 1) && Moving(dir + "moving-4", 4) && Nested(dir + "nested") &&
                      Cut(dir + "moving-4", dir + "moving-4-cut-half", 0.5) &&
                      Cut(dir + "moving-4", dir + "moving-4-cut-end", 0.97) &&
                      Cut(dir + "nested", dir + "nested-cut", 0.8);
    return made ? 0 : 1;
}
