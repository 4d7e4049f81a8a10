/*
 * Checks how the events of a run are compared with a recorded trace. SetTrace hands the trace to a
 * CExpectSink and fails at once if the text is unusable; Play then emits numbered events, and
 * Matches gives the verdict and fills a report on success as well as on failure. The calls have to
 * come in that order. Comparison is by exact text, so traces and reports are spelled out character
 * by character.
 */
#include "planhost/CExpectSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace std::string_literals;

// Events "cycle 1", "cycle 2", ... as the run would emit them.
void Play(CExpectSink& sink, int events) {
    for (int i = 1; i <= events; ++i) {
        CTraceLine event;
        // For i = 1 the event reads {"event":"cycle","cycle":1}. The traces below depend on this
        // member order, since a swapped order counts as a difference.
        event.Begin("cycle");
        event.Int("cycle", i);
        sink.Emit(event);
    }
}

bool SetTrace(CExpectSink& sink, const std::string& trace, std::string& error) {
    // The sink takes ownership of the stream. The name "t.jsonl" is what the error texts begin
    // with.
    return sink.SetTrace(std::make_unique<std::istringstream>(trace), "t.jsonl", error);
}

// For traces that must be accepted. ASSERT_TRUE needs a function returning void, and on failure it
// leaves only this helper, not the calling test.
void SetTrace(CExpectSink& sink, const std::string& trace) {
    std::string error;
    ASSERT_TRUE(SetTrace(sink, trace, error)) << error;
}

TEST(ExpectSink, MatchesTheTraceItWouldWrite) {
    CExpectSink sink;
    SetTrace(sink, "{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":2}\n");
    Play(sink, 2);
    std::string report;
    EXPECT_TRUE(sink.Matches(report)) << report;
    EXPECT_EQ(report, "2 events match");
}

TEST(ExpectSink, ReportsTheFirstDifferenceWithItsColumnAndTheRest) {
    struct CCase {
        const char* m_trace;
        int m_events;
        const char* m_report;
    };
    // Columns count from 1. In the first row {"event":"cycle","cycle": fills columns 1 to 25, so 5
    // against 2 differs at column 26, and the third event is the one further difference. When one
    // side ends early its place is taken by a text in parentheses and the column is 1. If the run
    // ends first, the cycle shown is the last one emitted: event 2, cycle 1.
    const CCase cases[] = {
        {"{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":5}\n{\"event\":\"cycle\","
         "\"cycle\":9}\n",
         3,
         "event 2 (cycle 2) differs\n  expected: {\"event\":\"cycle\",\"cycle\":5}\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":2}\n                                     ^ column 26\n"
         "  1 further events differ"},
        // Exact: a CR, spacing or another member order is a difference. The
        // CR is shown, the marker under it, with a word on line ends.
        {"{\"event\":\"cycle\",\"cycle\":1}\r\n", 1,
         "event 1 (cycle 1) differs\n  expected: {\"event\":\"cycle\",\"cycle\":1}\\r\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":1}\n                                       ^ column 28\n"
         "  the expected line ends in a CR (\\r): was the trace converted to CR LF line ends?"},
        // A tab, which JSON takes for a blank, is shown as such.
        {"{\"event\":\t\"cycle\",\"cycle\":1}\n", 1,
         "event 1 (cycle 1) differs\n  expected: {\"event\":\\t\"cycle\",\"cycle\":1}\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":1}\n                     ^ column 10"},
        {"{\"cycle\":1,\"event\":\"cycle\"}\n", 1,
         "event 1 (cycle 1) differs\n  expected: {\"cycle\":1,\"event\":\"cycle\"}\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":1}\n              ^ column 3"},
        {"{\"event\":\"cycle\",\"cycle\":1}\n", 3,
         "event 2 (cycle 2) differs\n  expected: (end of trace)\n  actual:   {\"event\":\"cycle\",\"cycle\":2}\n"
         "            ^ column 1\n  1 further events differ"},
        {"{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":2}\n{}\n", 1,
         "event 2 (cycle 1) differs\n  expected: {\"event\":\"cycle\",\"cycle\":2}\n  actual:   (end of run)\n"
         "            ^ column 1\n  1 further events differ"},
    };
    for (const CCase& c : cases) {
        CExpectSink sink;
        SetTrace(sink, c.m_trace);
        Play(sink, c.m_events);
        std::string report;
        EXPECT_FALSE(sink.Matches(report)) << c.m_trace;
        EXPECT_EQ(report, c.m_report);
    }
}

// A trace that is not JSON lines is refused before the run, with its line
// and column.
TEST(ExpectSink, RefusesATraceThatIsNotJsonLines) {
    // The s suffix keeps the text after the embedded NUL, which a plain literal converted to a
    // string would lose. In the last row the object and 64 arrays make 65 levels.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"event\":\"cycle\"}\n{\"event\":\"cyc\0le\"}\n"s, "t.jsonl: line 2, column 14: a NUL byte in the trace"},
        {"{\"event\":\"cycle\"}\n\n", "t.jsonl: line 2, column 1: malformed JSON: "},
        {"{\"event\":\"cycle\",}\n", "t.jsonl: line 1, column 18: malformed JSON: "},
        {"{\"event\":\"cycle\"} {}\n", "t.jsonl: line 1, column 19: malformed JSON: "},
        {"[1]\n", "t.jsonl: line 1, column 1: not an event (a JSON object)"},
        {"{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}\n",
         "t.jsonl: line 1, nested deeper than 64 levels, the most planhost reads"},
    };
    for (const auto& [trace, error] : cases) {
        CExpectSink sink;
        std::string got;
        EXPECT_FALSE(SetTrace(sink, trace, got));
        // Only the start is compared, so the detail after "malformed JSON: " may be worded freely.
        EXPECT_EQ(got.substr(0, error.size()), error) << got;
    }
}

// The deepest nesting planhost reads is taken, one level more is not.
TEST(ExpectSink, TakesATraceNestedAsDeepAsTheLimit) {
    CExpectSink sink;
    std::string error;
    // The object counts as a level too: 1 + 63 arrays = 64.
    EXPECT_TRUE(SetTrace(sink, "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}\n", error)) << error;
}

}  // namespace
