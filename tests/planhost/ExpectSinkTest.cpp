#include "CExpectSink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Events "cycle 1", "cycle 2", ... as the run would emit them.
void Play(CExpectSink& sink, int events) {
    for (int i = 1; i <= events; ++i) {
        CTraceLine event;
        event.Begin("cycle");
        event.Int("cycle", i);
        sink.Emit(event);
    }
}

TEST(ExpectSink, MatchesTheTraceItWouldWrite) {
    CExpectSink sink;
    sink.SetTrace("{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":2}\n");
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
    const CCase cases[] = {
        {"{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":5}\n{\"event\":\"cycle\","
         "\"cycle\":9}\n",
         3,
         "event 2 (cycle 2) differs\n  expected: {\"event\":\"cycle\",\"cycle\":5}\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":2}\n                                     ^ column 26\n"
         "  1 further events differ"},
        // Exact: a CR, spacing or another member order is a difference.
        {"{\"event\":\"cycle\",\"cycle\":1}\r\n", 1,
         "event 1 (cycle 1) differs\n  expected: {\"event\":\"cycle\",\"cycle\":1}\r\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":1}\n                                       ^ column 28"},
        {"{\"cycle\":1,\"event\":\"cycle\"}\n", 1,
         "event 1 (cycle 1) differs\n  expected: {\"cycle\":1,\"event\":\"cycle\"}\n  actual:   "
         "{\"event\":\"cycle\",\"cycle\":1}\n              ^ column 3"},
        {"{\"event\":\"cycle\",\"cycle\":1}\n", 3,
         "event 2 (cycle 2) differs\n  expected: (end of trace)\n  actual:   {\"event\":\"cycle\",\"cycle\":2}\n"
         "            ^ column 1\n  1 further events differ"},
        {"{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":2}\nx\n", 1,
         "event 2 (cycle 1) differs\n  expected: {\"event\":\"cycle\",\"cycle\":2}\n  actual:   (end of run)\n"
         "            ^ column 1\n  1 further events differ"},
    };
    for (const CCase& c : cases) {
        CExpectSink sink;
        sink.SetTrace(c.m_trace);
        Play(sink, c.m_events);
        std::string report;
        EXPECT_FALSE(sink.Matches(report)) << c.m_trace;
        EXPECT_EQ(report, c.m_report);
    }
}

}  // namespace
