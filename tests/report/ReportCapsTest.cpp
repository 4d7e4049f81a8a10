/*
 * Builds runs far larger than a report page may hold and checks that the page stays below its size
 * limit while stating how much it left out. The helpers make trace events, feed them to one writer
 * in the order of a real run, and return the finished page as a string. One run is large in
 * players, one in cycles, and one combines many cycles with long texts that grow when escaped.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "planhost/report/CReportWriter.h"

namespace {

CTraceEvent Event(const char* name) {
    CTraceEvent event = CTraceEvent::object();
    event["event"] = name;
    return event;
}

// Odd ids go to list 2 and even ones to list 1, and x repeats every 100 ids, so any number of
// players can be made from the id alone.
CTraceEvent Player(long long id) {
    CTraceEvent event = Event("IPC_GET_PLAYER");
    event["code"] = 1031;
    event["list"] = 1 + id % 2;
    event["id"] = id;
    event["scalar"] = 0.5;
    event["vec1"] = {{"x", id % 100}, {"y", 1.5}, {"z", 0.0}, {"tag", 0}};
    event["vec2"] = {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}, {"tag", 0}};
    return event;
}

// A run of cycles, each with a world refresh of players and, when given, a
// planning step whose texts are long and made of what escaping makes longest.
std::string Page(long long cycles, long long players, const std::string& text) {
    // The description is a mebibyte of '<', each of which takes four bytes once escaped, so it
    // would swell the page in every run if it were not cut.
    CReportWriter writer("caps.json", std::string(1 << 20, '<'));
    CTraceEvent plan = Event("plan");
    plan["cycle"] = 0;
    plan["text"] = text.empty() ? "" : "Kick(\"" + text + "\")";
    writer.Add(plan);
    for (long long c = 1; c <= cycles; ++c) {
        CTraceEvent cycle = Event("cycle");
        cycle["cycle"] = c;
        cycle["state"] = 3;
        writer.Add(cycle);
        writer.Add(Event("IPC_UPDATE_WORLD"));
        CTraceEvent ids = Event("IPC_GET_PLAYER_IDS");
        ids["ids1"] = CTraceEvent::array();
        // All ids go into the first list; the second stays empty.
        for (long long p = 0; p < players; ++p) ids["ids1"].push_back(p);
        ids["ids2"] = CTraceEvent::array();
        writer.Add(ids);
        for (long long p = 0; p < players; ++p) writer.Add(Player(p));
        if (!text.empty()) {
            std::string changes;
            // The std::string in the middle makes this a string concatenation; two plain literals
            // could not be added.
            for (int k = 0; k < 200; ++k) changes += (k == 0 ? "" : ", ") + std::string("insert 0 Kick(\"") + text + "\")";
            CTraceEvent submit = Event("IPC_SUBMIT_PLAN");
            submit["code"] = 2051;
            submit["text"] = changes;
            writer.Add(submit);
            CTraceEvent problem = Event("problem");
            problem["what"] = text;
            writer.Add(problem);
        }
        CTraceEvent after = Event("plan");
        after["cycle"] = c;
        // Each cycle ends with the starting text, whatever the submitted commands would have made
        // of it.
        after["text"] = plan["text"];
        writer.Add(after);
    }
    std::ostringstream page;
    writer.Write(page);
    return page.str();
}

// Whatever the run, the page draws at most so much and counts the rest.
TEST(ReportCaps, APageStaysUnderItsLimitAndCountsWhatItLeavesOut) {
    // Of 100,000 players 50 are drawn, which leaves 99,950. The id list likewise stops after 49,
    // the fiftieth id.
    const std::string many = Page(1, 100000, "");
    EXPECT_LT(many.size(), kMaxPageBytes);
    EXPECT_NE(many.find("… and 99,950 more players not drawn."), std::string::npos);
    EXPECT_NE(many.find("… and 99,942 more events not listed."), std::string::npos);
    EXPECT_NE(many.find(", 49, … and 99950 more; list 2"), std::string::npos);  // the ids
    std::string description;
    // Builds one escaped '<' more than the description may show. The whole must be missing, but
    // without its first four bytes, one "&lt;", it must be found: the limit counts bytes before
    // escaping, and no entity is cut in half.
    for (std::size_t i = 0; i <= kShownDescriptionBytes; ++i) description += "&lt;";
    EXPECT_EQ(many.find(description), std::string::npos);
    EXPECT_NE(many.find(description.substr(4)), std::string::npos);

    const std::string long_run = Page(1000, 1000, "");
    EXPECT_LT(long_run.size(), kMaxPageBytes);
    EXPECT_NE(long_run.find("800 more cycles are not shown"), std::string::npos);

    // Every cap reached, with texts that escape to six times their length.
    const std::string worst = Page(kShownCycles + 5, 200, std::string(5000, '"'));
    // An even number of quotes reads as doubled quotes inside the argument, so the commands still
    // parse. Each text holds 200 of them, and 50 are listed.
    EXPECT_LT(worst.size(), kMaxPageBytes);
    EXPECT_NE(worst.find("… and 150 more commands not listed."), std::string::npos);
    EXPECT_NE(worst.find("more bytes)"), std::string::npos);
}

}  // namespace
