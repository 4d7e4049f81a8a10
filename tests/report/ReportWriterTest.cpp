#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CReportWriter.h"

namespace {

// Events read back from a trace file need not be what planhost writes: the
// page must still come out whole, whatever the members hold.
TEST(ReportWriterTest, WritesAWholePageForEventsOfAnyShape) {
    const char* const events[] = {
        R"(["not", "an", "object"])",
        R"({"event": 5})",
        R"({"event": "cycle", "cycle": "one", "state": {"x": 1}})",
        R"({"event": "IPC_GET_ACTION_PLAN", "code": "x", "acquire": [1], "text": 7})",
        R"({"event": "IPC_GET_PLAYER_IDS", "ids1": 3, "ids2": {"a": 1}})",
        R"({"event": "IPC_GET_PLAYER", "list": "2", "id": null, "vec1": [1, 2], "vec2": {"x": "1", "y": null}})",
        R"({"event": "IPC_GET_FLAGS", "flags": [1, {"id": 4, "vec1": {"x": 1e308, "y": -1e308}}, null]})",
        R"({"event": "IPC_SUBMIT_PLAN", "code": 2051, "text": "set 0 Kick(\"<blink>\"), clear"})",
        R"({"event": "problem", "code": 1e300, "what": ["<marquee>"]})",
        R"({"event": "plan", "cycle": 1, "text": null})",
        R"({"event": "plan", "cycle": 2, "text": "Kick(\"unclosed"})",
        R"({"event": "IPC_DESTROY"})",
    };
    CReportWriter writer("odd.json", "");
    for (const char* text : events) writer.Add(CTraceEvent::parse(text));
    std::ostringstream page;
    ASSERT_NO_THROW(writer.Write(page));
    const std::string html = page.str();
    EXPECT_EQ(html.find("<blink>"), std::string::npos);
    EXPECT_EQ(html.find("<marquee>"), std::string::npos);
    EXPECT_NE(html.find("1 problem<"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
}

}  // namespace
