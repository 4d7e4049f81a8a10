/*
 * Feeds trace events to the report writer and checks the HTML that comes out, looking for
 * fragments of text rather than comparing whole pages. The events are either JSON texts parsed on
 * the way in or objects built in place, and the order in which they are added decides which cycle
 * they belong to. The tests cover events with members of the wrong type, the place where a
 * difference from an expected trace is shown, and the grouping of repeated problems.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "planhost/report/CReportWriter.h"

namespace {

// Events read back from a trace file need not be what planhost writes: the
// page must still come out whole, whatever the members hold.
TEST(ReportWriterTest, WritesAWholePageForEventsOfAnyShape) {
    // Each entry is valid JSON, since a parse error would throw before the writer saw it. What is
    // odd is the shape: an array in place of an object, numbers where texts belong, nulls, and a
    // plan text whose quote never closes.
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
    // The two tags come in by different ways, one inside a change text and one inside an array
    // where a text is expected. Neither may reach the page as markup.
    EXPECT_EQ(html.find("<blink>"), std::string::npos);
    EXPECT_EQ(html.find("<marquee>"), std::string::npos);
    // The '<' right after the word rules out the plural "problems".
    EXPECT_NE(html.find("1 problem<"), std::string::npos);
    // The last eight bytes are the closing tag and its newline, so a page that stopped early fails
    // here.
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
}

std::string PageOf(const std::vector<const char*>& events) {
    CReportWriter writer("run.json", "");
    for (const char* text : events) writer.Add(CTraceEvent::parse(text));
    std::ostringstream page;
    writer.Write(page);
    return page.str();
}

// The first difference from an expected trace is shown where its event
// happened: events between two cycles belong to the one before, those after
// the last cycle's plan to the end, and one past the drawn cycles at the top.
TEST(ReportWriterTest, ShowsTheFirstDifferenceWhereItHappened) {
    // A placeholder in the event lists for the point where the difference is added. It is
    // recognised by its address, not its text, and must never reach the parser because it is not
    // JSON.
    const char* const kDiffers = "the difference";
    struct CCase {
        const char* m_name;
        std::vector<const char*> m_events;
        long long m_cycles;  // this many more cycles after the events
        const char* m_where;
    };
    // The last two cases have the same events and differ only in whether another cycle follows. So
    // the place of a difference that comes after a cycle's plan is settled by what is added later:
    // with a next cycle it belongs to cycle 1, without one to the end.
    const CCase cases[] = {
        {"before the first cycle", {R"({"event":"IPC_CREATE"})", kDiffers}, 1, "start"},
        {"in a cycle", {R"({"event":"cycle","cycle":1})", R"({"event":"IPC_PLAN_ACTION"})", kDiffers}, 1, "cycle-1"},
        {"between cycles", {R"({"event":"cycle","cycle":1})", R"({"event":"plan","cycle":1,"text":""})", kDiffers},
         1, "cycle-1"},
        {"after the last cycle",
         {R"({"event":"cycle","cycle":1})", R"({"event":"plan","cycle":1,"text":""})", kDiffers}, 0, "end"},
    };
    // Adds a complete cycle, closed by its plan event.
    const auto cycle = [](CReportWriter& writer, long long number) {
        writer.Add({{"event", "cycle"}, {"cycle", number}});
        writer.Add({{"event", "plan"}, {"cycle", number}, {"text", ""}});
    };
    CTraceDifference difference;
    difference.m_event = 7;
    difference.m_cycle = 1;
    difference.m_expected = R"({"event":"IPC_GET_STATE","state":3})";
    difference.m_actual = R"({"event":"IPC_GET_STATE","state":1})";
    // Counted from 0: in both texts the character at 33 is the state's digit, the first that
    // differs. The page counts from 1 and so says column 34.
    difference.m_column = 33;
    for (const CCase& test : cases) {
        CReportWriter writer("run.json", "");
        long long cycles = 0;
        for (const char* event : test.m_events) {
            if (event == kDiffers) {
                writer.AddDifference(difference);
                continue;
            }
            const CTraceEvent parsed = CTraceEvent::parse(event);
            // Keeps count of the cycles in the case's own events, so that those added afterwards
            // continue the numbering.
            if (parsed["event"] == "cycle") ++cycles;
            writer.Add(parsed);
        }
        for (long long i = 0; i < test.m_cycles; ++i) cycle(writer, ++cycles);
        // The total includes the difference shown in full, so 3 leaves "2 further events".
        writer.SetDifferenceCount(3);
        std::ostringstream out;
        writer.Write(out);
        const std::string page = out.str();

        const std::string::size_type shown = page.find("id=\"difference\"");
        ASSERT_NE(shown, std::string::npos) << test.m_name;
        // The block must appear exactly once, not in a section and again at the top.
        EXPECT_EQ(page.find("id=\"difference\"", shown + 1), std::string::npos) << test.m_name;
        // Searches backwards for the section opened last before the block, then reads the first id
        // after it. The expected id includes its closing quote, so cycle-1 cannot match cycle-10.
        const std::string::size_type section = page.rfind("<section", shown);
        ASSERT_NE(section, std::string::npos) << test.m_name;
        const std::string id = std::string("id=\"") + test.m_where + "\"";
        EXPECT_EQ(page.substr(page.find("id=", section), id.size()), id) << test.m_name;
        // The trace's words, the lines escaped, the rest counted.
        const std::string block = page.substr(shown, page.find("</div>", shown) - shown);
        EXPECT_NE(block.find("event 7 (cycle 1) differs"), std::string::npos) << block;
        // The mark runs from the differing character to the end of the line, and the quotes before
        // it are escaped.
        EXPECT_NE(block.find("&quot;state&quot;:<mark>3}</mark>"), std::string::npos) << block;
        EXPECT_NE(block.find("^ column 34"), std::string::npos) << block;
        EXPECT_NE(block.find("2 further events differ"), std::string::npos) << block;
    }

    // A cycle past those drawn has no section: the lines go to the top.
    CReportWriter writer("run.json", "");
    // Goes one cycle beyond those drawn and adds the difference in that last cycle, between its
    // start and its plan.
    for (long long number = 1; number <= CRunModel::kShownCycles + 1; ++number) {
        writer.Add({{"event", "cycle"}, {"cycle", number}});
        if (number > CRunModel::kShownCycles) writer.AddDifference(difference);
        writer.Add({{"event", "plan"}, {"cycle", number}, {"text", ""}});
    }
    std::ostringstream out;
    writer.Write(out);
    const std::string page = out.str();
    const std::string::size_type shown = page.find("id=\"difference\"");
    ASSERT_NE(shown, std::string::npos);
    EXPECT_LT(shown, page.find("</header>"));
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
    // Cuts out the problem list alone, up to its first closing div, because the cycles' own
    // sections could also contain the names searched for.
    const std::string::size_type top = page.find("<div class=\"problems\">");
    ASSERT_NE(top, std::string::npos);
    const std::string list = page.substr(top, page.find("</div>", top) - top);
    // One entry links both cycles before naming the request. Cycle 2 had no problem and must be
    // missing from the list.
    EXPECT_NE(list.find("cycle 1</a>, <a href=\"#cycle-3\">cycle 3</a>: <b>IPC_GET_STATE</b>"), std::string::npos)
        << list;
    EXPECT_EQ(list.find("cycle 2"), std::string::npos);
    EXPECT_NE(list.find("<b>IPC_LOG</b>"), std::string::npos);
    // The total counts events, not entries: two of the same breach and one other make three.
    EXPECT_NE(page.find("3 problems"), std::string::npos);
}

}  // namespace
