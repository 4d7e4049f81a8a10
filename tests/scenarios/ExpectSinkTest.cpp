/*
 * Checks how CExpectSink compares emitted events with an expected trace and words the first
 * difference. The trace is set first, then the events are played, and Matches comes last because
 * it must also notice expected events that never came.
 */
#include "CExpectSink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Event i carries cycle number i, counted from 1; the expected traces below rely on that.
void Play(CExpectSink& sink, int events) {
    for (int i = 1; i <= events; ++i) {
        CTraceEvent event = MakeEvent("cycle");
        event["cycle"] = i;
        sink.Emit(event);
    }
}

TEST(ExpectSink, MatchesTracesWrittenWithCrlfOrOtherMemberOrder) {
    CExpectSink sink;
    sink.SetTrace("{\"event\":\"cycle\",\"cycle\":1}\r\n{ \"cycle\": 2, \"event\": \"cycle\" }\r\n");
    Play(sink, 2);
    std::string report;
    EXPECT_TRUE(sink.Matches(report)) << report;
}

TEST(ExpectSink, ReportsTheFirstDifference) {
    struct CCase {
        const char* m_trace;
        int m_events;
        const char* m_report;
    };
    // In the first case events 2 and 3 both differ (5 against 2, 9 against 3), yet only event 2
    // may be reported. The next two let one side end early, and the last quotes an unparsable line
    // as it stands.
    const CCase cases[] = {
        {"{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":5}\n{\"event\":\"cycle\","
         "\"cycle\":9}\n",
         3,
         "event 2 differs\n  expected: {\"event\":\"cycle\",\"cycle\":5}\n  got:      "
         "{\"event\":\"cycle\",\"cycle\":2}"},
        {"{\"event\":\"cycle\",\"cycle\":1}\n", 2,
         "event 2 differs\n  expected: (end of trace)\n  got:      {\"event\":\"cycle\",\"cycle\":2}"},
        {"{\"event\":\"cycle\",\"cycle\":1}\n{\"event\":\"cycle\",\"cycle\":2}\n", 1,
         "event 2 differs\n  expected: {\"event\":\"cycle\",\"cycle\":2}\n  got:      (end of run)"},
        {"not json\n", 1,
         "event 1 differs\n  expected: not json\n  got:      {\"event\":\"cycle\",\"cycle\":1}"},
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
