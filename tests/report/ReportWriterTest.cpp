#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

std::string PageOf(const std::vector<const char*>& events) {
    CReportWriter writer("run.json", "");
    for (const char* text : events) writer.Add(CTraceEvent::parse(text));
    std::ostringstream page;
    writer.Write(page);
    return page.str();
}

// The part of the page that shows one cycle.
std::string CycleSection(const std::string& page, int cycle) {
    const std::string::size_type start = page.find("id=\"cycle-" + std::to_string(cycle) + "\"");
    if (start == std::string::npos) return {};
    return page.substr(start, page.find("</section>", start) - start);
}

// A step that ended on an unknown skill says so, with the trace's reason, in
// its own cycle; a cycle without a planning message says that instead.
TEST(ReportWriterTest, SaysWhyACycleHasNoChangeText) {
    const std::string page = PageOf({
        R"j({"event":"plan","cycle":0,"count":1,"text":"Dance(\"slow\")"})j",
        R"j({"event":"cycle","cycle":1,"state":3})j",
        R"j({"event":"IPC_PLAN_ACTION","code":513})j",
        R"j({"event":"IPC_GET_ACTION_PLAN","code":1025,"acquire":1,"text":"Dance(\"slow\")"})j",
        R"j({"event":"IPC_GET_ACTION_PLAN","code":1025,"acquire":0})j",
        R"j({"event":"no_submit","cycle":1,"why":"the plan text names the unknown skill Dance"})j",
        R"j({"event":"plan","cycle":1,"count":1,"text":"Dance(\"slow\")"})j",
        R"j({"event":"cycle","cycle":2,"state":3})j",
        R"j({"event":"IPC_UPDATE_WORLD","code":514})j",
        R"j({"event":"plan","cycle":2,"count":1,"text":"Dance(\"slow\")"})j",
    });
    const std::string unknown = CycleSection(page, 1);
    EXPECT_NE(unknown.find("ended without a change text: the plan text names the unknown skill Dance"),
              std::string::npos)
        << unknown;
    EXPECT_EQ(unknown.find("No planning message"), std::string::npos);
    const std::string worldOnly = CycleSection(page, 2);
    EXPECT_NE(worldOnly.find("No planning message in this cycle."), std::string::npos) << worldOnly;
    EXPECT_EQ(worldOnly.find("without a change text"), std::string::npos);
}

// The same breach in several cycles is one entry naming them all; another
// breach stays an entry of its own.
TEST(ReportWriterTest, GroupsAProblemRepeatedOverCycles) {
    const char* const problem = R"j({"event":"problem","request":"IPC_GET_STATE","what":"outside a work message"})j";
    const std::string page = PageOf({
        R"j({"event":"cycle","cycle":1,"state":0})j", problem, R"j({"event":"plan","cycle":1,"text":""})j",
        R"j({"event":"cycle","cycle":2,"state":0})j", R"j({"event":"plan","cycle":2,"text":""})j",
        R"j({"event":"cycle","cycle":3,"state":0})j", problem,
        R"j({"event":"problem","request":"IPC_LOG","what":"a null record"})j",
        R"j({"event":"plan","cycle":3,"text":""})j",
    });
    const std::string::size_type top = page.find("<div class=\"problems\">");
    ASSERT_NE(top, std::string::npos);
    const std::string list = page.substr(top, page.find("</div>", top) - top);
    EXPECT_NE(list.find("cycle 1</a>, <a href=\"#cycle-3\">cycle 3</a>: <b>IPC_GET_STATE</b>"), std::string::npos)
        << list;
    EXPECT_EQ(list.find("cycle 2"), std::string::npos);
    EXPECT_NE(list.find("<b>IPC_LOG</b>"), std::string::npos);
    EXPECT_NE(page.find("3 problems"), std::string::npos);
}

}  // namespace
