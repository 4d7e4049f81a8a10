// The page of a recorded field session (planhost --replay --report): a long
// recording draws its first and its last cycles, says which it leaves out,
// keeps the problems of those it leaves out, shows the plan after the
// plug-in's change and says how the recording ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "planhost/report/CRunModel.h"
#include "planhost/report/ReplayReport.h"
#include "recording/RecordingWriter.h"
#include "skillplanner/ipc.h"

namespace {

CRecordedRequest Request(std::int32_t code) {
    CRecordedRequest request;
    request.m_in.m_code = code;
    request.m_in.m_readable = true;
    request.m_out.m_present = true;
    return request;
}

void Record(CRecordingWriter& writer, std::int32_t code, const std::vector<CRecordedRequest>& requests) {
    writer.BeginMessage(code, -1);
    for (const CRecordedRequest& request : requests) writer.EndRequest(request.m_in, request.m_out);
    CRecordedMessage returned;
    returned.m_code = code;
    writer.EndMessage(returned);
}

// cycles refreshes and planning steps; the plug-in breaks a rule in cycle
// 500 and in the last one.
std::string RecordedPage(const std::string& path, long long cycles) {
    std::remove(path.c_str());
    CRecordingWriter writer;
    CRecordingHeader header;
    header.m_plugin = "libskillplanner.so";
    header.m_time = "2027-01-02T00:00:00Z";
    std::string error;
    EXPECT_TRUE(writer.Open(path, header, error)) << error;
    writer.BeginMessage(IPC_CREATE, 2);
    CRecordedMessage created;
    created.m_code = IPC_CREATE;
    created.m_args = 2;
    created.m_hasReply = true;
    created.m_reply = 3;
    writer.EndMessage(created);
    for (long long c = 1; c <= cycles; ++c) {
        CRecordedRequest player = Request(IPC_GET_PLAYER);
        player.m_in.m_flag = 1;
        player.m_in.m_id = 7;
        player.m_out.m_vectors[0].m_bits[0] = 0x4024000000000000ULL;  // 10.0
        Record(writer, IPC_UPDATE_WORLD, {player});
        CRecordedRequest plan = Request(IPC_GET_ACTION_PLAN);
        plan.m_in.m_flag = 1;
        plan.m_out.m_text = "Kick(\"f\")";
        CRecordedRequest state = Request(IPC_GET_STATE);
        state.m_out.m_state = 3;
        CRecordedRequest submit = Request(IPC_SUBMIT_PLAN);
        submit.m_in.m_text = "insert -1 GoToPoint(\"1\", \"2\")";
        submit.m_out.m_present = false;
        if (c == 500 || c == cycles) submit.m_in.m_breaches.push_back("breach of cycle " + std::to_string(c));
        Record(writer, IPC_PLAN_ACTION, {plan, state, submit});
    }
    Record(writer, IPC_DESTROY, {});
    writer.Finish();
    std::ostringstream page;
    EXPECT_TRUE(WriteRecordingPage(path, page, error)) << error;
    std::remove(path.c_str());
    return page.str();
}

TEST(RecordingPage, DrawsTheFirstAndTheLastCyclesOfALongRecording) {
    const std::string page = RecordedPage(testing::TempDir() + "recording-page.rec", 1000);
    EXPECT_LT(page.size(), kMaxPageBytes);
    EXPECT_NE(page.find("1000 cycles"), std::string::npos);
    EXPECT_NE(page.find("id=\"cycle-100\""), std::string::npos);
    EXPECT_EQ(page.find("id=\"cycle-101\""), std::string::npos);
    EXPECT_NE(page.find("800 cycles (101 to 900) not shown"), std::string::npos);
    EXPECT_NE(page.find("id=\"cycle-901\""), std::string::npos);
    EXPECT_NE(page.find("id=\"cycle-1000\""), std::string::npos);
    // Both problems listed; only the drawn cycle's is a link.
    EXPECT_NE(page.find("breach of cycle 500"), std::string::npos);
    EXPECT_NE(page.find("href=\"#cycle-1000\""), std::string::npos);
    EXPECT_EQ(page.find("href=\"#cycle-500\""), std::string::npos);
    // The plan after: the text handed over with the change applied, a
    // change in every cycle, drawn or not, and the final plan.
    EXPECT_NE(page.find("1000 cycles changed the plan"), std::string::npos);
    const std::size_t final = page.find("Final plan");
    ASSERT_NE(final, std::string::npos);
    EXPECT_NE(page.find("GoToPoint(&quot;1&quot;, &quot;2&quot;)", final), std::string::npos);
    EXPECT_NE(page.find("the session ended with IPC_DESTROY"), std::string::npos);
}

TEST(RecordingPage, DrawsEveryCycleOfAShortRecording) {
    const std::string page = RecordedPage(testing::TempDir() + "recording-page-short.rec", 150);
    EXPECT_NE(page.find("id=\"cycle-150\""), std::string::npos);
    EXPECT_EQ(page.find("not shown"), std::string::npos);
}

}  // namespace
